// lod_test.cpp -- mesh instances into the compiled world: whole, simplified, from the level's
// file beside the mesh, and the mesh-scoped materials past the 15-bit limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/mesh.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/lod.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "tests/support/asset_tree.h"
#include "tools/assetfmt.h"
#include "tests/support/as_nobody.h"

namespace {

// A grid of n x n cells, two triangles each, over a 4 x 4 square.
void make_grid(scene_mesh_instance* inst, int n)
{
    memset(inst, 0, sizeof *inst);
    zms_mesh* m = &inst->mesh;
    m->vertex_count = (uint16_t)((n + 1) * (n + 1));
    m->index_count = (uint16_t)(n * n * 6);
    m->submesh_count = 1;
    m->vertices = (vec4*)calloc(m->vertex_count, sizeof(vec4));
    m->indices = (uint16_t*)calloc(m->index_count, 2);
    m->submeshes = (zms_submesh*)calloc(1, sizeof(zms_submesh));
    m->submeshes[0] = {0, m->index_count, 7, 0};
    for (int j = 0; j <= n; j++)
        for (int i = 0; i <= n; i++)
            m->vertices[j * (n + 1) + i] = {i * 4 * FX_ONE / n, 0, j * 4 * FX_ONE / n, FX_ONE};
    int at = 0;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < n; i++) {
            uint16_t a = (uint16_t)(j * (n + 1) + i), b = (uint16_t)(a + 1), c = (uint16_t)(a + n + 1), d = (uint16_t)(c + 1);
            const uint16_t t[6] = {a, c, b, b, c, d};
            memcpy(&m->indices[at], t, sizeof t);
            at += 6;
        }
    inst->loaded = 1;
}

TEST(LodImport, WholeSimplifiedAndSmallSubmeshes)
{
    fx_init_trig_tables();
    static scene_mesh_instance inst;
    static world_compiled w;
    uint32_t vc = 0, tc = 0;
    make_grid(&inst, 2);   // 8 triangles: never simplified
    ASSERT_EQ(world_import_mesh_at_level(&inst, 0, &w, &vc, &tc, 2, 0), 1);
    EXPECT_EQ(w.triangle_count, 8u);
    EXPECT_EQ(w.triangle_materials[0], (int16_t)~0);
    mesh_free(&inst.mesh);
    world_release(&w);
    vc = tc = 0;

    make_grid(&inst, 12);  // 288 triangles
    ASSERT_EQ(world_import_mesh(&inst, 200, &w, &vc, &tc), 1);
    EXPECT_EQ(w.triangle_count, 288u);
    EXPECT_EQ(w.triangle_materials[0], 7);   // past 127 instances: the submesh's own material
    uint32_t full = w.triangle_count;
    ASSERT_EQ(world_import_mesh_at_level(&inst, 3, &w, &vc, &tc, 2, 0), 1);
    uint32_t reduced = w.triangle_count - full;
    EXPECT_GT(reduced, 0u);
    EXPECT_LT(reduced, 288u);
    EXPECT_EQ(w.vertex_count, 169u);          // level 2 reuses the level-0 vertices
    for (uint32_t t = full; t < w.triangle_count; t++)
        for (uint32_t v : w.triangles[t].v)
            EXPECT_LT(v, 169u);
    inst.loaded = 0;
    EXPECT_EQ(world_import_mesh(&inst, 0, &w, &vc, &tc), 0);
    mesh_free(&inst.mesh);
    world_release(&w);
}

// A level's mesh file of n triangles, each its own three vertices.
fmt_bytes lod_mesh_bytes(int n)
{
    fmt_mesh m;
    for (int t = 0; t < n; t++) {
        for (int32_t v : {0, 0, t * FX_ONE, FX_ONE, 0, t * FX_ONE, 0, 0, t * FX_ONE + FX_ONE})
            m.positions.push_back(v);
        for (int k = 0; k < 3; k++)
            m.indices.push_back((uint16_t)(3 * t + k));
    }
    m.submeshes.push_back(zms_submesh{0, (uint16_t)(3 * n), 4, 0});
    return fmt_zms_bytes(m);
}

struct LodFiles : AssetTree {
    scene_mesh_instance inst;
    world_compiled w;
    void SetUp() override
    {
        AssetTree::SetUp();
        fx_init_trig_tables();
        make_grid(&inst, 12);   // 288 triangles of its own
        strcpy(inst.name, "TREE.ZMS");
        memset(&w, 0, sizeof w);
    }
    void TearDown() override
    {
        mesh_free(&inst.mesh);
        world_release(&w);
        AssetTree::TearDown();
    }
    // Triangles the import at the level adds to an empty world; -1 when it fails.
    int import(int level)
    {
        world_release(&w);
        uint32_t vc = 0, tc = 0;
        if (world_import_mesh_at_level(&inst, 2, &w, &vc, &tc, level, 0) != 1)
            return -1;
        return (int)w.triangle_count;
    }
};

// Every level above 0 looks for "<name>_LOD<L>.ZMS", then "<name>_<L>.ZMS"; the first that
// opens is loaded, and one that opens but does not load leaves the mesh to be simplified.
TEST_F(LodFiles, EveryLevelLooksForItsFilesByName)
{
    const struct {
        const char* file;
        int triangles;      // in the file; 0 for bytes that are no mesh
        int level;
        int expect;         // triangles imported; -2: simplified (fewer than the mesh's 288)
    } cases[] = {
        {"TREE_LOD1.ZMS", 1, 1, 1},
        {"TREE_LOD12.ZMS", 2, 12, 2},
        {"TREE_12.ZMS", 3, 12, 3},
        {"TREE_LOD300.ZMS", 1, 300, 1},
        {"tree_lod4.zms", 2, 4, 2},
        {"TREE_LOD5.ZMS", 0, 5, -2},
        {"TREE_LOD6.ZMS", 1, 7, -2},
    };
    for (const auto& c : cases) {
        std::string path = std::string("ASSTS/MESH/") + c.file;
        if (c.triangles)
            put(path, lod_mesh_bytes(c.triangles));
        else
            put_text(path, "not a mesh");
        if (c.file == std::string("TREE_LOD5.ZMS"))
            put("ASSTS/MESH/TREE_5.ZMS", lod_mesh_bytes(2));
        int got = import(c.level);
        if (c.expect == -2) {
            EXPECT_GT(got, 0) << c.file;
            EXPECT_LT(got, 288) << c.file;
        } else {
            EXPECT_EQ(got, c.expect) << c.file;
            EXPECT_EQ(w.vertex_count, 3u * c.expect) << c.file;
            EXPECT_EQ(w.triangle_materials[0], (int16_t)~(2 * 256)) << c.file;
        }
        ASSERT_EQ(unlink((root + "/" + path).c_str()), 0);
        unlink((root + "/ASSTS/MESH/TREE_5.ZMS").c_str());
    }
}

// A first name that is there but may not be read is passed over for the second. Run in a
// child as an ordinary user, since the superuser reads anything.
TEST_F(LodFiles, AnUnreadableFirstNameFallsToTheSecond)
{
    put("ASSTS/MESH/TREE_LOD2.ZMS", lod_mesh_bytes(1));
    put("ASSTS/MESH/TREE_2.ZMS", lod_mesh_bytes(2));
    ASSERT_EQ(chmod((root + "/ASSTS/MESH/TREE_LOD2.ZMS").c_str(), 0), 0);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    int code = test_as_nobody([this] { return import(2) == 2 ? 0 : 1; });
    EXPECT_EQ(code, 0) << "1: not the second file's triangles, 3: no ordinary user, -1: no exit";
}

} // namespace
