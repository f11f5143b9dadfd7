// Free kicks: the human's automatic kick, charging, kick types, the fixed curl, the wall's jump
// and the referee's whistle for a direct kick.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/match.h"
#include "game/sim/restart_setup.h"
#include "game/sim/setpiece.h"
#include "tests/game/sim/laws_fixture.h"

// One record shared by the tests below; setup_fk or laws_fixture_init rebuilds it at the start of
// each test.
static zv_match g_match;

// Home (attacking y 92) gets a free kick at (x, y), taken by a person unless computer is set.
static void setup_fk(zv_match* m, float x, float y, int control)
{
    laws_fixture_init(m);
    m->teams[0].control = control;
    zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, x, y, "FREE KICK");
}

// Runs frames until the ball is struck; returns the seconds taken.
static float run_until_kick(zv_match* m, zv_pad_input* pad, bool tap)
{
    // Frames are 0.01 s, so the returned time moves in 0.01 steps. The 20 s cap ends the loop if
    // the kick never comes.
    float t = 0.0f;
    while (m->state == ZV_STATE_FREE_KICK && t < 20.0f) {
        zv_sim_take_set_piece(m, pad, 0.01f);
        if (pad && tap) {
            // When tapping, fire is turned into a release after the first frame, so the press
            // lasts one frame. Without a tap the pad keeps whatever was passed in.
            pad->fire_pressed = 0;
            pad->fire_held = 0;
            pad->fire_released = 1;
        }
        t += 0.01f;
    }
    return t;
}

// Ground speed only: ball_z and any vertical speed are left out.
static float ball_speed(const zv_match* m)
{
    return std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
}

TEST(SetPiece, HumanWhoNeverPressesFireStillShootsWhenTimeRunsOut)
{
    zv_match* m = &g_match;
    setup_fk(m, 394.0f, 330.0f, 0);
    ASSERT_EQ(m->fk_direct, 1);
    zv_pad_input pad = {0, 0, 0, 0, 0, 0};
    float t = run_until_kick(m, &pad, false);
    // A human who never touches fire shoots after 8.5 s plus 0.35 s, within 0.03. The shot uses
    // power 0.62: 92*0.62 + 6.5*4 + 262 = 345.04.
    EXPECT_NEAR(t, 8.5f + 0.35f, 0.03f);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_NEAR(ball_speed(m), 92.0f * 0.62f + 6.5f * 4.0f + 262.0f, 0.5f);
    EXPECT_EQ(m->teams[0].shots, 1);
}

TEST(SetPiece, TapGivesTheMinimumPowerAndHoldingReachesFullPower)
{
    struct Case {
        bool tap;
        float power;
    } cases[] = {{true, 0.15f}, {false, 1.0f}};
    // A one-frame tap gives power 0.15 (92*0.15 + 288 = 301.8). Holding until the kick gives full
    // power 1.0 (92 + 288 = 380).
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        setup_fk(m, 394.0f, 330.0f, 0);
        zv_pad_input pad = {0, 0, 1, 1, 0, 0};
        run_until_kick(m, &pad, c.tap);
        EXPECT_NEAR(ball_speed(m), 92.0f * c.power + 6.5f * 4.0f + 262.0f, 0.5f)
            << "tap " << c.tap;
    }
}

TEST(SetPiece, StickChangesTheKickTypeOnlyOnADirectKickAndNotTooOften)
{
    zv_match* m = &g_match;
    setup_fk(m, 394.0f, 330.0f, 0);
    zv_pad_input pad = {0.0f, -1.0f, 0, 0, 0, 0};
    zv_sim_take_set_piece(m, &pad, 0.01f);
    EXPECT_EQ(m->fk_kick_type, 3);   // down from curl wraps to pass
    // Holding the stick down gives one change at once and then a repeat gap. Still type 3 after
    // 0.21 s of frames, type 2 after 0.27 s.
    for (int i = 0; i < 20; i++)
        zv_sim_take_set_piece(m, &pad, 0.01f);
    EXPECT_EQ(m->fk_kick_type, 3);   // 0.2 s later: not yet
    for (int i = 0; i < 6; i++)
        zv_sim_take_set_piece(m, &pad, 0.01f);
    EXPECT_EQ(m->fk_kick_type, 2);

    // At y 700 the kick is indirect, and 0.6 s of held stick leaves the type at 3.
    setup_fk(m, 394.0f, 700.0f, 0);
    ASSERT_EQ(m->fk_direct, 0);
    for (int i = 0; i < 60; i++)
        zv_sim_take_set_piece(m, &pad, 0.01f);
    EXPECT_EQ(m->fk_kick_type, 3);
}

TEST(SetPiece, CurlShotWithoutCurlInputBendsByTheSideOfTheSpot)
{
    for (float x : {300.0f, 394.0f}) {
        zv_match* m = &g_match;
        setup_fk(m, x, 330.0f, 0);
        zv_pad_input pad = {0, 0, 0, 0, 0, 0};
        run_until_kick(m, &pad, false);
        // With no curl input, curl is 0.8 times (55*0.62 + 175) = 0.8*209.1, about 167.28. It is
        // negative from x 394 and positive from x 300.
        float expect = (x >= 394.0f ? -0.8f : 0.8f) * 1.0f * (55.0f * 0.62f + 175.0f);
        EXPECT_NEAR(m->ball_curl, expect, 0.01f) << "x " << x;   // home direction is -1
        EXPECT_EQ(m->ball_lift, 45.0f);
    }
}

TEST(SetPiece, WallJumpsOnceNearTheEndOfTheRunUp)
{
    zv_match* m = &g_match;
    setup_fk(m, 394.0f, 330.0f, 2);
    int jumped_frames = 0;
    bool kicked = false;
    for (int i = 0; i < 400 && !kicked; i++) {
        // Counts frames where fk_wall_jumped goes from 0 to 1, so a wall that jumped twice would
        // show as 2.
        int was = m->fk_wall_jumped;
        zv_sim_take_set_piece(m, nullptr, 0.01f);
        kicked = m->state == ZV_STATE_PLAY;
        if (!was && m->fk_wall_jumped)
            jumped_frames++;
        if (m->fk_wall_jumped && !kicked) {
            EXPECT_LE(m->fk_runup_timer, 0.1f);
        }
    }
    ASSERT_TRUE(kicked);
    EXPECT_LE(jumped_frames, 1);
    int airborne = 0;
    for (int s = 1; s < ZV_TEAM_PLAYERS; s++)
        if (m->teams[1].players[s].z > 0.0f)
            airborne++;
    // Control 2 lets the home side kick with no pad. Three or more away outfielders (slots from 1)
    // in the air at the kick must go together with exactly one jump.
    EXPECT_EQ(airborne >= 3, jumped_frames == 1);
}

TEST(SetPiece, DirectKickInRefereeModeWaitsForTheWhistle)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->referee_mode = 1;
    zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, 394.0f, 330.0f, "FREE KICK");
    ASSERT_EQ(m->restart_whistle, 0);
    // Until restart_whistle is set, 5 s of frames must leave both the state and its timer frozen.
    // Once set, the kick must follow within 5 s.
    float waiting = m->state_timer;
    for (int i = 0; i < 500; i++)
        zv_sim_take_set_piece(m, nullptr, 0.01f);
    EXPECT_EQ(m->state, ZV_STATE_FREE_KICK);
    EXPECT_EQ(m->state_timer, waiting);
    m->restart_whistle = 1;
    for (int i = 0; i < 500 && m->state == ZV_STATE_FREE_KICK; i++)
        zv_sim_take_set_piece(m, nullptr, 0.01f);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
}

TEST(SetPiece, IndirectKickIsAPassThatArmsTheOffsideSnapshot)
{
    zv_match* m = &g_match;
    setup_fk(m, 394.0f, 700.0f, 2);
    // Home slot 7 is placed between the spot and goal as a pass target. The kick counts no shot,
    // arms the offside snapshot and records home as last touch.
    m->teams[0].players[7].x = 394.0f;
    m->teams[0].players[7].y = 560.0f;
    for (int i = 0; i < 400 && m->state == ZV_STATE_FREE_KICK; i++)
        zv_sim_take_set_piece(m, nullptr, 0.01f);
    ASSERT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_EQ(m->teams[0].shots, 0);
    EXPECT_EQ(m->offside_armed, 1);
    EXPECT_EQ(m->last_touch_team, 0);
}
