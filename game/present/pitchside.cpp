// pitchside.cpp -- the pitch-side layers of the pitch pass: ad boards behind the goals and
// along the right touchline, floodlights or corner trees with photographers, the players'
// tunnel, the team benches, the pitch markings, corner flags and the contact mark.
#include "game/present/pitch.h"
#include "game/present/lighting.h"
#include "game/present/projection.h"
#include "game/present/props.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// The ground shadow of a piece of furniture: the remapped rectangle when the lighting has a
// shadow table, else the fixed drop shadow.
static void side_shadow(uint8_t* buffer, const zv_match_light* light, int x0, int y0, int x1,
                        int y1, int fx0, int fy0, int fx1, int fy1)
{
    // With lit shadows, each pixel of the first rectangle becomes the table's entry for its
    // current palette index, so the ground under the furniture darkens. Rectangles that are empty
    // or lie wholly off screen draw nothing. In every other case a fixed colour-34 rectangle is
    // drawn at the second set of coordinates.
    if (light->enabled && light->shadow_table) {
        if (x0 > x1 || y0 > y1)
            return;
        if (x1 < 0 || x0 > GFX_WIDTH - 1 || y1 < 0 || y0 > GFX_HEIGHT - 1)
            return;
        // The off-screen test comes before the clamp, so the per-pixel loop only runs on a
        // rectangle that overlaps the screen.
        gfx_clamp_rect(&x0, &y0, &x1, &y1);
        for (int y = y0; y <= y1; y++) {
            uint8_t* row = buffer + y * GFX_WIDTH;
            for (int x = x0; x <= x1; x++)
                row[x] = light->shadow_table[row[x]];
        }
        return;
    }
    gfx_fill_rect(buffer, fx0, fy0, fx1, fy1, 34);
}

// Two rows of four boards, far at world y 58 and near at 1104. Each is 128 units wide, starting at
// 102 + 148k, so a gap of 20 separates them. Each is 13 units high. A whole row is skipped when it
// projects outside rows -20..250, and a single board when it projects outside columns -6..325.
static void side_ad_boards(uint8_t* buffer, const zv_match* m, const zv_stadium* s,
                           const zv_match_light* light)
{
    float cx = m->camera_x, cy = m->camera_y;
    int dx = light->shadow_off_x;
    for (int near = 0; near < 2; near++) {
        float y = near ? 1104.0f : 58.0f;
        int bottom = zv_project_y(y, 0, cy), top = zv_project_y(y, 13, cy);
        if (bottom < -20 || top > 250)
            continue;
        for (int k = 0; k < 4; k++) {
            int left = zv_project_x(102.0f + 148.0f * k, y, cx, cy);
            int right = zv_project_x(230.0f + 148.0f * k, y, cx, cy);
            if (right < -6 || left > 325)
                continue;
            const char* text;
            int fill, strip, ink;
            // The home board takes slot 1 in the far row and slot 2 in the near row. The TV board
            // takes the other middle slot, but only at tier 1 or above. Every other board picks
            // one of 16 texts from the seed, with 5 per row and 3 per slot, and its colours from
            // board_style & 3, alternating with the slot's parity.
            int home_board = near ? k == 2 : k == 1;
            int tv_board = (near ? k == 1 : k == 2) && s->tier >= 1;
            int odd = k & 1;
            if (home_board) {
                text = s->home_banner;
                fill = s->home_kit;
                strip = s->home_kit2;
                ink = s->home_kit >= 244 || s->home_kit == 121 ? 71 : 255;
            } else if (tv_board) {
                text = s->tv.short_name;
                fill = s->tv.colours[0];
                strip = s->tv.colours[2];
                ink = s->tv.colours[3];
            } else {
                text = zv_ad_boards[(s->seed + 5u * (uint32_t)near + 3u * (uint32_t)k) & 15u];
                switch (s->board_style & 3) {
                case 0:
                    fill = odd ? 71 : 227;
                    ink = odd ? 121 : 88;
                    strip = 117;
                    break;
                case 1:
                    fill = odd ? 134 : 255;
                    ink = odd ? 255 : 134;
                    strip = 247;
                    break;
                case 2:
                    fill = odd ? s->home_kit : 71;
                    ink = odd && s->home_kit >= 244 ? 0 : 121;
                    strip = s->home_kit2;
                    break;
                default:
                    fill = odd ? 36 : 81;
                    ink = 125;
                    strip = 121;
                    break;
                }
            }
            // The lit shadow shifts sideways by the light's offset. The fixed one always falls
            // three pixels right of the board.
            side_shadow(buffer, light, left + dx + 1, bottom + 1, right + dx + 2, bottom + 3,
                        left + 3, bottom + 1, right + 4, bottom + 4);
            gfx_fill_rect(buffer, left, top, right, bottom, fill);
            gfx_fill_rect(buffer, left, top - 2, right, top, strip);
            gfx_draw_frame(buffer, left, top, right, bottom, 255);
            // A null or empty text leaves the board blank.
            if (text && text[0])
                gfx_text5(buffer, left + 10, top + 3, text, ink);
        }
    }
}

// The whole run is skipped once world (726, 582) projects at column 345 or more. Six boards line x
// 726..734, each 126 long from y = 130 + 154k. A board is skipped when it lies outside the world
// band from cy - 50 to cy + 310.
static void side_touchline_boards(uint8_t* buffer, const zv_match* m, const zv_stadium* s,
                                  const zv_match_light* light)
{
    float cx = m->camera_x, cy = m->camera_y;
    if (zv_project_x(726, 582, cx, cy) >= 345)
        return;
    int dx = light->shadow_off_x;
    for (int k = 0; k < 6; k++) {
        float y0 = 130.0f + 154.0f * k, y1 = 256.0f + 154.0f * k;
        if (y1 < cy - 50.0f || y0 > cy + 310.0f)
            continue;
        int bottom = zv_project_y(y1, 0, cy), top = zv_project_y(y0, 10, cy);
        int left = zv_project_x(726, y0, cx, cy), right = zv_project_x(734, y1, cx, cy);
        if (bottom < -10 || top > 250 || left > 326)
            continue;
        int colour = (k & 1) ? s->home_kit : s->board_style == 1 ? 134 : 71;
        side_shadow(buffer, light, left + dx, top + 2, right + dx + 2, bottom + 2,
                    left + 2, top + 2, right + 4, bottom + 2);
        gfx_fill_rect(buffer, left, top, right, bottom, colour);
        gfx_draw_frame(buffer, left, top, right, bottom, 255);
    }
}

// Floodlights stand at tier 2 and above, or at night or dusk. There are four masts, a left and a
// right one at y 50 and at y 1114. Photographers join them at tier 2 and above. Tier 0 in daylight
// gets a seed-varied tree at each corner instead; tier 1 in daylight gets neither.
static void side_lights_and_corners(uint8_t* buffer, const zv_match* m, const zv_stadium* s,
                                    float ui_time)
{
    float cx = m->camera_x, cy = m->camera_y;
    if (s->tier > 1 || s->night || s->dusk) {
        zv_rndr_floodlight_left(buffer, s->night, s->dusk, 50, cx, cy, ui_time);
        zv_rndr_floodlight_right(buffer, s->night, s->dusk, 50, cx, cy, ui_time);
        zv_rndr_floodlight_left(buffer, s->night, s->dusk, 1114, cx, cy, ui_time);
        zv_rndr_floodlight_right(buffer, s->night, s->dusk, 1114, cx, cy, ui_time);
        if (s->tier >= 2) {
            static const float spots[4][2] = {{284, 72}, {504, 72}, {284, 1094}, {504, 1094}};
            for (const auto& p : spots)
                zv_rndr_photographer(buffer, s->tv.colours[1], s->tv.colours[2], p[0], p[1], cx, cy);
        }
    } else if (s->tier == 0) {
        static const float corners[4][2] = {{56, 38}, {732, 38}, {56, 1128}, {732, 1128}};
        for (int i = 0; i < 4; i++)
            zv_rndr_tree(buffer, (int)((s->seed + (uint32_t)i + 1u) & 255u), corners[i][0],
                         corners[i][1], cx, cy);
    }
}

// The tunnel is drawn only while cy lies in 187..707 and cx is at most 159. Its colour follows the
// tier and its top band follows the competition level. It has a dark doorway 7 pixels wide at the
// right and two vertical lines. During the walkout a photographer stands beside it.
static void side_tunnel(uint8_t* buffer, const zv_match* m, const zv_stadium* s,
                        const zv_match_light* light)
{
    float cx = m->camera_x, cy = m->camera_y;
    if (cy < 187.0f || cy > 707.0f || cx > 159.0f)
        return;
    int left = zv_project_x(40, 566, cx, cy), right = zv_project_x(66, 598, cx, cy);
    int bottom = zv_project_y(598, 0, cy), top = zv_project_y(566, 15, cy);
    if (bottom < -20 || top > 254)
        return;
    int colour = s->tier >= 2 ? s->home_kit : s->tier == 1 ? 71 : 6;
    int band = m->competition_level < 2 ? s->tv.colours[2] : 117;
    // Unlike the boards, this shadow uses both light offsets and starts at the projected ground
    // row of the tunnel's front.
    int dx = light->shadow_off_x, dy = light->shadow_off_y;
    int ground = zv_project_y(566, 0, cy);
    side_shadow(buffer, light, left + dx + 1, ground + dy, right + dx + 3, bottom + dy + 1,
                left + 3, ground + 2, right + 5, bottom + 3);
    gfx_fill_rect(buffer, left, top, right, bottom, colour);
    gfx_draw_frame(buffer, left, top, right, bottom, 255);
    gfx_fill_rect(buffer, right - 7, top + 4, right - 1, bottom - 2, 0);
    gfx_fill_rect(buffer, left + 1, top + 1, right - 1, top + 3, band);
    gfx_line(buffer, left + 6, top + 1, left + 6, bottom - 1, 227);
    gfx_line(buffer, left + 12, top + 1, left + 12, bottom - 1, 227);
    if (m->state == ZV_STATE_WALKOUT)
        zv_rndr_photographer(buffer, s->tv.colours[1], s->tv.colours[2], 78, 606, cx, cy);
}

// Each bench is visible for camera y from 365 below to 95 past its extent. Example: team 0's bench
// spans 490..544, so it shows for cy in 125..639. A bench_style outside 0..2 falls back to style
// 0.
static void side_benches(uint8_t* buffer, const zv_match* m, const zv_stadium* s,
                         const zv_match_light* light)
{
    float cx = m->camera_x, cy = m->camera_y;
    static const int body[3] = {71, 227, 6};
    static const int outline[3] = {93, 247, 13};
    int style = s->bench_style >= 0 && s->bench_style <= 2 ? s->bench_style : 0;
    int dx = light->shadow_off_x, dy = light->shadow_off_y;
    for (int team = 0; team < 2; team++) {
        float y0 = team ? 614.0f : 490.0f, y1 = team ? 668.0f : 544.0f;
        float lo = team ? 249.0f : 125.0f, hi = team ? 763.0f : 639.0f;
        if (cy < lo || cy > hi)
            continue;
        int bottom = zv_project_y(y1, 0, cy), top = zv_project_y(y0, 12, cy);
        if (bottom < -20 || top >= 251)
            continue;
        int left = zv_project_x(48, y0, cx, cy), right = zv_project_x(66, y1, cx, cy);
        int ground = zv_project_y(y0, 0, cy);
        side_shadow(buffer, light, left + dx + 1, ground + dy, right + dx + 3, bottom + dy + 1,
                    left + 3, ground + 2, right + 5, bottom + 3);
        gfx_fill_rect(buffer, left, top, right, bottom, body[style]);
        gfx_draw_frame(buffer, left, top, right, bottom, outline[style]);
        int kit = m->teams[team].kit[0];
        gfx_fill_rect(buffer, left + 1, top + 1, right - 1, top + 3, kit);
        // Up to four seated figures sit 10 rows apart, each added only while its 4-row body ends
        // above the bench's bottom edge.
        for (int i = 0; i < 4 && top + 11 + 10 * i < bottom; i++) {
            gfx_fill_rect(buffer, left + 4, top + 8 + 10 * i, left + 7, top + 11 + 10 * i, kit);
            gfx_pixel(buffer, left + 5, top + 7 + 10 * i, 217);
        }
    }
}

// The first point is always read, so n must be at least 1. A flat segment is drawn as a one-row
// rectangle, and only when that row is on screen.
static void side_polyline(uint8_t* buffer, const float* xs, const float* ys, int n, float cx,
                          float cy)
{
    int px = zv_project_x(xs[0], ys[0], cx, cy), py = zv_project_y(ys[0], 0, cy);
    for (int i = 1; i < n; i++) {
        int qx = zv_project_x(xs[i], ys[i], cx, cy), qy = zv_project_y(ys[i], 0, cy);
        if (qy != py)
            gfx_line(buffer, px, py, qx, qy, 255);
        else if (py >= 0 && py < GFX_HEIGHT)
            gfx_fill_rect(buffer, px, py, qx, qy, 255);
        px = qx;
        py = qy;
    }
}

// Fills a (2·half_w + 1) × (2·half_h + 1) block centred on the projected point.
static void side_spot(uint8_t* buffer, float x, float y, int half_w, int half_h, float cx,
                      float cy)
{
    int X = zv_project_x(x, y, cx, cy), Y = zv_project_y(y, 0, cy);
    gfx_fill_rect(buffer, X - half_w, Y - half_h, X + half_w, Y + half_h, 255);
}

// The penalty boxes mirror each other about the pitch. The top box reaches 122 past the goal line
// at 92 (to 214), its six-yard box 44 (to 136), and its spot sits at 178. The bottom box is
// measured the same way back from 1072.
static void side_markings(uint8_t* buffer, const zv_match* m)
{
    float cx = m->camera_x, cy = m->camera_y;
    zv_rndr_world_rect(buffer, 255, 84, 92, 704, 1072, cx, cy);
    if (cy >= 217.0f && cy <= 677.0f)
        zv_rndr_world_line(buffer, 255, 84, 582, 0, 704, 582, 0, cx, cy);
    if (cy >= 153.0f && cy <= 741.0f) {
        side_polyline(buffer, zv_centre_circle_x, zv_centre_circle_y, 33, cx, cy);
        side_spot(buffer, 394, 582, 2, 1, cx, cy);
    }
    if (cy <= 343.0f) {
        zv_rndr_world_rect(buffer, 255, 260, 92, 528, 214, cx, cy);
        zv_rndr_world_rect(buffer, 255, 328, 92, 460, 136, cx, cy);
        side_spot(buffer, 394, 178, 1, 1, cx, cy);
        side_polyline(buffer, zv_penalty_arcs_x[0], zv_penalty_arcs_y[0], 19, cx, cy);
    }
    if (cy >= 551.0f) {
        zv_rndr_world_rect(buffer, 255, 260, 950, 528, 1072, cx, cy);
        zv_rndr_world_rect(buffer, 255, 328, 1028, 460, 1072, cx, cy);
        side_spot(buffer, 394, 986, 1, 1, cx, cy);
        side_polyline(buffer, zv_penalty_arcs_x[1], zv_penalty_arcs_y[1], 19, cx, cy);
    }
}

// The windows use the same margins as the benches. Example: the left flags at x 84 show for cx in
// -321..169, and the top flags at y 92 show for cy in -273..187.
static void side_corner_flags(uint8_t* buffer, const zv_match* m, const zv_stadium* s,
                              float ui_time)
{
    float cx = m->camera_x, cy = m->camera_y;
    int left = cx >= -321.0f && cx <= 169.0f;
    int right = cx >= 299.0f && cx <= 789.0f;
    for (int bottom = 0; bottom < 2; bottom++) {
        float y = bottom ? 1072.0f : 92.0f;
        if (bottom ? (cy < 707.0f || cy > 1167.0f) : (cy < -273.0f || cy > 187.0f))
            continue;
        if (left)
            zv_rndr_corner_flag(buffer, s->home_kit, s->home_kit2, 84, y, cx, cy, ui_time);
        if (right)
            zv_rndr_corner_flag(buffer, s->home_kit, s->home_kit2, 704, y, cx, cy, ui_time);
    }
}

// Each layer paints over the ones before it, so the markings and flags land on top of any board,
// tunnel or bench shadow that reaches the pitch.
void zv_rndr_pitchside(uint8_t* buffer, const zv_match* m, const zv_stadium* s, float ui_time)
{
    if (!buffer || !m || !s)
        return;
    const zv_match_light* light = zv_light_get();
    side_ad_boards(buffer, m, s, light);
    side_touchline_boards(buffer, m, s, light);
    side_lights_and_corners(buffer, m, s, ui_time);
    side_tunnel(buffer, m, s, light);
    side_benches(buffer, m, s, light);
    side_markings(buffer, m);
    side_corner_flags(buffer, m, s, ui_time);
    // The contact mark shows while its timer is positive: a 5 × 2 ellipse at its world point, with
    // two pixels beside it.
    if (m->contact_mark_timer > 0.0f) {
        float cx = m->camera_x, cy = m->camera_y;
        int X = zv_project_x(m->contact_mark_x, m->contact_mark_y, cx, cy);
        int Y = zv_project_y(m->contact_mark_y, 0, cy);
        gfx_fill_ellipse(buffer, X, Y, 5, 2, 24);
        gfx_pixel(buffer, X - 4, Y - 2, 125);
        gfx_pixel(buffer, X + 4, Y - 1, 125);
    }
}
