// Quick results of the managed fixture, other leagues' standings from fixed seeds, the cup
// fields of other confederations.
#include <gtest/gtest.h>

#include <cstring>

#include "game/career/press.h"
#include "game/career/results.h"
#include "game/sim/quick.h"
#include "tests/game/career/career_fixture.h"

namespace {

// Forty runs cycle through ten clubs, and each run nudges the generator so the results differ.
// quick_sim returns whether a press conference is held, which matches press.active.
TEST_F(CareerWorld, QuickSimAppliesTheFixtureAndCupTiesNeverEndLevel)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 10);
    static zv_career c;
    static zv_presser press;
    for (int run = 0; run < 40; run++) {
        zv_career_new(&c, &w, first + run % 10, 0, 5, "X");
        c.rng += (uint32_t)run * 7919u;
        int rounds = c.rounds_played;
        int held = zv_career_quick_sim(&c, &w, &press);
        EXPECT_EQ(held, press.active);
        EXPECT_EQ(c.matches, 1);
        EXPECT_EQ(c.rounds_played, rounds + 1);
        // A home cup tie against the bracket's second entry is forced. The quiet sim must record a
        // win or a loss, never a draw, and afterwards in_cup matches whether bracket slot 0 holds
        // the career's club.
        c.next_is_cup = 1;
        c.next_opponent = c.cup_bracket[1];
        c.next_at_home = 1;
        zv_career_quick_sim_quiet(&c, &w);
        EXPECT_EQ(c.matches, 2);
        EXPECT_EQ(c.cup_round, 1);
        EXPECT_EQ(c.wins + c.draws + c.losses, 2);
        EXPECT_EQ(c.in_cup, c.cup_bracket[0] == c.club ? 1 : 0);
    }
    // With no opponent, quick_sim returns 0 and leaves the career byte for byte unchanged.
    c.next_opponent = -1;
    static zv_career before;
    before = c;
    EXPECT_EQ(zv_career_quick_sim(&c, &w, &press), 0);
    EXPECT_EQ(memcmp(&before, &c, sizeof c), 0);
}

uint32_t lcg(uint32_t x)
{
    // One step of a 32-bit linear congruential generator. Unsigned arithmetic wraps modulo 2^32,
    // so the test can replay the career's draws exactly.
    return x * 1664525u + 1013904223u;
}

TEST_F(CareerWorld, QuickSimDrawsTheResultThenManOfTheMatchAndRedCards)
{
    // Two clubs whose starters are all injured: nothing but the quick resolution itself draws.
    int l = league(nation(0), 2);
    int first = clubs(l, 2);
    static zv_career c;
    int shootouts = 0, reds = 0;
    // With every starter of both clubs injured, only the quick resolution draws numbers. The
    // injuries are set again after each new career.
    for (uint32_t run = 0; run < 300; run++) {
        zv_career_new(&c, &w, first, 0, 5, "X");
        for (int k = 0; k < 2; k++)
            for (int s = 0; s < 11; s++)
                w.clubs[first + k].players[s].injury = 5;
        int cup = run & 1;
        if (cup) {
            c.next_is_cup = 1;
            c.next_opponent = first + 1;
            c.next_at_home = 1;
        }
        // The run number times a fixed odd constant spreads the seeds over the 32-bit range.
        c.rng = run * 2654435761u;
        // x1 decides the score, and two further steps give x3.
        uint32_t x1 = lcg(c.rng);
        int32_t res[5];
        zv_sim_quick_result(&w.clubs[c.next_at_home ? first : first + 1],
                            &w.clubs[c.next_at_home ? first + 1 : first], x1, res);
        uint32_t x3 = lcg(lcg(x1));
        // A level cup tie takes one extra step for the shoot-out.
        if (cup && res[0] == res[1]) {
            x3 = lcg(x3); // the shoot-out took x2
            shootouts++;
        }
        // When x3 % 100 is 8 or less a red card is counted and the generator stays at x3;
        // otherwise it takes one more step.
        uint32_t want = x3 % 100u <= 8 ? x3 : lcg(x3);
        reds += x3 % 100u <= 8;
        zv_career_quick_sim_quiet(&c, &w);
        ASSERT_EQ(c.rng, want) << run;
        // In cup runs the shoot-out settles a level score, so the draws count stays 0.
        EXPECT_EQ(cup ? c.draws : 0, 0);
    }
    EXPECT_GT(shootouts, 0);
    EXPECT_GT(reds, 0);
}

TEST_F(CareerWorld, SevenClubLeagueLeavesTheLastClubOut)
{
    int l = league(nation(0), 1);
    int first = clubs(l, 7);
    zv_league_row rows[32];
    ASSERT_EQ(zv_standings_sorted(nullptr, &w, l, 1, rows, 32), 7);
    int points = 0;
    for (int i = 0; i < 7; i++) {
        // With seven clubs the last one sits every round out and plays 0, while the other six play
        // 12 each. The rows come sorted by points, highest first.
        EXPECT_EQ(rows[i].played, rows[i].club == first + 6 ? 0 : 12);
        points += rows[i].points;
        if (i > 0) {
            EXPECT_LE(rows[i].points, rows[i - 1].points);
        }
    }
    EXPECT_GT(points, 0);
    // Without a career, the rounds so far are none.
    ASSERT_EQ(zv_league_table_build(nullptr, &w, l, rows, 32), 7);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(rows[i].played, 0);
    // An unknown league and a zero capacity both return 0 rows.
    EXPECT_EQ(zv_league_table_build(nullptr, &w, 99, rows, 32), 0);
    EXPECT_EQ(zv_league_table_build(nullptr, &w, l, rows, 0), 0);
}

TEST_F(CareerWorld, OtherLeaguesFollowTheCareersRoundsAndAreTheSameOnEveryAsk)
{
    int n = nation(0);
    int mine = league(n, 1);
    int other = league(n, 2);
    int first = clubs(mine, 10);
    clubs(other, 10);
    static zv_career c;
    zv_career_new(&c, &w, first, 0, 5, "X");
    c.rounds_played = 10;
    zv_league_row a[32], b[32], full[32];
    // With the career at round 10, another league's table shows 10 games for every club and is
    // identical on repeated calls.
    ASSERT_EQ(zv_league_table_build(&c, &w, other, a, 32), 10);
    ASSERT_EQ(zv_league_table_build(&c, &w, other, b, 32), 10);
    EXPECT_EQ(memcmp(a, b, sizeof(zv_league_row) * 10), 0);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(a[i].played, 10);
    // The full standings play out the whole season: ten clubs meeting twice gives 18 games each.
    ASSERT_EQ(zv_standings_sorted(&c, &w, other, 1, full, 32), 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(full[i].played, 18);
    // The career's own league is its live table.
    ASSERT_EQ(zv_league_table_build(&c, &w, mine, a, 32), 10);
    EXPECT_EQ(memcmp(a, c.table, sizeof(zv_league_row) * 10), 0);
}

TEST_F(CareerWorld, CupFieldSizesFollowTheTopTierClubs)
{
    int n0 = nation(0), n1 = nation(1), n2 = nation(2), n3 = nation(3);
    clubs(league(n0, 1), 11);
    clubs(league(n1, 1), 3);
    clubs(league(n2, 1), 1);
    clubs(league(n3, 1), 20);
    int32_t field[16];
    int32_t round = -1;
    // The field is the largest power of two that fits the top-tier club count: 11 gives 8, 3 gives
    // 2, and 20 gives 16. A single club gives none, and so does a capacity of 1.
    EXPECT_EQ(zv_cont_cup_field(nullptr, &w, 0, field, &round, 16), 8);
    EXPECT_EQ(round, 0);
    EXPECT_EQ(zv_cont_cup_field(nullptr, &w, 1, field, &round, 16), 2);
    EXPECT_EQ(zv_cont_cup_field(nullptr, &w, 2, field, &round, 16), 0);
    EXPECT_EQ(zv_cont_cup_field(nullptr, &w, 3, field, nullptr, 16), 16);
    EXPECT_EQ(zv_cont_cup_field(nullptr, &w, 3, field, nullptr, 1), 0);
    // Best first: the first tie pits the two best clubs against each other.
    w.clubs[20].rating = 90;
    w.clubs[30].rating = 91;
    ASSERT_EQ(zv_cont_cup_field(nullptr, &w, 3, field, nullptr, 16), 16);
    EXPECT_EQ(field[0], 30);
    EXPECT_EQ(field[1], 20);
    // With the career in its quarter-final, another confederation's field has played a round.
    static zv_career c;
    zv_career_new(&c, &w, 0, 0, 5, "X");
    // With the career at cup round 1, another confederation's field is halved to 8 and reports
    // round 1.
    c.cup_round = 1;
    ASSERT_EQ(zv_cont_cup_field(&c, &w, 3, field, &round, 16), 8);
    EXPECT_EQ(round, 1);
    // Its own confederation shows the career's bracket.
    ASSERT_EQ(zv_cont_cup_field(&c, &w, 0, field, &round, 16), 8);
    EXPECT_EQ(memcmp(field, c.cup_bracket, 8 * sizeof(int32_t)), 0);
}

} // namespace
