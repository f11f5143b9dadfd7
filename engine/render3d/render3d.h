// render3d.h -- what the engine platform uses of the 3-D layer: the span-filler table, sky
// and foliage start-up and release, the compiled world and scene records, and the projected
// vertex record shared with the lit columns.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"

constexpr int SPAN_FILLERS = 128;   // index = seven feature bits

// A projected vertex as the rasteriser hands it to draw_lit_column.
struct proj_vertex {
    int32_t x;            // 16.16 screen position
    int32_t y;
    int32_t depth;        // 16.16
    int32_t light;        // 16.16 light level
    uint8_t shade_class;  // 0..4
};

void sky_reset();
