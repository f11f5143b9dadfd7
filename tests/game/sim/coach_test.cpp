// coach_test.cpp -- the computer coach's mentality and formation changes.
#include <cstring>

#include <gtest/gtest.h>

#include "game/sim/coach.h"
#include "game/world/world.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

static void review(zv_match* m, int team, float clock, int own, int other)
{
    m->clock = clock;
    m->teams[team].goals = own;
    m->teams[team ^ 1].goals = other;
    m->teams[team].coach_timer = 0.01f;
    zv_ai_coach_update(m, team, 0.05f);
}

TEST(Coach, MentalityFollowsScoreClockAndRun)
{
    struct Case {
        float clock;
        int own, other;
        int own_rating, other_rating;
        int start_tactic;
        float momentum;     // home view
        int want;
    };
    const Case cases[] = {
        {60.0f, 0, 1, 60, 60, 2, 0.0f, 4},      // a goal down from 58 to 74: creative
        {74.9f, 0, 1, 60, 60, 2, 0.0f, 4},
        {75.0f, 0, 1, 60, 60, 2, 0.0f, 3},      // from 75: pressure
        {60.0f, 0, 2, 60, 60, 2, 0.0f, 3},      // two down: pressure
        {57.0f, 0, 1, 60, 60, 2, 0.0f, 2},      // too early: unchanged
        {80.0f, 1, 1, 55, 60, 2, 0.0f, 0},      // level late, much weaker: park the bus
        {73.0f, 2, 1, 60, 60, 2, 0.0f, 0},      // one up late, not stronger: park the bus
        {73.0f, 2, 1, 64, 60, 2, 0.0f, 1},      // one up late, stronger: counter
        {67.0f, 3, 1, 60, 60, 2, 0.0f, 1},      // two up: counter
        {40.0f, 0, 0, 60, 60, 2, -0.5f, 1},     // level, pinned back: counter
        {40.0f, 0, 0, 65, 60, 2, -0.5f, 3},     // level, pinned back, stronger: pressure
        {40.0f, 0, 0, 60, 60, 2, 0.5f, 4},      // level, on top: creative
        {71.0f, 1, 1, 64, 60, 0, 0.0f, 4},      // late level, parked but stronger: creative
        {71.0f, 1, 1, 60, 60, 0, 0.0f, 2},      // late level, parked: back to balanced
    };
    for (const Case& c : cases) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->tactic = c.start_tactic;
        t->rating = (uint8_t)c.own_rating;
        g_match.teams[1].rating = (uint8_t)c.other_rating;
        g_match.momentum = c.momentum;
        t->formation_changes = 2;   // keep formation changes out of this table
        review(&g_match, 0, c.clock, c.own, c.other);
        EXPECT_EQ(t->tactic, c.want) << "clock " << c.clock << " score " << c.own << "-" << c.other;
        EXPECT_GE(t->coach_timer, 11.0f);
        EXPECT_LT(t->coach_timer, 16.0f);
        if (c.want != c.start_tactic) {
            EXPECT_EQ(t->coach_changes, 1);
            EXPECT_GT(g_match.coach_banner_timer, 0.0f);
            EXPECT_EQ(std::strncmp(g_match.coach_banner, "COACH HOM: ", 11), 0);
        } else {
            EXPECT_EQ(t->coach_changes, 0);
        }
    }
}

TEST(Coach, AwaySideReadsMomentumFromItsOwnView)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[1];
    t->formation_changes = 2;
    g_match.momentum = 0.5f;    // the home side presses: the away side is pinned back
    review(&g_match, 1, 40.0f, 0, 0);
    EXPECT_EQ(t->tactic, 1);
    EXPECT_STREQ(g_match.coach_banner, "COACH AWY: COUNTER ATK");
}

TEST(Coach, PlayerManagedSideNeverChangesAnything)
{
    for (int control = 0; control <= 1; control++) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->control = control;
        t->coach_timer = 14.0f;
        g_match.clock = 80.0f;
        g_match.teams[1].goals = 2;
        for (int i = 0; i < 2000; i++)
            zv_ai_coach_update(&g_match, 0, 0.05f);
        EXPECT_FLOAT_EQ(t->coach_timer, 14.0f);
        EXPECT_EQ(t->tactic, 2);
        EXPECT_EQ(t->coach_changes, 0);
    }
    // In referee mode both sides have a coach.
    ai_fixture_init(&g_match);
    g_match.referee_mode = 1;
    g_match.teams[0].control = 0;
    review(&g_match, 0, 60.0f, 0, 1);
    EXPECT_EQ(g_match.teams[0].tactic, 4);
}

TEST(Coach, TimerRunsDownBeforeAReview)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    g_match.clock = 60.0f;
    g_match.teams[1].goals = 1;
    t->coach_timer = 1.0f;
    zv_ai_coach_update(&g_match, 0, 0.5f);
    EXPECT_FLOAT_EQ(t->coach_timer, 0.5f);
    EXPECT_EQ(t->tactic, 2);
}

// Formation changes hang on a table draw: repeat the review until one comes.
static int review_until_formation_change(zv_match* m, float clock, int own, int other)
{
    for (int i = 0; i < 200; i++) {
        int before = m->teams[0].formation_changes;
        review(m, 0, clock, own, other);
        if (m->teams[0].formation_changes != before)
            return 1;
    }
    return 0;
}

TEST(Coach, FormationChangeReanchorsPlayersAndIsAnnouncedAndLogged)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    ASSERT_TRUE(review_until_formation_change(&g_match, 73.0f, 1, 0));
    EXPECT_EQ(t->formation, 3);
    EXPECT_EQ(t->tactic, 0);
    EXPECT_STREQ(g_match.coach_banner, "COACH HOM: 5-3-2 / PARK THE BUS");
    EXPECT_FLOAT_EQ(g_match.coach_banner_timer, 3.2f);
    for (int s = 0; s < 11; s++) {
        float ax, ay;
        zv_formation_slot_pos(3, (unsigned)s, &ax, &ay);
        EXPECT_FLOAT_EQ(t->players[s].anchor_x, ax);
        EXPECT_FLOAT_EQ(t->players[s].anchor_y, ay);
        EXPECT_EQ(t->players[s].role, zv_formation_slot_role(3, (unsigned)s));
    }
    ASSERT_EQ(g_match.event_count, 1);
    EXPECT_EQ(g_match.events[0].team, 0);
    EXPECT_EQ(g_match.events[0].minute, 74);
    EXPECT_EQ(g_match.events[0].kind, 3);
    EXPECT_STREQ(g_match.events[0].text, "TAC 5-3-2 BUS");
}

TEST(Coach, FullEventLogStillChangesFormationAndAnnounces)
{
    ai_fixture_init(&g_match);
    g_match.event_count = 16;
    ASSERT_TRUE(review_until_formation_change(&g_match, 67.0f, 0, 1));
    EXPECT_EQ(g_match.teams[0].formation, 1);
    EXPECT_EQ(g_match.event_count, 16);
    EXPECT_STREQ(g_match.coach_banner, "COACH HOM: 4-3-3 / CREATIVE");
}

TEST(Coach, NoThirdFormationChangeButMentalityStillMoves)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    t->formation_changes = 2;
    for (int i = 0; i < 50; i++)
        review(&g_match, 0, 73.0f, 1, 0);
    EXPECT_EQ(t->formation, 0);
    EXPECT_EQ(t->tactic, 0);
    EXPECT_EQ(t->formation_changes, 2);
}
