// keeper_test.cpp -- goalkeeper shot reading, dives and distribution.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/keeper.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

// Home keeper (own goal line y 1072) set on his line; a shot comes from (x, y) at vy.
static zv_match_player* setup_shot(zv_match* m, float bx, float by, float vx, float vy, float z)
{
    ai_fixture_init(m);
    zv_match_player* g = &m->teams[0].players[0];
    g->x = 394.0f;
    g->y = 1062.0f;
    // Opponents out of the way of the area.
    for (int s = 1; s <= 10; s++) {
        m->teams[1].players[s].y = 300.0f;
        m->teams[0].players[s].y = 700.0f;
    }
    m->ball_x = bx;
    m->ball_y = by;
    m->ball_z = z;
    m->ball_vx = vx;
    m->ball_vy = vy;
    m->ball_vz = 0.0f;
    return g;
}

// Frames until a dive starts (ball held still, as if frozen in flight); -1 for none.
static int frames_to_dive(zv_match* m, zv_match_player* g, int frames)
{
    for (int i = 0; i < frames; i++) {
        zv_ai_goalkeeper(m, 0, nullptr, 0.02f);
        if (g->dive_timer > 0.0f)
            return i;
    }
    return -1;
}

TEST(Goalkeeper, ShotStraightAtHimGetsNoDive)
{
    // A low shot: the predicted height at his line stays well under 10.5.
    zv_match_player* g = setup_shot(&g_match, 394.0f, 900.0f, 0.0f, 400.0f, 2.0f);
    g_match.ball_vz = 100.0f;
    EXPECT_EQ(frames_to_dive(&g_match, g, 40), -1);
    EXPECT_GT(g->shot_read_timer, 0.2f);
}

TEST(Goalkeeper, ShotToHisSideIsReadThenDivedAt)
{
    zv_match_player* g = setup_shot(&g_match, 430.0f, 900.0f, 0.0f, 400.0f, 2.0f);
    int f = frames_to_dive(&g_match, g, 40);
    // s5 = 4: need = max(0.335 - 0.064, 0.129) = 0.271 s of watching first.
    EXPECT_GE(f, 12);
    EXPECT_LE(f, 15);
    EXPECT_EQ(g->keeper_ball_state, 2);
    EXPECT_GT(g->dive_target_x, 394.0f);
    EXPECT_LE(g->dive_target_x, 443.0f);
    EXPECT_FLOAT_EQ(g->dive_side, 1.0f);
    EXPECT_FLOAT_EQ(g->shot_read_timer, 0.0f);
}

TEST(Goalkeeper, ShotFromBeyond265IsNeverRead)
{
    zv_match_player* g = setup_shot(&g_match, 394.0f, 1072.0f - 300.0f, 0.0f, 900.0f, 2.0f);
    EXPECT_EQ(frames_to_dive(&g_match, g, 60), -1);
    EXPECT_FLOAT_EQ(g->shot_read_timer, 0.0f);
}

TEST(Goalkeeper, DiveStaysBetweenThePosts)
{
    zv_match_player* g = setup_shot(&g_match, 440.0f, 900.0f, 0.0f, 400.0f, 2.0f);
    ASSERT_GE(frames_to_dive(&g_match, g, 40), 0);
    g->dive_target_x = 520.0f;   // as if the ball were far wide
    for (int i = 0; i < 40 && g->dive_timer > 0.0f; i++) {
        zv_ai_goalkeeper(&g_match, 0, nullptr, 0.02f);
        EXPECT_LE(g->x, 443.0f);
        EXPECT_GE(g->x, 345.0f);
    }
    EXPECT_GT(g->dive_recovery, 0.0f);
    EXPECT_EQ(g->keeper_ball_state, 0);
}

// Home keeper holding the ball on his six-yard line.
static zv_match_player* setup_holding(zv_match* m)
{
    ai_fixture_init(m);
    zv_match_player* g = &m->teams[0].players[0];
    g->x = 394.0f;
    g->y = 1040.0f;
    m->ball_x = g->x;
    m->ball_y = g->y;
    m->holder_team = 0;
    m->holder_player = 0;
    return g;
}

TEST(Goalkeeper, NoSafeThrowMeansALongKick)
{
    zv_match_player* g = setup_holding(&g_match);
    zv_team* t = &g_match.teams[0];
    for (int s = 1; s <= 10; s++) {
        t->players[s].x = 150.0f + 40.0f * (float)s;
        t->players[s].y = 600.0f;   // more than 330 away
    }
    g->hold_time = 1.2f;
    zv_ai_goalkeeper(&g_match, 0, nullptr, 0.02f);
    EXPECT_EQ(g_match.holder_team, -1);
    EXPECT_FLOAT_EQ(g_match.ball_vz, 155.0f);
    EXPECT_GE(g_match.pass_receiver, 5);
    EXPECT_LE(g_match.pass_receiver, 10);
    EXPECT_EQ(g_match.last_touch_team, 0);
    EXPECT_EQ(g_match.last_touch_player, 0);
    EXPECT_FLOAT_EQ(g->touch_cooldown, 0.3f);
    EXPECT_FLOAT_EQ(g->hold_time, 0.0f);
}

TEST(Goalkeeper, LongKickWithNobodyUpfieldGoesUpTheMiddle)
{
    zv_match_player* g = setup_holding(&g_match);
    zv_team* t = &g_match.teams[0];
    for (int s = 1; s <= 10; s++) {
        t->players[s].y = 600.0f;
        if (s >= 5)
            t->players[s].off_pitch = 1;
    }
    g->hold_time = 1.2f;
    zv_ai_goalkeeper(&g_match, 0, nullptr, 0.02f);
    float sp = std::sqrt(g_match.ball_vx * g_match.ball_vx + g_match.ball_vy * g_match.ball_vy);
    EXPECT_NEAR(sp, 345.0f, 0.01f);
    EXPECT_NEAR(std::fabs(g_match.ball_vx) / sp, 0.45f / std::sqrt(1.2025f), 1e-4f);
    EXPECT_LT(g_match.ball_vy, 0.0f);
    EXPECT_FLOAT_EQ(g_match.ball_vz, 165.0f);
    EXPECT_EQ(g_match.pass_receiver, -1);
}

TEST(Goalkeeper, ComputerWaitsBeforeReleasing)
{
    setup_holding(&g_match);
    int frames = 0;
    while (g_match.holder_team == 0 && frames < 200) {
        zv_ai_goalkeeper(&g_match, 0, nullptr, 0.05f);
        frames++;
    }
    EXPECT_EQ(frames, 23);   // 1.15 s for a balanced side that is not in a hurry
}

TEST(Goalkeeper, PersonsKeeperThrowsByHimselfAfterFiveAndAHalfSeconds)
{
    zv_match_player* g = setup_holding(&g_match);
    g_match.teams[0].control = 0;
    zv_pad_input pad = {0.0f, 0.0f, 0, 0, 0, 0};
    int frames = 0;
    while (g_match.holder_team == 0 && frames < 400) {
        zv_ai_goalkeeper(&g_match, 0, &pad, 0.05f);
        frames++;
    }
    EXPECT_GE(frames, 110);
    EXPECT_LE(frames, 111);
    EXPECT_LT(g_match.ball_vy, 0.0f);   // thrown upfield
    EXPECT_FLOAT_EQ(g->hold_time, 0.0f);
}

TEST(Goalkeeper, OpponentsAreMovedOutOfHisAreaWhileHeHolds)
{
    zv_match_player* g = setup_holding(&g_match);
    zv_match_player* q = &g_match.teams[1].players[9];
    q->x = 394.0f;
    q->y = 1000.0f;
    g->hold_time = 0.0f;
    zv_ai_goalkeeper(&g_match, 0, nullptr, 0.05f);
    EXPECT_NEAR(q->y, 1000.0f - 96.0f * 0.05f, 1e-3f);
}

TEST(Goalkeeper, ThrowToAFreeMateSetsThePendingPass)
{
    // The throw is chosen on a draw (0.76 for a side not in a hurry): repeat until it comes.
    int throws = 0, kicks = 0;
    for (int i = 0; i < 60; i++) {
        zv_match_player* g = setup_holding(&g_match);
        zv_team* t = &g_match.teams[0];
        for (int s = 1; s <= 10; s++) {
            t->players[s].x = 150.0f + 40.0f * (float)s;
            t->players[s].y = 600.0f;
        }
        for (int s = 1; s <= 10; s++)
            g_match.teams[1].players[s].y = 200.0f;
        zv_match_player* mate = &t->players[2];
        mate->x = 250.0f;
        mate->y = 960.0f;
        mate->vx = 10.0f;
        g->hold_time = 1.2f;
        zv_ai_goalkeeper(&g_match, 0, nullptr, 0.02f);
        if (g_match.ball_vz == 22.0f) {
            throws++;
            EXPECT_EQ(g_match.pass_team, 0);
            EXPECT_EQ(g_match.pass_receiver, 2);
            EXPECT_NEAR(g_match.pass_x, 250.0f + 0.22f * 10.0f, 1e-3f);
            EXPECT_NEAR(g_match.pass_y, 960.0f, 1e-3f);
            EXPECT_GT(g_match.pass_timer, 0.34f);
            EXPECT_LE(g_match.pass_timer, 1.35f);
            EXPECT_EQ(t->last_passer, -1);  // a keeper is never the last passer
        } else {
            kicks++;
            EXPECT_FLOAT_EQ(g_match.ball_vz, 155.0f);
        }
    }
    EXPECT_GT(throws, 30);
    EXPECT_GT(kicks, 2);
}
