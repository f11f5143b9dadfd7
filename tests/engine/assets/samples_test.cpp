// The shipped sample 3-D assets load through the engine as a game folder would: pools,
// materials, meshes with their materials and animations, clip numbering and event sounds.
#include "engine/assets/assets.h"

#include "engine/assets/zan.h"
#include "engine/sound/wav.h"
#include "tests/support/asset_tree.h"

// Each test runs inside the samples folder with the texture and material managers already started,
// so the sample assets are in place before the test body runs; TearDown frees the caches and
// returns to the saved working directory.
class Samples : public ::testing::Test {
protected:
    char saved_cwd[PATH_MAX];
    void SetUp() override
    {
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_TRUE(dos_set_tree(ZV_SOURCE_DIR));
        ASSERT_EQ(chdir(ZV_SOURCE_DIR "/samples"), 0);
        console_reset("test");
        tex_manager_init();
        mat_manager_init();
    }
    void TearDown() override
    {
        mesh_cache_free();
        snd_cache_free();
        mat_free_names();
        tex_manager_free();
        ASSERT_EQ(chdir(saved_cwd), 0);
    }
    static int loaded(int kind)
    {
        int n = 0;
        // Any slot that holds pixels counts as loaded.
        for (int i = 0; i < TEX_POOL_SLOTS; i++)
            n += tex_pool(kind)[i].pixels != nullptr;
        return n;
    }
};

TEST_F(Samples, StartUpFillsEveryPoolAndAppliesEveryMaterialFile)
{
    EXPECT_EQ(loaded(TEX_ALBEDO), 9);   // six albedo and three particle textures
    EXPECT_EQ(loaded(TEX_SKY), 2);
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 2);
    EXPECT_EQ(loaded(TEX_TERRAIN_BLEND), 2);
    EXPECT_TRUE(logged("MAT: loaded 3 particle textures"));
    EXPECT_TRUE(logged("MAT: auto-seeded 9 materials from textures"));
    EXPECT_TRUE(logged("MAT: applied 9 .ZML override(s)"));
    for (const char* name : {"BRICK", "STONE.WALL", "GRASS", "WOOD", "METAL", "PEBBLE", "DUST", "SPARK", "SMOKE",
                             "GLASS", "WATER", "LAVA", "HAIR", "SKYDOME"})
        EXPECT_GE(mat_find_by_name(name), 0) << name;
    // The fourteen names above are all found and slot 14 is the first free one, so the sample
    // materials fill slots 0 to 13.
    EXPECT_EQ(mat_find_free(), 14);
}

TEST_F(Samples, EveryMeshLoadsWithItsMaterialsTexturesAndAnimations)
{
    struct {
        const char* path;
        int submeshes, textures, anims;
        const char* first_material;
    } meshes[] = {
        {"ASSTS\\MESH\\BOX\\BOX.ZMS", 1, 2, 0, nullptr},
        {"ASSTS\\MESH\\CRATE\\CRATE.ZMS", 2, 2, 0, "PLANKS"},
        {"ASSTS\\MESH\\TREE\\TREE.ZMS", 2, 2, 0, "BARK"},
        {"ASSTS\\MESH\\CAR\\CAR.ZMS", 3, 3, 0, "PAINT"},
        {"ASSTS\\MESH\\WHEEL\\WHEEL.ZMS", 2, 2, 0, "TYRE"},
        {"ASSTS\\CHAR\\WALKER\\WALKER.ZMS", 2, 2, 2, "SKIN"},
    };
    for (const auto& m : meshes) {
        // mesh_cache_load returns a cache index, which mesh_cache_get turns into the mesh, or into
        // null when the load failed.
        zms_mesh* mesh = mesh_cache_get(mesh_cache_load(m.path));
        ASSERT_NE(mesh, nullptr) << m.path;
        EXPECT_EQ(mesh->submesh_count, m.submeshes) << m.path;
        EXPECT_EQ(mesh->tex_count, m.textures) << m.path;
        EXPECT_EQ(mesh->zan_count, m.anims) << m.path;
        if (m.first_material) {
            EXPECT_EQ(mesh->submeshes[0].material, mat_find_by_name(m.first_material)) << m.path;
        }
    }
    // Index 3 is the car, the fourth mesh loaded into the fresh cache above.
    zms_mesh* car = mesh_cache_get(3);
    zms_tag hub;
    ASSERT_TRUE(mesh_find_tag(car, "wheel_rr", &hub));
    // The tagged vertex lies at positive x and negative z.
    EXPECT_GT(car->vertices[hub.vertex].x, 0);
    EXPECT_LT(car->vertices[hub.vertex].z, 0);

    // Index 5 is the walker, the sixth mesh loaded.
    zms_mesh* walker = mesh_cache_get(5);
    int anim, clip;
    // Global clip 2 lands in animation 1, so animation 0 holds two clips, the second of which is
    // "wave".
    ASSERT_TRUE(mesh_select_clip(walker, 2, &anim, &clip));
    EXPECT_EQ(anim, 1);
    EXPECT_STREQ(walker->active_zan->clips[clip].name, "WALK");
    EXPECT_EQ(walker->active_zan->event_count, 3);
    EXPECT_EQ(zan_find_clip(walker->zan[0], "wave"), 1);
    EXPECT_NE(walker->pose, nullptr);
    const sound_sample* step = snd_cache_get("STEP");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(snd_cache_count(), 1);   // preloaded by the walk's events
    EXPECT_EQ(wav_sample_rate(step), 22050u);
}
