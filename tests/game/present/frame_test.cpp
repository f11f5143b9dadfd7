// The match frame: the draw list's window bounds, its order (depth, then order of entry), who
// is left out, and what the frame does with a null buffer and in the replay states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/present/frame.h"
#include "game/present/replay_view.h"
#include "game/sim/match.h"

namespace {

// A match with everybody parked far outside the view unless a test places them.
struct FrameList : ::testing::Test {
    zv_match* m = new zv_match();

    void SetUp() override
    {
        m->state = ZV_STATE_PLAY;
        m->camera_x = 234;
        m->camera_y = 462;
        for (int t = 0; t < 2; t++)
            for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
                m->teams[t].players[s].x = -2000;
                m->teams[t].players[s].y = -2000;
            }
        m->ref_x = m->ref_y = -2000;
        m->ar_x[0] = m->ar_y[0] = m->ar_x[1] = m->ar_y[1] = -2000;
        m->ball_x = m->ball_y = -2000;
    }
    void TearDown() override { delete m; }

    void place(int team, int slot, float x, float y)
    {
        m->teams[team].players[slot].x = x;
        m->teams[team].players[slot].y = y;
    }

    std::vector<zv_actor> list()
    {
        zv_actor a[ZV_MAX_ACTORS];
        int n = zv_rndr_actor_list(m, a);
        return std::vector<zv_actor>(a, a + n);
    }
};

TEST_F(FrameList, WindowBoundsAreInclusive)
{
    // Window: x camera-85..camera+405, y camera-95..camera+365.
    struct { float x, y; int in; } cases[] = {
        {149, 500, 1},      {148.9f, 500, 0},  {639, 500, 1},    {639.1f, 500, 0},
        {300, 367, 1},      {300, 366.9f, 0},  {300, 827, 1},    {300, 827.1f, 0},
    };
    for (auto& c : cases) {
        SetUp();
        place(0, 3, c.x, c.y);
        auto l = list();
        ASSERT_EQ((int)l.size(), 1 + c.in) << c.x << "," << c.y;
        // The ball (far outside, so first by depth) is always entered, without a window test.
        EXPECT_EQ(l[0].kind, 3);
        if (c.in) {
            EXPECT_EQ(l[1].kind, 0);
        }
    }
}

TEST_F(FrameList, SortsByDepthKeepingOrderOfEntryForEqualDepths)
{
    place(1, 2, 300, 600);
    place(0, 7, 300, 600);
    place(0, 1, 300, 500);
    m->ref_x = 320;
    m->ref_y = 600;
    m->ar_x[1] = 160;
    m->ar_y[1] = 550;
    m->ball_x = 300;
    m->ball_y = 599;   // depth 600 with the +1: after everybody standing at 600
    auto l = list();
    ASSERT_EQ(l.size(), 6u);
    const int want[6][3] = {{0, 0, 1}, {2, 1, 0}, {0, 0, 7}, {0, 1, 2}, {1, 0, 0}, {3, 0, 0}};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(l[i].kind, want[i][0]) << i;
        EXPECT_EQ(l[i].first, want[i][1]) << i;
        EXPECT_EQ(l[i].second, want[i][2]) << i;
    }
    for (size_t i = 1; i < l.size(); i++)
        EXPECT_LE(l[i - 1].depth, l[i].depth);
}

TEST_F(FrameList, FullListHoldsTwentySixEntriesInDepthOrder)
{
    for (int t = 0; t < 2; t++)
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++)
            place(t, s, 200 + 20 * s, 800 - 15 * s - 7 * t);
    m->ref_x = m->ball_x = 300;
    m->ref_y = m->ball_y = 600;
    m->ar_x[0] = 160;
    m->ar_y[0] = 480;
    m->ar_x[1] = 620;
    m->ar_y[1] = 700;
    auto l = list();
    ASSERT_EQ(l.size(), 26u);
    for (size_t i = 1; i < l.size(); i++)
        EXPECT_LE(l[i - 1].depth, l[i].depth);
}

TEST_F(FrameList, SentOffPlayerStaysOnlyDuringHisOwnRedCardStoppage)
{
    place(1, 4, 300, 600);
    m->teams[1].players[4].off_pitch = 1;
    EXPECT_EQ(list().size(), 1u);
    m->state = ZV_STATE_STOPPAGE;
    m->call_kind = 3;
    m->call_off_team = 1;
    m->call_off_player = 4;
    EXPECT_EQ(list().size(), 2u);
    m->call_off_player = 5;    // another player's red card
    EXPECT_EQ(list().size(), 1u);
    m->call_off_player = 4;
    m->call_kind = 2;          // a yellow-card stoppage
    EXPECT_EQ(list().size(), 1u);
    m->call_kind = 3;
    m->call_off_player = 99;   // an offender slot out of range names nobody
    EXPECT_EQ(list().size(), 1u);
}

TEST_F(FrameList, WalkOutLeavesOutPlayersStillInTheTunnel)
{
    m->camera_x = 0;
    place(0, 0, 56.4f, 600);
    place(0, 1, 56.5f, 600);
    m->state = ZV_STATE_WALKOUT;
    auto l = list();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[1].second, 1);   // after the ball, parked far up the pitch
    m->state = ZV_STATE_PLAY;
    EXPECT_EQ(list().size(), 3u);
}

// The event banner is drawn over every state's overlay except the end celebration, the
// substitution pause and, with a human side outside referee mode, the set pieces and the
// shoot-out (their own guides fill the lower third); the whistle awaiting a decision and the
// walk-out draw no strips and no banner. A stoppage after a call shows a booking or another
// event banner over its call banner.
TEST_F(FrameList, EventBannerIsLeftOutOnlyInItsStates)
{
    m->clock = 30.0f;                  // past the kick-off banner
    m->call_kind = 2;
    m->call_card = 1;
    m->call_team = 0;
    m->call_length = 3.0f;
    m->call_timer = 2.0f;
    snprintf(m->call_caption, sizeof m->call_caption, "B.PELLACOURT");
    const int states[] = {ZV_STATE_KICKOFF,   ZV_STATE_PLAY,        ZV_STATE_GOAL,
                          ZV_STATE_THROW_IN,  ZV_STATE_CORNER,      ZV_STATE_GOAL_KICK,
                          ZV_STATE_FREE_KICK, ZV_STATE_PENALTY,     ZV_STATE_OFFSIDE_FK,
                          ZV_STATE_BREAK,     ZV_STATE_OVER,        ZV_STATE_SHOOTOUT,
                          ZV_STATE_WHISTLE,   ZV_STATE_CELEBRATION, ZV_STATE_SUB_PAUSE,
                          ZV_STATE_STOPPAGE,  ZV_STATE_WALKOUT};
    for (int state : states) {
        for (int referee : {0, 1}) {
            for (int human : {0, 1}) {
                m->state = state;
                m->referee_mode = referee;
                m->teams[0].control = 2;
                m->teams[1].control = human ? 0 : 2;
                int set_piece = (state >= ZV_STATE_THROW_IN && state <= ZV_STATE_OFFSIDE_FK) ||
                                state == ZV_STATE_SHOOTOUT;
                int drawn = state != ZV_STATE_WHISTLE && state != ZV_STATE_WALKOUT &&
                            state != ZV_STATE_CELEBRATION && state != ZV_STATE_SUB_PAUSE &&
                            !(set_piece && !referee && human);
                m->card_banner_timer = 0.0f;
                std::vector<uint8_t> plain(320 * 240, 0);
                zv_rndr_match(plain.data(), m, 0, 1.0f);
                m->card_banner_kind = 1;
                m->card_banner_timer = 2.5f;
                snprintf(m->card_banner_name, sizeof m->card_banner_name, "B.PELLACOURT");
                std::vector<uint8_t> booked(320 * 240, 0);
                zv_rndr_match(booked.data(), m, 0, 1.0f);
                EXPECT_EQ(plain != booked, drawn != 0)
                    << "state " << state << " referee mode " << referee << " human " << human;
            }
        }
    }
}

TEST_F(FrameList, NullBufferDrawsNothingAndReplayStatesAddNoProfile)
{
    zv_rndr_match(nullptr, m, 0, 1.0f);
    zv_rndr_match(nullptr, nullptr, 0, 1.0f);
    std::vector<uint8_t> buffer(320 * 240, 0);
    zv_render_profile* prof = zv_rndr_profile();
    memset(prof, 0, sizeof *prof);
    prof->enabled = 1;
    for (int state : {ZV_STATE_REPLAY, ZV_STATE_VAR}) {
        m->state = state;
        zv_rndr_match(buffer.data(), m, 0, 1.0f);
    }
    EXPECT_EQ(prof->visible_actors, 0);
    EXPECT_EQ(prof->ticks_pitch + prof->ticks_actors + prof->ticks_hud, 0u);
    m->state = ZV_STATE_PLAY;
    place(0, 0, 300, 600);
    zv_rndr_match(buffer.data(), m, 0, 1.0f);
    EXPECT_EQ(prof->visible_actors, 2);   // the player and the ball
    zv_rndr_match(buffer.data(), m, 0, 1.0f);
    EXPECT_EQ(prof->visible_actors, 4);
    prof->enabled = 0;
    zv_rndr_match(buffer.data(), m, 0, 1.0f);
    EXPECT_EQ(prof->visible_actors, 4);
    memset(prof, 0, sizeof *prof);
}

// A replay or the VAR monitor fills the frame with the replay view alone, paused or not: no
// pause panel is drawn over it.
TEST_F(FrameList, ReplayStatesDrawExactlyTheReplayViewPausedOrNot)
{
    std::vector<uint8_t> view(320 * 240), frame(320 * 240);
    for (int state : {ZV_STATE_REPLAY, ZV_STATE_VAR}) {
        m->state = state;
        zv_replay_view(view.data(), m, 1.0f);
        for (int paused : {0, 1}) {
            std::fill(frame.begin(), frame.end(), 0);
            zv_rndr_match(frame.data(), m, paused, 1.0f);
            EXPECT_TRUE(frame == view) << "state " << state << " paused " << paused;
        }
    }
}

}  // namespace
