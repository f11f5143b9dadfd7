// Season layout: the career league's size and rounds, cup weeks, the round-robin's home and
// away balance, the cup draw's passes and fill, and the next fixture.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "game/career/aftermatch.h"
#include "game/career/schedule.h"
#include "tests/game/career/career_fixture.h"

namespace {

// With 21 clubs only 20 rows fit, in club order, and the double round-robin takes 2 x 19 = 38
// rounds. The four cup weeks fall within those rounds.
TEST_F(CareerWorld, TwentyOneClubsGiveTwentyRowsAndCupWeeksOf38Rounds)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 21);
    static zv_career c;
    zv_career_new(&c, &w, first + 5, 0, 5, "X");
    EXPECT_EQ(c.table_size, 20);
    EXPECT_EQ(c.rounds_total, 38);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(c.table[i].club, first + i);
    EXPECT_EQ(c.cup_weeks[0], 9);
    EXPECT_EQ(c.cup_weeks[1], 19);
    EXPECT_EQ(c.cup_weeks[2], 28);
    EXPECT_EQ(c.cup_weeks[3], 37);
    // The dropped club managed: it takes the first club's place.
    zv_career_new(&c, &w, first + 20, 0, 5, "X");
    EXPECT_EQ(c.table[0].club, first + 20);
    EXPECT_EQ(c.table[1].club, first + 1);
}

// 40 clubs are cut to 32 rows, and 2 x 31 = 62 rounds.
TEST_F(CareerWorld, FortyClubsGive32RowsAndCupWeeksOf62Rounds)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 40);
    static zv_career c;
    zv_career_new(&c, &w, first, 0, 5, "X");
    EXPECT_EQ(c.table_size, 32);
    EXPECT_EQ(c.rounds_total, 62);
    const int weeks[4] = {15, 31, 46, 61};
    for (int r = 0; r < 4; r++)
        EXPECT_EQ(c.cup_weeks[r], weeks[r]);
}

// Two clubs play only 2 league rounds, so the cup weeks run past the end of the league rounds.
TEST_F(CareerWorld, TwoClubLeagueUsesTheCupWeeksOfEightRounds)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 2);
    static zv_career c;
    zv_career_new(&c, &w, first, 0, 5, "X");
    EXPECT_EQ(c.rounds_total, 2);
    const int weeks[4] = {2, 4, 6, 7};
    for (int r = 0; r < 4; r++)
        EXPECT_EQ(c.cup_weeks[r], weeks[r]);
}

// Eight clubs need 2 x 7 = 14 rounds of 4 pairs. Over the season all 8 x 7 = 56 ordered pairs must
// appear exactly once, and every club must play in each round.
TEST_F(CareerWorld, RoundRobinMeetsEveryClubOnceAtHomeAndOnceAway)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 8);
    static zv_career c;
    zv_career_new(&c, &w, first, 0, 5, "X");
    std::map<std::pair<int, int>, int> met;
    // The arrays are larger than the four pairs an eight-club round writes.
    int32_t home[16], away[16];
    for (int t = 0; t < c.rounds_total; t++) {
        ASSERT_EQ(zv_round_robin_pairings(&c, t, home, away), 4);
        std::set<int> playing;
        for (int p = 0; p < 4; p++) {
            met[{home[p], away[p]}]++;
            playing.insert(home[p]);
            playing.insert(away[p]);
        }
        EXPECT_EQ(playing.size(), 8u) << t;
    }
    EXPECT_EQ(met.size(), 56u);
    for (const auto& m : met)
        EXPECT_EQ(m.second, 1);
    // Round 0 and round n - 1 swap the home sides of the same pairs.
    int32_t h2[16], a2[16];
    zv_round_robin_pairings(&c, 0, home, away);
    // Round 7 is n - 1 for n = 8 clubs. It repeats round 0's pairs in the same order with home and
    // away swapped.
    zv_round_robin_pairings(&c, 7, h2, a2);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(home[p], a2[p]);
        EXPECT_EQ(away[p], h2[p]);
    }
}

TEST_F(CareerWorld, TopTierCupOpponentsComeFromTheConfederationsTopTiersFirst)
{
    // Two nations share confederation 0. Leagues top0 and top1 give 9 + 10 = 19 top-tier rivals,
    // more than the 15 the bracket needs.
    int n0 = nation(0), n1 = nation(0), other = nation(1), intl = nation(6);
    int top0 = league(n0, 1), second0 = league(n0, 2), top1 = league(n1, 1);
    int far = league(other, 1), world = league(intl, 1);
    int mine = clubs(top0, 10);
    clubs(second0, 10);
    clubs(top1, 10);
    clubs(far, 10);
    clubs(world, 10);
    static zv_career c;
    zv_career_new(&c, &w, mine, 0, 5, "X");
    EXPECT_EQ(c.cup_bracket[0], mine);
    std::set<int> drawn;
    for (int i = 1; i < 16; i++) {
        int cl = c.cup_bracket[i];
        drawn.insert(cl);
        ASSERT_NE(cl, mine);
        const zv_league* lg = &w.leagues[w.clubs[cl].league];
        EXPECT_EQ(lg->tier, 1);
        EXPECT_EQ(w.nations[lg->nation].confed, 0);
    }
    EXPECT_EQ(drawn.size(), 15u);
    // With only 9 other top-tier clubs in the confederation, the rest come from its lower
    // tiers; with the confederation used up, from elsewhere; never from the international level.
    for (int i = 20; i < 30; i++)
        w.clubs[i].home_league = far;
    zv_career_new(&c, &w, mine, 0, 5, "X");
    int top_tier = 0, same = 0;
    for (int i = 1; i < 16; i++) {
        const zv_league* lg = &w.leagues[w.clubs[c.cup_bracket[i]].league];
        same += w.nations[lg->nation].confed == 0;
        top_tier += w.nations[lg->nation].confed == 0 && lg->tier == 1;
    }
    // Only top0's 9 other clubs remain as same-confederation top-tier opponents, so the other 6
    // come from second0.
    EXPECT_EQ(top_tier, 9);
    EXPECT_EQ(same, 15);
    for (int i = 10; i < 20; i++)
        w.clubs[i].home_league = world;
    zv_career_new(&c, &w, mine, 0, 5, "X");
    int abroad = 0;
    same = 0;
    for (int i = 1; i < 16; i++) {
        const zv_league* lg = &w.leagues[w.clubs[c.cup_bracket[i]].league];
        same += w.nations[lg->nation].confed == 0;
        abroad += w.nations[lg->nation].confed == 1;
    }
    // With second0 moved to the international level as well, the 6 clubs still needed come from
    // confederation 1.
    EXPECT_EQ(same, 9);
    EXPECT_EQ(abroad, 6);
}

TEST_F(CareerWorld, SmallWorldsNeverPairAClubWithItself)
{
    // Each size needs a fresh world, so the fixture is torn down and set up by hand. The final
    // SetUp leaves a world for the framework's own TearDown.
    TearDown();
    for (int size : {2, 3, 4, 5, 9, 17}) {
        SetUp();
        int l = league(nation(0), 1);
        clubs(l, size);
        static zv_career c;
        for (int managed = 0; managed < size; managed++) {
            zv_career_new(&c, &w, managed, 0, 5, "X");
            // Pairs sit at even and odd bracket slots. A club drawn against itself, or a slot past
            // the club range, would show up here.
            for (int i = 0; i < 16; i += 2) {
                EXPECT_NE(c.cup_bracket[i], c.cup_bracket[i + 1]) << size << " " << i;
                EXPECT_GE(c.cup_bracket[i + 1], 0);
                EXPECT_LT(c.cup_bracket[i + 1], size);
            }
            // With only two clubs the 16 slots must repeat the managed club, so that check starts
            // at three clubs.
            for (int i = 1; i < 16 && size > 2; i++)
                EXPECT_NE(c.cup_bracket[i], managed) << size;
        }
        TearDown();
    }
    SetUp();
}

TEST_F(CareerWorld, BuiltInWorldPlaysAWholeSeason)
{
    zv_world_load_fallback(&w);
    static zv_career c;
    zv_career_new(&c, &w, 0, 3, 5, "X");
    EXPECT_EQ(c.table_size, 2);
    EXPECT_NE(c.cup_bracket[0], c.cup_bracket[1]);
    int matches = 0;
    // Capped at 20 matches so that a schedule which never ends fails the test instead of looping
    // forever.
    while (c.next_opponent >= 0 && matches < 20) {
        ASSERT_NE(c.next_opponent, c.club);
        zv_career_after_match(&c, &w, 1, 0, 0, 0);
        matches++;
    }
    EXPECT_EQ(c.next_opponent, -1);
    // The two-row fallback league plays 2 rounds, and finishing the season records it in history.
    EXPECT_EQ(c.history_count, 1);
    EXPECT_EQ(c.rounds_played, 2);
}

// A league holding only the managed club still gets a two-row table whose second row is empty
// (-1). Its rounds become byes, so the first fixture is the cup tie against a club of another
// league.
TEST_F(CareerWorld, ALeagueWithoutOtherClubsIsAllByes)
{
    int n = nation(0);
    int alone = league(n, 1);
    int mine = club(alone);
    clubs(league(n, 2), 4);
    static zv_career c;
    zv_career_new(&c, &w, mine, 0, 5, "X");
    EXPECT_EQ(c.table_size, 2);
    EXPECT_EQ(c.table[0].club, mine);
    EXPECT_EQ(c.table[1].club, -1);
    // No league fixture against the empty row: the cup tie after the byes comes first.
    EXPECT_EQ(c.next_is_cup, 1);
    EXPECT_NE(c.next_opponent, -1);
    EXPECT_NE(c.next_opponent, mine);
}

TEST_F(CareerWorld, CupTieComesBeforeTheLeagueRoundOnceItsWeekIsReached)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 20);
    static zv_career c;
    zv_career_new(&c, &w, first, 0, 5, "X");
    EXPECT_EQ(c.next_is_cup, 0);
    // Nine drawn rounds reach the first cup week of a 20-row league, 9.
    while (c.rounds_played < 9)
        zv_career_after_match(&c, &w, 1, 1, 0, 0);
    EXPECT_EQ(c.next_is_cup, 1);
    EXPECT_EQ(c.next_at_home, 1);
    EXPECT_EQ(c.next_opponent, c.cup_bracket[1]);
    // Winning the cup tie 2-0 advances cup_round but leaves rounds_played at 9, so the league
    // round comes next.
    zv_career_after_match(&c, &w, 2, 0, 0, 0);
    EXPECT_EQ(c.cup_round, 1);
    EXPECT_EQ(c.next_is_cup, 0);
    EXPECT_EQ(c.rounds_played, 9);
}

} // namespace
