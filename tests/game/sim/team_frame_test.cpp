// team_frame_test.cpp -- fatigue, injuries of empty legs, the acting player and the
// computer's substitutions in one side's open-play frame.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/team_frame.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

// Condition lost by home slot `slot` in one 0.05 s frame that starts with the given speed.
static float one_frame_loss(int slot, float speed, int weather, int hour, int tactic, int support)
{
    ai_fixture_init(&g_match);
    g_match.weather = weather;
    g_match.kickoff_hour = hour;
    g_match.home_support = support;
    g_match.teams[0].tactic = tactic;
    // Ball far from the measured player, nobody holds it: no tackles cost condition.
    g_match.ball_x = 394.0f;
    g_match.ball_y = 582.0f;
    zv_match_player* p = &g_match.teams[0].players[slot];
    p->vx = 0.0f;
    p->vy = -speed;
    zv_sim_team_frame(&g_match, 0, nullptr, 0.05f);
    return 1.0f - p->condition;
}

TEST(TeamFrame, FatiguePerMatchMinuteByRoleEffortWeatherTacticAndCrowd)
{
    const float minutes = 0.05f * 1.5f / 6.0f;
    struct Case {
        int slot;           // 0 keeper, 6 midfielder, 2 defender, 9 forward in a 4-4-2
        float speed;
        int weather, hour, tactic, support;
        float per_minute;
    };
    const Case cases[] = {
        {6, 100.0f, 0, 20, 2, 68, 0.0076f * 1.08f},             // sprinting midfielder
        {0, 0.0f, 0, 20, 2, 68, 0.0014f * 0.22f},               // idle goalkeeper
        {2, 60.0f, 0, 20, 2, 68, 0.0046f * 0.96f},              // defender running
        {9, 30.0f, 0, 20, 2, 68, 0.0014f * 0.96f},              // forward jogging
        {6, 100.0f, 3, 15, 2, 68, 0.0076f * 1.08f * 1.38f},     // hot afternoon
        {6, 100.0f, 3, 19, 2, 68, 0.0076f * 1.08f * 1.18f},     // hot evening
        {6, 100.0f, 1, 20, 2, 68, 0.0076f * 1.08f * 1.06f},     // rain
        {6, 100.0f, 2, 20, 2, 68, 0.0076f * 1.08f * 1.16f},     // snow
        {6, 100.0f, 0, 20, 3, 68, 0.0076f * 1.08f * 1.22f},     // pressure
        {6, 100.0f, 0, 20, 0, 68, 0.0076f * 1.08f * 0.78f},     // park the bus
        {6, 100.0f, 0, 20, 2, 80, 0.0076f * 1.08f * 0.9f},      // a roaring home crowd
        {6, 100.0f, 0, 20, 2, 20, 0.0076f * 1.08f * 1.08f},     // a quiet home crowd
        {6, 100.0f, 0, 20, 2, 0, 0.0076f * 1.08f},              // no crowd figure at all
    };
    for (const Case& c : cases) {
        float loss = one_frame_loss(c.slot, c.speed, c.weather, c.hour, c.tactic, c.support);
        // The loss of one frame is a few ulps of 1.0 for an idle keeper: 3 % slack.
        EXPECT_NEAR(loss / minutes, c.per_minute, c.per_minute * 0.03f)
            << "slot " << c.slot << " weather " << c.weather << " tactic " << c.tactic;
    }
}

TEST(TeamFrame, AwaySideIgnoresTheHomeCrowd)
{
    ai_fixture_init(&g_match);
    g_match.home_support = 90;
    zv_match_player* p = &g_match.teams[1].players[6];
    p->vx = 0.0f;
    p->vy = 100.0f;
    zv_sim_team_frame(&g_match, 1, nullptr, 0.05f);
    float minutes = 0.05f * 1.5f / 6.0f;
    EXPECT_NEAR((1.0f - p->condition) / minutes, 0.0076f * 1.08f, 0.0076f * 1.08f * 2e-3f);
}

// Runs frames with home slot 7 sprinting on tired legs; counts fatigue injuries.
static int count_injuries(float condition, float speed, int weather, int hour, int frames)
{
    int injuries = 0;
    ai_fixture_init(&g_match);
    for (int i = 0; i < frames; i++) {
        g_match.weather = weather;
        g_match.kickoff_hour = hour;
        zv_match_player* p = &g_match.teams[0].players[7];
        p->condition = condition;
        p->vx = speed;
        p->vy = 0.0f;
        p->x = 394.0f;
        p->y = 800.0f;
        zv_sim_team_frame(&g_match, 0, nullptr, 0.05f);
        if (p->injured || p->off_pitch) {
            injuries++;
            ai_fixture_init(&g_match);
        }
    }
    return injuries;
}

TEST(TeamFrame, InjuryDrawsNeedEmptyLegsAndASprint)
{
    // 0.016 per second: about 0.0008 a frame, 16 expected in 20000 frames.
    int tired = count_injuries(0.15f, 100.0f, 0, 20, 20000);
    EXPECT_GE(tired, 3);
    EXPECT_LE(tired, 40);
    EXPECT_EQ(count_injuries(0.21f, 100.0f, 0, 20, 6000), 0);     // legs not empty enough
    EXPECT_EQ(count_injuries(0.15f, 70.0f, 0, 20, 6000), 0);      // not running fast enough
    // A hot afternoon raises the threshold to 0.25 and the rate to 0.024.
    int hot = count_injuries(0.22f, 100.0f, 3, 15, 20000);
    EXPECT_GE(hot, 6);
    EXPECT_LE(hot, 55);
    EXPECT_EQ(count_injuries(0.22f, 100.0f, 3, 18, 6000), 0);
}

TEST(TeamFrame, ComputerActsThroughHolderElseChaser)
{
    ai_fixture_init(&g_match);
    g_match.holder_team = 1;
    g_match.holder_player = 4;
    zv_sim_team_frame(&g_match, 1, nullptr, 0.02f);
    EXPECT_EQ(g_match.teams[1].active_slot, 4);
    ai_fixture_init(&g_match);
    zv_sim_team_frame(&g_match, 0, nullptr, 0.02f);
    EXPECT_EQ(g_match.teams[0].active_slot, g_match.teams[0].chaser_slot);
    EXPECT_GE(g_match.teams[0].active_slot, 1);
}

TEST(TeamFrame, EveryPlayerEndsOnThePitch)
{
    ai_fixture_init(&g_match);
    g_match.teams[0].players[3].x = -40.0f;
    g_match.teams[0].players[4].y = 1300.0f;
    zv_sim_team_frame(&g_match, 0, nullptr, 0.02f);
    for (int s = 0; s < 11; s++) {
        const zv_match_player* p = &g_match.teams[0].players[s];
        EXPECT_GE(p->x, 72.0f);
        EXPECT_LE(p->x, 716.0f);
        EXPECT_GE(p->y, 82.0f);
        EXPECT_LE(p->y, 1082.0f);
    }
}

TEST(TeamFrame, PassLockRunsOut)
{
    ai_fixture_init(&g_match);
    g_match.teams[0].last_passer = 6;
    g_match.teams[0].last_passer_timer = 0.03f;
    zv_sim_team_frame(&g_match, 0, nullptr, 0.02f);
    EXPECT_EQ(g_match.teams[0].last_passer, 6);
    zv_sim_team_frame(&g_match, 0, nullptr, 0.02f);
    EXPECT_EQ(g_match.teams[0].last_passer, -1);
    EXPECT_FLOAT_EQ(g_match.teams[0].last_passer_timer, 0.0f);
}

TEST(TeamFrame, FireTappedWhileTheKeeperHoldsTheBallOnlyThrowsIt)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    t->control = 0;
    // Nobody within his throwing range but the user's player, standing close in front of him
    // and facing his own goal, where a header of the thrown ball would send it.
    for (int s = 1; s <= 10; s++)
        t->players[s].y = 600.0f;
    zv_match_player* k = &t->players[0];
    k->x = 394.0f;
    k->y = 1040.0f;
    k->hold_time = 1.0f;
    k->keeper_ball_state = 3;
    zv_match_player* u = &t->players[5];
    u->x = 394.0f;
    u->y = 1025.0f;
    u->face_y = 1.0f;
    t->active_slot = 5;
    g_match.holder_team = 0;
    g_match.holder_player = 0;
    g_match.last_touch_team = 0;
    g_match.last_touch_player = 0;
    g_match.ball_x = 394.0f;
    g_match.ball_y = 1035.0f;
    g_match.ball_z = 9.0f;
    zv_pad_input tap = {0.0f, 0.0f, 0, 1, 1, 0};   // pressed and released within the frame
    zv_sim_team_frame(&g_match, 0, &tap, 0.02f);
    EXPECT_EQ(g_match.holder_team, -1);
    EXPECT_EQ(g_match.last_touch_player, 0);
    EXPECT_LT(g_match.ball_vy, -200.0f);   // thrown upfield, not headed back at the goal
    EXPECT_EQ(t->active_slot, 5);
    EXPECT_FLOAT_EQ(u->kick_timer, 0.0f);
}

static int queued_or_made(const zv_team* t)
{
    return t->sub_queue_count + t->subs_used;
}

TEST(AutoSubs, InjuredPlayerReplacedFirstUnlessFiveAreUsed)
{
    for (int used = 4; used <= 5; used++) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->subs_used = used;
        t->players[5].injured = 1;
        t->auto_sub_timer = 0.01f;
        zv_sim_auto_subs(&g_match, 0, 0.05f);
        if (used == 4) {
            EXPECT_EQ(queued_or_made(t), 5);
            EXPECT_FLOAT_EQ(t->auto_sub_timer, 4.5f);
        } else {
            EXPECT_EQ(queued_or_made(t), 5);
            EXPECT_FLOAT_EQ(t->auto_sub_timer, 0.01f);   // nothing even looked at
        }
    }
}

TEST(AutoSubs, TiredPlayerRulesByClockAndSubsAlreadyMade)
{
    struct Case {
        float clock;
        int used;
        int slot;       // 8 a midfielder, 2 a defender, 9 a forward
        float condition;
        int own, other;
        int yellow;
        int want_change;
    };
    const Case cases[] = {
        {54.0f, 0, 8, 0.3f, 0, 0, 0, 0},    // before the 55th minute
        {60.0f, 0, 8, 0.3f, 0, 0, 0, 1},
        {60.0f, 0, 8, 0.5f, 0, 0, 0, 0},    // not tired enough
        {70.0f, 3, 8, 0.3f, 0, 0, 0, 0},    // three made: wait for the 74th
        {74.0f, 3, 8, 0.3f, 0, 0, 0, 1},
        {70.0f, 0, 2, 0.55f, 0, 1, 0, 1},   // chasing the game: 0.62 is tired enough
        {66.0f, 0, 2, 0.55f, 0, 1, 0, 0},   // not before the 68th
        {66.0f, 0, 8, 0.55f, 0, 1, 0, 1},   // a midfielder chasing the game counts 0.14 more tired
        {63.0f, 0, 2, 0.7f, 0, 0, 1, 1},    // a booked player counts 0.24 more tired
        {61.0f, 0, 2, 0.7f, 0, 0, 1, 0},
        {75.0f, 0, 2, 0.58f, 1, 0, 0, 1},   // protecting a lead: defenders 0.12 more tired
        {75.0f, 0, 9, 0.58f, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        g_match.clock = c.clock;
        t->subs_used = c.used;
        t->goals = c.own;
        g_match.teams[1].goals = c.other;
        t->players[c.slot].condition = c.condition;
        t->players[c.slot].yellow_cards = (uint8_t)c.yellow;
        t->auto_sub_timer = 0.01f;
        zv_sim_auto_subs(&g_match, 0, 0.05f);
        EXPECT_EQ(queued_or_made(t) - c.used, c.want_change) << "clock " << c.clock;
        if (c.want_change) {
            EXPECT_FLOAT_EQ(t->auto_sub_timer, 13.5f);
        }
    }
}

TEST(AutoSubs, PlayerManagedSideNeverSubstitutesByItself)
{
    for (int control = 0; control <= 2; control++) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->control = control;
        t->players[5].injured = 1;
        t->auto_sub_timer = 0.01f;
        zv_sim_team_frame(&g_match, 0, nullptr, 0.05f);
        EXPECT_EQ(queued_or_made(t), control == 2 ? 1 : 0) << "control " << control;
    }
}
