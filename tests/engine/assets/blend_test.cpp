// Terrain blend registry: numbering, de-duplication, capacity, and maps named by slot.
#include "engine/assets/blend.h"

#include <gtest/gtest.h>
#include <cstdlib>

#include "engine/assets/texture.h"
#include "tests/support/asset_tree.h"

class Blends : public AssetTree {
protected:
    void SetUp() override
    {
        AssetTree::SetUp();
        terrain_blend_reset();
        tex_manager_free();
    }
    void TearDown() override
    {
        tex_manager_free();
        AssetTree::TearDown();
    }
};

// Each call registers a map-less blend, so it appends and takes the next number, 10000 + i. The
// count check shows TERRAIN_BLEND_MAX is 1024. The 1025th call returns -1 and leaves the count
// unchanged. After a reset, numbering restarts at 10000, even with null layers.
TEST_F(Blends, NumbersRunFrom10000To11023ThenMinusOne)
{
    int16_t layers[8] = {1, 2, 3, -1, -1, -1, -1, -1};
    for (int i = 0; i < TERRAIN_BLEND_MAX; i++) {
        layers[7] = (int16_t)i;
        EXPECT_EQ(terrain_blend_register(layers, 0, 4, 4, 0), 10000 + i);
    }
    EXPECT_EQ(terrain_blend_count(), 1024);
    EXPECT_EQ(terrain_blend_register(layers, 0, 4, 4, 0), -1);
    EXPECT_EQ(terrain_blend_count(), 1024);
    terrain_blend_reset();
    EXPECT_EQ(terrain_blend_register(nullptr, 0, 0, 0, 0), 10000);
}

// With a nonzero map id (3 here), identical layers, map and sizes return the same number and log
// "Terrain blend registered!" once. The whole ring of CONSOLE_LINES is scanned, so a second copy
// anywhere would be counted. Changing one layer makes a new entry, a + 1.
TEST_F(Blends, SameLayersAndMapRegisterOnceAndLogOnce)
{
    int16_t layers[8] = {4, 5, -1, -1, -1, -1, -1, -1};
    console_reset("test");
    int a = terrain_blend_register(layers, 3, 64, 32, 2);
    int b = terrain_blend_register(layers, 3, 64, 32, 2);
    EXPECT_EQ(a, b);
    EXPECT_EQ(terrain_blend_count(), 1);
    const console_ring* ring = console_get();
    int lines = 0;
    for (int i = 0; i < CONSOLE_LINES; i++)
        lines += strcmp(ring->lines[i], "Terrain blend registered!") == 0;
    EXPECT_EQ(lines, 1);
    layers[1] = 6;
    EXPECT_EQ(terrain_blend_register(layers, 3, 64, 32, 2), a + 1);
    // Without a map every call appends.
    EXPECT_EQ(terrain_blend_register(layers, 0, 64, 32, 2), a + 2);
    EXPECT_EQ(terrain_blend_register(layers, 0, 64, 32, 2), a + 3);
}

// Null layers are stored as eight -1 entries, and the slot is kept as passed (5).
// terrain_blend_get takes an index from 0: index -1 and index 1, past the single entry, both give
// null.
TEST_F(Blends, NullLayersAndLookUps)
{
    terrain_blend_register(nullptr, 0, 8, 8, 5);
    const terrain_blend* b = terrain_blend_get(0);
    ASSERT_NE(b, nullptr);
    for (int16_t layer : b->layers)
        EXPECT_EQ(layer, -1);
    EXPECT_EQ(b->map_slot, 5);
    EXPECT_EQ(terrain_blend_get(-1), nullptr);
    EXPECT_EQ(terrain_blend_get(1), nullptr);
}

// Slot 7 gets pixels, so its map id is the slot plus one, 8. An empty slot (6) and an out-of-range
// slot (600) both give id 0.
TEST_F(Blends, MapsAreNamedBySlotNotByPointer)
{
    tex_slot* pool = tex_pool(TEX_TERRAIN_BLEND);
    pool[7].pixels = (uint8_t*)malloc(16);
    pool[7].width = pool[7].height = 4;
    EXPECT_EQ(terrain_blend_map_id(7), 8u);
    EXPECT_EQ(terrain_blend_map_id(6), 0u);
    EXPECT_EQ(terrain_blend_map_id(600), 0u);
    int16_t layers[8] = {1, -1, -1, -1, -1, -1, -1, -1};
    int n = terrain_blend_register(layers, terrain_blend_map_id(7), 4, 4, 7);
    // The number minus 10000 is the index that terrain_blend_get expects. Pixels are found through
    // the map id passed at registration.
    EXPECT_EQ(terrain_blend_pixels(terrain_blend_get(n - 10000)), pool[7].pixels);
    // The same slot 7 with map id 0 yields no pixels, so the slot field alone does not reach the
    // texture.
    terrain_blend_register(layers, 0, 4, 4, 7);
    EXPECT_EQ(terrain_blend_pixels(terrain_blend_get(1)), nullptr);
}
