// Fixed scatters of triangles drawn through the public entry points, from leaf-sized ones of a
// few pixels to ones crossing the screen: colour-keyed and opaque, on the fast path and the
// span driver, with normal, height and highlight maps, the see-through blend, the door, fog,
// filtering and a ragged clip. Each frame and its depth buffer are checked against the
// checksums of the pictures the rasteriser has always drawn, so that work on its speed is
// proven to leave every pixel and every depth as it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "engine/video/fog.h"
#include "tests/engine/render3d/raster/raster_fixture.h"
#include "tests/support/frame_hash.h"

namespace {

enum { SURF_NONE, SURF_NORMAL, SURF_NORMAL_SPEC, SURF_HEIGHT, SURF_WAVE_BLEND, SURF_BLEND };

struct frame_case {
    const char* name;
    int key;          // colour-keyed texture
    int alpha;
    int surface;
    int specmap;
    int fog;
    int unlit;
    int filter;
    int nojit;
    int pairs;
    int ragged;       // a clip with different limits on every row
    uint32_t pixels, depth;
};

const frame_case frame_cases[] = {
    {"keyed leaves", 1, 255, SURF_NONE, 0, 0, 0, 0, 0, 0, 0, 0x0eecff76, 0x92c7ea36},
    {"keyed leaves, ragged clip", 1, 255, SURF_NONE, 0, 0, 0, 0, 0, 0, 1, 0x4140c017, 0x2475c4e8},
    {"keyed, fogged", 1, 255, SURF_NONE, 0, 1, 0, 0, 0, 0, 0, 0x0a446930, 0x92c7ea36},
    {"keyed, normal map", 1, 255, SURF_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0x3b1800bd, 0xff01fd9a},
    {"opaque fast", 0, 255, SURF_NONE, 0, 0, 0, 0, 0, 0, 0, 0xb268d768, 0x4249f786},
    {"opaque fast, pairs", 0, 255, SURF_NONE, 0, 0, 0, 0, 0, 1, 0, 0x82af08af, 0x1f3e8369},
    {"opaque plain loops, ragged", 0, 255, SURF_NONE, 0, 0, 0, 0, 1, 0, 1, 0x5b7300bb, 0x0af4924c},
    {"opaque plain loops, pairs", 0, 255, SURF_NONE, 0, 0, 0, 0, 1, 1, 0, 0x82af08af, 0x1f3e8369},
    {"highlight map", 0, 255, SURF_NONE, 1, 0, 0, 0, 0, 0, 0, 0x624973f6, 0x4249f786},
    {"normal map with highlight", 0, 255, SURF_NORMAL_SPEC, 0, 0, 0, 0, 0, 0, 0, 0x2415cb4a, 0x4249f786},
    {"height map, fogged", 0, 255, SURF_HEIGHT, 1, 1, 0, 0, 0, 0, 0, 0x0a821022, 0x4249f786},
    {"wave and blend", 0, 255, SURF_WAVE_BLEND, 0, 0, 0, 0, 0, 0, 0, 0x147a2ed8, 0xc18e7dc5},
    {"unlit blend", 0, 255, SURF_BLEND, 0, 0, 1, 0, 0, 0, 1, 0xba3e1e95, 0x0af4924c},
    {"door, keyed, filtered", 1, 120, SURF_NONE, 0, 1, 0, 1, 0, 0, 0, 0x5c19bb17, 0x0278d47a},
};

struct TriFrame : RasterFixture {
    std::vector<uint8_t> frame = std::vector<uint8_t>(320 * 240, 0);
    clip_span_buffer* clip = nullptr;
    uint8_t leaves[64 * 64];
    uint8_t specmap[64 * 64], heightmap[64 * 64], normalmap[3 * 64 * 64];

    // The frame drew more than least pixels, and its pixels and depth hash as pinned.
    void expect_frame(size_t least, uint32_t pixels_pinned, uint32_t depth_pinned)
    {
        uint32_t pixels = test_fnv1a(frame.data(), frame.size());
        uint32_t depth = test_fnv1a((const uint8_t*)vga_depth_buffer(), 320 * 240 * 2);
        size_t drawn = 0;
        for (uint8_t b : frame)
            drawn += b != 0;
        EXPECT_GT(drawn, least);
        EXPECT_EQ(pixels, pixels_pinned) << "pixels 0x" << std::hex << pixels;
        EXPECT_EQ(depth, depth_pinned) << "depth 0x" << std::hex << depth;
    }

    void SetUp() override
    {
        RasterFixture::SetUp();
        clip = clipspan_push();
        // Leaves: the key 0 over about a third of the texture, in blotches.
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                leaves[y * 64 + x] = (x / 3 + y / 5 + (x * y) % 7) % 3 == 0 ? 0 : (uint8_t)(1 + next() % 255);
        for (int i = 0; i < 64 * 64; i++) {
            specmap[i] = (uint8_t)next();
            heightmap[i] = (uint8_t)(116 + next() % 25);
            for (int k = 0; k < 3; k++)
                normalmap[3 * i + k] = (uint8_t)next();
        }
    }
    void TearDown() override
    {
        clipspan_pop();
        engine_set_nojit(0);
        vga_set_option(0);
        fog_reset();
        RasterFixture::TearDown();
    }

    tri_vertex corner(int32_t cx, int32_t cy, int32_t extent, const frame_case& c)
    {
        tri_vertex v = {};
        v.x = cx + range(-extent, extent);
        v.y = cy + range(-extent, extent);
        v.w = range(1 << 12, 1 << 17);
        v.u = range(-(200 << 16), 200 << 16);
        v.v = range(-(200 << 16), 200 << 16);
        v.uw = (int32_t)(((int64_t)v.u * v.w) >> 16);
        v.vw = (int32_t)(((int64_t)v.v * v.w) >> 16);
        v.light = range(-(2 << 16), 34 << 16);
        v.spec = range(-(2 << 16), 34 << 16);
        v.colour_class = (uint8_t)range(0, 4);
        v.roughness = c.surface == SURF_NORMAL ? 255 : 100;
        v.metalness = (uint8_t)(c.surface == SURF_NORMAL ? 0 : range(0, 255));
        return v;
    }

    // The case's loops, fog and clip, and a cleared frame and depth buffer.
    void prepare(const frame_case& c)
    {
        engine_set_nojit(c.nojit);
        vga_set_option(c.pairs);
        if (c.fog)
            fog_set_range(2 * FX_ONE, 12 * FX_ONE);
        else
            fog_reset();
        clip_rect r = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&r, clip);
        if (c.ragged) {
            clip->top = 7;
            clip->bottom = 233;
            for (int y = 0; y < 240; y++) {
                clip->left[y] = ((y * 37) % 90 << 16) + (y * 4099 & 0xFFFF);
                clip->right[y] = ((320 - (y * 23) % 70) << 16) - (y * 977 & 0xFFFF);
            }
        }
        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
    }

    void draw(const frame_case& c)
    {
        prepare(c);
        span_surface s = {};
        s.blend_depth_write = 1;
        if (c.surface == SURF_NORMAL || c.surface == SURF_NORMAL_SPEC || c.surface == SURF_WAVE_BLEND)
            s.normalmap = normalmap;
        if (c.surface == SURF_HEIGHT) {
            s.heightmap = heightmap;
            s.parallax_u = 2500;
            s.parallax_v = -1800;
        }
        if (c.surface == SURF_WAVE_BLEND || c.surface == SURF_BLEND) {
            s.blend_table = &pal_get()->blend_tables[1][0][0];
            s.blend_depth_write = c.surface == SURF_BLEND;
        }
        if (c.surface == SURF_WAVE_BLEND) {
            s.wave_on = 1;
            s.wave_u = 5 << 16;
            s.wave_v = -(3 << 16);
        }
        s.light_dir[0] = 2900; s.light_dir[1] = -4100; s.light_dir[2] = 6000;
        s.spec_dir[0] = -1500; s.spec_dir[1] = 3000; s.spec_dir[2] = 7000;
        seed = 4242;
        // Leaf-sized triangles first, then middling ones and a few crossing the screen.
        struct Batch {
            int count, extent;
        } batches[] = {{700, 5}, {250, 30}, {40, 160}};
        for (const Batch& b : batches)
            for (int i = 0; i < b.count; i++) {
                int32_t cx = range(-20 << 16, 340 << 16), cy = range(-20 << 16, 260 << 16);
                tri_vertex p = corner(cx, cy, b.extent << 16, c);
                tri_vertex q = corner(cx, cy, b.extent << 16, c);
                tri_vertex t = corner(cx, cy, b.extent << 16, c);
                tri_draw_nm(frame.data(), &p, &q, &t, c.key ? leaves : texture,
                            c.specmap ? specmap : nullptr, c.surface == SURF_NONE ? nullptr : &s,
                            64, 6, clip, c.key ? 0 : -1, c.alpha, c.unlit, c.filter);
            }
    }
};

TEST_F(TriFrame, EveryPixelAndDepthAsTheRasteriserHasAlwaysDrawnThem)
{
    for (const frame_case& c : frame_cases) {
        SCOPED_TRACE(c.name);
        draw(c);
        expect_frame(10000u, c.pixels, c.depth);
    }
}

// Triangles hugging the screen's sides, from a unit high to far beyond the screen, flat, steep
// and thin: the rows and columns at the sides are the ones a triangle left or right of the
// screen would reach if any did.
TEST_F(TriFrame, TrianglesAtTheScreenSidesAsTheRasteriserHasAlwaysDrawnThem)
{
    struct side_case {
        int key, ragged;
        uint32_t pixels, depth;
    } cases[] = {{1, 0, 0x5ee1f119, 0x087b0137}, {0, 0, 0x5d269103, 0xf296e468},
                 {1, 1, 0x5cfc72e4, 0xe7562434}, {0, 1, 0xff79ee76, 0x3b9d57e3}};
    for (const side_case& sc : cases) {
        SCOPED_TRACE(testing::Message() << "key " << sc.key << " ragged " << sc.ragged);
        frame_case c = {"sides", sc.key, 255, SURF_NONE, 0, 0, 0, 0, 0, 0, sc.ragged, 0, 0};
        prepare(c);
        seed = 777;
        for (int i = 0; i < 4000; i++) {
            int32_t x0 = next() & 1 ? range(-6 << 16, 3 << 16) : range(317 << 16, 326 << 16);
            int32_t y0 = range(-10 << 16, 250 << 16);
            tri_vertex v[3];
            for (tri_vertex& p : v) {
                p = corner(x0, y0, 0, c);
                int32_t reach_x = 1 << range(0, i % 50 == 0 ? 28 : 22);
                int32_t reach_y = 1 << range(0, i % 50 == 1 ? 28 : 22);
                p.x = x0 + range(-reach_x, reach_x);
                p.y = y0 + range(-reach_y, reach_y);
            }
            tri_draw_nm(frame.data(), &v[0], &v[1], &v[2], c.key ? leaves : texture, nullptr,
                        nullptr, 64, 6, clip, c.key ? 0 : -1, 255, 0, 0);
        }
        expect_frame(3000u, sc.pixels, sc.depth);
    }
}

}  // namespace
