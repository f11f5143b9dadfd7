// wgrass.h -- grass blades over near terrain triangles of the world, drawn right after the
// triangle itself.
#pragma once
#include <cstdint>

struct world_clip_vertex;
struct engine_camera;
struct clip_span_buffer;
struct terrain_blend;

constexpr int32_t WORLD_GRASS_NEAR = 1638400;   // 25.0: no grass on triangles farther away

// Blades over the unclipped triangle (camera space, texture coordinates after scroll and
// rebase, light); blend is the terrain blend of a blend triangle, else null. Every grid point
// inside the triangle near enough grows a blade. Returns the number of blades drawn.
int64_t world_grass_draw(const world_clip_vertex* corners, int32_t tex_width, int32_t id,
                         const terrain_blend* blend, uint16_t flags, const engine_camera* camera,
                         uint8_t* frame, const clip_span_buffer* clip);
// The blades' swing, -1.0..1.0, at a running time in 16.16 seconds: sin(3 time + 16).
int32_t world_grass_sway(int32_t time);
