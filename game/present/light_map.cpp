// light_map.cpp -- the lighting of one fixture's ground: the four floodlight spots, the light
// map of 8-unit cells (stand shadows by day, floodlight pools by night, weather touches) and
// the dithered level map of 2 x 4-unit cells that the lighting pass reads.
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/render3d.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "game/present/light_internal.h"

// One floodlight: a scene_light that map_set_spots places and aims through spot_set, and a range
// that light_level_falloff takes as its reach.
struct light_spot {
    scene_light light;
    int32_t range;       // spot units of 32 world units
    int32_t param;
};

// Rewritten only by night and dusk builds; the day path never reads them.
static light_spot map_spots[4];
// One byte per 8-unit cell, sampling ground point (8j, 8i). 128 is neutral, lower darkens, higher
// brightens, and every value is clamped to 0..176.
static uint8_t map_cells[ZV_LIGHT_MAP_ROWS][ZV_LIGHT_MAP_COLS];
// Levels 0..15 per level cell, with ZV_LEVEL_PAD bytes at each end copied from the row's edge
// levels.
static uint8_t map_levels[ZV_LEVEL_ROWS][ZV_LEVEL_STRIDE];
// First and last column with a non-zero level; a row with none keeps 256 and 0, so first > last
// marks it empty.
static uint16_t map_first[ZV_LEVEL_ROWS];
static uint16_t map_last[ZV_LEVEL_ROWS];
static int map_any;

// Each multiple of 4 from 0 to 60 once. Added to a value before it is cut to a level, so
// neighbouring level cells round differently.
static const uint8_t map_dither[4][4] = {
    {0, 32, 8, 40}, {48, 16, 56, 24}, {12, 44, 4, 36}, {60, 28, 52, 20}};

// Off-grid indices give -1, distinct from a dark cell's 0.
int zv_light_map_value(int i, int j)
{
    if (i < 0 || i >= ZV_LIGHT_MAP_ROWS || j < 0 || j >= ZV_LIGHT_MAP_COLS)
        return -1;
    return map_cells[i][j];
}

// No bounds check, so r must lie in 0..ZV_LEVEL_ROWS-1; column c sits ZV_LEVEL_PAD bytes past the
// returned pointer.
const uint8_t* zv_light_level_row(int r) { return map_levels[r]; }
int zv_light_level_first(int r) { return map_first[r]; }
int zv_light_level_last(int r) { return map_last[r]; }
int zv_light_level_any() { return map_any; }

int zv_light_level_for(int v, int d)
{
    // Below 122 the value darkens: v 100 gives 28 >> 4 = 1 with d 0 and 68 >> 4 = 4 with d 40,
    // capped at 12.
    if (v - 128 < -6) {
        int level = (128 - v + d) >> 4;
        return level > 12 ? 12 : level;
    }
    // Above 140 it brightens to 13..15: v 150 with d 20 gives 36 >> 4 = 2, so 14. Values 122..140
    // give 0 whatever the dither.
    if (v - 128 > 12) {
        int s = (v + d - 134) >> 4;
        return s > 0 ? (s > 3 ? 3 : s) + 12 : 0;
    }
    return 0;
}

static void map_set_spots(int night, int tier)
{
    static const int pos[4][2] = {{46, 50}, {742, 50}, {46, 1114}, {742, 1114}};
    static const int yaw[4] = {46, 314, 133, 227};
    for (int k = 0; k < 4; k++) {
        light_spot& s = map_spots[k];
        s = light_spot{};
        s.light.position = {pos[k][0] * 2048, 118 * 2048, pos[k][1] * 2048, FX_ONE};
        // Night reach grows with the tier (26 from tier 2 up, else 23); dusk spots reach 16.
        s.range = night ? (tier >= 2 ? 26 : 23) : 16;
        s.param = night ? 0 : 4;
        spot_set(&s.light, -14, yaw[k], 30, 74);
    }
}

// The spots' light on the ground point (x, y), each spot adding (f (31 - L) gain) / 2^16.
static int map_spot_sum(int x, int y, int gain)
{
    int sum = 0;
    vec4 point = {x * 2048, 0, y * 2048, FX_ONE};
    for (light_spot& s : map_spots) {
        int64_t dx = point.x - s.light.position.x;
        int64_t dy = point.y - s.light.position.y;
        int64_t dz = point.z - s.light.position.z;
        // The squared distance carries 32 fraction bits; the shift brings it back to 16 before the
        // root.
        int32_t d = fx_sqrt((int32_t)((dx * dx + dy * dy + dz * dz) >> 16));
        // A point right under a spot would give 0; FX_ONE is used instead so falloff and factor
        // never see a zero distance.
        if (d == 0)
            d = FX_ONE;
        int level = light_level_falloff(d, s.range);
        int32_t f = spot_factor(&s.light, &point, d);
        // Level 31 or a zero factor would add nothing.
        if (level == 31 || f == 0)
            continue;
        // Example: f 32768, level 15, gain 16 give (128 × 16 × 16) >> 8 = 128.
        sum += (((f >> 8) * (31 - level) * gain) >> 8);
    }
    return sum;
}

static int map_clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The spots' light at gain 16, scaled by 7/10, then dimmed outside the rectangle x 76..712, y
// 84..1080 by 1.15 per unit: x 60 takes 18 off.
static int map_night_cell(int x, int y)
{
    int v = map_spot_sum(x, y, 16) * 7 / 10;
    // Scaled values 163..193 snap to the neutral 128; others drop by 48, so 250 becomes 202
    // (clamped to 176 later).
    v = (v >= 163 && v <= 193) ? 128 : v - 48;
    int excess = 0;
    if (x < 76)
        excess += 76 - x;
    else if (x > 712)
        excess += x - 712;
    if (y < 84)
        excess += 84 - y;
    else if (y > 1080)
        excess += y - 1080;
    return v - (int)((float)excess * 1.15f);
}

// ls and lf are the x and y reaches of the side and end shadows, darkness the drop from 128 in
// full shadow, width the soft edge beyond each reach.
struct map_sun {
    int tier;
    int ls, lf;          // reach of the side and end stands' shadows
    int darkness, width;
};

// A day or dusk cell before the spots and the weather; *shadowed says whether a stand or
// a corner patch darkens it.
static int map_day_cell(const map_sun& sun, int x, int y, int* shadowed)
{
    *shadowed = 0;
    // Tier 0 and below have no stand shadows, only corner patches of radius 34, darkening by 96 at
    // the centre and falling linearly with squared distance: d2 578 gives 48.
    if (sun.tier <= 0) {
        static const int patch[4][2] = {{66, 44}, {742, 44}, {66, 1134}, {742, 1134}};
        int dark = 0;
        for (auto& p : patch) {
            int dx = x - p[0], dy = y - p[1];
            int d2 = dx * dx + dy * dy;
            if (d2 <= 34 * 34) {
                int v = (int)((1.0f - (float)d2 / 1156.0f) * 96.0f);
                if (v > dark)
                    dark = v;
            }
        }
        *shadowed = dark > 0;
        return 128 - dark;
    }
    float r = (float)sun.ls;
    // From tier 2 up the side shadow narrows toward both ends: y 100 gives r = ls - 11.9.
    if (sun.tier >= 2) {
        if (y > 57 && y < 134)
            r = (float)sun.ls - (float)(134 - y) * 0.35f;
        else if (y > 1030 && y < 1107)
            r = (float)sun.ls - (float)(y - 1030) * 0.35f;
    }
    int side = y >= 44 && y <= 1120 && (float)x < r + (float)sun.width;
    // Only the low-y end casts an end shadow.
    int end = y < sun.lf + sun.width && x >= 56 && x <= 732;
    if (side && (float)x <= r) {
        *shadowed = 1;
        return 128 - sun.darkness;
    }
    float ramp = 0.0f;
    // 1 at x = r down to 0 at x = r + width: width 24 and x = r + 6 give 0.75; the deeper of side
    // and end wins.
    if (side)
        ramp = (r - (float)x) / (float)sun.width + 1.0f;
    if (end) {
        float e = y <= sun.lf ? 1.0f : (float)(sun.lf - y) / (float)sun.width + 1.0f;
        if (e > ramp)
            ramp = e;
    }
    if (ramp > 0.0f) {
        *shadowed = 1;
        return 128 - (int)(ramp * (float)sun.darkness);
    }
    return 128;
}

static void map_build_cells(int night, int dusk, int weather, int hour, int tier)
{
    map_sun sun{};
    sun.tier = tier;
    if (!night) {
        static const int heights[4][2] = {{0, 0}, {52, 22}, {105, 44}, {145, 62}};
        int t = map_clamp(tier, 0, 3);
        // Hour 12 gives sin(0), so e 25 and, at tier 1, ls = 84 + 13 + 24 = 121.
        int e = ((fx_sin(hour * 14000 - 168000) * 100) >> 16) + 25;
        sun.ls = 84 + heights[t][0] * e / 100 + 24;
        sun.lf = 92 + heights[t][1] * e / 100 + 12;
        // Weather 1 and 2 lighten the shadow, weather 3 deepens it.
        sun.darkness = dusk ? 128 : weather == 1 ? 64 : weather == 2 ? 80 : weather == 3 ? 144 : 112;
        sun.width = weather == 1 ? 44 : 24;
    }
    for (int i = 0; i < ZV_LIGHT_MAP_ROWS; i++)
        for (int j = 0; j < ZV_LIGHT_MAP_COLS; j++) {
            int x = 8 * j, y = 8 * i;
            int v;
            // Cells with y below 34 get no lighting: black at night, neutral by day.
            if (y < 34) {
                v = night ? 0 : 128;
            } else if (night) {
                v = map_night_cell(x, y);
            } else {
                int shadowed;
                v = map_day_cell(sun, x, y, &shadowed);
                // Shadowed cells take the whole gain-5 sum, open ones only what exceeds 26, less
                // 18: a sum of 30 adds 30 or 12.
                if (dusk) {
                    int sum = map_spot_sum(x, y, 5);
                    if (shadowed)
                        v += sum;
                    else if (sum > 26)
                        v += sum - 18;
                } else if (!shadowed) {
                    if (weather == 3) {
                        // Up to +26 over an ellipse centred on (394, 582) with half-axes 210 and
                        // 320.
                        float qx = ((float)x - 394.0f) / 210.0f, qy = ((float)y - 582.0f) / 320.0f;
                        float q = qx * qx + qy * qy;
                        if (q < 1.0f)
                            v += (int)((1.0f - q) * 26.0f);
                    } else if (weather == 1 && (x < 72 || x > 716 || y < 80 || y > 1084)) {
                        v = 88;
                    }
                }
            }
            map_cells[i][j] = (uint8_t)map_clamp(v, 0, 176);
        }
}

static void map_build_levels()
{
    map_any = 0;
    for (int r = 0; r < ZV_LEVEL_ROWS; r++) {
        // Four level rows per cell row, t weighting row a + 1: r 9 blends rows 2 and 3 as 3:1. The
        // last level row still reads a cell row below its own.
        int a = r / 4, t = r & 3;
        const uint8_t* m0 = map_cells[a];
        const uint8_t* m1 = map_cells[a + 1];
        uint8_t* out = map_levels[r] + ZV_LEVEL_PAD;
        int first = 256, last = 0;
        for (int c = 0; c < ZV_LEVEL_COLS; c++) {
            // Even columns sit on cell h, odd ones on the average of h and h + 1; t 1 with 128
            // over 96 gives (384 + 96 + 2) >> 2 = 120.
            int h = c / 2, v;
            if (c & 1) {
                int u0 = (m0[h] + m0[h + 1]) >> 1, u1 = (m1[h] + m1[h + 1]) >> 1;
                v = (u0 * (4 - t) + u1 * t + 2) >> 2;
            } else {
                v = (m0[h] * (4 - t) + m1[h] * t + 2) >> 2;
            }
            int level = zv_light_level_for(v, map_dither[r & 3][c & 3]);
            if (level > 0) {
                if (c < first)
                    first = c;
                last = c;
            }
            out[c] = (uint8_t)level;
        }
        memset(map_levels[r], out[0], ZV_LEVEL_PAD);
        memset(out + ZV_LEVEL_COLS, out[ZV_LEVEL_COLS - 1], ZV_LEVEL_PAD);
        map_first[r] = (uint16_t)first;
        map_last[r] = (uint16_t)last;
        if (first <= last)
            map_any = 1;
    }
}

void zv_light_build_maps(int night, int dusk, int weather, int hour, int tier)
{
    // Spots first, since night and dusk cells read them; levels last, built from the cells.
    if (night || dusk)
        map_set_spots(night, tier);
    map_build_cells(night, dusk, weather, hour, tier);
    map_build_levels();
}
