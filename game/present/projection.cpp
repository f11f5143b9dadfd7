// projection.cpp -- the match view's fixed 2.5D projection, the shared renderer tables built
// on first use, and the world-space lines, tops, rectangles and remapped ground lines.
#include "game/present/projection.h"

#include <cmath>

#include "game/present/toolkit.h"
#include "game/world/world.h"

// Set to 1 only as the last step of zv_rndr_init_tables, so a nonzero value means every table
// below has been written.
int zv_tables_ready;
// Maps a palette index to a darker one; the rule and worked values are at the loop that fills it.
uint8_t zv_shade_remap[256];
float zv_sin256[256];
float zv_cos256[256];
float zv_row_world_dy[240];
float zv_row_scale[240];
int32_t zv_row_scale_fx[240];
int32_t zv_row_inv_scale_fx[240];
float zv_centre_circle_x[33];
float zv_centre_circle_y[33];
float zv_penalty_arcs_x[2][19];
float zv_penalty_arcs_y[2][19];
uint8_t zv_ellipse_spans[441];
zv_screen_point zv_rain_starts[72];
zv_screen_point zv_snow_starts[66];
zv_screen_point zv_confetti_starts[56];
zv_screen_point zv_ticker_starts[24];

// The projection's constants are single-precision values; the expressions run in double
// so intermediate results are not rounded back to single precision.
static const double PROJ_SCALE = 0.86f;
static const double PROJ_PERSPECTIVE = 0.000501666683f;
static const double PROJ_ROW = 0.7224f;
static const double PROJ_HEIGHT = 0.6708f;
static const double PROJ_TOP_ROW = 104.53496f;   // row 120.5 lifted by the crossbar's 23.8
static const double PROJ_LAMP_ROW = 96.3511962890625;   // row 120.5 lifted by the lamps' 36
static const double PROJ_PI = 3.14159265358979323846;

// The horizontal scale grows with rel, the point's row distance from the screen centre, so rows
// lower on the screen are wider. With the camera at (0, 0): x 260, y 120 gives rel 0 and 160.5 +
// 100 * 0.86 = 246.5, so 246. At y 220, rel is 100, the factor is 1.0502 and the result is 250.
// The cast truncates toward zero, so the 0.5 rounds to nearest only for non-negative results.
int zv_project_x(float x, float y, float cx, float cy)
{
    double rel = (double)y - cy - 120.0;
    return (int)(160.5 + ((double)x - cx - 160.0) * PROJ_SCALE * (1.0 + rel * PROJ_PERSPECTIVE));
}

// Height lifts the point up the screen by 0.6708 rows per unit. For y = cy + 220 and z 0 the row
// is 120.5 + 72.24, so 192; at z 28 it is 18.78 rows higher, so 173.
int zv_project_y(float y, float z, float cy)
{
    double rel = (double)y - cy - 120.0;
    return (int)(120.5 + rel * PROJ_ROW - (double)z * PROJ_HEIGHT);
}

// The same as zv_project_y with z fixed at the crossbar height: 120.5 - 23.8 * 0.6708 folds into
// PROJ_TOP_ROW.
static int proj_top_y(float y, float cy)
{
    return (int)(PROJ_TOP_ROW + ((double)y - cy - 120.0) * PROJ_ROW);
}

int zv_project_lamp_y(float y, float cy)
{
    return (int)(PROJ_LAMP_ROW + ((double)y - cy - 120.0) * PROJ_ROW);
}

void zv_rndr_init_tables()
{
    for (int i = 0; i < 256; i++) {
        if (i < 224) {
            int shade = (i & 31) - 6;
            // Below 224 the palette is taken as 32-entry ramps: the ramp base is kept and the
            // position drops by 6, with a floor of 2. For example, 40 becomes 34 (position 8 drops
            // to 2), and 35 becomes 34 because position -3 is raised to the floor of 2. From 224
            // up the index drops by 8 with a floor of 225, so 240 becomes 232 and 228 becomes 225.
            zv_shade_remap[i] = (uint8_t)((i & ~31) + (shade > 2 ? shade : 2));
        } else {
            zv_shade_remap[i] = (uint8_t)(i - 8 > 225 ? i - 8 : 225);
        }
    }
    for (int i = 0; i < 256; i++) {
        // Index 256 would be a full turn, so index 64 is a quarter turn.
        double a = i * 2.0 * PROJ_PI / 256.0;
        zv_sin256[i] = i == 0 ? 0.0f : (float)sin(a);
        zv_cos256[i] = i == 0 ? 1.0f : (float)cos(a);
    }
    for (int i = 0; i < 240; i++) {
        // 1.3842746 is 1 / PROJ_ROW, which inverts the row step of zv_project_y. Each screen row
        // gets the world y offset from the centre row, at ground height.
        float dy = (float)(i - 120) * 1.3842746f;
        zv_row_world_dy[i] = dy;
        // This is the same horizontal scale zv_project_x applies on that row.
        zv_row_scale[i] = 0.86f * (1.0f + dy * 0.000501666683f);
        // 16.16 fixed point, rounded to the nearest integer.
        zv_row_scale_fx[i] = (int32_t)(zv_row_scale[i] * 65536.0 + 0.5);
        // 76204.6484375 is 65536 / 0.86, so this holds 1 / zv_row_scale in 16.16 fixed point.
        zv_row_inv_scale_fx[i] = (int32_t)(76204.6484375 / (1.0 + dy * PROJ_PERSPECTIVE) + 0.5);
    }
    // 33 points, so index 32 closes the loop back onto the start.
    for (int j = 0; j <= 32; j++) {
        float a = (float)(j * 2.0 * PROJ_PI / 32.0);
        zv_centre_circle_x[j] = 394.0f + 64.0f * cosf(a);
        zv_centre_circle_y[j] = 582.0f + 64.0f * sinf(a);
    }
    // Point 0 is pinned to the exact rightmost point, 394 + 64 on the x axis.
    zv_centre_circle_x[0] = 458.0f;
    zv_centre_circle_y[0] = 582.0f;
    // Each arc has 19 points, 0.108155556 rad apart, spanning about 1.947 rad. The bottom start
    // angle is the top one minus pi, so the bottom arc is the top arc turned half round. The top
    // arc, centred at y 178, bulges toward larger y; the bottom one, centred at 986, bulges toward
    // smaller y.
    for (int j = 0; j < 19; j++) {
        float top = 0.5974f + (float)j * 0.108155556f;
        float bottom = (float)j * 0.108155556f - 2.5442f;
        zv_penalty_arcs_x[0][j] = 394.0f + 64.0f * cosf(top);
        zv_penalty_arcs_y[0][j] = 178.0f + 64.0f * sinf(top);
        zv_penalty_arcs_x[1][j] = 394.0f + 64.0f * cosf(bottom);
        zv_penalty_arcs_y[1][j] = 986.0f + 64.0f * sinf(bottom);
    }
    zv_penalty_arcs_x[0][0] = 446.91525f;
    zv_penalty_arcs_y[0][0] = 213.99966f;
    zv_penalty_arcs_x[1][0] = 341.08447f;
    zv_penalty_arcs_y[1][0] = 950.00073f;
    // The loops below write only rx 1..8 and ry 1..6, so every other cell must read 0. The largest
    // index written is 8 * 49 + 6 * 7 + 5 = 439.
    for (int i = 0; i < 441; i++)
        zv_ellipse_spans[i] = 0;
    for (int rx = 1; rx <= 8; rx++)
        for (int ry = 1; ry <= 6; ry++) {
            // Row 0 is the widest row, with the full half-width rx.
            zv_ellipse_spans[rx * 49 + ry * 7] = (uint8_t)rx;
            for (int r = 1; r < ry; r++) {
                double t = (double)r / ry;
                // The half-width at row r is rx * sqrt(1 - (r / ry)^2), rounded. For rx 8, ry 6, r
                // 3 this is 8 * 0.866 = 6.93, so 7. Rows r >= ry are left at 0.
                int w = (int)(rx * sqrt(1.0 - t * t) + 0.5);
                zv_ellipse_spans[rx * 49 + ry * 7 + r] = (uint8_t)(w > 0 ? w : 0);
            }
        }
    for (uint32_t k = 0; k < 72; k++) {
        uint32_t h = lowbias32(19u + k * 0x9E3779B1u);
        // The x starts step 7 leftward per k, plus a hash term, and wrap to 0..319. y comes from
        // higher bits of the same hash and lies in 0..239.
        zv_rain_starts[k].x = (int32_t)((320u - (7u * k) % 320u + h % 340u) % 320u);
        zv_rain_starts[k].y = (int32_t)((h >> 8) % 240u);
    }
    for (uint32_t k = 0; k < 66; k++) {
        uint32_t h = lowbias32(73u - k * 0x7A143589u);
        zv_snow_starts[k].x = (int32_t)(h % 320u);
        zv_snow_starts[k].y = (int32_t)((h >> 9) % 240u);
    }
    for (uint32_t k = 0; k < 56; k++) {
        uint32_t h = lowbias32(97u + k * 0x9E3779B1u);
        // Confetti x lies in 4..315 and y in 0..209. Ticker starts below lie in x 6..313 and y
        // 0..134.
        zv_confetti_starts[k].x = (int32_t)(h % 312u + 4u);
        zv_confetti_starts[k].y = (int32_t)((h >> 8) % 210u);
    }
    for (uint32_t k = 0; k < 24; k++) {
        uint32_t h = lowbias32(53u + k * 0x9E3779B1u);
        zv_ticker_starts[k].x = (int32_t)(h % 308u + 6u);
        zv_ticker_starts[k].y = (int32_t)((h >> 8) % 135u);
    }
    zv_tables_ready = 1;
}

// A sloped segment goes to gfx_line. A segment lying flat on one row is filled as a one-row rect,
// and only when that row is on the screen.
static void proj_segment(uint8_t* buffer, int colour, int sx0, int sy0, int sx1, int sy1)
{
    if (sy0 != sy1)
        gfx_line(buffer, sx0, sy0, sx1, sy1, colour);
    else if (sy0 >= 0 && sy0 <= GFX_HEIGHT - 1)
        gfx_fill_rect(buffer, sx0, sy0, sx1, sy0, colour);
}

void zv_rndr_world_line(uint8_t* buffer, int colour, float x0, float y0, float z0, float x1,
                        float y1, float z1, float cx, float cy)
{
    if (!buffer)
        return;
    proj_segment(buffer, colour, zv_project_x(x0, y0, cx, cy), zv_project_y(y0, z0, cy),
                 zv_project_x(x1, y1, cx, cy), zv_project_y(y1, z1, cy));
}

// The first point uses its given height z0; the second always uses the crossbar height, through
// proj_top_y.
void zv_rndr_world_line_top(uint8_t* buffer, int colour, float x0, float y0, float z0, float x1,
                            float y1, float cx, float cy)
{
    if (!buffer)
        return;
    proj_segment(buffer, colour, zv_project_x(x0, y0, cx, cy), zv_project_y(y0, z0, cy),
                 zv_project_x(x1, y1, cx, cy), proj_top_y(y1, cy));
}

// Draws the outline of a ground quad at z 0 with corners a (x0, y0), b (x1, y0), c (x1, y1) and d
// (x0, y1). Its near and far edges are screen rows, and its sides are lines. cx1 holds corner c's
// screen x, not the camera.
void zv_rndr_world_rect(uint8_t* buffer, int colour, float x0, float y0, float x1, float y1,
                        float cx, float cy)
{
    if (!buffer)
        return;
    int sy0 = zv_project_y(y0, 0.0f, cy), sy1 = zv_project_y(y1, 0.0f, cy);
    int ax = zv_project_x(x0, y0, cx, cy), bx = zv_project_x(x1, y0, cx, cy);
    int cx1 = zv_project_x(x1, y1, cx, cy), dx = zv_project_x(x0, y1, cx, cy);
    int on0 = sy0 >= 0 && sy0 <= GFX_HEIGHT - 1, on1 = sy1 >= 0 && sy1 <= GFX_HEIGHT - 1;
    if (on0)
        gfx_fill_rect(buffer, ax, sy0, bx, sy0, colour);
    // When both edges project to the same row, all four edges collapse into spans on that one row.
    if (sy0 == sy1) {
        if (on0) {
            gfx_fill_rect(buffer, bx, sy0, cx1, sy0, colour);
            gfx_fill_rect(buffer, cx1, sy0, dx, sy0, colour);
            gfx_fill_rect(buffer, dx, sy0, ax, sy0, colour);
        }
        return;
    }
    gfx_line(buffer, bx, sy0, cx1, sy1, colour);
    if (on1)
        gfx_fill_rect(buffer, cx1, sy1, dx, sy1, colour);
    gfx_line(buffer, dx, sy1, ax, sy0, colour);
}

void zv_rndr_screen_line_remap(uint8_t* buffer, const uint8_t* remap, int sx0, int sy0, int sx1,
                               int sy1)
{
    if (!buffer || !remap)
        return;
    if (sy0 != sy1) {
        gfx_line_remap(buffer, sx0, sy0, sx1, sy1, remap);
        return;
    }
    if (sy0 < 0 || sy0 > GFX_HEIGHT - 1)
        return;
    // Orders the ends so a <= b, then clips the span to the screen width.
    int a = sx0 < sx1 ? sx0 : sx1, b = sx0 < sx1 ? sx1 : sx0;
    if (b < 0 || a > GFX_WIDTH - 1)
        return;
    if (a < 0)
        a = 0;
    if (b > GFX_WIDTH - 1)
        b = GFX_WIDTH - 1;
    uint8_t* row = buffer + sy0 * GFX_WIDTH;
    // Each pixel is replaced by the remap entry for its current value, so the line darkens or
    // tints what is already drawn.
    for (int x = a; x <= b; x++)
        row[x] = remap[row[x]];
}

// A ground line at z 0. The null checks on buffer and remap happen in zv_rndr_screen_line_remap.
void zv_rndr_world_line_remap(uint8_t* buffer, const uint8_t* remap, float x0, float y0, float x1,
                              float y1, float cx, float cy)
{
    int sx0 = zv_project_x(x0, y0, cx, cy), sy0 = zv_project_y(y0, 0.0f, cy);
    int sx1 = zv_project_x(x1, y1, cx, cy), sy1 = zv_project_y(y1, 0.0f, cy);
    zv_rndr_screen_line_remap(buffer, remap, sx0, sy0, sx1, sy1);
}
