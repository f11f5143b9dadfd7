// shade.cpp -- the tangent frame of a normal- or height-mapped triangle, the light that
// shades it and the half-way direction, scaled to the integers the span fillers use. The
// only floating point of the rasteriser.
#include "engine/render3d/raster/shade.h"

#include <cmath>
#include <cstring>

#include "engine/render3d/raster/span.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"

constexpr float SHADE_UNIT = 7936.0f;   // 31 x 256: a unit vector in the fillers' scale

struct shade_vec {
    float x, y, z;
};

static shade_vec shade_sub(shade_vec a, shade_vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
static shade_vec shade_add(shade_vec a, shade_vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
static shade_vec shade_scale(shade_vec a, float s) { return {a.x * s, a.y * s, a.z * s}; }
static shade_vec shade_div(shade_vec a, float s) { return {a.x / s, a.y / s, a.z / s}; }
static float shade_dot(shade_vec a, shade_vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static shade_vec shade_cross(shade_vec a, shade_vec b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static shade_vec shade_from(const vec3* v)
{
    const float k = 1.0f / 65536.0f;
    return {v->x * k, v->y * k, v->z * k};
}
// Normalised when its squared length exceeds 1e-12, else as it is.
static shade_vec shade_unit(shade_vec v)
{
    float sq = shade_dot(v, v);
    return sq > 1e-12f ? shade_scale(v, 1.0f / sqrtf(sq)) : v;
}

void tri_shade_setup(span_surface* surface, const vec3* p0, const vec3* p1, const vec3* p2,
                     const vec2* t0, const vec2* t1, const vec2* t2, const vec3* normal,
                     const engine_camera* camera, int light_count, const scene_light* lights,
                     const uint8_t* normalmap, const uint8_t* heightmap, int8_t height_amp)
{
    // Clearing the whole record first means the return below leaves the light, highlight,
    // parallax, wave and blend fields at zero, with only the two map pointers set.
    memset(surface, 0, sizeof *surface);
    surface->normalmap = normalmap;
    surface->heightmap = heightmap;
    if (!normalmap && !heightmap)
        return;
    const float k = 1.0f / 65536.0f;
    shade_vec a = shade_from(p0), b = shade_from(p1), c = shade_from(p2);
    shade_vec e1 = shade_sub(b, a), e2 = shade_sub(c, a);
    // Each coordinate in float before the differences: two 16.16 values far apart would
    // overflow an integer difference.
    float du1 = t1->x * k - t0->x * k, dv1 = t1->y * k - t0->y * k;
    float du2 = t2->x * k - t0->x * k, dv2 = t2->y * k - t0->y * k;
    // Doubled signed area of the texture-space triangle: zero when the three texture coordinates
    // are collinear, negative when the texture is mirrored.
    float det = du1 * dv2 - dv1 * du2;

    shade_vec n = normal ? shade_from(normal) : shade_cross(e1, e2);
    float sq = shade_dot(n, n);
    // A degenerate normal, whether given or from the corners' cross product, falls back to +y
    // rather than dividing by nearly zero.
    n = sq > 1e-12f ? shade_scale(n, 1.0f / sqrtf(sq)) : shade_vec{0, 1, 0};

    shade_vec t;
    // Solves e1 = du1 T + dv1 B and e2 = du2 T + dv2 B for T; with du1 = 1, dv1 = 0, du2 = 0, dv2
    // = 1 this gives det = 1 and T = e1.
    if (fabsf(det) > 1e-6f)
        t = shade_div(shade_sub(shade_scale(e1, dv2), shade_scale(e2, dv1)), det);
    else
        t = fabsf(n.x) >= 0.9f ? shade_vec{0, 1, 0} : shade_vec{1, 0, 0};
    // Removing T's component along n keeps the frame orthogonal; a T parallel to n ends near zero
    // and falls back to +x.
    t = shade_sub(t, shade_scale(n, shade_dot(t, n)));
    sq = shade_dot(t, t);
    t = sq > 1e-12f ? shade_scale(t, 1.0f / sqrtf(sq)) : shade_vec{1, 0, 0};
    shade_vec bt = shade_cross(n, t);
    // A mirrored texture flips v, so the bitangent is turned to follow it.
    if (det < 0)
        bt = shade_scale(bt, -1.0f);

    shade_vec centre = shade_scale(shade_add(shade_add(a, b), c), 0.33333334f);
    // With no camera, or the eye at the centroid, the viewer is taken along +z.
    shade_vec view = {0, 0, 1};
    if (camera) {
        const vec4& cp = camera->position;
        shade_vec eye = {cp.x * k, cp.y * k, cp.z * k};
        shade_vec to_eye = shade_sub(eye, centre);
        if (shade_dot(to_eye, to_eye) > 1e-12f)
            view = shade_unit(to_eye);
    }

    shade_vec light = {0.30304578f, 0.80812204f, 0.5050762f};
    if (light_count > 0 && lights) {
        int best = -1;
        // Lights whose squared distance is 1e12 or more are never chosen.
        float best_sq = 1e12f;
        for (int i = 0; i < light_count; i++) {
            const scene_light* l = &lights[i];
            shade_vec pos = {l->position.x * k, l->position.y * k, l->position.z * k};
            shade_vec d = shade_sub(pos, centre);
            float dsq = shade_dot(d, d);
            // Only lights with a cone are tested, and not when the light sits on the centroid,
            // where the direction is undefined.
            if (l->cone_outer != 0 && dsq > 1e-6f) {
                shade_vec dir = {l->spot_dir.x * k, l->spot_dir.y * k, l->spot_dir.z * k};
                float cosine = -shade_dot(d, dir) / sqrtf(dsq);
                if (!(cosine > l->cos_outer * k))
                    continue;   // the centroid lies outside the cone
            }
            // The nearest light that passes wins; on a tie the earlier one stays.
            if (dsq < best_sq) {
                best = i;
                best_sq = dsq;
            }
        }
        if (best >= 0) {
            const scene_light* l = &lights[best];
            shade_vec pos = {l->position.x * k, l->position.y * k, l->position.z * k};
            light = shade_unit(shade_sub(pos, centre));
        }
    }
    // The half-way direction between light and viewer drives the highlight.
    shade_vec half = shade_unit(shade_add(light, view));

    // Dot products of unit vectors with the frame's axes land in -7936..7936.
    surface->light_dir[0] = (int32_t)(SHADE_UNIT * shade_dot(t, light));
    surface->light_dir[1] = (int32_t)(SHADE_UNIT * shade_dot(bt, light));
    surface->light_dir[2] = (int32_t)(SHADE_UNIT * shade_dot(n, light));
    surface->spec_dir[0] = (int32_t)(SHADE_UNIT * shade_dot(t, half));
    surface->spec_dir[1] = (int32_t)(SHADE_UNIT * shade_dot(bt, half));
    surface->spec_dir[2] = (int32_t)(SHADE_UNIT * shade_dot(n, half));
    float nv = shade_dot(n, view);
    // Holding n·v at 0.1 or above caps the parallax at ten times its head-on size and keeps its
    // sign for grazing views.
    if (nv < 0.1f)
        nv = 0.1f;
    // For example, height_amp 2 with view·t = 0.5 and n·v = 0.1 gives parallax_u = 48 × 0.5 / 0.1
    // = 240.
    float s = 24.0f * height_amp;
    surface->parallax_u = (int32_t)(s * shade_dot(view, t) / nv);
    surface->parallax_v = (int32_t)(s * shade_dot(view, bt) / nv);
}
