// Match camera: dead zone, screen box, pitch bounds and the distance boost.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/sim/camera.h"
#include "game/sim/match.h"

namespace {

zv_match* camera_at(float x, float y)
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    m.camera_x = x;
    m.camera_y = y;
    return &m;
}

} // namespace

TEST(Camera, SmallErrorsAreCutToAFifthWhileFollowingPlay)
{
    // Target whose wanted corner lies 10 units right of the corner in x and 5 in y.
    // wx = 0.94 (tx - 160) + 14.04: with the corner at 200, tx = 160 + (210 - 14.04) / 0.94.
    float tx = 160.0f + (210.0f - 14.04f) / 0.94f;
    float ty = 120.0f + 305.0f;
    zv_match* m = camera_at(200.0f, 300.0f);
    zv_camera_follow(m, 1, tx, ty, 0.0f, 0.0f, 5.0f, 5.0f, 0.02f);
    // Spring from rest: vel = g^2 e dt, corner moves vel dt.
    EXPECT_NEAR(m->camera_vel_x, 25.0f * 2.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(m->camera_vel_y, 25.0f * 1.0f * 0.02f, 1e-3f);

    // Without play_follow the full error drives the spring.
    m = camera_at(200.0f, 300.0f);
    zv_camera_follow(m, 0, 370.0f, 425.0f, 0.0f, 0.0f, 5.0f, 5.0f, 0.02f);
    EXPECT_NEAR(m->camera_vel_x, 25.0f * 10.0f * 0.02f, 1e-3f);
    EXPECT_NEAR(m->camera_vel_y, 25.0f * 5.0f * 0.02f, 1e-3f);
}

TEST(Camera, TargetStaysInsideTheScreenBox)
{
    zv_match* m = camera_at(100.0f, 300.0f);
    for (int k = 0; k < 400; k++) {
        float tx = 250.0f + 0.8f * (float)k;
        float ty = 500.0f + 0.6f * (float)k;
        zv_camera_follow(m, 1, tx, ty, 30.0f, 30.0f, 5.2f, 5.6f, 1.0f / 60.0f);
        // The wanted corner is boxed; after settling the view keeps the target framed.
        if (k > 60) {
            EXPECT_GE(tx - m->camera_x, 110.0f);
            EXPECT_LE(tx - m->camera_x, 210.0f);
            EXPECT_GE(ty - m->camera_y, 82.0f);
            EXPECT_LE(ty - m->camera_y, 158.0f);
        }
    }
}

TEST(Camera, CornersStopAtThePitchBoundsWithNoVelocityIntoThem)
{
    struct row {
        float x, y, vx, vy, tx, ty, want_x, want_y;
    } rows[] = {
        {5.0f, 5.0f, -900.0f, -900.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {465.0f, 920.0f, 900.0f, 900.0f, 900.0f, 1200.0f, 468.0f, 924.0f},
    };
    for (const row& r : rows) {
        zv_match* m = camera_at(r.x, r.y);
        m->camera_vel_x = r.vx;
        m->camera_vel_y = r.vy;
        zv_camera_follow(m, 1, r.tx, r.ty, 0.0f, 0.0f, 5.2f, 5.6f, 1.0f / 60.0f);
        EXPECT_EQ(m->camera_x, r.want_x);
        EXPECT_EQ(m->camera_y, r.want_y);
        EXPECT_EQ(m->camera_vel_x, 0.0f);
        EXPECT_EQ(m->camera_vel_y, 0.0f);
        // Held there while the target stays in the corner.
        for (int k = 0; k < 300; k++) {
            zv_camera_follow(m, 1, r.tx, r.ty, 0.0f, 0.0f, 5.2f, 5.6f, 1.0f / 60.0f);
            ASSERT_GE(m->camera_x, 0.0f);
            ASSERT_LE(m->camera_x, 468.0f);
            ASSERT_GE(m->camera_y, 0.0f);
            ASSERT_LE(m->camera_y, 924.0f);
        }
        EXPECT_NEAR(m->camera_x, r.want_x, 0.01f);
        EXPECT_NEAR(m->camera_y, r.want_y, 0.01f);
    }
}

TEST(Camera, BigJumpsStiffenTheSpringAndLookAheadIsClamped)
{
    zv_match* m = camera_at(100.0f, 300.0f);
    // Error 200 in x: boost clamp((200 - 32) / 110, 0, 0.55) = 0.55.
    zv_camera_follow(m, 0, 460.0f, 420.0f, 0.0f, 0.0f, 4.0f, 4.0f, 0.01f);
    float g = 4.0f * 1.55f;
    EXPECT_NEAR(m->camera_vel_x, g * g * 200.0f * 0.01f, 1e-2f);

    m = camera_at(100.0f, 300.0f);
    zv_camera_follow(m, 0, 260.0f, 420.0f, 500.0f, -500.0f, 4.0f, 4.0f, 0.1f);
    EXPECT_NEAR(m->camera_look_x, 0.45f * 44.0f, 1e-4f);
    EXPECT_NEAR(m->camera_look_y, -0.45f * 38.0f, 1e-4f);
    zv_camera_follow(nullptr, 1, 0, 0, 0, 0, 1, 1, 0.1f);
}
