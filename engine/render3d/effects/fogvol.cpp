// fogvol.cpp -- the fog-box pass: every pixel that looks through an enabled fog box is
// darkened or tinted by the length of its view ray inside the box, cut short at the surface
// the depth buffer holds there.
#include "engine/render3d/effects/fogvol.h"

#include "engine/math/fixed.h"
#include "engine/render3d/target.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "engine/video/vga.h"

static int32_t fogvol_sat(int64_t v)
{
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -0x7FFFFFFF ? -0x7FFFFFFF : (int32_t)v;
}

static int32_t fogvol_mul(int32_t a, int32_t b) { return fogvol_sat(((int64_t)a * b) >> 16); }

int fogvol_area(const clip_rect* viewport, int* x0, int* y0, int* x1, int* y1)
{
    int w = vga_width(), h = vga_height();
    *x0 = 0;
    *y0 = 0;
    *x1 = w - 1;
    *y1 = h - 1;
    if (viewport) {
        *x0 = fx_max_b(viewport->left >> 16, 0);
        *y0 = fx_max_b(viewport->top >> 16, 0);
        *x1 = fx_min_b(viewport->right >> 16, w - 1);
        *y1 = fx_min_b(viewport->bottom >> 16, h - 1);
    }
    return *x0 <= *x1 && *y0 <= *y1;
}

void fogvol_ray(const engine_camera* camera, int x, int y, vec3* ray, vec3* step)
{
    const mat4* v = &camera->view;
    int32_t inv = fx_sdiv(FX_ONE, camera->focal);
    int32_t ax = fx_sdiv(fogvol_sat(((int64_t)x << 16) - camera->centre_x), camera->focal);
    int32_t ay = fx_sdiv(fogvol_sat(camera->centre_y - ((int64_t)y << 16)), camera->focal);
    int32_t* out[3] = {&ray->x, &ray->y, &ray->z};
    int32_t* out_step[3] = {&step->x, &step->y, &step->z};
    for (int i = 0; i < 3; i++) {
        *out[i] = fogvol_sat((int64_t)v->m[2][i] + fogvol_mul(v->m[0][i], ax) +
                             fogvol_mul(v->m[1][i], ay));
        *out_step[i] = fogvol_mul(v->m[0][i], inv);
    }
}

void fogvol_ray_advance(vec3* ray, const vec3* step, int n)
{
    ray->x = (int32_t)((uint32_t)ray->x + (uint32_t)step->x * (uint32_t)n);
    ray->y = (int32_t)((uint32_t)ray->y + (uint32_t)step->y * (uint32_t)n);
    ray->z = (int32_t)((uint32_t)ray->z + (uint32_t)step->z * (uint32_t)n);
}

int fogvol_span(int32_t d, int32_t step, int n, int dir, int64_t bound, int* first, int* last)
{
    int64_t a = d, b = (int64_t)d + (int64_t)step * (n - 1);
    if (a < INT32_MIN || a > INT32_MAX || b < INT32_MIN || b > INT32_MAX)
        return *first <= *last;
    // The component is linear along the row, so the pixels above the bound are one run.
    a *= dir;
    b *= dir;
    int64_t s = (int64_t)step * dir;
    int lo = 0, hi = n - 1;
    if (s >= 0) {
        if (b <= bound)
            return 0;
        if (a <= bound)
            lo = (int)((bound - a) / s + 1);
    } else {
        if (a <= bound)
            return 0;
        if (b <= bound)
            hi = (int)((a - bound - 1) / -s);
    }
    *first = fx_max_b(*first, lo);
    *last = fx_min_b(*last, hi);
    return *first <= *last;
}

int fogvol_box(const int32_t* centre, const int32_t* half, vec3* min, vec3* max)
{
    if (half[0] < 0 || half[1] < 0 || half[2] < 0)
        return 0;
    *min = vec3{fogvol_sat((int64_t)centre[0] - half[0]), fogvol_sat((int64_t)centre[1] - half[1]),
                fogvol_sat((int64_t)centre[2] - half[2])};
    *max = vec3{fogvol_sat((int64_t)centre[0] + half[0]), fogvol_sat((int64_t)centre[1] + half[1]),
                fogvol_sat((int64_t)centre[2] + half[2])};
    return 1;
}

static int fogvol_holds(const vec3* min, const vec3* max, const vec4* p)
{
    return min->x <= p->x && p->x <= max->x && min->y <= p->y && p->y <= max->y &&
           min->z <= p->z && p->z <= max->z;
}

// The screen rectangle of a box seen from outside, inside the area; 0 when it is off screen.
static int fogvol_rect(const engine_camera* camera, const vec3* min, const vec3* max, int* x0,
                       int* y0, int* x1, int* y1)
{
    int32_t sx = fx_sdiv(camera->centre_x, camera->focal);
    int32_t sy = fx_sdiv(camera->centre_y, camera->focal);
    int all = 0xFF, near = 0;
    int lx = 0x7FFFFFFF, ly = 0x7FFFFFFF, hx = -0x7FFFFFFF, hy = -0x7FFFFFFF;
    for (int i = 0; i < 8; i++) {
        vec4 corner = {i & 1 ? max->x : min->x, i & 2 ? max->y : min->y, i & 4 ? max->z : min->z,
                       FX_ONE};
        vec4 v;
        camera_to_view(camera, &corner, &v);
        int code;
        if (v.z < camera->near) {
            near = 1;
            code = 1 | (v.z > camera->far ? 2 : 0);
        } else {
            int64_t ex = ((int64_t)v.z * sx) >> 16, ey = ((int64_t)v.z * sy) >> 16;
            code = (v.z > camera->far ? 2 : 0) | (v.x < -ex ? 4 : 0) | (v.x > ex ? 8 : 0) |
                   (v.y < -ey ? 16 : 0) | (v.y > ey ? 32 : 0);
            vec2 s;
            camera_project(camera, &v, &s);
            lx = fx_min_b(lx, s.x >> 16);
            hx = fx_max_b(hx, s.x >> 16);
            ly = fx_min_b(ly, s.y >> 16);
            hy = fx_max_b(hy, s.y >> 16);
        }
        all &= code;
    }
    if (all)
        return 0;
    if (near)
        return 1;
    *x0 = fx_max_b(*x0, lx - 1);
    *y0 = fx_max_b(*y0, ly - 1);
    *x1 = fx_min_b(*x1, hx + 1);
    *y1 = fx_min_b(*y1, hy + 1);
    return *x0 <= *x1 && *y0 <= *y1;
}

// One axis' entry and exit t (relative to the camera) for a ray component d: the quotient
// grows with the numerator, so the sides give exit and entry by d's sign. A ray parallel to the
// slab (within the margin) cuts nothing: the caller has refused those heading away from a side
// the camera is beyond, so such a ray lies in the slab.
static void fogvol_entry(int32_t lo, int32_t hi, int32_t d, int32_t* tn)
{
    if (d < -8 || d > 8)
        *tn = fx_max_b(*tn, fx_max_b(fx_div(d > 0 ? lo : hi, d), -0x7FFFFFFF));
}

static void fogvol_exit(int32_t lo, int32_t hi, int32_t d, int32_t* tf)
{
    if (d < -8 || d > 8)
        *tf = fx_min_b(*tf, fx_div(d > 0 ? hi : lo, d));
}

static void fogvol_box_draw(const fog_volume* fog, const engine_camera* camera, uint8_t* fb,
                            const uint16_t* zbuf, int ax0, int ay0, int ax1, int ay1)
{
    vec3 min, max;
    if (!fogvol_box(fog->centre, fog->half, &min, &max))
        return;
    int x0 = ax0, y0 = ay0, x1 = ax1, y1 = ay1;
    if (!fogvol_holds(&min, &max, &camera->position) &&
        !fogvol_rect(camera, &min, &max, &x0, &y0, &x1, &y1))
        return;
    const vec4* p = &camera->position;
    int32_t lo[3] = {fogvol_sat((int64_t)min.x - p->x), fogvol_sat((int64_t)min.y - p->y),
                     fogvol_sat((int64_t)min.z - p->z)};
    int32_t hi[3] = {fogvol_sat((int64_t)max.x - p->x), fogvol_sat((int64_t)max.y - p->y),
                     fogvol_sat((int64_t)max.z - p->z)};
    int out[3] = {lo[0] > 0 || hi[0] < 0, lo[1] > 0 || hi[1] < 0, lo[2] > 0 || hi[2] < 0};
    const uint8_t(*ramp)[PAL_COLOURS] = pal_get()->pal_tint_ramps[fog->tint];
    const uint8_t(*dither)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    int64_t density = fog->density;
    for (int y = y0; y <= y1; y++) {
        vec3 d, step;
        fogvol_ray(camera, x0, y, &d, &step);
        // Only the pixels whose rays head towards every side the camera is beyond.
        int32_t dc[3] = {d.x, d.y, d.z}, sc[3] = {step.x, step.y, step.z};
        int first = 0, last = x1 - x0, any = 1;
        for (int a = 0; a < 3 && any; a++) {
            if (lo[a] > 0)
                any = fogvol_span(dc[a], sc[a], x1 - x0 + 1, 1, 8, &first, &last);
            else if (hi[a] < 0)
                any = fogvol_span(dc[a], sc[a], x1 - x0 + 1, -1, 8, &first, &last);
        }
        if (!any)
            continue;
        fogvol_ray_advance(&d, &step, first);
        uint8_t* row = fb + y * VGA_WIDTH;
        const uint16_t* zrow = zbuf + y * VGA_WIDTH;
        for (int x = x0 + first; x <= x0 + last; x++, fogvol_ray_advance(&d, &step, 1)) {
            // Beyond a side of the box, a ray not heading towards it (more than the
            // parallel margin) ends its slab at t 0 or before: nothing of it is drawn.
            if ((lo[0] > 0 && d.x <= 8) || (hi[0] < 0 && d.x >= -8) ||
                (lo[1] > 0 && d.y <= 8) || (hi[1] < 0 && d.y >= -8) ||
                (lo[2] > 0 && d.z <= 8) || (hi[2] < 0 && d.z >= -8))
                continue;
            // With the camera between a slab's two sides its entry is at t 0 or before and
            // cannot cut [max(tn, 0), tf], so only the sides the camera is beyond give entries.
            // They come first: a pixel whose surface lies before the entry draws nothing, and
            // the exits are not divided out for it. tn only rises and tf only falls, axis by
            // axis, so one test of the final pair refuses what a test after each axis would.
            int32_t tn = -0x7FFFFFFF, tf = 0x7FFFFFFF;
            if (out[0])
                fogvol_entry(lo[0], hi[0], d.x, &tn);
            if (out[1])
                fogvol_entry(lo[1], hi[1], d.y, &tn);
            if (out[2])
                fogvol_entry(lo[2], hi[2], d.z, &tn);
            int32_t s = zrow[x];
            int32_t z = s ? fx_recip(s << 5) : 0x7FFFFFFF;
            int32_t near = fx_max_b(tn, 0);
            if ((int64_t)z - near < 1)
                continue;
            fogvol_exit(lo[0], hi[0], d.x, &tf);
            fogvol_exit(lo[1], hi[1], d.y, &tf);
            fogvol_exit(lo[2], hi[2], d.z, &tf);
            if (tf < tn || tf < 0)
                continue;
            int64_t len = (int64_t)fx_min_b(tf, z) - near;
            if (len < 1)
                continue;
            // Held in 64 bits: a long ray through a dense box must not wrap to a light level.
            int64_t level = (dither[y & 3][x & 3] * 1024 + 31 * ((len * density) >> 16)) >> 16;
            if (level < 1)
                continue;
            row[x] = ramp[level > 31 ? 31 : level][row[x]];
        }
    }
}

void fogvol_render(const scene_block* scene, const engine_camera* camera,
                   const render_target* target, const clip_rect* viewport)
{
    if (!scene || !camera || camera->focal < 1)
        return;
    int count = scene_used(scene->fog_volume_count, SCENE_MAX_FOG_VOLUMES);
    uint16_t* zbuf = vga_depth_buffer();
    uint8_t* fb = target && target->pixels ? target->pixels : vga_back_buffer();
    int x0, y0, x1, y1;
    if (count == 0 || !zbuf || !fb || !fogvol_area(viewport, &x0, &y0, &x1, &y1))
        return;
    for (int i = 0; i < count; i++) {
        const fog_volume* fog = &scene->fog_volumes[i];
        if (fog->enabled && fog->density > 0 && fog->tint >= 0 && fog->tint < PAL_TINTS)
            fogvol_box_draw(fog, camera, fb, zbuf, x0, y0, x1, y1);
    }
}
