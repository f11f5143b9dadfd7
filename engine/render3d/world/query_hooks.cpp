// query_hooks.cpp -- the world queries until they are built: every query finds nothing.
#include "engine/render3d/world/query.h"

// Writes no contacts and returns a count of 0 for any input.
int world_collide_sphere(const world_compiled* world, const vec3* centre, int32_t radius,
                         geom_contact* contacts, int32_t capacity)
{
    (void)world, (void)centre, (void)radius, (void)contacts, (void)capacity;
    return 0;
}

// Like the sphere query: nothing is written and the count is 0.
int world_collide_swept(const world_compiled* world, const vec3* start, const vec3* end,
                        int32_t radius, geom_contact* contacts, int32_t capacity)
{
    (void)world, (void)start, (void)end, (void)radius, (void)contacts, (void)capacity;
    return 0;
}

// Reports no hit and leaves t and normal unwritten.
int world_raycast(const world_compiled* world, const vec3* origin, const vec3* dir, int32_t limit,
                  int32_t* t, vec3* normal)
{
    (void)world, (void)origin, (void)dir, (void)limit, (void)t, (void)normal;
    return 0;
}
