// shell.h -- the application shell's shared state: the 29 screen ids, the interface clock,
// the quit and match flags, the front-end screens' own state words and the long-lived
// records the shell owns; the frame loop and the shutdown.
#pragma once
#include <cstdint>

#include "game/career/car_save.h"
#include "game/career/ref_save.h"

struct zv_world;
struct zv_match;
struct engine_camera;
struct zv_trailer;
struct zv_game_ctx;
struct zv_career;
struct zv_ref_career;
struct zv_presser;

enum {
    ZV_SCR_MAIN_MENU = 0, ZV_SCR_FRIENDLY_SETUP = 1, ZV_SCR_MATCH = 2, ZV_SCR_FULL_TIME = 3,
    ZV_SCR_CAREER_NEW = 4, ZV_SCR_CAREER_HUB = 5, ZV_SCR_LEAGUE_TABLE = 6, ZV_SCR_SQUAD = 7,
    ZV_SCR_TRANSFERS = 8, ZV_SCR_JOB_OFFERS = 9, ZV_SCR_SEASON_END = 10, ZV_SCR_CAREER_SLOTS = 11,
    ZV_SCR_SPLASH = 12, ZV_SCR_REF_MENU = 13, ZV_SCR_REF_SETUP = 14, ZV_SCR_REF_NEW = 15,
    ZV_SCR_REF_HUB = 16, ZV_SCR_REF_ASSIGN = 17, ZV_SCR_REF_STANDINGS = 18, ZV_SCR_ASSESSOR = 19,
    ZV_SCR_REF_SLOTS = 20, ZV_SCR_ATLAS = 21, ZV_SCR_OPTIONS = 22, ZV_SCR_MGR_RECORDS = 23,
    ZV_SCR_REF_RECORDS = 24, ZV_SCR_PRESS = 25, ZV_SCR_CALENDAR = 26, ZV_SCR_HIGHLIGHTS = 27,
    ZV_SCR_CREDITS = 28, ZV_SCREEN_COUNT = 29
};

struct zv_shell {
    int32_t screen;            // 0..28; anything else runs and draws nothing
    float ui_time;             // seconds: the sum of the capped frame times
    int32_t quit;
    int32_t paused;            // the match's pause menu is open
    int32_t sub_open;          // the substitution screen replaces the match view
    int32_t manager_match;     // the match is a manager-career fixture
    int32_t referee_match;     // the match is a referee-career assignment
    int32_t last_hgl_slot;     // highlight file written for this match, -1 none
    // Splash, main menu and credits.
    float splash_timer;
    int32_t menu_cursor;       // 0..5
    int32_t credits_page;      // 0 or 1
    int32_t credits_return;    // 0 main menu, 21 atlas, 22 options
    // Options screen.
    int32_t options_cursor;    // 0..9
    int32_t options_from;      // 0 main menu, 2 the match
    char options_status[64];
    // Set-up values the options apply sets.
    int32_t setup_minutes;     // 3, 5, 7 or 10
    int32_t setup_extra_time;
    // Career save slots: the summaries the slot screens list and whether any slot holds one.
    zv_career_save_header manager_slots[4];
    zv_ref_save_header referee_slots[4];
    int32_t manager_saves_found;
    int32_t referee_saves_found;
    // Save-slot screens (both careers): selected slot, save mode or load-only, where ESC goes,
    // and the status line.
    int32_t slot_cursor;
    int32_t slot_save_mode;
    int32_t slot_return;
    char slot_status[64];
    // The hubs' leave dialog.
    int32_t leave_open;
    int32_t leave_cursor;
};

zv_shell* zv_shell_get();
zv_world* zv_shell_world();
zv_match* zv_shell_match();
zv_career* zv_shell_career();
zv_ref_career* zv_shell_referee();
zv_presser* zv_shell_press();

// List the four slots of a career into the shell (each file checked whole, as a load would,
// against the world) and refresh its saves-found flag.
void zv_scan_manager_slots();
void zv_scan_referee_slots();

// The trailer record and the trailer's view of the shell state (built by zv_shell_build_ctx).
zv_trailer* zv_shell_trailer();
zv_game_ctx* zv_shell_ctx();
void zv_shell_build_ctx();

// Puts the shell state back to its start values (screen 12, clock 0, every flag clear).
void zv_shell_reset();
// One iteration of the frame loop with the listener camera.
void zv_shell_frame(engine_camera* camera);
// Frees everything start-up loaded, in order, and shuts the engine down.
void zv_shell_shutdown();

// Screen names and music moods (-1 none) as the frame loop uses them.
const char* zv_screen_name(int screen);
int zv_screen_mood(int screen);
