// Terrain grass: which triangles grow it, the per-frame bound on its work, blend maps choosing
// the grassy layers, and a picture of a grassy floor.
#include <cstdlib>
#include <string>

#include "engine/render3d/world/wgrass.h"
#include "platform/host/host.h"
#include "tests/engine/render3d/world/wtri_fixture.h"

namespace {

struct WorldGrass : WorldTris {
    void SetUp() override
    {
        WorldTris::SetUp();
        terrain_blend_reset();
    }
    void TearDown() override
    {
        terrain_blend_reset();
        tex_pool(TEX_TERRAIN_BLEND)[0] = tex_slot{};
        WorldTris::TearDown();
    }
    void reset_world()
    {
        positions.clear();
        for (auto& set : uv)
            set.clear();
        vertex_normals.clear();
        triangles.clear();
        materials.clear();
    }
    // A floor square one unit below the eye from depth z0 to z1, texture repeats per unit.
    void floor(double z0, double z1, double half, int16_t material, double repeat = 1)
    {
        uint32_t a = vertex(-half, -1, z0, 0, 0), b = vertex(half, -1, z0, 2 * half * repeat, 0);
        uint32_t c = vertex(-half, -1, z1, 0, (z1 - z0) * repeat);
        uint32_t d = vertex(half, -1, z1, 2 * half * repeat, (z1 - z0) * repeat);
        triangle(a, b, c, material);
        triangle(b, d, c, material);
    }
    uint32_t blades() const { return world_tris_stats().blades; }
    int grass_pixels(int x0, int x1) const
    {
        int n = 0;
        for (int y = 0; y < 240; y++)
            for (int x = x0; x < x1; x++)
                for (int level = 0; level < 32; level++)
                    if (at(x, y) == pal_get()->shade_tables[0][level][38]) {
                        n++;
                        break;
                    }
        return n;
    }
};

TEST_F(WorldGrass, OnlyNearGrassyTerrainGrows)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    add_material(6, 1, MAT_TERRAIN);
    add_material(7, 1, MAT_GRASS);
    const int32_t at25 = 25 * FX_ONE;
    struct {
        int16_t material;
        int32_t nearest;   // depth of the floor's near edge, 16.16
        int grows;
    } cases[] = {
        {5, at25, 1},
        {5, at25 + 1, 0},
        {5, 3 * FX_ONE, 1},
        {6, 3 * FX_ONE, 0},
        {7, 3 * FX_ONE, 0},
    };
    for (auto& c : cases) {
        reset_world();
        floor(c.nearest / 65536.0, c.nearest / 65536.0 + 4, 2, c.material);
        positions[0].z = positions[1].z = c.nearest;
        build();
        engine_timer()->frames++;
        clear();
        draw_all();
        EXPECT_EQ(world_grass_used() > 0, c.grows) << c.material << " " << c.nearest;
        EXPECT_TRUE(guards_intact());
    }
}

// Blades stop short of 7 units, where they would be less than a pixel tall, but every grid
// point of a considered triangle counts against the frame's budget, near or far: a floor half a
// unit deep and one wide, 64 x 32 texels, at 0.5-texel spacing below 8 units and 1 beyond.
TEST_F(WorldGrass, GridPointsCountWhetherOrNotABladeGrows)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    struct {
        double nearest;
        int grows;
        int32_t points;   // both triangles: rows x columns each
    } cases[] = {
        {6.0, 1, 2 * 65 * 129},
        {7.5, 0, 2 * 65 * 129},
        {8.5, 0, 2 * 33 * 65},
    };
    for (auto& c : cases) {
        reset_world();
        floor(c.nearest, c.nearest + 0.5, 0.5, 5);
        build();
        engine_timer()->frames++;
        world_tris_reset_stats();
        clear();
        draw_all();
        EXPECT_EQ(blades() > 0, c.grows) << c.nearest;
        EXPECT_EQ(world_grass_used(), c.points) << c.nearest;
    }
}

TEST_F(WorldGrass, EqualTextureCoordinatesGrowNothing)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    floor(2, 6, 2, 5);
    for (vec2& t : uv[0])
        t = vec2{FX_HALF, FX_HALF};
    build();
    draw_all();
    EXPECT_EQ(world_grass_used(), 0);
    EXPECT_EQ(blades(), 0u);
}

TEST_F(WorldGrass, WorkIsBoundedPerFrame)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    floor(0.5, 8, 6, 5, 2);   // about four million grid points at the finest spacing
    build();
    draw_all();
    EXPECT_EQ(world_grass_used(), WORLD_GRASS_BUDGET);
    uint32_t first = blades();
    EXPECT_GT(first, 1000u);
    draw_all();   // the same frame: the budget is spent
    EXPECT_EQ(blades(), first);
    EXPECT_TRUE(guards_intact());
    engine_timer()->frames++;
    draw_all();
    EXPECT_GT(blades(), first);
    EXPECT_EQ(world_grass_used(), WORLD_GRASS_BUDGET);
}

TEST_F(WorldGrass, BlendMapsChooseTheGrassyLayers)
{
    add_material(5, 1, MAT_GRASS);   // layer 0
    add_material(6, 2);              // layer 1
    // Left half of the map names layer 0, right half layer 1.
    static uint8_t map[4 * 4];
    for (int i = 0; i < 16; i++)
        map[i] = (i & 3) < 2 ? 0 : 32;
    tex_slot* slot = &tex_pool(TEX_TERRAIN_BLEND)[0];
    *slot = tex_slot{};
    slot->width = slot->height = 4;
    slot->pixels = map;
    int16_t layers[TERRAIN_BLEND_LAYERS] = {5, 6, -1, -1, -1, -1, -1, -1};
    int blend = terrain_blend_register(layers, terrain_blend_map_id(0), 4, 4, 0);
    ASSERT_GE(blend, 0);
    floor(1.5, 6, 2, (int16_t)blend);
    // The blend map spans the floor from left to right.
    uv[1] = {vec2{0, 0}, vec2{FX_ONE - 1, 0}, vec2{0, FX_ONE - 1}, vec2{FX_ONE - 1, FX_ONE - 1}};
    build();
    draw_all();
    EXPECT_GT(blades(), 0u);
    EXPECT_GT(grass_pixels(0, 150), 100);
    EXPECT_EQ(grass_pixels(175, 320), 0);
    EXPECT_TRUE(guards_intact());
}

TEST_F(WorldGrass, ABlendMapLargerThanItsPixelsGrowsNothing)
{
    add_material(5, 1, MAT_GRASS);
    static uint8_t map[4 * 4] = {};
    tex_slot* slot = &tex_pool(TEX_TERRAIN_BLEND)[0];
    *slot = tex_slot{};
    slot->width = slot->height = 4;
    slot->pixels = map;
    int16_t layers[TERRAIN_BLEND_LAYERS] = {5, -1, -1, -1, -1, -1, -1, -1};
    // The registry says 64 x 64; the pool holds 4 x 4: reading it would run off the end.
    int blend = terrain_blend_register(layers, terrain_blend_map_id(0), 64, 64, 0);
    ASSERT_GE(blend, 0);
    floor(1.5, 6, 2, (int16_t)blend);
    uv[1] = {vec2{0, 0}, vec2{FX_ONE - 1, 0}, vec2{0, FX_ONE - 1}, vec2{FX_ONE - 1, FX_ONE - 1}};
    build();
    draw_all();
    EXPECT_GT(written(), 0);
    EXPECT_EQ(blades(), 0u);
}

TEST_F(WorldGrass, PictureOfAGrassyFloor)
{
    const char* folder = getenv("ZV_WTRI_SHOTS");
    if (!folder)
        GTEST_SKIP() << "set ZV_WTRI_SHOTS to write the pictures";
    ASSERT_TRUE(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"));   // run from the repository root
    for (int i = 0; i < 64 * 64; i++) {
        tex[1][i] = (uint8_t)(((i & 63) / 8 + (i / 64) / 8) % 2 ? 4 + (i * 7 % 5) : 8 + (i * 3 % 4));
        tex[2][i] = (uint8_t)(((i & 63) / 8 + (i / 64) / 8) % 2 ? 236 : 244);
    }
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    add_material(6, 2);
    // A floor of one-unit tiles from behind the eye to 12 units, the texture repeating every
    // eight, and a grey wall cut by the right edge.
    for (int z = -1; z < 12; z++)
        for (int x = -8; x < 8; x++) {
            double u = x / 8.0, v = z / 8.0, e = 1 / 8.0;
            uint32_t a = vertex(x, -1, z, u, v), b = vertex(x + 1, -1, z, u + e, v);
            uint32_t c = vertex(x, -1, z + 1, u, v + e), d = vertex(x + 1, -1, z + 1, u + e, v + e);
            triangle(a, b, c, 5);
            triangle(b, d, c, 5);
        }
    triangle(vertex(2, -1, 4, 0, 2), vertex(6, -1, 8, 4, 2), vertex(2, 1, 4, 0, 0), 6);
    triangle(vertex(6, -1, 8, 4, 2), vertex(6, 1, 8, 4, 0), vertex(2, 1, 4, 0, 0), 6);
    build();
    memset(frame, 0, 320 * 240);
    draw_all();
    ASSERT_TRUE(guards_intact());
    vga_flip(frame);
    std::string path = std::string(folder) + "/wtri_grass.png";
    EXPECT_TRUE(headless_write_frame(path.c_str()));
}

}  // namespace
