// A fixture's result applied to the career: gate, money, reputation, board and fans, the cup
// round, the league round, the season's end with prize money and moves, and the history.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/career/aftermatch.h"
#include "game/career/results.h"
#include "tests/game/career/career_fixture.h"

namespace {

// One nation gets a top league of 18 clubs and a second tier of 20; the career manages the first
// club of the second tier, which clubs returns as its index.
struct AfterMatch : CareerWorld {
    zv_career c{};
    int first = 0;
    int top = 0, second = 0;
    void SetUp() override
    {
        CareerWorld::SetUp();
        int n = nation(0);
        top = league(n, 1);
        second = league(n, 2);
        clubs(top, 18);
        first = clubs(second, 20);
        zv_career_new(&c, &w, first, 0, 5, "X");
    }
    // Plays the next fixture with the managed club's own score.
    void play(int g, int o)
    {
        // Swaps the scores into home-away order according to next_at_home, so g is always the
        // managed club's goals.
        if (c.next_at_home)
            zv_career_after_match(&c, &w, g, o, 0, 0);
        else
            zv_career_after_match(&c, &w, o, g, 0, 0);
    }
    // The next fixture made a home league match against a club of the given rating.
    void home_league_match(int own_rating, int opp_rating)
    {
        // Only the ratings, the venue and the league flag are forced; the opponent stays whichever
        // club the schedule put next.
        w.clubs[first].rating = (uint8_t)own_rating;
        c.next_is_cup = 0;
        c.next_at_home = 1;
        w.clubs[c.next_opponent].rating = (uint8_t)opp_rating;
    }
};

TEST_F(AfterMatch, HomeWinExample)
{
    home_league_match(60, 70);
    c.attendance = 80;
    c.budget = 1000;
    c.reputation = 40;
    c.board = 50;
    c.fans = 50;
    c.win_streak = 0;
    const char* opp = w.clubs[c.next_opponent].name;
    zv_career_after_match(&c, &w, 3, 0, 0, 0);
    EXPECT_EQ(c.last_gate, 200); // 80 x (14 x 60 - 590) / 100
    EXPECT_EQ(c.budget, 1000 + 200 + 160 - 160);
    EXPECT_EQ(c.reputation, 42);
    EXPECT_EQ(c.board, 54);
    EXPECT_EQ(c.fans, 50 + 9 + 3);
    EXPECT_EQ(c.wins, 1);
    EXPECT_EQ(c.matches, 1);
    EXPECT_EQ(c.goals_for, 3);
    EXPECT_EQ(c.biggest_win_margin, 3);
    EXPECT_EQ(std::string(c.biggest_win_text), "3-0 vs " + std::string(opp) + " (2026)");
    EXPECT_EQ(c.rounds_played, 1);
    EXPECT_EQ(c.news[c.news_count - 1].kind, 1);
    EXPECT_STREQ(c.news[c.news_count - 1].text, c.status_line);
    EXPECT_EQ(std::string(c.status_line), "RD 1: C18 3-0 " + std::string(opp));
    EXPECT_EQ(c.date_day, 22);
}

// By the first test's formula, a gate at 40 % with rating 50 would be 40 × (14 × 50 − 590) / 100 =
// 44, but the expected gate is 120; a loss leaves reputation 25 and budget 0 where they were.
TEST_F(AfterMatch, SmallGateAndFloorsOfReputationAndBudget)
{
    home_league_match(50, 50);
    c.attendance = 40;
    c.budget = 0;
    c.reputation = 25;
    zv_career_after_match(&c, &w, 0, 1, 0, 0);
    EXPECT_EQ(c.last_gate, 120);
    EXPECT_EQ(c.reputation, 25);
    EXPECT_EQ(c.budget, 0);
    home_league_match(50, 50);
    c.reputation = 98;
    zv_career_after_match(&c, &w, 1, 0, 0, 0);
    EXPECT_EQ(c.reputation, 99);
    // A further win at 99 leaves reputation at 99.
    zv_career_after_match(&c, &w, 1, 0, 0, 0);
    EXPECT_EQ(c.reputation, 99);
}

// Fans at 30 against an expectation of 80: the draw costs 2 fans, the board gains 1 and loses 3,
// and unrest is set.
TEST_F(AfterMatch, UnhappyFansAfterADrawCostTheBoard)
{
    home_league_match(60, 60);
    c.fans = 30;
    c.expectation = 80;
    c.board = 50;
    zv_career_after_match(&c, &w, 1, 1, 0, 0);
    EXPECT_EQ(c.fans, 28);
    EXPECT_EQ(c.board, 50 + 1 - 3);
    EXPECT_EQ(c.unrest, 1);
}

// A 1-1 cup tie won 5-4 on penalties counts as a win and moves the club into bracket slot 0 for
// round 1; rounds_played stays 0 because cup ties don't advance the league.
TEST_F(AfterMatch, DrawnCupTieWonOnPenaltiesCountsAsAWin)
{
    c.next_is_cup = 1;
    c.next_at_home = 1;
    c.cup_round = 0;
    c.next_opponent = c.cup_bracket[1];
    int rep = c.reputation;
    zv_career_after_match(&c, &w, 1, 1, 5, 4);
    EXPECT_EQ(c.wins, 1);
    EXPECT_EQ(c.reputation, rep + 2);
    EXPECT_EQ(c.cup_round, 1);
    EXPECT_EQ(c.cup_bracket[0], first);
    EXPECT_EQ(c.in_cup, 1);
    EXPECT_STREQ(c.status_line2, "ADVANCED IN EURO CHAMPIONS CUP!");
    EXPECT_EQ(c.date_day, 19);
    EXPECT_EQ(c.rounds_played, 0);
}

// Winning round 3 ends the cup at round 4 and pays 15000 on top of the match's own income,
// including its gate.
TEST_F(AfterMatch, WinningTheFinal)
{
    c.next_is_cup = 1;
    c.next_at_home = 1;
    c.cup_round = 3;
    c.cup_bracket[0] = first;
    c.cup_bracket[1] = first + 1;
    c.next_opponent = first + 1;
    c.budget = 100;
    zv_career_after_match(&c, &w, 2, 1, 0, 0);
    EXPECT_EQ(c.cup_round, 4);
    EXPECT_EQ(c.in_cup, 0);
    EXPECT_EQ(c.cup_won, 1);
    EXPECT_EQ(c.cup_titles, 1);
    EXPECT_EQ(c.budget, 100 + 15000 + 280 * 0 + 160 - 160 + c.last_gate);
    EXPECT_STREQ(c.status_line2, "WON EURO CHAMPIONS CUP (+$15000K)");
    EXPECT_STREQ(zv_cont_cup_name(9), "WORLD CLUB CUP");
}

TEST_F(AfterMatch, SeasonEndsAfterTheLastRoundWithPrizeAndPromotion)
{
    // Win everything: champion of a 20-club second tier under 18 clubs: three go up.
    int matches = 0;
    // Plays until the schedule has no next opponent; the 100 cap keeps a schedule that never ends
    // from hanging the test.
    while (c.next_opponent >= 0 && matches < 100) {
        play(3, 0);
        matches++;
    }
    // 38 rounds is 20 clubs meeting each of 19 others home and away.
    EXPECT_EQ(c.rounds_played, 38);
    EXPECT_EQ(c.final_position, 1);
    EXPECT_EQ(c.champion, 1);
    EXPECT_EQ(c.promotion, 1);
    EXPECT_EQ(c.promotions, 1);
    EXPECT_EQ(c.league_titles, 1);
    // 850 × 20 + 10000 + 4000 = 31000.
    EXPECT_EQ(c.season_prize, 850 * 20 + 10000 + 4000);
    EXPECT_STREQ(c.next_league_name, "LEAGUE 0");
    EXPECT_EQ(c.history_count, 1);
    EXPECT_EQ(c.season_recorded, 1);
    const zv_season_record& h = c.history[0];
    EXPECT_EQ(h.year, 2026);
    EXPECT_EQ(h.position, 1);
    EXPECT_EQ(h.table_size, 20);
    EXPECT_EQ(h.tier, 2);
    EXPECT_EQ(h.promotion, 1);
    EXPECT_EQ(h.won, 38);
    // 38 wins at 3 points each give 114.
    EXPECT_EQ(h.points, 114);
    EXPECT_STREQ(h.club_name, "CLUB 18");
    EXPECT_STREQ(h.league_name, "LEAGUE 1");
    EXPECT_EQ(c.best_points, 114);
    EXPECT_EQ(c.best_position, 1);
    // A further call does not pay the season again.
    int budget = c.budget;
    zv_career_after_match(&c, &w, 3, 0, 0, 0);
    EXPECT_EQ(c.history_count, 1);
    // A gain below 10000 shows the season's prize was not paid a second time.
    EXPECT_LT(c.budget, budget + 10000);
}

TEST_F(AfterMatch, LastPlaceIsRelegatedWhenThereIsATierBelow)
{
    // A third tier of 12 clubs gives the second tier a league below it; the career is started
    // again so the new tier is taken into account.
    int third = league(w.leagues[second].nation, 3);
    clubs(third, 12);
    zv_career_new(&c, &w, first, 0, 5, "X");
    int matches = 0;
    while (c.next_opponent >= 0 && matches < 100) {
        play(0, 5);
        matches++;
    }
    EXPECT_EQ(c.final_position, 20);
    EXPECT_EQ(c.promotion, -1);
    EXPECT_EQ(c.relegations, 1);
    EXPECT_EQ(c.season_prize, 850);
    EXPECT_STREQ(c.next_league_name, "LEAGUE 2");
}

// A result against a club with no row (-1, 9999) still records the other side: a's 2-2 draw gives
// 1 point and b's 1-0 away win gives 3.
TEST_F(AfterMatch, RecordingAResultSkipsClubsWithoutARow)
{
    int a = c.table[0].club, b = c.table[1].club;
    zv_league_record_result(&c, a, -1, 2, 2);
    zv_league_record_result(&c, 9999, b, 0, 1);
    EXPECT_EQ(c.table[0].drawn, 1);
    EXPECT_EQ(c.table[0].points, 1);
    EXPECT_EQ(c.table[1].won, 1);
    EXPECT_EQ(c.table[1].points, 3);
    EXPECT_EQ(c.table[1].played, 1);
    // An empty table and a null career both give position 1.
    c.table_size = 0;
    EXPECT_EQ(zv_career_league_position(&c), 1);
    EXPECT_EQ(zv_career_league_position(nullptr), 1);
}

} // namespace
