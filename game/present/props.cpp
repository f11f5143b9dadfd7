// props.cpp -- goals with net, shadow and ripple, trees, photographers, corner flags and the
// two kinds of floodlight pylon. Ground shadows pass through the lighting's shadow table when
// it has one, else they are painted in a fixed dark colour.
#include "game/present/props.h"

#include "game/present/lighting.h"
#include "game/present/projection.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// A null result sends callers to their fixed-colour shadow path (colour 34). This happens when
// lighting is off or has no shadow table.
static const uint8_t* props_shadow_table(const zv_match_light* light)
{
    return light->enabled && light->shadow_table ? light->shadow_table : nullptr;
}

// A vertical line from row a to row b, a single pixel when the rows coincide.
static void props_column(uint8_t* buffer, int x, int a, int b, int colour)
{
    if (a == b)
        gfx_pixel(buffer, x, a, colour);
    else
        gfx_line(buffer, x, a, x, b, colour);
}

void zv_rndr_goal(uint8_t* buffer, const zv_match* m, const zv_stadium* s, int top)
{
    if (!buffer || !m || !s)
        return;
    float cx = m->camera_x, cy = m->camera_y;
    // Each goal is skipped when the camera y is outside its window: [-288, 178] for the top goal
    // and [722, 1188] for the bottom one.
    if (top ? (cy < -288.0f || cy > 178.0f) : (cy < 722.0f || cy > 1188.0f))
        return;
    // G is the goal line and B is the back of the net, 30 units behind it and away from the pitch.
    // The posts stand at x 342 and 446, which are 104 apart.
    float G = top ? 92.0f : 1072.0f;
    float B = top ? 62.0f : 1102.0f;
    float ripple = (top ? m->net_ripple_top : m->net_ripple_bottom) * 4.0f;
    int w, A, frame;
    // Net style 1 takes the home kit colours for the strands. Other styles use fixed colours, and
    // style 2 also changes the side-bar frame colour.
    if (s->net_style == 1) {
        w = s->home_kit2;
        A = s->home_kit;
        frame = 255;
    } else {
        w = 247;
        A = 240;
        frame = s->net_style == 2 ? 121 : 255;
    }
    const zv_match_light* light = zv_light_get();
    const uint8_t* table = props_shadow_table(light);
    if (table) {
        // The shadow stretches with the light's offset. For an offset of (1, 1), hx is 5 and hy is
        // 4. The shadow lines run from each post foot, along the crossbar's shadow, and along a
        // back line at 0.4 and 0.5 of that offset.
        float hx = 3.0f * light->shadow_off_x + 2.0f, hy = 2.0f * light->shadow_off_y + 2.0f;
        zv_rndr_world_line_remap(buffer, table, 342, G, 342 + hx, G + hy, cx, cy);
        zv_rndr_world_line_remap(buffer, table, 446, G, 446 + hx, G + hy, cx, cy);
        zv_rndr_world_line_remap(buffer, table, 342 + hx, G + hy, 446 + hx, G + hy, cx, cy);
        zv_rndr_world_line_remap(buffer, table, 342 + 0.4f * hx, B + 0.5f * hy, 446 + 0.4f * hx,
                                 B + 0.5f * hy, cx, cy);
    } else {
        // Without a table, the fixed shadow uses an offset of 10 along x and 6 along y, with the
        // back line shifted by 4 and 3.
        zv_rndr_world_line(buffer, 34, 342, G, 0, 352, G + 6, 0, cx, cy);
        zv_rndr_world_line(buffer, 34, 446, G, 0, 456, G + 6, 0, cx, cy);
        zv_rndr_world_line(buffer, 34, 352, G + 6, 0, 456, G + 6, 0, cx, cy);
        zv_rndr_world_line(buffer, 34, 346, B + 3, 0, 450, B + 3, 0, cx, cy);
    }
    // There are 11 columns 10.4 apart, covering 342..446. Only the inner nine take the ripple, so
    // the two end columns stay on the frame. Each column rises from the ground to 23.8 at the
    // back, and a roof strand joins it to the 28-high crossbar at the goal line.
    for (int j = 0; j <= 10; j++) {
        float x = 342.0f + 10.4f * j;
        float yb = B + (j >= 1 && j <= 9 ? ripple : 0.0f);
        int X = zv_project_x(x, yb, cx, cy);
        props_column(buffer, X, zv_project_y(yb, 0, cy), zv_project_y(yb, 23.8f, cy),
                     (j & 1) ? A : w);
        gfx_line(buffer, zv_project_x(x, G, cx, cy), zv_project_y(G, 28, cy), X,
                 zv_project_y(yb, 23.8f, cy), w);
    }
    // Horizontal strands sit at a quarter, a half and three quarters of the back height of 23.8.
    // Only the back strands move with the ripple.
    static const float heights[3] = {5.95f, 11.9f, 17.85f};
    for (float h : heights) {
        zv_rndr_world_line(buffer, A, 342, B + ripple, h, 446, B + ripple, h, cx, cy);
        zv_rndr_world_line(buffer, A, 342, G, h, 342, B, h, cx, cy);
        zv_rndr_world_line(buffer, A, 446, G, h, 446, B, h, cx, cy);
    }
    zv_rndr_world_line(buffer, 247, 342, B, 0, 446, B, 0, cx, cy);
    zv_rndr_world_line(buffer, 247, 342, G, 0, 342, B, 0, cx, cy);
    zv_rndr_world_line(buffer, 247, 446, G, 0, 446, B, 0, cx, cy);
    // The side top bars slope from height 28 at the goal line down to 23.8 at the back.
    zv_rndr_world_line(buffer, frame, 342, G, 28, 342, B, 23.8f, cx, cy);
    zv_rndr_world_line(buffer, frame, 446, G, 28, 446, B, 23.8f, cx, cy);
    zv_rndr_world_line(buffer, 247, 342, B, 23.8f, 446, B, 23.8f, cx, cy);
    // Posts are two pixels wide, each doubled inward. The crossbar is two rows, J and J + 1, and
    // each row is drawn only when it is on the screen.
    int P = zv_project_y(G, 0, cy), J = zv_project_y(G, 28, cy);
    int L = zv_project_x(342, G, cx, cy), R = zv_project_x(446, G, cx, cy);
    props_column(buffer, L, P, J, 255);
    props_column(buffer, L + 1, P, J, 255);
    props_column(buffer, R, P, J, 255);
    props_column(buffer, R - 1, P, J, 255);
    if (J >= 0 && J < GFX_HEIGHT)
        gfx_fill_rect(buffer, L, J, R, J, 255);
    if (J + 1 >= 0 && J + 1 < GFX_HEIGHT)
        gfx_fill_rect(buffer, L, J + 1, R, J + 1, 247);
}

void zv_rndr_tree(uint8_t* buffer, int flags, float x, float y, float cx, float cy)
{
    if (!buffer)
        return;
    int X = zv_project_x(x, y, cx, cy), Y = zv_project_y(y, 0, cy);
    // Culls by the projected base point, with margins wide enough for the canopy and the shadow.
    if (X < -16 || X > 336 || Y < -24 || Y > 256)
        return;
    const zv_match_light* light = zv_light_get();
    const uint8_t* table = props_shadow_table(light);
    // The lit shadow follows the light's offset plus 1 on x; the fixed one sits at +3, +1.
    if (table)
        gfx_ellipse_remap(buffer, X + light->shadow_off_x + 1, Y + light->shadow_off_y, 7, 3, table);
    else
        gfx_fill_ellipse(buffer, X + 3, Y + 1, 7, 3, 34);
    gfx_fill_rect(buffer, X - 1, Y - 6, X + 1, Y, 6);
    // The trunk is 3 px wide and 6 rows tall. The canopy centre is 11 rows above the base, and the
    // smaller highlight ellipse is offset up and to the left.
    gfx_fill_ellipse(buffer, X, Y - 11, 8, 6, (flags & 1) ? 36 : 34);
    gfx_fill_ellipse(buffer, X - 2, Y - 13, 5, 4, (flags & 2) ? 50 : 43);
}

void zv_rndr_photographer(uint8_t* buffer, int shirt, int detail, float x, float y, float cx,
                          float cy)
{
    if (!buffer)
        return;
    int X = zv_project_x(x, y, cx, cy), Y = zv_project_y(y, 0, cy);
    if (X < -10 || X > 330 || Y < -10 || Y > 250)
        return;
    const zv_match_light* light = zv_light_get();
    const uint8_t* table = props_shadow_table(light);
    if (table) {
        int dx = light->shadow_off_x;
        // C++ division truncates toward zero, so a negative dx needs this form: dx -3 gives -2,
        // where -3 / 2 would give -1.
        int half = dx >= 0 ? dx / 2 : -((-dx + 1) / 2);   // floor of dx / 2
        gfx_ellipse_remap(buffer, X + half, Y + 1, 4, 2, table);
    } else {
        gfx_fill_ellipse(buffer, X + 1, Y + 1, 4, 2, 34);
    }
    gfx_line(buffer, X - 2, Y, X, Y - 5, 247);
    gfx_line(buffer, X + 2, Y, X, Y - 5, 247);
    gfx_fill_rect(buffer, X - 2, Y - 8, X + 2, Y - 5, 227);
    gfx_pixel(buffer, X + 3, Y - 7, detail);
    gfx_pixel(buffer, X, Y - 9, 143);
    gfx_fill_rect(buffer, X - 5, Y - 6, X - 3, Y - 1, shirt);
    gfx_fill_rect(buffer, X - 5, Y - 8, X - 3, Y - 7, 217);
}

void zv_rndr_corner_flag(uint8_t* buffer, int flag, int stripe, float x, float y, float cx,
                         float cy, float ui_time)
{
    if (!buffer)
        return;
    int X = zv_project_x(x, y, cx, cy), Y = zv_project_y(y, 0, cy);
    int T = zv_project_y(y, 13, cy);
    const zv_match_light* light = zv_light_get();
    const uint8_t* table = props_shadow_table(light);
    // The shadow's far end is a world point offset by the light. When there is no table, fixed
    // values stand in, the same as an offset of (2, 1).
    float ex = x + 2.0f * light->shadow_off_x + 2.0f, ey = y + light->shadow_off_y + 2.0f;
    if (!table) {
        ex = x + 2.0f * 2 + 2.0f;
        ey = y + 1 + 2.0f;
    }
    int EX = zv_project_x(ex, ey, cx, cy), EY = zv_project_y(ey, 0, cy);
    if (table) {
        zv_rndr_screen_line_remap(buffer, table, X, Y, EX, EY);
    } else if (EY != Y) {
        gfx_line(buffer, X, Y, EX, EY, 34);
    } else if (Y >= 0 && Y < GFX_HEIGHT) {
        gfx_fill_rect(buffer, X, Y, EX, Y, 34);
    }
    props_column(buffer, X, Y, T, 255);
    gfx_fill_rect(buffer, X + 1, T, X + 4, T + 1, flag);
    gfx_fill_rect(buffer, X + 1, T + 2, X + 4, T + 3, stripe);
    // The pennant tip pixel alternates between rows T + 1 and T + 2, flipping every 1/7 s.
    gfx_pixel(buffer, X + 5, T + 1 + ((int)(ui_time * 7.0f) & 1), flag);
}

static void props_floodlight(uint8_t* buffer, int night, int dusk, float wx, float y, float cx,
                             float cy, float ui_time, int mirror)
{
    if (!buffer)
        return;
    int X = zv_project_x(wx, y, cx, cy), Y = zv_project_y(y, 0, cy), T = zv_project_y(y, 36, cy);
    // Culls on both the base row Y and the lamp row T, so a pylon whose head alone is on screen is
    // still drawn.
    if (X < -18 || X > 338 || Y < -44 || T > 254)
        return;
    // At night the lamp flickers 6 times a second. At dusk it is steady. By day it alternates 5
    // times a second.
    int lamp;
    if (night)
        lamp = ((int)(ui_time * 6.0f) & 1) ? 93 : 255;
    else if (dusk)
        lamp = 121;
    else
        lamp = ((int)(ui_time * 5.0f) & 1) ? 255 : 125;
    const zv_match_light* light = zv_light_get();
    const uint8_t* table = props_shadow_table(light);
    if (table) {
        // The shadow line's length scales by 4 and 3 with the light offset. The fixed fallback
        // runs 14 right and 7 down.
        int ex = X + 4 * light->shadow_off_x + 4, ey = Y + 3 * light->shadow_off_y + 2;
        zv_rndr_screen_line_remap(buffer, table, X, Y, ex, ey);
    } else {
        gfx_line(buffer, X, Y, X + 14, Y + 7, 34);
    }
    props_column(buffer, X - 1, Y, T, 240);
    props_column(buffer, X + 1, Y, T, 247);
    gfx_fill_rect(buffer, X - 6, T - 4, X + 6, T + 1, 227);
    gfx_draw_frame(buffer, X - 6, T - 4, X + 6, T + 1, 247);
    gfx_fill_rect(buffer, X - 4, T - 3, X + 4, T, lamp);
    gfx_pixel(buffer, X - 2, T - 2, 121);
    gfx_pixel(buffer, X + 2, T - 2, 121);
    // Beams are drawn only at night or dusk, and only when the lighting pass is disabled.
    if ((!night && !dusk) || light->enabled)
        return;
    // Pylons at y 582 or beyond, the centre circle's row, tilt their beam dots upward; the others
    // tilt downward.
    int v = y >= 582.0f ? -1 : 1;
    int beam = night ? 93 : 125;
    int count = night ? 14 : 7;
    gfx_draw_frame(buffer, X - 7, T - 5, X + 7, T + 2, beam);
    for (int s = 0; s < count; s++) {
        // The beam runs toward the pitch: to the right for the mirrored left pylon and to the left
        // otherwise. Night gives 14 dots, with an extra pixel beside every odd one; dusk gives 7.
        int bx = mirror ? X + 2 + 2 * s : X - 2 - 2 * s;
        int by = T + v * (s + 1);
        gfx_pixel(buffer, bx, by, beam);
        if (night && (s & 1))
            gfx_pixel(buffer, mirror ? bx + 1 : bx - 1, by + 1, 125);
    }
}

void zv_rndr_floodlight_left(uint8_t* buffer, int night, int dusk, float y, float cx, float cy,
                             float ui_time)
{
    // The left pylon stands at x 46 and is mirrored so its beam points right. The right pylon at
    // 742 is not mirrored.
    props_floodlight(buffer, night, dusk, 46.0f, y, cx, cy, ui_time, 1);
}

void zv_rndr_floodlight_right(uint8_t* buffer, int night, int dusk, float y, float cx, float cy,
                              float ui_time)
{
    props_floodlight(buffer, night, dusk, 742.0f, y, cx, cy, ui_time, 0);
}
