// brush.h -- the brush builder: boxes, wedges, cylinders and height-mapped terrains cut into
// triangles of the compiled world at three levels of detail.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct world_brush;
struct world_compiled;

// 1 for types 0..3 (triangles appended), 0 for any other type.
int terrain_build(const world_brush* brush, world_compiled* world, uint32_t* vcap, uint32_t* tcap,
                  int level);
int terrain_build_full(const world_brush* brush, world_compiled* world, uint32_t* vcap, uint32_t* tcap);
uint32_t world_append_vertex(world_compiled* world, const vec4* p, int32_t u, int32_t v, int32_t su,
                             int32_t sv);
