// carrier_test.cpp -- the computer's ball carrier: when he shoots, chips and passes,
// and headers of a loose ball.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/carrier.h"
#include "game/sim/offball.h"
#include "game/sim/pass.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

// Home slot 9 on the ball at (x, y), attacking the goal at y 92; everyone else far away.
static zv_match_player* setup_carrier(zv_match* m, float x, float y)
{
    ai_fixture_init(m);
    for (int team = 0; team < 2; team++) {
        for (int s = 1; s <= 10; s++) {
            zv_match_player* q = &m->teams[team].players[s];
            q->x = 120.0f + 50.0f * (float)s;
            q->y = team == 0 ? 900.0f : 1000.0f;
        }
    }
    zv_match_player* gk = &m->teams[1].players[0];
    gk->x = 394.0f;
    gk->y = 100.0f;
    zv_match_player* p = &m->teams[0].players[9];
    p->x = x;
    p->y = y;
    p->face_x = 0.0f;
    p->face_y = -1.0f;
    m->ball_x = x;
    m->ball_y = y - 5.0f;
    m->holder_team = 0;
    m->holder_player = 9;
    return p;
}

// Decisions of a fresh carrier, one per attempt; counts shots and how many were chips.
static void count_shots(int s2, int s7, int run_type, float y, int keeper_state, int attempts, int* shots, int* chips,
                        int* chips_with_backspin)
{
    *shots = *chips = *chips_with_backspin = 0;
    for (int i = 0; i < attempts; i++) {
        zv_match_player* p = setup_carrier(&g_match, 394.0f, y);
        p->skills[1] = (uint8_t)s2;
        p->skills[6] = (uint8_t)s7;
        p->run_type = (uint8_t)run_type;
        p->run_timer = 5.0f;
        g_match.teams[1].players[0].keeper_ball_state = (uint8_t)keeper_state;
        zv_ai_outfield_player(&g_match, 0, 9, 0, 0.02f);
        if (g_match.teams[0].shots > 0) {
            (*shots)++;
            float sp = std::sqrt(g_match.ball_vx * g_match.ball_vx + g_match.ball_vy * g_match.ball_vy);
            if (sp <= 268.0f) {     // every other shot is struck harder than a chip
                (*chips)++;
                if (g_match.ball_lift == -35.0f)
                    (*chips_with_backspin)++;
            }
        }
    }
}

TEST(Carrier, WeakShotNeverShootsInOpenPlay)
{
    int shots, chips, back;
    count_shots(3, 7, 0, 92.0f + 150.0f, 0, 400, &shots, &chips, &back);
    EXPECT_EQ(shots, 0);
    count_shots(6, 7, 0, 92.0f + 150.0f, 0, 400, &shots, &chips, &back);
    EXPECT_GT(shots, 100);
}

TEST(Carrier, LongRangeShotsOnlyForLongShotRunType)
{
    int shots, chips, back;
    // 280 from goal: only run type 5 with skill 2 of 5 or more may try.
    count_shots(5, 5, 0, 92.0f + 280.0f, 0, 400, &shots, &chips, &back);
    EXPECT_EQ(shots, 0);
    count_shots(5, 5, 5, 92.0f + 280.0f, 0, 400, &shots, &chips, &back);
    EXPECT_GT(shots, 20);
    count_shots(5, 5, 5, 92.0f + 300.0f, 0, 400, &shots, &chips, &back);
    EXPECT_EQ(shots, 0);
}

TEST(Carrier, ChipAlwaysGetsBackspin)
{
    int shots, chips, back;
    count_shots(5, 6, 0, 92.0f + 100.0f, 4, 400, &shots, &chips, &back);
    EXPECT_GT(chips, 50);
    EXPECT_EQ(back, chips);
}

// A team-mate open to the side: a modest pass the carrier takes only under pressure.
static int passes_made(float presser_dist, int attempts)
{
    int passes = 0;
    for (int i = 0; i < attempts; i++) {
        zv_match_player* p = setup_carrier(&g_match, 300.0f, 700.0f);
        p->skills[1] = 1;   // no shooting from here anyway
        p->run_type = 0;
        p->run_timer = 5.0f;
        zv_match_player* mate = &g_match.teams[0].players[6];
        mate->x = 400.0f;
        mate->y = 700.0f;
        zv_match_player* opp = &g_match.teams[1].players[4];
        opp->x = 400.0f;
        opp->y = 640.0f;    // 60 from the mate, clear of the lane
        zv_match_player* presser = &g_match.teams[1].players[5];
        presser->x = 300.0f - presser_dist;
        presser->y = 700.0f;
        zv_ai_outfield_player(&g_match, 0, 9, 0, 0.02f);
        if (g_match.holder_team == -1 && g_match.pass_receiver == 6)
            passes++;
    }
    return passes;
}

TEST(Carrier, PressedCarrierPassesBelowTheThreshold)
{
    EXPECT_EQ(passes_made(30.0f, 200), 200);
    EXPECT_EQ(passes_made(150.0f, 200), 0);
}

// A ground pass 200 to the side by a carrier of skill 0 (speed 288): in snow it stops short,
// and stays pending as long as a restart kick's would (10.2 s) instead of being cut to 1.35.
TEST(Carrier, SlowGroundPassInSnowStaysPendingWhileItRolls)
{
    struct Case {
        int weather;
        float want;
    } cases[] = {{2, 10.2f}, {0, -1.0f}};
    for (const Case& c : cases) {
        zv_match_player* p = setup_carrier(&g_match, 300.0f, 700.0f);
        g_match.weather = c.weather;
        p->skills[0] = 0;
        p->skills[1] = 1;
        p->run_type = 0;
        p->run_timer = 5.0f;
        for (int s = 0; s <= 10; s++)
            g_match.teams[1].players[s].off_pitch = 1;
        zv_match_player* mate = &g_match.teams[0].players[6];
        mate->x = 500.0f;
        mate->y = 700.0f;
        zv_ai_outfield_player(&g_match, 0, 9, 0, 0.02f);
        ASSERT_EQ(g_match.pass_receiver, 6) << "weather " << c.weather;
        if (c.want > 0.0f) {
            EXPECT_FLOAT_EQ(g_match.pass_timer, c.want);
        } else {
            // Clear weather: it arrives, travel time plus 0.3 s, capped at 1.35.
            float d = std::hypot(g_match.pass_x - 300.0f, g_match.pass_y - 700.0f);
            float want = std::fmin(1.35f, zv_pass_travel_time(d, 288.0f, 0.92f) + 0.3f);
            EXPECT_NEAR(g_match.pass_timer, want, 0.02f);
        }
    }
}

TEST(Carrier, DefenderClearsALooseHighBallInHisOwnThird)
{
    ai_fixture_init(&g_match);
    zv_match_player* p = &g_match.teams[0].players[2];
    p->x = 350.0f;
    p->y = 980.0f;
    p->z = 8.0f;    // already in the air
    g_match.ball_x = 352.0f;
    g_match.ball_y = 970.0f;
    g_match.ball_z = 20.0f;
    g_match.last_touch_team = 1;
    zv_ai_outfield_player(&g_match, 0, 2, 0, 0.02f);
    EXPECT_EQ(g_match.last_touch_team, 0);
    EXPECT_EQ(g_match.last_touch_player, 2);
    EXPECT_FLOAT_EQ(g_match.ball_vz, 92.0f);
    EXPECT_LT(g_match.ball_vx, 0.0f);   // towards the nearer touchline
    EXPECT_LT(g_match.ball_vy, 0.0f);   // and upfield
}

TEST(Carrier, OnsideToleranceForTargets)
{
    struct Case {
        float y, carrier_y, line;
        int want;
    };
    // Attacking towards y 92 (dir -1).
    const Case cases[] = {
        {700.0f, 500.0f, 300.0f, 1},    // own half
        {305.0f, 500.0f, 300.0f, 1},    // behind the line
        {295.0f, 500.0f, 300.0f, 1},    // 5 beyond: tolerated
        {290.0f, 500.0f, 300.0f, 0},    // 10 beyond
        {290.0f, 292.0f, 300.0f, 1},    // level with the carrier
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_ai_onside(c.y, c.carrier_y, c.line, -1.0f), c.want) << c.y;
}

TEST(Carrier, RefereeModeCarrierInTheAreaDivesNearADefender)
{
    int dives = 0;
    for (int i = 0; i < 3000 && dives == 0; i++) {
        zv_match_player* p = setup_carrier(&g_match, 394.0f, 92.0f + 100.0f);
        g_match.referee_mode = 1;
        p->skills[1] = 1;   // keeps the shot stage out of it
        p->run_timer = 5.0f;
        zv_match_player* d = &g_match.teams[1].players[3];
        d->x = 394.0f + 20.0f;
        d->y = p->y;
        zv_ai_outfield_player(&g_match, 0, 9, 0, 0.05f);
        if (g_match.incident.active) {
            dives++;
            EXPECT_EQ(g_match.incident.kind, ZV_INC_DIVE);
            EXPECT_EQ(g_match.incident.team, 0);
            EXPECT_EQ(g_match.incident.player, 9);
            EXPECT_EQ(g_match.incident.other_team, 1);
            EXPECT_EQ(g_match.incident.other_player, 3);
            EXPECT_EQ(g_match.incident.in_box, 1);
            EXPECT_FLOAT_EQ(g_match.incident.time_left, 3.3f);
            EXPECT_EQ(g_match.holder_team, -1);
            EXPECT_FLOAT_EQ(g_match.ball_vy, -85.0f);
            EXPECT_FLOAT_EQ(p->knocked_timer, 0.72f);
            EXPECT_GT(p->stagger_timer, 0.0f);
        }
    }
    EXPECT_EQ(dives, 1);
    // Outside referee mode nobody dives.
    for (int i = 0; i < 3000; i++) {
        zv_match_player* p = setup_carrier(&g_match, 394.0f, 92.0f + 100.0f);
        p->skills[1] = 1;
        g_match.teams[1].players[3].x = 414.0f;
        g_match.teams[1].players[3].y = p->y;
        zv_ai_outfield_player(&g_match, 0, 9, 0, 0.05f);
        ASSERT_EQ(g_match.incident.active, 0);
    }
}
