// vecmat_test.cpp -- vector lengths and normalising, matrix products, rotation and projection.
#include <gtest/gtest.h>

#include "engine/math/fixed.h"
#include "engine/math/vecmat.h"

namespace {

// ONE is 1.0 in the 16.16 fixed point that the vector and matrix calls take, so every expected
// value below is scaled by it.
const int32_t ONE = 65536;

class VecMat : public testing::Test {
protected:
    // The trig tables are filled once for the whole suite, before any rotation or projection test
    // reads them.
    static void SetUpTestSuite() { fx_init_trig_tables(); }
};

TEST_F(VecMat, LengthsAndNormalising)
{
    vec3 v = {3 * ONE, 4 * ONE, 0};
    // A 3-4-5 triangle, so the length comes out exact: 5 * ONE.
    EXPECT_EQ(vec3_length(&v), 5 * ONE);
    vec3 zero = {0, 0, 0};
    EXPECT_EQ(vec3_length(&zero), 0);
    vec3 n;
    // The zero vector normalises to zero instead of dividing by its zero length.
    vec3_normalize(&zero, &n);
    EXPECT_EQ(n.x | n.y | n.z, 0);
    vec3_normalize(&v, &n);
    // 3/5 and 4/5 of ONE are 39321.6 and 52428.8; the tolerance of 2 covers truncation.
    EXPECT_NEAR(n.x, 39321, 2);
    EXPECT_NEAR(n.y, 52428, 2);

    const struct {
        vec2 in, out;
    } cases2[] = {{{0, 2 * ONE}, {0, ONE}}, {{0, -2 * ONE}, {0, -ONE}}, {{0, 0}, {0, 0}},
                  {{-3 * ONE, 4 * ONE}, {-39321, 52428}}};
    // The 2-D form is exact here: each case expects the truncated value itself, and (0, 0) stays
    // zero.
    for (const auto& c : cases2) {
        vec2 out;
        vec2_normalize(&c.in, &out);
        EXPECT_EQ(out.x, c.out.x);
        EXPECT_EQ(out.y, c.out.y);
    }

    vec4 z4 = {0, 0, 0, 7};
    vec4 o4;
    // Only x, y and z are normalised; w passes through unchanged, even when the xyz part is zero.
    vec4_normalize3(&z4, &o4);
    EXPECT_EQ(o4.w, 7);
    vec4 w4 = {0, 0, 2 * ONE, 9};
    vec4_normalize3(&w4, &o4);
    EXPECT_EQ(o4.z, ONE);
    EXPECT_EQ(o4.w, 9);
    // Aliasing the output with the input is allowed. The 3-D form multiplies by the
    // truncated reciprocal, so 5.0 / 5.0 lands one step short of 1.0.
    vec3 a = {0, 5 * ONE, 0};
    vec3_normalize(&a, &a);
    EXPECT_EQ(a.y, 65535);
}

TEST_F(VecMat, DotAndCrossShiftTheSumOnce)
{
    // Each product alone would lose its low bit; the sum is shifted once.
    vec3 a = {1, 1, 0}, b = {32768, 32768, 0};
    // 1 * 32768 twice sums to 65536, which shifts down to 1; shifted one at a time, each product
    // would become 0.
    EXPECT_EQ(vec3_dot(&a, &b), 1);
    vec3 x = {ONE, 0, 0}, y = {0, ONE, 0}, z;
    vec3_cross(&x, &y, &z);
    EXPECT_EQ(z.z, ONE);
    vec4 p;
    vec4_cross3_point(&x, &y, &p);
    EXPECT_EQ(p.w, ONE);
    vec2 u = {ONE, 0}, v = {0, ONE};
    EXPECT_EQ(vec2_cross(&u, &v), ONE);
    vec3 m = {ONE, 2 * ONE, 3 * ONE}, q = {4 * ONE, 6 * ONE, 3 * ONE};
    // m and q differ by (3, 4, 0), so the distance is 5 units.
    EXPECT_EQ(vec3_dist(&m, &q), 5 * ONE);
}

TEST_F(VecMat, BilerpWeighsTheCornersAndShiftsEachSumOnce)
{
    const vec4 alike[4] = {{1, -1, ONE + 1, ONE}, {1, -1, ONE + 1, ONE}, {1, -1, ONE + 1, ONE},
                           {1, -1, ONE + 1, ONE}};
    const vec4 apart[4] = {{ONE, 0, 0, ONE}, {0, 2 * ONE, 0, ONE}, {0, 0, 3 * ONE, ONE},
                           {-4 * ONE, -4 * ONE, -4 * ONE, ONE}};
    // The cases show which corner each extreme picks: (1, 0) gives corner 1, (1, 1) corner 2 and
    // (0, 1) corner 3. So s = 1/4 and t = 1/2 weigh the corners 3/8, 1/8, 1/8 and 3/8, giving x =
    // 3/8 - 12/8 = -1.125 units = -73728 and y = 2/8 - 12/8 = -1.25 units = -81920.
    const struct {
        const vec4* corners;
        int32_t s, t;
        vec4 out;
    } cases[] = {
        // Each corner's quarter alone is below one unit; together they make it.
        {alike, ONE / 2, ONE / 2, {1, -1, ONE + 1, 0}},
        {apart, 0, 0, {ONE, 0, 0, 0}},
        {apart, ONE, 0, {0, 2 * ONE, 0, 0}},
        {apart, ONE, ONE, {0, 0, 3 * ONE, 0}},
        {apart, 0, ONE, {-4 * ONE, -4 * ONE, -4 * ONE, 0}},
        {apart, ONE / 4, ONE / 2, {-73728, -81920, -73728, 0}},
    };
    for (const auto& c : cases) {
        // Filling out with 7s first shows that every field is written; in each case w comes back
        // 0.
        vec4 out = {7, 7, 7, 7};
        vec4_bilerp(c.corners, c.s, c.t, &out);
        EXPECT_EQ(out.x, c.out.x) << c.s << " " << c.t;
        EXPECT_EQ(out.y, c.out.y) << c.s << " " << c.t;
        EXPECT_EQ(out.z, c.out.z) << c.s << " " << c.t;
        EXPECT_EQ(out.w, 0);
    }
}

TEST_F(VecMat, MatrixProducts)
{
    mat4 id, t, m, r;
    mat4_identity(&id);
    mat4_translate(ONE, 2 * ONE, 3 * ONE, &t);
    vec4 origin = {0, 0, 0, ONE}, out;
    mat4_mul_vec4(&t, &origin, &out);
    EXPECT_EQ(out.x, ONE);
    EXPECT_EQ(out.y, 2 * ONE);
    EXPECT_EQ(out.z, 3 * ONE);
    EXPECT_EQ(out.w, ONE);

    // Distinct entries, both positive and negative, so a product that moved or rescaled any entry
    // would show.
    for (int i = 0; i < 16; i++)
        m.m[i / 4][i % 4] = (i - 7) * 12345;
    mat4_mul(&id, &m, &r);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(r.m[i / 4][i % 4], m.m[i / 4][i % 4]);
    // In place: out may be an input.
    mat4 s;
    mat4_scale(2 * ONE, 3 * ONE, 4 * ONE, &s);
    // Translation times scale: the scale lands on the diagonal and the translation column keeps
    // its values, so m[2][3] stays 3 * ONE.
    mat4_mul(&t, &s, &t);
    EXPECT_EQ(t.m[0][0], 2 * ONE);
    EXPECT_EQ(t.m[2][3], 3 * ONE);
}

TEST_F(VecMat, EulerRotation)
{
    mat4 r;
    mat4_rotate_euler(0, 0, 0, &r);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(r.m[i][j], i == j ? ONE : 0);
    // As the checks show, this yaw turns +z onto +x; z is given a wider tolerance.
    mat4_rotate_euler(0, 102943, 0, &r);
    vec4 forward = {0, 0, ONE, 0}, out;
    mat4_mul_vec4(&r, &forward, &out);
    EXPECT_NEAR(out.x, ONE, 2);
    EXPECT_NEAR(out.y, 0, 2);
    EXPECT_NEAR(out.z, 0, 8);
}

TEST_F(VecMat, PerspectiveWithEqualPlanesLeavesDepthRowEmpty)
{
    mat4 p;
    // Near and far are equal, so far - near is 0, and the depth row is left empty rather than
    // divided by zero.
    mat4_perspective(102943, 87381, 6553, 6553, &p);
    EXPECT_EQ(p.m[2][2], 0);
    EXPECT_EQ(p.m[2][3], 0);
    EXPECT_EQ(p.m[3][2], ONE);
    EXPECT_EQ(p.m[3][3], 0);
    EXPECT_NEAR(p.m[1][1], ONE, 16); // 1 / tan(45 degrees)
    // 1 / tan(45 degrees) divided by the aspect 87381 gives 65536 * 65536 / 87381 = 49152.
    EXPECT_NEAR(p.m[0][0], 49152, 16);
    mat4_perspective(102943, 87381, 6553, 64 * ONE, &p);
    // 64 / (64 - 6553 / 65536) is about 1.00156, or 65638; multiplied by -near it gives -6563.
    EXPECT_NEAR(p.m[2][2], 65638, 2);   // far / (far - near)
    EXPECT_EQ(p.m[2][3], -6563);        // -near far / (far - near)
    // A null output is passed; the call must return without faulting.
    mat4_perspective(102943, 87381, 1, 2, nullptr);
}

TEST_F(VecMat, LookAtAlongZIsTheIdentity)
{
    vec3 eye = {0, 0, 0}, target = {0, 0, ONE}, up = {0, ONE, 0};
    mat4 v;
    mat4_look_at(&eye, &target, &up, &v);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            EXPECT_EQ(v.m[i][j], i == j ? ONE : 0);
    vec3 moved = {ONE, 0, 0}, ahead = {ONE, 0, ONE};
    mat4_look_at(&moved, &ahead, &up, &v);
    // The eye is one unit along +x and looks straight ahead, so the view matrix translates x by
    // -ONE.
    EXPECT_EQ(v.m[0][3], -ONE);
}

} // namespace
