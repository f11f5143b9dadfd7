// Quick results from two ratings and a seed.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/quick.h"
#include "game/world/world.h"

namespace {

// Every other field is zeroed, so clubs built here differ only in rating.
zv_club club_rated(int rating)
{
    zv_club c;
    memset(&c, 0, sizeof(c));
    c.rating = (uint8_t)rating;
    return c;
}

// Independent replay of the chance draws, for a given pair of probabilities.
void reference(float p_home, float p_away, uint32_t seed, int out[4])
{
    // The reference seeds its state with an XOR, then takes 24 linear-congruential steps modulo
    // 2^32, alternating home (even k) and away (odd k), 12 draws each.
    uint32_t x = seed ^ 2654435769u;
    int g[2] = {0, 0}, s[2] = {6, 6};
    for (int k = 0; k < 24; k++) {
        x = x * 1664525u + 1013904223u;
        // Bits 8 to 23 of the state give u in 0..65535, so u / 65536 lies in [0, 1).
        uint32_t u = (x >> 8) & 65535u;
        int side = k & 1;
        float p = side ? p_away : p_home;
        // A draw under the side's chance is a goal worth two shots; otherwise a draw under the
        // side's fixed threshold adds one shot, and shots start at 6.
        if (p > (float)u / 65536.0f) {
            g[side]++;
            s[side] += 2;
        } else if (u < (side ? 23593u : 26215u)) {
            s[side]++;
        }
    }
    out[0] = g[0];
    out[1] = g[1];
    out[2] = s[0];
    out[3] = s[1];
}

} // namespace

TEST(QuickResult, PossessionFollowsTheRatingGap)
{
    struct row {
        int home, away, possession;
    } rows[] = {{70, 70, 52}, {50, 73, 33}, {50, 83, 26}, {80, 53, 74}, {40, 68, 28}, {60, 80, 35}};
    for (const row& r : rows) {
        zv_club h = club_rated(r.home), a = club_rated(r.away);
        int32_t out[5];
        zv_sim_quick_result(&h, &a, 1234u, out);
        EXPECT_EQ(out[4], r.possession) << r.home << " v " << r.away;
    }
}

TEST(QuickResult, ChancesFollowTheSeededDraws)
{
    // Equal ratings give d = 3: p_home 0.1616, p_away 0.1014.
    zv_club h = club_rated(70), a = club_rated(70);
    zv_club weak = club_rated(22), strong = club_rated(85);
    for (uint32_t seed : {0u, 1u, 77u, 0xFFFFFFFFu, 2654435769u}) {
        int32_t out[5];
        int want[4];
        zv_sim_quick_result(&h, &a, seed, out);
        reference(0.1616f, 0.1014f, seed, want);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(out[k], want[k]) << "seed " << seed << " value " << k;
        // d = -60: the floor for the home side, the cap for the away side.
        zv_sim_quick_result(&weak, &strong, seed, out);
        reference(0.015f, 0.48f, seed, want);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(out[k], want[k]) << "seed " << seed << " value " << k;
        // Possession 26 for the 22-versus-85 pair matches the lower bound the next test checks.
        EXPECT_EQ(out[4], 26);
    }
}

TEST(QuickResult, BoundsHoldOverManySeeds)
{
    zv_club h = club_rated(94), a = club_rated(22);
    for (uint32_t seed = 0; seed < 2000; seed++) {
        int32_t out[5];
        // Bits 0 and 1 of the seed pick the club for each side, so both mismatches and a club
        // against itself appear.
        zv_sim_quick_result(seed & 1 ? &h : &a, seed & 2 ? &h : &a, seed * 2654435761u, out);
        for (int side = 0; side < 2; side++) {
            EXPECT_GE(out[2 + side], 6);
            EXPECT_LE(out[2 + side], 30);
            EXPECT_LE(out[side], 12);
            // From the reference, 12 draws per side give at most 6 + 2 * 12 = 30 shots and 12
            // goals, and each goal adds exactly two shots, so goals never exceed (shots - 6) / 2.
            EXPECT_LE(out[side], (out[2 + side] - 6) / 2);
        }
        EXPECT_GE(out[4], 26);
        EXPECT_LE(out[4], 74);
    }
}

TEST(QuickResult, NullClubsPlayAs78Against75AndNullOutIsIgnored)
{
    zv_club h = club_rated(75), a = club_rated(75);
    int32_t with_null[5], with_clubs[5];
    // The null-club call must give exactly the output of two clubs rated 75, possession 52
    // included, with the same seed.
    zv_sim_quick_result(nullptr, nullptr, 99u, with_null);
    zv_sim_quick_result(&h, &a, 99u, with_clubs);
    EXPECT_EQ(memcmp(with_null, with_clubs, sizeof(with_null)), 0);
    EXPECT_EQ(with_null[4], 52);
    // A null output array is passed only to show the call returns without writing; there is
    // nothing to check.
    zv_sim_quick_result(&h, &a, 99u, nullptr);
}
