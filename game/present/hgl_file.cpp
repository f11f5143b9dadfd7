// hgl_file.cpp -- highlight files: the store written with the match's summary through the one
// whole-file save, the slot and sequence choice, and readers that check every count and
// index (and, for a load, the checksum) before they take a file in; a refused load leaves its
// record empty.
#include "game/present/hgl_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/core/console.h"
#include "engine/math/flt.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "platform/dos/dosfile.h"

// One file image at a time: the save builds into it, the readers read into it.
static uint8_t hgl_io[ZV_HGL_MAX_FILE_BYTES];

uint32_t zv_fnv1a(uint32_t h, const uint8_t* bytes, size_t size)
{
    for (size_t i = 0; i < size; i++)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

static void hgl_path(int slot, char* path, int size)
{
    snprintf(path, (size_t)size, "ASSTS\\ZVDB\\HGL_%d.SAV", slot);
}

// ---------------------------------------------------------------------------
// Little-endian fields.
static uint8_t* put_i32(uint8_t* p, int32_t v) { return asset_put_u32(p, (uint32_t)v); }

static uint8_t* put_bytes(uint8_t* p, const void* src, size_t n)
{
    memcpy(p, src, n);
    return p + n;
}

static const uint8_t* get_i32(const uint8_t* p, int32_t* v)
{
    uint32_t u;
    p = asset_get_u32(p, &u);
    *v = (int32_t)u;
    return p;
}

static const uint8_t* get_bytes(const uint8_t* p, void* dst, size_t n)
{
    memcpy(dst, p, n);
    return p + n;
}

// A fixed text field read from a file always ends inside the field.
static const uint8_t* get_text(const uint8_t* p, char* dst, size_t n)
{
    memcpy(dst, p, n);
    dst[n - 1] = 0;
    return p + n;
}

static void put_header(uint8_t* out, const zv_hgl_header* h)
{
    uint8_t* p = out;
    p = put_bytes(p, h->magic, 4);
    p = put_i32(p, h->version);
    p = asset_put_u32(p, h->checksum);
    p = asset_put_u32(p, h->sequence);
    const int32_t ints[13] = {h->clip_count,    h->home_club,     h->away_club,
                              h->home_goals,    h->away_goals,    h->home_shootout,
                              h->away_shootout, h->weather,       h->kickoff_hour,
                              h->kickoff_minute, h->length_minutes, h->attendance,
                              h->league_tier};
    for (int i = 0; i < 13; i++)
        p = put_i32(p, ints[i]);
    *p++ = h->home_rating;
    *p++ = h->away_rating;
    *p++ = h->home_confed;
    *p++ = h->away_confed;
    p = put_bytes(p, h->home_kit, 4);
    p = put_bytes(p, h->away_kit, 4);
    p = put_bytes(p, h->home_name, 28);
    p = put_bytes(p, h->away_name, 28);
    p = put_bytes(p, h->home_code, 4);
    p = put_bytes(p, h->away_code, 4);
    p = put_bytes(p, h->tv_text, 24);
    p = put_bytes(p, h->comp_code, 4);
    p = put_bytes(p, h->comp_name, 28);
    p = put_bytes(p, h->league_name, 32);
    p = put_bytes(p, h->motm_name, 20);
    p = put_bytes(p, h->motm_code, 4);
    p = put_i32(p, h->motm_team);
    p = put_i32(p, h->motm_shirt);
    p = put_i32(p, h->motm_rating_x10);
    for (int i = 0; i < 22; i++) {
        const zv_hgl_sheet_row* r = &h->sheets[i];
        *p++ = r->role;
        *p++ = r->shirt;
        *p++ = r->look_a;
        *p++ = r->look_b;
        p = put_bytes(p, r->skills, 7);
        p = put_bytes(p, r->name, 20);
    }
    *p++ = 0;
    *p++ = 0;
}

static void get_header(const uint8_t* in, zv_hgl_header* h)
{
    const uint8_t* p = in;
    memset(h, 0, sizeof(*h));
    p = get_bytes(p, h->magic, 4);
    p = get_i32(p, &h->version);
    p = asset_get_u32(p, &h->checksum);
    p = asset_get_u32(p, &h->sequence);
    int32_t* const ints[13] = {&h->clip_count,    &h->home_club,     &h->away_club,
                               &h->home_goals,    &h->away_goals,    &h->home_shootout,
                               &h->away_shootout, &h->weather,       &h->kickoff_hour,
                               &h->kickoff_minute, &h->length_minutes, &h->attendance,
                               &h->league_tier};
    for (int i = 0; i < 13; i++)
        p = get_i32(p, ints[i]);
    h->home_rating = *p++;
    h->away_rating = *p++;
    h->home_confed = *p++;
    h->away_confed = *p++;
    p = get_bytes(p, h->home_kit, 4);
    p = get_bytes(p, h->away_kit, 4);
    p = get_text(p, h->home_name, 28);
    p = get_text(p, h->away_name, 28);
    p = get_text(p, h->home_code, 4);
    p = get_text(p, h->away_code, 4);
    p = get_text(p, h->tv_text, 24);
    p = get_text(p, h->comp_code, 4);
    p = get_text(p, h->comp_name, 28);
    p = get_text(p, h->league_name, 32);
    p = get_text(p, h->motm_name, 20);
    p = get_text(p, h->motm_code, 4);
    p = get_i32(p, &h->motm_team);
    p = get_i32(p, &h->motm_shirt);
    p = get_i32(p, &h->motm_rating_x10);
    for (int i = 0; i < 22; i++) {
        zv_hgl_sheet_row* r = &h->sheets[i];
        r->role = *p++;
        r->shirt = *p++;
        r->look_a = *p++;
        r->look_b = *p++;
        p = get_bytes(p, r->skills, 7);
        p = get_text(p, r->name, 20);
    }
}

static void put_clip(uint8_t* out, const zv_hgl_clip* c)
{
    uint8_t* p = out;
    p = put_i32(p, c->type);
    p = put_i32(p, c->minute);
    p = put_i32(p, c->side);
    p = put_i32(p, c->home_goals);
    p = put_i32(p, c->away_goals);
    p = put_i32(p, c->frame_count);
    p = put_i32(p, c->key_frame);
    for (int k = 0; k < 4; k++)
        p = asset_put_f32(p, c->event[k]);
    p = put_bytes(p, c->title, 40);
    put_bytes(p, c->caption, 48);
}

static void get_clip(const uint8_t* in, zv_hgl_clip* c)
{
    const uint8_t* p = in;
    p = get_i32(p, &c->type);
    p = get_i32(p, &c->minute);
    p = get_i32(p, &c->side);
    p = get_i32(p, &c->home_goals);
    p = get_i32(p, &c->away_goals);
    p = get_i32(p, &c->frame_count);
    p = get_i32(p, &c->key_frame);
    for (int k = 0; k < 4; k++)
        p = asset_get_f32(p, &c->event[k]);
    p = get_text(p, c->title, 40);
    get_text(p, c->caption, 48);
}

// Positions lie within the camera's reach of the stadium with a screen to spare on every side.
static const float HGL_X_LO = -ZV_VIEW_W, HGL_X_HI = ZV_CAMERA_MAX_X + 2.0f * ZV_VIEW_W;
static const float HGL_Y_LO = -ZV_VIEW_H, HGL_Y_HI = ZV_CAMERA_MAX_Y + 2.0f * ZV_VIEW_H;
// The ball's spin and a stride's phase only ever count up from 0; far more than the longest
// match can add, and small enough for the renderer's whole-number steps.
static const float HGL_TURNS_HI = 1.0e6f;
// No kick lifts the ball anywhere near this against its gravity of 410 a second squared.
static const float HGL_BALL_Z_HI = 1024.0f;
// Facings are unit vectors, give or take rounding.
static const float HGL_UNIT = 1.001f;

// A clip's event values are positions: a spot across, then spots and lines down the pitch.
static int clip_sound(const zv_hgl_clip* c)
{
    if (!flt_within(c->event[0], HGL_X_LO, HGL_X_HI))
        return 0;
    for (int k = 1; k < 4; k++)
        if (!flt_within(c->event[k], HGL_Y_LO, HGL_Y_HI))
            return 0;
    return c->frame_count >= 1 && c->frame_count <= ZV_HGL_MAX_FRAMES && c->key_frame >= 0 &&
           c->key_frame < c->frame_count;
}

static int frame_sound(const zv_replay_frame* f)
{
    const struct {
        float v, lo, hi;
    } fields[12] = {
        {f->ball_x, HGL_X_LO, HGL_X_HI},
        {f->ball_y, HGL_Y_LO, HGL_Y_HI},
        {f->ball_z, 0.0f, HGL_BALL_Z_HI},
        {f->ball_roll, 0.0f, HGL_TURNS_HI},
        {f->camera_x, 0.0f, ZV_CAMERA_MAX_X},
        {f->camera_y, 0.0f, ZV_CAMERA_MAX_Y},
        {f->ref_x, HGL_X_LO, HGL_X_HI},
        {f->ref_y, HGL_Y_LO, HGL_Y_HI},
        {f->ref_face_x, -HGL_UNIT, HGL_UNIT},
        {f->ref_face_y, -HGL_UNIT, HGL_UNIT},
        {f->net_ripple_top, 0.0f, 1.0f},
        {f->net_ripple_bottom, 0.0f, 1.0f},
    };
    for (int i = 0; i < 12; i++)
        if (!flt_within(fields[i].v, fields[i].lo, fields[i].hi))
            return 0;
    for (int i = 0; i < ZV_REPLAY_ACTORS; i++) {
        const zv_replay_actor* a = &f->actors[i];
        if (!flt_within(a->x, HGL_X_LO, HGL_X_HI) || !flt_within(a->y, HGL_Y_LO, HGL_Y_HI) ||
            !flt_within(a->face_x, -HGL_UNIT, HGL_UNIT) || !flt_within(a->face_y, -HGL_UNIT, HGL_UNIT) ||
            !flt_within(a->stride_phase, 0.0f, HGL_TURNS_HI))
            return 0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Byte form.
size_t zv_hgl_encode(const zv_hgl_header* header, const zv_hgl_clip* clips,
                     const zv_replay_frame* const* frames, int count, uint8_t* out, size_t cap)
{
    if (!header || !clips || !frames || !out || count < 1 || count > ZV_HGL_MAX_CLIPS)
        return 0;
    size_t size = ZV_HGL_HEADER_BYTES;
    for (int i = 0; i < count; i++) {
        if (!frames[i] || !clip_sound(&clips[i]))
            return 0;
        size += ZV_HGL_CLIP_BYTES + (size_t)clips[i].frame_count * ZV_HGL_FRAME_BYTES;
    }
    if (size > cap)
        return 0;
    zv_hgl_header h = *header;
    memcpy(h.magic, "HGL1", 4);
    h.version = ZV_HGL_VERSION;
    h.clip_count = count;
    h.checksum = 0;
    put_header(out, &h);
    uint8_t* p = out + ZV_HGL_HEADER_BYTES;
    for (int i = 0; i < count; i++) {
        put_clip(p, &clips[i]);
        p += ZV_HGL_CLIP_BYTES;
        for (int f = 0; f < clips[i].frame_count; f++) {
            zv_replay_frame_pack(&frames[i][f], p);
            p += ZV_HGL_FRAME_BYTES;
        }
    }
    asset_put_u32(out + 8, zv_fnv1a(ZV_FNV1A_START, out + 12, size - 12));
    return size;
}

// Walks header and descriptors; the end of the last clip's frames in `end` (may lie past
// `size` when only the header is wanted: the listing never reads frames).
static int parse_walk(const uint8_t* bytes, size_t size, zv_hgl_header* h, zv_hgl_clip* clips,
                      int want_clips, size_t* end)
{
    if (!bytes || size < (size_t)ZV_HGL_HEADER_BYTES)
        return 0;
    get_header(bytes, h);
    if (memcmp(h->magic, "HGL1", 4) != 0 || h->version != ZV_HGL_VERSION ||
        h->clip_count < 1 || h->clip_count > ZV_HGL_MAX_CLIPS || h->weather < 0 ||
        h->weather > 3)
        return 0;
    size_t at = ZV_HGL_HEADER_BYTES;
    for (int i = 0; want_clips && i < h->clip_count; i++) {
        if (at > size || size - at < (size_t)ZV_HGL_CLIP_BYTES)
            return 0;
        get_clip(bytes + at, &clips[i]);
        if (!clip_sound(&clips[i]))
            return 0;
        at += ZV_HGL_CLIP_BYTES + (size_t)clips[i].frame_count * ZV_HGL_FRAME_BYTES;
    }
    *end = at;
    return 1;
}

int zv_hgl_parse_header(const uint8_t* bytes, size_t size, zv_hgl_header* header,
                        zv_hgl_clip* clips)
{
    zv_hgl_header h;
    zv_hgl_clip c[ZV_HGL_MAX_CLIPS];
    memset(c, 0, sizeof(c));
    size_t end = 0;
    if (!parse_walk(bytes, size, &h, c, clips != nullptr, &end))
        return 0;
    if (header)
        *header = h;
    if (clips)
        memcpy(clips, c, sizeof(c));
    return 1;
}

static void free_frames(zv_replay_frame** frames)
{
    for (int i = 0; i < ZV_HGL_MAX_CLIPS; i++) {
        free(frames[i]);
        frames[i] = nullptr;
    }
}

int zv_hgl_parse(const uint8_t* bytes, size_t size, zv_hgl_file* file)
{
    if (!file)
        return 0;
    zv_hgl_header h;
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
    memset(clips, 0, sizeof(clips));
    size_t end = 0;
    if (!parse_walk(bytes, size, &h, clips, 1, &end) || end > size)
        return 0;
    if (zv_fnv1a(ZV_FNV1A_START, bytes + 12, end - 12) != h.checksum)
        return 0;
    zv_replay_frame* frames[ZV_HGL_MAX_CLIPS] = {};
    size_t at = ZV_HGL_HEADER_BYTES;
    for (int i = 0; i < h.clip_count; i++) {
        at += ZV_HGL_CLIP_BYTES;
        frames[i] = (zv_replay_frame*)malloc((size_t)clips[i].frame_count * sizeof(zv_replay_frame));
        if (!frames[i]) {
            free_frames(frames);
            return 0;
        }
        for (int f = 0; f < clips[i].frame_count; f++) {
            zv_replay_frame_unpack(bytes + at, &frames[i][f]);
            if (!frame_sound(&frames[i][f])) {
                free_frames(frames);
                return 0;
            }
            at += ZV_HGL_FRAME_BYTES;
        }
    }
    int slot = file->slot;
    zv_hgl_unload(file);
    memset(file, 0, sizeof(*file));
    file->slot = slot;
    file->header = h;
    memcpy(file->clips, clips, sizeof(clips));
    memcpy(file->frames, frames, sizeof(frames));
    file->loaded = 1;
    return 1;
}

// ---------------------------------------------------------------------------
// Files.

// What reading a slot's file found.
enum { HGL_SLOT_READ, HGL_SLOT_UNOPENED, HGL_SLOT_TOO_LARGE, HGL_SLOT_UNREADABLE };

// Reads the slot's file into hgl_io and its size into `size`.
static int read_slot(int slot, size_t* size)
{
    *size = 0;
    if (slot < 0 || slot >= ZV_HGL_SLOTS)
        return HGL_SLOT_UNOPENED;
    char path[64];
    hgl_path(slot, path, sizeof path);
    // One byte more than the largest reel is read, whatever size the file reports.
    FILE* f = dos_fopen_start(path, (long long)sizeof hgl_io + 1, nullptr);
    if (!f)
        return HGL_SLOT_UNOPENED;
    size_t n = fread(hgl_io, 1, sizeof hgl_io, f);
    int more = fgetc(f) != EOF;
    int bad = ferror(f);
    fclose(f);
    if (bad)
        return HGL_SLOT_UNREADABLE;
    if (more)
        return HGL_SLOT_TOO_LARGE;
    *size = n;
    return HGL_SLOT_READ;
}

// 1 when a slot whose name the save judged `verdict` and whose read gave `got` may hold a reel
// that could not be read: a plain file a save may replace that does not open or read (no
// permission, a disk error), or a name that cannot be looked at. What a save would refuse (a
// link, a folder, a pipe, a read-only file) holds no reel the player could lose.
static int slot_unread(int verdict, int got)
{
    if (verdict == DOS_SAVE_UNKNOWN)
        return 1;
    return verdict == DOS_SAVE_REPLACES &&
           (got == HGL_SLOT_UNREADABLE ||
            (got == HGL_SLOT_UNOPENED && dos_open_reason() != DOS_OPEN_NOT_FOUND));
}

// 1 when a slot whose read gave `got` may hold a reel the player cannot see, whatever a save
// would make of its name: something there that may be a reel (a plain file, or a link to one)
// does not open or read (no read permission, a disk error, no memory for it), or the name
// cannot be looked at (its folder cannot be entered or read). Nothing there, a link that leads
// nowhere or round in a loop, what is no file at all and a readable file that is no reel hold
// none.
static int slot_unseen(int got)
{
    int why = dos_open_reason();
    return got == HGL_SLOT_UNREADABLE ||
           (got == HGL_SLOT_UNOPENED && (why == DOS_OPEN_UNREADABLE || why == DOS_OPEN_NO_MEMORY ||
                                         why == DOS_OPEN_FOLDER_UNREADABLE));
}

int zv_hgl_read_header(int slot, zv_hgl_header* header, zv_hgl_clip* clips, int* valid)
{
    if (valid)
        *valid = 0;
    size_t n;
    if (read_slot(slot, &n) != HGL_SLOT_READ || !zv_hgl_parse_header(hgl_io, n, header, clips))
        return 0;
    if (valid)
        *valid = 1;
    return 1;
}

static void copy_text(char* dst, size_t size, const char* src)
{
    snprintf(dst, size, "%s", src);
}

static int hgl_unread;

int zv_hgl_list_unread() { return hgl_unread; }

int zv_hgl_list_files(zv_hgl_listing* listings, int max)
{
    hgl_unread = 0;
    if (!listings || max <= 0)
        return 0;
    int count = 0;
    for (int slot = 0; slot < ZV_HGL_SLOTS && count < max; slot++) {
        zv_hgl_header h;
        zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
        size_t n;
        int got = read_slot(slot, &n);
        if (slot_unseen(got)) {
            hgl_unread++;
            // Each listing names each such slot once: here, unless the file layer just did.
            if (!dos_open_named()) {
                char path[64];
                hgl_path(slot, path, sizeof path);
                fprintf(stderr, "%s: not listed, %s\n", path,
                        got == HGL_SLOT_UNREADABLE ? "unreadable, a read failed" : dos_open_error());
            }
        }
        if (got != HGL_SLOT_READ || !zv_hgl_parse_header(hgl_io, n, &h, clips))
            continue;
        zv_hgl_listing* l = &listings[count++];
        memset(l, 0, sizeof(*l));
        l->valid = 1;
        l->slot = slot;
        l->sequence = h.sequence;
        l->clip_count = h.clip_count;
        l->home_club = h.home_club;
        l->away_club = h.away_club;
        l->home_goals = h.home_goals;
        l->away_goals = h.away_goals;
        l->home_shootout = h.home_shootout;
        l->away_shootout = h.away_shootout;
        l->weather = h.weather;
        l->kickoff_hour = h.kickoff_hour;
        memcpy(l->home_kit, h.home_kit, 3);
        memcpy(l->away_kit, h.away_kit, 3);
        copy_text(l->home_name, sizeof l->home_name, h.home_name);
        copy_text(l->away_name, sizeof l->away_name, h.away_name);
        copy_text(l->home_code, sizeof l->home_code, h.home_code);
        copy_text(l->away_code, sizeof l->away_code, h.away_code);
        copy_text(l->tv_text, sizeof l->tv_text, h.tv_text);
        copy_text(l->motm_name, sizeof l->motm_name, h.motm_name);
        copy_text(l->motm_code, sizeof l->motm_code, h.motm_code);
        l->motm_rating_x10 = h.motm_rating_x10;
        memcpy(l->clips, clips, sizeof(clips));
    }
    // Newest first; equal sequences keep slot order.
    for (int i = 1; i < count; i++) {
        zv_hgl_listing key = listings[i];
        int j = i - 1;
        while (j >= 0 && listings[j].sequence < key.sequence) {
            listings[j + 1] = listings[j];
            j--;
        }
        listings[j + 1] = key;
    }
    return count;
}

int zv_hgl_load(int slot, zv_hgl_file* file)
{
    if (!file || slot < 0 || slot >= ZV_HGL_SLOTS)
        return 0;
    // Whatever happens next, the reel held before is gone: a failed load never leaves an
    // earlier file's clips standing in for the one asked for.
    zv_hgl_unload(file);
    memset(file, 0, sizeof(*file));
    size_t n;
    char path[64];
    hgl_path(slot, path, sizeof path);
    int got = read_slot(slot, &n);
    if (got == HGL_SLOT_UNOPENED) {
        // Gone is no fault; anything else at the name that would not open is.
        if (dos_open_reason() != DOS_OPEN_NOT_FOUND)
            console_report("%s: not loaded, %s", path, dos_open_error());
        return 0;
    }
    if (got != HGL_SLOT_READ) {
        console_report("%s: not loaded, %s", path,
                       got == HGL_SLOT_TOO_LARGE ? "larger than any highlight file" : "unreadable");
        return 0;
    }
    if (!zv_hgl_parse(hgl_io, n, file)) {
        console_report("%s: not loaded, not a highlight file or damaged", path);
        return 0;
    }
    file->slot = slot;
    return 1;
}

void zv_hgl_unload(zv_hgl_file* file)
{
    if (!file)
        return;
    free_frames(file->frames);
    file->loaded = 0;
}

int zv_hgl_delete(int slot)
{
    if (slot < 0 || slot >= ZV_HGL_SLOTS)
        return 0;
    char path[64];
    hgl_path(slot, path, sizeof path);
    if (!dos_remove(path))
        return 0;
    zv_hgl_forget_slot(slot);
    return 1;
}

int zv_hgl_delete_reel(int slot, uint32_t sequence)
{
    if (slot < 0 || slot >= ZV_HGL_SLOTS)
        return -1;
    char path[64];
    hgl_path(slot, path, sizeof path);
    // From the look to the removal no other copy of the game saves in the folder.
    static dos_save_answer busy;
    int lock = dos_lock_folder(path, &busy);
    if (lock < 0) {
        fprintf(stderr, "%s: not deleted, %s (%s)\n", path, busy.reason, busy.detail);
        return 0;
    }
    zv_hgl_header h;
    int removed = -1;
    if (zv_hgl_read_header(slot, &h, nullptr, nullptr) && h.sequence == sequence)
        removed = zv_hgl_delete(slot);
    dos_unlock_folder(lock);
    return removed;
}

void zv_hgl_header_from_match(const zv_match* m, int clip_count, zv_hgl_header* h)
{
    memset(h, 0, sizeof(*h));
    memcpy(h->magic, "HGL1", 4);
    h->version = ZV_HGL_VERSION;
    h->clip_count = clip_count;
    const zv_team* home = &m->teams[0];
    const zv_team* away = &m->teams[1];
    h->home_club = home->club;
    h->away_club = away->club;
    h->home_goals = home->goals;
    h->away_goals = away->goals;
    h->home_shootout = home->shootout_goals;
    h->away_shootout = away->shootout_goals;
    h->weather = m->weather;
    h->kickoff_hour = m->kickoff_hour;
    h->kickoff_minute = m->kickoff_minute;
    h->length_minutes = m->length_minutes;
    h->attendance = m->attendance_pct;
    h->league_tier = m->league_tier;
    h->home_rating = home->rating;
    h->away_rating = away->rating;
    h->home_confed = home->confed;
    h->away_confed = away->confed;
    const zv_team* sides[2] = {home, away};
    uint8_t* kits[2] = {h->home_kit, h->away_kit};
    for (int t = 0; t < 2; t++) {
        kits[t][0] = sides[t]->kit[0];
        kits[t][1] = sides[t]->kit[1];
        kits[t][2] = sides[t]->kit[2];
        kits[t][3] = sides[t]->keeper_kit;
    }
    snprintf(h->home_name, sizeof h->home_name, "%s", home->name);
    snprintf(h->away_name, sizeof h->away_name, "%s", away->name);
    snprintf(h->home_code, sizeof h->home_code, "%s", home->code);
    snprintf(h->away_code, sizeof h->away_code, "%s", away->code);
    snprintf(h->tv_text, sizeof h->tv_text, "%s", m->tv_channel_text);
    snprintf(h->comp_code, sizeof h->comp_code, "%s", m->comp_code);
    snprintf(h->comp_name, sizeof h->comp_name, "%s", m->comp_name);
    snprintf(h->league_name, sizeof h->league_name, "%s", m->league_name);
    snprintf(h->motm_name, sizeof h->motm_name, "%s", m->motm_name);
    if (m->motm_team == 0 || m->motm_team == 1)
        snprintf(h->motm_code, sizeof h->motm_code, "%s", m->teams[m->motm_team].code);
    h->motm_team = m->motm_team;
    h->motm_shirt = m->motm_shirt;
    h->motm_rating_x10 = m->motm_rating_x10;
    for (int t = 0; t < 2; t++) {
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            const zv_match_player* p = &sides[t]->players[s];
            zv_hgl_sheet_row* r = &h->sheets[t * ZV_TEAM_PLAYERS + s];
            r->role = p->role;
            r->shirt = p->shirt;
            r->look_a = p->skin_tone;
            r->look_b = p->hair_colour;
            memcpy(r->skills, p->skills, sizeof r->skills);
            snprintf(r->name, sizeof r->name, "%s", p->name);
        }
    }
}

// Kept as text: the reason must outlive the next save of anything else.
static char hgl_save_reason[40];

const char* zv_hgl_save_error()
{
    return hgl_save_reason;
}

// A failed save is tried again only after the next clip is captured, never every frame.
// `path` is the file it meant to write, the slot file that kept every slot from being chosen,
// or the folder; `detail`, when not empty, what is wrong there; `named`: the save path has
// already named the failure on standard error.
static int save_failed(const char* reason, const char* path, const char* detail, int named)
{
    snprintf(hgl_save_reason, sizeof hgl_save_reason, "%s", reason);
    zv_hgl_mark_failed();
    if (!named)
        fprintf(stderr, "%s: not saved, %s%s%s%s\n", path, reason, *detail ? " (" : "", detail,
                *detail ? ")" : "");
    console_print("HIGHLIGHTS: not saved (%s) %s", reason, path);
    return -1;
}

// Why no slot could be chosen, and the slot file (or the folder) it concerns.
struct hgl_no_slot {
    const char* reason;
    char path[64];
    char detail[DOS_SAVE_DETAIL_MAX];
};

// What the chosen slot held when the chooser judged it: the save replaces only that.
static uint8_t hgl_judged[ZV_HGL_MAX_FILE_BYTES];

// Keeps what reading a slot gave (`got`, its `n` bytes in hgl_io) as what the save will judge:
// a file larger than any reel is known by being so, as no copy of the game writes one.
static void keep_judged(int got, size_t n, dos_save_judged* judged)
{
    int large = got == HGL_SLOT_TOO_LARGE;
    judged->file = got == HGL_SLOT_READ || large;
    judged->bytes = large ? nullptr : hgl_judged;
    judged->size = large ? sizeof hgl_io : judged->file ? n : 0;
    if (!large)
        memcpy(hgl_judged, hgl_io, judged->size);
}

// 1 with the sequence of the reel that a slot's read (`got`, its `n` bytes in hgl_io) gave;
// else 0, *sequence untouched. The chooser keeps only this number, set before the read, so it
// holds a value on every path, as the optimiser sees them too.
static int slot_reel_sequence(int got, size_t n, uint32_t* sequence)
{
    zv_hgl_header h;
    if (got != HGL_SLOT_READ || !zv_hgl_parse_header(hgl_io, n, &h, nullptr))
        return 0;
    *sequence = h.sequence;
    return 1;
}

// The slot and sequence of a new match's first save, or of a later one whose file its slot no
// longer holds, and in `judged` what the slot held when chosen. Each slot's name is judged as
// the save judges it. Nothing there, or a plain file the save may replace that holds no reel,
// is a free slot, and the first is taken; else the replaceable reel with the lowest sequence
// (the first of equals) gives way. What the save would refuse (a link wherever it leads or if
// nowhere, a folder, a pipe, a device, a file without its owner's write bit or that this user
// may not write or marked append-only or immutable, another user's file in a shared folder
// that the rename may not replace) is never taken and holds no reel a save could lose, so it
// never stands in the way; a reel in it or behind it still counts for the sequence. A file
// larger than any reel holds none: it is a free slot. Only a plain file that
// cannot be read, which may be a reel newer than any other, or a name that cannot be looked
// at, which may be anything, is never taken and, with no free slot beside it, keeps every reel
// from giving way. The sequence is the highest found + 1, unsigned; at the top it stays
// 0xFFFFFFFF rather than wrap to 0, which would mark the match as never saved, so each later
// save of it would pick another slot and copy the reel over the others. With no slot to take,
// a folder that refuses every save in it (one this user may not write) is named for what it is.
// The slot, or -1 with why none could be chosen in `none`.
static int choose_slot(uint32_t* sequence_out, hgl_no_slot* none, dos_save_judged* judged)
{
    int free_slot = -1;
    int oldest_slot = -1;
    int blocking = -1;
    uint32_t oldest = 0;
    uint32_t highest = 0;
    int any = 0;
    int folder_refused = 0;
    dos_save_answer answer;
    for (int s = 0; s < ZV_HGL_SLOTS; s++) {
        char path[64];
        hgl_path(s, path, sizeof path);
        int verdict = dos_save_may_replace(path, &answer);
        size_t n;
        int got = read_slot(s, &n);
        uint32_t sequence = 0;
        int valid = slot_reel_sequence(got, n, &sequence);
        if (valid) {
            if (!any || sequence > highest)
                highest = sequence;
            any = 1;
        }
        if (verdict == DOS_SAVE_REFUSED) {
            if (answer.of_folder && !folder_refused) {
                folder_refused = 1;
                none->reason = answer.reason;
                snprintf(none->detail, sizeof none->detail, "%s", answer.detail);
            }
            continue;
        }
        if (slot_unread(verdict, got)) {
            if (blocking < 0) {
                int unknown = verdict == DOS_SAVE_UNKNOWN;
                blocking = s;
                hgl_path(s, none->path, sizeof none->path);
                none->reason = unknown ? answer.reason : "SLOT UNREADABLE";
                snprintf(none->detail, sizeof none->detail, "%s",
                         unknown                      ? answer.detail
                         : got == HGL_SLOT_UNOPENED ? dos_open_error()
                                                      : "unreadable, a read failed");
            }
        } else if (valid) {
            if (oldest_slot < 0 || sequence < oldest) {
                oldest = sequence;
                oldest_slot = s;
                if (free_slot < 0)
                    keep_judged(got, n, judged);
            }
        } else if (free_slot < 0) {
            free_slot = s;
            keep_judged(got, n, judged);
        }
    }
    if (free_slot < 0 && blocking >= 0)
        return -1;
    if (free_slot < 0 && oldest_slot < 0) {
        if (!folder_refused) {
            none->reason = "NO SLOT FREE";
            none->detail[0] = 0;
        }
        snprintf(none->path, sizeof none->path, "ASSTS\\ZVDB");
        return -1;
    }
    *sequence_out = !any ? 1 : highest == 0xFFFFFFFFu ? highest : highest + 1;
    return free_slot >= 0 ? free_slot : oldest_slot;
}

// 1 when a later save of this match may rewrite its open slot under its sequence, with what
// the save must find there in `judged`: the very bytes this match last wrote there, whatever
// became of the file's inode, times, links or mode (the save itself refuses what it may not
// replace), or nothing while no reel in the folder has this sequence or a higher one (one that
// has is newer, and this reel, numbered below it, would be the first to give way). What could
// not be read is left to the save's own look.
static int slot_still_ours(int slot, uint32_t sequence, dos_save_judged* judged)
{
    size_t size;
    const uint8_t* written = zv_hgl_open_bytes(&size);
    judged->file = 1;
    judged->bytes = written;
    judged->size = size;
    size_t n;
    int got = read_slot(slot, &n);
    if (got == HGL_SLOT_READ)
        return written && n == size && memcmp(hgl_io, written, n) == 0;
    if (got == HGL_SLOT_TOO_LARGE)
        return 0;
    if (got == HGL_SLOT_UNREADABLE || dos_open_reason() != DOS_OPEN_NOT_FOUND)
        return written != nullptr;
    judged->file = 0;
    judged->size = 0;
    for (int s = 0; s < ZV_HGL_SLOTS; s++) {
        zv_hgl_header h;
        if (zv_hgl_read_header(s, &h, nullptr, nullptr) && h.sequence >= sequence)
            return 0;
    }
    return 1;
}

// write_reel's result for a slot that no longer holds what the save judged there.
static const int HGL_SLOT_TAKEN = -2;

// The store written to `slot` under `sequence`, only while the slot holds what `judged` says:
// the slot, -1 when the save failed (said), or HGL_SLOT_TAKEN when the slot holds anything else
// (nothing written or said).
static int write_reel(const zv_match* m, int count, int slot, uint32_t sequence,
                      const dos_save_judged* judged)
{
    char path[64];
    hgl_path(slot, path, sizeof path);
    zv_hgl_header h;
    zv_hgl_header_from_match(m, count, &h);
    h.sequence = sequence;
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
    const zv_replay_frame* frames[ZV_HGL_MAX_CLIPS];
    for (int i = 0; i < count; i++) {
        clips[i] = *zv_hgl_clip_get(i);
        frames[i] = zv_hgl_clip_frames(i);
    }
    size_t size = zv_hgl_encode(&h, clips, frames, count, hgl_io, sizeof hgl_io);
    if (size == 0)
        return save_failed("BAD CLIP", path, "", 0);
    int saved = dos_save_file_as(path, hgl_io, size, judged);
    if (saved == DOS_SAVE_OTHER_FILE)
        return HGL_SLOT_TAKEN;
    if (!saved)
        return save_failed(dos_save_error(), path, "", 1);
    hgl_save_reason[0] = 0;
    zv_hgl_mark_saved(slot, sequence, hgl_io, size);
    return slot;
}

// zv_hgl_save with the slot folder held against other copies of the game.
static int save_held(const zv_match* m, int count)
{
    int slot = zv_hgl_current_slot();
    uint32_t sequence = zv_hgl_open_sequence();
    dos_save_judged judged;
    if (slot >= 0 && slot < ZV_HGL_SLOTS && sequence != 0) {
        if (slot_still_ours(slot, sequence, &judged)) {
            int wrote = write_reel(m, count, slot, sequence, &judged);
            if (wrote != HGL_SLOT_TAKEN)
                return wrote;
        }
        // Something else holds the slot now (another reel, the file made read-only, a link, a
        // folder that leads elsewhere, nothing where newer reels stand): it is left alone, and
        // the match's clips go where a new match's would, as after the slot's file was deleted.
        zv_hgl_forget_slot(slot);
    }
    // A slot another took between the choice and the save is chosen afresh: each time, another
    // reel has been written, so a try for each slot is enough.
    static hgl_no_slot none;
    for (int tries = 0; tries < ZV_HGL_SLOTS; tries++) {
        slot = choose_slot(&sequence, &none, &judged);
        if (slot < 0)
            return save_failed(none.reason, none.path, none.detail, 0);
        int wrote = write_reel(m, count, slot, sequence, &judged);
        if (wrote != HGL_SLOT_TAKEN)
            return wrote;
    }
    char path[64];
    hgl_path(slot, path, sizeof path);
    return save_failed("SLOT TAKEN", path, "another file was put there while the reel was written", 0);
}

int zv_hgl_save(const zv_match* m)
{
    int count = zv_hgl_clip_count();
    if (count < 1)
        return -1;
    if (!m)
        return save_failed("NO MATCH", "ASSTS\\ZVDB", "", 0);
    // From the slot's choice to its rename no other copy of the game saves in the folder, so
    // none sees another's save half done. One that does not get its turn in time fails, keeps
    // its slot and tries again with the next clip, as after any failed save.
    static dos_save_answer busy;
    char first[64];
    hgl_path(0, first, sizeof first);
    int lock = dos_lock_folder(first, &busy);
    if (lock < 0)
        return save_failed(busy.reason, "ASSTS\\ZVDB", busy.detail, 0);
    int slot = save_held(m, count);
    dos_unlock_folder(lock);
    return slot;
}
