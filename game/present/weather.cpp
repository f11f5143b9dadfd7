// weather.cpp -- rain streaks with splashes, drifting snowflakes, heat shimmer and the night
// lights in the top corners, drawn over the lit frame. Nothing is simulated or stored: every
// particle is placed from its fixed start and the clock.
#include "game/present/weather.h"

#include "game/present/projection.h"
#include "game/present/toolkit.h"

// Rain falls at these rates in pixels a second, chosen by i % 5. The snow tables are chosen by i %
// 3, i % 5 and i & 3, so neighbouring particles move apart.
static const int rain_fall_speed[5] = {225, 249, 273, 297, 321};
static const int snow_drift_speed[3] = {12, 17, 22};
static const int snow_fall_speed[5] = {36, 45, 54, 63, 72};
static const float snow_sway_rate[4] = {1.8f, 2.2f, 2.6f, 3.0f};

static int weather_wrap(int v, int n)
{
    // The remainder is kept in 0..n-1 for negative input too, so -5 with n = 320 gives 315.
    int r = v % n;
    return r < 0 ? r + n : r;
}

// The sine of an angle in radians through the 256-step table.
static float weather_sine(float angle)
{
    return zv_sin256[(int)(angle * 40.743664f) & 255];
}

void zv_rndr_rain_position(int i, float t, int* x, int* y)
{
    // The tables are built on first use, so a position can be asked for before anything is drawn.
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    // The whole sheet slides left at 95 pixels a second while each streak falls. Example: a start
    // of (50, 20) at t = 1 with speed 225 gives row 245 → 5 and column -45 → 275.
    int w = weather_wrap((int)(t * 95.0f), 320);
    int f = weather_wrap((int)(t * (float)rain_fall_speed[i % 5]), 240);
    int row = zv_rain_starts[i].y + f;
    if (row > 239)
        row -= 240;
    int col = zv_rain_starts[i].x - w;
    if (col < 0)
        col += 320;
    *x = col;
    *y = row;
}

void zv_rndr_snow_position(int i, float t, int* x, int* y)
{
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    // Snow drifts right and also sways up to 10 pixels. The sway's phase is offset by i, so flakes
    // do not move in step.
    int d = weather_wrap((int)(t * (float)snow_drift_speed[i % 3]), 320);
    int f = weather_wrap((int)(t * (float)snow_fall_speed[i % 5]), 240);
    float sway = t * snow_sway_rate[i & 3];
    int col = d + zv_snow_starts[i].x + (int)(10.0f * weather_sine((float)i + sway));
    if (col < 0)
        col += 320;
    else if (col > 319)
        col -= 320;
    int row = zv_snow_starts[i].y + f;
    if (row > 239)
        row -= 240;
    *x = col;
    *y = row;
}

static void weather_rain(uint8_t* buffer, int night, float t)
{
    for (int i = 0; i < 72; i++) {
        int x, y;
        zv_rndr_rain_position(i, t, &x, &y);
        int colour = night || !(i & 1) ? 88 : 93;
        // The fast path writes seven pixels that step one column left at rows 2 and 5, so x > 2
        // and y ≤ 232 keep x - 2 and y + 6 on screen. Other streaks go through gfx_line.
        if (x > 2 && y <= 232) {
            uint8_t* p = buffer + y * GFX_WIDTH + x;
            p[0] = p[GFX_WIDTH] = (uint8_t)colour;
            p[2 * GFX_WIDTH - 1] = p[3 * GFX_WIDTH - 1] = p[4 * GFX_WIDTH - 1] = (uint8_t)colour;
            p[5 * GFX_WIDTH - 2] = p[6 * GFX_WIDTH - 2] = (uint8_t)colour;
        } else {
            gfx_line(buffer, x, y, x - 2, y + 6, colour);
        }
        // Every eighth streak marks a splash at (x - 3, y + 7) while its row is between 33 and
        // 213.
        if (i % 8 == 0 && y >= 33 && y <= 213)
            gfx_pixel(buffer, x - 3, y + 7, 255);
    }
}

static void weather_snow(uint8_t* buffer, float t)
{
    for (int i = 0; i < 66; i++) {
        int x, y;
        zv_rndr_snow_position(i, t, &x, &y);
        int colour = (i & 2) ? 255 : 93;
        // x ≤ 318 and y ≤ 238 leave room for the extra pixel to the right and the 247 pixel below
        // on every third flake.
        if (x <= 318 && y <= 238) {
            uint8_t* p = buffer + y * GFX_WIDTH + x;
            p[0] = (uint8_t)colour;
            if (i % 3 == 0) {
                p[1] = (uint8_t)colour;
                p[GFX_WIDTH] = 247;
            }
        } else {
            gfx_pixel(buffer, x, y, colour);
        }
    }
}

void zv_rndr_weather(uint8_t* buffer, int weather, int hour, float ui_time)
{
    if (!buffer)
        return;
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    // Only hours 19 and later count as night, so an early hour such as 3 draws as day.
    int night = hour > 18;
    // Weather 1 is rain, 2 is snow and 3 is daytime shimmer. Any other value draws only the night
    // lights.
    if (weather == 1)
        weather_rain(buffer, night, ui_time);
    else if (weather == 2)
        weather_snow(buffer, ui_time);
    else if (weather == 3 && !night) {
        for (int k = 0; k < 14; k++) {
            // The shimmer has 14 ten-pixel dashes, 22 apart from x = 12, on rows 26, 30 and 34,
            // each swaying 5 pixels.
            int x = (int)(5.0f * weather_sine(2.4f * ui_time + (float)k)) + 22 * k + 12;
            int y = 26 + 4 * (k % 3);
            gfx_fill_rect(buffer, x, y, x + 9, y, (k & 1) ? 121 : 125);
        }
    }
    if (night) {
        // Toggles every quarter second. The eight pixels run diagonally down and inward from both
        // top corners.
        int colour = ((int)(ui_time * 4.0f) & 1) ? 93 : 125;
        for (int k = 0; k < 8; k++) {
            gfx_pixel(buffer, 2 + 3 * k, 24 + 2 * k, colour);
            gfx_pixel(buffer, 317 - 3 * k, 24 + 2 * k, colour);
        }
    }
}
