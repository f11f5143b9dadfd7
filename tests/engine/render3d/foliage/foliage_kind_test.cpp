// foliage_kind_test.cpp -- plant kinds: the biome tree choice and its fallback, kind loading
// from the sample foliage folders with see-through leaves and the tree impostor, mesh bounds
// and the refresh of an instance.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <unistd.h>

#include "engine/assets/entity/cache.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_kind.h"
#include "engine/render3d/world/scene.h"
#include "tests/support/asset_tree.h"

namespace {

// An empty game folder: no kind can load.
struct NoKinds : AssetTree {
    void SetUp() override
    {
        AssetTree::SetUp();
        fx_init_trig_tables();
        memset(scene_get(), 0, sizeof(scene_block));
        foliage_free();
        foliage_init();
    }
    void TearDown() override
    {
        foliage_free();
        foliage_init();
        AssetTree::TearDown();
    }
    int attempted_trees()
    {
        int n = 0;
        for (int k = 0; k < FOLIAGE_TREE_KINDS; k++)
            n += foliage_kind_get(FOLIAGE_TREE_FAMILY, k)->attempted;
        return n;
    }
};

struct PickCase {
    uint32_t state;
    int biome;
    int kind;
    uint32_t next_state;
};

TEST_F(NoKinds, BiomeTablesChooseTheTree)
{
    // Every kind marked loaded, so the first choice stands.
    for (int k = 0; k < FOLIAGE_TREE_KINDS; k++)
        foliage_kind_get(FOLIAGE_TREE_FAMILY, k)->loaded = 1;
    const PickCase cases[] = {
        {1, 0, 2, 1586005467u},      // r1 mod 10 = 8: any tree, r2 mod 55
        {2, 0, 31, 1975575172u},     // r1 mod 10 = 3: table 1 [r2 mod 35]
        {1, 1, 32, 1015568748u},     // table 1 [r1 mod 35]
        {1, 2, 23, 1015568748u},     // table 2 [r1 AND 15]
        {1, 6, 23, 1015568748u},     // biome 6 is biome 2
        {1, 3, 8, 1015568748u},      // table 3 [r1 mod 24]
        {12345, 2, 51, 87628868u},
    };
    for (const PickCase& c : cases) {
        uint32_t s = c.state;
        EXPECT_EQ(foliage_pick_kind(&s, c.biome), c.kind) << c.state << " biome " << c.biome;
        EXPECT_EQ(s, c.next_state);
    }
    for (int k = 0; k < FOLIAGE_TREE_KINDS; k++)
        foliage_kind_get(FOLIAGE_TREE_FAMILY, k)->loaded = 0;
}

TEST_F(NoKinds, MissingTreesFallBackToPineThenZero)
{
    uint32_t s = 1;
    EXPECT_EQ(foliage_pick_kind(&s, 2), 0);
    // Only the chosen kind (23) and the pine were tried.
    EXPECT_EQ(attempted_trees(), 2);
    EXPECT_EQ(foliage_kind_get(FOLIAGE_TREE_FAMILY, 23)->attempted, 1);
    EXPECT_EQ(foliage_kind_get(FOLIAGE_TREE_FAMILY, FOLIAGE_FALLBACK_TREE)->attempted, 1);
    // A loaded pine is the fallback of any later choice that cannot load.
    foliage_kind_get(FOLIAGE_TREE_FAMILY, FOLIAGE_FALLBACK_TREE)->loaded = 1;
    s = 1;
    EXPECT_EQ(foliage_pick_kind(&s, 2), FOLIAGE_FALLBACK_TREE);
    foliage_kind_get(FOLIAGE_TREE_FAMILY, FOLIAGE_FALLBACK_TREE)->loaded = 0;
    // foliage_free forgets the attempts.
    foliage_free();
    EXPECT_EQ(attempted_trees(), 0);
}

TEST_F(NoKinds, MeshBounds)
{
    EXPECT_EQ(foliage_kind_name(FOLIAGE_TREE_FAMILY, 39), std::string("TREE_PINE"));
    EXPECT_EQ(foliage_kind_name(FOLIAGE_BUSH_FAMILY, 8), std::string("BUSH01"));
    EXPECT_EQ(foliage_kind_name(FOLIAGE_GRASS_FAMILY, 7), std::string("GRASS_WHEAT"));
    EXPECT_EQ(foliage_kind_name(FOLIAGE_GRASS_FAMILY, 8), nullptr);
    int32_t r = 0, h = 0, w = 0;
    mesh_bounds(nullptr, &r, &h, &w);
    EXPECT_EQ(r, 98304);
    EXPECT_EQ(h, 163840);
    EXPECT_EQ(w, 131072);
    vec4 above[2] = {{0, FX_ONE, 0, FX_ONE}, {FX_ONE / 4, 3 * FX_ONE, 0, FX_ONE}};
    zms_mesh m = {};
    m.vertex_count = 2;
    m.vertices = above;
    mesh_bounds(&m, &r, &h, &w);
    EXPECT_EQ(h, 3 * FX_ONE);                           // all above 0: measured from 0
    EXPECT_EQ(w, FX_ONE);                               // at least 1.0
    EXPECT_EQ(r, 3 * FX_ONE + FX_ONE / 8);              // max + min/2 + |z|/2
    above[0].y = -FX_ONE;
    mesh_bounds(&m, nullptr, &h, nullptr);
    EXPECT_EQ(h, 4 * FX_ONE);
}

TEST_F(NoKinds, RefreshSectorKindAndFallbackSizes)
{
    struct Case {
        int16_t yaw, kind;
        uint8_t sector;
        int16_t kind_after;
    };
    const Case cases[] = {{350, 3, 0, 3}, {-10, 60, 0, 0}, {11, -1, 0, 0}, {12, 54, 1, 54}, {180, 2, 8, 2}, {-360, 0, 0, 0}};
    for (const Case& c : cases) {
        foliage_inst t = {};
        t.yaw = c.yaw;
        t.kind = c.kind;
        t.scale = 2 * FX_ONE;
        t.flags = FOLIAGE_USED;
        foliage_tree_refresh(&t);
        EXPECT_EQ(t.sector, c.sector) << c.yaw;
        EXPECT_EQ(t.kind, c.kind_after);
        // No mesh: the family's fallback sizes.
        EXPECT_EQ(t.draw_scale, 26214);   // 0.2 x 2.0
        EXPECT_EQ(t.radius, 340786);      // 2.6 x 2.0
        EXPECT_EQ(t.height, 7 * FX_ONE);  // 3.5 x 2.0
    }
    foliage_inst t = {};
    t.scale = -5;
    t.draw_scale = 999;
    t.radius = 7;
    t.height = 8;
    t.yaw = 100;
    foliage_tree_refresh(&t);
    EXPECT_EQ(t.scale, FX_ONE);
    EXPECT_EQ(t.sector, 4);
    EXPECT_EQ(t.draw_scale, 999);   // already sized: kept
    EXPECT_EQ(t.radius, 7);
    EXPECT_EQ(t.height, 8);
}

TEST_F(NoKinds, SecondInitKeepsParametersAndResetsKinds)
{
    foliage_params()->seed = 77;
    foliage_kind* pine = foliage_kind_get(FOLIAGE_TREE_FAMILY, FOLIAGE_FALLBACK_TREE);
    pine->radius = 1;
    pine->width = 2;
    pine->impostor = 5;
    foliage_init();
    EXPECT_EQ(foliage_params()->seed, 77u);
    EXPECT_EQ(pine->radius, 183500);
    EXPECT_EQ(pine->width, 157286);
    EXPECT_EQ(pine->impostor, -1);
    EXPECT_EQ(foliage_kind_get(FOLIAGE_GRASS_FAMILY, 0)->height, 52428);
    foliage_scatter_defaults(foliage_params());
}

// The shipped sample folder, with its foliage kinds.
struct SampleKinds : ::testing::Test {
    char saved_cwd[PATH_MAX];
    void SetUp() override
    {
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_TRUE(dos_set_tree(ZV_SOURCE_DIR));
        ASSERT_EQ(chdir(ZV_SOURCE_DIR "/samples"), 0);
        fx_init_trig_tables();
        console_reset("test");
        tex_manager_init();
        mat_manager_init();
        memset(scene_get(), 0, sizeof(scene_block));
        foliage_free();
        foliage_init();
    }
    void TearDown() override
    {
        foliage_free();
        mat_free_names();
        tex_manager_free();
        ASSERT_EQ(chdir(saved_cwd), 0);
    }
};

TEST_F(SampleKinds, TreeLeavesSeeThroughBarkOpaqueAndOneImpostor)
{
    ASSERT_EQ(foliage_load_kind(0), 1);   // TREE1: OAK_BARK and OAK_LEAVES
    const foliage_kind* kd = foliage_kind_get(FOLIAGE_TREE_FAMILY, 0);
    EXPECT_EQ(kd->loaded, 1);
    EXPECT_EQ(kd->last_sector, FOLIAGE_NO_SECTOR);
    const material* leaves = mat_get(mat_find_by_name("OAK_LEAVES"));
    const material* bark = mat_get(mat_find_by_name("OAK_BARK"));
    ASSERT_TRUE(leaves && bark);
    EXPECT_EQ(leaves->color_key, 0);
    EXPECT_EQ(leaves->flags & (MAT_TRANSPARENT | MAT_TWOSIDED), MAT_TRANSPARENT | MAT_TWOSIDED);
    EXPECT_EQ(bark->flags & (MAT_TRANSPARENT | MAT_TWOSIDED), 0);
    // The mesh stands 0..4.2 high and 3.2 wide.
    EXPECT_EQ(kd->height, 275251);
    EXPECT_GE(kd->width, 3 * FX_ONE);

    int imp = mat_find_by_name("IMP_TREE1");
    ASSERT_GE(imp, 0);
    EXPECT_EQ(kd->impostor, imp);
    const material* m = mat_get(imp);
    EXPECT_EQ(m->flags, 0x441);
    EXPECT_EQ(m->color_key, 0);
    const tex_slot* t = tex_pool_slot(TEX_ALBEDO, m->texture);
    ASSERT_TRUE(t && t->pixels);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 64);
    // The tree fills the middle of the image and leaves a border of background.
    int inside = 0, border = 0;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            int edge = x < 1 || x > 62 || y < 1 || y > 62;
            (edge ? border : inside) += t->pixels[y * 64 + x] != 0;
        }
    EXPECT_GT(inside, 64 * 64 / 8);
    EXPECT_EQ(border, 0);
    // Loaded again after a free, it finds its impostor by name instead of making another.
    int materials = 0;
    for (int i = 0; i < MAX_MATERIALS; i++)
        materials += mat_get(i)->name != nullptr;
    foliage_free();
    EXPECT_EQ(kd->impostor, -1);
    ASSERT_EQ(foliage_load_kind(0), 1);
    EXPECT_EQ(kd->impostor, imp);
    int after = 0;
    for (int i = 0; i < MAX_MATERIALS; i++)
        after += mat_get(i)->name != nullptr;
    EXPECT_EQ(after, materials);
}

TEST_F(SampleKinds, GrassAndBushesLoadAndRefreshUsesTheirSizes)
{
    EXPECT_EQ(foliage_load_grass_kind(0), 1);
    EXPECT_EQ(foliage_load_grass_kind(3), 0);   // no such folder
    EXPECT_EQ(foliage_kind_get(FOLIAGE_GRASS_FAMILY, 3)->attempted, 1);
    const material* blades = mat_get(mat_find_by_name("GRASS_MEADOW_BLADES"));
    ASSERT_NE(blades, nullptr);
    EXPECT_TRUE(blades->flags & MAT_TRANSPARENT);
    // A bush instance loads its kind through the refresh: sizes from the mesh, plus the margin.
    foliage_inst b = {};
    b.kind = 0;
    b.scale = 2 * FX_ONE;
    b.flags = FOLIAGE_USED | FOLIAGE_BUSH;
    foliage_bush_refresh(&b);
    const foliage_kind* kd = foliage_kind_get(FOLIAGE_BUSH_FAMILY, 0);
    EXPECT_EQ(kd->loaded, 1);
    EXPECT_EQ(b.draw_scale, 2 * FX_ONE);
    EXPECT_EQ(b.height, 2 * kd->height);
    EXPECT_EQ(b.radius, 2 * kd->radius + 19660);
}

} // namespace
