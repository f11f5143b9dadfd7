// Vehicles: tuning defaults, input clamping, steering toward its limit, wheels finding the
// ground plane, body contacts, and body damage on a private copy of the body, released with
// its slot.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/damage.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/entity/geom.h"
#include "engine/assets/material.h"
#include "engine/math/fixed.h"

static const int32_t ONE = FX_ONE;

class Vehicle : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The trig tables are built before each test, ahead of any vehicle update.
        fx_init_trig_tables();
        ent_reset_all();
    }
    void TearDown() override { ent_reset_all(); }
};

TEST_F(Vehicle, DefaultsAndMassFallback)
{
    veh_tuning t;
    ent_vehicle_params_default(&t);
    EXPECT_EQ(t.max_steer, 34290);
    EXPECT_EQ(t.wheels[0].x, -78643);
    EXPECT_EQ(t.wheels[3].driven, 1);
    EXPECT_EQ(t.wheels[3].steers, 0);
    // A mass of 0 in the tuning falls back to 1000 units.
    t.mass = 0;
    vec4 p = {0, ONE, 0, ONE};
    zms_mesh body;
    memset(&body, 0, sizeof body);
    int i = ent_spawn_vehicle(&p, &body, &body, &t);
    ASSERT_GE(i, 0);
    ent_slot* s = ent_get(i);
    EXPECT_EQ(s->kind, 6);
    EXPECT_EQ(s->vehicle.mass, 1000 * ONE);
    // inv_mass is 65536 / 1000 = 65.536, truncated to 65.
    EXPECT_EQ(s->vehicle.inv_mass, 65);
}

TEST_F(Vehicle, InputIsClampedAndSteeringApproachesItsLimit)
{
    vec4 p = {0, 5 * ONE, 0, ONE};
    zms_mesh body;
    memset(&body, 0, sizeof body);
    int i = ent_spawn_vehicle(&p, &body, &body, nullptr);
    ent_slot* s = ent_get(i);
    // A throttle of 2 clamps to 1 and a steering of -3 clamps to -1. A negative brake clamps to 0,
    // and a handbrake of 5 becomes 1.
    ent_vehicle_set_input(s, 2 * ONE, -3 * ONE, -ONE, 5);
    EXPECT_EQ(s->vehicle.throttle, ONE);
    EXPECT_EQ(s->vehicle.steering, -ONE);
    EXPECT_EQ(s->vehicle.brake, 0);
    EXPECT_EQ(s->vehicle.handbrake, 1);
    ent_vehicle_set_input(s, 0, ONE, 0, 0);
    int32_t dt = ONE / 100;
    ent_vehicle_update(s, dt);
    // With dt = 655, the step is 229376 × 655 >> 16 = 2292 per update, applied only to wheels that
    // steer. The default tuning has wheel 0 steering and wheel 2 not.
    int32_t step = (int32_t)(((int64_t)229376 * dt) >> 16);
    EXPECT_EQ(s->vehicle.wheels[0].steer_angle, step);
    EXPECT_EQ(s->vehicle.wheels[2].steer_angle, 0);
    // Fifteen steps of 2292 would reach 34380 and pass max_steer. Ending at exactly 34290 after
    // 101 updates therefore shows the angle is clamped at its limit.
    for (int k = 0; k < 100; k++)
        ent_vehicle_update(s, dt);
    EXPECT_EQ(s->vehicle.wheels[0].steer_angle, 34290);
}

TEST_F(Vehicle, WheelsTouchTheGroundPlaneWithinReach)
{
    zms_mesh body;
    memset(&body, 0, sizeof body);
    vec4 high = {0, ONE, 0, ONE};   // 1.0 above the plane: out of reach (0.65)
    ent_slot* s = ent_get(ent_spawn_vehicle(&high, &body, &body, nullptr));
    ent_vehicle_update(s, ONE / 100);
    EXPECT_EQ(s->vehicle.wheels[0].contact, 0);
    EXPECT_EQ(s->vehicle.wheels[0].force, 0);
    ent_reset_all();
    vec4 low = {0, ONE / 2, 0, ONE};
    s = ent_get(ent_spawn_vehicle(&low, &body, &body, nullptr));
    // At a height of 0.5, a reach of 0.65 leaves each wheel compressed by 0.65 - 0.5 = 0.15, and
    // every wheel reports contact and a positive force.
    ent_vehicle_update(s, ONE / 100);
    for (int w = 0; w < VEH_WHEELS; w++) {
        EXPECT_EQ(s->vehicle.wheels[w].contact, 1) << w;
        EXPECT_GT(s->vehicle.wheels[w].force, 0) << w;
        EXPECT_NEAR(s->vehicle.wheels[w].compression / 65536.0, 0.15, 1e-3) << w;
    }
}

TEST_F(Vehicle, StiffSpringsDoNotWrap)
{
    veh_tuning t;
    ent_vehicle_params_default(&t);
    for (int w = 0; w < VEH_WHEELS; w++) {
        t.wheels[w].spring = 30000 * ONE;
        t.wheels[w].damper = 30000 * ONE;
    }
    zms_mesh body;
    memset(&body, 0, sizeof body);
    vec4 low = {0, ONE / 2, 0, ONE};
    ent_slot* s = ent_get(ent_spawn_vehicle(&low, &body, &body, &t));
    // 30000 × 200 = 6,000,000 units of force, far beyond 32 bits. The force saturates at INT32_MAX
    // instead of wrapping negative.
    s->velocity.y = -200 * ONE;   // the damper term alone is far beyond 32 bits
    // A step short enough to be taken whole (0.2 units of travel, within the body's radius).
    ent_vehicle_update(s, ONE / 1000);
    EXPECT_EQ(s->vehicle.wheels[0].force, INT32_MAX);
}

TEST_F(Vehicle, FourBodyContactsLeaveASixteenthOfTheSpin)
{
    vec4 p = {0, 0, 0, ONE};
    zms_mesh body;
    memset(&body, 0, sizeof body);
    ent_slot* s = ent_get(ent_spawn_vehicle(&p, &body, &body, nullptr));
    s->vehicle.angular_velocity = {16 * ONE, 32 * ONE, 48 * ONE};
    s->velocity = {-ONE, 0, 0};
    geom_contact c[4];
    for (int k = 0; k < 4; k++)
        c[k] = {ONE, 0, 0, ONE / 4};
    // Four contacts along +x at depth 0.25 each leave the spin at a sixteenth (16 to 1, 32 to 2,
    // 48 to 3). They also remove the -x speed into the normal and push the body out 4 × (0.25 + 64
    // raw units).
    ent_vehicle_body_contacts(s, c, 4);
    EXPECT_EQ(s->vehicle.angular_velocity.x, ONE);
    EXPECT_EQ(s->vehicle.angular_velocity.y, 2 * ONE);
    EXPECT_EQ(s->vehicle.angular_velocity.z, 3 * ONE);
    EXPECT_EQ(s->velocity.x, 0);
    EXPECT_EQ(s->position.x, 4 * (ONE / 4 + 64));
}

// A flat square body of four vertices, one submesh naming one material.
struct FlatBody {
    // The body owns its arrays and its mesh points into them. A copy of a FlatBody would leave the
    // copy's mesh pointing at the original's arrays.
    vec4 verts[4];
    uint16_t idx[6] = {0, 1, 2, 0, 2, 3};
    zms_submesh sub = {0, 6, 0, 0};
    zms_mesh mesh;
    explicit FlatBody(int material)
    {
        verts[0] = {-ONE, 0, -ONE, ONE};
        verts[1] = {ONE, 0, -ONE, ONE};
        verts[2] = {ONE, 0, ONE, ONE};
        verts[3] = {-ONE, 0, ONE, ONE};
        sub.material = (uint16_t)material;
        memset(&mesh, 0, sizeof mesh);
        mesh.vertex_count = 4;
        mesh.index_count = 6;
        mesh.submesh_count = 1;
        mesh.vertices = verts;
        mesh.indices = idx;
        mesh.submeshes = &sub;
        // The identity transform places the body's vertices where the array puts them.
        mat4_identity(&mesh.transform);
    }
};

TEST_F(Vehicle, ImpactDentsAPrivateCopyAndRepairRestoresIt)
{
    int m = mat_find_free();
    ASSERT_GE(m, 0);
    // Reset and name a free material slot so the test has a material of its own to clone. Its
    // roughness of 50 is the baseline.
    mat_slot_reset(m);
    ASSERT_TRUE(mat_set_name(m, "TESTPAINT"));
    mat_get(m)->roughness = 50;
    FlatBody b(m);
    vec4 p = {0, 0, 0, ONE};
    ent_slot* s = ent_get(ent_spawn_vehicle(&p, &b.mesh, &b.mesh, nullptr));
    int32_t impact[14] = {};
    impact[1] = 0;                      // at the body's centre
    impact[5] = -ONE;                   // pushed down
    impact[13] = 15625 * ONE;           // full strength
    ent_vehicle_impact(s, impact);
    ASSERT_EQ(s->vehicle.damage_active, 1);
    // Damage switches the slot's mesh to its private body copy and dents the copied vertices. The
    // caller's vertices stay as they were.
    EXPECT_EQ(s->mesh, &s->vehicle.body_copy);
    EXPECT_EQ(b.verts[0].y, 0);         // the shared body is untouched
    // The dent's depth is bounded by fx_sdiv of the two constants. The dented y must be below 0
    // but no lower than minus that bound.
    int32_t depth = fx_sdiv(5242, 98304);
    EXPECT_NE(s->vehicle.dent_vertices[0].y, 0);
    EXPECT_GE(s->vehicle.dent_vertices[0].y, -depth);
    // The copied submesh names a cloned material. Only the clone gets rougher, while the original
    // keeps 50.
    int clone = s->vehicle.damage_materials[0].slot;
    EXPECT_NE(clone, m);
    EXPECT_EQ(s->vehicle.submesh_copy[0].material, clone);
    EXPECT_EQ(mat_get(m)->roughness, 50);
    EXPECT_GT(mat_get(clone)->roughness, 50);
    int32_t dented = s->vehicle.dent_vertices[0].y;
    // Repairing by ONE/2 halves the dent, and repairing by 2 × ONE restores it fully, along with
    // the clone's roughness.
    ent_vehicle_repair(s, ONE / 2);
    EXPECT_NEAR(s->vehicle.dent_vertices[0].y, dented / 2, 1);
    ent_vehicle_repair(s, 2 * ONE);
    EXPECT_EQ(s->vehicle.dent_vertices[0].y, 0);
    EXPECT_EQ(mat_get(clone)->roughness, 50);
    // Dropping the damage points the mesh back at the shared body and frees the clone's name.
    ent_vehicle_drop_damage(s);
    EXPECT_EQ(s->mesh, &b.mesh);
    EXPECT_EQ(mat_get(clone)->name, nullptr);
    // The test's own material slot is freed so later tests find it free.
    mat_slot_free(m);
}

// However a damaged vehicle's slot is released, its private body goes with it: the cloned
// material is free again and the shared one keeps its name.
TEST_F(Vehicle, ReleasingADamagedVehicleFreesItsClonedMaterial)
{
    struct {
        const char* what;
        void (*release)(int index);
    } cases[] = {
        {"removed", [](int index) { ent_remove(index); ent_update_all(ONE / 60); }},
        {"all freed", [](int) { ent_free_all(); }},
        {"all reset", [](int) { ent_reset_all(); }},
    };
    for (const auto& c : cases) {
        int m = mat_find_free();
        ASSERT_GE(m, 0);
        mat_slot_reset(m);
        ASSERT_TRUE(mat_set_name(m, "TESTPAINT"));
        FlatBody b(m);
        vec4 p = {0, 0, 0, ONE};
        int i = ent_spawn_vehicle(&p, &b.mesh, &b.mesh, nullptr);
        ent_slot* s = ent_get(i);
        // Making the body deformable without an impact still sets up the private copy and the
        // cloned material.
        ent_vehicle_make_deformable(s, nullptr);
        ASSERT_EQ(s->vehicle.damage_active, 1) << c.what;
        int clone = s->vehicle.damage_materials[0].slot;
        ASSERT_NE(clone, m) << c.what;
        ASSERT_NE(mat_get(clone)->name, nullptr) << c.what;
        // Each release route must free the clone's name while the shared material keeps TESTPAINT.
        c.release(i);
        EXPECT_EQ(ent_get(i), nullptr) << c.what;
        EXPECT_EQ(mat_get(clone)->name, nullptr) << c.what;
        EXPECT_STREQ(mat_get(m)->name, "TESTPAINT") << c.what;
        mat_slot_free(m);
    }
}

TEST_F(Vehicle, BodyWithoutVerticesOrSubmeshesStaysSafe)
{
    zms_mesh empty;
    memset(&empty, 0, sizeof empty);
    vec4 p = {0, 0, 0, ONE};
    ent_slot* s = ent_get(ent_spawn_vehicle(&p, &empty, &empty, nullptr));
    int32_t impact[14] = {};
    impact[5] = -ONE;
    impact[13] = 1000 * ONE;
    // A body with no vertices takes no damage, so damage stays inactive.
    ent_vehicle_impact(s, impact);
    EXPECT_EQ(s->vehicle.damage_active, 0);

    FlatBody b(0);
    b.mesh.submeshes = nullptr;       // a missing submesh list is not copied
    ent_reset_all();
    s = ent_get(ent_spawn_vehicle(&p, &b.mesh, &b.mesh, nullptr));
    ent_vehicle_make_deformable(s, nullptr);
    EXPECT_EQ(s->vehicle.damage_active, 1);
    // With no submesh list there is nothing to copy, so no material is cloned. Dropping the damage
    // afterwards must still be possible.
    EXPECT_EQ(s->vehicle.submesh_copy, nullptr);
    EXPECT_EQ(s->vehicle.damage_material_count, 0);
    ent_vehicle_drop_damage(s);
}
