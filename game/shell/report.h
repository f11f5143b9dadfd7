// report.h -- the full-time report (screen 3): score, shoot-out, team statistics, man of the
// match, goals, the first cards and injuries and the saved highlights; rematch, back to the
// set-up, on into the career, or the match's highlight reel.
#pragma once
#include <cstdint>

struct zv_match;

// The report's texts, each formatted into its fixed field; empty ones are not drawn.
struct zv_report_text {
    int32_t poss_home;       // percent, the away side has the rest
    int32_t poss_away;
    char score[96];
    char names[96];
    char penalties[96];      // empty without a shoot-out
    char shots[96];
    char fouls[96];
    char cards[96];
    char motm[96];           // empty without a man of the match
    int32_t goal_lines;      // 0..6
    char goals[6][96];
    int32_t event_lines;     // 0..2: the first cards and injuries
    int32_t event_kind[2];   // 1 card, 2 injury
    char events[2][96];
    char saved[96];          // empty without clips; else the saved reel or why it is not
    int32_t save_failed;     // 1 when `saved` names a failure
};

// save_failure: null when the clips were written, else why not ("" when unknown).
void zv_report_format(const zv_match* m, int clip_count, const char* save_failure,
                      zv_report_text* out);

void zv_report_input();
void zv_ui_draw_fulltime_report(uint8_t* buffer, const zv_match* m, int career);
