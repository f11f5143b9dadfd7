// stands.cpp -- the stands of the match view: the stepped end stands with their crowd, flags,
// camera flashes and the far roof, and the side stands' sections, crowd, walls and trees.
#include <cstring>

#include "game/present/pitch.h"
#include "game/present/projection.h"
#include "game/present/props.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// Rows a spectator is raised by: two on alternate 1/14 s while celebrating, else one now and
// then.
static int stands_lift(int phase, int celebrating, int t14, int t3)
{
    // Negative values raise the spectator. While celebrating, the lift is -2 on every other 1/14 s
    // tick. Otherwise it is -1 on one 1/3 s tick in eight, about every 2.7 s, with phase shifting
    // each seat's timing.
    if (celebrating)
        return ((phase + t14) & 1) == 0 ? -2 : 0;
    return ((phase + t3) & 7) == 0 ? -1 : 0;
}

// Row scale is 0.86 where y - cy is 120. At y 48 with cy 0 it is about 0.829. The float constants
// are widened to double, so their float rounding is kept.
static double stands_scale(float y, float cy)
{
    double rel = (double)y - cy - 120.0;
    return (double)0.86f * (1.0 + rel * (double)0.000501666683f);
}

void zv_rndr_end_stand(uint8_t* buffer, const zv_match* m, const zv_stadium* s, int far,
                       float ui_time)
{
    if (!buffer || !m || !s)
        return;
    float cx = m->camera_x, cy = m->camera_y;
    // The whole end is skipped when off screen: the far stand when its front edge projects above
    // -14, the near one when below 294.
    if (far && zv_project_y(48, 0, cy) < -14)
        return;
    if (!far && zv_project_y(1118, 0, cy) > 294)
        return;
    // Masking to 0..3 keeps it inside end_seats' four rows.
    int tier = s->tier & 3;
    int celebrating = zv_rndr_crowd_celebrating(m);
    // These tick counters drive the lift (14 and 3 per second), the flag sway (9) and the flashes
    // (11).
    int t14 = (int)(ui_time * 14.0f), t3 = (int)(ui_time * 3.0f);
    int t9 = (int)(ui_time * 9.0f), t11 = (int)(ui_time * 11.0f);
    int seats = tier == 0 ? 28 : 54;
    // Either pairing spans about 636 world units (22.714285 × 28 or 11.777778 × 54), so both tiers
    // fill the same width.
    double spacing = tier == 0 ? 22.714285 : 11.777778;
    // The back row is drawn first so each nearer row overdraws the one behind it.
    for (int i = tier; i >= 0; i--) {
        // Each row steps 11 units away from the pitch and 6 units higher.
        float y = far ? 48.0f - 11.0f * i : 1118.0f + 11.0f * i;
        int ybot = zv_project_y(y, 6.0f * i, cy);
        int ytop = zv_project_y(y, 6.0f * (i + 1), cy);
        if (ybot >= -10 && ytop <= 250) {
            int left = zv_project_x(72, y, cx, cy), right = zv_project_x(716, y, cx, cy);
            // Rows alternate the two shades, with a one-pixel line along each row's top.
            gfx_fill_rect(buffer, left, ytop, right, ybot, (i & 1) ? s->stand_shade2 : s->stand_shade1);
            if (ytop >= 0 && ytop < GFX_HEIGHT)
                gfx_fill_rect(buffer, left, ytop, right, ytop, 247);
        }
        // Seats are drawn only when the row's top lies near the screen.
        if (ytop + 6 < 0 || ytop + 6 > 252)
            continue;
        // Index 0 is the far end and 1 the near end, matching how stadium_end_crowd fills them.
        const zv_seat* row = s->end_seats[far ? 0 : 1][i];
        double scale = stands_scale(y, cy);
        // Columns are 16.16 fixed point. The first seat sits at world x 76 scaled about screen
        // column 160.5, and step_fx advances one seat per pass.
        int64_t col_fx = (int64_t)((160.5 + (76.0 - cx - 160.0) * scale) * 65536.0);
        int64_t step_fx = (int64_t)(spacing * scale * 65536.0);
        for (int j = 0; j < seats; j++, col_fx += step_fx) {
            int X = (int)(col_fx / 65536);
            // Columns only grow, so past 324 the rest of the row is off screen.
            if (X > 324)
                break;
            const zv_seat* seat = &row[j];
            if (!(seat->flags & 1) || X < -4)
                continue;
            int lift = stands_lift(seat->phase, celebrating, t14, t3);
            zv_rndr_spectator(buffer, X, ytop + lift, seat->shirt, seat->head);
            // A flag shows with bit 1, or with bit 2 while celebrating. Its tip sways 2 pixels at
            // 9 ticks a second, and adding j makes neighbouring seats sway opposite ways.
            if ((seat->flags & 2) || (celebrating && (seat->flags & 4))) {
                int tip = ((t9 + j) & 1) ? X + 2 : X;
                gfx_line(buffer, X + 1, ytop - 2 + lift, tip, ytop - 6 + lift, s->home_kit2);
            }
            // Each seat at tiers 2 and 3 flashes on one 1/11 s tick in 64, with phase spreading
            // the flashes out.
            if (tier >= 2 && ((seat->phase + t11) & 63) == 0) {
                gfx_pixel(buffer, X, ytop - 4, 255);
                gfx_pixel(buffer, X + 1, ytop - 3, 121);
            }
        }
    }
    // The roof sits one row behind the top row and 4 units above it, at height 6·(tier+2)+4.
    if (far && tier >= 2) {
        float y = 48.0f - 11.0f * (tier + 1);
        int top = zv_project_y(y, 6.0f * (tier + 2) + 4.0f, cy);
        if (top + 10 >= 0 && top + 10 <= 258) {
            int left = zv_project_x(68, y, cx, cy), right = zv_project_x(720, y, cx, cy);
            gfx_fill_rect(buffer, left, top - 5, right, top, s->roof_band);
            gfx_fill_rect(buffer, left, top + 1, right, top + 3, s->home_kit);
            // The banner starts 28 pixels left of the roof's middle.
            gfx_text5(buffer, (left + right) / 2 - 28, top - 4, s->arena_banner, 71);
        }
    }
}

// Draws the crowd sections only from tier 1, while every tier gets the front wall and the trees.
static void stands_side(uint8_t* buffer, const zv_match* m, const zv_stadium* s, int side,
                        float ui_time)
{
    float cx = m->camera_x, cy = m->camera_y;
    // Seat rows step 10 units outward from the pitch on each side.
    static const float row_x[2][3] = {{32, 22, 12}, {752, 762, 772}};
    float front_x = side ? 744.0f : 40.0f;
    float tree_x = side ? 780.0f : 6.0f;
    int celebrating = zv_rndr_crowd_celebrating(m);
    int t14 = (int)(ui_time * 14.0f), t3 = (int)(ui_time * 3.0f);
    if (s->tier >= 1) {
        int rows = s->tier >= 2 ? 3 : 2;
        for (int n = 0; n < 10; n++) {
            // Section n spans world y 106+94n to 194+94n, so section 2 covers 294..382. It is
            // skipped outside cy-60..cy+320 or when its projection is off screen.
            float top_y = 106.0f + 94.0f * n, bottom_y = 194.0f + 94.0f * n;
            if (bottom_y < cy - 60.0f || top_y > cy + 320.0f)
                continue;
            int sy_top = zv_project_y(top_y, 0, cy), sy_bottom = zv_project_y(bottom_y, 0, cy);
            if (sy_bottom < -10 || sy_top >= 251)
                continue;
            int x0 = side ? zv_project_x(744, top_y, cx, cy) : zv_project_x(6, top_y, cx, cy);
            int x1 = side ? zv_project_x(780, bottom_y, cx, cy) : zv_project_x(40, bottom_y, cx, cy);
            // The projected corners can come out in either order, so they are sorted before the
            // fill.
            int lo = x0 < x1 ? x0 : x1, hi = x0 < x1 ? x1 : x0;
            gfx_fill_rect(buffer, lo, sy_top, hi, sy_bottom, s->stand_shade2);
            gfx_draw_frame(buffer, lo, sy_top, hi, sy_bottom, s->stand_shade1);
            // The 4-pixel home-kit band goes on the section's pitch-side edge.
            if (side)
                gfx_fill_rect(buffer, lo, sy_top, lo + 3, sy_bottom, s->home_kit);
            else
                gfx_fill_rect(buffer, hi - 3, sy_top, hi, sy_bottom, s->home_kit);
            // Row r reads side_seats row r-1 and sits at height 4·r, so outer rows sit higher.
            for (int r = 1; r <= rows; r++) {
                const zv_seat* seats = s->side_seats[side][n][r - 1];
                for (int j = 0; j < 6; j++) {
                    const zv_seat* seat = &seats[j];
                    if (!(seat->flags & 1))
                        continue;
                    // Seats step 14 units along the section, starting at 113+94n.
                    float y = 113.0f + 94.0f * n + 14.0f * j;
                    int X = zv_project_x(row_x[side][r - 1], y, cx, cy);
                    int Y = zv_project_y(y, 4.0f * r, cy);
                    if (X < -4 || X > 324 || Y < -4 || Y > 244)
                        continue;
                    zv_rndr_spectator(buffer, X, Y + stands_lift(seat->phase, celebrating, t14, t3),
                                      seat->shirt, seat->head);
                }
            }
        }
    }
    // The front wall is drawn as a line at height 5, then one at height 0.
    zv_rndr_world_line(buffer, 13, front_x, 84, 5, front_x, 1080, 5, cx, cy);
    zv_rndr_world_line(buffer, 6, front_x, 84, 0, front_x, 1080, 0, cx, cy);
    // Twelve trees sit 82 units apart from y 112. Hashing tree, side and seed keeps each stadium's
    // trees, and h % 14 - 7 shifts each by -7..6.
    for (int l = 0; l < 12; l++) {
        float y = 112.0f + 82.0f * l;
        if (y < cy - 50.0f || y > cy + 310.0f)
            continue;
        uint32_t h = lowbias32((73u * (uint32_t)l + 419u * (uint32_t)side) ^ s->seed);
        zv_rndr_tree(buffer, (int)(h & 255u), tree_x + (float)(h % 14u) - 7.0f, y, cx, cy);
    }
}

// Each side is drawn only when its front edge, at mid-length y 582, projects near the screen (left
// ≥ -10, right ≤ 330).
void zv_rndr_side_stands(uint8_t* buffer, const zv_match* m, const zv_stadium* s, float ui_time)
{
    if (!buffer || !m || !s)
        return;
    float cx = m->camera_x, cy = m->camera_y;
    if (zv_project_x(40, 582, cx, cy) >= -10)
        stands_side(buffer, m, s, 0, ui_time);
    if (zv_project_x(744, 582, cx, cy) <= 330)
        stands_side(buffer, m, s, 1, ui_time);
}
