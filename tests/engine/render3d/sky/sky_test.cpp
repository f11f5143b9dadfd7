// The sky: layer sizes and picture analysis, the column tables, the gradient with its
// dither, stars, the sun and moon, and the layers' column mapping.
#include <cstring>
#include <vector>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/sky/sky.h"
#include "engine/render3d/sky/tod.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "tests/engine/render3d/raster/raster_fixture.h"
#include "tests/support/as_nobody.h"
#include "tests/support/asset_tree.h"

namespace {

TEST(SkyTables, ColumnAnglesAndPanoramaOffsets)
{
    sky_reset();
    EXPECT_EQ(sky_col_angle()[0], -51471);
    EXPECT_EQ(sky_col_angle()[160], 0);
    EXPECT_EQ(sky_col_angle()[319], 51266);
    EXPECT_EQ(sky_col_offset()[0], -160);
    EXPECT_EQ(sky_col_offset()[80], -94);
    EXPECT_EQ(sky_col_offset()[319], 159);
    EXPECT_EQ(sky_layer_get(0)->parallax, 65536);
    EXPECT_EQ(sky_layer_get(4), nullptr);
    EXPECT_STREQ(sky_layer_name(0), "");
    EXPECT_STREQ(sky_layer_name(9), "");
}

TEST(SkyLayers, PictureAnalysisFindsFirstAndSolidRows)
{
    sky_reset();
    std::vector<uint8_t> px(8 * 30, 0);
    for (int y = 10; y < 30; y++)
        for (int x = 0; x < 8; x++)
            px[y * 8 + x] = (y < 20 && x < 4) ? 0 : 5;
    tex_slot t{};
    t.width = 8;
    t.height = 30;
    t.pixels = px.data();
    sky_layer_set(1, &t, -2, 65536, 0, 0);
    const sky_layer* l = sky_layer_get(1);
    EXPECT_EQ(l->repeat, 1);
    EXPECT_EQ(l->visible, 1);
    EXPECT_EQ(l->first_row, 10);
    EXPECT_EQ(l->solid_row, 20);
    EXPECT_EQ(l->horizon_row, 15);
    std::fill(px.begin(), px.end(), 0);
    sky_layer_set(1, &t, 3, 65536, 0, 0);
    EXPECT_EQ(l->first_row, 0);
    EXPECT_EQ(l->solid_row, 30);
    EXPECT_EQ(l->repeat, 3);
    sky_layer_set(1, nullptr, 1, 65536, 0, 0);
    EXPECT_EQ(l->visible, 0);
}

struct SkyFiles : AssetTree {};

TEST_F(SkyFiles, SizesComeFromTheNameThenTheLength)
{
    sky_reset();
    put_raw("CLOUDS_640x200.RAW", 640 * 200);
    put_raw("A_0x5_320x100.RAW", 320 * 100);
    put_raw("X_12X34.RAW", 12 * 34);
    put_raw("PANO.RAW", 307200);
    put_raw("TALL.RAW", 96000);
    put_raw("ODD.RAW", 1000);
    put_raw("SQUARE.RAW", 262144);
    dir("SKY");
    put_raw("SKY/HILLS.RAW", 4096);
    struct {
        const char* path;
        int32_t w, h;
        int ok;
        int32_t want_w, want_h;
    } cases[] = {
        {"CLOUDS_640x200.RAW", 0, 0, 1, 640, 200}, {"A_0x5_320x100.RAW", 0, 0, 1, 320, 100},
        {"X_12X34.RAW", 0, 0, 1, 12, 34},          {"PANO.RAW", 0, 0, 1, 1280, 240},
        {"TALL.RAW", 0, 0, 1, 320, 300},           {"ODD.RAW", 0, 0, 0, 1280, 240},
        {"SQUARE.RAW", 640, 0, 1, 512, 512},
    };
    for (auto& c : cases) {
        EXPECT_EQ(sky_layer_load_texture(2, c.path, c.w, c.h), c.ok) << c.path;
        const tex_slot* t = sky_layer_get(2)->texture;
        if (c.ok) {
            EXPECT_EQ(t->width, c.want_w) << c.path;
            EXPECT_EQ(t->height, c.want_h) << c.path;
        }
    }
    EXPECT_TRUE(logged("sky_layer_load_texture failed: ODD.RAW (1280x240)"));
    // A picture that does not open is tried at the size of one without length: its load is
    // logged, then the loader says it is not found.
    console_reset("test");
    EXPECT_EQ(sky_layer_load_texture(2, "NONE.RAW", 0, 0), 0);
    int asked = log_position("Loading RAW:NONE.RAW | w:1280 h:240");
    EXPECT_GE(asked, 0);
    EXPECT_EQ(log_position("Image file: NONE.RAW not found...\n"), asked + 1);
    EXPECT_EQ(log_position("sky_layer_load_texture failed: NONE.RAW (1280x240)"), asked + 2);
    EXPECT_EQ(sky_layer_load_texture(3, "SKY\\HILLS.RAW", 0, 0), 1);
    EXPECT_STREQ(sky_layer_name(3), "HILLS.RAW");
    EXPECT_EQ(sky_layer_is_visible(3), 1);
    EXPECT_EQ(sky_layer_load_texture(3, nullptr, 0, 0), 0);
    EXPECT_EQ(sky_layer_load_texture(4, "SKY\\HILLS.RAW", 0, 0), 0);
    sky_layers_free();
    EXPECT_EQ(sky_layer_get(3)->texture->pixels, nullptr);
    sky_reset();
}

// A picture that says it is empty and never ends (the kernel's page map, linked in) is read no
// further than its name's size allows, or else the largest picture whose size its length
// gives, then refused at once and named on standard error; an ordinary picture still loads.
TEST_F(SkyFiles, AnEndlessFileThatSaysItIsEmptyIsRefusedAtOnce)
{
    sky_reset();
    struct {
        const char* file;
        const char* said;
        const char* logged;
    } cases[] = {
        {"ENDLESS.RAW",
         "ENDLESS.RAW: not used, it is a system file that refuses plain reads, not a plain file\n",
         "sky_layer_load_texture failed: ENDLESS.RAW (1280x240)"},
        {"ENDLESS_640x200.RAW",
         "ENDLESS_640x200.RAW: not used, it is a system file that refuses plain reads, not a plain file\n",
         "sky_layer_load_texture failed: ENDLESS_640x200.RAW (640x200)"},
    };
    for (const auto& c : cases) {
        put_link(c.file, "/proc/self/pagemap");
        testing::internal::CaptureStderr();
        int ok = 1;
        double took = seconds([&] { ok = sky_layer_load_texture(1, c.file, 0, 0); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.file;
        EXPECT_LT(took, 1.0) << c.file;
        EXPECT_EQ(ok, 0) << c.file;
        EXPECT_TRUE(logged(c.logged)) << c.file;
        EXPECT_EQ(sky_layer_is_visible(1), 0) << c.file;
    }
    put_raw("PANO.RAW", 307200, 4);
    ASSERT_EQ(sky_layer_load_texture(1, "PANO.RAW", 0, 0), 1);
    EXPECT_EQ(sky_layer_get(1)->texture->width, 1280);
    EXPECT_EQ(sky_layer_get(1)->texture->pixels[307199], (uint8_t)((4 + 307199) % 251));
    sky_layers_free();
    sky_reset();
}

// A picture that is there but cannot be read is named on standard error with its true reason,
// beside the log's lines: one without read permission (tried as an ordinary user, in a child)
// is "not found" in the log as ever, and one whose reads fail (a link to /proc/self/mem, where
// every read fails with EIO) is no picture of no length.
TEST_F(SkyFiles, APictureThatCannotBeReadIsNamedWithItsReason)
{
    sky_reset();
    put_raw("LOCKED.RAW", 307200);
    ASSERT_EQ(chmod((root + "/LOCKED.RAW").c_str(), 0), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    std::string said;
    int code = test_as_nobody_said(root, &said, [] {
        if (sky_layer_load_texture(1, "LOCKED.RAW", 0, 0))
            return 1;
        return logged("Image file: LOCKED.RAW not found...\n") &&
                       logged("sky_layer_load_texture failed: LOCKED.RAW (1280x240)")
                   ? 0
                   : 2;
    });
    EXPECT_EQ(code, 0) << "1: loaded, 2: not logged as not found, 3: no ordinary user, -1: no exit";
    EXPECT_EQ(said, "LOCKED.RAW: not loaded, unreadable, no read permission\n");

    put_link("MEM.RAW", "/proc/self/mem");
    console_reset("test");
    testing::internal::CaptureStderr();
    EXPECT_EQ(sky_layer_load_texture(1, "MEM.RAW", 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("MEM.RAW: not read, ") + strerror(EIO) + "\n");
    EXPECT_FALSE(logged("not found"));
    EXPECT_TRUE(logged("sky_layer_load_texture failed: MEM.RAW (1280x240)"));
    EXPECT_EQ(sky_layer_is_visible(1), 0);
    sky_layers_free();
    sky_reset();
}

struct SkyDraw : RasterFixture {
    clip_span_buffer clip;
    engine_camera camera;
    uint8_t* dest = nullptr;

    void SetUp() override
    {
        RasterFixture::SetUp();
        fx_init_trig_tables();
        clip_rect full = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&full, &clip);
        vec3 pos = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &pos, &angles, 0);
        dest = vga_back_buffer();
        memset(dest, 0xEE, 320 * 240);
        fog_reset();
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_angle(0);
        sky_reset();
    }
    void TearDown() override
    {
        fog_reset();
        sky_reset();
        RasterFixture::TearDown();
    }
};

TEST_F(SkyDraw, GradientAtNoonWithoutCamera)
{
    sky_draw_gradient(dest, nullptr, &clip);
    int32_t step = 65536 / 240;
    ASSERT_EQ(step, 273);
    for (int y = 0; y < 240; y++) {
        int32_t v = y * step * 18;
        int c = 74 + (v >> 16);
        if ((v & 0xFFFF) > ((y & 1) ? 0xC000 : 0x4000) && c < 92)
            c++;
        ASSERT_EQ(dest[y * 320], c) << y;
        ASSERT_EQ(dest[y * 320 + 319], c) << y;
    }
    EXPECT_EQ(dest[0], 74);
}

TEST_F(SkyDraw, GradientFogAndDisabledClock)
{
    tod_set_enabled(0);
    sky_draw_gradient(dest, &camera, &clip);
    EXPECT_EQ(dest[100 * 320 + 5], 0xEE);
    fog_set_range(FX_ONE, 10 * FX_ONE);
    clip_rect part = {10 << 16, 5 << 16, 20 << 16, 6 << 16};
    clipspan_fill_rect(&part, &clip);
    sky_draw_gradient(dest, &camera, &clip);
    EXPECT_EQ(dest[5 * 320 + 10], 235);
    EXPECT_EQ(dest[5 * 320 + 19], 235);
    EXPECT_EQ(dest[5 * 320 + 20], 0xEE);   // the right limit is exclusive
    EXPECT_EQ(dest[6 * 320 + 10], 0xEE);
    tod_set_enabled(1);
}

TEST_F(SkyDraw, StarsOnlyAtNightAndAfterTheyArePlaced)
{
    tod_set_angle(205887);
    camera.pitch = 0;
    sky_draw_stars(dest, &camera, &clip);
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(dest[i], 0xEE);   // not placed yet: all at the eye
    sky_bodies_set(nullptr, nullptr);
    // Look up so the dome is in view.
    vec3 pos = {0, 0, 0}, angles = {-90000, 0, 0};
    camera_init(&camera, &pos, &angles, 0);
    sky_draw_stars(dest, &camera, &clip);
    int stars = 0;
    for (int i = 0; i < 320 * 240; i++)
        stars += dest[i] == 123;
    EXPECT_GT(stars, 0);
    tod_set_angle(0);   // night level 0
    memset(dest, 0xEE, 320 * 240);
    sky_draw_stars(dest, &camera, &clip);
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(dest[i], 0xEE);
}

TEST_F(SkyDraw, SunDrawnByDayMoonOnlyByNight)
{
    uint8_t disc[16 * 16];
    memset(disc, 9, sizeof disc);
    tex_slot sun{};
    sun.width = sun.height = 16;
    sun.pixels = disc;
    console_reset("test");
    sky_bodies_set(nullptr, &sun);   // a moon only, at noon: nothing, no message
    sky_draw_sun_moon(dest, &camera, &clip);
    EXPECT_FALSE(logged("sprite null"));
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(dest[i], 0xEE);
    sky_bodies_set(nullptr, nullptr);
    sky_draw_sun_moon(dest, &camera, &clip);
    EXPECT_TRUE(logged("sun or moon sprite null"));
    // Look straight up at noon: the sun is overhead, in the middle of the screen.
    sky_bodies_set(&sun, nullptr);
    vec3 pos = {0, 0, 0}, angles = {-102000, 0, 0};
    camera_init(&camera, &pos, &angles, 0);
    sky_draw_sun_moon(dest, &camera, &clip);
    EXPECT_EQ(dest[120 * 320 + 160], pal_get()->shade_tables[0][0][9]);
}

TEST_F(SkyDraw, PanoramaColumnsFollowTheYaw)
{
    std::vector<uint8_t> px(1280 * 240);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 1280; x++)
            px[y * 1280 + x] = (uint8_t)(1 + x % 250);
    tex_slot t{};
    t.width = 1280;
    t.height = 240;
    t.pixels = px.data();
    sky_layer_set(0, &t, 1, 65536, 0, 0);
    sky_draw_layers(dest, &camera, &clip);
    // Right half: columns 0..159; left half: 1120..1279.
    EXPECT_EQ(dest[120 * 320 + 160], 1 + 0);
    EXPECT_EQ(dest[120 * 320 + 319], 1 + 159 % 250);
    EXPECT_EQ(dest[120 * 320 + 0], 1 + 1120 % 250);
    // A 512-wide picture repeated twice: the column a half turn away is the same.
    std::vector<uint8_t> narrow(512 * 240);
    for (int i = 0; i < 512 * 240; i++)
        narrow[i] = (uint8_t)(1 + (i % 512) % 250);
    t.width = 512;
    t.pixels = narrow.data();
    sky_layer_set(0, &t, 2, 65536, 0, 0);
    sky_draw_layers(dest, &camera, &clip);
    uint8_t ahead[320];
    memcpy(ahead, dest + 120 * 320, 320);
    camera.yaw = 205887;
    sky_draw_layers(dest, &camera, &clip);
    int same = 0;
    for (int x = 0; x < 320; x++)
        same += ahead[x] == dest[120 * 320 + x];
    EXPECT_GE(same, 300);
}

TEST_F(SkyDraw, HalfResolutionDoublesSampledTexels)
{
    std::vector<uint8_t> px(320 * 240);
    for (int i = 0; i < 320 * 240; i++)
        px[i] = (uint8_t)(1 + (i % 320) % 200);
    tex_slot t{};
    t.width = 320;
    t.height = 240;
    t.pixels = px.data();
    sky_layer_set(0, &t, 1, 65536, 0, 0);
    vga_set_option(1);
    clip_rect span = {10 << 16, 120 << 16, 14 << 16, 121 << 16};
    clipspan_fill_rect(&span, &clip);
    uint8_t cols[320];
    sky_draw_layers(dest, &camera, &clip);
    memcpy(cols, dest + 120 * 320, 320);
    EXPECT_EQ(cols[10], cols[11]);
    EXPECT_EQ(cols[12], cols[13]);
    EXPECT_EQ(cols[14], 0xEE);
    span.right = 13 << 16;
    clipspan_fill_rect(&span, &clip);
    memset(dest, 0xEE, 320 * 240);
    sky_draw_layers(dest, &camera, &clip);
    EXPECT_EQ(dest[120 * 320 + 12], cols[12]);
    EXPECT_EQ(dest[120 * 320 + 13], 0xEE);
    vga_set_option(0);
}

} // namespace
