// ref_hub.cpp -- the referee hub (screen 16): the career's state, the continental points with
// their licence tiers and the badge, the way into every other referee screen, and the leave
// dialog that ends a session.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/calendar.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/ref_screens.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

// Runs the referee hub. While the leave dialog is open, it takes all input. Otherwise the hot keys
// for atlas, calendar, records and save slots are checked around the six-entry menu, and Escape
// opens the dialog. The first menu entry leads to the assignment board, or to the records once the
// career is finished. Drawing reads only the career and world: two header lines, the menu, a
// points bar and licence tier for each confederation, the badge summary with the best and best-two
// totals, the status lines, and finally the dialog overlay.
static const int HUB_SCAN_ESC = 0x01;
static const int HUB_SCAN_W = 0x11;
static const int HUB_SCAN_C = 0x2E;
static const int HUB_SCAN_H = 0x23;
static const int HUB_SCAN_F5 = 0x3F;

// The atlas opens on the career's home confederation, and the hub is its return screen.
static void open_atlas(const zv_ref_career* c) { zv_open_atlas(ZV_SCR_REF_HUB, c->home_confed, 0); }

// The dialog has three rows. Row 0 opens the save slots in save mode with slot 1 preselected. Row
// 1 ends the session: it clears the career's active flag, resets the world condition and goes to
// the main menu. Row 2 only closes the dialog. Escape closes it without acting.
static void leave_dialog_input(zv_shell* s)
{
    zv_input_rows(&s->leave_cursor, 3);
    if (kbd_key_pressed(HUB_SCAN_ESC)) {
        s->leave_open = 0;
        return;
    }
    if (!zv_input_confirm())
        return;
    // The dialog is closed before acting, so it is not still open if the slot screen later returns
    // to the hub.
    s->leave_open = 0;
    if (s->leave_cursor == 0) {
        zv_ref_slots_open(1, 1, ZV_SCR_REF_HUB);
    } else if (s->leave_cursor == 1) {
        zv_shell_referee()->active = 0;
        zv_world_reset_condition(zv_shell_world());
        s->screen = ZV_SCR_MAIN_MENU;
    }
}

void zv_ref_hub_input()
{
    zv_shell* s = zv_shell_get();
    zv_ref_ui* ui = zv_ref_ui_get();
    zv_ref_career* c = zv_shell_referee();
    if (s->leave_open) {
        leave_dialog_input(s);
        return;
    }
    // W is checked before the rows move, so that frame's cursor movement is dropped when the atlas
    // opens.
    if (kbd_key_pressed(HUB_SCAN_W)) {
        open_atlas(c);
        return;
    }
    zv_input_rows(&ui->hub_cursor, 6);
    if (kbd_key_pressed(HUB_SCAN_C)) {
        zv_open_calendar(1, ZV_SCR_REF_HUB);
        return;
    }
    if (kbd_key_pressed(HUB_SCAN_H)) {
        zv_open_records(ZV_SCR_REF_RECORDS, ZV_SCR_REF_HUB);
        return;
    }
    if (kbd_key_pressed(HUB_SCAN_F5)) {
        zv_ref_slots_open(1, 1, ZV_SCR_REF_HUB);
        return;
    }
    // Confirm is handled and returns before Escape, so pressing both in one frame acts only on the
    // menu entry.
    if (zv_input_confirm()) {
        switch (ui->hub_cursor) {
        case 0:
            // A finished career relabels entry 0 as the hall of fame and opens the records.
            // Otherwise the board's cursor is reset so it starts on the first fixture.
            if (c->finished) {
                zv_open_records(ZV_SCR_REF_RECORDS, ZV_SCR_REF_HUB);
            } else {
                ui->assign_cursor = 0;
                s->screen = ZV_SCR_REF_ASSIGN;
            }
            break;
        case 1: zv_open_calendar(1, ZV_SCR_REF_HUB); break;
        case 2: s->screen = ZV_SCR_REF_STANDINGS; break;
        case 3: open_atlas(c); break;
        case 4: zv_ref_slots_open(1, 1, ZV_SCR_REF_HUB); break;
        // Covers entry 5 and any cursor outside 0..4: it opens the leave dialog on its first row.
        default:
            s->leave_open = 1;
            s->leave_cursor = 0;
            break;
        }
        return;
    }
    if (kbd_key_pressed(HUB_SCAN_ESC)) {
        s->leave_open = 1;
        s->leave_cursor = 0;
        zv_sfx_tick();
    }
}

static const char* const hub_entries[6] = {"MATCH ASSIGNMENTS", "CALENDAR & NEWS",
                                           "CONTINENTAL POINTS", "WORLD COMPETITIONS",
                                           "SAVE / LOAD SLOTS", "BACK TO TITLE"};

void zv_ui_draw_ref_hub(uint8_t* buffer, const zv_world* world, const zv_ref_career* c,
                        int cursor, int leave_open, int leave_cursor)
{
    char line[96];
    char abbr[8];
    if (!c)
        return;
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 28, 0);
    gfx_fill_rect(buffer, 0, 29, 319, 29, 117);
    // An out-of-range home confederation falls back to 0 before it indexes confed_points.
    int home = c->home_confed >= 0 && c->home_confed < 6 ? c->home_confed : 0;
    zv_ref_confed_abbr(world, home, "UEFA", abbr, sizeof abbr);
    snprintf(line, sizeof line, "REF:%.10s | %s (%s) | S%d WK%d/12",
             c->name[0] ? c->name : "REFEREE", abbr, zv_ref_rank_title(c->confed_points[home]),
             (int)c->season, (int)c->week);
    gfx_text5(buffer, 8, 4, line, 121);
    // Shows 7.5 as the average until a match has been counted, which avoids dividing by zero
    // matches.
    double avg = c->matches > 0 ? c->grade_sum / c->matches : 7.5;
    snprintf(line, sizeof line, "M:%d AVG:%.1f FIT:%d%% TRUST:%d%% %.3s %02d", (int)c->matches,
             avg, (int)c->fitness, (int)c->trust, zv_month_name(c->date_month), (int)c->date_day);
    // Colour precedence is finished first, then badge, then the default colour.
    gfx_text5(buffer, 8, 15, line, c->finished ? 117 : c->badge ? 50 : 125);

    gfx_panel(buffer, 6, 34, 148, 168, 227, 117, 81);
    for (int i = 0; i < 6; i++) {
        int y = 42 + 20 * i;
        // Entry 0 gets the same relabel that the input routine acts on when the career is
        // finished.
        const char* text = i == 0 && c->finished ? "50-YR HALL OF FAME" : hub_entries[i];
        if (i == cursor) {
            gfx_fill_rect(buffer, 10, 39 + 20 * i, 144, 52 + 20 * i, 81);
            gfx_fill_rect(buffer, 10, 39 + 20 * i, 12, 52 + 20 * i, 121);
        }
        snprintf(line, sizeof line, "%s%s", i == cursor ? ">" : " ", text);
        gfx_text5(buffer, 14, y, line, i == cursor ? 121 : 255);
    }

    gfx_panel(buffer, 154, 34, 314, 168, 227, 88, 71);
    gfx_text5(buffer, 160, 39, "CONTINENTAL REF POINTS", 121);
    int best = 0, second = 0;
    for (int i = 0; i < 6; i++) {
        int y = 50 + 15 * i;
        int points = c->confed_points[i];
        zv_ref_confed_abbr(world, i, "---", abbr, sizeof abbr);
        snprintf(line, sizeof line, "%-4s %3d", abbr, points);
        gfx_text5(buffer, 160, y, line, i == home ? 121 : 255);
        gfx_fill_rect(buffer, 214, y + 1, 282, y + 6, 0);
        // 450 points fill the 68-pixel bar: 225 points give 225*68/450 = 34 pixels, and 500 would
        // give 75, clamped to 68. The 80 and 280 colour bands match the standings screen.
        int width = points > 0 ? points * 68 / 450 : 0;
        if (width > 68)
            width = 68;
        if (width > 0)
            gfx_fill_rect(buffer, 214, y + 1, 214 + width - 1, y + 6,
                          points < 80 ? 143 : points < 280 ? 121 : 50);
        snprintf(line, sizeof line, "T%d", zv_ref_licence_tier(points));
        gfx_text5(buffer, 288, y, line, 88);
        // Tracks the two highest values in one pass, and equal values count twice. For points 100,
        // 350 and 200 it ends with best 350 and second 200. For 300 and 300 it ends with both at
        // 300.
        if (points > best) {
            second = best;
            best = points;
        } else if (points > second) {
            second = points;
        }
    }
    gfx_fill_rect(buffer, 158, 141, 310, 164, 0);
    snprintf(line, sizeof line, "FIFA: %s (%d PTS)", c->badge ? "ACTIVE" : "LOCKED",
             (int)c->intl_points);
    gfx_text5(buffer, 162, 144, line, c->badge ? 50 : 148);
    // The best-two sum is compared against 440, which equals a best-two average of 220, the figure
    // given on the creation screen.
    snprintf(line, sizeof line, "T1:%d/320  T1+2:%d/440", best, best + second);
    gfx_text5(buffer, 162, 154, line, 88);

    gfx_panel(buffer, 6, 174, 314, 212, 0, 117, 233);
    // Each status line is cut to 63 characters and skipped when empty.
    if (c->status_line[0]) {
        snprintf(line, sizeof line, "%.63s", c->status_line);
        gfx_text5(buffer, 12, 181, line, 121);
    }
    if (c->status_line2[0]) {
        snprintf(line, sizeof line, "%.63s", c->status_line2);
        gfx_text5(buffer, 12, 194, line, 255);
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 226, "FIRE:OPEN  C:CALENDAR  H:REC  W:ATLAS  F5", 121);
    // The leave dialog is drawn last, so it sits over the whole hub.
    if (leave_open)
        zv_ui_leave_career_dialog(buffer, leave_cursor);
}
