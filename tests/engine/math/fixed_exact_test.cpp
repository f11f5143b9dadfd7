// The fast roots, divisions and vector helpers against the plain forms they replaced, kept here
// as the reference: every result must be bit for bit the same, so that no picture moves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/fixed.h"
#include "engine/math/vecmat.h"
#include "engine/video/raster.h"

namespace {

// The reference forms: a floating estimate corrected by whole-number tests, and 64-bit division.
uint64_t ref_isqrt(uint64_t value)
{
    if (value < ((uint64_t)1 << 52)) {
        uint64_t root = (uint64_t)sqrt((double)value);
        while (root * root > value)
            root--;
        while ((root + 1) * (root + 1) <= value)
            root++;
        return root;
    }
    uint64_t result = (uint64_t)sqrtl((long double)value);
    while ((unsigned __int128)result * result > value)
        result--;
    while ((unsigned __int128)(result + 1) * (result + 1) <= value)
        result++;
    return result;
}

fixed ref_sqrt(fixed x) { return x <= 0 ? 0 : (fixed)ref_isqrt((uint64_t)x << 16); }

fixed ref_div64(int64_t a, int64_t b)
{
    if (b == 0)
        return 0;
    int64_t ma = a < 0 ? -a : a;
    int64_t mb = b < 0 ? -b : b;
    if ((ma >> 15) >= mb)
        return (a < 0) != (b < 0) ? INT32_MIN : INT32_MAX;
    return (fixed)(a * 65536 / b);
}

fixed ref_div(fixed a, fixed b) { return ref_div64(a, b); }

fixed ref_sdiv(fixed a, fixed b)
{
    if (b == 0)
        return 0;
    if (b == FX_ONE)
        return a;
    int64_t ma = a < 0 ? -(int64_t)a : a;
    int64_t mb = b < 0 ? -(int64_t)b : b;
    fixed q = ref_div64(ma, mb);
    if ((a < 0) != (b < 0))
        q = (fixed)(0u - (uint32_t)q);
    return q;
}

fixed ref_recip(fixed x)
{
    const uint32_t* table = raster_recip_table();
    if (x <= 0)
        x = 1;
    if (x > 0xFFFDF)
        return (fixed)table[RASTER_RECIP_ENTRIES - 1];
    int32_t i = x >> 5;
    if (i == 0)
        return (fixed)table[1];
    int64_t lo = table[i];
    int64_t hi = table[i + 1];
    return (fixed)(lo + (((hi - lo) * (x & 31)) >> 5));
}

int32_t ref_dot(const vec3* a, const vec3* b)
{
    return (int32_t)(((int64_t)a->x * b->x + (int64_t)a->y * b->y + (int64_t)a->z * b->z) >> 16);
}

int32_t ref_length(const vec3* v)
{
    int32_t sq = ref_dot(v, v);
    return sq > 0 ? ref_sqrt(sq) : 0;
}

void ref_normalize(const vec3* v, vec3* out)
{
    int32_t len = ref_length(v);
    if (len == 0) {
        *out = {0, 0, 0};
        return;
    }
    int32_t f = len == FX_ONE ? FX_ONE : ref_div(FX_ONE, len);
    *out = {(int32_t)(((int64_t)v->x * f) >> 16), (int32_t)(((int64_t)v->y * f) >> 16),
            (int32_t)(((int64_t)v->z * f) >> 16)};
}

// A small generator of its own, so the draws do not depend on the library's.
struct draws {
    uint64_t s;
    uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return (uint32_t)(s >> 32);
    }
    // Any magnitude: a random bit length, then random bits below it, either sign.
    int32_t any()
    {
        uint32_t bits = next() % 33;
        uint32_t v = bits == 0 ? 0 : next() >> (32 - bits);
        return next() & 1 ? (int32_t)(0u - v) : (int32_t)v;
    }
};

const int32_t edges[] = {0, 1, 2, 3, 255, 256, 32767, 32768, 65535, 65536, 65537, 131071, 131072,
                         0x7FFF0000, 0x7FFFFFFE, INT32_MAX, -1, -2, -65536, -65537, INT32_MIN,
                         INT32_MIN + 1};

} // namespace

TEST(FixedExact, RootOfEveryValueUpTo2To24AndAroundEveryRootBoundary)
{
    for (int32_t x = 0; x < (1 << 24); x++)
        ASSERT_EQ(fx_sqrt(x), ref_sqrt(x)) << x;
    // Beyond, the root changes where x << 16 crosses r squared: try the values on both sides of
    // each such crossing, for every root the 31-bit range reaches.
    for (uint64_t r = 4096; r * r < ((uint64_t)INT32_MAX << 16); r++) {
        int64_t x = (int64_t)((r * r + 65535) >> 16);
        for (int64_t d = -1; d <= 1; d++) {
            if (x + d > 0 && x + d <= INT32_MAX) {
                ASSERT_EQ(fx_sqrt((fixed)(x + d)), ref_sqrt((fixed)(x + d))) << x + d;
            }
        }
    }
    for (int32_t x : edges)
        EXPECT_EQ(fx_sqrt(x), ref_sqrt(x)) << x;
}

TEST(FixedExact, WholeRootOverEveryBitLengthAndBesideSquares)
{
    draws g{7};
    for (int i = 0; i < 2000000; i++) {
        int bits = (int)(g.next() % 65);
        uint64_t v = bits == 0 ? 0 : (((uint64_t)g.next() << 32) | g.next()) >> (64 - bits);
        ASSERT_EQ(fx_isqrt(v), ref_isqrt(v)) << v;
        uint64_t k = v >> 32;
        for (uint64_t d = 0; d < 3; d++)
            ASSERT_EQ(fx_isqrt(k * k - 1 + d), ref_isqrt(k * k - 1 + d)) << k;
    }
    for (uint64_t v : {(uint64_t)0, (uint64_t)1, ((uint64_t)1 << 52) - 1, (uint64_t)1 << 52,
                       ((uint64_t)1 << 53) + 1, ~(uint64_t)0, ~(uint64_t)0 - 1})
        EXPECT_EQ(fx_isqrt(v), ref_isqrt(v)) << v;
}

TEST(FixedExact, DivisionsOverRandomAndEdgeOperands)
{
    draws g{11};
    auto check = [](int32_t a, int32_t b) {
        ASSERT_EQ(fx_div(a, b), ref_div(a, b)) << a << " / " << b;
        ASSERT_EQ(fx_sdiv(a, b), ref_sdiv(a, b)) << a << " / " << b;
    };
    for (int32_t a : edges)
        for (int32_t b : edges)
            check(a, b);
    for (int i = 0; i < 4000000; i++) {
        int32_t a = g.any(), b = g.any();
        check(a, b);
        // Right at the saturation threshold, where a >> 15 meets b.
        int32_t t = (int32_t)((uint32_t)(a < 0 ? -(int64_t)a : a) >> 15);
        for (int32_t d = -1; d <= 1; d++)
            check(a, t + d);
    }
}

TEST(FixedExact, ReciprocalOverItsWholeTableAndBeyond)
{
    raster_recip_build();
    for (int32_t x = -64; x <= 0x100020; x++)
        ASSERT_EQ(fx_recip(x), ref_recip(x)) << x;
    draws g{13};
    for (int i = 0; i < 1000000; i++) {
        int32_t x = g.any();
        ASSERT_EQ(fx_recip(x), ref_recip(x)) << x;
    }
    for (int32_t x : edges)
        EXPECT_EQ(fx_recip(x), ref_recip(x)) << x;
}

TEST(FixedExact, MinMaxClampAgreeWithTheirComparisons)
{
    for (int32_t a : edges)
        for (int32_t b : edges) {
            EXPECT_EQ(fx_min_b(a, b), a < b ? a : b);
            EXPECT_EQ(fx_max_b(a, b), a > b ? a : b);
            for (int32_t x : edges)
                EXPECT_EQ(fx_clamp_b(x, a, b), x < a ? a : x > b ? b : x);
        }
}

TEST(FixedExact, VectorLengthNormalDotOverEveryMagnitude)
{
    draws g{17};
    for (int i = 0; i < 3000000; i++) {
        // Components of one scale, as real vectors have, and of mixed scales; below 2^30 a
        // side so that the 64-bit sums of products cannot overflow.
        int shift = 1 + (int)(g.next() % 31);
        vec3 v = {g.any() >> shift, g.any() >> shift, g.any() >> shift};
        if (i & 1)
            v = {g.any() >> 1, g.any() >> shift, g.any() >> 1};
        vec3 u = {g.any() >> shift, g.any() >> 1, g.any() >> (shift / 2 + 1)};
        ASSERT_EQ(vec3_dot(&v, &u), ref_dot(&v, &u));
        ASSERT_EQ(vec3_length(&v), ref_length(&v));
        vec3 a, b;
        vec3_normalize(&v, &a);
        ref_normalize(&v, &b);
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
        ASSERT_EQ(a.z, b.z);
    }
    for (int32_t x : edges)
        for (int32_t y : edges) {
            vec3 v = {x, y >> 1, 65536}, a, b;
            vec3_normalize(&v, &a);
            ref_normalize(&v, &b);
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
            EXPECT_EQ(a.z, b.z);
            EXPECT_EQ(vec3_length(&v), ref_length(&v));
        }
}
