// camera_test.cpp -- camera basis, angle limits, view matrix and projection to the screen.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/math/fixed.h"
#include "engine/video/camera.h"
#include "engine/video/vga.h"

namespace {

// The values are fixed point with 16 fractional bits, so ONE is 1.0.
const int32_t ONE = 65536;

class Camera : public testing::Test {
protected:
    // The trig tables are built once for the whole suite, before any camera call uses them.
    static void SetUpTestSuite() { fx_init_trig_tables(); }
    void SetUp() override
    {
        vec3 origin = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&cam, &origin, &angles, 0);
    }
    engine_camera cam;
};

TEST_F(Camera, StartsAtTheOriginLookingAlongZWithAnIdentityView)
{
    EXPECT_EQ(cam.forward.z, ONE);
    EXPECT_EQ(cam.forward.x | cam.forward.y, 0);
    EXPECT_EQ(cam.right.x, ONE);
    EXPECT_EQ(cam.up.y, ONE);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(cam.view.m[i][j], i == j ? ONE : 0);
    // 6553 is 0.1 truncated to 16.16 fixed point, and far is 64 units.
    EXPECT_EQ(cam.near, 6553);
    EXPECT_EQ(cam.far, 64 * ONE);
    // Before a mode is set the screen is 320x240.
    EXPECT_EQ(cam.centre_x, 160 * ONE);
    EXPECT_EQ(cam.centre_y, 120 * ONE);
    // 49152 is 0.75, which is 240 / 320.
    EXPECT_EQ(cam.aspect, 49152);
    EXPECT_EQ(cam.view_projection.m[3][2], ONE);
}

TEST_F(Camera, PitchIsClampedAndRightFallsBackWhenLookingStraightDown)
{
    camera_rotate(&cam, 0, 200000, 0);
    // The pitch of 200000 is clamped to 102943; forward then has y -65535 and z 6, almost straight
    // down, and right keeps +x.
    EXPECT_EQ(cam.pitch, 102943);
    EXPECT_EQ(cam.forward.x, 0);
    EXPECT_EQ(cam.forward.y, -65535);
    EXPECT_EQ(cam.forward.z, 6);
    EXPECT_EQ(cam.right.x, ONE);
    EXPECT_EQ(cam.right.y | cam.right.z, 0);
}

TEST_F(Camera, YawWrapsIntoOneTurn)
{
    // A yaw of -1 wraps to 411773, so the kept range runs from 0 to 411774 inclusive; one past
    // 411774 becomes 1.
    camera_rotate(&cam, -1, 0, 0);
    EXPECT_EQ(cam.yaw, 411773);
    camera_rotate(&cam, 1, 0, 0);
    EXPECT_EQ(cam.yaw, 411774); // a full turn itself stays
    camera_rotate(&cam, 1, 0, 0);
    EXPECT_EQ(cam.yaw, 1);
    camera_rotate(nullptr, 1, 1, 1);
}

TEST_F(Camera, ProjectsViewSpacePointsToTheScreen)
{
    // The expected values fit x' = 160 + 160 * x / z and y' = 120 - 160 * y / z, so (1, 1, 2)
    // gives 160 + 80 = 240 and 120 - 80 = 40.
    const struct {
        vec4 p;
        int32_t x, y;
    } cases[] = {{{ONE, ONE, 2 * ONE, ONE}, 240 * ONE, 40 * ONE},
                 {{0, 0, 5 * ONE, ONE}, 160 * ONE, 120 * ONE},
                 {{ONE, ONE, 0, ONE}, 160 * ONE, 120 * ONE}}; // z = 0 lands on the centre
    for (const auto& c : cases) {
        vec2 out;
        ASSERT_EQ(camera_project(&cam, &c.p, &out), 1);
        EXPECT_EQ(out.x, c.x);
        EXPECT_EQ(out.y, c.y);
    }
    vec2 out;
    // A null point returns 0.
    EXPECT_EQ(camera_project(&cam, nullptr, &out), 0);
}

TEST_F(Camera, AnotherProjectionModeKeepsTheCallersProjection)
{
    engine_camera c;
    // Filling the camera with 0xA5 shows that mode 1 leaves the projection exactly as the caller
    // set it.
    std::memset(&c, 0xA5, sizeof c);
    mat4_scale(2 * ONE, 3 * ONE, 4 * ONE, &c.projection);
    c.projection.m[3][2] = ONE;
    const mat4 mine = c.projection;
    vec3 origin = {0, 0, 0}, angles = {0, 0, 0};
    camera_init(&c, &origin, &angles, 1);
    EXPECT_EQ(c.projection_mode, 1);
    EXPECT_EQ(std::memcmp(&c.projection, &mine, sizeof mine), 0);
    // At the origin the view is the identity, so the product is the projection itself.
    EXPECT_EQ(std::memcmp(&c.view_projection, &mine, sizeof mine), 0);
}

TEST_F(Camera, ToViewMovesPointsIntoCameraSpace)
{
    cam.position = {ONE, 0, 0, ONE};
    camera_update_view(&cam, 0);
    vec4 p = {ONE, 0, 3 * ONE, ONE}, v;
    camera_to_view(&cam, &p, &v);
    // With no rotation the camera at x 1 subtracts its position, so (1, 0, 3) becomes (0, 0, 3).
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.z, 3 * ONE);
}

TEST_F(Camera, FollowPlacesTheCameraBehindTheTarget)
{
    vec3 target = {10 * ONE, 0, 10 * ONE};
    // With yaw 0 and weight ONE the camera goes straight to 4 behind the target on z and 2 above
    // it: (10, 2, 6).
    camera_follow(&cam, &target, 0, 4 * ONE, 2 * ONE, 0, ONE, 0);
    EXPECT_EQ(cam.position.x, 10 * ONE);
    EXPECT_EQ(cam.position.y, 2 * ONE);
    EXPECT_EQ(cam.position.z, 6 * ONE);
    EXPECT_EQ(cam.yaw, 0);
    // Half way: the position moves half the difference.
    vec3 further = {10 * ONE, 0, 14 * ONE};
    camera_follow(&cam, &further, 0, 4 * ONE, 2 * ONE, 0, ONE / 2, 0);
    // A target at z 14 puts the wanted position at 10, and weight ONE / 2 moves the camera half of
    // 10 - 6, to 8.
    EXPECT_EQ(cam.position.z, 8 * ONE);
    camera_follow(&cam, nullptr, 0, 0, 0, 0, 0, 0);
}

} // namespace
