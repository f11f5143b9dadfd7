// Starting a career and changing jobs: the seed, the budget bands, the name, the "HIRED AT"
// news line, the job's budget and restarted season, the title and mood words and the club
// rules the pickers use.
#include <gtest/gtest.h>

#include <cstring>

#include "game/career/career.h"
#include "tests/game/career/career_fixture.h"

namespace {

// One linear congruential step; the unsigned multiply and add wrap mod 2^32. The seed test replays
// the career's random sequence with it.
uint32_t lcg(uint32_t x)
{
    return x * 1664525u + 1013904223u;
}

// Clubs a and b (indices 0 and 1, rated 60 and 61) share a tier-2 league; third (index 2, rated
// 50) sits in a tier-3 league of the same nation.
struct NewCareer : CareerWorld {
    zv_career c{};
    int a = 0, b = 0, third = 0;
    void SetUp() override
    {
        CareerWorld::SetUp();
        int n = nation(0);
        int l = league(n, 2);
        a = club(l, 60, 20000);
        b = club(l, 61, 20000);
        third = club(league(n, 3), 50, 20000);
    }
};

TEST_F(NewCareer, SeedIsClubTimes7919XorTheCareerConstant)
{
    // Three clubs, two of them drawn into the cup: one shuffle draw, then the transfer list's
    // (club, slot) pairs.
    zv_career_new(&c, &w, b, 0, 5, "X");
    // b is 1, so the seed is 7919 xor the constant; the single step here accounts for the shuffle
    // draw before the transfer list.
    uint32_t x = lcg((uint32_t)b * 7919u ^ 0x57A85E11u);
    int listed = 0;
    for (int attempt = 0; attempt < 256 && listed < 3; attempt++) {
        x = lcg(x);
        // Each candidate costs two steps: the first picks one of the three clubs, the second one
        // of twenty slots.
        int cl = (int)(x % 3u);
        x = lcg(x);
        int slot = (int)(x % 20u);
        // A pick of the career's own club is skipped, but its two steps are still spent.
        if (cl == b)
            continue;
        // A repeated (club, slot) pair is skipped too, so the list holds no duplicates.
        int dup = 0;
        for (int i = 0; i < listed; i++)
            dup |= c.market[i].club == cl && c.market[i].slot == slot;
        if (dup)
            continue;
        EXPECT_EQ(c.market[listed].club, cl);
        EXPECT_EQ(c.market[listed].slot, slot);
        listed++;
    }
    EXPECT_EQ(listed, 3);
}

TEST_F(NewCareer, ClubOutsideTheWorldRunsAtClubZeroFromTheSameState)
{
    // Static storage starts zeroed, padding included, so memcmp over the whole record compares
    // only what zv_career_new writes.
    static zv_career zero, outside;
    zv_career_new(&zero, &w, 0, 0, 5, "X");
    // 77 lies past the three clubs and -3 below zero; both give a record byte-equal to club 0's,
    // random state included, so the seed comes from the clamped club.
    zv_career_new(&outside, &w, 77, 0, 5, "X");
    EXPECT_EQ(outside.club, 0);
    EXPECT_EQ(memcmp(&zero, &outside, sizeof zero), 0);
    zv_career_new(&outside, &w, -3, 0, 5, "X");
    EXPECT_EQ(memcmp(&zero, &outside, sizeof zero), 0);
}

TEST_F(NewCareer, BudgetFollowsTheClubsWealth)
{
    // The budget is a quarter of wealth, held to 1200..8000: 18112 gives 4528; 4800 and below give
    // 1200; 32003 gives 8000, and 32004 would give 8001, so it is capped at 8000.
    const int cases[][2] = {{0, 1200},     {4799, 1200},  {4800, 1200},  {18112, 4528},
                            {20000, 5000}, {32003, 8000}, {32004, 8000}, {50000, 8000}};
    for (const auto& k : cases) {
        w.clubs[a].wealth = k[0];
        zv_career_new(&c, &w, a, 0, 5, "X");
        EXPECT_EQ(c.budget, k[1]) << k[0];
    }
}

TEST_F(NewCareer, StartsWithTheHiredAtNewsAndTheRecordsDefaults)
{
    // A null name falls back to BOSS; the game mode argument lands in mode.
    zv_career_new(&c, &w, a, 1, 0, nullptr);
    EXPECT_EQ(c.magic, 0x5A564339u);
    EXPECT_EQ(memcmp(&c.magic, "9CVZ", 4), 0);
    EXPECT_EQ(c.active, 1);
    EXPECT_STREQ(c.manager_name, "BOSS");
    EXPECT_EQ(c.match_minutes, 5);
    EXPECT_EQ(c.mode, 1);
    EXPECT_EQ(c.season, 1);
    EXPECT_EQ(c.year, 2026);
    EXPECT_EQ(c.reputation, 35);
    EXPECT_EQ(c.board, 65);
    EXPECT_EQ(c.fans, 64);
    EXPECT_EQ(c.best_position, 99);
    EXPECT_EQ(c.clubs_managed, 1);
    // Club a is rated 60: 58 × 38 = 2204, and 2204 / 71 truncates to 31, so the expectation is 61.
    EXPECT_EQ(c.expectation, 30 + 58 * (60 - 22) / 71);
    EXPECT_STREQ(c.status_line, "BOSS HIRED AT CLUB 0!");
    EXPECT_STREQ(c.status_line2, "PROVE YOURSELF FROM HUMBLE ROOTS (REP:35)");
    ASSERT_EQ(c.news_count, 1);
    EXPECT_STREQ(c.news[0].text, "BOSS HIRED AT CLUB 0!");
    EXPECT_EQ(c.news[0].kind, 0);
    EXPECT_EQ(c.news[0].year, 2026);
    EXPECT_EQ(c.news[0].month, 8);
    EXPECT_EQ(c.news[0].day, 15);
    EXPECT_GE(c.attendance, 35);
    EXPECT_LE(c.attendance, 100);

    // An empty name also falls back to BOSS. A 25-character name keeps its first 19, and the last
    // argument sets match_minutes.
    zv_career_new(&c, &w, a, 0, 7, "");
    EXPECT_STREQ(c.manager_name, "BOSS");
    zv_career_new(&c, &w, a, 0, 7, "ABCDEFGHIJKLMNOPQRSTUVWXY");
    EXPECT_STREQ(c.manager_name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(c.match_minutes, 7);
}

TEST_F(NewCareer, ExpectationRunsFrom30To88)
{
    EXPECT_EQ(zv_career_expectation(22), 30);
    EXPECT_EQ(zv_career_expectation(93), 88);
    // 93 reaches 30 + 58 × 71 / 71 = 88, so any rating above it is held there. 0 would give 30 -
    // 17 = 13 unclamped and is held at 30.
    EXPECT_EQ(zv_career_expectation(94), 88);
    EXPECT_EQ(zv_career_expectation(0), 30);
}

TEST_F(NewCareer, NothingHappensWithoutTwoClubs)
{
    // A null world and a world trimmed to one club both leave the career inactive.
    zv_career_new(&c, nullptr, 0, 0, 5, "X");
    EXPECT_EQ(c.active, 0);
    w.n_clubs = 1;
    zv_career_new(&c, &w, 0, 0, 5, "X");
    EXPECT_EQ(c.active, 0);
}

TEST_F(NewCareer, AcceptingAJobSetsTheBudgetAndRestartsTheSeason)
{
    zv_career_new(&c, &w, a, 0, 5, "X");
    c.date_month = 3;
    c.date_day = 2;
    c.budget = 90000;
    c.table[0].points = 30;
    c.rounds_played = 1;
    c.reputation = 50;
    // Offer fields in order: club, two zeros, wealth, rating.
    c.offers[0] = zv_job_offer{b, 0, 0, 3999, 61};
    c.offer_count = 1;
    // The club's world wealth is set to match the offer, so the budget is 3999-based whichever
    // copy is read.
    w.clubs[b].wealth = 3999;
    ASSERT_EQ(zv_career_accept_job(&c, &w, 0), 1);
    EXPECT_EQ(c.club, b);
    // A job's budget follows other rules than the start's bands. Wealth 3999 gives 2000 here and
    // wealth 100000 gives 50000 below, far above the start's 8000 cap. The old 90000 is dropped.
    EXPECT_EQ(c.budget, 2000);
    EXPECT_EQ(c.clubs_managed, 2);
    EXPECT_EQ(c.board, 75);
    EXPECT_EQ(c.fans, 68);
    // Reputation carries over unchanged, while board and fans are reset to 75 and 68.
    EXPECT_EQ(c.reputation, 50);
    EXPECT_EQ(c.date_month, 8);
    EXPECT_EQ(c.date_day, 15);
    EXPECT_EQ(c.date_year, 2026);
    EXPECT_EQ(c.rounds_played, 0);
    for (int i = 0; i < c.table_size; i++)
        EXPECT_EQ(c.table[i].points, 0);
    EXPECT_STREQ(c.status_line, "HIRED BY CLUB 1!");
    EXPECT_STREQ(c.status_line2, "NEW CAMPAIGN UNDERWAY");
    EXPECT_EQ(c.news_count, 1);

    c.offers[0] = zv_job_offer{a, 0, 0, 100000, 60};
    c.offer_count = 1;
    w.clubs[a].wealth = 100000;
    ASSERT_EQ(zv_career_accept_job(&c, &w, 0), 1);
    EXPECT_EQ(c.budget, 50000);
}

TEST_F(NewCareer, RefusedJobsChangeNothing)
{
    zv_career_new(&c, &w, a, 0, 5, "X");
    c.offer_count = 1;
    // Offer 0 names a club outside the three-club world.
    c.offers[0].club = 99;
    static zv_career before;
    before = c;
    // These calls give an offer naming no club, an index equal to offer_count, a negative index
    // and a null world. Each is refused, and the record stays byte-identical.
    EXPECT_EQ(zv_career_accept_job(&c, &w, 0), 0);
    EXPECT_EQ(zv_career_accept_job(&c, &w, 1), 0);
    EXPECT_EQ(zv_career_accept_job(&c, &w, -1), 0);
    EXPECT_EQ(zv_career_accept_job(&c, nullptr, 0), 0);
    EXPECT_EQ(memcmp(&c, &before, sizeof c), 0);
}

TEST(CareerWords, TitleAndMoodBands)
{
    const struct {
        int value;
        const char* title;
        const char* mood;
    } cases[] = {{44, "HUMBLE TRAINER", "RESTLESS"}, {45, "YOUTH COACH", "RESTLESS"},
                 {57, "YOUTH COACH", "CONTENT"},   {58, "CLUB MANAGER", "CONTENT"},
                 {70, "PRO BOSS", "PASSIONATE"},   {84, "ELITE COACH", "PASSIONATE"},
                 {85, "ELITE COACH", "ECSTATIC"},  {92, "WORLD LEGEND", "ECSTATIC"}};
    for (const auto& k : cases) {
        EXPECT_STREQ(zv_career_manager_title(k.value), k.title) << k.value;
        EXPECT_STREQ(zv_career_fan_mood(k.value), k.mood) << k.value;
    }
    EXPECT_STREQ(zv_career_fan_mood(34), "HOSTILE");
    EXPECT_STREQ(zv_career_fan_mood(35), "RESTLESS");
}

TEST_F(CareerWorld, ModestClubsAndTheWeakestOfALeague)
{
    int n = nation(0);
    int top = league(n, 1);
    int second = league(n, 2);
    // A league with no clubs, used for the -1 case of the weakest-club query.
    int empty = league(n, 1);
    int strong = club(top, 73);
    int weak = club(top, 64);
    club(top, 64);
    // Within tier 1, rating 73 is not modest but 64 is.
    EXPECT_EQ(zv_club_is_modest(&w, strong), 0);
    EXPECT_EQ(zv_club_is_modest(&w, weak), 1);
    // Only league changes; home_league stays tier 1. Modesty then reads the club's current league,
    // so strong becomes modest in tier 2.
    w.clubs[strong].league = second;
    EXPECT_EQ(zv_club_is_modest(&w, strong), 1);
    EXPECT_EQ(zv_club_is_modest(&w, 99), 0);
    EXPECT_EQ(zv_club_is_modest(nullptr, 0), 0);
    // strong has left, leaving two clubs rated 64 in top; the tie goes to the lower index, weak.
    EXPECT_EQ(zv_league_weakest_club(&w, top), weak);
    // An empty league, an index past the leagues and a null world all give -1.
    EXPECT_EQ(zv_league_weakest_club(&w, empty), -1);
    EXPECT_EQ(zv_league_weakest_club(&w, 42), -1);
    EXPECT_EQ(zv_league_weakest_club(nullptr, 0), -1);
}

} // namespace
