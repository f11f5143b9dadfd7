// light_shader.h -- the lighting pass's inner loop over groups of four pixels, as machine code
// written at start-up and as plain code (the table path); both compute the same bytes.
#pragma once
#include <cstdint>

// Writes the loop for the 4 KB light rows (pair 0) or the 2 MB pair table (pair 1) with the
// table base patched in. 1 when the loop is in place; 0 on another processor or without
// executable memory.
int zv_light_shader_build(const void* table_base, int pair);
void zv_light_shader_free();
int zv_light_shader_built();
void zv_light_shader_set_base(const void* table_base);

// Entries into the loop, one per screen row, each with its own patched constants.
constexpr int ZV_LIGHT_SHADER_COPIES = 240;

// Shades `count` groups from `pixels` through entry `copy` of the loop: the level of a group is
// level_row[start >> 16], then start advances by step; a non-zero level remaps the group's
// four bytes through its light row.
void zv_light_shader_run(int copy, uint8_t* pixels, uint32_t start, int count, uint32_t step,
                         const uint8_t* level_row);
// The two halves of the above: rewrite the entry's step and level-map row where they changed,
// and shade through the entry as it stands. A pass that rewrites every entry before it runs
// any keeps the processor from stalling on code it has just run being changed.
void zv_light_shader_patch(int copy, uint32_t step, const uint8_t* level_row);
void zv_light_shader_call(int copy, uint8_t* pixels, uint32_t start, int count);
// The same in plain code, through the light rows or, when pair is not null, the pair table.
void zv_light_table_run(uint8_t* pixels, uint32_t start, int count, uint32_t step,
                        const uint8_t* level_row, const uint8_t (*rows)[256],
                        const uint16_t* pair);
