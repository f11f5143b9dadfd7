// octree_cache.cpp -- fuzzes the octree cache reader: an accepted cache names only what
// exists and writes back to bytes that read again.
#include <cstdlib>
#include <cstring>

#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/build.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world_compiled* w = world_compiled_get();
    if (!zoca_parse(w, data, size)) {
        if (w->ready || w->vertex_count || w->positions)
            __builtin_trap();
        return 0;
    }
    for (uint32_t t = 0; t < w->triangle_count; t++)
        for (uint32_t v : w->triangles[t].v)
            if (v >= w->vertex_count)
                __builtin_trap();
    world_dtc_run(w, 1, nullptr, nullptr);
    world_walk_octree(w, 2, nullptr, nullptr);
    uint8_t* out = nullptr;
    size_t out_size = 0;
    if (zoca_serialise(w, &out, &out_size)) {
        if (!zoca_parse(w, out, out_size))
            __builtin_trap();
        free(out);
    }
    world_release(w);
    return 0;
}
