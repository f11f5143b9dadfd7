// career_ui.cpp -- name entry, the leave dialog both hubs draw, and the openings of the calendar
// and records screens (those screens' own input and drawing live with them; until they are in
// the build their ids show the shell's named panels).
#include "game/shell/career_ui.h"

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/present/toolkit.h"
#include "game/shell/shell.h"

static const int NAME_SCAN_BACKSPACE = 0x0E;
static const int NAME_MAX = 19;

// The keys a name is typed with, in the order they win when several go down together.
static const uint8_t name_scancodes[38] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x39, 0x0C};
static const char name_chars[39] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -";

int zv_name_entry(char* name)
{
    if (!name)
        return 0;
    int n = 0;
    while (n < NAME_MAX && name[n])
        n++;
    if (kbd_key_pressed(NAME_SCAN_BACKSPACE)) {
        if (n == 0)
            return 0;
        name[n - 1] = 0;
        return 1;
    }
    if (n >= NAME_MAX)
        return 0;
    for (int k = 0; k < 38; k++) {
        if (!kbd_key_pressed(name_scancodes[k]))
            continue;
        if (n == 0 && name_chars[k] == ' ')
            continue;
        name[n] = name_chars[k];
        name[n + 1] = 0;
        return 1;
    }
    return 0;
}

static const char* const leave_lines[3] = {"SAVE SLOTS BEFORE EXIT", "EXIT TO TITLE NOW",
                                           "CANCEL (STAY IN HUB)"};

void zv_ui_leave_career_dialog(uint8_t* buffer, int cursor)
{
    gfx_fill_rect(buffer, 46, 68, 274, 166, 0);
    gfx_draw_frame(buffer, 46, 68, 274, 166, 121);
    gfx_draw_frame(buffer, 47, 69, 273, 165, 143);
    gfx_text8(buffer, 76, 78, "LEAVE CAREER OFFICE?", 121);
    gfx_text5(buffer, 64, 92, "UNSAVED PROGRESS MAY BE LOST!", 148);
    for (int i = 0; i < 3; i++) {
        int y = 108 + 17 * i;
        if (i == cursor)
            gfx_fill_rect(buffer, 56, y - 2, 264, y + 10, 81);
        gfx_text5(buffer, 66, y, leave_lines[i], i == cursor ? 121 : 255);
    }
}

void zv_open_calendar(int mode, int return_screen)
{
    (void)mode;
    (void)return_screen;
    zv_shell_get()->screen = ZV_SCR_CALENDAR;
    zv_sfx_play(ZV_SFX_TICK, 0.35f);
}

void zv_open_ref_records(int return_screen, int history_count)
{
    zv_shell* s = zv_shell_get();
    s->records_return = return_screen;
    s->records_scroll = (history_count > 8 ? history_count : 8) - 8;
    s->screen = ZV_SCR_REF_RECORDS;
    zv_sfx_play(ZV_SFX_TICK, 0.35f);
}
