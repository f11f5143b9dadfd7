// Terrain grass: which triangles grow it, every near grid point growing a blade however many
// came before, exact weights, blend maps choosing the grassy layers, and a picture of a grassy
// floor.
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/render3d/world/wgrass.h"
#include "platform/host/host.h"
#include "tests/support/frame_hash.h"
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
    // A floor square one unit below the eye from depth z0 to z1, texture repeats per unit.
    void floor(double z0, double z1, double half, int16_t material, double repeat = 1)
    {
        uint32_t a = vertex(-half, -1, z0, 0, 0), b = vertex(half, -1, z0, 2 * half * repeat, 0);
        uint32_t c = vertex(-half, -1, z1, 0, (z1 - z0) * repeat);
        uint32_t d = vertex(half, -1, z1, 2 * half * repeat, (z1 - z0) * repeat);
        triangle(a, b, c, material);
        triangle(b, d, c, material);
    }
    uint64_t blades() const { return world_tris_stats().blades; }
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

TEST_F(WorldGrass, SwayFollowsTheRunningTimeThroughItsWraps)
{
    // The angle 3 time + 16 in 16.16 radians, kept to 32 bits as the time itself is.
    const struct {
        int32_t time;   // 16.16 seconds
        int32_t angle;
    } cases[] = {
        {0, 16 * 65536},
        {65536, 19 * 65536},
        {-65536, 13 * 65536},                 // after the time wrapped
        {715827882, -2146435074},             // 3 time just below the top, 16 more wraps
        {INT32_MAX, -2146435075},
        {INT32_MIN, -2146435072},
    };
    for (const auto& c : cases) {
        // The sine tables turn once every 411774 units.
        double turn = std::fmod((double)c.angle, 411774.0) / 411774.0;
        EXPECT_NEAR(world_grass_sway(c.time), std::sin(turn * 2 * M_PI) * 65536, 16) << c.time;
    }
}

TEST_F(WorldGrass, OnlyGrassyTerrainGrows)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    add_material(6, 1, MAT_TERRAIN);
    add_material(7, 1, MAT_GRASS);
    struct {
        int16_t material;
        int grows;
    } cases[] = {{5, 1}, {6, 0}, {7, 0}};
    for (auto& c : cases) {
        reset_world();
        floor(3, 7, 2, c.material);
        build();
        engine_timer()->frames++;
        world_tris_reset_stats();
        clear();
        draw_all();
        EXPECT_EQ(blades() > 0, c.grows) << c.material;
        EXPECT_TRUE(guards_intact());
    }
}

// Blades stop short of 7 units, where they would be less than a pixel tall: a floor half a
// unit deep and one wide.
TEST_F(WorldGrass, BladesStopShortOfSevenUnits)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    struct {
        double nearest;
        int grows;
    } cases[] = {{6.0, 1}, {7.5, 0}, {8.5, 0}};
    for (auto& c : cases) {
        reset_world();
        floor(c.nearest, c.nearest + 0.5, 0.5, 5);
        build();
        engine_timer()->frames++;
        world_tris_reset_stats();
        clear();
        draw_all();
        EXPECT_EQ(blades() > 0, c.grows) << c.nearest;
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
    EXPECT_EQ(blades(), 0u);
}

// However many grid points the triangles before it held, a grass triangle grows all its blades:
// a floor of about four million grid points at the finest spacing, then a small triangle, and
// the whole floor drawn twice in one frame.
TEST_F(WorldGrass, EveryTriangleGrowsAllItsBladesWhateverCameBefore)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    world_clip_vertex big[3] = {}, small[3] = {};
    const double bx[3] = {-6, 6, -6}, bz[3] = {0.5, 0.5, 8}, sx[3] = {-1, 1, -1},
                 sz[3] = {2, 2, 5};
    const int32_t bu[3] = {0, 240 << 16, 0}, bv[3] = {0, 0, 150 << 16};
    const int32_t su[3] = {0, 2 << 16, 0}, sv[3] = {0, 0, 3 << 16};
    for (int i = 0; i < 3; i++) {
        big[i].x = fx(bx[i]), big[i].y = -FX_ONE, big[i].z = fx(bz[i]);
        big[i].u = bu[i], big[i].v = bv[i], big[i].light = 10 << 16;
        small[i].x = fx(sx[i]), small[i].y = -FX_ONE, small[i].z = fx(sz[i]);
        small[i].u = su[i], small[i].v = sv[i], small[i].light = 20 << 16;
    }
    int64_t alone = world_grass_draw(small, 1, 5, nullptr, MAT_TERRAIN, &camera, frame, &clip);
    EXPECT_GT(alone, 50);
    engine_timer()->frames++;
    int64_t first = world_grass_draw(big, 1, 5, nullptr, MAT_TERRAIN, &camera, frame, &clip);
    EXPECT_GT(first, 40000);
    EXPECT_EQ(world_grass_draw(small, 1, 5, nullptr, MAT_TERRAIN, &camera, frame, &clip), alone);
    EXPECT_EQ(world_grass_draw(big, 1, 5, nullptr, MAT_TERRAIN, &camera, frame, &clip), first);
    EXPECT_TRUE(guards_intact());

    // The same through the world drawer: a second draw in the same frame grows as many again.
    floor(0.5, 8, 6, 5, 2);
    build();
    draw_all();
    uint64_t once = blades();
    EXPECT_GT(once, 40000u);
    draw_all();
    EXPECT_EQ(blades(), 2 * once);
    EXPECT_TRUE(guards_intact());
}

// The weights are the cross products times 65536 divided by D, whole where the quotient is
// whole. A triangle 1.5 texels a side lit 28 levels at its second corner only: grid points a
// quarter texel apart light their blades 28 i / 6 levels for i = 0..6, so whole levels 14 and 28
// where the weight is exactly one half and one, never 13 or 27 (colours the test palette tells
// apart in the yellow class).
TEST_F(WorldGrass, WeightsAreExactWhereTheQuotientIsWhole)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    const uint8_t(*shade)[256] = pal_get()->shade_tables[4];
    std::set<int> expected;
    for (int level : {0, 4, 9, 14, 18, 23, 28})
        expected.insert(shade[level][38]);
    ASSERT_EQ(expected.count(shade[13][38]), 0u);
    ASSERT_EQ(expected.count(shade[27][38]), 0u);
    ASSERT_EQ(expected.count(WTRI_CANARY), 0u);
    const double x[3] = {-0.75, 0.75, -0.75}, z[3] = {2, 2, 3.5};
    const int32_t u[3] = {0, 3 << 15, 0}, v[3] = {0, 0, 3 << 15}, light[3] = {0, 28 << 16, 0};
    world_clip_vertex c[3] = {};
    for (int i = 0; i < 3; i++) {
        c[i].x = fx(x[i]), c[i].y = -FX_ONE, c[i].z = fx(z[i]);
        c[i].u = u[i], c[i].v = v[i], c[i].light = light[i];
        c[i].colour_class = 4;
    }
    clear();
    EXPECT_EQ(world_grass_draw(c, 1, 5, nullptr, MAT_TERRAIN, &camera, frame, &clip), 28);
    std::set<int> drawn;
    for (int i = 0; i < 320 * 240; i++)
        if (frame[i] != WTRI_CANARY)
            drawn.insert(frame[i]);
    EXPECT_EQ(drawn, expected);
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

// One triangle drawn straight through the grass drawer: camera-space corners, texture
// coordinates (texture width 1, so they are the grid's own units, 16.16 texels) and light.
struct grass_case {
    const char* name;
    double x[3], y[3], z[3];   // whole units
    int64_t u[3], v[3];
    int light[3];              // whole levels
    int again;                 // drawn twice in one frame
    int blades;
    uint32_t hash;             // frame and depth
};

// Rows are worked in short arithmetic when the triangle's texture extent allows it and in wide
// arithmetic beyond: triangles either side of that limit, at both grid spacings, wound both
// ways, far from the origin, barely wider than a point, and drawn twice in one frame, all draw
// the blades of every grid point inside, with weights divided exactly.
const grass_case grass_cases[] = {
    {"small", {-1, 1, -1}, {-1, -1, -1}, {2, 2, 5}, {0, 2 << 16, 0}, {0, 0, 3 << 16},
     {20, 10, 28}, 0, 61, 0xf95dda63},
    {"small wound back", {-1, -1, 1}, {-1, -1, -1}, {2, 5, 2}, {0, 0, 2 << 16},
     {0, 3 << 16, 0}, {20, 28, 10}, 0, 61, 0xf95dda63},
    {"slanted", {-2, 1.5, 0.5}, {-1, -0.5, 1.2}, {1.5, 3, 6.5}, {70000, 900000, 300000},
     {-50000, 100000, 1200000}, {3, 31, 17}, 0, 1866, 0x3464f859},
    {"obtuse", {-2, 2, 0.3}, {-1, -1, -0.8}, {1.2, 2.5, 6}, {-300000, 800000, 100000},
     {200000, -100000, 900000}, {31, 0, 14}, 0, 1659, 0x651bac7c},
    {"far from the origin", {-1, 1, -1}, {-1, -1, -1}, {2, 2, 5},
     {2147000000, 2147400000, 2147100000}, {-2147000000, -2146900000, -2146600000},
     {12, 12, 12}, 0, 279, 0x819695b6},
    {"wide, just inside", {-1, 1, -1}, {-1, -1, -1}, {4.5, 4.5, 6},
     {-(1 << 29), (1 << 29) - 32769, -(1 << 29)}, {0, 0, 3 << 15}, {20, 20, 20},
     0, 65536, 0x453ce8c5},
    {"wide, just outside", {-1, 1, -1}, {-1, -1, -1}, {4.5, 4.5, 6},
     {-(1 << 29), (1 << 29) - 32768, -(1 << 29)}, {0, 0, 3 << 15}, {20, 20, 20},
     0, 65537, 0x453ce8c5},
    {"tall, just inside", {-1, -0.5, 1}, {-1, -1, -1}, {4.5, 6, 4.5}, {0, 3 << 15, 5 << 15},
     {(1 << 29) - 32769, -(1 << 29), (1 << 29) - 32769}, {20, 9, 30}, 0, 81916, 0x989a0288},
    {"tall, just outside", {-1, -0.5, 1}, {-1, -1, -1}, {4.5, 6, 4.5}, {0, 3 << 15, 5 << 15},
     {(1 << 29) - 32768, -(1 << 29), (1 << 29) - 32768}, {20, 9, 30}, 0, 81922, 0xb2e59488},
    {"fine grid, wide", {-1, 1, 0}, {-1, -1, -1}, {1, 1, 3.5},
     {-(1 << 29), (1 << 29) - 16385, 0}, {0, 0, 5 << 14}, {5, 25, 15}, 0, 196606, 0x18189950},
    {"fine grid, too wide", {-1, 1, 0}, {-1, -1, -1}, {1, 1, 3.5},
     {-(1 << 29), (1 << 29) - 16384, 0}, {0, 0, 5 << 14}, {5, 25, 15}, 0, 196607, 0x18189950},
    {"barely wider than a point", {-1, 1, -1}, {-1, -1, -1}, {2, 2, 5}, {0, 10, 0},
     {0, 0, 10}, {20, 20, 20}, 0, 1, 0x99397285},
    {"a sliver", {-1, 1, 0.8}, {-1, -1, -1}, {2, 2, 5}, {0, 40 << 16, 39 << 16},
     {0, 1 << 16, 1 << 16}, {20, 20, 20}, 0, 15, 0xb86d0905},
    {"drawn twice in a frame", {-1.5, 1.5, -1.5}, {-1, -1, -1}, {1, 1, 5}, {0, 30 << 16, 0},
     {0, 0, 40 << 16}, {20, 20, 20}, 1, 19522, 0x238bcd85},
};

TEST_F(WorldGrass, RowArithmeticDrawsThePinnedBlades)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    for (const grass_case& g : grass_cases) {
        world_clip_vertex c[3] = {};
        for (int i = 0; i < 3; i++) {
            c[i].x = fx(g.x[i]);
            c[i].y = fx(g.y[i]);
            c[i].z = fx(g.z[i]);
            c[i].u = (int32_t)g.u[i];
            c[i].v = (int32_t)g.v[i];
            c[i].light = g.light[i] << 16;
        }
        engine_timer()->frames++;
        clear();
        int64_t blades = 0;
        for (int k = 0; k <= g.again; k++)
            blades += world_grass_draw(c, 1, 5, nullptr, MAT_TERRAIN, &camera, frame, &clip);
        uint32_t hash = test_frame_depth_hash(frame);
        EXPECT_EQ(blades, g.blades) << g.name;
        EXPECT_EQ(hash, g.hash) << g.name;
        EXPECT_TRUE(guards_intact()) << g.name;
    }
}

// Triangles of every slant, from a few grid points to thousands, at both spacings and a few
// texture widths: the blades of every grid point inside, each weight divided exactly, as a
// plain point-by-point division draws them. The edges of each row's run of inside points are
// met here far more often than in a scene.
TEST_F(WorldGrass, ScatteredTrianglesDrawThePinnedBlades)
{
    add_material(5, 1, MAT_TERRAIN | MAT_GRASS);
    uint32_t hash = TEST_FNV_BASIS;
    int64_t blades = 0;
    for (int t = 0; t < 300; t++) {
        world_clip_vertex c[3] = {};
        int32_t extent = 1 << range(12, 20);
        for (int i = 0; i < 3; i++) {
            c[i].x = range(-3 * FX_ONE, 3 * FX_ONE);
            c[i].y = range(-3 * FX_ONE, FX_ONE);
            c[i].z = range(6554, 9 * FX_ONE);
            c[i].u = range(-extent, extent);
            c[i].v = range(-extent, extent);
            c[i].light = range(0, 31 * FX_ONE);
        }
        engine_timer()->frames++;
        clear();
        blades += world_grass_draw(c, range(1, 4), 5, nullptr, MAT_TERRAIN, &camera, frame, &clip);
        hash = test_frame_depth_hash(frame, hash);
    }
    EXPECT_EQ(blades, 240953);
    EXPECT_EQ(hash, 0x17b07c24u);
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
