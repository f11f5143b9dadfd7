// draw2d_test.cpp -- runs, lines with both clippers, circles, bevels, the transparent copy
// and the lit column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/math/fixed.h"
#include "engine/render3d/render3d.h"
#include "engine/video/draw2d.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"
#include "platform/pc/pc.h"

namespace {

// std::set orders points by x and then by y, so begin and rbegin give the leftmost and rightmost
// point.
typedef std::set<std::pair<int, int>> Points;

struct Screen {
    // One byte per pixel, 320 by 240, stored row after row.
    std::vector<uint8_t> px = std::vector<uint8_t>(320 * 240, 0);
    uint8_t at(int x, int y) const { return px[y * 320 + x]; }
    Points lit(uint8_t colour) const
    {
        Points p;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (at(x, y) == colour)
                    p.insert({x, y});
        return p;
    }
    // Every pixel no longer the background it was filled with.
    Points changed(uint8_t background) const
    {
        Points p;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (at(x, y) != background)
                    p.insert({x, y});
        return p;
    }
};

TEST(DrawHline, ClampsToTheRowAndSkipsEmptyRuns)
{
    const struct {
        int y, x0, x1, first, last; // first -1: nothing drawn
    } cases[] = {{10, -10, 400, 0, 319}, {10, 5, 4, -1, -1}, {10, 5, 5, 5, 5},
                 {10, 320, 400, -1, -1}, {-1, 0, 10, -1, -1}, {240, 0, 10, -1, -1},
                 {239, 3, 9, 3, 9}};
    // Runs are clamped to columns 0..319, a run with x0 > x1 stays empty rather than being
    // swapped, and rows outside 0..239 draw nothing.
    for (const auto& c : cases) {
        Screen s;
        draw_hline(s.px.data(), c.y, c.x0, c.x1, 4);
        Points p = s.lit(4);
        if (c.first < 0) {
            EXPECT_TRUE(p.empty()) << c.x0 << ".." << c.x1 << " row " << c.y;
            continue;
        }
        EXPECT_EQ(p.size(), (size_t)(c.last - c.first + 1));
        EXPECT_EQ(p.begin()->first, c.first);
        EXPECT_EQ(p.rbegin()->first, c.last);
    }
}

TEST(DrawLine, BresenhamPointsAndPerPixelClipping)
{
    Screen s;
    draw_line(s.px.data(), 0, 0, 3, 1, 1);
    // Bresenham from (0,0) to (3,1) steps y at the halfway point, giving two pixels on each row.
    EXPECT_EQ(s.lit(1), (Points{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));

    Screen t;
    draw_line(t.px.data(), -2, 5, 2, 5, 1);
    // Clipping pixel by pixel drops the two points left of the buffer and keeps x 0..2.
    EXPECT_EQ(t.lit(1), (Points{{0, 5}, {1, 5}, {2, 5}}));
    draw_line(nullptr, 0, 0, 1, 1, 1);
}

TEST(DrawLineClipped, OutcodeClippingCases)
{
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        int count, first_x, last_x;
    } cases[] = {
        {"left end clipped exactly", -100, 50, 300, 50, 301, 0, 300},
        {"wholly left", -50, 10, -5, 100, 0, 0, 0},
        {"wholly below", 10, 300, 200, 260, 0, 0, 0},
        // t is truncated, so this end point stays a hair left of 0 for all four rounds.
        {"never converges", -100, 50, 400, 50, 0, 0, 0},
        {"inside", 10, 20, 30, 20, 21, 10, 30},
        {"coordinates are 16-bit", 65536 + 10, 20, 65536 + 12, 20, 3, 10, 12},
    };
    // A line from -100 to 300 on row 50 is clipped to 301 pixels, x 0..300, and the x values 65536
    // + 10 and 65536 + 12 act as 10 and 12.
    for (const auto& c : cases) {
        Screen s;
        draw_line_clipped(s.px.data(), c.x0, c.y0, c.x1, c.y1, 3);
        Points p = s.lit(3);
        EXPECT_EQ((int)p.size(), c.count) << c.name;
        if (c.count) {
            EXPECT_EQ(p.begin()->first, c.first_x) << c.name;
            EXPECT_EQ(p.rbegin()->first, c.last_x) << c.name;
        }
    }
}

TEST(DrawCircle, RadiusZeroIsTheCentreAndPointsStaySymmetric)
{
    Screen s;
    draw_circle(s.px.data(), 50, 60, 0, 2);
    // Radius 0 plots only the centre.
    EXPECT_EQ(s.lit(2), (Points{{50, 60}}));

    Screen t;
    draw_circle(t.px.data(), 100, 100, 5, 2);
    Points p = t.lit(2);
    EXPECT_TRUE(p.count({105, 100}));
    EXPECT_TRUE(p.count({100, 95}));
    // Every point needs its mirror across x = 100, across y = 100 and across the diagonal, and its
    // squared distance must stay within 16..26 around the radius 5 squared, 25.
    for (auto [x, y] : p) {
        EXPECT_TRUE(p.count({200 - x, y}));
        EXPECT_TRUE(p.count({x, 200 - y}));
        EXPECT_TRUE(p.count({100 + (y - 100), 100 + (x - 100)}));
        int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
        EXPECT_GE(d2, 16);
        EXPECT_LE(d2, 26);
    }

    Screen u;
    // Centre (2,2) with radius 10 reaches past the top and left edges, yet every point plotted,
    // and any from the negative radius, must lie on the buffer.
    draw_circle(u.px.data(), 2, 2, 10, 2); // off the edges: clipped point by point
    draw_circle(u.px.data(), 2, 2, -1, 2);
    for (auto [x, y] : u.lit(2))
        EXPECT_TRUE(x >= 0 && y >= 0);
}

TEST(DrawCapsule, TwoCirclesAndTwoSides)
{
    Screen s;
    draw_capsule(s.px.data(), 50, 50, 100, 50, 5, 6);
    Points p = s.lit(6);
    // With radius 5 the sides run along y 45 and 55, the end circles reach x 45 and 105, and the
    // middle point (75, 50) stays empty.
    EXPECT_TRUE(p.count({75, 55}));
    EXPECT_TRUE(p.count({75, 45}));
    EXPECT_TRUE(p.count({45, 50}));
    EXPECT_TRUE(p.count({105, 50}));
    EXPECT_FALSE(p.count({75, 50}));
}

TEST(RectBevel, FillShowsOnlyInsideBothFrames)
{
    Screen s;
    rect_bevel(s.px.data(), 0, 0, 9, 9, 1, 108, 102);
    for (int y = 0; y <= 9; y++)
        for (int x = 0; x <= 9; x++) {
            // ring is a pixel's distance to the nearest edge of the 10x10 rectangle: ring 0 gets
            // 108, ring 1 gets 102, and the rest get the fill 1.
            int ring = std::min(std::min(x, y), std::min(9 - x, 9 - y));
            uint8_t want = ring == 0 ? 108 : ring == 1 ? 102 : 1;
            ASSERT_EQ(s.at(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(s.at(10, 0), 0);
    // The corner (9,9) counts as inside, so rect_contains includes its edges.
    EXPECT_EQ(rect_contains(9, 9, 0, 0, 9, 9), 1);
    EXPECT_EQ(rect_contains(10, 9, 0, 0, 9, 9), 0);
}

TEST(BlitTransparent, SkipsZeroBytesAndClipsToTheBuffer)
{
    // The image is 3 by 2, and its zero bytes are transparent, so (11,10) and (10,11) keep the
    // background 9.
    const uint8_t image[3 * 2] = {5, 0, 6, 0, 7, 8};
    Screen s;
    std::memset(s.px.data(), 9, s.px.size());
    blit_transparent(s.px.data(), image, 10, 10, 3, 2);
    EXPECT_EQ(s.at(10, 10), 5);
    EXPECT_EQ(s.at(11, 10), 9);
    EXPECT_EQ(s.at(12, 10), 6);
    EXPECT_EQ(s.at(10, 11), 9);
    EXPECT_EQ(s.at(12, 11), 8);

    // Partly off every edge: only the part on screen is written, nothing outside the buffer.
    std::vector<uint8_t> guarded(320 * 240 + 64, 9);
    // The 64 spare bytes past the screen catch any write beyond the buffer.
    std::vector<uint8_t> big(40 * 40, 1);
    blit_transparent(guarded.data(), big.data(), -20, -20, 40, 40);
    blit_transparent(guarded.data(), big.data(), 300, 220, 40, 40);
    blit_transparent(guarded.data(), big.data(), 400, 10, 40, 40);
    int written = 0;
    for (size_t i = 0; i < guarded.size(); i++)
        written += guarded[i] == 1;
    // The blit at (-20,-20) leaves its lower-right 20x20 on screen, the one at (300,220) its
    // upper-left 20x20, and the one at x 400 nothing: 800 pixels in all.
    EXPECT_EQ(written, 20 * 20 + 20 * 20);
    for (size_t i = 320 * 240; i < guarded.size(); i++)
        ASSERT_EQ(guarded[i], 9);
    EXPECT_EQ(guarded[0], 1);
    EXPECT_EQ(guarded[19 * 320 + 19], 1);
    EXPECT_EQ(guarded[20 * 320 + 20], 9);
}

TEST(DrawLitColumn, LeansAndRespectsClipAndDepth)
{
    pc_reset();
    vga_init_modex();
    uint16_t* depth = vga_depth_buffer();
    ASSERT_NE(depth, nullptr);
    Screen s;
    proj_vertex v;
    std::memset(&v, 0, sizeof v);
    v.x = 100 * FX_ONE;
    v.y = 50 * FX_ONE;
    v.depth = 64 * 32; // depth / 32 = 64
    v.light = 0;
    v.shade_class = 0;
    const int32_t clip[4] = {0, 0, 319 * FX_ONE, 239 * FX_ONE};
    for (int i = 0; i < 320 * 240; i++)
        depth[i] = 63;
    depth[45 * 320 + 105] = 64; // not nearer: this pixel stays
    // Without a palette the shade tables are all 0, so the column is drawn in colour 0 over
    // 0xEE. A slope of 15.0 leans it one pixel per row.
    std::vector<uint8_t> before(s.px.size(), 0xEE);
    s.px = before;
    // With slope 15.0 the reference's ((n * 4096 * 15 * 65536) / 65536 + n * 4096) / 65536 equals
    // n, so row 50 - n gets x 100 + n for n 0..9; n 5 is (105,45), whose stored depth 64 is not
    // below 64.
    draw_lit_column(s.px.data(), &v, 10, 7, 15 * FX_ONE, clip);
    Points p = s.changed(0xEE);
    Points want;
    for (int n = 0; n < 10; n++)
        if (n != 5)
            want.insert({100 + n, 50 - n});
    EXPECT_EQ(p, want);

    // Clip y1 lowers the start; clip x1 cuts the lean.
    s.px = before;
    const int32_t tight[4] = {0, 0, 104 * FX_ONE, 48 * FX_ONE};
    draw_lit_column(s.px.data(), &v, 10, 7, 15 * FX_ONE, tight);
    // Clip y1 48 starts the column at n 2, x 102, and clip x1 104 skips n 5 onward because x
    // passes 104, leaving three pixels.
    EXPECT_EQ(s.changed(0xEE), (Points{{102, 48}, {103, 47}, {104, 46}}));
    vga_shutdown();
}

// The column drawer as it tested every row and column pixel by pixel, kept as the reference
// its bounds-first form must match.
void ref_lit_column(uint8_t* buffer, const proj_vertex* point, int height, int colour,
                    int32_t slope, const int32_t clip[4])
{
    // The light level is the integer part of light clamped to 0..31, and the shade class is
    // clamped to the last class.
    int level = point->light >> 16;
    level = level < 0 ? 0 : level > 31 ? 31 : level;
    int shade = point->shade_class < PAL_SHADE_CLASSES ? point->shade_class : PAL_SHADE_CLASSES - 1;
    uint8_t c = pal_get()->shade_tables[shade][level][(uint8_t)colour];
    int64_t base = point->y >> 16;
    int64_t top = base - height;
    // Drawing starts at the lower of the base row and the clip bottom and runs up to the row just
    // below top; a height of 0 or less draws nothing.
    int64_t start = base;
    if ((int64_t)(clip[3] >> 16) < start)
        start = clip[3] >> 16;
    // Depth is divided by 32 and saturates at 65535 for large values.
    int32_t depth = point->depth >= 0x1FFFE1 ? 65535 : point->depth / 32;
    const uint16_t* zbuf = vga_depth_buffer();
    int64_t px = point->x >> 16;
    for (int64_t row = start; row > top; row--) {
        // Rows go upward, so once a row is above clip top every later row is too, and the loop
        // stops.
        if (row * FX_ONE < clip[1])
            break;
        int64_t n = base - row;
        // The lean is worked out in two steps of 4096 with truncation at each division, and the
        // drawer must match this rounding exactly.
        int64_t x = px + ((n * 4096 * slope) / 65536 + n * 4096) / 65536;
        // A pixel outside the clip columns or the buffer is skipped, but later rows may still land
        // inside.
        if (x * FX_ONE < clip[0] || x * FX_ONE > clip[2])
            continue;
        if (x < 0 || x >= 320 || row < 0 || row >= vga_height())
            continue;
        int64_t i = row * 320 + x;
        // Only a greater depth value than the stored one draws; with no depth buffer every pixel
        // draws.
        if (zbuf && !(depth > zbuf[i]))
            continue;
        buffer[i] = c;
    }
}

TEST(DrawLitColumn, SameAsThePixelByPixelFormAcrossClipsAndEdges)
{
    // Columns standing anywhere from well off the screen to inside, leaning either way, under
    // clip rectangles that reach past every edge of the buffer or lie inside it with fractional
    // edges, over a depth buffer of mixed depths; in both screen heights.
    uint8_t palette[768];
    // Palette entries stay within 0..63.
    for (int i = 0; i < 768; i++)
        palette[i] = (uint8_t)((i * 7) & 63);
    pal_build_light_tables(palette);
    // A fixed seed makes every run draw the same cases, so a failing case number can be run again.
    uint32_t seed = 77;
    auto draw = [&](int32_t lo, int32_t hi) {
        seed = seed * 1664525u + 1013904223u;
        // The linear congruential step drops the low 8 bits and then takes the value modulo the
        // range size, so hi is included.
        return lo + (int32_t)((seed >> 8) % (uint32_t)(hi - lo + 1));
    };
    std::vector<uint8_t> mine(320 * 240), theirs(320 * 240);
    for (int mode = 0; mode < 2; mode++) {
        pc_reset();
        if (mode == 0)
            vga_init_modex();
        else
            vga_init_mode13h();
        uint16_t* depth = vga_depth_buffer();
        ASSERT_NE(depth, nullptr);
        // Stored depths of 0..4000 against column depths of up to 4200 after the divide by 32 make
        // both passing and blocked pixels occur.
        for (int i = 0; i < 320 * vga_height(); i++)
            depth[i] = (uint16_t)draw(0, 4000);
        for (int n = 0; n < 4000; n++) {
            proj_vertex v;
            std::memset(&v, 0, sizeof v);
            // A position in 1/256 pixel, times 256 plus 0..255, puts the point up to 40 pixels
            // past any edge with random fractional bits.
            v.x = draw(-40 * 256, 360 * 256) * 256 + draw(0, 255);
            v.y = draw(-40 * 256, 280 * 256) * 256 + draw(0, 255);
            v.depth = draw(-64, 4200 * 32);
            v.light = draw(-4 * FX_ONE, 36 * FX_ONE);
            v.shade_class = (uint8_t)draw(0, 6);
            // Heights of -2 to 0 test the empty column.
            int height = draw(-2, 60);
            int32_t slope = draw(-40 * FX_ONE, 40 * FX_ONE);
            // Each clip edge lies within 300/65536 of a pixel edge, from 30 pixels past the buffer
            // to well inside, and the rectangle may come out inverted.
            int32_t clip[4] = {draw(-30, 330) * 256 * 256 + draw(-300, 300),
                               draw(-30, 250) * 256 * 256 + draw(-300, 300),
                               draw(-30, 330) * 256 * 256 + draw(-300, 300),
                               draw(-30, 250) * 256 * 256 + draw(-300, 300)};
            int colour = draw(0, 255);
            std::fill(mine.begin(), mine.end(), 0xEE);
            std::fill(theirs.begin(), theirs.end(), 0xEE);
            draw_lit_column(mine.data(), &v, height, colour, slope, clip);
            ref_lit_column(theirs.data(), &v, height, colour, slope, clip);
            // The first differing case stops the test and names the mode and case index.
            ASSERT_EQ(mine, theirs) << "mode " << mode << " case " << n;
        }
    }
    vga_shutdown();
}

} // namespace
