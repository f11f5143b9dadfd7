// Random sources of the simulation and the record helpers. This program must draw nothing
// before these tests: the cursor and the jitter state start where the program starts them.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"

static uint8_t expected_table(int i)
{
    uint32_t x = 2654435769u;
    for (int k = 0; k <= i; k++)
        x = x * 1664525u + 1013904223u;
    return (uint8_t)((x >> 16) & 255u);
}

TEST(DecisionTable, DrawsPreIncrementTheCursorAndReadTheBuiltTable)
{
    // Pinned entries, then every entry: draw k (cursor k + 1) with salt (k + 1) ^ k reads
    // entry k.
    EXPECT_EQ(expected_table(0), 208);
    EXPECT_EQ(expected_table(1), 38);
    EXPECT_EQ(expected_table(7), 1);
    for (int k = 0; k < 256; k++) {
        uint32_t cursor = (uint32_t)(k + 1) & 255u;
        ASSERT_EQ(zv_sim_draw_decision(cursor ^ (uint32_t)k), expected_table(k)) << "entry " << k;
    }
    // The cursor wrapped to 0; the next draw uses cursor 1, and a salt above 255 only counts
    // by its low byte.
    EXPECT_EQ(zv_sim_draw_decision(0x100u), expected_table(1));
}

TEST(JitterGenerator, FirstDrawsFollowTheFixedStartValue)
{
    uint32_t s = 610839777u;
    for (int k = 0; k < 3; k++) {
        s = s * 1664525u + 1013904223u;
        float want = (float)(s >> 8) * 5.9603224e-08f;
        float got = zv_sim_draw_jitter();
        EXPECT_EQ(got, want) << "draw " << k;
        EXPECT_GE(got, 0.0f);
        EXPECT_LT(got, 1.0f);
        if (k == 0) {
            EXPECT_NEAR(got, 0.6742145f, 1e-6f);
        }
    }
}

TEST(MatchRecord, ReplayRecordsHaveTheirFileSizes)
{
    EXPECT_EQ(sizeof(zv_replay_frame), 752u);
    EXPECT_EQ(sizeof(zv_replay_actor), 32u);
    EXPECT_EQ(sizeof(zv_pad_input), 24u);
    EXPECT_EQ(sizeof(zv_ref_decision), 60u);
}

TEST(MatchRecord, LatestGoalIsNullOnceTheListHasOverflowed)
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    EXPECT_EQ(zv_sim_latest_goal(&m), nullptr);
    m.teams[0].goals = 20;
    m.teams[1].goals = 12;
    m.goal_count = 32;
    m.goals[31].team = 1;
    EXPECT_EQ(zv_sim_latest_goal(&m), &m.goals[31]);
    // A 33rd goal is counted by the side but not listed: the last record is not it.
    m.teams[0].goals = 21;
    EXPECT_EQ(zv_sim_latest_goal(&m), nullptr);
    EXPECT_EQ(zv_sim_latest_goal(nullptr), nullptr);
}
