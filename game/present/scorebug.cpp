// scorebug.cpp -- the score bug in the top-left corner (pre-match strip, or crests, codes,
// score, clock with stoppage time, period and momentum bar) and the TV bug in the top-right
// corner (the network's logo mark, code, badge, programme label and kick-off box).
#include <cstdio>

#include "game/present/hud.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"

void zv_hud_clock_text(const zv_match* match, char* out, int size)
{
    if (!out || size < 1)
        return;
    out[0] = 0;
    if (!match)
        return;
    int m = (int)match->clock;
    int p = match->period;
    if (p == 1 && m > 44)
        snprintf(out, size, "45+%d'", m - 44);
    else if (p == 2 && m > 89)
        snprintf(out, size, "90+%d'", m - 89);
    else if (p == 3 && m > 104)
        snprintf(out, size, "105+%d'", m - 104);
    else if (p == 4 && m > 119)
        snprintf(out, size, "120+%d'", m - 119);
    else
        snprintf(out, size, "%02d:%02d", m, (int)((match->clock - (float)m) * 60.0f));
}

// Draws the network mark inside x 244..254, y 6..14 from palette entries c[0]..c[2] and 255.
// Styles 1 to 10 pick a shape, and any other style draws the default one.
static void bug_logo(uint8_t* b, int style, const uint8_t* c)
{
    switch (style) {
    case 1:
        gfx_fill_rect(b, 244, 6, 249, 13, c[0]);
        gfx_fill_rect(b, 250, 6, 254, 13, c[1]);
        gfx_line(b, 248, 13, 251, 6, c[2]);
        gfx_line(b, 249, 13, 252, 6, 255);
        break;
    case 2:
        gfx_fill_rect(b, 244, 7, 254, 13, c[1]);
        gfx_draw_frame(b, 245, 7, 253, 12, c[2]);
        gfx_line(b, 246, 11, 249, 8, 255);
        gfx_line(b, 249, 8, 252, 11, 255);
        gfx_fill_rect(b, 249, 11, 249, 11, c[2]);
        break;
    case 3:
        gfx_fill_rect(b, 245, 6, 253, 13, 0);
        gfx_draw_frame(b, 245, 6, 253, 13, c[1]);
        gfx_fill_rect(b, 247, 8, 251, 11, c[2]);
        gfx_fill_rect(b, 245, 6, 245, 6, 255);
        gfx_fill_rect(b, 253, 13, 253, 13, 255);
        break;
    case 4:
        gfx_fill_rect(b, 244, 6, 246, 13, c[1]);
        gfx_fill_rect(b, 248, 6, 250, 13, c[2]);
        gfx_fill_rect(b, 252, 6, 254, 13, 255);
        break;
    case 5:
        gfx_fill_rect(b, 244, 7, 254, 7, c[1]);
        gfx_fill_rect(b, 245, 8, 254, 8, 255);
        gfx_fill_rect(b, 244, 10, 253, 10, c[2]);
        gfx_fill_rect(b, 244, 11, 253, 11, c[1]);
        gfx_fill_rect(b, 245, 13, 254, 13, 255);
        break;
    case 6:
        gfx_fill_ellipse(b, 249, 10, 4, 4, c[1]);
        gfx_fill_ellipse(b, 248, 9, 2, 2, c[2]);
        gfx_fill_rect(b, 245, 10, 253, 10, 255);
        gfx_fill_rect(b, 249, 6, 249, 14, 255);
        gfx_fill_rect(b, 247, 8, 247, 8, 255);
        break;
    case 7:
        gfx_fill_rect(b, 245, 6, 253, 10, c[1]);
        gfx_fill_rect(b, 246, 11, 252, 12, c[1]);
        gfx_fill_rect(b, 248, 13, 250, 13, c[2]);
        gfx_line(b, 246, 8, 249, 11, 255);
        gfx_line(b, 249, 11, 252, 8, c[2]);
        break;
    case 8:
        gfx_draw_frame(b, 245, 6, 253, 13, c[1]);
        gfx_draw_frame(b, 246, 7, 252, 12, c[2]);
        gfx_fill_rect(b, 248, 9, 250, 10, 255);
        break;
    case 9:
        gfx_fill_rect(b, 244, 6, 254, 8, c[0]);
        gfx_fill_rect(b, 244, 9, 254, 11, 255);
        gfx_fill_rect(b, 244, 12, 254, 13, c[1]);
        gfx_draw_frame(b, 244, 6, 254, 13, c[2]);
        break;
    case 10:
        gfx_fill_rect(b, 248, 6, 250, 13, c[1]);
        gfx_fill_rect(b, 245, 9, 253, 11, c[1]);
        gfx_fill_rect(b, 248, 9, 250, 11, c[2]);
        gfx_fill_rect(b, 249, 10, 249, 10, 255);
        break;
    default:
        gfx_fill_rect(b, 249, 6, 249, 6, c[2]);
        gfx_fill_rect(b, 248, 7, 250, 8, c[2]);
        gfx_fill_rect(b, 245, 9, 253, 9, c[1]);
        gfx_fill_rect(b, 246, 10, 252, 10, c[2]);
        gfx_fill_rect(b, 247, 11, 251, 11, c[1]);
        gfx_fill_rect(b, 247, 12, 247, 12, c[1]);
        gfx_fill_rect(b, 251, 12, 251, 12, c[1]);
        gfx_fill_rect(b, 249, 9, 249, 9, 255);
        break;
    }
}

// Draws the top-right bug: a header row with mark, code and badge, a label row with a blinking
// dot, and a kick-off row.
void zv_hud_tv_bug(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                   float ui_time)
{
    if (!buffer || !match || !tv)
        return;
    const uint8_t* c = tv->colours;
    int blink = (int)(3.0f * ui_time) & 1;
    const char* label;
    // The label is chosen in priority order: referee mode, walkout, competition level above 2,
    // level 2, then a home rating above 82.
    if (match->referee_mode)
        label = "REF CAM";
    else if (match->state == ZV_STATE_WALKOUT)
        label = "PRE-MATCH";
    else if (match->competition_level > 2)
        label = "FINAL 4K";
    else if (match->competition_level == 2)
        label = "CUP HD";
    else if (match->teams[0].rating > 82)
        label = "UHD 4K";
    else
        label = "LIVE HD";

    gfx_fill_rect(buffer, 240, 4, 316, 22, 0);
    gfx_draw_frame(buffer, 240, 4, 316, 22, c[2]);
    gfx_fill_rect(buffer, 241, 5, 315, 14, c[0]);
    gfx_fill_rect(buffer, 241, 5, 242, 21, c[1]);
    bug_logo(buffer, tv->style, c);
    // A null or empty code or badge is skipped. A one-character badge is placed at x 301, longer
    // ones at 297.
    if (tv->code && tv->code[0])
        gfx_text5(buffer, 257, 7, tv->code, c[3]);
    if (tv->badge && tv->badge[0]) {
        gfx_fill_rect(buffer, 293, 6, 314, 14, c[1]);
        gfx_draw_frame(buffer, 293, 6, 314, 14, c[2]);
        gfx_text5(buffer, tv->badge[1] ? 297 : 301, 7, tv->badge, zv_tv_badge_ink(c[1]));
    }
    gfx_fill_rect(buffer, 243, 15, 315, 21, 227);
    gfx_fill_rect(buffer, 246, 17, 248, 19, blink ? 143 : c[2]);
    gfx_text5(buffer, 252, 16, label, match->state == ZV_STATE_WALKOUT ? 121 : 88);

    gfx_fill_rect(buffer, 240, 24, 316, 33, 0);
    // A kick-off hour outside 12..22 is shown as 15. From 19:00 the frame takes network colour
    // c[2] instead of 240.
    int hour = match->kickoff_hour >= 12 && match->kickoff_hour <= 22 ? match->kickoff_hour : 15;
    gfx_draw_frame(buffer, 240, 24, 316, 33, hour >= 19 ? c[2] : 240);
    static const int weather_colour[4] = {121, 88, 93, 148};
    // A weather value outside 0..3 takes colour slot 0, but zv_weather_code still receives the raw
    // value.
    int w = match->weather >= 0 && match->weather <= 3 ? match->weather : 0;
    char text[32];
    snprintf(text, sizeof text, "%02d:%02d %s", hour, match->kickoff_minute,
             zv_weather_code(match->weather));
    gfx_fill_rect(buffer, 243, 27, 246, 30, weather_colour[w]);
    gfx_text5(buffer, 250, 26, text, weather_colour[w]);
}

// Draws the pre-match strip. The network's long name is cut to 14 characters and the competition
// name to 12, with "WORLD" used when that name is empty.
static void bug_prematch(uint8_t* b, const zv_match* match, const zv_tv_network* tv, int blink)
{
    const uint8_t* c = tv->colours;
    char text[64];
    snprintf(text, sizeof text, "LIVE  %.14s  |  %.12s", tv->long_name ? tv->long_name : "",
             match->comp_name[0] ? match->comp_name : "WORLD");
    gfx_fill_rect(b, 4, 4, 228, 21, 0);
    gfx_draw_frame(b, 4, 4, 228, 21, c[5]);
    gfx_fill_rect(b, 5, 5, 8, 20, c[1]);
    gfx_fill_rect(b, 9, 5, 227, 20, c[0]);
    gfx_fill_rect(b, 13, 10, 16, 13, blink ? 143 : 148);
    gfx_text5(b, 21, 9, text, 255);
}

// Draws the top-left score bug and then the TV bug. In walkout phases up to 1 only the pre-match
// strip is drawn before the TV bug.
void zv_hud_score_bug(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                      float ui_time)
{
    if (!buffer || !match || !tv)
        return;
    int blink = (int)(3.0f * ui_time) & 1;
    if (match->state == ZV_STATE_WALKOUT && match->walkout_phase <= 1) {
        bug_prematch(buffer, match, tv, blink);
        zv_hud_tv_bug(buffer, match, tv, ui_time);
        return;
    }
    const uint8_t* c = tv->colours;
    const zv_team* home = &match->teams[0];
    const zv_team* away = &match->teams[1];
    // badge_kind sets the layout. Kind 1 adds a top rule; kind 2 adds a side stripe, moves the
    // live dot to x 10 and the clock to x 16, and uses short period labels; kind 3 adds corner
    // pixels and a plain score frame. Any other value gets the plain layout.
    int kind = tv->badge_kind;
    gfx_fill_rect(buffer, 4, 4, 228, 21, 0);
    gfx_draw_frame(buffer, 4, 4, 228, 21, c[5]);
    int dot_x = 8;
    if (kind == 1) {
        gfx_fill_rect(buffer, 5, 4, 227, 4, c[2]);
        gfx_fill_rect(buffer, 5, 5, 56, 20, c[0]);
    } else if (kind == 2) {
        gfx_fill_rect(buffer, 5, 5, 7, 20, c[1]);
        gfx_fill_rect(buffer, 8, 5, 56, 20, c[0]);
        dot_x = 10;
    } else {
        gfx_fill_rect(buffer, 5, 5, 56, 20, c[0]);
        if (kind == 3) {
            gfx_fill_rect(buffer, 4, 4, 4, 4, 121);
            gfx_fill_rect(buffer, 228, 4, 228, 4, 121);
            gfx_fill_rect(buffer, 4, 21, 4, 21, 121);
            gfx_fill_rect(buffer, 228, 21, 228, 21, 121);
        }
    }
    gfx_fill_rect(buffer, dot_x, 10, dot_x + 3, 13, blink ? 143 : 134);

    char text[32];
    zv_hud_clock_text(match, text, sizeof text);
    gfx_text5(buffer, kind == 2 ? 16 : 15, 9, text, 121);

    gfx_fill_rect(buffer, 58, 5, 61, 20, home->kit[0]);
    zv_ui_draw_crest(buffer, 64, 6, home->club, home->kit[0], home->kit[1], home->kit[2]);
    if (home->code[0])
        gfx_text5(buffer, 80, 9, home->code, 255);

    gfx_fill_rect(buffer, 105, 5, 149, 20, c[4]);
    if (kind == 3) {
        gfx_draw_frame(buffer, 105, 5, 149, 20, 117);
        gfx_fill_rect(buffer, 107, 12, 107, 12, 117);
        gfx_fill_rect(buffer, 147, 12, 147, 12, 117);
    } else {
        gfx_draw_frame(buffer, 105, 5, 149, 20, c[2]);
        if (kind == 2)
            gfx_fill_rect(buffer, 106, 19, 148, 20, c[1]);
    }
    // In a shootout the box shows only the home side's goals, with its shootout goals in brackets,
    // such as "1(4)".
    if (match->state == ZV_STATE_SHOOTOUT)
        snprintf(text, sizeof text, "%d(%d)", home->goals, home->shootout_goals);
    else
        snprintf(text, sizeof text, "%d - %d", home->goals, away->goals);
    gfx_text5(buffer, 113, 9, text, 121);

    if (away->code[0])
        gfx_text5(buffer, 155, 9, away->code, 255);
    zv_ui_draw_crest(buffer, 180, 6, away->club, away->kit[0], away->kit[1], away->kit[2]);
    gfx_fill_rect(buffer, 196, 5, 199, 20, away->kit[0]);

    const char* period;
    // Any period other than 1 or 2 is labelled as extra time.
    if (kind == 2)
        period = match->period == 1 ? " 1H" : match->period == 2 ? " 2H" : " ET";
    else
        period = match->period == 1 ? "1ST" : match->period == 2 ? "2ND" : "ET";
    gfx_text5(buffer, 204, 9, period, c[2]);

    if (match->opt_momentum && match->state != ZV_STATE_WALKOUT) {
        // Momentum 0 puts the split at the centre marker, x 116, and each 1.0 moves it 108 pixels;
        // 0.5 gives 170. The clamp to 10..222 keeps both kit colours visible.
        int x = (int)(match->momentum * 108.0f) + 116;
        x = x < 10 ? 10 : x > 222 ? 222 : x;
        gfx_fill_rect(buffer, 4, 22, 228, 25, 0);
        gfx_fill_rect(buffer, 5, 23, x, 24, home->kit[0]);
        gfx_fill_rect(buffer, x + 1, 23, 227, 24, away->kit[0]);
        gfx_fill_rect(buffer, 116, 22, 116, 25, 255);
    }
    zv_hud_tv_bug(buffer, match, tv, ui_time);
}
