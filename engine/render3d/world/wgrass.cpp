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
// A blade is (7 x 1/z) >> 16 pixels tall with 1/z = 2^32 / z truncated: one pixel at least
// needs 1/z >= 9363, that is z <= 458717 (just over 7 units). That is nearer than the 25 units
// within which a point may grow a blade, and nearer than the 15 units beyond which the ordered
// dither would thin the blades to three in four, so it is the one depth limit a point meets.
constexpr int32_t GRASS_TALL_Z = 458717;
// Interpolated depths stay within 3 units of the nearest corner's: the three weights are at
// least 0 and sum to 1.0, and each of the three products truncates by less than one unit.
constexpr int32_t GRASS_MIX_SLACK = 3;
constexpr int32_t GRASS_SWAY_SCALE = 19660;   // 0.3
constexpr int32_t GRASS_SWAY_BASE = 45875;    // 0.7

int32_t world_grass_sway(int32_t time)
{
    // 3 x time passes the largest angle after about three hours, the time itself after nine:
    // the angle wraps with them, and the blades jump once in their swing.
    uint32_t angle = (uint32_t)tri_mul(3 * FX_ONE, time) + (uint32_t)(16 * FX_ONE);
    return fx_sin((int32_t)angle);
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

// The value at weights b0, b1, b2 of the corner values a.
static int32_t grass_mix(int32_t b0, int32_t b1, int32_t b2, const int32_t a[3])
{
    return (int32_t)((int64_t)tri_mul(b0, a[0]) + tri_mul(b1, a[1]) + tri_mul(b2, a[2]));
}

// Floor and ceiling of x / y for y > 0.
template <typename T> static T grass_floor_div(T x, T y)
{
    T q = x / y;
    return q * y > x ? q - 1 : q;
}

template <typename T> static T grass_ceil_div(T x, T y)
{
    T q = x / y;
    return q * y < x ? q + 1 : q;
}

// Narrows first..last to the steps j at which a + j s lies within lo..hi; first > last when
// there are none.
template <typename T> static void grass_run(T a, T s, T lo, T hi, T* first, T* last)
{
    if (s == 0) {
        if (a < lo || a > hi)
            *first = 1, *last = 0;
        return;
    }
    T p = s > 0 ? grass_ceil_div(lo - a, s) : grass_ceil_div(a - hi, -s);
    T q = s > 0 ? grass_floor_div(hi - a, s) : grass_floor_div(a - lo, -s);
    *first = p > *first ? p : *first;
    *last = q < *last ? q : *last;
}

// floor(n x 65536 / d) and the remainder, for 0 <= n <= d, by sixteen steps of long division:
// n x 65536 itself may not fit T. The remainder r < d is doubled by comparing it with d - r.
template <typename T> static void grass_quotient(T n, T d, T* quot, T* rem)
{
    T q = n / d, r = n % d;
    for (int i = 0; i < 16; i++) {
        if (r >= d - r) {
            r -= d - r;
            q = 2 * q + 1;
        } else {
            r *= 2;
            q *= 2;
        }
    }
    *quot = q;
    *rem = r;
}

// One grid step of a weight kept as quotient q and remainder r of its numerator x 65536 by d:
// the step's own quotient qs and remainder rs (0 <= rs < d) added, with the carry.
template <typename T> static inline void grass_advance(T* q, T* r, T qs, T rs, T d)
{
    if (*r >= d - rs) {
        *r -= d - rs;
        *q += qs + 1;
    } else {
        *r += rs;
        *q += qs;
    }
}

// What a triangle's blades share. The blade loop works on its own copy, which the pixels it
// writes cannot alias: what it reads stays in registers or is read without a pointer chase.
struct grass_paint {
    // The corners' camera-space position, blend-map coordinates and 16.16 light.
    int32_t x[3], y[3], z[3], bu[3], bv[3], light[3];
    const uint8_t* map;   // null, or the blend map that says where grass grows
    int32_t map_width, map_height;
    int grows[TERRAIN_BLEND_LAYERS];   // one flag per blend layer
    uint8_t* frame;
    lit_column_clip columns;   // the view's bounds and the wind's lean, for every blade
    // The camera's near depth, raised to 1 if below: a blade nearer than that is not drawn
    // either (its 1/z is not above 0), and from 1 up 1/z needs no sign or zero test.
    int32_t near;
    int32_t centre_x, centre_y;
    // The focal length for fx_sdiv(focal, z) with z from 1 up: itself, its size times 65536,
    // the depths up to which the quotient saturates, and -1 when it is negative, else 0.
    int32_t focal;
    int64_t focal_scaled;
    int32_t focal_saturates, focal_sign;
    // Corners of one light in whole levels light every blade alike: each weight times the
    // level is then exact, and the three weights sum to 1.0.
    int flat;
    uint8_t colour;   // the blades' colour when flat
    uint8_t shade;    // the shade class of the first corner
};

// A triangle's grid in texture space (16.16 texels scaled by the texture width): the first
// corner, the edges from it, the spacing and the grid's first row and column.
struct grass_grid {
    int64_t u0, v0, eu1, ev1, eu2, ev2;
    __int128 d;   // the edges' cross product
    int sign;     // the sign of d: the weights' numerators times it lie within 0..|d| inside
    int64_t step, u_first, v_first, vmax, points;
};

// The blade at weights b1, b2 (16.16; b0 is the rest): 1 when it is drawn.
[[gnu::always_inline]] static inline int grass_blade(const grass_paint* g, int32_t b1, int32_t b2)
{
    int32_t b0 = FX_ONE - b1 - b2;
    int32_t z = grass_mix(b0, b1, b2, g->z);
    if (z < g->near || z > GRASS_TALL_Z)
        return 0;
    if (g->map) {
        int32_t bu = grass_mix(b0, b1, b2, g->bu), bv = grass_mix(b0, b1, b2, g->bv);
        int32_t col = tri_mul(bu, g->map_width) & (g->map_width - 1);
        int32_t row = tri_mul(bv, g->map_height) & (g->map_height - 1);
        if (!g->grows[g->map[row * g->map_width + col] / 32])
            return 0;
    }
    int32_t x = grass_mix(b0, b1, b2, g->x), y = grass_mix(b0, b1, b2, g->y);
    // Far outside the view a blade cannot reach into it (and would not project): x and y
    // within -2 z..2 z, tested as one unsigned range each.
    uint64_t reach = 4 * (uint64_t)z;
    if ((uint64_t)((int64_t)x + 2 * (int64_t)z) > reach ||
        (uint64_t)((int64_t)y + 2 * (int64_t)z) > reach)
        return 0;
    int32_t w = fx_one_over(z);
    int height = (int)(((int64_t)7 * w) >> 16);   // 1 at least: z is not beyond GRASS_TALL_Z
    // camera_project's arithmetic in line (tri_mul keeps the same bits of the product), with
    // fx_sdiv(focal, z) worked out for z from 1 up.
    int32_t q = z <= g->focal_saturates ? INT32_MAX : (int32_t)(g->focal_scaled / z);
    int32_t s = z == FX_ONE ? g->focal : (q ^ g->focal_sign) - g->focal_sign;
    int32_t px = g->centre_x + tri_mul(s, x), py = g->centre_y - tri_mul(s, y);
    uint8_t colour = g->flat ? g->colour
                             : draw_lit_column_colour(&g->columns, grass_mix(b0, b1, b2, g->light),
                                                      g->shade, GRASS_COLOUR);
    draw_lit_column_pixels(&g->columns, g->frame, px >> 16, py >> 16, height, colour,
                           draw_lit_column_depth(w));
    return 1;
}

// The grid's rows, worked in T: int64_t where the triangle's extent proves that every value
// fits (see world_grass_draw), __int128 otherwise. Returns the blades drawn.
template <typename T> static int64_t grass_rows(const grass_paint* paint, const grass_grid* q)
{
    const grass_paint copy = *paint;
    const grass_paint* g = &copy;
    // Wound so that D is positive: a point is inside when both numerators and their sum lie
    // within 0..D (edges included), and each weight is its numerator x 65536 / D, floored.
    T s = q->sign;
    T eu1 = s * q->eu1, ev1 = s * q->ev1, eu2 = s * q->eu2, ev2 = s * q->ev2, d = s * (T)q->d;
    T n1_step = (T)q->step * ev2, n2_step = -(T)q->step * ev1;
    // The weights step along a row exactly as a quotient and a remainder.
    T qs1 = grass_floor_div(n1_step * 65536, d), rs1 = n1_step * 65536 - qs1 * d;
    T qs2 = grass_floor_div(n2_step * 65536, d), rs2 = n2_step * 65536 - qs2 * d;
    // A triangle with a wide texture extent can grow more blades than an int counts.
    int64_t blades = 0;
    for (int64_t gv = q->v_first; gv <= q->vmax; gv += q->step) {
        T pv = (T)gv - q->v0, pu = (T)q->u_first - q->u0;
        T n1 = pu * ev2 - eu2 * pv, n2 = eu1 * pv - pu * ev1;
        // The row's run of inside points is found exactly; the rest are passed over.
        T first = 0, last = q->points - 1;
        grass_run(n1, n1_step, (T)0, d, &first, &last);
        grass_run(n2, n2_step, (T)0, d, &first, &last);
        grass_run(n1 + n2, n1_step + n2_step, (T)0, d, &first, &last);
        if (first > last)
            continue;
        T w1, r1, w2, r2;
        grass_quotient(n1 + first * n1_step, d, &w1, &r1);
        grass_quotient(n2 + first * n2_step, d, &w2, &r2);
        for (T k = first; k <= last; k++) {
            blades += grass_blade(g, (int32_t)w1, (int32_t)w2);
            grass_advance(&w1, &r1, qs1, rs1, d);
            grass_advance(&w2, &r2, qs2, rs2, d);
        }
    }
    return blades;
}

int64_t world_grass_draw(const world_clip_vertex* c, int32_t tex_width, int32_t id,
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
    // Beyond 25 units no grass; and no point of a triangle farther than the depth of a
    // one-pixel blade can grow one.
    if (zmin > WORLD_GRASS_NEAR || zmin > GRASS_TALL_Z + GRASS_MIX_SLACK)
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

    int64_t size = (int64_t)tex_width * FX_ONE;
    int64_t U[3], V[3];
    for (int i = 0; i < 3; i++) {
        U[i] = ((__int128)c[i].u * size) >> 16;
        V[i] = ((__int128)c[i].v * size) >> 16;
    }
    // |U|, |V| < 2^62, so the edges and extents fit in 64 bits.
    grass_grid q;
    q.u0 = U[0], q.v0 = V[0];
    q.eu1 = U[1] - U[0], q.ev1 = V[1] - V[0], q.eu2 = U[2] - U[0], q.ev2 = V[2] - V[0];
    q.d = (__int128)q.eu1 * q.ev2 - (__int128)q.eu2 * q.ev1;
    if (q.d >= -99 && q.d <= 99)
        return 0;
    q.sign = q.d > 0 ? 1 : -1;
    q.step = zmin < 4 * FX_ONE ? FX_ONE / 4 : zmin < 8 * FX_ONE ? FX_ONE / 2 : FX_ONE;
    int64_t umin = U[0], umax = U[0], vmin = V[0], vmax = V[0];
    for (int i = 1; i < 3; i++) {
        umin = U[i] < umin ? U[i] : umin;
        umax = U[i] > umax ? U[i] : umax;
        vmin = V[i] < vmin ? V[i] : vmin;
        vmax = V[i] > vmax ? V[i] : vmax;
    }
    q.v_first = vmin & ~(q.step - 1);
    q.u_first = umin & ~(q.step - 1);
    q.vmax = vmax;
    q.points = (umax - q.u_first) / q.step + 1;   // a row's grid points

    clip_rect r = clipspan_bounds(clip);
    int32_t wind = tri_mul(GRASS_WIND_X, camera->right.x) + tri_mul(GRASS_WIND_Z, camera->right.z);
    int32_t sway = world_grass_sway(engine_running_time());
    int32_t lean = tri_mul(tri_mul(sway, GRASS_SWAY_SCALE) + GRASS_SWAY_BASE, wind);
    grass_paint g;
    for (int i = 0; i < 3; i++) {
        g.x[i] = c[i].x, g.y[i] = c[i].y, g.z[i] = c[i].z;
        g.bu[i] = c[i].bu, g.bv[i] = c[i].bv, g.light[i] = c[i].light;
    }
    g.map = map;
    g.map_width = blend ? blend->map_width : 0;
    g.map_height = blend ? blend->map_height : 0;
    for (int k = 0; k < TERRAIN_BLEND_LAYERS; k++)
        g.grows[k] = grows[k];
    g.frame = frame;
    // The clip rectangle's right and bottom are inclusive for the column drawer.
    const int32_t limits[4] = {r.left, r.top, r.right - 1, r.bottom - 1};
    draw_lit_column_clip(&g.columns, lean, limits);
    g.near = camera->near > 1 ? camera->near : 1;
    g.centre_x = camera->centre_x, g.centre_y = camera->centre_y;
    g.focal = camera->focal;
    int64_t focal_size = camera->focal < 0 ? -(int64_t)camera->focal : camera->focal;
    g.focal_scaled = focal_size * 65536;
    g.focal_saturates = (int32_t)(focal_size >> 15);
    g.focal_sign = camera->focal < 0 ? -1 : 0;
    g.flat = c[0].light == c[1].light && c[0].light == c[2].light && (c[0].light & 0xFFFF) == 0;
    g.colour = draw_lit_column_colour(&g.columns, c[0].light, c[0].colour_class, GRASS_COLOUR);
    g.shade = c[0].colour_class;
    // Short rows: with E the larger extent plus one step, below 2^30, every offset of a grid
    // point from the first corner and every edge is below E in size, so n1, n2, n1 + n2 and D
    // stay below 2 E^2 < 2^61, a row's steps and its first point's offset below E^2, and the
    // differences grass_run divides below 2^62; a step (at most 65536 times an edge) times
    // 65536 stays below 2^62 too.
    int64_t extent = (umax - umin > vmax - vmin ? umax - umin : vmax - vmin) + q.step;
    return extent < ((int64_t)1 << 30) ? grass_rows<int64_t>(&g, &q) : grass_rows<__int128>(&g, &q);
}
