// subs_screen.h -- the substitutions screen over the match (screen 2 while its flag is set):
// pick an on-pitch player and a bench player, substitute at once at a stoppage or queue the
// pair for the next time the ball is out of play.
#pragma once
#include <cstdint>

struct zv_match;

struct zv_subs_state {
    int32_t side;           // 0 home, 1 away
    int32_t step;           // 0 on-pitch column, 1 bench column
    int32_t pitch_cursor;   // 0..10
    int32_t bench_cursor;   // 0..4
    char status[56];        // empty shows the step's instruction
};

zv_subs_state* zv_subs_get();
// Opens the screen for a side; a player 0..10 starts on the bench step with him chosen.
void zv_open_subs_screen(int side, int player, const char* message);
// One frame of the open screen's keys (ESC and F3 are the match screen's).
void zv_subs_screen_input();
void zv_ui_draw_subs(uint8_t* buffer, const zv_match* m, int side, int step, int pitch_cursor,
                     int bench_cursor, const char* status);
