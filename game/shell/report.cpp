// report.cpp -- the full-time report: its keys and its drawing, read entirely from the
// finished match record.
#include "game/shell/report.h"

#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/present/highlight.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_hooks.h"
#include "game/shell/gamepad.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"

static const int SCAN_ESC = 0x01, SCAN_R = 0x13, SCAN_H = 0x23;

void zv_report_input()
{
    zv_shell* s = zv_shell_get();
    if ((kbd_key_pressed(SCAN_H) || kbd_key_pressed(SCAN_R)) && zv_hgl_clip_count() > 0) {
        zv_open_highlights(ZV_SCR_FULL_TIME, s->last_hgl_slot);
        return;
    }
    int confirm = zv_input_confirm();
    int esc = kbd_key_pressed(SCAN_ESC);
    if (!confirm && !esc)
        return;
    if (!s->manager_match) {
        if (esc)
            s->screen = ZV_SCR_FRIENDLY_SETUP;
        else
            zv_start_friendly_match();
        return;
    }
    int next = zv_career_season_over(zv_shell_career()) ? ZV_SCR_SEASON_END : ZV_SCR_CAREER_HUB;
    s->manager_match = 0;
    if (zv_press_postmatch(zv_shell_presser(), zv_shell_career(), zv_shell_world(),
                           zv_shell_match(), 0)) {
        zv_press_set_return(next);
        s->screen = ZV_SCR_PRESS;
        zv_sfx_play(ZV_SFX_TICK, 0.35f);
    } else {
        s->screen = next;
    }
}

static void line5(uint8_t* buffer, int x, int y, const char* text, int colour)
{
    if (text[0])
        gfx_text5(buffer, x, y, text, colour);
}

void zv_ui_draw_fulltime_report(uint8_t* buffer, const zv_match* m, int career)
{
    if (!buffer || !m)
        return;
    const zv_team* h = &m->teams[0];
    const zv_team* a = &m->teams[1];
    int ph = 50, pa = 50;
    float sum = h->possession_time + a->possession_time;
    if (sum > 0.1f) {
        ph = (int)(h->possession_time / sum * 100.0f);
        pa = 100 - ph;
    }
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_panel(buffer, 12, 44, 308, 226, 227, 117, 88);
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    if (logo && logo->pixels)
        zv_sprite_blit(buffer, 112, 1, logo, 1);
    gfx_text8(buffer, 100, 49, "FULL TIME REPORT", 121);
    zv_ui_draw_crest(buffer, 22, 62, h->club, h->kit[0], h->kit[1], h->kit[2]);
    zv_ui_draw_crest(buffer, 285, 62, a->club, a->kit[0], a->kit[1], a->kit[2]);
    snprintf(text, sizeof text, "%s  %d - %d  %s", h->code, h->goals, a->goals, a->code);
    gfx_text8(buffer, 94, 64, text, 255);
    snprintf(text, sizeof text, "%.16s vs %.16s", h->name, a->name);
    line5(buffer, 42, 77, text, 88);
    if (h->shootout_goals > 0 || a->shootout_goals > 0) {
        snprintf(text, sizeof text, "PENALTIES: %d - %d", h->shootout_goals, a->shootout_goals);
        line5(buffer, 100, 87, text, 121);
    }
    snprintf(text, sizeof text, "SHOTS: %2d-%2d   POSS: %2d%%-%2d%%", h->shots, a->shots, ph, pa);
    line5(buffer, 38, 98, text, 125);
    snprintf(text, sizeof text, "FOULS: %2d-%2d   CORNERS: %2d-%2d", h->fouls, a->fouls,
             h->corners, a->corners);
    line5(buffer, 38, 108, text, 247);
    snprintf(text, sizeof text, "CARDS Y/R: %d/%d-%d/%d  SUBS:%d-%d", h->yellows,
             h->sent_off_count, a->yellows, a->sent_off_count, h->subs_used, a->subs_used);
    line5(buffer, 38, 118, text, 121);
    if (m->motm_name[0]) {
        const char* code = m->motm_team == 0 || m->motm_team == 1 ? m->teams[m->motm_team].code
                                                                   : "";
        gfx_fill_rect(buffer, 20, 129, 300, 141, 71);
        gfx_draw_frame(buffer, 20, 129, 300, 141, 117);
        snprintf(text, sizeof text, "* MOTM: #%d %.14s (%s)  %d.%d/10", m->motm_shirt,
                 m->motm_name, code, m->motm_rating_x10 / 10, m->motm_rating_x10 % 10);
        line5(buffer, 26, 132, text, 121);
    }
    line5(buffer, 24, 145, "GOALS:", 88);
    int goals = m->goal_count < 6 ? m->goal_count : 6;
    for (int i = 0; i < goals; i++) {
        const zv_goal* g = &m->goals[i];
        const char* code = g->team == 0 || g->team == 1 ? m->teams[g->team].code : "";
        snprintf(text, sizeof text, "%2d' %.11s (%s)", g->minute, g->scorer, code);
        line5(buffer, 24 + 140 * (i / 3), 155 + 10 * (i % 3), text, 255);
    }
    int shown = 0;
    int events = m->event_count < ZV_MAX_EVENTS ? m->event_count : ZV_MAX_EVENTS;
    for (int i = 0; i < events && shown < 2; i++) {
        const zv_event* e = &m->events[i];
        if (e->kind != 1 && e->kind != 2)
            continue;
        const char* code = e->team == 0 || e->team == 1 ? m->teams[e->team].code : "";
        snprintf(text, sizeof text, "%2d' %.18s (%s)", e->minute, e->text, code);
        line5(buffer, 24 + 142 * shown, 189, text, e->kind == 1 ? 143 : 148);
        shown++;
    }
    if (zv_hgl_clip_count() > 0) {
        snprintf(text, sizeof text, "SAVED %d HIGHLIGHTS  |  H:WATCH REEL", zv_hgl_clip_count());
        line5(buffer, 52, 200, text, 50);
    }
    if (career)
        gfx_text5(buffer, 60, 211, "FIRE/ENTER:RETURN TO CAREER HUB", 121);
    else
        gfx_text5(buffer, 46, 211, "FIRE/ENTER:REMATCH   ESC:TEAM SELECT", 121);
}
