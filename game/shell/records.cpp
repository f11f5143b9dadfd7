// records.cpp -- the two record books: the manager's and the referee's lifetime figures and a
// scrolling table of their archived seasons.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/career.h"
#include "game/career/referee.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/shell.h"

// Keyboard codes passed to kbd_key_pressed, named by their key.
enum { REC_ESC = 0x01, REC_H = 0x23 };

// The referee records screen counts referee seasons, and every other screen counts manager
// seasons. The count is clamped to 0..50, which matches the draw functions.
static int rec_count(int screen)
{
    int n = screen == ZV_SCR_REF_RECORDS ? zv_shell_referee()->history_count
                                         : zv_shell_career()->history_count;
    return n < 0 ? 0 : n > 50 ? 50 : n;
}

// This is the largest scroll that still fills eight rows. A count of 20 gives 12, and a count of 8
// or fewer gives 0.
static int rec_last(int count) { return (count > 8 ? count : 8) - 8; }

void zv_open_records(int screen, int return_screen)
{
    zv_career_ui* u = zv_career_ui_get();
    u->records_return = return_screen;
    // The book opens scrolled to its newest seasons.
    u->records_scroll = rec_last(rec_count(screen));
    zv_shell_get()->screen = screen;
    zv_sfx_tick();
}

void zv_records_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_shell* s = zv_shell_get();
    // The limit is recomputed every frame from the screen on show, so both books share this input
    // handler.
    int last = rec_last(rec_count(s->screen));
    if (zv_input_up() && u->records_scroll > 0) {
        u->records_scroll--;
        zv_sfx_tick();
    }
    if (zv_input_down() && u->records_scroll < last) {
        u->records_scroll++;
        zv_sfx_tick();
    }
    if (zv_input_left() && u->records_scroll > 0) {
        // Left and right page by five rows, clamped to the ends. For example, scroll 3 paged left
        // gives 0, and with last 12, scroll 10 paged right gives 12.
        u->records_scroll = u->records_scroll - 5 < 0 ? 0 : u->records_scroll - 5;
        zv_sfx_tick();
    }
    if (zv_input_right() && u->records_scroll < last) {
        u->records_scroll = u->records_scroll + 5 > last ? last : u->records_scroll + 5;
        zv_sfx_tick();
    }
    // Confirm, ESC or H returns to the screen saved by zv_open_records.
    if (zv_input_confirm() || kbd_key_pressed(REC_ESC) || kbd_key_pressed(REC_H)) {
        s->screen = u->records_return;
        zv_sfx_tick();
    }
}

static void rec_text(uint8_t* buffer, int x, int y, const char* text, int colour)
{
    // Empty strings are skipped, so a line left blank draws nothing.
    if (text[0])
        gfx_text5(buffer, x, y, text, colour);
}

// The top box holds the title and the five summary lines, in fixed rows and colours. The lower
// panel holds the table header, and callers draw up to eight rows from y 124 in steps of 11.
static void rec_frame(uint8_t* buffer, const char* headline, const char* title,
                      char lines[5][96], const char* header)
{
    static const int ys[5] = {40, 51, 62, 73, 85};
    static const int colours[5] = {255, 125, 50, 88, 117};
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    rec_text(buffer, 8, 6, headline, 121);
    gfx_fill_rect(buffer, 6, 23, 314, 102, 227);
    gfx_draw_frame(buffer, 6, 23, 314, 102, 117);
    gfx_draw_frame(buffer, 7, 24, 313, 101, 88);
    rec_text(buffer, 12, 28, title, 121);
    for (int i = 0; i < 5; i++)
        rec_text(buffer, 12, ys[i], lines[i], colours[i]);
    gfx_fill_rect(buffer, 6, 106, 314, 214, 0);
    gfx_draw_frame(buffer, 6, 106, 314, 214, 88);
    gfx_draw_frame(buffer, 7, 107, 313, 213, 71);
    rec_text(buffer, 10, 112, header, 88);
    gfx_line(buffer, 10, 120, 310, 120, 240);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 226, "UP/DN:SCROLL  L/R:PAGE  FIRE/ESC:BACK", 121);
}

static void rec_arrows(uint8_t* buffer, int scroll, int count)
{
    // The up mark shows when rows lie above the window, and the down mark when rows lie past its
    // eight.
    if (scroll > 0)
        gfx_text5(buffer, 304, 124, "^", 121);
    if (scroll + 8 < count)
        gfx_text5(buffer, 304, 200, "v", 121);
}

void zv_ui_draw_mgr_records(uint8_t* buffer, const zv_career* career, int scroll)
{
    if (!buffer || !career)
        return;
    const zv_career* c = career;
    char headline[96], header[96], row[96];
    char lines[5][96];
    int count = c->history_count < 0 ? 0 : c->history_count > 50 ? 50 : c->history_count;
    snprintf(headline, sizeof headline, "MGR RECORDS: %.12s (YR %d/50)",
             c->manager_name[0] ? c->manager_name : "BOSS", c->season);
    // The win rate is a whole percentage, truncated, and is 0 before any match. For example, 7
    // wins in 9 matches give 77.
    int rate = c->matches > 0 ? c->wins * 100 / c->matches : 0;
    snprintf(lines[0], 96, "MATCHES:%d  W:%d D:%d L:%d (%d%%)", c->matches, c->wins, c->draws,
             c->losses, rate);
    snprintf(lines[1], 96, "GOALS:%d-%d (%+d)  STREAK:%dW (CUR:%d)", c->goals_for,
             c->goals_against, c->goals_for - c->goals_against, c->best_win_streak, c->win_streak);
    snprintf(lines[2], 96, "TITLES:%dLG/%dCUP  PROMO:%d RELEG:%d  REP:%d", c->league_titles,
             c->cup_titles, c->promotions, c->relegations, c->best_reputation);
    // A best_points of 0 is read as no finished season yet.
    if (c->best_points > 0)
        snprintf(lines[3], 96, "BEST:#%d  BEST YR:%dPTS(%d)  CLUBS:%d", c->best_position,
                 c->best_points, c->best_points_year, c->clubs_managed);
    else
        snprintf(lines[3], 96, "BEST POS:--   BEST YR:IN PROGRESS");
    snprintf(lines[4], 96, "BIGGEST WIN: %.27s",
             c->biggest_win_text[0] ? c->biggest_win_text : "NONE RECORDED YET");
    snprintf(header, sizeof header, "YR  T CLUB        POS W-D-L  GD PTS NOTE[%d/50]", count);
    rec_frame(buffer, headline, "ALL-TIME 50-YEAR MANAGER RECORDS", lines, header);
    if (count == 0) {
        gfx_text5(buffer, 30, 156, "COMPLETE SEASON 1 TO RECORD YEARLY HISTORY!", 247);
        return;
    }
    // The loop stops at the first index outside 0..count-1, so a short book draws fewer than eight
    // rows.
    for (int k = 0; k < 8; k++) {
        int i = scroll + k;
        if (i < 0 || i >= count)
            break;
        const zv_season_record* r = &c->history[i];
        const char* note = "-";
        // The first matching case sets the note. The order is a double, champion and promoted,
        // champion but relegated, champion, promoted, relegated, then cup. With none of these the
        // note is "-", and top-three finishes are coloured 125.
        int colour = r->position <= 3 ? 125 : 255;
        if (r->champion && r->cup_won) {
            note = "DBL";
            colour = 121;
        } else if (r->champion && r->promotion > 0) {
            note = "C+P";
            colour = 50;
        } else if (r->champion && r->promotion < 0) {
            note = "DN";
            colour = 148;
        } else if (r->champion) {
            note = "LG";
            colour = 121;
        } else if (r->promotion > 0) {
            note = "UP";
            colour = 50;
        } else if (r->promotion < 0) {
            note = "DN";
            colour = 148;
        } else if (r->cup_won) {
            note = "CUP";
            colour = 88;
        }
        // Year and tier are printed side by side, and a tier of 0 is printed as 1.
        snprintf(row, sizeof row, "%4u%u %-10.10s #%2u %2u-%2u-%2u%+3d %3u %-3s",
                 (unsigned)r->year, (unsigned)(r->tier ? r->tier : 1), r->club_name,
                 (unsigned)r->position, (unsigned)r->won, (unsigned)r->drawn, (unsigned)r->lost,
                 (int)r->goals_for - (int)r->goals_against, (unsigned)r->points, note);
        gfx_text5(buffer, 10, 124 + 11 * k, row, colour);
    }
    rec_arrows(buffer, scroll, count);
}

void zv_ui_draw_ref_records(uint8_t* buffer, const zv_ref_career* referee, int scroll)
{
    if (!buffer || !referee)
        return;
    const zv_ref_career* c = referee;
    char headline[96], header[96], row[96];
    char lines[5][96];
    int count = c->history_count < 0 ? 0 : c->history_count > 50 ? 50 : c->history_count;
    snprintf(headline, sizeof headline, "REF RECORDS: %.12s (YR %d/50)",
             c->name[0] ? c->name : "REFEREE", c->season);
    // The average grade is kept times ten and printed as whole.tenth, so 73 shows as 7.3. The best
    // grades below use the same scale.
    int avg = zv_ref_grade_x10(c->grade_sum, c->matches, 0);
    snprintf(lines[0], 96, "MATCHES:%d  AVG:%d.%d/10  PERFECT:%d", c->matches, avg / 10, avg % 10,
             c->clean_matches);
    snprintf(lines[1], 96, "CALLS OK:%d  WRONG:%d  MISSED:%d", c->correct, c->wrong, c->missed);
    snprintf(lines[2], 96, "CARDS Y:%d R:%d  MAX/MATCH:%d  FIFA M:%d", c->yellows, c->reds,
             c->most_cards, c->intl_matches);
    snprintf(lines[3], 96, "BEST MATCH:%d.%d  BEST YR:%d.%d (%d)", c->best_match_grade / 10,
             c->best_match_grade % 10, c->best_season_avg / 10, c->best_season_avg % 10,
             c->best_season_year);
    snprintf(lines[4], 96, "PEAK CONFED:%d PTS  PEAK FIFA:%d PTS", c->peak_points,
             c->peak_intl_points);
    snprintf(header, sizeof header, "YR    M  OK/W/M   Y/R  AVG  PTS TOP   [%d/50]", count);
    // The title switches to the hall-of-fame wording once the career is finished.
    rec_frame(buffer, headline,
              c->finished ? "50-YEAR REFEREE HALL OF FAME (RETIRED)"
                          : "ALL-TIME 50-YEAR REFEREE RECORDS",
              lines, header);
    if (count == 0) {
        gfx_text5(buffer, 18, 156, "OFFICIATE 12 MATCHES TO ARCHIVE YEAR 1!", 247);
        return;
    }
    for (int k = 0; k < 8; k++) {
        int i = scroll + k;
        if (i < 0 || i >= count)
            break;
        const zv_ref_season_record* r = &c->history[i];
        snprintf(row, sizeof row, "%4u %2u %2u/%2u/%2u %2u/%2u %d.%d %4u %-5.5s", (unsigned)r->year,
                 (unsigned)r->matches, (unsigned)r->correct, (unsigned)r->wrong,
                 (unsigned)r->missed, (unsigned)r->yellows, (unsigned)r->reds, r->grade_x10 / 10,
                 r->grade_x10 % 10, (unsigned)r->home_points, r->top_confed);
        // A badge season is coloured 121. Otherwise, a grade of 8.0 or better (80 times ten) is
        // coloured 50, and the rest 255.
        int colour = r->badge ? 121 : r->grade_x10 >= 80 ? 50 : 255;
        gfx_text5(buffer, 10, 124 + 11 * k, row, colour);
    }
    rec_arrows(buffer, scroll, count);
}
