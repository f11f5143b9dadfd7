// The hidden-triangle test against the fill paths themselves: a triangle it calls hidden leaves
// every pixel and depth as they were on the fast path, the span driver and the colour-keyed
// driver, with or without the patched loops and pixel pairs; and it does find hidden ones.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

struct TriHidden : RasterDrawFixture {
    // Corners about (cx, cy) within size, with depth gradients from flat to steep; slivers a
    // few hundredths of a pixel thick or with hardly any area, edges a fraction of a row high,
    // and pairs of corners a couple of units of a row apart, which the walk steps steepest.
    void random_triangle(tri_vertex v[3], int32_t size, int32_t cx, int32_t cy)
    {
        int32_t w0 = range(1 << 10, 1 << 20);
        int32_t spread = range(0, 3) == 0 ? w0 / 2 : w0 / 64;
        for (int k = 0; k < 3; k++) {
            v[k] = tri_vertex{};
            v[k].x = cx + range(-size / 2, size / 2);
            v[k].y = cy + range(-size / 2, size / 2);
            v[k].w = w0 + range(-spread, spread);
            v[k].u = range(-(200 << 16), 200 << 16);
            v[k].v = range(-(200 << 16), 200 << 16);
            v[k].uw = (int32_t)(((int64_t)v[k].u * v[k].w) >> 16);
            v[k].vw = (int32_t)(((int64_t)v[k].v * v[k].w) >> 16);
            v[k].light = range(0, 31 << 16);
        }
        int shape = range(0, 7);
        int32_t off = shape <= 1 ? 2000 : 3;
        if (shape <= 2)   // the third corner nearly on the first edge
            v[2].x = v[0].x + (int32_t)(((int64_t)v[1].x - v[0].x) / 2) + range(-off, off),
            v[2].y = v[0].y + (int32_t)(((int64_t)v[1].y - v[0].y) / 2) + range(-off, off);
        else if (shape == 3)
            v[1].y = v[0].y + range(-1024, 1024);
        else if (shape == 4)
            v[1].x = v[0].x + range(-32767, 32767), v[1].y = v[0].y + range(-2, 2);
    }

    // From a whole-screen triangle down to ones two pixels across, anywhere about the screen.
    void random_triangle(tri_vertex v[3])
    {
        static const int32_t sizes[4] = {400 << 16, 40 << 16, 6 << 16, 2 << 16};
        random_triangle(v, sizes[range(0, 3)], range(-20 << 16, 340 << 16),
                        range(-20 << 16, 260 << 16));
    }

    void draw(const tri_vertex v[3], int path)
    {
        int32_t key = path == 2 ? texture[0] : -1;
        int32_t alpha = path == 1 ? 200 : 255;
        tri_draw(frame.data(), &v[0], &v[1], &v[2], texture, nullptr, 64, 6, clip, key, alpha, 0,
                 0);
    }
};

TEST_F(TriHidden, AHiddenTriangleWritesNothingOnAnyPath)
{
    uint16_t* depth = vga_depth_buffer();
    int hidden = 0, shown = 0;
    for (int t = 0; t < 4000; t++) {
        tri_vertex v[3];
        random_triangle(v);
        // The triangle's own depths, then stored depths around them: at, a little nearer or a
        // little farther than what it drew, with noise, so the test is asked close to its limit.
        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
        draw(v, 0);
        uint16_t reach = 0;
        for (int i = 0; i < 320 * 240; i++)
            reach = depth[i] > reach ? depth[i] : reach;
        if (!reach)
            continue;
        int32_t offset = range(0, 1) ? range(-4, 12) : range(12, 400);
        for (int i = 0; i < 320 * 240; i++) {
            int32_t z = reach + offset + range(0, 3);
            depth[i] = (uint16_t)(z < 0 ? 0 : z > 0xFFFF ? 0xFFFF : z);
        }
        std::vector<uint16_t> stored(depth, depth + 320 * 240);
        tri_seen seen = TRI_SEEN_NONE;
        if (!tri_hidden(&v[0], &v[1], &v[2], clip, depth, &seen)) {
            shown++;
            continue;
        }
        hidden++;
        for (int path = 0; path < 3; path++)
            for (int mode = 0; mode < 4; mode++) {
                engine_set_nojit(mode & 1);
                vga_set_option(mode >> 1);
                std::fill(frame.begin(), frame.end(), 0);
                draw(v, path);
                for (int i = 0; i < 320 * 240; i++) {
                    ASSERT_EQ(frame[i], 0) << "triangle " << t << " path " << path << " at " << i;
                    ASSERT_EQ(depth[i], stored[i]) << "triangle " << t << " path " << path;
                }
            }
        engine_set_nojit(0);
        vga_set_option(0);
    }
    EXPECT_GT(hidden, 300);
    EXPECT_GT(shown, 300);
}

// Every pixel a triangle draws is one its test reads: with all the stored depth as near as it
// can be but at that pixel, the triangle is not hidden. Small triangles, most across the
// screen's edges, so that every way a row's columns fall into the eight-column reads is met.
TEST_F(TriHidden, EveryPixelATriangleDrawsIsRead)
{
    uint16_t* depth = vga_depth_buffer();
    int hidden = 0, pixels = 0;
    for (int t = 0; t < 3000; t++) {
        int32_t size = range(1 << 16, 24 << 16);
        int32_t cx = range(0, 2) == 0 ? range(-8 << 16, 328 << 16)
                     : range(0, 1)    ? range(-8 << 16, 8 << 16)
                                      : range(312 << 16, 328 << 16);
        int32_t cy = range(0, 2) == 0 ? range(-8 << 16, 248 << 16)
                     : range(0, 1)    ? range(-8 << 16, 8 << 16)
                                      : range(232 << 16, 248 << 16);
        tri_vertex v[3];
        random_triangle(v, size, cx, cy);
        if (range(0, 2) == 0)   // corners a few units from whole pixels, which a walk may cross
            for (tri_vertex& p : v)
                p.x = (p.x & ~0xFFFF) + range(-3, 3), p.y = (p.y & ~0xFFFF) + range(-3, 3);
        // A clip rectangle with edges between columns: a row may reach a column past its end.
        clip_rect r = {0, 0, 320 << 16, 240 << 16};
        if (range(0, 2) == 0)
            r = clip_rect{cx + range(-size, size / 4), cy + range(-size, 0),
                          cx + range(-size / 4, size), cy + range(0, size)};
        clipspan_fill_rect(&r, clip);
        vga_clear_depth();
        draw(v, 0);
        std::vector<int> drawn;
        for (int i = 0; i < 320 * 240; i++)
            if (depth[i])
                drawn.push_back(i);
        std::fill(depth, depth + 320 * 240, 0xFFFF);
        tri_seen seen = TRI_SEEN_NONE;
        hidden += tri_hidden(&v[0], &v[1], &v[2], clip, depth, &seen);
        for (int i : drawn) {
            depth[i] = 0;
            seen = TRI_SEEN_NONE;
            ASSERT_EQ(tri_hidden(&v[0], &v[1], &v[2], clip, depth, &seen), 0)
                << "triangle " << t << " at " << i % 320 << "," << i / 320;
            depth[i] = 0xFFFF;
        }
        pixels += (int)drawn.size();
    }
    EXPECT_GT(hidden, 2000);
    EXPECT_GT(pixels, 5000);
}

// What one test learnt holds for a later triangle inside its rectangle and no nearer, and
// for no other: the stored depths under it are read afresh.
TEST_F(TriHidden, WhatATestSawHidesOnlyTrianglesInsideItAndNoNearer)
{
    uint16_t* depth = vga_depth_buffer();
    for (int i = 0; i < 320 * 240; i++)
        depth[i] = 3000;
    auto corner = [](int x, int y, int32_t w) {
        tri_vertex t = {};
        t.x = x << 16;
        t.y = y << 16;
        t.w = w;
        return t;
    };
    tri_seen seen = TRI_SEEN_NONE;
    tri_vertex a = corner(100, 100, 64000), b = corner(160, 100, 64000), c = corner(100, 150, 64000);
    ASSERT_EQ(tri_hidden(&a, &b, &c, clip, depth, &seen), 1);
    EXPECT_LE(seen.x0, 100);
    EXPECT_GE(seen.x1, 160);
    EXPECT_EQ(seen.farthest, 3000);
    // The stored depths drop to 0 but at the middles of the later triangles, which the test
    // reads first. Inside the rectangle and as far: known hidden without reading the rest.
    // Nearer than what was seen, or reaching outside it: read afresh, and shown.
    for (int i = 0; i < 320 * 240; i++)
        depth[i] = 0;
    depth[113 * 320 + 113] = 3000;
    depth[113 * 320 + 203] = 3000;
    tri_vertex d = corner(110, 110, 64000), e = corner(120, 110, 64000), f = corner(110, 120, 64000);
    EXPECT_EQ(tri_hidden(&d, &e, &f, clip, depth, &seen), 1);
    d.w = e.w = f.w = 100000;
    depth[113 * 320 + 113] = 3200;
    EXPECT_EQ(tri_hidden(&d, &e, &f, clip, depth, &seen), 0);
    d = corner(200, 110, 64000), e = corner(210, 110, 64000), f = corner(200, 120, 64000);
    EXPECT_EQ(tri_hidden(&d, &e, &f, clip, depth, &seen), 0);
}
