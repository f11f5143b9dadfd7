// roster.h -- the binary roster file PLAYERS.VDB: a 16-byte header, then twenty 32-byte player
// records per club in club order, little-endian. Shared by the loader and the world generator.
#pragma once
#include <cstdint>

#include "game/world/world.h"

constexpr int ROSTER_HEADER_BYTES = 16;
constexpr int ROSTER_RECORD_BYTES = 32;
constexpr int ROSTER_CLUB_BYTES = ROSTER_RECORD_BYTES * SQUAD_SIZE;
constexpr uint32_t ROSTER_VERSION = 1;

// The header and the record as laid out on disk; written and read field by field.
struct zv_roster_header {
    char magic[4]; // "VPL1"
    uint32_t version;
    uint32_t clubs;
    uint32_t players_per_club;
};
static_assert(sizeof(zv_roster_header) == ROSTER_HEADER_BYTES);

struct zv_roster_record {
    uint8_t shirt;
    uint8_t position;
    uint8_t age;
    uint8_t skin_tone;
    uint8_t hair_colour;
    uint8_t skills[SKILL_COUNT];
    char name[20];
};
static_assert(sizeof(zv_roster_record) == ROSTER_RECORD_BYTES);

void zv_roster_put_header(uint8_t out[ROSTER_HEADER_BYTES], uint32_t clubs);
void zv_roster_put_record(uint8_t out[ROSTER_RECORD_BYTES], const zv_player* p);
