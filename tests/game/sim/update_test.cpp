// The per-frame update: guards, timers, and the states it runs itself (kick-off wait, goal
// pause and goal replay, replays, VAR playback, substitution pause, celebration, match over).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/present/highlight.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "tests/game/sim/world_fixture.h"

namespace {

// Drives zv_sim_update through the states it runs by itself and checks the fields each one
// changes. Most cases start from kicked_off, which initialises and kicks off one static match,
// then force a state and its timers by hand. Each call re-initialises that same storage, so a
// pointer from an earlier call sees the new match. Cases that must change nothing compare the
// whole struct with memcmp against a copy. Goal cases call zv_hgl_clear first so the highlight
// clip count starts from zero.
zv_match* kicked_off(int referee)
{
    // Static storage outlives the call, so the returned pointer stays valid, but every call
    // overwrites the previous match.
    static zv_match m;
    // A non-zero referee picks referee mode with a factor of 0.85; in that mode the kick-off wait
    // does not end on its own.
    if (referee)
        zv_sim_init_referee(&m, builtin_world(), 0, 1, 0, 1, 0.85f, 5);
    else
        zv_sim_init(&m, builtin_world(), 0, 1, 0, 1, 2, 2, 5, 0);
    // Skips the walk-out and goes straight to the kick-off wait, with 1.05 s on state_timer.
    zv_sim_kickoff(&m);
    return &m;
}

void fill_ring(zv_match* m, int frames)
{
    // Each call captures one frame into the replay ring, which wraps at 96 frames, as the
    // window-start check in the goal test shows.
    for (int k = 0; k < frames; k++)
        zv_replay_capture_frame(m);
}

// Books a goal the way the goal state expects to find it.
void book_goal(zv_match* m, int team, const char* scorer, const char* assist, int deflected)
{
    // The tally always grows, but a list entry is only added while goal_count is below
    // ZV_MAX_GOALS; the full-list caption case relies on that.
    m->teams[team].goals++;
    if (m->goal_count < ZV_MAX_GOALS) {
        zv_goal* g = &m->goals[m->goal_count++];
        g->team = team;
        g->minute = 23;
        g->deflected_goal = (uint8_t)deflected;
        snprintf(g->scorer, sizeof(g->scorer), "%s", scorer);
        snprintf(g->assist, sizeof(g->assist), "%s", assist);
    }
    m->state = ZV_STATE_GOAL;
    // With 1.75 s on the timer and capture running only while more than 1.25 s is left, 0.5 s of
    // capture yields 10 or 11 frames at 0.05 s a step.
    m->state_timer = 1.75f;
    // The side that conceded kicks off next.
    m->kickoff_team = 1 - team;
}

} // namespace

// banner_timer is made non-zero so that any tick would show in the memcmp; zero, negative, NaN and
// negative-infinity steps must all leave every byte alone.
TEST(Update, RefusesNullAndNonPositiveFrameTimes)
{
    zv_match* m = kicked_off(0);
    m->banner_timer = 1.0f;
    static zv_match before;
    before = *m;
    for (float dt : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(),
                     -std::numeric_limits<float>::infinity()}) {
        zv_sim_update(m, nullptr, nullptr, dt);
        EXPECT_EQ(memcmp(&before, m, sizeof(zv_match)), 0) << dt;
    }
    // A null match must simply return without touching anything.
    zv_sim_update(nullptr, nullptr, nullptr, 0.05f);
}

TEST(Update, LongFramesAreCutTo50Milliseconds)
{
    static zv_match a, b;
    zv_match* m = kicked_off(0);
    m->state = ZV_STATE_SUB_PAUSE;
    m->sub_notice_count = 2;
    m->sub_notice_timer = 1.0f;
    m->banner_timer = 1.0f;
    m->net_ripple_top = 0.5f;
    a = *m;
    b = *m;
    // A 0.2 s frame has to give the same bytes as one 0.05 s frame, so long frames are clamped to
    // a single 0.05 s step rather than run as several.
    zv_sim_update(&a, nullptr, nullptr, 0.2f);
    zv_sim_update(&b, nullptr, nullptr, 0.05f);
    EXPECT_EQ(memcmp(&a, &b, sizeof(zv_match)), 0);
    // 1.0 minus one 0.05 s step.
    EXPECT_FLOAT_EQ(a.banner_timer, 0.95f);
    // The net ripple decays at 1.4 a second, so one step takes off 0.05 × 1.4 = 0.07.
    EXPECT_FLOAT_EQ(a.net_ripple_top, 0.5f - 0.07f);
}

TEST(Update, MatchOverOnlyRunsBannerTimersAndNets)
{
    zv_match* m = kicked_off(0);
    m->state = ZV_STATE_OVER;
    m->banner_timer = 0.02f;
    m->card_banner_timer = 1.0f;
    m->coach_banner_timer = 1.0f;
    m->net_ripple_top = 0.01f;
    m->net_ripple_bottom = 1.5f;
    // These fields would move in other states; they are set non-zero here so the final memcmp
    // shows they are left alone.
    m->celebration_timer = 3.0f;
    m->replay_capture_acc = 0.04f;
    m->teams[0].players[4].vx = 100.0f;
    static zv_match before;
    before = *m;
    zv_sim_update(m, nullptr, nullptr, 0.05f);
    // Banner timers are not clamped at zero: 0.02 − 0.05 = −0.03.
    EXPECT_FLOAT_EQ(m->banner_timer, -0.03f);
    EXPECT_FLOAT_EQ(m->card_banner_timer, 0.95f);
    // The ripple is clamped at both ends: 0.01 − 0.07 stops at 0, and 1.5 is cut to 1.0.
    EXPECT_EQ(m->net_ripple_top, 0.0f);
    EXPECT_EQ(m->net_ripple_bottom, 1.0f);
    // The fields allowed to change are restored, so the memcmp proves that nothing else moved.
    m->banner_timer = before.banner_timer;
    m->card_banner_timer = before.card_banner_timer;
    m->coach_banner_timer = before.coach_banner_timer;
    m->net_ripple_top = before.net_ripple_top;
    m->net_ripple_bottom = before.net_ripple_bottom;
    EXPECT_EQ(memcmp(&before, m, sizeof(zv_match)), 0);
}

TEST(Update, KickOffWaitEndsWithTheWhistleOutsideRefereeMode)
{
    zv_match* m = kicked_off(0);
    int frames = 0;
    while (m->state == ZV_STATE_KICKOFF && frames < 100) {
        zv_sim_update(m, nullptr, nullptr, 0.05f);
        frames++;
    }
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    // 1.05 s of state_timer divided by 0.05 s steps gives 21 frames.
    EXPECT_EQ(frames, 21);      // 1.05 s
    // Play starts with a 0.5 s whistle timer.
    EXPECT_FLOAT_EQ(m->ref_whistle_timer, 0.5f);
    EXPECT_EQ(m->clock, 0.0f);  // the first kick-off does not run the clock

    // In referee mode the wait is still pending after 200 steps (10 s) with its timer held at 0,
    // because no pad is passed and so no whistle is given.
    m = kicked_off(1);
    for (int k = 0; k < 200; k++)
        zv_sim_update(m, nullptr, nullptr, 0.05f);
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
    EXPECT_EQ(m->state_timer, 0.0f);
}

TEST(Update, WalkOutPlaysThroughTheUpdate)
{
    static zv_match m;
    // Initialising without a kick-off leaves the match in the walk-out.
    zv_sim_init(&m, builtin_world(), 0, 1, 0, 1, 2, 2, 5, 0);
    int frames = 0;
    while (m.state == ZV_STATE_WALKOUT && frames < 1000) {
        zv_sim_update(&m, nullptr, nullptr, 1.0f / 60.0f);
        frames++;
    }
    EXPECT_EQ(m.state, ZV_STATE_KICKOFF);
    // About 510 frames at 60 Hz is roughly 8.5 s, the same length the walk-out tests measure at 20
    // Hz.
    EXPECT_NEAR(frames, 510, 2);
}

TEST(Update, SubstitutionPauseShowsEachNoticeThenReturns)
{
    zv_match* m = kicked_off(0);
    m->state = ZV_STATE_SUB_PAUSE;
    m->sub_return_state = ZV_STATE_CORNER;
    m->sub_notice_count = 3;
    m->sub_notice_shown = 0;
    // Three notices of 2.2 s each come to about 44 steps apiece, 132 in all.
    m->sub_notice_timer = 2.2f;
    int shown_changes = 0, last_shown = 0;
    int frames = 0;
    while (m->state == ZV_STATE_SUB_PAUSE && frames < 1000) {
        zv_sim_update(m, nullptr, nullptr, 0.05f);
        frames++;
        // Changes are only counted while the pause lasts, because leaving it resets
        // sub_notice_shown to 0, which would otherwise count as a third change.
        if (m->state == ZV_STATE_SUB_PAUSE && m->sub_notice_shown != last_shown) {
            shown_changes++;
            last_shown = m->sub_notice_shown;
            // Each new notice restarts its timer at the full 2.2 s.
            EXPECT_FLOAT_EQ(m->sub_notice_timer, 2.2f);
        }
    }
    EXPECT_EQ(shown_changes, 2);
    EXPECT_NEAR(frames, 3 * 44, 3);
    EXPECT_EQ(m->state, ZV_STATE_CORNER);
    // On leaving the pause the match goes to sub_return_state and all notice counters are cleared.
    EXPECT_EQ(m->sub_notice_count, 0);
    EXPECT_EQ(m->sub_notice_shown, 0);
    EXPECT_EQ(m->sub_notice_timer, 0.0f);
}

TEST(Update, GoalPauseStartsTheGoalReplayWithTheLastFrames)
{
    zv_hgl_clear();
    zv_match* m = kicked_off(0);
    fill_ring(m, 90);
    book_goal(m, 1, "T. HALVARD", "R. OSSEL", 0);
    int frames = 0;
    while (m->state == ZV_STATE_GOAL && frames < 100) {
        zv_sim_update(m, nullptr, nullptr, 0.05f);
        frames++;
    }
    EXPECT_EQ(m->state, ZV_STATE_REPLAY);
    // The window is the last 76 captured frames, with the key frame 10 frames before its end.
    EXPECT_EQ(m->replay_window_len, 76);
    EXPECT_EQ(m->replay_key_frame, 66);
    // The window ends at replay_head, and adding 96 keeps the start in range when it wraps.
    EXPECT_EQ(m->replay_window_start, (m->replay_head - 76 + 96) % 96);
    EXPECT_EQ(m->replay_kind, 0);
    EXPECT_EQ(m->replay_key_done, 1);
    // 0.55 frames per 0.05 s step is 11 frames a second.
    EXPECT_FLOAT_EQ(m->replay_speed, 0.55f);
    EXPECT_EQ(m->replay_playhead, 0.0f);
    // Frames are captured while the goal pause has more than 1.25 s to run: 0.5 s of it.
    EXPECT_GE(m->replay_frames_total, 90 + 10);
    EXPECT_LE(m->replay_frames_total, 90 + 11);

    ASSERT_EQ(zv_hgl_clip_count(), 1);
    const zv_hgl_clip* c = zv_hgl_clip_get(0);
    EXPECT_EQ(c->type, ZV_HGL_GOAL);
    EXPECT_EQ(c->frame_count, 76);
    EXPECT_EQ(c->key_frame, 66);
    EXPECT_EQ(c->side, 1);
    EXPECT_EQ(c->minute, 23);
    // The title is "GOAL!", the minute, the scorer and the scoring side's three-letter code; the
    // caption repeats these and adds the assist after AST:.
    EXPECT_STREQ(c->title, "GOAL! 23' T. HALVARD (VLA)");
    EXPECT_STREQ(c->caption, "23' T. HALVARD (VLA) AST:R. OSSEL");

    // The replay plays at 11 frames a second and hands back to the kick-off.
    frames = 0;
    while (m->state == ZV_STATE_REPLAY && frames < 1000) {
        zv_sim_update(m, nullptr, nullptr, 0.05f);
        frames++;
    }
    // The playhead goes from 0 to the last index, 75, at 0.55 a step, which takes about 136 steps.
    EXPECT_NEAR(frames, 75 / 0.55, 2);
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
    EXPECT_EQ(m->kickoff_team, 0);
    // The ring is emptied once the replay hands back.
    EXPECT_EQ(m->replay_count, 0);
}

TEST(Update, GoalCaptionsAndTheFallbackWhenTheListIsFull)
{
    struct row {
        const char* assist;
        int deflected;
        int full;
        const char* title;
        const char* caption;
        int side;
    } rows[] = {
        {"", 1, 0, "GOAL! 23' A. VERYLONGSUR (ZNU)", "23' A. VERYLONGSU (ZNU) [DEFLECTED]", 0},
        {"", 0, 0, "GOAL! 23' A. VERYLONGSUR (ZNU)", "23' A. VERYLONGSUR (ZNU)  1-0", 0},
        // A goal after the list is full is not listed: the clip must not carry an old scorer.
        {"", 0, 1, "GOAL HIGHLIGHT", "ZNU 22 - 11 VLA", 0},
    };
    for (const row& r : rows) {
        zv_hgl_clear();
        zv_match* m = kicked_off(0);
        fill_ring(m, 40);
        if (r.full) {
            // The 32 bookings fill the list: 21 for side 0 and 11 for side 1. The goal below then
            // makes the score 22–11.
            for (int k = 0; k < 32; k++)
                book_goal(m, k < 11 ? 1 : 0, "OLD SCORER", "", 0);
            // The last listed goal is given to side 1, so a clip that took its side from the stale
            // entry would fail the side-0 check.
            m->goals[31].team = 1;
        }
        book_goal(m, 0, "A. VERYLONGSURNAME", r.assist, r.deflected);
        // With replays off the goal pause goes straight to the kick-off, but the clip is still
        // recorded.
        m->opt_replays = 0;
        for (int k = 0; k < 100 && m->state == ZV_STATE_GOAL; k++)
            zv_sim_update(m, nullptr, nullptr, 0.05f);
        EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
        EXPECT_EQ(m->kickoff_team, 1);
        ASSERT_EQ(zv_hgl_clip_count(), 1);
        const zv_hgl_clip* c = zv_hgl_clip_get(0);
        EXPECT_STREQ(c->title, r.title);
        EXPECT_STREQ(c->caption, r.caption);
        EXPECT_EQ(c->side, r.side);
    }
}

TEST(Update, GoalReplayAndClipNeedMoreThanElevenFrames)
{
    struct row {
        int frames, replay;
    } rows[] = {{11, 0}, {12, 1}};
    for (const row& r : rows) {
        zv_hgl_clear();
        zv_match* m = kicked_off(0);
        fill_ring(m, r.frames);
        book_goal(m, 0, "A. SCORER", "", 0);
        m->state_timer = 1.25f;     // no more frames captured in the pause
        for (int k = 0; k < 100 && m->state == ZV_STATE_GOAL; k++)
            zv_sim_update(m, nullptr, nullptr, 0.05f);
        // replay_count stays at the number of frames filled, which shows nothing was captured
        // during the pause.
        EXPECT_EQ(m->replay_count, r.frames);
        // 11 captured frames are too few, so the goal goes straight to the kick-off with no clip;
        // 12 start the replay and add one clip.
        EXPECT_EQ(m->state, r.replay ? ZV_STATE_REPLAY : ZV_STATE_KICKOFF) << r.frames;
        EXPECT_EQ(zv_hgl_clip_count(), r.replay);
    }
}

TEST(Update, OffsideReplayFreezesOnTheKeyFrame)
{
    zv_match* m = kicked_off(0);
    m->state = ZV_STATE_REPLAY;
    // Kind 2 is driven here as an offside replay, which slows down and freezes on the key frame.
    m->replay_kind = 2;
    m->replay_window_len = 50;
    m->replay_key_frame = 19;
    m->replay_playhead = 0.0f;
    m->replay_key_done = 0;
    float last = 0.0f;
    int frozen_frames = 0;
    for (int k = 0; k < 400 && m->state == ZV_STATE_REPLAY; k++) {
        zv_sim_update(m, nullptr, nullptr, 0.05f);
        if (m->replay_key_done && m->replay_speed == 0.0f) {
            frozen_frames++;
            EXPECT_EQ(m->replay_playhead, 19.0f);
        } else {
            // Whenever the replay is not frozen, the playhead must move strictly forward.
            EXPECT_GT(m->replay_playhead, last);
        }
        last = m->replay_playhead;
        float d = fabsf(m->replay_playhead - 19.0f);
        // The speed is only checked before the key frame and more than 9.5 frames from it; nearer
        // the key the speed may differ.
        if (m->replay_speed > 0.0f && d > 9.5f && m->replay_playhead < 19.0f) {
            EXPECT_FLOAT_EQ(m->replay_speed, 0.85f);
        }
    }
    // A hold of about 20 steps at 0.05 s is 0.95 s; after it the replay runs on to its end and
    // leaves the state.
    EXPECT_NEAR(frozen_frames, 20, 1);      // 0.95 s
    EXPECT_NE(m->state, ZV_STATE_REPLAY);
}

TEST(Update, ReviewPlaybackLoopsAndToleratesABadSpeedIndex)
{
    zv_match* m = kicked_off(1);
    m->state = ZV_STATE_VAR;
    m->replay_window_len = 10;
    m->replay_playhead = 8.5f;
    m->review_speed_index = -4;     // (-4 mod 3) must still pick a speed, never index below 0
    zv_sim_update(m, nullptr, nullptr, 0.05f);
    // From 8.5 the step passes the end of the 10-frame window, and the playhead lands on exactly
    // 0.
    EXPECT_FLOAT_EQ(m->replay_playhead, 0.0f);
    m->review_speed_index = 1;
    zv_sim_update(m, nullptr, nullptr, 0.05f);
    // Speed index 1 moves 0.525 frames per 0.05 s step, which is 10.5 frames a second.
    EXPECT_FLOAT_EQ(m->replay_playhead, 0.525f);
    m->review_paused = 1;
    zv_sim_update(m, nullptr, nullptr, 0.05f);
    EXPECT_FLOAT_EQ(m->replay_playhead, 0.525f);
    m->review_paused = 0;
    // With a one-frame window the playhead holds where it is instead of looping, and the state
    // stays VAR.
    m->replay_window_len = 1;
    zv_sim_update(m, nullptr, nullptr, 0.05f);
    EXPECT_FLOAT_EQ(m->replay_playhead, 0.525f);
    EXPECT_EQ(m->state, ZV_STATE_VAR);
}

TEST(Update, CelebrationRunsOutIntoMatchOver)
{
    zv_match* m = kicked_off(0);
    m->state = ZV_STATE_CELEBRATION;
    m->celebration_team = 1;
    m->celebration_level = 2;
    m->celebration_timer = 1.0f;
    m->banner_timer = 5.0f;
    // Only the celebrating side's stride phase should advance.
    float phase = m->teams[1].players[3].stride_phase;
    int jumps = 0;
    int frames = 0;
    while (m->state == ZV_STATE_CELEBRATION && frames < 100) {
        zv_sim_update(m, nullptr, nullptr, 0.05f);
        frames++;
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            if (m->teams[1].players[i].vz > 0.0f)
                jumps++;
        // Players on the side that is not celebrating never jump.
        EXPECT_EQ(m->teams[0].players[5].vz, 0.0f);
    }
    // 1.0 s of celebration at 0.05 s a step is 20 steps.
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(m->state, ZV_STATE_OVER);
    EXPECT_EQ(m->celebration_timer, 0.0f);
    // Even a long banner is cut to 0 when the match is over.
    EXPECT_EQ(m->banner_timer, 0.0f);
    // The stride phase advances 14 per second of celebration.
    EXPECT_FLOAT_EQ(m->teams[1].players[3].stride_phase, phase + 14.0f);
    EXPECT_GT(jumps, 0);
}
