// foliage_draw_test.cpp -- drawing foliage: trees as meshes near and impostors far with the
// switch's hysteresis, the impostor and bush fades, the distance table, occlusion by drawn
// depth, the cull mode put back, nothing drawn without a camera or target, and fixed mixed
// and lit frames whose pixels and depth must not change.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>
#include <unistd.h>

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_draw.h"
#include "engine/render3d/foliage/foliage_kind.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "platform/dos/dosfile.h"
#include "tests/engine/render3d/raster/raster_fixture.h"
#include "tests/support/frame_hash.h"

namespace {

constexpr int PINE = FOLIAGE_FALLBACK_TREE;

struct FoliageDraw : RasterFixture {
    char saved_cwd[PATH_MAX];
    engine_camera camera;
    render_target target{};
    clip_span_buffer clip;
    foliage_distances saved_distances;

    void SetUp() override
    {
        RasterFixture::SetUp();
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_TRUE(dos_set_tree(ZV_SOURCE_DIR));
        ASSERT_EQ(chdir(ZV_SOURCE_DIR "/samples"), 0);
        fx_init_trig_tables();
        console_reset("test");
        fog_reset();
        tod_set_enabled(1);
        tod_set_angle(0);
        tex_manager_init();
        mat_manager_init();
        memset(scene_get(), 0, sizeof(scene_block));
        foliage_free();
        foliage_init();
        saved_distances = *foliage_distance_table();
        vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &eye, &angles, 0);
        target = render_target{320, 240, vga_back_buffer()};
        clip_rect full = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&full, &clip);
        memset(target.pixels, 0xEE, 320 * 240);
        vga_clear_depth();
    }
    void TearDown() override
    {
        *foliage_distance_table() = saved_distances;
        foliage_clear();
        foliage_free();
        mat_free_names();
        tex_manager_free();
        ASSERT_EQ(chdir(saved_cwd), 0);
        RasterFixture::TearDown();
    }
    // One plant straight ahead of the camera at distance d, its base level with the eye.
    void place(foliage_inst* table, uint8_t flags, int kind, double d)
    {
        foliage_clear();
        table[0] = {};
        table[0].z = (int32_t)(d * FX_ONE);
        table[0].kind = (int16_t)kind;
        table[0].scale = FX_ONE;
        table[0].flags = flags;
        foliage_build_grid();
    }
    void tree(double d) { place(foliage_trees(), FOLIAGE_USED, PINE, d); }
    // Moves the lone tree without touching its impostor state.
    void move_tree(double d)
    {
        foliage_trees()[0].z = (int32_t)(d * FX_ONE);
        foliage_build_grid();
    }
    int impostors()
    {
        int n = 0;
        foliage_draw_impostors(&n);
        return n;
    }
    void draw() { foliage_draw(&camera, &target, 0, nullptr, &clip); }
};

TEST_F(FoliageDraw, NearTreeIsAMeshFarTreeAnImpostor)
{
    tree(20);
    draw();
    EXPECT_EQ(foliage_draw_meshes(), 1);
    EXPECT_EQ(impostors(), 0);
    int drawn = 0;
    for (int i = 0; i < 320 * 240; i++)
        drawn += target.pixels[i] != 0xEE;
    EXPECT_GT(drawn, 100);
    const foliage_kind* kd = foliage_kind_get(FOLIAGE_TREE_FAMILY, PINE);
    ASSERT_EQ(kd->loaded, 1);
    ASSERT_GE(kd->impostor, 0);

    move_tree(100);
    draw();
    EXPECT_EQ(foliage_draw_meshes(), 0);
    int n = 0;
    const scene_sprite* b = foliage_draw_impostors(&n);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(b[0].material, kd->impostor);
    EXPECT_EQ(b[0].position.z, 100 * FX_ONE);
    const foliage_inst* t = &foliage_trees()[0];
    EXPECT_NEAR(b[0].height / 65536.0, t->height / 65536.0 * 1.0847, 0.001);
    EXPECT_NEAR(b[0].position.y / 65536.0, b[0].height / 131072.0, 0.001);   // standing on its base
}

TEST_F(FoliageDraw, SwitchDistanceHasHysteresis)
{
    struct Step {
        double d;
        int mesh;
    };
    // From far to near and back: between 50.6 and 55 the previous choice stays.
    const Step steps[] = {{100, 0}, {52, 0}, {56, 0}, {50, 1}, {52, 1}, {54.9, 1}, {56, 0}, {52, 0}};
    tree(steps[0].d);
    for (const Step& s : steps) {
        move_tree(s.d);
        draw();
        EXPECT_EQ(foliage_draw_meshes(), s.mesh) << s.d;
        EXPECT_EQ(impostors(), 1 - s.mesh) << s.d;
    }
}

TEST_F(FoliageDraw, ImpostorsFadeBeforeTheFarthestDistance)
{
    tree(145.6);   // half way through the band 131.2..160
    draw();
    int n = 0;
    const scene_sprite* b = foliage_draw_impostors(&n);
    ASSERT_EQ(n, 1);
    const foliage_kind* kd = foliage_kind_get(FOLIAGE_TREE_FAMILY, PINE);
    const foliage_inst* t = &foliage_trees()[0];
    double full = kd->width / 65536.0 * (t->draw_scale / 65536.0);
    EXPECT_NEAR(b[0].width / 65536.0, full * 0.54235, 0.002);
    move_tree(159.9);
    draw();
    EXPECT_EQ(impostors(), 0);
    EXPECT_EQ(foliage_draw_meshes(), 0);
    // Without an impostor a far tree is not drawn at all.
    foliage_kind_get(FOLIAGE_TREE_FAMILY, PINE)->impostor = -1;
    move_tree(100);
    draw();
    EXPECT_EQ(impostors() + foliage_draw_meshes(), 0);
}

TEST_F(FoliageDraw, BushesShrinkAwayAtTheirDistance)
{
    struct Case {
        double d;
        int drawn;
        double scale;   // of the draw scale
    };
    const Case cases[] = {{20, 1, 1.0}, {44, 1, 0.022}, {44.5, 0, 0}, {45, 0, 0}};
    for (const Case& c : cases) {
        place(foliage_bushes(), FOLIAGE_USED | FOLIAGE_BUSH, 0, c.d);
        draw();
        EXPECT_EQ(foliage_draw_meshes(), c.drawn) << c.d;
        if (c.drawn) {
            const foliage_kind* kd = foliage_kind_get(FOLIAGE_BUSH_FAMILY, 0);
            EXPECT_NEAR((double)kd->mesh.scale / foliage_bushes()[0].draw_scale, c.scale, 0.002) << c.d;
        }
    }
}

TEST_F(FoliageDraw, LongTreeMeshDistanceDrawsMeshesWithinTheImpostorReach)
{
    foliage_distance_table()->tree_mesh = 200 * FX_ONE;
    tree(100);
    draw();
    EXPECT_EQ(foliage_draw_meshes(), 1);
    EXPECT_EQ(impostors(), 0);
    // Cells are still gathered only within the impostor distance.
    move_tree(170);
    draw();
    EXPECT_EQ(foliage_draw_meshes() + impostors(), 0);
}

TEST_F(FoliageDraw, PlantsOutsideTheViewAreSkipped)
{
    struct Case {
        double x, z;
        int drawn;
    };
    // The camera looks along +z with a 90-degree horizontal field.
    const Case cases[] = {{0, 20, 1}, {0, -20, 0}, {30, 20, 0}, {-30, 20, 0}, {15, 20, 1}};
    for (const Case& c : cases) {
        tree(c.z);
        foliage_trees()[0].x = (int32_t)(c.x * FX_ONE);
        foliage_build_grid();
        draw();
        EXPECT_EQ(foliage_draw_meshes(), c.drawn) << c.x << "," << c.z;
    }
}

TEST_F(FoliageDraw, DrawnDepthHidesPlantsBehindIt)
{
    tree(20);
    uint16_t* depth = vga_depth_buffer();
    ASSERT_NE(depth, nullptr);
    for (int i = 0; i < 320 * 240; i++)
        depth[i] = 0xFFFF;   // something right in front of the camera everywhere
    draw();
    EXPECT_EQ(foliage_draw_meshes(), 0);
    vga_clear_depth();
    draw();
    EXPECT_EQ(foliage_draw_meshes(), 1);
}

TEST_F(FoliageDraw, CullModeRestoredAndNothingWithoutCameraOrTarget)
{
    tree(20);
    for (uint32_t mode : {1u, 2u}) {
        trimesh_set_cull_mode(mode);
        draw();
        EXPECT_EQ(trimesh_get_cull_mode(), mode);
    }
    memset(target.pixels, 0xEE, 320 * 240);
    foliage_draw(nullptr, &target, 0, nullptr, &clip);
    EXPECT_EQ(foliage_draw_meshes(), 0);
    foliage_draw(&camera, nullptr, 0, nullptr, &clip);
    EXPECT_EQ(foliage_draw_meshes(), 0);
    for (int i = 0; i < 320 * 240; i++)
        ASSERT_EQ(target.pixels[i], 0xEE);
}

// A family's share of a fixed scatter: count plants of the listed kinds within reach ahead.
struct Family {
    foliage_inst* table;
    int count, reach;
    uint8_t flags;
    std::vector<int> kinds;
};

// Plants ahead of the camera, spread wider with distance, from a fixed random sequence.
static void scatter(const std::vector<Family>& families, uint32_t seed)
{
    foliage_clear();
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 8) % (uint32_t)range);
    };
    for (const Family& f : families)
        for (int i = 0; i < f.count; i++) {
            foliage_inst* p = &f.table[i];
            *p = {};
            int z = 2 + next(f.reach);
            p->x = (next(2 * z + 8) - z - 4) * FX_ONE + next(FX_ONE);
            p->z = z * FX_ONE + next(FX_ONE);
            p->y = next(FX_ONE) - FX_ONE / 2;
            p->kind = (int16_t)f.kinds[next((int)f.kinds.size())];
            p->yaw = (int16_t)next(360);
            p->scale = FX_ONE / 2 + next(FX_ONE);
            p->flags = f.flags;
        }
    foliage_build_grid();
}

TEST_F(FoliageDraw, MixedFrameDrawsTheSamePixelsAndDepth)
{
    // A fixed scatter of trees near and far, bushes and grass, some at the edges of the view and
    // some behind one another, seen from a raised camera looking down a little.
    const std::vector<int> four = {0, 1, 2, 3};
    scatter({{foliage_trees(), 60, 170, FOLIAGE_USED, four},
             {foliage_bushes(), 80, 48, FOLIAGE_USED | FOLIAGE_BUSH, four},
             {foliage_grass(), 240, 38, FOLIAGE_USED | FOLIAGE_GRASS, four}},
            12345u);
    vec3 eye = {0, 3 * FX_ONE, 0}, angles = {(int32_t)(0.12 * FX_ONE), 0, 0};
    camera_init(&camera, &eye, &angles, 0);
    // Two frames: the second, a little to the side, keeps the first frame's impostor choices.
    draw();
    EXPECT_GT(foliage_draw_meshes(), 20);
    EXPECT_GT(impostors(), 1);
    EXPECT_EQ(test_frame_depth_hash(target.pixels), 246159927u);
    memset(target.pixels, 0xEE, 320 * 240);
    vga_clear_depth();
    eye.x = FX_ONE / 3;
    camera_init(&camera, &eye, &angles, 0);
    draw();
    EXPECT_EQ(test_frame_depth_hash(target.pixels), 727445467u);
}

TEST_F(FoliageDraw, LitFrameOfEveryKindDrawsTheSamePixelsAndDepth)
{
    // Every sample kind by afternoon sun, a point light and a spot light whose direction is
    // worked out on first use, seen from eye height through a clip rectangle smaller than the
    // screen: plants reach through the near plane and past every edge.
    scatter({{foliage_trees(), 70, 150, FOLIAGE_USED, {0, PINE}},
             {foliage_bushes(), 90, 46, FOLIAGE_USED | FOLIAGE_BUSH, {0, 1, 2, 3, 4, 5, 6, 7}},
             {foliage_grass(), 260, 37, FOLIAGE_USED | FOLIAGE_GRASS, {0, 5}}},
            777u);
    tod_set_hms(14, 0, 0);
    scene_light lights[2] = {};
    lights[0].position = vec4{2 * FX_ONE, 3 * FX_ONE, 8 * FX_ONE, FX_ONE};
    lights[0].radius = 10;
    lights[0].colour_class = 1;
    lights[1].position = vec4{-4 * FX_ONE, 6 * FX_ONE, 14 * FX_ONE, FX_ONE};
    lights[1].radius = 16;
    lights[1].colour_class = 2;
    lights[1].cone_inner = 25;
    lights[1].cone_outer = 45;
    lights[1].spot_pitch = -60;
    lights[1].spot_yaw = 10;
    clip_rect inset = {9 << 16, 7 << 16, 306 << 16, 229 << 16};
    clipspan_fill_rect(&inset, &clip);
    uint32_t hashes[3];
    const vec3 eyes[3] = {{0, (int32_t)(1.2 * FX_ONE), 0},
                          {FX_ONE / 2, (int32_t)(1.4 * FX_ONE), 2 * FX_ONE},
                          {-FX_ONE, 2 * FX_ONE, -3 * FX_ONE}};
    for (int i = 0; i < 3; i++) {
        memset(target.pixels, 0xEE, 320 * 240);
        vga_clear_depth();
        vec3 angles = {(int32_t)(0.05 * FX_ONE), (int32_t)((i - 1) * 0.2 * FX_ONE), 0};
        camera_init(&camera, &eyes[i], &angles, 0);
        foliage_draw(&camera, &target, 2, lights, &clip);
        EXPECT_GT(foliage_draw_meshes(), 40) << i;
        hashes[i] = test_frame_depth_hash(target.pixels);
    }
    EXPECT_NE(lights[1].spot_dir.y, 0);
    EXPECT_GT(impostors(), 1);
    EXPECT_EQ(hashes[0], 1165870550u);
    EXPECT_EQ(hashes[1], 262179377u);
    EXPECT_EQ(hashes[2], 2588368101u);
}

} // namespace
