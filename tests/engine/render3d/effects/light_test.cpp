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

TEST(LightRange, HugeRadiiAndFarCamerasStayInRange)
{
    fx_init_trig_tables();
    tod_set_enabled(0);
    vec3 p = {0, 0, 0}, up = {0, FX_ONE, 0};
    scene_light near = {}, huge = {};
    near.position = huge.position = vec4{0, 2 * FX_ONE, 0, FX_ONE};
    near.radius = 181;
    huge.radius = 30000;   // lit as the largest reach the arithmetic holds
    int32_t hl_near = 0, hl_huge = 0;
    int level_near = light_point_ex(&p, &up, 1, &near, nullptr, &hl_near, nullptr, 0, 64, 0);
    int level_huge = light_point_ex(&p, &up, 1, &huge, nullptr, &hl_huge, nullptr, 0, 64, 0);
    EXPECT_LT(level_near, 31);
    EXPECT_EQ(level_huge, level_near);
    // A camera across the world from the point: no view vector, no overflow.
    engine_camera camera{};
    camera.position = vec4{30000 * FX_ONE, 0, 0, FX_ONE};
    vec3 far_point = {-30000 * FX_ONE, 0, 0};
    EXPECT_EQ(light_point_ex(&far_point, &up, 0, nullptr, &camera, nullptr, nullptr, 0, 64, 0), 31);
}
