// restart_overlays.cpp -- the state overlays of restarts and stoppages: the aim guide of
// throw-ins, corners and goal kicks, the penalty aim with the keeper's dive guide, the fourth
// official's substitution board and the banner of a stoppage after a call.
#include <cstdio>

#include "game/present/hud.h"
#include "game/present/projection.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// Used by zv_hud_call_banner to range-check the player a call refers to: team 0 or 1 and a slot
// below ZV_TEAM_PLAYERS. A player pointer is only formed when this returns nonzero.
static int overlay_valid_player(int team, int slot)
{
    return team >= 0 && team <= 1 && slot >= 0 && slot < ZV_TEAM_PLAYERS;
}

// Draws the aim guide for a restart. It needs the restart team's control to be 0, and draws
// nothing in referee mode, in states outside the throw-in..goal-kick range, or when restart_team
// is not 0 or 1.
void zv_hud_restart_aim(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match || match->referee_mode)
        return;
    int state = match->state;
    // This is a range test, so any state numbered between ZV_STATE_THROW_IN and ZV_STATE_GOAL_KICK
    // passes. Anything that is neither a throw-in nor a corner gets the goal-kick title and hint.
    if (state < ZV_STATE_THROW_IN || state > ZV_STATE_GOAL_KICK)
        return;
    int team = match->restart_team;
    if (team < 0 || team > 1 || match->teams[team].control != 0)
        return;
    // Blink phase flips every eighth of a second: ui_time 0.3 gives 2, so phase 0; ui_time 0.4
    // gives 3, so phase 1.
    int b8 = (int)(ui_time * 8.0f) & 1;
    float cx = match->camera_x, cy = match->camera_y;
    int throw_in = state == ZV_STATE_THROW_IN;
    const char* title = throw_in ? "THROW-IN" : state == ZV_STATE_CORNER ? "CORNER KICK" : "GOAL KICK";
    const char* hint = throw_in ? "AIM + TAP:SHORT  HOLD:LONG THROW"
                       : state == ZV_STATE_CORNER ? "AIM + TAP:SHORT  HOLD:WHIPPED CROSS"
                                                  : "AIM + TAP:SHORT  HOLD:LONG PUNT";

    // Scales restart_aim to a step index into the 256-entry direction tables. The & 255 wraps
    // negative or overlarge results back into 0..255.
    int a = (int)(match->restart_aim * 40.743664f) & 255;
    float c = zv_cos256[a], s = zv_sin256[a];
    // Draws seven dots at even fractions of the reach. Starting at i = 1 leaves the restart spot
    // itself bare. For example, i = 7 gives t = 1 and the full reach: 118 world units for a
    // throw-in, 155 otherwise.
    for (int i = 1; i <= 7; i++) {
        float t = (float)i / 7.0f;
        float reach = t * (throw_in ? 118.0f : 155.0f);
        float wx = match->restart_x + reach * c, wy = match->restart_y + reach * s;
        // Height is a base of 9 for throw-ins and 2 otherwise, plus 20 times the table value at
        // t*127.99989. That index stays within 0..127 for t in 0..1.
        float h = (throw_in ? 9.0f : 2.0f) + 20.0f * zv_sin256[(int)(t * 127.99989f) & 255];
        int x = zv_project_x(wx, wy, cx, cy), y = zv_project_y(wy, h, cy);
        // The 3x3 black backing is drawn for every dot. The coloured centre pixel is only written
        // after the explicit 320x240 bounds test.
        gfx_fill_rect(buffer, x - 1, y - 1, x + 1, y + 1, 0);
        // The dots alternate between colours only while the restart is charging, and stay 255
        // otherwise.
        int colour = match->restart_charging && b8 ? 121 : 255;
        if (x >= 0 && x <= 319 && y >= 0 && y <= 239)
            gfx_fill_rect(buffer, x, y, x, y, colour);
    }
    // Only slots 1 to 10 get the receiver box, so slot 0 and any out-of-range value draw nothing.
    int target = match->restart_receiver;
    if (target >= 1 && target <= 10) {
        const zv_match_player* p = &match->teams[team].players[target];
        int x = zv_project_x(p->x, p->y, cx, cy), y = zv_project_y(p->y, 0.0f, cy);
        gfx_draw_frame(buffer, x - 7, y - 4, x + 7, y + 4, b8 ? 121 : 50);
        gfx_text5(buffer, x - 10, y - 15, "OPEN", 121);
    }
    zv_ui_panel_dark(buffer, 14, 182, 306, 214, 117, 71);
    gfx_text5(buffer, 22, 187, title, 121);
    gfx_fill_rect(buffer, 96, 187, 224, 193, 227);
    gfx_draw_frame(buffer, 96, 187, 224, 193, 247);
    // The bar's inner width is 126 pixels, so power 0.5 fills to x = 97 + 63 = 160. The colour
    // steps at 0.34 and 0.72, and power at or below 0.02 leaves the track empty.
    float power = match->restart_power;
    if (power > 0.02f)
        gfx_fill_rect(buffer, 97, 188, 97 + (int)(power * 126.0f), 192,
                      power > 0.72f ? 148 : power > 0.34f ? 121 : 50);
    if (match->restart_charging)
        gfx_text5(buffer, 232, 187, "RELEASE!", 121);
    else
        gfx_text5(buffer, 232, 187, "FIRE:GO", 88);
    gfx_text5(buffer, 22, 200, hint, 125);
}

// Draws two penalty guides. The taker's aim marker and power panel appear when the taker's control
// is 0; the keeper's dive marker appears when the keeper side's control is 0. Nothing is drawn in
// referee mode or when pen_team is not 0 or 1.
void zv_hud_penalty(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match || match->referee_mode)
        return;
    int taker = match->pen_team;
    if (taker < 0 || taker > 1)
        return;
    int keeper = 1 - taker;
    int b10 = (int)(ui_time * 10.0f) & 1;
    float cx = match->camera_x, cy = match->camera_y;
    // In a shootout the target is always ZV_PITCH_TOP. Otherwise it is the top for a taker with
    // negative direction and the bottom for any other direction.
    float goal_y = match->state == ZV_STATE_SHOOTOUT || match->teams[taker].direction < 0
                       ? ZV_PITCH_TOP : ZV_PITCH_BOTTOM;
    int phase = match->pen_stage;
    int taker_human = match->teams[taker].control == 0;
    // With the taker under control 0, everything disappears once pen_stage passes 2, the keeper
    // marker included.
    if (taker_human && phase > 2)
        return;
    // panel records that the taker's panel took the bottom strip. The keeper's text panel is then
    // skipped and only its marker is drawn.
    int panel = 0;
    if (taker_human) {
        const char* label;
        int colour;
        float power = match->pen_power;
        // In stage 1 the charged power picks the grade. Above 0.92 is OVERHIT, 0.72 to 0.92 is a
        // flashing POWER, 0.25 to 0.72 is PLACED, and below that is PANENKA; for example, 0.5
        // gives PLACED in colour 50. Other stages show AIM 2D.
        if (phase == 1) {
            if (power > 0.92f) {
                label = "OVERHIT!";
                colour = 143;
            } else if (power >= 0.72f) {
                label = "POWER!";
                colour = b10 ? 121 : 148;
            } else if (power >= 0.25f) {
                label = "PLACED";
                colour = 50;
            } else {
                label = "PANENKA";
                colour = 88;
            }
        } else {
            label = "AIM 2D";
            colour = b10 ? 121 : 255;
        }
        // The marker x is 394 + 48*pen_aim, so pen_aim 1 gives 442 and -1 gives 346. Its height is
        // 24*pen_height + 2, so pen_height 0.5 gives 14.
        float wx = 394.0f + 48.0f * match->pen_aim;
        int x = zv_project_x(wx, goal_y, cx, cy);
        int y = zv_project_y(goal_y, 24.0f * match->pen_height + 2.0f, cy);
        gfx_draw_frame(buffer, x - 4, y - 4, x + 4, y + 4, 0);
        gfx_draw_frame(buffer, x - 3, y - 3, x + 3, y + 3, colour);
        gfx_fill_rect(buffer, x, y, x, y, 143);
        zv_ui_panel_dark(buffer, 14, 178, 306, 214, 117, 71);
        gfx_text5(buffer, 22, 183, "PENALTY:", 121);
        gfx_fill_rect(buffer, 74, 183, 214, 190, 227);
        gfx_draw_frame(buffer, 74, 183, 214, 190, 247);
        // The inner width is 138 pixels, so power 0.5 fills to 75 + 69 = 144, drawn in the grade's
        // colour.
        if (power > 0.02f)
            gfx_fill_rect(buffer, 75, 184, 75 + (int)(power * 138.0f), 189, colour);
        gfx_text5(buffer, 222, 183, label, colour);
        gfx_text5(buffer, 22, 196, "WASD/ARROWS:2D AIM (CORNERS & HEIGHT)", 255);
        gfx_text5(buffer, 22, 205, "TAP FIRE:PANENKA   HOLD FIRE:PLACED/POWER", 88);
        panel = 1;
    }
    // The taker path has already returned for stages above 2 under control 0. So this test lets
    // the keeper marker show in any remaining stage when the taker is under control 0, and
    // otherwise only up to stage 2.
    if (match->teams[keeper].control == 0 && (taker_human || phase <= 2)) {
        int dive = match->pen_keeper_side;
        // Only the sign of pen_keeper_side matters. The marker sits 28 units left of 394, on it,
        // or 28 units right, at height 10.
        float wx = 394.0f + 28.0f * (float)(dive < 0 ? -1 : dive > 0 ? 1 : 0);
        int x = zv_project_x(wx, goal_y, cx, cy), y = zv_project_y(goal_y, 10.0f, cy);
        gfx_fill_rect(buffer, x - 3, y - 3, x + 3, y + 3, b10 ? 50 : 121);
        if (!panel) {
            zv_ui_panel_dark(buffer, 24, 182, 296, 214, 50, 71);
            gfx_text5(buffer, 34, 188, "GOALKEEPER DIVE:", 255);
            gfx_text5(buffer, 146, 188,
                      dive < 0 ? "<< DIVE LEFT" : dive > 0 ? "DIVE RIGHT >>" : "STAY CENTER", 121);
            gfx_text5(buffer, 34, 201, "LEFT/RIGHT:DIVE  UP/DN:CENTER  FIRE:LOCK", 88);
        }
    }
}

// Shows the board for one queued substitution notice and returns at once when none are queued.
void zv_hud_sub_board(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match)
        return;
    int count = match->sub_notice_count;
    if (count < 1)
        return;
    // The count is clamped to the array size, then the shown index to 0..count-1. An out-of-range
    // sub_notice_shown therefore reads the first or last stored notice.
    if (count > ZV_MAX_SUB_NOTICES)
        count = ZV_MAX_SUB_NOTICES;
    int index = match->sub_notice_shown;
    index = index < 0 ? 0 : index > count - 1 ? count - 1 : index;
    const zv_sub_notice* n = &match->sub_notices[index];
    int b8 = (int)(ui_time * 8.0f) & 1;
    // The offset grows as sub_notice_timer falls below 2.4. A timer of 1.4 gives 18, and 0.4 or
    // below is held at 36.
    int slide = (int)((2.4f - match->sub_notice_timer) * 18.0f);
    slide = slide < 0 ? 0 : slide > 36 ? 36 : slide;
    // %.3s copies at most three characters of the notice code, which fits code's four bytes with
    // the terminator.
    char code[4];
    snprintf(code, sizeof code, "%.3s", n->code);

    gfx_fill_rect(buffer, 36, 62, 284, 174, 0);
    gfx_draw_frame(buffer, 36, 62, 284, 174, b8 ? 121 : 117);
    gfx_fill_rect(buffer, 37, 63, 44, 173, n->kit[0]);
    gfx_fill_rect(buffer, 276, 63, 283, 173, n->kit[0]);
    gfx_fill_rect(buffer, 45, 63, 275, 81, 71);
    zv_ui_draw_crest(buffer, 49, 65, n->club, n->kit[0], n->kit[1], n->kit[2]);
    char text[64];
    // The "n/count" suffix only appears when several notices are queued; index 1 of 3 reads "2/3".
    if (count == 1)
        snprintf(text, sizeof text, "SUBSTITUTION (%s)", code);
    else
        snprintf(text, sizeof text, "SUBSTITUTION (%s) %d/%d", code, index + 1, count);
    gfx_text8(buffer, 67, 68, text, 121);

    gfx_fill_rect(buffer, 50, 88, 102, 146, 227);
    gfx_draw_frame(buffer, 50, 88, 102, 146, 247);
    gfx_fill_rect(buffer, 53, 91, 99, 115, 0);
    gfx_fill_rect(buffer, 53, 119, 99, 143, 0);
    snprintf(text, sizeof text, "%02d", n->shirt_on);
    gfx_text8(buffer, 64, 99, text, 50);
    snprintf(text, sizeof text, "%02d", n->shirt_off);
    gfx_text8(buffer, 64, 127, text, 143);

    gfx_text5(buffer, 110, 91, "^ COMING ON", 50);
    // text is reused for each line. Names are cut to 14 characters, which keeps the line within
    // the 64-byte buffer.
    snprintf(text, sizeof text, "#%d %.14s", n->shirt_on, n->name_on);
    gfx_text8(buffer, 110, 102, text, 255);
    gfx_line(buffer, 110, 116, 270, 116, 233);
    gfx_text5(buffer, 110, 121, "v GOING OFF", 143);
    snprintf(text, sizeof text, "#%d %.14s", n->shirt_off, n->name_off);
    gfx_text8(buffer, 110, 132, text, 247);

    gfx_fill_rect(buffer, 50, 150, 270, 160, 36);
    // The two markers start at x 54 and x 260 and each moves slide pixels toward the centre.
    gfx_fill_rect(buffer, 54 + slide, 152, 60 + slide, 158, 50);
    gfx_fill_rect(buffer, 260 - slide, 152, 266 - slide, 158, 143);
    gfx_text5(buffer, 104, 152, "TOUCHLINE SWAP", 125);
    gfx_text5(buffer, 50, 164, "4TH OFFICIAL BOARD", 88);
    gfx_text5(buffer, 194, 164, "FIRE:CONTINUE", 121);
}

// Outlines a box with half-sizes rx and ry around a world point, projected at ground height 0.
static void banner_outline_at(uint8_t* b, float wx, float wy, float cx, float cy, int rx, int ry,
                              int colour)
{
    int x = zv_project_x(wx, wy, cx, cy), y = zv_project_y(wy, 0.0f, cy);
    gfx_draw_frame(b, x - rx, y - ry, x + rx, y + ry, colour);
}

// Draws the banner after a call. It marks the spot, player or line involved, then draws a panel
// with a card icon, title, caption and a countdown bar.
void zv_hud_call_banner(uint8_t* buffer, const zv_match* match, float ui_time)
{
    if (!buffer || !match)
        return;
    int b8 = (int)(ui_time * 8.0f) & 1;
    float cx = match->camera_x, cy = match->camera_y;
    int bar = 230;
    // The bar shrinks as call_timer nears call_length. A timer of 1 of 4 gives f 0.25 and a bar of
    // 172. A call_length of 0.01 or less keeps the full 230 rather than dividing by it.
    if (match->call_length > 0.01f) {
        float f = match->call_timer / match->call_length;
        f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
        bar = (int)((1.0f - f) * 230.0f);
    }
    int width = bar < 0 ? 0 : bar > 230 ? 230 : bar;
    // An out-of-range call_team becomes -1. That selects stripe colour 117, a throw-in direction
    // of 1, a bottom penalty spot and no team-name caption.
    int team = match->call_team >= 0 && match->call_team <= 1 ? match->call_team : -1;
    int off_valid = overlay_valid_player(match->call_off_team, match->call_off_player);
    // off stays null when call_off_team or call_off_player is out of range, and the red and yellow
    // card cases then skip the player mark.
    const zv_match_player* off =
        off_valid ? &match->teams[match->call_off_team].players[match->call_off_player] : nullptr;

    const char* title;
    int frame, band;
    // Each kind sets the title plus the frame and band colours the panel uses below. Any kind not
    // listed falls to the free-kick banner.
    switch (match->call_kind) {
    case 4: {
        // The penalty spot follows the awarded team's direction: negative picks the top spot, and
        // any other value or no valid team picks the bottom.
        float spot_y = team >= 0 && match->teams[team].direction < 0 ? ZV_PEN_SPOT_TOP_Y
                                                                    : ZV_PEN_SPOT_BOTTOM_Y;
        banner_outline_at(buffer, 394.0f, spot_y, cx, cy, 9, 5, b8 ? 121 : 143);
        banner_outline_at(buffer, 394.0f, spot_y, cx, cy, 6, 3, 255);
        zv_rndr_world_line(buffer, b8 ? 121 : 117, match->ref_x, match->ref_y, 10.0f, 394.0f,
                           spot_y, 0.0f, cx, cy);
        title = "PENALTY AWARDED!";
        frame = 143;
        band = 134;
        break;
    }
    case 3:
        if (off) {
            int x = zv_project_x(off->x, off->y, cx, cy), y = zv_project_y(off->y, 0.0f, cy);
            gfx_draw_frame(buffer, x - 8, y - 4, x + 8, y + 4, b8 ? 143 : 121);
            gfx_text5(buffer, x - 16, y - 27, "<< OFF", b8 ? 143 : 255);
        }
        title = "RED CARD - SENT OFF!";
        frame = 143;
        band = 134;
        break;
    case 2:
        if (off)
            banner_outline_at(buffer, off->x, off->y, cx, cy, 7, 4, b8 ? 121 : 117);
        title = "YELLOW CARD!";
        frame = 121;
        band = 227;
        break;
    case 5:
        // Draws a ground-level line across x 92..696 at call_focus[2], plus an outline at
        // call_focus[0], call_focus[1].
        zv_rndr_world_line(buffer, b8 ? 93 : 88, 92.0f, match->call_focus[2], 0.0f, 696.0f,
                           match->call_focus[2], 0.0f, cx, cy);
        banner_outline_at(buffer, match->call_focus[0], match->call_focus[1], cx, cy, 8, 4,
                          b8 ? 148 : 143);
        title = "OFFSIDE!";
        frame = 88;
        band = 71;
        break;
    case 7:
        banner_outline_at(buffer, match->call_x, match->call_y, cx, cy, 7, 4, b8 ? 121 : 255);
        title = "CORNER KICK";
        frame = 117;
        band = 71;
        break;
    case 6: {
        int x = zv_project_x(match->call_x, match->call_y, cx, cy);
        int y = zv_project_y(match->call_y, 0.0f, cy);
        // The tick runs 16 pixels times the team's direction from the throw point, using 1 when
        // there is no valid team.
        int dir = team >= 0 ? match->teams[team].direction : 1;
        int y1 = y + 16 * dir;
        gfx_line(buffer, x, y, x, y1, b8 ? 121 : 50);
        gfx_fill_rect(buffer, x - 2, y1 - 1, x + 2, y1 + 1, 121);
        title = "THROW-IN";
        frame = 50;
        band = 71;
        break;
    }
    case 8:
        banner_outline_at(buffer, match->call_x, match->call_y, cx, cy, 7, 4, b8 ? 255 : 88);
        title = "GOAL KICK";
        frame = 247;
        band = 71;
        break;
    default:
        banner_outline_at(buffer, match->call_focus[0], match->call_focus[1], cx, cy, 7, 4,
                          b8 ? 121 : 148);
        title = "FOUL - FREE KICK";
        frame = 148;
        band = 71;
        break;
    }

    gfx_fill_rect(buffer, 36, 178, 284, 212, 0);
    gfx_draw_frame(buffer, 36, 178, 284, 212, b8 ? frame : 117);
    gfx_fill_rect(buffer, 37, 179, 43, 211, team >= 0 ? match->teams[team].kit[0] : 117);
    gfx_fill_rect(buffer, 44, 179, 283, 192, band);
    int title_x = 49;
    // A card icon is drawn for a red-card kind or call_card 2, otherwise for a yellow-card kind or
    // call_card 1, so other call kinds can still carry a card. The title then moves right to x 59.
    if (match->call_kind == 3 || match->call_card == 2) {
        gfx_fill_rect(buffer, 48, 181, 54, 190, 143);
        gfx_draw_frame(buffer, 48, 181, 54, 190, 255);
        title_x = 59;
    } else if (match->call_kind == 2 || match->call_card == 1) {
        gfx_fill_rect(buffer, 48, 181, 54, 190, 121);
        gfx_draw_frame(buffer, 48, 181, 54, 190, 0);
        title_x = 59;
    }
    gfx_text5(buffer, title_x, 183, title, 121);
    // The replay hint replaces the skip prompt only when replays are enabled and call_replay_kind
    // is positive.
    if (match->opt_replays && match->call_replay_kind > 0)
        gfx_text5(buffer, 206, 183, "REPLAY NEXT", b8 ? 93 : 88);
    else
        gfx_text5(buffer, 224, 183, "FIRE:SKIP", 125);
    // call_caption takes precedence. Without it the team name is used, and with neither the
    // caption line is left blank.
    const char* caption = match->call_caption[0] ? match->call_caption
                          : team >= 0            ? match->teams[team].name
                                                 : "";
    if (caption[0])
        gfx_text5(buffer, 49, 196, caption, 255);
    gfx_fill_rect(buffer, 48, 206, 278, 209, 227);
    // The track is always drawn; its fill in the frame colour appears only while bar is above 0.
    if (bar > 0)
        gfx_fill_rect(buffer, 48, 206, 48 + width, 209, frame);
}
