// The replay view's blending of two ring frames into its own copy of the match record: the
// playhead's frames and fraction, the interpolated fields, off-pitch players, an empty window,
// when the copy is retaken, and that the live record is never written; the letters of the
// network's badge in its box.
#include <gtest/gtest.h>

#include <cstring>

#include "game/present/replay_view.h"
#include "game/present/stadium.h"
#include "game/sim/replay.h"
#include "present_fixture.h"

namespace {

struct ReplayView : ::testing::Test, present_frame {
    zv_match* m = nullptr;
    void SetUp() override
    {
        present_tables_once();
        m = present_match();
        m->state = ZV_STATE_REPLAY;
        m->replay_window_start = 90;   // window frames wrap around the ring's end
        m->replay_window_len = 20;
        for (int k = 0; k < 20; k++) {
            zv_replay_frame* f = zv_replay_frame_at((unsigned)((90 + k) % 96));
            memset(f, 0, sizeof *f);
            f->ball_x = 100.0f + 10.0f * (float)k;
            f->ball_y = 500.0f;
            f->camera_x = 200.0f + 4.0f * (float)k;
            f->camera_y = 400.0f;
            f->ref_x = 390.0f;
            f->ref_y = 560.0f;
            f->ref_face_x = (float)k;
            for (int a = 0; a < ZV_REPLAY_ACTORS; a++) {
                zv_replay_actor* r = &f->actors[a];
                r->x = 300.0f + 8.0f * (float)k + (float)a;
                r->y = 520.0f;
                r->height = (uint8_t)(4 * k);
                r->lean_x = (int8_t)(10 * k);
                r->stride_blend = (uint8_t)(10 * k);
                r->pose = (uint8_t)(k % 10);
                r->flags = 0x01;
            }
        }
    }
};

TEST_F(ReplayView, BlendsTheTwoFramesAroundThePlayhead)
{
    m->replay_playhead = 3.25f;
    const zv_match* c = zv_replay_prepare(m);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, m);
    EXPECT_FLOAT_EQ(c->ball_x, 100.0f + 10.0f * 3.25f);
    EXPECT_FLOAT_EQ(c->camera_x, 200.0f + 4.0f * 3.25f);
    EXPECT_FLOAT_EQ(c->ref_face_x, 3.0f);                // facing from frame A
    const zv_match_player* p = &c->teams[1].players[2];  // actor 13
    EXPECT_FLOAT_EQ(p->x, 300.0f + 8.0f * 3.25f + 13.0f);
    EXPECT_FLOAT_EQ(p->z, (12.0f + 4.0f * 0.25f) * 0.5f);
    EXPECT_FLOAT_EQ(p->lean_x, (30.0f + 2.5f) * 0.01f);
    EXPECT_FLOAT_EQ(p->stride_blend, (30.0f + 2.5f) / 255.0f);
    EXPECT_FLOAT_EQ(p->vx, 8.0f * 20.0f);
    EXPECT_EQ(p->pose, 3);
    EXPECT_FLOAT_EQ(p->dive_side, -1.0f);
}

TEST_F(ReplayView, LastFrameIsUsedTwiceAndAnEmptyWindowDrawsNothing)
{
    m->replay_playhead = 19.0f;
    const zv_match* c = zv_replay_prepare(m);
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->ball_x, 100.0f + 190.0f);
    m->replay_playhead = 40.0f;   // beyond the window: clamped to its last frame
    c = zv_replay_prepare(m);
    EXPECT_FLOAT_EQ(c->ball_x, 100.0f + 190.0f);
    m->replay_window_len = 0;
    EXPECT_EQ(zv_replay_prepare(m), nullptr);
    std::fill(px.begin(), px.end(), 7);
    zv_replay_view(b(), m, 1.0f);
    EXPECT_EQ(count(7), 320 * 240);   // the previous picture stays
    zv_replay_view(nullptr, m, 1.0f);
}

TEST_F(ReplayView, PlayerOffThePitchInFrameAIsNotShown)
{
    m->replay_playhead = 5.5f;
    zv_replay_frame_at((90 + 5) % 96)->actors[4].flags = 0x10;
    const zv_match* c = zv_replay_prepare(m);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->teams[0].players[4].off_pitch, 1);
    zv_replay_frame_at((90 + 5) % 96)->actors[4].flags = 0x01;
    zv_replay_frame_at((90 + 6) % 96)->actors[4].flags = 0x10;
    c = zv_replay_prepare(m);
    EXPECT_EQ(c->teams[0].players[4].off_pitch, 0);
}

TEST_F(ReplayView, CopyIsRetakenOnANewStateAndTheLiveRecordIsOnlyRead)
{
    m->replay_playhead = 1.0f;
    m->state = ZV_STATE_VAR;
    zv_replay_prepare(m);                 // whatever an earlier replay left in the copy
    m->state = ZV_STATE_REPLAY;
    snprintf(m->var_line, sizeof m->var_line, "FIRST");
    const zv_match* c = zv_replay_prepare(m);
    EXPECT_STREQ(c->var_line, "FIRST");
    snprintf(m->var_line, sizeof m->var_line, "SECOND");
    c = zv_replay_prepare(m);
    EXPECT_STREQ(c->var_line, "FIRST");   // same replay: the copy is kept
    m->state = ZV_STATE_VAR;
    c = zv_replay_prepare(m);
    EXPECT_STREQ(c->var_line, "SECOND");  // replay to review: taken again
    std::vector<uint8_t> before(sizeof(zv_match));
    memcpy(before.data(), m, sizeof(zv_match));
    zv_replay_view(b(), m, 2.0f);
    m->state = ZV_STATE_REPLAY;
    zv_replay_view(b(), m, 2.0f);
    m->state = ZV_STATE_VAR;
    EXPECT_EQ(memcmp(before.data(), m, sizeof(zv_match)), 0);
}

TEST_F(ReplayView, BadgeLettersAreTheNetworksColourTwoOnItsColourOne)
{
    m->replay_playhead = 2.0f;
    m->teams[0].confed = 6;            // a world final: the world feed
    m->competition_level = 3;
    m->state = ZV_STATE_VAR;           // a copy an earlier test left is taken afresh
    zv_replay_view(b(), m, 1.0f);
    m->state = ZV_STATE_REPLAY;
    zv_replay_view(b(), m, 1.0f);
    const zv_tv_network& feed = zv_tv_networks[0];
    ASSERT_NE(feed.colours[1], feed.colours[2]);
    int box = 0, letters = 0, other = 0;
    for (int y = 4; y <= 13; y++)
        for (int x = 294; x <= 312; x++) {
            int c = at(x, y);
            box += c == feed.colours[1];
            letters += c == feed.colours[2];
            other += c != feed.colours[1] && c != feed.colours[2];
        }
    EXPECT_GT(box, 100);
    EXPECT_GT(letters, 10);
    EXPECT_EQ(other, 0);
}

}  // namespace
