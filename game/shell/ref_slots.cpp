// ref_slots.cpp -- the referee save slots (screen 20): the four slot summaries, saving the
// running career into one (save mode, from the hub) or loading one (both modes).
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/ref_save.h"
#include "game/present/toolkit.h"
#include "game/shell/gamepad.h"
#include "game/shell/ref_screens.h"
#include "game/shell/shell.h"

static const int SLOT_SCAN_ESC = 0x01;
static const int SLOT_SCAN_L = 0x26;

static void slot_save(zv_shell* s)
{
    int slot = s->slot_cursor;
    if (zv_ref_save(slot, zv_shell_referee(), zv_shell_world())) {
        zv_scan_referee_slots();
        snprintf(s->slot_status, sizeof s->slot_status, "REF CAREER SAVED TO SLOT %d (REF_%d.SAV)!",
                 slot + 1, slot);
        zv_sfx_play(ZV_SFX_CHEER, 0.45f);
    } else {
        snprintf(s->slot_status, sizeof s->slot_status, "ERROR: COULD NOT WRITE SLOT %d!",
                 slot + 1);
    }
}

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
    if (s->slot_cursor < 0 || s->slot_cursor > 3)
        s->slot_cursor = 0;
    if (zv_input_up()) {
        s->slot_cursor = (s->slot_cursor + 3) % 4;
        zv_sfx_play(ZV_SFX_TICK, 0.35f);
    }
    if (zv_input_down()) {
        s->slot_cursor = (s->slot_cursor + 1) % 4;
        zv_sfx_play(ZV_SFX_TICK, 0.35f);
    }
    if (zv_input_confirm()) {
        if (s->slot_save_mode)
            slot_save(s);
        else
            slot_load(s);
        if (s->screen != ZV_SCR_REF_SLOTS)
            return;
    }
    if (kbd_key_pressed(SLOT_SCAN_L)) {
        slot_load(s);
        if (s->screen != ZV_SCR_REF_SLOTS)
            return;
    }
    if (kbd_key_pressed(SLOT_SCAN_ESC)) {
        s->referee_saves_found = zv_ref_any_save();
        s->screen = s->slot_return;
    }
}

void zv_ui_draw_ref_slots(uint8_t* buffer, const zv_ref_save_header* slots, int selected,
                          int save_mode, const char* status)
{
    char line[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 22, 0);
    gfx_text8(buffer, 14, 7, save_mode ? "REFEREE SAVE / LOAD SLOTS" : "LOAD REFEREE CAREER", 121);
    for (int i = 0; i < 4; i++) {
        int y = 28 + 39 * i;
        int sel = i == selected;
        gfx_fill_rect(buffer, 10, y, 310, y + 34, sel ? 81 : 227);
        gfx_draw_frame(buffer, 10, y, 310, y + 34, sel ? 121 : 88);
        gfx_draw_frame(buffer, 11, y + 1, 309, y + 33, 71);
        const zv_ref_save_header* h = slots ? &slots[i] : nullptr;
        if (h && h->valid) {
            snprintf(line, sizeof line, "SLOT %d: %.11s | %.7s (S%d)", i + 1,
                     h->name[0] ? h->name : "REFEREE", h->confed, (int)h->season);
            gfx_text5(buffer, 16, y + 6, line, sel ? 121 : 255);
            int grade = h->grade_x10 > 0 ? h->grade_x10 : 0;
            snprintf(line, sizeof line, "PTS:%d  MATCHES:%d  AVG:%d.%d/10", (int)h->points,
                     (int)h->matches, grade / 10, grade % 10);
            gfx_text5(buffer, 16, y + 16, line, 125);
            snprintf(line, sizeof line, "FIFA:%s (%d PTS) [OK]", h->badge ? "BADGED" : "LOCKED",
                     (int)h->intl_points);
            gfx_text5(buffer, 16, y + 25, line, 50);
        } else {
            snprintf(line, sizeof line, "SLOT %d (REF_%d.SAV)", i + 1, i);
            gfx_text5(buffer, 16, y + 7, line, sel ? 121 : 247);
            gfx_text5(buffer, 16, y + 19, "[ EMPTY REFEREE SLOT ]", 240);
        }
    }
    gfx_fill_rect(buffer, 10, 188, 310, 212, 0);
    gfx_draw_frame(buffer, 10, 188, 310, 212, 117);
    gfx_draw_frame(buffer, 11, 189, 309, 211, 233);
    if (status && status[0])
        gfx_text5(buffer, 16, 197, status, 50);
    else
        gfx_text5(buffer, 16, 197,
                  save_mode ? "SELECT SLOT: ENTER TO SAVE OR L TO LOAD"
                            : "SELECT A REFEREE SLOT AND PRESS ENTER",
                  125);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 226,
              save_mode ? "UP/DN:SLOT  ENTER:SAVE  L:LOAD  ESC:BACK"
                        : "UP/DN:SLOT  ENTER/FIRE:LOAD  ESC:BACK",
              121);
}
