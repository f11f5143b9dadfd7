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

// Bilinear blend of four corners and their texture pairs at fractions t (corner 0 towards 1)
// and s (corner 0 towards 3), 16.16.
void quad_bilerp(const vec4 c[4], const vec2 uv[4], int32_t t, int32_t s, vec4* out, int32_t* u, int32_t* v);

// Corners are in the brush's own frame, placed by its matrix m and centre; the vertices and
// triangles grow the world against the capacities.
// Two triangles (c0, c1, c2) and (c0, c2, c3).
void brush_quad(world_compiled* world, uint32_t* vcap, uint32_t* tcap, const mat4* m, const vec4* centre,
                const vec4 c[4], const vec2 uv[4], int16_t material);
// Cut into cells no longer than step along c0-c1 and c0-c3 (at most 16 a side); whole
// without a step.
void brush_quad_subdiv(world_compiled* world, uint32_t* vcap, uint32_t* tcap, const mat4* m,
                       const vec4* centre, const vec4 c[4], const vec2 uv[4], int16_t material, int32_t step);
void brush_tri(world_compiled* world, uint32_t* vcap, uint32_t* tcap, const mat4* m, const vec4* centre,
               const vec4 c[3], const vec2 uv[3], int16_t material);
// Cut into n x n sub-triangles of the same winding, n from the longest edge over step (at most 16).
void brush_tri_subdiv(world_compiled* world, uint32_t* vcap, uint32_t* tcap, const mat4* m,
                      const vec4* centre, const vec4 c[3], const vec2 uv[3], int16_t material, int32_t step);
