// light_internal.h -- what the lighting modules share among themselves: the light rows and
// pair table, the light and level maps, and the per-row tables of the pass.
#pragma once
#include <cstdint>

constexpr int ZV_LIGHT_LEVELS = 16;
constexpr int ZV_LIGHT_MAP_ROWS = 161;       // world y = 8 i
constexpr int ZV_LIGHT_MAP_COLS = 129;       // world x = 8 j
constexpr int ZV_LEVEL_ROWS = 640;           // world y = 2 r
constexpr int ZV_LEVEL_COLS = 256;           // world x = 4 c
constexpr int ZV_LEVEL_PAD = 16;
constexpr int ZV_LEVEL_STRIDE = ZV_LEVEL_COLS + 2 * ZV_LEVEL_PAD;

// lighting.cpp
const uint8_t (*zv_light_rows())[256];
const uint16_t* zv_light_pair_table();       // null without the pair table
int zv_light_built();
int zv_light_selftest_passed();
// Records which path the pass took this frame in the record's shader_in_use.
void zv_light_note_path(int generated);

// light_map.cpp: the spots, the light map and the level map of one fixture.
void zv_light_build_maps(int night, int dusk, int weather, int hour, int tier);
int zv_light_map_value(int i, int j);
// The light level 0..15 of a light-map value v at dither entry d (0..60).
int zv_light_level_for(int v, int d);
const uint8_t* zv_light_level_row(int r);    // ZV_LEVEL_STRIDE bytes, pads included
int zv_light_level_first(int r);
int zv_light_level_last(int r);
int zv_light_level_any();

// light_pass.cpp
void zv_light_pass_init_rows();
int32_t zv_light_row_offset(int r);
int32_t zv_light_row_scale(int r);
