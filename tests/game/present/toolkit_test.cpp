// The drawing toolkit on a cleared frame: fills and frames with their clipping, panels, lines
// through the clipper, ellipse spans, bitmap text with its limits and hand-over to text_draw,
// and the crest designs, colour rules and column clipping.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/font.h"
#include "game/present/toolkit.h"

namespace {

// The frame is 320 by 240 bytes cleared to 0, one byte per pixel in rows of 320. Its helpers read
// a pixel, count a colour and find a colour's columns in a row.
struct Frame : ::testing::Test {
    std::vector<uint8_t> px = std::vector<uint8_t>(320 * 240, 0);
    uint8_t* b() { return px.data(); }
    int at(int x, int y) { return px[y * 320 + x]; }
    int count(int colour)
    {
        int n = 0;
        for (uint8_t p : px)
            n += p == colour;
        return n;
    }
    // The inclusive column range of a colour in a row, or (-1, -1).
    std::pair<int, int> span(int y, int colour)
    {
        // Only the first and last matching columns are kept, so a gap between them goes unseen.
        int a = -1, z = -1;
        for (int x = 0; x < 320; x++)
            if (at(x, y) == colour) {
                if (a < 0)
                    a = x;
                z = x;
            }
        return {a, z};
    }
};

TEST_F(Frame, FillRectClipsRejectsAndAcceptsCornersInEitherOrder)
{
    // Worked cases: 300 to 400 clips to columns 300..319, 20 pixels. 400 to 500 lies wholly right
    // of the frame and draws none. 10 to 3 swaps into 3..10, 8 pixels. -5 to 2 clips to 0..2, 3
    // pixels. The last case clamps y and fills every row, 76800 pixels.
    struct { int x0, y0, x1, y1; int pixels; int first_x, last_x; } cases[] = {
        {300, 5, 400, 5, 20, 300, 319},
        {400, 5, 500, 5, 0, -1, -1},
        {10, 5, 3, 5, 8, 3, 10},
        {-5, 5, 2, 5, 3, 0, 2},
        {0, -10, 319, 300, 320 * 240, 0, 319},
    };
    for (auto& c : cases) {
        std::fill(px.begin(), px.end(), 0);
        gfx_fill_rect(b(), c.x0, c.y0, c.x1, c.y1, 0x107);   // only the low 8 bits count
        EXPECT_EQ(count(7), c.pixels) << c.x0 << "," << c.x1;
        // Column positions are checked only for the cases confined to row 5; the full-frame case
        // fills every row.
        if (c.pixels && c.pixels < 320) {
            EXPECT_EQ(span(5, 7).first, c.first_x);
            EXPECT_EQ(span(5, 7).second, c.last_x);
        }
    }
    gfx_fill_rect(nullptr, 0, 0, 10, 10, 7);
}

TEST_F(Frame, FrameDrawsOneRowWhenFlatAndKeepsEdgesWhenTheRightSideIsOff)
{
    // Top and bottom share row 20, so the frame is a single row from 10 to 30, 21 pixels.
    gfx_draw_frame(b(), 10, 20, 30, 20, 5);
    EXPECT_EQ(count(5), 21);
    std::fill(px.begin(), px.end(), 0);
    // The right edge at 330 is off the frame. Top and bottom still clip to 319 and the left column
    // at 300 stays, but column 319 gets no right side.
    gfx_draw_frame(b(), 300, 10, 330, 20, 5);
    EXPECT_EQ(span(10, 5), std::make_pair(300, 319));
    EXPECT_EQ(span(20, 5), std::make_pair(300, 319));
    EXPECT_EQ(span(15, 5), std::make_pair(300, 300));   // no right side column
}

// Each edge is clamped to the frame on its own, not against its opposite, so a box wholly off one
// side keeps a reversed pair that reads as empty: 330..340 becomes 330..319.
TEST(ClampRect, EdgesComeBackOntoTheFrameAndAnOffFrameBoxComesOutEmpty)
{
    const struct {
        int in[4];
        int out[4];
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{-5, -9, 400, 300}, {0, 0, 319, 239}},
        {{330, 5, 340, 6}, {330, 5, 319, 6}},  // right of the frame: x0 > x1
        {{5, -20, 6, -10}, {5, 0, 6, -10}},    // above the frame: y0 > y1
    };
    for (const auto& c : cases) {
        int r[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        gfx_clamp_rect(&r[0], &r[1], &r[2], &r[3]);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(r[i], c.out[i]) << c.in[0] << "," << c.in[1] << " edge " << i;
    }
}

TEST_F(Frame, PanelHasFillOuterRingAndInnerRing)
{
    // The corners are given as (20, 15) and (10, 10). Ring 0 takes 117, ring 1 takes 71 and the
    // rest takes 227. That inside is columns 12 to 18 on rows 12 and 13, 7 * 2 = 14 pixels.
    zv_ui_panel(b(), 20, 15, 10, 10, 117, 71);
    for (int y = 10; y <= 15; y++)
        for (int x = 10; x <= 20; x++) {
            int ring = std::min(std::min(x - 10, 20 - x), std::min(y - 10, 15 - y));
            int want = ring == 0 ? 117 : ring == 1 ? 71 : 227;
            EXPECT_EQ(at(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(count(227), 7 * 2);
    std::fill(px.begin(), px.end(), 9);
    zv_ui_panel_dark(b(), 0, 0, 4, 4, 1, 2);
    EXPECT_EQ(at(2, 2), 0);
    EXPECT_EQ(at(1, 1), 2);
    EXPECT_EQ(at(5, 5), 9);
    std::fill(px.begin(), px.end(), 9);
    // From the edge inwards the three-colour panel gives 88, then 81, then 71 inside.
    gfx_panel(b(), 30, 30, 34, 34, 71, 88, 81);
    EXPECT_EQ(at(30, 30), 88);
    EXPECT_EQ(at(31, 31), 81);
    EXPECT_EQ(at(32, 32), 71);
    EXPECT_EQ(at(35, 35), 9);
}

TEST_F(Frame, LinesAreClippedToTheFrame)
{
    gfx_line(b(), -10, 5, 10, 5, 3);
    EXPECT_EQ(span(5, 3), std::make_pair(0, 10));
    // A vertical line from -5 to 300 clips to the 240 rows of column 5.
    gfx_line(b(), 5, -5, 5, 300, 4);
    EXPECT_EQ(count(4), 240);
    EXPECT_EQ(at(5, 0), 4);
    EXPECT_EQ(at(5, 239), 4);
    std::fill(px.begin(), px.end(), 0);
    gfx_line(b(), -50, -20, -5, 100, 6);
    EXPECT_EQ(count(6), 0);
    // A diagonal from far off the top-left corner enters the frame at (0, 0).
    gfx_line(b(), -100, -100, 10, 10, 6);
    EXPECT_EQ(at(0, 0), 6);
    EXPECT_EQ(at(10, 10), 6);
    // The clipped diagonal from (0, 0) to (10, 10) is 11 pixels, the same count as drawing only
    // its visible part.
    EXPECT_EQ(count(6), 11);
    // Coordinates far beyond 32-bit products still clip.
    std::fill(px.begin(), px.end(), 0);
    // The line is nearly horizontal across all 320 columns, so more than 300 pixels in rows 120
    // and 121 show that the clipping kept its numbers.
    gfx_line(b(), -2000000000, 120, 2000000000, 121, 8);
    EXPECT_GT(count(8), 300);
}

TEST_F(Frame, LineThroughTheIdentityTableChangesNothing)
{
    // The i * 7 pattern gives neighbouring pixels different values, so any pixel the identity
    // remap changed would show.
    for (int i = 0; i < 320 * 240; i++)
        px[i] = (uint8_t)(i * 7);
    std::vector<uint8_t> before = px;
    uint8_t identity[256];
    for (int i = 0; i < 256; i++)
        identity[i] = (uint8_t)i;
    gfx_line_remap(b(), 3, 4, 250, 200, identity);
    EXPECT_EQ(px, before);
    uint8_t plus1[256];
    for (int i = 0; i < 256; i++)
        plus1[i] = (uint8_t)(i + 1);
    // Each of the ten pixels must rise by exactly 1, so a pixel remapped twice would show a rise
    // of 2.
    gfx_line_remap(b(), 0, 0, 9, 0, plus1);   // each pixel visited once
    for (int x = 0; x < 10; x++)
        EXPECT_EQ(at(x, 0), (uint8_t)(before[x] + 1));
}

TEST_F(Frame, EllipseRowsHaveTheirHalfWidths)
{
    gfx_fill_ellipse(b(), 100, 50, 7, 3, 5);
    // For radii 7 and 3, rows -3 to 3 reach 0, 5, 7, 7, 7, 5 and 0 columns each side of the
    // centre, and row -4 is empty.
    const int half[7] = {0, 5, 7, 7, 7, 5, 0};
    for (int d = -3; d <= 3; d++)
        EXPECT_EQ(span(50 + d, 5), std::make_pair(100 - half[d + 3], 100 + half[d + 3])) << d;
    EXPECT_EQ(span(46, 5).first, -1);
    std::fill(px.begin(), px.end(), 0);
    gfx_fill_ellipse(b(), 40, 40, 8, 0, 5);
    EXPECT_EQ(count(5), 1);
    EXPECT_EQ(at(40, 40), 5);
    // A wide ellipse takes the square-root rows and clips at the left edge.
    std::fill(px.begin(), px.end(), 0);
    gfx_fill_ellipse(b(), 5, 100, 24, 5, 5);
    // The centre row would run from 5 - 24 = -19 to 29 and clips to 0..29. The row at +5 has half
    // width 0, just column 5.
    EXPECT_EQ(span(100, 5), std::make_pair(0, 29));
    EXPECT_EQ(span(105, 5), std::make_pair(5, 5));
    // dark maps 5 to 2 and leaves every other index alone. No 5 remains afterwards, so the remap
    // covers every pixel the fill drew.
    uint8_t dark[256];
    for (int i = 0; i < 256; i++)
        dark[i] = (uint8_t)(i == 5 ? 2 : i);
    gfx_ellipse_remap(b(), 5, 100, 24, 5, dark);
    EXPECT_EQ(count(5), 0);
    // Radii outside the table and the formula draw without reading past them.
    gfx_fill_ellipse(b(), 160, 120, 4, 20, 9);
    gfx_fill_ellipse(b(), 160, 120, 30, 0, 9);
    gfx_fill_ellipse(b(), 160, 120, -3, 2, 9);
    EXPECT_GT(count(9), 0);
}

// The glyph of character c drawn by the toolkit's own walk at (x, y).
static void expect_glyph8(const std::vector<uint8_t>& px, int x, int y, char c, int colour)
{
    // Bit k of glyph row r is column x + k, with bit 0 leftmost. Every pixel of the 8 by 8 cell is
    // checked, so stray ink fails as well.
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 8; k++) {
            int ink = (font_tables.ascii8[(int)c][r] >> k) & 1;
            EXPECT_EQ(px[(y + r) * 320 + x + k] == colour, ink != 0) << c << " " << r << "," << k;
        }
}

TEST_F(Frame, Text8StopsBeforeTheRightEdgeAndHonoursNewlines)
{
    // A fills columns 304..311. The check on row 11 requires B, which would take 312..319, to
    // leave no ink there.
    gfx_text8(b(), 304, 10, "AB", 15);
    expect_glyph8(px, 304, 10, 'A', 15);
    EXPECT_EQ(span(11, 15).second <= 311, true);
    std::fill(px.begin(), px.end(), 0);
    gfx_text8(b(), 10, 20, "AB\nC", 15);
    expect_glyph8(px, 10, 20, 'A', 15);
    expect_glyph8(px, 18, 20, 'B', 15);
    expect_glyph8(px, 10, 28, 'C', 15);
    std::fill(px.begin(), px.end(), 0);
    // B would start on row 233 after the newline. The frame must hold only A's ink, the popcount
    // of its eight rows, so B is not drawn there.
    gfx_text8(b(), 10, 225, "A\nB", 15);
    expect_glyph8(px, 10, 225, 'A', 15);
    EXPECT_EQ(count(15), [&] { int n = 0; for (int r = 0; r < 8; r++) n += __builtin_popcount(font_tables.ascii8['A'][r]); return n; }());
    std::fill(px.begin(), px.end(), 0);
    gfx_text8(b(), 10, -8, "A", 15);
    EXPECT_EQ(count(15), 0);
    // A glyph partly left of the frame keeps its visible columns.
    gfx_text8(b(), -4, 50, "M", 15);
    for (int r = 0; r < 8; r++)
        for (int k = 4; k < 8; k++)
            EXPECT_EQ(at(k - 4, 50 + r) == 15, ((font_tables.ascii8['M'][r] >> k) & 1) != 0);
}

TEST_F(Frame, TextOutsideTheSafeRowsAndNonAsciiGoToTheEngine)
{
    // The expected frame is text_draw's output with the arguments shown, on a frame also cleared
    // to 0. The size argument is 2 for gfx_text8 and 1 for gfx_text5.
    std::vector<uint8_t> ref(320 * 240, 0);
    gfx_text8(b(), 40, 233, "HI", 12);
    text_draw(ref.data(), 320, 240, 40, 233, 319, "HI", 2, 12, -1);
    EXPECT_EQ(px, ref);
    std::fill(px.begin(), px.end(), 0);
    std::fill(ref.begin(), ref.end(), 0);
    // AB comes from the toolkit's own walk. From the first byte above 127, the rest of the string
    // goes to text_draw at x = 40 + 2 * 8 = 56.
    gfx_text8(b(), 40, 100, "AB\xC3\xA9X", 12);
    gfx_text8(ref.data(), 40, 100, "AB", 12);
    text_draw(ref.data(), 320, 240, 56, 100, 319, "\xC3\xA9X", 2, 12, -1);
    EXPECT_EQ(px, ref);
    std::fill(px.begin(), px.end(), 0);
    std::fill(ref.begin(), ref.end(), 0);
    gfx_text5(b(), 40, 236, "OK", 12);
    text_draw(ref.data(), 320, 240, 40, 236, 319, "OK", 1, 12, -1);
    EXPECT_EQ(px, ref);
}

TEST_F(Frame, Text5LinesTouchAndStopAtTheirLimits)
{
    // Lines of the 5-pixel font are 5 rows apart, so the second A starts on row 5, right under the
    // first.
    gfx_text5(b(), 0, 0, "A\nA", 3);
    for (int r = 0; r < 5; r++)
        for (int k = 0; k < 5; k++) {
            int ink = (font_tables.ascii5['A'][r] >> k) & 1;
            EXPECT_EQ(at(k, r) == 3, ink != 0);
            EXPECT_EQ(at(k, r + 5) == 3, ink != 0);
        }
    std::fill(px.begin(), px.end(), 0);
    gfx_text5(b(), 310, 0, "AA", 3);   // 310 + 5 fits, 315 + 5 passes 319
    EXPECT_EQ(span(1, 3).second <= 314, true);
    EXPECT_GT(count(3), 0);
    std::fill(px.begin(), px.end(), 0);
    // The second line would start at row 236 and run past 239, so rows 236 to 239 stay empty.
    gfx_text5(b(), 0, 231, "A\nA", 3);
    for (int y = 236; y < 240; y++)
        EXPECT_EQ(span(y, 3).first, -1);
}

TEST_F(Frame, CrestDesignsAndColourRules)
{
    auto crest = [&](int pattern, int c1, int c2, int c3) {
        std::vector<uint8_t> f(320 * 240, 0);
        zv_ui_draw_crest(f.data(), 100, 100, pattern, c1, c2, c3);
        return f;
    };
    // Design 7 draws as design 1 and -3 as design 0, while 2 differs from 0, so out-of-range
    // designs fall onto existing ones.
    EXPECT_EQ(crest(7, 40, 90, 12), crest(1, 40, 90, 12));
    EXPECT_EQ(crest(-3, 40, 90, 12), crest(0, 40, 90, 12));
    EXPECT_NE(crest(2, 40, 90, 12), crest(0, 40, 90, 12));
    // Both colours light and equal: outline 117, stripes of 250 and 71.
    std::vector<uint8_t> f = crest(0, 250, 250, 12);
    EXPECT_EQ(f[100 * 320 + 106], 117);
    EXPECT_EQ(f[105 * 320 + 101], 250);
    EXPECT_EQ(f[105 * 320 + 103], 71);
    // A dark colour equal to the second: outline 255 and stripes of 12 and 255.
    f = crest(0, 12, 12, 12);
    EXPECT_EQ(f[100 * 320 + 106], 255);
    EXPECT_EQ(f[105 * 320 + 101], 12);
    EXPECT_EQ(f[105 * 320 + 103], 255);
    // The shield's corners are never drawn; the design-5 band and bar.
    EXPECT_EQ(f[100 * 320 + 100], 0);
    EXPECT_EQ(f[112 * 320 + 104], 0);
    f = crest(5, 40, 90, 12);
    EXPECT_EQ(f[101 * 320 + 106], 117);
    EXPECT_EQ(f[105 * 320 + 106], 90);
    EXPECT_EQ(f[110 * 320 + 106], 12);
    EXPECT_EQ(f[107 * 320 + 102], 40);
}

TEST_F(Frame, CrestIsClippedByColumnsAndStaysCorrectAcrossCacheEviction)
{
    // whole is the unclipped crest at x = 100. Drawn at x = -5, frame column x must match column
    // 105 + x of whole over the 13 rows from 50.
    std::vector<uint8_t> whole(320 * 240, 0);
    zv_ui_draw_crest(whole.data(), 100, 50, 9, 40, 90, 12);
    zv_ui_draw_crest(b(), -5, 50, 9, 40, 90, 12);
    for (int y = 50; y < 63; y++)
        for (int x = 0; x < 8; x++)
            EXPECT_EQ(at(x, y), whole[y * 320 + 105 + x]) << x << "," << y;
    std::fill(px.begin(), px.end(), 0);
    zv_ui_draw_crest(b(), 310, 50, 9, 40, 90, 12);
    for (int y = 50; y < 63; y++)
        for (int x = 310; x < 320; x++)
            EXPECT_EQ(at(x, y), whole[y * 320 + 100 + x - 310]);
    // Five crests in turn evict the first; drawing it again gives the same pixels.
    for (int p = 20; p < 25; p++)
        zv_ui_draw_crest(b(), 0, 0, p, 40, 90, 12);
    // Crests 20 to 24 have passed through the cache since design 9 was drawn. Drawing it on a
    // fresh frame must still equal whole.
    std::vector<uint8_t> again(320 * 240, 0);
    zv_ui_draw_crest(again.data(), 100, 50, 9, 40, 90, 12);
    EXPECT_EQ(again, whole);
}

TEST_F(Frame, CrestRowsBeyondTheFrameAndNullTargetsDrawNothing)
{
    // At y = 232 the lower rows fall off the frame, yet some 255 still shows. Row 231, just above
    // the crest, holds none.
    zv_ui_draw_crest(b(), 100, 232, 3, 40, 90, 12);
    EXPECT_GT(count(255), 0);
    for (int x = 0; x < 320; x++)
        EXPECT_NE(at(x, 231), 255);
    std::vector<uint8_t> before = px;
    // At y = -20 every row of the crest lies above the frame, so no pixel changes.
    zv_ui_draw_crest(b(), 100, -20, 3, 40, 90, 12);
    EXPECT_EQ(px, before);
    // Null remap tables leave the frame as it was, and the null targets below only have to return.
    gfx_line_remap(b(), 0, 0, 50, 50, nullptr);
    gfx_ellipse_remap(b(), 50, 50, 5, 3, nullptr);
    EXPECT_EQ(px, before);
    gfx_line(nullptr, 0, 0, 5, 5, 1);
    gfx_fill_ellipse(nullptr, 5, 5, 3, 3, 1);
    gfx_text8(nullptr, 0, 0, "A", 1);
    zv_ui_draw_crest(nullptr, 0, 0, 1, 2, 3, 4);
}

} // namespace
