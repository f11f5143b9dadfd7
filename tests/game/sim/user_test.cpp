// user_test.cpp -- the person's outfield player: control, running, and the fire button's
// shot, lob and pass thresholds.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/user.h"
#include "tests/game/sim/ai_fixture.h"

// Exercises zv_ctl_user_player, the per-frame control of the home side's active outfield player,
// on one shared static match that ai_fixture_init resets for each case. Each case sets home
// control to 0, places players and ball by hand, feeds a zv_pad_input, and reads the ball's
// velocity, pass_receiver and team fields such as shots, charge_time and active_slot. The pad is
// built positionally: stick x and y come first, and the remaining four flags follow in the
// struct's order.
static zv_match g_match;

static float ball_speed(const zv_match* m)
{
    // Ground speed only; ball_vz is checked separately.
    return std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
}

// Home side played by a person; slot 9 holds the ball on the halfway line facing up.
static zv_team* setup_holder(zv_match* m)
{
    ai_fixture_init(m);
    zv_team* t = &m->teams[0];
    t->control = 0;
    zv_match_player* p = &t->players[9];
    p->x = 394.0f;
    p->y = 600.0f;
    p->face_x = 0.0f;
    p->face_y = -1.0f;
    m->ball_x = p->x;
    // The ball sits 6 units ahead of him along his facing, which points up the pitch toward
    // smaller y.
    m->ball_y = p->y - 6.0f;
    m->holder_team = 0;
    m->holder_player = 9;
    return t;
}

TEST(UserPlayer, HoldingFireShootsAtFullPowerAfterAboutHalfASecond)
{
    zv_team* t = setup_holder(&g_match);
    zv_pad_input pad = {0.0f, 0.0f, 1, 1, 0, 0};
    int frames = 0;
    while (g_match.holder_team == 0 && frames < 100) {
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
        // fire_pressed is cleared after the first frame, so the rest of the loop is a held button.
        pad.fire_pressed = 0;
        frames++;
    }
    // Charge turns into a shot at 0.19 s, and the power fraction (t − 0.19) × 3.0303 reaches 1 at
    // about 0.52 s, which is 26–27 frames of 0.02 s.
    EXPECT_GE(frames, 26);
    EXPECT_LE(frames, 27);
    // At full power the ground speed is 338 + 48 = 386.
    EXPECT_NEAR(ball_speed(&g_match), 338.0f + 12.0f * 4.0f, 0.01f);
    EXPECT_FLOAT_EQ(g_match.ball_vz, 86.0f);
    EXPECT_LT(g_match.ball_vy, 0.0f);   // along his facing
    EXPECT_EQ(t->shots, 1);
    EXPECT_EQ(t->charge_active, 0);
    EXPECT_FLOAT_EQ(t->charge_time, 0.0f);
}

TEST(UserPlayer, ReleaseChargeDecidesBetweenPassAndShot)
{
    struct Case {
        float charge;
        int shot;
        float speed;    // checked for shots
        float vz;
    };
    // The power fraction starts at 0.19 s of charge; for 0.21 it is 0.02 × 3.0303 ≈ 0.0606, which
    // gives a speed of about 305.5 and a vz of about 28.0.
    const float f21 = (0.21f - 0.19f) * 3.0303f;
    const float f30 = (0.30f - 0.19f) * 3.0303f;
    const Case cases[] = {
        {0.0f, 0, 0.0f, 0.0f},
        {0.2f, 0, 0.0f, 0.0f},
        {0.21f, 1, 255.0f + 108.0f * f21 + 44.0f, 24.0f + 66.0f * f21},
        {0.30f, 1, 255.0f + 108.0f * f30 + 44.0f, 24.0f + 66.0f * f30},
    };
    for (const Case& c : cases) {
        zv_team* t = setup_holder(&g_match);
        t->charge_active = 1;
        t->charge_time = c.charge;
        zv_pad_input pad = {0.0f, 0.0f, 0, 0, 1, 0};
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
        EXPECT_EQ(g_match.holder_team, -1) << "charge " << c.charge;
        EXPECT_EQ(t->shots, c.shot) << "charge " << c.charge;
        if (c.shot) {
            EXPECT_NEAR(ball_speed(&g_match), c.speed, 0.01f);
            EXPECT_NEAR(g_match.ball_vz, c.vz, 0.01f);
        } else {
            // The pass's vz must stay under 40.
            EXPECT_LT(g_match.ball_vz, 40.0f);  // a ground pass, not a lob
        }
        EXPECT_EQ(t->charge_active, 0);
    }
}

TEST(UserPlayer, TapPassesToTheMateHeFacesAndHandsHimControl)
{
    zv_team* t = setup_holder(&g_match);
    zv_match_player* p = &t->players[9];
    // He faces right, with mate 8 at 126 to the right and mate 10 at 130 straight ahead. With the
    // stick centred, his facing picks 8.
    p->face_x = 1.0f;
    p->face_y = 0.0f;
    // A mate out to the right and one straight ahead; the stick is centred.
    t->players[8].x = 520.0f;
    t->players[8].y = 600.0f;
    t->players[10].x = 394.0f;
    t->players[10].y = 470.0f;
    zv_pad_input pad = {0.0f, 0.0f, 0, 1, 1, 0};
    zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
    EXPECT_EQ(g_match.holder_team, -1);
    EXPECT_EQ(g_match.pass_receiver, 8);
    // Control moves to the receiver, and the passer is remembered for 1.65 s.
    EXPECT_EQ(t->active_slot, 8);
    EXPECT_EQ(t->last_passer, 9);
    EXPECT_FLOAT_EQ(t->last_passer_timer, 1.65f);
    EXPECT_GT(g_match.ball_vx, 0.0f);
    EXPECT_EQ(t->shots, 0);
}

TEST(UserPlayer, BackPassToGoalkeeperOnlyFromOwnHalf)
{
    struct Case {
        float y;
        int want_keeper;
    };
    // Home defends y 1072: own half plus 30 is y > 552.
    const Case cases[] = {{800.0f, 1}, {560.0f, 1}, {540.0f, 0}};
    for (const Case& c : cases) {
        zv_team* t = setup_holder(&g_match);
        // All the other outfield players are moved to (150, 200), so only the keeper, 150 behind
        // him, is in his aim.
        for (int s = 1; s <= 10; s++) {
            t->players[s].x = 150.0f;   // everyone out of the aim
            t->players[s].y = 200.0f;
        }
        zv_match_player* p = &t->players[9];
        p->x = 394.0f;
        p->y = c.y;
        p->face_x = 0.0f;
        p->face_y = 1.0f;
        t->players[0].x = 394.0f;
        t->players[0].y = c.y + 150.0f;
        g_match.ball_y = c.y;
        zv_pad_input pad = {0.0f, 0.0f, 0, 1, 1, 0};
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
        EXPECT_EQ(g_match.holder_team, -1);
        if (c.want_keeper) {
            EXPECT_EQ(g_match.pass_receiver, 0) << "y " << c.y;
            EXPECT_EQ(t->active_slot, 9);   // control never goes to the keeper
        } else {
            // Away from his own half the ball still leaves him (holder_team is −1) but no receiver
            // is set.
            EXPECT_EQ(g_match.pass_receiver, -1) << "y " << c.y;
        }
    }
}

TEST(UserPlayer, FireWithoutBallSlidesOnlyAtPaceElseSwitches)
{
    for (int moving = 0; moving <= 1; moving++) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->control = 0;
        t->active_slot = 6;
        zv_match_player* p = &t->players[6];
        p->x = 394.0f;
        p->y = 640.0f;
        p->vx = 0.0f;
        p->vy = moving ? -60.0f : 0.0f;
        t->players[5].x = 394.0f;
        // Slot 5 is 10 from the ball, slot 6 is 50.
        t->players[5].y = 600.0f;   // nearer the ball than slot 6
        g_match.ball_x = 394.0f;
        g_match.ball_y = 590.0f;
        g_match.holder_team = 1;
        g_match.holder_player = 9;
        zv_pad_input pad = {0.0f, moving ? -1.0f : 0.0f, 1, 1, 0, 0};
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
        if (moving) {
            // At pace, fire without the ball starts a lunge, costs 0.028 condition and keeps
            // control on slot 6; standing still, it switches to slot 5, which is nearer the ball.
            EXPECT_GT(p->lunge_timer, 0.0f);
            EXPECT_FLOAT_EQ(p->condition, 1.0f - 0.028f);
            EXPECT_EQ(t->active_slot, 6);
        } else {
            EXPECT_FLOAT_EQ(p->lunge_timer, 0.0f);
            EXPECT_EQ(t->active_slot, 5);
        }
    }
}

TEST(UserPlayer, LooseBallMovesControlOnlyWithAClearMargin)
{
    struct Case {
        float other_dist;
        int want;
    };
    // Active slot 6 is 100 from the ball.
    const Case cases[] = {{60.0f, 6}, {53.0f, 5}};
    for (const Case& c : cases) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->control = 0;
        t->active_slot = 6;
        // Every outfield player is sent far from the ball, so only slots 5 and 6 compete once they
        // are placed.
        for (int s = 1; s <= 10; s++) {
            t->players[s].x = 150.0f;
            t->players[s].y = 1000.0f;
        }
        g_match.ball_x = 394.0f;
        g_match.ball_y = 500.0f;
        t->players[6].x = 394.0f;
        t->players[6].y = 600.0f;
        t->players[5].x = 394.0f - c.other_dist;
        t->players[5].y = 500.0f;
        zv_pad_input pad = {0.0f, 0.0f, 0, 0, 0, 0};
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
        // Against 100 for slot 6, a mate 60 away is not close enough to take control, but one 53
        // away is.
        EXPECT_EQ(t->active_slot, c.want) << c.other_dist;
    }
}

TEST(UserPlayer, HalfStickRunsAtHalfTopSpeed)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    t->control = 0;
    t->active_slot = 6;
    g_match.holder_team = 1;
    g_match.holder_player = 9;
    zv_match_player* p = &t->players[6];
    g_match.ball_x = p->x;
    g_match.ball_y = p->y - 30.0f;
    zv_pad_input pad = {0.5f, 0.0f, 0, 0, 0, 0};
    // 60 frames of 0.02 s give 1.2 s to reach a steady speed.
    for (int i = 0; i < 60; i++)
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
    ASSERT_EQ(t->active_slot, 6);
    float v = std::sqrt(p->vx * p->vx + p->vy * p->vy);
    // Half stick gives 0.5 × (72 + 30.4) = 51.2.
    EXPECT_NEAR(v, 0.5f * (72.0f + 7.6f * 4.0f), 0.01f);
}

TEST(UserPlayer, AftertouchBendsOnlyThisSidesFreshKick)
{
    for (int own = 0; own <= 1; own++) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->control = 0;
        t->active_slot = 6;
        g_match.ball_vx = 0.0f;
        g_match.ball_vy = -300.0f;
        g_match.aftertouch_timer = 0.3f;
        g_match.kick_team = own ? 0 : 1;
        zv_pad_input pad = {1.0f, 0.0f, 0, 0, 0, 0};
        zv_ctl_user_player(&g_match, 0, &pad, 0.02f);
        if (own) {
            // The curl is 460 × dt times the cross product of the ball direction (0, −1) and the
            // stick (1, 0), which is 1, so 9.2; a kick by the other side is left unbent.
            EXPECT_NEAR(g_match.ball_curl, 460.0f * 0.02f * (0.0f - 1.0f * -1.0f), 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(g_match.ball_curl, 0.0f);
        }
    }
}
