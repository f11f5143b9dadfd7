// wtri_frame_test.cpp -- the sample town's world triangles and terrain grass drawn from a few
// fixed views, through the octree walk and the threaded code, at day and at night: each frame
// and its depth buffer are checked against the checksums of the pictures the world stage has
// always drawn, so that work on its speed is proven to leave every pixel as it was. Since
// the fast path tests every pixel's depth, the walk and the threaded code leave the same depth.
// The walk is drawn a second time without the per-triangle corner copies, from the vertices
// themselves, and must not differ.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/draw.h"
#include "engine/render3d/world/render.h"
#include "engine/render3d/world/worldfile.h"
#include "engine/render3d/world/wtri.h"
#include "platform/dos/dosfile.h"
#include "tools/scene3d.h"
#include "tests/support/frame_hash.h"

namespace {

struct town_view {
    const char* name;
    double x, y, z, tx, ty, tz;   // eye and the point looked at, in whole units
    int hours;
    uint32_t pixels[2], depth[2];   // octree walk, threaded code (which order differently)
};

// The terrain with its grass, a building close enough to cross the near plane, the water's
// edge, a wide view over the fog at a slant, and the terrain again by night.
const town_view town_views[] = {
    {"terrain", 2.0, 2.6, -7.5, 2.0, 0.0, 1.5, 11,
     {0x40b23a8e, 0x316a68fb}, {0x31d1ada6, 0x31d1ada6}},
    {"building", -7.0, 3.0, 2.0, 0.0, 1.5, 8.0, 15,
     {0x3191bef4, 0x2f3e3e18}, {0x28c3b7a5, 0x28c3b7a5}},
    {"close to a wall", -1.0, 1.2, 5.0, 0.5, 1.0, 8.0, 15,
     {0x38473b1f, 0x38473b1f}, {0x496df224, 0x496df224}},
    {"water", 7.0, 2.0, -8.0, 12.0, -1.2, 0.0, 13,
     {0x00c2b283, 0x1afd3aa1}, {0xaecf692b, 0xaecf692b}},
    {"fog", -15.0, 2.0, -10.0, -10.0, 1.0, 6.0, 10,
     {0xf23a5d30, 0xd1a650bc}, {0x32ab8ae3, 0x32ab8ae3}},
    {"night", -4.0, 3.0, -6.0, 2.0, 0.0, 1.0, 0,
     {0x5c810d74, 0xee6b57a9}, {0x2c3806b5, 0x2c3806b5}},
};

int32_t to_fx(double v) { return (int32_t)lround(v * FX_ONE); }

TEST(WorldStageFrame, EveryPixelAsTheWorldStageHasAlwaysDrawnIt)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    static scene3d scene;
    ASSERT_TRUE(scene3d_load(&scene, ZV_SOURCE_DIR));
    foliage_init();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    tod_set_enabled(1);
    tod_set_paused(1);
    static scene_light lights[WORLD_FRAME_LIGHTS];
    world_compiled* w = world_compiled_get();
    vec3* corners = w->triangle_corners;
    ASSERT_NE(corners, nullptr);
    for (const town_view& v : town_views) {
        for (int pass = 0; pass < 3; pass++) {
            int code = pass == 1;
            const char* how[3] = {", walk", ", threaded code", ", walk from the vertices"};
            SCOPED_TRACE(testing::Message() << v.name << how[pass]);
            w->triangle_corners = pass == 2 ? nullptr : corners;
            double dx = v.tx - v.x, dy = v.ty - v.y, dz = v.tz - v.z;
            double yaw = atan2(dx, dz), pitch = -atan2(dy, sqrt(dx * dx + dz * dz));
            if (yaw < 0)
                yaw += 2 * M_PI;
            vec3 eye = {to_fx(v.x), to_fx(v.y), to_fx(v.z)};
            vec3 angles = {(int32_t)(pitch * FX_ONE), (int32_t)(yaw * FX_ONE), 0};
            camera_init(&scene.camera, &eye, &angles, 0);
            tod_set_hms(v.hours, 0, 0);
            // Twice: the second frame is drawn from the transform and light caches.
            for (int f = 0; f < 2; f++) {
                engine_timer()->frames++;
                vga_clear(0, 320 * 240);
                vga_clear_depth();
                int count = world_frame_lights(scene_get(), lights);
                if (code)
                    world_dtc_run(w, &scene.camera, &scene.target, count,
                                  lights, &scene.clip);
                else
                    world_render(w, &scene.camera, &scene.target, count,
                                 lights, &scene.clip);
            }
            uint32_t pixels = test_fnv1a(scene.target.pixels, 320 * 240);
            uint32_t depth = test_fnv1a((const uint8_t*)vga_depth_buffer(), 320 * 240 * 2);
            EXPECT_EQ(pixels, v.pixels[code]);
            EXPECT_EQ(depth, v.depth[code]);
        }
    }
    w->triangle_corners = corners;
    world_unload();
    dos_remove("WORLDS\\TOWN.ZOC");
    ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
