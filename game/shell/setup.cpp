// setup.cpp -- the friendly and quick referee set-up screens: picker edits, match settings,
// random teams, the squad sheet pop-up, and the two kick-offs that set up the live match.
#include "game/shell/setup.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Same start values as zv_setup_reset, which the shell reset calls; the two must stay equal.
static zv_setup_state setup_state = {15, 0, 0, 3, -1};

// Scan codes for the shortcuts read in zv_setup_input, named by their keys.
static const int SCAN_ESC = 0x01, SCAN_TAB = 0x0F, SCAN_PGUP = 0x49, SCAN_PGDN = 0x51;
static const int SCAN_I = 0x17, SCAN_W = 0x11, SCAN_T = 0x14, SCAN_G = 0x22, SCAN_K = 0x25;
static const int SCAN_E = 0x12, SCAN_R = 0x13;

zv_setup_state* zv_setup_get() { return &setup_state; }

void zv_setup_reset()
{
    setup_state = zv_setup_state{15, 0, 0, 3, -1};
}

void zv_setup_open_friendly()
{
    // Any open squad sheet is closed so the screen opens on the pickers.
    setup_state.squad = -1;
    zv_shell_get()->screen = ZV_SCR_FRIENDLY_SETUP;
    zv_sfx_play(ZV_SFX_WHISTLE, 0.45f);
}

void zv_setup_open_referee()
{
    // The referee screen always starts on the team row.
    setup_state.row = 3;
    setup_state.squad = -1;
    zv_shell_get()->screen = ZV_SCR_REF_SETUP;
    zv_sfx_play(ZV_SFX_WHISTLE, 0.45f);
}

// Finds minutes in the ring and steps from there; when it is absent, i stays 1, the slot of 5. The
// double modulo keeps negative steps in range: minutes 3 with step -1 gives ((0-1)%4+4)%4 = 3, so
// 10; minutes 6 with step 1 starts from 5 and gives 7.
int zv_setup_minutes_step(int minutes, int step)
{
    static const int lengths[4] = {3, 5, 7, 10};
    int i = 1;
    for (int j = 0; j < 4; j++)
        if (lengths[j] == minutes)
            i = j;
    return lengths[((i + step) % 4 + 4) % 4];
}

// Kick-off hours cycle 13, 15, 18, 20 and back to 13; any other value enters the ring at 13.
static int next_hour(int h)
{
    switch (h) {
    case 13: return 15;
    case 15: return 18;
    case 18: return 20;
    default: return 13;
    }
}

void zv_setup_input(int referee)
{
    zv_shell* s = zv_shell_get();
    zv_setup_state* st = &setup_state;
    zv_team_picker* picker = st->active_side == 0 ? zv_picker_home() : zv_picker_away();
    // The referee screen has no mode row, so it has five rows against six.
    int rows = referee ? 5 : 6;
    if (st->squad != -1) {
        if (zv_input_confirm() || kbd_key_pressed(SCAN_ESC) || kbd_key_pressed(SCAN_I)) {
            st->squad = -1;
            zv_sfx_tick();
        }
        return;
    }
    // A row out of range, such as row 5 kept from the friendly screen when the referee screen
    // opens, is moved to the last row.
    if (st->row >= rows || st->row < 0)
        st->row = rows - 1;
    // The edits below stay on the picker chosen above: TAB moves only the next frame's.
    if (kbd_key_pressed(SCAN_TAB)) {
        st->active_side = 1 - st->active_side;
        zv_sfx_tick();
    }
    zv_input_rows(&st->row, rows);
    // Left and right step the current row by one, page up and down by ten; each key is polled
    // once, and every pressed one is applied in turn.
    const int steps[4] = {-1, +1, -10, +10};
    const int keys[4] = {zv_input_left(), zv_input_right(), kbd_key_pressed(SCAN_PGUP),
                         kbd_key_pressed(SCAN_PGDN)};
    for (int k = 0; k < 4; k++) {
        if (keys[k]) {
            zv_picker_edit(picker, st->row, steps[k]);
            zv_sfx_tick();
        }
    }
    if (kbd_key_pressed(SCAN_I)) {
        st->squad = picker->club;
        zv_sfx_tick();
    }
    // The atlas opens at this picker's confederation and league, and returns to whichever set-up
    // screen called it.
    if (kbd_key_pressed(SCAN_W))
        zv_open_atlas(referee ? ZV_SCR_REF_SETUP : ZV_SCR_FRIENDLY_SETUP, picker->confed,
                      picker->league);
    if (kbd_key_pressed(SCAN_T)) {
        // The match length lives in the shell state, so the value stepped here is the one the
        // match starts and other screens use.
        s->setup_minutes = zv_setup_minutes_step(s->setup_minutes, 1);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(SCAN_G)) {
        st->weather = (st->weather + 1) % 4;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(SCAN_K)) {
        st->hour = next_hour(st->hour);
        zv_sfx_tick();
    }
    // Extra time is a friendly setting only; the referee start never passes it to the match.
    if (!referee && kbd_key_pressed(SCAN_E)) {
        s->setup_extra_time = s->setup_extra_time == 0 ? 1 : 0;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(SCAN_R)) {
        // The seed mixes the UI clock in milliseconds with the engine tick count; the away club
        // takes a second value derived from it by *7+19, so one key press picks both sides.
        uint32_t seed = (uint32_t)(int64_t)(s->ui_time * 1000.0f) ^
                        (uint32_t)engine_timer()->cur_ticks;
        zv_picker_set_club(zv_picker_home(), (int)seed);
        zv_picker_set_club(zv_picker_away(), (int)(seed * 7u + 19u));
        zv_sfx_tick();
    }
    // Each start sets up the match and switches to the match screen.
    if (zv_input_confirm()) {
        if (referee)
            zv_start_quick_referee_match();
        else
            zv_start_friendly_match();
    }
    // A return pressed with confirm wins: the match stays set up but is not shown.
    if (kbd_key_pressed(SCAN_ESC)) {
        s->screen = referee ? ZV_SCR_REF_MENU : ZV_SCR_MAIN_MENU;
        zv_sfx_tick();
    }
}

// The match keeps its own copies of the three switches, taken when it starts.
void zv_setup_copy_options(zv_match* m)
{
    const zv_options* o = zv_options_get();
    m->opt_replays = o->goal_replays;
    m->opt_radar = o->radar;
    m->opt_momentum = o->momentum_bar;
}

// Clears pause, the substitutions overlay and the saved highlight slot left by an earlier match;
// shell_draw reads paused and sub_open on the match screen.
void zv_setup_enter_match(zv_match* m)
{
    zv_shell* s = zv_shell_get();
    zv_setup_copy_options(m);
    s->paused = 0;
    s->sub_open = 0;
    s->last_hgl_slot = -1;
    s->screen = ZV_SCR_MATCH;
}

void zv_start_friendly_match()
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    const zv_team_picker* home = zv_picker_home();
    const zv_team_picker* away = zv_picker_away();
    // Both mode flags are cleared; the full-time report draw takes manager_match as its career
    // flag.
    s->manager_match = 0;
    s->referee_match = 0;
    zv_sim_init(m, zv_shell_world(), home->club, away->club, home->formation, away->formation,
                home->controller, away->controller, s->setup_minutes, s->setup_extra_time);
    zv_sim_set_conditions(m, setup_state.weather, setup_state.hour, 0);
    // Two international sides get level 3 with extra time or 1 without; club sides get 1 only with
    // extra time, else the level zv_sim_init set stays.
    if (home->confed == CONFED_INTERNATIONAL && away->confed == CONFED_INTERNATIONAL)
        m->competition_level = s->setup_extra_time ? 3 : 1;
    else if (s->setup_extra_time)
        m->competition_level = 1;
    zv_setup_enter_match(m);
}

void zv_start_quick_referee_match()
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    const zv_team_picker* home = zv_picker_home();
    const zv_team_picker* away = zv_picker_away();
    s->manager_match = 0;
    s->referee_match = 0;
    // The referee start takes the home picker's confederation and the shared minutes, but no
    // formations, controllers or extra time.
    zv_sim_init_referee(m, zv_shell_world(), home->club, away->club, home->confed, 2, 0.85f,
                        s->setup_minutes);
    // Weather and hour come from the shared set-up state as in the friendly; the third value is 0
    // in both starts.
    zv_sim_set_conditions(m, setup_state.weather, setup_state.hour, 0);
    zv_setup_enter_match(m);
}

// ---------------------------------------------------------------------------
// Drawing.

static const char* const row_labels[6] = {"REGION", "NATION", "LEAGUE", "TEAM", "TACTIC", "MODE"};
// Indexed by the picker's controller 0..2; any other value is drawn as SIM.
static const char* const mode_names[3] = {"PLAY+COACH", "COACH ONLY", "CPU"};

// With the logo sprite the title is split either side of it; without it one plain title is drawn
// instead.
static void draw_logo_header(uint8_t* buffer, const char* left, const char* right,
                             const char* plain)
{
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    if (logo && logo->pixels) {
        zv_sprite_blit(buffer, 112, 0, logo, 1);
        gfx_text8(buffer, 8, 16, left, 121);
        gfx_text8(buffer, 224, 16, right, 121);
    } else {
        gfx_text8(buffer, 64, 14, plain, 121);
    }
}

void zv_ui_team_picker_panel(uint8_t* buffer, const zv_world* world, const zv_team_picker* p,
                             int x0, int x1, const char* title, int active, int row, int referee)
{
    if (!buffer || !p)
        return;
    gfx_fill_rect(buffer, x0, 44, x1, 188, 227);
    // Only the active picker gets the highlighted frame, and only it shows the row highlight
    // below.
    gfx_draw_frame(buffer, x0, 44, x1, 188, active ? 121 : 240);
    gfx_draw_frame(buffer, x0 + 1, 45, x1 - 1, 187, 71);
    if (title && title[0])
        gfx_text5(buffer, x0 + 6, 49, title, active ? 121 : 255);
    const zv_club* club = zv_world_club(world, p->club);
    char text[96];
    // The crest and rating go in the top right corner only when the picker's club exists.
    if (club) {
        zv_ui_draw_crest(buffer, x1 - 44, 47, p->club, club->home_kit[0], club->home_kit[1],
                         club->home_kit[2]);
        snprintf(text, sizeof text, "%d", club->rating);
        gfx_text8(buffer, x1 - 24, 50, text, 125);
    }
    const zv_confed* confed = zv_world_confed(world, p->confed);
    const zv_nation* nation = zv_world_nation(world, p->nation);
    const zv_league* league = zv_world_league(world, p->league);
    // Rows sit 20 pixels apart from y 61: row 2 highlights 101..118, with its label at 103 and its
    // value at 110.
    int rows = referee ? 5 : 6;
    for (int i = 0; i < rows; i++) {
        const char* value = "---";
        switch (i) {
        case 0: value = confed ? confed->abbr : "---"; break;
        case 1: value = nation ? nation->name : "---"; break;
        case 2: value = league ? league->name : "---"; break;
        case 3: value = club ? club->name : "---"; break;
        case 4:
            // A formation outside 0..FORMATION_COUNT-1 shows as ---, so zv_formation_name only
            // gets indexes in range.
            value = p->formation >= 0 && p->formation < FORMATION_COUNT
                        ? zv_formation_name((unsigned)p->formation)
                        : "---";
            break;
        case 5:
            value = p->controller >= 0 && p->controller <= 2 ? mode_names[p->controller] : "SIM";
            break;
        }
        int selected = active && i == row;
        if (selected)
            gfx_fill_rect(buffer, x0 + 3, 20 * i + 61, x1 - 3, 20 * i + 78, 81);
        gfx_text5(buffer, x0 + 6, 20 * i + 63, row_labels[i], selected ? 121 : 88);
        snprintf(text, sizeof text, "< %.18s >", value);
        gfx_text5(buffer, x0 + 6, 20 * i + 70, text, selected ? 255 : 247);
    }
    // Referee panels name the tenth squad entry as the star, cut to 14 characters.
    if (referee && club) {
        snprintf(text, sizeof text, "STAR:%.14s", club->players[9].name);
        gfx_text5(buffer, x0 + 6, 168, text, 50);
    }
}

void zv_ui_squad_sheet(uint8_t* buffer, const zv_world* world, int club_index)
{
    const zv_club* club = zv_world_club(world, club_index);
    // Nothing is drawn for a club index the world does not resolve.
    if (!buffer || !club)
        return;
    gfx_panel(buffer, 12, 8, 308, 230, 0, 121, 88);
    zv_ui_draw_crest(buffer, 18, 14, club_index, club->home_kit[0], club->home_kit[1],
                     club->home_kit[2]);
    char text[96];
    snprintf(text, sizeof text, "%.22s (%s)", club->name, club->abbr);
    gfx_text8(buffer, 36, 14, text, 121);
    const zv_league* league = zv_world_league(world, club->league);
    snprintf(text, sizeof text, "%.17s | OVR:%d | $%uK | %s", league ? league->name : "---",
             club->rating, (unsigned)club->wealth, zv_formation_name(club->formation));
    gfx_text5(buffer, 36, 25, text, 125);
    gfx_line(buffer, 18, 34, 302, 34, 240);
    gfx_text5(buffer, 20, 37, "#  RL NAME         AG PA SH SP FI  ROLE", 88);
    for (int j = 0; j < SQUAD_SIZE; j++) {
        const zv_player* p = &club->players[j];
        // Eight pixels per player plus two after the XI and two more after the bench: entry 12 (j
        // 11) lands at 135 and entry 17 (j 16) at 177, each divider one pixel above.
        int y = 45 + 8 * j + (j >= 11 ? 2 : 0) + (j >= 16 ? 2 : 0);
        if (j == 11)
            gfx_line(buffer, 18, y - 1, 302, y - 1, 117);
        if (j == 16)
            gfx_line(buffer, 18, y - 1, 302, y - 1, 88);
        // Entries 1-11 are the XI, 12-16 the bench and the rest reserves, as the footer says; the
        // first entry gets a colour of its own.
        const char* role = j <= 10 ? "XI " : j <= 15 ? "BN " : "RES";
        snprintf(text, sizeof text, "%2d %s %-12.12s %2d  %d  %d  %d  %d  %s", j + 1,
                 zv_position_code(p->position), p->name, p->age, p->skills[0], p->skills[1],
                 p->skills[5], p->skills[6], role);
        int colour = j == 0 ? 117 : j <= 10 ? 255 : j <= 15 ? 247 : 88;
        gfx_text5(buffer, 20, y, text, colour);
    }
    gfx_text5(buffer, 48, 219, "1-11:XI 12-16:BN 17-20:RES | ESC:CLOSE", 121);
}

void zv_ui_draw_match_setup(uint8_t* buffer, const zv_world* world, const zv_team_picker* home,
                            const zv_team_picker* away, int active_side, int row, int minutes,
                            int extra_time, int referee, int squad_club, int weather, int hour)
{
    if (!buffer)
        return;
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 42, 0);
    draw_logo_header(buffer, referee ? "REFEREE" : "FRIENDLY", "MATCH",
                     referee ? "QUICK REFEREE MATCH" : "FRIENDLY MATCH SETUP");
    zv_ui_team_picker_panel(buffer, world, home, 6, 156, referee ? "HOME (CPU)" : "HOME (P1)",
                            active_side == 0, row, referee);
    zv_ui_team_picker_panel(buffer, world, away, 164, 314, referee ? "AWAY (CPU)" : "AWAY (P2)",
                            active_side == 1, row, referee);
    gfx_panel(buffer, 6, 191, 314, 214, 0, 88, 233);
    char text[96];
    // The referee line shows the full weather name and the squad key; the friendly line shows
    // extra time and the short weather code instead.
    if (referee)
        snprintf(text, sizeof text, "T:%dM(FULL) G:%-5s K:%02d:00 I:SQD R:RND", minutes,
                 zv_weather_name(weather), hour);
    else
        snprintf(text, sizeof text, "T:%dM(FULL) E:%s G:%-4s K:%02d:00 R:RND", minutes,
                 extra_time ? "ON" : "OF", zv_weather_code(weather), hour);
    gfx_text5(buffer, 10, 199, text, 125);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "L/R:EDIT  TAB:SIDE  G:WTHR  K:HOUR  I:SQD", 247);
    gfx_text5(buffer, 6, 231, "FIRE/ENTER:KICK OFF  W:ATLAS  ESC:BACK", 121);
    // The squad sheet is drawn last, over the whole screen, only when squad_club names a club.
    if (zv_world_club(world, squad_club))
        zv_ui_squad_sheet(buffer, world, squad_club);
}
