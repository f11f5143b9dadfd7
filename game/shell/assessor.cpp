// assessor.cpp -- the match assessor report (screen 19) after every referee-mode match: grade,
// positioning figures, the points change and the scrollable log of judged decisions; leaving a
// career match's report holds the press briefing once.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/press.h"
#include "game/career/referee.h"
#include "game/present/highlight.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/ref_screens.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"

// These are standard PC set-1 scan codes for Esc, H and R.
static const int ASSESS_SCAN_ESC = 0x01;
static const int ASSESS_SCAN_H = 0x23;
static const int ASSESS_SCAN_R = 0x13;

// Moves the decision log back to its first entry.
void zv_assessor_scroll_reset() { zv_ref_ui_get()->assessor_scroll = 0; }

static int logged(const zv_match* m)
{
    if (m->decision_count < 0)
        return 0;
    // Keeps the count within 0..ZV_MAX_DECISIONS, so a negative or oversized decision_count never
    // indexes past the decisions array.
    return m->decision_count < ZV_MAX_DECISIONS ? m->decision_count : ZV_MAX_DECISIONS;
}

static void leave_career_report(zv_shell* s)
{
    // Clearing the flag first means a later pass through this screen treats the match as
    // non-career and cannot build the briefing again.
    s->referee_match = 0;
    if (zv_press_build_referee(zv_shell_press(), zv_shell_referee(), zv_shell_world(),
                               zv_shell_match(), 0)) {
        // The press screen is told to come back to the referee hub. If no briefing was built, the
        // report goes straight to the hub.
        zv_press_set_return(ZV_SCR_REF_HUB);
        s->screen = ZV_SCR_PRESS;
        zv_sfx_tick();
    } else {
        s->screen = ZV_SCR_REF_HUB;
    }
}

void zv_assessor_input()
{
    zv_shell* s = zv_shell_get();
    zv_ref_ui* ui = zv_ref_ui_get();
    const zv_match* m = zv_shell_match();
    // Eight rows fit on screen. 12 logged decisions allow a scroll of 4, and 8 or fewer allow
    // none.
    int max_scroll = (logged(m) > 8 ? logged(m) : 8) - 8;
    if (zv_input_up() && ui->assessor_scroll > 0)
        ui->assessor_scroll--;
    if (zv_input_down() && ui->assessor_scroll < max_scroll)
        ui->assessor_scroll++;
    // Records open only after a career match. Returning here stops the same frame from also acting
    // on confirm.
    if (s->referee_match && kbd_key_pressed(ASSESS_SCAN_H)) {
        zv_open_records(ZV_SCR_REF_RECORDS, ZV_SCR_ASSESSOR);
        return;
    }
    // A save that failed at the match end was named there (standard error and the console);
    // R only opens the reel the match wrote, if any.
    if (kbd_key_pressed(ASSESS_SCAN_R) && zv_hgl_clip_count() > 0) {
        zv_open_highlights(ZV_SCR_ASSESSOR, s->last_hgl_slot);
        return;
    }
    int esc = kbd_key_pressed(ASSESS_SCAN_ESC);
    int confirm = zv_input_confirm();
    if (!esc && !confirm)
        return;
    // After a career match, Esc and confirm both leave through the briefing. Otherwise Esc goes to
    // the referee menu and confirm starts a new quick match.
    if (s->referee_match)
        leave_career_report(s);
    else if (esc)
        s->screen = ZV_SCR_REF_MENU;
    else
        zv_start_quick_referee_match();
}

static void team_crest(uint8_t* buffer, const zv_team* t, int x, int y)
{
    zv_ui_draw_crest(buffer, x, y, t->club, t->kit[0], t->kit[1], t->kit[2]);
}

void zv_ui_draw_assessor_report(uint8_t* buffer, const zv_world* world, const zv_match* m,
                                int scroll, int career_match)
{
    char line[96];
    char label[8];
    if (!m)
        return;
    int n = m->view_samples;
    // Integer division truncates; for example, 34 good views in 50 samples shows 68%. With no
    // samples, the line reads 80, 0 and 0.
    int good = n > 0 ? m->view_good * 100 / n : 80;
    int side = n > 0 ? m->view_side_on * 100 / n : 0;
    int far = n > 0 ? m->view_far * 100 / n : 0;
    zv_ref_confed_abbr(world, m->ref_confed, "EXH", label, sizeof label);

    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 22, 0);
    gfx_text8(buffer, 26, 7, "MATCH ASSESSOR REPORT", 121);
    gfx_panel(buffer, 8, 25, 312, 92, 227, 117, 71);
    team_crest(buffer, &m->teams[0], 16, 30);
    team_crest(buffer, &m->teams[1], 291, 30);
    snprintf(line, sizeof line, "%.3s  %d - %d  %.3s", m->teams[0].code, m->teams[0].goals,
             m->teams[1].goals, m->teams[1].code);
    gfx_text8(buffer, 94, 32, line, 255);
    snprintf(line, sizeof line, "GRADE:%.1f/10  OK:%d WRG:%d MISS:%d", m->ref_grade,
             m->decisions_right, m->decisions_wrong, m->decisions_missed);
    gfx_text5(buffer, 14, 49, line, m->ref_grade >= 7.0f ? 50 : 148);
    snprintf(line, sizeof line, "POS:%d%%  ANGLE-TOP:%d%%  FAR:%d%%", good, side, far);
    // Positioning turns colour 50 from 68%, colour 121 from 48%, and colour 143 below that.
    gfx_text5(buffer, 14, 59, line, good >= 68 ? 50 : good >= 48 ? 121 : 143);
    // A career match shows the points before and after with the tier of the new total. An
    // exhibition shows only the change.
    if (career_match)
        snprintf(line, sizeof line, "%s PTS: %d -> %d (%+d)  TIER:%s", label,
                 m->ref_points_before, m->ref_points_after, m->ref_points_change,
                 zv_ref_rank_title(m->ref_points_after));
    else
        snprintf(line, sizeof line, "REFEREE POINTS DELTA: %+d PTS", m->ref_points_change);
    gfx_text5(buffer, 14, 71, line, m->ref_points_change < 0 ? 143 : 121);

    gfx_panel(buffer, 8, 96, 312, 214, 0, 88, 71);
    gfx_text5(buffer, 14, 102, "KEY DECISIONS REVEALED (UP/DN SCROLL):", 88);
    int count = logged(m);
    if (count == 0) {
        gfx_text5(buffer, 38, 142, "QUIET MATCH - NO CONTROVERSIAL INCIDENTS", 247);
    } else {
        // Only a negative scroll is corrected. A value past the end draws fewer rows, because the
        // loop stops at count.
        if (scroll < 0)
            scroll = 0;
        // Rows sit 12 pixels apart from y = 114, so the eighth lands at 198, just above the lower
        // arrow at 200.
        for (int k = 0; k < 8 && scroll + k < count; k++) {
            const zv_ref_decision* d = &m->decisions[scroll + k];
            // A 30-character column: a longer text loses its end, the judging's tag included.
            snprintf(line, sizeof line, "%2d' %-30.30s %+3d", d->minute, d->text, d->points);
            // Verdict 0 uses colour 50, verdict 1 colour 143, and any other verdict 148.
            gfx_text5(buffer, 14, 114 + 12 * k, line,
                      d->verdict == 0 ? 50 : d->verdict == 1 ? 143 : 148);
        }
        if (scroll > 0)
            gfx_text5(buffer, 300, 114, "^", 121);
        // The arrows show only when entries are hidden above or below the eight visible rows.
        if (scroll + 8 < count)
            gfx_text5(buffer, 300, 200, "v", 121);
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    int clips = zv_hgl_clip_count();
    // The R key is advertised only when the archive holds clips, matching the check in
    // zv_assessor_input.
    if (clips > 0) {
        snprintf(line, sizeof line, "R:HIGHLIGHTS(%d)  %s", clips,
                 career_match ? "FIRE:REF HUB" : "FIRE:REMATCH  ESC:MENU");
        gfx_text5(buffer, 14, 226, line, 121);
    } else {
        gfx_text5(buffer, 16, 226,
                  career_match ? "UP/DN:SCROLL LOG   FIRE/ENTER:REFEREE HUB"
                               : "UP/DN:SCROLL LOG   FIRE:REMATCH   ESC:MENU",
                  121);
    }
}
