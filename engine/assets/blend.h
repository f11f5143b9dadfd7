// blend.h -- the terrain blend registry: each combination of up to eight layer materials
// and a blend map is registered once and named by 10000 + its index, a number that never
// collides with a material index.
#pragma once
#include <cstdint>

constexpr int TERRAIN_BLEND_MAX = 1024;
constexpr int TERRAIN_BLEND_BASE = 10000;
constexpr int TERRAIN_BLEND_LAYERS = 8;

// One registered blend. The blend map is named by its slot in the terrain blend pool:
// map_pixels is that slot + 1 (terrain_blend_map_id), 0 when there is no map, never a pointer.
struct terrain_blend {
    int16_t layers[TERRAIN_BLEND_LAYERS];   // material indices, -1 for an empty layer
    uint32_t map_pixels;
    int32_t map_width;
    int32_t map_height;
    int16_t map_slot;
    uint16_t reserved;
};
static_assert(sizeof(terrain_blend) == 32, "terrain blend record is 32 bytes");

void terrain_blend_reset();
// Returns the registry number of the combination (an equal one registered earlier when the
// map is given), or -1 when the registry is full.
int terrain_blend_register(const int16_t* layers, uint32_t map_pixels, int32_t map_width, int32_t map_height,
                           int16_t map_slot);
int terrain_blend_count();
const terrain_blend* terrain_blend_get(int index);   // null outside 0..count-1

// The identity of a terrain blend-pool slot's map: slot + 1 when the slot holds pixels, else 0.
uint32_t terrain_blend_map_id(int slot);
// The pixels a registered blend's map names, or null.
const uint8_t* terrain_blend_pixels(const terrain_blend* blend);
