// bounds.cpp -- boxes of brushes, mesh instances and the scene, and the compiled world's
// vertex and face normals.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"

struct heightmap_range {
    const uint8_t* pixels;
    int32_t width, height;
    uint8_t kmin, kmax;
};
static heightmap_range bounds_ranges[768];

void brush_bounds_cache_clear() { memset(bounds_ranges, 0, sizeof bounds_ranges); }

static void bounds_corners(const world_brush* b, int32_t hx, int32_t hz, const int32_t* ys, int ny,
                           int32_t mn[3], int32_t mx[3])
{
    mat4 m;
    mat4_rotate_euler(b->rotation[0], b->rotation[1], b->rotation[2], &m);
    for (int k = 0; k < 3; k++) {
        mn[k] = INT32_MAX;
        mx[k] = INT32_MIN;
    }
    for (int sx = -1; sx <= 1; sx += 2)
        for (int yi = 0; yi < ny; yi++)
            for (int sz = -1; sz <= 1; sz += 2) {
                // Sizes and centres come from files: wrap like the hardware instead of
                // overflowing on absurd values, which are refused or harmless downstream.
                int32_t px = (int32_t)(sx < 0 ? 0u - (uint32_t)hx : (uint32_t)hx);
                int32_t pz = (int32_t)(sz < 0 ? 0u - (uint32_t)hz : (uint32_t)hz);
                vec4 p = {px, ys[yi], pz, FX_ONE}, t;
                mat4_mul_vec4(&m, &p, &t);
                int32_t v[3] = {(int32_t)((uint32_t)t.x + (uint32_t)b->centre[0]),
                                (int32_t)((uint32_t)t.y + (uint32_t)b->centre[1]),
                                (int32_t)((uint32_t)t.z + (uint32_t)b->centre[2])};
                for (int k = 0; k < 3; k++) {
                    mn[k] = v[k] < mn[k] ? v[k] : mn[k];
                    mx[k] = v[k] > mx[k] ? v[k] : mx[k];
                }
            }
}

// Sample line i of n across a map side of size texels: (i x (1.0 / n)) x (size x 8192) >> 13
// in 16.16, which for sizes such as 96 or 100 falls a texel short of the exact size x i / n
// and so picks other rows and columns. Taken in 64 bits, so no map is too large for it.
static int64_t bounds_sample_line(int i, int n, int32_t size)
{
    int64_t part = (int64_t)i * fx_sdiv(FX_ONE, n * FX_ONE);
    return ((part * ((int64_t)size * 8192)) >> 16) >> 13;
}

static void bounds_sample(const tex_slot* t, uint8_t* kmin, uint8_t* kmax)
{
    int w = t->width, h = t->height;
    int nx = (w + 1) / 2, ny = (h + 1) / 2;
    nx = nx < 1 ? 1 : (nx > 128 ? 128 : nx);
    ny = ny < 1 ? 1 : (ny > 128 ? 128 : ny);
    *kmin = 255;
    *kmax = 0;
    for (int r = 0; r <= ny; r++) {
        int64_t y = bounds_sample_line(r, ny, h);
        y = y < 0 ? 0 : (y >= h ? h - 1 : y);
        for (int c = 0; c <= nx; c++) {
            int64_t x = bounds_sample_line(c, nx, w);
            x = x >= w ? w - 1 : x;
            uint8_t k = t->pixels[(size_t)y * w + x];
            *kmin = k < *kmin ? k : *kmin;
            *kmax = k > *kmax ? k : *kmax;
        }
    }
}

void brush_bounds(const world_brush* b, int32_t mn[3], int32_t mx[3])
{
    int32_t hx = b->half[0], hy = b->half[1];
    int32_t hz = b->type == BRUSH_CYLINDER ? b->half[0] : b->half[2];
    if (b->type != BRUSH_TERRAIN || b->terrain < 0) {
        if (b->type == BRUSH_TERRAIN)
            hy = FX_ONE;
        const int32_t ys[2] = {(int32_t)(0u - (uint32_t)hy), hy};
        bounds_corners(b, hx, hz, ys, 2, mn, mx);
        return;
    }
    const tex_slot* t = b->terrain < TEX_POOL_SLOTS ? tex_pool_slot(TEX_TERRAIN_HEIGHT, b->terrain) : nullptr;
    int has = t && t->pixels && t->width > 0 && t->height > 0;
    if (has) {
        hx = t->width * 4096;
        hz = t->height * 4096;
    } else if (hx <= 0 || hz <= 0) {
        hx = hz = 32 * FX_ONE;
    }
    const int32_t y0[1] = {0};
    bounds_corners(b, hx, hz, y0, 1, mn, mx);
    int32_t s = b->height_scale, lo, hi;
    const world_compiled* w = world_compiled_get();
    int found = 0;
    if (has) {
        if (s == 0) {
            lo = 0;
            hi = 4096;
        } else {
            heightmap_range* e = b->terrain < 768 ? &bounds_ranges[b->terrain] : nullptr;
            uint8_t kmin, kmax;
            if (e && e->pixels == t->pixels && e->width == t->width && e->height == t->height) {
                kmin = e->kmin;
                kmax = e->kmax;
            } else {
                bounds_sample(t, &kmin, &kmax);
                if (e)
                    *e = {t->pixels, t->width, t->height, kmin, kmax};
            }
            int32_t a = kmin * 128 * s, c = kmax * 128 * s;
            lo = a < c ? a : c;
            hi = a < c ? c : a;
        }
    } else {
        lo = 0;
        hi = s == 0 ? 4096 : 0;
        if (w->ready)
            for (int i = 0; i < w->brush_count && !found; i++) {
                const world_brush* o = &w->brushes[i];
                if (o->type == BRUSH_TERRAIN && o->terrain == b->terrain && o->centre[0] == b->centre[0] &&
                    o->centre[2] == b->centre[2] && w->base_count[i] && w->brush_min[i][1] <= w->brush_max[i][1]) {
                    lo = w->brush_min[i][1] - o->centre[1];
                    hi = w->brush_max[i][1] - o->centre[1];
                    found = 1;
                }
            }
        if (!found && s != 0) {
            int32_t c = 255 * 128 * s;
            lo = c < 0 ? c : 0;
            hi = c < 0 ? 0 : c;
        }
    }
    if (hi - lo < 4096)
        hi = lo + 4096;
    mn[1] += lo;
    mx[1] += hi;
}

int mesh_instance_bounds(const scene_mesh_instance* inst, int32_t mn[3], int32_t mx[3])
{
    if (!inst || !inst->loaded || !inst->mesh.vertex_count || !inst->mesh.vertices)
        return 0;
    mat4 m;
    mat4_rotate_euler(inst->rotation[0], inst->rotation[1], inst->rotation[2], &m);
    int32_t a[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, z[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (int i = 0; i < inst->mesh.vertex_count; i++) {
        vec4 p = inst->mesh.vertices[i], t;
        p.w = FX_ONE;
        mat4_mul_vec4(&m, &p, &t);
        int32_t v[3] = {t.x + inst->position.x, t.y + inst->position.y, t.z + inst->position.z};
        for (int k = 0; k < 3; k++) {
            a[k] = v[k] < a[k] ? v[k] : a[k];
            z[k] = v[k] > z[k] ? v[k] : z[k];
        }
    }
    memcpy(mn, a, sizeof a);
    memcpy(mx, z, sizeof z);
    return 1;
}

int scene_bounds(const scene_block* s, int32_t* mn, int32_t* mx)
{
    int32_t a[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, z[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    int any = 0;
    int32_t bmn[3], bmx[3];
    for (int i = 0; i < scene_used(s->brush_count, SCENE_MAX_BRUSHES); i++) {
        brush_bounds(&s->brushes[i], bmn, bmx);
        for (int k = 0; k < 3; k++) {
            a[k] = bmn[k] < a[k] ? bmn[k] : a[k];
            z[k] = bmx[k] > z[k] ? bmx[k] : z[k];
        }
        any = 1;
    }
    for (int i = 0; i < scene_used(s->mesh_count, SCENE_MAX_MESHES); i++) {
        if (s->meshes[i].mesh.zan_count || !mesh_instance_bounds(&s->meshes[i], bmn, bmx))
            continue;
        for (int k = 0; k < 3; k++) {
            a[k] = bmn[k] < a[k] ? bmn[k] : a[k];
            z[k] = bmx[k] > z[k] ? bmx[k] : z[k];
        }
        any = 1;
    }
    if (!any)
        return 0;
    if (mn)
        memcpy(mn, a, sizeof a);
    if (mx)
        memcpy(mx, z, sizeof z);
    return 1;
}

int scene_bounds_checked(const scene_block* s, int32_t* mn, int32_t* mx)
{
    return s ? scene_bounds(s, mn, mx) : 0;
}

// The fixed-point normalise (scale by the largest component, root, divide) with every
// division and the root taken in doubles: each quotient here is below 2^17 with a divisor
// below 2^32, and each root is of a number below 2^36, so a correctly rounded double never
// crosses a whole number and truncates to exactly what the integer operations give.
static vec3 bounds_normalise(int32_t x, int32_t y, int32_t z)
{
    int64_t m = llabs(x);
    m = llabs(y) > m ? llabs(y) : m;
    m = llabs(z) > m ? llabs(z) : m;
    if (m == 0)
        return {0, FX_ONE, 0};
    double dm = (double)m;
    int32_t s[3] = {(int32_t)((double)x * 65536.0 / dm), (int32_t)((double)y * 65536.0 / dm),
                    (int32_t)((double)z * 65536.0 / dm)};
    int64_t sq = 0;
    for (int32_t v : s)
        sq += ((int64_t)v * v) >> 16;
    // One component is +-1.0, so sq lies in 1.0..3.0 and the root in 1.0..1.74: never 0 and
    // never small enough for the division's saturation.
    double len = (double)(int64_t)sqrt((double)(sq << 16));
    return {(int32_t)(s[0] * 65536.0 / len), (int32_t)(s[1] * 65536.0 / len), (int32_t)(s[2] * 65536.0 / len)};
}

// An edge component in 1/256 units, with 32-bit wrap like the rest of the arithmetic.
static int32_t bounds_edge(int32_t p, int32_t q) { return (int32_t)((uint32_t)p - (uint32_t)q) >> 8; }

static int32_t bounds_add(int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); }

// Face normals are summed into the vertex normals in place (32-bit sums, wrapping), so the
// caller zeroes the normals it wants derived; mesh normals (normal_set) are left alone.
void world_compute_normals(world_compiled* w)
{
    if (!w->vertex_count || !w->vertex_normals)
        return;
    vec3* vn = w->vertex_normals;
    const uint8_t* set = w->normal_set;
    for (uint32_t t = 0; t < w->triangle_count; t++) {
        const uint32_t* v = w->triangles[t].v;
        const vec4 *a = &w->positions[v[0]], *b = &w->positions[v[1]], *c = &w->positions[v[2]];
        int32_t e1[3] = {bounds_edge(b->x, a->x), bounds_edge(b->y, a->y), bounds_edge(b->z, a->z)};
        int32_t e2[3] = {bounds_edge(c->x, a->x), bounds_edge(c->y, a->y), bounds_edge(c->z, a->z)};
        int32_t n[3] = {(int32_t)((uint32_t)e1[1] * (uint32_t)e2[2] - (uint32_t)e1[2] * (uint32_t)e2[1]),
                        (int32_t)((uint32_t)e1[2] * (uint32_t)e2[0] - (uint32_t)e1[0] * (uint32_t)e2[2]),
                        (int32_t)((uint32_t)e1[0] * (uint32_t)e2[1] - (uint32_t)e1[1] * (uint32_t)e2[0])};
        if (w->triangle_normals)
            w->triangle_normals[t] = bounds_normalise(n[0], n[1], n[2]);
        if (w->triangle_corners)
            w->triangle_corners[t] = vec3{a->x, a->y, a->z};
        for (int k = 0; k < 3; k++) {
            if (set && set[v[k]])
                continue;
            vec3* o = &vn[v[k]];
            o->x = bounds_add(o->x, n[0]);
            o->y = bounds_add(o->y, n[1]);
            o->z = bounds_add(o->z, n[2]);
        }
    }
    for (uint32_t i = 0; i < w->vertex_count; i++)
        if (!set || !set[i])
            vn[i] = bounds_normalise(vn[i].x, vn[i].y, vn[i].z);
}
