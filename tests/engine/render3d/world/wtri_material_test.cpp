// World triangle materials: every id encoding resolves to the texture it names, the one-entry
// cache and its distance-dependent exception, and the missing default texture.
#include "engine/assets/mesh.h"
#include "tests/engine/render3d/world/wtri_fixture.h"

#include <cmath>

namespace {

struct WorldTriMaterials : WorldTris {
    zms_submesh subs[3] = {};
    uint8_t own[64 * 64];

    void SetUp() override
    {
        WorldTris::SetUp();
        terrain_blend_reset();
        scene_block* scene = scene_get();
        scene->mesh_count = 128;
        zms_mesh* mesh = &scene->meshes[127].mesh;
        mesh->submeshes = subs;
        mesh->submesh_count = 3;
        mesh->tex_count = 5;
        memset(own, 150, sizeof own);
        mesh->tex_pixels[4] = own;
        mesh->tex_side[4] = 64;
        subs[0].material = 6;   // a named slot
        subs[1].material = 4;   // an unused slot: the mesh's own texture 4
        subs[2].material = 3;   // an unused slot without a mesh texture
    }
    void TearDown() override
    {
        scene_block* scene = scene_get();
        scene->meshes[127].mesh = zms_mesh{};
        scene->mesh_count = 0;
        terrain_blend_reset();
        WorldTris::TearDown();
    }
    static int16_t scoped(int instance, int sub) { return (int16_t)~(instance * 256 + sub); }
    // One triangle of the given material in the middle of the screen at depth z.
    void one(int16_t material, double z = 5)
    {
        positions.clear();
        uv[0].clear();
        vertex_normals.clear();
        triangles.clear();
        materials.clear();
        triangle(vertex(-z / 5, -z / 5, z), vertex(z / 5, -z / 5, z), vertex(0, z / 5, z), material);
        build();
        clear();
        engine_timer()->frames++;
        draw_all();
    }
};

TEST_F(WorldTriMaterials, EveryIdEncodingFindsItsTexture)
{
    add_material(5, 2);
    add_material(6, 3);
    add_material(7, 5);
    add_material(8, 600);   // no such texture: the default stands in
    int16_t layers[TERRAIN_BLEND_LAYERS] = {7, -1, -1, -1, -1, -1, -1, -1};
    int blend = terrain_blend_register(layers, 0, 0, 0, -1);
    ASSERT_GE(blend, 0);
    uint8_t own_lit = pal_get()->shade_tables[0][0][150];
    struct {
        int16_t id;
        uint8_t pixel;
    } cases[] = {
        {5, lit(2)},
        {8, lit(0)},
        {800, lit(0)},                                   // names no material
        {(int16_t)blend, lit(5)}, // the first layer's texture
        {scoped(127, 0), lit(3)},                        // instance 127, submesh 0: slot 6
        {scoped(127, 1), own_lit},                       // the mesh's own texture 4
        {scoped(127, 2), lit(0)},
        {scoped(127, 3), lit(0)},                        // no such submesh
        {scoped(0, 0), lit(0)},                          // an instance without submeshes
    };
    for (auto& c : cases) {
        one(c.id);
        EXPECT_EQ(at(160, 120), c.pixel) << c.id;
        EXPECT_TRUE(guards_intact());
    }
    scene_get()->mesh_count = 127;   // instance 127 is past the scene's meshes now
    one(scoped(127, 0));
    EXPECT_EQ(at(160, 120), lit(0));
}

TEST_F(WorldTriMaterials, ABlendWithoutItsFirstLayerDrawsNothing)
{
    int16_t layers[TERRAIN_BLEND_LAYERS] = {9, -1, -1, -1, -1, -1, -1, -1};   // slot 9 unused
    int blend = terrain_blend_register(layers, 0, 0, 0, -1);
    one((int16_t)blend);
    EXPECT_EQ(written(), 0);
    one((int16_t)(TERRAIN_BLEND_BASE + 1000));   // not registered
    EXPECT_EQ(written(), 0);
}

TEST_F(WorldTriMaterials, ConsecutiveTrianglesOfOneSlotResolveOnce)
{
    material* m = add_material(5, 2);
    one(5);
    EXPECT_EQ(at(160, 120), lit(2));
    m->texture = 3;   // not seen while the cache holds slot 5
    one(5);
    EXPECT_EQ(at(160, 120), lit(2));
    world_tris_forget_material();
    one(5);
    EXPECT_EQ(at(160, 120), lit(3));
}

TEST_F(WorldTriMaterials, DistanceTexturesResolveEveryTriangle)
{
    material* m = add_material(5, 2, MAT_TERRAIN);
    m->lod_distance = 10 * FX_ONE;
    m->lod_texture = 4;
    one(5, 5);
    EXPECT_EQ(at(160, 120), lit(2));
    one(5, 15);
    EXPECT_EQ(at(160, 120), lit(4));
    m->lod_texture = 1;   // not cached: seen at once
    one(5, 15);
    EXPECT_EQ(at(160, 120), lit(1));
}

TEST_F(WorldTriMaterials, NoTextureAndAnEmptyFirstSlotDrawNothing)
{
    add_material(5, TEX_NONE);
    tex_pool(TEX_ALBEDO)[0].pixels = nullptr;
    one(5);
    EXPECT_EQ(written(), 0);
    one(800);
    EXPECT_EQ(written(), 0);
    tex_pool(TEX_ALBEDO)[0].pixels = tex[0];
    one(5);
    EXPECT_EQ(at(160, 120), lit(0));
}

TEST_F(WorldTriMaterials, EmissiveMaterialsAreNotLit)
{
    add_material(5, 2, MAT_EMISSIVE);
    one(5);
    EXPECT_EQ(at(160, 120), tex[2][0]);
    EXPECT_EQ(cache[0].light_stamp, -1);   // the light cache is left alone
}

TEST_F(WorldTriMaterials, ReleasingTheWorldEmptiesTheMaterialCache)
{
    material* m = add_material(5, 2);
    one(5);
    m->texture = 3;
    world_compiled empty_world{};
    world_release(&empty_world);
    one(5);
    EXPECT_EQ(at(160, 120), lit(3));
}

// The see-through weight of a refractive surface follows the viewing angle as 0.5 + |cos| / 2,
// so the blend table moves through every step as the view turns from square-on to grazing.
TEST(WorldTriRefraction, WeightFollowsTheCosineOfTheView)
{
    const vec3 up = {0, FX_ONE, 0}, down = {0, -FX_ONE, 0}, at = {3 * FX_ONE, FX_ONE, -2 * FX_ONE};
    const double degrees[] = {0, 20, 35, 50, 60, 70, 80, 89};
    int32_t last = FX_ONE + 1;
    for (double a : degrees) {
        double r = a * 3.14159265358979 / 180;
        const vec3 eye = {at.x + (int32_t)(10 * FX_ONE * sin(r)), at.y + (int32_t)(10 * FX_ONE * cos(r)), at.z};
        int32_t w = wtri_refraction_weight(&up, &eye, &at);
        EXPECT_NEAR(w, (0.5 + cos(r) / 2) * FX_ONE, 400) << a << " degrees";
        EXPECT_EQ(wtri_refraction_weight(&down, &eye, &at), w) << a << " degrees, normal turned";
        EXPECT_LT(w, last) << a << " degrees";
        last = w;
    }
    // Full transmission: tables 3, 2 and 1 as the view goes from square-on to grazing.
    const struct {
        double a;
        int table;
    } tables[] = {{0, 3}, {30, 3}, {70, 2}, {90, 1}};
    for (const auto& k : tables) {
        double r = k.a * 3.14159265358979 / 180;
        const vec3 eye = {at.x + (int32_t)(10 * FX_ONE * sin(r)), at.y + (int32_t)(10 * FX_ONE * cos(r)), at.z};
        EXPECT_EQ((int)(((int64_t)wtri_refraction_weight(&up, &eye, &at) * 255) >> 22), k.table) << k.a;
    }
    EXPECT_EQ(wtri_refraction_weight(&up, &at, &at), 49152);   // the camera on the surface
}

}  // namespace
