// setup.h -- the friendly (screen 1) and quick referee (screen 14) set-up screens: two team
// pickers side by side, minutes, weather, kick-off hour and extra time, the squad sheet, and
// the two match starts that lead to the match screen.
#pragma once
#include <cstdint>

struct zv_world;
struct zv_team_picker;
struct zv_match;

// Set-up values shared by both screens for the whole run (minutes and extra time live in the
// shell state, where the options apply and the career creation also set them).
struct zv_setup_state {
    int32_t hour;          // 13, 15, 18 or 20 once changed here
    int32_t weather;       // 0 clear, 1 rain, 2 snow, 3 hot
    int32_t active_side;   // 0 home picker, 1 away picker
    int32_t row;           // 0 region .. 5 mode
    int32_t squad;         // club whose squad sheet is open, -1 none
};

zv_setup_state* zv_setup_get();
// Start values: 15:00, clear, home side, team row, no sheet.
void zv_setup_reset();

// The match lengths 3, 5, 7 and 10 minutes as a ring stepped by step places; a length off the
// ring counts as 5.
int zv_setup_minutes_step(int minutes, int step);

// Entering the screens: from the main menu (row kept) and from the referee menu (team row).
void zv_setup_open_friendly();
void zv_setup_open_referee();

// One frame of input; referee 1 on screen 14.
void zv_setup_input(int referee);

// The options' goal-replay, radar and momentum switches copied into a match being started.
void zv_setup_copy_options(zv_match* m);
// A match just set up goes on screen: the options copied in, unpaused, no substitutions
// screen and no highlight slot saved yet.
void zv_setup_enter_match(zv_match* m);

void zv_start_friendly_match();
void zv_start_quick_referee_match();

void zv_ui_draw_match_setup(uint8_t* buffer, const zv_world* world, const zv_team_picker* home,
                            const zv_team_picker* away, int active_side, int row, int minutes,
                            int extra_time, int referee, int squad_club, int weather, int hour);
void zv_ui_team_picker_panel(uint8_t* buffer, const zv_world* world, const zv_team_picker* picker,
                             int x0, int x1, const char* title, int active, int row, int referee);
void zv_ui_squad_sheet(uint8_t* buffer, const zv_world* world, int club);
