// World billboards: null arguments, size and texel steps, the clip spans (also a buffer whose
// rows lie outside the screen), the depth rule between billboards and against the depth
// buffer, screen-door translucency, colour keys, lights, fog and the queue's capacity.
#include <cstring>

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/billboard.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "tests/engine/render3d/effects/effects_fixture.h"

namespace {

constexpr int TEX_SLOT = 517;
constexpr uint8_t BACK = 0xEE;

struct Billboards : EffectsFixture {
    clip_span_buffer clip;
    uint8_t pixels[64 * 64];
    int mat = -1;

    void SetUp() override
    {
        RasterFixture::SetUp();
        view_from_origin(BACK);
        light_at_noon();
        clip_rect all = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&all, &clip);
        // Texel (u, v) = 1 + u + v, never the background and never 0.
        for (int v = 0; v < 64; v++)
            for (int u = 0; u < 64; u++)
                pixels[v * 64 + u] = (uint8_t)(1 + u + v);
        tex_pool(TEX_ALBEDO)[TEX_SLOT] = tex_slot{0, nullptr, 64, 64, pixels, nullptr};
        mat = mat_find_free();
        ASSERT_GE(mat, 0);
        mat_slot_reset(mat);
        ASSERT_TRUE(mat_set_name(mat, "BILLBOARD"));
        mat_get(mat)->texture = TEX_SLOT;
    }
    void TearDown() override
    {
        mat_slot_free(mat);
        tex_pool(TEX_ALBEDO)[TEX_SLOT] = tex_slot{};
        fog_reset();
        RasterFixture::TearDown();
    }
    // Camera at the origin looking down +z: depth 5 gives 32 pixels per world unit.
    scene_sprite at(int px, int py, int32_t depth, int32_t size)
    {
        scene_sprite s = {};
        s.position = vec4{(int32_t)(((int64_t)(px - 160) * depth) / 160),
                          (int32_t)(((int64_t)(120 - py) * depth) / 160), depth, FX_ONE};
        s.width = size;
        s.height = size;
        s.material = (int16_t)mat;
        return s;
    }
    void draw(const scene_sprite* s, int n = 1, int lights = 0, scene_light* list = nullptr)
    {
        sprite3d_draw_batch(fb, &camera, n, s, lights, list, &clip);
    }
    int changed()
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; i++)
            n += fb[i] != BACK;
        return n;
    }
    // Frame index of a one-pixel billboard.
    int screen(const scene_sprite& s)
    {
        vec4 view;
        vec2 p;
        camera_to_view(&camera, &s.position, &view);
        camera_project(&camera, &view, &p);
        return (p.y >> 16) * 320 + (p.x >> 16);
    }
    uint8_t shade(int level, int texel) { return pal_get()->shade_tables[0][level][texel]; }
};

TEST_F(Billboards, NullArgumentsAndEmptyCountsDrawNothing)
{
    scene_sprite s = at(160, 120, 5 * FX_ONE, FX_ONE);
    sprite3d_draw_batch(nullptr, &camera, 1, &s, 0, nullptr, &clip);
    sprite3d_draw_batch(fb, nullptr, 1, &s, 0, nullptr, &clip);
    sprite3d_draw_batch(fb, &camera, 1, nullptr, 0, nullptr, &clip);
    sprite3d_draw_batch(fb, &camera, 1, &s, 0, nullptr, nullptr);
    sprite3d_draw_batch(fb, &camera, 0, &s, 0, nullptr, &clip);
    sprite3d_draw_batch(fb, &camera, -3, &s, 0, nullptr, &clip);
    EXPECT_EQ(changed(), 0);
    draw(&s);
    EXPECT_EQ(changed(), 32 * 32);
}

TEST_F(Billboards, ThirtyTwoPixelsWideSampleEverySecondTexel)
{
    scene_sprite s = at(160, 120, 5 * FX_ONE, FX_ONE);
    draw(&s);
    // x0 = 160 - 16, y0 = 120 - 16; u and v step 2.0.
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            ASSERT_EQ(fb[(104 + y) * 320 + 144 + x], shade(0, 1 + 2 * x + 2 * y)) << x << "," << y;
    EXPECT_EQ(fb[103 * 320 + 150], BACK);
    EXPECT_EQ(fb[136 * 320 + 150], BACK);
    EXPECT_EQ(fb[120 * 320 + 143], BACK);
    EXPECT_EQ(fb[120 * 320 + 176], BACK);
}

TEST_F(Billboards, SkippedBillboardsDrawNothing)
{
    scene_sprite base = at(160, 120, 5 * FX_ONE, FX_ONE);
    struct Case {
        const char* what;
        int16_t material;
        uint16_t texture;
        int32_t depth, size;
    } cases[] = {
        {"material above the table", 800, TEX_SLOT, 5 * FX_ONE, FX_ONE},
        {"negative material", -1, TEX_SLOT, 5 * FX_ONE, FX_ONE},
        {"free material", (int16_t)(MAX_MATERIALS - 1), TEX_SLOT, 5 * FX_ONE, FX_ONE},
        {"no texture", 0, TEX_NONE, 5 * FX_ONE, FX_ONE},
        {"texture beyond the pool", 0, 600, 5 * FX_ONE, FX_ONE},
        {"empty texture slot", 0, TEX_SLOT - 1, 5 * FX_ONE, FX_ONE},
        {"behind the near plane", 0, TEX_SLOT, FX_ONE / 20, FX_ONE},
        {"below one pixel", 0, TEX_SLOT, 5 * FX_ONE, FX_ONE / 40},
    };
    for (const Case& c : cases) {
        scene_sprite s = base;
        s.position.z = c.depth;
        s.width = s.height = c.size;
        s.material = c.material == 0 ? (int16_t)mat : c.material;
        mat_get(mat)->texture = c.texture;
        draw(&s);
        EXPECT_EQ(changed(), 0) << c.what;
    }
}

TEST_F(Billboards, ClipSpansBoundEveryRowEvenWhenTheyLeaveTheScreen)
{
    // A buffer as a careless caller might leave it: rows beyond the screen, limits outside it.
    clip.top = -40;
    clip.bottom = 1000;
    for (int r = 0; r < CLIPSPAN_ROWS; r++) {
        clip.left[r] = (r % 2 ? -500 : 150) << 16;
        clip.right[r] = (r % 2 ? 5000 : 170) << 16;
    }
    scene_sprite s = at(160, 120, FX_ONE, FX_ONE);   // 160 x 160 pixels, clipped by the screen
    draw(&s);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            int inside = y >= 40 && y < 200 && x >= 80 && x < 240 &&
                         (y % 2 || (x >= 150 && x < 170));
            ASSERT_EQ(fb[y * 320 + x] != BACK, inside) << x << "," << y;
        }
    // A huge billboard right at the near plane stays on the screen.
    memset(fb, BACK, 320 * 240);
    s = at(160, 120, FX_ONE / 8, 400 * FX_ONE);
    draw(&s);
    EXPECT_EQ(changed(), 320 * 240 / 2 + 20 * 120);
}

TEST_F(Billboards, ViewportSmallerThanTheScreenClips)
{
    clip_rect small = {100 << 16, 80 << 16, 140 << 16, 110 << 16};
    clipspan_fill_rect(&small, &clip);
    scene_sprite s = at(160, 120, FX_ONE, FX_ONE);
    draw(&s);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(fb[y * 320 + x] != BACK, x >= 100 && x < 140 && y >= 80 && y < 110)
                << x << "," << y;
}

TEST_F(Billboards, DepthBufferHidesAndIsWritten)
{
    uint16_t* z = vga_depth_buffer();
    // Inverse depth of 5.0 is 0.2 = 13107; stored as 13107 >> 5 = 409.
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            z[y * 320 + x] = x < 160 ? 409 : 408;
    scene_sprite s = at(160, 120, 5 * FX_ONE, FX_ONE);
    draw(&s);
    for (int x = 144; x < 176; x++) {
        EXPECT_EQ(fb[120 * 320 + x] != BACK, x >= 160) << x;   // equal depth is not nearer
        EXPECT_EQ(z[120 * 320 + x], 409) << x;
    }
    // Billboards are not sorted: a far one queued after a near one stays behind it.
    vga_clear_depth();
    memset(fb, BACK, 320 * 240);
    scene_sprite pair[2] = {at(160, 120, 5 * FX_ONE, FX_ONE), at(160, 120, 10 * FX_ONE, 4 * FX_ONE)};
    draw(pair, 2);
    EXPECT_EQ(fb[120 * 320 + 160], shade(0, 1 + 32 + 32));
    EXPECT_EQ(fb[120 * 320 + 130], shade(0, 1 + 2 + 32));   // the far one: 64 wide from 128
}

TEST_F(Billboards, ScreenDoorTranslucencyAndColourKey)
{
    struct Case {
        uint8_t alpha;
        int drawn;
    } cases[] = {{255, 1024}, {128, 512}, {4, 64}, {0, 0}};
    for (const Case& c : cases) {
        memset(fb, BACK, 320 * 240);
        vga_clear_depth();
        mat_get(mat)->alpha = c.alpha;
        scene_sprite s = at(160, 120, 5 * FX_ONE, FX_ONE);
        draw(&s);
        EXPECT_EQ(changed(), c.drawn) << (int)c.alpha;
    }
    // Alpha 4 keeps the pixels whose dither entry is 0: row and column both multiples of 4.
    memset(fb, BACK, 320 * 240);
    vga_clear_depth();
    mat_get(mat)->alpha = 4;
    scene_sprite s = at(160, 120, 5 * FX_ONE, FX_ONE);
    draw(&s);
    EXPECT_NE(fb[104 * 320 + 144], BACK);
    EXPECT_EQ(fb[104 * 320 + 145], BACK);
    EXPECT_EQ(fb[105 * 320 + 144], BACK);
    // Texel 1 + 2x + 2y is 9 on the five pixels with x + y = 4: the key hides them.
    memset(fb, BACK, 320 * 240);
    vga_clear_depth();
    mat_get(mat)->alpha = 255;
    mat_get(mat)->color_key = 9;
    draw(&s);
    EXPECT_EQ(changed(), 1024 - 5);
    EXPECT_EQ(fb[104 * 320 + 148], BACK);
}

TEST_F(Billboards, LightsBrightenAndFogDarkens)
{
    tod_set_enabled(0);   // ambient 31: only lights brighten
    scene_sprite s = at(160, 120, 5 * FX_ONE, FX_ONE);
    draw(&s);
    EXPECT_EQ(fb[104 * 320 + 144], shade(31, 1));
    scene_light light = {};
    light.position = s.position;
    light.radius = 5;
    spot_update(&light);
    memset(fb, BACK, 320 * 240);
    vga_clear_depth();
    draw(&s, 1, 1, &light);
    EXPECT_EQ(fb[104 * 320 + 144], shade(0, 1));
    fog_set_range(FX_ONE, 10 * FX_ONE);
    int f = fog_level(5 * FX_ONE);
    ASSERT_GT(f, 0);
    memset(fb, BACK, 320 * 240);
    vga_clear_depth();
    draw(&s, 1, 1, &light);
    EXPECT_EQ(fb[104 * 320 + 144], pal_get()->pal_dark_ramp[f][shade(0, 1)]);
}

TEST_F(Billboards, TheFiveHundredThirteenthVisibleBillboardIsNotDrawn)
{
    static scene_sprite many[600];
    int n = 0;
    // One-pixel billboards on a grid; a skipped one in front does not take a queue entry.
    many[n] = at(160, 120, 5 * FX_ONE, FX_ONE);
    many[n++].material = 800;
    for (int j = 0; j < 18 && n < 600; j++)
        for (int i = 0; i < 32 && n < 600; i++)
            many[n++] = at(5 + 10 * i, 5 + 12 * j, 5 * FX_ONE, FX_ONE / 32);
    draw(many, n);
    EXPECT_EQ(changed(), 512);
    EXPECT_NE(fb[screen(many[512])], BACK);   // the 512th visible one
    EXPECT_EQ(fb[screen(many[513])], BACK);
}

} // namespace
