// ref_assign.cpp -- the referee's assignment board (screen 17): up to six fixtures, one of which
// is accepted and officiated on the match screen.
#include <cmath>
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/shell/gamepad.h"
#include "game/shell/ref_screens.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Runs the referee assignment board for the fixtures stored in the career. The input routine keeps
// its cursor inside the board, moves it by rows and, on confirm, marks the shell for a referee
// match, fills the shell's match from the chosen fixture and enters the match. The drawing routine
// shows each fixture as a framed card with both crests, the club names and a detail line. Both
// routines count fixtures through board_count, so they agree on which board entries are valid.
// Escape returns to the referee hub.
static const int ASSIGN_SCAN_ESC = 0x01;

// Clamps the stored count to 0..ZV_REF_BOARD, so a negative count shows an empty board and an
// oversized one never indexes past the board array.
static int board_count(const zv_ref_career* c)
{
    if (c->board_count < 0)
        return 0;
    return c->board_count < ZV_REF_BOARD ? c->board_count : ZV_REF_BOARD;
}

void zv_ref_assign_input()
{
    zv_shell* s = zv_shell_get();
    zv_ref_ui* ui = zv_ref_ui_get();
    zv_ref_career* c = zv_shell_referee();
    int count = board_count(c);
    if (count > 0) {
        // A cursor left over from an earlier, longer board is reset to 0, so the index handed to
        // zv_ref_setup_match is always an existing fixture.
        if (ui->assign_cursor < 0 || ui->assign_cursor >= count)
            ui->assign_cursor = 0;
        zv_input_rows(&ui->assign_cursor, count);
        if (zv_input_confirm()) {
            zv_match* m = zv_shell_match();
            // The referee flag is set and the manager flag cleared before setup, so code that
            // branches on manager_match, such as zv_report_input, does not treat this as a
            // manager-career match.
            s->referee_match = 1;
            s->manager_match = 0;
            zv_ref_setup_match(c, zv_shell_world(), ui->assign_cursor, m);
            zv_setup_enter_match(m);
            // Returning here skips the Escape check, so a confirm and an Escape in the same frame
            // cannot also send the shell back to the hub.
            return;
        }
    }
    // Escape is read even when the board is empty, so an empty board can still be left.
    if (kbd_key_pressed(ASSIGN_SCAN_ESC))
        s->screen = ZV_SCR_REF_HUB;
}

// Draws the crest in the club's three home-kit colours, or draws nothing when the world has no
// such club.
static void draw_club_crest(uint8_t* buffer, const zv_world* world, int club, int x, int y)
{
    const zv_club* cl = zv_world_club(world, club);
    if (cl)
        zv_ui_draw_crest(buffer, x, y, club, cl->home_kit[0], cl->home_kit[1], cl->home_kit[2]);
}

void zv_ui_draw_ref_assignments(uint8_t* buffer, const zv_world* world,
                                const zv_ref_career* c, int cursor)
{
    char line[96];
    char abbr[8];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 22, 0);
    gfx_text8(buffer, 12, 7, "WORLDWIDE REFEREE ASSIGNMENTS", 121);
    int count = c ? board_count(c) : 0;
    for (int i = 0; i < count; i++) {
        const zv_ref_assignment* a = &c->board[i];
        // Cards are 31 pixels apart from y = 33. The sixth card (i = 5) has y = 188 and spans
        // 181..208, which stays above the footer bar at 218.
        int y = 33 + 31 * i;
        int selected = i == cursor;
        gfx_fill_rect(buffer, 8, y - 7, 312, y + 20, selected ? 81 : 227);
        gfx_draw_frame(buffer, 8, y - 7, 312, y + 20, selected ? 121 : 88);
        gfx_draw_frame(buffer, 9, y - 6, 311, y + 19, 71);
        draw_club_crest(buffer, world, a->home, 13, y);
        draw_club_crest(buffer, world, a->away, 294, y);
        const zv_club* home = zv_world_club(world, a->home);
        const zv_club* away = zv_world_club(world, a->away);
        // Each club name is cut to 12 characters, and "?" stands in for a club the world cannot
        // find.
        snprintf(line, sizeof line, "%.12s VS %.12s", home ? home->name : "?",
                 away ? away->name : "?");
        gfx_text5(buffer, 32, y - 2, line, selected ? 121 : 255);
        zv_ref_confed_abbr(world, a->confed, "FIFA", abbr, sizeof abbr);
        // The factor is shown as a rounded percentage: a factor of 1.25 becomes 125 and prints as
        // "LM:125%". The competition name is cut to 11 characters.
        snprintf(line, sizeof line, "%s|%.11s|%02d:%02d %s|LM:%d%%", abbr, a->competition,
                 a->hour, a->minute, zv_weather_code(a->weather),
                 (int)lroundf(a->factor * 100.0f));
        gfx_text5(buffer, 32, y + 9, line, 125);
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 226, "UP/DN:SELECT FIXTURE  FIRE:OFFICIATE  ESC:HUB", 121);
}
