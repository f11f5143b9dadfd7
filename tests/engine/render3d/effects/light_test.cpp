// World point lighting: ambient and flat sun, the sun and moon strengths, light falloff into
// colour buckets, the class tie rule, colour classes from RGB, and the flat sky base level.
#include <gtest/gtest.h>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"

namespace {

struct Light : ::testing::Test {
    static void SetUpTestSuite() { fx_init_trig_tables(); }
    void SetUp() override
    {
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_angle(0);   // noon: ambient 16
    }
    static scene_light point_light(int32_t x, int32_t y, int32_t z, int radius, int cls)
    {
        scene_light l{};
        l.position = vec4{x, y, z, FX_ONE};
        l.radius = radius;
        l.colour_class = (uint32_t)cls;
        return l;
    }
};

TEST_F(Light, AmbientAndFlatSunLight)
{
    tod_set_enabled(0);   // ambient 31, no sun
    vec3 p = {0, 0, 0};
    int32_t hl = -1;
    int cls = -1;
    EXPECT_EQ(light_point_ex(&p, nullptr, 0, nullptr, nullptr, &hl, &cls, 0, 64, 0), 31);
    EXPECT_EQ(hl, 0);
    EXPECT_EQ(cls, 0);
    EXPECT_EQ(light_point_ex(&p, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 10, 64, 0),
              31 - 9);
    EXPECT_EQ(light_point_ex(&p, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 10, 64, 255), 31);
    tod_set_enabled(1);
    tod_tick(0);
    EXPECT_EQ(light_point(&p, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0), 16);
}

TEST_F(Light, SunAtNoonAndMoonAtMidnightOnAnUpwardNormal)
{
    vec3 p = {0, 0, 0}, up = {0, FX_ONE, 0}, wall = {FX_ONE, 0, 0};
    // Noon: ambient 16, sun strength 31 on an upward normal brightens to 0.
    EXPECT_EQ(light_point_ex(&p, &up, 0, nullptr, nullptr, nullptr, nullptr, -1, 64, 0), 0);
    EXPECT_EQ(light_point_ex(&p, &wall, 0, nullptr, nullptr, nullptr, nullptr, -1, 64, 0), 16);
    // Midnight: ambient 31, the moon (5.0) from below the far side lights an upward normal.
    tod_set_angle(205888);
    int level = light_point_ex(&p, &up, 0, nullptr, nullptr, nullptr, nullptr, -1, 64, 0);
    EXPECT_EQ(level, 31 - ((5 * 255 * 256 / 256) >> 8));   // 31 - 4 (5 x 255 >> 8)
}

TEST_F(Light, PointLightFallsOffIntoItsBucket)
{
    tod_set_enabled(0);   // ambient 31: brightness 0 before the lights
    vec3 p = {0, 0, 0}, up = {0, FX_ONE, 0};
    scene_light l = point_light(0, 5 * FX_ONE, 0, 10, 2);
    int cls = -1;
    // Ratio 0.5: table entry 21, W = 10, E = 10 x 255 >> 8 = 9.
    EXPECT_EQ(light_point_ex(&p, &up, 1, &l, nullptr, nullptr, &cls, 0, 64, 0), 31 - 9);
    EXPECT_EQ(cls, 2);
    l.position.y = 10 * FX_ONE;
    EXPECT_EQ(light_point_ex(&p, &up, 1, &l, nullptr, nullptr, &cls, 0, 64, 0), 31);
    // Behind the surface: nothing.
    l.position.y = -5 * FX_ONE;
    EXPECT_EQ(light_point_ex(&p, &up, 1, &l, nullptr, nullptr, &cls, 0, 64, 0), 31);
    // Class 7 counts as class 0.
    l = point_light(0, 5 * FX_ONE, 0, 10, 7);
    EXPECT_EQ(light_point_ex(&p, &up, 1, &l, nullptr, nullptr, &cls, 0, 64, 0), 31 - 9);
    EXPECT_EQ(cls, 0);
}

TEST_F(Light, EqualBucketsKeepTheEarlierClass)
{
    tod_set_enabled(0);   // ambient 31
    vec3 p = {0, 0, 0};
    // 6.015 units from a radius of 10: ratio entry 154, falloff 24, W = 7, adds 7 x 255 >> 8 = 6.
    scene_light ls[2] = {point_light(394240, 0, 0, 10, 1), point_light(0, 394240, 0, 10, 3)};
    int cls = -1;
    // Sun light 5 brightens by 255 x 5 >> 8 = 4: buckets (4, 6, 0, 6, 0).
    EXPECT_EQ(light_point_ex(&p, nullptr, 2, ls, nullptr, nullptr, &cls, 5, 64, 0), 15);
    EXPECT_EQ(cls, 1);
}

TEST(LightColour, ClassesFromRedGreenBlue)
{
    struct {
        int r, g, b, cls;
    } cases[] = {{255, 0, 0, 1},   {0, 255, 0, 2},   {0, 0, 255, 3},     {255, 255, 0, 4},
                 {255, 0, 255, 1}, {0, 255, 255, 2}, {200, 180, 170, 0}};
    for (auto& c : cases) {
        scene_light l{};
        l.colour_class = 9;
        light_set_colour(&l, c.r, c.g, c.b);
        EXPECT_EQ(l.colour_class, (uint32_t)c.cls) << c.r << "," << c.g << "," << c.b;
    }
    scene_light keep{};
    keep.colour_class = 3;
    light_set_colour(&keep, 0, 0, 0);
    EXPECT_EQ(keep.colour_class, 3u);
    float r, g, b;
    light_get_colour(&keep, &r, &g, &b);
    EXPECT_FLOAT_EQ(g, 0.52f);
    light_get_colour(nullptr, &r, nullptr, &b);
    EXPECT_FLOAT_EQ(b, 0.78f);
    keep.red = 255;
    light_get_colour(&keep, &r, &g, nullptr);
    EXPECT_FLOAT_EQ(r, 1.0f);
    EXPECT_FLOAT_EQ(g, 0.0f);
}

TEST_F(Light, SkyBaseLevelAtNoonMidnightAndDisabled)
{
    tod_tick(0);
    EXPECT_EQ(light_sky_base_level(), 0);
    tod_set_angle(205888);
    EXPECT_EQ(light_sky_base_level(), 26);
    tod_set_enabled(0);
    EXPECT_EQ(light_sky_base_level(), 31);
}

} // namespace

// A light reaches as far as its radius says and weighs by the ratio to it, however large: the
// falloff entry of dist / radius, W = 31 - entry, adds W x 255 >> 8 to a point of ambient
// brightness 0 (the light straight along the normal, or no normal).
TEST(LightRange, PointLightsUseTheirWholeRadius)
{
    fx_init_trig_tables();
    tod_set_enabled(0);
    vec3 up = {0, FX_ONE, 0};
    const int32_t far = 32000 * FX_ONE;
    const struct {
        int32_t radius;
        vec4 light;
        vec3 point;
        int with_normal;
        int level;
    } cases[] = {
        {181, {0, 100 * FX_ONE, 0, FX_ONE}, {0, 0, 0}, 1, 31 - 7},      // entry 141: W 8
        {300, {0, 100 * FX_ONE, 0, FX_ONE}, {0, 0, 0}, 1, 31 - 13},     // entry 85: W 14
        {300, {0, 200 * FX_ONE, 0, FX_ONE}, {0, 0, 0}, 1, 31 - 5},      // entry 170: W 6
        {300, {0, 300 * FX_ONE, 0, FX_ONE}, {0, 0, 0}, 1, 31},          // at the radius
        {30000, {0, 2 * FX_ONE, 0, FX_ONE}, {0, 0, 0}, 1, 31 - 30},     // entry 0: W 31
        {40000, {0, 30000 * FX_ONE, 0, FX_ONE}, {0, 0, 0}, 1, 31 - 4},  // entry 192: W 5
        // 90,510 units apart on the diagonal, beyond 65536: entry 115, W 11.
        {200000, {far, far, 0, FX_ONE}, {-far, -far, 0}, 0, 31 - 10},
        {90000, {far, far, 0, FX_ONE}, {-far, -far, 0}, 0, 31},
    };
    for (const auto& c : cases) {
        scene_light l = {};
        l.position = c.light;
        l.radius = c.radius;
        int level = light_point_ex(&c.point, c.with_normal ? &up : nullptr, 1, &l, nullptr,
                                   nullptr, nullptr, 0, 64, 0);
        EXPECT_EQ(level, c.level) << c.radius << " at " << c.light.y / 65536;
    }
}

TEST(LightRange, FarCamerasStayInRange)
{
    fx_init_trig_tables();
    tod_set_enabled(0);
    vec3 up = {0, FX_ONE, 0};
    // A camera across the world from the point: no view vector, no overflow.
    engine_camera camera{};
    camera.position = vec4{30000 * FX_ONE, 0, 0, FX_ONE};
    vec3 far_point = {-30000 * FX_ONE, 0, 0};
    EXPECT_EQ(light_point_ex(&far_point, &up, 0, nullptr, &camera, nullptr, nullptr, 0, 64, 0), 31);
    // A highlight towards a light more than 65536 units away, seen from close by.
    const int32_t far = 32000 * FX_ONE;
    scene_light l = {};
    l.position = vec4{far, far, 0, FX_ONE};
    l.radius = 200000;
    vec3 p = {-far, -far, 0};
    camera.position = vec4{-far + 3 * FX_ONE, -far + 4 * FX_ONE, 0, FX_ONE};
    int32_t hl = -1;
    EXPECT_LT(light_point_ex(&p, &up, 1, &l, &camera, &hl, nullptr, 0, 64, 0), 31);
    EXPECT_GE(hl, 0);
    EXPECT_LE(hl, 31 * FX_ONE);
}
