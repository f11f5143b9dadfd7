// palette.cpp -- the palette text file, palette operations and the colour tables built from
// the palette by nearest-colour search.
#include "engine/video/palette.h"

#include <cmath>
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/video/vga.h"
#include "platform/dos/dosfile.h"
#include "platform/pc/pc.h"

// Parses a text palette into 6-bit components and keeps a working copy and a saved copy. Rotate
// and fade change only the working copy, restore copies the saved one back, and the upload writes
// working entries to the VGA DAC ports. The three table builders fill pal by mixing colours and
// mapping each result back to an entry with pal_search_find. Each builder first calls
// pal_search_prepare, because the green ordering and the memo belong to the palette being built
// from. pal_load_file runs parsing, the DAC set, the builders and then pal_set, in that order.
// light_level_falloff and pal_brighten_lookup read the levels and ramps at lookup time.
static pal_tables pal;

// The nearest-colour search of the builders. Results equal the plain search over all 256
// entries (lowest index among the smallest distances); the entries are walked outward from
// the target's green so that most are never looked at, and each answer is remembered until
// the next build, since a target depends only on the palette.
struct pal_search_state {
    uint8_t order[PAL_COLOURS];   // entries sorted by green, then by index
    uint8_t green[PAL_COLOURS];   // green of order[i]
    // Lets a search start at the target's green. The value is PAL_COLOURS when no entry has that
    // green or more.
    uint16_t first_at[64];        // first sorted position whose green is at least g
    // Indexed by red << 12 | green << 6 | blue, giving 262144 entries.
    uint16_t memo[64 * 64 * 64];  // 0xFFFF: not searched yet
    const uint8_t* palette;
};

static pal_search_state pal_search;
// When nonzero, pal_search_find skips both the memo and the green ordering.
static int pal_plain_search;

// floor(31 x sqrt(i / 256)): the light level of a point at i/256 of a light's range.
static uint8_t pal_distance_levels[256];
// The level table is built on the first call to light_level_falloff.
static int pal_distance_levels_ready;

// Row 0 is never read: tint ramp 0 is copied from the darkening ramp, and the tint loop starts at
// 1.
static const int pal_tint_targets[PAL_TINTS][3] = {
    {50, 48, 54}, {60, 14, 10}, {13, 57, 16}, {13, 32, 60}, {60, 55, 14},
};
// Per-channel multipliers for shade classes 1 to 4. Class 0 uses the group search instead, so its
// row is never read.
static const float pal_shade_weights[PAL_SHADE_CLASSES][3] = {
    {1.0f, 1.0f, 1.0f}, {1.51f, 0.97f, 0.97f}, {0.97f, 1.71f, 0.97f},
    {0.97f, 0.97f, 1.51f}, {1.51f, 1.71f, 0.97f},
};
static const int pal_blend_alpha[PAL_BLEND_TABLES] = {64, 128, 192, 224};
// Curve j peaks at (1 - 0.0786 j) x 31. That is level 31 for curve 0 and about 13.95 for curve 7.
static const float pal_falloff_exponent[PAL_FALLOFF_CURVES] = {256, 128, 64, 32, 16, 8, 4, 2};
static const float pal_falloff_step = 0.07857143f;

const pal_tables* pal_get() { return &pal; }

// Rounds to the nearest step and clamps the input to 0..255. For example, 128 gives 8191 / 255 =
// 32, and 255 gives 63.
int pal_8bit_to_6bit(int v)
{
    if (v < 0)
        return 0;
    if (v > 255)
        return 63;
    return (v * 63 + 127) / 255;
}

// Any character that is not a hex digit counts as 0.
int hex_digit_value(int character)
{
    if (character >= '0' && character <= '9')
        return character - '0';
    if (character >= 'A' && character <= 'F')
        return character - 'A' + 10;
    if (character >= 'a' && character <= 'f')
        return character - 'a' + 10;
    return 0;
}

static int pal_is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// One "%d" conversion: blanks, an optional sign, at least one digit. Values beyond the
// 32-bit range stay at its ends instead of overflowing.
static const char* pal_read_int(const char* s, int* out)
{
    while (pal_is_blank(*s))
        s++;
    int negative = 0;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    if (*s < '0' || *s > '9')
        return nullptr;
    int64_t v = 0;
    while (*s >= '0' && *s <= '9') {
        if (v <= INT32_MAX)
            v = v * 10 + (*s - '0');
        s++;
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    *out = (int)v;
    return s;
}

// One line of the palette file; 1 with the 6-bit colour, 0 for a line that is not a colour.
static int pal_parse_line(const char* line, uint8_t* rgb)
{
    while (*line == ' ' || *line == '\t' || *line == '\r')
        line++;
    int v[3];
    if (*line == '#') {
        for (int i = 1; i <= 6; i++)
            if (line[i] == '\0' || line[i] == '\n')
                return 0;
        for (int c = 0; c < 3; c++)
            v[c] = hex_digit_value((unsigned char)line[1 + 2 * c]) * 16 +
                   hex_digit_value((unsigned char)line[2 + 2 * c]);
    } else {
        const char* s = line;
        for (int c = 0; c < 3; c++) {
            s = pal_read_int(s, &v[c]);
            if (!s)
                return 0;
        }
        if (v[0] < 0)
            return 0;
    }
    for (int c = 0; c < 3; c++)
        rgb[c] = (uint8_t)pal_8bit_to_6bit(v[c]);
    return 1;
}

// Lines that are not colours are skipped, and reading stops after 256 colours. Entries after the
// last colour read repeat it, so 10 colours fill entries 10..255 with entry 9. With no colours the
// buffer is left untouched and 0 is returned, as when the file cannot be opened.
int pal_parse_file(const char* path, uint8_t* palette)
{
    FILE* f = path ? dos_fopen_limited(path, PAL_FILE_MAX, nullptr) : nullptr;
    if (!f)
        return 0;
    char line[PAL_LINE_SIZE];
    int count = 0;
    while (count < PAL_COLOURS && fgets(line, sizeof line, f))
        if (pal_parse_line(line, palette + 3 * count))
            count++;
    fclose(f);
    for (int i = count; count > 0 && i < PAL_COLOURS; i++)
        memcpy(palette + 3 * i, palette + 3 * (count - 1), 3);
    return count;
}

// Plain nearest search over entries first..first+count-1; ties go to the lower index.
static int pal_nearest_range(const uint8_t* palette, int first, int count, int red, int green, int blue)
{
    int best = 0x7FFFFFFF;
    int best_index = first;
    for (int i = first; i < first + count; i++) {
        int dr = palette[3 * i] - red;
        int dg = palette[3 * i + 1] - green;
        int db = palette[3 * i + 2] - blue;
        int d = dr * dr + dg * dg + db * db;
        if (d < best) {
            best = d;
            best_index = i;
            if (d == 0)
                break;
        }
    }
    return best_index;
}

int pal_nearest(const uint8_t* palette, int red, int green, int blue)
{
    return pal_nearest_range(palette, 0, PAL_COLOURS, red, green, blue);
}

void pal_set_plain_search(int on) { pal_plain_search = on != 0; }

// A counting sort by green, stable by index because i runs upward. Filling the memo with 0xFF
// bytes marks every target as not searched. This must run again before searching a different
// palette.
static void pal_search_prepare(const uint8_t* palette)
{
    pal_search.palette = palette;
    memset(pal_search.memo, 0xFF, sizeof pal_search.memo);
    int n = 0;
    for (int g = 0; g < 256 && n < PAL_COLOURS; g++)
        for (int i = 0; i < PAL_COLOURS; i++)
            if (palette[3 * i + 1] == g) {
                pal_search.order[n] = (uint8_t)i;
                pal_search.green[n] = (uint8_t)g;
                n++;
            }
    int pos = 0;
    for (int g = 0; g < 64; g++) {
        while (pos < PAL_COLOURS && pal_search.green[pos] < g)
            pos++;
        pal_search.first_at[g] = (uint16_t)pos;
    }
}

// Out-of-range targets go to the plain search and are not remembered. The walk goes upward from
// the first entry with the target's green, then downward from just before it. Each direction stops
// once the green difference alone exceeds the best distance, since every further entry differs
// more in green. The test is > rather than >=, so entries at equal distance are still compared,
// and the lower index wins, matching pal_nearest.
static int pal_search_find(int red, int green, int blue)
{
    const uint8_t* p = pal_search.palette;
    if (pal_plain_search || red < 0 || red > 63 || green < 0 || green > 63 || blue < 0 || blue > 63)
        return pal_nearest(p, red, green, blue);
    uint16_t* memo = &pal_search.memo[(red << 12) | (green << 6) | blue];
    if (*memo != 0xFFFF)
        return *memo;
    int best = 0x7FFFFFFF;
    int best_index = PAL_COLOURS;
    int start = pal_search.first_at[green];
    for (int dir = 0; dir < 2; dir++) {
        int pos = dir == 0 ? start : start - 1;
        int step = dir == 0 ? 1 : -1;
        for (; pos >= 0 && pos < PAL_COLOURS; pos += step) {
            int dg = pal_search.green[pos] - green;
            if (dg * dg > best)
                break;
            int i = pal_search.order[pos];
            int dr = p[3 * i] - red;
            int db = p[3 * i + 2] - blue;
            int d = dr * dr + dg * dg + db * db;
            if (d < best || (d == best && i < best_index)) {
                best = d;
                best_index = i;
            }
        }
    }
    *memo = (uint16_t)best_index;
    return best_index;
}

// The haze colour that level L of the darkening ramp fades toward.
static void pal_haze_target(int level, int* t)
{
    if (level <= 10) {
        t[0] = 50 - level;
        t[1] = 48 - level;
        t[2] = 54 - level;
    } else if (level <= 22) {
        int k = (160 - 16 * level) / 12;
        t[0] = k + 40;
        t[1] = k + 38;
        t[2] = (170 - 17 * level) / 12 + 44;
    } else {
        t[0] = (264 - 12 * level) / 9 + 24;
        t[1] = (242 - 11 * level) / 9 + 22;
        t[2] = (286 - 13 * level) / 9 + 27;
    }
}

// Each entry is mixed as (31 - level) parts of itself to level parts of the target, divided by 31.
// Level 0 maps a colour to itself or to an identical entry with a lower index, and level 31 maps
// every colour to the pure haze or tint.
void pal_build_light_tables(const uint8_t* palette)
{
    pal_search_prepare(palette);
    for (int level = 0; level < PAL_LEVELS; level++) {
        int w = 31 - level;
        int haze[3];
        pal_haze_target(level, haze);
        for (int c = 0; c < PAL_COLOURS; c++) {
            const uint8_t* rgb = palette + 3 * c;
            int e = pal_search_find((rgb[0] * w + haze[0] * level) / 31, (rgb[1] * w + haze[1] * level) / 31,
                                    (rgb[2] * w + haze[2] * level) / 31);
            pal.pal_dark_ramp[level][c] = (uint8_t)e;
            pal.pal_tint_ramps[0][level][c] = (uint8_t)e;
            for (int t = 1; t < PAL_TINTS; t++) {
                const int* tint = pal_tint_targets[t];
                pal.pal_tint_ramps[t][level][c] =
                    (uint8_t)pal_search_find((rgb[0] * w + tint[0] * level) / 31, (rgb[1] * w + tint[1] * level) / 31,
                                             (rgb[2] * w + tint[2] * level) / 31);
            }
        }
    }
}

// Nearest within the colour's own group of 32 entries, so a colour darkens along its ramp.
static int pal_nearest_in_group(const uint8_t* palette, int colour, int red, int green, int blue)
{
    return pal_nearest_range(palette, colour & ~31, 32, red, green, blue);
}

// Shade class 0 scales a colour by (31 - k) / 31 inside its own 32-entry group. The other classes
// scale it, then weight each channel and cap it at 63, except at k = 31 where the colour is black
// and no weight is applied.
void light_build_blend_tables(const uint8_t* palette)
{
    pal_search_prepare(palette);
    for (int n = 0; n < PAL_SHADE_CLASSES; n++) {
        for (int k = 0; k < PAL_LEVELS; k++) {
            int s = 31 - k;
            for (int c = 0; c < PAL_COLOURS; c++) {
                int v[3];
                for (int ch = 0; ch < 3; ch++)
                    v[ch] = palette[3 * c + ch] * s / 31;
                int e;
                if (n == 0) {
                    e = pal_nearest_in_group(palette, c, v[0], v[1], v[2]);
                } else {
                    if (s != 0) {
                        for (int ch = 0; ch < 3; ch++) {
                            int x = (int)((float)v[ch] * pal_shade_weights[n][ch]);
                            v[ch] = x > 63 ? 63 : x;
                        }
                    }
                    e = pal_search_find(v[0], v[1], v[2]);
                }
                pal.shade_tables[n][k][c] = (uint8_t)e;
            }
        }
    }
    for (int t = 0; t < PAL_BLEND_TABLES; t++) {
        int alpha = pal_blend_alpha[t];
        for (int a = 0; a < PAL_COLOURS; a++) {
            const uint8_t* under = palette + 3 * a;
            for (int b = 0; b < PAL_COLOURS; b++) {
                const uint8_t* over = palette + 3 * b;
                int v[3];
                for (int ch = 0; ch < 3; ch++)
                    v[ch] = (under[ch] * (256 - alpha) + over[ch] * alpha + 128) >> 8;
                pal.blend_tables[t][a][b] = (uint8_t)pal_search_find(v[0], v[1], v[2]);
            }
        }
    }
}

void light_build_falloff(const uint8_t* palette)
{
    pal_search_prepare(palette);
    const float inv127 = 1.0f / 127.0f;
    for (int j = 0; j < PAL_FALLOFF_CURVES; j++) {
        // Each level is round(x^e x top) with x = k / 127, and step 0 is always 0. At k = 127,
        // curve 0 gives 31 and curve 7 gives int(13.95 + 0.5) = 14.
        float top = (1.0f - pal_falloff_step * (float)j) * 31.0f;
        pal.falloff_curves[j][0] = 0;
        for (int k = 1; k < PAL_FALLOFF_STEPS; k++) {
            float x = (float)k * inv127;
            double v = pow((double)x, (double)pal_falloff_exponent[j]) * (double)top + 0.5;
            int level = (int)v;
            if (level < 0)
                level = 0;
            if (level > 31)
                level = 31;
            pal.falloff_curves[j][k] = (uint8_t)level;
        }
    }
    memcpy(pal.falloff_copy, pal.falloff_curves[4], PAL_FALLOFF_STEPS);
    for (int k = 0; k < PAL_LEVELS; k++) {
        for (int c = 0; c < PAL_COLOURS; c++) {
            // Brighten moves each channel k/31 of the way to 63. Overbright multiplies by 1 + k/31
            // and caps at 63. For example, red 40 at k = 31 gives 63 in both ramps (40 + 40 = 80
            // is capped).
            int r = palette[3 * c], g = palette[3 * c + 1], b = palette[3 * c + 2];
            pal.brighten_ramp[k][c] =
                (uint8_t)pal_search_find(r + (63 - r) * k / 31, g + (63 - g) * k / 31, b + (63 - b) * k / 31);
            int orr = r + k * r / 31, og = g + k * g / 31, ob = b + k * b / 31;
            pal.overbright_ramp[k][c] =
                (uint8_t)pal_search_find(orr > 63 ? 63 : orr, og > 63 ? 63 : og, ob > 63 ? 63 : ob);
        }
    }
}

// A file that fails to parse changes nothing. Otherwise the DAC gets the parsed colours before the
// tables are built, and the working and saved copies are set last.
int pal_load_file(const char* path)
{
    uint8_t palette[PAL_COLOURS * 3];
    if (pal_parse_file(path, palette) == 0)
        return 0;
    vga_set_dac(palette);
    light_build_blend_tables(palette);
    light_build_falloff(palette);
    pal_build_light_tables(palette);
    pal_set(palette);
    return 1;
}

// The saved copy is what pal_restore returns to.
void pal_set(const uint8_t* palette)
{
    memcpy(pal.pal_working, palette, sizeof pal.pal_working);
    memcpy(pal.pal_saved, palette, sizeof pal.pal_saved);
}

// A range that runs past entry 255 is cut at 255.
void pal_rotate(int first, int count, int direction)
{
    first &= 0xFF;
    count &= 0xFF;
    if (count > PAL_COLOURS - first)
        count = PAL_COLOURS - first;
    if (count <= 1)
        return;
    uint8_t (*e)[3] = pal.pal_working + first;
    uint8_t keep[3];
    if (direction > 0) {
        memcpy(keep, e[count - 1], 3);
        memmove(e + 1, e, 3 * (size_t)(count - 1));
        memcpy(e[0], keep, 3);
    } else {
        memcpy(keep, e[0], 3);
        memmove(e, e + 1, 3 * (size_t)(count - 1));
        memcpy(e[count - 1], keep, 3);
    }
}

// Each component moves at most step toward the clamped target and never past it. For example, step
// 4 from 10 toward 0 gives 6, then 2, then 0.
void pal_fade(int step, int red, int green, int blue)
{
    // A negative step would push components away from the target and past 0 or 63.
    if (step <= 0)
        return;
    int target[3] = {red, green, blue};
    for (int ch = 0; ch < 3; ch++)
        target[ch] = target[ch] < 0 ? 0 : target[ch] > 63 ? 63 : target[ch];
    for (int i = 0; i < PAL_COLOURS; i++) {
        for (int ch = 0; ch < 3; ch++) {
            int c = pal.pal_working[i][ch];
            int t = target[ch];
            if (t > c)
                c = c + step < t ? c + step : t;
            else if (t < c)
                c = c - step > t ? c - step : t;
            pal.pal_working[i][ch] = (uint8_t)c;
        }
    }
}

void pal_restore() { memcpy(pal.pal_working, pal.pal_saved, sizeof pal.pal_working); }

// A range that runs past entry 255 is cut at 255.
void pal_upload_range(int first, int count)
{
    if (first < 0 || first >= PAL_COLOURS || count <= 0)
        return;
    if (count > PAL_COLOURS - first)
        count = PAL_COLOURS - first;
    vga_wait_vsync();
    outp(0x3C8, (uint8_t)first);
    const uint8_t* p = pal.pal_working[first];
    for (int i = 0; i < 3 * count; i++)
        outp(0x3C9, p[i]);
}

void pal_upload_all() { pal_upload_range(0, PAL_COLOURS); }

// Returns 31 for a range of 0 or below, or a quotient above 65535. A distance of 0 or below gives
// 0. For example, distance 32768 with range 1 gives index 128, and floor(31 x sqrt(0.5)) = 21.
int light_level_falloff(int32_t distance, int32_t range)
{
    if (!pal_distance_levels_ready) {
        for (int i = 0; i < 256; i++)
            pal_distance_levels[i] = (uint8_t)floor(31.0 * sqrt(i / 256.0));
        pal_distance_levels_ready = 1;
    }
    if (range <= 0)
        return 31;
    if (distance <= 0)
        return 0;
    int32_t q = distance / range;
    if (q > 65535)
        return 31;
    return pal_distance_levels[q / 256];
}

// The whole part of the clamped level picks the ramp row, and the colour is masked to 0..255.
uint8_t pal_brighten_lookup(int colour, int32_t level)
{
    int32_t l = fx_clamp_b(level, 0, 31 * FX_ONE) >> 16;
    return pal.brighten_ramp[l][colour & 0xFF];
}
