// Liquid pass: tint levels on the single-pixel and run paths, the surface where nothing was
// drawn, colour classes, a camera inside a box, the sideways ripple and the surface glints,
// the viewport, the calls and boxes that draw nothing, and the underwater row wave.
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/transvol.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "tests/engine/render3d/effects/effects_fixture.h"
#include "tests/support/frame_hash.h"

namespace {

constexpr uint8_t COLOUR = 98;   // a colour every level and class named below changes
constexpr int32_t ONE = FX_ONE;

struct Liquids : VolumeFixture {
    void SetUp() override
    {
        RasterFixture::SetUp();
        volume_view(COLOUR);
        memset(z, 0, 320 * 240 * 2);
    }
    // A blue box from (x0, y0, z0) to (x1, y1, z1), in 16.16.
    liquid_volume* box(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1,
                       int32_t density)
    {
        liquid_volume* l = &scene.liquid_volumes[scene.liquid_volume_count++];
        memset(l, 0, sizeof *l);
        int32_t lo[3] = {x0, y0, z0}, hi[3] = {x1, y1, z1};
        for (int i = 0; i < 3; i++) {
            l->centre[i] = lo[i] / 2 + hi[i] / 2;
            l->half[i] = hi[i] / 2 - lo[i] / 2;
        }
        l->density = density;
        l->blue = 255;
        l->enabled = 1;
        return l;
    }
    void render(const clip_rect* viewport = nullptr)
    {
        transvol_render(&scene, &camera, &target, viewport);
    }
    int changed()
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; i++)
            n += fb[i] != COLOUR;
        return n;
    }
    uint8_t tint(int level, int colour_class = 4, uint8_t c = COLOUR)
    {
        const pal_tables* pal = pal_get();
        return pal->blend_tables[1][pal->shade_tables[colour_class][level][c]][c];
    }
    int door(int x, int y) { return raster_dither_bytes()[y & 3][x & 3]; }
};

const clip_rect NARROW = {100 << 16, 0, 101 << 16, 239 << 16};   // single-pixel path only

TEST_F(Liquids, LevelsOnTheRunAndSinglePixelPaths)
{
    // 1.25 units of a box of density 0.5 in front of an empty depth buffer: 17.5 levels.
    box(-20 * ONE, -20 * ONE, 2 * ONE, 20 * ONE, 20 * ONE, 13 * ONE / 4, ONE / 2);
    render();
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x], tint(door(x, y) >= 32 ? 18 : 17)) << x << "," << y;
    memset(fb, COLOUR, 320 * 240);
    render(&NARROW);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x], x == 100 || x == 101 ? tint(17) : COLOUR) << x << "," << y;
    // Two units or more of density 1.0 saturate at 28.
    scene.liquid_volumes[0].density = 2 * ONE;
    memset(fb, COLOUR, 320 * 240);
    render();
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(fb[i], tint(28)) << i;
}

TEST_F(Liquids, EmptyDepthIsASurfaceAt256Units)
{
    box(-400 * ONE, -400 * ONE, 250 * ONE, 400 * ONE, 400 * ONE, 260 * ONE, 3277);
    render(&NARROW);   // 6 units at 0.05: 8.4 levels
    EXPECT_EQ(fb[120 * 320 + 100], tint(8));
    memset(fb, COLOUR, 320 * 240);
    for (int i = 0; i < 320 * 240; i++)
        z[i] = 4;   // 512 units away: the whole 10 units, 14 levels
    render(&NARROW);
    EXPECT_EQ(fb[120 * 320 + 100], tint(14));
}

TEST_F(Liquids, ColourClassesOfTheBox)
{
    struct Case {
        uint8_t r, g, b;
        int colour_class;
    } cases[] = {{0, 0, 255, 4}, {255, 0, 0, 3}, {255, 0, 128, 2}, {0, 255, 0, 3}, {0, 0, 0, 3}};
    for (const Case& c : cases) {
        scene.liquid_volume_count = 0;
        liquid_volume* l = box(-20 * ONE, -20 * ONE, 2 * ONE, 20 * ONE, 20 * ONE, 13 * ONE / 4, ONE / 2);
        l->red = c.r;
        l->green = c.g;
        l->blue = c.b;
        memset(fb, COLOUR, 320 * 240);
        render(&NARROW);
        EXPECT_EQ(fb[120 * 320 + 100], tint(17, c.colour_class)) << (int)c.r << " " << (int)c.g
                                                                 << " " << (int)c.b;
    }
}

TEST_F(Liquids, SurfaceBeforeTheBoxIsUntouched)
{
    liquid_volume* l = box(-20 * ONE, -20 * ONE, 2 * ONE, 20 * ONE, 20 * ONE, 7 * ONE, ONE / 2);
    l->distortion = 255;
    l->highlight = 255;
    for (int i = 0; i < 320 * 240; i++)
        z[i] = (0x10000 / 15 * 10) >> 5;   // a wall at 1.5
    for (int i = 0; i < 320 * 240; i++)
        fb[i] = (uint8_t)i;
    render();
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(fb[i], (uint8_t)i) << i;
}

TEST_F(Liquids, CameraInsideTintsFromZeroWithoutRipples)
{
    // 6.25 units at 0.1 from the camera on: 17.5 levels.
    liquid_volume* l = box(-20 * ONE, -20 * ONE, -ONE, 20 * ONE, 20 * ONE, 25 * ONE / 4, 6554);
    l->distortion = 255;
    render();   // engine time 0: the underwater wave is still flat
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x], tint(door(x, y) >= 32 ? 18 : 17)) << x << "," << y;
}

TEST_F(Liquids, RipplesShiftPixelsSidewaysInsideTheBoxOnly)
{
    // The ripple runs along x + z with a long wave: about a quarter turn 100 units out.
    vec3 eye = {100 * ONE, 0, 0}, angles = {0, 0, 0};
    camera_init(&camera, &eye, &angles, 0);
    liquid_volume* l = box(99 * ONE, -20 * ONE, 2 * ONE, 120 * ONE, 20 * ONE, 7 * ONE, 1);
    l->distortion = 255;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            fb[y * 320 + x] = (uint8_t)(x / 2 + 40);
    render();
    int shifted = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            int v = fb[y * 320 + x] - 40, was = x / 2;
            ASSERT_LE(v - was, 4) << x << "," << y;   // at most 7 pixels, two a colour
            ASSERT_GE(v - was, -4) << x << "," << y;
            // Columns whose rays pass left of the box (x below -1 from depth 2 on) keep still.
            if (x < 80) {
                ASSERT_EQ(v, was) << x << "," << y;
            }
            shifted += v != was;
        }
    EXPECT_GT(shifted, 1000);
}

TEST_F(Liquids, RipplesReadTheRowAsTreatedSoFar)
{
    // 100 units out to the left the ripple's sine is near -1: every pixel reads the one eight
    // to its left, which the box has already tinted when the pass walks the row, and tints it
    // again; the first eight of a row read from outside the area and keep their own colour.
    vec3 eye = {-100 * ONE, 0, 0}, angles = {0, 0, 0};
    camera_init(&camera, &eye, &angles, 0);
    liquid_volume* l = box(-140 * ONE, -20 * ONE, 2 * ONE, -60 * ONE, 20 * ONE, 12 * ONE, ONE);
    l->distortion = 255;
    ASSERT_NE(tint(28, 4, tint(28)), tint(28));
    render();
    for (int y = 0; y < 240; y++) {
        uint8_t row[320];
        for (int x = 0; x < 320; x++) {
            row[x] = tint(28, 4, x >= 8 ? row[x - 8] : COLOUR);
            ASSERT_EQ(fb[y * 320 + x], row[x]) << x << "," << y;
        }
    }
}

TEST_F(Liquids, GlintsBrightenOnlySurfacesInsideTheBox)
{
    // The glint pattern is long too: near its crest 33 units out along x.
    vec3 eye = {33 * ONE, 0, 0}, angles = {0, 0, 0};
    camera_init(&camera, &eye, &angles, 0);
    liquid_volume* l = box(13 * ONE, -20 * ONE, 2 * ONE, 53 * ONE, 20 * ONE, 7 * ONE, 1);
    l->highlight = 255;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            z[y * 320 + x] = x < 160 ? 0x4000 >> 5 : (0x10000 / 10) >> 5;   // 4.0 | 10.0
    render();
    const pal_tables* pal = pal_get();
    int bright = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            uint8_t c = fb[y * 320 + x];
            if (x >= 160 || c == COLOUR) {
                ASSERT_EQ(c, COLOUR) << x << "," << y;
                continue;
            }
            int row = 1;
            while (row <= 14 && pal->brighten_ramp[row][COLOUR] != c)
                row++;
            ASSERT_LE(row, 14) << x << "," << y;   // never a row above 14
            bright++;
        }
    EXPECT_GT(bright, 1000);
}

TEST_F(Liquids, ViewportBoundsThePass)
{
    box(-20 * ONE, -20 * ONE, 2 * ONE, 20 * ONE, 20 * ONE, 7 * ONE, ONE / 2);
    clip_rect small = {40 << 16, 30 << 16, 99 << 16, 59 << 16};
    render(&small);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x] != COLOUR, x >= 40 && x < 100 && y >= 30 && y < 60)
                << x << "," << y;
    memset(fb, COLOUR, 320 * 240);
    clip_rect wild = {-50 << 16, 200 << 16, 5000 << 16, 5000 << 16};
    render(&wild);
    EXPECT_EQ(changed(), 320 * 40);
}

TEST_F(Liquids, NothingIsDrawnWhenNothingApplies)
{
    struct Case {
        const char* what;
        void (*change)(liquid_volume*);
    } cases[] = {
        {"disabled", [](liquid_volume* l) { l->enabled = 0; }},
        {"density 0", [](liquid_volume* l) { l->density = 0; }},
        {"negative density", [](liquid_volume* l) { l->density = -ONE; }},
        {"negative half size", [](liquid_volume* l) { l->half[0] = -l->half[0]; }},
        {"behind the camera", [](liquid_volume* l) { l->centre[2] = -10 * ONE; }},
    };
    for (const Case& c : cases) {
        scene.liquid_volume_count = 0;
        c.change(box(-2 * ONE, -2 * ONE, 2 * ONE, 2 * ONE, 2 * ONE, 7 * ONE, ONE / 2));
        render();
        EXPECT_EQ(changed(), 0) << c.what;
    }
    scene.liquid_volume_count = 0;
    box(-2 * ONE, -2 * ONE, 2 * ONE, 2 * ONE, 2 * ONE, 7 * ONE, ONE / 2);
    transvol_render(nullptr, &camera, &target, nullptr);
    transvol_render(&scene, nullptr, &target, nullptr);
    render_target none = {320, 240, nullptr};
    transvol_render(&scene, &camera, &none, nullptr);   // no falling back to the back buffer
    scene.liquid_volume_count = -1;
    render();
    EXPECT_EQ(changed(), 0);
    scene.liquid_volume_count = 1;
    transvol_render(&scene, &camera, nullptr, nullptr);
    EXPECT_GT(changed(), 0);
}

TEST_F(Liquids, ExtremeBoxesStayInRange)
{
    liquid_volume* l = box(-ONE, -ONE, ONE, ONE, ONE, 3 * ONE, 0x7FFFFFFF);
    l->centre[0] = 0x7FFFFFF0;
    l->half[0] = l->half[1] = l->half[2] = 0x7FFFFFFF;
    l->distortion = 255;
    l->highlight = 255;
    render();
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(fb[i], tint(28)) << i;
}

TEST_F(Liquids, UnderwaterWaveShiftsRowsInsideTheArea)
{
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            fb[y * 320 + x] = (uint8_t)(x / 2);
    // A quarter turn of the wave's clock: the sine is near 1.0 on every row of the area, and
    // strength 255 shifts by 7 pixels.
    transvol_underwater(fb, 10, 20, 209, 119, 255, 102943 * 64);
    for (int y = 0; y < 240; y++) {
        int shift = 7;
        for (int x = 0; x < 320; x++) {
            int want = x / 2;
            if (y >= 20 && y <= 119 && x >= 10 && x <= 209) {
                int from = x + shift;
                from = from < 10 ? 10 : from > 209 ? 209 : from;   // the edge pixel repeats
                want = from / 2;
            }
            ASSERT_EQ(fb[y * 320 + x], want) << x << "," << y;
        }
    }
    // Strength 48 at engine time 0 moves nothing on the screen's rows.
    memset(fb, COLOUR, 320 * 240);
    fb[5 * 320 + 100] = 1;
    transvol_underwater(fb, 0, 0, 319, 239, 48, 0);
    EXPECT_EQ(fb[5 * 320 + 100], 1);
    EXPECT_EQ(changed(), 1);
}

// Whole frames through the pass with every feature on, against their known checksums: any
// change to how the pass walks rows and runs must leave every pixel as it was.
TEST_F(Liquids, FixedFramesKeepTheirChecksums)
{
    struct view {
        int32_t eye[3], angles[3];
        uint32_t sum;
    };
    const view views[] = {
        {{0, 3 * ONE, -4 * ONE}, {0x0C00, 0x0800, 0}, 1682117138u},
        {{-6 * ONE, ONE / 2, 2 * ONE}, {0x0300, 0x3000, 0x0200}, 3407378707u},
        {{2 * ONE, 8 * ONE, 20 * ONE}, {0x1800, 0x8000, 0}, 2709763867u},
        {{3 * ONE, -ONE, 5 * ONE}, {0, 0xE000, 0}, 106640394u},   // inside the water box
    };
    for (const view& v : views) {
        scene.liquid_volume_count = 0;
        liquid_volume* water = box(-10 * ONE, -4 * ONE, -2 * ONE, 12 * ONE, 0, 15 * ONE, 9000);
        water->distortion = 200;
        water->highlight = 180;
        water->red = 20;
        water->green = 90;
        liquid_volume* slime = box(-3 * ONE, 0, 6 * ONE, ONE, 2 * ONE, 9 * ONE, 30000);
        slime->green = 255;
        slime->blue = 40;
        slime->highlight = 255;
        liquid_volume* far = box(20 * ONE, -ONE, 30 * ONE, 60 * ONE, 5 * ONE, 70 * ONE, 700);
        far->red = 255;
        far->blue = 0;
        far->distortion = 90;
        fill_noise();
        vec3 eye = {v.eye[0], v.eye[1], v.eye[2]}, angles = {v.angles[0], v.angles[1], v.angles[2]};
        camera_init(&camera, &eye, &angles, 0);
        render();
        uint32_t sum = test_fnv1a(fb, 320 * 240);
        EXPECT_EQ(sum, v.sum) << v.eye[0] << "," << v.eye[1] << "," << v.eye[2];
    }
}

} // namespace
