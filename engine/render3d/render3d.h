// render3d.h -- what the engine platform uses of the 3-D layer: the span-filler table, sky
// and foliage start-up and release, the compiled world release, and the light and projected
// vertex records shared with the spot lights and the lit columns.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"
#include "engine/render3d/raster/span.h"

constexpr int SPAN_FILLERS = 128;   // index = seven feature bits

// A world light: the 16.16 position, then the spot cone that spot_set and spot_update keep.
struct world_light {
    vec4 position;
    uint8_t cone_inner;   // degrees: full light inside
    uint8_t cone_outer;   // degrees, at most 89; 0 = light in all directions
    int16_t spot_pitch;   // degrees, -90..90
    int16_t spot_yaw;     // degrees
    vec3 spot_dir;        // unit axis of the cone
    int32_t cos_inner;
    int32_t cos_outer;
};

// A projected vertex as the rasteriser hands it to draw_lit_column.
struct proj_vertex {
    int32_t x;            // 16.16 screen position
    int32_t y;
    int32_t depth;        // 16.16
    int32_t light;        // 16.16 light level
    uint8_t shade_class;  // 0..4
};

// The one compiled world.
struct world_compiled {
    int32_t ready;
    int32_t node_count;
};

void sky_reset();
void foliage_init();
void foliage_clear();
void foliage_free();
world_compiled* world_compiled_get();
void world_release(world_compiled* world);
