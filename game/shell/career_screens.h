// career_screens.h -- the manager career's screens: creation, hub, league table, squad and
// academy, transfer market, job offers, season complete, save slots, press room, calendar,
// records and the world atlas; each an input block for the frame loop and a draw-only routine,
// with the cursors and return screens they keep.
#pragma once
#include <cstdint>

struct zv_world;
struct zv_career;
struct zv_ref_career;
struct zv_presser;
struct zv_team_picker;
struct zv_career_save_header;

// The cursors and return screens of the career screens (one instance, in hub.cpp).
struct zv_career_ui {
    // Creation.
    int32_t create_row;
    char manager_name[20];
    int32_t manager_preset;
    // Hub (its leave dialog is the shell's, which the referee hub draws too).
    int32_t hub_cursor;
    // League table, squad and academy.
    int32_t table_scroll;
    int32_t squad_cursor;
    int32_t swap_source;
    int32_t academy_pane;
    int32_t sell_armed;
    int32_t prospect_cursor;
    int32_t academy_slot;
    // Transfer market and job offers.
    int32_t market_cursor;
    int32_t market_slot;
    int32_t role_filter;
    int32_t job_cursor;
    // Save slots (the referee slot screen shares the return screen).
    int32_t slot_cursor;
    int32_t slot_save_mode;
    char slot_message[64];
    int32_t slot_return;
    // Press room and calendar.
    int32_t press_return;
    int32_t cal_mode;
    int32_t cal_year;
    int32_t cal_month;
    int32_t cal_day;
    int32_t cal_return;
    // Records (both careers).
    int32_t records_scroll;
    int32_t records_return;
    // World atlas.
    int32_t atlas_return;
    int32_t atlas_category;
    int32_t atlas_league;
    int32_t atlas_cup_confed;
    int32_t atlas_cursor;
    int32_t atlas_scroll;
    int32_t atlas_sheet;
};

zv_career_ui* zv_career_ui_get();
// Start values of every field (name "BOSS", academy and market slot 19, returns as at boot).
void zv_career_ui_reset();
// What an accepted job, a load and a roll-over clear: every cursor of the hub's sub-screens
// and the leave dialog.
void zv_career_screens_reset();

// Whether the managed club plays the current fixture at home; whether the season is over (all
// league rounds played, no cup tie pending).
int zv_career_user_at_home(const zv_career* career);
int zv_career_season_over(const zv_career* career);

// Creation (screen 4).
extern const char* const zv_manager_presets[8];
void zv_career_creation_enter(int saves_found);
void zv_cycle_manager_preset(int step);
void zv_career_setup_edit(int field, int step);
void zv_career_setup_edit_more(int field, int step);
void zv_career_new_input();
void zv_ui_draw_career_new(uint8_t* buffer, const zv_world* world, const zv_team_picker* picker,
                           int row, int minutes, int saves_found, const char* name,
                           float ui_time);

// Hub (screen 5).
void zv_career_hub_input();
void zv_ui_draw_career_hub(uint8_t* buffer, const zv_world* world, const zv_career* career,
                           int cursor, int leave_open, int leave_cursor);
void zv_ui_leave_career_dialog(uint8_t* buffer, int cursor);
// Eleven fitness: absent and tired counts and the average of slots 0..10.
void zv_career_eleven_fitness(const zv_world* world, const zv_career* career, int* absent,
                              int* tired, int* average);

// League table (6) and squad (7).
void zv_league_table_input();
void zv_squad_input();
void zv_ui_draw_league_table(uint8_t* buffer, const zv_world* world, const zv_career* career,
                             int scroll);
void zv_ui_draw_squad(uint8_t* buffer, const zv_world* world, const zv_career* career,
                      int cursor, int swap_source, int academy_pane, int prospect_cursor,
                      int academy_slot, int sell_armed);

// Transfer market (8) and job offers (9).
int zv_market_filtered(const zv_career* career, int filter, int32_t out[24]);
void zv_market_input();
void zv_job_offers_input();
void zv_ui_draw_market(uint8_t* buffer, const zv_world* world, const zv_career* career,
                       int cursor, int slot, int filter);
void zv_ui_draw_job_offers(uint8_t* buffer, const zv_world* world, const zv_career* career,
                           int cursor);

// Season complete (10) and manager save slots (11).
void zv_season_complete_input();
void zv_mgr_slots_input();
// Scans the slots and opens the slot screen in the given mode.
void zv_open_mgr_slots(int save_mode, int return_screen);
void zv_ui_draw_season_complete(uint8_t* buffer, const zv_world* world, const zv_career* career);
void zv_ui_draw_mgr_slots(uint8_t* buffer, const zv_career_save_header* headers, int cursor,
                          int save_mode, const char* message);

// Press room (25) and calendar (26).
void zv_press_set_return(int screen);
void zv_open_press_room(int return_screen);
void zv_press_room_input();
void zv_open_calendar(int mode, int return_screen);
void zv_calendar_input();
void zv_ui_draw_press_room(uint8_t* buffer, const zv_presser* press, float ui_time);
void zv_ui_draw_calendar(uint8_t* buffer, const zv_world* world, const zv_career* career,
                         const zv_ref_career* referee, int mode, int year, int month, int day);

// Records (23 manager, 24 referee): opened with the scroll on the last eight seasons.
void zv_open_records(int screen, int return_screen);
void zv_records_input();
void zv_ui_draw_mgr_records(uint8_t* buffer, const zv_career* career, int scroll);
void zv_ui_draw_ref_records(uint8_t* buffer, const zv_ref_career* referee, int scroll);

// World atlas (21).
void zv_open_atlas(int return_screen, int confed, int league);
void zv_atlas_input();
void zv_ui_draw_atlas(uint8_t* buffer, const zv_world* world, const zv_career* career,
                      int category, int cup_confed, int league, int cursor, int scroll,
                      int sheet_club);
// The national teams (clubs of confederation 6's nations), highest rating first; at most 256.
int zv_atlas_rankings(const zv_world* world, int32_t out[256]);
