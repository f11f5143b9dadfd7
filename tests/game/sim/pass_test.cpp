// pass_test.cpp -- pending pass windows, ball travel times and the interceptor test.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/pass.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

// Moves every player of a side far out of the way.
static void clear_side(zv_match* m, int team)
{
    for (int s = 0; s < 11; s++)
        m->teams[team].players[s].off_pitch = 1;
}

TEST(PassTarget, WindowFollowsFlightTimeAndTargetStaysOnPitch)
{
    struct Case {
        float x, y, flight;
        float want_x, want_y, want_timer;
    };
    const Case cases[] = {
        {300.0f, 400.0f, 2.0f, 300.0f, 400.0f, 1.35f},
        {300.0f, 400.0f, 0.03f, 300.0f, 400.0f, 0.34f},
        {300.0f, 400.0f, 0.5f, 300.0f, 400.0f, 0.8f},
        {300.0f, 400.0f, 9.9f, 300.0f, 400.0f, 1.35f},
        {-50.0f, 2000.0f, 0.5f, 94.0f, 1062.0f, 0.8f},
        {900.0f, 10.0f, 0.5f, 694.0f, 102.0f, 0.8f},
    };
    for (const Case& c : cases) {
        ai_fixture_init(&g_match);
        zv_sim_set_pass_target(&g_match, 1, 6, 9, c.x, c.y, c.flight);
        EXPECT_EQ(g_match.pass_team, 1);
        EXPECT_EQ(g_match.pass_receiver, 9);
        EXPECT_FLOAT_EQ(g_match.pass_x, c.want_x);
        EXPECT_FLOAT_EQ(g_match.pass_y, c.want_y);
        EXPECT_NEAR(g_match.pass_timer, c.want_timer, 1e-5f);
        EXPECT_EQ(g_match.teams[1].last_passer, 6);
        EXPECT_FLOAT_EQ(g_match.teams[1].last_passer_timer, 1.65f);
    }
}

TEST(PassTarget, GoalkeeperNeverBecomesLastPasser)
{
    ai_fixture_init(&g_match);
    g_match.teams[0].last_passer = 4;
    g_match.teams[0].last_passer_timer = 0.7f;
    zv_sim_set_pass_target(&g_match, 0, 0, 5, 400.0f, 700.0f, 0.4f);
    EXPECT_EQ(g_match.teams[0].last_passer, 4);
    EXPECT_FLOAT_EQ(g_match.teams[0].last_passer_timer, 0.7f);
    EXPECT_EQ(g_match.pass_receiver, 5);
}

TEST(PassTravelTime, MatchesExponentialSlowdownAndNeverDividesByZeroSpeed)
{
    // 100 units at 200 u/s on a clear ground ball: x = 0.5, y = 0.46.
    float y = 0.92f * 0.5f;
    float want = 0.5f * (1.0f + y / 2.0f + 0.3333f * y * y + y * y * y / 4.0f + y * y * y * y / 5.0f);
    EXPECT_NEAR(zv_pass_travel_time(100.0f, 200.0f, 0.92f), want, 1e-5f);
    EXPECT_FLOAT_EQ(zv_pass_travel_time(100.0f, 0.0f, 0.92f), 9.9f);
    EXPECT_FLOAT_EQ(zv_pass_travel_time(100.0f, 0.5f, 0.92f), 9.9f);
    EXPECT_FLOAT_EQ(zv_pass_travel_time(100.0f, -30.0f, 0.92f), 9.9f);
    // Stops short: k s / speed = 1.52 * 0.6 >= 0.9 in snow.
    EXPECT_FLOAT_EQ(zv_pass_travel_time(60.0f, 100.0f, 1.52f), 9.9f);
}

TEST(PassLane, ShortPathIsAlwaysClear)
{
    ai_fixture_init(&g_match);
    zv_match_player* p = &g_match.teams[1].players[5];
    p->x = 402.0f;
    p->y = 502.0f;
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 400.0f, 500.0f, 404.0f, 504.0f, 200.0f, 0.0f), 1);
}

TEST(PassLane, PlayerOnTheLineInterceptsAndEmptySideDoesNot)
{
    ai_fixture_init(&g_match);
    clear_side(&g_match, 1);
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 250.0f, 10.0f), 1);
    zv_match_player* p = &g_match.teams[1].players[6];
    p->off_pitch = 0;
    p->x = 270.0f;
    p->y = 505.0f;
    p->skills[5] = 4;
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 250.0f, 10.0f), 0);
    // A staggering or brought-down player cannot cut it.
    p->stagger_timer = 0.3f;
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 250.0f, 10.0f), 1);
    p->stagger_timer = 0.0f;
    p->knocked_timer = 0.3f;
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 250.0f, 10.0f), 1);
}

TEST(PassLane, DeadBallIsCutByAnyoneWhoCanGetThere)
{
    ai_fixture_init(&g_match);
    clear_side(&g_match, 1);
    zv_match_player* p = &g_match.teams[1].players[6];
    p->off_pitch = 0;
    p->x = 300.0f;
    p->y = 800.0f;   // 300 units off the line
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 0.0f, 10.0f), 0);
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 0.5f, 10.0f), 0);
    // The same player is far too slow for a firm pass.
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 200.0f, 500.0f, 400.0f, 500.0f, 300.0f, 10.0f), 1);
}

TEST(PassLane, LoftedBallIsTestedOnlyNearItsEnds)
{
    ai_fixture_init(&g_match);
    clear_side(&g_match, 1);
    zv_match_player* p = &g_match.teams[1].players[6];
    p->off_pitch = 0;
    p->x = 394.0f;
    p->y = 450.0f;   // under the middle of a 300-unit ball
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 394.0f, 300.0f, 394.0f, 600.0f, 400.0f, 60.0f), 1);
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 394.0f, 300.0f, 394.0f, 600.0f, 400.0f, 10.0f), 0);
    p->y = 300.0f + 0.93f * 300.0f;
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 394.0f, 300.0f, 394.0f, 600.0f, 400.0f, 60.0f), 0);
}

TEST(PassLane, GoalkeeperCountsOnlyInHisAreaOrNearHim)
{
    ai_fixture_init(&g_match);
    clear_side(&g_match, 1);
    // Team 1 attacks towards y 1072: its own area is y <= 214.
    zv_match_player* gk = &g_match.teams[1].players[0];
    gk->off_pitch = 0;
    gk->x = 330.0f;
    gk->y = 300.0f;
    // A pass whose samples pass 70 units from him, outside his area: he is ignored
    // even though he could run there in time.
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 150.0f, 370.0f, 650.0f, 370.0f, 120.0f, 10.0f), 1);
    // The same pass within 55 of him counts.
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 150.0f, 330.0f, 650.0f, 330.0f, 120.0f, 10.0f), 0);
    // Inside his area he counts however far he stands.
    gk->y = 100.0f;
    gk->x = 250.0f;
    EXPECT_EQ(zv_sim_pass_lane_clear(&g_match, 1, 600.0f, 190.0f, 400.0f, 190.0f, 80.0f, 10.0f), 0);
}

TEST(PassLane, NearestOpponentAndClearLaneHelpers)
{
    ai_fixture_init(&g_match);
    clear_side(&g_match, 1);
    float d = 0.0f;
    EXPECT_EQ(zv_pass_nearest_opponent(&g_match, 1, 400.0f, 400.0f, &d), 1);
    EXPECT_GT(d, 1e8f);
    zv_match_player* p = &g_match.teams[1].players[7];
    p->off_pitch = 0;
    p->x = 403.0f;
    p->y = 404.0f;
    EXPECT_EQ(zv_pass_nearest_opponent(&g_match, 1, 400.0f, 400.0f, &d), 7);
    EXPECT_NEAR(d, 5.0f, 1e-4f);
    EXPECT_EQ(zv_pass_lane_clear_by(&g_match, 1, 300.0f, 404.0f, 500.0f, 404.0f, 1.0f), 0);
    EXPECT_EQ(zv_pass_lane_clear_by(&g_match, 1, 300.0f, 420.0f, 500.0f, 420.0f, 16.0f), 0);
    EXPECT_EQ(zv_pass_lane_clear_by(&g_match, 1, 300.0f, 420.0f, 500.0f, 420.0f, 15.0f), 1);
    // Degenerate segment: distance to its start.
    EXPECT_EQ(zv_pass_lane_clear_by(&g_match, 1, 403.0f, 410.0f, 403.0f, 410.0f, 6.0f), 0);
}
