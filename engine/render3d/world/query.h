// query.h -- sphere, swept-sphere and ray queries against the compiled world's triangles.
#pragma once
#include <cstdint>

#include "engine/assets/entity/geom.h"

struct world_compiled;

// Contacts written, 0..capacity.
int world_collide_sphere(const world_compiled* world, const vec3* centre, int32_t radius,
                         geom_contact* contacts, int32_t capacity);
int world_collide_swept(const world_compiled* world, const vec3* start, const vec3* end,
                        int32_t radius, geom_contact* contacts, int32_t capacity);
// 1 when the ray hits a triangle before limit; t and normal may be null.
int world_raycast(const world_compiled* world, const vec3* origin, const vec3* dir, int32_t limit,
                  int32_t* t, vec3* normal);
