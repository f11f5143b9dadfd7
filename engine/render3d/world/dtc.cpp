// dtc.cpp -- the threaded code that draws every brush of the octree's leaves: emitted as
// 32-bit x86 call records, and run here by reading those records (the code is data; nothing
// generated is executed), with the same once-per-frame draw stamp as the octree walk.
#include <cstdlib>
#include <cstring>

#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"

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

static int dtc_op(world_compiled* w, uint32_t brush, int32_t frame, dtc_draw_fn draw, void* context)
{
    if (brush >= w->brush_count || w->brushes[brush].draw_stamp == frame)
        return 0;
    w->brushes[brush].draw_stamp = frame;
    if (draw)
        draw(w, (int)brush, context);
    return 1;
}

int world_dtc_run(world_compiled* w, int32_t frame, dtc_draw_fn draw, void* context)
{
    if (!w || !w->ready || !w->dtc_code || w->dtc_size < 9)
        return 0;
    const uint8_t* c = w->dtc_code;
    if (memcmp(c, dtc_prologue, 4) != 0)
        return 0;
    int drawn = 0;
    uint32_t at = 4;
    while (at + DTC_RECORD <= w->dtc_size && c[at] == 0xE8) {
        drawn += dtc_op(w, (uint32_t)(c[at + 5] | (c[at + 6] << 8)), frame, draw, context);
        at += DTC_RECORD;
    }
    return drawn;
}

int world_walk_octree(world_compiled* w, int32_t frame, dtc_draw_fn draw, void* context)
{
    if (!w || !w->ready || !w->node_count)
        return 0;
    int drawn = 0;
    uint32_t i = 0;
    while (i < w->node_count) {
        const octree_node* n = &w->nodes[i];
        if (n->child_count == 0)
            for (uint32_t r = 0; r < n->ref_count; r++) {
                uint32_t ref = (uint32_t)n->first_ref + r;
                if (ref < w->brush_ref_count)
                    drawn += dtc_op(w, w->brush_refs[ref], frame, draw, context);
            }
        i++;
    }
    return drawn;
}
