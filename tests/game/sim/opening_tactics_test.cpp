// Opening tactics and goalkeeper kits for the built-in world. The tactics come from the
// decision table at its cursor, so this program sets up these matches and nothing else.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

TEST(OpeningTactics, ConsecutiveBuiltInMatchesDrawFromTheRunningCursor)
{
    static zv_world w;
    ASSERT_TRUE(zv_world_alloc(&w));
    zv_world_load_fallback(&w);
    static zv_match m;

    // Each set-up first draws four traits for each of 22 players, then the home and the away
    // tactic; equal ratings give differences +2 (home) and -2 (away).
    struct row {
        int home, away;
    } want[] = {{2, 2}, {4, 0}, {3, 1}};
    for (int k = 0; k < 3; k++) {
        zv_sim_init(&m, &w, 0, 1, 0, 1, 2, 2, 5, 0);
        EXPECT_EQ(m.teams[0].tactic, want[k].home) << "match " << k;
        EXPECT_EQ(m.teams[1].tactic, want[k].away) << "match " << k;
        // Shirts 143 (home) and 81 (away) are clear of the first candidates of each side.
        EXPECT_EQ(m.teams[0].keeper_kit, 50);
        EXPECT_EQ(m.teams[1].keeper_kit, 177);
    }

    // Sides a person plays keep the balanced tactic and draw nothing for it.
    zv_sim_init(&m, &w, 0, 1, 0, 1, 0, 1, 5, 0);
    EXPECT_EQ(m.teams[0].tactic, 2);
    EXPECT_EQ(m.teams[1].tactic, 2);
    zv_world_free(&w);
}
