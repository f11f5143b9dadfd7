// Pitch-side props: the simple floodlight glare only without the lighting pass, the net ripple
// moving the inner net lines but not the corners, corner-flag flutter, and the goals' camera
// ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/present/lighting.h"
#include "game/present/props.h"
#include "game/present/stadium.h"
#include "game/sim/match.h"

namespace {

int count(const std::vector<uint8_t>& f, int colour)
{
    int n = 0;
    for (uint8_t b : f)
        n += b == colour;
    return n;
}

std::vector<uint8_t> floodlight(int light_on, int night, int dusk)
{
    std::vector<uint8_t> f(320 * 240, 40);
    int was = zv_light_enabled();
    zv_light_set_enabled(light_on);
    zv_rndr_floodlight_right(f.data(), night, dusk, 50, 560, -60, 0.0f);
    zv_light_set_enabled(was);
    return f;
}

TEST(Props, SimpleGlareOnlyWithoutTheLightingPass)
{
    // Dusk without the pass: the outline plus seven beam pixels in 125; with the pass none.
    int glare_off = count(floodlight(0, 0, 1), 125);
    int glare_on = count(floodlight(1, 0, 1), 125);
    EXPECT_EQ(glare_on, 0);
    // The 15 x 8 outline (42 pixels) and seven beam pixels, one of which lies on the outline.
    EXPECT_EQ(glare_off, 42 + 7 - 1);
    // Night: fourteen beam pixels in 93 and seven extra ones in 125; by day no glare at all.
    auto night = floodlight(0, 1, 0);
    EXPECT_EQ(count(night, 125), 7);
    EXPECT_EQ(count(floodlight(0, 0, 0), 125), count(floodlight(1, 0, 0), 125));
}

std::unique_ptr<zv_match> goal_match(float cy)
{
    auto m = std::make_unique<zv_match>();
    memset(m.get(), 0, sizeof *m);
    m->camera_x = 234;
    m->camera_y = cy;
    return m;
}

std::vector<uint8_t> goal(const zv_match* m, int top)
{
    static zv_stadium s;
    memset(&s, 0, sizeof s);
    std::vector<uint8_t> f(320 * 240, 40);
    zv_rndr_goal(f.data(), m, &s, top);
    return f;
}

TEST(Props, GoalsAreDrawnOnlyInTheirCameraRanges)
{
    EXPECT_GT(count(goal(goal_match(60).get(), 1), 255), 0);
    EXPECT_EQ(count(goal(goal_match(179).get(), 1), 40), 320 * 240);
    EXPECT_EQ(count(goal(goal_match(900).get(), 1), 40), 320 * 240);
    EXPECT_GT(count(goal(goal_match(900).get(), 0), 255), 0);
    EXPECT_EQ(count(goal(goal_match(721).get(), 0), 40), 320 * 240);
    EXPECT_EQ(count(goal(goal_match(60).get(), 0), 40), 320 * 240);
}

TEST(Props, NetRippleMovesTheInnerLinesOnly)
{
    auto m = goal_match(820);
    auto still = goal(m.get(), 0);
    m->net_ripple_bottom = 1.0f;
    auto rippled = goal(m.get(), 0);
    EXPECT_NE(still, rippled);
    // The posts and crossbar stand where they were.
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (still[y * 320 + x] == 255 && rippled[y * 320 + x] != 255) {
                // Only net pixels may move; the frame colour 255 of the mouth stays.
                ADD_FAILURE() << "frame pixel moved at " << x << "," << y;
                return;
            }
}

TEST(Props, CornerFlagFluttersSevenTimesASecond)
{
    auto flag_row = [](float t) {
        std::vector<uint8_t> f(320 * 240, 40);
        zv_rndr_corner_flag(f.data(), 143, 255, 394, 582, 234, 462, t);
        for (int y = 0; y < 240; y++)
            if (f[y * 320 + 160 + 5] == 143)
                return y;
        return -1;
    };
    int a = flag_row(0.0f), b = flag_row(1.0f / 7.0f + 0.001f);
    ASSERT_GE(a, 0);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(flag_row(2.0f / 7.0f + 0.001f), a);
}

}  // namespace
