// Tests of the world's arrays, look-ups, checked accessors, resets and league pyramid.
#include <gtest/gtest.h>

#include <cstring>

#include "game/world/world.h"

// Each test gets a freshly allocated world that is freed afterwards. The helpers write records
// straight into the arrays with id equal to index, so tests can build references the loader would
// not.
class WorldRecords : public ::testing::Test {
protected:
    zv_world w{};
    void SetUp() override { ASSERT_EQ(zv_world_alloc(&w), 1); }
    void TearDown() override { zv_world_free(&w); }

    int add_nation(int confed)
    {
        int i = w.n_nations++;
        w.nations[i].id = i;
        w.nations[i].confed = confed;
        return i;
    }
    int add_league(int nation, int tier)
    {
        int i = w.n_leagues++;
        w.leagues[i].id = i;
        w.leagues[i].nation = nation;
        w.leagues[i].tier = tier;
        return i;
    }
    void add_clubs(int league, int n)
    {
        for (int k = 0; k < n; k++) {
            int i = w.n_clubs++;
            w.clubs[i].id = i;
            // Both league and home_league are set, as the loader sets them.
            w.clubs[i].league = w.clubs[i].home_league = league;
        }
    }
};

TEST(WorldAlloc, NullWorldIsRefused)
{
    EXPECT_EQ(zv_world_alloc(nullptr), 0);
    zv_world_free(nullptr);
}

TEST(WorldAlloc, AllocGivesEmptyZeroedArraysAndFreeClearsTheHeader)
{
    zv_world w;
    // Filling with 0x5A shows that alloc sets the counts and arrays itself.
    memset(&w, 0x5A, sizeof(w));
    ASSERT_EQ(zv_world_alloc(&w), 1);
    EXPECT_EQ(w.n_confeds + w.n_nations + w.n_leagues + w.n_clubs, 0);
    EXPECT_EQ(w.clubs[MAX_CLUBS - 1].players[SQUAD_SIZE - 1].name[0], 0);
    EXPECT_EQ(w.leagues[MAX_LEAGUES - 1].tier, 0);
    zv_world_free(&w);
    // Free nulls the array pointers and zeroes the counts.
    EXPECT_EQ(w.clubs, nullptr);
    EXPECT_EQ(w.confeds, nullptr);
    EXPECT_EQ(w.n_clubs, 0);
}

TEST_F(WorldRecords, ClubsInLeagueListsAscendingAndStopsAtCapacity)
{
    int32_t out[8];
    EXPECT_EQ(zv_world_clubs_in_league(&w, 0, out, 8), 0);
    // This gives clubs 0 and 1 in league 1, clubs 2–4 in league 0 and club 5 in league 1, so
    // league 1 lists 0, 1, 5.
    add_clubs(1, 2);
    add_clubs(0, 3);
    add_clubs(1, 1);
    ASSERT_EQ(zv_world_clubs_in_league(&w, 1, out, 8), 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[2], 5);
    // With room for two, the listing stops after clubs 2 and 3 and reports 2.
    ASSERT_EQ(zv_world_clubs_in_league(&w, 0, out, 2), 2);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(zv_world_clubs_in_league(&w, 0, out, 0), 0);
    EXPECT_EQ(zv_world_clubs_in_league(&w, 0, nullptr, 8), 0);
    EXPECT_EQ(zv_world_clubs_in_league(nullptr, 0, out, 8), 0);
}

TEST_F(WorldRecords, NationAndLeagueLookupsMatchTheParentId)
{
    // Nations 0 and 2 are in confederation 3. Leagues 0 and 2 belong to nation 2.
    add_nation(3);
    add_nation(0);
    add_nation(3);
    add_league(2, 1);
    add_league(0, 1);
    add_league(2, 2);
    int32_t out[4];
    ASSERT_EQ(zv_world_nations_in_conf(&w, 3, out, 4), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    ASSERT_EQ(zv_world_leagues_in_nation(&w, 2, out, 4), 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(zv_world_nations_in_conf(&w, 5, out, 4), 0);
}

TEST_F(WorldRecords, AccessorsTreatReferencesOutsideTheCountsAsNoParent)
{
    // Only confederations 0 and 1 count. A parent index at or beyond its count, or negative, is
    // treated as no parent.
    w.n_confeds = 2;
    int n = add_nation(1);
    int bad_nation = add_nation(7); // confederation beyond the count
    int l = add_league(n, 1);
    int orphan = add_league(9, 1);
    int bad_chain = add_league(bad_nation, 1);
    add_clubs(l, 1);
    add_clubs(orphan, 1);
    add_clubs(-4, 1);
    add_clubs(bad_chain, 1);

    EXPECT_EQ(zv_club_league(&w, &w.clubs[0]), &w.leagues[l]);
    EXPECT_EQ(zv_club_nation(&w, &w.clubs[0]), &w.nations[n]);
    // The region is the club's confederation index, reached through league and then nation.
    EXPECT_EQ(zv_club_region(&w, &w.clubs[0]), 1);
    EXPECT_EQ(zv_club_nation(&w, &w.clubs[1]), nullptr);
    EXPECT_EQ(zv_club_league(&w, &w.clubs[2]), nullptr);
    EXPECT_EQ(zv_club_region(&w, &w.clubs[2]), 0);
    // Club 3's chain reaches nation 1, whose confederation 7 is out of range, so its region is 0.
    EXPECT_EQ(zv_club_region(&w, &w.clubs[3]), 0);
    // An index equal to n_clubs is refused even though it is within capacity.
    EXPECT_EQ(zv_world_club(&w, w.n_clubs), nullptr);
    EXPECT_EQ(zv_world_club(&w, -1), nullptr);
    EXPECT_EQ(zv_world_club(nullptr, 0), nullptr);
    EXPECT_EQ(zv_world_league(&w, MAX_LEAGUES), nullptr);
}

TEST_F(WorldRecords, ClubFormationAbove4ReadsAs0)
{
    zv_club c{};
    const struct {
        uint8_t stored;
        int read;
    } cases[] = {{0, 0}, {4, 4}, {5, 0}, {9, 0}, {255, 0}};
    for (const auto& k : cases) {
        c.formation = k.stored;
        EXPECT_EQ(zv_club_formation(&c), k.read) << int(k.stored);
    }
    EXPECT_EQ(zv_club_formation(nullptr), 0);
}

// Direction -1 asks for the tier above and 1 for the tier below, within the same nation only.
TEST_F(WorldRecords, AdjacentLeagueFollowsTheTiersOfOneNation)
{
    int n = add_nation(0);
    int other = add_nation(0);
    int intl = add_nation(CONFED_INTERNATIONAL);
    int top = add_league(n, 1);
    int second_a = add_league(n, 2);
    add_league(other, 2);
    int second_b = add_league(n, 2);
    int intl_league = add_league(intl, 1);
    add_league(intl, 2);
    int orphan = add_league(40, 1);

    EXPECT_EQ(zv_league_adjacent(&w, top, -1), -1);
    // Of the two tier-2 leagues in nation n, index 1 is chosen over index 3. The other nation's
    // tier-2 league at index 2 is ignored.
    EXPECT_EQ(zv_league_adjacent(&w, top, 1), second_a); // the lower index of two
    EXPECT_EQ(zv_league_adjacent(&w, second_b, -1), top);
    EXPECT_EQ(zv_league_adjacent(&w, second_a, 1), -1);
    // International leagues have no neighbour, even though a tier-2 international league exists.
    EXPECT_EQ(zv_league_adjacent(&w, intl_league, 1), -1);
    EXPECT_EQ(zv_league_adjacent(&w, orphan, 1), -1);
    EXPECT_EQ(zv_league_adjacent(&w, w.n_leagues, -1), -1);
    EXPECT_EQ(zv_league_adjacent(&w, -1, 1), -1);
    EXPECT_EQ(zv_league_adjacent(nullptr, 0, 1), -1);
}

// The pairs bracket the thresholds: a smaller league of 18 gives 3 and 17 gives 2, 12 gives 2 and
// 11 gives 1, 4 gives 1 and 3 gives 0. Asking downward from the top league and upward from the
// lower one must agree.
TEST_F(WorldRecords, PlacesExchangedDependOnTheSmallerLeague)
{
    const struct {
        int upper, lower, places;
    } cases[] = {{20, 18, 3}, {20, 17, 2}, {12, 12, 2}, {11, 20, 1}, {4, 4, 1}, {3, 20, 0}};
    for (const auto& k : cases) {
        // Reallocating resets the counts, so each case builds its own two-league nation.
        zv_world_free(&w);
        ASSERT_EQ(zv_world_alloc(&w), 1);
        int n = add_nation(0);
        int top = add_league(n, 1);
        int low = add_league(n, 2);
        add_clubs(top, k.upper);
        add_clubs(low, k.lower);
        EXPECT_EQ(zv_league_exchange_places(&w, top, 0), k.places) << k.upper << " over " << k.lower;
        EXPECT_EQ(zv_league_exchange_places(&w, low, 1), k.places) << k.upper << " over " << k.lower;
    }
    // No league above the top flight.
    EXPECT_EQ(zv_league_exchange_places(&w, 0, 1), 0);
}

TEST_F(WorldRecords, ResetsRestoreLeaguesAndConditionOfEverySlot)
{
    add_clubs(0, 2);
    w.clubs[0].league = 7;
    // Slot 15 lies beyond player_count 3, and the condition reset must still clear it.
    w.clubs[1].player_count = 3;
    zv_player& beyond = w.clubs[1].players[15];
    beyond.injury = 4;
    beyond.fitness = 12;
    beyond.yellows = 2;
    beyond.suspension = 1;
    beyond.temperament = 6;
    zv_world_reset_leagues(&w);
    zv_world_reset_condition(&w);
    EXPECT_EQ(w.clubs[0].league, 0);
    EXPECT_EQ(beyond.injury, 0);
    EXPECT_EQ(beyond.fitness, 100);
    EXPECT_EQ(beyond.yellows, 0);
    EXPECT_EQ(beyond.suspension, 0);
    // Temperament is not part of condition and keeps its value.
    EXPECT_EQ(beyond.temperament, 6);
}
