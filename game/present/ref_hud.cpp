// ref_hud.cpp -- the referee's decision panel of referee mode: what the assistant, the fourth
// official and the VAR report, how well the referee saw the incident, and the option buttons
// of the whistle menu, the ball-out award, the goal check or the card menu.
#include <cstdio>

#include "game/present/hud.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// Every button spans rows 200..218. Selection overrides both the fill and the outer frame colour;
// the inner frame is always 71.
static void ref_button(uint8_t* b, int x0, int x1, int selected, int fill, int frame)
{
    gfx_fill_rect(b, x0, 200, x1, 218, selected ? 81 : fill);
    gfx_draw_frame(b, x0, 200, x1, 218, selected ? 121 : frame);
    gfx_draw_frame(b, x0 + 1, 201, x1 - 1, 217, 71);
}

static void ref_code(const zv_match* m, int team, char* out)
{
    // Copies at most three characters of the code. Any team value other than 1 reads team 0, and
    // out must hold 4 bytes.
    snprintf(out, 4, "%.3s", m->teams[team == 1 ? 1 : 0].code);
}

void zv_hud_referee_decision(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match)
        return;
    // Toggles every 1/6 s and drives every blinking colour in the panel.
    int b6 = (int)(6.0f * ui_time) & 1;
    int split = match->split_now != 0, advice = match->var_advised != 0;
    const zv_incident* inc = &match->incident;
    // The border blinks on a split call, or on VAR advice when there is no split; otherwise it is
    // steady.
    int border = split ? (b6 ? 148 : 121) : advice ? (b6 ? 88 : 121) : 121;
    zv_ui_panel_dark(buffer, 8, 142, 312, 234, border, 71);
    gfx_fill_rect(buffer, 10, 144, 310, 174, 227);
    gfx_draw_frame(buffer, 10, 144, 310, 174, split ? 148 : 88);
    char line[48];
    // Each report is cut to 35 or 39 characters to fit the 48-byte buffer and the panel width. An
    // empty report shows the default line instead.
    snprintf(line, sizeof line, "%.35s", match->ar_line);
    gfx_text5(buffer, 14, 147, line[0] ? line : "AR: MONITORING PLAY", 148);
    snprintf(line, sizeof line, "%.35s", match->fourth_line);
    gfx_text5(buffer, 14, 156, line[0] ? line : "4TH: READY ON HEADSET", 125);
    snprintf(line, sizeof line, "%.39s", match->var_line);
    gfx_text5(buffer, 14, 165, line[0] ? line : "VAR: STANDBY", advice ? (b6 ? 121 : 88) : 50);
    // The VAR camera box appears only when replay_count exceeds 5.
    if (match->replay_count > 5) {
        gfx_fill_rect(buffer, 240, 147, 306, 160, advice ? (b6 ? 81 : 71) : 71);
        gfx_draw_frame(buffer, 240, 147, 306, 160, advice ? 121 : 88);
        gfx_text5(buffer, 245, 151, "V:VAR CAM", advice ? 121 : 255);
    }
    if (split) {
        gfx_fill_rect(buffer, 240, 162, 306, 173, b6 ? 134 : 13);
        gfx_draw_frame(buffer, 240, 162, 306, 173, 121);
        gfx_text5(buffer, 244, 165, "SPLIT CALL!", 121);
    } else if (inc->active) {
        static const char* const views[4] = {"VIEW:FAR", "VIEW:BLK", "VIEW:OK", "VIEW:TOP"};
        static const int view_colours[4] = {143, 121, 88, 50};
        // An out-of-range view value falls back to index 0.
        int v = inc->view >= 1 && inc->view <= 3 ? inc->view : 0;
        gfx_text5(buffer, 248, 165, views[v], view_colours[v]);
    }

    char text[64], home[4], away[4];
    ref_code(match, 0, home);
    ref_code(match, 1, away);
    // The button whose index equals review_call is highlighted. A value outside the shown range
    // highlights none.
    int cursor = match->review_call;
    int kind = match->review_kind;
    // review_kind 2 is the goal check with three buttons, and 1 is the ball-out award with two
    // buttons. 0 with review_menu set is the card menu, and everything else falls to the whistle
    // menu.
    if (kind == 2) {
        // The goal is credited to the incident's team, away only when team is 1.
        snprintf(text, sizeof text, "GOAL CHECK (%s) - YOUR CALL:", inc->team == 1 ? away : home);
        gfx_text5(buffer, 18, 180, text, 121);
        if (advice)
            gfx_text5(buffer, 18, 190, "VAR ADVISES REVIEW [V] BEFORE CALL!", b6 ? 121 : 148);
        else
            gfx_text5(buffer, 18, 190, "CONFIRM GOAL OR DISALLOW BUILDUP", 88);
        static const char* const labels[3] = {"1:GOAL!", "2:OFFSIDE", "3:FOUL"};
        for (int k = 0; k < 3; k++) {
            int x0 = 16 + 97 * k;
            ref_button(buffer, x0, x0 + 93, k == cursor, 227, 240);
            gfx_text5(buffer, x0 + 14, 206, labels[k], k == cursor ? 121 : 255);
        }
        gfx_text5(buffer, 14, 223, "KEYS 1/2/3:DECIDE   V:CHECK VAR MONITOR", 247);
    } else if (kind == 1) {
        snprintf(text, sizeof text, "%s - AWARD TO:",
                 inc->kind == ZV_INC_THROW_IN ? "BALL OUT (THROW-IN)" : "ENDLINE (CORNER / GOAL KICK)");
        gfx_text5(buffer, 18, 180, text, 121);
        // The linesman's signalled side, shown as a team code, follows the same rule: away only
        // for team 1.
        snprintf(text, sizeof text, "LINESMAN SIGNAL: %s", inc->signalled_team == 1 ? away : home);
        gfx_text5(buffer, 18, 190, text, 88);
        for (int k = 0; k < 2; k++) {
            int x0 = 26 + 138 * k;
            ref_button(buffer, x0, x0 + 126, k == cursor, 227, 240);
            snprintf(text, sizeof text, "[%d] %s", k + 1, k ? away : home);
            gfx_text8(buffer, x0 + 26, 206, text, k == cursor ? 121 : 255);
        }
        gfx_text5(buffer, 14, 223, "L/R+FIRE OR 1/2:AWARD   V:VAR MONITOR", 247);
    } else if (kind == 0 && match->review_menu) {
        int off = inc->team == 1 ? 1 : 0;
        snprintf(text, sizeof text, "FOUL BY %.20s - CARD?", match->teams[off].name);
        gfx_text5(buffer, 18, 180, text, 121);
        gfx_text5(buffer, 18, 190, "CHOOSE DISCIPLINARY ACTION:", 88);
        static const char* const labels[3] = {"N/1:NO CARD", "Y/2:YELLOW", "R/3:RED"};
        static const int selected_colours[3] = {255, 121, 143};
        for (int k = 0; k < 3; k++) {
            int x0 = 18 + 96 * k;
            ref_button(buffer, x0, x0 + 90, k == cursor, 227, 240);
            gfx_text5(buffer, x0 + 8, 206, labels[k], k == cursor ? selected_colours[k] : 247);
        }
        gfx_text5(buffer, 14, 223, "N/Y/R:CARD  BKSP:BACK  V:CHECK VAR", 247);
    } else {
        gfx_text5(buffer, 18, 180, "WHISTLE BLOWN - CALL DECISION:", 121);
        // Pose 1 on either assistant reads as a raised flag and pose 6 as waving. These outrank
        // the time-up notice.
        int flag_up = match->ar_flag_pose[0] == 1 || match->ar_flag_pose[1] == 1;
        int waving = match->ar_flag_pose[0] == 6 || match->ar_flag_pose[1] == 6;
        if (flag_up)
            gfx_text5(buffer, 18, 190, "LINESMAN FLAG IS UP (OFFSIDE)", 148);
        else if (waving)
            gfx_text5(buffer, 18, 190, "LINESMAN WAVING FLAG (TOUCHLINE)", 148);
        else if (match->time_up == 2)
            gfx_text5(buffer, 18, 190, "4TH: ADDED TIME UP - READY TO END HALF!", b6 ? 121 : 148);
        else
            gfx_text5(buffer, 18, 190, "FOUL ON HOME/AWAY AWARDS OPPONENT", 88);
        // A fifth end-of-period button appears once time_up is above 0. Four buttons are 70 px
        // wide at a 73 px step, ending at 304; five are 58 px wide at a 60 px step, ending at 309.
        int buttons = match->time_up > 0 ? 5 : 4;
        char labels[5][16];
        snprintf(labels[0], sizeof labels[0], "1:PLAY");
        snprintf(labels[1], sizeof labels[1], "2:F-%s", home);
        snprintf(labels[2], sizeof labels[2], "3:F-%s", away);
        snprintf(labels[3], sizeof labels[3], "4:OFFS");
        // Period 1 shows HT and period 3 shows ET; any other period shows FT.
        snprintf(labels[4], sizeof labels[4], "%s",
                 match->period == 1 ? "5:HT!" : match->period == 3 ? "5:ET!" : "5:FT!");
        for (int k = 0; k < buttons; k++) {
            int x0 = buttons == 4 ? 16 + 73 * k : 12 + 60 * k;
            int x1 = buttons == 4 ? 85 + 73 * k : 69 + 60 * k;
            // The end-of-period button takes the warning colours only when time_up is 2.
            int warn = k == 4 && match->time_up == 2;
            ref_button(buffer, x0, x1, k == cursor, warn ? 13 : 227, warn ? 148 : 240);
            gfx_text5(buffer, x0 + (buttons == 4 ? 6 : 4), 206, labels[k],
                      k == cursor ? 121 : 255);
        }
        gfx_text5(buffer, 14, 223,
                  buttons == 4 ? "KEYS 1/2/3/4:CALL   V:CHECK VAR MONITOR"
                               : "1-4:CALL  5/T:END HALF  V:VAR MONITOR",
                  247);
    }
}
