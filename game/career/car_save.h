// car_save.h -- the manager career's four save slots ASSTS\ZVDB\CAR_0.SAV .. CAR_3.SAV: a
// 128-byte summary header, the 8,284-byte career record, the managed club's twenty players and
// every club's current league.
#pragma once
#include <cstddef>
#include <cstdint>

struct zv_career;
struct zv_world;

constexpr int ZV_CAR_VERSION = 9;
constexpr size_t ZV_CAR_HEADER_SIZE = 128;
constexpr size_t ZV_CAR_RECORD_SIZE = 8284;
constexpr size_t ZV_CAR_SQUAD_SIZE = 840;

struct zv_career_save_header {
    uint32_t magic;          // ZV_CAREER_MAGIC
    int32_t version;         // 9
    uint32_t checksum;       // FNV-1a of record, squad and league block, combined by XOR
    int32_t valid;           // 1; in the slot list the slot's ZV_SLOT_ state
    int32_t club_count;      // clubs of the world the file was written with
    int32_t season;
    int32_t year;
    int32_t position;        // 1-based league position; 1 when not in the table
    int32_t budget;          // $K
    int32_t reputation;
    int32_t mode;
    int32_t trophies;        // league titles + cup titles
    char manager_name[20];
    char club_name[28];
    char league_name[32];    // empty when the career league is not a league of the world
};
static_assert(sizeof(zv_career_save_header) == 128);
static_assert(offsetof(zv_career_save_header, club_count) == 0x10);
static_assert(offsetof(zv_career_save_header, trophies) == 0x2C);
static_assert(offsetof(zv_career_save_header, manager_name) == 0x30);
static_assert(offsetof(zv_career_save_header, club_name) == 0x44);
static_assert(offsetof(zv_career_save_header, league_name) == 0x60);

// File size for a world of `clubs` clubs.
size_t zv_career_save_size(int clubs);

// The slot's file name (slots outside 0..3 name slot 0), cut to the buffer; returns the length
// of the full name.
int zv_career_save_path(int slot, char* buffer, int size);
// 1 when the slot (0..3 only) holds a header of this format; else 0 with the header cleared.
// The texts come back terminated.
int zv_career_read_header(int slot, zv_career_save_header* out);
int zv_career_any_save();
// The slot list's entry: the load's whole check against this world, changing nothing; returns
// ZV_SLOT_EMPTY, ZV_SLOT_SAVED (the header then filled as zv_career_read_header does) or
// ZV_SLOT_DAMAGED, and leaves the state in the header's valid field.
int zv_career_list_slot(int slot, const zv_world* w, zv_career_save_header* out);
// 1 when the file is in place; 0 when nothing was written (the old file stays). Slots outside
// 0..3 save slot 0.
int zv_career_save(int slot, const zv_career* c, const zv_world* w);
// 1 when loaded; 0 with the career and the world untouched. Slots outside 0..3 load slot 0.
int zv_career_load(int slot, zv_career* c, zv_world* w);

// The same file as bytes, for tests and fuzzing.
int zv_career_save_image(const zv_career* c, const zv_world* w, uint8_t* out, size_t size);
int zv_career_load_image(const uint8_t* bytes, size_t size, zv_career* c, zv_world* w);
// Tests: while set, the working copy a load checks the file into cannot be allocated, as when
// memory has run out.
void zv_career_set_alloc_fault(int fail);
