// ref_screens.h -- the referee career's screens: the referee menu (13), creation (15), hub
// (16), assignment board (17), standings (18), assessor report (19) and save slots (20); each an
// input block run by the frame loop and a draw-only routine given what it shows.
#pragma once
#include <cstdint>

struct zv_world;
struct zv_match;
struct zv_ref_career;
struct zv_ref_save_header;

// What only the referee screens keep between frames.
struct zv_ref_ui {
    int32_t menu_cursor;     // 0..3 on the referee menu
    int32_t create_row;      // 0 name, 1 confederation, 2 match length
    int32_t create_confed;   // 0..5
    char name[20];
    int32_t preset;          // 0..7
    int32_t hub_cursor;      // 0..5
    int32_t assign_cursor;   // 0..board count - 1
    int32_t assessor_scroll; // first shown log entry
};

zv_ref_ui* zv_ref_ui_get();
// Start values: cursors 0, the first preset's name in the buffer.
void zv_ref_ui_reset();

// Preset index = (index + step + 8) mod 8; its name replaces the name buffer.
void zv_cycle_referee_preset(int step);
const char* zv_ref_preset_name(int index);

// Opened from the main menu with the saves-found flag, its cursor on the first entry.
void zv_ref_menu_enter(int saves_found);
// Opens the slot screen after reading the four summaries (save mode 1 or load-only 0).
void zv_ref_slots_open(int save_mode, int slot, int return_screen);
// The match end puts the report back at its first entry.
void zv_assessor_scroll_reset();

void zv_ref_menu_input();
void zv_ref_new_input();
void zv_ref_hub_input();
void zv_ref_assign_input();
void zv_ref_standings_input();
void zv_assessor_input();
void zv_ref_slots_input();

void zv_ui_draw_ref_intro(uint8_t* buffer, int cursor, int saves_found, float ui_time);
void zv_ui_draw_ref_new(uint8_t* buffer, const zv_world* world, int confed, int minutes,
                        int row, int saves_found, const char* name, float ui_time);
void zv_ui_draw_ref_hub(uint8_t* buffer, const zv_world* world, const zv_ref_career* career,
                        int cursor, int leave_open, int leave_cursor);
void zv_ui_draw_ref_assignments(uint8_t* buffer, const zv_world* world,
                                const zv_ref_career* career, int cursor);
void zv_ui_draw_ref_standings(uint8_t* buffer, const zv_world* world,
                              const zv_ref_career* career);
void zv_ui_draw_assessor_report(uint8_t* buffer, const zv_world* world, const zv_match* match,
                                int scroll, int career_match);
void zv_ui_draw_ref_slots(uint8_t* buffer, const zv_ref_save_header* slots, int selected,
                          int save_mode, const char* status);
