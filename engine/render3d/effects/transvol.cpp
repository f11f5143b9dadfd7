// transvol.cpp -- the liquid pass: pixels whose view ray crosses a liquid box in front of the
// stored surface are mixed with a darkened, tinted copy of themselves by the length of ray in
// the box, with a moving sideways ripple and surface glints where the box asks for them; a
// camera under the surface waves the whole viewport row by row.
#include "engine/render3d/effects/transvol.h"

#include "engine/assets/entity/geom.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/fogvol.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "engine/video/vga.h"

constexpr int32_t TRANSVOL_NO_SURFACE = 0x1000000;   // 256.0 where nothing was drawn
constexpr int TRANSVOL_ROW = 640;

// One box's constants for its pixels.
struct transvol_box {
    vec3 min, max;
    vec3 origin;
    int32_t lo[3], hi[3];   // the box's sides less the camera, held in range
    int64_t density;
    const uint8_t (*shade)[PAL_COLOURS];   // the box's colour class
    int distortion, highlight;
    int32_t ripple_phase, glint_phase;
};

// Shade class from the box colour: blue-led water, green-led, or the remaining reds.
static int transvol_class(int r, int g, int b)
{
    if (r < b)
        return g < b ? 4 : 3;
    if (r <= g)
        return 3;
    return g < b ? 2 : 3;
}

static int32_t transvol_sat(int64_t v)
{
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (int32_t)v;
}

static int32_t transvol_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

static int32_t transvol_surface(uint16_t s)
{
    return s ? fx_recip((int32_t)s << 5) : TRANSVOL_NO_SURFACE;
}

// Tint level 0..28 of k units of ray at the box's density, with a dither offset (16.16).
static int transvol_level(const transvol_box* b, int64_t k, int32_t dither)
{
    int64_t v = dither + 28 * ((k * b->density) >> 16);
    return v > 0x1CFFFF ? 28 : (int)(v >> 16);
}

static uint8_t transvol_tint(const transvol_box* b, uint8_t c, int level)
{
    uint8_t s = b->shade[level][c];
    return pal_get()->blend_tables[1][s][c];
}

// A ray heading away from a side of the box the camera is beyond misses: both of that
// axis' entry and exit t come out at -1 or below (the offset is a whole 16.16 unit times
// larger than the step), so the division-heavy test would refuse it too.
static int transvol_away(int32_t lo, int32_t hi, int32_t d)
{
    return (lo > 0 && d <= 8 && (int64_t)lo * 65536 >= -(int64_t)d) ||
           (hi < 0 && d >= -8 && -(int64_t)hi * 65536 >= (int64_t)d);
}

static int transvol_hit(const transvol_box* b, const vec3* d, int32_t* tin, int32_t* tout)
{
    *tin = 0;
    *tout = 0;
    if (transvol_away(b->lo[0], b->hi[0], d->x) || transvol_away(b->lo[1], b->hi[1], d->y) ||
        transvol_away(b->lo[2], b->hi[2], d->z))
        return 0;
    return geom_ray_aabb(&b->origin, d, &b->min, &b->max, tin, tout);
}

// The screen rectangle of a box inside the area; 0 when the box is not drawn.
static int transvol_rect(const engine_camera* camera, const transvol_box* b, int* x0, int* y0,
                         int* x1, int* y1)
{
    const vec4* p = &camera->position;
    if ((int64_t)b->min.x - 0x8000 <= p->x && p->x <= (int64_t)b->max.x + 0x8000 &&
        (int64_t)b->min.y - 0x8000 <= p->y && p->y <= (int64_t)b->max.y + 0x8000 &&
        (int64_t)b->min.z - 0x8000 <= p->z && p->z <= (int64_t)b->max.z + 0x8000)
        return 1;
    int projected = 0, near = 0;
    int lx = 0x7FFFFFFF, ly = 0x7FFFFFFF, hx = -0x7FFFFFFF, hy = -0x7FFFFFFF;
    for (int i = 0; i < 8; i++) {
        vec4 corner = {i & 1 ? b->max.x : b->min.x, i & 2 ? b->max.y : b->min.y,
                       i & 4 ? b->max.z : b->min.z, FX_ONE};
        vec4 v;
        camera_to_view(camera, &corner, &v);
        if (v.z <= camera->near) {
            near = 1;
            continue;
        }
        vec2 s;
        camera_project(camera, &v, &s);
        projected = 1;
        lx = fx_min_b(lx, s.x >> 16);
        hx = fx_max_b(hx, s.x >> 16);
        ly = fx_min_b(ly, s.y >> 16);
        hy = fx_max_b(hy, s.y >> 16);
    }
    if (!projected)
        return 0;
    if (near)
        return 1;
    *x0 = fx_max_b(*x0, lx);
    *y0 = fx_max_b(*y0, ly);
    *x1 = fx_min_b(*x1, hx);
    *y1 = fx_min_b(*y1, hy);
    return *x0 <= *x1 && *y0 <= *y1;
}

// Pixel x of row y, its ray d, entry and exit t at that pixel, on a run of the box. A ripple
// reads the row as it is now: the pixels left of x this box has already treated.
static uint8_t transvol_run_pixel(const transvol_box* b, const engine_camera* camera,
                                  const uint8_t* row, int x, int y, int ax0, int ax1,
                                  const vec3* d, int32_t ti, int32_t to, int32_t z,
                                  const uint8_t (*dither)[RASTER_DITHER_COLUMNS])
{
    uint8_t c = row[x];
    const vec4* p = &camera->position;
    if (ti > 0 && b->distortion) {
        // Only the angle matters: a far hit point wraps instead of overflowing.
        int32_t hx = (int32_t)((uint32_t)p->x + (uint32_t)transvol_mul(d->x, ti));
        int32_t hz = (int32_t)((uint32_t)p->z + (uint32_t)transvol_mul(d->z, ti));
        int32_t angle = (int32_t)(((int64_t)hx + hz) >> 6) + b->ripple_phase;
        int xs = x + (int)(((int64_t)fx_sin(angle) * b->distortion) >> 21);
        if (xs >= ax0 && xs <= ax1)
            c = row[xs];
    }
    if (b->highlight && to > z && z <= 0x2FFFFF) {
        int64_t sx = (int64_t)p->x + transvol_mul(d->x, z);
        int64_t sz = (int64_t)p->z + transvol_mul(d->z, z);
        int32_t u = (int32_t)((3 * sx) >> 6) + b->glint_phase;
        int32_t v = (int32_t)((3 * sz) >> 6) - b->glint_phase;
        int32_t g = transvol_mul(fx_sin(u), fx_cos(v));
        if (g > 0x4000) {
            int64_t t = (int64_t)(g - 0x4000) * b->highlight;
            int r = t > 0x3BFFFF ? 14 : (int)(t >> 18);
            if (r >= 1)
                c = pal_get()->brighten_ramp[r][c];
        }
    }
    int64_t k = (int64_t)fx_min_b(to, z) - fx_max_b(ti, 0);
    int level = transvol_level(b, k, dither[y & 3][x & 3] * 1024);
    return level > 0 ? transvol_tint(b, c, level) : c;
}

static void transvol_row(const transvol_box* b, const engine_camera* camera, uint8_t* fb,
                         const uint16_t* zbuf, int y, int xs, int xe, int ax0, int ax1)
{
    const uint8_t(*dither)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    uint8_t* row = fb + y * VGA_WIDTH;
    const uint16_t* zrow = zbuf + y * VGA_WIDTH;
    vec3 d, step;
    fogvol_ray(camera, xs, y, &d, &step);
    // The stretch of the row whose rays do not head away from a side the camera is beyond.
    // Probes before it miss and step by 4, so the walk starts at the probe it would reach
    // anyway; probes after it miss and draw nothing.
    int32_t dc[3] = {d.x, d.y, d.z}, sc[3] = {step.x, step.y, step.z};
    int first = 0, last = xe - xs;
    for (int a = 0; a < 3; a++) {
        int64_t da = dc[a], db = (int64_t)dc[a] + (int64_t)sc[a] * (xe - xs);
        int any = 1;
        if (b->lo[a] > 0 && (da < db ? da : db) >= -(int64_t)b->lo[a] * 65536)
            any = fogvol_span(dc[a], sc[a], xe - xs + 1, 1, 8, &first, &last);
        else if (b->hi[a] < 0 && (da > db ? da : db) <= -(int64_t)b->hi[a] * 65536)
            any = fogvol_span(dc[a], sc[a], xe - xs + 1, -1, 8, &first, &last);
        if (!any)
            return;
    }
    int n = xs + (first & ~3);
    fogvol_ray_advance(&d, &step, n - xs);
    while (n <= xs + last) {
        int32_t tin, tout;
        if (!transvol_hit(b, &d, &tin, &tout)) {
            int skip = n + 3 < xe ? 4 : 1;
            n += skip;
            fogvol_ray_advance(&d, &step, skip);
            continue;
        }
        tin = fx_max_b(tin, 0);
        int e = fx_min_b(n + 7, xe), k = e - n;
        int32_t tin_e = 0, tout_e = 0;
        vec3 de = d;
        fogvol_ray_advance(&de, &step, k);
        if (k <= 1 || !transvol_hit(b, &de, &tin_e, &tout_e)) {
            int32_t z = transvol_surface(zrow[n]);
            if (tin < z) {
                int level = transvol_level(b, (int64_t)fx_min_b(tout, z) - tin, 0);
                if (level > 0)
                    row[n] = transvol_tint(b, row[n], level);
            }
            n += 1;
            fogvol_ray_advance(&d, &step, 1);
            continue;
        }
        tin_e = fx_max_b(tin_e, 0);
        int32_t dtin = (int32_t)(((int64_t)tin_e - tin) / k);
        int32_t dtout = (int32_t)(((int64_t)tout_e - tout) / k);
        for (int x = n; x <= e; x++) {
            // From the run's start each time: a running sum would step past an exit t that
            // is already the largest value.
            int32_t ti = (int32_t)(tin + (int64_t)(x - n) * dtin);
            int32_t to = (int32_t)(tout + (int64_t)(x - n) * dtout);
            int32_t z = transvol_surface(zrow[x]);
            if (ti < z && (int64_t)fx_min_b(to, z) - fx_max_b(ti, 0) > 0)
                row[x] = transvol_run_pixel(b, camera, row, x, y, ax0, ax1, &d, ti, to, z,
                                            dither);
            fogvol_ray_advance(&d, &step, 1);
        }
        n = e + 1;
    }
}

void transvol_underwater(uint8_t* fb, int x0, int y0, int x1, int y1, int strength, int32_t time)
{
    uint8_t copy[TRANSVOL_ROW];
    int len = fx_min_b(x1 - x0 + 1, TRANSVOL_ROW);
    int32_t clock = time >> 6;
    for (int y = y0; y <= y1; y++) {
        int shift = (int)(((int64_t)fx_sin(clock + 16 * y) * strength) >> 21);
        if (shift == 0)
            continue;
        uint8_t* row = fb + y * VGA_WIDTH + x0;
        for (int i = 0; i < len; i++)
            copy[i] = row[i];
        for (int i = 0; i < len; i++)
            row[i] = copy[fx_clamp_b(i + shift, 0, len - 1)];
    }
}

void transvol_render(const scene_block* scene, const engine_camera* camera,
                     const render_target* target, const clip_rect* viewport)
{
    if (!scene || !camera)
        return;
    int count = scene_used(scene->liquid_volume_count, SCENE_MAX_LIQUID_VOLUMES);
    uint16_t* zbuf = vga_depth_buffer();
    // Unlike the fog pass, a target without a frame buffer means nothing to draw into.
    uint8_t* fb = target ? target->pixels : vga_back_buffer();
    int x0, y0, x1, y1;
    if (count == 0 || !zbuf || !fb || !fogvol_area(viewport, &x0, &y0, &x1, &y1))
        return;
    const pal_tables* pal = pal_get();
    int inside = 0, strength = 0;
    uint32_t now = (uint32_t)engine_running_time();
    for (int i = 0; i < count; i++) {
        const liquid_volume* l = &scene->liquid_volumes[i];
        transvol_box b;
        if (!l->enabled || l->density <= 0 || !fogvol_box(l->centre, l->half, &b.min, &b.max))
            continue;
        const vec4* p = &camera->position;
        if (b.min.x <= p->x && p->x <= b.max.x && b.min.y <= p->y && p->y <= b.max.y &&
            b.min.z <= p->z && p->z <= b.max.z) {
            inside = 1;
            strength = l->distortion ? l->distortion : 48;
        }
        int rx0 = x0, ry0 = y0, rx1 = x1, ry1 = y1;
        if (!transvol_rect(camera, &b, &rx0, &ry0, &rx1, &ry1))
            continue;
        b.origin = vec3{p->x, p->y, p->z};
        b.lo[0] = transvol_sat((int64_t)b.min.x - p->x);
        b.lo[1] = transvol_sat((int64_t)b.min.y - p->y);
        b.lo[2] = transvol_sat((int64_t)b.min.z - p->z);
        b.hi[0] = transvol_sat((int64_t)b.max.x - p->x);
        b.hi[1] = transvol_sat((int64_t)b.max.y - p->y);
        b.hi[2] = transvol_sat((int64_t)b.max.z - p->z);
        b.density = l->density;
        b.shade = pal->shade_tables[transvol_class(l->red, l->green, l->blue)];
        b.distortion = l->distortion;
        b.highlight = l->highlight;
        int32_t clock = (int32_t)(now * (uint32_t)(l->wave_speed ? l->wave_speed : 64));
        b.ripple_phase = clock >> 14;
        b.glint_phase = clock >> 13;
        for (int y = ry0; y <= ry1; y++)
            transvol_row(&b, camera, fb, zbuf, y, rx0, rx1, x0, x1);
    }
    if (inside)
        transvol_underwater(fb, x0, y0, x1, y1, strength, (int32_t)now);
}
