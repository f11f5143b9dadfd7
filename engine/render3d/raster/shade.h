// shade.h -- per-triangle set-up of normal- and height-mapped surfaces: the tangent frame,
// the shading light and the viewer, expressed for the span fillers.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct span_surface;
struct scene_light;
struct engine_camera;

// Fills surface for a triangle with world corners p0..p2 and texture coordinates t0..t2
// (16.16); normal may be null to take the corners' own. Both maps null: only the pointers.
void tri_shade_setup(span_surface* surface, const vec3* p0, const vec3* p1, const vec3* p2,
                     const vec2* t0, const vec2* t1, const vec2* t2, const vec3* normal,
                     const engine_camera* camera, int light_count, const scene_light* lights,
                     const uint8_t* normalmap, const uint8_t* heightmap, int8_t height_amp);
