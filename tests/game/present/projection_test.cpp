// The fixed 2.5D projection and the shared renderer tables: the view centre, truncation
// toward zero, the row tables, the shade remap, the ellipse spans, particle starts inside
// their areas, and the world-space rectangle on one row.
#include <gtest/gtest.h>

#include <vector>

#include "game/present/projection.h"

namespace {

TEST(Projection, ViewCentreLandsOnTheScreenCentre)
{
    EXPECT_EQ(zv_project_x(394, 582, 234, 462), 160);
    EXPECT_EQ(zv_project_y(582, 0, 462), 120);
    // A point 200 units nearer is drawn wider: its offset grows by about 10 %.
    int near = zv_project_x(494, 782, 234, 462) - 160;
    int far = zv_project_x(494, 582, 234, 462) - 160;
    EXPECT_EQ(far, 86);
    EXPECT_EQ(near, 95);   // 160.5 + 86 x 1.10033 = 255.13
    // Height lifts a point by 0.6708 per unit.
    EXPECT_EQ(zv_project_y(582, 10, 462), 113);
}

TEST(Projection, ScreenPositionsTruncateTowardZero)
{
    // x offset -161 * 0.86 = -138.46 from 160.5: 22.04 -> 22; further left gives negatives.
    EXPECT_EQ(zv_project_x(233, 582, 234, 462), 22);
    // Unrounded -0.5 lands on column 0, not -1: (x - cx - 160) * 0.86 = -161.
    float x = 234 + 160 - 161.0f / 0.86f;
    EXPECT_EQ(zv_project_x(x, 582, 234, 462), 0);
    EXPECT_LT(zv_project_x(0, 582, 234, 462), 0);
}

TEST(Projection, TablesHoldTheirDocumentedValues)
{
    zv_rndr_init_tables();
    ASSERT_TRUE(zv_tables_ready);
    EXPECT_EQ(zv_row_scale[120], 0.86f);
    EXPECT_EQ(zv_row_world_dy[120], 0.0f);
    EXPECT_EQ(zv_row_scale_fx[120], 56361);
    EXPECT_EQ(zv_row_inv_scale_fx[120], 76205);
    EXPECT_LT(zv_row_scale[0], zv_row_scale[239]);
    for (int ramp = 0; ramp < 7; ramp++) {
        for (int i = 0; i <= 8; i++)
            EXPECT_EQ(zv_shade_remap[ramp * 32 + i], ramp * 32 + 2);
        EXPECT_EQ(zv_shade_remap[ramp * 32 + 31], ramp * 32 + 25);
    }
    for (int i = 224; i <= 233; i++)
        EXPECT_EQ(zv_shade_remap[i], 225);
    EXPECT_EQ(zv_shade_remap[255], 247);
    EXPECT_EQ(zv_sin256[0], 0.0f);
    EXPECT_EQ(zv_cos256[0], 1.0f);
    EXPECT_NEAR(zv_sin256[64], 1.0f, 1e-6);
    EXPECT_EQ(zv_ellipse_spans[8 * 49 + 1 * 7 + 0], 8);
    EXPECT_EQ(zv_ellipse_spans[8 * 49 + 1 * 7 + 1], 0);
    EXPECT_EQ(zv_ellipse_spans[7 * 49 + 3 * 7 + 1], 7);
    EXPECT_EQ(zv_ellipse_spans[7 * 49 + 3 * 7 + 2], 5);
    EXPECT_EQ(zv_ellipse_spans[0 * 49 + 3 * 7 + 0], 0);
    EXPECT_EQ(zv_centre_circle_x[0], 458.0f);
    EXPECT_NEAR(zv_centre_circle_y[8], 646.0f, 1e-3);
    EXPECT_EQ(zv_penalty_arcs_x[0][0], 446.91525f);
    EXPECT_EQ(zv_penalty_arcs_y[1][0], 950.00073f);
}

TEST(Projection, ParticleStartsLieInsideTheirAreas)
{
    zv_rndr_init_tables();
    struct { const zv_screen_point* p; int n, x0, x1, y1; } sets[] = {
        {zv_rain_starts, 72, 0, 319, 239},
        {zv_snow_starts, 66, 0, 319, 239},
        {zv_confetti_starts, 56, 4, 315, 209},
        {zv_ticker_starts, 24, 6, 313, 134},
    };
    for (auto& s : sets) {
        int distinct = 0;
        for (int k = 0; k < s.n; k++) {
            EXPECT_GE(s.p[k].x, s.x0);
            EXPECT_LE(s.p[k].x, s.x1);
            EXPECT_GE(s.p[k].y, 0);
            EXPECT_LE(s.p[k].y, s.y1);
            distinct += k > 0 && (s.p[k].x != s.p[k - 1].x || s.p[k].y != s.p[k - 1].y);
        }
        EXPECT_GT(distinct, s.n / 2);
    }
}

TEST(Projection, WorldRectOnOneRowIsAllSpansAndOffScreenIsNothing)
{
    std::vector<uint8_t> px(320 * 240, 0);
    // y0 and y1 a fraction apart fall on one screen row.
    zv_rndr_world_rect(px.data(), 9, 300, 582.0f, 450, 582.4f, 234, 462);
    int row = zv_project_y(582, 0, 462), n = 0;
    for (int i = 0; i < 320 * 240; i++)
        if (px[i] == 9) {
            n++;
            EXPECT_EQ(i / 320, row);
        }
    EXPECT_GT(n, 100);
    std::fill(px.begin(), px.end(), 0);
    zv_rndr_world_rect(px.data(), 9, 300, 100.0f, 450, 100.4f, 234, 462);
    EXPECT_EQ(std::count(px.begin(), px.end(), 9), 0);
    // A real rectangle draws all four edges.
    zv_rndr_world_rect(px.data(), 9, 300, 560, 450, 620, 234, 462);
    EXPECT_EQ(px[zv_project_y(560, 0, 462) * 320 + zv_project_x(300, 560, 234, 462)], 9);
    EXPECT_EQ(px[zv_project_y(620, 0, 462) * 320 + zv_project_x(450, 620, 234, 462)], 9);
    zv_rndr_world_rect(nullptr, 9, 300, 560, 450, 620, 234, 462);
}

TEST(Projection, GroundLineRemapOnOneRowIsClipped)
{
    std::vector<uint8_t> px(320 * 240, 4);
    uint8_t table[256];
    for (int i = 0; i < 256; i++)
        table[i] = (uint8_t)(i + 1);
    zv_rndr_world_line_remap(px.data(), table, -500, 582, 394, 582, 234, 462);
    int row = zv_project_y(582, 0, 462);
    EXPECT_EQ(px[row * 320 + 0], 5);
    EXPECT_EQ(px[row * 320 + 160], 5);
    EXPECT_EQ(px[row * 320 + 161], 4);
    EXPECT_EQ(px[(row + 1) * 320], 4);
    zv_rndr_world_line_remap(px.data(), nullptr, 0, 582, 394, 582, 234, 462);
}

} // namespace
