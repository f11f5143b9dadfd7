// foliage_place_test.cpp -- placement over the ground: the probe over compiled triangles and
// scene heightmaps, the seeded scatter with its limits and capacities, paint, erase and the
// re-seating after a compile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_kind.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "tests/support/asset_tree.h"

namespace {

// An empty game folder (no kind meshes) with hand-made ground.
struct Placement : AssetTree {
    std::vector<uint8_t> map;
    vec4 positions[3];
    world_triangle triangle;

    void SetUp() override
    {
        AssetTree::SetUp();
        fx_init_trig_tables();
        memset(scene_get(), 0, sizeof(scene_block));
        foliage_free();
        foliage_init();
        foliage_scatter_defaults(foliage_params());
    }
    void TearDown() override
    {
        memset(&tex_pool(TEX_TERRAIN_HEIGHT)[0], 0, sizeof(tex_slot));
        world_compiled* w = world_compiled_get();
        w->ready = 0;
        w->vertex_count = w->triangle_count = 0;
        w->positions = nullptr;
        w->triangles = nullptr;
        w->brush_count = 0;
        memset(scene_get(), 0, sizeof(scene_block));
        foliage_clear();
        AssetTree::TearDown();
    }
    // Terrain slot 0 holds a width x height map of the given bytes.
    void heightmap(int width, int height, const std::vector<uint8_t>& bytes)
    {
        map = bytes;
        tex_slot* t = &tex_pool(TEX_TERRAIN_HEIGHT)[0];
        t->width = width;
        t->height = height;
        t->pixels = map.data();
    }
    world_brush* brush(int type, double cx, double cy, double cz, double hx, double hz, int terrain, int scale)
    {
        scene_block* s = scene_get();
        world_brush* b = &s->brushes[s->brush_count++];
        memset(b, 0, sizeof *b);
        b->type = type;
        b->centre[0] = (int32_t)(cx * FX_ONE);
        b->centre[1] = (int32_t)(cy * FX_ONE);
        b->centre[2] = (int32_t)(cz * FX_ONE);
        b->half[0] = (int32_t)(hx * FX_ONE);
        b->half[1] = FX_ONE;
        b->half[2] = (int32_t)(hz * FX_ONE);
        b->terrain = (int16_t)terrain;
        b->height_scale = (int8_t)scale;
        return b;
    }
    // A wide flat field of ground at height 0.
    void flat_field(double half)
    {
        heightmap(4, 4, std::vector<uint8_t>(16, 0));
        brush(BRUSH_TERRAIN, 0, 0, 0, half, half, 0, 8);
    }
    static std::vector<foliage_inst> snapshot()
    {
        std::vector<foliage_inst> all(foliage_trees(), foliage_trees() + FOLIAGE_MAX_TREES);
        all.insert(all.end(), foliage_bushes(), foliage_bushes() + FOLIAGE_MAX_BUSHES);
        all.insert(all.end(), foliage_grass(), foliage_grass() + FOLIAGE_MAX_GRASS);
        return all;
    }
};

TEST_F(Placement, NoGroundPlacesNothing)
{
    int32_t mnx, mnz, mxx, mxz;
    EXPECT_EQ(foliage_ground_bounds(-1, &mnx, &mnz, &mxx, &mxz), 0);
    EXPECT_EQ(mnx, -64 * FX_ONE);
    EXPECT_EQ(mxz, 64 * FX_ONE);
    EXPECT_EQ(foliage_scatter(nullptr), 0);
    EXPECT_TRUE(logged("FOLIAGE: Scattered 0 trees, 0 bushes, 0 grass tufts"));
}

TEST_F(Placement, HeightmapWithoutHalfSizeCoversItsOwnSize)
{
    // 256 texels wide: 16.0 units to each side of the centre.
    heightmap(256, 256, std::vector<uint8_t>(256 * 256, 64));
    brush(BRUSH_TERRAIN, 100, 2, 0, 0, 0, 0, 8);
    int32_t h = 0, n[3] = {};
    ASSERT_EQ(foliage_ground_probe_all((int32_t)(115.9 * FX_ONE), 0, &h, n), 1);
    EXPECT_EQ(h, 3 * FX_ONE);   // 2.0 + 64 x 8 / 512
    EXPECT_EQ(n[1], FX_ONE);
    EXPECT_EQ(foliage_ground_probe_all((int32_t)(116.1 * FX_ONE), 0, &h, n), 0);
    int32_t mnx, mxx;
    EXPECT_EQ(foliage_ground_bounds(-1, &mnx, nullptr, &mxx, nullptr), 1);
    EXPECT_EQ(mnx, 84 * FX_ONE);
    EXPECT_EQ(mxx, 116 * FX_ONE);
}

TEST_F(Placement, CompiledTriangleWinsOverHeightmapAndEdgesCount)
{
    heightmap(4, 4, std::vector<uint8_t>(16, 80));   // 5.0 high with scale 32
    brush(BRUSH_TERRAIN, 5, 0, 5, 10, 10, 0, 32);
    world_compiled* w = world_compiled_get();
    positions[0] = {0, FX_ONE, 0, FX_ONE};
    positions[1] = {10 * FX_ONE, FX_ONE, 0, FX_ONE};
    positions[2] = {0, FX_ONE, 10 * FX_ONE, FX_ONE};
    triangle = {{0, 1, 2}};
    w->ready = 1;
    w->vertex_count = 3;
    w->positions = positions;
    w->triangle_count = 1;
    w->triangles = &triangle;
    w->brush_count = 1;
    w->brushes[0] = scene_get()->brushes[0];
    w->base_first[0] = 0;
    w->base_count[0] = 1;
    struct Case {
        double x, z, height;
    };
    const Case cases[] = {
        {2, 2, 1.0},        // the lower triangle wins over the heightmap
        {0, 5, 1.0},        // on the edge: u = 0
        {-0.04, 5, 5.0},    // u = -0.004: outside, the heightmap answers
        {6, 6, 5.0},        // beyond the hypotenuse
    };
    for (const Case& c : cases) {
        int32_t h = 0;
        ASSERT_EQ(foliage_ground_probe_all((int32_t)(c.x * FX_ONE), (int32_t)(c.z * FX_ONE), &h, nullptr), 1);
        EXPECT_NEAR(h / 65536.0, c.height, 0.001) << c.x << "," << c.z;
    }
}

// A scatter limited to one brush takes its area and its ground from that scene brush, also
// after the compile's octree put the brushes in another order. Two flat terrains without
// heightmaps: only the compiled world has ground for them.
TEST_F(Placement, ScatterFilterNamesTheSceneBrushInTheCompiledWorldToo)
{
    brush(BRUSH_TERRAIN, 40, 5, 0, 10, 10, 7, 0);    // scene brush 0
    brush(BRUSH_TERRAIN, -40, 0, 0, 10, 10, 7, 0);   // scene brush 1, lower and first in the octree
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(world_compile(scene_get(), w), 1);
    ASSERT_EQ(w->brushes[0].centre[0], -40 * FX_ONE);
    const struct {
        int filter;
        double x, y;   // centre x and ground height of the scene brush
    } cases[] = {{0, 40, 5}, {1, -40, 0}};
    for (const auto& c : cases) {
        foliage_scatter_params p;
        foliage_scatter_defaults(&p);
        p.brush = (int16_t)c.filter;
        p.trees = 0;
        p.bushes = 20;
        p.grass = 0;
        EXPECT_EQ(foliage_scatter(&p), 20) << c.filter;
        for (int i = 0; i < 20; i++) {
            const foliage_inst* f = &foliage_bushes()[i];
            EXPECT_LE(std::fabs(f->x / 65536.0 - c.x), 10.0) << c.filter;
            EXPECT_NEAR(f->y / 65536.0, c.y - 0.04, 0.001) << c.filter;   // sunk 0.04
        }
        int32_t h = 0;
        EXPECT_EQ(foliage_ground_probe((int32_t)(c.x * FX_ONE), 0, c.filter, &h, nullptr), 1) << c.filter;
        EXPECT_NEAR(h / 65536.0, c.y, 0.001) << c.filter;
        EXPECT_EQ(foliage_ground_probe((int32_t)(-c.x * FX_ONE), 0, c.filter, &h, nullptr), 0) << c.filter;
    }
    world_release(w);
}

TEST_F(Placement, SameSeedSameFoliageOtherSeedOther)
{
    flat_field(30);
    foliage_scatter_params p;
    foliage_scatter_defaults(&p);
    p.trees = 40;
    p.bushes = 60;
    p.grass = 200;
    EXPECT_EQ(foliage_scatter(&p), 300);
    std::vector<foliage_inst> first = snapshot();
    EXPECT_EQ(foliage_scatter(&p), 300);
    EXPECT_EQ(memcmp(first.data(), snapshot().data(), first.size() * sizeof(foliage_inst)), 0);
    p.seed = 12345;
    foliage_scatter(&p);
    EXPECT_NE(memcmp(first.data(), snapshot().data(), first.size() * sizeof(foliage_inst)), 0);
    // An empty height range means -100..100.
    p.min_height = p.max_height = 50 * FX_ONE;
    foliage_scatter(&p);
    std::vector<foliage_inst> empty_range = snapshot();
    p.min_height = -100 * FX_ONE;
    p.max_height = 100 * FX_ONE;
    foliage_scatter(&p);
    EXPECT_EQ(memcmp(empty_range.data(), snapshot().data(), empty_range.size() * sizeof(foliage_inst)), 0);
    EXPECT_EQ(foliage_trees()[0].flags, FOLIAGE_USED | FOLIAGE_SOLID);
    EXPECT_EQ(foliage_bushes()[0].flags, FOLIAGE_USED | FOLIAGE_BUSH);
    EXPECT_EQ(foliage_grass()[0].flags, FOLIAGE_USED | FOLIAGE_GRASS);
}

TEST_F(Placement, TablesStopAtTheirCapacities)
{
    flat_field(60);
    foliage_scatter_params p;
    foliage_scatter_defaults(&p);
    p.trees = 400;
    p.bushes = 700;
    p.grass = 3000;
    EXPECT_EQ(foliage_scatter(&p), 256 + 512 + 2560);
    int t = 0, b = 0, g = 0;
    foliage_counts(&t, &b, &g);
    EXPECT_EQ(t, 256);
    EXPECT_EQ(b, 512);
    EXPECT_EQ(g, 2560);
    // Trees keep their spacing by the max + min/2 measure.
    const foliage_inst* trees = foliage_trees();
    for (int i = 0; i < t; i++)
        for (int j = i + 1; j < t; j++) {
            int64_t dx = std::llabs((int64_t)trees[i].x - trees[j].x), dz = std::llabs((int64_t)trees[i].z - trees[j].z);
            int64_t d = std::max(dx, dz) + std::min(dx, dz) / 2;
            ASSERT_FALSE(dx < p.spacing && dz < p.spacing && d < p.spacing) << i << " " << j;
        }
}

TEST_F(Placement, SlopeHeightAndObstaclesKeepPlantsAway)
{
    // Low flat ground at x < 0, a cliff, high ground 25.0 up at x > 0.
    std::vector<uint8_t> bytes(64 * 4);
    for (int z = 0; z < 4; z++)
        for (int x = 0; x < 64; x++)
            bytes[z * 64 + x] = x < 32 ? 0 : 200;
    heightmap(64, 4, bytes);
    brush(BRUSH_TERRAIN, 0, 0, 0, 32, 32, 0, 64);
    brush(BRUSH_BOX, -16, 0, 0, 3, 3, -1, 0);   // a house on the low ground
    foliage_scatter_params p;
    foliage_scatter_defaults(&p);
    p.max_height = 10 * FX_ONE;
    p.trees = 60;
    p.bushes = 80;
    p.grass = 300;
    ASSERT_GT(foliage_scatter(&p), 0);
    const int32_t clearance[3] = {131072, 98304, 78643};
    const foliage_inst* tables[3] = {foliage_trees(), foliage_bushes(), foliage_grass()};
    const int caps[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    int placed[3] = {};
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < caps[k]; i++) {
            const foliage_inst* f = &tables[k][i];
            if (!(f->flags & FOLIAGE_USED))
                continue;
            placed[k]++;
            // Below the height limit: the low ground only, and off the cliff face.
            EXPECT_LT(f->x, 0);
            int32_t h, n[3];
            ASSERT_EQ(foliage_ground_probe_all(f->x, f->z, &h, n), 1);
            EXPECT_LE(h, 10 * FX_ONE);
            EXPECT_GE(n[1], 44564 - (k == 0 ? 0 : k == 1 ? 3932 : 2621));
            // Out of the house by the family's clearance.
            int64_t dx = std::llabs((int64_t)f->x + 16 * FX_ONE), dz = std::llabs((int64_t)f->z);
            EXPECT_FALSE(dx <= 3 * FX_ONE + clearance[k] && dz <= 3 * FX_ONE + clearance[k]) << k << " " << i;
        }
    EXPECT_GT(placed[0], 10);
    EXPECT_GT(placed[2], 100);
}

TEST_F(Placement, PaintRepeatsEraseRemovesAndResettleReseats)
{
    flat_field(20);
    EXPECT_EQ(foliage_paint(0, 0, 3 * FX_ONE, 1, 5, 10, nullptr), 16);
    std::vector<foliage_inst> first = snapshot();
    foliage_clear();
    EXPECT_EQ(foliage_paint(0, 0, 3 * FX_ONE, 1, 5, 10, nullptr), 16);
    EXPECT_EQ(memcmp(first.data(), snapshot().data(), first.size() * sizeof(foliage_inst)), 0);
    // A second tree within 2.0 of the first is refused.
    EXPECT_EQ(foliage_paint(0, 0, FX_ONE, 1, 0, 0, nullptr), 0);
    uint32_t seed = 0;
    EXPECT_EQ(foliage_paint(8 * FX_ONE, 0, FX_ONE, 0, 0, 1, &seed), 1);
    EXPECT_NE(seed, 0u);

    // Erase with radius 0 takes only what stands exactly there.
    foliage_inst* g = foliage_grass();
    int32_t gx = g[0].x, gz = g[0].z;
    int t = 0, b = 0, n = 0;
    foliage_counts(&t, &b, &n);
    EXPECT_EQ(foliage_erase(gx, gz, 0), 1);
    int n2 = 0;
    foliage_counts(nullptr, nullptr, &n2);
    EXPECT_EQ(n2, n - 1);
    EXPECT_EQ(foliage_erase(0, 0, 100 * FX_ONE), t + b + n - 1);

    // Re-seating: a plant floating above the ground comes down to it less its sink; one
    // inside an obstacle is dropped.
    foliage_clear();
    foliage_inst* tr = foliage_trees();
    tr[0] = {};
    tr[0].x = 5 * FX_ONE;
    tr[0].y = 9 * FX_ONE;
    tr[0].flags = FOLIAGE_USED;
    tr[1] = tr[0];
    tr[1].x = -10 * FX_ONE;
    brush(BRUSH_BOX, -10, 0, 0, 1, 1, -1, 0);
    foliage_resettle();
    foliage_counts(&t, nullptr, nullptr);
    EXPECT_EQ(t, 1);
    EXPECT_EQ(tr[0].x, 5 * FX_ONE);
    EXPECT_EQ(tr[0].y, -5243);   // 0 less 0.08
    EXPECT_TRUE(foliage_grid_built());
}

} // namespace
