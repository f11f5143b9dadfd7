// report.cpp -- the full-time report: its keys and its drawing, read entirely from the
// finished match record.
#include "game/shell/report.h"

#include <cstdio>
#include <cstring>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/press.h"
#include "game/present/highlight.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/match_reel.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"

// Shows the full-time report. zv_report_format turns the finished match into fixed text lines, and
// the drawing routine places them on every frame. In the input routine, H or R opens the highlight
// reel when clips exist. Otherwise confirm or Escape decides what follows. A non-manager match
// goes to rematch or team selection. A manager match clears its flag, runs the post-match press
// step, and moves to the press room, the season end or the career hub.
static const int SCAN_ESC = 0x01, SCAN_R = 0x13, SCAN_H = 0x23;
// 5x5 characters advance 5 pixels; the highlights line runs from x = 52 to x = 306.
static const int REPORT_SAVED_CHARS = (307 - 52) / 5;
static const int REPORT_WARNING = 143;   // the red of warnings

void zv_report_input()
{
    zv_shell* s = zv_shell_get();
    // The reel opens only when clips exist, and it returns before the confirm and Escape handling.
    if ((kbd_key_pressed(SCAN_H) || kbd_key_pressed(SCAN_R)) && zv_hgl_clip_count() > 0) {
        zv_match_reel_open(ZV_SCR_FULL_TIME);
        return;
    }
    int confirm = zv_input_confirm();
    int esc = kbd_key_pressed(SCAN_ESC);
    if (!confirm && !esc)
        return;
    // With manager_match clear, Escape goes to team selection and confirm starts the friendly
    // again.
    if (!s->manager_match) {
        if (esc)
            s->screen = ZV_SCR_FRIENDLY_SETUP;
        else
            zv_start_friendly_match();
        return;
    }
    // The next screen is chosen before the press step, which then either opens the press room
    // leading to it or is skipped in favour of going there directly. The flag is cleared first, so
    // a later confirm cannot repeat this branch.
    int next = zv_career_season_over(zv_shell_career()) ? ZV_SCR_SEASON_END : ZV_SCR_CAREER_HUB;
    s->manager_match = 0;
    if (zv_press_postmatch(zv_shell_press(), zv_shell_career(), zv_shell_world(),
                           zv_shell_match(), 0)) {
        zv_open_press_room(next);
        zv_sfx_tick();
    } else {
        s->screen = next;
    }
}

static const char* team_code(const zv_match* m, int team)
{
    // Any team index other than 0 or 1 gives an empty code instead of reading outside the two
    // teams.
    return team == 0 || team == 1 ? m->teams[team].code : "";
}

void zv_report_format(const zv_match* m, int clip_count, const char* save_failure,
                      zv_report_text* r)
{
    // Zeroing leaves unused lines empty, and line5 then skips them.
    memset(r, 0, sizeof(*r));
    const zv_team* h = &m->teams[0];
    const zv_team* a = &m->teams[1];
    r->poss_home = 50;
    r->poss_away = 50;
    // Both sides default to 50% when almost no possession time was recorded. Times of 2 and 1 give
    // (int)(66.67) = 66 and 34, so the two always sum to 100.
    float sum = h->possession_time + a->possession_time;
    if (sum > 0.1f) {
        r->poss_home = (int)(h->possession_time / sum * 100.0f);
        r->poss_away = 100 - r->poss_home;
    }
    snprintf(r->score, sizeof r->score, "%s  %d - %d  %s", h->code, h->goals, a->goals, a->code);
    snprintf(r->names, sizeof r->names, "%.16s vs %.16s", h->name, a->name);
    // The penalties line is filled only when a shootout produced a goal.
    if (h->shootout_goals > 0 || a->shootout_goals > 0)
        snprintf(r->penalties, sizeof r->penalties, "PENALTIES: %d - %d", h->shootout_goals,
                 a->shootout_goals);
    snprintf(r->shots, sizeof r->shots, "SHOTS: %2d-%2d   POSS: %2d%%-%2d%%", h->shots, a->shots,
             r->poss_home, r->poss_away);
    snprintf(r->fouls, sizeof r->fouls, "FOULS: %2d-%2d   CORNERS: %2d-%2d", h->fouls, a->fouls,
             h->corners, a->corners);
    snprintf(r->cards, sizeof r->cards, "CARDS Y/R: %d/%d-%d/%d  SUBS:%d-%d", h->yellows,
             h->sent_off_count, a->yellows, a->sent_off_count, h->subs_used, a->subs_used);
    if (m->motm_name[0])
        snprintf(r->motm, sizeof r->motm, "* MOTM: #%d %.14s (%s)  %d.%d/10", m->motm_shirt,
                 m->motm_name, team_code(m, m->motm_team), m->motm_rating_x10 / 10,
                 m->motm_rating_x10 % 10);
    // At most six goals are listed, drawn later as two columns of three.
    int goals = m->goal_count < 0 ? 0 : m->goal_count < 6 ? m->goal_count : 6;
    for (int i = 0; i < goals; i++) {
        const zv_goal* g = &m->goals[i];
        snprintf(r->goals[i], sizeof r->goals[i], "%2d' %.11s (%s)", g->minute, g->scorer,
                 team_code(m, g->team));
    }
    r->goal_lines = goals;
    int events = m->event_count < 0 ? 0 : m->event_count < ZV_MAX_EVENTS ? m->event_count
                                                                          : ZV_MAX_EVENTS;
    // Takes the first two events of kind 1 or 2 in order and skips all others.
    for (int i = 0; i < events && r->event_lines < 2; i++) {
        const zv_event* e = &m->events[i];
        if (e->kind != 1 && e->kind != 2)
            continue;
        int k = r->event_lines++;
        r->event_kind[k] = e->kind;
        snprintf(r->events[k], sizeof r->events[k], "%2d' %.18s (%s)", e->minute, e->text,
                 team_code(m, e->team));
    }
    // With no clips there is no highlights line at all.
    if (clip_count <= 0)
        return;
    if (!save_failure) {
        snprintf(r->saved, sizeof r->saved, "SAVED %d HIGHLIGHTS  |  H:WATCH REEL", clip_count);
        return;
    }
    // Cut to what fits between x = 52 and the panel's inner frame.
    r->save_failed = 1;
    // The width passed is 51 characters ((307 - 52) / 5) plus one byte for the terminator.
    zv_match_reel_unsaved_line(r->saved, REPORT_SAVED_CHARS + 1, save_failure);
}

static void line5(uint8_t* buffer, int x, int y, const char* text, int colour)
{
    // Empty strings are skipped, so an unused report line draws nothing.
    if (text[0])
        gfx_text5(buffer, x, y, text, colour);
}

void zv_ui_draw_fulltime_report(uint8_t* buffer, const zv_match* m, int career)
{
    if (!buffer || !m)
        return;
    // The text is rebuilt from the match on every call, so it always matches the current clip
    // count and save result.
    static zv_report_text r;
    zv_report_format(m, zv_hgl_clip_count(), zv_match_reel_failure(), &r);
    const zv_team* h = &m->teams[0];
    const zv_team* a = &m->teams[1];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_panel(buffer, 12, 44, 308, 226, 227, 117, 88);
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    if (logo && logo->pixels)
        zv_sprite_blit(buffer, 112, 1, logo, 1);
    gfx_text8(buffer, 100, 49, "FULL TIME REPORT", 121);
    zv_ui_draw_crest(buffer, 22, 62, h->club, h->kit[0], h->kit[1], h->kit[2]);
    zv_ui_draw_crest(buffer, 285, 62, a->club, a->kit[0], a->kit[1], a->kit[2]);
    gfx_text8(buffer, 94, 64, r.score, 255);
    line5(buffer, 42, 77, r.names, 88);
    line5(buffer, 100, 87, r.penalties, 121);
    line5(buffer, 38, 98, r.shots, 125);
    line5(buffer, 38, 108, r.fouls, 247);
    line5(buffer, 38, 118, r.cards, 121);
    if (r.motm[0]) {
        gfx_fill_rect(buffer, 20, 129, 300, 141, 71);
        gfx_draw_frame(buffer, 20, 129, 300, 141, 117);
        line5(buffer, 26, 132, r.motm, 121);
    }
    line5(buffer, 24, 145, "GOALS:", 88);
    for (int i = 0; i < r.goal_lines; i++)
        line5(buffer, 24 + 140 * (i / 3), 155 + 10 * (i % 3), r.goals[i], 255);
    for (int k = 0; k < r.event_lines; k++)
        line5(buffer, 24 + 142 * k, 189, r.events[k], r.event_kind[k] == 1 ? 143 : 148);
    line5(buffer, 52, 200, r.saved, r.save_failed ? REPORT_WARNING : 50);
    // The footer follows the caller's career flag: return to the hub, or rematch and team select.
    if (career)
        gfx_text5(buffer, 60, 211, "FIRE/ENTER:RETURN TO CAREER HUB", 121);
    else
        gfx_text5(buffer, 46, 211, "FIRE/ENTER:REMATCH   ESC:TEAM SELECT", 121);
}
