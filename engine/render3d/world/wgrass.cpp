// wgrass.cpp -- terrain grass: single-pixel blades on a grid over the triangle's texture space,
// as tall as the distance allows, lit like the ground and leaning in the wind.
#include "engine/render3d/world/wgrass.h"

#include "engine/assets/blend.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/render3d.h"
#include "engine/render3d/world/wtri.h"
#include "engine/video/camera.h"
#include "engine/video/draw2d.h"

constexpr int32_t GRASS_WIND_X = 10 * FX_ONE;
constexpr int32_t GRASS_WIND_Z = 5 * FX_ONE;
constexpr int GRASS_COLOUR = 38;
// A blade is (7 x 1/z) >> 16 pixels tall with 1/z = 2^32 / z: one pixel at least needs
// 2^32 / z >= 9363, that is z <= 458724 (just over 7 units). That is nearer than the 25 units
// within which a point may grow a blade, and nearer than the 15 units beyond which the ordered
// dither would thin the blades to three in four, so it is the one depth limit a point meets.
constexpr int32_t GRASS_TALL_Z = 458724;
// Interpolated depths stay within 3 units of the nearest corner's: the three weights are at
// least 0 and sum to 1.0, and each of the three products truncates by less than one unit.
constexpr int32_t GRASS_MIX_SLACK = 3;
constexpr int32_t GRASS_SWAY_SCALE = 19660;   // 0.3
constexpr int32_t GRASS_SWAY_BASE = 45875;    // 0.7

static int32_t grass_frame = -1;
static int32_t grass_used;

int32_t world_grass_used()
{
    return grass_frame == engine_timer()->frames ? grass_used : 0;
}

static int grass_slot_grows(int32_t id)
{
    const material* m = id >= 0 && id < MAX_MATERIALS ? mat_get(id) : nullptr;
    return m && m->name && (m->flags & MAT_GRASS);
}

// The blend map of a blend, checked against the pool slot that holds its pixels.
static const uint8_t* grass_blend_map(const terrain_blend* blend)
{
    if (!blend || blend->map_pixels == 0 || blend->map_width <= 0 || blend->map_height <= 0)
        return nullptr;
    const tex_slot* s = tex_pool_slot(TEX_TERRAIN_BLEND, (int)blend->map_pixels - 1);
    if (!s || blend->map_width > s->width || blend->map_height > s->height)
        return nullptr;
    return s->pixels;
}

static int32_t grass_mix(int32_t b0, int32_t b1, int32_t b2, int32_t a0, int32_t a1, int32_t a2)
{
    return (int32_t)((int64_t)tri_mul(b0, a0) + tri_mul(b1, a1) + tri_mul(b2, a2));
}

// The steps j at which a + j s lies within lo..hi, widened by one each side (truncating
// division is at most one off the floor or ceiling); lo > hi when there are none.
static void grass_run(__int128 a, __int128 s, __int128 lo, __int128 hi, __int128* first,
                      __int128* last)
{
    if (s == 0) {
        if (a < lo || a > hi)
            *first = 1, *last = 0;
        return;
    }
    __int128 p = (s > 0 ? lo - a : hi - a) / s - 1, q = (s > 0 ? hi - a : lo - a) / s + 1;
    *first = p > *first ? p : *first;
    *last = q < *last ? q : *last;
}

// Counts n grid points off the budget, as many as it has left.
static void grass_spend(int64_t n)
{
    grass_used = n >= WORLD_GRASS_BUDGET - grass_used ? WORLD_GRASS_BUDGET
                                                      : grass_used + (int32_t)n;
}

int world_grass_draw(const world_clip_vertex* c, int32_t tex_width, int32_t id,
                     const terrain_blend* blend, uint16_t flags, const engine_camera* camera,
                     uint8_t* frame, const clip_span_buffer* clip)
{
    if (!c || !camera || !frame || !clip || !(flags & MAT_TERRAIN) || tex_width <= 0)
        return 0;
    int32_t zmin = c[0].z;
    if (c[1].z < zmin)
        zmin = c[1].z;
    if (c[2].z < zmin)
        zmin = c[2].z;
    if (zmin > WORLD_GRASS_NEAR)
        return 0;
    const uint8_t* map = nullptr;
    int grows[TERRAIN_BLEND_LAYERS] = {};
    if (blend) {
        map = grass_blend_map(blend);
        int any = 0;
        for (int k = 0; k < TERRAIN_BLEND_LAYERS; k++) {
            grows[k] = grass_slot_grows(blend->layers[k]);
            any |= grows[k];
        }
        if (!map || !any)
            return 0;
    } else if (!grass_slot_grows(id)) {
        return 0;
    }
    int32_t now = engine_timer()->frames;
    if (grass_frame != now) {
        grass_frame = now;
        grass_used = 0;
    }
    if (grass_used >= WORLD_GRASS_BUDGET)
        return 0;

    clip_rect r = clipspan_bounds(clip);
    // The column drawer keeps its right and bottom limits; ours are exclusive.
    const int32_t limits[4] = {r.left, r.top, r.right - 1, r.bottom - 1};
    int32_t wind = tri_mul(GRASS_WIND_X, camera->right.x) + tri_mul(GRASS_WIND_Z, camera->right.z);
    int32_t time = engine_running_time();
    int32_t sway = fx_sin(tri_mul(3 * FX_ONE, time) + 16 * FX_ONE);
    int32_t lean = tri_mul(tri_mul(sway, GRASS_SWAY_SCALE) + GRASS_SWAY_BASE, wind);

    int64_t size = (int64_t)tex_width * FX_ONE;
    int64_t U[3], V[3];
    for (int i = 0; i < 3; i++) {
        U[i] = ((__int128)c[i].u * size) >> 16;
        V[i] = ((__int128)c[i].v * size) >> 16;
    }
    __int128 eu1 = U[1] - U[0], ev1 = V[1] - V[0], eu2 = U[2] - U[0], ev2 = V[2] - V[0];
    __int128 d = eu1 * ev2 - eu2 * ev1;
    if (d >= -99 && d <= 99)
        return 0;
    int64_t step = zmin < 4 * FX_ONE ? FX_ONE / 4 : zmin < 8 * FX_ONE ? FX_ONE / 2 : FX_ONE;
    int64_t umin = U[0], umax = U[0], vmin = V[0], vmax = V[0];
    for (int i = 1; i < 3; i++) {
        umin = U[i] < umin ? U[i] : umin;
        umax = U[i] > umax ? U[i] : umax;
        vmin = V[i] < vmin ? V[i] : vmin;
        vmax = V[i] > vmax ? V[i] : vmax;
    }
    // The weights' numerators step exactly along the grid; the weights themselves come from
    // one reciprocal of D a triangle instead of two divisions a point.
    int64_t v_first = vmin & ~(step - 1);
    int64_t u_first = umin & ~(step - 1);
    int64_t points = (umax - u_first) / step + 1;   // a row's grid points
    if (zmin > GRASS_TALL_Z + GRASS_MIX_SLACK) {
        // No point of the triangle is near enough for a blade: its rows only count against the
        // budget, each of them all its points.
        __int128 all = (__int128)((vmax - v_first) / step + 1) * points;
        grass_spend(all > WORLD_GRASS_BUDGET ? WORLD_GRASS_BUDGET : (int64_t)all);
        return 0;
    }
    __int128 recip = ((__int128)1 << 116) / d;
    __int128 lo = d > 0 ? 0 : d, hi = d > 0 ? d : 0;   // b1, b2 and b0 all inside 0..1
    int blades = 0;
    for (int64_t gv = v_first; gv <= vmax; gv += step) {
        __int128 pv = gv - V[0], pu = u_first - U[0];
        __int128 n1 = pu * ev2 - eu2 * pv, n2 = eu1 * pv - pu * ev1;
        __int128 n1_step = (__int128)step * ev2, n2_step = -(__int128)step * ev1;
        // Points outside the triangle only count against the budget: the row's run that can
        // hold inside points is found once and the rest are counted off in bulk.
        __int128 first = 0, last = points - 1;
        grass_run(n1, n1_step, lo, hi, &first, &last);
        grass_run(n2, n2_step, lo, hi, &first, &last);
        grass_run(n1 + n2, n1_step + n2_step, lo, hi, &first, &last);
        if (first > last) {
            grass_spend(points);
            continue;
        }
        grass_spend((int64_t)first);
        int64_t gu = u_first + (int64_t)first * step, gu_last = u_first + (int64_t)last * step;
        n1 += first * n1_step;
        n2 += first * n2_step;
        for (; gu <= gu_last; gu += step, n1 += n1_step, n2 += n2_step) {
            if (grass_used >= WORLD_GRASS_BUDGET)
                return blades;
            grass_used++;
            if (n1 < lo || n1 > hi || n2 < lo || n2 > hi || n1 + n2 < lo || n1 + n2 > hi)
                continue;
            int32_t b1 = (int32_t)((n1 * recip) >> 100), b2 = (int32_t)((n2 * recip) >> 100);
            int32_t b0 = FX_ONE - b1 - b2;
            int32_t z = grass_mix(b0, b1, b2, c[0].z, c[1].z, c[2].z);
            if (z < camera->near || z > GRASS_TALL_Z)
                continue;
            if (blend) {
                int32_t bu = grass_mix(b0, b1, b2, c[0].bu, c[1].bu, c[2].bu);
                int32_t bv = grass_mix(b0, b1, b2, c[0].bv, c[1].bv, c[2].bv);
                int32_t col = tri_mul(bu, blend->map_width) & (blend->map_width - 1);
                int32_t row = tri_mul(bv, blend->map_height) & (blend->map_height - 1);
                int layer = map[row * blend->map_width + col] / 32;
                if (!grows[layer])
                    continue;
            }
            vec4 p = {grass_mix(b0, b1, b2, c[0].x, c[1].x, c[2].x),
                      grass_mix(b0, b1, b2, c[0].y, c[1].y, c[2].y), z, FX_ONE};
            // Far outside the view a blade cannot reach into it (and would not project).
            if ((int64_t)p.x > 2 * (int64_t)z || (int64_t)p.x < -2 * (int64_t)z ||
                (int64_t)p.y > 2 * (int64_t)z || (int64_t)p.y < -2 * (int64_t)z)
                continue;
            vec2 screen;
            camera_project(camera, &p, &screen);
            int32_t w = fx_sdiv(FX_ONE, z);
            int height = (int)(((int64_t)7 * w) >> 16);
            if (height < 1)
                continue;
            proj_vertex blade = {screen.x, screen.y, w,
                                 grass_mix(b0, b1, b2, c[0].light, c[1].light, c[2].light),
                                 c[0].colour_class};
            draw_lit_column(frame, &blade, height, GRASS_COLOUR, lean, limits);
            blades++;
        }
        grass_spend(points - 1 - (int64_t)last);
    }
    return blades;
}
