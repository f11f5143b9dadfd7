// boot_test.cpp -- the boot screen's progress bar, percentage clamp and mode layout.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/boot.h"
#include "engine/video/font.h"
#include "engine/video/vga.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

namespace {

// One parameterised case: the video mode, the percentage handed to the draw, and the last column
// expected lit on the checked bar row.
struct BarCase {
    // Nonzero selects Mode X, where the panel top is taken as row 90; zero selects Mode 13h, where
    // it is row 74.
    int mode_x;
    int percent;
    int last_column; // -1: no bar
};

// TearDown shuts video down after every case, whichever mode that case started, so each case
// begins from its own init.
class BootScreen : public testing::TestWithParam<BarCase> {
protected:
    void TearDown() override { vga_shutdown(); }
};

// The panel's left edge is 30; the bar fills columns from 42 on rows T + 26 to T + 34.
TEST_P(BootScreen, BarSpansFromColumn42ByPercent)
{
    const BarCase& c = GetParam();
    pc_reset();
    clock_set_stepped(1, 1000);
    if (c.mode_x)
        vga_init_modex();
    else
        vga_init_mode13h();
    boot_screen_draw(c.percent, "Step", "detail");
    const uint8_t* b = vga_back_buffer();
    // Rows are offsets from the panel top, so the same offsets are checked in both modes.
    int top = c.mode_x ? 90 : 74;
    int row = top + 33; // below the percentage text
    // Column 41, just left of where the bar starts, must stay 0 in every case, including the empty
    // ones, so the bar never starts early.
    EXPECT_EQ(b[row * 320 + 41], 0);
    if (c.last_column < 0) {
        EXPECT_EQ(b[row * 320 + 42], 0);
        return;
    }
    // Each column from 42 through last_column must be lit on three rows: colour 85 on the checked
    // row and on the bottom edge at top + 34, and colour 92 on the top edge at top + 26.
    for (int x = 42; x <= c.last_column; x++) {
        ASSERT_EQ(b[row * 320 + x], 85) << x;
        ASSERT_EQ(b[(top + 26) * 320 + x], 92) << x;
        ASSERT_EQ(b[(top + 34) * 320 + x], 85) << x;
    }
    // One column past the end must stay dark, and row top + 35 must not be bar colour, which fixes
    // both the bar's length and its height.
    EXPECT_EQ(b[row * 320 + c.last_column + 1], 0);
    EXPECT_NE(b[(top + 35) * 320 + 42], 85);
}

// The cases pin the percent-to-column mapping in both modes: 1% ends at 44 and 100% at 277, a
// 236-column span from 42. 150% draws like 100% and -5% like 0%, so the percentage is clamped to
// 0..100.
INSTANTIATE_TEST_SUITE_P(Cases, BootScreen,
                         testing::Values(BarCase{1, 0, -1}, BarCase{1, 1, 44},
                                         BarCase{1, 100, 277}, BarCase{1, 150, 277},
                                         BarCase{0, 1, 44}, BarCase{0, 100, 277},
                                         BarCase{1, -5, -1}));

// After begin, end must spend at least 143182 clock ticks on the stepped clock and then leave
// every byte of the 320x240 back buffer zero.
TEST(BootScreenLife, EndHoldsTheFrameAndClearsTheBackBuffer)
{
    pc_reset();
    clock_set_stepped(1, 1000);
    vga_init_modex();
    boot_screen_begin("ZARN VELLO");
    int64_t before = clock_ticks();
    boot_screen_end();
    EXPECT_GE(clock_ticks() - before, 143182);
    const uint8_t* b = vga_back_buffer();
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(b[i], 0);
    vga_shutdown();
}

// With video shut down there is no back buffer, so the draw must return without creating one and
// the pointer must stay null.
TEST(BootScreenLife, DrawingWithoutABackBufferDoesNothing)
{
    pc_reset();
    vga_shutdown();
    boot_screen_draw(50, "x", "y");
    EXPECT_EQ(vga_back_buffer(), nullptr);
}

} // namespace

namespace {

// The spinner cell at (L + 241, label row) compared with the glyph drawn on its own.
char spinner_shown()
{
    const uint8_t* b = vga_back_buffer();
    // Each candidate glyph is drawn alone into a blank buffer at (271, 98) in colour 87. Its 8x8
    // cell is compared with the screen pixel by pixel, and the first glyph that matches is
    // returned, or 0 if none does.
    for (char c : {'|', '/', '-', '\\'}) {
        uint8_t cell[320 * 240] = {};
        char text[2] = {c, 0};
        text_draw_simple(cell, 271, 98, text, 2, 87, -1);
        bool same = true;
        for (int y = 98; y < 106 && same; y++)
            for (int x = 271; x < 279 && same; x++)
                same = (b[y * 320 + x] == 87) == (cell[y * 320 + x] == 87);
        if (same)
            return c;
    }
    return 0;
}

TEST(BootScreenLife, SpinnerTurnsOnEveryDrawAndRestartsOnBegin)
{
    pc_reset();
    vga_init_modex();
    boot_screen_begin(nullptr); // draws "|" itself
    EXPECT_EQ(spinner_shown(), '|');
    const char want[] = {'/', '-', '\\', '|', '/'};
    for (char c : want) {
        boot_screen_progress(10, "x", nullptr);
        EXPECT_EQ(spinner_shown(), c);
    }
    boot_screen_begin("");
    EXPECT_EQ(spinner_shown(), '|');
    vga_shutdown();
}

// The bottom line names the engine's maker, the same name the splash and credits give.
TEST(BootScreenLife, MakerLineNamesTheEnginesMaker)
{
    pc_reset();
    vga_init_modex();
    boot_screen_progress(50, "x", nullptr);
    static uint8_t want[320 * 240];
    memset(want, 0, sizeof want);
    // The reference line is drawn alone into a blank buffer at x = (320 - 132) / 2 = 94, row 169,
    // in colour 240.
    text_draw_simple(want, (320 - 132) / 2, 169, "(C) 1996 ARDEN VALE - 32-BIT DPMI", 0, 240, -1);
    const uint8_t* b = vga_back_buffer();
    int lit = 0;
    for (int y = 160; y < 190; y++)
        for (int x = 0; x < 320; x++) {
            // Over rows 160..189, a screen pixel must be 240 exactly where the reference is. This
            // fixes the text and its place, and forbids any other colour-240 pixel in that band.
            ASSERT_EQ(b[y * 320 + x] == 240, want[y * 320 + x] == 240) << x << "," << y;
            lit += want[y * 320 + x] == 240;
        }
    // Requiring more than 100 lit reference pixels keeps the comparison from passing because both
    // buffers are empty.
    EXPECT_GT(lit, 100);
    vga_shutdown();
}

} // namespace
