// career_new.cpp -- the manager career creation screen: the manager's name (typed or a preset),
// a modest starting club from the first six confederations, the style and the match length;
// starting the career opens the hub.
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/career.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/name_entry.h"
#include "game/shell/pickers.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

// Drives the manager career creation form: row 0 holds the manager's name, rows 1 to 6 edit the
// shared career team picker, the controller mode and the match length. zv_career_new_input moves
// the row and sends left/right either to the preset cycler or to zv_career_setup_edit with the row
// minus one, which handles region, nation and league and passes club, style and length on to
// zv_career_setup_edit_more. After region, nation or league changes, new_club_check swaps a club
// that is not modest for the league's weakest. Starting builds the career from the picker and
// opens the hub; zv_ui_draw_career_new paints the form from the same state.
enum {
    NEW_ESC = 0x01, NEW_W = 0x11, NEW_R = 0x13,
    NEW_A = 0x1E, NEW_S = 0x1F, NEW_D = 0x20, NEW_L = 0x26, NEW_UP = 0x48, NEW_PGUP = 0x49,
    NEW_LEFT = 0x4B, NEW_RIGHT = 0x4D, NEW_DOWN = 0x50, NEW_PGDN = 0x51
};

// Entry 0 is the default; the rest are invented given names.
const char* const zv_manager_presets[8] = {"BOSS", "ORVEN", "TALVIK", "BRENO", "KASPAR",
                                           "IDRIM", "MALO", "VESKO"};

static const char* const new_labels[7] = {"MANAGER NAME", "REGION", "NATION", "LEAGUE",
                                          "HUMBLE CLUB", "STYLE", "MATCH LEN (FULL)"};

// Records whether saves exist, which picks the hint line, and restarts on the name row.
void zv_career_creation_enter(int saves_found)
{
    zv_shell* s = zv_shell_get();
    s->manager_saves_found = saves_found;
    zv_career_ui_get()->create_row = 0;
    s->screen = ZV_SCR_CAREER_NEW;
}

void zv_cycle_manager_preset(int step)
{
    zv_career_ui* u = zv_career_ui_get();
    // The preset index and the name buffer both go to zv_name_preset_step, so cycling writes the
    // chosen preset into manager_name.
    zv_name_preset_step(&u->manager_preset, step, zv_manager_presets, u->manager_name);
}

// A club a new manager may not take is replaced by the league's weakest.
static void new_club_check()
{
    // Nothing changes when the world has no clubs, the league does not resolve or the club is
    // already modest; an unresolved weakest club also leaves the pick as it was. The formation
    // follows the new club.
    const zv_world* w = zv_shell_world();
    zv_team_picker* p = zv_picker_career();
    if (w->n_clubs < 1 || !zv_world_league(w, p->league))
        return;
    if (zv_club_is_modest(w, p->club))
        return;
    int club = zv_league_weakest_club(w, p->league);
    const zv_club* weakest = zv_world_club(w, club);
    if (weakest) {
        p->club = club;
        p->formation = weakest->formation;
    }
}

void zv_career_setup_edit(int field, int step)
{
    const zv_world* w = zv_shell_world();
    zv_team_picker* p = zv_picker_career();
    if (field >= 3) {
        zv_career_setup_edit_more(field, step);
        return;
    }
    if (field == 0) {
        // Only the first six confederations are offered: with nine, the region still wraps over
        // 0..5, and -1 from 0 gives 5.
        int n = w->n_confeds < 6 ? w->n_confeds : 6;
        if (n <= 0)
            return;
        p->confed = ((p->confed + step) % n + n) % n;
        // The picker is normalized before the club check so the check sees a consistent league.
        zv_picker_normalize(p);
        new_club_check();
    } else if (field == 1 || field == 2) {
        zv_picker_cycle(p, field, step);
        if (w->n_clubs > 0)
            new_club_check();
    }
}

void zv_career_setup_edit_more(int field, int step)
{
    const zv_world* w = zv_shell_world();
    zv_team_picker* p = zv_picker_career();
    zv_shell* s = zv_shell_get();
    if (field == 3) {
        if (w->n_clubs < 1 || !zv_world_league(w, p->league))
            return;
        // Steps through the league's modest clubs only, from its first 256 clubs and at most 32
        // eligible ones.
        int32_t clubs[256];
        int32_t eligible[32];
        int n = zv_world_clubs_in_league(w, p->league, clubs, 256);
        int k = 0;
        for (int i = 0; i < n && k < 32; i++)
            if (zv_club_is_modest(w, clubs[i]))
                eligible[k++] = clubs[i];
        // With no modest club the ordinary check chooses the weakest instead.
        if (n <= 0 || k == 0) {
            new_club_check();
            return;
        }
        // A club not in the list leaves c at 0. With eligible [12, 40, 77], -1 from 40 gives 12
        // and +1 from 77 wraps to 12.
        int c = 0;
        for (int i = 0; i < k; i++)
            if (eligible[i] == p->club)
                c = i;
        p->club = eligible[((c + step) % k + k) % k];
        p->formation = zv_world_club(w, p->club)->formation;
    } else if (field == 4) {
        // The controller cycles 0, 1, 3 forwards and 0, 3, 1 backwards; any other value becomes 0.
        if (step > 0)
            p->controller = p->controller == 0 ? 1 : p->controller == 1 ? 3 : 0;
        else
            p->controller = p->controller == 0 ? 3 : p->controller == 3 ? 1 : 0;
    } else if (field == 5) {
        s->setup_minutes = zv_setup_minutes_step(s->setup_minutes, step);
    }
}

static void new_random_club()
{
    const zv_world* w = zv_shell_world();
    zv_team_picker* p = zv_picker_career();
    // Seeded from UI time and timer ticks; up to 64 club indices 37 apart are tried until one lies
    // in the first six confederations and is modest. If none does, the last try stays and
    // zv_career_picker_fix follows it.
    uint32_t seed = (uint32_t)(int64_t)(zv_shell_get()->ui_time * 1000.0f) ^
                    (uint32_t)engine_timer()->cur_ticks;
    for (int i = 0; i < 64; i++) {
        zv_picker_set_club(p, (int)(seed + 37u * (uint32_t)i));
        if (p->confed >= 0 && p->confed <= 5 && zv_club_is_modest(w, p->club))
            break;
    }
    zv_career_picker_fix();
    zv_sfx_tick();
}

static void new_start()
{
    zv_shell* s = zv_shell_get();
    zv_career_ui* u = zv_career_ui_get();
    // An empty name starts as BOSS, the same name the draw shows for an empty field.
    if (!u->manager_name[0])
        snprintf(u->manager_name, sizeof u->manager_name, "%s", "BOSS");
    const zv_team_picker* p = zv_picker_career();
    zv_career_new(zv_shell_career(), zv_shell_world(), p->club, p->controller, s->setup_minutes,
                  u->manager_name);
    u->hub_cursor = 0;
    s->leave_open = 0;
    s->screen = ZV_SCR_CAREER_HUB;
    zv_sfx_play(ZV_SFX_WHISTLE, 0.55f);
}

// Up and down wrap over seven rows, +6 modulo 7 being one row up. On the name row the letter
// commands below are not read, so W, S, A, D, R and L reach the name instead.
void zv_career_new_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_shell* s = zv_shell_get();
    if (kbd_key_pressed(NEW_UP) || zv_input_stick(1, -1)) {
        u->create_row = (u->create_row + 6) % 7;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(NEW_DOWN) || zv_input_stick(1, 1)) {
        u->create_row = (u->create_row + 1) % 7;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(NEW_LEFT) || zv_input_stick(0, -1)) {
        if (u->create_row == 0)
            zv_cycle_manager_preset(-1);
        else
            zv_career_setup_edit(u->create_row - 1, -1);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(NEW_RIGHT) || zv_input_stick(0, 1)) {
        if (u->create_row == 0)
            zv_cycle_manager_preset(1);
        else
            zv_career_setup_edit(u->create_row - 1, 1);
        zv_sfx_tick();
    }
    if (u->create_row == 0) {
        // On the name row, zv_name_row_input both edits the name and reports when to start the
        // career.
        if (zv_name_row_input(u->manager_name))
            new_start();
    } else {
        static const struct {
            uint8_t key;
            int step;
        } keys[4] = {{NEW_A, -1}, {NEW_D, 1}, {NEW_PGUP, -10}, {NEW_PGDN, 10}};
        if (kbd_key_pressed(NEW_W)) {
            u->create_row = (u->create_row + 6) % 7;
            zv_sfx_tick();
        }
        if (kbd_key_pressed(NEW_S)) {
            u->create_row = (u->create_row + 1) % 7;
            zv_sfx_tick();
        }
        for (int i = 0; i < 4; i++) {
            if (kbd_key_pressed(keys[i].key) && u->create_row > 0) {
                zv_career_setup_edit(u->create_row - 1, keys[i].step);
                zv_sfx_tick();
            }
        }
        if (kbd_key_pressed(NEW_R))
            new_random_club();
        if (kbd_key_pressed(NEW_L)) {
            zv_sfx_tick();
            zv_open_mgr_slots(0, ZV_SCR_CAREER_NEW);
        }
        // Confirm starts only while this screen is still shown, so a slots screen opened this
        // frame by L is not left for the hub.
        if (s->screen == ZV_SCR_CAREER_NEW && zv_input_confirm())
            new_start();
    }
    // ESC goes to the main menu only if nothing this frame switched screens already.
    if (s->screen == ZV_SCR_CAREER_NEW && kbd_key_pressed(NEW_ESC))
        s->screen = ZV_SCR_MAIN_MENU;
}

// Values that do not resolve show "---". The last row shows the full length and half of it per
// half: 90 gives "90M FULL (45.0M/H)".
static void new_value(char* out, int size, const zv_world* w, const zv_team_picker* p, int row,
                      int minutes)
{
    const zv_confed* confed = zv_world_confed(w, p->confed);
    const zv_nation* nation = zv_world_nation(w, p->nation);
    const zv_league* league = zv_world_league(w, p->league);
    const zv_club* club = zv_world_club(w, p->club);
    switch (row) {
    case 1: snprintf(out, size, "%s", confed ? confed->name : "---"); break;
    case 2: snprintf(out, size, "%s", nation ? nation->name : "---"); break;
    case 3:
        if (league)
            snprintf(out, size, "T%d %s", league->tier, league->name);
        else
            snprintf(out, size, "---");
        break;
    case 4: snprintf(out, size, "%s", club ? club->name : "---"); break;
    case 5:
        snprintf(out, size, "%s", p->controller == 1 ? "COACH ONLY (WATCH)"
                                  : p->controller == 3 ? "FULL SIM (INSTANT)" : "PLAY + COACH");
        break;
    default:
        snprintf(out, size, "%dM FULL (%.1fM/H)", minutes, (double)minutes * 0.5);
        break;
    }
}

void zv_ui_draw_career_new(uint8_t* buffer, const zv_world* world, const zv_team_picker* picker,
                           int row, int minutes, int saves_found, const char* name,
                           float ui_time)
{
    if (!buffer || !picker)
        return;
    char text[96];
    char value[64];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 42, 0);
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    // With the logo sprite loaded the title is split around it; otherwise a single line stands in.
    if (logo && logo->pixels) {
        zv_sprite_blit(buffer, 112, 0, logo, 1);
        gfx_text8(buffer, 8, 16, "HUMBLE", 121);
        gfx_text8(buffer, 224, 16, "CAREER", 121);
    } else {
        gfx_text8(buffer, 56, 14, "HUMBLE TRAINER CAREER", 121);
    }
    gfx_panel(buffer, 8, 44, 312, 189, 227, 117, 88);
    for (int r = 0; r < 7; r++) {
        // Rows are 19 pixels apart starting at y 56; the name row shows brackets, the others
        // arrows.
        int y = 56 + 19 * r;
        int selected = r == row;
        if (selected)
            gfx_fill_rect(buffer, 12, y - 8, 226, y + 8, 81);
        gfx_text5(buffer, 16, y - 7, new_labels[r], selected ? 121 : 88);
        if (r == 0) {
            zv_name_with_cursor(value, sizeof value, name, selected, ui_time);
            snprintf(text, sizeof text, "[ %.18s ]", value);
        } else {
            new_value(value, sizeof value, world, picker, r, minutes);
            snprintf(text, sizeof text, "< %.24s >", value);
        }
        gfx_text5(buffer, 16, y, text, selected ? 255 : 247);
    }
    // The card at the right appears only for a club that resolves.
    const zv_club* club = zv_world_club(world, picker->club);
    if (club) {
        gfx_panel(buffer, 232, 50, 306, 182, 71, 255, 81);
        zv_ui_draw_crest(buffer, 262, 58, picker->club, club->home_kit[0], club->home_kit[1],
                         club->home_kit[2]);
        gfx_text8(buffer, 256, 78, club->abbr, 121);
        snprintf(text, sizeof text, "OVR:%d", club->rating);
        gfx_text5(buffer, 240, 96, text, 255);
        snprintf(text, sizeof text, "$%uK", (unsigned)club->wealth);
        gfx_text5(buffer, 240, 108, text, 50);
        snprintf(text, sizeof text, "%.10s", name[0] ? name : "BOSS");
        gfx_text5(buffer, 240, 122, text, 121);
        gfx_text5(buffer, 240, 134, "REP:35", 148);
        gfx_text5(buffer, 240, 146, "HUMBLE", 125);
        gfx_text5(buffer, 240, 156, "TRAINER", 125);
        gfx_text5(buffer, 240, 169, zv_formation_name(club->formation), 88);
    }
    gfx_panel(buffer, 8, 192, 312, 214, 0, 88, 233);
    // The hint depends on the row first, then on whether saves were found.
    if (row == 0)
        gfx_text5(buffer, 14, 200, "TYPE NAME (A-Z / BKSP) OR L/R PRESET!", 121);
    else if (saves_found)
        gfx_text5(buffer, 14, 200, "SAVED CAREERS FOUND! PRESS (L) FOR SLOTS", 50);
    else
        gfx_text5(buffer, 14, 200, "START AS HUMBLE TRAINER (REP 35, OVR<=74)", 125);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 222, "UP/DN:ROW  TYPE/L/R:EDIT  R:RND  L:SLOTS", 247);
    gfx_text5(buffer, 8, 231, "ENTER/FIRE:START CAREER   ESC:TITLE", 121);
}
