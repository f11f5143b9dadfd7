// dtc.cpp -- the threaded code that draws every brush of the octree's leaves: emitted as
// 32-bit x86 call records, and run here by reading those records (the code is data; nothing
// generated is executed), with the same once-per-frame draw stamp and brush draw as the
// octree walk.
#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/render.h"

static const uint8_t dtc_prologue[4] = {0x53, 0x56, 0x57, 0x55};
static const uint8_t dtc_epilogue[5] = {0x5D, 0x5F, 0x5E, 0x5B, 0xC3};
constexpr int DTC_RECORD = 7;

// Where the calls point: the operation's address as the 32-bit code would see it. The code
// is never executed, so any fixed value keeps the bytes reproducible.
constexpr uint32_t DTC_OP_ADDRESS = 0x00401000u;

void world_emit_dtc(world_compiled* w)
{
    free(w->dtc_code);
    w->dtc_code = nullptr;
    w->dtc_size = 0;
    if (!w->node_count)
        return;
    uint32_t n = 0;
    for (uint32_t i = 0; i < w->node_count; i++)
        if (w->nodes[i].child_count == 0)
            n += w->nodes[i].ref_count;
    if (!n)
        return;
    uint32_t size = DTC_RECORD * n + 9;
    uint8_t* code = (uint8_t*)malloc(size);
    if (!code)
        return;
    memcpy(code, dtc_prologue, 4);
    uint32_t at = 4;
    for (uint32_t i = 0; i < w->node_count; i++) {
        const octree_node* node = &w->nodes[i];
        if (node->child_count)
            continue;
        for (uint32_t r = 0; r < node->ref_count; r++) {
            uint32_t ref = (uint32_t)node->first_ref + r;
            uint16_t brush = ref < w->brush_ref_count ? w->brush_refs[ref] : 0xFFFF;
            uint32_t rel = DTC_OP_ADDRESS - (at + 5);
            code[at] = 0xE8;
            for (int k = 0; k < 4; k++)
                code[at + 1 + k] = (uint8_t)(rel >> (8 * k));
            code[at + 5] = (uint8_t)brush;
            code[at + 6] = (uint8_t)(brush >> 8);
            at += DTC_RECORD;
        }
    }
    memcpy(code + at, dtc_epilogue, 5);
    w->dtc_code = code;
    w->dtc_size = size;
}

// The run's draw context, read by the records' operation and by world_dtc_draw_brush.
struct dtc_state {
    world_compiled* world;
    world_brush* brushes;       // null for none
    int32_t stamp;
    const engine_camera* camera;
    render_target* target;
    int32_t light_count;
    const scene_light* lights;
    const clip_span_buffer* clip;
    world_frustum frustum;
    uint8_t masks[FRUSTUM_PLANES];
    int frustum_built;
};

static dtc_state dtc;

// The operation behind every call record: once per frame stamp per brush. The brush index
// comes from the code, so one beyond the world's brushes is refused before its stamp is read.
// Without a camera or a target nothing is drawn, so nothing is stamped: a stamp would hide
// the brush from an octree walk later in the same frame.
static void dtc_op(uint32_t brush)
{
    if (!dtc.brushes || !dtc.camera || !dtc.target || brush >= dtc.world->brush_count ||
        dtc.brushes[brush].draw_stamp == dtc.stamp)
        return;
    dtc.brushes[brush].draw_stamp = dtc.stamp;
    world_dtc_draw_brush((int32_t)brush);
}

void world_dtc_draw_brush(int32_t brush)
{
    if (!dtc.world || !dtc.camera)
        return;
    world_draw_brush(dtc.world, brush, dtc.camera, dtc.target, dtc.light_count, dtc.lights,
                     dtc.clip, dtc.frustum_built ? &dtc.frustum : nullptr,
                     dtc.frustum_built ? dtc.masks : nullptr);
}

void world_dtc_run(world_compiled* w, const engine_camera* camera, render_target* target,
                   int32_t light_count, const scene_light* lights, const clip_span_buffer* clip)
{
    if (!w || !w->ready || !w->dtc_code || w->dtc_size < 9)
        return;
    const uint8_t* c = w->dtc_code;
    if (memcmp(c, dtc_prologue, 4) != 0)
        return;
    dtc.world = w;
    dtc.brushes = w->brushes;
    dtc.stamp = engine_timer()->frames;
    dtc.camera = camera;
    dtc.target = target;
    dtc.light_count = light_count;
    dtc.lights = lights;
    dtc.clip = clip;
    dtc.frustum_built = 0;
    if (camera) {
        frustum_build(camera, &dtc.frustum);
        frustum_plane_masks(&dtc.frustum, dtc.masks);
        dtc.frustum_built = 1;
    }
    uint32_t at = 4;
    while (at + DTC_RECORD <= w->dtc_size && c[at] == 0xE8) {
        dtc_op((uint32_t)(c[at + 5] | (c[at + 6] << 8)));
        at += DTC_RECORD;
    }
    // The context names the caller's light list and buffers: a brush draw after the run must
    // not reach them.
    dtc = dtc_state{};
}

void world_draw_octree_checked(world_compiled* w, const engine_camera* camera,
                               render_target* target, int32_t light_count,
                               const scene_light* lights, const clip_span_buffer* clip,
                               const world_frustum* frustum)
{
    if (w && w->ready && w->node_count)
        world_draw_octree(w, camera, target, light_count, lights, clip, frustum);
}
