// octree_cache.cpp -- fuzzes the octree cache reader: an accepted cache names only what
// exists and writes back to bytes that read again.
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/math/fixed.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/render.h"
#include "engine/video/camera.h"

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
    // Both draws walk whatever indices the cache holds: children, brush references, chunks
    // and triangle ranges.
    static uint8_t pixels[320 * 240];
    render_target target = {320, 240, pixels};
    engine_camera camera = {};
    camera.position = {0, 2 * FX_ONE, -20 * FX_ONE, FX_ONE};
    camera.up = {0, FX_ONE, 0};
    camera.right = {FX_ONE, 0, 0};
    camera.forward = {0, 0, FX_ONE};
    camera.near = 6553;
    camera.far = 64 * FX_ONE;
    camera.zoom = FX_ONE;
    camera.aspect = 49152;
    world_frustum frustum;
    frustum_build(&camera, &frustum);
    engine_timer()->frames++;
    world_draw_octree_checked(w, &camera, &target, 0, nullptr, nullptr, &frustum);
    engine_timer()->frames++;
    world_dtc_run(w, &camera, &target, 0, nullptr, nullptr);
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
