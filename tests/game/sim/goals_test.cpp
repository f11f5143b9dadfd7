// Booking goals: the scorer, own goals and deflections, the assist, the minute and the list,
// and the referee-mode goal check with its linked offence.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/goals.h"
#include "game/sim/match.h"
#include "tests/game/sim/laws_fixture.h"

// Shared by every test and reset by laws_fixture_init before each case.
static zv_match g_match;

TEST(Goals, ScorerOwnGoalAndDeflectionFollowTheLastTouchAndTheChain)
{
    // The home side scores in every case. A keeper's parry (deflected set, chain 3.9 s) still
    // credits home slot 9, as a deflected goal. An away last touch with the chain also away is an
    // own goal with no assist, whether the chain timer is 4.2 or 1.0. An assist from the scorer
    // himself is dropped.
    struct Case {
        const char* what;
        int last_team, last_slot, chain_team, chain_slot, deflected;
        float chain_timer;
        int assist_slot;
        bool own_goal, deflected_goal;
        int scorer;   // home slot credited, -1 for none
        bool assist;
    } cases[] = {
        {"shot", 0, 9, 0, 9, 0, 4.2f, 6, false, false, 9, true},
        {"parried in", 1, 0, 0, 9, 1, 3.9f, 6, false, true, 9, true},
        {"clearance in", 1, 4, 1, 4, 0, 4.2f, -1, true, false, -1, false},
        {"late touch by a defender", 1, 4, 1, 4, 0, 1.0f, 6, true, false, -1, false},
        {"own pass assists nobody", 0, 9, 0, 9, 0, 4.2f, 9, false, false, 9, false},
    };
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->last_touch_team = c.last_team;
        m->last_touch_player = c.last_slot;
        m->chain_team = c.chain_team;
        m->chain_player = c.chain_slot;
        m->chain_timer = c.chain_timer;
        m->deflected = c.deflected;
        // The assist is offered to the home side only when a slot is given.
        m->assist_team = c.assist_slot >= 0 ? 0 : -1;
        m->assist_player = c.assist_slot;
        m->ball_y = 90.0f;
        // The second argument is the scoring side: home's goals rise and away kicks off next.
        zv_sim_goal_scored(m, 0);
        SCOPED_TRACE(c.what);
        ASSERT_EQ(m->goal_count, 1);
        const zv_goal* g = &m->goals[0];
        EXPECT_EQ(g->own_goal, c.own_goal);
        EXPECT_EQ(g->deflected_goal, c.deflected_goal);
        if (c.scorer >= 0) {
            EXPECT_STREQ(g->scorer, m->teams[0].players[c.scorer].name);
            EXPECT_EQ(m->teams[0].players[c.scorer].goals_scored, 1);
        } else {
            EXPECT_STREQ(g->scorer, "OWN GOAL");
        }
        EXPECT_EQ(g->assist[0] != 0, c.assist);
        EXPECT_EQ(m->teams[0].goals, 1);
        EXPECT_EQ(m->state, ZV_STATE_GOAL);
        EXPECT_EQ(m->kickoff_team, 1);
        EXPECT_EQ(m->net_ripple_top, 1.0f);
    }
}

TEST(Goals, MinuteIsTheTruncatedClockPlusOne)
{
    struct Case {
        float clock;
        int minute;
    } cases[] = {{44.99f, 45}, {45.0f, 46}, {0.2f, 1}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->clock = c.clock;
        m->last_touch_team = 1;
        m->last_touch_player = 10;
        zv_sim_goal_scored(m, 1);
        EXPECT_EQ(m->goals[0].minute, c.minute) << "clock " << c.clock;
    }
}

TEST(Goals, ThirtyThirdGoalCountsButIsNotListedAndAGoalIsAlwaysAShot)
{
    // The goal list holds 32 entries. The 33rd goal still adds to the score and to shots on
    // target, but not to goal_count.
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->last_touch_team = 0;
    m->last_touch_player = 9;
    for (int i = 0; i < 33; i++)
        zv_sim_goal_scored(m, 0);
    EXPECT_EQ(m->teams[0].goals, 33);
    EXPECT_EQ(m->goal_count, 32);
    EXPECT_EQ(m->teams[0].shots_on_target, 33);
    EXPECT_GE(m->teams[0].shots, m->teams[0].shots_on_target);
}

TEST(Goals, GoalCheckLinksAnOffsideLetPassInTheLastSixAndAHalfSeconds)
{
    // In referee mode a goal is not given at once: an incident of kind goal opens and the score
    // stays at 0. An offside let pass 5 s earlier, inside the 6.5 s window, becomes the linked
    // offence, naming slot 10 with signalled team 1 and raising the assistant's flag. At 7 s the
    // incident names scorer 9 with no link.
    struct Case {
        float age;
        int linked;
    } cases[] = {{5.0f, ZV_INC_OFFSIDE}, {7.0f, 0}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->referee_mode = 1;
        m->last_playon_kind = ZV_INC_OFFSIDE;
        m->last_playon_team = 0;
        m->last_playon_player = 10;
        m->last_playon_age = c.age;
        m->last_touch_team = 0;
        m->last_touch_player = 9;
        m->ball_x = 400.0f;
        m->ball_y = 90.0f;
        zv_officials_goal_check(m, 0);
        SCOPED_TRACE(testing::Message() << "age " << c.age);
        EXPECT_EQ(m->teams[0].goals, 0);
        EXPECT_EQ(m->incident.active, 1);
        EXPECT_EQ(m->incident.kind, ZV_INC_GOAL);
        EXPECT_EQ(m->goal_check_kind, c.linked);
        EXPECT_EQ(m->incident.player, c.linked ? 10 : 9);
        EXPECT_EQ(m->incident.signalled_team, c.linked ? 1 : 0);
        EXPECT_EQ(m->incident.y, 82.0f);
        EXPECT_EQ(m->ar_flag_pose[0], c.linked ? 1 : 0);
    }
}
