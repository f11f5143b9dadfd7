// load_test.cpp -- the sample town loaded through the engine: meshes, sounds, clock, compile,
// then the octree cache written beside it and used by the next load; bad files change nothing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <unistd.h>

#include "engine/assets/assets.h"
#include "engine/assets/blend.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/spawn.h"
#include "engine/render3d/world/worldfile.h"
#include "platform/dos/dosfile.h"

namespace {

class TownLoad : public ::testing::Test {
  protected:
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
        foliage_init();
    }
    void TearDown() override
    {
        world_free_entities();
        world_unload();
        dos_remove("WORLDS\\TOWN.ZOC");
        mesh_cache_free();
        mat_free_names();
        tex_manager_free();
        ASSERT_EQ(chdir(saved_cwd), 0);
    }
};

TEST_F(TownLoad, LoadsCompilesCachesAndSpawns)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    std::string log = testing::internal::GetCapturedStdout();
    scene_block* s = scene_get();
    EXPECT_EQ(s->mesh_count, 3);
    EXPECT_EQ(s->meshes[0].loaded, 1);
    EXPECT_EQ(s->sounds[0].loaded, 1);
    EXPECT_NE(s->entities[0].body_mesh, nullptr);
    EXPECT_NE(log.find("Sparse Octree baked"), std::string::npos);
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(w->ready, 1);
    uint32_t tris = w->triangle_count;
    int trees = 0;
    foliage_counts(&trees, nullptr, nullptr);
    EXPECT_EQ(trees, 3);
    EXPECT_EQ(world_spawn_entities(), 0);

    // The cache written now is fresh for the next load, which then compiles nothing.
    ASSERT_EQ(zoca_save(w, "WORLDS\\TOWN.ZWR"), 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Sparse Octree baked"), std::string::npos);
    EXPECT_EQ(world_compiled_get()->ready, 1);
    EXPECT_EQ(world_compiled_get()->triangle_count, tris);
}

TEST_F(TownLoad, TerrainTrianglesNameTheirRegisteredBlend)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    testing::internal::GetCapturedStdout();
    const world_compiled* w = world_compiled_get();
    int blended = 0;
    for (uint32_t t = 0; t < w->triangle_count; t++) {
        int id = w->triangle_materials[t];
        if (id < TERRAIN_BLEND_BASE)
            continue;
        blended++;
        ASSERT_NE(terrain_blend_get(id - TERRAIN_BLEND_BASE), nullptr) << id;
    }
    EXPECT_GT(blended, 0);   // the two height-mapped tiles have a blend map
}

TEST_F(TownLoad, RefusedFilesChangeNothing)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    testing::internal::GetCapturedStdout();
    uint32_t tris = world_compiled_get()->triangle_count;
    // A cut copy of the town and a file of unknown magic.
    long size = dos_file_size("WORLDS\\TOWN.ZWR");
    std::vector<uint8_t> bytes((size_t)size);
    FILE* f = dos_fopen("WORLDS\\TOWN.ZWR", "rb");
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    ASSERT_EQ(dos_save_file("WORLDS\\CUT.ZWR", bytes.data(), 200), 1);
    bytes[3] = 'Q';
    ASSERT_EQ(dos_save_file("WORLDS\\ODD.ZWR", bytes.data(), bytes.size()), 1);
    EXPECT_EQ(world_load("WORLDS\\CUT.ZWR"), 0);
    EXPECT_EQ(world_load("WORLDS\\ODD.ZWR"), 0);
    EXPECT_EQ(world_load("WORLDS\\NONE.ZWR"), 0);
    dos_remove("WORLDS\\CUT.ZWR");
    dos_remove("WORLDS\\ODD.ZWR");
    EXPECT_EQ(scene_get()->mesh_count, 3);
    EXPECT_EQ(scene_get()->meshes[0].loaded, 1);
    EXPECT_EQ(world_compiled_get()->triangle_count, tris);
}

} // namespace
