// The collision tests against hand-computed cases: contacts, normals and depths, the
// boundaries where a contact starts, far-apart inputs whose squares overflow 32 bits, and
// degenerate triangles and rays.
#include <gtest/gtest.h>

#include "engine/assets/entity/geom.h"
#include "engine/math/fixed.h"

static const int32_t ONE = FX_ONE;

// Converts units to 16.16 by truncating toward zero. Values of 32768 units and above do not fit.
static vec3 v3(double x, double y, double z)
{
    return {(int32_t)(x * 65536.0), (int32_t)(y * 65536.0), (int32_t)(z * 65536.0)};
}

// A tolerance of 2e-4 is about 13 raw units, which leaves room for rounding in fixed-point square
// roots.
static void expect_contact(const geom_contact& c, double nx, double ny, double nz, double depth,
                           const char* what)
{
    EXPECT_NEAR(c.nx / 65536.0, nx, 2e-4) << what;
    EXPECT_NEAR(c.ny / 65536.0, ny, 2e-4) << what;
    EXPECT_NEAR(c.nz / 65536.0, nz, 2e-4) << what;
    EXPECT_NEAR(c.depth / 65536.0, depth, 2e-4) << what;
}

TEST(Geom, SphereBoxContactsAndPushOutFaces)
{
    vec3 lo = v3(0, 0, 0), hi = v3(10, 10, 10);
    // The box spans 0 to 10 on each axis. Outside the box, depth is the radius minus the distance
    // to the nearest point: 2 - 1 = 1 above the top, and 2 - √2 at the corner. Inside, depth is
    // the distance to the face plus the radius: 0.5 + 0.5 = 1 for the max-y case. A distance
    // exactly equal to the radius is a miss.
    struct Case {
        const char* what;
        vec3 centre;
        double radius;
        int hit;
        double nx, ny, nz, depth;
    } cases[] = {
        {"outside above", v3(5, 11, 5), 2, 1, 0, 1, 0, 1},
        {"outside by exactly r", v3(5, 12, 5), 2, 0, 0, 0, 0, 0},
        {"corner diagonal", v3(11, 11, 5), 2, 1, 0.7071, 0.7071, 0, 2 - 1.41421},
        // Inside, 1 from min-x and min-y: the earlier face wins the tie.
        {"inside tie", v3(1, 1, 5), 0.5, 1, -1, 0, 0, 1.5},
        {"inside max-y", v3(5, 9.5, 5), 0.5, 1, 0, 1, 0, 1.0},
        // Hundreds of units apart: a 32-bit square would wrap into a contact.
        {"far away", v3(5, 400, 5), 2, 0, 0, 0, 0, 0},
        {"very far", v3(20000, 5, 5), 2, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The output starts filled with 7s so that a miss can be shown to leave it untouched.
        geom_contact out = {7, 7, 7, 7};
        int hit = geom_sphere_box(&c.centre, (int32_t)(c.radius * 65536), &lo, &hi, &out);
        ASSERT_EQ(hit, c.hit) << c.what;
        if (hit)
            expect_contact(out, c.nx, c.ny, c.nz, c.depth, c.what);
        else
            EXPECT_EQ(out.nx, 7) << c.what << ": a miss writes nothing";
    }
}

TEST(Geom, SphereSphere)
{
    vec3 a = v3(1, 2, 3), far_a = v3(300, 0, 0), far_b = v3(0, 0, 0);
    geom_contact out;
    // With both centres the same there is no direction, so the normal falls back to +y and the
    // depth is the sum of the radii, 3.
    ASSERT_TRUE(geom_sphere_sphere(&a, ONE, &a, 2 * ONE, &out));
    expect_contact(out, 0, 1, 0, 3, "same centre");
    vec3 b = v3(1, 2, 5.5);
    // The centres are 2.5 apart against a radius sum of 3, so the depth is 0.5. The normal points
    // from the second sphere toward the first, along -z.
    ASSERT_TRUE(geom_sphere_sphere(&a, ONE, &b, 2 * ONE, &out));
    expect_contact(out, 0, 0, -1, 0.5, "along z");
    vec3 touching = v3(1, 2, 6);
    // A distance of exactly 3 equals the radius sum, so touching spheres do not count as a
    // contact.
    EXPECT_FALSE(geom_sphere_sphere(&a, ONE, &touching, 2 * ONE, &out));
    EXPECT_FALSE(geom_sphere_sphere(&far_a, ONE, &far_b, ONE, &out));
}

TEST(Geom, SphereTriangleFacesEdgesAndDegenerates)
{
    // A horizontal triangle at y = 0, counter-clockwise seen from above: normal (0, 1, 0).
    vec3 c0 = v3(0, 0, 0), c1 = v3(0, 0, 10), c2 = v3(10, 0, 0);
    // The slanted edge is x + z = 10. The point (5.5, 5.5) lies (11 - 10)/√2 ≈ 0.7071 beyond it,
    // giving a depth of 1 - 0.7071 along (1,0,1)/√2. A centre below the plane gets the flipped
    // normal -y. A centre exactly 1 above is a hit with depth 0, unlike the sphere-box test.
    struct Case {
        const char* what;
        vec3 centre;
        int hit;
        double nx, ny, nz, depth;
    } cases[] = {
        {"above interior", v3(2, 0.5, 2), 1, 0, 1, 0, 0.5},
        {"exactly r above", v3(2, 1, 2), 1, 0, 1, 0, 0},
        {"below interior", v3(2, -0.25, 2), 1, 0, -1, 0, 0.75},
        {"beyond the slanted edge", v3(5.5, 0, 5.5), 1, 0.7071, 0, 0.7071, 1 - 0.7071},
        {"on the edge", v3(5, 0, 0), 1, 0, 1, 0, 1},
        {"past corner", v3(-0.5, 0, -0.5), 1, -0.7071, 0, -0.7071, 1 - 0.7071},
        {"too far above", v3(2, 1.5, 2), 0, 0, 0, 0, 0},
        {"far outside", v3(500, 0, 500), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        geom_contact out;
        int hit = geom_sphere_tri(&c.centre, ONE, &c0, &c1, &c2, &out);
        ASSERT_EQ(hit, c.hit) << c.what;
        if (hit)
            expect_contact(out, c.nx, c.ny, c.nz, c.depth, c.what);
    }
    vec3 centre = v3(1, 0, 0);
    vec3 same = v3(3, 3, 3);
    geom_contact out;
    // All three corners are the same point, so there is no plane and no contact.
    EXPECT_FALSE(geom_sphere_tri(&centre, ONE, &same, &same, &same, &out)) << "degenerate";
}

TEST(Geom, SweptSpherePairParallelAndCrossing)
{
    geom_contact out;
    // Crossing segments at right angles, 0.5 apart in z.
    vec3 a0 = v3(-5, 0, 0), a1 = v3(5, 0, 0), b0 = v3(0, -5, 0.5), b1 = v3(0, 5, 0.5);
    // The closest points are 0.5 apart against a radius sum of 1, giving a depth of 0.5. The
    // normal points from the second segment toward the first.
    ASSERT_TRUE(geom_swept_sphere_pair(&a0, &a1, ONE / 2, &b0, &b1, ONE / 2, &out));
    expect_contact(out, 0, 0, -1, 0.5, "crossing");
    // Parallel: s = 0, t = a0's projection onto the second segment.
    vec3 p0 = v3(2, 0, 0), p1 = v3(4, 0, 0), q0 = v3(0, 0.5, 0), q1 = v3(10, 0.5, 0);
    ASSERT_TRUE(geom_swept_sphere_pair(&p0, &p1, ONE / 2, &q0, &q1, ONE / 2, &out));
    expect_contact(out, 0, -1, 0, 0.5, "parallel overlapping");
    // Parallel, projection beyond the second's end: t clamps to it, s is recomputed.
    vec3 r0 = v3(12, 0, 0), r1 = v3(14, 0, 0);
    // The clamped point is q1 = (10, 0.5) and the nearest point on the first segment is r0 = (12,
    // 0). The gap (2, -0.5) has length √4.25 ≈ 2.06155, which gives the normal (0.97014, -0.24254)
    // and a depth of 3 - 2.06155.
    ASSERT_TRUE(geom_swept_sphere_pair(&r0, &r1, 2 * ONE, &q0, &q1, ONE, &out));
    expect_contact(out, 0.97014, -0.24254, 0, 3 - 2.06155, "parallel beyond the end");
    vec3 far0 = v3(0, 600, 0), far1 = v3(1, 600, 0);
    EXPECT_FALSE(geom_swept_sphere_pair(&far0, &far1, ONE, &q0, &q1, ONE, &out));
}

TEST(Geom, SweptSphereThroughATriangleUsesTheCrossing)
{
    vec3 c0 = v3(-50, 0, -50), c1 = v3(-50, 0, 50), c2 = v3(50, 0, 0);
    vec3 a0 = v3(0, -1, 0), a1 = v3(0, 1, 0);
    geom_contact out;
    ASSERT_TRUE(geom_swept_sphere_tri(&a0, &a1, (int32_t)(0.1 * 65536), &c0, &c1, &c2, &out));
    // The depth of 1.1 is the start's distance of 1 below the triangle's plane plus the radius of
    // 0.1, along the plane's +y normal.
    expect_contact(out, 0, 1, 0, 1.1, "crossing");
    vec3 b0 = v3(0, 2, 0), b1 = v3(0, 3, 0);
    // The whole segment lies 2 to 3 units above the plane, so there is no contact.
    EXPECT_FALSE(geom_swept_sphere_tri(&b0, &b1, (int32_t)(0.1 * 65536), &c0, &c1, &c2, &out));
}

TEST(Geom, RayBoxAndRayAabb)
{
    vec3 lo = v3(0, 0, 0), hi = v3(10, 10, 10);
    vec3 inside = v3(5, 5, 5), dir = v3(1, 0, 0);
    int32_t entry = -1, exit = -1;
    ASSERT_TRUE(geom_ray_box(&inside, &dir, &lo, &hi, 100 * ONE, &entry));
    // An origin inside the box gives a ray_box entry of 0. ray_aabb instead reports the signed
    // slab distances, -5 and 5.
    EXPECT_EQ(entry, 0);
    ASSERT_TRUE(geom_ray_aabb(&inside, &dir, &lo, &hi, &entry, &exit));
    EXPECT_NEAR(entry / 65536.0, -5, 1e-3);
    EXPECT_NEAR(exit / 65536.0, 5, 1e-3);
    vec3 before = v3(-4, 5, 5);
    ASSERT_TRUE(geom_ray_box(&before, &dir, &lo, &hi, 100 * ONE, &entry));
    EXPECT_NEAR(entry / 65536.0, 4, 1e-3);
    // The box is entered at t = 4, which is beyond the limit of 3, so it is a miss.
    EXPECT_FALSE(geom_ray_box(&before, &dir, &lo, &hi, 3 * ONE, &entry)) << "beyond the limit";
    vec3 behind = v3(14, 5, 5);
    EXPECT_FALSE(geom_ray_box(&behind, &dir, &lo, &hi, 100 * ONE, &entry));
    EXPECT_FALSE(geom_ray_aabb(&behind, &dir, &lo, &hi, &entry, &exit));
    // y = 12 is outside the box's y range and the ray does not move in y, so the ray misses.
    vec3 beside = v3(-4, 12, 5);
    EXPECT_FALSE(geom_ray_box(&beside, &dir, &lo, &hi, 100 * ONE, &entry)) << "parallel outside";
    vec3 tiny = {8, 0, 0}, zero = {0, 0, 0};
    EXPECT_FALSE(geom_ray_aabb(&beside, &tiny, &lo, &hi, nullptr, nullptr)) << "counts as parallel";
    EXPECT_FALSE(geom_ray_aabb(&inside, &zero, &lo, &hi, nullptr, nullptr));
    EXPECT_FALSE(geom_ray_aabb(nullptr, &dir, &lo, &hi, nullptr, nullptr));
}

TEST(Geom, RayTriangle)
{
    vec3 c0 = v3(0, 0, 0), c1 = v3(0, 0, 10), c2 = v3(10, 0, 0);
    vec3 above = v3(2, 5, 2), down = v3(0, -1, 0);
    int32_t t = 0;
    vec3 n = {0, 0, 0};
    ASSERT_TRUE(geom_ray_tri(&above, &down, 100 * ONE, &c0, &c1, &c2, &t, &n));
    EXPECT_NEAR(t / 65536.0, 5, 1e-3);
    // The normal is flipped to face the ray: +y when coming from above, -y from below.
    EXPECT_EQ(n.y, ONE) << "faces the ray";
    vec3 below = v3(2, -5, 2), up = v3(0, 1, 0);
    ASSERT_TRUE(geom_ray_tri(&below, &up, 100 * ONE, &c0, &c1, &c2, &t, &n));
    EXPECT_EQ(n.y, -ONE);
    // The hit at t = 5 lies beyond the limit of 4.
    EXPECT_FALSE(geom_ray_tri(&above, &down, 4 * ONE, &c0, &c1, &c2, &t, &n)) << "limit";
    vec3 outside = v3(9, 5, 9);
    // (9, 9) is past the edge x + z = 10, so it is outside the triangle.
    EXPECT_FALSE(geom_ray_tri(&outside, &down, 100 * ONE, &c0, &c1, &c2, &t, &n));
    vec3 in_plane = v3(-5, 0, 2), along = v3(1, 0, 0);
    EXPECT_FALSE(geom_ray_tri(&in_plane, &along, 100 * ONE, &c0, &c1, &c2, nullptr, nullptr));
    vec3 slanted = {ONE, 16, 0};
    // With a y component of 16 raw units, reaching the plane from y = 5 takes t = 5 × 65536 / 16 =
    // 20480, which is far past the limit of 100.
    EXPECT_FALSE(geom_ray_tri(&above, &slanted, 100 * ONE, &c0, &c1, &c2, nullptr, nullptr));
}

TEST(Geom, RayBoxWithAOneUnitDirectionComponentKeepsItsEntry)
{
    // Direction (1/65536, 0, 0): reaching x = 0.5 takes t = 32768.0, beyond any 32-bit limit.
    vec3 o = v3(0, 0, 0), d = {1, 0, 0}, lo = v3(0.5, -1, -1), hi = v3(2, 1, 1);
    int32_t t = -1;
    // The entry does not fit 32 bits, so the call reports no hit and does not return a wrapped
    // value.
    EXPECT_EQ(geom_ray_box(&o, &d, &lo, &hi, INT32_MAX, &t), 0);
    vec3 near_lo = {1, -ONE, -ONE};   // one raw unit away: t = 1.0
    EXPECT_EQ(geom_ray_box(&o, &d, &near_lo, &hi, INT32_MAX, &t), 1);
    EXPECT_EQ(t, ONE);
}
