// ref_save.h -- the referee career's four save slots ASSTS\ZVDB\REF_0.SAV .. REF_3.SAV: a
// 96-byte summary header, the 3,200-byte career record and every player's condition bytes.
#pragma once
#include <cstddef>
#include <cstdint>

struct zv_ref_career;
struct zv_world;

constexpr int ZV_REF_VERSION = 7;
constexpr size_t ZV_REF_HEADER_SIZE = 96;
constexpr size_t ZV_REF_RECORD_SIZE = 3200;
constexpr size_t ZV_REF_CLUB_BYTES = 80; // 20 players x fitness, injury, yellows, suspension

struct zv_ref_save_header {
    uint32_t magic;          // ZV_REF_MAGIC
    int32_t version;         // 7
    uint32_t checksum;       // FNV-1a of the record XOR FNV-1a of the condition block
    int32_t valid;           // 1; in the slot list the slot's ZV_SLOT_ state
    int32_t home_confed;
    int32_t season;
    int32_t season_year;
    int32_t matches;
    int32_t points;          // in the home confederation
    int32_t intl_points;
    int32_t badge;
    int32_t grade_x10;       // career average x 10; 75 without a match
    char name[20];
    char confed[8];          // abbreviation of the home confederation
    char rank[20];           // rank title of the home points
};
static_assert(sizeof(zv_ref_save_header) == 96);
static_assert(offsetof(zv_ref_save_header, grade_x10) == 0x2C);
static_assert(offsetof(zv_ref_save_header, name) == 0x30);
static_assert(offsetof(zv_ref_save_header, confed) == 0x44);
static_assert(offsetof(zv_ref_save_header, rank) == 0x4C);

// File size for a world of `clubs` clubs.
size_t zv_ref_save_size(int clubs);

// The slot's file name (slots outside 0..3 name slot 0), cut to the buffer; returns the length
// of the full name.
int zv_ref_save_path(int slot, char* buffer, int size);
// 1 when the file is in place, 0 when nothing was written (the old file stays).
int zv_ref_save(int slot, const zv_ref_career* c, const zv_world* w);
// 1 when loaded; 0 with the career and the world untouched.
int zv_ref_load(int slot, zv_ref_career* c, zv_world* w);
// 1 when the slot starts with the right magic and version (valid then reads 1); else 0 with
// the header cleared. The texts come back terminated.
int zv_ref_read_header(int slot, zv_ref_save_header* out);
int zv_ref_any_save();
// The slot list's entry: the load's whole check against this world, changing nothing; returns
// ZV_SLOT_EMPTY, ZV_SLOT_SAVED (the header then filled as zv_ref_read_header does) or
// ZV_SLOT_DAMAGED, and leaves the state in the header's valid field.
int zv_ref_list_slot(int slot, const zv_world* w, zv_ref_save_header* out);

// The same file as bytes: the image of a career (zv_ref_save_size bytes into `out`, 1 on
// success), and a whole file checked and applied as zv_ref_load does.
int zv_ref_save_image(const zv_ref_career* c, const zv_world* w, uint8_t* out, size_t size);
int zv_ref_load_image(const uint8_t* bytes, size_t size, zv_ref_career* c, zv_world* w);
