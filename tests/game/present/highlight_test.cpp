// Highlight store: clip capture from the replay ring, the twelve-clip limit, titles, and
// the match record rebuilt from a loaded clip.
#include <gtest/gtest.h>

#include <cstring>

#include "game/present/highlight.h"
#include "game/present/hgl_file.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"

namespace {

// Zeroes one static match and captures `frames` replay frames from it, setting ball_x to each
// frame's index so a clip's frames can be matched to capture order; every call returns and resets
// the same object.
zv_match* match_with_frames(int frames)
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    for (int k = 0; k < frames; k++) {
        m.ball_x = (float)k;
        // Each capture records the match as it stands, so frame k carries ball_x == k.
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
    // With 120 frames held and 200 asked for, the clip gets 76 frames, the newest ones: 120 - 76 =
    // 44, so it runs from ball_x 44 to 119. A null title falls back to the type's default, a null
    // caption becomes empty, and a clock of 33.5 gives minute 33.
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_CARD, 200, 5, 1.0f, 2.0f, 3.0f, 4.0f, nullptr,
                                  nullptr), 1);
    const zv_hgl_clip* c = zv_hgl_clip_get(0);
    const zv_replay_frame* f = zv_hgl_clip_frames(0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(c->frame_count, 76);
    EXPECT_EQ(f[0].ball_x, 44.0f);
    EXPECT_EQ(f[75].ball_x, 119.0f);
    EXPECT_EQ(c->key_frame, 5);
    EXPECT_EQ(c->event[2], 3.0f);
    EXPECT_STREQ(c->title, "CARD HIGHLIGHT");
    EXPECT_STREQ(c->caption, "");
    EXPECT_EQ(c->minute, 33);
    EXPECT_EQ(zv_hgl_unsaved(), 1);

    // Twenty frames asked for gives ball_x 100..119. A key frame of -1 becomes the middle of the
    // clip (20 / 2 = 10), and an empty title also takes the default.
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_OFFSIDE, 20, -1, 0, 0, 0, 0, "", "LINE"), 2);
    c = zv_hgl_clip_get(1);
    EXPECT_EQ(c->frame_count, 20);
    EXPECT_EQ(zv_hgl_clip_frames(1)[0].ball_x, 100.0f);
    EXPECT_EQ(c->key_frame, 10);
    EXPECT_STREQ(c->title, "OFF HIGHLIGHT");
    EXPECT_STREQ(c->caption, "LINE");

    // A key frame equal to the frame count (30) is clamped to the last frame, 29. Type 7 still
    // gets the foul title, and a long caption is cut to 47 characters.
    ASSERT_EQ(zv_hgl_capture_clip(m, 7, 30, 30, 0, 0, 0, 0, nullptr,
                                  "A CAPTION THAT RUNS ON AND ON WELL PAST FORTY-EIGHT"), 3);
    c = zv_hgl_clip_get(2);
    EXPECT_EQ(c->key_frame, 29);
    EXPECT_STREQ(c->title, "FOUL HIGHLIGHT");
    EXPECT_EQ(strlen(c->caption), 47u);
    // A title longer than the limit is cut to 39 characters.
    ASSERT_EQ(zv_hgl_capture_clip(m, 0, 30, 3, 0, 0, 0, 0,
                                  "A TITLE THAT RUNS ON FAR PAST FORTY CHARACTERS", ""), 4);
    EXPECT_EQ(strlen(zv_hgl_clip_get(3)->title), 39u);

    // Clearing also drops the unsaved count and sets the current slot back to -1.
    zv_hgl_clear();
    EXPECT_EQ(zv_hgl_clip_count(), 0);
    EXPECT_EQ(zv_hgl_unsaved(), 0);
    EXPECT_EQ(zv_hgl_current_slot(), -1);
    EXPECT_EQ(zv_hgl_clip_get(0), nullptr);
}

TEST(Highlights, NothingFromANullMatchOrAShortRing)
{
    zv_hgl_clear();
    // A null match stores nothing and returns 0, as does a ring holding only 7 frames.
    EXPECT_EQ(zv_hgl_capture_clip(nullptr, 0, 20, 0, 0, 0, 0, 0, "T", "C"), 0);
    EXPECT_EQ(zv_hgl_capture_clip(match_with_frames(7), 0, 20, 0, 0, 0, 0, 0, "T", "C"), 0);
    // Eight frames held but only seven wanted: too short a clip.
    EXPECT_EQ(zv_hgl_capture_clip(match_with_frames(8), 0, 7, 0, 0, 0, 0, 0, "T", "C"), 0);
    // Eight frames held with 20 asked for gives an 8-frame clip, so eight is the smallest clip
    // that is kept. A clock of 0 still records minute 1.
    EXPECT_EQ(zv_hgl_capture_clip(match_with_frames(8), 0, 20, 0, 0, 0, 0, 0, "T", "C"), 1);
    EXPECT_EQ(zv_hgl_clip_get(0)->frame_count, 8);
    EXPECT_EQ(zv_hgl_clip_get(0)->minute, 1);
    zv_hgl_clear();
}

TEST(Highlights, GoalClipTakesSideAndMinuteFromTheGoalList)
{
    zv_hgl_clear();
    zv_match* m = match_with_frames(90);
    m->clock = 50.2f;
    m->call_team = 0;
    m->goal_count = 2;
    m->goals[1].team = 1;
    m->goals[1].minute = 48;
    m->teams[0].goals = 1;
    m->teams[1].goals = 1;
    // For a non-goal the side comes from call_team and the minute from the clock (50.2 gives 50).
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_PENALTY, 56, 50, 0, 0, 0, 0, "P", ""), 1);
    EXPECT_EQ(zv_hgl_clip_get(0)->frame_count, 56);
    EXPECT_EQ(zv_hgl_clip_get(0)->key_frame, 50);
    EXPECT_EQ(zv_hgl_clip_get(0)->side, 0);      // not a goal: the call's team
    EXPECT_EQ(zv_hgl_clip_get(0)->minute, 50);
    // For a goal the side and minute come from the last goal in the list, goals[goal_count - 1] =
    // goals[1]: team 1, minute 48.
    ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 76, 66, 0, 0, 0, 0, "G", ""), 2);
    EXPECT_EQ(zv_hgl_clip_get(1)->side, 1);
    EXPECT_EQ(zv_hgl_clip_get(1)->minute, 48);
    zv_hgl_clear();
}

TEST(Highlights, AFullStoreMakesRoomOnlyForGoals)
{
    zv_hgl_clear();
    zv_match* m = match_with_frames(30);
    // Fills all twelve slots with goals, except slot 4 which is a card; event[0] = k tags each
    // clip with its slot.
    for (int k = 0; k < ZV_HGL_MAX_CLIPS; k++)
        ASSERT_EQ(zv_hgl_capture_clip(m, k == 4 ? ZV_HGL_CARD : ZV_HGL_GOAL, 10, 0, (float)k, 0,
                                      0, 0, "T", "C"), k + 1);
    // A non-goal offered to a full store is refused and displaces nothing.
    EXPECT_EQ(zv_hgl_capture_clip(m, ZV_HGL_PENALTY, 10, 0, 99, 0, 0, 0, "T", "C"), 12);
    // A goal that cannot be stored (too few frames) gives nothing up.
    zv_match* short_ring = match_with_frames(30);
    // short_ring is the same static match as m, so cutting replay_count to 7 leaves m's ring below
    // the eight-frame minimum too.
    short_ring->replay_count = 7;
    EXPECT_EQ(zv_hgl_capture_clip(short_ring, ZV_HGL_GOAL, 10, 0, 50, 0, 0, 0, "T", "C"), 12);
    // Five frames is also under the minimum, so this goal is refused and the card stays in slot 4.
    EXPECT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 5, 0, 51, 0, 0, 0, "T", "C"), 12);
    EXPECT_EQ(zv_hgl_clip_get(4)->type, ZV_HGL_CARD);
    // The only non-goal (clip 4) goes, clips 5..11 move down and the goal becomes clip 11.
    m = match_with_frames(30);
    EXPECT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 10, 0, 12, 0, 0, 0, "T", "C"), 12);
    for (int k = 0; k < 11; k++) {
        EXPECT_EQ(zv_hgl_clip_get(k)->type, ZV_HGL_GOAL);
        // Slots below 4 are unchanged; from slot 4 on, each holds its upper neighbour (slot 4 now
        // has event 5).
        EXPECT_EQ(zv_hgl_clip_get(k)->event[0], (float)(k < 4 ? k : k + 1));
    }
    EXPECT_EQ(zv_hgl_clip_get(11)->event[0], 12.0f);
    // Twelve goals: nothing more is stored.
    EXPECT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 10, 0, 14, 0, 0, 0, "T", "C"), 12);
    EXPECT_EQ(zv_hgl_clip_get(11)->event[0], 12.0f);
    zv_hgl_clear();
}

TEST(Highlights, RestoreRebuildsThePlaybackRecord)
{
    static zv_hgl_file file;
    memset(&file, 0, sizeof file);
    static zv_match live;
    memset(&live, 0, sizeof live);
    live.weather = 1;
    live.kickoff_hour = 20;
    live.length_minutes = 7;
    snprintf(live.teams[0].name, sizeof live.teams[0].name, "HOME SIDE");
    snprintf(live.teams[1].code, sizeof live.teams[1].code, "AWY");
    live.teams[1].players[3].shirt = 14;
    live.teams[1].players[3].skills[6] = 5;
    // Copies team names, codes, players, weather and kickoff hour into the file header; restore
    // reads them back from there.
    zv_hgl_header_from_match(&live, 1, &file.header);
    file.clips[0].type = ZV_HGL_GOAL;
    file.clips[0].minute = 61;
    file.clips[0].home_goals = 2;
    file.clips[0].away_goals = 1;
    file.clips[0].frame_count = 12;
    file.clips[0].key_frame = 4;
    snprintf(file.clips[0].title, sizeof file.clips[0].title, "GOAL!");
    static zv_replay_frame frames[12];
    for (int i = 0; i < 12; i++)
        frames[i].ball_x = 300.0f + (float)i;
    file.frames[0] = frames;

    static zv_match play;
    // Filling the match with 0x5A makes any field a failed restore touched stand out from
    // 0x5A5A5A5A.
    memset(&play, 0x5A, sizeof play);
    EXPECT_EQ(zv_hgl_restore_match(&file, 0, &play), 0);     // not loaded
    EXPECT_EQ(play.state, 0x5A5A5A5A);
    file.loaded = 1;
    EXPECT_EQ(zv_hgl_restore_match(&file, 1, &play), 0);     // index = clip count
    EXPECT_EQ(play.state, 0x5A5A5A5A);
    // A successful restore puts the match into replay state, takes the clock from the clip's
    // minute (61) and the score from its home and away goals, and fills in 75% attendance, full
    // player condition and 0.55 replay speed.
    ASSERT_EQ(zv_hgl_restore_match(&file, 0, &play), 1);
    EXPECT_EQ(play.state, ZV_STATE_REPLAY);
    EXPECT_EQ(play.clock, 61.0f);
    EXPECT_EQ(play.weather, 1);
    EXPECT_EQ(play.kickoff_hour, 20);
    EXPECT_EQ(play.attendance_pct, 75);
    EXPECT_EQ(play.teams[0].goals, 2);
    EXPECT_EQ(play.teams[1].goals, 1);
    EXPECT_STREQ(play.teams[0].name, "HOME SIDE");
    EXPECT_STREQ(play.teams[1].code, "AWY");
    EXPECT_EQ(play.teams[1].players[3].shirt, 14);
    EXPECT_EQ(play.teams[1].players[3].skills[6], 5);
    EXPECT_EQ(play.teams[1].players[3].condition, 1.0f);
    EXPECT_EQ(play.replay_window_len, 12);
    EXPECT_EQ(play.replay_key_frame, 4);
    EXPECT_EQ(play.replay_speed, 0.55f);
    EXPECT_STREQ(play.replay_title, "GOAL!");
    // The clip's frames are loaded into the replay ring in order, so frame 11 has ball_x 300 + 11.
    EXPECT_EQ(zv_replay_frame_at(11)->ball_x, 311.0f);
    // The replay's goal flag is set for a goal clip only.
    const struct {
        int type, goal_flag;
    } kinds[] = {{ZV_HGL_GOAL, 1}, {ZV_HGL_PENALTY, 0}, {ZV_HGL_OFFSIDE, 0},
                 {ZV_HGL_CARD, 0}, {ZV_HGL_FOUL, 0},     {7, 0}};
    // The match is refilled with 0x5A on every pass, so a flag of 0 passes only if restore writes
    // it.
    for (const auto& k : kinds) {
        file.clips[0].type = k.type;
        memset(&play, 0x5A, sizeof play);
        ASSERT_EQ(zv_hgl_restore_match(&file, 0, &play), 1) << k.type;
        EXPECT_EQ(play.replay_kind, k.type);
        EXPECT_EQ(play.replay_key_done, k.goal_flag) << k.type;
    }
    // Clears the pointer to the test's own frame array from the static file.
    file.frames[0] = nullptr;
}
