// fog_test.cpp -- fog levels between near and far, and spot-light cones.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/render3d.h"
#include "engine/video/fog.h"

namespace {

const int32_t ONE = 65536;

class FogSpot : public testing::Test {
protected:
    static void SetUpTestSuite() { fx_init_trig_tables(); }
    void SetUp() override { fog_reset(); }
    void TearDown() override { fog_reset(); }
};

TEST_F(FogSpot, FogLevelsBetweenNearAndFar)
{
    for (int32_t d : {0, ONE, 5 * ONE, 1000 * ONE})
        EXPECT_EQ(fog_level(d), 0);
    fog_set_range(ONE, 5 * ONE);
    ASSERT_EQ(fog_enabled(), 1);
    const struct {
        int32_t depth;
        int level;
    } cases[] = {{ONE, 0}, {5 * ONE, 30}, {100 * ONE, 31}, {2 * ONE, 19}, {ONE / 2, 0}, {0, 0},
                 {-ONE, 0}, {6 * ONE, 31}};
    // The truncated reciprocals leave the far distance itself one step short of 31.0
    // (31 x 65536 - 1), so level 31 starts just beyond it.
    for (const auto& c : cases)
        EXPECT_EQ(fog_level(c.depth), c.level) << c.depth;
    int32_t inv_near, inv_far, scale;
    fog_get_params(&inv_near, &inv_far, &scale);
    EXPECT_EQ(inv_near, ONE);
    EXPECT_EQ(inv_far, 13107);
    fog_get_params(nullptr, nullptr, nullptr);

    for (auto range : {std::pair{5 * ONE, ONE}, std::pair{0, ONE}, std::pair{ONE, ONE}}) {
        fog_set_range(ONE, 5 * ONE);
        fog_set_range(range.first, range.second);
        EXPECT_EQ(fog_enabled(), 0);
    }
}

TEST_F(FogSpot, SpotSetLimitsTheCone)
{
    scene_light l;
    std::memset(&l, 0, sizeof l);
    spot_set(&l, -45, 0, 10, 120);
    EXPECT_EQ(l.cone_outer, 89);
    spot_set(&l, -45, 0, 30, 20);
    EXPECT_EQ(l.cone_inner, 19);
    spot_set(&l, -45, 0, -3, 20);
    EXPECT_EQ(l.cone_inner, 0);
    spot_set(&l, -120, 0, 10, 20);
    EXPECT_EQ(l.spot_pitch, -90);
    // Straight down, as near as 90 degrees in table radians gets.
    EXPECT_EQ(l.spot_dir.x, 0);
    EXPECT_EQ(l.spot_dir.y, -65535);
    EXPECT_LT(l.spot_dir.z, 100);
    spot_set(&l, 10, 20, 5, 0);
    EXPECT_EQ(l.cone_outer, 0);
    EXPECT_EQ(l.cos_outer, -ONE);
    EXPECT_EQ(l.spot_dir.y, -ONE);
    spot_set(nullptr, 0, 0, 0, 10);
}

TEST_F(FogSpot, SpotFactorOnAxisBehindAndAtTheEdge)
{
    scene_light l;
    std::memset(&l, 0, sizeof l);
    l.position = {0, 10 * ONE, 0, ONE};
    spot_set(&l, -90, 0, 10, 30);
    vec4 below = {0, 0, 0, ONE};
    EXPECT_EQ(spot_factor(&l, &below, 10 * ONE), ONE);
    vec4 above = {0, 20 * ONE, 0, ONE};
    EXPECT_EQ(spot_factor(&l, &above, 10 * ONE), 0);
    // A point whose cosine is exactly cos_outer is outside; a little inside it is lit.
    scene_light exact;
    std::memset(&exact, 0, sizeof exact);
    exact.position = {0, 10 * ONE, 0, ONE};
    exact.cone_inner = 10;
    exact.cone_outer = 60;
    exact.spot_dir = {0, -ONE, 0};
    exact.cos_inner = 60000;
    exact.cos_outer = ONE / 2;
    EXPECT_EQ(spot_factor(&exact, &below, 20 * ONE), 0);
    EXPECT_GT(spot_factor(&exact, &below, 19 * ONE), 0);
    // Between the cones the weight is the square of the linear blend.
    int32_t c = (l.cos_inner + l.cos_outer) / 2;
    int32_t dist = fx_sdiv(10 * ONE, c);
    int32_t w = spot_factor(&l, &below, dist);
    EXPECT_GT(w, 0);
    EXPECT_LT(w, ONE);
    EXPECT_NEAR(w, ONE / 4, ONE / 50);
    EXPECT_EQ(spot_factor(&l, &below, 0), ONE);
    EXPECT_EQ(spot_factor(nullptr, &below, ONE), ONE);
    // A light never set up derives its direction on first use.
    scene_light fresh;
    std::memset(&fresh, 0, sizeof fresh);
    fresh.cone_outer = 30;
    fresh.cone_inner = 10;
    fresh.spot_pitch = -90;
    fresh.position = {0, 10 * ONE, 0, ONE};
    EXPECT_EQ(spot_factor(&fresh, &below, 10 * ONE), ONE);
    EXPECT_EQ(fresh.spot_dir.y, -65535);
}

TEST_F(FogSpot, FineFalloffLevels)
{
    EXPECT_EQ(light_level_falloff_fine(5, 0), 1984);
    EXPECT_EQ(light_level_falloff_fine(0, 1), 0);
    EXPECT_EQ(light_level_falloff_fine(-5, 1), 0);
    EXPECT_EQ(light_level_falloff_fine(ONE / 4, 1), (int32_t)((int64_t)fx_sqrt(16384) * 31 >> 10));
    EXPECT_EQ(light_level_falloff_fine(ONE, 1), 1984);
}

} // namespace
