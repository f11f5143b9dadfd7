// career.h -- the manager career record, its sub-records, the career's random step, starting a
// career, changing jobs, the title and mood words and the club rules the pickers rely on.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/career/calendar.h"
#include "game/world/world.h"

// 'Z','V','C','9' with the first character most significant.
constexpr uint32_t ZV_CAREER_MAGIC = 0x5A564339u;
constexpr int ZV_CAREER_SEASONS = 50;
constexpr int ZV_CAREER_TABLE_ROWS = 32;
constexpr int ZV_CAREER_NEWS = 24;
constexpr int ZV_CAREER_MARKET = 24;
constexpr int ZV_CAREER_OFFERS = 8;
constexpr int ZV_CAREER_PROSPECTS = 6;
constexpr int ZV_CUP_CLUBS = 16;
constexpr int ZV_CUP_ROUNDS = 4;
constexpr uint32_t ZV_CAREER_SEED = 0x57A85E11u;

// The records below are written byte for byte into the career save file.

struct zv_league_row {
    int32_t club; // -1 for a row without a club
    int32_t played;
    int32_t won;
    int32_t drawn;
    int32_t lost;
    int32_t goals_for;
    int32_t goals_against;
    int32_t points;
};
static_assert(sizeof(zv_league_row) == 32);

struct zv_transfer_entry {
    int32_t club;  // selling club
    int32_t slot;  // the player's squad slot there, 0..19
    int32_t price; // $K
    zv_player player; // copy taken when the list was drawn up
    uint8_t sold;
    uint8_t pad;
};
static_assert(sizeof(zv_transfer_entry) == 56);
static_assert(offsetof(zv_transfer_entry, player) == 12);
static_assert(offsetof(zv_transfer_entry, sold) == 54);

struct zv_job_offer {
    int32_t club;
    int32_t league;
    int32_t confed;
    int32_t wealth; // $K
    int32_t rating; // when the offer was made
};
static_assert(sizeof(zv_job_offer) == 20);

// Natural alignment: the bonus sits at 44.
struct zv_prospect {
    zv_player player;
    uint8_t level; // 3..5
    uint8_t promoted;
    int32_t bonus; // signing bonus, $K
};
static_assert(sizeof(zv_prospect) == 48);
static_assert(offsetof(zv_prospect, level) == 42);
static_assert(offsetof(zv_prospect, promoted) == 43);
static_assert(offsetof(zv_prospect, bonus) == 44);

struct zv_season_record {
    uint16_t year;
    uint8_t season;
    uint8_t position;
    uint8_t table_size;
    uint8_t tier;
    int8_t promotion; // +1, 0, -1
    uint8_t champion;
    uint8_t cup_won;
    uint8_t won;
    uint8_t drawn;
    uint8_t lost;
    uint16_t goals_for;
    uint16_t goals_against;
    uint16_t points;
    uint8_t reputation;
    char club_code[4];
    char club_name[20];
    char league_name[20];
    uint8_t pad;
};
static_assert(sizeof(zv_season_record) == 64);
static_assert(offsetof(zv_season_record, promotion) == 6);
static_assert(offsetof(zv_season_record, goals_for) == 12);
static_assert(offsetof(zv_season_record, points) == 16);
static_assert(offsetof(zv_season_record, reputation) == 18);
static_assert(offsetof(zv_season_record, club_code) == 19);
static_assert(offsetof(zv_season_record, club_name) == 23);
static_assert(offsetof(zv_season_record, league_name) == 43);
static_assert(offsetof(zv_season_record, pad) == 63);

struct zv_career {
    uint32_t magic;
    int32_t active;
    char manager_name[20];
    int32_t season; // 1..50
    int32_t year;
    int32_t club;
    int32_t league;
    int32_t confed;
    int32_t mode; // 0 play and coach, 1 coach only, 3 full simulation
    int32_t formation;
    int32_t match_minutes;
    int32_t budget; // $K
    int32_t reputation;  // 25..99
    int32_t board;       // 10..100
    int32_t fans;        // 5..100
    int32_t expectation; // 30..88
    int32_t attendance;  // 35..100
    int32_t last_gate;
    int32_t unrest;
    int32_t matches;
    int32_t wins;
    int32_t draws;
    int32_t losses;
    int32_t league_titles;
    int32_t cup_titles;
    int32_t table_size; // even, 2..32
    int32_t rounds_played;
    int32_t rounds_total;
    zv_league_row table[ZV_CAREER_TABLE_ROWS];
    int32_t fixture_order[ZV_CAREER_TABLE_ROWS];
    int32_t cup_round; // 0 last 16 .. 3 final, 4 finished
    int32_t in_cup;
    int32_t cup_bracket[ZV_CUP_CLUBS];
    int32_t cup_weeks[ZV_CUP_ROUNDS];
    int32_t next_is_cup;
    int32_t next_opponent; // -1 when no fixture is left
    int32_t next_at_home;
    int32_t date_year;
    int32_t date_month;
    int32_t date_day;
    uint8_t next_weather;
    uint8_t next_hour;
    uint8_t next_minute;
    uint8_t pad0;
    zv_news_entry news[ZV_CAREER_NEWS];
    int32_t news_count;
    zv_transfer_entry market[ZV_CAREER_MARKET];
    int32_t market_count;
    zv_job_offer offers[ZV_CAREER_OFFERS];
    int32_t offer_count;
    zv_prospect prospects[ZV_CAREER_PROSPECTS];
    int32_t prospect_count;
    int32_t scout_trips;
    char status_line[64];
    char status_line2[64];
    int32_t final_position;
    int32_t season_prize;
    int32_t champion;
    int32_t cup_won;
    int32_t promotion; // +1 promoted, 0 stayed, -1 relegated
    char next_league_name[32];
    int32_t retired_count;
    int32_t youth_count;
    char retired_names[4][24];
    char youth_names[4][24];
    int32_t total_retired;
    int32_t total_youth;
    int32_t season_recorded;
    int32_t goals_for;
    int32_t goals_against;
    int32_t win_streak;
    int32_t best_win_streak;
    int32_t best_position; // 99 until one is recorded
    int32_t best_points;
    int32_t best_points_year;
    int32_t best_wins;
    int32_t best_goals;
    int32_t best_reputation;
    int32_t clubs_managed;
    int32_t promotions;
    int32_t relegations;
    int32_t biggest_win_margin;
    char biggest_win_text[28];
    zv_season_record history[ZV_CAREER_SEASONS];
    int32_t history_count;
    uint32_t rng;
};
static_assert(sizeof(zv_career) == 8284);
static_assert(offsetof(zv_career, active) == 0x0004);
static_assert(offsetof(zv_career, manager_name) == 0x0008);
static_assert(offsetof(zv_career, season) == 0x001C);
static_assert(offsetof(zv_career, year) == 0x0020);
static_assert(offsetof(zv_career, club) == 0x0024);
static_assert(offsetof(zv_career, league) == 0x0028);
static_assert(offsetof(zv_career, confed) == 0x002C);
static_assert(offsetof(zv_career, mode) == 0x0030);
static_assert(offsetof(zv_career, formation) == 0x0034);
static_assert(offsetof(zv_career, match_minutes) == 0x0038);
static_assert(offsetof(zv_career, budget) == 0x003C);
static_assert(offsetof(zv_career, reputation) == 0x0040);
static_assert(offsetof(zv_career, board) == 0x0044);
static_assert(offsetof(zv_career, fans) == 0x0048);
static_assert(offsetof(zv_career, expectation) == 0x004C);
static_assert(offsetof(zv_career, attendance) == 0x0050);
static_assert(offsetof(zv_career, last_gate) == 0x0054);
static_assert(offsetof(zv_career, unrest) == 0x0058);
static_assert(offsetof(zv_career, matches) == 0x005C);
static_assert(offsetof(zv_career, wins) == 0x0060);
static_assert(offsetof(zv_career, draws) == 0x0064);
static_assert(offsetof(zv_career, losses) == 0x0068);
static_assert(offsetof(zv_career, league_titles) == 0x006C);
static_assert(offsetof(zv_career, cup_titles) == 0x0070);
static_assert(offsetof(zv_career, table_size) == 0x0074);
static_assert(offsetof(zv_career, rounds_played) == 0x0078);
static_assert(offsetof(zv_career, rounds_total) == 0x007C);
static_assert(offsetof(zv_career, table) == 0x0080);
static_assert(offsetof(zv_career, fixture_order) == 0x0480);
static_assert(offsetof(zv_career, cup_round) == 0x0500);
static_assert(offsetof(zv_career, in_cup) == 0x0504);
static_assert(offsetof(zv_career, cup_bracket) == 0x0508);
static_assert(offsetof(zv_career, cup_weeks) == 0x0548);
static_assert(offsetof(zv_career, next_is_cup) == 0x0558);
static_assert(offsetof(zv_career, next_opponent) == 0x055C);
static_assert(offsetof(zv_career, next_at_home) == 0x0560);
static_assert(offsetof(zv_career, date_year) == 0x0564);
static_assert(offsetof(zv_career, date_month) == 0x0568);
static_assert(offsetof(zv_career, date_day) == 0x056C);
static_assert(offsetof(zv_career, next_weather) == 0x0570);
static_assert(offsetof(zv_career, next_hour) == 0x0571);
static_assert(offsetof(zv_career, next_minute) == 0x0572);
static_assert(offsetof(zv_career, news) == 0x0574);
static_assert(offsetof(zv_career, news_count) == 0x0AE4);
static_assert(offsetof(zv_career, market) == 0x0AE8);
static_assert(offsetof(zv_career, market_count) == 0x1028);
static_assert(offsetof(zv_career, offers) == 0x102C);
static_assert(offsetof(zv_career, offer_count) == 0x10CC);
static_assert(offsetof(zv_career, prospects) == 0x10D0);
static_assert(offsetof(zv_career, prospect_count) == 0x11F0);
static_assert(offsetof(zv_career, scout_trips) == 0x11F4);
static_assert(offsetof(zv_career, status_line) == 0x11F8);
static_assert(offsetof(zv_career, status_line2) == 0x1238);
static_assert(offsetof(zv_career, final_position) == 0x1278);
static_assert(offsetof(zv_career, season_prize) == 0x127C);
static_assert(offsetof(zv_career, champion) == 0x1280);
static_assert(offsetof(zv_career, cup_won) == 0x1284);
static_assert(offsetof(zv_career, promotion) == 0x1288);
static_assert(offsetof(zv_career, next_league_name) == 0x128C);
static_assert(offsetof(zv_career, retired_count) == 0x12AC);
static_assert(offsetof(zv_career, youth_count) == 0x12B0);
static_assert(offsetof(zv_career, retired_names) == 0x12B4);
static_assert(offsetof(zv_career, youth_names) == 0x1314);
static_assert(offsetof(zv_career, total_retired) == 0x1374);
static_assert(offsetof(zv_career, total_youth) == 0x1378);
static_assert(offsetof(zv_career, season_recorded) == 0x137C);
static_assert(offsetof(zv_career, goals_for) == 0x1380);
static_assert(offsetof(zv_career, goals_against) == 0x1384);
static_assert(offsetof(zv_career, win_streak) == 0x1388);
static_assert(offsetof(zv_career, best_win_streak) == 0x138C);
static_assert(offsetof(zv_career, best_position) == 0x1390);
static_assert(offsetof(zv_career, best_points) == 0x1394);
static_assert(offsetof(zv_career, best_points_year) == 0x1398);
static_assert(offsetof(zv_career, best_wins) == 0x139C);
static_assert(offsetof(zv_career, best_goals) == 0x13A0);
static_assert(offsetof(zv_career, best_reputation) == 0x13A4);
static_assert(offsetof(zv_career, clubs_managed) == 0x13A8);
static_assert(offsetof(zv_career, promotions) == 0x13AC);
static_assert(offsetof(zv_career, relegations) == 0x13B0);
static_assert(offsetof(zv_career, biggest_win_margin) == 0x13B4);
static_assert(offsetof(zv_career, biggest_win_text) == 0x13B8);
static_assert(offsetof(zv_career, history) == 0x13D4);
static_assert(offsetof(zv_career, history_count) == 0x2054);
static_assert(offsetof(zv_career, rng) == 0x2058);

// The career's own random step: rng = rng * 1664525 + 1013904223, the new value returned.
uint32_t zv_career_rand(zv_career* c);

// Starts a career at `club` (0 when outside the world); a null or empty name manages as "BOSS".
void zv_career_new(zv_career* c, zv_world* w, int club, int mode, int match_minutes,
                   const char* manager_name);
// Takes the job of offers[offer]; 1 when the manager moved.
int zv_career_accept_job(zv_career* c, zv_world* w, int offer);
// 30..88 from a club rating.
int zv_career_expectation(int rating);

const char* zv_career_manager_title(int reputation);
const char* zv_career_fan_mood(int fans);

// Appends text to the career's news log dated with the career date.
void zv_career_news(zv_career* c, int kind, const char* text);

// 1 when a new manager may take the club over: below the top tier, or rated 72 or less.
int zv_club_is_modest(const zv_world* w, int club);
// The lowest-rated club of the league (the first on ties, up to 256 looked at); -1 when the
// world is missing, the league is not one of the world or it has no clubs.
int zv_league_weakest_club(const zv_world* w, int league);
