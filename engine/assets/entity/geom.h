// geom.h -- stateless 16.16 collision tests: spheres against boxes, spheres and triangles,
// swept spheres (capsules) against each other and against triangles, rays against boxes and
// triangles. Every test writes its outputs only on a hit.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

// Unit normal from the second object towards the first, and how far the first must move
// along it to separate.
struct geom_contact {
    int32_t nx, ny, nz;
    int32_t depth;
};
static_assert(sizeof(geom_contact) == 16, "geom_contact is four 16.16 words");

int geom_sphere_box(const vec3* centre, int32_t radius, const vec3* box_min, const vec3* box_max,
                    geom_contact* out);
int geom_sphere_sphere(const vec3* centre1, int32_t radius1, const vec3* centre2, int32_t radius2,
                       geom_contact* out);
int geom_sphere_tri(const vec3* centre, int32_t radius, const vec3* c0, const vec3* c1,
                    const vec3* c2, geom_contact* out);
int geom_swept_sphere_pair(const vec3* a0, const vec3* a1, int32_t radius_a, const vec3* b0,
                           const vec3* b1, int32_t radius_b, geom_contact* out);
int geom_swept_sphere_tri(const vec3* a0, const vec3* a1, int32_t radius, const vec3* c0,
                          const vec3* c1, const vec3* c2, geom_contact* out);
// Entry no earlier than the origin and no later than `limit`; entry may be null.
int geom_ray_box(const vec3* origin, const vec3* dir, const vec3* box_min, const vec3* box_max,
                 int32_t limit, int32_t* entry);
// The ray's line against the box from t >= 0 on; entry is negative when the origin is inside.
int geom_ray_aabb(const vec3* origin, const vec3* dir, const vec3* box_min, const vec3* box_max,
                  int32_t* entry, int32_t* exit);
// The normal written out faces the ray; t and normal may be null.
int geom_ray_tri(const vec3* origin, const vec3* dir, int32_t limit, const vec3* c0,
                 const vec3* c1, const vec3* c2, int32_t* t, vec3* normal);
