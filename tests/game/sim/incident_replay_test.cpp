// The end of a stoppage: the incident clip, the replay window and titles, and the restart that
// follows with or without a replay.
#include <gtest/gtest.h>

#include "game/present/highlight.h"
#include "game/sim/incident_replay.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "game/sim/stoppage.h"
#include "tests/game/sim/laws_fixture.h"

// One match record is shared by every test in this file; each test calls laws_fixture_init, which
// zeroes the whole record before building its own state.
static zv_match g_match;

// Captures the current state n times to give the replay buffer a history of n frames. Nothing
// moves in between, so all n frames are identical.
static void record_frames(zv_match* m, int n)
{
    for (int i = 0; i < n; i++)
        zv_replay_capture_frame(m);
}

static void offside_call(zv_match* m)
{
    // Every offside test awards the same call: an offside free kick to team 1 at (394, 300), with
    // "OFFSIDE!" as both texts and the home slot-9 player named.
    zv_sim_award_call(m, 5, ZV_STATE_OFFSIDE_FK, 1, 394.0f, 300.0f, "OFFSIDE!", "OFFSIDE!",
                      "H.PLAYER9", 0, 9, 1, -1, 0, 394.0f, 300.0f);
}

TEST(IncidentReplay, OffsideWindowCentresOnThePass)
{
    // age is how many frames the pass snapshot lies behind the newest recorded frame. len and key
    // are the replay window and key frame expected for that age.
    struct Case {
        int age;
        int len, key;
    } cases[] = {{30, 50, 19}, {5, 48, 42}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_hgl_clear();
        m->opt_replays = 1;
        record_frames(m, 130);
        // With 130 frames recorded and an age of 30, the snapshot sits 30 frames before the call.
        // That case expects a 50-frame window with its key at 19, while an age of 5 expects 48 and
        // 42.
        m->call_snapshot_total = m->replay_frames_total - c.age;
        offside_call(m);
        zv_sim_incident_replay(m);
        EXPECT_EQ(m->state, ZV_STATE_REPLAY);
        EXPECT_EQ(m->replay_kind, 2);
        EXPECT_EQ(m->replay_window_len, c.len) << "age " << c.age;
        EXPECT_EQ(m->replay_key_frame, c.key) << "age " << c.age;
        EXPECT_STREQ(m->replay_title, "OFFSIDE REPLAY");
        EXPECT_STREQ(m->replay_caption, "PASS RELEASE - VIRTUAL OFFSIDE LINE");
        // Whether a replay runs or not, the incident leaves one highlight clip.
        EXPECT_EQ(zv_hgl_clip_count(), 1);
    }
}

TEST(IncidentReplay, FewFramesOrReplaysOffResumePlayAtOnce)
{
    struct Case {
        int frames;
        int replays;
        int clips;
    } cases[] = {{9, 1, 0}, {40, 0, 1}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_hgl_clear();
        m->opt_replays = c.replays;
        record_frames(m, c.frames);
        offside_call(m);
        zv_sim_incident_replay(m);
        EXPECT_EQ(m->state, ZV_STATE_OFFSIDE_FK);
        // Going straight to the restart clears the pending call.
        EXPECT_EQ(m->call_kind, 0);
        EXPECT_EQ(zv_hgl_clip_count(), c.clips) << "frames " << c.frames;
    }
}

TEST(IncidentReplay, YellowCardWithoutCaptionIsADisciplinaryChallenge)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_hgl_clear();
    m->opt_replays = 1;
    record_frames(m, 40);
    // The caption argument is empty, yet the replay still gets the disciplinary caption asserted
    // below.
    zv_sim_award_call(m, 2, ZV_STATE_FREE_KICK, 0, 394.0f, 500.0f, "FREE KICK", "YELLOW CARD!", "",
                      1, 5, 0, 6, 1, 394.0f, 500.0f);
    zv_sim_incident_replay(m);
    ASSERT_EQ(m->state, ZV_STATE_REPLAY);
    EXPECT_STREQ(m->replay_title, "YELLOW CARD REPLAY");
    EXPECT_STREQ(m->replay_caption, "DISCIPLINARY CHALLENGE");
    // With only 40 frames recorded, the window takes all of them and the key frame is at 28.
    EXPECT_EQ(m->replay_window_len, 40);
    EXPECT_EQ(m->replay_key_frame, 28);

    // Ending the replay moves to the call's restart and brings back the call's second text as the
    // banner.
    zv_sim_replay_finished(m);
    EXPECT_EQ(m->state, ZV_STATE_FREE_KICK);
    EXPECT_EQ(m->replay_count, 0);   // the next replay shows only newer frames
    EXPECT_STREQ(m->banner, "YELLOW CARD!");
}

TEST(IncidentReplay, PenaltyCallHandsOverToThePenalty)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // opt_replays is still zero from the fixture, so this asserts no replay state. The penalty
    // banner replaces the call's text, and the call's caption becomes the hint.
    zv_sim_award_call(m, 4, ZV_STATE_PENALTY, 0, 394.0f, 200.0f, "PENALTY!", "PENALTY AWARDED!",
                      "FOUL BY A.PLAYER5", 1, 5, 0, 6, 0, 394.0f, 200.0f);
    zv_sim_incident_replay(m);
    EXPECT_EQ(m->state, ZV_STATE_PENALTY);
    EXPECT_EQ(m->pen_team, 0);
    EXPECT_STREQ(m->banner, "PENALTY KICK!");
    EXPECT_STREQ(m->hint, "FOUL BY A.PLAYER5");
}

// A restart kind the set-up does not know must not leave the match stuck in the stoppage or
// the replay: the ball is dropped at the call's place and play goes on.
TEST(IncidentReplay, UnknownRestartDropsTheBallAtTheCall)
{
    // Checks both paths, the direct restart and the one through a finished replay.
    for (int replays : {0, 1}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_hgl_clear();
        m->opt_replays = replays;
        record_frames(m, 40);
        // 99 is a restart kind that the set-up does not know.
        zv_sim_award_call(m, 2, 99, 0, 300.0f, 450.0f, "", "", "", 1, 5, 0, 6, 1, 300.0f, 450.0f);
        // A moving ball shows that the drop also stops it.
        m->ball_vx = 120.0f;
        zv_sim_incident_replay(m);
        if (replays) {
            ASSERT_EQ(m->state, ZV_STATE_REPLAY);
            zv_sim_replay_finished(m);
        }
        EXPECT_EQ(m->state, ZV_STATE_PLAY) << "replays " << replays;
        EXPECT_FLOAT_EQ(m->ball_x, 300.0f);
        EXPECT_FLOAT_EQ(m->ball_y, 450.0f);
        EXPECT_FLOAT_EQ(m->ball_vx, 0.0f);
        EXPECT_EQ(m->holder_team, -1);
        EXPECT_EQ(m->call_kind, 0);
    }
}
