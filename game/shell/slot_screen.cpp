// slot_screen.cpp -- the save-slot screen's picture shared by the manager and referee careers.
#include "game/shell/slot_screen.h"

#include <cstdio>

#include "game/career/savefile.h"
#include "game/present/toolkit.h"

// Every argument is read afresh on each call and nothing is kept between calls, so the caller
// passes the rows, cursor, mode and status every frame.
static const int SLOT_ALARM = 143;   // the red of warnings

void zv_ui_draw_slot_screen(uint8_t* buffer, const zv_slot_screen* screen,
                            const zv_slot_row rows[4], int cursor, int save_mode,
                            const char* status)
{
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 22, 0);
    gfx_text8(buffer, 14, 7, save_mode ? screen->save_title : screen->load_title, 121);
    for (int i = 0; i < 4; i++) {
        const zv_slot_row* r = &rows[i];
        // Rows are 39 pixels apart and 35 tall, so slot 0 spans y 28..62 and slot 3 spans
        // 145..179, which ends above the status box at 188.
        int y = 28 + 39 * i;
        int selected = i == cursor;
        gfx_fill_rect(buffer, 10, y, 310, y + 34, selected ? 81 : 227);
        gfx_draw_frame(buffer, 10, y, 310, y + 34, selected ? 121 : 88);
        gfx_draw_frame(buffer, 11, y + 1, 309, y + 33, 71);
        if (r->state == ZV_SLOT_SAVED) {
            gfx_text5(buffer, 16, y + 6, r->lines[0], selected ? 121 : 255);
            gfx_text5(buffer, 16, y + 16, r->lines[1], 125);
            gfx_text5(buffer, 16, y + 25, r->lines[2], 50);
        } else {
            char name[96];
            // Slot files count from 0 and the label counts from 1: with the prefix "CAR_", row i=2
            // reads "SLOT 3 (CAR_2.SAV)".
            snprintf(name, sizeof name, "SLOT %d (%s%d.SAV)", i + 1, screen->file_prefix, i);
            gfx_text5(buffer, 16, y + 7, name, selected ? 121 : 247);
            // A file that would not load is no free slot: saving over it loses what it held.
            if (r->state == ZV_SLOT_DAMAGED)
                gfx_text5(buffer, 16, y + 19, "[ DAMAGED FILE - CANNOT BE LOADED ]", SLOT_ALARM);
            else
                gfx_text5(buffer, 16, y + 19, screen->empty_label, 240);
        }
    }
    gfx_fill_rect(buffer, 10, 188, 310, 212, 0);
    gfx_draw_frame(buffer, 10, 188, 310, 212, 117);
    gfx_draw_frame(buffer, 11, 189, 309, 211, 233);
    // A null or empty status falls back to a prompt. In save mode the prompt is fixed text; in
    // load-only mode it comes from the career's screen record.
    if (status && status[0])
        gfx_text5(buffer, 16, 197, status, 50);
    else
        gfx_text5(buffer, 16, 197,
                  save_mode ? "SELECT SLOT: ENTER TO SAVE OR L TO LOAD" : screen->load_prompt,
                  125);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 226,
              save_mode ? "UP/DN:SLOT  ENTER:SAVE  L:LOAD  ESC:BACK"
                        : "UP/DN:SLOT  ENTER/FIRE:LOAD  ESC:BACK",
              121);
}
