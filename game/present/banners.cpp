// banners.cpp -- the event banner of the live match view: one lower-third panel at a time,
// by priority the goal, the kick-off card, a booking, an injury, a substitution, a touchline
// call, or the simulation's general banner with the match-stats line.
#include <cstdio>

#include "game/present/hud.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// Draws the live match's lower-third banner into the frame buffer. zv_hud_event_banner picks at
// most one panel by a fixed priority, and the helper for that panel paints a framed box with its
// text. Apart from the goal and kick-off cards, each panel is gated by its own countdown timer in
// the match and by a non-empty text field, so the simulation raises a banner by filling the fields
// and starting the timer. Text is formatted with snprintf into fixed buffers with precision
// limits, which truncates long names, and team codes are cut to three characters.
static void banner_goal(uint8_t* b, const zv_match* m, const zv_goal* g, const zv_tv_network* tv,
                        float ui_time)
{
    const zv_team* team = &m->teams[g->team];
    // b8 toggles eight times a second and alternates both the frame colour and the headline
    // colour.
    int b8 = (int)(8.0f * ui_time) & 1;
    char text[96], code[4], home[4], away[4];
    snprintf(code, sizeof code, "%.3s", team->code);
    snprintf(home, sizeof home, "%.3s", m->teams[0].code);
    snprintf(away, sizeof away, "%.3s", m->teams[1].code);
    gfx_fill_rect(b, 14, 174, 306, 216, 0);
    gfx_draw_frame(b, 14, 174, 306, 216, b8 ? 121 : tv->colours[7]);
    gfx_fill_rect(b, 15, 175, 22, 215, team->kit[0]);
    gfx_fill_rect(b, 298, 175, 305, 215, team->kit[0]);
    gfx_fill_rect(b, 23, 175, 297, 189, tv->colours[6]);
    zv_ui_draw_crest(b, 28, 188, team->club, team->kit[0], team->kit[1], team->kit[2]);
    gfx_text8(b, 48, 178, g->own_goal ? "OWN GOAL!" : "G O A L ! !", b8 ? 121 : 255);
    snprintf(text, sizeof text, "%s %d - %d %s", home, m->teams[0].goals, m->teams[1].goals, away);
    gfx_text8(b, 198, 179, text, 121);
    snprintf(text, sizeof text, "%d'  %.20s (%s)", g->minute, g->scorer, code);
    gfx_text5(b, 48, 194, text, 255);
    // The footer names the assister when there is one, otherwise marks a deflected finish,
    // otherwise uses the default wording.
    if (g->assist[0])
        snprintf(text, sizeof text, "ASSIST: %.20s   |   REPLAY NEXT", g->assist);
    else if (g->deflected_goal)
        snprintf(text, sizeof text, "DEFLECTED FINISH   |   REPLAY NEXT");
    else
        snprintf(text, sizeof text, "CLINICAL STRIKE   |   REPLAY NEXT");
    gfx_text5(b, 48, 205, text, 88);
}

static void banner_kickoff(uint8_t* b, const zv_match* m, const zv_tv_network* tv)
{
    const zv_team* h = &m->teams[0];
    const zv_team* a = &m->teams[1];
    char text[96];
    zv_ui_panel_dark(b, 20, 174, 300, 214, tv->colours[7], tv->colours[6]);
    gfx_fill_rect(b, 22, 176, 298, 186, tv->colours[6]);
    // long_name may be null, in which case an empty string is substituted so snprintf never
    // receives a null pointer.
    snprintf(text, sizeof text, "%.16s  -  %.3s ARENA", tv->long_name ? tv->long_name : "",
             h->code);
    gfx_text5(b, 32, 178, text, 121);
    zv_ui_draw_crest(b, 28, 192, h->club, h->kit[0], h->kit[1], h->kit[2]);
    zv_ui_draw_crest(b, 279, 192, a->club, a->kit[0], a->kit[1], a->kit[2]);
    snprintf(text, sizeof text, "%.12s  VS  %.12s", h->name, a->name);
    gfx_text5(b, 48, 195, text, 255);
}

static void banner_booking(uint8_t* b, const zv_match* m)
{
    // A card_banner_kind of 2 selects the red wording and colour. Any other non-zero kind draws
    // the yellow panel.
    int red = m->card_banner_kind == 2;
    int y = red ? 143 : 121;
    char text[96];
    gfx_fill_rect(b, 8, 176, 218, 204, 0);
    gfx_draw_frame(b, 8, 176, 218, 204, y);
    gfx_fill_rect(b, 14, 181, 24, 199, y);
    gfx_draw_frame(b, 14, 181, 24, 199, 255);
    gfx_text5(b, 32, 181, red ? "RED CARD - SENT OFF" : "YELLOW CARD", y);
    snprintf(text, sizeof text, "#%d %.16s (%.3s)", m->card_banner_shirt, m->card_banner_name,
             m->card_banner_code);
    gfx_text5(b, 32, 192, text, 255);
}

static void banner_injury(uint8_t* b, const zv_match* m)
{
    char text[96];
    gfx_fill_rect(b, 8, 176, 232, 204, 0);
    gfx_draw_frame(b, 8, 176, 232, 204, 143);
    gfx_fill_rect(b, 13, 182, 25, 198, 143);
    gfx_fill_rect(b, 15, 189, 23, 191, 255);
    gfx_fill_rect(b, 18, 185, 20, 195, 255);
    // The serious flag switches both the headline wording and the hint to substitute.
    gfx_text5(b, 31, 181,
              m->injury_banner_serious ? "SEVERE INJURY - FORCED OFF!" : "INJURY KNOCK (F3:SUB)",
              148);
    snprintf(text, sizeof text, "#%d %.16s (%.3s)", m->injury_banner_shirt, m->injury_banner_name,
             m->injury_banner_code);
    gfx_text5(b, 31, 192, text, 255);
}

static void banner_substitution(uint8_t* b, const zv_match* m)
{
    char text[96];
    gfx_fill_rect(b, 8, 174, 236, 206, 0);
    gfx_draw_frame(b, 8, 174, 236, 206, 50);
    gfx_fill_rect(b, 9, 175, 235, 183, 71);
    snprintf(text, sizeof text, "SUBSTITUTION (%.3s)", m->subst_banner_code);
    gfx_text5(b, 14, 176, text, 121);
    snprintf(text, sizeof text, "^ IN  #%d %.16s", m->subst_banner_shirt_on, m->subst_banner_on);
    gfx_text5(b, 14, 186, text, 50);
    snprintf(text, sizeof text, "v OUT #%d %.16s", m->subst_banner_shirt_off, m->subst_banner_off);
    gfx_text5(b, 14, 196, text, 143);
}

static void banner_touchline(uint8_t* b, const zv_match* m)
{
    char text[48];
    // The coach text is cut to 43 characters so that it fits the narrower panel and its 48-byte
    // buffer.
    snprintf(text, sizeof text, "%.43s", m->coach_banner);
    gfx_fill_rect(b, 8, 180, 244, 204, 0);
    gfx_draw_frame(b, 8, 180, 244, 204, 88);
    gfx_fill_rect(b, 9, 181, 243, 189, 71);
    gfx_text5(b, 14, 182, "TOUCHLINE TACTICAL CALL", 88);
    gfx_text5(b, 14, 193, text, 121);
}

static void banner_general(uint8_t* b, const zv_match* m)
{
    const zv_team* h = &m->teams[0];
    const zv_team* a = &m->teams[1];
    float p = h->possession_time, q = a->possession_time;
    // The possession share stays at 50 until both teams together have more than 0.2 s. For
    // example, 30 and 10 give 75, shown as 75%-25%. The away share is computed as 100 minus the
    // home share, so the pair always sums to 100.
    int hs = 50;
    if (p + q > 0.2f)
        hs = (int)(p / (p + q) * 100.0f);
    char text[96];
    gfx_fill_rect(b, 30, 174, 290, 212, 0);
    gfx_draw_frame(b, 30, 174, 290, 212, 117);
    gfx_fill_rect(b, 31, 175, 289, 189, 71);
    snprintf(text, sizeof text, "%.47s", m->banner);
    gfx_text8(b, 42, 178, text, 121);
    if (m->hint[0]) {
        snprintf(text, sizeof text, "%.47s", m->hint);
        gfx_text5(b, 42, 192, text, 255);
    }
    snprintf(text, sizeof text, "SH:%d-%d  OT:%d-%d  POSS:%d%%-%d%%  CRN:%d-%d", h->shots, a->shots,
             h->shots_on_target, a->shots_on_target, hs, 100 - hs, h->corners, a->corners);
    gfx_text5(b, 42, 202, text, 88);
}

// Priority order runs: goal, kick-off, booking, injury, substitution, touchline call, general.
// Only the first panel that qualifies is drawn, so a lower panel waits until the ones above it
// expire.
void zv_hud_event_banner(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                         float ui_time)
{
    if (!buffer || !match || !tv)
        return;
    const zv_goal* goal = match->state == ZV_STATE_GOAL ? zv_sim_latest_goal(match) : nullptr;
    // The goal's team must be 0 or 1, because it indexes m->teams.
    if (goal && goal->team >= 0 && goal->team <= 1)
        banner_goal(buffer, match, goal, tv, ui_time);
    else if (match->state == ZV_STATE_KICKOFF && match->clock < 1.0f)
        banner_kickoff(buffer, match, tv);
    else if (match->card_banner_timer > 0.0f && match->card_banner_kind != 0)
        banner_booking(buffer, match);
    else if (match->injury_banner_timer > 0.0f && match->injury_banner_name[0])
        banner_injury(buffer, match);
    else if (match->substitution_banner_timer > 0.0f && match->subst_banner_on[0])
        banner_substitution(buffer, match);
    else if (match->coach_banner_timer > 0.0f && match->coach_banner[0])
        banner_touchline(buffer, match);
    else if (match->banner_timer > 0.0f && match->banner[0])
        banner_general(buffer, match);
}
