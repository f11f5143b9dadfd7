// Fifty seasons in the shipped world by quick results: the invariants hold every season, the
// same start gives the same record, and two fresh processes give byte-identical records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/engine.h"
#include "game/career/career.h"
#include "game/career/results.h"
#include "game/career/rollover.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "tests/support/fresh_process.h"

namespace {

zv_world* shipped_world()
{
    static zv_world w;
    static int state;
    if (state == 0) {
        state = -1;
        std::filesystem::current_path(ZV_SOURCE_DIR);
        dos_set_tree(std::filesystem::path(ZV_SOURCE_DIR).parent_path().c_str());
        if (zv_world_alloc(&w) && zv_world_load(&w, "ASSTS\\ZVDB\\WORLD.VDB") == 1)
            state = 1;
    }
    return state == 1 ? &w : nullptr;
}

// A copy of every club, so each run starts from the world as loaded.
std::vector<zv_club> saved_clubs;

void restore_world(zv_world* w)
{
    if (saved_clubs.empty())
        saved_clubs.assign(w->clubs, w->clubs + w->n_clubs);
    else
        std::copy(saved_clubs.begin(), saved_clubs.end(), w->clubs);
}

// Plays one season to its end by quick results; returns the matches played.
int play_season(zv_career* c, zv_world* w)
{
    int n = 0;
    while (c->next_opponent >= 0 && n < 200) {
        zv_career_quick_sim_quiet(c, w);
        n++;
    }
    return n;
}

void check_invariants(const zv_career* c, const zv_world* w)
{
    EXPECT_FALSE(std::isnan((double)c->budget));
    EXPECT_GE(c->budget, 0);
    EXPECT_GE(c->fans, 5);
    EXPECT_LE(c->fans, 100);
    EXPECT_GE(c->board, 10);
    EXPECT_LE(c->board, 100);
    EXPECT_GE(c->reputation, 25);
    EXPECT_LE(c->reputation, 99);
    EXPECT_EQ(c->table_size % 2, 0);
    EXPECT_GE(c->table_size, 2);
    EXPECT_LE(c->table_size, 32);
    int in_table = 0;
    for (int i = 0; i < c->table_size; i++)
        in_table += c->table[i].club == c->club;
    EXPECT_EQ(in_table, 1);
    // The ties still to play never pit a club against itself.
    int in_play = c->cup_round < 4 ? 16 >> c->cup_round : 0;
    for (int i = 0; i + 1 < in_play; i += 2)
        EXPECT_NE(c->cup_bracket[i], c->cup_bracket[i + 1]);
    for (int i = 0; i < w->n_clubs; i++) {
        const zv_club* cl = &w->clubs[i];
        ASSERT_NE(zv_world_league(w, cl->league), nullptr) << i;
        ASSERT_EQ(cl->player_count, SQUAD_SIZE) << i;
        for (const zv_player& p : cl->players)
            ASSERT_NE(p.name[0], 0) << i;
    }
}

// Runs a whole career from a fixed start; the record after the fiftieth season.
void run_career(zv_world* w, zv_career* c, int check)
{
    restore_world(w);
    zv_career_new(c, w, 1234, 3, 5, "TESTER");
    for (;;) {
        play_season(c, w);
        if (check)
            check_invariants(c, w);
        if (c->season >= ZV_CAREER_SEASONS)
            break;
        zv_career_season_rollover(c, w);
    }
    zv_career_season_rollover(c, w);
}

} // namespace

TEST(CareerLongRun, FiftySeasonsKeepTheInvariantsAndReplayIdentically)
{
    zv_world* w = shipped_world();
    ASSERT_NE(w, nullptr);
    static zv_career first, second;
    run_career(w, &first, 1);
    EXPECT_EQ(first.season, 50);
    EXPECT_EQ(first.history_count, 50);
    EXPECT_GT(first.matches, 50 * 10);
    // Every league keeps its club count through fifty seasons of promotion and relegation.
    std::vector<int> after(w->n_leagues);
    for (int i = 0; i < w->n_clubs; i++)
        after[w->clubs[i].league]++;
    std::vector<zv_club> end_clubs(w->clubs, w->clubs + w->n_clubs);
    run_career(w, &second, 0);
    EXPECT_EQ(memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(memcmp(end_clubs.data(), w->clubs, end_clubs.size() * sizeof(zv_club)), 0);
    std::vector<int> before(w->n_leagues);
    for (const zv_club& cl : saved_clubs)
        before[cl.home_league]++;
    EXPECT_EQ(before, after);
}

// Runs only when the parent test below starts this program again with an output path.
TEST(CareerDeterminismChild, RunsOneCareerAndWritesItsRecord)
{
    const char* out = getenv("ZV_CAREER_DETERMINISM_OUT");
    if (!out)
        GTEST_SKIP() << "runs as a child of CareerDeterminism";
    zv_world* w = shipped_world();
    ASSERT_NE(w, nullptr);
    static zv_career c;
    run_career(w, &c, 0);
    FILE* f = fopen(out, "wb");
    ASSERT_NE(f, nullptr);
    fwrite(&c, sizeof c, 1, f);
    fwrite(w->clubs, sizeof(zv_club), (size_t)w->n_clubs, f);
    fclose(f);
}

TEST(CareerDeterminism, TwoFreshProcessesGiveIdenticalRecords)
{
    std::vector<uint8_t> runs[2];
    ASSERT_TRUE(
        fresh_process_run_twice("ZV_CAREER_DETERMINISM_OUT", "CareerDeterminismChild.*", runs));
    ASSERT_GT(runs[0].size(), sizeof(zv_career));
    ASSERT_EQ(runs[0].size(), runs[1].size());
    size_t first_diff = fresh_process_first_difference(runs[0], runs[1]);
    EXPECT_EQ(first_diff, runs[0].size()) << "runs differ at byte " << first_diff;
}
