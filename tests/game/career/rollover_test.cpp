// The season roll-over: promotion and relegation keep every league's size and move wealth,
// players age and retire into youth, the season that was never recorded is recorded, and the
// fiftieth season is the last.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/career/aftermatch.h"
#include "game/career/rollover.h"
#include "tests/game/career/career_fixture.h"

namespace {

// Fixture with one nation holding a first-tier league, two second-tier leagues and a third-tier
// league, filled with 18, 20, 14 and 8 clubs. Each clubs call returns the index of the first club
// it adds, and the tests use that index as the start of the league's block. The career manages the
// first third-tier club.
struct Rollover : CareerWorld {
    zv_career c{};
    int top = 0, second = 0, second_b = 0, third = 0;
    int top_first = 0, second_first = 0, second_b_first = 0, third_first = 0;
    void SetUp() override
    {
        CareerWorld::SetUp();
        int n = nation(0);
        top = league(n, 1);
        second = league(n, 2);
        // second and second_b share tier 2. second is created first, so it is the first league of
        // that tier, and only it exchanges clubs with the neighbouring tiers.
        second_b = league(n, 2);
        third = league(n, 3);
        top_first = clubs(top, 18, 70);
        second_first = clubs(second, 20, 60);
        second_b_first = clubs(second_b, 14, 60);
        third_first = clubs(third, 8, 50);
        zv_career_new(&c, &w, third_first, 0, 5, "X");
    }
    // Counts clubs per league by each club's current league index, so comparing two snapshots
    // shows whether any league grew or shrank.
    std::vector<int> counts()
    {
        std::vector<int> n(w.n_leagues);
        for (int i = 0; i < w.n_clubs; i++)
            n[w.clubs[i].league]++;
        return n;
    }
};

TEST_F(Rollover, PromotionAndRelegationKeepEveryLeaguesSize)
{
    // A hopeless top-flight club goes down poorer; a dominant second-tier club goes up richer.
    w.clubs[top_first + 4].rating = 22;
    w.clubs[top_first + 4].wealth = 1000;
    w.clubs[second_first + 7].rating = 94;
    w.clubs[second_first + 7].wealth = 150000;
    // Taken before the roll-over so the test can check that the moves in both directions leave
    // every league's count unchanged.
    std::vector<int> before = counts();
    zv_career_season_rollover(&c, &w);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(w.clubs[top_first + 4].league, second);
    // The relegated club loses 100 of its 1000, and the promoted one gains 10000 on its 150000.
    EXPECT_EQ(w.clubs[top_first + 4].wealth, 900);
    EXPECT_EQ(w.clubs[second_first + 7].league, top);
    EXPECT_EQ(w.clubs[second_first + 7].wealth, 160000);
    // third_up counts second-league clubs that now sit in the third league. second_b_moves counts
    // any club of the other tier-2 league that left it.
    int moved_down = 0, moved_up = 0, third_up = 0, second_b_moves = 0;
    for (int i = top_first; i < top_first + 18; i++)
        moved_down += w.clubs[i].league == second;
    for (int i = second_first; i < second_first + 20; i++) {
        moved_up += w.clubs[i].league == top;
        third_up += w.clubs[i].league == third;
    }
    for (int i = second_b_first; i < second_b_first + 14; i++)
        second_b_moves += w.clubs[i].league != second_b;
    EXPECT_EQ(moved_down, 3); // 18 over 20: three each way
    EXPECT_EQ(moved_up, 3);
    EXPECT_EQ(third_up, 1); // 20 over 8: one each way
    EXPECT_EQ(second_b_moves, 0); // the second league of a tier stays out of it
    // One roll-over moves season and year on to 2 and 2027, and puts the date at day 15 of month
    // 8.
    EXPECT_EQ(c.season, 2);
    EXPECT_EQ(c.year, 2027);
    EXPECT_EQ(c.date_year, 2027);
    EXPECT_EQ(c.date_month, 8);
    EXPECT_EQ(c.date_day, 15);
}

// No match has been played, yet the roll-over first writes the season into history under its year,
// 2026, then clears season_recorded for the new season.
TEST_F(Rollover, AnUnrecordedSeasonIsRecordedFirst)
{
    EXPECT_EQ(c.history_count, 0);
    zv_career_season_rollover(&c, &w);
    EXPECT_EQ(c.history_count, 1);
    EXPECT_EQ(c.history[0].year, 2026);
    EXPECT_EQ(c.season_recorded, 0);
}

TEST_F(Rollover, SixRetirementsListFourNamesAndWriteTwelveNews)
{
    zv_club* mine = &w.clubs[third_first];
    for (int s = 1; s <= 6; s++)
        mine->players[s].age = 40; // outfield at 41: always retires
    // The name is copied before the roll-over because a youth player takes over the slot, and the
    // retired name list must still carry the old player's name.
    char first_name[20];
    memcpy(first_name, mine->players[1].name, sizeof first_name);
    int news = c.news_count;
    zv_career_season_rollover(&c, &w);
    EXPECT_EQ(c.retired_count, 6);
    EXPECT_EQ(c.youth_count, 6);
    EXPECT_EQ(c.total_retired, 6);
    EXPECT_EQ(c.total_youth, 6);
    EXPECT_EQ(c.news_count, news + 12);
    // The age shown is the one after the roll-over's birthday: 40 becomes 41.
    EXPECT_EQ(std::string(c.retired_names[0]), std::string(first_name) + " (41)");
    EXPECT_NE(c.retired_names[3][0], 0);
    EXPECT_NE(c.youth_names[3][0], 0);
    // The first new news item is dated day 1 of month 7 in the new year, and the next one falls on
    // day 2.
    EXPECT_EQ(c.news[news].month, 7);
    EXPECT_EQ(c.news[news].day, 1);
    EXPECT_EQ(c.news[news].year, 2027);
    EXPECT_EQ(c.news[news + 1].day, 2);
    EXPECT_EQ(c.news[news + 1].kind, 3);
    // Each replacement youth takes the retired player's slot, with the shirt number one above the
    // slot index and full fitness.
    for (int s = 1; s <= 6; s++) {
        EXPECT_LE(mine->players[s].age, 19);
        EXPECT_EQ(mine->players[s].shirt, s + 1);
        EXPECT_EQ(mine->players[s].fitness, 100);
    }
    EXPECT_EQ(std::string(c.status_line), "S2: 6 RETIRED, 6 YOUTH PROMOTED!");
}

// Worked numbers: injury 6 drops to 2, suspension 2 to 1, yellows 3 to 0, and fitness 40 is reset
// to 100.
TEST_F(Rollover, EveryPlayerAgesAndIsRestored)
{
    zv_club* other = &w.clubs[top_first];
    other->players[3].injury = 6;
    other->players[3].suspension = 2;
    other->players[3].yellows = 3;
    other->players[3].fitness = 40;
    int age = other->players[3].age;
    zv_career_season_rollover(&c, &w);
    EXPECT_EQ(other->players[3].age, age + 1);
    EXPECT_EQ(other->players[3].injury, 2);
    EXPECT_EQ(other->players[3].suspension, 1);
    EXPECT_EQ(other->players[3].yellows, 0);
    EXPECT_EQ(other->players[3].fitness, 100);
}

TEST_F(Rollover, TheSecondLeagueOfATierIsNeitherPromotedNorRelegated)
{
    // The roll-over exchanges clubs only between a league and the first league of the
    // neighbouring tier, so the season's end promises no move either.
    zv_career_new(&c, &w, second_b_first, 0, 5, "X");
    // Plays out the whole season with the managed side winning 4-0, home or away, until no
    // opponent is left.
    while (c.next_opponent >= 0) {
        if (c.next_at_home)
            zv_career_after_match(&c, &w, 4, 0, 0, 0);
        else
            zv_career_after_match(&c, &w, 0, 4, 0, 0);
    }
    EXPECT_EQ(c.champion, 1);
    EXPECT_EQ(c.promotion, 0);
    // The managed second_b club wins the title and a prize, but no promotion is set, matching the
    // roll-over leaving it in place.
    EXPECT_EQ(c.season_prize, 850 * 14 + 10000);
    zv_career_season_rollover(&c, &w);
    EXPECT_EQ(w.clubs[second_b_first].league, second_b);
}

// Season 50 still has its history recorded, but the season counter does not advance past it. A
// null career or null world must return without crashing.
TEST_F(Rollover, TheFiftiethSeasonIsTheLast)
{
    c.season = 50;
    zv_career_season_rollover(&c, &w);
    EXPECT_EQ(c.season, 50);
    EXPECT_EQ(c.history_count, 1);
    zv_career_season_rollover(nullptr, &w);
    zv_career_season_rollover(&c, nullptr);
}

} // namespace
