// ref_slots.cpp -- the referee save slots (screen 20): the four slot summaries, saving the
// running career into one (save mode, from the hub) or loading one (both modes).
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/ref_save.h"
#include "game/career/savefile.h"
#include "game/shell/gamepad.h"
#include "game/shell/ref_screens.h"
#include "game/shell/shell.h"
#include "game/shell/slot_screen.h"

// Runs the referee save-slot screen over four slots. The cursor wraps over 0..3. Confirm saves or
// loads depending on the mode, L always loads, and Escape refreshes the saves-found flag and goes
// back to the screen recorded by zv_ref_slots_open. A successful save rescans the summaries, so
// the drawn row updates at once. A successful load enters the hub on its first entry. Drawing
// turns each valid save header into three text lines for the shared slot-screen renderer.
static const int SLOT_SCAN_ESC = 0x01;
static const int SLOT_SCAN_L = 0x26;

static void slot_save(zv_shell* s)
{
    int slot = s->slot_cursor;
    if (zv_ref_save(slot, zv_shell_referee(), zv_shell_world())) {
        zv_scan_referee_slots();
        // The message counts slots from 1, while the file name uses the 0-based index: cursor 2
        // prints "SLOT 3 (REF_2.SAV)".
        snprintf(s->slot_status, sizeof s->slot_status, "REF CAREER SAVED TO SLOT %d (REF_%d.SAV)!",
                 slot + 1, slot);
        zv_sfx_play(ZV_SFX_CHEER, 0.45f);
    } else {
        snprintf(s->slot_status, sizeof s->slot_status, "ERROR: COULD NOT WRITE SLOT %d!",
                 slot + 1);
    }
}

// A failed load keeps the slot screen open and only sets the status line.
static void slot_load(zv_shell* s)
{
    int slot = s->slot_cursor;
    if (zv_ref_load(slot, zv_shell_referee(), zv_shell_world())) {
        zv_ref_ui_get()->hub_cursor = 0;
        s->leave_open = 0;
        zv_sfx_play(ZV_SFX_WHISTLE, 0.55f);
        s->screen = ZV_SCR_REF_HUB;
    } else {
        snprintf(s->slot_status, sizeof s->slot_status, "SLOT %d IS EMPTY OR INVALID!", slot + 1);
    }
}

void zv_ref_slots_input()
{
    zv_shell* s = zv_shell_get();
    // A cursor outside 0..3 is reset to the first slot before it is used.
    if (s->slot_cursor < 0 || s->slot_cursor > 3)
        s->slot_cursor = 0;
    if (zv_input_up()) {
        // Adding 3 mod 4 moves up with wrap-around: slot 0 goes to slot 3.
        s->slot_cursor = (s->slot_cursor + 3) % 4;
        zv_sfx_tick();
    }
    if (zv_input_down()) {
        s->slot_cursor = (s->slot_cursor + 1) % 4;
        zv_sfx_tick();
    }
    if (zv_input_confirm()) {
        if (s->slot_save_mode)
            slot_save(s);
        else
            slot_load(s);
        // Once a load has switched screens, the L and Escape keys are not applied on behalf of the
        // new screen.
        if (s->screen != ZV_SCR_REF_SLOTS)
            return;
    }
    if (kbd_key_pressed(SLOT_SCAN_L)) {
        slot_load(s);
        if (s->screen != ZV_SCR_REF_SLOTS)
            return;
    }
    if (kbd_key_pressed(SLOT_SCAN_ESC)) {
        // The flag is refreshed on leaving, so the menu and creation screens reflect any save just
        // written.
        s->referee_saves_found = zv_ref_any_save();
        s->screen = s->slot_return;
    }
}

static const zv_slot_screen ref_slot_screen = {
    "REFEREE SAVE / LOAD SLOTS", "LOAD REFEREE CAREER", "REF_", "[ EMPTY REFEREE SLOT ]",
    "SELECT A REFEREE SLOT AND PRESS ENTER"};

void zv_ui_draw_ref_slots(uint8_t* buffer, const zv_ref_save_header* slots, int selected,
                          int save_mode, const char* status)
{
    zv_slot_row rows[4];
    for (int i = 0; i < 4; i++) {
        const zv_ref_save_header* h = slots ? &slots[i] : nullptr;
        zv_slot_row* r = &rows[i];
        // A null slot array counts as empty, and only rows in the saved state get text.
        r->state = h ? h->valid : ZV_SLOT_EMPTY;
        if (r->state != ZV_SLOT_SAVED)
            continue;
        snprintf(r->lines[0], sizeof r->lines[0], "SLOT %d: %.11s | %.7s (S%d)", i + 1,
                 h->name[0] ? h->name : "REFEREE", h->confed, (int)h->season);
        // A negative grade is shown as 0.0. Otherwise 74 prints as "7.4".
        int grade = h->grade_x10 > 0 ? h->grade_x10 : 0;
        snprintf(r->lines[1], sizeof r->lines[1], "PTS:%d  MATCHES:%d  AVG:%d.%d/10",
                 (int)h->points, (int)h->matches, grade / 10, grade % 10);
        snprintf(r->lines[2], sizeof r->lines[2], "FIFA:%s (%d PTS) [OK]",
                 h->badge ? "BADGED" : "LOCKED", (int)h->intl_points);
    }
    zv_ui_draw_slot_screen(buffer, &ref_slot_screen, rows, selected, save_mode, status);
}
