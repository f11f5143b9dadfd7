// offside_line.cpp -- the virtual offside graphic of the replay and VAR view: the defender's
// line, the attacker's line, the hatch between them when they are close, the DEF and ATT tags
// and the verdict banner with the margin in metres.
#include <cstdio>

#include "game/present/replay_view.h"
#include "game/present/toolkit.h"

// The projected form of one world y, as offside_project gives it: the screen row, the horizontal
// scale of that row and the camera x, which offside_column needs to place a world x on that row.
struct offside_row {
    int y;          // screen row
    float scale;    // horizontal scale of the row
    float cx;
};

// r is the world y measured from cy + 120, which lands on row 120 with scale 0.86; rows and scale
// both grow with r. Example: y = cy + 220 gives r = 100, row (int)(72.24 + 120.5) = 192 and scale
// 0.86 × 1.0502 ≈ 0.903.
static offside_row offside_project(float y, float cx, float cy)
{
    float r = y - cy - 120.0f;
    offside_row row;
    row.y = (int)(r * 0.7224f + 120.5f);
    row.scale = 0.86f * (1.0f + r * 0.000501666683f);
    row.cx = cx;
    return row;
}

// World x = cx + 160 lands on column 160, and other x spread out from there by the row's scale.
static int offside_column(const offside_row& row, float x)
{
    return (int)(row.scale * (x - row.cx - 160.0f) + 160.5f);
}

// Rows outside 0..239 are dropped here; the columns go to gfx_fill_rect as given.
static void offside_span(uint8_t* buffer, int y, int x0, int x1, int colour)
{
    if (y >= 0 && y <= 239)
        gfx_fill_rect(buffer, x0, y, x1, y, colour);
}

// Nothing is written when out is null or size is below 1. The margin is the absolute gap times
// 0.11, floored at 0.1 below a gap of 0.90909094, which is where the two meet. Example: a gap of
// 20 gives "OFFSIDE +2.2M".
void zv_replay_offside_text(int onside, float defender_y, float attacker_y, char* out, int size)
{
    if (!out || size < 1)
        return;
    float g = attacker_y - defender_y;
    g = g < 0.0f ? -g : g;
    float metres = g >= 0.90909094f ? g * 0.11f : 0.1f;
    snprintf(out, size, onside ? "PASS RELEASE: ONSIDE -%.1fM" : "PASS RELEASE: OFFSIDE +%.1fM",
             (double)metres);
}

void zv_replay_offside_line(uint8_t* buffer, int banner, int onside, float defender_y,
                            float attacker_y, float camera_x, float camera_y, float ui_time)
{
    if (!buffer)
        return;
    // Flips every tenth of a second of ui_time and drives the blinking colours below.
    int b10 = (int)(10.0f * ui_time) & 1;
    float lo = defender_y < attacker_y ? defender_y : attacker_y;
    float hi = defender_y < attacker_y ? attacker_y : defender_y;
    float g = hi - lo;

    // The hatch needs a gap of 2 to 160. It has c + 1 rows spread evenly from lo to hi, with c =
    // 0.65 × gap clamped to 3..24. Example: a gap of 20 gives c = 13 and 14 rows. Rows outside
    // 18..216 are skipped.
    if (g >= 2.0f && g <= 160.0f) {
        int c = (int)(g * 0.65f);
        c = c < 3 ? 3 : c > 24 ? 24 : c;
        for (int i = 0; i <= c; i++) {
            offside_row row = offside_project(lo + g * (float)i / (float)c, camera_x, camera_y);
            if (row.y < 18 || row.y > 216)
                continue;
            int x0 = offside_column(row, 88.0f);
            // The (2i)&3 offset shifts alternate rows by two pixels, so the dots, four pixels
            // apart, stagger into a hatch.
            x0 = (x0 < 0 ? 0 : x0) + ((2 * i) & 3);
            int x1 = offside_column(row, 700.0f);
            x1 = x1 > 319 ? 319 : x1;
            for (int x = x0; x <= x1; x += 4) {
                int set = ((x + i) >> 2) & 1;
                int colour = onside ? (set ? 50 : 93) : (set ? 143 : 148);
                gfx_fill_rect(buffer, x, row.y, x, row.y, colour);
            }
        }
    }

    // Each line is three rows deep. The defender's line has fixed colours; the attacker's follows
    // the verdict, and its middle row blinks.
    offside_row def = offside_project(defender_y, camera_x, camera_y);
    int dx0 = offside_column(def, 86.0f), dx1 = offside_column(def, 702.0f);
    offside_span(buffer, def.y - 1, dx0, dx1, 81);
    offside_span(buffer, def.y, dx0, dx1, 93);
    offside_span(buffer, def.y + 1, dx0, dx1, 88);

    offside_row att = offside_project(attacker_y, camera_x, camera_y);
    int ax0 = offside_column(att, 86.0f), ax1 = offside_column(att, 702.0f);
    if (onside) {
        offside_span(buffer, att.y - 1, ax0, ax1, 36);
        offside_span(buffer, att.y, ax0, ax1, b10 ? 50 : 93);
        offside_span(buffer, att.y + 1, ax0, ax1, 50);
    } else {
        offside_span(buffer, att.y - 1, ax0, ax1, 134);
        offside_span(buffer, att.y, ax0, ax1, b10 ? 121 : 148);
        offside_span(buffer, att.y + 1, ax0, ax1, 143);
    }

    // The tags appear only while their line sits on rows 22..206. DEF sits at the left end of its
    // line and ATT at the right end; both are clamped so their 23-pixel box stays on screen.
    if (def.y >= 22 && def.y <= 206) {
        int x = dx0 < 4 ? 4 : dx0 > 292 ? 292 : dx0;
        gfx_fill_rect(buffer, x, def.y - 5, x + 22, def.y + 3, 71);
        gfx_draw_frame(buffer, x, def.y - 5, x + 22, def.y + 3, 93);
        gfx_text5(buffer, x + 3, def.y - 3, "DEF", 93);
    }
    if (att.y >= 22 && att.y <= 206) {
        int x = ax1 <= 29 ? 30 : ax1 > 292 ? 292 : ax1;
        int fill = onside ? 36 : 134;
        int frame = onside ? (b10 ? 255 : 50) : (b10 ? 121 : 143);
        gfx_fill_rect(buffer, x, att.y - 5, x + 22, att.y + 3, fill);
        gfx_draw_frame(buffer, x, att.y - 5, x + 22, att.y + 3, frame);
        gfx_text5(buffer, x + 3, att.y - 3, "ATT", onside ? 255 : 121);
    }

    // The banner text comes from zv_replay_offside_text with the same three inputs, so it always
    // matches the drawn verdict.
    if (banner) {
        char text[48];
        zv_replay_offside_text(onside, defender_y, attacker_y, text, sizeof text);
        gfx_fill_rect(buffer, 50, 22, 270, 35, 0);
        gfx_draw_frame(buffer, 50, 22, 270, 35, onside ? (b10 ? 50 : 93) : (b10 ? 93 : 143));
        gfx_fill_rect(buffer, 51, 23, 56, 34, 88);
        gfx_fill_rect(buffer, 264, 23, 269, 34, onside ? 50 : 143);
        gfx_text5(buffer, 64, 26, text, onside ? 50 : (b10 ? 121 : 255));
    }
}
