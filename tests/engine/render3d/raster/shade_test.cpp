// Surface shading set-up: tangent frames, mirrored mapping, the light chosen, and parallax.
#include <gtest/gtest.h>

#include "engine/math/fixed.h"
#include "engine/render3d/raster/shade.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"

namespace {

struct Shade : ::testing::Test {
    // A unit right triangle on the floor, texture u along x and v along z, normal up.
    vec3 p0{0, 0, 0}, p1{FX_ONE, 0, 0}, p2{0, 0, FX_ONE};
    vec2 t0{0, 0}, t1{FX_ONE, 0}, t2{0, FX_ONE};
    vec3 up{0, FX_ONE, 0};
    uint8_t map[3] = {128, 128, 255};
    engine_camera camera{};
    span_surface s;

    void SetUp() override { camera.position = vec4{0, 4 * FX_ONE, 0, FX_ONE}; }
    void setup(const vec2* b, const vec2* c, int count, const scene_light* lights, int8_t amp)
    {
        tri_shade_setup(&s, &p0, &p1, &p2, &t0, b, c, &up, &camera, count, lights, map, map, amp);
    }
};

TEST_F(Shade, WithoutMapsOnlyThePointersAreStored)
{
    s.wave_on = 1;
    s.parallax_u = 5;
    tri_shade_setup(&s, &p0, &p1, &p2, &t0, &t1, &t2, &up, &camera, 0, nullptr, nullptr, nullptr,
                    10);
    EXPECT_EQ(s.normalmap, nullptr);
    EXPECT_EQ(s.wave_on, 0);
    EXPECT_EQ(s.parallax_u, 0);
    EXPECT_EQ(s.light_dir[2], 0);
    EXPECT_EQ(s.blend_depth_write, 0);
}

TEST_F(Shade, DefaultLightInTangentSpaceAndMirroredBitangent)
{
    setup(&t1, &t2, 0, nullptr, 0);
    // T = x, B = N x T = -z, N = y.
    EXPECT_EQ(s.light_dir[0], (int32_t)(7936.0f * 0.30304578f));
    EXPECT_EQ(s.light_dir[1], (int32_t)(7936.0f * -0.5050762f));
    EXPECT_EQ(s.light_dir[2], (int32_t)(7936.0f * 0.80812204f));
    int32_t b = s.light_dir[1];
    vec2 mirrored{0, -FX_ONE};
    setup(&t1, &mirrored, 0, nullptr, 0);
    EXPECT_EQ(s.light_dir[1], -b);
    EXPECT_EQ(s.light_dir[0], (int32_t)(7936.0f * 0.30304578f));
}

// The texture deltas are differences of coordinates already in float, and the tangent is
// divided by the determinant. Coordinates 57,344 texels apart would overflow an integer
// difference and turn the tangent round; the second triangle (found by search) gives -608 for
// the bitangent's light component when multiplied by 1 / det instead.
TEST_F(Shade, TangentFromFloatCoordinatesDividedByTheDeterminant)
{
    const struct {
        vec2 t0, t1, t2;
        int32_t light_dir[3], spec_dir[3];
    } cases[] = {
        {{0x70000000, 0}, {-0x70000000, 0}, {0x70000000, FX_ONE},
         {(int32_t)(7936.0f * -0.30304578f), (int32_t)(7936.0f * -0.5050762f),
          (int32_t)(7936.0f * 0.80812204f)},
         {-938, -1798, 7672}},
        {{-79613, -54149}, {-147193, -137586}, {58232, 12071}, {4634, -607, 6413},
         {1992, -383, 7672}},
    };
    for (const auto& c : cases) {
        tri_shade_setup(&s, &p0, &p1, &p2, &c.t0, &c.t1, &c.t2, &up, &camera, 0, nullptr, map,
                        map, 0);
        for (int i = 0; i < 3; i++) {
            EXPECT_EQ(s.light_dir[i], c.light_dir[i]) << c.t0.x << " light " << i;
            EXPECT_EQ(s.spec_dir[i], c.spec_dir[i]) << c.t0.x << " spec " << i;
        }
    }
}

TEST_F(Shade, NearestLightWinsAndSpotsMustContainTheCentroid)
{
    scene_light lights[2] = {};
    lights[0].position = vec4{5 * FX_ONE, 0, 0, FX_ONE};   // along +x (the tangent)
    lights[1].position = vec4{0, 0, -4 * FX_ONE, FX_ONE};  // along -z (the bitangent)
    // The centroid lies a third of a unit along x and along z: light 1 is nearer.
    setup(&t1, &t2, 2, lights, 0);
    EXPECT_GT(s.light_dir[1], 7000);
    // Equal distances keep the earlier light.
    lights[0].position = vec4{5 * FX_ONE, 0, FX_ONE / 3, FX_ONE};
    lights[1].position = vec4{FX_ONE / 3, 0, FX_ONE / 3 - (5 * FX_ONE - FX_ONE / 3), FX_ONE};
    setup(&t1, &t2, 2, lights, 0);
    EXPECT_GT(s.light_dir[0], 7000);
    // A spot aimed away from the triangle is ignored though nearest.
    lights[1].position = vec4{0, 0, -FX_ONE, FX_ONE};
    lights[1].cone_outer = 30;
    lights[1].spot_dir = vec3{0, 0, -FX_ONE};
    lights[1].cos_outer = 56756;   // cos 30 degrees
    setup(&t1, &t2, 2, lights, 0);
    EXPECT_GT(s.light_dir[0], 7000);
    lights[1].spot_dir = vec3{0, 0, FX_ONE};   // aimed at it: now it shades
    setup(&t1, &t2, 2, lights, 0);
    EXPECT_GT(s.light_dir[1], 7000);
}

TEST_F(Shade, ParallaxFollowsTheSignedAmplitudeAndIsBoundedEdgeOn)
{
    camera.position = vec4{4 * FX_ONE, 4 * FX_ONE, 0, FX_ONE};
    setup(&t1, &t2, 0, nullptr, 10);
    int32_t u = s.parallax_u;
    EXPECT_GT(u, 0);
    setup(&t1, &t2, 0, nullptr, -10);
    EXPECT_EQ(s.parallax_u, -u);
    // Seen from below: N . V is negative, divided by 0.1 instead.
    camera.position = vec4{4 * FX_ONE, -4 * FX_ONE, 0, FX_ONE};
    setup(&t1, &t2, 0, nullptr, 10);
    EXPECT_LE(s.parallax_u, 24 * 10 * 10 + 1);
}

} // namespace
