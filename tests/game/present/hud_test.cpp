// The broadcast overlays drawn into a cleared frame: the free-kick power fill and who sees
// the guide, event-banner priority, the call banner's progress, the substitution board's
// slider and bounds, radar dots kept in the box, the player card, the pause panel forms and the
// referee's decision lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/present/hud.h"
#include "game/present/stadium.h"
#include "game/present/toolkit.h"
#include "present_fixture.h"

namespace {

zv_tv_network hud_network()
{
    zv_tv_network tv{};
    tv.code = "TEST";
    tv.badge = "HD";
    tv.long_name = "TEST SPORTS HD";
    tv.short_name = "TEST SP";
    const uint8_t colours[8] = {71, 117, 121, 255, 71, 117, 24, 88};
    for (int i = 0; i < 8; i++)
        tv.colours[i] = colours[i];
    return tv;
}

struct Hud : ::testing::Test, present_frame {
    zv_match* m = nullptr;
    zv_tv_network tv = hud_network();
    void SetUp() override
    {
        present_tables_once();
        m = present_match();
        m->state = ZV_STATE_PLAY;
        m->camera_x = 234.0f;
        m->camera_y = 462.0f;
    }
    void clear() { std::fill(px.begin(), px.end(), 9); }
    // The last column of row y holding the colour, or -1.
    int last_of(int y, int colour)
    {
        int last = -1;
        for (int x = 0; x < 320; x++)
            if (at(x, y) == colour)
                last = x;
        return last;
    }
};

TEST_F(Hud, FreeKickPowerFillAndWhoSeesTheGuide)
{
    m->state = ZV_STATE_FREE_KICK;
    m->restart_team = 0;
    m->teams[0].control = 0;
    m->restart_x = 300.0f;
    m->restart_y = 400.0f;
    m->fk_direct = 1;
    struct { float power; int last; int colour; } cases[] = {
        {0.02f, -1, 0}, {0.6f, 133, 121}, {1.0f, 189, 143}, {0.3f, 92, 50}};
    for (auto& c : cases) {
        clear();
        m->fk_power = c.power;
        zv_hud_free_kick_aim(b(), m, 0.0f);
        if (c.last < 0) {
            EXPECT_EQ(at(51, 197), 227);
        } else {
            EXPECT_EQ(at(51, 197), c.colour) << c.power;
            EXPECT_EQ(at(c.last, 197), c.colour) << c.power;
            EXPECT_NE(at(c.last + 1, 197), c.colour) << c.power;
        }
    }
    // The computer's free kick, or any in referee mode, draws nothing.
    clear();
    m->teams[0].control = 2;
    zv_hud_free_kick_aim(b(), m, 0.0f);
    EXPECT_EQ(count(9), 320 * 240);
    m->teams[0].control = 0;
    m->referee_mode = 1;
    zv_hud_free_kick_aim(b(), m, 0.0f);
    EXPECT_EQ(count(9), 320 * 240);
}

TEST_F(Hud, EventBannerTakesTheFirstRunningOne)
{
    m->state = ZV_STATE_PLAY;
    m->clock = 30.0f;
    m->card_banner_kind = 1;
    m->card_banner_timer = 1.0f;
    snprintf(m->subst_banner_on, sizeof m->subst_banner_on, "NEW MAN");
    m->substitution_banner_timer = 1.0f;
    clear();
    zv_hud_event_banner(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(16, 185), 121);        // the yellow card icon
    EXPECT_EQ(at(10, 185), 0);
    m->card_banner_timer = 0.0f;
    clear();
    zv_hud_event_banner(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(8, 174), 50);          // the substitution panel's frame
    // A goal state with an empty goal list falls through to the next running banner.
    m->state = ZV_STATE_GOAL;
    m->goal_count = 0;
    clear();
    zv_hud_event_banner(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(8, 174), 50);
}

TEST_F(Hud, GeneralBannerSplitsPossessionFiftyFiftyWhenTooShort)
{
    m->substitution_banner_timer = 0.0f;
    m->card_banner_timer = 0.0f;
    m->banner_timer = 1.0f;
    snprintf(m->banner, sizeof m->banner, "HALF TIME");
    m->teams[0].possession_time = 0.1f;
    m->teams[1].possession_time = 0.1f;
    clear();
    zv_hud_event_banner(b(), m, &tv, 0.0f);
    EXPECT_EQ(at(30, 174), 117);
}

TEST_F(Hud, CallBannerProgressGrowsAsTheStoppageRunsOut)
{
    m->state = ZV_STATE_STOPPAGE;
    m->call_kind = 1;
    m->call_team = 0;
    m->call_length = 2.8f;
    struct { float left; int last; } cases[] = {{2.8f, -1}, {0.0f, 278}, {1.4f, 48 + 115}};
    for (auto& c : cases) {
        clear();
        m->call_timer = c.left;
        zv_hud_call_banner(b(), m, 0.0f);
        EXPECT_EQ(last_of(207, 148), c.last) << c.left;
    }
    m->call_length = 0.0f;   // a zero duration shows a full bar
    clear();
    zv_hud_call_banner(b(), m, 0.0f);
    EXPECT_EQ(last_of(207, 148), 278);
}

TEST_F(Hud, SubstitutionBoardSliderAndBounds)
{
    m->state = ZV_STATE_SUB_PAUSE;
    m->sub_notice_count = 2;
    m->sub_notice_shown = 0;
    struct { float timer; int left; } cases[] = {{2.4f, 54}, {2.2f, 57}, {0.4f, 90}, {0.0f, 90}};
    for (auto& c : cases) {
        clear();
        m->sub_notice_timer = c.timer;
        zv_hud_sub_board(b(), m, 0.0f);
        int first = -1;
        for (int x = 50; x < 270 && first < 0; x++)
            if (at(x, 155) == 50)
                first = x;
        EXPECT_EQ(first, c.left) << c.timer;
        EXPECT_EQ(at(266 - (c.left - 54), 155), 143);
    }
    // Counts and indices out of range never read past the ten notices.
    m->sub_notice_count = 500;
    m->sub_notice_shown = 400;
    zv_hud_sub_board(b(), m, 0.0f);
    m->sub_notice_shown = -7;
    zv_hud_sub_board(b(), m, 0.0f);
    m->sub_notice_count = 0;
    clear();
    zv_hud_sub_board(b(), m, 0.0f);
    EXPECT_EQ(count(9), 320 * 240);
}

TEST_F(Hud, RadarDotsStayInsideTheBox)
{
    m->opt_radar = 1;
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            m->teams[t].players[s].off_pitch = 0;
            // Far off the pitch, or just past its corner so the dot straddles the box edge.
            m->teams[t].players[s].x = s < 4 ? 730.0f : s % 2 ? -4000.0f : 9000.0f;
            m->teams[t].players[s].y = s < 4 ? 1085.0f : s % 3 ? -4000.0f : 9000.0f;
        }
    m->teams[0].kit[0] = 143;
    m->teams[0].keeper_kit = 143;
    m->teams[1].kit[0] = 143;
    m->teams[1].keeper_kit = 143;
    clear();
    zv_hud_radar(b(), m, 0.0f);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (at(x, y) == 143) {
                EXPECT_GE(x, 275);
                EXPECT_LE(x, 314);
                EXPECT_GE(y, 173);
                EXPECT_LE(y, 234);
            }
    EXPECT_GT(count(143), 0);
    m->opt_radar = 0;
    clear();
    zv_hud_radar(b(), m, 0.0f);
    EXPECT_EQ(count(9), 320 * 240);
}

TEST_F(Hud, PlayerCardOutlineMarksAStarAndInjuryTurnsTheLineRed)
{
    m->holder_team = 0;
    m->holder_player = 5;
    zv_match_player* p = &m->teams[0].players[5];
    for (int k = 0; k < 7; k++)
        p->skills[k] = 6;   // sum 42: a star
    p->injured = 1;
    clear();
    zv_hud_player_card(b(), m, 0.0f);
    EXPECT_EQ(at(4, 217), 117);
    EXPECT_GT(count(148), 0);
    for (int k = 0; k < 7; k++)
        p->skills[k] = 3;
    p->injured = 0;
    clear();
    zv_hud_player_card(b(), m, 0.0f);
    EXPECT_EQ(at(4, 217), 247);
    EXPECT_EQ(count(148), 0);
}

TEST_F(Hud, PausePanelFormFollowsTheControllers)
{
    m->teams[0].control = 2;
    m->teams[1].control = 2;
    clear();
    zv_hud_pause_panel(b(), m, 0.0f);
    int broadcast_88 = count(88);
    m->teams[0].control = 0;
    clear();
    zv_hud_pause_panel(b(), m, 0.0f);
    EXPECT_GT(count(50), 0);        // the coach form's substitution line
    EXPECT_NE(count(88), broadcast_88);
}

TEST_F(Hud, RefereeDecisionButtonsByMenu)
{
    m->referee_mode = 1;
    m->state = ZV_STATE_WHISTLE;
    m->review_kind = 0;
    m->review_menu = 0;
    m->review_call = 0;
    m->time_up = 1;
    clear();
    zv_hud_referee_decision(b(), m, 0.0f);
    // Five buttons of width 58: the first selected (81), the fifth plain (227).
    EXPECT_EQ(at(14, 203), 81);
    EXPECT_EQ(at(254, 203), 227);
    m->time_up = 2;
    clear();
    zv_hud_referee_decision(b(), m, 0.0f);
    EXPECT_EQ(at(254, 203), 13);
    EXPECT_EQ(at(252, 200), 148);
    m->replay_count = 5;
    clear();
    zv_hud_referee_decision(b(), m, 0.0f);
    EXPECT_EQ(at(241, 150), 227);   // no VAR-camera button
    m->replay_count = 6;
    clear();
    zv_hud_referee_decision(b(), m, 0.0f);
    EXPECT_EQ(at(241, 150), 71);
}

// The goal check names the incident's team and the ball-out line the side the flag favours,
// each by its own code, and nothing else in that colour on the line.
TEST_F(Hud, RefereeDecisionLinesNameTheRightSide)
{
    snprintf(m->teams[0].code, sizeof m->teams[0].code, "HOM");
    snprintf(m->teams[1].code, sizeof m->teams[1].code, "AWY");
    m->referee_mode = 1;
    m->state = ZV_STATE_WHISTLE;
    struct {
        int review_kind, team, signalled_team;
        int y, colour;
        const char* line;
    } cases[] = {
        {2, 0, 1, 180, 121, "GOAL CHECK (HOM) - YOUR CALL:"},
        {2, 1, 0, 180, 121, "GOAL CHECK (AWY) - YOUR CALL:"},
        {1, 1, 0, 190, 88, "LINESMAN SIGNAL: HOM"},
        {1, 0, 1, 190, 88, "LINESMAN SIGNAL: AWY"},
    };
    for (const auto& c : cases) {
        m->review_kind = c.review_kind;
        m->incident.kind = ZV_INC_THROW_IN;
        m->incident.team = c.team;
        m->incident.signalled_team = c.signalled_team;
        clear();
        zv_hud_referee_decision(b(), m, 0.0f);
        std::vector<uint8_t> want(320 * 240, 0);
        gfx_text5(want.data(), 18, c.y, c.line, c.colour);
        for (int y = c.y; y < c.y + 5; y++)
            for (int x = 14; x < 300; x++)
                ASSERT_EQ(at(x, y) == c.colour, want[y * 320 + x] == c.colour)
                    << c.line << " at " << x << "," << y;
    }
}

}  // namespace
