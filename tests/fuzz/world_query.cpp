// world_query.cpp -- fuzzes the world queries over every octree cache the reader accepts: the
// queries read the cache's indices themselves, so none may lead them outside an array, and a
// downward ray's hit must lie within its limit.
#include "engine/math/fixed.h"

#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/query.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world_compiled* w = world_compiled_get();
    if (!zoca_parse(w, data, size))
        return 0;
    // Probes at the root box's corners and centre, and at every vertex of the first triangles.
    vec3 probes[16];
    int n = 0;
    if (w->node_count) {
        const octree_node* root = &w->nodes[0];
        probes[n++] = {root->min[0], root->min[1], root->min[2]};
        probes[n++] = {root->max[0], root->max[1], root->max[2]};
        probes[n++] = {root->centre[0], root->centre[1], root->centre[2]};
    }
    for (uint32_t t = 0; t < w->triangle_count && n + 3 <= 16; t++)
        for (uint32_t v : w->triangles[t].v)
            if (v < w->vertex_count)
                probes[n++] = {w->positions[v].x, w->positions[v].y + FX_ONE / 2, w->positions[v].z};
    const vec3 down = {0, -FX_ONE, 0}, slant = {FX_ONE / 3, -FX_ONE, 1};
    for (int i = 0; i < n; i++) {
        geom_contact c[4];
        if (world_collide_sphere(w, &probes[i], FX_ONE, c, 4) > 4)
            __builtin_trap();
        const vec3* next = &probes[(i + 1) % n];
        if (world_collide_swept(w, &probes[i], next, FX_ONE / 2, c, 4) > 4)
            __builtin_trap();
        int32_t t = -1;
        if (world_raycast(w, &probes[i], &down, 8 * FX_ONE, &t, nullptr) && (t < 0 || t >= 8 * FX_ONE))
            __builtin_trap();
        world_raycast(w, &probes[i], &slant, INT32_MAX, &t, nullptr);
    }
    world_release(w);
    return 0;
}
