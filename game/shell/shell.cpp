// shell.cpp -- the frame loop and screen machine: the shell's shared state, one frame in a
// fixed order (engine, joysticks, global keys, music, input of one screen, drawing of one
// screen, console, flip), plain panels for screens not in this build, and the shutdown.
#include "game/shell/shell.h"

#include <cstdio>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/input/kbd.h"
#include "engine/video/vga.h"
#include "game/audio/chant.h"
#include "game/audio/music.h"
#include "game/audio/sfx.h"
#include "game/career/career.h"
#include "game/career/press.h"
#include "game/career/referee.h"
#include "game/present/frame.h"
#include "game/present/highlight.h"
#include "game/present/lighting.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_screens.h"
#include "game/shell/front.h"
#include "game/present/hgl_file.h"
#include "game/shell/gamepad.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/matchscreen.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/shell/ref_screens.h"
#include "game/shell/report.h"
#include "game/shell/setup.h"
#include "game/shell/subs_screen.h"
#include "game/shell/trailer.h"
#include "game/sim/match.h"
#include "game/world/world.h"
#include "platform/pc/pc.h"

// All game state lives in these file statics for the whole run; the getters below hand out
// pointers to them, and zv_shell_build_ctx points the trailer's context into them.
static zv_shell shell_state;
static zv_world shell_world;
static zv_match shell_match;
static zv_career shell_career;
static zv_ref_career shell_referee;
static zv_presser shell_press;
static zv_trailer shell_trailer;
static zv_game_ctx shell_ctx;
// The screen the last screen change came from: a screen not in this build goes back there.
static int shell_came_from = ZV_SCR_MAIN_MENU;

// Scan codes for the global keys read every frame, named by their keys.
static const int SHELL_SCAN_ESC = 0x01;
static const int SHELL_SCAN_CONSOLE = 0x29;
static const int SHELL_SCAN_F9 = 0x43;
static const int SHELL_SCAN_F10 = 0x44;
// The frame time is capped at 0.05 s (16.16), so a slow frame never jumps the clocks.
static const int32_t SHELL_MAX_DT = 3276;

// Indexed by screen id, so the order follows the screen enum; placeholder screens draw their title
// from here.
static const char* const shell_screen_names[ZV_SCREEN_COUNT] = {
    "MAIN MENU",        "FRIENDLY MATCH SETUP", "MATCH",          "FULL-TIME REPORT",
    "NEW MANAGER CAREER", "CAREER HUB",         "LEAGUE TABLE",   "SQUAD",
    "TRANSFER MARKET",  "JOB OFFERS",           "SEASON COMPLETE", "MANAGER SAVE SLOTS",
    "SPLASH",           "REFEREE MODE",         "QUICK REFEREE MATCH", "NEW REFEREE CAREER",
    "REFEREE HUB",      "REFEREE ASSIGNMENTS",  "REFEREE STANDINGS", "ASSESSOR REPORT",
    "REFEREE SAVE SLOTS", "WORLD ATLAS",        "OPTIONS",        "MANAGER RECORDS",
    "REFEREE RECORDS",  "PRESS ROOM",           "CALENDAR",       "HIGHLIGHTS",
    "CREDITS"};

// Base music mood per screen, in the same order; the match and splash entries are -1, the value
// those screens also get in shell_music_keys, and zv_screen_mood overrides some entries.
static const int shell_screen_moods[ZV_SCREEN_COUNT] = {
    0, 1, -1, 5, 2, 2, 2, 2, 2, 2, 5, 2, -1, 3, 1, 3, 3, 3, 3, 5, 3, 4, 0, 2, 3, 2, 2, 5, 0};

zv_shell* zv_shell_get() { return &shell_state; }
zv_world* zv_shell_world() { return &shell_world; }
zv_match* zv_shell_match() { return &shell_match; }
zv_career* zv_shell_career() { return &shell_career; }
zv_ref_career* zv_shell_referee() { return &shell_referee; }
zv_presser* zv_shell_press() { return &shell_press; }

// Refills the four manager slot headers and the any-save flag, which the slot screen and the
// career creation screen then draw.
void zv_scan_manager_slots()
{
    for (int slot = 0; slot < 4; slot++)
        zv_career_list_slot(slot, &shell_world, &shell_state.manager_slots[slot]);
    shell_state.manager_saves_found = zv_career_any_save();
}

void zv_scan_referee_slots()
{
    for (int slot = 0; slot < 4; slot++)
        zv_ref_list_slot(slot, &shell_world, &shell_state.referee_slots[slot]);
    shell_state.referee_saves_found = zv_ref_any_save();
}

// Out-of-range ids give an empty name, which the placeholder draws as nothing.
const char* zv_screen_name(int screen)
{
    return screen >= 0 && screen < ZV_SCREEN_COUNT ? shell_screen_names[screen] : "";
}

// Screens whose music depends on context are settled before the table. Options opened from the
// match stay at -1, highlights go to -1 while a reel plays, press and calendar follow the referee
// or manager side, and credits borrow the atlas or options mood from the screen they return to.
int zv_screen_mood(int screen)
{
    const zv_shell* s = &shell_state;
    if (screen == ZV_SCR_OPTIONS)
        return s->options_from == ZV_SCR_MATCH ? -1 : 0;
    if (screen == ZV_SCR_HIGHLIGHTS && zv_archive_get()->playing)
        return -1;
    if (screen == ZV_SCR_PRESS)
        return shell_press.referee ? 3 : 2;
    if (screen == ZV_SCR_CALENDAR)
        return zv_career_ui_get()->cal_mode ? 3 : 2;
    if (screen == ZV_SCR_CREDITS) {
        if (s->credits_return == ZV_SCR_ATLAS)
            return 4;
        if (s->credits_return == ZV_SCR_OPTIONS)
            return zv_screen_mood(ZV_SCR_OPTIONS);
        return 0;
    }
    return screen >= 0 && screen < ZV_SCREEN_COUNT ? shell_screen_moods[screen] : -1;
}

zv_trailer* zv_shell_trailer() { return &shell_trailer; }
zv_game_ctx* zv_shell_ctx() { return &shell_ctx; }

void zv_shell_build_ctx()
{
    zv_shell* s = &shell_state;
    zv_game_ctx* c = &shell_ctx;
    *c = zv_game_ctx{};
    c->world = &shell_world;
    c->match = &shell_match;
    c->manager_career = &shell_career;
    c->referee_career = &shell_referee;
    c->manager_slot_headers = s->manager_slots;
    c->home_picker = zv_picker_home();
    c->away_picker = zv_picker_away();
    c->options = zv_options_get();
    c->screen = &s->screen;
    c->splash_timer = &s->splash_timer;
    c->menu_cursor = &s->menu_cursor;
    zv_setup_state* setup = zv_setup_get();
    c->setup_side = &setup->active_side;
    c->setup_row = &setup->row;
    c->setup_sheet = &setup->squad;
    c->setup_weather = &setup->weather;
    c->setup_hour = &setup->hour;
    // The atlas, hub, squad and manager slot screens draw the career screens' own state.
    zv_career_ui* u = zv_career_ui_get();
    c->atlas_category = &u->atlas_category;
    c->atlas_cup_confed = &u->atlas_cup_confed;
    c->atlas_league = &u->atlas_league;
    c->atlas_cursor = &u->atlas_cursor;
    c->atlas_scroll = &u->atlas_scroll;
    c->atlas_sheet = &u->atlas_sheet;
    c->atlas_return = &u->atlas_return;
    c->hub_cursor = &u->hub_cursor;
    c->squad_cursor = &u->squad_cursor;
    c->squad_swap = &u->swap_source;
    c->options_cursor = &s->options_cursor;
    c->options_from = &s->options_from;
    // The options status is passed as a buffer with its size, not as a pointer to a single value.
    c->options_status = s->options_status;
    c->options_status_size = (int32_t)sizeof s->options_status;
    c->ref_hub_cursor = &zv_ref_ui_get()->hub_cursor;
    c->records_scroll = &u->records_scroll;
    c->records_return = &u->records_return;
    // The trailer shows the manager's slot screen, not the referee's.
    c->slot_cursor = &u->slot_cursor;
    c->slot_save_mode = &u->slot_save_mode;
    c->slot_return = &u->slot_return;
    c->slot_message = u->slot_message;
    c->slot_message_size = (int32_t)sizeof u->slot_message;
    c->leave_dialog = &s->leave_open;
    c->paused = &s->paused;
    c->sub_open = &s->sub_open;
    c->manager_match = &s->manager_match;
    c->referee_match = &s->referee_match;
    c->quit = &s->quit;
}

void zv_shell_reset()
{
    // The run starts on the splash screen with five-minute matches and extra time on; the screen
    // history and every screen's UI state are reset with it.
    shell_state = zv_shell{};
    shell_state.screen = ZV_SCR_SPLASH;
    shell_state.setup_minutes = 5;
    shell_state.setup_extra_time = 1;
    shell_state.last_hgl_slot = -1;
    shell_came_from = ZV_SCR_MAIN_MENU;
    zv_setup_reset();
    zv_career_ui_reset();
    zv_ref_ui_reset();
}

// Screens whose own input and drawing are not in this build: ESC goes back where it came from.
static void shell_placeholder_input()
{
    // ESC goes back to the screen recorded by the last change, not to a fixed menu.
    if (kbd_key_pressed(SHELL_SCAN_ESC)) {
        shell_state.screen = shell_came_from;
        zv_sfx_tick();
    }
}

static void shell_placeholder_draw(uint8_t* buffer, int screen)
{
    if (!buffer)
        return;
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    zv_ui_panel(buffer, 40, 90, 279, 149, 117, 88);
    const char* name = zv_screen_name(screen);
    // The centring counts 8 pixels per character, so half the width is len * 4: the 7-letter
    // CREDITS starts at 160 - 28 = 132.
    int len = 0;
    while (name[len])
        len++;
    gfx_text8(buffer, 160 - len * 4, 106, name, 255);
    gfx_text5(buffer, 140, 128, "ESC:BACK", 247);
}

// The career screens, each given what it shows.
static void shell_draw_career(uint8_t* buffer)
{
    const zv_shell* s = &shell_state;
    const zv_career_ui* u = zv_career_ui_get();
    const zv_career* c = &shell_career;
    // Each career screen takes its fields from the career UI state and the shell; any other screen
    // that reaches this switch draws the calendar.
    switch (s->screen) {
    case ZV_SCR_CAREER_NEW:
        zv_ui_draw_career_new(buffer, &shell_world, zv_picker_career(), u->create_row,
                              s->setup_minutes, s->manager_saves_found, u->manager_name,
                              s->ui_time);
        break;
    case ZV_SCR_CAREER_HUB:
        zv_ui_draw_career_hub(buffer, &shell_world, c, u->hub_cursor, s->leave_open,
                              s->leave_cursor);
        break;
    case ZV_SCR_LEAGUE_TABLE:
        zv_ui_draw_league_table(buffer, &shell_world, c, u->table_scroll);
        break;
    case ZV_SCR_SQUAD:
        zv_ui_draw_squad(buffer, &shell_world, c, u->squad_cursor, u->swap_source,
                         u->academy_pane, u->prospect_cursor, u->academy_slot, u->sell_armed);
        break;
    case ZV_SCR_TRANSFERS:
        zv_ui_draw_market(buffer, &shell_world, c, u->market_cursor, u->market_slot,
                          u->role_filter);
        break;
    case ZV_SCR_JOB_OFFERS: zv_ui_draw_job_offers(buffer, &shell_world, c, u->job_cursor); break;
    case ZV_SCR_SEASON_END: zv_ui_draw_season_complete(buffer, &shell_world, c); break;
    case ZV_SCR_CAREER_SLOTS:
        zv_ui_draw_mgr_slots(buffer, s->manager_slots, u->slot_cursor, u->slot_save_mode,
                             u->slot_message);
        break;
    case ZV_SCR_ATLAS:
        // The atlas and calendar are passed null for a career that is not active.
        zv_ui_draw_atlas(buffer, &shell_world, c->active ? c : nullptr, u->atlas_category,
                         u->atlas_cup_confed, u->atlas_league, u->atlas_cursor, u->atlas_scroll,
                         u->atlas_sheet);
        break;
    case ZV_SCR_MGR_RECORDS: zv_ui_draw_mgr_records(buffer, c, u->records_scroll); break;
    case ZV_SCR_REF_RECORDS:
        zv_ui_draw_ref_records(buffer, &shell_referee, u->records_scroll);
        break;
    case ZV_SCR_PRESS: zv_ui_draw_press_room(buffer, &shell_press, s->ui_time); break;
    default:
        zv_ui_draw_calendar(buffer, &shell_world, c->active ? c : nullptr,
                            shell_referee.active ? &shell_referee : nullptr, u->cal_mode,
                            u->cal_year, u->cal_month, u->cal_day);
        break;
    }
}

static void shell_input(float dt)
{
    // The screen is noted before input so that a change made this frame records where it came
    // from.
    int before = shell_state.screen;
    switch (shell_state.screen) {
    case ZV_SCR_SPLASH: zv_splash_input(dt); break;
    case ZV_SCR_MAIN_MENU: zv_main_menu_input(); break;
    case ZV_SCR_FRIENDLY_SETUP: zv_setup_input(0); break;
    case ZV_SCR_REF_SETUP: zv_setup_input(1); break;
    case ZV_SCR_MATCH: zv_match_screen_input(dt); break;
    case ZV_SCR_FULL_TIME: zv_report_input(); break;
    case ZV_SCR_CAREER_NEW: zv_career_new_input(); break;
    case ZV_SCR_CAREER_HUB: zv_career_hub_input(); break;
    case ZV_SCR_LEAGUE_TABLE: zv_league_table_input(); break;
    case ZV_SCR_SQUAD: zv_squad_input(); break;
    case ZV_SCR_TRANSFERS: zv_market_input(); break;
    case ZV_SCR_JOB_OFFERS: zv_job_offers_input(); break;
    case ZV_SCR_SEASON_END: zv_season_complete_input(); break;
    case ZV_SCR_CAREER_SLOTS: zv_mgr_slots_input(); break;
    case ZV_SCR_ATLAS: zv_atlas_input(); break;
    case ZV_SCR_OPTIONS: zv_options_input(); break;
    case ZV_SCR_MGR_RECORDS:
    case ZV_SCR_REF_RECORDS: zv_records_input(); break;
    case ZV_SCR_PRESS: zv_press_room_input(); break;
    case ZV_SCR_CALENDAR: zv_calendar_input(); break;
    case ZV_SCR_HIGHLIGHTS: zv_archive_input(dt); break;
    case ZV_SCR_CREDITS: zv_credits_input(); break;
    case ZV_SCR_REF_MENU: zv_ref_menu_input(); break;
    case ZV_SCR_REF_NEW: zv_ref_new_input(); break;
    case ZV_SCR_REF_HUB: zv_ref_hub_input(); break;
    case ZV_SCR_REF_ASSIGN: zv_ref_assign_input(); break;
    case ZV_SCR_REF_STANDINGS: zv_ref_standings_input(); break;
    case ZV_SCR_ASSESSOR: zv_assessor_input(); break;
    case ZV_SCR_REF_SLOTS: zv_ref_slots_input(); break;
    // Ids with no handler get the placeholder; screen 0 and out-of-range ids get no input at all.
    default:
        if (shell_state.screen > 0 && shell_state.screen < ZV_SCREEN_COUNT)
            shell_placeholder_input();
        break;
    }
    // Only a real change updates the history, so a placeholder keeps the screen it was entered
    // from across frames.
    if (shell_state.screen != before)
        shell_came_from = before;
}

static void shell_draw(uint8_t* buffer)
{
    zv_shell* s = &shell_state;
    const zv_ref_ui* ref = zv_ref_ui_get();
    switch (s->screen) {
    case ZV_SCR_SPLASH: zv_ui_draw_splash(buffer, s->splash_timer); break;
    case ZV_SCR_MAIN_MENU:
        zv_ui_draw_main_menu(buffer, &shell_world, s->menu_cursor, s->ui_time);
        break;
    case ZV_SCR_FRIENDLY_SETUP:
    case ZV_SCR_REF_SETUP: {
        const zv_setup_state* st = zv_setup_get();
        zv_ui_draw_match_setup(buffer, &shell_world, zv_picker_home(), zv_picker_away(),
                               st->active_side, st->row, s->setup_minutes, s->setup_extra_time,
                               s->screen == ZV_SCR_REF_SETUP, st->squad, st->weather, st->hour);
        break;
    }
    case ZV_SCR_MATCH:
        // The substitutions screen replaces the match view while it is open.
        if (s->sub_open) {
            const zv_subs_state* sub = zv_subs_get();
            zv_ui_draw_subs(buffer, &shell_match, sub->side, sub->step, sub->pitch_cursor,
                            sub->bench_cursor, sub->status);
        } else {
            zv_rndr_match(buffer, &shell_match, s->paused, s->ui_time);
        }
        break;
    case ZV_SCR_FULL_TIME:
        zv_ui_draw_fulltime_report(buffer, &shell_match, s->manager_match);
        break;
    case ZV_SCR_HIGHLIGHTS: zv_archive_draw(buffer, s->ui_time); break;
    case ZV_SCR_CAREER_NEW:
    case ZV_SCR_CAREER_HUB:
    case ZV_SCR_LEAGUE_TABLE:
    case ZV_SCR_SQUAD:
    case ZV_SCR_TRANSFERS:
    case ZV_SCR_JOB_OFFERS:
    case ZV_SCR_SEASON_END:
    case ZV_SCR_CAREER_SLOTS:
    case ZV_SCR_ATLAS:
    case ZV_SCR_MGR_RECORDS:
    case ZV_SCR_REF_RECORDS:
    case ZV_SCR_PRESS:
    case ZV_SCR_CALENDAR: shell_draw_career(buffer); break;
    case ZV_SCR_OPTIONS:
        zv_ui_draw_options(buffer, zv_options_get(), s->options_cursor,
                           zv_gamepad_get(0)->present, s->options_status,
                           s->options_from == ZV_SCR_MATCH);
        break;
    case ZV_SCR_CREDITS: zv_ui_draw_credits(buffer, &shell_world, s->credits_page); break;
    case ZV_SCR_REF_MENU:
        zv_ui_draw_ref_intro(buffer, ref->menu_cursor, s->referee_saves_found, s->ui_time);
        break;
    case ZV_SCR_REF_NEW:
        zv_ui_draw_ref_new(buffer, &shell_world, ref->create_confed, s->setup_minutes,
                           ref->create_row, s->referee_saves_found, ref->name, s->ui_time);
        break;
    case ZV_SCR_REF_HUB:
        zv_ui_draw_ref_hub(buffer, &shell_world, &shell_referee, ref->hub_cursor, s->leave_open,
                           s->leave_cursor);
        break;
    case ZV_SCR_REF_ASSIGN:
        zv_ui_draw_ref_assignments(buffer, &shell_world, &shell_referee, ref->assign_cursor);
        break;
    case ZV_SCR_REF_STANDINGS:
        zv_ui_draw_ref_standings(buffer, &shell_world, &shell_referee);
        break;
    case ZV_SCR_ASSESSOR:
        zv_ui_draw_assessor_report(buffer, &shell_world, &shell_match, ref->assessor_scroll,
                                   s->referee_match);
        break;
    case ZV_SCR_REF_SLOTS:
        // The referee slot screen reads the shell's own slot fields, not the career UI fields that
        // the manager slots use.
        zv_ui_draw_ref_slots(buffer, s->referee_slots, s->slot_cursor, s->slot_save_mode,
                             s->slot_status);
        break;
    default:
        if (s->screen > 0 && s->screen < ZV_SCREEN_COUNT)
            shell_placeholder_draw(buffer, s->screen);
        break;
    }
}

static void shell_music_keys()
{
    zv_shell* s = &shell_state;
    // During the match and splash the mood is set to -1 and F9 and F10 are not read.
    if (s->screen == ZV_SCR_MATCH || s->screen == ZV_SCR_SPLASH) {
        zv_music_set_mood(-1);
        return;
    }
    // F9 flips the music; the new state is written into the options and saved at once.
    if (kbd_key_pressed(SHELL_SCAN_F9)) {
        int muted = zv_music_toggle();
        zv_options_get()->menu_music = !muted;
        zv_options_save();
    }
    if (kbd_key_pressed(SHELL_SCAN_F10))
        zv_music_next_track();
    // The mood is set every frame, so a context change such as a reel starting takes effect on the
    // next frame.
    zv_music_set_mood(zv_screen_mood(s->screen));
}

void zv_shell_frame(engine_camera* camera)
{
    zv_shell* s = &shell_state;
    // The engine is updated before anything in the frame reads its timer or keys.
    engine_update(camera);
    if (zv_gamepad_any_present())
        zv_gamepad_poll();
    uint8_t* buffer = vga_back_buffer();
    if (kbd_key_pressed(SHELL_SCAN_CONSOLE)) {
        if (console_is_visible())
            console_hide();
        else
            console_show();
    }
    shell_music_keys();
    // The crowd chant keeps playing only in a running match; on any other screen, or while paused,
    // it is stopped every frame.
    if (!(s->screen == ZV_SCR_MATCH && !s->paused))
        zv_crowd_chant_stop();
    int32_t fx = engine_timer()->dt;
    // dt is 16.16 fixed point, so 32768 would be 0.5 s, but anything above SHELL_MAX_DT counts as
    // 0.05 s.
    float dt = fx > SHELL_MAX_DT ? 0.05f : (float)fx / 65536.0f;
    s->ui_time += dt;
    zv_trailer* trailer = zv_shell_trailer();
    // A running trailer is updated first and may take over the frame: a non-zero result skips the
    // screen's own input, but drawing still happens.
    int skip = trailer->on ? zv_trailer_update(trailer, zv_shell_ctx(), dt) : 0;
    if (!skip)
        shell_input(dt);
    // Drawing follows input, so a screen change shows the new screen this frame; the trailer cue
    // and then the console are drawn over it before the flip.
    shell_draw(buffer);
    if (trailer->on)
        zv_trailer_draw_cue(buffer, trailer);
    console_draw(buffer);
    vga_flip(buffer);
    // Closing the host's window ends the run through the same shutdown as QUIT TO DOS.
    if (pc_quit_requested())
        s->quit = 1;
}

void zv_shell_shutdown()
{
    // The highlight reel is unloaded before the highlight state is reset, and the world is freed
    // before the engine shuts down last.
    zv_hgl_unload(zv_highlight_reel());
    zv_hgl_reset();
    zv_light_shutdown();
    zv_audio_unload();
    zv_sprites_free_all();
    zv_world_free(&shell_world);
    engine_shutdown();
}
