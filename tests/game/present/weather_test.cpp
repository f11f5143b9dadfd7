// The weather layer: every particle is a function of the clock (same clock, same picture),
// the streak and flake positions follow their lanes, and what each weather draws by day and
// by night.
#include <gtest/gtest.h>

#include <vector>

#include "game/present/projection.h"
#include "game/present/weather.h"

namespace {

std::vector<uint8_t> layer(int weather, int hour, float t)
{
    std::vector<uint8_t> frame(320 * 240, 7);
    zv_rndr_weather(frame.data(), weather, hour, t);
    return frame;
}

int changed(const std::vector<uint8_t>& f)
{
    int n = 0;
    for (uint8_t b : f)
        n += b != 7;
    return n;
}

TEST(Weather, ParticlesAreFunctionsOfTheClock)
{
    zv_rndr_init_tables();
    for (int w = 0; w < 4; w++)
        for (float t : {0.0f, 1.37f, 95.5f})
            EXPECT_EQ(layer(w, 21, t), layer(w, 21, t)) << w << " " << t;
    EXPECT_NE(layer(1, 15, 1.0f), layer(1, 15, 1.1f));
    EXPECT_NE(layer(2, 15, 1.0f), layer(2, 15, 1.5f));
}

TEST(Weather, RainStreaksFallAndDriftByTheirLanes)
{
    zv_rndr_init_tables();
    // Streak 3 falls in lane 3 (297 px/s) and drifts left at 95 px/s, wrapping at the edges.
    struct { int i; float t; } cases[] = {{3, 0.0f}, {3, 0.5f}, {10, 2.0f}, {71, 13.7f}};
    for (auto& c : cases) {
        static const int fall[5] = {225, 249, 273, 297, 321};
        int x, y;
        zv_rndr_rain_position(c.i, c.t, &x, &y);
        int want_y = (zv_rain_starts[c.i].y + (int)(c.t * fall[c.i % 5]) % 240) % 240;
        int want_x = ((zv_rain_starts[c.i].x - (int)(c.t * 95) % 320) + 320) % 320;
        EXPECT_EQ(x, want_x) << c.i << " " << c.t;
        EXPECT_EQ(y, want_y) << c.i << " " << c.t;
        EXPECT_GE(x, 0);
        EXPECT_LE(x, 319);
    }
    // A streak well inside the frame is drawn at its place as seven slanting pixels.
    for (int i = 1; i < 72; i += 2) {
        int x, y;
        zv_rndr_rain_position(i, 0.25f, &x, &y);
        if (x <= 2 || y > 232)
            continue;
        auto f = layer(1, 15, 0.25f);
        EXPECT_EQ(f[y * 320 + x], 93) << i;            // odd streaks by day
        EXPECT_EQ(f[(y + 6) * 320 + x - 2], 93) << i;
        auto n = layer(1, 21, 0.25f);
        EXPECT_EQ(n[y * 320 + x], 88) << i;            // every streak at night
        break;
    }
}

TEST(Weather, SnowflakesSwayInsideTheFrame)
{
    zv_rndr_init_tables();
    for (int i = 0; i < 66; i++) {
        for (float t : {0.0f, 3.3f, 120.0f}) {
            int x, y;
            zv_rndr_snow_position(i, t, &x, &y);
            EXPECT_GE(x, 0);
            EXPECT_LE(x, 329);   // a swaying flake may stand just right of the frame
            EXPECT_GE(y, 0);
            EXPECT_LE(y, 239);
        }
    }
    int x0, y0, x1, y1;
    zv_rndr_snow_position(5, 1.0f, &x0, &y0);
    zv_rndr_snow_position(5, 2.0f, &x1, &y1);
    EXPECT_NE(y0, y1);
}

TEST(Weather, WhatEachWeatherDrawsByDayAndNight)
{
    auto lights = [](const std::vector<uint8_t>& f) {
        return f[24 * 320 + 2] != 7 && f[24 * 320 + 317] != 7 && f[38 * 320 + 23] != 7;
    };
    EXPECT_EQ(changed(layer(0, 15, 2.0f)), 0);          // clear by day: nothing
    EXPECT_EQ(changed(layer(9, 15, 2.0f)), 0);          // unknown weather by day: nothing
    EXPECT_EQ(changed(layer(0, 19, 2.0f)), 16);         // clear night: the corner lights
    EXPECT_EQ(changed(layer(9, 19, 2.0f)), 16);
    EXPECT_EQ(changed(layer(3, 19, 2.0f)), 16);         // hot night: no shimmer
    EXPECT_FALSE(lights(layer(1, 18, 2.0f)));
    EXPECT_TRUE(lights(layer(1, 19, 2.0f)));
    auto hot = layer(3, 14, 0.0f);
    EXPECT_GT(changed(hot), 100);
    for (int y = 0; y < 240; y++) {
        if (y < 26 || y > 34) {
            for (int x = 0; x < 320; x++)
                ASSERT_EQ(hot[y * 320 + x], 7) << x << "," << y;
        }
    }
    // The night lights blink twice a second.
    EXPECT_EQ(layer(0, 21, 0.1f)[24 * 320 + 2], 125);
    EXPECT_EQ(layer(0, 21, 0.3f)[24 * 320 + 2], 93);
}

}  // namespace
