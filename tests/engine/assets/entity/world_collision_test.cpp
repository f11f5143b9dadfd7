// Entities and vehicles in a compiled world: a walker and a car driven into a thin wall brush
// stop or bounce and never pass through, a car rests on the ground on its four wheel rays, and
// the ground plane that stands in without a world does not hold up a car in a world.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/entity/ent.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"

namespace {

const int32_t ONE = FX_ONE;
const int32_t FRAME = ONE / 30;

int32_t fx(double v) { return (int32_t)(v * 65536.0); }
double fl(int32_t v) { return v / 65536.0; }

// Ground whose top is y = -2 (below the stand-in plane y = 0, so only the world can carry
// anything), 60 units across, and a wall 0.2 thick (x 7.9 .. 8.1) standing on it.
constexpr double GROUND = -2.0;
constexpr double WALL_NEAR = 7.9;

world_brush box(double cx, double cy, double cz, double hx, double hy, double hz)
{
    world_brush b = {};
    b.type = BRUSH_BOX;
    b.w = ONE;
    b.centre[0] = fx(cx);
    b.centre[1] = fx(cy);
    b.centre[2] = fx(cz);
    b.half[0] = fx(hx);
    b.half[1] = fx(hy);
    b.half[2] = fx(hz);
    b.terrain = -1;
    return b;
}

class WorldCollision : public ::testing::Test {
  protected:
    zms_mesh empty;
    void SetUp() override
    {
        fx_init_trig_tables();
        ent_reset_all();
        memset(&empty, 0, sizeof empty);
        static scene_block s;
        memset(&s, 0, sizeof s);
        s.brush_count = 2;
        s.brushes[0] = box(0, GROUND - 0.5, 0, 30, 0.5, 30);
        s.brushes[1] = box(WALL_NEAR + 0.1, GROUND + 1.5, 0, 0.1, 1.5, 10);
        ASSERT_EQ(world_compile(&s, world_compiled_get()), 1);
    }
    void TearDown() override
    {
        ent_reset_all();
        world_release(world_compiled_get());
    }

    void frame()
    {
        ent_update_all(FRAME);
        ent_physics_update(FRAME, scene_get());
    }

    // A car at x facing +x, its wheels on the ground.
    ent_slot* car(double x, double z = 0)
    {
        vec4 p = {fx(x), fx(GROUND + 0.5), fx(z), ONE};
        ent_slot* s = ent_get(ent_spawn_vehicle(&p, &empty, &empty, nullptr));
        s->vehicle.angles[1] = FX_TWO_PI_Q16 / 4;
        return s;
    }
};

TEST_F(WorldCollision, WalkerIntoTheWallStopsThere)
{
    // A sphere and a capsule (the walker's body), at walking pace and at a pace whose frame
    // step is longer than the wall is thick.
    struct Case {
        const char* what;
        double probe, speed;
    } cases[] = {{"sphere walking", 0, 4}, {"capsule walking", 1.2, 4}, {"capsule running", 1.2, 30}};
    for (const Case& c : cases) {
        ent_reset_all();
        vec4 p = {0, fx(GROUND + 0.5), 0, ONE};
        int i = ent_spawn(1, &p, ENT_GRAVITY);
        ent_set_physics(i, ONE / 2, fx(c.probe), ENT_COLLIDE_WORLD);
        ent_slot* s = ent_get(i);
        double furthest = -100;
        for (int f = 0; f < 150; f++) {
            s->velocity.x = fx(c.speed);   // keeps pressing on
            frame();
            furthest = fl(s->position.x) > furthest ? fl(s->position.x) : furthest;
            ASSERT_LT(fl(s->position.x), WALL_NEAR) << c.what << ", frame " << f;
        }
        EXPECT_NEAR(fl(s->position.x), WALL_NEAR - 0.5, 0.01) << c.what;
        EXPECT_LT(furthest, WALL_NEAR - 0.5 + 0.01) << c.what;
        EXPECT_NEAR(fl(s->position.y), GROUND + 0.5, 0.01) << c.what << ": stays on the ground";
        EXPECT_EQ(s->on_ground, 1) << c.what;
    }
}

TEST_F(WorldCollision, WalkerOnTheGroundRestsAndFallsOffNothing)
{
    vec4 p = {0, fx(GROUND + 3), 0, ONE};
    int i = ent_spawn(1, &p, ENT_GRAVITY);
    ent_set_physics(i, ONE / 2, ONE, ENT_COLLIDE_WORLD);
    ent_slot* s = ent_get(i);
    for (int f = 0; f < 90; f++)
        frame();
    EXPECT_NEAR(fl(s->position.y), GROUND + 0.5, 0.01) << "fell onto the ground, not the y = 0 plane";
    EXPECT_EQ(s->on_ground, 1);
    EXPECT_EQ(s->velocity.y, 0);
}

TEST_F(WorldCollision, CarDrivenIntoTheWallIsStoppedOrBounced)
{
    // Full throttle from a standstill, and arriving already fast (a frame's travel longer than
    // the wall is thick).
    struct Case {
        const char* what;
        double start_speed;
    } cases[] = {{"from standing", 0}, {"arriving at 20", 20}, {"arriving at 40", 40}, {"arriving at 100", 100}, {"arriving at 400", 400}};
    for (const Case& c : cases) {
        ent_reset_all();
        ent_slot* s = car(0);
        s->velocity.x = fx(c.start_speed);
        ent_vehicle_set_input(s, ONE, 0, 0, 0);
        for (int f = 0; f < 150; f++) {
            frame();
            // The body capsule's axis ends 0.9 ahead of the centre; its front may touch the
            // wall but the body never reaches into it, let alone past it.
            ASSERT_LT(fl(s->position.x) + 0.9, WALL_NEAR) << c.what << ", frame " << f;
        }
        EXPECT_LT(fl(s->velocity.x), 0.5) << c.what << ": stopped or thrown back";
        EXPECT_GT(fl(s->position.x), WALL_NEAR - 4) << c.what << ": reached the wall";
        EXPECT_GT(fl(s->position.y), GROUND) << c.what << ": still above the ground";
    }
}

// Angle distance from level, in radians.
double tilt(int32_t angle)
{
    double a = fl(angle);
    double turn = fl(FX_TWO_PI_Q16);
    return a > turn / 2 ? turn - a : a;
}

TEST_F(WorldCollision, CarRestsOnTheGroundOnItsFourWheels)
{
    // Facing each way, rocked a little at the start: it settles level on its springs.
    const int32_t yaws[] = {0, FX_TWO_PI_Q16 / 4, FX_TWO_PI_Q16 / 2, FX_TWO_PI_Q16 * 5 / 8};
    for (int32_t yaw : yaws) {
        ent_reset_all();
        ent_slot* s = car(-10);
        s->vehicle.angles[1] = yaw;
        s->vehicle.angular_velocity = {ONE / 2, 0, ONE / 2};
        int32_t y_before = 0;
        for (int f = 0; f < 150; f++) {
            frame();
            if (f == 119)
                y_before = s->position.y;
        }
        const veh_state* v = &s->vehicle;
        for (int w = 0; w < VEH_WHEELS; w++) {
            EXPECT_EQ(v->wheels[w].contact, 1) << "yaw " << yaw << ", wheel " << w;
            EXPECT_NEAR(fl(v->wheels[w].point.y), GROUND, 1e-3) << "yaw " << yaw << ", wheel " << w;
            EXPECT_GT(v->wheels[w].compression, 0) << "yaw " << yaw << ", wheel " << w;
            EXPECT_LT(v->wheels[w].compression, v->wheels[w].tuning.travel) << "yaw " << yaw;
            // The springs carry the weight: each a quarter of 1000 x 9.8.
            EXPECT_NEAR(fl(v->wheels[w].force), 2450, 60) << "yaw " << yaw << ", wheel " << w;
        }
        EXPECT_LT(tilt(v->angles[0]), 0.01) << "yaw " << yaw << ": level";
        EXPECT_LT(tilt(v->angles[2]), 0.01) << "yaw " << yaw << ": level";
        EXPECT_NEAR(fl(s->position.y - y_before), 0, 0.002) << "yaw " << yaw << ": settled";
        EXPECT_NEAR(fl(s->velocity.y), 0, 0.01) << "yaw " << yaw;
        EXPECT_NEAR(fl(s->position.x), -10, 0.1) << "yaw " << yaw << ": stays put";
    }
}

TEST_F(WorldCollision, NoStandInGroundPlaneInAWorld)
{
    // Over a pit in the world the wheel rays find nothing; the plane y = 0 that stands in
    // without a world must not catch them, so the car falls.
    ent_slot* s = car(-40);
    s->position.y = fx(0.3);
    for (int f = 0; f < 30; f++)
        frame();
    for (int w = 0; w < VEH_WHEELS; w++)
        EXPECT_EQ(s->vehicle.wheels[w].contact, 0) << "wheel " << w;
    EXPECT_LT(fl(s->position.y), -2.0);
}

} // namespace
