// raster_fixture.h -- a video mode with its depth buffer, a smooth test palette with its colour
// tables, and a random texture, for the triangle rasteriser's tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "engine/video/vga.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"

struct RasterFixture : ::testing::Test {
    uint8_t texture[64 * 64];
    uint32_t seed = 12345;

    uint32_t next()
    {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    }
    int32_t range(int32_t lo, int32_t hi) { return lo + (int32_t)(next() % (uint32_t)(hi - lo + 1)); }

    void SetUp() override
    {
        pc_reset();
        dpmi_reset();
        vga_init_modex();
        uint8_t palette[768];
        for (int i = 0; i < 256; i++) {
            palette[3 * i] = (uint8_t)((i * 7) & 63);
            palette[3 * i + 1] = (uint8_t)((i * 3) & 63);
            palette[3 * i + 2] = (uint8_t)(i >> 2);
        }
        pal_build_light_tables(palette);
        light_build_blend_tables(palette);
        light_build_falloff(palette);
        for (int i = 0; i < 64 * 64; i++)
            texture[i] = (uint8_t)next();
    }
    void TearDown() override { vga_shutdown(); }
};

// A frame with a guard row below, the whole screen as the clip buffer, and the draw options
// put back after the test.
struct RasterDrawFixture : RasterFixture {
    std::vector<uint8_t> frame = std::vector<uint8_t>(320 * 241, 0);   // a guard row below
    clip_span_buffer* clip = nullptr;

    void SetUp() override
    {
        RasterFixture::SetUp();
        clip = clipspan_push();
        clip_rect r = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&r, clip);
    }
    void TearDown() override
    {
        clipspan_pop();
        engine_set_nojit(0);
        vga_set_option(0);
        RasterFixture::TearDown();
    }
};
