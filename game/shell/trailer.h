// trailer.h -- trailer mode: the command words that switch it on, the trailer record, the
// trailer's view of the shell state, staging, the per-frame step, the three timelines and the
// cue line. The trailer writes no file: what it fabricates lives in memory only.
#pragma once
#include <cstdint>

struct zv_world;
struct zv_match;
struct zv_team_picker;
struct zv_options;

struct zv_trailer {
    int32_t on;
    int32_t short_id;       // 1..3
    int32_t full_reel;
    int32_t manual;
    int32_t penalty_truth;  // short 1's incident is a real penalty (1) or a dive (0)
    int32_t cue_line;
    int32_t loop;
    float total_time;
    int32_t step;
    float step_timer;
    float beat_timer;
    int32_t armed;
    int32_t triggered;
    float freeze_frame;
    int32_t tech_screen;    // 0..6
    int32_t home_club;
    int32_t away_club;
    int32_t showcase_staged;
    char cue[48];           // at most 47 characters
};

// The addresses of the shell values the trailer drives, in a fixed order: each the very value
// the screen that shows it draws. A null address is skipped.
struct zv_game_ctx {
    zv_world* world;
    zv_match* match;
    void* manager_career;
    void* referee_career;
    zv_team_picker* home_picker;
    zv_team_picker* away_picker;
    void* manager_slot_headers;
    zv_options* options;
    int32_t* screen;
    float* splash_timer;
    int32_t* menu_cursor;
    int32_t* setup_side;
    int32_t* setup_row;
    int32_t* setup_sheet;
    int32_t* setup_weather;
    int32_t* setup_hour;
    int32_t* atlas_category;
    int32_t* atlas_cup_confed;
    int32_t* atlas_league;
    int32_t* atlas_cursor;
    int32_t* atlas_scroll;
    int32_t* atlas_sheet;
    int32_t* atlas_return;
    int32_t* hub_cursor;
    int32_t* squad_cursor;
    int32_t* squad_swap;
    int32_t* ref_hub_cursor;
    int32_t* records_scroll;
    int32_t* records_return;
    int32_t* options_cursor;
    int32_t* options_from;
    char* options_status;
    int32_t options_status_size;
    int32_t* slot_cursor;
    int32_t* slot_save_mode;
    int32_t* slot_return;
    char* slot_message;
    int32_t slot_message_size;
    int32_t* paused;
    int32_t* sub_open;
    int32_t* manager_match;
    int32_t* referee_match;
    int32_t* leave_dialog;
    int32_t* quit;
};

// Clears the record and reads the trailer words of the command line; returns the on flag.
int zv_trailer_parse_args(zv_trailer* t, int argc, const char* const* argv);
// Compares with A..Z folded to lower case; 0 when equal.
int zv_trailer_strcasecmp(const char* a, const char* b);
void zv_trailer_start(zv_trailer* t, zv_game_ctx* ctx);
void zv_trailer_stage_scene(zv_trailer* t, zv_game_ctx* ctx);
// The refereed match of the first two shorts, with weather 0..3.
void zv_trailer_stage_ref_match(zv_trailer* t, zv_game_ctx* ctx, int weather);
// The third short's computer-against-computer showcase match on the match screen.
void zv_trailer_showcase_match(zv_trailer* t, zv_game_ctx* ctx);
// Replaces the cue, cut to 47 characters.
void zv_trailer_set_cue(zv_trailer* t, const char* cue);
// One frame of the current short's timeline in automatic playback (trailer_timelines.cpp).
void zv_trailer_timeline(zv_trailer* t, zv_game_ctx* ctx, float dt);
// Nonzero when the frame loop must skip the screens' input this frame.
int zv_trailer_update(zv_trailer* t, zv_game_ctx* ctx, float dt);
// The cue line over rows 0..12 when switched on: total time, AUT or MAN and the cue's first 26
// characters.
void zv_trailer_draw_cue(uint8_t* buffer, const zv_trailer* t);
