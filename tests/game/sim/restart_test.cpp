// Restart set-up and taking throw-ins, corners and goal kicks: the taker, the wall, players in
// the box, the waits, the user's aim and charge and the computer's kicks.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/match.h"
#include "game/sim/restart_setup.h"
#include "game/sim/pass.h"
#include "game/sim/restarts.h"
#include "tests/game/sim/laws_fixture.h"

// One match is shared by every test. Each test calls laws_fixture_init before using it, and any
// field the fixture does not set carries over from the previous test.
static zv_match g_match;

static float dist(float ax, float ay, float bx, float by)
{
    return std::sqrt((ax - bx) * (ax - bx) + (ay - by) * (ay - by));
}

// Home attacks the goal at y 92; a free kick `goal_d` from its centre and `across` from x 394.
static void home_free_kick(zv_match* m, int kind, float goal_d, float across)
{
    laws_fixture_init(m);
    float x = 394.0f + across;
    // y places the kick goal_d from (394, 92): across 150 at 250 gives 92 + 200 = 292. goal_d must
    // be at least |across|, or the root is of a negative number.
    float y = 92.0f + std::sqrt(goal_d * goal_d - across * across);
    zv_sim_setup_restart(m, kind, 0, x, y, "FREE KICK");
}

// Counts one team's players, leaving out slot 0, that stand closer than r to the point.
static int players_near(const zv_match* m, int team, float x, float y, float r)
{
    int n = 0;
    for (int s = 1; s < ZV_TEAM_PLAYERS; s++)
        if (dist(m->teams[team].players[s].x, m->teams[team].players[s].y, x, y) < r)
            n++;
    return n;
}

TEST(RestartSetup, FreeKickWallAndAttackersDependOnDistanceFromGoal)
{
    // At the same distance of 250, across 150 gets a wall but across 200 does not, so the angle
    // counts as well as the distance. The offside free kick gets neither a wall nor attackers.
    struct Case {
        int kind;
        float goal_d, across;
        bool wall, attackers;
    } cases[] = {
        {ZV_STATE_FREE_KICK, 250.0f, 150.0f, true, true},
        {ZV_STATE_FREE_KICK, 250.0f, 200.0f, false, true},
        {ZV_STATE_FREE_KICK, 300.0f, 100.0f, false, true},   // attackers come up to 320
        {ZV_STATE_FREE_KICK, 330.0f, 100.0f, false, false},
        {ZV_STATE_OFFSIDE_FK, 250.0f, 150.0f, false, false},
    };
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        home_free_kick(m, c.kind, c.goal_d, c.across);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " d " << c.goal_d << " across "
                                        << c.across);
        EXPECT_EQ(m->state, c.kind);
        // With a wall the kick is direct, has type 0 and no restart whistle. Without a wall it has
        // type 3 and the whistle is set.
        EXPECT_EQ(m->fk_direct, c.wall ? 1 : 0);
        EXPECT_EQ(m->fk_kick_type, c.wall ? 0 : 3);
        EXPECT_EQ(m->restart_whistle, c.wall ? 0 : 1);
        EXPECT_EQ(m->holder_team, -1);
        int walled = 0;
        // A defender counts as part of the wall when it stands 66 from the ball, give or take 1.5.
        for (int s = 1; s < ZV_TEAM_PLAYERS; s++)
            if (std::fabs(dist(m->teams[1].players[s].x, m->teams[1].players[s].y, m->ball_x,
                               m->ball_y) - 66.0f) < 1.5f)
                walled++;
        if (c.wall) {
            EXPECT_GE(walled, 3);
        }
        // The attackers' case holds when at least three home players are within 60 of (394, 178).
        EXPECT_EQ(players_near(m, 0, 394.0f, 178.0f, 60.0f) >= 3, c.attackers);
        // Nobody of the defending side is left within 64 of the ball.
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++)
            EXPECT_GE(dist(m->teams[1].players[s].x, m->teams[1].players[s].y, m->ball_x,
                           m->ball_y), 64.0f);
    }
}

TEST(RestartSetup, WallIsMadeOfDefendersWhenNoOneElseIsLeft)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // Slots 5 and up go off the pitch, leaving only slots 1 to 4 to form the wall.
    for (int s = 5; s < ZV_TEAM_PLAYERS; s++)
        m->teams[1].players[s].off_pitch = 1;
    zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, 394.0f, 330.0f, "FREE KICK");
    ASSERT_EQ(m->fk_direct, 1);
    int walled = 0;
    for (int s = 1; s <= 4; s++)
        if (std::fabs(dist(m->teams[1].players[s].x, m->teams[1].players[s].y, 394.0f, 330.0f) -
                      66.0f) < 1.5f)
            walled++;
    // Exactly three of those four defenders must stand in the wall.
    EXPECT_EQ(walled, 3);
}

TEST(RestartSetup, WaitDependsOnWhetherAPersonTakesTheRestart)
{
    struct Case {
        int kind;
        float x, y;
        float person, computer;
    } cases[] = {{ZV_STATE_FREE_KICK, 394.0f, 600.0f, 8.5f, 1.35f},
                 {ZV_STATE_OFFSIDE_FK, 394.0f, 600.0f, 8.5f, 1.35f},
                 {ZV_STATE_CORNER, 90.0f, 98.0f, 7.0f, 1.35f},
                 {ZV_STATE_THROW_IN, 88.0f, 500.0f, 6.5f, 1.15f},
                 {ZV_STATE_GOAL_KICK, 394.0f, 1042.0f, 7.0f, 1.3f}};
    for (const Case& c : cases) {
        // Control 0 is taken as the person and 2 as the computer, and the person's waits are the
        // longer ones.
        for (int control : {0, 2}) {
            zv_match* m = &g_match;
            laws_fixture_init(m);
            m->teams[0].control = control;
            zv_sim_setup_restart(m, c.kind, 0, c.x, c.y, "RESTART");
            EXPECT_FLOAT_EQ(m->state_timer, control == 0 ? c.person : c.computer)
                << "kind " << c.kind;
        }
    }
}

TEST(RestartSetup, ThrowInIsTakenFromOutsideTheLineWithTheBallOverhead)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_sim_setup_restart(m, ZV_STATE_THROW_IN, 1, 704.0f, 500.0f, "THROW IN");
    // The taker stands 2 beyond the 704 passed in, holding the ball at height 9.
    EXPECT_EQ(m->restart_x, 706.0f);
    EXPECT_EQ(m->ball_x, 706.0f);
    EXPECT_EQ(m->ball_z, 9.0f);
    EXPECT_EQ(m->holder_team, 1);
    EXPECT_EQ(m->holder_player, m->restart_taker);
    EXPECT_GE(m->restart_receiver, 1);
    // The receiver is placed at x 660, 44 inside the point passed in.
    EXPECT_EQ(m->teams[1].players[m->restart_receiver].x, 660.0f);
}

TEST(RestartSetup, GoalKickSendsASingleDefenderWide)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // Giving slots 2 to 4 role 2 leaves slot 1 as the one defender sent wide.
    for (int s = 2; s <= 4; s++)
        m->teams[0].players[s].role = 2;
    zv_sim_setup_restart(m, ZV_STATE_GOAL_KICK, 0, 394.0f, 1042.0f, "GOAL KICK");
    EXPECT_EQ(m->restart_taker, 0);
    EXPECT_EQ(m->teams[0].players[1].x, 238.0f);
    EXPECT_EQ(m->teams[0].players[1].y, 1072.0f - 126.0f);
}

TEST(RestartSetup, CornerPutsAttackersInTheBoxAndAMarkerOnTheNearPost)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_sim_setup_restart(m, ZV_STATE_CORNER, 0, 90.0f, 98.0f, "CORNER KICK");
    EXPECT_EQ(m->state, ZV_STATE_CORNER);
    EXPECT_GE(players_near(m, 0, 394.0f, 160.0f, 60.0f), 4);
    const zv_match_player* near_post = &m->teams[1].players[1];
    EXPECT_EQ(near_post->x, 358.0f);
    EXPECT_EQ(near_post->y, 128.0f);
}

TEST(Restarts, UserCannotThrowTheBallStraightBackOut)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->teams[0].control = 0;
    zv_sim_setup_restart(m, ZV_STATE_THROW_IN, 0, 84.0f, 500.0f, "THROW IN");
    // At x 84 near the left touchline, the stick points along −x, back out of the pitch.
    zv_pad_input pad = {-1.0f, 0.0f, 1, 1, 0, 0};
    zv_sim_restart_update(m, &pad, nullptr, 0.01f);
    EXPECT_FLOAT_EQ(std::cos(m->restart_aim), 1.0f);   // aimed along x = +0.35
    pad.fire_held = 0;
    pad.fire_pressed = 0;
    // Releasing fire takes the throw.
    pad.fire_released = 1;
    zv_sim_restart_update(m, &pad, nullptr, 0.01f);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_GT(m->ball_vx, 0.0f);
}

TEST(Restarts, HeldFireKicksAtFullPowerAfterAboutSixTenthsOfASecond)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->teams[0].control = 0;
    zv_sim_setup_restart(m, ZV_STATE_GOAL_KICK, 0, 394.0f, 1042.0f, "GOAL KICK");
    zv_pad_input pad = {0.0f, 0.0f, 1, 1, 0, 0};
    float t = 0.0f;
    // The 5 s cap ends the loop if the kick never fires.
    while (m->state == ZV_STATE_GOAL_KICK && t < 5.0f) {
        zv_sim_restart_update(m, &pad, nullptr, 0.01f);
        // Fire is pressed only on the first update and then stays held while the charge builds.
        pad.fire_pressed = 0;
        t += 0.01f;
    }
    // The kick fires at 0.95 / 1.48 ≈ 0.64 s of holding.
    EXPECT_NEAR(t, 0.95f / 1.48f, 0.02f);
    float speed = std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
    // A kick at full charge leaves at 315 + 95 = 410.
    EXPECT_NEAR(speed, 315.0f + 95.0f, 0.5f);
    EXPECT_LT(m->ball_vy, 0.0f);   // up the pitch towards the goal home attacks
}

TEST(Restarts, ParkTheBusGoalKickIsNeverShort)
{
    for (int trial = 0; trial < 30; trial++) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->teams[0].tactic = 0;
        zv_sim_setup_restart(m, ZV_STATE_GOAL_KICK, 0, 394.0f, 1042.0f, "GOAL KICK");
        // A null pad leaves the kick to the computer, and 200 steps of 0.01 give it 2 s to act.
        for (int i = 0; i < 200 && m->state == ZV_STATE_GOAL_KICK; i++)
            zv_sim_restart_update(m, nullptr, nullptr, 0.01f);
        ASSERT_EQ(m->state, ZV_STATE_PLAY);
        float speed = std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
        // Every one of the 30 trials must kick at 335, so no trial may play it short.
        ASSERT_NEAR(speed, 335.0f, 0.5f);
    }
}

TEST(Restarts, OnlyLoftedCornersCurl)
{
    int short_seen = 0, long_seen = 0;
    // Sixty trials are run so that both kinds of corner appear, and each kind is checked for curl.
    for (int trial = 0; trial < 60; trial++) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->teams[0].tactic = 4;
        zv_sim_setup_restart(m, ZV_STATE_CORNER, 0, 698.0f, 98.0f, "CORNER KICK");
        for (int i = 0; i < 200 && m->state == ZV_STATE_CORNER; i++)
            zv_sim_restart_update(m, nullptr, nullptr, 0.01f);
        ASSERT_EQ(m->state, ZV_STATE_PLAY);
        // A corner with a vertical speed of 50 or less counts as short.
        if (m->ball_vz <= 50.0f) {
            short_seen++;
            EXPECT_EQ(m->ball_curl, 0.0f);
        } else {
            long_seen++;
            EXPECT_EQ(std::fabs(m->ball_curl), 140.0f);
        }
    }
    EXPECT_GT(long_seen, 0);
    EXPECT_GT(short_seen, 0);
}

TEST(Restarts, ArrivalTimeOfAPassThatCannotArriveIsTheLongest)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    struct Case {
        int weather;
        // A time of −1 marks a case that is only checked against an upper bound.
        float dist, speed, lift, time;
    } cases[] = {{2, 120.0f, 200.0f, 0.0f, 10.2f},   // snow, 0.6 s of ground pass
                 {0, 120.0f, 200.0f, 0.0f, -1.0f},
                 {2, 120.0f, 200.0f, 60.0f, -1.0f},
                 {0, 0.4f, 200.0f, 0.0f, 0.34f},
                 {0, 50.0f, 0.5f, 0.0f, 10.2f}};
    for (const Case& c : cases) {
        // The weather stays on the shared match from one case to the next.
        m->weather = c.weather;
        // A distance of 0.4 at a speed of 200 would take 0.002 s by distance over speed alone, yet
        // the case expects 0.34.
        float t = zv_pass_arrival_time(m, c.dist, c.speed, c.lift);
        if (c.time > 0.0f) {
            EXPECT_FLOAT_EQ(t, c.time);
        } else {
            // For these cases, only an arrival of 1.35 s or less is required.
            EXPECT_LE(t, 1.35f);
        }
    }
}
