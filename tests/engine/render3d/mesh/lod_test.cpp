// lod_test.cpp -- mesh instances into the compiled world: whole, simplified, and the
// mesh-scoped materials past the 15-bit limit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/assets/mesh.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/lod.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"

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

} // namespace
