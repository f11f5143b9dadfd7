// The raster benchmark's scene drawn whole: the sample meshes on the grass floor, lit by two
// coloured lights and fogged, with world sprites, particles and the layered sky. The frame
// and its depth buffer are checked against the checksums of the pictures the renderer has
// always drawn, with the specialised and the plain span loops, so that work on the
// renderer's speed is proven to leave every pixel as it was. (Taken again once the fast path
// stopped skipping rows on three nearer stored depths: 2 to 9 pixels a frame, each nearer.)
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/engine.h"
#include "tools/scene3d.h"
#include "tests/support/frame_hash.h"

namespace {

struct frame_case {
    const char* name;
    int hours, minutes;
    vec3 eye, angles;
    int frames;          // particles move on between frames; the last one is checked
    uint32_t pixels[2];  // patched loops, plain loops (which draw no normal maps)
    uint32_t depth;
};

// The benchmark's view at its hour, then the sun high, dusk and the moon; and a view from
// low among the meshes, turned, so that triangles cross the near plane and every screen edge.
const frame_case frame_cases[] = {
    {"bench 17:00", 17, 0, {0, 2 * FX_ONE, -4 * FX_ONE}, {10000, 0, 0}, 3,
     {0x8cc92b22, 0x85f952c4}, 0x00aeb7c3},
    {"noon", 12, 0, {0, 2 * FX_ONE, -4 * FX_ONE}, {10000, 0, 0}, 1,
     {0xbb83dac7, 0x5d0314fa}, 0xeaa7a3a1},
    {"dusk 18:30", 18, 30, {0, 2 * FX_ONE, -4 * FX_ONE}, {10000, 0, 0}, 1,
     {0xdfc7be89, 0x34d52e30}, 0xeaa7a3a1},
    {"midnight", 0, 0, {0, 2 * FX_ONE, -4 * FX_ONE}, {10000, 0, 0}, 1,
     {0xe485874d, 0x0df9f0e6}, 0xeaa7a3a1},
    {"among the meshes", 15, 0, {FX_ONE / 2, FX_ONE / 2, 3 * FX_ONE}, {2000, 7000, 0}, 2,
     {0x8d80bae9, 0x30c3ac43}, 0xf2a0f40e},
};

TEST(SceneFrame, EveryPixelAsTheRendererHasAlwaysDrawnIt)
{
    static scene3d scene;
    ASSERT_TRUE(scene3d_load(&scene, ZV_SOURCE_DIR));
    for (const frame_case& c : frame_cases) {
        for (int plain = 0; plain < 2; plain++) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (plain ? ", plain loops" : ", patched loops"));
            engine_set_nojit(plain);
            particles_clear();
            particles_seed(7);
            tod_set_enabled(1);
            tod_set_paused(1);
            tod_set_hms(c.hours, c.minutes, 0);
            camera_init(&scene.camera, &c.eye, &c.angles, 0);
            uint8_t* dest = scene.target.pixels;
            for (int f = 0; f < c.frames; f++) {
                vga_clear(0, 320 * 240);
                vga_clear_depth();
                fog_reset();
                scene3d_draw_sky(&scene);
                fog_set_range(2 * FX_ONE, 24 * FX_ONE);
                scene3d_draw_meshes(&scene, 12);
                scene3d_draw_sprites(&scene);
                scene3d_particles(FX_ONE / 60);
                particles_draw(dest, &scene.camera, SCENE3D_LIGHTS, scene.lights, &scene.viewport);
            }
            uint32_t pixels = test_fnv1a(dest, 320 * 240);
            uint32_t depth = test_fnv1a((const uint8_t*)vga_depth_buffer(), 320 * 240 * 2);
            EXPECT_EQ(pixels, c.pixels[plain]);
            EXPECT_EQ(depth, c.depth);
        }
    }
    engine_set_nojit(0);
    fog_reset();
}

}  // namespace
