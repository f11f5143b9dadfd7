// press_room.cpp -- the press room, where a prepared conference is answered question by
// question, and the calendar: a month grid of match, world and news days with the selected
// day's fixtures and news. Both careers use them.
#include <cstdio>
#include <cstring>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/calendar.h"
#include "game/career/career.h"
#include "game/career/press.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/shell.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Keyboard codes passed to kbd_key_pressed, named by their key.
enum { PR_ESC = 0x01, PR_1 = 0x02, PR_2 = 0x03, PR_3 = 0x04, PR_TAB = 0x0F, PR_Q = 0x10,
       PR_E = 0x12, PR_T = 0x14, PR_C = 0x2E, PR_M = 0x32 };

// The return screen is kept in the career UI record, and the room leaves to it after the last
// question.
void zv_press_set_return(int screen) { zv_career_ui_get()->press_return = screen; }

// Only the return screen and the screen are set. The room shows whatever presser zv_shell_press
// already holds.
void zv_open_press_room(int return_screen)
{
    zv_press_set_return(return_screen);
    zv_shell_get()->screen = ZV_SCR_PRESS;
}

// Input runs in two phases. While the result of an answer is shown, confirm or ESC moves on.
// Otherwise the player picks one of three answers.
void zv_press_room_input()
{
    zv_shell* s = zv_shell_get();
    zv_presser* p = zv_shell_press();
    if (p->answered) {
        if (zv_input_confirm() || kbd_key_pressed(PR_ESC)) {
            // Answered and highlighted are cleared so that the next question starts unanswered
            // with row 0 lit.
            p->current++;
            p->answered = 0;
            p->highlighted = 0;
            zv_sfx_tick();
            // At or past the last question the room closes, so no count can strand it.
            if (p->current >= p->question_count) {
                p->active = 0;
                s->screen = zv_career_ui_get()->press_return;
            }
        }
        return;
    }
    // Rows cycle over three, and any value outside 0..2 falls back to row 0.
    zv_input_rows_one(&p->highlighted, 3);
    if (p->highlighted < 0 || p->highlighted > 2)
        p->highlighted = 0;
    // The number keys pick an answer directly and win over confirm, which takes the lit row.
    int answer = -1;
    if (kbd_key_pressed(PR_1))
        answer = 0;
    else if (kbd_key_pressed(PR_2))
        answer = 1;
    else if (kbd_key_pressed(PR_3))
        answer = 2;
    else if (zv_input_confirm())
        answer = p->highlighted;
    if (answer < 0)
        return;
    // An inactive or finished record has nothing to answer: the room just lets the player out.
    if (!p->active || p->current < 0 || p->current >= p->question_count) {
        p->answered = 1;
        zv_sfx_tick();
        return;
    }
    // The chosen row stays lit. The answer then goes to the referee's press handler or the
    // manager's, depending on the record's referee flag.
    p->highlighted = answer;
    if (p->referee)
        zv_ref_press_answer(p, zv_shell_referee(), answer);
    else
        zv_press_answer(p, zv_shell_career(), answer);
    zv_sfx_tick();
}

void zv_ui_draw_press_room(uint8_t* buffer, const zv_presser* press, float ui_time)
{
    // Nothing is drawn unless the current question lies within both the question count and 0..2,
    // so in that case the buffer keeps its previous contents.
    if (!buffer || !press || !press->active || press->current < 0 ||
        press->current >= press->question_count || press->current > 2)
        return;
    const zv_presser* p = press;
    const zv_press_question* q = &p->questions[p->current];
    char text[96];
    // This flips every sixth of a second: the whole part of ui_time*6 alternates between even and
    // odd.
    int blink = (int)(ui_time * 6.0f) & 1;
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    // Five boards 64 pixels apart form the backdrop, with their two labels alternating.
    for (int t = 0; t < 5; t++) {
        int x = 2 + 64 * t;
        gfx_fill_rect(buffer, x, 24, x + 58, 42, 81);
        gfx_draw_frame(buffer, x, 24, x + 58, 42, 88);
        gfx_text5(buffer, x + 8, 30, (t & 1) ? "ZARN VELLO" : "VELLO TV", 125);
    }
    gfx_fill_rect(buffer, 0, 0, 319, 21, 0);
    gfx_fill_rect(buffer, 6, 7, 10, 11, blink ? 143 : 148);
    // The title is cut to 30 characters, and the question number is shown one-based.
    snprintf(text, sizeof text, "%.30s  Q%d/%d", p->title, p->current + 1, p->question_count);
    gfx_text5(buffer, 15, 7, text, 121);
    zv_ui_panel(buffer, 8, 46, 312, 92, 117, 88);
    // Each reporter, context and question line is drawn only when its text is not empty.
    if (q->outlet[0]) {
        snprintf(text, sizeof text, "REPORTER (%s):", q->outlet);
        gfx_text5(buffer, 14, 52, text, 88);
    }
    if (q->context[0])
        gfx_text5(buffer, 14, 65, q->context, 255);
    if (q->question[0])
        gfx_text5(buffer, 14, 77, q->question, 121);
    gfx_fill_rect(buffer, 8, 95, 312, 102, 6);
    gfx_fill_rect(buffer, 110, 91, 114, 96, 143);
    gfx_fill_rect(buffer, 158, 91, 162, 96, 121);
    gfx_fill_rect(buffer, 206, 91, 210, 96, 88);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    // Before an answer, three boxes are drawn 35 pixels apart from y 107. Box 2, for example,
    // spans 177..207.
    if (!p->answered) {
        static const int tone_colours[3] = {50, 121, 148};
        for (int a = 0; a < 3; a++) {
            int y = 107 + 35 * a;
            int lit = a == p->highlighted;
            gfx_fill_rect(buffer, 10, y, 310, y + 30, lit ? 81 : 0);
            gfx_draw_frame(buffer, 10, y, 310, y + 30, lit ? 121 : 240);
            gfx_draw_frame(buffer, 11, y + 1, 309, y + 29, 71);
            // The tone is cut to 10 characters and the answer to 44 so that each fits its box.
            snprintf(text, sizeof text, "%d: [%.10s]", a + 1, q->tones[a]);
            gfx_text5(buffer, 16, y + 5, text, lit ? 121 : tone_colours[a]);
            snprintf(text, sizeof text, "%.44s", q->answers[a]);
            gfx_text5(buffer, 16, y + 17, text, lit ? 255 : 125);
        }
        gfx_text5(buffer, 8, 226, "UP/DN or 1-3:ANSWER   FIRE/ENTER:CONFIRM", 121);
        return;
    }
    // An out-of-range chosen index is read as 0, so the effect arrays below are indexed only
    // within 0..2.
    int chosen = p->chosen < 0 || p->chosen > 2 ? 0 : p->chosen;
    zv_ui_panel_dark(buffer, 10, 108, 310, 210, 117, 71);
    gfx_fill_rect(buffer, 12, 110, 308, 124, 134);
    gfx_text5(buffer, 20, 114, "BREAKING SPORTS HEADLINE", 121);
    if (p->result[0])
        gfx_text5(buffer, 18, 134, p->result, 255);
    int a = q->effect_a[chosen];
    // A referee sees two effects and a manager three. Only the first effect decides whether the
    // line is coloured for a loss or a gain.
    if (p->referee)
        snprintf(text, sizeof text, "PUBLIC TRUST: %+d%%    CONFED PTS: %+d", a,
                 q->effect_c[chosen]);
    else
        snprintf(text, sizeof text, "FANS: %+d%%   BOARD: %+d%%   REP: %+d", a,
                 q->effect_b[chosen], q->effect_c[chosen]);
    gfx_text5(buffer, 18, 156, text, a < 0 ? 148 : 50);
    // The prompt depends on whether another question follows the current one.
    gfx_text5(buffer, 18, 182, p->current + 1 < p->question_count
                                   ? "PRESS FIRE/ENTER FOR NEXT QUESTION >>"
                                   : "PRESS FIRE/ENTER TO LEAVE PRESS ROOM >>",
              blink ? 121 : 88);
    gfx_text5(buffer, 8, 226, "FIRE / ENTER : CONTINUE", 121);
}

// The source's current date: the referee's in referee mode, else the manager's; 0 when there
// is no active career to take it from.
static int cal_source_date(int mode, int32_t* year, int32_t* month, int32_t* day)
{
    // A year before 1900 is treated as unset and replaced by the season year. In mode 1 with no
    // active referee, the manager's date is used if that career is active. The outputs are
    // untouched when 0 is returned.
    const zv_ref_career* rc = zv_shell_referee();
    const zv_career* c = zv_shell_career();
    int y, m, d;
    if (mode == 1 && rc->active) {
        y = rc->date_year < 1900 ? rc->season_year : rc->date_year;
        m = rc->date_month;
        d = rc->date_day;
    } else if (c->active) {
        y = c->date_year < 1900 ? c->year : c->date_year;
        m = c->date_month;
        d = c->date_day;
    } else {
        return 0;
    }
    *year = y;
    *month = m < 1 || m > 12 ? 8 : m;
    *day = d < 1 ? 15 : d;
    return 1;
}

void zv_open_calendar(int mode, int return_screen)
{
    zv_career_ui* u = zv_career_ui_get();
    u->cal_mode = mode;
    u->cal_return = return_screen;
    if (!cal_source_date(mode, &u->cal_year, &u->cal_month, &u->cal_day)) {
        // With no active career, the calendar opens on a fixed fallback date.
        u->cal_year = 2026;
        u->cal_month = 8;
        u->cal_day = 15;
    }
    zv_shell_get()->screen = ZV_SCR_CALENDAR;
    zv_sfx_tick();
}

// The month wraps across the year, and the day is then clamped to the new month's length. For
// example, March 31 stepped back one month becomes February 28 or 29, as zv_days_in_month says.
static void cal_step_month(zv_career_ui* u, int step)
{
    u->cal_month += step;
    if (u->cal_month < 1) {
        u->cal_month = 12;
        u->cal_year--;
    } else if (u->cal_month > 12) {
        u->cal_month = 1;
        u->cal_year++;
    }
    int n = zv_days_in_month(u->cal_year, u->cal_month);
    if (u->cal_day > n)
        u->cal_day = n;
    if (u->cal_day < 1)
        u->cal_day = 1;
}

void zv_calendar_input()
{
    zv_career_ui* u = zv_career_ui_get();
    // Left and right move one day, and up and down move one week. Every direction pressed in the
    // same frame is applied, so left plus right cancel out.
    static const int steps[4] = {-1, 1, -7, 7};
    int pressed[4] = {zv_input_left(), zv_input_right(), zv_input_up(), zv_input_down()};
    for (int i = 0; i < 4; i++) {
        if (pressed[i]) {
            zv_date_advance(&u->cal_year, &u->cal_month, &u->cal_day, steps[i]);
            zv_sfx_tick();
        }
    }
    if (kbd_key_pressed(PR_Q)) {
        cal_step_month(u, -1);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(PR_E) || kbd_key_pressed(PR_TAB)) {
        cal_step_month(u, 1);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(PR_T) || kbd_key_pressed(PR_M)) {
        // T and M both jump back to the source date. With no active career, the viewed date stays
        // where it is.
        cal_source_date(u->cal_mode, &u->cal_year, &u->cal_month, &u->cal_day);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(PR_ESC) || kbd_key_pressed(PR_C)) {
        // ESC or C returns to the screen saved by zv_open_calendar.
        zv_shell_get()->screen = u->cal_return;
        zv_sfx_tick();
    }
}

static int cal_weather_colour(int weather)
{
    // Weather 1, 2 and 3 each have their own colour. Any other value uses 50.
    return weather == 1 ? 88 : weather == 2 ? 93 : weather == 3 ? 148 : 50;
}

static const char* cal_abbr(const zv_world* world, int club, const char* fallback)
{
    // The fallback text stands in for an index that names no club.
    const zv_club* c = zv_world_club(world, club);
    return c ? c->abbr : fallback;
}

void zv_ui_draw_calendar(uint8_t* buffer, const zv_world* world, const zv_career* career,
                         const zv_ref_career* referee, int mode, int year, int month, int day)
{
    if (!buffer)
        return;
    static const char* const heads[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    static const char* const weekdays[7] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};
    static zv_calendar_day info;
    char text[96];
    // Only the month is corrected, to August. The year and day are used as given.
    if (month < 1 || month > 12)
        month = 8;
    int n = zv_days_in_month(year, month);
    int f = zv_day_of_week(year, month, 1);
    info = zv_calendar_day{};
    // The static record is cleared on every call before it is filled for the selected day.
    zv_calendar_day_text(world, career, referee, mode, year, month, day, &info);
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 21, 0);
    gfx_line(buffer, 0, 22, 319, 22, 117);
    snprintf(text, sizeof text, "%s %d  (%s)", zv_month_name(month), year,
             mode ? "REF CAL" : "MGR CAL");
    gfx_text8(buffer, 8, 7, text, 121);
    zv_ui_panel(buffer, 4, 25, 144, 214, 117, 71);
    for (int i = 0; i < 7; i++)
        gfx_text5(buffer, 10 + 19 * i, 31, heads[i], i < 5 ? 88 : 121);
    gfx_line(buffer, 8, 39, 140, 39, 240);
    for (int d = 1; d <= n; d++) {
        // f is the weekday of the first, with 0 as Monday to match the MO heading. For example,
        // with f 3 (Thursday), the 1st is cell 3 (row 0, column 3) and the 5th is cell 7 (row 1,
        // column 0). The deepest case, f 6 with 31 days, reaches row 5.
        int cell = d + f - 1;
        int col = cell % 7;
        int row = cell / 7;
        int x0 = 8 + 19 * col;
        int y0 = 43 + 22 * row;
        int flags = zv_calendar_day_info(world, career, referee, mode, year, month, d);
        // The selected day's colours override the user-match fill. Today's frame colour shows only
        // on a day that is not selected.
        int frame = (flags & ZV_DAY_TODAY) ? 255 : 233;
        int fill = 0;
        int number = col < 5 ? 255 : 125;
        if (d == day) {
            fill = 81;
            frame = 121;
            number = 121;
        } else if (flags & ZV_DAY_USER_MATCH) {
            fill = 36;
            number = 50;
        }
        gfx_fill_rect(buffer, x0, y0, x0 + 17, y0 + 19, fill);
        gfx_draw_frame(buffer, x0, y0, x0 + 17, y0 + 19, frame);
        snprintf(text, sizeof text, "%2d", d);
        gfx_text5(buffer, 11 + 19 * col, 46 + 22 * row, text, number);
        // Up to three marker bars sit below the day number, one each for your match, a world match
        // and news.
        int my0 = 58 + 22 * row;
        int my1 = 60 + 22 * row;
        if (flags & ZV_DAY_USER_MATCH)
            gfx_fill_rect(buffer, 10 + 19 * col, my0, 13 + 19 * col, my1, 50);
        if (flags & ZV_DAY_WORLD_MATCH)
            gfx_fill_rect(buffer, 15 + 19 * col, my0, 17 + 19 * col, my1, 88);
        if (flags & ZV_DAY_NEWS)
            gfx_fill_rect(buffer, 19 + 19 * col, my0, 22 + 19 * col, my1, 121);
    }
    gfx_line(buffer, 8, 178, 140, 178, 233);
    gfx_fill_rect(buffer, 10, 183, 14, 186, 50);
    gfx_text5(buffer, 18, 182, "YOUR MATCH", 50);
    gfx_fill_rect(buffer, 80, 183, 84, 186, 88);
    gfx_text5(buffer, 88, 182, "WORLD", 88);
    gfx_fill_rect(buffer, 10, 193, 14, 196, 121);
    gfx_text5(buffer, 18, 192, "NEWS LOG", 121);
    gfx_draw_frame(buffer, 80, 193, 84, 196, 255);
    gfx_text5(buffer, 88, 192, "TODAY", 255);
    // The today line shows the referee's week or the manager's next kick-off time, according to
    // the mode and which career is active.
    if (mode == 1 && referee && referee->active) {
        snprintf(text, sizeof text, "TODAY: %.3s %02d  WK %d", zv_month_name(referee->date_month),
                 referee->date_day, referee->week);
        gfx_text5(buffer, 10, 203, text, 125);
    } else if (mode == 0 && career && career->active) {
        snprintf(text, sizeof text, "TODAY: %.3s %02d  %02d:%02d", zv_month_name(career->date_month),
                 career->date_day, career->next_hour, career->next_minute);
        gfx_text5(buffer, 10, 203, text, 125);
    }
    zv_ui_panel_dark(buffer, 148, 25, 316, 214, 88, 71);
    gfx_fill_rect(buffer, 150, 27, 314, 41, 71);
    int wd = zv_day_of_week(year, month, day);
    snprintf(text, sizeof text, "%s %.3s %02d, %d%s", weekdays[wd < 0 || wd > 6 ? 0 : wd],
             zv_month_name(month), day, year, info.today ? " [TODAY]" : "");
    gfx_text5(buffer, 154, 31, text, info.today ? 121 : 255);
    gfx_text5(buffer, 154, 45, "DAILY MATCHES:", 88);
    // Fixtures are limited to five rows and news to three lines to fit the right-hand panel.
    int matches = info.match_count < 0 ? 0 : info.match_count > 5 ? 5 : info.match_count;
    if (matches == 0) {
        gfx_text5(buffer, 156, 62, "REST / TRAINING DAY", 247);
        gfx_text5(buffer, 156, 74, "NO SCHEDULED FIXTURES", 240);
    }
    for (int m = 0; m < matches; m++) {
        const zv_calendar_match* e = &info.matches[m];
        int y = 56 + 16 * m;
        int colour = 255;
        // Fixtures involving the user's side get a lit band and a trailing star on the label.
        if (e->users) {
            gfx_fill_rect(buffer, 151, y - 1, 313, y + 13, 81);
            colour = 121;
        }
        if (e->played)
            snprintf(text, sizeof text, "%02d:%02d %s %d-%d %s", e->hour, e->minute,
                     cal_abbr(world, e->home, "HOM"), e->home_goals, e->away_goals,
                     cal_abbr(world, e->away, "AWY"));
        else
            snprintf(text, sizeof text, "%02d:%02d %s vs %s", e->hour, e->minute,
                     cal_abbr(world, e->home, "HOM"), cal_abbr(world, e->away, "AWY"));
        gfx_text5(buffer, 154, y, text, colour);
        gfx_text5(buffer, 290, y, zv_weather_code(e->weather), cal_weather_colour(e->weather));
        snprintf(text, sizeof text, "%.22s%s", e->label, e->users ? " *" : "");
        gfx_text5(buffer, 154, y + 7, text, e->users ? 125 : 247);
    }
    gfx_line(buffer, 152, 139, 312, 139, 117);
    gfx_text5(buffer, 154, 143, "DAILY NEWS & DISPATCH:", 121);
    int lines = info.line_count < 0 ? 0 : info.line_count > 3 ? 3 : info.line_count;
    for (int j = 0; j < lines; j++) {
        static const int kind_colours[4] = {125, 50, 88, 121};
        int kind = info.line_kind[j];
        const char* line = info.lines[j];
        snprintf(text, sizeof text, "%.26s", line);
        // Kinds 1..3 get their own colours. Kind 0 and anything out of range use 125.
        gfx_text5(buffer, 154, 155 + 19 * j, text, kind >= 1 && kind <= 3 ? kind_colours[kind] : 125);
        // A line longer than 26 characters continues on a second row with characters 26..51.
        // Anything past that is not shown.
        if (strnlen(line, ZV_CALENDAR_LINE) > 26) {
            snprintf(text, sizeof text, "%.26s", line + 26);
            gfx_text5(buffer, 158, 163 + 19 * j, text, 247);
        }
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "ARROWS:DAY  Q/E/TAB:MONTH  T:TODAY", 247);
    gfx_text5(buffer, 6, 231, "M:NEXT MATCH  ESC/C:RETURN TO HUB", 121);
}
