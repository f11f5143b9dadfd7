// ref_save.cpp -- referee career save slots: the file is built whole in memory, written through
// the one temporary-file-and-rename save, and on loading checked whole (size for this world,
// magic, version, checksum, every count, index and text of the record) before anything of the
// running career or the world's squads changes.
#include "game/career/ref_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/math/flt.h"
#include "game/career/referee.h"
#include "game/career/savefile.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

// The file holds the header, then the fixed-size career record, then one block per club. A
// negative club count counts as zero, so the size is never below header plus record.
size_t zv_ref_save_size(int clubs)
{
    return ZV_REF_HEADER_SIZE + ZV_REF_RECORD_SIZE + ZV_REF_CLUB_BYTES * (size_t)(clubs > 0 ? clubs : 0);
}

// The slot goes through zv_save_clamp_slot. The buffer is optional and the name is cut to its
// size. The return value is the full length of the name either way.
int zv_ref_save_path(int slot, char* buffer, int size)
{
    char name[32];
    int n = snprintf(name, sizeof name, "ASSTS\\ZVDB\\REF_%d.SAV", zv_save_clamp_slot(slot));
    if (buffer && size > 0)
        snprintf(buffer, (size_t)size, "%s", name);
    return n;
}

// The same routine writes and reads, by the mode given to zv_save_io_begin. So the field order
// here is the header's byte layout in both directions.
static void ref_header_io(zv_save_io* io, zv_ref_save_header* h)
{
    zv_save_u32(io, &h->magic);
    zv_save_i32(io, &h->version);
    zv_save_u32(io, &h->checksum);
    zv_save_i32(io, &h->valid);
    zv_save_i32(io, &h->home_confed);
    zv_save_i32(io, &h->season);
    zv_save_i32(io, &h->season_year);
    zv_save_i32(io, &h->matches);
    zv_save_i32(io, &h->points);
    zv_save_i32(io, &h->intl_points);
    zv_save_i32(io, &h->badge);
    zv_save_i32(io, &h->grade_x10);
    zv_save_bytes(io, h->name, sizeof h->name);
    zv_save_bytes(io, h->confed, sizeof h->confed);
    zv_save_bytes(io, h->rank, sizeof h->rank);
}

// The board slot's byte layout, shared by saving and loading like the header's.
static void ref_assignment_io(zv_save_io* io, zv_ref_assignment* a)
{
    zv_save_i32(io, &a->home);
    zv_save_i32(io, &a->away);
    zv_save_i32(io, &a->confed);
    zv_save_i32(io, &a->klass);
    zv_save_f32(io, &a->factor);
    zv_save_u8(io, &a->weather);
    zv_save_u8(io, &a->hour);
    zv_save_u8(io, &a->minute);
    zv_save_u8(io, &a->kind);
    zv_save_bytes(io, a->competition, sizeof a->competition);
}

// The trailing zero byte is part of each record's layout and must stay, or the record size
// changes.
static void ref_season_io(zv_save_io* io, zv_ref_season_record* r)
{
    zv_save_u16(io, &r->year);
    zv_save_u8(io, &r->season);
    zv_save_u8(io, &r->matches);
    zv_save_u8(io, &r->correct);
    zv_save_u8(io, &r->wrong);
    zv_save_u8(io, &r->missed);
    zv_save_u8(io, &r->yellows);
    zv_save_u8(io, &r->reds);
    zv_save_u8(io, &r->badge);
    zv_save_u16(io, &r->grade_x10);
    zv_save_u16(io, &r->home_points);
    zv_save_u16(io, &r->intl_points);
    zv_save_bytes(io, r->top_confed, sizeof r->top_confed);
    zv_save_u8(io, &r->zero);
}

// Every array is serialised whole, whatever its count, so the record always fills exactly
// ZV_REF_RECORD_SIZE. Adding or reordering a field changes the layout of every save.
static void ref_record_io(zv_save_io* io, zv_ref_career* c)
{
    zv_save_u32(io, &c->magic);
    zv_save_i32(io, &c->active);
    zv_save_bytes(io, c->name, sizeof c->name);
    zv_save_i32(io, &c->home_confed);
    zv_save_i32(io, &c->season);
    zv_save_i32(io, &c->season_year);
    zv_save_i32(io, &c->week);
    zv_save_i32(io, &c->match_length);
    for (int32_t& v : c->confed_points)
        zv_save_i32(io, &v);
    for (int32_t& v : c->confed_matches)
        zv_save_i32(io, &v);
    zv_save_i32(io, &c->intl_points);
    zv_save_i32(io, &c->intl_matches);
    zv_save_i32(io, &c->badge);
    zv_save_i32(io, &c->matches);
    zv_save_i32(io, &c->correct);
    zv_save_i32(io, &c->wrong);
    zv_save_i32(io, &c->missed);
    zv_save_i32(io, &c->yellows);
    zv_save_i32(io, &c->reds);
    zv_save_i32(io, &c->injuries);
    zv_save_i32(io, &c->bans);
    zv_save_i32(io, &c->fitness);
    zv_save_i32(io, &c->trust);
    zv_save_f32(io, &c->grade_sum);
    for (zv_ref_assignment& a : c->board)
        ref_assignment_io(io, &a);
    zv_save_i32(io, &c->board_count);
    zv_save_i32(io, &c->chosen);
    zv_save_i32(io, &c->date_year);
    zv_save_i32(io, &c->date_month);
    zv_save_i32(io, &c->date_day);
    for (zv_news_entry& e : c->news)
        zv_save_news(io, &e);
    zv_save_i32(io, &c->news_count);
    zv_save_bytes(io, c->status_line, sizeof c->status_line);
    zv_save_bytes(io, c->status_line2, sizeof c->status_line2);
    zv_save_i32(io, &c->season_matches);
    zv_save_i32(io, &c->season_correct);
    zv_save_i32(io, &c->season_wrong);
    zv_save_i32(io, &c->season_missed);
    zv_save_i32(io, &c->season_yellows);
    zv_save_i32(io, &c->season_reds);
    zv_save_f32(io, &c->season_grade_sum);
    zv_save_i32(io, &c->best_match_grade);
    zv_save_i32(io, &c->best_season_avg);
    zv_save_i32(io, &c->best_season_year);
    zv_save_i32(io, &c->most_cards);
    zv_save_i32(io, &c->clean_matches);
    zv_save_i32(io, &c->peak_points);
    zv_save_i32(io, &c->peak_intl_points);
    zv_save_i32(io, &c->finished);
    for (zv_ref_season_record& r : c->history)
        ref_season_io(io, &r);
    zv_save_i32(io, &c->history_count);
    zv_save_u32(io, &c->rng);
}

// The floats as the game writes them: grade sums of at most 12 matches a season for 50 seasons
// (a little over for the rounding of many additions), and a fixture's difficulty, one of
// 0.78, 0.85, 0.90 and 0.93, or 0 in a board slot no fixture was drawn for.
static int ref_floats_valid(const zv_ref_career* c)
{
    // The largest grade sums the game can produce, plus one for rounding drift.
    const float season_max = ZV_REF_GRADE_MAX * ZV_REF_WEEKS + 1.0f;
    const float career_max = ZV_REF_GRADE_MAX * ZV_REF_WEEKS * ZV_REF_SEASONS + 1.0f;
    if (!flt_within(c->grade_sum, 0.0f, career_max) ||
        !flt_within(c->season_grade_sum, 0.0f, season_max))
        return 0;
    // All board slots are checked, drawn or not: each factor must be 0 or within 0.78..0.93.
    for (const zv_ref_assignment& a : c->board)
        if (a.factor != 0.0f && !flt_within(a.factor, 0.78f, 0.93f))
            return 0;
    return 1;
}

// Every count, index, text and float the game later uses without looking again.
static int ref_record_valid(const zv_ref_career* c, const zv_world* w)
{
    // The floats are checked first. NaN or out-of-range sums would otherwise reach the averages
    // and the slot summary.
    if (!ref_floats_valid(c))
        return 0;
    // The limits every career operation keeps; the match set-up and the grading do sums
    // with them.
    if (c->trust < 10 || c->trust > 100 || c->fitness < 65 || c->fitness > 100 ||
        c->intl_points < 0 || c->intl_points > 999)
        return 0;
    for (int32_t points : c->confed_points)
        if (points < 0 || points > 999)
            return 0;
    if (c->home_confed < 0 || c->home_confed > 5 || c->season < 1 || c->season > ZV_REF_SEASONS ||
        c->week < 1 || c->week > ZV_REF_WEEKS)
        return 0;
    // chosen is checked against the array size, not board_count, because it can still name a slot
    // from an earlier board.
    if (c->board_count < 0 || c->board_count > ZV_REF_BOARD || c->chosen < 0 ||
        c->chosen >= ZV_REF_BOARD)
        return 0;
    if (c->news_count < 0 || c->news_count > ZV_REF_NEWS || c->history_count < 0 ||
        c->history_count > ZV_REF_HISTORY)
        return 0;
    if (!zv_save_text_ok(c->name, sizeof c->name) ||
        !zv_save_text_ok(c->status_line, sizeof c->status_line) ||
        !zv_save_text_ok(c->status_line2, sizeof c->status_line2))
        return 0;
    // Every slot's competition text must be well formed. Club, confederation, class and kind are
    // checked only in the drawn slots, since undrawn slots may hold zeros.
    for (int i = 0; i < ZV_REF_BOARD; i++) {
        const zv_ref_assignment* a = &c->board[i];
        if (!zv_save_text_ok(a->competition, sizeof a->competition))
            return 0;
        if (i >= c->board_count)
            continue;
        if (a->home < 0 || a->home >= w->n_clubs || a->away < 0 || a->away >= w->n_clubs ||
            a->confed < 0 || a->confed > CONFED_INTERNATIONAL || a->klass < 1 || a->klass > 4 ||
            a->kind > 6)
            return 0;
    }
    for (const zv_news_entry& e : c->news)
        if (!zv_save_text_ok(e.text, sizeof e.text))
            return 0;
    for (const zv_ref_season_record& r : c->history)
        if (!zv_save_text_ok(r.top_confed, sizeof r.top_confed))
            return 0;
    return 1;
}

// Builds the summary the slot list shows. The points come from the home confederation, or from
// confederation 0 if home is out of range. The grade defaults to 75 with no matches, the name is
// cut to 19 characters, and the rank title follows the home points.
static void ref_fill_header(zv_ref_save_header* h, const zv_ref_career* c, const zv_world* w)
{
    memset(h, 0, sizeof *h);
    h->magic = ZV_REF_MAGIC;
    h->version = ZV_REF_VERSION;
    h->valid = 1;
    h->home_confed = c->home_confed;
    h->season = c->season;
    h->season_year = c->season_year;
    h->matches = c->matches;
    int home = c->home_confed >= 0 && c->home_confed <= 5 ? c->home_confed : 0;
    h->points = c->confed_points[home];
    h->intl_points = c->intl_points;
    h->badge = c->badge;
    h->grade_x10 = zv_ref_grade_x10(c->grade_sum, c->matches, 75);
    snprintf(h->name, sizeof h->name, "%.19s", c->name);
    zv_ref_confed_abbr(w, c->home_confed, "UEFA", h->confed, sizeof h->confed);
    snprintf(h->rank, sizeof h->rank, "%s", zv_ref_rank_title(h->points));
}

// The output buffer must be exactly the size for this world. It is zeroed first so every unwritten
// byte is deterministic. The record is serialised from a copy because the shared I/O routine takes
// a writable career.
int zv_ref_save_image(const zv_ref_career* c, const zv_world* w, uint8_t* out, size_t size)
{
    if (!c || !w || !w->clubs || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS || !out ||
        size != zv_ref_save_size(w->n_clubs))
        return 0;
    memset(out, 0, size);
    zv_ref_career copy = *c;
    zv_save_io io;
    zv_save_io_begin(&io, out + ZV_REF_HEADER_SIZE, ZV_REF_RECORD_SIZE, 1);
    ref_record_io(&io, &copy);
    // Ending anywhere but exactly at the record size means the field list and ZV_REF_RECORD_SIZE
    // disagree, and the image is refused.
    if (!io.ok || io.at != ZV_REF_RECORD_SIZE)
        return 0;
    uint8_t* block = out + ZV_REF_HEADER_SIZE + ZV_REF_RECORD_SIZE;
    for (int i = 0; i < w->n_clubs; i++) {
        for (int s = 0; s < SQUAD_SIZE; s++) {
            const zv_player* p = &w->clubs[i].players[s];
            // Each player takes four bytes, in the order fitness, injury, yellows, suspension.
            // Loading reads back the same order.
            uint8_t* b = block + (size_t)i * ZV_REF_CLUB_BYTES + (size_t)s * 4;
            b[0] = p->fitness;
            b[1] = p->injury;
            b[2] = p->yellows;
            b[3] = p->suspension;
        }
    }
    // The checksum XORs the FNV-1a of the record with that of the squad block. The header itself
    // is not covered by it.
    zv_ref_save_header h;
    ref_fill_header(&h, c, w);
    h.checksum = zv_save_fnv1a(out + ZV_REF_HEADER_SIZE, ZV_REF_RECORD_SIZE) ^
                 zv_save_fnv1a(block, ZV_REF_CLUB_BYTES * (size_t)w->n_clubs);
    zv_save_io_begin(&io, out, ZV_REF_HEADER_SIZE, 1);
    ref_header_io(&io, &h);
    return io.ok && io.at == ZV_REF_HEADER_SIZE;
}

// The whole file checked into a work copy of the record; 1 when it would load.
static int ref_read_image(const uint8_t* bytes, size_t size, const zv_world* w, zv_ref_career* work)
{
    // The checks run in order: size, magic, version, checksum, then decoding and the range check.
    // Each failure returns what zv_save_refuse gives for its reason, and only `work` is written.
    if (!bytes || !w || !w->clubs || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS ||
        size != zv_ref_save_size(w->n_clubs))
        return zv_save_refuse("wrong size for this world");
    zv_ref_save_header h;
    zv_save_io io;
    zv_save_io_begin(&io, (uint8_t*)bytes, ZV_REF_HEADER_SIZE, 0);
    ref_header_io(&io, &h);
    if (!io.ok || h.magic != ZV_REF_MAGIC)
        return zv_save_refuse("not a referee career save");
    if (h.version != ZV_REF_VERSION)
        return zv_save_refuse("saved by another version");
    const uint8_t* record = bytes + ZV_REF_HEADER_SIZE;
    const uint8_t* block = record + ZV_REF_RECORD_SIZE;
    size_t block_size = ZV_REF_CLUB_BYTES * (size_t)w->n_clubs;
    if ((zv_save_fnv1a(record, ZV_REF_RECORD_SIZE) ^ zv_save_fnv1a(block, block_size)) != h.checksum)
        return zv_save_refuse("checksum does not match");
    // The checksum already matched here, but the decoded fields are still range-checked, since the
    // game uses them without further checks.
    zv_save_io_begin(&io, (uint8_t*)record, ZV_REF_RECORD_SIZE, 0);
    ref_record_io(&io, work);
    if (!io.ok || io.at != ZV_REF_RECORD_SIZE || !ref_record_valid(work, w))
        return zv_save_refuse("a field is out of range");
    return 1;
}

// The full check used by the slot list; the decoded copy is thrown away.
static int ref_check_image(const uint8_t* bytes, size_t size, const zv_world* w)
{
    zv_ref_career work;
    return ref_read_image(bytes, size, w, &work);
}

// The live career and the squads change only after the whole image has passed. The squad bytes are
// copied as stored, under the checksum.
int zv_ref_load_image(const uint8_t* bytes, size_t size, zv_ref_career* c, zv_world* w)
{
    zv_ref_career work;
    if (!c || !ref_read_image(bytes, size, w, &work))
        return 0;
    *c = work;
    const uint8_t* block = bytes + ZV_REF_HEADER_SIZE + ZV_REF_RECORD_SIZE;
    for (int i = 0; i < w->n_clubs; i++) {
        for (int s = 0; s < SQUAD_SIZE; s++) {
            zv_player* p = &w->clubs[i].players[s];
            const uint8_t* b = block + (size_t)i * ZV_REF_CLUB_BYTES + (size_t)s * 4;
            p->fitness = b[0];
            p->injury = b[1];
            p->yellows = b[2];
            p->suspension = b[3];
        }
    }
    return 1;
}

// The image is built in memory first. zv_save_write_image gets the build result, so a failed
// allocation or build is passed on to it rather than decided here.
int zv_ref_save(int slot, const zv_ref_career* c, const zv_world* w)
{
    if (!c || !w || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS)
        return 0;
    char path[32];
    zv_ref_save_path(slot, path, sizeof path);
    size_t size = zv_ref_save_size(w->n_clubs);
    uint8_t* image = (uint8_t*)malloc(size);
    int made = image && zv_ref_save_image(c, w, image, size);
    return zv_save_write_image(path, image, size, made);
}

int zv_ref_load(int slot, zv_ref_career* c, zv_world* w)
{
    if (!c || !w || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS)
        return 0;
    char path[32];
    zv_ref_save_path(slot, path, sizeof path);
    size_t size = zv_ref_save_size(w->n_clubs);
    uint8_t* image = (uint8_t*)malloc(size);
    // The file must be exactly the size for this world before it is decoded. A failed allocation
    // is reported through zv_save_refuse.
    int ok = image ? zv_save_read_exact(path, image, size) && zv_ref_load_image(image, size, c, w)
                   : zv_save_refuse("out of memory");
    free(image);
    // Any failure, whether reading, format or range, is reported with the slot's path.
    if (!ok)
        zv_save_report_load(path);
    return ok;
}

// The summary of a header's bytes; 1 when magic and version are this format's.
static int ref_header_parse(const uint8_t* bytes, zv_ref_save_header* out)
{
    // Only magic and version are checked here, not the checksum, so this is just a summary for
    // display.
    zv_ref_save_header h;
    zv_save_io io;
    zv_save_io_begin(&io, (uint8_t*)bytes, ZV_REF_HEADER_SIZE, 0);
    ref_header_io(&io, &h);
    if (!io.ok || h.magic != ZV_REF_MAGIC || h.version != ZV_REF_VERSION)
        return 0;
    // The summary is not covered by the checksum; the slot list prints it, so cut it safe.
    h.name[sizeof h.name - 1] = 0;
    h.confed[sizeof h.confed - 1] = 0;
    h.rank[sizeof h.rank - 1] = 0;
    // valid is forced to 1 rather than trusted from the file.
    h.valid = 1;
    *out = h;
    return 1;
}

// out is zeroed first, so a missing or foreign file leaves an empty summary. Only a header-sized
// prefix of the file is read.
int zv_ref_read_header(int slot, zv_ref_save_header* out)
{
    if (!out)
        return 0;
    memset(out, 0, sizeof *out);
    char path[32];
    zv_ref_save_path(slot, path, sizeof path);
    uint8_t bytes[ZV_REF_HEADER_SIZE];
    return zv_save_read_prefix(path, bytes, sizeof bytes) && ref_header_parse(bytes, out);
}

// The slot state comes from the full check in ref_check_image. The summary is filled only for a
// save that would load, and valid carries the state. With no world the expected size is 0.
int zv_ref_list_slot(int slot, const zv_world* w, zv_ref_save_header* out)
{
    if (!out)
        return ZV_SLOT_EMPTY;
    memset(out, 0, sizeof *out);
    char path[32];
    zv_ref_save_path(slot, path, sizeof path);
    size_t size = w ? zv_ref_save_size(w->n_clubs) : 0;
    uint8_t head[ZV_REF_HEADER_SIZE];
    int state = zv_save_list_slot(path, size, w, ref_check_image, head, sizeof head);
    if (state == ZV_SLOT_SAVED)
        ref_header_parse(head, out);
    out->valid = state;
    return state;
}

// Looks at slots 0..3 and returns 1 at the first header of this format. The rest of the file is
// not checked.
int zv_ref_any_save()
{
    zv_ref_save_header h;
    for (int slot = 0; slot < 4; slot++)
        if (zv_ref_read_header(slot, &h))
            return 1;
    return 0;
}
