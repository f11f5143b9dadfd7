// spawn_test.cpp -- entity templates into slots: the pool limit, players and vehicles.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/entity/ent.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/spawn.h"

namespace {

TEST(Spawn, PoolLimitPlayersAndVehicleDefaults)
{
    fx_init_trig_tables();
    scene_block* s = scene_get();
    // The shared scene block is zeroed, so entity_count starts at 0 and the first spawn call below
    // is expected to return -1.
    memset(s, 0, sizeof *s);
    ent_reset_all();
    EXPECT_EQ(world_spawn_entities(), -1);
    // Forty entries exceed the 32-slot pool the log reports, so slots 32 to 39 stay unfilled.
    s->entity_count = 40;
    for (int i = 0; i < 40; i++)
        s->entities[i].kind = 1;
    s->entities[3].kind = 5;
    s->entities[7].kind = 5;
    s->entities[9].kind = 6;
    s->entities[9].collision_radius = 2 * FX_ONE;
    testing::internal::CaptureStdout();
    // Kind 5 sits at indices 3 and 7: the call is expected to return 7, while the log names index
    // 3 as the player.
    EXPECT_EQ(world_spawn_entities(), 7);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Entity pool full at 32"), std::string::npos);
    EXPECT_NE(log.find("Spawned 40 entities from world"), std::string::npos);
    EXPECT_NE(log.find("Player entity spawned at index 3"), std::string::npos);
    const ent_slot* car = ent_get(9);
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->flags & ENT_VEHICLE);
    EXPECT_EQ(car->vehicle.mass, 1000 * FX_ONE);
    EXPECT_EQ(car->vehicle.body_radius, 2 * FX_ONE);
    EXPECT_EQ(car->vehicle.body_length, 117964);
    // Index 32 is past the pool, so no slot exists there.
    EXPECT_EQ(ent_get(32), nullptr);
    world_free_entities();
    EXPECT_EQ(ent_get(0), nullptr);
    // The scene is zeroed again so later tests start from an empty block.
    memset(s, 0, sizeof *s);
}

} // namespace
