// render_test.cpp -- the world render: octree depth and the walk's stack, frustum culling of
// nodes, the once-per-frame brush draw, detail levels by distance, index checks on the compiled
// world, octree walk against threaded code and what threaded code that draws nothing leaves,
// the sun relight, frustum corners, and the world draw's sky-only frame, light list and entity
// switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/entity/ent.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/sky/sky.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/draw.h"
#include "engine/render3d/world/render.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wtri.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/particles.h"
#include "platform/host/host.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

namespace {

constexpr int32_t TOD_MIDNIGHT = 205887;

world_brush box_brush(int32_t cx, int32_t cy, int32_t cz, int32_t half, int type = BRUSH_BOX)
{
    world_brush b = {};
    b.type = type;
    b.centre[0] = cx;
    b.centre[1] = cy;
    b.centre[2] = cz;
    b.w = FX_ONE;
    b.half[0] = b.half[1] = b.half[2] = half;
    b.sides = 6;
    b.terrain = -1;
    for (int16_t& m : b.materials)
        m = 1;
    return b;
}

struct WorldRender : RasterFixture {
    engine_camera camera;
    render_target target{};
    clip_span_buffer clip;
    world_compiled* w = nullptr;
    scene_block* scene = nullptr;

    void SetUp() override
    {
        RasterFixture::SetUp();
        fx_init_trig_tables();
        fog_reset();
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_angle(0);
        sky_reset();
        foliage_clear();
        ent_reset_all();
        particles_clear();
        vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &eye, &angles, 0);
        target = render_target{320, 240, vga_back_buffer()};
        clip_rect full = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&full, &clip);
        w = world_compiled_get();
        world_release(w);
        scene = scene_get();
        memset(scene, 0, sizeof *scene);
        engine_timer()->frames = 100;
        world_render_stats_reset();
    }
    void TearDown() override
    {
        world_release(w);
        memset(scene, 0, sizeof *scene);
        ent_reset_all();
        RasterFixture::TearDown();
    }
    // Compiles the brushes into the one compiled world.
    void compile(const std::vector<world_brush>& brushes)
    {
        memset(scene, 0, sizeof *scene);
        scene->brush_count = (int32_t)brushes.size();
        for (size_t i = 0; i < brushes.size(); i++)
            scene->brushes[i] = brushes[i];
        ASSERT_EQ(world_compile(scene, w), 1);
        memset(scene, 0, sizeof *scene);
    }
    void place(int32_t x, int32_t y, int32_t z, int32_t yaw = 0, int32_t pitch = 0)
    {
        vec3 eye = {x, y, z}, angles = {pitch, yaw, 0};
        camera_init(&camera, &eye, &angles, 0);
    }
    void next_frame()
    {
        engine_timer()->frames++;
        world_render_stats_reset();
    }
    void clear_frame()
    {
        memset(target.pixels, 0xEE, 320 * 240);
        vga_clear_depth();
    }
};

// Edges from the root to the deepest leaf, following only children stored after their parent.
int tree_depth(const world_compiled* w, uint32_t node)
{
    int deepest = 0;
    for (int c = 0; c < w->nodes[node].child_count; c++) {
        uint32_t ci = w->nodes[node].children[c];
        if (ci > node && ci < w->node_count) {
            int d = 1 + tree_depth(w, ci);
            deepest = d > deepest ? d : deepest;
        }
    }
    return deepest;
}

// 1024 small brushes placed as nested pairs: the pair at level k sits twice its own size and
// more from its neighbour pair, on the next axis, so every upper level of the build can only
// join pairs. Every brush is a leaf of its own.
void nested_pairs(world_compiled* w)
{
    int32_t offset[10];
    int64_t extent_sum = 3 * FX_ONE / 2;   // of one brush
    for (int k = 0; k < 10; k++) {
        offset[k] = (int32_t)(extent_sum + 5 * FX_ONE);
        extent_sum += offset[k];
    }
    w->brush_count = WORLD_MAX_BRUSHES;
    for (int i = 0; i < WORLD_MAX_BRUSHES; i++) {
        int32_t at[3] = {0, 0, 0};
        for (int k = 0; k < 10; k++)
            if (i >> k & 1)
                at[k % 3] += offset[k];
        w->brushes[i] = box_brush(at[0], at[1], at[2], FX_ONE / 4);
    }
}

TEST_F(WorldRender, BuilderNeverGoesDeeperThanTheNamedDepth)
{
    struct {
        const char* layout;
        int spacing;   // whole units between brush centres; 0 for nested pairs
        int columns;
    } cases[] = {{"nested pairs", 0, 0}, {"grid", 5, 32}, {"row", 5, 1024}, {"close grid", 1, 32}};
    for (auto& c : cases) {
        world_release(w);
        if (c.spacing == 0) {
            nested_pairs(w);
        } else {
            w->brush_count = WORLD_MAX_BRUSHES;
            for (int i = 0; i < WORLD_MAX_BRUSHES; i++)
                w->brushes[i] = box_brush((i % c.columns) * c.spacing * FX_ONE, 0,
                                          (i / c.columns) * c.spacing * FX_ONE, FX_ONE / 4);
        }
        ASSERT_EQ(octree_build(w, nullptr, nullptr), 1) << c.layout;
        int d = tree_depth(w, 0);
        EXPECT_LE(d, OCTREE_MAX_DEPTH) << c.layout;
        // Nested pairs reach the bound, so it is not looser than the builder.
        if (c.spacing == 0) {
            EXPECT_EQ(d, OCTREE_MAX_DEPTH);
        }
    }
}

// A hand-made tree: every inner node has seven leaves and one inner child, which lies nearest
// the camera so that its siblings wait on the stack; the last level has eight leaves. Each leaf
// names its own brush, a small box in front of the camera.
struct FanTree {
    std::vector<octree_node> nodes;
    std::vector<uint16_t> refs;
    int leaves = 0;

    uint32_t add(int level, int depth)
    {
        uint32_t at = (uint32_t)nodes.size();
        octree_node n = {};
        for (int k = 0; k < 3; k++) {
            n.min[k] = -100 * FX_ONE;
            n.max[k] = 100 * FX_ONE;
        }
        n.min[2] = FX_ONE;
        // Nearer to the eye the deeper the node, so the inner child is always visited first.
        n.centre[2] = (40 - level) * FX_ONE;
        nodes.push_back(n);
        if (level == depth) {
            nodes[at].first_ref = (uint16_t)refs.size();
            nodes[at].ref_count = 1;
            refs.push_back((uint16_t)leaves++);
            return at;
        }
        int kids = 0;
        uint16_t children[8];
        for (int c = 0; c < 8; c++) {
            if (c == 7 && level + 1 < depth) {
                uint32_t inner = add(level + 1, depth);
                nodes[inner].centre[2] = (10 - level) * FX_ONE / 4;
                children[kids++] = (uint16_t)inner;
            } else {
                uint32_t leaf = add(depth, depth);
                nodes[leaf].centre[2] = (50 + c) * FX_ONE;
                children[kids++] = (uint16_t)leaf;
            }
        }
        memcpy(nodes[at].children, children, sizeof children);
        nodes[at].child_count = (uint8_t)kids;
        return at;
    }
    void install(world_compiled* w)
    {
        world_release(w);
        w->nodes = (octree_node*)malloc(nodes.size() * sizeof(octree_node));
        memcpy(w->nodes, nodes.data(), nodes.size() * sizeof(octree_node));
        w->node_count = (uint32_t)nodes.size();
        w->brush_refs = (uint16_t*)malloc(refs.size() * sizeof(uint16_t));
        memcpy(w->brush_refs, refs.data(), refs.size() * sizeof(uint16_t));
        w->brush_ref_count = (uint32_t)refs.size();
        w->brush_count = (uint16_t)leaves;
        for (int b = 0; b < leaves; b++)
            for (int k = 0; k < 3; k++) {
                w->brush_min[b][k] = k == 2 ? 5 * FX_ONE : -FX_ONE;
                w->brush_max[b][k] = k == 2 ? 6 * FX_ONE : FX_ONE;
            }
        w->ready = 1;
    }
};

TEST_F(WorldRender, WalkReachesEveryLeafOfTheDeepestTreeAndStaysInItsStack)
{
    struct {
        int depth;
        int all_drawn;
    } cases[] = {{1, 1}, {OCTREE_MAX_DEPTH, 1}, {OCTREE_MAX_DEPTH + 4, 0}};
    for (auto& c : cases) {
        FanTree tree;
        tree.add(0, c.depth);
        tree.install(w);
        ASSERT_EQ(tree_depth(w, 0), c.depth);
        world_frustum f;
        frustum_build(&camera, &f);
        next_frame();
        world_draw_octree(w, &camera, &target, 0, nullptr, &clip, &f);
        uint32_t drawn = world_render_stats_get().brushes;
        if (c.all_drawn)
            EXPECT_EQ(drawn, (uint32_t)tree.leaves) << c.depth;
        else
            EXPECT_LT(drawn, (uint32_t)tree.leaves) << c.depth;   // nearer children left out
        EXPECT_GT(drawn, 0u) << c.depth;
    }
}

TEST_F(WorldRender, WalkLeavesOutChildrenThatLoopOrPointPastTheNodes)
{
    // Root over eight leaves: its third child names the root itself or a node that does not
    // exist, and its first leaf is turned into an inner node naming the root.
    struct {
        const char* what;
        uint16_t bad_child;
    } cases[] = {{"itself", 0}, {"one past the end", 9}, {"far past the end", 200}};
    for (auto& c : cases) {
        FanTree tree;
        tree.add(0, 1);
        tree.nodes[0].children[2] = c.bad_child;
        tree.nodes[1].child_count = 1;   // a leaf turned inner, naming the root
        tree.nodes[1].children[0] = 0;
        tree.install(w);
        world_frustum f;
        frustum_build(&camera, &f);
        next_frame();
        world_draw_octree(w, &camera, &target, 0, nullptr, &clip, &f);
        EXPECT_EQ(world_render_stats_get().brushes, 6u) << c.what;
    }
}

TEST_F(WorldRender, NodeAboveTheFrustumPassesTheBoxTestAndFallsToThePlanes)
{
    // Camera at the origin looking along +z: at z 5 the view reaches 3.75 up, and the corner
    // box reaches 48 up. A box at y 49..51 over x -1..1, z 4..6 overlaps the corner box in x
    // and z, is above it in y, and is outside the top plane.
    compile({box_brush(0, 50 * FX_ONE, 5 * FX_ONE, FX_ONE)});
    world_frustum f;
    frustum_build(&camera, &f);
    uint8_t masks[FRUSTUM_PLANES];
    frustum_plane_masks(&f, masks);
    const octree_node& root = w->nodes[0];
    EXPECT_EQ(frustum_box_visible(&f, nullptr, root.min, root.max), 1);
    EXPECT_EQ(frustum_box_visible(&f, masks, root.min, root.max), 0);
    next_frame();
    world_draw_octree(w, &camera, &target, 0, nullptr, &clip, &f);
    EXPECT_EQ(world_render_stats_get().nodes, 0u);
    EXPECT_EQ(world_render_stats_get().triangles, 0u);

    struct {
        const char* where;
        int32_t x, y, z;
        int visible;
    } cases[] = {
        {"ahead", 0, 0, 5 * FX_ONE, 1},          {"behind", 0, 0, -5 * FX_ONE, 0},
        {"beyond far", 0, 0, 80 * FX_ONE, 0},   {"left", -20 * FX_ONE, 0, 5 * FX_ONE, 0},
        {"right", 20 * FX_ONE, 0, 5 * FX_ONE, 0}, {"below", 0, -20 * FX_ONE, 5 * FX_ONE, 0},
        {"straddling the near plane", 0, 0, 0, 1},
    };
    for (auto& c : cases) {
        const int32_t mn[3] = {c.x - FX_ONE, c.y - FX_ONE, c.z - FX_ONE};
        const int32_t mx[3] = {c.x + FX_ONE, c.y + FX_ONE, c.z + FX_ONE};
        EXPECT_EQ(frustum_box_visible(&f, masks, mn, mx), c.visible) << c.where;
    }
}

TEST_F(WorldRender, BrushOfTwoLeavesDrawnOncePerFrame)
{
    compile({box_brush(0, 0, 8 * FX_ONE, FX_ONE)});
    // Root over two leaves that both name brush 0.
    octree_node root = {}, leaf = {};
    for (int k = 0; k < 3; k++) {
        leaf.min[k] = root.min[k] = -20 * FX_ONE;
        leaf.max[k] = root.max[k] = 20 * FX_ONE;
    }
    root.child_count = 2;
    root.children[0] = 1;
    root.children[1] = 2;
    leaf.ref_count = 1;
    octree_node second = leaf;
    second.first_ref = 1;
    free(w->nodes);
    free(w->brush_refs);
    w->nodes = (octree_node*)malloc(3 * sizeof(octree_node));
    w->nodes[0] = root;
    w->nodes[1] = leaf;
    w->nodes[2] = second;
    w->node_count = 3;
    w->brush_refs = (uint16_t*)calloc(2, sizeof(uint16_t));
    w->brush_ref_count = 2;
    world_emit_dtc(w);

    for (int frame = 0; frame < 2; frame++) {
        next_frame();
        world_render(w, &camera, &target, 0, nullptr, &clip);
        EXPECT_EQ(world_render_stats_get().brushes, 1u) << frame;
        world_render_stats_reset();
        world_render(w, &camera, &target, 0, nullptr, &clip);   // same frame again
        EXPECT_EQ(world_render_stats_get().brushes, 0u) << frame;
        world_dtc_run(w, &camera, &target, 0, nullptr, &clip);
        EXPECT_EQ(world_render_stats_get().brushes, 0u) << frame;
    }
    // The threaded code in a fresh frame draws it once although two records name it.
    next_frame();
    world_dtc_run(w, &camera, &target, 0, nullptr, &clip);
    EXPECT_EQ(world_render_stats_get().brushes, 1u);
}

// The threaded code run without a camera or a target draws nothing and so stamps nothing:
// the octree walk and the code run with both later in the same frame still draw every brush.
TEST_F(WorldRender, ThreadedCodeThatDrawsNothingLeavesTheFrameItsBrushes)
{
    compile({box_brush(-3 * FX_ONE, 0, 8 * FX_ONE, FX_ONE), box_brush(3 * FX_ONE, 0, 8 * FX_ONE, FX_ONE)});
    ASSERT_NE(w->dtc_code, nullptr);
    const struct {
        int camera, target, walk;
    } cases[] = {{0, 1, 1}, {1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    for (const auto& c : cases) {
        next_frame();
        world_dtc_run(w, c.camera ? &camera : nullptr, c.target ? &target : nullptr, 0, nullptr, &clip);
        EXPECT_EQ(world_render_stats_get().brushes, 0u);
        if (c.walk)
            world_render(w, &camera, &target, 0, nullptr, &clip);
        else
            world_dtc_run(w, &camera, &target, 0, nullptr, &clip);
        EXPECT_EQ(world_render_stats_get().brushes, 2u) << c.camera << c.target << c.walk;
    }
}

// A cache written after a frame holds that frame's draw stamps; read in a later session whose
// frame counter stands at the same number, the brush is still drawn in that frame.
TEST_F(WorldRender, DrawStampsFromACacheHideNoFrame)
{
    compile({box_brush(0, 0, 8 * FX_ONE, FX_ONE)});
    next_frame();
    world_render(w, &camera, &target, 0, nullptr, &clip);
    ASSERT_EQ(world_render_stats_get().brushes, 1u);
    uint8_t* bytes = nullptr;
    size_t size = 0;
    ASSERT_EQ(zoca_serialise(w, &bytes, &size), 1);
    ASSERT_EQ(zoca_parse(w, bytes, size), 1);
    free(bytes);
    world_render_stats_reset();
    world_render(w, &camera, &target, 0, nullptr, &clip);
    EXPECT_EQ(world_render_stats_get().brushes, 1u);
}

// A flat terrain tilted so that its normal's x and y parts nearly tie: its stripes show the
// texture axes, taken across the axis of the larger part of the exact normal.
TEST_F(WorldRender, PictureOfATerrainTiltedNearATie)
{
    const char* folder = getenv("ZV_WORLD_SHOTS");
    if (!folder)
        GTEST_SKIP() << "set ZV_WORLD_SHOTS to write the picture";
    ASSERT_TRUE(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"));   // run from the repository root
    static uint8_t checker[64 * 64];
    for (int i = 0; i < 64 * 64; i++)
        checker[i] = (uint8_t)((i & 63) < 32 ? ((i / 64) < 8 ? 120 : 44) : 88);
    tex_pool(TEX_ALBEDO)[0] = tex_slot{0, nullptr, 64, 64, checker, nullptr};
    world_brush b = box_brush(0, 0, 0, 0, BRUSH_TERRAIN);
    b.half[0] = 1407179;
    b.half[2] = 1089205;
    b.rotation[0] = 167028;
    b.rotation[1] = 347795;
    b.rotation[2] = 81131;
    compile({b});
    place(0, 0, -12 * FX_ONE);
    next_frame();
    clear_frame();
    memset(target.pixels, 0, 320 * 240);
    world_render(w, &camera, &target, 0, nullptr, &clip);
    vga_flip(target.pixels);
    std::string path = std::string(folder) + "/world_terrain_near_tie.png";
    EXPECT_TRUE(headless_write_frame(path.c_str()));
    tex_pool(TEX_ALBEDO)[0] = tex_slot{};
}

TEST_F(WorldRender, DetailLevelByDistanceToTheBrushBox)
{
    compile({box_brush(0, 0, 0, 5 * FX_ONE)});
    uint32_t counts[3] = {w->lod_count[0][0], w->lod_count[0][1], w->lod_count[0][2]};
    ASSERT_NE(counts[0], counts[1]);
    ASSERT_NE(counts[1], counts[2]);
    // The box spans -5..5; the camera stands on the x axis beyond its face.
    struct {
        int32_t distance;
        int level;
    } cases[] = {{4 * FX_ONE, 0}, {4 * FX_ONE + 1, 1}, {6 * FX_ONE, 1}, {6 * FX_ONE + 1, 2},
                 {0, 0}};
    for (auto& c : cases) {
        place(-5 * FX_ONE - c.distance, 0, 0);
        next_frame();
        world_draw_brush(w, 0, &camera, &target, 0, nullptr, &clip, nullptr, nullptr);
        EXPECT_EQ(world_render_stats_get().triangles, counts[c.level]) << c.distance;
    }
}

TEST_F(WorldRender, LevelWithoutChunksOfItsOwn)
{
    compile({box_brush(0, 0, 0, 5 * FX_ONE)});
    ASSERT_NE(w->chunks, nullptr);
    ASSERT_GT(w->base_chunk_count[0], 0u);
    w->lod_chunk_count[0][1] = 0;
    w->lod_chunk_count[0][2] = 0;
    world_frustum f;
    // Looking at the box through a wide frustum, every chunk in view.
    struct {
        int32_t distance;
        uint32_t expected;
    } cases[] = {{3 * FX_ONE, w->base_count[0]},    // level 0: its own chunks
                 {5 * FX_ONE, w->lod_count[0][1]},  // level 1: its range, not the base chunks
                 {9 * FX_ONE, w->lod_count[0][2]}};
    for (auto& c : cases) {
        place(0, 0, -5 * FX_ONE - c.distance);
        camera.zoom = 8 * FX_ONE;
        camera.aspect = 8 * FX_ONE;
        frustum_build(&camera, &f);
        uint8_t masks[FRUSTUM_PLANES];
        frustum_plane_masks(&f, masks);
        next_frame();
        world_draw_brush(w, 0, &camera, &target, 0, nullptr, &clip, &f, masks);
        EXPECT_EQ(world_render_stats_get().triangles, c.expected) << c.distance;
    }
}

TEST_F(WorldRender, IndicesFromTheWorldAreCheckedBeforeUse)
{
    compile({box_brush(0, 0, 8 * FX_ONE, FX_ONE)});
    place(0, 0, 5 * FX_ONE);   // two units from the box: level 0
    world_frustum f;
    frustum_build(&camera, &f);
    uint8_t masks[FRUSTUM_PLANES];
    frustum_plane_masks(&f, masks);
    const uint32_t tris = w->triangle_count;
    struct {
        const char* what;
        void (*spoil)(world_compiled*);
        int chunked;
        uint32_t at_most;
    } cases[] = {
        {"level range past the triangles",
         [](world_compiled* x) { x->lod_first[0][0] = x->triangle_count - 2; }, 0, 2},
        {"base range at the end of the triangles",
         [](world_compiled* x) {
             x->lod_count[0][0] = 0;
             x->base_first[0] = UINT32_MAX - 1;
             x->base_count[0] = 40;
         },
         0, 0},
        {"chunk range past the chunks",
         [](world_compiled* x) {
             x->lod_chunk_first[0][0] = x->chunk_count - 1;
             x->lod_chunk_count[0][0] = 50;
         },
         1, 32},
        {"chunk naming triangles past the end",
         [](world_compiled* x) { x->chunks[x->lod_chunk_first[0][0]].first = x->triangle_count - 1; },
         1, 1},
        {"brush reference past the brushes",
         [](world_compiled* x) { x->brush_refs[0] = 7; }, 2, 0},
        {"brush reference range past the references",
         [](world_compiled* x) { x->nodes[0].first_ref = 5; }, 2, 0},
    };
    for (auto& c : cases) {
        world_release(w);
        compile({box_brush(0, 0, 8 * FX_ONE, FX_ONE)});
        c.spoil(w);
        next_frame();
        if (c.chunked == 2)
            world_draw_octree(w, &camera, &target, 0, nullptr, &clip, &f);
        else
            world_draw_brush(w, 0, &camera, &target, 0, nullptr, &clip, c.chunked ? &f : nullptr,
                             c.chunked ? masks : nullptr);
        EXPECT_LE(world_render_stats_get().triangles, c.at_most) << c.what;
        EXPECT_LE(world_render_stats_get().triangles, tris) << c.what;
    }
    next_frame();
    world_draw_brush(w, WORLD_MAX_BRUSHES + 3, &camera, &target, 0, nullptr, &clip, nullptr,
                     nullptr);
    EXPECT_EQ(world_render_stats_get().brushes, 0u);
}

// Boxes, wedges and cylinders in three rows over a flat ground, seen from a camera placed at
// (x, y, z) with yaw and pitch; the frame drawn by the octree walk and by the threaded code.
struct view_pose {
    int32_t x, y, z, yaw, pitch;
};

static void same_frame_views(WorldRender* t, const view_pose* path, int count)
{
    // Material 1, which every brush here names, draws the fixture's texture.
    tex_slot* slot = &tex_pool(TEX_ALBEDO)[0];
    *slot = tex_slot{};
    slot->width = slot->height = 64;
    slot->pixels = t->texture;
    mat_slot_reset(1);
    mat_set_name(1, "walls");
    mat_get(1)->texture = 0;
    world_tris_forget_material();
    std::vector<world_brush> brushes;
    for (int i = 0; i < 12; i++)
        brushes.push_back(box_brush((i % 4 - 2) * 5 * FX_ONE, (i / 4) * FX_ONE / 2,
                                    (4 + 4 * (i / 4)) * FX_ONE, FX_ONE / 2 + i * FX_ONE / 8,
                                    i % 3 == 1 ? BRUSH_WEDGE : (i % 3 == 2 ? BRUSH_CYLINDER : BRUSH_BOX)));
    world_brush ground = box_brush(0, -FX_ONE, 8 * FX_ONE, 0, BRUSH_TERRAIN);
    ground.half[0] = ground.half[2] = 16 * FX_ONE;
    brushes.push_back(ground);
    t->compile(brushes);
    EXPECT_GT(t->w->node_count, 1u);
    std::vector<uint8_t> walk(320 * 240), code(320 * 240);
    for (int i = 0; i < count; i++) {
        const view_pose& p = path[i];
        t->place(p.x, p.y, p.z, p.yaw, p.pitch);
        t->next_frame();
        t->clear_frame();
        world_frustum f;
        frustum_build(&t->camera, &f);
        world_draw_octree_checked(t->w, &t->camera, &t->target, 0, nullptr, &t->clip, &f);
        world_render_stats walked = world_render_stats_get();
        memcpy(walk.data(), t->target.pixels, walk.size());
        t->next_frame();
        t->clear_frame();
        world_dtc_run(t->w, &t->camera, &t->target, 0, nullptr, &t->clip);
        memcpy(code.data(), t->target.pixels, code.size());
        EXPECT_EQ(world_render_stats_get().triangles, walked.triangles) << i;
        int differ = 0, drawn = 0;
        for (size_t k = 0; k < walk.size(); k++) {
            differ += walk[k] != code[k];
            drawn += walk[k] != 0xEE;
        }
        EXPECT_EQ(differ, 0) << "view " << i;
        EXPECT_GT(drawn, 320 * 240 / 20) << "view " << i;   // the frames hold the world
    }
    mat_slot_free(1);
    *slot = tex_slot{};
    world_tris_forget_material();
}

TEST_F(WorldRender, OctreeWalkAndThreadedCodeGiveTheSameFrame)
{
    const view_pose path[] = {{0, FX_ONE, -6 * FX_ONE, 0, 0},
                              {-8 * FX_ONE, 2 * FX_ONE, 0, 40000, 10000},
                              {0, 20 * FX_ONE, 8 * FX_ONE, 0, 100000}};
    same_frame_views(this, path, 3);
}

// From behind the rows, looking down: in front-to-back order many rows of a far face hold
// nearer depths at their ends and middle and cleared pixels between them along nearer boxes'
// edges; every order must still colour those pixels.
TEST_F(WorldRender, OctreeWalkAndThreadedCodeGiveTheSameFrameFromBehind)
{
    const view_pose path[] = {{6 * FX_ONE, 3 * FX_ONE, 20 * FX_ONE, 205887, 20000}};
    same_frame_views(this, path, 1);
}

// A compiled box world whose relight state the tests read.
struct Relight : WorldRender {
    void SetUp() override
    {
        WorldRender::SetUp();
        compile({box_brush(0, 0, 8 * FX_ONE, FX_ONE)});
    }
    // The welded draw's copy of the sun light agrees with the vertices' own.
    int draw_lights_follow() const
    {
        if (!w->draw_lights || !w->draw_vertex_count)
            return 0;
        for (uint32_t j = 0; j < w->draw_vertex_count; j++)
            if (w->draw_lights[j].sun != w->vertex_sun_light[w->draw_vertices[j].source])
                return 0;
        return 1;
    }
};

TEST_F(Relight, OnlyWhenTheSunMovedMoreThan256)
{
    struct {
        int32_t stored, now;
        int relit;
    } cases[] = {{1000, 1256, 0}, {1000, 1257, 1}, {1000, 744, 0},  {1000, 743, 1},
                 {TOD_ANGLE_MAX, 0, 1}, {0, TOD_ANGLE_MAX, 1}};
    for (auto& c : cases) {
        tod_set_angle(c.stored);
        world_relight(w, c.stored);
        ASSERT_EQ(w->lit_angle, c.stored);
        tod_set_angle(c.now);
        next_frame();
        world_render(w, &camera, &target, 0, nullptr, &clip);
        EXPECT_EQ(w->lit_angle, c.relit ? c.now : c.stored) << c.stored << " -> " << c.now;
    }
}

TEST_F(Relight, FirstFrameRelightsAndSwitchingTheClockOffZeroesTheSun)
{
    ASSERT_EQ(w->lit, 0);
    for (uint32_t i = 0; i < w->vertex_count; i++)
        ASSERT_EQ(w->vertex_sun_light[i], -1);
    EXPECT_TRUE(draw_lights_follow());
    next_frame();
    world_render(w, &camera, &target, 0, nullptr, &clip);
    EXPECT_EQ(w->lit, 1);
    EXPECT_TRUE(draw_lights_follow());
    int lit_vertices = 0;
    for (uint32_t i = 0; i < w->vertex_count; i++)
        lit_vertices += w->vertex_sun_light[i] == 31;
    EXPECT_GT(lit_vertices, 0);   // the top face at noon
    tod_set_enabled(0);
    next_frame();
    world_render(w, &camera, &target, 0, nullptr, &clip);
    EXPECT_EQ(w->lit_tod_enabled, 0);
    EXPECT_EQ(w->lit, 1);
    for (uint32_t i = 0; i < w->vertex_count; i++)
        EXPECT_EQ(w->vertex_sun_light[i], 0);
    EXPECT_TRUE(draw_lights_follow());
}

TEST_F(Relight, SunAndMoonStrengthOnNormals)
{
    const int32_t s = (int32_t)(0.70710678 * FX_ONE);
    struct {
        const char* when;
        int32_t angle;
        vec3 normal;
        int32_t light;
    } cases[] = {
        {"noon, up", 0, {0, FX_ONE, 0}, 31},
        {"noon, wall", 0, {FX_ONE, 0, 0}, 0},
        {"noon, down", 0, {0, -FX_ONE, 0}, 0},
        {"noon, slope", 0, {0, s, s}, 21},
        // The tables truncate: midnight's entry is one short of the half turn, its cosine
        // -65535, so a floor gets 4.99 of the moon's 5, kept as 4.
        {"midnight, up", TOD_MIDNIGHT, {0, FX_ONE, 0}, 4},
        {"half turn, up", TOD_MIDNIGHT + 1, {0, FX_ONE, 0}, 5},
        {"half turn, down", TOD_MIDNIGHT + 1, {0, -FX_ONE, 0}, 0},
        {"quarter turn, facing the sun", 102944, {-FX_ONE, 0, 0}, 31},
        {"quarter turn, away from it", 102944, {FX_ONE, 0, 0}, 0},
    };
    for (auto& c : cases) {
        for (uint32_t i = 0; i < w->vertex_count; i++)
            w->vertex_normals[i] = c.normal;
        world_relight(w, c.angle);
        EXPECT_EQ(w->vertex_sun_light[0], c.light) << c.when;
    }
}

TEST_F(WorldRender, FrustumCornersWithFarAndNearOutOfRange)
{
    struct {
        int32_t near, far;
        int32_t box_min_z, box_max_z, near_d;
    } cases[] = {
        {6553, 64 * FX_ONE, 6553, 64 * FX_ONE, -6553},
        {6553, 0, 6553, 64 * FX_ONE, -6553},
        {6553, 100 * FX_ONE, 6553, 64 * FX_ONE, -6553},
        {6553, 10 * FX_ONE, 6553, 10 * FX_ONE, -6553},
        {0, 10 * FX_ONE, 8192, 10 * FX_ONE, 0},   // corners at 0.125, the plane at the eye
    };
    for (auto& c : cases) {
        camera.near = c.near;
        camera.far = c.far;
        world_frustum f;
        frustum_build(&camera, &f);
        EXPECT_EQ(f.box_min[2], c.box_min_z) << c.near << " " << c.far;
        EXPECT_EQ(f.box_max[2], c.box_max_z) << c.near << " " << c.far;
        EXPECT_EQ(f.plane[FRUSTUM_NEAR][3], c.near_d) << c.near;
        // Half-width k x distance and half-height a x distance at the far corners.
        int32_t far = c.box_max_z;
        EXPECT_EQ(f.box_max[0], far) << c.far;
        EXPECT_EQ(f.box_max[1], (int32_t)(((int64_t)camera.aspect * far) >> 16)) << c.far;
    }
}

TEST_F(WorldRender, WithoutAWorldOnlyTheSkyIsDrawn)
{
    tod_set_angle(TOD_MIDNIGHT);   // stars and moon too
    std::vector<uint8_t> sky(320 * 240);
    clear_frame();
    uint8_t* dest = target.pixels;
    sky_draw_gradient(dest, &camera, &clip);
    sky_draw_stars(dest, &camera, &clip);
    sky_draw_sun_moon(dest, &camera, &clip);
    sky_draw_layers(dest, &camera, &clip);
    memcpy(sky.data(), dest, sky.size());
    int depth = clipspan_depth();
    clear_frame();
    world_draw(&camera, &target, nullptr);
    EXPECT_EQ(clipspan_depth(), depth);
    EXPECT_TRUE(memcmp(sky.data(), dest, sky.size()) == 0);
    // The full-screen viewport reaches the last row and column.
    EXPECT_NE(dest[239 * 320 + 319], 0xEE);
    EXPECT_NE(dest[0], 0xEE);
}

TEST_F(WorldRender, ViewportClipsTheFrame)
{
    clear_frame();
    clip_rect view = {10 * FX_ONE, 20 * FX_ONE, 99 * FX_ONE, 119 * FX_ONE};
    world_draw(&camera, &target, &view);
    const uint8_t* p = target.pixels;
    EXPECT_NE(p[20 * 320 + 10], 0xEE);
    EXPECT_NE(p[119 * 320 + 99], 0xEE);
    EXPECT_EQ(p[19 * 320 + 50], 0xEE);
    EXPECT_EQ(p[120 * 320 + 50], 0xEE);
    EXPECT_EQ(p[60 * 320 + 9], 0xEE);
    EXPECT_EQ(p[60 * 320 + 100], 0xEE);
}

TEST_F(WorldRender, FrameLightsSceneFirstThenEntities)
{
    scene->light_count = SCENE_MAX_LIGHTS;
    for (int i = 0; i < SCENE_MAX_LIGHTS; i++)
        scene->lights[i].radius = i + 1;
    for (int i = 0; i < MAX_ENTITIES; i++) {
        vec4 at = {i * FX_ONE, 0, 0, FX_ONE};
        int e = ent_spawn(1, &at, ENT_LIGHT);
        ASSERT_GE(e, 0);
        ent_set_light(e, 1000 + i);
    }
    static scene_light out[WORLD_FRAME_LIGHTS];
    ASSERT_EQ(world_frame_lights(scene, out), WORLD_FRAME_LIGHTS);
    EXPECT_EQ(WORLD_FRAME_LIGHTS, 544);
    for (int i = 0; i < SCENE_MAX_LIGHTS; i++)
        ASSERT_EQ(out[i].radius, i + 1);
    for (int i = 0; i < MAX_ENTITIES; i++) {
        EXPECT_EQ(out[SCENE_MAX_LIGHTS + i].radius, 1000 + i);
        EXPECT_EQ(out[SCENE_MAX_LIGHTS + i].position.x, i * FX_ONE);
    }
    struct {
        int32_t scene_lights;
        int expected;
    } counts[] = {{0, 32}, {-4, 32}, {3, 35}, {SCENE_MAX_LIGHTS + 40, 544}};
    for (auto& c : counts) {
        scene->light_count = c.scene_lights;
        EXPECT_EQ(world_frame_lights(scene, out), c.expected) << c.scene_lights;
    }
}

TEST_F(WorldRender, NegativeEntityCountSkipsOnlyTheEntityPass)
{
    // A square mesh with its own texture, 4 units ahead.
    static vec4 vertices[4] = {{-FX_ONE, -FX_ONE, 0, FX_ONE}, {FX_ONE, -FX_ONE, 0, FX_ONE},
                               {-FX_ONE, FX_ONE, 0, FX_ONE}, {FX_ONE, FX_ONE, 0, FX_ONE}};
    static uint16_t indices[6] = {0, 2, 1, 1, 2, 3};
    static int32_t uvs[8] = {0, 0, 63 * FX_ONE, 0, 0, 63 * FX_ONE, 63 * FX_ONE, 63 * FX_ONE};
    static zms_submesh sub = {0, 6, 0, 0};
    static zms_mesh mesh;
    memset(&mesh, 0, sizeof mesh);
    mesh.vertex_count = 4;
    mesh.index_count = 6;
    mesh.submesh_count = 1;
    mesh.vertices = vertices;
    mesh.indices = indices;
    mesh.uvs = uvs;
    mesh.submeshes = &sub;
    mesh.tex_pixels[0] = texture;
    mesh.tex_side[0] = 64;
    mesh.tex_count = 1;
    mat4_identity(&mesh.transform);
    mesh.scale = FX_ONE;

    trimesh_set_cull_mode(0);
    std::vector<uint8_t> none(320 * 240), with(320 * 240), skipped(320 * 240);
    clear_frame();
    world_draw(&camera, &target, nullptr);
    memcpy(none.data(), target.pixels, none.size());
    vec4 at = {0, 0, 4 * FX_ONE, FX_ONE};
    int e = ent_spawn(1, &at, ENT_MESH);
    ASSERT_GE(e, 0);
    ent_set_mesh(e, &mesh, FX_ONE);
    clear_frame();
    world_draw(&camera, &target, nullptr);
    memcpy(with.data(), target.pixels, with.size());
    scene->entity_count = -1;
    clear_frame();
    world_draw(&camera, &target, nullptr);
    memcpy(skipped.data(), target.pixels, skipped.size());
    EXPECT_FALSE(with == none);
    EXPECT_TRUE(skipped == none);
}

} // namespace
