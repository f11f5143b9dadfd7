// Light shafts: rays start eight pixels out, fade by one step a pixel, brighten a pixel once
// per light and stop at nearer geometry.
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/lightshaft.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

namespace {

struct Shaft : RasterFixture {
    uint8_t* dest = nullptr;
    void SetUp() override
    {
        RasterFixture::SetUp();
        fx_init_trig_tables();
        dest = vga_back_buffer();
        memset(dest, 40, 320 * 240);
        vga_clear_depth();
    }
    int changed()
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; i++)
            n += dest[i] != 40;
        return n;
    }
};

TEST_F(Shaft, FirstSampleIsFullyBrightAndShortRaysDrawNothing)
{
    const pal_tables* pal = pal_get();
    vec2 at = {160 << 16, 120 << 16};
    int32_t depth = 10 * FX_ONE;
    lightshaft_render(dest, 1, &at, &depth, 8 * FX_ONE);
    EXPECT_EQ(changed(), 0);
    lightshaft_render(dest, 1, &at, &depth, 20 * FX_ONE);
    // Ray 0 points along +x: its first sample is (168, 120) at level 31.
    EXPECT_EQ(dest[120 * 320 + 168], pal->brighten_ramp[31][40]);
    // Nothing within eight pixels of the light.
    EXPECT_EQ(dest[120 * 320 + 163], 40);
    // The level falls by 31/20 a sample: (176, 120) is the ninth, 31 - 8 x 1.55 = 18.6.
    int32_t level = 31 * (FX_ONE - 8 * fx_sdiv(FX_ONE, 20 * FX_ONE)) + 0;   // dither (0, 0) = 0
    EXPECT_EQ(dest[120 * 320 + 176], pal->brighten_ramp[level >> 16][40]);
    EXPECT_EQ(dest[120 * 320 + 180], 40);   // past the ray's end
}

TEST_F(Shaft, OffScreenLightsAndBlockingDepth)
{
    vec2 at = {-5 << 16, 120 << 16};
    int32_t depth = 10 * FX_ONE;
    lightshaft_render(dest, 1, &at, &depth, 20 * FX_ONE);
    EXPECT_NE(dest[120 * 320 + 3], 40);   // the ray along +x enters the screen
    memset(dest, 40, 320 * 240);
    at.x = -30 << 16;
    lightshaft_render(dest, 1, &at, &depth, 20 * FX_ONE);
    EXPECT_EQ(changed(), 0);
    // A wall nearer than the light at column 170 stops the +x ray there.
    at.x = 160 << 16;
    uint16_t* z = vga_depth_buffer();
    for (int y = 0; y < 240; y++)
        z[y * 320 + 170] = 0xFFFF;
    lightshaft_render(dest, 1, &at, &depth, 30 * FX_ONE);
    EXPECT_NE(dest[120 * 320 + 169], 40);
    EXPECT_EQ(dest[120 * 320 + 170], 40);
    EXPECT_EQ(dest[120 * 320 + 175], 40);
}

TEST_F(Shaft, ALightBehindTheCameraDrawsNoShafts)
{
    // Behind the camera 1/z is negative: every stored depth, a cleared 0 included, lies nearer
    // than the light and ends each ray at its first sample on the screen.
    const struct {
        int32_t depth;
        int draws;
    } cases[] = {
        {10 * FX_ONE, 1},
        {FX_ONE / 4, 1},
        {-FX_ONE / 4, 0},
        {-5 * FX_ONE, 0},
        {-0x7FFFFFFF, 0},
    };
    vec2 at = {160 << 16, 120 << 16};
    for (const auto& c : cases) {
        memset(dest, 40, 320 * 240);
        lightshaft_render(dest, 1, &at, &c.depth, 30 * FX_ONE);
        EXPECT_EQ(changed() > 0, c.draws) << c.depth;
    }
}

} // namespace
