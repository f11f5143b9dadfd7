// light_pass.cpp -- the lighting pass: every screen row is mapped back to the ground, and every
// group of four pixels is remapped through the light row of the level under it, by the
// generated loop or by the table path (the same bytes either way).
#include "game/present/lighting.h"

#include "engine/core/engine.h"
#include "game/present/light_internal.h"
#include "game/present/light_shader.h"

static int32_t pass_row_offset[240];   // world y of row r from the centre row, 16.16
static int32_t pass_row_scale[240];    // pixels per world unit of row r, 16.16

// One frame's shaded rows, worked out before any is shaded.
struct pass_span {
    int32_t row;                 // screen row, and the loop's entry for it
    int32_t count;               // groups
    uint32_t start;              // level-map column of the first group, 16.16
    uint32_t step;
    uint8_t* pixels;
    const uint8_t* level_row;
};
static pass_span pass_spans[240];

void zv_light_pass_init_rows()
{
    for (int r = 0; r < 240; r++) {
        double dy = (double)(r - 120) * 1.3842746;
        pass_row_offset[r] = (int32_t)(dy * 65536.0);
        pass_row_scale[r] = (int32_t)((dy * 0.000501666683 + 1.0) * 56360.9609375 + 0.5);
    }
}

int32_t zv_light_row_offset(int r) { return pass_row_offset[r]; }
int32_t zv_light_row_scale(int r) { return pass_row_scale[r]; }

// A 16.16 column distance as a whole number of groups of row r.
static int64_t pass_groups(int64_t columns, int r)
{
    return (columns * pass_row_scale[r]) >> 32;
}

void zv_light_apply(uint8_t* buffer, float camera_x, float camera_y, const float* row_world_dy,
                    const float* row_scale, const int32_t* row_inv_scale_fx)
{
    (void)row_world_dy;
    (void)row_scale;
    const zv_match_light* light = zv_light_get();
    if (!buffer || !row_inv_scale_fx || !zv_light_enabled() || !zv_light_built() ||
        !light->map_active)
        return;
    int32_t fy = (int32_t)((120.0f + camera_y) * 65536.0f);
    int32_t fx = (int32_t)((160.0f + camera_x) * 65536.0f);
    int generated = zv_light_selftest_passed() && !engine_nojit();
    zv_light_note_path(generated);
    const uint8_t (*rows)[256] = zv_light_rows();
    const uint16_t* pair = zv_light_pair_table();

    int spans = 0;
    for (int r = 0; r < 240; r++) {
        int32_t lr = (fy + pass_row_offset[r]) >> 17;
        lr = lr < 0 ? 0 : lr > ZV_LEVEL_ROWS - 1 ? ZV_LEVEL_ROWS - 1 : lr;
        int first = zv_light_level_first(lr), last = zv_light_level_last(lr);
        if (first > last)
            continue;
        int64_t step = row_inv_scale_fx[r];
        int64_t s = (int64_t)(fx >> 2) - 40 * step;
        int64_t span_a = (int64_t)first << 16, span_b = (int64_t)(last + 1) << 16;
        int64_t row_end = s + 80 * step;
        if (!(s < span_b && row_end >= span_a))
            continue;
        int64_t g0 = 0, g1 = 79;
        if (s < span_a) {
            g0 = pass_groups(span_a - s, r) - 1;
            if (g0 < 0)
                g0 = 0;
        }
        if (span_b < row_end) {
            g1 = pass_groups(span_b - s, r) + 1;
            if (g1 > 79)
                g1 = 79;
        }
        int64_t count = g1 - g0 + 1;
        if (count < 1)
            continue;
        s += g0 * step + 0x100000;
        if (s < 0)
            s = 0;
        if (s + (count - 1) * step >= 0x11F0000) {
            count = pass_groups(0x11E0000 - s, r) + 1;
            // The scale and the step are rounded apart; never read past the padded row.
            while (count > 0 && s + (count - 1) * step >= (int64_t)ZV_LEVEL_STRIDE << 16)
                count--;
            if (count < 1)
                continue;
        }
        pass_spans[spans++] = {r, (int32_t)count, (uint32_t)s, (uint32_t)step,
                               buffer + r * 320 + 4 * g0, zv_light_level_row(lr)};
    }
    if (generated) {
        // Every entry is rewritten before any runs: changing code the processor ran a moment
        // ago, as a camera on the move does to every row, stalls it each time.
        for (int i = 0; i < spans; i++)
            zv_light_shader_patch(pass_spans[i].row, pass_spans[i].step, pass_spans[i].level_row);
        for (int i = 0; i < spans; i++)
            zv_light_shader_call(pass_spans[i].row, pass_spans[i].pixels, pass_spans[i].start,
                                 pass_spans[i].count);
        return;
    }
    for (int i = 0; i < spans; i++)
        zv_light_table_run(pass_spans[i].pixels, pass_spans[i].start, pass_spans[i].count,
                           pass_spans[i].step, pass_spans[i].level_row, rows, pair);
}
