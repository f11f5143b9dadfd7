// Highlight store: clip capture from the replay ring, the twelve-clip limit, titles.
#include <gtest/gtest.h>

#include <cstring>

#include "game/present/highlight.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"

namespace {

zv_match* match_with_frames(int frames)
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    for (int k = 0; k < frames; k++) {
        m.ball_x = (float)k;
        zv_replay_capture_frame(&m);
    }
    return &m;
}

} // namespace

TEST(Highlights, ClipTakesTheNewestFramesOldestFirst)
{
    zv_hgl_clear();
    zv_match* m = match_with_frames(120);
    m->clock = 33.5f;
    ASSERT_TRUE(zv_hgl_capture_clip(m, ZV_HGL_CARD, 200, 5, 1.0f, 2.0f, 3.0f, 4.0f, nullptr,
                                    nullptr));
    const zv_hgl_clip* c = zv_hgl_clip_get(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->frame_count, 76);
    EXPECT_EQ(c->frames[0].ball_x, 44.0f);
    EXPECT_EQ(c->frames[75].ball_x, 119.0f);
    EXPECT_EQ(c->key_frame, 5);
    EXPECT_EQ(c->event[2], 3.0f);
    EXPECT_STREQ(c->title, "CARD HIGHLIGHT");
    EXPECT_STREQ(c->caption, "");
    EXPECT_EQ(c->minute, 34);
    EXPECT_EQ(zv_hgl_unsaved(), 1);

    ASSERT_TRUE(zv_hgl_capture_clip(m, ZV_HGL_OFFSIDE, 20, -1, 0, 0, 0, 0, "", "LINE"));
    c = zv_hgl_clip_get(1);
    EXPECT_EQ(c->frame_count, 20);
    EXPECT_EQ(c->frames[0].ball_x, 100.0f);
    EXPECT_EQ(c->key_frame, 10);
    EXPECT_STREQ(c->title, "OFF HIGHLIGHT");
    EXPECT_STREQ(c->caption, "LINE");

    ASSERT_TRUE(zv_hgl_capture_clip(m, ZV_HGL_FOUL, 30, 30, 0, 0, 0, 0,
                                    "A TITLE THAT RUNS ON FAR PAST FORTY CHARACTERS",
                                    "A CAPTION THAT RUNS ON AND ON WELL PAST FORTY-EIGHT"));
    c = zv_hgl_clip_get(2);
    EXPECT_EQ(c->key_frame, 29);
    EXPECT_EQ(strlen(c->title), 40u);
    EXPECT_EQ(strlen(c->caption), 48u);

    zv_hgl_clear();
    EXPECT_EQ(zv_hgl_clip_count(), 0);
    EXPECT_EQ(zv_hgl_unsaved(), 0);
    EXPECT_EQ(zv_hgl_clip_get(0), nullptr);
}

TEST(Highlights, NothingFromANullMatchOrAShortRing)
{
    zv_hgl_clear();
    EXPECT_FALSE(zv_hgl_capture_clip(nullptr, 0, 20, 0, 0, 0, 0, 0, "T", "C"));
    EXPECT_FALSE(zv_hgl_capture_clip(match_with_frames(7), 0, 20, 0, 0, 0, 0, 0, "T", "C"));
    EXPECT_TRUE(zv_hgl_capture_clip(match_with_frames(8), 0, 20, 0, 0, 0, 0, 0, "T", "C"));
    EXPECT_EQ(zv_hgl_clip_get(0)->frame_count, 8);
    EXPECT_EQ(zv_hgl_clip_get(0)->minute, 1);
}

TEST(Highlights, AFullStoreMakesRoomOnlyForGoals)
{
    zv_hgl_clear();
    zv_match* m = match_with_frames(30);
    for (int k = 0; k < ZV_HGL_MAX_CLIPS; k++)
        ASSERT_TRUE(zv_hgl_capture_clip(m, k == 3 || k == 7 ? ZV_HGL_CARD : ZV_HGL_GOAL, 10, 0,
                                        (float)k, 0, 0, 0, "T", "C"));
    EXPECT_FALSE(zv_hgl_capture_clip(m, ZV_HGL_PENALTY, 10, 0, 99, 0, 0, 0, "T", "C"));
    // A goal replaces the newest non-goal clip (the eighth).
    EXPECT_TRUE(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 10, 0, 12, 0, 0, 0, "T", "C"));
    EXPECT_EQ(zv_hgl_clip_count(), 12);
    int cards = 0;
    for (int k = 0; k < 12; k++)
        if (zv_hgl_clip_get(k)->kind == ZV_HGL_CARD) {
            cards++;
            EXPECT_EQ(zv_hgl_clip_get(k)->event[0], 3.0f);
        }
    EXPECT_EQ(cards, 1);
    EXPECT_TRUE(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 10, 0, 13, 0, 0, 0, "T", "C"));
    // Twelve goals: nothing more is stored.
    EXPECT_FALSE(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 10, 0, 14, 0, 0, 0, "T", "C"));
    EXPECT_EQ(zv_hgl_clip_get(11)->event[0], 13.0f);
    zv_hgl_clear();
}
