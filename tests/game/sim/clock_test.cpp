// Match clock, period ends, breaks, extra time and referee-mode time-up, driven the way the
// open-play frame drives them (clock, then the period test) without the players' own play.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/clock.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "tests/game/sim/world_fixture.h"

namespace {

// Every call reinitialises one static match and returns the same pointer, so a pointer taken by an
// earlier call sees the new match. The state is then forced to open play so the very first clock
// advance counts.
zv_match* match_in_play(int length, int cup_tie)
{
    static zv_match m;
    zv_sim_init(&m, builtin_world(), 0, 1, 0, 1, 2, 2, length, cup_tie);
    zv_sim_kickoff(&m);
    m.state = ZV_STATE_PLAY;
    return &m;
}

// Open play as far as the clock is concerned; frames until the period ends.
int play_until_period_end(zv_match* m, float dt, int limit)
{
    // Advances the clock before testing the period end, the same order as the open-play frame.
    // Frames are counted from 1, so the return value is the frame on which the period ended.
    for (int k = 1; k <= limit; k++) {
        zv_sim_clock_advance(m, dt, 0);
        if (zv_sim_period_end_check(m))
            return k;
    }
    // -1 means the limit ran out; a caller that multiplies it by dt then fails its time check.
    return -1;
}

// Runs the break through the update until the next kick-off wait.
void finish_break(zv_match* m)
{
    // Runs at most 200 frames of 0.05 s, ten seconds in all, and stops as soon as the state leaves
    // the break. The update gets null inputs.
    for (int k = 0; k < 200 && m->state == ZV_STATE_BREAK; k++)
        zv_sim_update(m, nullptr, nullptr, 0.05f);
}

} // namespace

// For positive lengths the table fits 1.5 divided by the length (1.5/5 = 0.3, 1.5/10 = 0.15, 1.5/3
// = 0.5). Zero and negative lengths fall back to 0.3, the five-minute rate.
TEST(Clock, RateFollowsTheMatchLength)
{
    struct row {
        int length;
        float rate;
    } rows[] = {{5, 0.3f}, {10, 0.15f}, {3, 0.5f}, {0, 0.3f}, {-2, 0.3f}};
    for (const row& r : rows) {
        zv_match m;
        // Zeroed so that the length is the only field the rate can depend on.
        memset(&m, 0, sizeof(m));
        m.length_minutes = r.length;
        EXPECT_FLOAT_EQ(zv_sim_clock_rate(&m), r.rate);
    }
}

TEST(Clock, FirstHalfOfAFiveMinuteMatchLasts46Over0_3Seconds)
{
    zv_match* m = match_in_play(5, 0);
    ASSERT_EQ(m->added_minutes, 1);
    // The 45 minutes plus one added minute, at 0.3 clock minutes a real second, take 46 / 0.3 =
    // 153.3 s, about 3067 frames of 0.05 s. The 0.06 s tolerance allows for about one frame.
    int frames = play_until_period_end(m, 0.05f, 10000);
    EXPECT_NEAR(frames * 0.05f, 46.0f / 0.3f, 0.06f);
    EXPECT_EQ(m->state, ZV_STATE_BREAK);
    // Exact comparison: at half time the clock is set to 45, not left at 46 after the added
    // minute.
    EXPECT_EQ(m->clock, 45.0f);
    EXPECT_FLOAT_EQ(m->state_timer, 2.6f);
    EXPECT_STREQ(m->banner, "HALF TIME");
    EXPECT_STREQ(m->hint, "");
    EXPECT_FLOAT_EQ(m->banner_timer, 2.5f);
}

TEST(Clock, StoppedPlayHoldsTheClockAtThePeriodEnd)
{
    // In periods 1 and 2 the hold is the period end plus the added minutes less 0.05 (45 + 1 -
    // 0.05, 90 + 0 - 0.05). In periods 3 and 4 the row's added minute does not move it from 105 -
    // 0.05 and 120 - 0.05, and period 7 holds at 120.
    struct row {
        int period, added;
        float hold;
    } rows[] = {{1, 1, 45.95f}, {2, 0, 89.95f}, {3, 1, 104.95f}, {4, 1, 119.95f}, {7, 1, 120.0f}};
    for (const row& r : rows) {
        zv_match m;
        memset(&m, 0, sizeof(m));
        m.length_minutes = 5;
        m.period = r.period;
        m.added_minutes = r.added;
        // Starting a minute short, 400 frames at the five-minute rate of 0.015 minutes a frame
        // would add 6 minutes, so the clock must have stopped at the hold.
        m.clock = r.hold - 1.0f;
        for (int k = 0; k < 400; k++)
            zv_sim_clock_advance(&m, 0.05f, 1);
        EXPECT_FLOAT_EQ(m.clock, r.hold) << "period " << r.period;
        // A clock already past the hold is not wound back.
        m.clock = r.hold + 0.5f;
        zv_sim_clock_advance(&m, 0.05f, 1);
        // It is not moved forward either: the value stays exactly at hold + 0.5.
        EXPECT_FLOAT_EQ(m.clock, r.hold + 0.5f);
    }
    // Once play resumes, the remaining 0.05 minutes run out at once (0.015 a frame here).
    zv_match* m = match_in_play(5, 0);
    m->clock = 45.94f;
    m->state = ZV_STATE_THROW_IN;
    // One step from 45.94 would reach 45.955 but stops at the 45.95 hold.
    zv_sim_clock_advance(m, 0.05f, 1);
    EXPECT_FLOAT_EQ(m->clock, 45.95f);
    m->state = ZV_STATE_PLAY;
    // From 45.95, three steps of 0.015 reach only 45.995, so the period ends on the fourth frame.
    EXPECT_EQ(play_until_period_end(m, 0.05f, 10), 4);
    EXPECT_EQ(m->state, ZV_STATE_BREAK);
}

TEST(Clock, HalfTimeBreakRestoresConditionAndSwapsEnds)
{
    zv_match* m = match_in_play(5, 0);
    // Slot 3 at 0.9 ends capped at 1.0 and slot 4 rises from 0.5 to 0.64. Away slot 7, off the
    // pitch, keeps its 0.3.
    m->teams[0].players[3].condition = 0.9f;
    m->teams[0].players[4].condition = 0.5f;
    m->teams[1].players[7].condition = 0.3f;
    m->teams[1].players[7].off_pitch = 1;
    m->ref_stamina = 0.5f;
    play_until_period_end(m, 0.05f, 10000);
    finish_break(m);
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
    EXPECT_EQ(m->period, 2);
    EXPECT_EQ(m->added_minutes, 1);
    // After the break the home side's direction is 1 and the away side's is -1, and the away side
    // kicks off.
    EXPECT_EQ(m->teams[0].direction, 1);
    EXPECT_EQ(m->teams[1].direction, -1);
    EXPECT_FLOAT_EQ(m->teams[0].players[3].condition, 1.0f);
    EXPECT_FLOAT_EQ(m->teams[0].players[4].condition, 0.64f);
    EXPECT_FLOAT_EQ(m->teams[1].players[7].condition, 0.3f);
    EXPECT_FLOAT_EQ(m->ref_stamina, 0.72f);
    EXPECT_EQ(m->kickoff_team, 1);
    EXPECT_EQ(m->clock, 45.0f);
    EXPECT_STREQ(m->banner, "2ND HALF");
    EXPECT_STREQ(m->hint, "");
    // The second half starts with the clock at 45.
    const zv_team* away = &m->teams[1];
    EXPECT_FLOAT_EQ(away->players[away->active_slot].x, 391.0f);
    EXPECT_FLOAT_EQ(away->players[away->active_slot].y, 587.0f);
}

TEST(Clock, NinetyMinutesEndLeagueMatchesAndLevelCupTiesGoToExtraTime)
{
    // A league draw and a cup win both end the match at 90; only a level cup tie goes to a break
    // before extra time.
    struct row {
        int cup, home, away;
        int state;
        const char* text;
    } rows[] = {
        {0, 1, 1, ZV_STATE_CELEBRATION, "FULL TIME"},
        {1, 2, 1, ZV_STATE_CELEBRATION, "FULL TIME"},
        {1, 1, 1, ZV_STATE_BREAK, "EXTRA TIME!"},
    };
    for (const row& r : rows) {
        zv_match* m = match_in_play(5, r.cup);
        m->period = 2;
        m->clock = 89.0f;
        m->teams[0].goals = r.home;
        m->teams[1].goals = r.away;
        play_until_period_end(m, 0.05f, 10000);
        // The clock is set to exactly 90 at the end of the second half, just as it is set to 45 at
        // half time.
        EXPECT_EQ(m->clock, 90.0f);
        EXPECT_EQ(m->state, r.state) << "cup " << r.cup;
        if (r.state == ZV_STATE_BREAK) {
            EXPECT_STREQ(m->banner, r.text);
            EXPECT_STREQ(m->hint, "DRAW AT 90'");
            // The break before extra time lasts 2.4 s, against 2.6 at half time and 1.8 at
            // extra-time half time.
            EXPECT_FLOAT_EQ(m->state_timer, 2.4f);
        } else {
            EXPECT_STREQ(m->celebration_title, r.text);
        }
    }
}

TEST(Clock, ExtraTimeHalvesAndTheShootOut)
{
    zv_match* m = match_in_play(5, 1);
    m->period = 2;
    m->clock = 89.99f;
    // With no added minutes, the second half ends within the ten frames allowed from 89.99.
    m->added_minutes = 0;
    play_until_period_end(m, 0.05f, 10);
    finish_break(m);
    EXPECT_EQ(m->period, 3);
    // Home kicks off the first extra-time half and away kicks off the second.
    EXPECT_EQ(m->kickoff_team, 0);
    EXPECT_STREQ(m->banner, "EXTRA TIME");
    EXPECT_EQ(zv_sim_period_added(m), 0);

    m->state = ZV_STATE_PLAY;
    m->teams[0].players[2].condition = 0.5f;
    // Each extra-time half lasts 15 clock minutes: 15 / 0.3 = 50 s, about 1000 frames.
    int frames = play_until_period_end(m, 0.05f, 10000);
    EXPECT_NEAR(frames * 0.05f, 15.0f / 0.3f, 0.06f);
    EXPECT_EQ(m->clock, 105.0f);
    EXPECT_STREQ(m->banner, "ET HALF TIME");
    EXPECT_FLOAT_EQ(m->state_timer, 1.8f);
    finish_break(m);
    EXPECT_EQ(m->period, 4);
    EXPECT_EQ(m->kickoff_team, 1);
    // The extra-time break restores less than half time does: 0.5 rises to 0.58 here, against 0.64
    // at half time.
    EXPECT_FLOAT_EQ(m->teams[0].players[2].condition, 0.58f);

    // Decided in extra time: full time without a shoot-out.
    static zv_match decided;
    // The struct copy lets the decided branch run on its own while m stays level for the shoot-out
    // case.
    decided = *m;
    decided.state = ZV_STATE_PLAY;
    decided.teams[1].goals = 1;
    play_until_period_end(&decided, 0.05f, 10000);
    EXPECT_EQ(decided.clock, 120.0f);
    EXPECT_EQ(decided.state, ZV_STATE_CELEBRATION);
    EXPECT_STREQ(decided.celebration_title, "FULL TIME (AET)");

    // Still level: the shoot-out starts.
    m->state = ZV_STATE_PLAY;
    play_until_period_end(m, 0.05f, 10000);
    EXPECT_EQ(m->clock, 120.0f);
    EXPECT_EQ(m->state, ZV_STATE_SHOOTOUT);
}

TEST(Clock, RefereeModeRaisesTimeUpInsteadOfEndingThePeriod)
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    m.referee_mode = 1;
    m.period = 2;
    m.added_minutes = 1;
    // time_up rises by one when the clock reaches 90 and again at 91, the end plus the added
    // minute. It stays put at 90.5 and 95 and drops to 0 at 80. advice_timer is zeroed only in the
    // rows where time_up rises.
    struct row {
        float clock;
        int before, after;
        int advice_reset;
    } rows[] = {
        {89.9f, 0, 0, 0}, {90.0f, 0, 1, 1}, {90.5f, 1, 1, 0}, {91.0f, 1, 2, 1},
        {95.0f, 2, 2, 0}, {80.0f, 1, 0, 0},
    };
    for (const row& r : rows) {
        m.clock = r.clock;
        m.time_up = r.before;
        // Reset in every row, so a zero can only come from this call.
        m.advice_timer = 3.0f;
        zv_sim_referee_time_up(&m);
        EXPECT_EQ(m.time_up, r.after) << r.clock;
        EXPECT_EQ(m.advice_timer, r.advice_reset ? 0.0f : 3.0f) << r.clock;
    }
}
