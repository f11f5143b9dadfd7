// calendar.h -- career dates, the dated news log both careers keep, and the calendar screen's
// day marks and day text.
#pragma once
#include <cstddef>
#include <cstdint>

struct zv_world;
struct zv_career;
struct zv_ref_career;

// News kinds.
enum { ZV_NEWS_GENERAL = 0, ZV_NEWS_MATCH = 1, ZV_NEWS_PRESS = 2, ZV_NEWS_SQUAD = 3 };

// One dated news line; stored inside the career records and their save files.
struct zv_news_entry {
    uint16_t year;
    uint8_t month;
    uint8_t day;
    uint8_t kind;
    char text[53]; // at most 51 characters, the rest zero
};
static_assert(sizeof(zv_news_entry) == 58);
static_assert(offsetof(zv_news_entry, kind) == 4);
static_assert(offsetof(zv_news_entry, text) == 5);

constexpr int ZV_CALENDAR_MATCHES = 5;
constexpr int ZV_CALENDAR_LINES = 4;
constexpr int ZV_CALENDAR_LINE = 56;

struct zv_calendar_match {
    int32_t home;
    int32_t away;
    int32_t home_goals;
    int32_t away_goals;
    int32_t played; // 1 when the goals are valid
    int32_t users;  // the user's own match
    uint8_t weather;
    uint8_t hour;
    uint8_t minute;
    char label[22];
};

struct zv_calendar_day {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t weekday; // 0 Monday .. 6 Sunday
    int32_t today;
    int32_t users_day;
    zv_calendar_match matches[ZV_CALENDAR_MATCHES];
    int32_t match_count;
    char lines[ZV_CALENDAR_LINES][ZV_CALENDAR_LINE];
    uint8_t line_kind[ZV_CALENDAR_LINES];
    int32_t line_count;
};

// Day marks of zv_calendar_day_info.
enum { ZV_DAY_USER_MATCH = 1, ZV_DAY_WORLD_MATCH = 2, ZV_DAY_NEWS = 4, ZV_DAY_TODAY = 8 };

int zv_days_in_month(int year, int month);
int zv_day_of_week(int year, int month, int day); // 0 Monday .. 6 Sunday
const char* zv_month_name(int month);
// Moves the date in place by n days (sanitising it first); returns the new day.
int zv_date_add_days(int32_t* year, int32_t* month, int32_t* day, int n);
// The same for outside callers; nothing when a pointer is null.
void zv_date_advance(int32_t* year, int32_t* month, int32_t* day, int n);

// Appends a dated entry; the 25th drops the oldest. Nothing for null pointers or empty text.
void zv_news_log_add(zv_news_entry* log, int32_t* count, int year, int month, int day, int kind,
                     const char* text);

// Flags ZV_DAY_* of one date, from the referee career in referee mode (mode nonzero), else
// from the manager career.
int zv_calendar_day_info(const zv_world* w, const zv_career* c, const zv_ref_career* rc,
                         int mode, int year, int month, int day);
// Fills `out` with one day's matches and lines; nothing for a null world or record.
void zv_calendar_day_text(const zv_world* w, const zv_career* c, const zv_ref_career* rc,
                          int mode, int year, int month, int day, zv_calendar_day* out);

// What the calendar reads of a referee career. The referee career module fills it.
struct zv_calendar_ref_assignment {
    int32_t day_offset; // days after the referee's current date, 0..6
    int32_t home;
    int32_t away;
    uint8_t weather;
    uint8_t hour;
    uint8_t minute;
    char competition[32];
};

struct zv_calendar_ref_view {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t confed; // home confederation
    const zv_news_entry* news;
    int32_t news_count;
    zv_calendar_ref_assignment board[6];
    int32_t board_count;
};

// 1 when the referee career is active and `out` was filled.
int zv_ref_calendar_view(const zv_ref_career* rc, zv_calendar_ref_view* out);
