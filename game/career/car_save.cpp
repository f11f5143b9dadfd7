// car_save.cpp -- manager career save slots: the file is built whole in memory and written
// through the one temporary-file-and-rename save; loading checks the whole file (size and
// club count of this world, magic, version, checksum, every count, index and text of the
// record and the squad) before the career, the managed squad or any club's league changes.
#include "game/career/car_save.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/career/career.h"
#include "game/career/savefile.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

size_t zv_career_save_size(int clubs)
{
    // File layout: header, career record, the managed club's squad, then two bytes per club
    // holding its league. A negative club count adds nothing; with 120 clubs the tail is 240
    // bytes.
    return ZV_CAR_HEADER_SIZE + ZV_CAR_RECORD_SIZE + ZV_CAR_SQUAD_SIZE +
           2 * (size_t)(clubs > 0 ? clubs : 0);
}

int zv_career_save_path(int slot, char* buffer, int size)
{
    // The slot is clamped before the name is built. The return is the name's length, given even
    // when buffer is null or too small.
    char name[32];
    int n = snprintf(name, sizeof name, "ASSTS\\ZVDB\\CAR_%d.SAV", zv_save_clamp_slot(slot));
    if (buffer && size > 0)
        snprintf(buffer, (size_t)size, "%s", name);
    return n;
}

static void car_header_io(zv_save_io* io, zv_career_save_header* h)
{
    // One routine both writes and reads: zv_save_io_begin's last argument sets the direction (1
    // when building the image, 0 when loading). The field order here is the header's byte layout,
    // so reordering it breaks every existing file.
    zv_save_u32(io, &h->magic);
    zv_save_i32(io, &h->version);
    zv_save_u32(io, &h->checksum);
    zv_save_i32(io, &h->valid);
    zv_save_i32(io, &h->club_count);
    zv_save_i32(io, &h->season);
    zv_save_i32(io, &h->year);
    zv_save_i32(io, &h->position);
    zv_save_i32(io, &h->budget);
    zv_save_i32(io, &h->reputation);
    zv_save_i32(io, &h->mode);
    zv_save_i32(io, &h->trophies);
    zv_save_bytes(io, h->manager_name, sizeof h->manager_name);
    zv_save_bytes(io, h->club_name, sizeof h->club_name);
    zv_save_bytes(io, h->league_name, sizeof h->league_name);
}

static void car_row_io(zv_save_io* io, zv_league_row* r)
{
    // Table row fields in file order, shared by save and load in the same way as the header.
    zv_save_i32(io, &r->club);
    zv_save_i32(io, &r->played);
    zv_save_i32(io, &r->won);
    zv_save_i32(io, &r->drawn);
    zv_save_i32(io, &r->lost);
    zv_save_i32(io, &r->goals_for);
    zv_save_i32(io, &r->goals_against);
    zv_save_i32(io, &r->points);
}

static void car_transfer_io(zv_save_io* io, zv_transfer_entry* t)
{
    zv_save_i32(io, &t->club);
    zv_save_i32(io, &t->slot);
    zv_save_i32(io, &t->price);
    zv_save_player(io, &t->player);
    zv_save_u8(io, &t->sold);
    zv_save_u8(io, &t->pad);
}

static void car_offer_io(zv_save_io* io, zv_job_offer* o)
{
    zv_save_i32(io, &o->club);
    zv_save_i32(io, &o->league);
    zv_save_i32(io, &o->confed);
    zv_save_i32(io, &o->wealth);
    zv_save_i32(io, &o->rating);
}

static void car_prospect_io(zv_save_io* io, zv_prospect* p)
{
    zv_save_player(io, &p->player);
    zv_save_u8(io, &p->level);
    zv_save_u8(io, &p->promoted);
    zv_save_i32(io, &p->bonus);
}

static void car_season_io(zv_save_io* io, zv_season_record* s)
{
    // Season record fields in file order. The narrow widths (u8 for results and reputation, u16
    // for year, goals and points) are the sizes stored on disk.
    zv_save_u16(io, &s->year);
    zv_save_u8(io, &s->season);
    zv_save_u8(io, &s->position);
    zv_save_u8(io, &s->table_size);
    zv_save_u8(io, &s->tier);
    zv_save_i8(io, &s->promotion);
    zv_save_u8(io, &s->champion);
    zv_save_u8(io, &s->cup_won);
    zv_save_u8(io, &s->won);
    zv_save_u8(io, &s->drawn);
    zv_save_u8(io, &s->lost);
    zv_save_u16(io, &s->goals_for);
    zv_save_u16(io, &s->goals_against);
    zv_save_u16(io, &s->points);
    zv_save_u8(io, &s->reputation);
    zv_save_bytes(io, s->club_code, sizeof s->club_code);
    zv_save_bytes(io, s->club_name, sizeof s->club_name);
    zv_save_bytes(io, s->league_name, sizeof s->league_name);
    zv_save_u8(io, &s->pad);
}

static void car_ints_io(zv_save_io* io, int32_t* v, int n)
{
    for (int i = 0; i < n; i++)
        zv_save_i32(io, &v[i]);
}

static void car_record_io(zv_save_io* io, zv_career* c)
{
    // Serialises the whole career in a fixed order. Callers require it to end exactly at
    // ZV_CAR_RECORD_SIZE, so a field added here must be matched by that size.
    zv_save_u32(io, &c->magic);
    zv_save_i32(io, &c->active);
    zv_save_bytes(io, c->manager_name, sizeof c->manager_name);
    // season .. rounds_total: 25 consecutive int32 fields.
    int32_t* head[] = {&c->season,        &c->year,         &c->club,        &c->league,
                       &c->confed,        &c->mode,         &c->formation,   &c->match_minutes,
                       &c->budget,        &c->reputation,   &c->board,       &c->fans,
                       &c->expectation,   &c->attendance,   &c->last_gate,   &c->unrest,
                       &c->matches,       &c->wins,         &c->draws,       &c->losses,
                       &c->league_titles, &c->cup_titles,   &c->table_size,  &c->rounds_played,
                       &c->rounds_total};
    // The head fields are streamed in the array's order, the same in both directions.
    for (int32_t* v : head)
        zv_save_i32(io, v);
    for (zv_league_row& r : c->table)
        car_row_io(io, &r);
    car_ints_io(io, c->fixture_order, ZV_CAREER_TABLE_ROWS);
    zv_save_i32(io, &c->cup_round);
    zv_save_i32(io, &c->in_cup);
    car_ints_io(io, c->cup_bracket, ZV_CUP_CLUBS);
    car_ints_io(io, c->cup_weeks, ZV_CUP_ROUNDS);
    zv_save_i32(io, &c->next_is_cup);
    zv_save_i32(io, &c->next_opponent);
    zv_save_i32(io, &c->next_at_home);
    zv_save_i32(io, &c->date_year);
    zv_save_i32(io, &c->date_month);
    zv_save_i32(io, &c->date_day);
    zv_save_u8(io, &c->next_weather);
    zv_save_u8(io, &c->next_hour);
    zv_save_u8(io, &c->next_minute);
    zv_save_u8(io, &c->pad0);
    // Fixed-size arrays are stored whole, unused slots included, with each count after them; the
    // counts are range-checked only on load.
    for (zv_news_entry& e : c->news)
        zv_save_news(io, &e);
    zv_save_i32(io, &c->news_count);
    for (zv_transfer_entry& t : c->market)
        car_transfer_io(io, &t);
    zv_save_i32(io, &c->market_count);
    for (zv_job_offer& o : c->offers)
        car_offer_io(io, &o);
    zv_save_i32(io, &c->offer_count);
    for (zv_prospect& p : c->prospects)
        car_prospect_io(io, &p);
    zv_save_i32(io, &c->prospect_count);
    zv_save_i32(io, &c->scout_trips);
    zv_save_bytes(io, c->status_line, sizeof c->status_line);
    zv_save_bytes(io, c->status_line2, sizeof c->status_line2);
    zv_save_i32(io, &c->final_position);
    zv_save_i32(io, &c->season_prize);
    zv_save_i32(io, &c->champion);
    zv_save_i32(io, &c->cup_won);
    zv_save_i32(io, &c->promotion);
    zv_save_bytes(io, c->next_league_name, sizeof c->next_league_name);
    zv_save_i32(io, &c->retired_count);
    zv_save_i32(io, &c->youth_count);
    zv_save_bytes(io, c->retired_names, sizeof c->retired_names);
    zv_save_bytes(io, c->youth_names, sizeof c->youth_names);
    int32_t* tail[] = {&c->total_retired,    &c->total_youth,    &c->season_recorded,
                       &c->goals_for,        &c->goals_against,  &c->win_streak,
                       &c->best_win_streak,  &c->best_position,  &c->best_points,
                       &c->best_points_year, &c->best_wins,      &c->best_goals,
                       &c->best_reputation,  &c->clubs_managed,  &c->promotions,
                       &c->relegations,      &c->biggest_win_margin};
    for (int32_t* v : tail)
        zv_save_i32(io, v);
    zv_save_bytes(io, c->biggest_win_text, sizeof c->biggest_win_text);
    for (zv_season_record& s : c->history)
        car_season_io(io, &s);
    zv_save_i32(io, &c->history_count);
    zv_save_u32(io, &c->rng);
}

static int car_club_ok(const zv_world* w, int32_t club, int allow_none)
{
    // A club index must lie in the world's range; -1 means no club and passes only when allow_none
    // is set.
    return (allow_none && club == -1) || (club >= 0 && club < w->n_clubs);
}

static int car_player_ok(const zv_player* p) { return zv_save_text_ok(p->name, sizeof p->name); }

// Every count, index and text the career later uses without looking again.
static int car_record_valid(const zv_career* c, const zv_world* w)
{
    // The season must be in 1..ZV_CAREER_SEASONS and the managed club a real club.
    if (!car_club_ok(w, c->club, 0) || c->season < 1 || c->season > ZV_CAREER_SEASONS)
        return 0;
    // A world with no leagues or confederations still accepts index 0.
    int leagues = w->n_leagues > 0 ? w->n_leagues : 1;
    int confeds = w->n_confeds > 0 ? w->n_confeds : 1;
    if (c->league < 0 || c->league >= leagues || c->confed < 0 || c->confed >= confeds)
        return 0;
    // rounds_total is capped at a double round robin of a full table (2N - 2 rounds for N rows),
    // and rounds_played may not pass rounds_total.
    if (c->table_size < 0 || c->table_size > ZV_CAREER_TABLE_ROWS || c->rounds_total < 0 ||
        c->rounds_total > 2 * ZV_CAREER_TABLE_ROWS - 2 || c->rounds_played < 0 ||
        c->rounds_played > c->rounds_total)
        return 0;
    // Only the used rows are checked, and -1 entries are allowed in both the table and the fixture
    // order.
    for (int i = 0; i < c->table_size; i++)
        if (!car_club_ok(w, c->table[i].club, 1) || !car_club_ok(w, c->fixture_order[i], 1))
            return 0;
    if (c->cup_round < 0 || c->cup_round > ZV_CUP_ROUNDS)
        return 0;
    for (int32_t club : c->cup_bracket)
        if (!car_club_ok(w, club, 1))
            return 0;
    if (!car_club_ok(w, c->next_opponent, 1))
        return 0;
    if (c->news_count < 0 || c->news_count > ZV_CAREER_NEWS || c->market_count < 0 ||
        c->market_count > ZV_CAREER_MARKET || c->offer_count < 0 ||
        c->offer_count > ZV_CAREER_OFFERS || c->prospect_count < 0 ||
        c->prospect_count > ZV_CAREER_PROSPECTS || c->history_count < 0 ||
        c->history_count > ZV_CAREER_SEASONS)
        return 0;
    for (int i = 0; i < c->market_count; i++) {
        const zv_transfer_entry* t = &c->market[i];
        if (!car_club_ok(w, t->club, 0) || t->slot < 0 || t->slot >= SQUAD_SIZE ||
            !car_player_ok(&t->player))
            return 0;
    }
    for (int i = 0; i < c->offer_count; i++)
        if (!car_club_ok(w, c->offers[i].club, 0))
            return 0;
    for (int i = 0; i < c->prospect_count; i++)
        if (!car_player_ok(&c->prospects[i].player))
            return 0;
    if (!zv_save_text_ok(c->manager_name, sizeof c->manager_name) ||
        !zv_save_text_ok(c->status_line, sizeof c->status_line) ||
        !zv_save_text_ok(c->status_line2, sizeof c->status_line2) ||
        !zv_save_text_ok(c->next_league_name, sizeof c->next_league_name) ||
        !zv_save_text_ok(c->biggest_win_text, sizeof c->biggest_win_text))
        return 0;
    for (int i = 0; i < 4; i++)
        if (!zv_save_text_ok(c->retired_names[i], sizeof c->retired_names[i]) ||
            !zv_save_text_ok(c->youth_names[i], sizeof c->youth_names[i]))
            return 0;
    // Every news and history text is checked, not only those within the counts, because the whole
    // arrays are stored.
    for (const zv_news_entry& e : c->news)
        if (!zv_save_text_ok(e.text, sizeof e.text))
            return 0;
    for (const zv_season_record& s : c->history)
        if (!zv_save_text_ok(s.club_name, sizeof s.club_name) ||
            !zv_save_text_ok(s.league_name, sizeof s.league_name))
            return 0;
    return 1;
}

// The managed club's 1-based place in the live table; 1 when it has none.
static int car_table_position(const zv_career* c)
{
    // Clamped so a bad table_size cannot read past the table; the header summary uses this
    // position.
    int rows = c->table_size < 0 ? 0 : c->table_size > ZV_CAREER_TABLE_ROWS ? ZV_CAREER_TABLE_ROWS
                                                                             : c->table_size;
    for (int i = 0; i < rows; i++)
        if (c->table[i].club == c->club)
            return i + 1;
    return 1;
}

static void car_fill_header(zv_career_save_header* h, const zv_career* c, const zv_world* w)
{
    memset(h, 0, sizeof *h);
    h->magic = ZV_CAREER_MAGIC;
    h->version = ZV_CAR_VERSION;
    h->valid = 1;
    h->club_count = w->n_clubs;
    h->season = c->season;
    h->year = c->year;
    h->position = car_table_position(c);
    h->budget = c->budget;
    h->reputation = c->reputation;
    h->mode = c->mode;
    // The slot summary shows league and cup titles as one count.
    h->trophies = c->league_titles + c->cup_titles;
    // Names are cut to the header field widths; the league name stays zero when the league index
    // finds no league.
    snprintf(h->manager_name, sizeof h->manager_name, "%.19s", c->manager_name);
    snprintf(h->club_name, sizeof h->club_name, "%.27s", w->clubs[c->club].name);
    const zv_league* l = zv_world_league(w, c->league);
    if (l)
        snprintf(h->league_name, sizeof h->league_name, "%.31s", l->name);
}

int zv_career_save_image(const zv_career* c, const zv_world* w, uint8_t* out, size_t size)
{
    if (!c || !w || !w->clubs || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS || !out ||
        c->club < 0 || c->club >= w->n_clubs || size != zv_career_save_size(w->n_clubs))
        return 0;
    // The image is zeroed first so unused bytes are always zero, which keeps the checksum the same
    // for the same career.
    memset(out, 0, size);
    uint8_t* record = out + ZV_CAR_HEADER_SIZE;
    uint8_t* squad = record + ZV_CAR_RECORD_SIZE;
    uint8_t* leagues = squad + ZV_CAR_SQUAD_SIZE;
    // The career and the club are copied because car_record_io and zv_save_player take non-const
    // pointers in both directions.
    zv_career copy = *c;
    zv_save_io io;
    zv_save_io_begin(&io, record, ZV_CAR_RECORD_SIZE, 1);
    car_record_io(&io, &copy);
    // Any overrun or short write makes the whole save fail rather than produce a partial record.
    if (!io.ok || io.at != ZV_CAR_RECORD_SIZE)
        return 0;
    zv_club club = w->clubs[c->club];
    zv_save_io_begin(&io, squad, ZV_CAR_SQUAD_SIZE, 1);
    for (zv_player& p : club.players)
        zv_save_player(&io, &p);
    if (!io.ok || io.at != ZV_CAR_SQUAD_SIZE)
        return 0;
    for (int i = 0; i < w->n_clubs; i++) {
        // A club outside every league is stored as it stands; loading ignores the entry.
        uint16_t league = (uint16_t)w->clubs[i].league;
        // The league index is stored low byte first, so -1 is stored as 0xFFFF.
        leagues[2 * i] = (uint8_t)league;
        leagues[2 * i + 1] = (uint8_t)(league >> 8);
    }
    zv_career_save_header h;
    car_fill_header(&h, c, w);
    // The checksum XORs three FNV-1a hashes of the record, squad and league bytes. The header
    // itself is not covered, which is why car_header_parse trims its texts.
    h.checksum = zv_save_fnv1a(record, ZV_CAR_RECORD_SIZE) ^
                 zv_save_fnv1a(squad, ZV_CAR_SQUAD_SIZE) ^
                 zv_save_fnv1a(leagues, 2 * (size_t)w->n_clubs);
    // The header is written last because its checksum depends on the body.
    zv_save_io_begin(&io, out, ZV_CAR_HEADER_SIZE, 1);
    car_header_io(&io, &h);
    return io.ok && io.at == ZV_CAR_HEADER_SIZE;
}

// The whole file checked into work copies of the record and the squad; 1 when it would load.
static int car_read_image(const uint8_t* bytes, size_t size, const zv_world* w, zv_career* work,
                          zv_player players[SQUAD_SIZE])
{
    // Checks run in this order: exact size for this world, magic, version, club count, checksum,
    // then the decoded fields. Each failure passes its reason to zv_save_refuse.
    if (!bytes || !w || !w->clubs || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS ||
        size != zv_career_save_size(w->n_clubs))
        return zv_save_refuse("wrong size for this world");
    zv_career_save_header h;
    zv_save_io io;
    zv_save_io_begin(&io, (uint8_t*)bytes, ZV_CAR_HEADER_SIZE, 0);
    car_header_io(&io, &h);
    if (!io.ok || h.magic != ZV_CAREER_MAGIC)
        return zv_save_refuse("not a career save");
    if (h.version != ZV_CAR_VERSION)
        return zv_save_refuse("saved by another version");
    if (h.club_count != w->n_clubs)
        return zv_save_refuse("saved with another world");
    const uint8_t* record = bytes + ZV_CAR_HEADER_SIZE;
    const uint8_t* squad = record + ZV_CAR_RECORD_SIZE;
    const uint8_t* leagues = squad + ZV_CAR_SQUAD_SIZE;
    uint32_t sum = zv_save_fnv1a(record, ZV_CAR_RECORD_SIZE) ^
                   zv_save_fnv1a(squad, ZV_CAR_SQUAD_SIZE) ^
                   zv_save_fnv1a(leagues, 2 * (size_t)w->n_clubs);
    // A checksum mismatch stops the load before any decoding, so only matching bodies reach the
    // range checks.
    if (sum != h.checksum)
        return zv_save_refuse("checksum does not match");
    zv_save_io_begin(&io, (uint8_t*)record, ZV_CAR_RECORD_SIZE, 0);
    // Both reads go into work copies; the live career and squad are not changed here.
    car_record_io(&io, work);
    zv_save_io squad_io;
    zv_save_io_begin(&squad_io, (uint8_t*)squad, ZV_CAR_SQUAD_SIZE, 0);
    for (int i = 0; i < SQUAD_SIZE; i++)
        zv_save_player(&squad_io, &players[i]);
    int ok = io.ok && io.at == ZV_CAR_RECORD_SIZE && squad_io.ok &&
             squad_io.at == ZV_CAR_SQUAD_SIZE && car_record_valid(work, w);
    // Every squad player's name must be valid text as well.
    for (int i = 0; ok && i < SQUAD_SIZE; i++)
        ok = car_player_ok(&players[i]);
    return ok ? 1 : zv_save_refuse("a field is out of range");
}

// When set through zv_career_set_alloc_fault, car_alloc_work behaves as if malloc failed, so the
// out-of-memory path can be taken on demand.
static int car_alloc_fault;

void zv_career_set_alloc_fault(int fail) { car_alloc_fault = fail != 0; }

// The record is large; the work copy lives on the heap like the file image. Null, with the
// load's reason given, when memory has run out.
static zv_career* car_alloc_work()
{
    zv_career* work = car_alloc_fault ? nullptr : (zv_career*)malloc(sizeof(zv_career));
    if (!work)
        zv_save_refuse("out of memory");
    return work;
}

// The validator handed to the slot list: a full check whose work copies are then discarded.
static int car_check_image(const uint8_t* bytes, size_t size, const zv_world* w)
{
    zv_career* work = car_alloc_work();
    zv_player players[SQUAD_SIZE];
    int ok = work && car_read_image(bytes, size, w, work, players);
    free(work);
    return ok;
}

int zv_career_load_image(const uint8_t* bytes, size_t size, zv_career* c, zv_world* w)
{
    if (!c)
        return 0;
    zv_career* work = car_alloc_work();
    zv_player players[SQUAD_SIZE];
    int ok = work && car_read_image(bytes, size, w, work, players);
    // Changes happen only after the whole image has passed: first the record, then the managed
    // club's squad, then each club's league.
    if (ok) {
        *c = *work;
        memcpy(w->clubs[c->club].players, players, sizeof players);
        const uint8_t* leagues = bytes + ZV_CAR_HEADER_SIZE + ZV_CAR_RECORD_SIZE + ZV_CAR_SQUAD_SIZE;
        for (int i = 0; i < w->n_clubs; i++) {
            int league = leagues[2 * i] | leagues[2 * i + 1] << 8;
            // An entry outside the world's league count, such as 0xFFFF, leaves that club's league
            // unchanged.
            if (league < w->n_leagues)
                w->clubs[i].league = league;
        }
    }
    free(work);
    return ok;
}

int zv_career_save(int slot, const zv_career* c, const zv_world* w)
{
    if (!c || !w || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS || c->club < 0 ||
        c->club >= w->n_clubs)
        return 0;
    char path[32];
    zv_career_save_path(slot, path, sizeof path);
    size_t size = zv_career_save_size(w->n_clubs);
    uint8_t* image = (uint8_t*)malloc(size);
    // made is 0 when allocation or image building failed, and zv_save_write_image receives that
    // flag along with the image pointer, which may be null.
    int made = image && zv_career_save_image(c, w, image, size);
    return zv_save_write_image(path, image, size, made);
}

int zv_career_load(int slot, zv_career* c, zv_world* w)
{
    if (!c || !w || w->n_clubs < 1 || w->n_clubs > MAX_CLUBS)
        return 0;
    char path[32];
    zv_career_save_path(slot, path, sizeof path);
    size_t size = zv_career_save_size(w->n_clubs);
    uint8_t* image = (uint8_t*)malloc(size);
    // The file must hold exactly the size this world expects before the full check and load run on
    // the buffer.
    int ok = image ? zv_save_read_exact(path, image, size) && zv_career_load_image(image, size, c, w)
                   : zv_save_refuse("out of memory");
    free(image);
    // Any failure, including a refused check, is reported with the slot's path.
    if (!ok)
        zv_save_report_load(path);
    return ok;
}

// The summary of a header's bytes; 1 when magic and version are this format's.
static int car_header_parse(const uint8_t* bytes, zv_career_save_header* out)
{
    zv_career_save_header h;
    zv_save_io io;
    zv_save_io_begin(&io, (uint8_t*)bytes, ZV_CAR_HEADER_SIZE, 0);
    car_header_io(&io, &h);
    // Only magic and version are checked, so the summary may come from a file whose body is
    // damaged.
    if (!io.ok || h.magic != ZV_CAREER_MAGIC || h.version != ZV_CAR_VERSION)
        return 0;
    // The summary is not covered by the checksum; the slot list prints it, so cut it safe.
    h.manager_name[sizeof h.manager_name - 1] = 0;
    h.club_name[sizeof h.club_name - 1] = 0;
    h.league_name[sizeof h.league_name - 1] = 0;
    // valid is set to 1 here; zv_career_list_slot then overwrites it with the slot state.
    h.valid = 1;
    *out = h;
    return 1;
}

int zv_career_read_header(int slot, zv_career_save_header* out)
{
    if (!out)
        return 0;
    // The summary is zeroed first, so a failed read leaves it all zero.
    memset(out, 0, sizeof *out);
    // Only slots 0..3 are read, even though the path builder would clamp any slot.
    if (slot < 0 || slot > 3)
        return 0;
    char path[32];
    zv_career_save_path(slot, path, sizeof path);
    uint8_t bytes[ZV_CAR_HEADER_SIZE];
    return zv_save_read_prefix(path, bytes, sizeof bytes) && car_header_parse(bytes, out);
}

int zv_career_list_slot(int slot, const zv_world* w, zv_career_save_header* out)
{
    if (!out)
        return ZV_SLOT_EMPTY;
    memset(out, 0, sizeof *out);
    if (slot < 0 || slot > 3)
        return ZV_SLOT_EMPTY;
    char path[32];
    zv_career_save_path(slot, path, sizeof path);
    // Without a world, the expected size is 0.
    size_t size = w ? zv_career_save_size(w->n_clubs) : 0;
    uint8_t head[ZV_CAR_HEADER_SIZE];
    // zv_save_list_slot judges the file with car_check_image and keeps the header bytes; the
    // summary is parsed only for a slot judged saved.
    int state = zv_save_list_slot(path, size, w, car_check_image, head, sizeof head);
    if (state == ZV_SLOT_SAVED)
        car_header_parse(head, out);
    // valid carries the slot state rather than a yes/no flag.
    out->valid = state;
    return state;
}

int zv_career_any_save()
{
    zv_career_save_header h;
    // A slot counts when its header has this format's magic and version. The rest of the file is
    // not checked here, so zv_career_load may still refuse it.
    for (int slot = 0; slot < 4; slot++)
        if (zv_career_read_header(slot, &h))
            return 1;
    return 0;
}
