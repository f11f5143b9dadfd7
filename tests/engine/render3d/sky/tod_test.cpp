// The day clock: angle and time-of-day conversions, carried fractions and derived lighting.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/sky/tod.h"

namespace {

// Each test starts at noon (angle 0), enabled, paused and at speed 4, so the angle moves only in
// tests that unpause; the trig tables are built once for the suite.
struct Tod : ::testing::Test {
    static void SetUpTestSuite() { fx_init_trig_tables(); }
    void SetUp() override
    {
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_speed(4);
        tod_set_angle(0);
    }
};

// A plain TEST, so none of the fixture's set-up runs; it reads the clock's lighting and settings
// as it finds them, then after one tick.
TEST(TodStart, FirstTickAtNoonKeepsTheAngleAndLightsTheDay)
{
    fx_init_trig_tables();
    EXPECT_EQ(tod_ambient_level(), 31);   // before any tick
    EXPECT_EQ(tod_get_speed(), 4);
    EXPECT_EQ(tod_get_paused(), 1);
    // Paused, the tick leaves the angle at 0 but still works out the lighting, which moves ambient
    // from 31 to 16 and puts the sun straight overhead.
    tod_tick(1092);
    EXPECT_EQ(tod_get_angle(), 0);
    EXPECT_EQ(tod_ambient_level(), 16);
    EXPECT_EQ(tod_sky_night_level(), 0);
    EXPECT_EQ(tod_sun_dir().y, 65536);
    EXPECT_EQ(tod_sun_dir().x, 0);
    EXPECT_EQ(tod_sky_top_colour(), 74);
    EXPECT_EQ(tod_sky_horizon_colour(), 92);
}

TEST_F(Tod, FractionsOfTheAngleCarryFromTickToTick)
{
    tod_set_paused(0);
    for (int i = 0; i < 60; i++)
        tod_tick(1092);
    EXPECT_EQ(tod_get_angle(), 3);   // 60 x 4,368 = 3 x 65,536 + 65,472
    tod_tick(16);                    // 64 more: the carried 65,472 completes a fourth step
    EXPECT_EQ(tod_get_angle(), 4);
}

TEST_F(Tod, AnglesWrapIntoOneTurn)
{
    // One turn is 411,774 units: -1 becomes 411,773 and two turns 0; INT32_MIN % 411774 is
    // negative, since C++ truncates toward zero, so one turn is added back.
    struct {
        int32_t set, want;
    } cases[] = {{-1, 411773}, {411774, 0}, {823548, 0}, {411773, 411773}, {INT32_MIN, INT32_MIN % 411774 + 411774}};
    for (auto& c : cases) {
        tod_set_angle(c.set);
        EXPECT_EQ(tod_get_angle(), c.want) << c.set;
    }
}

// Reading back truncates, so an exact hour is read one second short: 0:00:00 comes back as
// 23:59:59.
TEST_F(Tod, ClockTimesConvertBothWaysWithTruncation)
{
    struct {
        int h, m, s;
        int32_t angle;
        int rh, rm, rs;
    } cases[] = {
        {12, 0, 0, 0, 12, 0, 0},
        {0, 0, 0, 205887, 23, 59, 59},
        {18, 0, 0, 102943, 17, 59, 59},
        {6, 0, 0, 308831, 5, 59, 59},
        {99, -5, 75, 189011, 23, 0, 58},
        {12, 0, 1, 4, 12, 0, 0},
    };
    for (auto& c : cases) {
        tod_set_hms(c.h, c.m, c.s);
        EXPECT_EQ(tod_get_angle(), c.angle) << c.h << ":" << c.m << ":" << c.s;
        tod_hms r = tod_get_hms();
        // Total seconds are compared, so a readback matches however it splits into fields.
        EXPECT_EQ(r.hours * 3600 + r.minutes * 60 + r.seconds, c.rh * 3600 + c.rm * 60 + c.rs) << c.h;
    }
    // The last angle before a full turn is one second short of noon.
    tod_set_angle(411773);
    tod_hms r = tod_get_hms();
    EXPECT_EQ(r.hours, 11);
    EXPECT_EQ(r.minutes, 59);
    EXPECT_EQ(r.seconds, 59);
}

TEST_F(Tod, DerivedValuesAtMidnightAndOnTheHorizon)
{
    tod_set_angle(205888);   // midnight: the first angle that reads the cosine table's -1.0
    EXPECT_EQ(tod_ambient_level(), 31);
    EXPECT_EQ(tod_sky_night_level(), 31);
    EXPECT_EQ(tod_sky_top_colour(), 64);
    EXPECT_EQ(tod_sky_horizon_colour(), 65);
    EXPECT_EQ(tod_sun_dir().y, 0);
    // Find the sun exactly on the horizon: cosine 0.
    int32_t horizon = -1;
    // Searched for rather than fixed, so the test follows whatever angle the cosine table gives 0
    // at.
    for (int32_t a = 102000; a < 104000 && horizon < 0; a++)
        if (fx_cos(a) == 0)
            horizon = a;
    ASSERT_GE(horizon, 0);
    tod_set_angle(horizon);
    EXPECT_EQ(tod_sun_dir().x, 0);
    EXPECT_EQ(tod_sun_dir().y, 0);
    EXPECT_EQ(tod_sky_top_colour(), 65);
    EXPECT_EQ(tod_sky_horizon_colour(), 70);
    EXPECT_EQ(tod_sky_night_level(), 15);
    EXPECT_EQ(tod_ambient_level(), 23);
}

TEST_F(Tod, NegativeSpeedStandsStillAndDisablingDarkensAtOnce)
{
    tod_set_paused(0);
    tod_set_speed(-3);
    EXPECT_EQ(tod_get_speed(), 0);
    tod_tick(65536);
    EXPECT_EQ(tod_get_angle(), 0);
    // A zero tick moves nothing but refreshes the lighting, so the top colour read next is
    // current.
    tod_tick(0);
    int32_t top = tod_sky_top_colour();
    tod_set_enabled(0);
    EXPECT_EQ(tod_ambient_level(), 31);
    EXPECT_EQ(tod_sun_dir().y, 0);
    EXPECT_EQ(tod_sky_top_colour(), top);
    tod_set_speed(65536);
    tod_tick(65536);
    EXPECT_EQ(tod_get_angle(), 0);   // disabled: the tick does nothing
    EXPECT_EQ(tod_ambient_level(), 31);
}

TEST_F(Tod, EngineAccessorsForwardToTheClock)
{
    // 18:00 sets 102,943 and, truncated, reads back in hour 17, as the direct calls do.
    engine_tod_set_hms(18, 0, 0);
    EXPECT_EQ(engine_tod_get_angle(), 102943);
    EXPECT_EQ(engine_tod_get_hms().hours, 17);
    engine_tod_set_angle(-1);
    EXPECT_EQ(tod_get_angle(), 411773);
    engine_tod_set_speed(9);
    EXPECT_EQ(engine_tod_get_speed(), 9);
    engine_tod_set_paused(0);
    EXPECT_EQ(engine_tod_is_paused(), 0);
    engine_tod_set_enabled(0);
    EXPECT_EQ(engine_tod_is_enabled(), 0);
    EXPECT_EQ(engine_query_zero(), 0);
}

} // namespace
