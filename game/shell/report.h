// report.h -- the full-time report (screen 3): score, shoot-out, team statistics, man of the
// match, goals, the first cards and injuries and the saved highlights; rematch, back to the
// set-up, on into the career, or the match's highlight reel.
#pragma once
#include <cstdint>

struct zv_match;

void zv_report_input();
void zv_ui_draw_fulltime_report(uint8_t* buffer, const zv_match* m, int career);
