// The score bug and TV bug: clock texts with stoppage time, the momentum bar's columns, the
// pre-match strip, the kick-off box and the programme label.
#include <gtest/gtest.h>

#include "game/present/hud.h"
#include "game/present/stadium.h"
#include "present_fixture.h"

namespace {

// Builds a network whose colour k is entry k of the list below, so checks can name pixels by it:
// 71 is colour 0, 117 colour 1, 121 colour 2 and 255 colour 3. Only the badge kind varies between
// callers.
zv_tv_network test_network(int badge_kind)
{
    zv_tv_network tv{};
    tv.code = "TEST";
    tv.badge = "HD";
    tv.long_name = "TEST SPORTS HD";
    tv.short_name = "TEST SP";
    tv.style = 4;
    tv.badge_kind = (uint8_t)badge_kind;
    const uint8_t colours[8] = {71, 117, 121, 255, 71, 117, 71, 117};
    for (int i = 0; i < 8; i++)
        tv.colours[i] = colours[i];
    return tv;
}

struct ScoreBug : ::testing::Test, present_frame {
    zv_match* m = nullptr;
    void SetUp() override
    {
        present_tables_once();
        m = present_match();
        m->state = ZV_STATE_PLAY;
        m->walkout_phase = 2;
    }
};

TEST_F(ScoreBug, ClockTextsWithStoppageTime)
{
    // The cases put the ends of periods 1 to 4 at 45, 90, 105 and 120 minutes. Before that end the
    // text is minutes and seconds: 44.5 gives 44:30, and 12.99 gives 12:59, its 59.4 seconds cut
    // down. Past it the text shows the whole minutes over plus one: 45.2 is 0.2 over and shows
    // 45+1', 91.0 is 1.0 over and shows 90+2'.
    struct { int period; float clock; const char* text; } cases[] = {
        {1, 44.5f, "44:30"}, {1, 45.2f, "45+1'"}, {2, 91.0f, "90+2'"}, {1, 12.99f, "12:59"},
        {2, 89.9f, "89:54"}, {3, 106.0f, "105+2'"}, {4, 120.5f, "120+1'"}, {2, 0.0f, "00:00"},
    };
    for (auto& c : cases) {
        m->period = c.period;
        m->clock = c.clock;
        char text[32];
        zv_hud_clock_text(m, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.period << " " << c.clock;
    }
}

TEST_F(ScoreBug, MomentumBarColumns)
{
    zv_tv_network tv = test_network(0);
    m->teams[0].kit[0] = 50;
    m->teams[1].kit[0] = 143;
    m->opt_momentum = 1;
    // home_last is the last column of row 24 in the home kit colour. Momentum 1 pushes it to 222
    // and -1 back to 10. At 0 the boundary sits on column 116, so only 115 is checked as home
    // there and no away column is checked.
    struct { float momentum; int home_last; } cases[] = {{1.0f, 222}, {-1.0f, 10}, {0.0f, 116},
                                                          {0.5f, 170}};
    for (auto& c : cases) {
        std::fill(px.begin(), px.end(), 9);
        m->momentum = c.momentum;
        zv_hud_score_bug(b(), m, &tv, 0.0f);
        // In every case column 5 keeps the home colour and column 227 the away colour, so neither
        // side takes the whole bar.
        EXPECT_EQ(at(5, 23), 50);
        EXPECT_EQ(at(c.home_last == 116 ? 115 : c.home_last, 24), 50) << c.momentum;
        if (c.home_last != 116) {
            EXPECT_EQ(at(c.home_last + 1, 23), 143) << c.momentum;
        }
        EXPECT_EQ(at(227, 23), 143);
        EXPECT_EQ(at(116, 22), 255);
        EXPECT_EQ(at(4, 25), 0);
    }
    // Off, or in the walk-out, the bar is not drawn.
    std::fill(px.begin(), px.end(), 9);
    m->opt_momentum = 0;
    zv_hud_score_bug(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(5, 23), 9);
    m->opt_momentum = 1;
    m->state = ZV_STATE_WALKOUT;
    zv_hud_score_bug(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(5, 23), 9);
    EXPECT_EQ(at(58, 10), m->teams[0].kit[0]);   // stage 2: the match form
}

TEST_F(ScoreBug, PreMatchStripDuringTheFirstWalkOutStages)
{
    zv_tv_network tv = test_network(0);
    m->state = ZV_STATE_WALKOUT;
    m->walkout_phase = 1;
    zv_hud_score_bug(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(6, 10), 117);     // C1 stripe
    EXPECT_EQ(at(60, 6), 71);      // C0 strip where the match form has its home bar
    EXPECT_EQ(at(14, 11), 148);    // live dot, blink off
}

TEST_F(ScoreBug, KickOffBoxHourAndFrame)
{
    zv_tv_network tv = test_network(0);
    m->kickoff_hour = 23;
    zv_hud_score_bug(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(240, 28), 240);
    m->kickoff_hour = 20;
    zv_hud_score_bug(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(240, 28), 121);   // C2
    m->weather = 2;
    zv_hud_score_bug(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(244, 28), 93);
}

TEST_F(ScoreBug, OneLetterBadgeIsCentredAndDarkOnLightColours)
{
    // Badge kind 2 shows the single letter X on colour 1, which is set to 93. The letter's ink
    // must be 0 on that ground. Its first inked column must be 301 or further right in the box
    // scanned from 295, so one letter is not drawn from the box's left edge.
    zv_tv_network tv = test_network(2);
    tv.badge = "X";
    tv.colours[1] = 93;
    zv_hud_tv_bug(b(), m, &tv, 0.0f);
    int ink = 0, first = 999;
    for (int y = 7; y <= 11; y++)
        for (int x = 295; x <= 312; x++)
            if (at(x, y) == 0) {
                ink++;
                first = std::min(first, x);
            }
    EXPECT_GT(ink, 0);
    EXPECT_GE(first, 301);
}

}  // namespace
