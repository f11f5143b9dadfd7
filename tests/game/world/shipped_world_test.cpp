// Loads the world and roster files the game ships with and checks what the screens, the
// careers and the credits rely on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

// Filled by the progress callback during the single suite load and read back by the progress test.
static std::vector<int> shipped_percents;
static std::vector<std::string> shipped_details;

static void shipped_progress(int percent, const char*, const char* detail)
{
    shipped_percents.push_back(percent);
    shipped_details.push_back(detail);
}

// The shipped world is loaded once and shared by every test in the suite. Each test asserts that
// the load succeeded, so a failed load fails them all instead of running on empty arrays.
class ShippedWorld : public ::testing::Test {
protected:
    static zv_world w;
    static int loaded;

    static void SetUpTestSuite()
    {
        // The working directory becomes the source folder so the relative world path resolves, and
        // the DOS tree is rooted at its parent.
        std::filesystem::current_path(ZV_SOURCE_DIR);
        dos_set_tree(std::filesystem::path(ZV_SOURCE_DIR).parent_path().c_str());
        // The callback is set only for this load, so later loads in other suites do not append to
        // the shared vectors.
        engine_set_progress_callback(shipped_progress);
        if (zv_world_alloc(&w))
            loaded = zv_world_load(&w, "ASSTS\\ZVDB\\WORLD.VDB");
        engine_set_progress_callback(nullptr);
    }
    static void TearDownTestSuite() { zv_world_free(&w); }

    void SetUp() override { ASSERT_EQ(loaded, 1); }

    const zv_league* league_of(int club) const { return zv_club_league(&w, &w.clubs[club]); }
    int confed_of_league(const zv_league* l) const { return zv_league_nation(&w, l)->confed; }
};

zv_world ShippedWorld::w{};
int ShippedWorld::loaded = 0;

TEST_F(ShippedWorld, HoldsTheAnnouncedCounts)
{
    EXPECT_EQ(w.n_confeds, 7);
    EXPECT_EQ(w.n_leagues, 440);
    EXPECT_EQ(w.n_clubs, 5357);
    // 211 nations in the six continental confederations, plus the international level.
    int per_confed[8] = {};
    for (int i = 0; i < w.n_nations; i++)
        per_confed[w.nations[i].confed]++;
    const int expect[7] = {55, 10, 35, 54, 46, 11, 1};
    for (int c = 0; c < 7; c++)
        EXPECT_EQ(per_confed[c], expect[c]) << c;
    EXPECT_EQ(w.n_nations - per_confed[CONFED_INTERNATIONAL], 211);
}

TEST_F(ShippedWorld, SquadsComeFromTheRosterFileWithProgressReports)
{
    // The first six reports come from the world steps, and the roster load must finish at 66 with
    // every club counted.
    const std::vector<int> world_steps = {22, 27, 30, 34, 37, 41};
    ASSERT_GE(shipped_percents.size(), world_steps.size());
    for (size_t i = 0; i < world_steps.size(); i++)
        EXPECT_EQ(shipped_percents[i], world_steps[i]) << i;
    EXPECT_EQ(shipped_percents.back(), 66);
    EXPECT_EQ(shipped_details.back(), "PLAYERS.VDB (5357 / 5357 Squads)");
}

// Ids must equal indices, nation codes and club abbreviations must have three letters, codes and
// club names must be unique, and each club starts in its home league.
TEST_F(ShippedWorld, EveryReferenceAndIdIsValid)
{
    for (int i = 0; i < w.n_confeds; i++)
        EXPECT_EQ(w.confeds[i].id, i);
    std::set<std::string> codes;
    for (int i = 0; i < w.n_nations; i++) {
        const zv_nation& n = w.nations[i];
        EXPECT_EQ(n.id, i);
        EXPECT_NE(zv_nation_confed(&w, &n), nullptr) << n.name;
        EXPECT_EQ(strlen(n.code), 3u) << n.name;
        EXPECT_TRUE(codes.insert(n.code).second) << n.code;
    }
    for (int i = 0; i < w.n_leagues; i++) {
        EXPECT_EQ(w.leagues[i].id, i);
        EXPECT_NE(zv_league_nation(&w, &w.leagues[i]), nullptr) << i;
    }
    std::set<std::string> names;
    for (int i = 0; i < w.n_clubs; i++) {
        const zv_club& c = w.clubs[i];
        EXPECT_EQ(c.id, i);
        EXPECT_EQ(c.league, c.home_league);
        EXPECT_NE(league_of(i), nullptr) << c.name;
        EXPECT_EQ(strlen(c.abbr), 3u) << c.name;
        EXPECT_TRUE(names.insert(c.name).second) << c.name;
    }
}

TEST_F(ShippedWorld, PyramidsHaveOneLeaguePerTierAndWorkingExchanges)
{
    for (int n = 0; n < w.n_nations; n++) {
        int32_t leagues[16];
        // Up to 16 leagues per nation are read. The international nation needs at least one league
        // but skips the pyramid checks.
        int count = zv_world_leagues_in_nation(&w, n, leagues, 16);
        ASSERT_GE(count, 1) << w.nations[n].name;
        if (w.nations[n].confed == CONFED_INTERNATIONAL)
            continue;
        ASSERT_LE(count, 4);
        for (int k = 0; k < count; k++) {
            const zv_league& l = w.leagues[leagues[k]];
            // Leagues come back ordered by tier, and the one below each is the next in that order;
            // the lowest has none.
            EXPECT_EQ(l.tier, k + 1) << l.name;
            int32_t clubs[64];
            int size = zv_world_clubs_in_league(&w, leagues[k], clubs, 64);
            // Each league needs an even size of 8 to 32 clubs, and there must be at least one
            // exchange place wherever a league below exists.
            EXPECT_GE(size, 8) << l.name;
            EXPECT_LE(size, 32) << l.name;
            EXPECT_EQ(size % 2, 0) << l.name;
            int below = zv_league_adjacent(&w, leagues[k], 1);
            EXPECT_EQ(below, k + 1 < count ? leagues[k + 1] : -1) << l.name;
            if (below >= 0) {
                EXPECT_GE(zv_league_exchange_places(&w, leagues[k], 0), 1) << l.name;
            }
        }
    }
}

TEST_F(ShippedWorld, EveryNationHasItsNationalTeamAtTheInternationalLevel)
{
    int teams = 0;
    for (int i = 0; i < w.n_clubs; i++) {
        const zv_league* l = league_of(i);
        // National teams are the clubs whose league lies in the international confederation, and
        // each is matched to its nation by name.
        if (confed_of_league(l) != CONFED_INTERNATIONAL)
            continue;
        teams++;
        int32_t found = -1;
        for (int n = 0; n < w.n_nations; n++)
            if (strcmp(w.nations[n].name, w.clubs[i].name) == 0)
                found = n;
        ASSERT_GE(found, 0) << w.clubs[i].name;
        EXPECT_STREQ(w.nations[found].code, w.clubs[i].abbr);
        int32_t unused[256];
        EXPECT_LE(zv_world_clubs_in_league(&w, l->id, unused, 256), 32);
    }
    // One national team for each of the 211 nations in the six continental confederations.
    EXPECT_EQ(teams, 211);
}

TEST_F(ShippedWorld, EveryContinentalCupCanDrawSixteenTopFlightClubs)
{
    int top[6] = {};
    for (int i = 0; i < w.n_clubs; i++) {
        const zv_league* l = league_of(i);
        int cf = confed_of_league(l);
        // Only tier-1 leagues of confederations 0..5 count, so international teams are left out.
        if (l->tier == 1 && cf < 6)
            top[cf]++;
    }
    for (int cf = 0; cf < 6; cf++)
        EXPECT_GE(top[cf], 16) << cf;
}

TEST_F(ShippedWorld, TopFlightClubsOutrankTheFourthTier)
{
    int four_tier_nations = 0;
    for (int n = 0; n < w.n_nations; n++) {
        int top_min = 255;
        int fourth_max = -1;
        for (int i = 0; i < w.n_clubs; i++) {
            const zv_league* l = league_of(i);
            if (l->nation != n)
                continue;
            // For each nation, the weakest tier-1 club must outrank the strongest tier-4 club.
            // Nations without a fourth tier are skipped, but at least one must have it.
            if (l->tier == 1 && w.clubs[i].rating < top_min)
                top_min = w.clubs[i].rating;
            if (l->tier == 4 && w.clubs[i].rating > fourth_max)
                fourth_max = w.clubs[i].rating;
        }
        if (fourth_max >= 0) {
            four_tier_nations++;
            EXPECT_GT(top_min, fourth_max) << w.nations[n].name;
        }
    }
    EXPECT_GT(four_tier_nations, 0);
}

TEST_F(ShippedWorld, ClubsAndSquadsAreWellFormed)
{
    for (int i = 0; i < w.n_clubs; i++) {
        const zv_club& c = w.clubs[i];
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.rating, 22);
        EXPECT_LE(c.rating, 94);
        EXPECT_LE(c.formation, 4);
        EXPECT_NE(c.home_kit[0], c.away_kit[0]);
        EXPECT_NE(c.home_kit[1], c.away_kit[0]);
        EXPECT_GE(c.wealth, 900);
        EXPECT_EQ(c.player_count, SQUAD_SIZE);
        // The stored rating is the one the careers would work out from the eleven.
        zv_club copy = c;
        // Recalculated on a copy so that the shared world is not changed.
        zv_club_recalc_rating(&copy);
        EXPECT_EQ(copy.rating, c.rating);
        std::set<std::string> players;
        for (int s = 0; s < SQUAD_SIZE; s++) {
            const zv_player& p = c.players[s];
            // Slots 0..10 must play the club's formation roles and slots 11..19 the bench roles,
            // in order.
            int role = s < FORMATION_SLOTS ? zv_formation_slot_role(c.formation, s) : zv_bench_roles[s - FORMATION_SLOTS];
            EXPECT_EQ(p.position, role);
            EXPECT_TRUE(players.insert(p.name).second) << p.name;
            EXPECT_GE(p.age, 16);
            EXPECT_LE(p.age, 45);
            for (uint8_t k : p.skills) {
                EXPECT_GE(k, 1);
                EXPECT_LE(k, 7);
            }
        }
        // The loop stops after the first failing club to keep the output short over 5357 clubs.
        if (testing::Test::HasFailure())
            break;
    }
}
