// Vertex lighting against the plain form it was reworked from, kept here as the reference: over
// random points, normals, cameras, lights, spots, sun and moon angles and materials, the level,
// highlight and colour class must come out bit for bit the same, so that no picture moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"

namespace {

// The reference sun state is cached per time-of-day angle; starting from this value makes the
// first refresh compute it.
int32_t ref_sun_angle = 0x7FFFFFFF;
vec3 ref_sun_dir, ref_moon_dir, ref_sun_coarse, ref_moon_coarse;
int32_t ref_sun_strength, ref_moon_strength;

// The results land in the globals above, which ref_light_point_ex reads, so that function calls
// this first whenever time of day is on.
void ref_sun_refresh()
{
    int32_t angle = tod_get_angle();
    if (angle == ref_sun_angle)
        return;
    ref_sun_angle = angle;
    int32_t c = fx_cos(angle);
    int32_t s = fx_sin(angle);
    // The sun direction is (-sin, cos, 0) and the moon points the opposite way. The coarse copies
    // are shifted right by 8, so a coarse dot of two unit vectors is about 65536 and fits in 32
    // bits.
    ref_sun_dir = vec3{-s, c, 0};
    ref_moon_dir = vec3{s, -c, 0};
    ref_sun_coarse = vec3{-s >> 8, c >> 8, 0};
    ref_moon_coarse = vec3{s >> 8, -c >> 8, 0};
    ref_sun_strength = 0;
    ref_moon_strength = 0;
    // Above a cosine of 0x3332, a fifth of ONE, the sun is at full strength, 31 levels. Below that
    // it fades with c / 0x3333; for example, c = 0x1999 gives about half, 15.5 levels, and
    // fx_max_b keeps the result from falling below FX_ONE.
    if (c > 0x3332)
        ref_sun_strength = 31 * FX_ONE;
    else if (c > 10)
        ref_sun_strength = fx_max_b(FX_ONE, fx_sdiv(c, 0x3333) * 31);
    if (c < -0x3332)
        ref_moon_strength = 5 * FX_ONE;
    else if (c < -10)
        ref_moon_strength = fx_max_b(FX_ONE, fx_sdiv(-c, 0x3333) * 5);
}

// This ignores z; both sun and moon directions have z = 0, so for them it equals the full coarse
// dot.
int32_t ref_dot_xy(const vec3* a, const vec3* b) { return a->x * b->x + a->y * b->y; }

int32_t ref_dot_coarse(const vec3* a, const vec3* b)
{
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

// Normalises the sum of two directions. It returns 0, leaving out untouched, when every component
// of the sum shifted right by 8 is zero, that is, all lie in 0..255 (a negative one shifts to -1
// and counts). Nearly opposite inputs are therefore never normalised.
int ref_half_way(const vec3* a, const vec3* b, vec3* out)
{
    vec3 h = {a->x + b->x, a->y + b->y, a->z + b->z};
    int64_t sq = (int64_t)(h.x >> 8) * (h.x >> 8) + (int64_t)(h.y >> 8) * (h.y >> 8) +
                 (int64_t)(h.z >> 8) * (h.z >> 8);
    if (sq <= 0)
        return 0;
    vec3_normalize(&h, out);
    return 1;
}

// Maps a 16.16 cosine onto the 128-entry falloff curve: 65536 gives index 127 and 32768 gives 63.
// Larger values are clamped to 127, and callers pass only c > 0.
int32_t ref_curve(const uint8_t* curve, int32_t c)
{
    int32_t i = (int32_t)(((int64_t)c * 127) >> 16);
    return curve[i > 127 ? 127 : i];
}

// Returns a darkness level from 0 to 31: ambient, less the sun or sun_light, less the summed light
// buckets. The highlight is capped at 31 * FX_ONE, and the colour class is the bucket with the
// largest share.
int ref_light_point_ex(const vec3* point, const vec3* normal, int light_count,
                       scene_light* lights, const engine_camera* camera, int32_t* highlight,
                       int* colour_class, int sun_light, int roughness, int metalness)
{
    int32_t level = tod_ambient_level();
    // Metalness takes diffuse light away: k scales every diffuse term by (255 - metalness) / 256.
    int32_t k = 255 - (metalness & 0xFF);
    int32_t bucket[5] = {0, 0, 0, 0, 0};
    if (highlight)
        *highlight = 0;
    if (colour_class)
        *colour_class = 0;
    // The top three bits of the roughness byte pick one of the eight falloff curves.
    const uint8_t* curve = pal_get()->falloff_curves[(roughness & 0xFF) >> 5];

    int have_view = 0;
    vec3 view = {0, 0, 0};
    if (normal && camera) {
        int64_t dx = (int64_t)camera->position.x - point->x;
        int64_t dy = (int64_t)camera->position.y - point->y;
        int64_t dz = (int64_t)camera->position.z - point->z;
        // The distance is computed in 64 bits and coarsened by 8. A camera on the point (q = 0),
        // or one too far for a 32-bit root, leaves no view vector, so every highlight below is
        // skipped.
        int64_t q = (dx >> 8) * (dx >> 8) + (dy >> 8) * (dy >> 8) + (dz >> 8) * (dz >> 8);
        vec3 d = {(int32_t)dx, (int32_t)dy, (int32_t)dz};
        if (q >= 1 && q <= 0x0FFFFFFF) {
            int32_t root = fx_sqrt((int32_t)q);
            if (root > 0) {
                int32_t inv = fx_sdiv(FX_ONE, root);
                vec3_scale(&d, inv, &view);
                have_view = 1;
            }
        }
    }
    vec3 n_coarse = {0, 0, 0};
    if (normal)
        n_coarse = vec3{normal->x >> 8, normal->y >> 8, normal->z >> 8};

    int tod_on = tod_is_enabled();
    if (tod_on)
        ref_sun_refresh();

    const vec3* body = nullptr;
    const vec3* body_coarse = nullptr;
    int32_t strength = 0;
    if (tod_on) {
        if (ref_sun_strength > 0) {
            body = &ref_sun_dir;
            body_coarse = &ref_sun_coarse;
            strength = ref_sun_strength;
        } else if (ref_moon_strength > 0) {
            body = &ref_moon_dir;
            body_coarse = &ref_moon_coarse;
            strength = ref_moon_strength;
        }
    }
    // An explicit sun_light overrides the sky. For example, 20 with no metalness takes 20 * 255 >>
    // 8 = 19 levels off. Any negative value, not only -1, falls through to the sun or moon.
    if (sun_light >= 0) {
        level -= (k * sun_light) >> 8;
    } else if (normal && body) {
        int32_t d = ref_dot_xy(&n_coarse, body_coarse);
        if (d > 0)
            level -= (int32_t)(((((int64_t)(strength >> 16) * d) >> 16) * k) >> 8);
    }

    int64_t w = 0;
    if (have_view) {
        vec3 h;
        // The sun highlight needs the surface to face the body and the view-plus-body sum to be
        // long enough to normalise.
        if (body && ref_dot_coarse(&n_coarse, body_coarse) > 0 && ref_half_way(&view, body, &h)) {
            int32_t c = vec3_dot(normal, &h);
            if (c > 0)
                w = (int64_t)ref_curve(curve, c) * 65536 * (strength >> 16) / 31;
        }
        if (metalness & 0xFF) {
            int32_t c = vec3_dot(normal, &view);
            if (c > 0) {
                // This is the y component of the view reflected about the normal, 2(n·v)n - v. A
                // reflection pointing upward adds a mirror term, scaled by smoothness and
                // metalness over 255 * 255.
                int32_t r = 2 * (int32_t)(((int64_t)normal->y * c) >> 16) - view.y;
                if (r > 0)
                    w += (int64_t)(255 - (roughness & 0xFF)) * (8 * (int64_t)r) *
                         (metalness & 0xFF) / 65025;
            }
        }
    }

    level = fx_clamp_b(level, 0, 31);
    bucket[0] = 31 - level;
    // With no lights, the colour class stays 0 and only the sky terms decide the level.
    if (light_count <= 0 || !lights) {
        if (highlight)
            *highlight = (int32_t)(w < 31 * FX_ONE ? w : 31 * FX_ONE);
        return level;
    }

    for (int i = 0; i < light_count; i++) {
        scene_light* light = &lights[i];
        int32_t radius = light->radius;
        if (radius <= 0)
            continue;
        int64_t reach = (int64_t)radius << 16;
        int64_t dx = (int64_t)light->position.x - point->x;
        int64_t dy = (int64_t)light->position.y - point->y;
        int64_t dz = (int64_t)light->position.z - point->z;
        // A per-axis box test in 64 bits rejects far lights before anything is squared.
        if (dx < -reach || dx > reach || dy < -reach || dy > reach || dz < -reach || dz > reach)
            continue;
        vec3 d = {(int32_t)dx, (int32_t)dy, (int32_t)dz};
        int64_t cx = dx >> 8, cy = dy >> 8, cz = dz >> 8;
        int64_t q = cx * cx + cy * cy + cz * cz;
        // Coarse units are 256 per world unit, so the radius squared is scaled by 65536; a radius
        // of 10 allows q below 6,553,600.
        if (q >= (int64_t)radius * radius * 65536)
            continue;
        int64_t dn = 0;
        if (normal) {
            dn = n_coarse.x * cx + n_coarse.y * cy + n_coarse.z * cz;
            if (dn <= 0)
                continue;
        }
        // q is in 1/256 units squared, so shifting it by 16 gives a 16.16 distance. For example, 3
        // units: cx = 768, q = 589824, and the root is 196608.
        int64_t dist = (int64_t)fx_isqrt((uint64_t)q << 16);
        if (dist < 1)
            dist = 1;
        vec4 p4 = {point->x, point->y, point->z, FX_ONE};
        int32_t f = spot_factor(light, &p4, (int32_t)dist);
        if (f <= 0)
            continue;
        // The distance as a 16.16 fraction of the radius; at or beyond the radius the light is
        // skipped.
        int64_t ratio = dist / radius;
        if (ratio > 0xFFFF)
            continue;
        // The square-root falloff runs in doubles. At a quarter of the radius, ratio >> 8 is 64,
        // the root is 0.5, and the weight is 31 - 15 = 16.
        int32_t weight = 31 - (int32_t)floor(31.0 * sqrt((ratio >> 8) / 256.0));
        if (weight <= 0)
            continue;
        int64_t e = weight;
        // dn and dist share the 16.16 scale, so dn / dist is the cosine; a light within the
        // normal's reach at full cosine keeps its whole weight.
        if (normal && dn < dist)
            e = dn * weight / dist;
        e = (e * k) >> 8;
        // The spot factor counts as full above 0xFFFF; below that it scales the diffuse term with
        // rounding, while the highlight below truncates.
        if (f <= 0xFFFF)
            e = (e * f + 0x8000) >> 16;
        if (normal && have_view) {
            vec3 to_light;
            vec3_scale(&d, fx_sdiv(FX_ONE, (int32_t)dist), &to_light);
            vec3 h;
            if (ref_half_way(&to_light, &view, &h)) {
                int32_t c = vec3_dot(normal, &h);
                if (c > 0) {
                    int64_t hl = (int64_t)ref_curve(curve, c) * 65536 * weight / 31;
                    if (f <= 0xFFFF)
                        hl = (hl * f) >> 16;
                    w += hl;
                }
            }
        }
        if (e != 0)
            bucket[light->colour_class > 4 ? 0 : light->colour_class] += (int32_t)e;
    }

    int best = 0;
    // The strict comparison keeps the lowest bucket on ties, so ambient wins a tie.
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

// A 64-bit linear congruential generator; each call returns the high 32 bits of the new state, so
// every seed replays the same cases.
struct draws {
    uint64_t s;
    uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(s >> 32);
    }
    // Inclusive on both ends: range(-5, 400) can return -5 and 400.
    int32_t range(int32_t lo, int32_t hi) { return lo + (int32_t)(next() % (uint32_t)(hi - lo + 1)); }
    int32_t any()
    {
        // A bit width is drawn from 0 to 32, then a value that wide with a random sign, which
        // spreads magnitudes across every scale. Width 0 is handled separately so the shift by 32
        // never happens.
        uint32_t bits = next() % 33;
        uint32_t v = bits == 0 ? 0 : next() >> (32 - bits);
        return next() & 1 ? (int32_t)(0u - v) : (int32_t)v;
    }
};

// A unit-ish normal as meshes and terrain carry, or now and then any vector up to four units
// long a side (longer ones overflow the coarse products, as they always have).
vec3 random_normal(draws* g)
{
    // One draw in eight comes from any() >> 13, which covers up to about 2^18, four units a side.
    if (g->next() % 8 == 0)
        return vec3{g->any() >> 13, g->any() >> 13, g->any() >> 13};
    for (;;) {
        double x = g->range(-1000, 1000), y = g->range(-1000, 1000), z = g->range(-1000, 1000);
        double len = sqrt(x * x + y * y + z * z);
        // Rejection sampling: near-zero vectors are drawn again, and the rest are scaled to unit
        // length in 16.16.
        if (len > 1)
            return vec3{(int32_t)(x / len * 65536), (int32_t)(y / len * 65536),
                        (int32_t)(z / len * 65536)};
    }
}

// Whole units spread around 0 at scale, in 16.16.
int32_t near(draws* g, int32_t scale) { return g->range(-scale * 256, scale * 256) * 256; }

// A point near p; wrapping as the engine's registers do when p lies at the edge of the range.
int32_t beside(int32_t p, int32_t offset) { return (int32_t)((uint32_t)p + (uint32_t)offset); }

struct LightExact : ::testing::Test {
    static void SetUpTestSuite()
    {
        fx_init_trig_tables();
        // A grey ramp is enough for the falloff curves the highlights read.
        static uint8_t palette[768];
        for (int i = 0; i < 256; i++)
            palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = (uint8_t)(i >> 2);
        // The falloff curves read by ref_curve and the engine code are built from this palette
        // once per suite.
        light_build_falloff(palette);
    }
    void TearDown() override
    {
        // Time of day is global state, so each test ends with it switched off.
        tod_set_enabled(0);
    }
};

// One random case: both forms lit on their own copies of the lights (a spot's direction is
// derived on first use), with and without each output.
void check_case(draws* g, int n)
{
    scene_light lights[6];
    // Zero to six lights, within the six slots of the array.
    int count = (int)(g->next() % 7);
    vec3 point = {near(g, 64), near(g, 8), near(g, 64)};
    if (g->next() % 16 == 0)
        point = vec3{g->any(), g->any(), g->any()};
    for (int i = 0; i < count; i++) {
        scene_light l{};
        int32_t scale = g->next() % 4 == 0 ? 200 : 12;
        l.position = vec4{beside(point.x, near(g, scale)), beside(point.y, near(g, scale)),
                          beside(point.z, near(g, scale)), FX_ONE};
        // Some radii are zero or negative, to reach the skip, and some run up to 400.
        l.radius = g->next() % 5 == 0 ? g->range(-5, 400) : g->range(1, 40);
        // Classes 5 and 6 reach the fold into bucket 0.
        l.colour_class = (uint32_t)g->range(0, 6);
        if (g->next() % 3 == 0) {
            l.cone_outer = (uint8_t)g->range(1, 89);
            l.cone_inner = (uint8_t)g->range(0, l.cone_outer);
            l.spot_pitch = (int16_t)g->range(-90, 90);
            l.spot_yaw = (int16_t)g->range(-180, 180);
        }
        lights[i] = l;
    }
    scene_light mine[6], theirs[6];
    for (int i = 0; i < count; i++)
        mine[i] = theirs[i] = lights[i];

    engine_camera camera{};
    camera.position = vec4{beside(point.x, near(g, 40)), beside(point.y, near(g, 10)),
                           beside(point.z, near(g, 40)), FX_ONE};
    if (g->next() % 10 == 0)
        camera.position = vec4{g->any(), g->any(), g->any(), FX_ONE};
    // A camera exactly on the point gives q = 0, the case with no view vector.
    if (g->next() % 50 == 0)
        camera.position = vec4{point.x, point.y, point.z, FX_ONE};
    vec3 normal = random_normal(g);
    int has_normal = g->next() % 10 != 0;
    int has_camera = g->next() % 10 != 0;
    int sun = g->next() % 3 == 0 ? -1 : g->range(-3, 40);
    int roughness = g->next() % 4 == 0 ? g->any() : g->range(0, 255);
    int metalness = g->next() % 2 == 0 ? 0 : g->next() % 4 == 0 ? g->any() : g->range(0, 255);
    // Bit 0 and bit 1 pick whether each output pointer is null; the -7 sentinels show that
    // untouched outputs match too.
    int outputs = (int)(g->next() % 4);

    int32_t hl_a = -7, hl_b = -7;
    int cls_a = -7, cls_b = -7;
    int level_a = light_point_ex(&point, has_normal ? &normal : nullptr, count, mine,
                                 has_camera ? &camera : nullptr, outputs & 1 ? &hl_a : nullptr,
                                 outputs & 2 ? &cls_a : nullptr, sun, roughness, metalness);
    int level_b = ref_light_point_ex(&point, has_normal ? &normal : nullptr, count, theirs,
                                     has_camera ? &camera : nullptr, outputs & 1 ? &hl_b : nullptr,
                                     outputs & 2 ? &cls_b : nullptr, sun, roughness, metalness);
    ASSERT_EQ(level_a, level_b) << "case " << n;
    ASSERT_EQ(hl_a, hl_b) << "case " << n;
    ASSERT_EQ(cls_a, cls_b) << "case " << n;
    for (int i = 0; i < count; i++) {
        // Both copies must come back with the same spot fields derived from them.
        ASSERT_EQ(mine[i].spot_dir.x, theirs[i].spot_dir.x) << "case " << n;
        ASSERT_EQ(mine[i].cos_outer, theirs[i].cos_outer) << "case " << n;
    }

    // The entry for points no light reaches, on the same case without its lights.
    int32_t hl_sky = -7, hl_ref = -7;
    int cls_ref = -7;
    int level_sky = light_point_sky(&point, has_normal ? &normal : nullptr,
                                    has_camera ? &camera : nullptr, outputs & 1 ? &hl_sky : nullptr,
                                    sun, roughness, metalness);
    int level_ref = ref_light_point_ex(&point, has_normal ? &normal : nullptr, 0, nullptr,
                                       has_camera ? &camera : nullptr,
                                       outputs & 1 ? &hl_ref : nullptr, &cls_ref, sun, roughness,
                                       metalness);
    ASSERT_EQ(level_sky, level_ref) << "case " << n;
    ASSERT_EQ(hl_sky, hl_ref) << "case " << n;
    // With no lights, the class must stay 0.
    ASSERT_EQ(cls_ref, 0) << "case " << n;
}

} // namespace

TEST_F(LightExact, SameResultsOverRandomScenesAcrossTheDay)
{
    // Fixed seeds make a failing case number reproducible.
    draws g{23};
    tod_set_paused(1);
    // Every time-of-day step around the clock, twilight fade and night included, then off.
    for (int step = 0; step <= 256; step++) {
        tod_set_enabled(step < 256);
        // 257 steps: 256 angles around the clock, each with up to 1600 of jitter, then one step
        // with time of day off; 6000 cases each.
        tod_set_angle(step * (FX_TWO_PI_Q16 / 256) + g.range(0, 1600));
        for (int i = 0; i < 6000; i++)
            check_case(&g, step * 6000 + i);
    }
}

TEST_F(LightExact, SameResultsAtTwilightAngles)
{
    // The sun's strength fades through the last fifth of its cosine: angles right there.
    draws g{29};
    tod_set_paused(1);
    tod_set_enabled(1);
    for (int i = 0; i < 400; i++) {
        int32_t quarter = FX_HALF_PI_Q16 + (i & 1 ? FX_PI_Q16 : 0);   // dusk, then dawn
        // Up to 14000 either side of a quarter turn keeps the cosine near zero, in the fade band
        // of ref_sun_refresh.
        tod_set_angle(quarter + g.range(-14000, 14000));
        for (int j = 0; j < 500; j++)
            check_case(&g, i * 500 + j);
    }
}

TEST_F(LightExact, SameResultsWhereViewAndLightAlmostCancel)
{
    // The camera right under a point the noon sun and a light straight above shine on: the
    // half-way sums come out a few steps long, around the "too short to divide" edge.
    tod_set_paused(1);
    tod_set_enabled(1);
    tod_set_angle(0);
    vec3 point = {5 * FX_ONE, 2 * FX_ONE, -3 * FX_ONE};
    const vec3 normals[] = {{0, 65536, 0}, {2000, 65500, 0}, {46341, 46341, 0}, {0, 46341, 46341},
                            {-30000, 58000, 9000}};
    for (const vec3& up : normals) {
        for (int32_t dy = 1; dy <= 40; dy += 13)
            for (int32_t dx = -600; dx <= 600; dx += 7)
                for (int32_t dz = -600; dz <= 600; dz += 53) {
                    engine_camera camera{};
                    camera.position = vec4{point.x + dx, point.y - dy * FX_ONE, point.z + dz,
                                           FX_ONE};
                    scene_light mine{}, theirs{};
                    // The light sits three units above and drifts opposite the camera in x, so its
                    // direction and the view nearly cancel in the half-way sum.
                    mine.position = vec4{point.x - dx / 3, point.y + 3 * FX_ONE, point.z, FX_ONE};
                    mine.radius = 10;
                    mine.colour_class = 2;
                    theirs = mine;
                    int32_t hl_a = -7, hl_b = -7;
                    int cls_a = -7, cls_b = -7;
                    int a = light_point_ex(&point, &up, 1, &mine, &camera, &hl_a, &cls_a, -1,
                                           dx & 255, dz & 255);
                    int b = ref_light_point_ex(&point, &up, 1, &theirs, &camera, &hl_b, &cls_b,
                                               -1, dx & 255, dz & 255);
                    ASSERT_EQ(a, b) << dx << " " << dy << " " << dz;
                    ASSERT_EQ(hl_a, hl_b) << dx << " " << dy << " " << dz;
                    ASSERT_EQ(cls_a, cls_b) << dx << " " << dy << " " << dz;
                    // The sun alone: the view against the sun's direction.
                    int32_t hl_sky = -7, hl_ref = -7;
                    int cls_ref = -7;
                    int sky = light_point_sky(&point, &up, &camera, &hl_sky, -1, dx & 255,
                                              dz & 255);
                    int ref = ref_light_point_ex(&point, &up, 0, nullptr, &camera, &hl_ref,
                                                 &cls_ref, -1, dx & 255, dz & 255);
                    ASSERT_EQ(sky, ref) << dx << " " << dy << " " << dz;
                    ASSERT_EQ(hl_sky, hl_ref) << dx << " " << dy << " " << dz;
                }
    }
}
