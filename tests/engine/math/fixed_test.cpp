// Fixed-point scalars: table trigonometry, saturating division, roots and the reciprocals.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/fixed.h"
#include "engine/video/raster.h"

namespace {

struct FixedTrig : ::testing::Test {
    static void SetUpTestSuite() { fx_init_trig_tables(); }
};

TEST_F(FixedTrig, SineCosineReadTheEntryBelowTheAngle)
{
    EXPECT_EQ(fx_sin(102943), 65535);   // entry 16383, just short of a quarter turn
    EXPECT_EQ(fx_cos(0), 65536);
    EXPECT_EQ(fx_sin(0), 0);
    // -1 wraps to the last entry of the turn.
    EXPECT_EQ(fx_sin(-1), (int32_t)(sinl(65535.0L * 9.587379924285257e-05L) * 65536.0L));
    EXPECT_EQ(fx_sin(-1), fx_sin(FX_TWO_PI_Q16 - 1));
    // Whole turns either way read the same entry.
    EXPECT_EQ(fx_sin(12345), fx_sin(12345 + 3 * FX_TWO_PI_Q16));
    EXPECT_EQ(fx_cos(-12345), fx_cos(FX_TWO_PI_Q16 - 12345));
}

TEST_F(FixedTrig, TangentPolesHoldTheMostNegativeValue)
{
    EXPECT_EQ(fx_tan(102944), INT32_MIN);              // entry 16384
    EXPECT_EQ(fx_tan(308832), INT32_MIN);            // entry 49152
    EXPECT_EQ(fx_tan(0), 0);
    // Either side of the pole the values are large and of opposite sign, not saturated.
    EXPECT_GT(fx_tan(102943), 600000000);
    EXPECT_LT(fx_tan(102950), -600000000);
    EXPECT_NE(fx_tan(102950), INT32_MIN);
}

TEST_F(FixedTrig, SineTableMatchesTheFunctionEverywhere)
{
    for (int32_t a = -FX_TWO_PI_Q16; a <= FX_TWO_PI_Q16; a += 977) {
        double want = sin(a / 65536.0) * 65536.0;
        EXPECT_NEAR(fx_sin(a), want, 8.0) << a;
        EXPECT_NEAR(fx_cos(a), cos(a / 65536.0) * 65536.0, 8.0) << a;
    }
}

TEST(Fixed, DivisionSaturatesAndNeverDividesByZero)
{
    struct {
        int32_t a, b, want;
    } cases[] = {
        {65536, 0, 0},
        {0x40000000, 2, 0x7FFFFFFF},
        {-0x40000000, 2, INT32_MIN},
        {0x40000000, -2, INT32_MIN},
        {-65536, 131072, -32768},
        {65536 * 3, 65536 * 2, 98304},
        {INT32_MIN, 1, INT32_MIN},
        {INT32_MIN, INT32_MIN, 65536},
    };
    for (auto& c : cases)
        EXPECT_EQ(fx_div(c.a, c.b), c.want) << c.a << " / " << c.b;
}

TEST(Fixed, SignedDivisionByOneIsIdentityAndSignsFollowTheOperands)
{
    for (int32_t x : {0, 1, -1, 123456, -987654, INT32_MAX, INT32_MIN})
        EXPECT_EQ(fx_sdiv(x, FX_ONE), x);
    EXPECT_EQ(fx_sdiv(5, 0), 0);
    EXPECT_EQ(fx_sdiv(-3 * FX_ONE, 2 * FX_ONE), -98304);
    EXPECT_EQ(fx_sdiv(3 * FX_ONE, -2 * FX_ONE), -98304);
    EXPECT_EQ(fx_sdiv(-3 * FX_ONE, -2 * FX_ONE), 98304);
    EXPECT_EQ(fx_sdiv(INT32_MIN, 2 * FX_ONE), -0x40000000);
}

TEST(Fixed, RootsRoundDown)
{
    EXPECT_EQ(fx_sqrt(4 * FX_ONE), 2 * FX_ONE);
    EXPECT_EQ(fx_sqrt(2 * FX_ONE), 92681);
    EXPECT_EQ(fx_sqrt(-1), 0);
    EXPECT_EQ(fx_sqrt(0), 0);
    EXPECT_EQ(fx_sqrt(INT32_MAX), 11863283);   // floor(sqrt(2^31 - 1) x 256)
    EXPECT_EQ(fx_cbrt(8 * FX_ONE), 2 * FX_ONE);
    EXPECT_EQ(fx_cbrt(FX_ONE), FX_ONE);
    EXPECT_EQ(fx_cbrt(0), 0);
    EXPECT_EQ(fx_cbrt(-FX_ONE), 0);
    for (int32_t x : {27 * FX_ONE, 1000 * FX_ONE, FX_HALF, 3})
        EXPECT_NEAR(fx_cbrt(x), cbrt(x / 65536.0) * 65536.0, 2.0) << x;
}

TEST(Fixed, WholeSquareRootIsExactAcrossTheFullRange)
{
    // r*r and the value just below (r+1)^2 both give r, up to the largest 64-bit value.
    // 2^26 - 1 and 2^26 stand either side of the switch from the double estimate to the long one.
    for (uint64_t r : {0ull, 1ull, 2ull, 3ull, 255ull, 65535ull, 65536ull, 67108863ull, 67108864ull,
                       3037000499ull, 4294967295ull}) {
        EXPECT_EQ(fx_isqrt(r * r), r) << r;
        EXPECT_EQ(fx_isqrt(r * r + 2 * r), r) << r;
    }
    EXPECT_EQ(fx_isqrt(UINT64_MAX), 4294967295ull);
    EXPECT_EQ(fx_isqrt(2), 1u);
}

TEST(Fixed, ReciprocalReadsTheRasterTable)
{
    raster_recip_build();
    EXPECT_EQ(raster_recip_table()[1], 134217728u);
    EXPECT_EQ(raster_recip_table()[2048], 65536u);
    EXPECT_EQ(fx_recip(FX_ONE), 65536);
    EXPECT_EQ(fx_recip(0), 134217728);      // counts as 1: entry 1
    EXPECT_EQ(fx_recip(-5), 134217728);
    EXPECT_EQ(fx_recip(0x100000), (int32_t)raster_recip_table()[RASTER_RECIP_ENTRIES - 1]);
    // Between entries the value is interpolated: 1.5 lies between 1/1.5's neighbours.
    EXPECT_NEAR(fx_recip(FX_ONE + FX_HALF), 43690, 2);
    EXPECT_EQ(fx_recip_rounded(3), 21845u);
    EXPECT_EQ(fx_recip_rounded(0), 0u);
    EXPECT_EQ(fx_div_fast(FX_ONE, 3 * FX_ONE), 21845);
    EXPECT_EQ(fx_div_fast(-FX_ONE, 3 * FX_ONE), -21845);
    EXPECT_EQ(fx_div_fast(FX_ONE, FX_HALF), 0x7FFFFFFF);   // whole part 0 saturates
}

TEST(Fixed, SmallOperations)
{
    EXPECT_EQ(fx_ceil_int(FX_ONE), 1);
    EXPECT_EQ(fx_ceil_int(FX_ONE + FX_HALF), 2);
    EXPECT_EQ(fx_ceil_int(-FX_ONE - FX_HALF), -1);
    EXPECT_EQ(fx_to_int(-FX_HALF), -1);
    EXPECT_EQ(fx_wrap(-1, 10), 9);
    EXPECT_EQ(fx_wrap(5, 0), 0);
    EXPECT_EQ(fx_wrap_b(-21, 10), 9);
    EXPECT_EQ(fx_lerp_clamped(0, 100, 2 * FX_ONE), 100);
    EXPECT_EQ(fx_lerp_clamped(0, 100, -FX_ONE), 0);
    EXPECT_EQ(fx_lerp(0, 100, FX_HALF), 50);
    // The difference of the ends does not overflow.
    EXPECT_EQ(fx_lerp(INT32_MIN, INT32_MAX, FX_ONE), INT32_MAX);
    EXPECT_EQ(fx_abs(INT32_MIN), INT32_MIN);
    EXPECT_EQ(fx_mul_round(FX_HALF, 1), 1);
    EXPECT_EQ(fx_mul_round(-FX_HALF, 1), -1);
    EXPECT_EQ(fx_deg_to_rad(180 * FX_ONE), 205740);
    EXPECT_EQ(fx_rad_to_deg(FX_PI_Q16), 11796455); // 180.002 degrees
}

} // namespace
