// light.cpp -- world point lighting: ambient level, sun or moon by the time of day, then the
// lights within range into five colour buckets, with highlights from the falloff curves.
#include "engine/render3d/effects/light.h"

#include "engine/math/fixed.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"

constexpr int32_t LIGHT_TWILIGHT = 0x3332;   // cosine 0.2: full sun above, fading below

// Sun and moon of the last time-of-day angle seen, and what the per-vertex work needs of the
// one that shines: its direction, the coarse direction and its strength in whole levels.
static int32_t light_sun_angle = 0x7FFFFFFF;
static int light_body_on;              // the sun or the moon shines
static vec3 light_body_dir;            // towards the stronger body
static vec3 light_body_coarse;         // the same shifted right by 8 (z is 0)
static int32_t light_body_level;       // its strength >> 16: 1..31
// A falloff curve level v of the body's highlight gives v x 65536 x light_body_level / 31.
static int32_t light_body_highlight[256];
static const pal_tables* light_pal;

static const float light_class_colours[5][3] = {
    {1.0f, 0.92f, 0.78f}, {1.0f, 0.25f, 0.2f}, {0.22f, 1.0f, 0.28f},
    {0.25f, 0.52f, 1.0f}, {1.0f, 0.9f, 0.25f},
};

static void light_sun_set(int32_t angle)
{
    light_sun_angle = angle;
    light_pal = pal_get();
    int32_t c = fx_cos(angle);
    int32_t s = fx_sin(angle);
    int32_t sun_strength = 0;
    int32_t moon_strength = 0;
    if (c > LIGHT_TWILIGHT)
        sun_strength = 31 * FX_ONE;
    else if (c > 10)
        sun_strength = fx_max_b(FX_ONE, fx_sdiv(c, 0x3333) * 31);
    if (c < -LIGHT_TWILIGHT)
        moon_strength = 5 * FX_ONE;
    else if (c < -10)
        moon_strength = fx_max_b(FX_ONE, fx_sdiv(-c, 0x3333) * 5);
    // Only the strongest body of the two shines.
    int32_t strength = 0;
    light_body_on = 1;
    if (sun_strength > 0) {
        light_body_dir = vec3{-s, c, 0};
        strength = sun_strength;
    } else if (moon_strength > 0) {
        light_body_dir = vec3{s, -c, 0};
        strength = moon_strength;
    } else {
        light_body_on = 0;
    }
    light_body_coarse = vec3{light_body_dir.x >> 8, light_body_dir.y >> 8, 0};
    light_body_level = strength >> 16;
    for (int v = 0; v < 256; v++)
        light_body_highlight[v] = (int32_t)((int64_t)v * 65536 * light_body_level / 31);
}

// Inlined: the angle is checked once a lit vertex, and changes once a frame at most.
static inline void light_sun_refresh()
{
    int32_t angle = tod_get_angle();
    if (angle != light_sun_angle)
        light_sun_set(angle);
}

// The 16.16 root of q, a 16.16 square: q << 16 fits 64 bits below 2^48. Beyond (points over
// 65536 units from a light whose radius reaches that far; q stays below 3 x 2^48) the root of
// q times 256 is the root's floor to within 255, and the low eight bits are found one by one.
static int64_t light_root(int64_t q)
{
    if (q < ((int64_t)1 << 48))
        return (int64_t)fx_isqrt((uint64_t)q << 16);
    unsigned __int128 v = (unsigned __int128)q << 16;
    uint64_t r = fx_isqrt((uint64_t)q) << 8;
    for (uint64_t bit = 128; bit; bit >>= 1)
        if ((unsigned __int128)(r + bit) * (r + bit) <= v)
            r += bit;
    return (int64_t)r;
}

// The cosine between the normal and the normalised a + b, 0 when their sum has no length worth
// dividing. The sum is short of length when all its components lie in 0..255 (each shifted
// right by 8 is then 0); otherwise it is normalised as vec3_normalize does. Inlined in both
// callers, which run it once a lit vertex: the call and its register spills are saved.
[[gnu::always_inline]] static inline int32_t light_half_way_cos(const vec3* normal, const vec3* a,
                                                                 const vec3* b)
{
    vec3 h = {a->x + b->x, a->y + b->y, a->z + b->z};
    if ((uint32_t)(h.x | h.y | h.z) < 256)
        return 0;
    vec3 u;
    vec3_normalize(&h, &u);
    return vec3_dot(normal, &u);
}

// A falloff curve entry for the cosine c (16.16, above 0).
static int32_t light_curve(const uint8_t* curve, int32_t c)
{
    int32_t i = (int32_t)(((int64_t)c * 127) >> 16);
    return curve[i > 127 ? 127 : i];
}

// What the sky gives a point: the darkness level (not yet clamped), the direction to the
// camera when one was worked out, and the highlight of the body and of the metal reflection.
struct light_sky {
    int32_t level;
    int have_view;
    vec3 view;
    int64_t w;
};

// The ambient level lowered by the baked sun level (sun_light >= 0) or by the sun or moon on the
// normal. The direction to the camera feeds only the highlight: the body's on a side facing it,
// the metal reflection and, when for_lights, the scene lights'. When the caller takes no
// highlight, or none of them can shine, it is not worked out. Inlined in both callers, so that
// for_lights is a constant there.
[[gnu::always_inline]] static inline void light_sky_point(const vec3* point, const vec3* normal,
                                                          const vec3* n_coarse,
                                                          const engine_camera* camera,
                                                          int want_highlight, int for_lights,
                                                          int sun_light, int roughness,
                                                          int metalness, light_sky* out)
{
    int32_t level = tod_ambient_level();
    int32_t k = 255 - (metalness & 0xFF);
    int body_on = 0;
    if (tod_is_enabled()) {
        light_sun_refresh();
        body_on = light_body_on;
    }
    // The body's coarse direction has no z: the cosine on the normal is its x and y terms.
    int32_t facing = n_coarse->x * light_body_coarse.x + n_coarse->y * light_body_coarse.y;
    int body_lit = body_on && facing > 0;
    if (sun_light >= 0)
        level -= (k * sun_light) >> 8;
    else if (normal && body_lit)
        level -= (int32_t)(((((int64_t)light_body_level * facing) >> 16) * k) >> 8);
    out->level = level;
    out->have_view = 0;
    out->view = vec3{0, 0, 0};
    out->w = 0;

    if (!(want_highlight && normal && camera && (body_lit || (metalness & 0xFF) || for_lights)))
        return;
    // In 64 bits: a point across the world from the camera would overflow the difference.
    int64_t dx = (int64_t)camera->position.x - point->x;
    int64_t dy = (int64_t)camera->position.y - point->y;
    int64_t dz = (int64_t)camera->position.z - point->z;
    int64_t q = (dx >> 8) * (dx >> 8) + (dy >> 8) * (dy >> 8) + (dz >> 8) * (dz >> 8);
    if (q < 1 || q > 0x0FFFFFFF)
        return;
    // The differences are exact whenever q is in range; q >= 1 puts the root at 256 or more,
    // where the reciprocal fits.
    vec3 d = {(int32_t)dx, (int32_t)dy, (int32_t)dz};
    vec3 view;
    vec3_scale(&d, fx_one_over(fx_sqrt((int32_t)q)), &view);
    out->have_view = 1;
    out->view = view;

    int64_t w = 0;
    if (body_lit) {
        int32_t c = light_half_way_cos(normal, &view, &light_body_dir);
        if (c > 0)
            w = light_body_highlight[light_curve(
                light_pal->falloff_curves[(roughness & 0xFF) >> 5], c)];
    }
    if (metalness & 0xFF) {
        int32_t c = vec3_dot(normal, &view);
        if (c > 0) {
            int32_t r = 2 * (int32_t)(((int64_t)normal->y * c) >> 16) - view.y;
            if (r > 0)
                w += (int64_t)(255 - (roughness & 0xFF)) * (8 * (int64_t)r) *
                     (metalness & 0xFF) / 65025;
        }
    }
    out->w = w;
}

static vec3 light_coarse_normal(const vec3* normal)
{
    if (!normal)
        return vec3{0, 0, 0};
    return vec3{normal->x >> 8, normal->y >> 8, normal->z >> 8};
}

int light_point_sky(const vec3* point, const vec3* normal, const engine_camera* camera,
                    int32_t* highlight, int sun_light, int roughness, int metalness)
{
    vec3 n_coarse = light_coarse_normal(normal);
    light_sky sky;
    light_sky_point(point, normal, &n_coarse, camera, highlight != nullptr, 0, sun_light,
                    roughness, metalness, &sky);
    if (highlight)
        *highlight = (int32_t)(sky.w < 31 * FX_ONE ? sky.w : 31 * FX_ONE);
    return fx_clamp_b(sky.level, 0, 31);
}

int light_point_ex(const vec3* point, const vec3* normal, int light_count, scene_light* lights,
                   const engine_camera* camera, int32_t* highlight, int* colour_class,
                   int sun_light, int roughness, int metalness)
{
    if (light_count <= 0 || !lights) {
        if (colour_class)
            *colour_class = 0;
        return light_point_sky(point, normal, camera, highlight, sun_light, roughness, metalness);
    }
    vec3 n_coarse = light_coarse_normal(normal);
    light_sky sky;
    light_sky_point(point, normal, &n_coarse, camera, highlight != nullptr, 1, sun_light,
                    roughness, metalness, &sky);
    int32_t k = 255 - (metalness & 0xFF);
    const uint8_t* curve = pal_get()->falloff_curves[(roughness & 0xFF) >> 5];
    int have_view = sky.have_view;
    vec3 view = sky.view;
    int64_t w = sky.w;
    int32_t bucket[5] = {31 - fx_clamp_b(sky.level, 0, 31), 0, 0, 0, 0};

    for (int i = 0; i < light_count; i++) {
        scene_light* light = &lights[i];
        // The whole radius, however large: the squares, products and the distance are 64-bit.
        int32_t radius = light->radius;
        if (radius <= 0)
            continue;
        int64_t reach = (int64_t)radius << 16;
        int64_t dx = (int64_t)light->position.x - point->x;
        int64_t dy = (int64_t)light->position.y - point->y;
        int64_t dz = (int64_t)light->position.z - point->z;
        if (dx < -reach || dx > reach || dy < -reach || dy > reach || dz < -reach || dz > reach)
            continue;
        int64_t cx = dx >> 8, cy = dy >> 8, cz = dz >> 8;
        int64_t q = cx * cx + cy * cy + cz * cz;
        // q >= radius^2 x 65536 without forming a product that may not fit: the bound is a
        // whole multiple of 65536.
        if ((q >> 16) >= (int64_t)radius * radius)
            continue;
        int64_t dn = 0;
        if (normal) {
            dn = n_coarse.x * cx + n_coarse.y * cy + n_coarse.z * cz;
            if (dn <= 0)
                continue;   // the light is behind the surface
        }
        // q < radius^2 x 65536 keeps dist below radius x 65536: dist / radius fits 16 bits.
        int64_t dist = light_root(q);
        if (dist < 1)
            dist = 1;
        vec4 p4 = {point->x, point->y, point->z, FX_ONE};
        int32_t f = spot_factor(light, &p4, (int32_t)(dist < INT32_MAX ? dist : INT32_MAX));
        if (f <= 0)
            continue;
        // The falloff table's entry for the ratio dist / radius: its falloff over a range of 1.
        int32_t weight = 31 - light_level_falloff((int32_t)(dist / radius), 1);
        if (weight <= 0)
            continue;
        int64_t e = weight;
        if (normal && dn < dist)
            e = dn * weight / dist;
        e = (e * k) >> 8;
        if (f <= 0xFFFF)
            e = (e * f + 0x8000) >> 16;
        if (normal && have_view) {
            int32_t inv = dist <= INT32_MAX ? fx_one_over((int32_t)dist)
                                            : (int32_t)(((uint64_t)1 << 32) / (uint64_t)dist);
            vec3 to_light = {(int32_t)((dx * inv) >> 16), (int32_t)((dy * inv) >> 16),
                             (int32_t)((dz * inv) >> 16)};
            int32_t c = light_half_way_cos(normal, &to_light, &view);
            if (c > 0) {
                int64_t hl = (int64_t)light_curve(curve, c) * 65536 * weight / 31;
                if (f <= 0xFFFF)
                    hl = (hl * f) >> 16;
                w += hl;
            }
        }
        if (e != 0)
            bucket[light->colour_class > 4 ? 0 : light->colour_class] += (int32_t)e;
    }

    int best = 0;
    for (int b = 1; b < 5; b++)
        if (bucket[b] > bucket[best])
            best = b;
    if (colour_class)
        *colour_class = best;
    int32_t sum = bucket[0] + bucket[1] + bucket[2] + bucket[3] + bucket[4];
    if (highlight)
        *highlight = (int32_t)(w < 31 * FX_ONE ? w : 31 * FX_ONE);
    return fx_clamp_b(31 - sum, 0, 31);
}

int light_point(const vec3* point, const vec3* normal, int light_count, scene_light* lights,
                const engine_camera* camera, int32_t* highlight, int* colour_class,
                int sun_light)
{
    return light_point_ex(point, normal, light_count, lights, camera, highlight, colour_class,
                          sun_light, 64, 0);
}

void light_set_colour(scene_light* light, int red, int green, int blue)
{
    if (!light)
        return;
    uint8_t r = (uint8_t)red, g = (uint8_t)green, b = (uint8_t)blue;
    light->red = r;
    light->green = g;
    light->blue = b;
    if (r == 0 && g == 0 && b == 0)
        return;
    int high = r > g ? (r > b ? r : b) : (g > b ? g : b);
    int low = r < g ? (r < b ? r : b) : (g < b ? g : b);
    if (high - low <= 44)
        light->colour_class = 0;
    else if (b > r && b > g)
        light->colour_class = 3;
    else if (g > r)
        light->colour_class = (r > (3 * g) >> 2 && (g >> 1) > b) ? 4 : 2;
    else
        light->colour_class = (g > (3 * r) >> 2 && (r >> 1) > b) ? 4 : 1;
}

void light_get_colour(const scene_light* light, float* red, float* green, float* blue)
{
    float rgb[3];
    if (light && (light->red || light->green || light->blue)) {
        rgb[0] = light->red * 0.003921569f;
        rgb[1] = light->green * 0.003921569f;
        rgb[2] = light->blue * 0.003921569f;
    } else {
        uint32_t c = light ? light->colour_class : 0;
        const float* pick = light_class_colours[c >= 1 && c <= 4 ? c : 0];
        rgb[0] = pick[0];
        rgb[1] = pick[1];
        rgb[2] = pick[2];
    }
    if (red)
        *red = rgb[0];
    if (green)
        *green = rgb[1];
    if (blue)
        *blue = rgb[2];
}

int light_sky_base_level()
{
    int32_t b = tod_ambient_level();
    if (tod_is_enabled()) {
        int32_t c = fx_cos(tod_get_angle());
        if (c > 13106)
            b -= 31;
        else if (c > 10)
            b -= fx_max_b(1, (int32_t)(((int64_t)fx_sdiv(c, 13107) * (31 * FX_ONE)) >> 32));
        else if (c < -13106)
            b -= 5;
        else if (c < -10)
            b -= fx_max_b(1, (int32_t)(((int64_t)fx_sdiv(-c, 13107) * (5 * FX_ONE)) >> 32));
    }
    return fx_clamp_b(b, 0, 31);
}

int light_list_level(int base, const vec4* point, int light_count, scene_light* lights)
{
    int level = base;
    for (int i = 0; lights && i < light_count; i++) {
        scene_light* light = &lights[i];
        int32_t d = vec4_dist(point, &light->position);
        int l = light_level_falloff(d, light->radius);
        if (light->cone_outer != 0 && l <= 30) {
            int64_t f = spot_factor(light, point, d);
            l = 31 - (int)(((31 - l) * f + 0x8000) >> 16);
        }
        if (l < level)
            level = l;
    }
    return level;
}
