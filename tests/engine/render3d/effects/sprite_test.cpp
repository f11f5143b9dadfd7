// Flat sprites: placement and scaling, colour key, depth test, shading and fog rows.
#include <cstring>

#include "engine/assets/texture.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/sprite.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

namespace {

struct Sprite : RasterFixture {
    uint8_t pixels[32 * 32];
    tex_slot picture{};
    clip_rect screen = {0, 0, 320 << 16, 240 << 16};
    uint8_t* dest = nullptr;

    void SetUp() override
    {
        RasterFixture::SetUp();
        for (int i = 0; i < 32 * 32; i++)
            pixels[i] = (uint8_t)(1 + i % 200);
        picture.width = 32;
        picture.height = 32;
        picture.pixels = pixels;
        dest = vga_back_buffer();
        memset(dest, 0, 320 * 240);
    }
    // Bounding box of the written (non-zero) pixels.
    void bounds(int* x0, int* y0, int* x1, int* y1)
    {
        *x0 = *y0 = 1000;
        *x1 = *y1 = -1;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (dest[y * 320 + x]) {
                    *x0 = x < *x0 ? x : *x0;
                    *y0 = y < *y0 ? y : *y0;
                    *x1 = x > *x1 ? x : *x1;
                    *y1 = y > *y1 ? y : *y1;
                }
    }
};

TEST_F(Sprite, DoubledPictureCoversItsCentredSquare)
{
    const pal_tables* pal = pal_get();
    sprite_draw_scaled(dest, 100, 50, 64, 64, &picture, -1, 0, 0, &screen, 0);
    int x0, y0, x1, y1;
    bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 68);
    EXPECT_EQ(x1, 131);
    EXPECT_EQ(y0, 18);
    EXPECT_EQ(y1, 81);
    for (int ty = 0; ty < 32; ty++)
        for (int tx = 0; tx < 32; tx++) {
            uint8_t want = pal->shade_tables[0][0][pixels[ty * 32 + tx]];
            for (int k = 0; k < 4; k++)
                ASSERT_EQ(dest[(18 + 2 * ty + k / 2) * 320 + 68 + 2 * tx + k % 2], want);
        }
}

TEST_F(Sprite, OddAndEvenWidthsStartHalfTheWidthLeft)
{
    struct {
        int w, first;
    } cases[] = {{3, 99}, {4, 98}};
    for (auto& c : cases) {
        memset(dest, 0, 320 * 240);
        sprite_draw_scaled(dest, 100, 50, c.w, c.w, &picture, -1, 0, 0, &screen, 0);
        int x0, y0, x1, y1;
        bounds(&x0, &y0, &x1, &y1);
        EXPECT_EQ(x0, c.first) << c.w;
        EXPECT_EQ(x1, c.first + c.w - 1) << c.w;
    }
}

TEST_F(Sprite, KeyDepthShadeAndFog)
{
    const pal_tables* pal = pal_get();
    memset(pixels, 0, sizeof pixels);
    pixels[0] = 7;
    // Key 0 leaves index 0 out; key -1 draws it.
    memset(dest, 0xEE, 320 * 240);
    sprite_draw_scaled(dest, 16, 16, 32, 32, &picture, 0, 0, 0, &screen, 0);
    EXPECT_EQ(dest[1], 0xEE);
    EXPECT_EQ(dest[0], pal->shade_tables[0][0][7]);
    sprite_draw_scaled(dest, 16, 16, 32, 32, &picture, -1, 0, 0, &screen, 0);
    EXPECT_EQ(dest[1], pal->shade_tables[0][0][0]);
    // Shade row 40 = class 1, level 8, then fog row 5.
    sprite_draw_scaled(dest, 16, 16, 32, 32, &picture, -1, 40, 5, &screen, 0);
    EXPECT_EQ(dest[0], pal->pal_dark_ramp[5][pal->shade_tables[1][8][7]]);
    // Depth: the sprite of inverse depth 2.0 tests 0x1000; a cell holding more hides it, an
    // equal one does not, and the buffer is never written. 32.0 tests 0xFFFF, 0 tests nothing.
    uint16_t* z = vga_depth_buffer();
    struct {
        int32_t depth;
        uint16_t cell;
        int drawn;
    } cases[] = {{0x20000, 0x1001, 0}, {0x20000, 0x1000, 1}, {32 * 65536, 0xFFFF, 1},
                 {0, 0xFFFF, 1}, {32 * 65536 - 64, 0xFFFF, 0}};
    for (auto& c : cases) {
        memset(dest, 0xEE, 320 * 240);
        z[1] = c.cell;
        sprite_draw_scaled(dest, 16, 16, 32, 32, &picture, -1, 0, 0, &screen, c.depth);
        EXPECT_EQ(dest[1] != 0xEE, c.drawn) << c.depth << " " << c.cell;
        EXPECT_EQ(z[1], c.cell);
    }
}

TEST_F(Sprite, ClipRectangleAndBlitOfNothing)
{
    clip_rect box = {70 << 16, 20 << 16, 80 << 16, 30 << 16};
    sprite_draw_scaled(dest, 100, 50, 64, 64, &picture, -1, 0, 0, &box, 0);
    int x0, y0, x1, y1;
    bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x0, 70);
    EXPECT_EQ(x1, 79);
    EXPECT_EQ(y0, 20);
    EXPECT_EQ(y1, 29);
    // A rectangle reaching off the frame is held to it.
    clip_rect huge = {-1000 << 16, -1000 << 16, 2000 << 16, 2000 << 16};
    sprite_draw_scaled(dest, 310, 230, 64, 64, &picture, -1, 0, 0, &huge, 0);
    memset(dest, 0, 320 * 240);
    tex_slot empty{};
    tex_blit(dest, 0, 0, nullptr);
    tex_blit(dest, 0, 0, &empty);
    empty.pixels = pixels;
    empty.height = 32;
    tex_blit(dest, 0, 0, &empty);
    bounds(&x0, &y0, &x1, &y1);
    EXPECT_EQ(x1, -1);
    tex_blit(dest, 5, 6, &picture);
    EXPECT_EQ(dest[6 * 320 + 5], pixels[0]);
}

} // namespace

// World sprites: drawn from the near plane on, shaded by the lights alone.
#include "engine/math/fixed.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"

namespace {

struct WorldSprite : Sprite {
    engine_camera camera;
    void SetUp() override
    {
        Sprite::SetUp();
        fx_init_trig_tables();
        fog_reset();
        vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &eye, &angles, 0);
    }
};

TEST_F(WorldSprite, NearPlaneAndLighting)
{
    const pal_tables* pal = pal_get();
    vec4 at = {0, 0, camera.near, FX_ONE};
    sprite3d_draw(dest, &at, FX_ONE / 100, FX_ONE / 100, &camera, &picture, -1, 0, nullptr,
                  &screen);
    EXPECT_NE(dest[120 * 320 + 160], 0);   // exactly at the near plane: drawn
    memset(dest, 0, 320 * 240);
    at.z = camera.near - 1;
    sprite3d_draw(dest, &at, FX_ONE / 100, FX_ONE / 100, &camera, &picture, -1, 0, nullptr,
                  &screen);
    EXPECT_EQ(dest[120 * 320 + 160], 0);
    // No lights: row 31 whatever the time of day; a light beside it brightens it.
    tod_set_enabled(1);
    tod_set_angle(0);
    at = vec4{0, 0, 4 * FX_ONE, FX_ONE};
    sprite3d_draw(dest, &at, FX_ONE, FX_ONE, &camera, &picture, -1, 0, nullptr, &screen);
    int texel = 15 * 32 + 15;   // 40 pixels wide at depth 4: 20 x 0.8 texels in, truncated
    EXPECT_EQ(dest[120 * 320 + 160], pal->shade_tables[0][31][pixels[texel]]);
    scene_light light{};
    light.position = at;
    light.radius = 4;
    sprite3d_draw(dest, &at, FX_ONE, FX_ONE, &camera, &picture, -1, 1, &light, &screen);
    EXPECT_EQ(dest[120 * 320 + 160], pal->shade_tables[0][0][pixels[texel]]);
}

} // namespace
