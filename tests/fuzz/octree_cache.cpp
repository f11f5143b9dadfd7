// octree_cache.cpp -- fuzzes the octree cache reader: the file and the memory readers agree,
// a refused cache leaves the world loaded before it, and an accepted cache names only what
// exists and writes back to bytes that read again.
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/render.h"
#include "engine/video/camera.h"

#include "tests/fuzz/fuzz_file.h"

// A small accepted cache, loaded before each input: one leaf naming one box brush.
static void fuzz_load_base(world_compiled* w)
{
    static uint8_t* base;
    static size_t base_size;
    if (!base) {
        world_release(w);
        w->brush_count = 1;
        w->brushes[0].half[0] = w->brushes[0].half[1] = w->brushes[0].half[2] = 65536;
        w->node_count = 1;
        w->nodes = (octree_node*)calloc(1, sizeof(octree_node));
        w->nodes[0].skip = 1;
        w->nodes[0].ref_count = 1;
        w->brush_refs = (uint16_t*)calloc(1, 2);
        w->brush_ref_count = 1;
        w->ready = 1;
        if (!zoca_serialise(w, &base, &base_size))
            __builtin_trap();
        world_release(w);
    }
    if (!zoca_parse(w, base, base_size))
        __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    world_compiled* w = world_compiled_get();
    fuzz_load_base(w);
    const octree_node* base_nodes = w->nodes;
    int ok = zoca_parse(w, data, size);
    if (!ok && (w->ready != 1 || w->nodes != base_nodes || w->node_count != 1 || w->vertex_count))
        __builtin_trap();
    const char* name = fuzz_write_file("octree_cache", data, size);
    if (name && zoca_read(w, name) != ok)
        __builtin_trap();
    if (!ok) {
        world_release(w);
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
    static clip_span_buffer clip;
    clip_rect full = {0, 0, 320 * FX_ONE, 240 * FX_ONE};
    clipspan_fill_rect(&full, &clip);
    world_frustum frustum;
    frustum_build(&camera, &frustum);
    engine_timer()->frames++;
    world_draw_octree_checked(w, &camera, &target, 0, nullptr, &clip, &frustum);
    engine_timer()->frames++;
    world_dtc_run(w, &camera, &target, 0, nullptr, &clip);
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
