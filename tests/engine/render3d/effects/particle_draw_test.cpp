// Particle drawing: the sky-lit base level, colours over a particle's life, fire colours of
// sparks, streak points, the depth rule and billboards kept out of the point lists.
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/particle_draw.h"
#include "engine/render3d/sky/tod.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/particles.h"
#include "tests/engine/render3d/effects/effects_fixture.h"

namespace {

// Draws particles into a framebuffer that starts filled with 0xEE, seen from the origin with noon
// lighting, and checks the pixel at the screen centre, where a particle at depth 5 on the view
// axis lands. spawn writes a slot of the particle array directly: it zeroes the slot, then sets
// kind, colour range, age and lifetime, and marks it alive. draw renders every live particle
// through the full 320 by 240 viewport with no lights. Most expectations read shade row 0, the
// noon level, at the expected palette index.
struct Particles : EffectsFixture {
    clip_rect viewport = {0, 0, 320 << 16, 240 << 16};

    void SetUp() override
    {
        RasterFixture::SetUp();
        view_from_origin(0xEE);
        light_at_noon();
        particles_clear();
    }
    void TearDown() override
    {
        particles_clear();
        RasterFixture::TearDown();
    }
    particle* spawn(int slot, int kind, int start, int end, int32_t age, int32_t life)
    {
        particle* p = &particles_get()[slot];
        // Zeroing first means velocity and any other unset field start at 0, even when a slot is
        // reused after an earlier test.
        memset(p, 0, sizeof *p);
        p->position = vec4{0, 0, 5 * FX_ONE, FX_ONE};
        p->kind = (uint8_t)kind;
        p->colour_start = (uint8_t)start;
        p->colour_end = (uint8_t)end;
        p->age = age;
        p->lifetime = life;
        p->sprite = -1;
        p->alive = 1;
        return p;
    }
    uint8_t centre() { return fb[120 * 320 + 160]; }
    void draw() { particles_draw(fb, &camera, 0, nullptr, &viewport); }
};

TEST_F(Particles, ColoursOverALifeAtNoon)
{
    const pal_tables* pal = pal_get();
    struct {
        int kind, start, end;
        int32_t age, life;
        int index;
    } cases[] = {
        {0, 10, 20, FX_ONE / 2, FX_ONE, 15},   // k = 128
        {0, 20, 10, FX_ONE / 2, FX_ONE, 15},   // -1280 / 256 truncates to -5
        {5, 10, 20, FX_ONE / 2, FX_ONE, 10},   // flat colour keeps its start
        {3, 10, 20, 3 * FX_ONE / 4, FX_ONE, 12},
        {3, 10, 20, FX_ONE, FX_ONE, 4},
        {3, 10, 20, 0, 0, 10},
    };
    // Each case clears the particles, the framebuffer and the depth buffer, because a point
    // already on the centre pixel would keep the new one from showing.
    for (auto& c : cases) {
        particles_clear();
        memset(fb, 0xEE, 320 * 240);
        vga_clear_depth();
        spawn(0, c.kind, c.start, c.end, c.age, c.life);
        draw();
        // The index moves from start towards end by age over life: at half life, 10 + (10 x 128 >>
        // 8) = 15.
        EXPECT_EQ(centre(), pal->shade_tables[0][0][c.index]) << c.kind << " " << c.start;
    }
}

TEST_F(Particles, DisabledClockUsesTheAmbientLevel)
{
    tod_set_enabled(0);   // ambient 31
    spawn(0, 5, 10, 10, 0, FX_ONE);
    draw();
    EXPECT_EQ(centre(), pal_get()->shade_tables[0][31][10]);
}

TEST_F(Particles, StreakOfTwentyPixelsIsNinePoints)
{
    particle* p = spawn(0, 4, 10, 10, 0, FX_ONE);
    p->velocity.x = -2049220;   // tail 0.625 units right at depth 5: 20 pixels
    draw();
    // Nine points over 20 pixels fall every 2.5 pixels, truncated to whole pixels.
    int want[9] = {0, 2, 5, 7, 10, 12, 15, 17, 20};
    int drawn = 0;
    for (int x = 150; x < 190; x++)
        drawn += fb[120 * 320 + x] != 0xEE;
    EXPECT_EQ(drawn, 9);
    for (int off : want)
        EXPECT_NE(fb[120 * 320 + 160 + off], 0xEE) << off;
    // A tail in front of the near plane leaves the head alone.
    memset(fb, 0xEE, 320 * 240);
    vga_clear_depth();
    p->velocity = vec3{0, 0, 400 * FX_ONE};
    draw();
    drawn = 0;
    for (int i = 0; i < 320 * 240; i++)
        drawn += fb[i] != 0xEE;
    EXPECT_EQ(drawn, 1);
}

TEST_F(Particles, FirstPointOnAPixelStaysAndNearerDepthHides)
{
    const pal_tables* pal = pal_get();
    spawn(0, 5, 10, 10, 0, FX_ONE);
    spawn(1, 5, 30, 30, 0, FX_ONE);
    draw();
    // Both particles hit the centre pixel, and slot 0's colour 10 wins over slot 1's colour 30.
    EXPECT_EQ(centre(), pal->shade_tables[0][0][10]);
    memset(fb, 0xEE, 320 * 240);
    uint16_t* z = vga_depth_buffer();
    // A depth cell of 0xFFFF is nearer than any particle, so the redraw leaves the pixel
    // untouched.
    z[120 * 320 + 160] = 0xFFFF;
    draw();
    EXPECT_EQ(centre(), 0xEE);
}

TEST_F(Particles, MaterialParticlesBecomeBillboardsNotPoints)
{
    particle* p = spawn(0, 2, 10, 10, 0, FX_ONE);
    p->sprite = 3;
    draw();
    // With a sprite index, kind 2 goes to the billboard path and plots no point at the centre.
    EXPECT_EQ(centre(), 0xEE);
    p->kind = 5;   // flat points are always plotted
    draw();
    EXPECT_NE(centre(), 0xEE);
}

} // namespace
