// Tests of the built-in two-club world.
#include <gtest/gtest.h>

#include <cstring>

#include "game/world/world.h"

// The world is dirtied first (77 clubs, an injury on club 0's sixth player) so that the load must
// reset counts and player state rather than add to them. The test then loads a second time and
// compares the clubs byte for byte, so repeated loads must give identical squads.
TEST(BuiltinWorld, InstallsTwoCompleteClubsInOneLeague)
{
    zv_world w{};
    ASSERT_EQ(zv_world_alloc(&w), 1);
    w.n_clubs = 77;
    w.clubs[0].players[5].injury = 3;
    zv_world_load_fallback(&w);

    EXPECT_EQ(w.n_confeds, 1);
    EXPECT_EQ(w.n_nations, 1);
    EXPECT_EQ(w.n_leagues, 1);
    EXPECT_EQ(w.n_clubs, 2);
    EXPECT_STREQ(w.confeds[0].abbr, "WLD");
    EXPECT_STREQ(w.nations[0].code, "INT");
    EXPECT_EQ(w.nations[0].spare, 1);
    EXPECT_STREQ(w.leagues[0].name, "Zarn Vello League");

    const zv_club& a = w.clubs[0];
    const zv_club& b = w.clubs[1];
    EXPECT_STREQ(a.name, "Zarn United");
    EXPECT_STREQ(b.abbr, "VLA");
    // Each array holds the three home bytes followed by the two away bytes, which are compared
    // from offsets 0 and 3.
    const uint8_t a_kit[5] = {143, 255, 255, 121, 71};
    const uint8_t b_kit[5] = {81, 255, 255, 255, 81};
    EXPECT_EQ(0, memcmp(a.home_kit, a_kit, 3));
    EXPECT_EQ(0, memcmp(a.away_kit, a_kit + 3, 2));
    EXPECT_EQ(0, memcmp(b.home_kit, b_kit, 3));
    EXPECT_EQ(0, memcmp(b.away_kit, b_kit + 3, 2));
    EXPECT_EQ(a.rating, 82);
    EXPECT_EQ(b.wealth, 45000);
    EXPECT_EQ(a.player_count, SQUAD_SIZE);
    EXPECT_EQ(a.players[5].injury, 0);

    int32_t out[4];
    // The buffer has room for four ids but only two are written and counted.
    ASSERT_EQ(zv_world_clubs_in_league(&w, 0, out, 4), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    // With a single league there is nothing above or below it, so both directions give -1.
    EXPECT_EQ(zv_league_adjacent(&w, 0, -1), -1);
    EXPECT_EQ(zv_league_adjacent(&w, 0, 1), -1);

    // Each eleven plays its club's formation.
    for (int c = 0; c < 2; c++)
        for (int s = 0; s < FORMATION_SLOTS; s++)
            EXPECT_EQ(w.clubs[c].players[s].position, zv_formation_slot_role(w.clubs[c].formation, s));
    EXPECT_EQ(a.formation, 0);
    EXPECT_EQ(b.formation, 1);

    // Level 5 squads: ordinary skills 4..6, key skills 5..7.
    for (const zv_player& p : a.players)
        for (uint8_t s : p.skills) {
            EXPECT_GE(s, 4);
            EXPECT_LE(s, 7);
        }

    zv_club first[2];
    memcpy(first, w.clubs, sizeof(first));
    zv_world_load_fallback(&w);
    EXPECT_EQ(0, memcmp(first, w.clubs, sizeof(first)));
    zv_world_free(&w);
}

// A zeroed world has no club array, so the load must leave n_clubs as it was; a null world must
// simply return.
TEST(BuiltinWorld, WorldWithoutClubArrayIsLeftAlone)
{
    zv_world w{};
    w.n_clubs = 5;
    zv_world_load_fallback(&w);
    EXPECT_EQ(w.n_clubs, 5);
    zv_world_load_fallback(nullptr);
}
