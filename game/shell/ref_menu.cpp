// ref_menu.cpp -- the referee menu (screen 13) and the referee career creation (screen 15): the
// referee screens' shared state, the name presets, and starting a career.
#include <cstdio>
#include <cstring>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/gamepad.h"
#include "game/shell/name_entry.h"
#include "game/shell/ref_screens.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

// Holds the one zv_ref_ui that every referee screen reaches through zv_ref_ui_get, and runs the
// referee menu and the career-creation screen. The menu's four entries lead to a quick match
// setup, creation, the slot screen in load mode, or the title. Creation has three rows (name,
// confederation, match length), edited with arrows or stick on any row, or with typed letters on
// the name row and W/A/S/D on the others. start_career builds the career from those row values and
// the shell's match minutes, then enters the hub. zv_ref_slots_open is shared with the hub and
// creation screens: it rescans the slots and records where Escape should return.
static zv_ref_ui ref_ui;

static const int MENU_SCAN_ESC = 0x01;
static const int MENU_SCAN_UP = 0x48;
static const int MENU_SCAN_DOWN = 0x50;
static const int MENU_SCAN_LEFT = 0x4B;
static const int MENU_SCAN_RIGHT = 0x4D;
static const int MENU_SCAN_W = 0x11;
static const int MENU_SCAN_A = 0x1E;
static const int MENU_SCAN_S = 0x1F;
static const int MENU_SCAN_D = 0x20;
static const int MENU_SCAN_L = 0x26;

// Invented officials' surnames, then the generic one.
static const char* const ref_presets[8] = {"TARVELLO", "QUENNARD", "BRASKOV", "MELLIVAR",
                                           "OSTRANDE", "KIRVASSEN", "DUVALLIN", "REF PRO"};

zv_ref_ui* zv_ref_ui_get() { return &ref_ui; }

// snprintf always terminates, so a long name is cut to the buffer's 19 characters.
static void copy_name(const char* from)
{
    snprintf(ref_ui.name, sizeof ref_ui.name, "%s", from);
}

void zv_ref_ui_reset()
{
    // Value-initialising zeroes every cursor and index before the first preset's name is copied
    // in.
    ref_ui = zv_ref_ui{};
    copy_name(ref_presets[0]);
}

const char* zv_ref_preset_name(int index)
{
    // Wraps any index, negative ones included: -1 gives ((-1 % 8) + 8) % 8 = 7, the generic name,
    // and 9 gives 1.
    return ref_presets[((index % 8) + 8) % 8];
}

void zv_cycle_referee_preset(int step)
{
    zv_name_preset_step(&ref_ui.preset, step, ref_presets, ref_ui.name);
}

void zv_ref_menu_enter(int saves_found)
{
    zv_shell* s = zv_shell_get();
    // The flag stays on the shell, so the menu drawing can dim the load entry when no saves exist.
    s->referee_saves_found = saves_found;
    ref_ui.menu_cursor = 0;
    s->screen = ZV_SCR_REF_MENU;
}

void zv_ref_slots_open(int save_mode, int slot, int return_screen)
{
    zv_shell* s = zv_shell_get();
    // Slots are rescanned on every opening, so the summaries match the disk. The cleared status
    // keeps an old message from showing.
    zv_scan_referee_slots();
    s->slot_save_mode = save_mode;
    s->slot_cursor = slot;
    s->slot_return = return_screen;
    s->slot_status[0] = 0;
    s->screen = ZV_SCR_REF_SLOTS;
}

void zv_ref_menu_input()
{
    zv_shell* s = zv_shell_get();
    // Escape is checked after confirm without a return, so it overrides any screen chosen by
    // confirm in the same frame.
    zv_input_rows(&ref_ui.menu_cursor, 4);
    if (zv_input_confirm()) {
        switch (ref_ui.menu_cursor) {
        case 0: zv_setup_open_referee(); break;
        case 1:
            // Saves are rescanned before creation, so its hint about the L key reflects the disk.
            s->referee_saves_found = zv_ref_any_save();
            ref_ui.create_row = 0;
            s->screen = ZV_SCR_REF_NEW;
            zv_sfx_play(ZV_SFX_WHISTLE, 0.45f);
            break;
        case 2: zv_ref_slots_open(0, 0, ZV_SCR_REF_MENU); break;
        default: s->screen = ZV_SCR_MAIN_MENU; break;
        }
    }
    if (kbd_key_pressed(MENU_SCAN_ESC))
        s->screen = ZV_SCR_MAIN_MENU;
}

// Row 0 cycles the presets, and row 1 wraps the confederation over 0..5, with +6 keeping the sum
// non-negative: 0 stepped by -1 gives 5. Any other row steps the shell's match minutes.
static void edit_row(int step)
{
    zv_shell* s = zv_shell_get();
    if (ref_ui.create_row == 0)
        zv_cycle_referee_preset(step);
    else if (ref_ui.create_row == 1)
        ref_ui.create_confed = (ref_ui.create_confed + step + 6) % 6;
    else
        s->setup_minutes = zv_setup_minutes_step(s->setup_minutes, step);
    zv_sfx_tick();
}

static void start_career()
{
    zv_shell* s = zv_shell_get();
    // An empty name becomes "REFEREE" before the career is created.
    if (!ref_ui.name[0])
        copy_name("REFEREE");
    zv_ref_career_new(zv_shell_referee(), zv_shell_world(), ref_ui.create_confed,
                      s->setup_minutes, ref_ui.name);
    // The hub opens on its first entry with the leave dialog closed.
    ref_ui.hub_cursor = 0;
    s->leave_open = 0;
    s->screen = ZV_SCR_REF_HUB;
    zv_sfx_play(ZV_SFX_WHISTLE, 0.55f);
}

void zv_ref_new_input()
{
    zv_shell* s = zv_shell_get();
    if (kbd_key_pressed(MENU_SCAN_UP) || zv_input_stick(1, -1)) {
        // Adding 2 mod 3 moves up with wrap-around: row 0 goes to row 2.
        ref_ui.create_row = (ref_ui.create_row + 2) % 3;
        zv_sfx_tick();
    } else if (kbd_key_pressed(MENU_SCAN_DOWN) || zv_input_stick(1, 1)) {
        ref_ui.create_row = (ref_ui.create_row + 1) % 3;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(MENU_SCAN_LEFT) || zv_input_stick(0, -1))
        edit_row(-1);
    if (kbd_key_pressed(MENU_SCAN_RIGHT) || zv_input_stick(0, 1))
        edit_row(+1);
    // On the name row, letters go into the name, so the W/A/S/D and L shortcuts are read only on
    // the other rows. A nonzero result from the name input starts the career.
    if (ref_ui.create_row == 0) {
        if (zv_name_row_input(ref_ui.name)) {
            start_career();
            return;
        }
    } else {
        if (kbd_key_pressed(MENU_SCAN_W)) {
            ref_ui.create_row = (ref_ui.create_row + 2) % 3;
            zv_sfx_tick();
        } else if (kbd_key_pressed(MENU_SCAN_S)) {
            ref_ui.create_row = (ref_ui.create_row + 1) % 3;
            zv_sfx_tick();
        }
        // The row is checked again because W can move row 1 up to row 0 in this same frame, where
        // A or D must not cycle presets.
        if (ref_ui.create_row != 0 && kbd_key_pressed(MENU_SCAN_A))
            edit_row(-1);
        if (ref_ui.create_row != 0 && kbd_key_pressed(MENU_SCAN_D))
            edit_row(+1);
        if (kbd_key_pressed(MENU_SCAN_L)) {
            zv_ref_slots_open(0, 0, ZV_SCR_REF_NEW);
            return;
        }
        if (zv_input_confirm()) {
            start_career();
            return;
        }
    }
    // Escape leaves creation for the referee menu without creating anything.
    if (kbd_key_pressed(MENU_SCAN_ESC))
        s->screen = ZV_SCR_REF_MENU;
}

// ---------------------------------------------------------------------------
// Drawing.

static void draw_logo(uint8_t* buffer, int y)
{
    // The logo is drawn only when its sprite has pixels loaded.
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    if (logo && logo->pixels)
        zv_sprite_blit(buffer, 112, y, logo, 1);
}

static const char* const menu_labels[4] = {"QUICK REFEREE MATCH", "NEW REFEREE CAREER",
                                           "LOAD REFEREE CAREER", "BACK TO TITLE"};

void zv_ui_draw_ref_intro(uint8_t* buffer, int cursor, int saves_found, float ui_time)
{
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 44, 0);
    draw_logo(buffer, 1);
    gfx_text8(buffer, 10, 16, "REFEREE", 121);
    gfx_text8(buffer, 224, 16, "MODE", 121);
    gfx_panel(buffer, 16, 48, 304, 102, 227, 117, 88);
    gfx_text5(buffer, 26, 56, "BE THE MIDDLE REFEREE ON THE PITCH!", 121);
    gfx_text5(buffer, 26, 68, "- WATCH TACKLES, BOX DIVES & LINESMEN FLAGS", 255);
    gfx_text5(buffer, 26, 78, "- BLOW WHISTLE (FIRE) OR WAVE PLAY ON (P)", 125);
    gfx_text5(buffer, 26, 88, "- WRONG CALLS COST CONTINENTAL REF POINTS!", 148);
    // Toggles six times per second: ui_time 0.2 gives 1 (odd), and 0.4 gives 2 (even).
    int blink = ((int)(ui_time * 6.0f)) & 1;
    for (int i = 0; i < 4; i++) {
        int y = 116 + 24 * i;
        if (i == cursor) {
            gfx_fill_rect(buffer, 52, y - 6, 268, y + 13, 81);
            gfx_draw_frame(buffer, 52, y - 6, 268, y + 13, blink ? 121 : 117);
            gfx_draw_frame(buffer, 53, y - 5, 267, y + 12, 71);
            gfx_text8(buffer, 38, y, ">", 121);
            gfx_text8(buffer, 72, y, menu_labels[i], 121);
        } else {
            gfx_fill_rect(buffer, 52, y - 6, 268, y + 13, 227);
            gfx_draw_frame(buffer, 52, y - 6, 268, y + 13, 240);
            gfx_draw_frame(buffer, 53, y - 5, 267, y + 12, 71);
            // Without saves, the load entry is only dimmed; the menu input still lets it be
            // chosen.
            gfx_text8(buffer, 72, y, menu_labels[i], i == 2 && !saves_found ? 240 : 255);
        }
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 16, 226, "UP/DN:SELECT   FIRE/ENTER:CONFIRM   ESC:BACK", 121);
}

void zv_ui_draw_ref_new(uint8_t* buffer, const zv_world* world, int confed, int minutes,
                        int row, int saves_found, const char* name, float ui_time)
{
    char line[64];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 42, 0);
    draw_logo(buffer, 0);
    gfx_text8(buffer, 8, 16, "REFEREE", 121);
    gfx_text8(buffer, 220, 16, "CAREER", 121);
    gfx_panel(buffer, 16, 46, 304, 182, 227, 117, 88);
    // Top edge of each row's highlight bar. Each bar is 24 pixels tall.
    static const int bar_y[3] = {52, 82, 112};
    for (int i = 0; i < 3; i++)
        if (i == row)
            gfx_fill_rect(buffer, 22, bar_y[i], 298, bar_y[i] + 24, 81);
    gfx_text5(buffer, 28, 55, "REFEREE NAME (TYPE OR L/R PRESET)", row == 0 ? 121 : 88);
    char typed[24];
    zv_name_with_cursor(typed, sizeof typed, name ? name : "", row == 0, ui_time);
    snprintf(line, sizeof line, "[ %s ]", typed);
    gfx_text8(buffer, 28, 65, line, 255);
    gfx_text5(buffer, 28, 85, "HOME CONFEDERATION (STARTS AT 100 PTS)", row == 1 ? 121 : 88);
    const zv_confed* c = zv_world_confed(world, confed);
    snprintf(line, sizeof line, "< %s (%s) >", c ? c->name : "EUROPE", c ? c->abbr : "UEFA");
    gfx_text8(buffer, 28, 95, line, 255);
    gfx_text5(buffer, 28, 115, "MATCH LENGTH (FULL MATCH)", row == 2 ? 121 : 88);
    // Shows half the minutes as well: 90 minutes prints "45.0M/H".
    snprintf(line, sizeof line, "< %d MIN (%.1fM/H) >", minutes, minutes * 0.5);
    gfx_text8(buffer, 28, 125, line, 255);
    gfx_text5(buffer, 28, 144, "SEPARATE POINTS FOR ALL 6 CONTINENTS:", 121);
    gfx_text5(buffer, 28, 155, "UEFA, CONMEBOL, CONCACAF, CAF, AFC, OFC", 125);
    gfx_text5(buffer, 28, 166, "REACH 320+ PTS & 220+ TOP-2 AVG FOR FIFA!", 50);
    gfx_panel(buffer, 16, 186, 304, 212, 0, 88, 233);
    // The hint depends on the row first and then on whether saves were found.
    if (row == 0)
        gfx_text5(buffer, 24, 195, "TYPE YOUR NAME (A-Z/BKSP) OR L/R PRESET!", 121);
    else if (saves_found)
        gfx_text5(buffer, 24, 195, "SAVED REF CAREERS FOUND! PRESS (L) FOR SLOTS", 50);
    else
        gfx_text5(buffer, 24, 195, "PROVE YOUR EYE TO EARN ELITE ASSIGNMENTS!", 125);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 10, 226, "UP/DN:ROW  TYPE/L/R:EDIT  ENTER:START  L:SLOTS", 121);
}
