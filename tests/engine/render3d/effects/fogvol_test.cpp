// Fog-box pass: the darkening by the stretch of ray inside a box in front of the stored depth,
// from outside and from inside the box, the slabs a ray runs parallel to, the viewport, the
// boxes and calls that draw nothing, and extreme boxes that must neither wrap nor divide by 0.
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/fogvol.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "tests/engine/render3d/effects/effects_fixture.h"
#include "tests/support/frame_hash.h"

namespace {

constexpr uint8_t COLOUR = 171;   // changed by every level the tests name, 6 and 7, 15 and 16 apart
constexpr int32_t ONE = FX_ONE;

struct FogBoxes : VolumeFixture {
    void SetUp() override
    {
        RasterFixture::SetUp();
        volume_view(COLOUR);
        // The checks below need the levels they name to change the colour.
        for (int level : {6, 7, 15, 16, 31})
            for (int tint : {0, 2})
                ASSERT_NE(pal_get()->pal_tint_ramps[tint][level][COLOUR], COLOUR) << level;
    }
    // A box from (x0, y0, z0) to (x1, y1, z1) in whole units.
    fog_volume* box(int x0, int y0, int z0, int x1, int y1, int z1, int32_t density = 6554)
    {
        fog_volume* f = &scene.fog_volumes[scene.fog_volume_count++];
        memset(f, 0, sizeof *f);
        f->centre[0] = (x0 + x1) * ONE / 2;
        f->centre[1] = (y0 + y1) * ONE / 2;
        f->centre[2] = (z0 + z1) * ONE / 2;
        f->half[0] = (x1 - x0) * ONE / 2;
        f->half[1] = (y1 - y0) * ONE / 2;
        f->half[2] = (z1 - z0) * ONE / 2;
        f->density = density;
        f->enabled = 1;
        return f;
    }
    void render(const clip_rect* viewport = nullptr) { fogvol_render(&scene, &camera, &target, viewport); }
    int changed()
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; i++)
            n += fb[i] != COLOUR;
        return n;
    }
    // Level of 5.0 units at density 0.1: 15.5 plus the dither's fraction.
    uint8_t five_units(int x, int y, int tint = 0)
    {
        int level = raster_dither_bytes()[y & 3][x & 3] >= 32 ? 16 : 15;
        return pal_get()->pal_tint_ramps[tint][level][COLOUR];
    }
};

TEST_F(FogBoxes, ThicknessInFrontOfTheStoredSurfaceFromOutside)
{
    box(-20, -20, 2, 20, 20, 7);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            z[y * 320 + x] = x < 100 ? 0                       // nothing drawn: the whole box
                           : x < 200 ? 0x4000 >> 5              // a wall at 4.0: 2 units
                           : x < 300 ? 0x10000 / 15 * 10 >> 5   // a wall at 1.5, before the box
                                     : (0x10000 / 10) >> 5;     // a wall at 10.0, behind it
    render();
    const pal_tables* pal = pal_get();
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            uint8_t c = fb[y * 320 + x];
            if (x < 100 || x >= 300)
                ASSERT_EQ(c, five_units(x, y)) << x << "," << y;
            else if (x < 200)
                ASSERT_TRUE(c == pal->pal_dark_ramp[6][COLOUR] || c == pal->pal_dark_ramp[7][COLOUR])
                    << x << "," << y;
            else
                ASSERT_EQ(c, COLOUR) << x << "," << y;
        }
}

TEST_F(FogBoxes, CameraInsideTreatsTheWholeViewportFromZero)
{
    fog_volume* f = box(-20, -20, -1, 20, 20, 5);
    f->tint = 2;
    memset(z, 0, 320 * 240 * 2);
    render();
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x], five_units(x, y, 2)) << x << "," << y;
    // The viewport bounds the pass: right and bottom are inclusive.
    memset(fb, COLOUR, 320 * 240);
    clip_rect small = {40 << 16, 30 << 16, 99 << 16, 59 << 16};
    render(&small);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x] != COLOUR, x >= 40 && x < 100 && y >= 30 && y < 60)
                << x << "," << y;
}

TEST_F(FogBoxes, ViewportBeyondTheScreenAndSmallerThanItFromOutside)
{
    box(-20, -20, 2, 20, 20, 7);
    memset(z, 0, 320 * 240 * 2);
    clip_rect wild = {-50 << 16, 200 << 16, 5000 << 16, 5000 << 16};
    render(&wild);
    EXPECT_EQ(changed(), 320 * 40);
    memset(fb, COLOUR, 320 * 240);
    clip_rect small = {300 << 16, 0, 319 << 16, 9 << 16};
    render(&small);
    EXPECT_EQ(changed(), 20 * 10);
}

TEST_F(FogBoxes, RaysParallelToASlabPassOnlyWithTheCameraInIt)
{
    memset(z, 0, 320 * 240 * 2);
    // The centre column's ray has no x: a box to the right is missed there, seen further right.
    box(1, -20, 2, 3, 20, 7);
    render();
    EXPECT_EQ(fb[120 * 320 + 160], COLOUR);
    EXPECT_NE(fb[120 * 320 + 250], COLOUR);
    scene.fog_volume_count = 0;
    memset(fb, COLOUR, 320 * 240);
    box(-1, -20, 2, 1, 20, 7);
    render();
    EXPECT_EQ(fb[120 * 320 + 160], five_units(160, 120));
}

TEST_F(FogBoxes, NothingIsDrawnWhenNothingApplies)
{
    memset(z, 0, 320 * 240 * 2);
    struct Case {
        const char* what;
        void (*change)(fog_volume*, engine_camera*);
    } cases[] = {
        {"disabled", [](fog_volume* f, engine_camera*) { f->enabled = 0; }},
        {"density 0", [](fog_volume* f, engine_camera*) { f->density = 0; }},
        {"tint 5", [](fog_volume* f, engine_camera*) { f->tint = 5; }},
        {"tint -1", [](fog_volume* f, engine_camera*) { f->tint = -1; }},
        {"negative half size", [](fog_volume* f, engine_camera*) { f->half[1] = -f->half[1]; }},
        {"flat box", [](fog_volume* f, engine_camera*) { f->half[2] = 0; }},
        {"behind the camera", [](fog_volume* f, engine_camera*) { f->centre[2] = -10 * ONE; }},
        {"off to the side", [](fog_volume* f, engine_camera*) { f->centre[0] = 60 * ONE; }},
        {"focal scale 0", [](fog_volume*, engine_camera* c) { c->focal = 0; }},
    };
    for (const Case& c : cases) {
        scene.fog_volume_count = 0;
        fog_volume* f = box(-2, -2, 2, 2, 2, 7);
        c.change(f, &camera);
        render();
        EXPECT_EQ(changed(), 0) << c.what;
        camera_at_origin();
    }
    scene.fog_volume_count = 0;
    box(-2, -2, 2, 2, 2, 7);
    fogvol_render(nullptr, &camera, &target, nullptr);
    fogvol_render(&scene, nullptr, &target, nullptr);
    scene.fog_volume_count = -4;
    render();
    EXPECT_EQ(changed(), 0);
    // Without a target, or with one that has no frame buffer, the back buffer is drawn.
    scene.fog_volume_count = 1;
    fogvol_render(&scene, &camera, nullptr, nullptr);
    EXPECT_GT(changed(), 0);
    memset(fb, COLOUR, 320 * 240);
    render_target none = {320, 240, nullptr};
    fogvol_render(&scene, &camera, &none, nullptr);
    EXPECT_GT(changed(), 0);
}

TEST_F(FogBoxes, ExtremeBoxesStayInRange)
{
    memset(z, 0, 320 * 240 * 2);
    fog_volume* f = box(-1, -1, 1, 1, 1, 3, 0x7FFFFFFF);
    f->centre[2] = 0x7FFFFFF0;
    f->half[0] = f->half[1] = f->half[2] = 0x7FFFFFFF;   // the camera is inside
    render();
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(fb[i], pal_get()->pal_dark_ramp[31][COLOUR]) << i;
}

// Whole frames through the pass, against their known checksums: any change to how the pass
// walks its rectangle must leave every pixel as it was.
TEST_F(FogBoxes, FixedFramesKeepTheirChecksums)
{
    struct view {
        int32_t eye[3], angles[3];
        uint32_t sum;
    };
    const view views[] = {
        {{0, 3 * ONE, -4 * ONE}, {0x0C00, 0x0800, 0}, 4044831068u},
        {{-6 * ONE, ONE / 2, 2 * ONE}, {0x0300, 0x3000, 0x0200}, 1541608375u},
        {{2 * ONE, 8 * ONE, 20 * ONE}, {0x1800, 0x8000, 0}, 1552962983u},
        {{3 * ONE, -ONE, 5 * ONE}, {0, 0xE000, 0}, 3557912833u},   // inside the ground fog
    };
    for (const view& v : views) {
        scene.fog_volume_count = 0;
        box(-10, -4, -2, 12, 0, 15, 9000);
        box(-3, 0, 6, 1, 2, 9, 30000)->tint = 2;
        box(20, -1, 30, 60, 5, 70, 700)->tint = 1;
        box(-1, 1, 3, 0, 2, 4, 65536);   // a small box: its rectangle matters
        fill_noise();
        vec3 eye = {v.eye[0], v.eye[1], v.eye[2]}, angles = {v.angles[0], v.angles[1], v.angles[2]};
        camera_init(&camera, &eye, &angles, 0);
        render();
        uint32_t sum = test_fnv1a(fb, 320 * 240);
        EXPECT_EQ(sum, v.sum) << v.eye[0] << "," << v.eye[1] << "," << v.eye[2];
    }
}

} // namespace
