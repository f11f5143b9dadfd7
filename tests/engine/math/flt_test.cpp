// The float clamp the simulation and the crowd director share: its results are part of every
// match record, so they are pinned bit for bit, NaN and crossed bounds included.
#include "engine/math/flt.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

TEST(FltClamp, GivesTheSameBitsAsTheMatchRecordsWereMadeWith)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        float v, lo, hi, want;
    } cases[] = {
        {0.5f, 0.0f, 1.0f, 0.5f},      // inside
        {-2.0f, 0.0f, 1.0f, 0.0f},     // below
        {3.0f, 0.0f, 1.0f, 1.0f},      // above
        {0.0f, 0.0f, 1.0f, 0.0f},      // on a bound
        {1.0f, 0.0f, 1.0f, 1.0f},
        {-0.0f, 0.0f, 1.0f, -0.0f},    // -0 is not below +0: it comes back as it was
        {7.0f, 2.5f, 2.5f, 2.5f},      // equal bounds give the bound
        {-7.0f, 2.5f, 2.5f, 2.5f},
        {2.5f, 2.5f, 2.5f, 2.5f},
        {4.0f, 5.0f, 3.0f, 5.0f},      // crossed bounds: below lo wins
        {6.0f, 5.0f, 3.0f, 3.0f},
        {-inf, -1.0f, 1.0f, -1.0f},
        {inf, -1.0f, 1.0f, 1.0f},
        {nan, -1.0f, 1.0f, nan},       // NaN passes through
        {nan, 2.5f, 2.5f, nan},
    };
    for (const auto& c : cases) {
        float got = flt_clamp(c.v, c.lo, c.hi);
        EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(c.want))
            << c.v << " in " << c.lo << ".." << c.hi << " gave " << got;
    }
}
