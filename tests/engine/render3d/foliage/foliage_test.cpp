// foliage_test.cpp -- the FOLG block: its size, round trip and refusals; the grid, its
// compaction and the trunk push.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wbuf.h"
#include "tests/support/asset_tree.h"
#include "tests/support/file_bytes.h"

namespace {

TEST(FoliageBlock, ThreeTreesTwoTufts)
{
    foliage_init();
    foliage_clear();
    wbuf_writer w = {};
    ASSERT_EQ(foliage_write(&w), 1);
    EXPECT_EQ(w.size, 0u);   // no foliage, no chunk
    for (int i = 0; i < 3; i++) {
        foliage_trees()[i].flags = FOLIAGE_USED;
        foliage_trees()[i].x = i * FX_ONE;
        foliage_trees()[i].yaw = (int16_t)(i * 100);
    }
    for (int i = 0; i < 2; i++)
        foliage_grass()[i] = {i * FX_ONE, 0, 0, 1, 0, 0, 0, 0, 0, FOLIAGE_USED | FOLIAGE_GRASS, 0, 0, 0, 0, 0};
    foliage_build_grid();
    foliage_distance_table()->bush = 30 * FX_ONE;
    ASSERT_EQ(foliage_write(&w), 1);
    ASSERT_EQ(w.size, 268u);
    EXPECT_EQ(memcmp(w.data, "FOLG", 4), 0);
    EXPECT_EQ(w.data[4] | (w.data[5] << 8), 260);
    foliage_inst trees[3];
    memcpy(trees, foliage_trees(), sizeof trees);
    foliage_clear();
    foliage_distance_table()->bush = 1;
    ASSERT_EQ(foliage_read(w.data + 8, 260), 1);
    EXPECT_EQ(memcmp(trees, foliage_trees(), sizeof trees), 0);
    EXPECT_EQ(foliage_distance_table()->bush, 30 * FX_ONE);
    int t = 0, b = 0, g = 0;
    foliage_counts(&t, &b, &g);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(g, 2);

    // Version 2 and short payloads are refused and change nothing.
    std::vector<uint8_t> v2(w.data + 8, w.data + 268);
    v2[0] = 2;
    EXPECT_EQ(foliage_read(v2.data(), v2.size()), 0);
    EXPECT_EQ(foliage_read(w.data + 8, 59), 0);
    foliage_counts(&t, nullptr, nullptr);
    EXPECT_EQ(t, 3);
    // A header claiming 10 trees in a payload of 260 bytes reads the 5 records there.
    std::vector<uint8_t> ten(w.data + 8, w.data + 268);
    ten[52] = 10;
    ten[56] = 0;
    ASSERT_EQ(foliage_read(ten.data(), ten.size()), 1);
    foliage_counts(&t, &b, &g);
    EXPECT_EQ(t, 5);
    EXPECT_EQ(g, 0);
    wbuf_writer_free(&w);
    foliage_clear();
}

TEST(FoliageGrid, CellsCompactionAndTrunkPush)
{
    memset(scene_get(), 0, sizeof(scene_block));
    foliage_init();
    foliage_clear();
    foliage_trees()[5] = {5 * FX_ONE, 0, 5 * FX_ONE, 3, 0, FX_ONE, 0, 0, 0, FOLIAGE_USED | FOLIAGE_SOLID, 0, 56, 0, 0, 0};
    foliage_trees()[9] = {-30 * FX_ONE, 0, 0, 1, 0, FX_ONE, 0, 0, 0, FOLIAGE_USED, 0, 56, 0, 0, 0};
    foliage_trees()[0] = {5 * FX_ONE, 0, 5 * FX_ONE, 1, 0, FX_ONE, 0, 0, 0, FOLIAGE_USED, 0, 0, 0, 0, 0};
    foliage_build_grid();
    int t = 0;
    foliage_counts(&t, nullptr, nullptr);
    EXPECT_EQ(t, 3);
    EXPECT_EQ(foliage_trees()[3].flags, 0);
    EXPECT_EQ(foliage_cell_of(5 * FX_ONE, 5 * FX_ONE), 17 * 32 + 17);
    // Sorted by cell, then kind: the far tree first, then kinds 1 and 3 of the shared cell.
    EXPECT_EQ(foliage_trees()[0].x, -30 * FX_ONE);
    EXPECT_EQ(foliage_trees()[1].kind, 1);
    EXPECT_EQ(foliage_trees()[2].kind, 3);

    // A body of radius 0.5 at 0.3 from the solid trunk (0.21875) goes to 0.71875.
    int32_t x = 5 * FX_ONE + 19661, y = 0, z = 5 * FX_ONE;
    ASSERT_EQ(foliage_collide(&x, &y, &z, FX_ONE / 2), 1);
    EXPECT_NEAR(x - 5 * FX_ONE, 47104, 2);
    EXPECT_EQ(z, 5 * FX_ONE);
    x = 5 * FX_ONE;
    ASSERT_EQ(foliage_collide(&x, &y, &z, FX_ONE / 2), 1);
    EXPECT_EQ(x, 5 * FX_ONE + 47104);
    y = 5 * FX_ONE;   // more than 4.5 above the tree
    x = 5 * FX_ONE;
    EXPECT_EQ(foliage_collide(&x, &y, &z, FX_ONE / 2), 0);
    foliage_clear();
}

// The pushed position x + k dx is truncated as a whole: where the push runs against the sign
// of the position the body ends one unit further along it than a truncated push would leave.
TEST(FoliageGrid, TrunkPushTruncatesTheNewPosition)
{
    memset(scene_get(), 0, sizeof(scene_block));
    foliage_init();
    foliage_clear();
    foliage_trees()[0] = {5 * FX_ONE, 0, 5 * FX_ONE, 1, 0, FX_ONE, 0, 0, 0, FOLIAGE_USED | FOLIAGE_SOLID, 0, 56, 0, 0, 0};
    foliage_trees()[1] = {-5 * FX_ONE, 0, -5 * FX_ONE, 1, 0, FX_ONE, 0, 0, 0, FOLIAGE_USED | FOLIAGE_SOLID, 0, 56, 0, 0, 0};
    foliage_build_grid();
    const struct {
        int32_t x, z;           // body, radius 0.5, reach 0.71875 from the trunk
        int32_t to_x, to_z;     // where it ends
    } cases[] = {
        {5 * FX_ONE - 19661, 5 * FX_ONE - 9830, 285548, 306615},      // pushed towards 0
        {-5 * FX_ONE + 19661, -5 * FX_ONE + 9830, -285548, -306615},  // pushed towards 0
        {5 * FX_ONE + 19661, 5 * FX_ONE + 9830, 369811, 348744},      // pushed outwards
        {-5 * FX_ONE - 19661, -5 * FX_ONE - 9830, -369811, -348744},
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = 0, z = c.z;
        ASSERT_EQ(foliage_collide(&x, &y, &z, FX_ONE / 2), 1) << c.x;
        EXPECT_EQ(x, c.to_x) << c.x;
        EXPECT_EQ(z, c.to_z) << c.x;
        EXPECT_EQ(y, 0);
    }
    foliage_clear();
}

class FoliageFile : public AssetTree {};

// The chunk as a file: a round trip, and files whose tag or size word is wrong, or that hold
// no chunk, are refused without touching the tables; a save that fails says so.
TEST_F(FoliageFile, SavesThroughTheSavePathAndLoadsOnlyAWholeChunk)
{
    foliage_init();
    foliage_clear();
    ASSERT_EQ(foliage_save("EMPTY.FOL"), 1);
    EXPECT_EQ(test_file_bytes("EMPTY.FOL").size(), 0u);   // no foliage, no chunk
    for (int i = 0; i < 3; i++) {
        foliage_trees()[i].flags = FOLIAGE_USED;
        foliage_trees()[i].x = (i + 1) * FX_ONE;
    }
    foliage_bushes()[0].flags = FOLIAGE_USED | FOLIAGE_BUSH;
    foliage_build_grid();
    foliage_distance_table()->grass = 7 * FX_ONE;
    ASSERT_EQ(foliage_save("TOWN.FOL"), 1);
    EXPECT_EQ(test_file_bytes("TOWN.FOL").size(), 8u + 60 + 4 * 40);
    foliage_inst trees[3];
    memcpy(trees, foliage_trees(), sizeof trees);

    foliage_clear();
    foliage_distance_table()->grass = 1;
    ASSERT_EQ(foliage_load("TOWN.FOL"), 1);
    EXPECT_EQ(memcmp(trees, foliage_trees(), sizeof trees), 0);
    EXPECT_EQ(foliage_distance_table()->grass, 7 * FX_ONE);
    int t = 0, b = 0, g = 0;
    foliage_counts(&t, &b, &g);
    EXPECT_EQ(t + b + g, 4);

    FILE* f = fopen((root + "/TOWN.FOL").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> good(8 + 60 + 4 * 40);
    ASSERT_EQ(fread(good.data(), 1, good.size(), f), good.size());
    fclose(f);
    std::vector<uint8_t> bad_tag = good, longer = good, shorter = good, big_size = good;
    bad_tag[0] = 'X';
    longer.push_back(0);
    shorter.pop_back();
    big_size[7] = 0x80;
    foliage_clear();
    foliage_trees()[0].flags = FOLIAGE_USED;
    foliage_trees()[0].x = 12345;
    const struct {
        const char* name;
        const std::vector<uint8_t>* bytes;
    } refused[] = {{"TAG.FOL", &bad_tag}, {"LONG.FOL", &longer}, {"SHORT.FOL", &shorter},
                   {"SIZE.FOL", &big_size}};
    for (const auto& r : refused) {
        put(r.name, *r.bytes);
        EXPECT_EQ(foliage_load(r.name), 0) << r.name;
        EXPECT_EQ(foliage_trees()[0].x, 12345) << r.name;
    }
    EXPECT_EQ(foliage_load("EMPTY.FOL"), 0);
    EXPECT_EQ(foliage_load("MISSING.FOL"), 0);
    EXPECT_EQ(foliage_trees()[0].x, 12345);

    dos_set_saves_locked(1);
    EXPECT_EQ(foliage_save("TOWN.FOL"), 0);
    dos_set_saves_locked(0);
    EXPECT_EQ(test_file_bytes("TOWN.FOL").size(), 8u + 60 + 4 * 40);
    foliage_clear();
}

} // namespace
