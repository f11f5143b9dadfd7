// referee.h -- the referee career: its record (saved byte for byte), the six-slot assignment
// board, a match set up from an assignment, grading from the match's decision log, and the
// licence points, trust and season progress that follow.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/career/calendar.h"

struct zv_world;
struct zv_match;

// 'Z','V','R','7' with the first character most significant: the bytes read 7, R, V, Z.
constexpr uint32_t ZV_REF_MAGIC = 0x5A565237u;
constexpr int ZV_REF_BOARD = 6;
constexpr int ZV_REF_HISTORY = 50;
constexpr int ZV_REF_NEWS = 24;
constexpr int ZV_REF_WEEKS = 12;
constexpr int ZV_REF_SEASONS = 50;
// A match's grade; the career's sums add one a match.
constexpr float ZV_REF_GRADE_MIN = 1.0f;
constexpr float ZV_REF_GRADE_MAX = 10.0f;

struct zv_ref_assignment {
    int32_t home;        // club indices
    int32_t away;
    int32_t confed;      // 0..5, 6 international
    int32_t klass;       // 1..4
    float factor;        // difficulty handed to the match set-up
    uint8_t weather;     // 0 clear, 1 rain, 2 snow, 3 hot
    uint8_t hour;
    uint8_t minute;
    uint8_t kind;        // board slot kind 0..6 (4 unused); also the calendar day offset
    char competition[32];
};
static_assert(sizeof(zv_ref_assignment) == 56);
static_assert(offsetof(zv_ref_assignment, factor) == 0x10);
static_assert(offsetof(zv_ref_assignment, competition) == 0x18);

struct zv_ref_season_record {
    uint16_t year;
    uint8_t season;
    uint8_t matches;
    uint8_t correct;
    uint8_t wrong;
    uint8_t missed;
    uint8_t yellows;
    uint8_t reds;
    uint8_t badge;
    uint16_t grade_x10;      // average grade x 10; 75 for a season without a match
    uint16_t home_points;
    uint16_t intl_points;
    char top_confed[5];      // abbreviation of the confederation with the most points
    uint8_t zero;
};
static_assert(sizeof(zv_ref_season_record) == 22);
static_assert(offsetof(zv_ref_season_record, grade_x10) == 0x0A);
static_assert(offsetof(zv_ref_season_record, top_confed) == 0x10);

struct zv_ref_career {
    uint32_t magic;
    int32_t active;
    char name[20];
    int32_t home_confed;     // 0..5
    int32_t season;          // 1..50
    int32_t season_year;
    int32_t week;            // next match of the season, 1..12
    int32_t match_length;    // real minutes
    int32_t confed_points[6];
    int32_t confed_matches[6];
    int32_t intl_points;
    int32_t intl_matches;
    int32_t badge;
    int32_t matches;
    int32_t correct;
    int32_t wrong;
    int32_t missed;
    int32_t yellows;
    int32_t reds;
    int32_t injuries;
    int32_t bans;
    int32_t fitness;         // 65..100
    int32_t trust;           // public trust 10..100
    float grade_sum;
    zv_ref_assignment board[ZV_REF_BOARD];
    int32_t board_count;
    int32_t chosen;
    int32_t date_year;
    int32_t date_month;
    int32_t date_day;
    zv_news_entry news[ZV_REF_NEWS];
    int32_t news_count;
    char status_line[64];
    char status_line2[64];
    int32_t season_matches;
    int32_t season_correct;
    int32_t season_wrong;
    int32_t season_missed;
    int32_t season_yellows;
    int32_t season_reds;
    float season_grade_sum;
    int32_t best_match_grade;   // grade x 10
    int32_t best_season_avg;    // grade x 10
    int32_t best_season_year;
    int32_t most_cards;
    int32_t clean_matches;
    int32_t peak_points;
    int32_t peak_intl_points;
    int32_t finished;
    zv_ref_season_record history[ZV_REF_HISTORY];
    int32_t history_count;
    uint32_t rng;
};
static_assert(sizeof(zv_ref_career) == 3200);
static_assert(offsetof(zv_ref_career, home_confed) == 0x01C);
static_assert(offsetof(zv_ref_career, confed_points) == 0x030);
static_assert(offsetof(zv_ref_career, intl_points) == 0x060);
static_assert(offsetof(zv_ref_career, grade_sum) == 0x094);
static_assert(offsetof(zv_ref_career, board) == 0x098);
static_assert(offsetof(zv_ref_career, board_count) == 0x1E8);
static_assert(offsetof(zv_ref_career, date_year) == 0x1F0);
static_assert(offsetof(zv_ref_career, news) == 0x1FC);
static_assert(offsetof(zv_ref_career, news_count) == 0x76C);
static_assert(offsetof(zv_ref_career, status_line) == 0x770);
static_assert(offsetof(zv_ref_career, season_matches) == 0x7F0);
static_assert(offsetof(zv_ref_career, season_grade_sum) == 0x808);
static_assert(offsetof(zv_ref_career, finished) == 0x828);
static_assert(offsetof(zv_ref_career, history) == 0x82C);
static_assert(offsetof(zv_ref_career, history_count) == 0xC78);
static_assert(offsetof(zv_ref_career, rng) == 0xC7C);

// Record and board (referee.cpp).
void zv_ref_career_new(zv_ref_career* c, zv_world* w, int home_confed, int match_length,
                       const char* name);
void zv_ref_generate_assignments(zv_ref_career* c, const zv_world* w);
void zv_ref_refresh_assignments(zv_ref_career* c, const zv_world* w);
void zv_ref_make_assignment(zv_ref_career* c, const zv_world* w, zv_ref_assignment* a, int confed,
                            int kind);
int zv_ref_pick_fixture(zv_ref_career* c, const zv_world* w, int confed, int rating_cap,
                        int32_t* home, int32_t* away, char* competition /* 32 bytes */);
const char* zv_ref_rank_title(int points);
int zv_ref_licence_tier(int points); // 1..4
const char* zv_ref_trust_word(int trust);
const char* zv_ref_kind_name(int kind);
// The confederation's abbreviation as a terminated text of at most 7 characters, or the
// fallback when the world has no such confederation.
void zv_ref_confed_abbr(const zv_world* w, int confed, const char* fallback, char* out,
                        size_t size);
// Steps the career's generator and returns the new state.
uint32_t zv_ref_rand(zv_ref_career* c);

// Match set-up, grading and the season (ref_match.cpp).
void zv_ref_setup_match(zv_ref_career* c, const zv_world* w, int assignment, zv_match* m);
void zv_ref_grade_match(zv_match* m);
void zv_ref_after_match(zv_ref_career* c, zv_world* w, zv_match* m);
// The average grade x 10 of a grade sum over `matches`, rounded as the screens show it, or
// `none` without a match; a sum no career holds still converts, clamped to 0..100.
int zv_ref_grade_x10(float grade_sum, int matches, int none);
