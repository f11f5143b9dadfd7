// fog.cpp -- depth fog and spot-light cones.
#include "engine/video/fog.h"

#include "engine/math/fixed.h"
#include "engine/render3d/render3d.h"

// Holds one depth-fog setting in file state and derives the cone data of scene lights.
// fog_set_range turns near and far into reciprocals and a scale, so that fog_level maps a depth to
// a level that is linear in 1/depth, from 0 at near to 31 at far. fog_reset, or a rejected range,
// turns fog off. spot_set and spot_update clamp a light's cone angles and derive its direction and
// cone cosines, which spot_factor reads to weight a lit point.
static int32_t fog_on;
static int32_t fog_inv_near;
static int32_t fog_inv_far;
static int32_t fog_scale;

void fog_set_range(int32_t near, int32_t far)
{
    if (near > 0 && near < far) {
        fog_inv_near = fx_sdiv(FX_ONE, near);
        fog_inv_far = fx_sdiv(FX_ONE, far);
        int32_t difference = fog_inv_near - fog_inv_far;
        if (difference > 0) {
            // The scale makes the whole gap between the two reciprocals worth 31.0 levels; a gap
            // that rounds to zero leaves fog off.
            fog_scale = fx_sdiv(31 * FX_ONE, difference);
            fog_on = 1;
            return;
        }
    }
    // A rejected range switches fog off but keeps the old reciprocals and scale, which
    // fog_get_params still returns.
    fog_on = 0;
}

void fog_reset()
{
    fog_on = 0;
    fog_inv_near = 0;
    fog_inv_far = 0;
    fog_scale = 0;
}

int fog_enabled()
{
    return fog_on;
}

int fog_level(int32_t depth)
{
    if (!fog_on || depth <= 0)
        return 0;
    // Example: near 1.0 and far 5.0 give 1/near 65536, 1/far 13107 and a scale near 38.75; depth
    // 2.0 then gives (65536 - 32768) × 38.75, about 19.4, so level 19.
    int64_t v = ((int64_t)(fog_inv_near - fx_div(FX_ONE, depth)) * fog_scale) >> 16;
    // Anything from 32.0 up stays at level 31.
    if (v > 0x1FFFFF)
        return 31;
    if (v < 0)
        return 0;
    return (int)(v >> 16);
}

void fog_get_params(int32_t* inv_near, int32_t* inv_far, int32_t* scale)
{
    if (inv_near)
        *inv_near = fog_inv_near;
    if (inv_far)
        *inv_far = fog_inv_far;
    if (scale)
        *scale = fog_scale;
}

static int32_t spot_mul(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a * b) >> 16);
}

static void spot_derive(scene_light* light)
{
    // Pitch is held to ±90 degrees; yaw turns about y, so yaw 0 and pitch 0 aim along +z, and
    // pitch 90 aims along +y.
    if (light->spot_pitch < -90)
        light->spot_pitch = -90;
    if (light->spot_pitch > 90)
        light->spot_pitch = 90;
    int32_t p = fx_deg_to_rad(light->spot_pitch * FX_ONE);
    int32_t y = fx_deg_to_rad(light->spot_yaw * FX_ONE);
    int32_t cp = fx_cos(p);
    light->spot_dir = {spot_mul(fx_sin(y), cp), fx_sin(p), spot_mul(fx_cos(y), cp)};
    light->cos_inner = fx_cos(fx_deg_to_rad(light->cone_inner * FX_ONE));
    light->cos_outer = fx_cos(fx_deg_to_rad(light->cone_outer * FX_ONE));
}

static void spot_omni(scene_light* light)
{
    light->spot_dir = {0, -FX_ONE, 0};
    light->cos_inner = FX_ONE;
    light->cos_outer = -FX_ONE;
}

void spot_set(scene_light* light, int pitch, int yaw, int inner, int outer)
{
    if (!light)
        return;
    light->spot_pitch = (int16_t)pitch;
    light->spot_yaw = (int16_t)yaw;
    if (outer <= 0) {
        light->cone_inner = 0;
        light->cone_outer = 0;
        spot_omni(light);
        return;
    }
    // Outer is held below 90 and inner below outer, so cos_inner stays above cos_outer and the
    // blend in spot_factor never divides by zero.
    if (outer > 89)
        outer = 89;
    if (inner < 0)
        inner = 0;
    else if (inner >= outer)
        inner = outer - 1;
    light->cone_outer = (uint8_t)outer;
    light->cone_inner = (uint8_t)inner;
    spot_derive(light);
}

void spot_update(scene_light* light)
{
    if (!light)
        return;
    if (light->cone_outer == 0) {
        spot_omni(light);
        return;
    }
    // The cone fields can be set directly, so the same clamps are applied again before deriving.
    if (light->cone_outer > 89)
        light->cone_outer = 89;
    if (light->cone_inner >= light->cone_outer)
        light->cone_inner = (uint8_t)(light->cone_outer - 1);
    spot_derive(light);
}

int32_t spot_factor(scene_light* light, const vec4* point, int32_t distance)
{
    if (!light || !point || light->cone_outer == 0)
        return FX_ONE;
    // An all-zero direction means nothing has been derived yet; it is derived here, which changes
    // the light.
    if (light->spot_dir.x == 0 && light->spot_dir.y == 0 && light->spot_dir.z == 0)
        spot_update(light);
    if (distance <= 0)
        return FX_ONE;
    const vec3& d = light->spot_dir;
    int32_t g = spot_mul(d.x, point->x - light->position.x) +
                spot_mul(d.y, point->y - light->position.y) +
                spot_mul(d.z, point->z - light->position.z);
    if (g <= 0)
        return 0; // behind the light
    // g is the offset's length along the spot direction, so dividing by distance gives the cosine
    // of the angle off the axis, when distance is the offset's length.
    int32_t c = fx_sdiv(g, distance);
    if (c <= light->cos_outer)
        return 0;
    if (c >= light->cos_inner)
        return FX_ONE;
    // Between the two cones, the position is squared: cos_outer 0.8, cos_inner 0.9 and c 0.85 give
    // f 0.5 and a factor of 0.25.
    int32_t f = fx_sdiv(c - light->cos_outer, light->cos_inner - light->cos_outer);
    if (f <= 0)
        return 0;
    if (f >= FX_ONE)
        return FX_ONE;
    return spot_mul(f, f); // a smooth, squared edge
}

int32_t light_level_falloff_fine(int32_t distance, int32_t range)
{
    if (range <= 0)
        return 1984;
    // A Q16 root of 1.0 gives 65536 × 31 >> 10 = 1984, which is 31 in 64ths. Smaller q give a
    // level that rises with the square root of q, from 0 at distance 0, and anything at or past
    // range gives 1984.
    int32_t q = fx_sdiv(distance > 0 ? distance : 0, (int32_t)((int64_t)range * 65536));
    if (q <= 0xFFFF) {
        int64_t c = (int64_t)fx_sqrt(q) * 31;
        if (c <= 2032639)
            return (int32_t)(c >> 10);
    }
    return 1984;
}
