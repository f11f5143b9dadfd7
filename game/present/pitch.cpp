// pitch.cpp -- the ground of the match view row by row (background, mown grass and its weather
// texture), the track rings and worn goalmouths, then the stands and the pitch-side layers.
#include "game/present/pitch.h"

#include <bit>
#include <cstring>

#include "game/present/projection.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "game/sim/match.h"

// The grass speckle of a ground column depends only on its world x (u) and row (d), each
// modulo 32, so what it does to a pixel is looked up instead of worked out per pixel: an entry
// keeps the pixel's bits under its low byte and adds its high byte (keep 0xFF, add 0xFF is one
// shade darker; keep 0, add c paints colour c; keep 0xFF, add 0 leaves the pixel).
static uint16_t pitch_speckle[2][32][32];   // [mown in stripes][d & 31][u & 31]
// A banded row is one grass colour with every fourth pixel speckled, so each group of four
// pixels is one of 32 words per row: the speckled pixel, then three of the plain colour.
static uint32_t pitch_band_words[2][32][32];   // [band & 1][d & 31][u & 31]
static uint64_t pitch_tables_key = ~0ull;      // what the two tables were built for

static uint16_t pitch_speckle_action(int stripes, int weather, int u, int d, int rain_colour,
                                     int snow_colour)
{
    const uint16_t none = 0x00FF, darker = 0xFFFF;
    int paint = weather == 1 ? rain_colour : snow_colour;
    if (stripes) {
        if (weather == 1 ? (((5 * u) ^ (3 * d)) & 31) == 0 : ((7 * u + 13 * d) & 31) < 5)
            return (uint16_t)(paint << 8);
        return (u & 15) == ((d >> 1) & 15) ? darker : none;
    }
    switch (weather) {
    case 1:
        if ((((5 * u) ^ (3 * d)) & 31) == 0)
            return (uint16_t)(rain_colour << 8);
        return ((u ^ d) & 7) == 0 ? darker : none;
    case 2:
        if (((7 * u + 13 * d) & 31) < 5)
            return (uint16_t)(snow_colour << 8);
        return ((u ^ d) & 7) == 0 ? darker : none;
    case 3:
        if (((u + 3 * d) & 15) == 0)
            return 107 << 8;
        return ((u ^ d) & 7) == 0 ? darker : none;
    default:
        return (u & 7) == (d & 7) ? darker : none;
    }
}

static void pitch_tables_build(int weather, int rain_colour, int snow_colour, int grass_a,
                               int grass_b)
{
    uint64_t key = (uint64_t)weather | (uint64_t)rain_colour << 8 |
                   (uint64_t)snow_colour << 16 | (uint64_t)grass_a << 24 |
                   (uint64_t)grass_b << 32;
    if (key == pitch_tables_key)
        return;
    for (int stripes = 0; stripes < 2; stripes++)
        for (int d = 0; d < 32; d++)
            for (int u = 0; u < 32; u++)
                pitch_speckle[stripes][d][u] =
                    pitch_speckle_action(stripes, weather, u, d, rain_colour, snow_colour);
    for (int band = 0; band < 2; band++) {
        uint32_t c = (uint32_t)(band ? grass_a : grass_b);
        for (int d = 0; d < 32; d++)
            for (int u = 0; u < 32; u++) {
                uint16_t a = pitch_speckle[0][d][u];
                pitch_band_words[band][d][u] = c * 0x01010100u | (uint8_t)((c & a) + (a >> 8));
            }
    }
    pitch_tables_key = key;
}

// A banded row from L to R in whole groups of four, the last one cut at R. u is the world x
// from the left touchline in 16.16, u_step its change per pixel; only bits 16..20 of it are
// read, and wrapping 32-bit sums keep those exact (and stay in a register in the busy loop).
static void pitch_band_row(uint8_t* row, int L, int R, int64_t u_start, int64_t u_step,
                           const uint32_t* words)
{
    static_assert(std::endian::native == std::endian::little, "a group is stored as a word");
    uint32_t u_fx = (uint32_t)u_start, u_add = (uint32_t)(u_step * 4);
    int x = L;
    for (; x + 3 <= R; x += 4, u_fx += u_add)
        memcpy(row + x, &words[(u_fx >> 16) & 31], 4);
    if (x <= R)
        memcpy(row + x, &words[(u_fx >> 16) & 31], (size_t)(R - x + 1));
}

// Every pixel from L to R of a striped row through its row of the speckle table.
static void pitch_speckle_row(uint8_t* row, int L, int R, int64_t u_start, int64_t u_step,
                              const uint16_t* action)
{
    uint32_t u_fx = (uint32_t)u_start, u_add = (uint32_t)u_step;
    for (int x = L; x <= R; x++, u_fx += u_add) {
        uint16_t a = action[(u_fx >> 16) & 31];
        row[x] = (uint8_t)((row[x] & a) + (a >> 8));
    }
}

// Mowing stripes along the touchlines (patterns 1, 2 and 4), banded by world x.
static void pitch_stripes(uint8_t* row, int k, int L, int R, int64_t u_start, int64_t u_step,
                          int d, const zv_stadium* s, float cx, int weather)
{
    int P = s->mow == 2 ? 44 : 48;
    int Q = s->mow == 4 ? d : 0;
    int flip = s->mow == 2 ? (d / 44) & 1 : 0;
    int uL = (int)(u_start >> 16);
    int u0 = uL > 0 ? uL : 0;
    int band = (u0 + Q) / P;
    int parity = flip ^ (band & 1);
    int64_t scale_fx = zv_row_scale_fx[k];
    // Column of the end of the current band, 16.16.
    int64_t end_fx = (int64_t)((((double)((band + 1) * P - Q)) - (cx + 76.0)) * zv_row_scale[k] *
                               65536.0) + ((int64_t)160 << 16);
    int64_t step_fx = (int64_t)P * scale_fx;
    int x = L;
    while (x <= R) {
        int e = (int)(end_fx >> 16);
        int last = e - 1 < R ? e - 1 : R;
        if (last >= x)
            memset(row + x, parity ? s->grass_a : s->grass_b, (size_t)(last - x + 1));
        if (last >= x)
            x = last + 1;
        end_fx += step_fx;
        parity ^= 1;
    }
    if (weather == 1 || weather == 2) {
        pitch_speckle_row(row, L, R, u_start, u_step, pitch_speckle[1][d & 31]);
        return;
    }
    int first = u0 + ((((d >> 1) - u0)) & 15);
    double base = (double)(first - (cx + 76.0)) * zv_row_scale[k] + 160.5;
    double step = 16.0 * zv_row_scale[k];
    for (int j = 0;; j++) {
        int col = (int)(base + step * j);
        if (col > R)
            break;
        if (col >= L)
            row[col] = (uint8_t)(row[col] - 1);
    }
}

static void pitch_ground(uint8_t* buffer, const zv_match* m, const zv_stadium* s)
{
    float cx = m->camera_x, cy = m->camera_y;
    int weather = m->weather;
    int hot_day = weather == 3 && !s->night;
    int rain_colour = s->night ? 81 : 88;
    int snow_colour = s->night ? 247 : 255;
    pitch_tables_build(weather, rain_colour, snow_colour, s->grass_a, s->grass_b);
    for (int k = 0; k < GFX_HEIGHT; k++) {
        uint8_t* row = buffer + k * GFX_WIDTH;
        int C;
        if (s->dusk)
            C = k <= 22 ? 13 : k <= 25 ? 148 : s->sky;
        else
            C = hot_day && k <= 18 ? 107 : s->sky;
        float gy = cy + 120.0f + zv_row_world_dy[k];
        if (gy < 92.0f || gy > 1072.0f) {
            memset(row, C, GFX_WIDTH);
            continue;
        }
        float scale = zv_row_scale[k];
        int L = (int)((-76.0f - cx) * scale + 160.5f);
        int R = (int)((544.0f - cx) * scale + 160.5f);
        if (L < 0)
            L = 0;
        if (R > GFX_WIDTH - 1)
            R = GFX_WIDTH - 1;
        if (R < L) {
            memset(row, C, GFX_WIDTH);
            continue;
        }
        if (L > 0)
            memset(row, C, (size_t)L);
        if (R < GFX_WIDTH - 1)
            memset(row + R + 1, C, (size_t)(GFX_WIDTH - 1 - R));
        int d = (int)(gy - 92.0f);
        int64_t u_step = zv_row_inv_scale_fx[k];
        int64_t u_start = (int64_t)((double)u_step * (L - 160) + ((double)cx + 76.0) * 65536.0);
        if (s->mow == 1 || s->mow == 2 || s->mow == 4) {
            pitch_stripes(row, k, L, R, u_start, u_step, d, s, cx, weather);
            continue;
        }
        int width = s->mow == 3 ? 26 : s->mow == 5 ? 62 : 44;
        int band = d / width;
        pitch_band_row(row, L, R, u_start, u_step, pitch_band_words[band & 1][d & 31]);
    }
}

int zv_rndr_crowd_celebrating(const zv_match* m)
{
    return m->state == ZV_STATE_GOAL ||
           (m->state == ZV_STATE_CELEBRATION && m->celebration_level > 0);
}

void zv_rndr_spectator(uint8_t* buffer, int x, int y, int shirt, int head)
{
    if (x >= 1 && x <= GFX_WIDTH - 2 && y >= 3 && y <= GFX_HEIGHT - 1) {
        uint8_t* p = buffer + y * GFX_WIDTH + x;
        p[-3 * GFX_WIDTH] = (uint8_t)head;
        for (int r = 0; r < 3; r++) {
            uint8_t* q = p - r * GFX_WIDTH;
            q[-1] = q[0] = q[1] = (uint8_t)shirt;
        }
        return;
    }
    gfx_pixel(buffer, x, y - 3, head);
    gfx_fill_rect(buffer, x - 1, y - 2, x + 1, y, shirt);
}

void zv_rndr_pitch(uint8_t* buffer, const zv_match* match, const zv_stadium* stadium,
                   float ui_time)
{
    if (!buffer || !match || !stadium)
        return;
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    float cx = match->camera_x, cy = match->camera_y;
    pitch_ground(buffer, match, stadium);
    if (stadium->track) {
        zv_rndr_world_rect(buffer, 134, 56, 64, 732, 1100, cx, cy);
        zv_rndr_world_rect(buffer, 125, 64, 72, 724, 1092, cx, cy);
        zv_rndr_world_rect(buffer, 125, 72, 80, 716, 1084, cx, cy);
    }
    if (stadium->mow == 5 || stadium->tier == 0) {
        if (cy <= 217.0f)
            gfx_fill_ellipse(buffer, zv_project_x(394, 106, cx, cy), zv_project_y(106, 0, cy), 24,
                             5, 13);
        if (cy >= 677.0f)
            gfx_fill_ellipse(buffer, zv_project_x(394, 1058, cx, cy), zv_project_y(1058, 0, cy),
                             24, 5, 13);
    }
    zv_rndr_end_stand(buffer, match, stadium, 1, ui_time);
    zv_rndr_end_stand(buffer, match, stadium, 0, ui_time);
    zv_rndr_side_stands(buffer, match, stadium, ui_time);
    zv_rndr_pitchside(buffer, match, stadium, ui_time);
}
