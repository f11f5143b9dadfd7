// Career dates, the news log, and the calendar's day marks and day text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/career/calendar.h"
#include "tests/game/career/career_fixture.h"

namespace {

// The expectations follow the Gregorian leap rules (2100 is not a leap year, while 2000 and 2024
// are) and count weekdays from Monday as 0. For example, 15 August 2026 is a Saturday, giving 5.
// Month 13 still gets a length and month 0 still gets a name.
TEST(CareerDates, DaysInMonthAndDayOfWeek)
{
    EXPECT_EQ(zv_days_in_month(2100, 2), 28);
    EXPECT_EQ(zv_days_in_month(2000, 2), 29);
    EXPECT_EQ(zv_days_in_month(2024, 2), 29);
    EXPECT_EQ(zv_days_in_month(2026, 13), 31);
    EXPECT_EQ(zv_days_in_month(2026, 4), 30);
    EXPECT_EQ(zv_day_of_week(2026, 8, 15), 5);
    EXPECT_EQ(zv_day_of_week(2026, 1, 1), 3);
    EXPECT_EQ(zv_day_of_week(2024, 2, 29), 3);
    EXPECT_EQ(zv_day_of_week(2000, 1, 1), 5);
    EXPECT_STREQ(zv_month_name(1), "JANUARY");
    EXPECT_STREQ(zv_month_name(12), "DECEMBER");
    EXPECT_STREQ(zv_month_name(0), "AUGUST");
}

// Each case is a start date, a day count n, and the wanted date. Day 0 becomes the 15th. The
// 1800/13 case comes back as August 2026, keeping its day of 5.
TEST(CareerDates, MovingDates)
{
    const struct {
        int y, m, d, n, wy, wm, wd;
    } cases[] = {{2026, 12, 31, 1, 2027, 1, 1}, {2024, 3, 1, -1, 2024, 2, 29},
                 {2026, 8, 0, 0, 2026, 8, 15},  {2026, 8, 0, 1, 2026, 8, 16},
                 {1800, 13, 5, 0, 2026, 8, 5},  {2026, 8, 15, 7 * 52, 2027, 8, 14}};
    for (const auto& k : cases) {
        int32_t y = k.y, m = k.m, d = k.d;
        // The return value is the new day of the month.
        EXPECT_EQ(zv_date_add_days(&y, &m, &d, k.n), k.wd);
        EXPECT_EQ(y, k.wy);
        EXPECT_EQ(m, k.wm);
        EXPECT_EQ(d, k.wd);
    }
    int32_t y = 2026, m = 8;
    // A null day pointer is accepted, and the year must stay 2026.
    zv_date_advance(&y, &m, nullptr, 3);
    EXPECT_EQ(y, 2026);
}

TEST(CareerNews, LogKeepsTheNewest24AndCutsTexts)
{
    zv_news_entry log[24];
    // Filling the log with 0x55 first makes any byte the add leaves unwritten show up in the
    // checks.
    memset(log, 0x55, sizeof log);
    int32_t count = 0;
    // Twenty-five adds into 24 slots drop ITEM 0, so index 0 holds the oldest kept entry and index
    // 23 the newest.
    for (int i = 0; i < 25; i++) {
        char text[16];
        snprintf(text, sizeof text, "ITEM %d", i);
        zv_news_log_add(log, &count, 2026, 8, 15, 1, text);
    }
    EXPECT_EQ(count, 24);
    EXPECT_STREQ(log[0].text, "ITEM 1");
    EXPECT_STREQ(log[23].text, "ITEM 24");
    std::string sixty(60, 'A');
    // A 60-character text is cut to 51 characters, and the byte after its terminator is zero as
    // well.
    zv_news_log_add(log, &count, 2027, 1, 2, 3, sixty.c_str());
    EXPECT_EQ(std::string(log[23].text), std::string(51, 'A'));
    EXPECT_EQ(log[23].text[52], 0);
    EXPECT_EQ(log[23].year, 2027);
    EXPECT_EQ(log[23].kind, 3);
    // A negative count is treated as an empty log, so the next add leaves it at 1.
    count = -5;
    zv_news_log_add(log, &count, 2026, 8, 15, 0, "FIRST");
    EXPECT_EQ(count, 1);
    // Empty and null texts are not added, so the count stays 1.
    zv_news_log_add(log, &count, 2026, 8, 15, 0, "");
    zv_news_log_add(log, &count, 2026, 8, 15, 0, nullptr);
    EXPECT_EQ(count, 1);
}

struct Calendar : CareerWorld {
    zv_career c{};
    void SetUp() override
    {
        CareerWorld::SetUp();
        int l = league(nation(0), 1);
        zv_career_new(&c, &w, clubs(l, 10), 0, 5, "X");
    }
};

TEST_F(Calendar, UsersMatchDaysAreTheNextFourWeeks)
{
    // From 15 August 2026 the user's Saturdays are 15, 22 and 29 August and 5 September. 12
    // September is past four weeks, and Monday 17 August has no marks.
    EXPECT_EQ(zv_calendar_day_info(&w, &c, nullptr, 0, 2026, 8, 15),
              ZV_DAY_USER_MATCH | ZV_DAY_WORLD_MATCH | ZV_DAY_NEWS | ZV_DAY_TODAY);
    EXPECT_TRUE(zv_calendar_day_info(&w, &c, nullptr, 0, 2026, 8, 22) & ZV_DAY_USER_MATCH);
    EXPECT_TRUE(zv_calendar_day_info(&w, &c, nullptr, 0, 2026, 9, 5) & ZV_DAY_USER_MATCH);
    EXPECT_FALSE(zv_calendar_day_info(&w, &c, nullptr, 0, 2026, 9, 12) & ZV_DAY_USER_MATCH);
    EXPECT_EQ(zv_calendar_day_info(&w, &c, nullptr, 0, 2026, 8, 17), 0);
    // Without a career: the fixed date 15 August 2026.
    EXPECT_EQ(zv_calendar_day_info(&w, nullptr, nullptr, 0, 2026, 8, 15),
              ZV_DAY_WORLD_MATCH | ZV_DAY_TODAY);
}

TEST_F(Calendar, TodayShowsTheUsersMatchAndTheRoundsOtherFixtures)
{
    zv_calendar_day day;
    zv_calendar_day_text(&w, &c, nullptr, 0, 2026, 8, 15, &day);
    EXPECT_EQ(day.today, 1);
    EXPECT_EQ(day.users_day, 1);
    EXPECT_EQ(day.weekday, 5);
    // Five fixtures are expected for the round, with the user's match first.
    ASSERT_EQ(day.match_count, 5);
    EXPECT_EQ(day.matches[0].users, 1);
    EXPECT_STREQ(day.matches[0].label, "LEAGUE 0");
    for (int i = 1; i < 5; i++) {
        EXPECT_EQ(day.matches[i].users, 0);
        EXPECT_NE(day.matches[i].home, c.club);
        EXPECT_NE(day.matches[i].away, c.club);
    }
    ASSERT_GE(day.line_count, 2);
    // The first line is the first news text cut to 54 characters.
    EXPECT_EQ(std::string(day.lines[0]), std::string(c.news[0].text).substr(0, 54));
    EXPECT_EQ(std::string(day.lines[1]).rfind("MATCHDAY: ", 0), 0u);
}

TEST_F(Calendar, PastWeekendsShowResultsAndFutureOnesTheSameFixturesAsForecasts)
{
    zv_calendar_day past, future;
    // With the career dated after 19 September that weekend shows results; dated before it, the
    // weekend shows forecasts with the same pairings and hours.
    c.date_year = 2026;
    c.date_month = 10;
    c.date_day = 1;
    zv_calendar_day_text(&w, &c, nullptr, 0, 2026, 9, 19, &past);
    c.date_month = 9;
    c.date_day = 1;
    zv_calendar_day_text(&w, &c, nullptr, 0, 2026, 9, 19, &future);
    ASSERT_GT(past.match_count, 0);
    ASSERT_EQ(past.match_count, future.match_count);
    for (int i = 0; i < past.match_count; i++) {
        EXPECT_EQ(past.matches[i].played, 1);
        EXPECT_EQ(future.matches[i].played, 0);
        EXPECT_EQ(past.matches[i].home, future.matches[i].home);
        EXPECT_EQ(past.matches[i].hour, future.matches[i].hour);
        EXPECT_NE(past.matches[i].home, past.matches[i].away);
    }
    EXPECT_EQ(std::string(past.lines[0]).rfind("FT: ", 0), 0u);
    EXPECT_EQ(std::string(future.lines[0]).rfind("FORECAST ", 0), 0u);
}

TEST_F(Calendar, AQuietMondayHasOnlyTheTickerLine)
{
    zv_calendar_day day;
    zv_calendar_day_text(&w, &c, nullptr, 0, 2026, 8, 17, &day);
    EXPECT_EQ(day.match_count, 0);
    ASSERT_EQ(day.line_count, 1);
    EXPECT_EQ(day.line_kind[0], 0);
    zv_calendar_day again;
    zv_calendar_day_text(&w, &c, nullptr, 0, 2026, 8, 17, &again);
    // A second call must give identical bytes, so the output depends only on its inputs.
    EXPECT_EQ(memcmp(&day, &again, sizeof day), 0);
}

} // namespace
