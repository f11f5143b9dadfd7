// Mesh damage: the dent's fall-off and its limit around the rest shape, and what impacts
// of given strengths do to lit, glassy and painted materials.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/assets/damage.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/math/fixed.h"

static const int32_t ONE = FX_ONE;

// Three vertices on the x axis at distances 0, half and one from the origin. With a radius of ONE,
// they sit at the centre, midway and exactly on the edge of the dent.
struct Row {
    vec4 verts[3];
    zms_mesh mesh;
    Row()
    {
        verts[0] = {0, 0, 0, ONE};        // at the point
        verts[1] = {ONE / 2, 0, 0, ONE};  // half the radius
        verts[2] = {ONE, 0, 0, ONE};      // exactly at the radius
        memset(&mesh, 0, sizeof mesh);
        mesh.vertex_count = 3;
        mesh.vertices = verts;
    }
};

// The direction has length 5, yet the depth at the point is 6554, not five times that, so the
// direction only orients the push. The midpoint moves by 0.05, half the depth. The vertex exactly
// at the radius is not counted, so the return is 2. A last argument of 0 does not cap the offset
// at zero.
TEST(MeshDamage, DentFallsOffSmoothlyAndStopsAtTheRadius)
{
    Row r;
    vec3 point = {0, 0, 0}, dir = {0, 5 * ONE, 0};
    vec4 rest[3];
    memcpy(rest, r.verts, sizeof rest);
    EXPECT_EQ(mesh_dent(&r.mesh, rest, &point, &dir, ONE, 6554, 0), 2);
    EXPECT_NEAR(r.verts[0].y, 6554, 1);   // the full depth at the point
    EXPECT_NEAR(r.verts[1].y / 65536.0, 0.05, 1e-4);
    EXPECT_EQ(r.verts[2].y, 0);
}

// Ten dents of 6554 would add up to 65540. The offset from the rest copy stays at the 3277 limit
// instead, within rounding of +1/-2.
TEST(MeshDamage, MaximumOffsetHoldsAfterManyDents)
{
    Row r;
    vec4 rest[3];
    memcpy(rest, r.verts, sizeof rest);
    vec3 point = {0, 0, 0}, dir = {0, ONE, 0};
    for (int k = 0; k < 10; k++)
        mesh_dent(&r.mesh, rest, &point, &dir, ONE, 6554, 3277);
    EXPECT_LE(r.verts[0].y, 3277 + 1);
    EXPECT_GE(r.verts[0].y, 3277 - 2);
}

// A zero direction, a zero radius and a null mesh each return 0 and leave vertex 0 at y = 0. A
// null rest array is accepted.
TEST(MeshDamage, ZeroDirectionOrBadArgumentsTouchNothing)
{
    Row r;
    vec3 point = {0, 0, 0}, zero = {0, 0, 0}, up = {0, ONE, 0};
    EXPECT_EQ(mesh_dent(&r.mesh, nullptr, &point, &zero, ONE, ONE, 0), 0);
    EXPECT_EQ(mesh_dent(&r.mesh, nullptr, &point, &up, 0, ONE, 0), 0);
    EXPECT_EQ(mesh_dent(nullptr, nullptr, &point, &up, ONE, ONE, 0), 0);
    EXPECT_EQ(r.verts[0].y, 0);
}

// The vertex and the point are 60000 units apart. Their squared distance in fixed point cannot fit
// 32 bits, and it must not wrap into a small value that falls inside the radius.
TEST(MeshDamage, FarAwayVerticesDoNotWrapIntoTheRadius)
{
    Row r;
    r.verts[0] = {30000 * ONE, 0, 0, ONE};
    vec3 point = {-30000 * ONE, 0, 0}, up = {0, ONE, 0};
    EXPECT_EQ(mesh_dent(&r.mesh, nullptr, &point, &up, ONE, ONE, 0), 0);
}

// One submesh covers all three vertices and uses a freshly reset free material slot. hit() strikes
// the origin with radius ONE using the default parameters.
class MaterialDamage : public ::testing::Test {
  protected:
    int slot = -1;
    vec4 verts[3] = {{0, 0, 0, ONE}, {ONE / 4, 0, 0, ONE}, {0, 0, ONE / 4, ONE}};
    zms_submesh sub = {0, 3, 0, 0};
    zms_mesh mesh;
    mesh_damage_params params;
    void SetUp() override
    {
        slot = mat_find_free();
        ASSERT_GE(slot, 0);
        mat_slot_reset(slot);
        sub.material = (uint16_t)slot;
        memset(&mesh, 0, sizeof mesh);
        mesh.vertex_count = 3;
        mesh.submesh_count = 1;
        mesh.vertices = verts;
        mesh.submeshes = &sub;
        mesh_damage_params_default(&params);
    }
    void TearDown() override { mat_slot_free(slot); }
    int hit(int32_t impulse)
    {
        vec3 p = {0, 0, 0};
        return mesh_damage_materials(&mesh, &p, ONE, impulse, &params);
    }
};

// With the default parameters, 1000 leaves the light untouched. 1200 halves intensity from 200 to
// 100 and raises roughness to 180. 2400, twice 1200, puts the light out. Intensity and roughness
// are restored before each case.
TEST_F(MaterialDamage, LightsHoldBelowTheLimitHalveAtItAndGoOutAtTwice)
{
    ASSERT_TRUE(mat_set_name(slot, "HEADLIGHT"));
    material* m = mat_get(slot);
    struct Case {
        int32_t impulse;
        int want_count, want_intensity, want_roughness;
    } cases[] = {{1000, 0, 200, 100}, {1200, 1, 100, 180}, {2400, 1, 0, 180}};
    for (const Case& c : cases) {
        m->emissive_intensity = 200;
        m->roughness = 100;
        EXPECT_EQ(hit(c.impulse * ONE), c.want_count) << c.impulse;
        EXPECT_EQ(m->emissive_intensity, c.want_intensity) << c.impulse;
        EXPECT_EQ(m->roughness, c.want_roughness) << c.impulse;
    }
}

// Matching is case-sensitive. The upper-case name cracks: roughness goes to 200. The lower-case
// name is worn like paint: roughness rises but stays at or below 210, and metalness rises too.
TEST_F(MaterialDamage, GlassCracksByUpperCaseNameOnly)
{
    material* m = mat_get(slot);
    ASSERT_TRUE(mat_set_name(slot, "WINDSCREEN_GLASS"));
    m->emissive_intensity = 0;
    m->roughness = 128;
    m->metalness = 128;
    EXPECT_EQ(hit(15625 * ONE), 1);
    EXPECT_EQ(m->roughness, 200);   // cracked: capped at 200
    ASSERT_TRUE(mat_set_name(slot, "windscreen_glass"));
    m->roughness = 128;
    EXPECT_EQ(hit(15625 * ONE), 1);  // worn like paint instead
    EXPECT_GT(m->roughness, 128);
    EXPECT_LE(m->roughness, 210);
    EXPECT_GT(m->metalness, 128);
}
