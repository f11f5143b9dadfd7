// strips.cpp -- the standing status panels of the live match view: the referee's strip and
// the officials' panel in referee mode, otherwise the card of the player who matters now and
// the notice of queued substitutions.
#include <cstdio>

#include "game/present/hud.h"
#include "game/present/projection.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"
#include "game/sim/team_setup.h"

// What SPACE does for the referee now, and whether that is an action the panel flags.
static const char* strip_action(const zv_match* m, int* available)
{
    int whistled = m->restart_whistle != 0;
    *available = 1;
    // Checks run in priority order: set pieces, then an active incident, then the end of the half.
    // Every return before the time_up test reports the action as available.
    if (m->state == ZV_STATE_KICKOFF)
        return "SPC:KICK";
    // A direct free kick shows only at stage 0 and before the restart whistle.
    if (m->state == ZV_STATE_FREE_KICK && m->fk_direct && m->fk_stage == 0 && !whistled)
        return "SPC:FK!";
    if ((m->state == ZV_STATE_PENALTY || m->state == ZV_STATE_SHOOTOUT) && !whistled)
        return "SPC:PEN!";
    int kind = m->incident.active ? m->incident.kind : 0;
    if (kind == ZV_INC_GOAL)
        return "SPC:GOAL";
    if (kind == ZV_INC_THROW_IN || kind == ZV_INC_END_LINE)
        return "SPC:OUT!";
    *available = m->time_up > 1;
    if (m->time_up < 2)
        return "SPC:CALL";
    return m->period == 1 || m->period == 3 ? "SPC:HT!" : "SPC:FT!";
}

void zv_hud_ref_strip(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match || !match->referee_mode)
        return;
    // This toggles every 1/6 s, so markers blink three times a second.
    int b6 = (int)(ui_time * 6.0f) & 1;
    int x = zv_project_x(match->ref_x, match->ref_y, match->camera_x, match->camera_y);
    int y = zv_project_y(match->ref_y, 0.0f, match->camera_y);
    // Outside 8..312 by 26..212, the REF marker is clamped to 16..302 by 32..204, so its x±12, y±5
    // box stays within 4..314 by 27..209.
    if (x < 8 || x > 312 || y < 26 || y > 212) {
        x = x < 16 ? 16 : x > 302 ? 302 : x;
        y = y < 32 ? 32 : y > 204 ? 204 : y;
        gfx_fill_rect(buffer, x - 12, y - 5, x + 12, y + 5, 0);
        gfx_draw_frame(buffer, x - 12, y - 5, x + 12, y + 5, b6 ? 121 : 88);
        gfx_text5(buffer, x - 9, y - 2, "REF", b6 ? 121 : 88);
    }
    zv_ui_panel_dark(buffer, 4, 215, 206, 237, 117, 71);
    float fitness = match->ref_stamina;
    gfx_text5(buffer, 8, 219, "STAM", 255);
    gfx_fill_rect(buffer, 36, 220, 94, 224, 227);
    // A stamina of 1.0 fills the 58-pixel bar, and the colour changes below 0.5 and 0.25.
    int w = (int)(fitness * 58.0f);
    if (w > 0)
        gfx_fill_rect(buffer, 36, 220, 36 + w, 224,
                      fitness > 0.5f ? 50 : fitness > 0.25f ? 121 : 143);
    float heat = match->heat;
    gfx_text5(buffer, 8, 229, "HEAT", 88);
    gfx_fill_rect(buffer, 36, 230, 94, 234, 227);
    // Scaling by 0.58 makes a heat of 100 fill the bar; 50 gives 29 pixels, and the colour changes
    // past 65.
    w = (int)(heat * 0.58f);
    if (w > 0)
        gfx_fill_rect(buffer, 36, 230, 36 + w, 234, heat > 65.0f ? 143 : 148);
    gfx_text5(buffer, 99, 219, "SHF:SPR", 247);
    gfx_text5(buffer, 99, 229, "V:VAR", match->var_advised ? 50 : 88);
    static const char* const grades[4] = {"POS:FAR", "POS:BLK", "POS:OK", "POS:TOP"};
    static const int grade_colours[4] = {143, 121, 88, 50};
    // A view_now outside 1..3 shows POS:FAR.
    int g = match->view_now >= 1 && match->view_now <= 3 ? match->view_now : 0;
    gfx_text5(buffer, 146, 219, grades[g], grade_colours[g]);
    int available;
    // Only the action text appears here, always in one colour; zv_hud_officials_panel is what
    // reads the flag.
    gfx_text5(buffer, 146, 229, strip_action(match, &available), 121);
}

void zv_hud_officials_panel(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match || !match->referee_mode)
        return;
    int b6 = (int)(ui_time * 6.0f) & 1;
    // The flag counts as raised when either assistant's pose is nonzero.
    int flag = match->ar_flag_pose[0] != 0 || match->ar_flag_pose[1] != 0;
    int split = match->split_now != 0, var = match->var_advised != 0, act;
    strip_action(match, &act);
    // The outline shows a split decision first, then VAR advice, then a flagged referee action,
    // each blinking. With none of them it stays steady.
    int outline = split ? (b6 ? 148 : 121) : var ? (b6 ? 121 : 88) : act ? (b6 ? 121 : 117) : 88;
    gfx_fill_rect(buffer, 4, 27, 248, 55, 0);
    gfx_draw_frame(buffer, 4, 27, 248, 55, outline);
    gfx_fill_rect(buffer, 5, 29, 8, 35, b6 && (flag || split) ? 121 : 148);
    gfx_fill_rect(buffer, 5, 38, 8, 44, (split || act) ? (b6 ? 121 : 143) : 88);
    gfx_fill_rect(buffer, 5, 47, 8, 53, var ? (b6 ? 121 : 81) : 50);
    // An empty line falls back to a standing message.
    gfx_text5(buffer, 12, 30, match->ar_line[0] ? match->ar_line : "AR1/2: ON HEADSET",
              flag || split ? 121 : 148);
    gfx_text5(buffer, 12, 39, match->fourth_line[0] ? match->fourth_line : "4TH: ON HEADSET",
              act || split ? 121 : 125);
    gfx_text5(buffer, 12, 48, match->var_line[0] ? match->var_line : "VAR: MONITORING",
              var ? (b6 ? 121 : 88) : 50);
}

static int strip_valid(int team, int slot)
{
    // The team must be 0 or 1 and the slot inside the team's players.
    return team >= 0 && team <= 1 && slot >= 0 && slot < ZV_TEAM_PLAYERS;
}

// The team and slot of the player the card shows.
static void card_player(const zv_match* m, int* team, int* slot)
{
    int s = m->state;
    // Relies on the state enum listing throw-in through free kick consecutively. The order of
    // choice is restart taker, penalty team's active slot (-1 if pen_team is out of range), ball
    // holder, team 0 then team 1 at control 0, last toucher, then team 0's active slot.
    if ((s >= ZV_STATE_THROW_IN && s <= ZV_STATE_FREE_KICK) || s == ZV_STATE_OFFSIDE_FK) {
        *team = m->restart_team;
        *slot = m->restart_taker;
    } else if (s == ZV_STATE_PENALTY || s == ZV_STATE_SHOOTOUT) {
        *team = m->pen_team;
        *slot = strip_valid(m->pen_team, 0) ? m->teams[m->pen_team].active_slot : -1;
    } else if (strip_valid(m->holder_team, m->holder_player)) {
        *team = m->holder_team;
        *slot = m->holder_player;
    } else if (m->teams[0].control == 0) {
        *team = 0;
        *slot = m->teams[0].active_slot;
    } else if (m->teams[1].control == 0) {
        *team = 1;
        *slot = m->teams[1].active_slot;
    } else if (strip_valid(m->last_touch_team, m->last_touch_player)) {
        *team = m->last_touch_team;
        *slot = m->last_touch_player;
    } else {
        *team = 0;
        *slot = m->teams[0].active_slot;
    }
}

void zv_hud_player_card(uint8_t* buffer, const zv_match* match, float ui_time)
{
    (void)ui_time;
    if (!buffer || !match || match->referee_mode)
        return;
    int t, s;
    card_player(match, &t, &s);
    // No card is drawn when the chosen team or slot is out of range.
    if (!strip_valid(t, s))
        return;
    const zv_team* team = &match->teams[t];
    const zv_match_player* p = &team->players[s];
    int sum = 0;
    // A sum of 38 or more over the seven skills adds the leading * and switches the frame colour.
    for (int k = 0; k < 7; k++)
        sum += p->skills[k];
    gfx_fill_rect(buffer, 4, 217, 174, 237, 0);
    gfx_draw_frame(buffer, 4, 217, 174, 237, sum < 38 ? 247 : 117);
    gfx_fill_rect(buffer, 5, 218, 9, 236, team->kit[0]);
    char code[4], text[96];
    snprintf(code, sizeof code, "%.3s", team->code);
    // An injury's "+" takes precedence over a yellow card's "!".
    const char* suffix = p->injured ? "+" : p->yellow_cards ? "!" : "";
    // The team code is cut to 3 characters and the name to 10.
    snprintf(text, sizeof text, "%s%s #%d %.10s%s", sum >= 38 ? "*" : "", code, p->shirt,
             p->name, suffix);
    gfx_text5(buffer, 13, 220, text, p->injured ? 148 : 121);
    float condition = p->condition;
    int colour = condition > 0.55f ? 50 : condition > 0.28f ? 121 : 143;
    gfx_fill_rect(buffer, 13, 229, 81, 232, 227);
    // A condition of 1.0 fills the 68-pixel bar, and w above 68 is drawn at full width. A
    // condition of 0.4 gives 27 pixels, the middle colour and "40%".
    int w = (int)(condition * 68.0f);
    if (w > 68)
        gfx_fill_rect(buffer, 13, 229, 81, 232, colour);
    else if (w > 0)
        gfx_fill_rect(buffer, 13, 229, 13 + w, 232, colour);
    snprintf(text, sizeof text, "%2d%%", (int)(condition * 100.0f));
    gfx_text5(buffer, 85, 228, text, colour);
    gfx_text5(buffer, 112, 228, zv_tactic_code(team->tactic), 125);
    // F3:SB shows while either team's control is below 2; AI shows when both are 2 or more.
    if (match->teams[0].control < 2 || match->teams[1].control < 2)
        gfx_text5(buffer, 140, 228, "F3:SB", 88);
    else
        gfx_text5(buffer, 140, 228, "AI", 247);
    // After 0.05 s the charge bar grows 325 pixels a second: 0.2 s gives 65, spanning x 12..77.
    // Above 156 it stops at 168, and past 108 its colour changes.
    if (team->charge_active && team->charge_time > 0.05f) {
        int cw = (int)(team->charge_time * 325.00003f);
        int end = cw > 156 ? 168 : 12 + cw;
        gfx_fill_rect(buffer, 12, 234, end, 235, cw > 108 ? 143 : 50);
    }
}

void zv_hud_sub_queue(uint8_t* buffer, const zv_match* match, float ui_time)
{
    (void)ui_time;
    // The notice shows only in open play outside referee mode.
    if (!buffer || !match || match->referee_mode || match->state != ZV_STATE_PLAY)
        return;
    int q0 = match->teams[0].sub_queue_count, q1 = match->teams[1].sub_queue_count;
    if (q0 <= 0 && q1 <= 0)
        return;
    char c0[4], c1[4], text[96];
    snprintf(c0, sizeof c0, "%.3s", match->teams[0].code);
    snprintf(c1, sizeof c1, "%.3s", match->teams[1].code);
    // When both teams have queued substitutions, one line carries both counts; otherwise it names
    // only the team that is waiting.
    if (q0 > 0 && q1 > 0)
        snprintf(text, sizeof text, "SUB QUEUED: %s(%d) %s(%d) AT OUT", c0, q0, c1, q1);
    else if (q0 > 0)
        snprintf(text, sizeof text, "SUB QUEUED (%s:%d) - WAITING OUT", c0, q0);
    else
        snprintf(text, sizeof text, "SUB QUEUED (%s:%d) - WAITING OUT", c1, q1);
    gfx_fill_rect(buffer, 4, 28, 224, 39, 0);
    gfx_draw_frame(buffer, 4, 28, 224, 39, 50);
    gfx_text5(buffer, 9, 31, text, 121);
}
