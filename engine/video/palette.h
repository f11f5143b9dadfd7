// palette.h -- the palette text file, the palette operations and every colour table derived
// from the palette: darkening and tint ramps, shade classes, brighten and overbright ramps,
// blend tables and light falloff curves.
#pragma once
#include <cstdint>

constexpr int PAL_COLOURS = 256;
constexpr int PAL_LEVELS = 32;
constexpr int PAL_TINTS = 5;            // 0 the darkening ramp, then red, green, blue, yellow
constexpr int PAL_SHADE_CLASSES = 5;
constexpr int PAL_FALLOFF_CURVES = 8;
constexpr int PAL_FALLOFF_STEPS = 128;
constexpr int PAL_BLEND_TABLES = 4;     // alpha 64, 128, 192, 224 of 256
constexpr int PAL_LINE_SIZE = 128;      // a longer line is read as several lines
// The largest palette file read: 256 full colour lines, with room for eight times as many
// in comments; a larger file is refused unread.
constexpr long PAL_FILE_MAX = 8L * PAL_COLOURS * PAL_LINE_SIZE;

// Colours are 6-bit DAC components 0..63, red, green, blue. Every table is indexed with the
// colour as the fastest-moving index; the tables from shade_tables on lie back to back.
struct pal_tables {
    uint8_t pal_working[PAL_COLOURS][3];
    uint8_t pal_saved[PAL_COLOURS][3];
    uint8_t pal_dark_ramp[PAL_LEVELS][PAL_COLOURS];
    uint8_t pal_tint_ramps[PAL_TINTS][PAL_LEVELS][PAL_COLOURS];
    uint8_t shade_tables[PAL_SHADE_CLASSES][PAL_LEVELS][PAL_COLOURS];
    uint8_t overbright_ramp[PAL_LEVELS][PAL_COLOURS];
    uint8_t falloff_curves[PAL_FALLOFF_CURVES][PAL_FALLOFF_STEPS];   // levels 0..31
    uint8_t blend_tables[PAL_BLEND_TABLES][PAL_COLOURS][PAL_COLOURS]; // [a][b]: b laid over a
    uint8_t brighten_ramp[PAL_LEVELS][PAL_COLOURS];
    uint8_t falloff_copy[PAL_FALLOFF_STEPS];                         // curve 4 again
};

const pal_tables* pal_get();

// Reads the palette file and rebuilds every table from it; 0 (nothing changed) when the
// file cannot be opened or holds no colour.
int pal_load_file(const char* path);
// Parses palette text into 768 bytes; returns the number of colours read (0..256).
int pal_parse_file(const char* path, uint8_t* palette);
int pal_8bit_to_6bit(int v);
int hex_digit_value(int character);

void pal_set(const uint8_t* palette);
void pal_rotate(int first, int count, int direction);
void pal_fade(int step, int red, int green, int blue);
void pal_restore();
void pal_upload_range(int first, int count);
void pal_upload_all();

// The table builders, each from the 768-byte palette given.
void pal_build_light_tables(const uint8_t* palette);
void light_build_blend_tables(const uint8_t* palette);
void light_build_falloff(const uint8_t* palette);

// The plain search: the first palette entry nearest to a colour (smallest squared distance).
int pal_nearest(const uint8_t* palette, int red, int green, int blue);
// 1 makes the builders use the plain search instead of the quick one (the benchmark checks
// that both give the same tables).
void pal_set_plain_search(int on);

int light_level_falloff(int32_t distance, int32_t range);   // level 0..31
uint8_t pal_brighten_lookup(int colour, int32_t level);      // 16.16 level, clamped to 0..31
