// hgl_file.h -- highlight files ASSTS\ZVDB\HGL_%d.SAV (slots 0..7): a 952-byte match summary,
// then each clip's 132-byte descriptor and its 752-byte replay frames, under an FNV-1a
// checksum; saving the store, listing, loading, unloading and deleting the files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/present/highlight.h"

struct zv_match;
struct zv_replay_frame;

constexpr int ZV_HGL_SLOTS = 8;
constexpr int ZV_HGL_HEADER_BYTES = 952;
constexpr int ZV_HGL_FRAME_BYTES = 752;
constexpr int ZV_HGL_VERSION = 1;
// The largest file the format allows: twelve clips of 76 frames.
constexpr size_t ZV_HGL_MAX_FILE_BYTES =
    ZV_HGL_HEADER_BYTES +
    (size_t)ZV_HGL_MAX_CLIPS * (ZV_HGL_CLIP_BYTES + (size_t)ZV_HGL_MAX_FRAMES * ZV_HGL_FRAME_BYTES);

// One starting player on the team sheet, 31 bytes.
struct zv_hgl_sheet_row {
    uint8_t role;
    uint8_t shirt;
    uint8_t look_a;
    uint8_t look_b;
    uint8_t skills[7];
    char name[20];
};
static_assert(sizeof(zv_hgl_sheet_row) == 31);

struct zv_hgl_header {
    char magic[4];             // "HGL1"
    int32_t version;           // 1
    uint32_t checksum;         // FNV-1a of bytes 12..951, then every descriptor and its frames
    uint32_t sequence;         // a later save of another match gets a higher one
    int32_t clip_count;        // 1..12
    int32_t home_club;
    int32_t away_club;
    int32_t home_goals;
    int32_t away_goals;
    int32_t home_shootout;
    int32_t away_shootout;
    int32_t weather;
    int32_t kickoff_hour;
    int32_t kickoff_minute;
    int32_t length_minutes;
    int32_t attendance;
    int32_t league_tier;
    uint8_t home_rating;
    uint8_t away_rating;
    uint8_t home_confed;
    uint8_t away_confed;
    uint8_t home_kit[4];
    uint8_t away_kit[4];
    char home_name[28];
    char away_name[28];
    char home_code[4];
    char away_code[4];
    char tv_text[24];
    char comp_code[4];
    char comp_name[28];
    char league_name[32];
    char motm_name[20];
    char motm_code[4];
    int32_t motm_team;
    int32_t motm_shirt;
    int32_t motm_rating_x10;
    zv_hgl_sheet_row sheets[22];   // home slots 0..10, then away slots 0..10
    uint8_t zero[2];
};
static_assert(sizeof(zv_hgl_header) == ZV_HGL_HEADER_BYTES);
static_assert(offsetof(zv_hgl_header, sequence) == 12);
static_assert(offsetof(zv_hgl_header, league_tier) == 64);
static_assert(offsetof(zv_hgl_header, home_rating) == 68);
static_assert(offsetof(zv_hgl_header, home_kit) == 72);
static_assert(offsetof(zv_hgl_header, home_name) == 80);
static_assert(offsetof(zv_hgl_header, home_code) == 136);
static_assert(offsetof(zv_hgl_header, tv_text) == 144);
static_assert(offsetof(zv_hgl_header, comp_code) == 168);
static_assert(offsetof(zv_hgl_header, league_name) == 200);
static_assert(offsetof(zv_hgl_header, motm_name) == 232);
static_assert(offsetof(zv_hgl_header, motm_team) == 256);
static_assert(offsetof(zv_hgl_header, motm_rating_x10) == 264);
static_assert(offsetof(zv_hgl_header, sheets) == 268);
static_assert(offsetof(zv_hgl_header, zero) == 950);

// A loaded file: frame buffers on the heap, null when absent.
struct zv_hgl_file {
    int32_t loaded;
    int32_t slot;
    zv_hgl_header header;
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
    zv_replay_frame* frames[ZV_HGL_MAX_CLIPS];
};

// One file's summary for the archive.
struct zv_hgl_listing {
    int32_t valid;
    int32_t slot;
    uint32_t sequence;
    int32_t clip_count;
    int32_t home_club;
    int32_t away_club;
    int32_t home_goals;
    int32_t away_goals;
    int32_t home_shootout;
    int32_t away_shootout;
    int32_t weather;
    int32_t kickoff_hour;
    uint8_t home_kit[3];
    uint8_t away_kit[3];
    char home_name[28];
    char away_name[28];
    char home_code[4];
    char away_code[4];
    char tv_text[24];
    char motm_name[20];
    char motm_code[4];
    int32_t motm_rating_x10;
    zv_hgl_clip clips[ZV_HGL_MAX_CLIPS];
};

uint32_t zv_fnv1a(uint32_t h, const uint8_t* bytes, size_t size);
constexpr uint32_t ZV_FNV1A_START = 0x811C9DC5u;

// Writes the store with the match's summary; the slot 0..7 written, or -1 (the store stays
// unsaved, the slot's old file is left whole and, when clips were held, the store is marked
// as failed until its next capture and zv_hgl_save_error() says why). A later save of the
// match rewrites its slot only while the slot holds the bytes the match last wrote there and
// the save may replace them, or nothing while no reel has the match's sequence or a higher
// one; whatever else stands there by then is left alone and the slot is chosen again, as for
// a new match. A slot taken by another between the choice and the save is chosen again. The
// slot folder is held against other copies of the game from the choice to the rename; held
// elsewhere past the bound, the save fails ("FOLDER BUSY") and the match keeps its slot.
int zv_hgl_save(const zv_match* m);
// Why the last save with clips failed, short and upper case; "" after one that worked.
const char* zv_hgl_save_error();
// 1 when the slot's file exists and its header (and, when asked, its descriptors) are sound;
// nothing is copied out otherwise. The checksum is not checked here.
int zv_hgl_read_header(int slot, zv_hgl_header* header, zv_hgl_clip* clips, int* valid);
// Summaries of the valid files, newest first; the number filled. Each slot it could not read
// although it may hold a reel is named on standard error with the reason, once a listing.
int zv_hgl_list_files(zv_hgl_listing* listings, int max);
// How many slots the last zv_hgl_list_files could not read although they may hold a reel,
// whatever a save would make of them: a plain file, or a link to one, that does not open or
// read (no read permission, a disk error, no memory for it), or a name that cannot be looked
// at (its folder cannot be entered or read). Never counted as no reel at all.
int zv_hgl_list_unread();
// 1 when the file was read whole and its checksum matches. Any other result leaves `file`
// cleared (loaded 0, every frame buffer freed), except that a null file or a slot outside 0..7
// is refused before `file` is touched.
int zv_hgl_load(int slot, zv_hgl_file* file);
void zv_hgl_unload(zv_hgl_file* file);
// 1 when the file was removed.
int zv_hgl_delete(int slot);
// Removes the slot's file only while it still holds the reel of `sequence` (another copy of
// the game may have written a new reel there since it was listed): 1 removed, 0 when it could
// not be removed (another copy of the game held the folder past the bound, said on standard
// error), -1 when the slot no longer holds that reel and nothing was touched.
int zv_hgl_delete_reel(int slot, uint32_t sequence);

// The byte form. zv_hgl_encode writes header and clips (checksum stamped into the copy it
// writes) and returns the size, or 0 when `cap` is too small or a clip is unsound.
size_t zv_hgl_encode(const zv_hgl_header* header, const zv_hgl_clip* clips,
                     const zv_replay_frame* const* frames, int count, uint8_t* out, size_t cap);
// Header (and descriptors when `clips` is given) of a file image; the checksum is not checked.
int zv_hgl_parse_header(const uint8_t* bytes, size_t size, zv_hgl_header* header,
                        zv_hgl_clip* clips);
// A whole file image into `file` (loaded 1, slot untouched, any reel it held freed); 0 leaves
// `file` as it was.
int zv_hgl_parse(const uint8_t* bytes, size_t size, zv_hgl_file* file);
// The summary of the match in `m` with the store's clip count, as the save writes it.
void zv_hgl_header_from_match(const zv_match* m, int clip_count, zv_hgl_header* header);
