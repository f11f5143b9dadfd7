// Ball physics: rolling, bouncing, the goal frame, the goalkeeper's swept reach, holding and
// winning the ball.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/ball.h"
#include "game/sim/match.h"
#include "tests/game/sim/laws_fixture.h"

static zv_match g_match;

TEST(Ball, SlowRollingBallStopsDeadBelowSpeedSix)
{
    struct Case {
        float speed;
        bool moves;
    } cases[] = {{5.0f, false}, {6.0f, true}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->ball_x = 394.0f;
        m->ball_y = 400.0f;
        m->ball_vx = c.speed;
        zv_sim_ball_and_laws(m, 0.02f);
        EXPECT_EQ(m->ball_x > 394.0f, c.moves) << "speed " << c.speed;
        EXPECT_EQ(m->ball_vx > 0.0f, c.moves) << "speed " << c.speed;
    }
}

TEST(Ball, LandingBounceDependsOnWeather)
{
    const float dt = 0.01f;
    struct Case {
        int weather;
        float impact;
        float bounce;
    } cases[] = {{0, -40.0f, 23.2f}, {1, -40.0f, 20.0f}, {2, -40.0f, 16.0f},
                 {3, -40.0f, 26.4f}, {0, -28.0f, 0.0f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->weather = c.weather;
        m->ball_y = 400.0f;
        m->ball_z = 0.05f;
        m->ball_vz = c.impact + 410.0f * dt;   // reaches the grass at exactly the impact speed
        zv_sim_ball_and_laws(m, dt);
        EXPECT_EQ(m->ball_z, 0.0f);
        EXPECT_NEAR(m->ball_vz, c.bounce, 1e-3f) << "weather " << c.weather;
    }
}

// A ball flying straight at the top goal line at constant height, crossing it this tick.
static void ball_at_top_line(zv_match* m, float x, float z)
{
    const float dt = 0.01f;
    m->ball_x = x;
    m->ball_y = 93.0f;
    m->ball_z = z;
    m->ball_vy = -200.0f;
    m->ball_vz = 410.0f * dt;   // gravity takes exactly this away, so z stays put
    m->last_touch_team = 0;
    m->last_touch_player = 9;
    zv_sim_ball_and_laws(m, dt);
}

TEST(Ball, GoalFrameDecidesGoalBarPostOrOver)
{
    enum { GOAL, BAR, POST, ON };
    struct Case {
        float x, z;
        int outcome;
    } cases[] = {{394.0f, 28.0f, GOAL}, {394.0f, 28.1f, BAR}, {394.0f, 33.5f, ON},
                 {345.0f, 20.0f, POST}, {345.0f, 31.5f, ON}, {443.0f, 31.0f, POST},
                 {300.0f, 10.0f, ON}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        ball_at_top_line(m, c.x, c.z);
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
        switch (c.outcome) {
        case GOAL:
            EXPECT_EQ(m->state, ZV_STATE_GOAL);
            EXPECT_EQ(m->teams[0].goals, 1);
            break;
        case BAR:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_EQ(m->ball_y, 94.0f);
            EXPECT_GT(m->ball_vy, 0.0f);
            EXPECT_EQ(m->ball_vz, 75.0f);
            break;
        case POST:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_EQ(m->ball_y, 95.0f);
            EXPECT_GT(m->ball_vy, 0.0f);
            break;
        default:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_LT(m->ball_y, 92.0f);
            EXPECT_EQ(m->teams[0].goals, 0);
            break;
        }
    }
}

TEST(Ball, GoalkeeperReachSweepsTheBallsPathButOutfieldReachDoesNot)
{
    for (int slot : {0, 5}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* p = &m->teams[1].players[slot];   // away defends the top goal
        p->x = 394.0f;
        p->y = 150.0f;
        m->ball_x = 394.0f;
        m->ball_y = 185.0f;
        m->ball_z = 5.0f;
        m->ball_vy = -1400.0f;   // 70 units this tick: from 35 before him to 35 behind him
        m->last_touch_team = 0;
        m->last_touch_player = 9;
        zv_sim_ball_and_laws(m, 0.05f);
        EXPECT_EQ(m->last_touch_team == 1, slot == 0) << "slot " << slot;
    }
}

TEST(Ball, ShieldAndKeeperHandsDecideWhoCanTakeAHeldBall)
{
    struct Case {
        int holder_slot;
        float shield;
        bool lunging;
        bool taken;
    } cases[] = {{6, 0.5f, false, false}, {6, 0.5f, true, true}, {6, 0.0f, false, true},
                 {0, 0.0f, true, false}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* h = &m->teams[0].players[c.holder_slot];
        h->x = 394.0f;
        h->y = 900.0f;
        h->shield_timer = c.shield;
        h->face_y = -1.0f;
        m->holder_team = 0;
        m->holder_player = c.holder_slot;
        m->ball_x = 394.0f;
        m->ball_y = 900.0f;
        zv_match_player* a = &m->teams[1].players[4];
        a->x = 394.0f;
        a->y = 906.0f;
        a->lunge_timer = c.lunging ? 0.2f : 0.0f;
        zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team == 1, c.taken)
            << "holder " << c.holder_slot << " shield " << c.shield << " lunge " << c.lunging;
    }
}

TEST(Ball, HomePlayerWinsAFreeBallReachedByBothUnlessTheAwayPlayerLunges)
{
    for (bool lunge : {false, true}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->ball_x = 394.0f;
        m->ball_y = 700.0f;
        zv_match_player* h = &m->teams[0].players[6];
        zv_match_player* a = &m->teams[1].players[6];
        h->x = 390.0f;
        h->y = 700.0f;
        a->x = 398.0f;
        a->y = 700.0f;
        a->face_x = -1.0f;
        a->face_y = 0.0f;
        a->lunge_timer = lunge ? 0.2f : 0.0f;
        zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team, lunge ? 1 : 0);
    }
}

TEST(Ball, GroundBackPassIsPlayedFirstTimeButAnAirborneOneIsCaught)
{
    for (float z : {5.0f, 10.0f}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* k = &m->teams[0].players[0];   // home defends the bottom goal
        k->x = 394.0f;
        k->y = 1040.0f;
        m->ball_x = 394.0f;
        m->ball_y = 1035.0f;
        m->ball_z = z;
        m->ball_vy = 30.0f;
        m->ball_vz = 410.0f * 0.01f;
        m->offside_team = 0;   // home's own pass
        m->last_touch_team = 0;
        m->last_touch_player = 3;
        zv_sim_ball_and_laws(m, 0.01f);
        if (z < 10.0f) {
            EXPECT_EQ(m->holder_team, -1);
            EXPECT_EQ(k->keeper_ball_state, 0);
            EXPECT_EQ(m->last_touch_player, 0);
        } else {
            EXPECT_EQ(m->holder_team, 0);
            EXPECT_EQ(m->holder_player, 0);
            EXPECT_EQ(k->keeper_ball_state, 3);
        }
    }
}

TEST(Ball, KeeperStealsAnOpponentsBallButPlaysATeamMatesFirstTime)
{
    struct Case {
        int holder_team;
        int shield;     // the opponent's shield stops outfield players, never the keeper
    } cases[] = {{0, 0}, {1, 0}, {1, 1}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        SCOPED_TRACE(testing::Message() << "holder team " << c.holder_team << " shield " << c.shield);
        zv_match_player* k = &m->teams[0].players[0];   // home defends the bottom goal
        k->x = 394.0f;
        k->y = 1040.0f;
        // The holder stands in front of the keeper, facing him, the ball between them.
        zv_match_player* h = &m->teams[c.holder_team].players[3];
        h->x = 394.0f;
        h->y = 1027.0f;
        h->face_y = 1.0f;
        h->shield_timer = c.shield ? 0.5f : 0.0f;
        m->holder_team = c.holder_team;
        m->holder_player = 3;
        m->last_touch_team = c.holder_team;
        m->last_touch_player = 3;
        m->ball_x = 394.0f;
        m->ball_y = 1034.5f;
        zv_sim_ball_and_laws(m, 0.01f);
        if (c.holder_team == 1) {
            EXPECT_EQ(m->holder_team, 0);
            EXPECT_EQ(m->holder_player, 0);
            continue;
        }
        EXPECT_EQ(m->holder_team, -1);
        EXPECT_EQ(m->last_touch_team, 0);
        EXPECT_EQ(m->last_touch_player, 0);
        EXPECT_LT(m->ball_vy, -250.0f);     // cleared upfield
        EXPECT_NE(k->keeper_ball_state, 3);
        // The ball is kicked out past the team-mate's feet: he does not stop it at once.
        for (int i = 0; i < 10; i++)
            zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team, -1);
        EXPECT_LT(m->ball_y, h->y - 15.0f);
    }
}

TEST(Ball, HeldBallFollowsTheHolderAndCountsPossession)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_match_player* p = &m->teams[1].players[7];
    p->x = 300.0f;
    p->y = 500.0f;
    p->vx = 50.0f;
    p->face_x = 1.0f;
    p->face_y = 0.0f;
    m->holder_team = 1;
    m->holder_player = 7;
    m->ball_x = 300.0f;
    m->ball_y = 500.0f;
    for (int i = 0; i < 30; i++)
        zv_sim_ball_and_laws(m, 0.02f);
    EXPECT_EQ(m->holder_team, 1);
    EXPECT_NEAR(m->teams[1].possession_time, 0.6f, 1e-4f);
    EXPECT_GT(m->ball_x, 300.0f);   // kept just ahead of his feet
    EXPECT_EQ(m->ball_vx, 50.0f);
    EXPECT_EQ(m->ball_z, 0.0f);
}

TEST(Ball, HolderWhoLeftThePitchDropsTheBall)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_match_player* p = &m->teams[0].players[7];
    p->off_pitch = 1;
    p->x = 44.0f;
    p->y = 582.0f;
    m->holder_team = 0;
    m->holder_player = 7;
    m->ball_x = 394.0f;
    m->ball_y = 400.0f;
    zv_sim_ball_and_laws(m, 0.02f);
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_EQ(m->ball_x, 394.0f);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
}
