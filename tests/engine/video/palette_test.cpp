// The palette file, the palette operations and the colour tables built from the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/math/fixed.h"
#include "engine/video/palette.h"
#include "palette_scratch.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

namespace {

struct rgb {
    int r, g, b;
};

// The palette is a flat 768-byte array, so entry i is the three bytes starting at 3 * i.
rgb entry(const uint8_t* p, int i) { return {p[3 * i], p[3 * i + 1], p[3 * i + 2]}; }

void expect_rgb(const uint8_t* p, int i, int r, int g, int b, const char* what)
{
    rgb e = entry(p, i);
    EXPECT_EQ(e.r, r) << what << ", entry " << i;
    EXPECT_EQ(e.g, g) << what << ", entry " << i;
    EXPECT_EQ(e.b, b) << what << ", entry " << i;
}

TEST(PaletteFile, LinesAreReadAsTheEngineAlwaysReadThem)
{
    // count is what pal_parse_file returns. The entry at index is compared with want only when
    // count is positive. Values 0..255 are scaled to 0..63, rounded to nearest: 128 x 63 / 255 =
    // 31.6 gives 32, 0x0F = 15 gives 3.7 so 4, and 10 20 30 give 2 5 7.
    struct {
        const char* name;
        std::string text;
        int count;
        int index;          // an entry to look at
        rgb want;
    } cases[] = {
        {"hex then decimal", "#FF0000\n0 255 0\n", 2, 0, {63, 0, 0}},
        {"remaining entries repeat the last", "#FF0000\n0 255 0\n", 2, 255, {0, 63, 0}},
        {"hex with five digits is skipped", "#12345\n", 0, 0, {0, 0, 0}},
        {"hex at the end of the file without a line feed", "#0000FF", 1, 0, {0, 0, 63}},
        {"a blank after the # counts as 0", "# ffffff\n", 1, 0, {4, 63, 63}},
        {"letters that are not hex count as 0", "#zzzzzz\n", 1, 0, {0, 0, 0}},
        {"leading blanks, tabs and returns", " \t\r#00FF00\n", 1, 0, {0, 63, 0}},
        {"middle grey", "128 128 128\n", 1, 0, {32, 32, 32}},
        {"negative red is skipped", "-5 0 0\n1 2 3\n", 1, 0, {0, 0, 1}},
        {"negative green and large blue are limited", "0 -5 300\n", 1, 0, {0, 0, 63}},
        {"comments and blank lines are skipped", "; ramp 1 2 3\n\n   \nDERIDO\n10 20 30\n", 1, 0, {2, 5, 7}},
        {"two numbers are not a colour", "10 20\n", 0, 0, {0, 0, 0}},
        {"huge numbers do not overflow", "99999999999999999999 0 0\n", 1, 0, {63, 0, 0}},
        {"a long line is read in 127-byte pieces", std::string(140, ' ') + "255 255 255\n", 1, 0, {63, 63, 63}},
        {"carriage-return line ends", "1 1 1\r\n#000000\r\n", 2, 1, {0, 0, 0}},
    };
    // One scratch folder serves all cases, and each case overwrites TEST.PAL.
    palette_scratch scratch;
    for (auto& c : cases) {
        scratch.put("TEST.PAL", c.text);
        uint8_t pal[768];
        // 0xEE can never come out of the parser, whose components stop at 63, so an entry it
        // failed to write would show.
        memset(pal, 0xEE, sizeof pal);
        EXPECT_EQ(pal_parse_file("TEST.PAL", pal), c.count) << c.name;
        if (c.count > 0)
            expect_rgb(pal, c.index, c.want.r, c.want.g, c.want.b, c.name);
    }
}

TEST(PaletteFile, ReadingStopsAtTheTwoHundredFiftySixthColour)
{
    palette_scratch scratch;
    std::string text;
    // 300 lines of red 0..255 then 0..43, followed by a green line. Only the first 256 are read,
    // so the green line is never reached.
    for (int i = 0; i < 300; i++)
        text += std::to_string(i % 256) + " 0 0\n";
    text += "0 255 0\n";
    scratch.put("MANY.PAL", text);
    uint8_t pal[768];
    EXPECT_EQ(pal_parse_file("MANY.PAL", pal), 256);
    EXPECT_EQ(pal[3 * 255], 63);   // line 256 held red 255
    EXPECT_EQ(pal[3 * 255 + 1], 0);
}

TEST(PaletteFile, FailedLoadChangesNothing)
{
    palette_scratch scratch;
    scratch.put("ONE.PAL", "#FF0000\n");
    // A successful load returns 1, and the whole pal_tables is copied byte for byte as the
    // reference.
    ASSERT_EQ(pal_load_file("ONE.PAL"), 1);
    std::vector<uint8_t> before((const uint8_t*)pal_get(), (const uint8_t*)pal_get() + sizeof(pal_tables));
    // "#12" is too short to be a colour, so this file yields none. The load must fail exactly like
    // a missing file or a null name, leaving every table untouched.
    scratch.put("EMPTY.PAL", "; nothing here\n#12\n");
    EXPECT_EQ(pal_load_file("EMPTY.PAL"), 0);
    EXPECT_EQ(pal_load_file("MISSING.PAL"), 0);
    EXPECT_EQ(pal_load_file(nullptr), 0);
    EXPECT_EQ(memcmp(before.data(), pal_get(), sizeof(pal_tables)), 0);
}

// The shipped palette: loaded once, its tables checked where their values are known.
struct ShippedPalette : ::testing::Test {
    static void SetUpTestSuite()
    {
        // The emulated PC is reset first, so the later DAC comparison sees what this load
        // uploaded.
        pc_reset();
        ASSERT_EQ(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"), 1);   // tests run from the repo root
    }
};

TEST_F(ShippedPalette, HasTwoHundredFiftySixDistinctColoursFromBlackToWhite)
{
    const pal_tables* t = pal_get();
    expect_rgb(t->pal_working[0], 0, 0, 0, 0, "black");
    expect_rgb(t->pal_working[0], 255, 63, 63, 63, "white");
    // Compares all 32640 pairs of entries.
    for (int i = 0; i < 256; i++)
        for (int j = 0; j < i; j++)
            EXPECT_NE(memcmp(t->pal_working[i], t->pal_working[j], 3), 0) << i << " and " << j;
    // Every ramp runs from dark to light.
    for (int g = 0; g < 8; g++) {
        // The palette is 8 groups of 32 entries. The component sum of a group's first entry must
        // be below that of its last.
        const uint8_t* lo = t->pal_working[g * 32];
        const uint8_t* hi = t->pal_working[g * 32 + 31];
        EXPECT_LT(lo[0] + lo[1] + lo[2], hi[0] + hi[1] + hi[2]) << "group " << g;
    }
    // The load put the colours on the DAC.
    EXPECT_EQ(memcmp(pcvga_dac(), t->pal_working, 768), 0);
}

TEST_F(ShippedPalette, DarkeningRampRunsFromIdentityToTheNightHaze)
{
    const pal_tables* t = pal_get();
    // haze is the entry nearest (12, 11, 14). Dark ramp level 0 must be the identity, and level 31
    // must send every colour to haze. Tint ramp 0 is compared with the dark ramp only at level 17.
    int haze = pal_nearest(t->pal_working[0], 12, 11, 14);
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(t->pal_dark_ramp[0][c], c);
        EXPECT_EQ(t->pal_dark_ramp[31][c], haze);
        EXPECT_EQ(t->pal_tint_ramps[0][17][c], t->pal_dark_ramp[17][c]);
    }
    // Level 31 of a tint ramp is the entry nearest the tint's own colour.
    EXPECT_EQ(t->pal_tint_ramps[1][31][200], pal_nearest(t->pal_working[0], 60, 14, 10));
    EXPECT_EQ(t->pal_tint_ramps[4][31][5], pal_nearest(t->pal_working[0], 60, 55, 14));
}

TEST_F(ShippedPalette, ShadeAndBlendTablesKeepAColourAtFullStrength)
{
    const pal_tables* t = pal_get();
    for (int c = 0; c < 256; c++) {
        EXPECT_EQ(t->shade_tables[0][0][c], c);
        // Class 0 darkens along the colour's own ramp; the others reach black.
        EXPECT_EQ(t->shade_tables[0][31][c] / 32, c / 32);
        for (int n = 1; n < 5; n++)
            EXPECT_EQ(t->shade_tables[n][31][c], 0);
        for (int b = 0; b < 4; b++)
            EXPECT_EQ(t->blend_tables[b][c][c], c);
        EXPECT_EQ(t->brighten_ramp[0][c], c);
        EXPECT_EQ(t->brighten_ramp[31][c], 255);
        EXPECT_EQ(t->overbright_ramp[0][c], c);
    }
    // Half of white over black is the entry nearest (32, 32, 32).
    EXPECT_EQ(t->blend_tables[1][0][255], pal_nearest(t->pal_working[0], 32, 32, 32));
    // 55 is 63 x 7 / 8 = 55.1, rounded down.
    EXPECT_EQ(t->blend_tables[3][0][255], pal_nearest(t->pal_working[0], 55, 55, 55));
}

TEST_F(ShippedPalette, FalloffCurvesRiseLateForSteepExponents)
{
    const pal_tables* t = pal_get();
    // The value each curve reaches at entry 127. These values fall as the curve number rises, and
    // every curve must never decrease along its 128 entries.
    const int last[8] = {31, 29, 26, 24, 21, 19, 16, 14};
    for (int j = 0; j < 8; j++) {
        EXPECT_EQ(t->falloff_curves[j][0], 0);
        EXPECT_EQ(t->falloff_curves[j][127], last[j]) << "curve " << j;
        for (int k = 1; k < 128; k++)
            EXPECT_GE(t->falloff_curves[j][k], t->falloff_curves[j][k - 1]);
    }
    // Curve 0 stays at 0 up to entry 124, while curve 7 first leaves 0 at entry 25.
    EXPECT_EQ(t->falloff_curves[0][124], 0);
    EXPECT_EQ(t->falloff_curves[0][125], 1);
    EXPECT_EQ(t->falloff_curves[7][24], 0);
    EXPECT_NE(t->falloff_curves[7][25], 0);
    EXPECT_EQ(memcmp(t->falloff_copy, t->falloff_curves[4], 128), 0);
}

TEST_F(ShippedPalette, BrightenLookupClampsTheLevel)
{
    const pal_tables* t = pal_get();
    // The level is 16.16 fixed point. -1 clamps to level 0, 40 clamps to 31, and 10.5 drops its
    // fraction to 10. Colour 356 is 356 & 255 = 100.
    EXPECT_EQ(pal_brighten_lookup(100, -FX_ONE), t->brighten_ramp[0][100]);
    EXPECT_EQ(pal_brighten_lookup(100, 40 * FX_ONE), t->brighten_ramp[31][100]);
    EXPECT_EQ(pal_brighten_lookup(100, 10 * FX_ONE + FX_HALF), t->brighten_ramp[10][100]);
    EXPECT_EQ(pal_brighten_lookup(356, 5 * FX_ONE), t->brighten_ramp[5][100]);   // colour taken as a byte
}

TEST(PaletteLight, FalloffLevelByDistance)
{
    // A range of 0 or below gives full level 31, and a distance of 0 or below gives 0. Otherwise q
    // = distance / range in 16.16 selects entry q >> 8 of a 256-entry table. For example, 32768 >>
    // 8 = 128 gives 31 x sqrt(0.5) = 21.9, so 21. 163840 / 10 = 16384 gives entry 64, and 31 x 0.5
    // = 15.5, so 15.
    struct {
        int32_t distance, range;
        int want;
    } cases[] = {
        {100, 0, 31}, {100, -4, 31}, {0, 100, 0}, {-5, 100, 0},
        {65536, 1, 31},                 // q above 65535
        {65535, 1, 30},                 // entry 255: floor(31 x sqrt(255/256))
        {32768, 1, 21},                 // q = 0.5: entry 128
        {16384 * 10, 10, 15},           // q = 0.25: entry 64
        {255, 1, 0},                    // entry 0
    };
    for (auto& c : cases)
        EXPECT_EQ(light_level_falloff(c.distance, c.range), c.want) << c.distance << " / " << c.range;
}

// A palette full of ties and duplicates: the quick search must pick exactly the entry the
// plain search picks (the lowest index among the nearest) for every table.
TEST(PaletteSearch, QuickTablesEqualThePlainSearch)
{
    uint8_t pal[768];
    // A fixed seed for the linear congruential step makes the palette the same on every run. With
    // four values per component there are at most 64 distinct colours among 256 entries, so ties
    // are everywhere.
    uint32_t s = 12345;
    for (int i = 0; i < 768; i++) {
        s = s * 1664525u + 1013904223u;
        pal[i] = (uint8_t)((s >> 24) % 4 * 21);   // components 0, 21, 42, 63 only
    }
    memcpy(pal + 3 * 200, pal + 3 * 17, 3);       // duplicates inside and across groups
    memcpy(pal + 3 * 18, pal + 3 * 17, 3);
    // pal_tables holds at least four 256 by 256 blend tables, so the two copies are static rather
    // than on the stack.
    static pal_tables quick, plain;
    // Every table is built with the quick search and then with the plain one, and the global
    // tables are copied after each build. The flag goes back to 0 at the end, so later tests use
    // the quick search.
    pal_set_plain_search(0);
    pal_build_light_tables(pal);
    light_build_blend_tables(pal);
    light_build_falloff(pal);
    quick = *pal_get();
    pal_set_plain_search(1);
    pal_build_light_tables(pal);
    light_build_blend_tables(pal);
    light_build_falloff(pal);
    plain = *pal_get();
    pal_set_plain_search(0);
    EXPECT_EQ(memcmp(&quick, &plain, sizeof quick), 0);
}

TEST(PaletteSearch, PlainSearchTakesTheFirstOfEqualDistances)
{
    uint8_t pal[768] = {};
    for (int i = 0; i < 256; i++)
        pal[3 * i] = 10;
    // Every entry has red 10 except entries 5 and 9 (20) and entry 7 (30).
    pal[3 * 5] = 20;
    pal[3 * 9] = 20;
    pal[3 * 7] = 30;
    EXPECT_EQ(pal_nearest(pal, 20, 0, 0), 5);
    // Distance is squared. From 25, entries 5, 7 and 9 all lie 5 away, giving 25, and the lowest
    // index, 5, wins. From 0, every other entry is 10 away, so entry 0 wins.
    EXPECT_EQ(pal_nearest(pal, 25, 0, 0), 5);   // 5 and 7 tie at distance 25
    EXPECT_EQ(pal_nearest(pal, 0, 0, 0), 0);
}

struct PaletteOps : ::testing::Test {
    void SetUp() override
    {
        // Red is i & 63, green i >> 2 and blue 63 - (i & 63), so neighbouring entries differ in
        // red. start keeps the working colours as set, for comparing after each operation.
        uint8_t pal[768];
        for (int i = 0; i < 256; i++) {
            pal[3 * i] = (uint8_t)(i & 63);
            pal[3 * i + 1] = (uint8_t)(i >> 2);
            pal[3 * i + 2] = (uint8_t)(63 - (i & 63));
        }
        pal_set(pal);
        memcpy(start, pal_get()->pal_working, sizeof start);
    }
    uint8_t start[256][3];
    int red(int i) { return pal_get()->pal_working[i][0]; }
};

TEST_F(PaletteOps, RotateMovesARangeByOnePlace)
{
    // A +1 rotation over 10..12 moves the last entry to the front: 10 takes 12, 11 takes 10 and 12
    // takes 11. Entry 13 is outside the range.
    pal_rotate(10, 3, 1);
    EXPECT_EQ(red(10), start[12][0]);
    EXPECT_EQ(red(11), start[10][0]);
    EXPECT_EQ(red(12), start[11][0]);
    EXPECT_EQ(red(13), start[13][0]);
    pal_restore();
    pal_rotate(10, 3, -1);
    EXPECT_EQ(red(10), start[11][0]);
    EXPECT_EQ(red(12), start[10][0]);
    pal_restore();
    // A range of one entry or of none leaves the palette as it was.
    pal_rotate(10, 1, 1);
    pal_rotate(10, 0, 1);
    EXPECT_EQ(memcmp(pal_get()->pal_working, start, sizeof start), 0);
}

TEST_F(PaletteOps, RotateNeverTouchesEntriesPastTheEnd)
{
    uint8_t before_saved[256][3];
    memcpy(before_saved, pal_get()->pal_saved, sizeof before_saved);
    // Starting at 250, only 250..255 exist, so the range is cut to six and 250 takes 255. Entries
    // below 250 and the saved copy stay as they were.
    pal_rotate(250, 20, 1);
    EXPECT_EQ(red(250), start[255][0]);
    EXPECT_EQ(red(251), start[250][0]);
    EXPECT_EQ(memcmp(pal_get()->pal_working, start, 250 * 3), 0);
    EXPECT_EQ(memcmp(pal_get()->pal_saved, before_saved, sizeof before_saved), 0);
}

TEST_F(PaletteOps, FadeStepsTowardTheTargetWithoutPassingIt)
{
    // Each component moves up to 5 toward its target (red 63, green 0, blue 30) and stops on
    // reaching it. Red 0 therefore becomes 5, which the negative step below leaves alone.
    pal_fade(5, 63, 0, 30);
    for (int i = 0; i < 256; i++) {
        int r0 = start[i][0], g0 = start[i][1], b0 = start[i][2];
        EXPECT_EQ(red(i), r0 + 5 < 63 ? r0 + 5 : 63);
        EXPECT_EQ(pal_get()->pal_working[i][1], g0 - 5 > 0 ? g0 - 5 : 0);
        int b = b0 < 30 ? (b0 + 5 < 30 ? b0 + 5 : 30) : (b0 - 5 > 30 ? b0 - 5 : 30);
        EXPECT_EQ(pal_get()->pal_working[i][2], b);
    }
    pal_fade(-3, 0, 0, 0);   // a negative step moves nothing
    EXPECT_EQ(red(0), 5);
    pal_restore();
    EXPECT_EQ(memcmp(pal_get()->pal_working, start, sizeof start), 0);
}

TEST_F(PaletteOps, UploadRangeWritesOnlyEntriesThatExist)
{
    // Port writes are traced from a fresh emulated PC. Starting at 250 with count 10, only six
    // entries exist. That gives one index write of 250 to 0x3C8 and 18 data bytes to 0x3C9, and
    // the DAC mirror must hold those six entries.
    pc_reset();
    pc_trace_enable(1);
    pal_upload_range(250, 10);
    int index_writes = 0, data_writes = 0;
    for (int i = 0; i < pc_trace_count(); i++) {
        pc_port_event e = pc_trace_get(i);
        if (e.is_write && e.port == 0x3C8) {
            index_writes++;
            EXPECT_EQ(e.value, 250);
        }
        if (e.is_write && e.port == 0x3C9)
            data_writes++;
    }
    pc_trace_enable(0);
    EXPECT_EQ(index_writes, 1);
    EXPECT_EQ(data_writes, 6 * 3);
    EXPECT_EQ(memcmp(pcvga_dac() + 3 * 250, start[250], 18), 0);
    pal_upload_range(-1, 5);    // nothing: no retrace wait either
    pal_upload_range(256, 5);
}

} // namespace
