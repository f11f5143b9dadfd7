// Entity slots, the per-frame update and the entity physics: spawning into a full table,
// lifetimes, the step limit of physics movement (no step at all for a radius of 0), think
// callbacks that remove their slot, and pairs of overlapping entities pushed apart.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/entity/ent.h"
#include "engine/math/fixed.h"

// ONE is 1.0 in 16.16 fixed point, that is 65536.
static const int32_t ONE = FX_ONE;

class Ent : public ::testing::Test {
  protected:
    // The entity table is global. It is reset both before and after each test so that spawns start
    // at index 0.
    void SetUp() override { ent_reset_all(); }
    void TearDown() override { ent_reset_all(); }
};

TEST_F(Ent, FullTableRefusesAndAFreedSlotIsReusedZeroed)
{
    vec4 p = {0, 0, 0, ONE};
    // Spawns fill the table in index order, from 0 to MAX_ENTITIES - 1.
    for (int i = 0; i < MAX_ENTITIES; i++)
        ASSERT_EQ(ent_spawn(1, &p, 0), i);
    EXPECT_EQ(ent_spawn(1, &p, 0), -1);
    // This field is set so the check after reuse can show that a respawned slot starts zeroed
    // rather than keeping old values.
    ent_get(5)->light_radius = 9;
    ent_remove(5);
    EXPECT_EQ(ent_spawn(1, &p, 0), -1);   // released only by the next update
    ent_update_all(ONE / 60);
    EXPECT_EQ(ent_get(5), nullptr);
    // Slot 5 is the only free slot, so the next spawn takes it, and its light_radius reads 0
    // again.
    EXPECT_EQ(ent_spawn(2, &p, 0), 5);
    EXPECT_EQ(ent_get(5)->light_radius, 0);
    // 32 lies outside the table, as does -1, so both give null.
    EXPECT_EQ(ent_get(32), nullptr);
    EXPECT_EQ(ent_get(-1), nullptr);
}

TEST_F(Ent, SetMeshAndNodeAnimIgnoreBadArguments)
{
    vec4 p = {0, 0, 0, ONE};
    int i = ent_spawn(1, &p, 0);
    // A null mesh is ignored: the flags stay at ENT_USED alone.
    ent_set_mesh(i, nullptr, 0);
    EXPECT_EQ(ent_get(i)->flags, ENT_USED);
    zms_mesh mesh;
    memset(&mesh, 0, sizeof mesh);
    // An all-zero mesh is accepted, and the slot's scale stays at its default of ONE.
    ent_set_mesh(i, &mesh, 0);
    EXPECT_EQ(ent_get(i)->scale, ONE);
    node_key one_key = {};
    // A clip of a single key is refused, so the node-animation flag is never set.
    node_anim_clip clip = {&one_key, 1, ONE};
    ent_play_node_anim(i, &clip, ANIM_LOOP, ONE);
    EXPECT_FALSE(ent_get(i)->flags & ENT_NODE_ANIM);
}

TEST_F(Ent, LifetimeFlagsOnTheFourthUpdateAndReleasesOnTheFifth)
{
    vec4 p = {0, 0, 0, ONE};
    int i = ent_spawn(1, &p, 0);
    ent_get(i)->lifetime = ONE;
    for (int frame = 1; frame <= 3; frame++) {
        // Each update adds ONE/4 to the age. After three updates the age is 49152, still under the
        // lifetime of 65536, so the slot is not flagged.
        ent_update_all(ONE / 4);
        EXPECT_FALSE(ent_get(i)->flags & ENT_REMOVE) << frame;
    }
    // The fourth update brings the age to 65536, which reaches the lifetime. The slot is flagged
    // but stays readable until the next update releases it.
    ent_update_all(ONE / 4);
    ASSERT_NE(ent_get(i), nullptr);
    EXPECT_TRUE(ent_get(i)->flags & ENT_REMOVE);
    ent_update_all(ONE / 4);
    EXPECT_EQ(ent_get(i), nullptr);
}

TEST_F(Ent, PhysicsStepIsLimitedToTheCollisionRadius)
{
    vec4 p = {0, 0, 0, ONE};
    int a = ent_spawn(1, &p, 0);
    int b = ent_spawn(1, &p, 0);
    ent_set_physics(a, ONE / 2, 0, 0);
    // 100 units per second over 0.1 s is a 10-unit step. For the physics slot that step is cut to
    // its collision radius of 0.5. Slot b has no physics, so it moves the full 10.
    ent_get(a)->velocity = {100 * ONE, 0, 0};
    ent_get(b)->velocity = {100 * ONE, 0, 0};
    ent_update_all(6554);   // 0.1 s
    EXPECT_NEAR(ent_get(a)->position.x / 65536.0, 0.5, 1e-3);
    EXPECT_NEAR(ent_get(b)->position.x / 65536.0, 10.0, 1e-2);
}

TEST_F(Ent, LongPhysicsStepsAreLimitedToo)
{
    // Steps of hundreds of units: their 16.16 squares no longer fit 32 bits (256 units
    // squares to exactly 2^32), which must not let a fast slot skip the limit.
    const int32_t speeds[] = {1000, 2560, 3000, 20000, 32000};
    for (int32_t speed : speeds) {
        // Each speed starts from an empty table, so each spawn gets the same fresh slot.
        ent_reset_all();
        vec4 p = {0, 0, 0, ONE};
        int a = ent_spawn(1, &p, 0);
        ent_set_physics(a, ONE / 2, 0, 0);
        ent_get(a)->velocity = {speed * ONE, 0, 0};
        ent_update_all(6554);
        EXPECT_NEAR(ent_get(a)->position.x / 65536.0, 0.5, 1e-3) << speed;
    }
}

TEST_F(Ent, APhysicsSlotOfRadiusZeroOrLessTakesNoStep)
{
    // With ENT_PHYSICS set, a radius of 0 or less limits the step to nothing. Without the flag the
    // slot moves 100 × 0.25 = 25 units. In every case the velocity is left unchanged.
    struct {
        const char* what;
        uint16_t flags;
        int32_t radius;
        int32_t want_x;
    } cases[] = {
        {"radius 0", ENT_PHYSICS, 0, 0},
        {"negative radius", ENT_PHYSICS, -ONE, 0},
        {"radius 0 without physics", 0, 0, 25 * ONE},
    };
    for (const auto& c : cases) {
        ent_reset_all();
        vec4 p = {0, 0, 0, ONE};
        // Spawning with the flags and then setting the radius directly gets around
        // ent_set_physics, so a radius of 0 or a negative radius can be placed in the slot.
        ent_slot* s = ent_get(ent_spawn(1, &p, c.flags));
        s->collision_radius = c.radius;
        s->velocity = {100 * ONE, 0, 0};
        ent_update_all(ONE / 4);
        EXPECT_EQ(s->position.x, c.want_x) << c.what;
        EXPECT_EQ(s->velocity.x, 100 * ONE) << c.what;
    }
}

static int think_calls;
static void think_remove(ent_slot* s, int32_t)
{
    think_calls++;
    // The callback marks its own slot for removal while the update is still running.
    s->flags |= ENT_REMOVE;
}

TEST_F(Ent, ThinkThatRemovesItsSlotSkipsTheRestOfTheFrame)
{
    vec4 p = {0, 0, 0, ONE};
    int i = ent_spawn(1, &p, 0);
    ent_get(i)->velocity = {ONE, 0, 0};
    ent_set_think(i, think_remove);
    think_calls = 0;
    ent_update_all(ONE / 4);
    EXPECT_EQ(think_calls, 1);
    // Once the think callback has removed the slot, that frame neither moves it by its velocity
    // nor ages it. The slot stays readable until the next update.
    EXPECT_EQ(ent_get(i)->position.x, 0);
    EXPECT_EQ(ent_get(i)->age, 0);
}

static int contact_self[2], contact_other[2], contact_count;
static void on_contact(ent_slot*, const ent_contact* c)
{
    // Only the first two contacts are stored, but every call is counted, so an extra callback
    // would still show up in the count.
    if (contact_count < 2) {
        contact_self[contact_count] = c->self;
        contact_other[contact_count] = c->other;
    }
    contact_count++;
}

TEST_F(Ent, OverlappingEntitiesArePushedApartHalfTheDepthAndASkin)
{
    // The two centres are 1.5 apart and both radii are 1, so the spheres overlap by 0.5.
    vec4 pa = {0, 0, 0, ONE}, pb = {ONE + ONE / 2, 0, 0, ONE};
    int a = ent_spawn(1, &pa, 0), b = ent_spawn(1, &pb, 0);
    ent_set_physics(a, ONE, 0, ENT_COLLIDE_ENTITIES);
    ent_set_physics(b, ONE, 0, ENT_COLLIDE_ENTITIES);
    ent_set_contact(a, on_contact);
    ent_set_contact(b, on_contact);
    contact_count = 0;
    ent_physics_update(ONE / 60, nullptr);
    // Each slot moves half the overlap, 0.25, plus a skin of 64 raw units, along x and away from
    // the other.
    EXPECT_EQ(ent_get(a)->position.x, -(ONE / 4 + 64));
    EXPECT_EQ(ent_get(b)->position.x, ONE + ONE / 2 + ONE / 4 + 64);
    ASSERT_EQ(contact_count, 2);
    // Both slots hear about the contact, in slot order: first a with b as the other, then b with
    // a.
    EXPECT_EQ(contact_self[0], a);
    EXPECT_EQ(contact_other[0], b);
    EXPECT_EQ(contact_self[1], b);
    EXPECT_EQ(contact_other[1], a);
}

TEST_F(Ent, GravityIsAppliedWithAClampedFrameTimeEvenWithoutWorldCollision)
{
    vec4 p = {0, 10 * ONE, 0, ONE};
    int i = ent_spawn(1, &p, ENT_GRAVITY);
    ent_set_physics(i, ONE, 0, 0);
    ent_physics_update(ONE / 2, nullptr);
    // The velocity of -0.98 is 9.8 × 0.1. The requested 0.5 s frame was therefore clamped to 0.1
    // s, and gravity was applied even though no world was given.
    EXPECT_NEAR(ent_get(i)->velocity.y / 65536.0, -0.98, 1e-3);
}

TEST_F(Ent, AtRestOnGroundZeroesASmallDownwardSpeed)
{
    vec4 p = {0, 0, 0, ONE};
    int i = ent_spawn(1, &p, 0);
    ent_set_physics(i, ONE, 0, ENT_COLLIDE_WORLD);
    ent_slot* s = ent_get(i);
    s->on_ground = 1;
    // -655 is about -0.01 units per second, small enough to count as resting, so the speed is
    // zeroed and on_ground stays set.
    s->velocity = {65, -655, 65};
    ent_physics_update(ONE / 60, nullptr);
    EXPECT_EQ(s->velocity.y, 0);
    EXPECT_EQ(s->on_ground, 1);
    s->velocity.y = -6554;   // -0.1: not at rest, and no world is ready
    ent_physics_update(ONE / 60, nullptr);
    EXPECT_EQ(s->on_ground, 0);
}

TEST_F(Ent, PhysicsModeOnlyAcceptsZero)
{
    // Setting the mode returns 0 to refuse and 1 to accept. Only mode 0 is accepted, and after the
    // refused 1 the mode is still 0.
    EXPECT_EQ(ent_physics_set_mode(1), 0);
    EXPECT_EQ(ent_physics_mode(), 0);
    EXPECT_EQ(ent_physics_set_mode(0), 1);
}
