// The offside graphic: the margin text, the hatch by distance, the tags' limits.
#include <gtest/gtest.h>

#include "game/present/replay_view.h"
#include "present_fixture.h"

namespace {

struct OffsideLine : ::testing::Test, present_frame {
    void SetUp() override { present_tables_once(); }
    // Rows strictly between y0 and y1 carrying the sparse hatch (every fourth pixel).
    int hatch_rows(int y0, int y1)
    {
        int rows = 0;
        for (int y = y0 + 1; y < y1; y++) {
            int n = 0;
            for (int x = 0; x < 320; x++)
                n += at(x, y) == 148 || at(x, y) == 143;
            rows += n > 20;
        }
        return rows;
    }
};

TEST_F(OffsideLine, MarginTextInMetres)
{
    struct { int onside; float d, a; const char* text; } cases[] = {
        {0, 500.0f, 510.0f, "PASS RELEASE: OFFSIDE +1.1M"},
        {0, 500.0f, 500.5f, "PASS RELEASE: OFFSIDE +0.1M"},
        {1, 500.0f, 490.0f, "PASS RELEASE: ONSIDE -1.1M"},
        {1, 300.0f, 300.0f, "PASS RELEASE: ONSIDE -0.1M"},
        {0, 600.0f, 700.0f, "PASS RELEASE: OFFSIDE +11.0M"},
    };
    for (auto& c : cases) {
        char text[48];
        zv_replay_offside_text(c.onside, c.d, c.a, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST_F(OffsideLine, HatchOnlyBetweenCloseLines)
{
    // Camera (234, 462): world y 582 lies on row 120 and 682 on row 192.
    zv_replay_offside_line(b(), 0, 0, 582.0f, 682.0f, 234.0f, 462.0f, 0.0f);
    EXPECT_GE(hatch_rows(122, 190), 23);   // 25 hatch rows, the end ones under the lines
    std::fill(px.begin(), px.end(), 0);
    zv_replay_offside_line(b(), 0, 0, 582.0f, 742.5f, 234.0f, 462.0f, 0.0f);
    EXPECT_EQ(hatch_rows(122, 230), 0);    // more than 160 units apart
    std::fill(px.begin(), px.end(), 0);
    zv_replay_offside_line(b(), 0, 1, 582.0f, 583.5f, 234.0f, 462.0f, 0.0f);
    for (int x = 40; x < 280; x++)        // between the tags
        EXPECT_NE(at(x, 118), 50);         // 1.5 apart: nothing beyond the line rows
}

TEST_F(OffsideLine, TagsStayOnScreen)
{
    // Defender line above row 22: its rows are drawn, no DEF tag (colour 71 box).
    zv_replay_offside_line(b(), 0, 1, 462.0f + 120.0f - 140.0f, 582.0f, 234.0f, 462.0f, 0.0f);
    int box = 0;
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 320; x++)
            box += at(x, y) == 71;
    EXPECT_EQ(box, 0);
    // An attacker line seen far to the left keeps its ATT tag at column 30 or more.
    std::fill(px.begin(), px.end(), 0);
    zv_replay_offside_line(b(), 0, 1, 700.0f, 582.0f, 1200.0f, 462.0f, 0.0f);
    EXPECT_EQ(at(30, 115), 50);
    EXPECT_EQ(at(31, 116), 36);
    EXPECT_NE(at(29, 115), 50);
}

TEST_F(OffsideLine, BannerOnlyWhenAsked)
{
    zv_replay_offside_line(b(), 0, 0, 582.0f, 600.0f, 234.0f, 462.0f, 0.0f);
    EXPECT_NE(at(52, 25), 88);
    zv_replay_offside_line(b(), 1, 0, 582.0f, 600.0f, 234.0f, 462.0f, 0.0f);
    EXPECT_EQ(at(52, 25), 88);
    EXPECT_EQ(at(266, 25), 143);
}

}  // namespace
