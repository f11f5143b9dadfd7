// walkout_overlays.cpp -- the two full-width overlays that frame a match: the walk-out with its
// three stages, ticker tape, coin toss and progress bar, and the end celebration with its
// result panel, confetti, trophy and fireworks growing with the occasion.
#include <cmath>
#include <cstdio>

#include "game/present/hud.h"
#include "game/present/projection.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// 40.743664 is 256 / (2π), so the angle in radians becomes a table step. The & 255 wraps any step,
// negative ones included.
static float walkout_sin(float a) { return zv_sin256[(int)(a * 40.743664f) & 255]; }

// Empty text draws nothing, and gfx_text5 is not even called.
static void walkout_text5(uint8_t* b, int x, int y, const char* text, int colour)
{
    if (text[0])
        gfx_text5(b, x, y, text, colour);
}

static void walkout_crests(uint8_t* b, const zv_match* m, int y)
{
    for (int t = 0; t < 2; t++) {
        const zv_team* team = &m->teams[t];
        // The home crest sits at x = 24 and the away crest at x = 283, both on the same row.
        zv_ui_draw_crest(b, t ? 283 : 24, y, team->club, team->kit[0], team->kit[1], team->kit[2]);
    }
}

void zv_hud_prematch(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                     float ui_time)
{
    if (!buffer || !match || !tv)
        return;
    const uint8_t* c = tv->colours;
    const zv_team* home = &match->teams[0];
    const zv_team* away = &match->teams[1];
    float total = match->walkout_length;
    // walkout_timer counts down from walkout_length, so e is the time elapsed in the walk-out.
    float e = total - match->walkout_timer;
    // Toggles every sixth of a second, giving three blinks per second for the flashing texts.
    int b6 = (int)(6.0f * ui_time) & 1;
    int w = 204;
    // Example: a length of 8 with 2 left gives f = 0.75 and a 153-pixel bar. A length of 0.01 or
    // less leaves the bar full at 204.
    if (total > 0.01f) {
        float f = e / total;
        f = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
        w = (int)(f * 204.0f);
    }
    float cx = match->camera_x, cy = match->camera_y;

    // Coin flight over 0.8 s. The index runs 0..128, half a sine turn, so the height rises from 12
    // to 34 and back to 12.
    if (e >= 4.75f && e <= 5.55f) {
        // The half-width alternates between 1 and 2 at 28 changes a second, which gives the flip.
        int f = ((int)(28.0f * ui_time) & 1) + 1;
        float h = 12.0f + 22.0f * zv_sin256[(int)((e - 4.75f) * 160.0f) & 255];
        float wy = match->ref_y + 2.0f;
        int x = zv_project_x(match->ref_x, wy, cx, cy), y = zv_project_y(wy, h, cy);
        gfx_fill_rect(buffer, x - f, y - 1, x + f, y + 1, 121);
        // Only the single highlight pixel is bounds-checked here, against the 320 x 240 screen.
        if (x >= 0 && x <= 319 && y - 1 >= 0 && y - 1 <= 239)
            gfx_fill_rect(buffer, x, y - 1, x, y - 1, 255);
    }
    int stage = match->walkout_phase;
    // Ticker tape falls only above competition level 1, and only in the first two stages.
    if (match->competition_level > 1 && stage <= 1) {
        float s = 2.5f * ui_time;
        for (int i = 0; i < 24; i++) {
            int x = zv_ticker_starts[i].x + (int)(4.0f * walkout_sin(s + (float)i));
            // Each fleck falls at 22 + i % 13, so 22..34 pixels a second, and wraps inside rows
            // 28..159. Its x sways up to 4 pixels around its start.
            int y = 28 + (((int)(ui_time * (float)(22 + i % 13)) + zv_ticker_starts[i].y) % 132);
            int colour = i % 3 == 0 ? 121 : i % 3 == 1 ? home->kit[0] : 255;
            gfx_fill_rect(buffer, x, y, x + 1, y + 1, colour);
        }
    }
    // The panel is black, framed in c[7], with c[1] side bars and a c[6] header strip; c holds the
    // network's palette indices.
    gfx_fill_rect(buffer, 12, 172, 308, 226, 0);
    gfx_draw_frame(buffer, 12, 172, 308, 226, c[7]);
    gfx_fill_rect(buffer, 13, 173, 18, 225, c[1]);
    gfx_fill_rect(buffer, 302, 173, 307, 225, c[1]);
    gfx_fill_rect(buffer, 19, 173, 301, 186, c[6]);

    char text[96], hcode[4], acode[4];
    // %.3s cuts each code to three characters, which fits the 4-byte buffers with their
    // terminator.
    snprintf(hcode, sizeof hcode, "%.3s", home->code);
    snprintf(acode, sizeof acode, "%.3s", away->code);
    const char* long_name = tv->long_name ? tv->long_name : "";
    // Stage 0 and any negative stage show the presenting network, the competition (WORLD when
    // empty) and the matchup.
    if (stage <= 0) {
        snprintf(text, sizeof text, "%.16s  PRESENTS", long_name);
        walkout_text5(buffer, 24, 176, text, 121);
        snprintf(text, sizeof text, "%.12s", match->comp_name[0] ? match->comp_name : "WORLD");
        walkout_text5(buffer, 224, 176, text, 93);
        walkout_crests(buffer, match, 191);
        snprintf(text, sizeof text, "%.11s VS %.11s", home->name, away->name);
        gfx_text8(buffer, 42, 193, text, 255);
        snprintf(text, sizeof text, "%s ARENA | %.16s | %02d:%02d %s", hcode,
                 match->league_name[0] ? match->league_name : "MATCHDAY LIVE", match->kickoff_hour,
                 match->kickoff_minute, zv_weather_code(match->weather));
        walkout_text5(buffer, 24, 208, text, 125);
    } else if (stage == 1) {
        // Referee mode overrides the heading. Otherwise it changes at 4.25 s, half a second before
        // the coin flight starts.
        const char* heading = match->referee_mode ? "YOU ARE REFEREE - PRE-MATCH"
                              : e >= 4.25f        ? "CAPTAINS HANDSHAKE & COIN TOSS"
                                                  : "TEAMS LINED UP ON THE PITCH";
        walkout_text5(buffer, 24, 176, heading, 121);
        walkout_crests(buffer, match, 190);
        // The second player's name, cut to 9 characters, follows the C: label.
        snprintf(text, sizeof text, "%s %s C:%.9s", hcode, zv_formation_name(home->formation),
                 home->players[1].name);
        walkout_text5(buffer, 40, 192, text, 255);
        snprintf(text, sizeof text, "%s %s C:%.9s", acode, zv_formation_name(away->formation),
                 away->players[1].name);
        walkout_text5(buffer, 162, 192, text, 247);
        // The bottom line follows e: crowd text before 4.75, the toss in the air until 5.35, then
        // the result, which blinks with b6 and names the home side.
        if (e >= 5.35f) {
            snprintf(text, sizeof text, "COIN TOSS: %.27s (%s) TO KICK OFF!", home->name, hcode);
            walkout_text5(buffer, 24, 206, text, b6 ? 121 : 50);
        } else if (e >= 4.75f) {
            walkout_text5(buffer, 24, 206, "REFEREE TOSSES THE COIN AT CENTER CIRCLE...", 88);
        } else {
            // An attendance of 0 or less is shown as 85.
            snprintf(text, sizeof text, "CROWD ATT:%d%%  |  %s",
                     match->attendance_pct > 0 ? match->attendance_pct : 85,
                     match->referee_mode ? "FIRE:WHISTLE  V:VAR MONITOR"
                                         : "PLAYERS SALUTE THE STANDS");
            walkout_text5(buffer, 24, 206, text, 88);
        }
    } else {
        walkout_text5(buffer, 24, 176, "PREPARING FOR KICKOFF", 121);
        walkout_crests(buffer, match, 191);
        gfx_text8(buffer, 46, 193,
                  match->referee_mode ? "TAKE POSITION - WHISTLE READY!"
                                      : "PLAYERS TAKING KICKOFF POSITIONS",
                  255);
        snprintf(text, sizeof text, "%s (%s)  VS  %s (%s)", hcode,
                 zv_formation_name(home->formation), acode, zv_formation_name(away->formation));
        walkout_text5(buffer, 76, 205, text, 88);
    }
    // The track spans x = 24..228, so a full w of 204 reaches its end.
    gfx_fill_rect(buffer, 24, 218, 228, 221, 227);
    // Skipping w = 0 avoids a one-pixel column at x = 24 when no time has passed.
    if (w >= 1)
        gfx_fill_rect(buffer, 24, 218, 24 + w, 221, c[2]);
    gfx_text5(buffer, 238, 216, "FIRE:SKIP", b6 ? 121 : 125);
}

// Clips to the 320 x 240 screen before drawing, so sparks and twinkles can fall off the edges.
static void postmatch_pixel(uint8_t* b, int x, int y, int colour)
{
    if (x >= 0 && x <= 319 && y >= 0 && y <= 239)
        gfx_fill_rect(b, x, y, x, y, colour);
}

void zv_hud_postmatch(uint8_t* buffer, const zv_match* match, const zv_tv_network* tv,
                      float ui_time)
{
    if (!buffer || !match || !tv)
        return;
    const uint8_t* c = tv->colours;
    // The tiers stack: level 2 adds confetti, level 3 the trophy, and level 4 and above the
    // streamers, rockets and the trophy's rim.
    int level = match->celebration_level;
    int b10 = (int)(10.0f * ui_time) & 1;
    int winner = match->celebration_team;
    int primary = 117, second = 255;
    // Any celebration_team other than 0 or 1 keeps the fallback colours 117 and 255.
    if (winner == 0 || winner == 1) {
        primary = match->teams[winner].kit[0];
        second = match->teams[winner].kit[1];
    }
    // The trophy and the streamers are anchored to the projected ground point (394, 574), so they
    // move with the camera.
    int ax = zv_project_x(394.0f, 574.0f, match->camera_x, match->camera_y);
    int ay = zv_project_y(574.0f, 0.0f, match->camera_y);

    if (level > 3) {
        // 105.933525 is 2.6 times the radians-to-steps factor, so the streamer ends swing up to 26
        // pixels at 2.6 radians per second.
        int s = (int)(26.0f * zv_sin256[(int)(ui_time * 105.933525f) & 255]);
        gfx_line(buffer, 16, 22, ax + s - 12, ay - 10, 125);
        gfx_line(buffer, 18, 22, ax + s - 10, ay - 10, 121);
        gfx_line(buffer, 304, 22, ax - s + 12, ay - 10, 125);
        gfx_line(buffer, 302, 22, ax - s + 10, ay - 10, 121);
        static const int rocket_colours[4] = {121, 88, 148, 50};
        for (int k = 0; k < 4; k++) {
            // The four rockets burst at (32, 36), (132, 54), (188, 36) and (288, 54).
            int rx = (k & 1) ? 54 + 78 * k : 32 + 78 * k;
            int ry = (k & 1) ? 54 : 36;
            float f = 1.4f * ui_time + 0.41f * (float)k;
            // The radius is the fractional part of f times 22. It repeats every 1/1.4 s, offset by
            // 0.41 per rocket, and is drawn only between 4 and 19.
            int r = (int)((f - (float)(int)f) * 22.0f);
            if (r < 4 || r > 19)
                continue;
            for (int j = 0; j < 8; j++) {
                // Steps of 32 through the table place the eight sparks 45 degrees apart.
                int x = rx + (int)(zv_cos256[32 * j] * (float)r);
                int y = ry + (int)(zv_sin256[32 * j] * (float)r);
                postmatch_pixel(buffer, x, y, rocket_colours[k]);
                postmatch_pixel(buffer, x + 1, y, 255);
            }
        }
    }
    if (level > 2) {
        int body = level == 3 ? 247 : 117, outline = level == 3 ? 255 : 121;
        int base = level == 3 ? 71 : 134;
        // The trophy bobs up by 0 to 3 pixels at 5.2 radians per second. Reaching 4 would need the
        // sine to be exactly ±1.
        int d = (int)(std::fabs(zv_sin256[(int)(ui_time * 211.86705f) & 255]) * 4.0f);
        gfx_fill_rect(buffer, ax - 26, ay + 2, ax + 26, ay + 8, base);
        gfx_draw_frame(buffer, ax - 26, ay + 2, ax + 26, ay + 8, 117);
        gfx_fill_rect(buffer, ax - 14, ay - 2, ax + 14, ay + 3, 227);
        gfx_draw_frame(buffer, ax - 14, ay - 2, ax + 14, ay + 3, outline);
        gfx_fill_rect(buffer, ax - 3, ay - 17 - d, ax + 3, ay - 15 - d, body);
        gfx_fill_rect(buffer, ax - 1, ay - 21 - d, ax + 1, ay - 17 - d, body);
        gfx_fill_rect(buffer, ax - 5, ay - 29 - d, ax + 5, ay - 21 - d, body);
        gfx_fill_rect(buffer, ax - 4, ay - 28 - d, ax - 2, ay - 22 - d, outline);
        gfx_draw_frame(buffer, ax - 7, ay - 28 - d, ax - 5, ay - 23 - d, outline);
        gfx_draw_frame(buffer, ax + 5, ay - 28 - d, ax + 7, ay - 23 - d, outline);
        if (level >= 4) {
            gfx_fill_rect(buffer, ax - 6, ay - 31 - d, ax + 6, ay - 29 - d, 121);
            if (b10) {
                postmatch_pixel(buffer, ax - 9, ay - 32 - d, 255);
                postmatch_pixel(buffer, ax + 9, ay - 30 - d, 121);
            }
        }
    }
    if (level > 1) {
        // There are 16, 34 or 56 flakes by level. Speeds are 28..46 pixels a second, and flakes
        // wrap inside rows 22..226.
        int flakes = level == 2 ? 16 : level == 3 ? 34 : 56;
        for (int i = 0; i < flakes; i++) {
            int x = zv_confetti_starts[i].x + (int)(5.0f * walkout_sin(3.0f * ui_time + (float)i));
            int y = 22 + (((int)((float)(28 + i % 19) * ui_time) + zv_confetti_starts[i].y) % 205);
            int colour = i % 4 == 0 ? 121 : i % 4 == 1 ? primary : i % 4 == 2 ? second : 255;
            // Flakes are two pixels wide, and odd ones are two pixels tall.
            gfx_fill_rect(buffer, x, y, x + 1, y + (i & 1), colour);
        }
    }
    gfx_fill_rect(buffer, 14, 174, 306, 218, 0);
    // Above level 2, the frame blinks ten times a second.
    gfx_draw_frame(buffer, 14, 174, 306, 218, level > 2 && b10 ? 121 : c[7]);
    gfx_fill_rect(buffer, 15, 175, 22, 217, primary);
    gfx_fill_rect(buffer, 298, 175, 305, 217, primary);
    gfx_fill_rect(buffer, 23, 175, 297, 190, level > 3 ? 134 : c[6]);
    char text[64];
    // The title is cut to 39 characters and the caption to 43. It blinks only above level 2.
    snprintf(text, sizeof text, "%.39s", match->celebration_title);
    if (text[0])
        gfx_text8(buffer, 32, 179, text, level <= 2 ? 255 : (b10 ? 121 : 255));
    snprintf(text, sizeof text, "%.43s", match->celebration_caption);
    if (text[0])
        gfx_text5(buffer, 32, 194, text, 125);
    snprintf(text, sizeof text, "%.16s POST-MATCH", tv->long_name ? tv->long_name : "");
    gfx_text5(buffer, 32, 206, text, 88);
    gfx_text5(buffer, 218, 206, "FIRE:CONTINUE", 121);
}
