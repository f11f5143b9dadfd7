// Substitutions: what a request is refused, queued or made now, the fifth and sixth, the
// player coming on, the announcements and the choice of substitute.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/subs.h"
#include "tests/game/sim/laws_fixture.h"

// Each test calls laws_fixture_init on this shared match before using it.
static zv_match g_match;

// zv_sim_request_sub returns 0 when a request is refused, 1 when the change is made now and 2 when
// it is queued. With two changes made, three more can be queued, making five. A sixth is refused
// even though bench slot 0 has been freed, because queued changes count towards the limit.
TEST(Subs, FifthIsAllowedAndTheSixthRefusedCountingQueuedOnes)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->teams[0].subs_used = 2;
    m->teams[0].bench_used[0] = m->teams[0].bench_used[1] = 1;
    EXPECT_EQ(zv_sim_request_sub(m, 0, 3, 2), 2);
    EXPECT_EQ(zv_sim_request_sub(m, 0, 4, 3), 2);
    EXPECT_EQ(zv_sim_request_sub(m, 0, 5, 4), 2);   // the fifth
    m->teams[0].bench_used[0] = 0;
    EXPECT_EQ(zv_sim_request_sub(m, 0, 6, 0), 0);   // the sixth
    EXPECT_EQ(m->teams[0].sub_queue_count, 3);

    // Running the plan at a throw-in makes all three queued changes. It then enters the
    // substitution pause and stores the throw-in as the state to return to.
    EXPECT_EQ(zv_sim_run_sub_plan(m, ZV_STATE_THROW_IN), 3);
    EXPECT_EQ(m->teams[0].subs_used, 5);
    EXPECT_EQ(m->teams[0].sub_queue_count, 0);
    EXPECT_EQ(m->state, ZV_STATE_SUB_PAUSE);
    EXPECT_EQ(m->sub_return_state, ZV_STATE_THROW_IN);
    EXPECT_EQ(m->sub_notice_count, 3);
    EXPECT_EQ(zv_sim_request_sub(m, 0, 6, 0), 0);
}

// Once slot 3 of side 1 is queued, the same slot cannot be queued again and bench 2 cannot be
// reused for another slot. The cases also show the accepted ranges: side 0 to 1, slot 0 to 10 and
// bench 0 to 4.
TEST(Subs, RefusesDuplicatesSentOffPlayersAndBadArguments)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    ASSERT_EQ(zv_sim_request_sub(m, 1, 3, 2), 2);
    struct Case {
        int side, slot, bench;
    } cases[] = {{1, 3, 4}, {1, 6, 2}, {-1, 3, 1}, {1, -1, 1}, {2, 3, 1},
                 {1, 11, 1}, {1, 4, -1}, {1, 4, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(zv_sim_request_sub(m, c.side, c.slot, c.bench), 0)
            << c.side << " " << c.slot << " " << c.bench;
    EXPECT_EQ(zv_sim_request_sub(nullptr, 0, 3, 1), 0);
    EXPECT_EQ(zv_sim_substitute_direct(m, -1, 3, 1), 0);
    EXPECT_EQ(zv_sim_substitute_direct(m, 0, -2, 1), 0);
    // A side of -1 cancels nothing, so the one queued request survives.
    zv_sim_cancel_queued_subs(m, -1);
    EXPECT_EQ(m->teams[1].sub_queue_count, 1);

    m->teams[1].players[7].off_pitch = 1;
    m->teams[1].players[7].red_kind = 2;
    EXPECT_EQ(zv_sim_request_sub(m, 1, 7, 1), 0);
    // A red card outranks the injury, so the player still cannot be replaced.
    m->teams[1].players[7].injured = 2;   // sent off while hurt: still no replacement
    EXPECT_EQ(zv_sim_request_sub(m, 1, 7, 1), 0);
}

// A player who left injured is replaced at once, without waiting for a stoppage. The substitute is
// placed at his formation anchor, scaled onto the pitch from the home goal at y 1072.
TEST(Subs, PlayerWhoLeftInjuredIsReplacedAtOnceAndComesOnAtHisAnchor)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_match_player* p = &m->teams[0].players[6];
    p->off_pitch = 1;
    p->injured = 2;
    p->x = 44.0f;
    p->y = 582.0f;
    EXPECT_EQ(zv_sim_request_sub(m, 0, 6, 2), 1);
    EXPECT_EQ(m->state, ZV_STATE_SUB_PAUSE);
    EXPECT_EQ(m->sub_return_state, ZV_STATE_PLAY);
    EXPECT_FLOAT_EQ(m->sub_notice_timer, 2.4f);
    EXPECT_STREQ(p->name, "H.BENCH2");
    EXPECT_EQ(p->off_pitch, 0);
    EXPECT_EQ(p->injured, 0);
    // For the home side, x = 84 + 620 × anchor_x and y = 1072 − 637 × anchor_y.
    EXPECT_FLOAT_EQ(p->x, 84.0f + 620.0f * p->anchor_x);   // home attacks y 92
    EXPECT_FLOAT_EQ(p->y, 1072.0f - 637.0f * p->anchor_y);
    EXPECT_EQ(m->event_count, 1);
    EXPECT_EQ(m->events[0].kind, 3);
    EXPECT_STREQ(m->events[0].text, "SUB H.BENCH2>H.PLAYER6");
    EXPECT_STREQ(m->sub_notices[0].name_off, "H.PLAYER6");
}

// With carried condition, fitness 90 gives a condition of 0.9 and fitness 40 is raised to 0.55.
// Without carried condition the substitute starts at 1.0.
TEST(Subs, ConditionOfASubstituteWhenClubsCarryTheirCondition)
{
    struct Case {
        int carry, fitness;
        float condition;
    } cases[] = {{1, 40, 0.55f}, {1, 90, 0.9f}, {0, 40, 1.0f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        // In a throw-in the change is made at once, so its result can be read straight away.
        m->state = ZV_STATE_THROW_IN;
        m->carry_condition = c.carry;
        m->teams[0].bench[3].fitness = (uint8_t)c.fitness;
        ASSERT_EQ(zv_sim_request_sub(m, 0, 9, 3), 1);
        EXPECT_FLOAT_EQ(m->teams[0].players[9].condition, c.condition) << "fitness " << c.fitness;
    }
}

// A forward coming on for defender slot 2 takes role 3 and anchor_y 0.72. A midfielder coming on
// stays a defender with anchor_y 0.1 + 0.07 × 2 = 0.24.
TEST(Subs, ForwardOnForADefenderPlaysForwardAndAMidfielderStaysDefender)
{
    struct Case {
        int bench;   // 2 midfielder, 3 forward
        int role;
        float anchor_y;
    } cases[] = {{3, 3, 0.72f}, {2, 1, 0.1f + 0.07f * 2.0f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->state = ZV_STATE_GOAL_KICK;
        ASSERT_EQ(zv_sim_request_sub(m, 0, 2, c.bench), 1);
        EXPECT_EQ(m->teams[0].players[2].role, c.role);
        EXPECT_FLOAT_EQ(m->teams[0].players[2].anchor_y, c.anchor_y);
    }
}

// The bench keeper (bench 0) is picked for role 0, and bench 4 for role 3. Once no goalkeeper is
// left, role 0 falls back to the best outfield player. When every bench slot is used or
// unavailable, or the team is null, the result is -1.
TEST(Subs, PickBenchSubPrefersTheRoleAndFallsBackToAnyone)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_team* t = &m->teams[1];
    EXPECT_EQ(zv_sim_pick_bench_sub(t, 0), 0);
    EXPECT_EQ(zv_sim_pick_bench_sub(t, 3), 4);   // the better of the two forwards
    t->bench_used[0] = 1;
    int any = zv_sim_pick_bench_sub(t, 0);   // no goalkeeper left: best outfield player
    EXPECT_GE(any, 1);
    t->bench_status[1] = 1;
    t->bench_used[2] = t->bench_used[3] = t->bench_used[4] = 1;
    EXPECT_EQ(zv_sim_pick_bench_sub(t, 0), -1);
    EXPECT_EQ(zv_sim_pick_bench_sub(nullptr, 2), -1);
}

// A second request made while the announcements are showing is added as a second notice. It keeps
// the corner as the state to return to and resets the timer from 0.5 to 2.4. Ending the pause goes
// back to the corner and clears the notices.
TEST(Subs, RequestDuringTheAnnouncementsIsAppendedAndRestartsThePause)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->state = ZV_STATE_CORNER;
    ASSERT_EQ(zv_sim_request_sub(m, 0, 9, 3), 1);
    m->sub_notice_timer = 0.5f;
    ASSERT_EQ(zv_sim_request_sub(m, 1, 9, 3), 1);
    EXPECT_EQ(m->sub_notice_count, 2);
    EXPECT_EQ(m->sub_return_state, ZV_STATE_CORNER);
    EXPECT_FLOAT_EQ(m->sub_notice_timer, 2.4f);
    zv_sim_end_sub_pause(m);
    EXPECT_EQ(m->state, ZV_STATE_CORNER);
    EXPECT_EQ(m->sub_notice_count, 0);
}
