// Referee mode: line of sight, the decision log and let-pass judging, and the VAR monitor.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/refmode.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "tests/game/sim/world_fixture.h"

namespace {

// The match is static and wiped on every call, so each call returns the same object reset to
// referee mode, live play, nobody holding the ball, heat 50 and the referee at (300, 300).
zv_match* ref_match()
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    m.referee_mode = 1;
    m.state = ZV_STATE_PLAY;
    m.holder_team = -1;
    m.holder_player = -1;
    m.heat = 50.0f;
    m.ref_x = 300.0f;
    m.ref_y = 300.0f;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            m.teams[t].players[i].off_pitch = 1;
    return &m;
}

// Builds an open incident charged to team 1, player 7, with the given kind, view and split;
// callers change the other fields as needed.
zv_incident open_incident(int kind, int view, int split)
{
    zv_incident inc;
    memset(&inc, 0, sizeof(inc));
    inc.active = 1;
    inc.kind = kind;
    inc.team = 1;
    inc.player = 7;
    inc.view = view;
    inc.split = split;
    return inc;
}

} // namespace

TEST(RefView, DistanceAndBlockingClasses)
{
    struct row {
        float x, y;
        int cls;
    } rows[] = {
        {300, 525, 2}, {300, 525.1f, 0},   // 225 is not too far; beyond it is
        {300, 322, 2}, {300, 321.9f, 1},   // 22 is not too close
        {300, 326, 2},                      // under 28: clear
        {300, 470, 2},                      // beyond 160: clear
        {300, 400, 2},                      // still ball straight ahead: clear
        {330, 400, 3},                      // still ball, looking across: side-on
    };
    for (const row& r : rows) {
        zv_match* m = ref_match();
        float d = -1.0f;
        // The -1 arguments name no player to excuse; d receives the distance to the point, which
        // is why every row expects it positive.
        int c = zv_ref_view_check(m, -1, -1, r.x, r.y, -1, -1, &d);
        EXPECT_EQ(c, r.cls) << r.x << "," << r.y;
        EXPECT_GT(d, 0.0f);
    }
    zv_match* m = ref_match();
    // The sight line runs along y from (300, 300) to (300, 400), so a ball moving in x crosses it.
    m->ball_vx = 100.0f;                    // fast ball across the sight line: side-on
    EXPECT_EQ(zv_ref_view_check(m, -1, -1, 300, 400, -1, -1, nullptr), 3);
    // vx is still 100, but vy 1000 makes the motion mostly along the sight line, which is enough
    // to count as clear.
    m->ball_vy = 1000.0f;                   // along it: clear
    EXPECT_EQ(zv_ref_view_check(m, -1, -1, 300, 400, -1, -1, nullptr), 2);

    // A player in the sight line blocks at t = 0.12 .. 0.88, unless excused or staggering.
    struct block {
        float px, py;
        int excuse, stagger, holder, cls;
    } blocks[] = {
        {300, 312, 0, 0, 0, 1}, {300, 388, 0, 0, 0, 1}, {300, 311.9f, 0, 0, 0, 2},
        {309, 350, 0, 0, 0, 1}, {309.6f, 350, 0, 0, 0, 2}, {300, 350, 1, 0, 0, 2},
        {300, 350, 0, 1, 0, 2}, {300, 350, 0, 0, 1, 2},
    };
    for (const block& b : blocks) {
        m = ref_match();
        zv_match_player* p = &m->teams[0].players[4];
        p->off_pitch = 0;
        p->x = b.px;
        p->y = b.py;
        // Staggering, the excuse arguments (which name this very player, team 0 slot 4) and
        // holding the ball each stop an otherwise blocking player from counting.
        p->stagger_timer = b.stagger ? 0.2f : 0.0f;
        if (b.holder) {
            m->holder_team = 0;
            m->holder_player = 4;
        }
        int c = zv_ref_view_check(m, b.excuse ? 0 : -1, b.excuse ? 4 : -1, 300, 400, -1, -1,
                                  nullptr);
        EXPECT_EQ(c, b.cls) << b.px << "," << b.py;
    }
}

TEST(DecisionLog, ViewAndSplitAdjustPointsAndText)
{
    struct row {
        int view, split, reviewed, verdict, points;
        const char* text;
    } rows[] = {
        {3, 1, 0, 0, 15, "A VERY LONG VERDICT LINE THA [SPLIT]"},
        {0, 0, 0, 0, 8, "A VERY LONG VERDICT LINE THAT GOES ON"},
        {0, 0, 1, 0, 10, "A VERY LONG VERDICT LINE THAT GOES ON"},
        {0, 0, 0, 1, 7, "A VERY LONG VERDICT LINE THA [FAR]"},
        {1, 0, 0, 1, 8, "A VERY LONG VERDICT LINE THA [BLK]"},
        {2, 1, 0, 1, 10, "A VERY LONG VERDICT LINE THAT GOES ON"},
    };
    for (const row& r : rows) {
        zv_match* m = ref_match();
        // Minute 44.9 is logged as 45, so the logged minute is rounded up.
        m->clock = 44.9f;
        zv_incident inc = open_incident(ZV_INC_CARELESS, r.view, r.split);
        zv_ref_log_decision(m, &inc, r.reviewed, 2, r.verdict, 10,
                            "A VERY LONG VERDICT LINE THAT GOES ON");
        ASSERT_EQ(m->decision_count, 1);
        const zv_ref_decision* d = &m->decisions[0];
        EXPECT_EQ(d->points, r.points) << "view " << r.view << " verdict " << r.verdict;
        EXPECT_STREQ(d->text, r.text);
        EXPECT_EQ(d->minute, 45);
        EXPECT_EQ(d->kind, 2);
        EXPECT_EQ(m->decisions_right, r.verdict == 0);
        EXPECT_EQ(m->decisions_wrong, r.verdict != 0);
        // Heat starts at 50: a wrong verdict (1) raises it by 14 and a right one (0) lowers it by
        // 4.
        EXPECT_FLOAT_EQ(m->heat, r.verdict == 1 ? 64.0f : 46.0f);
    }
}

TEST(DecisionLog, FullLogStillCountsAndHeatStaysInRange)
{
    zv_match* m = ref_match();
    for (int k = 0; k < 30; k++)
        zv_ref_log_decision(m, nullptr, 0, 0, k % 2, -12, "WRONG");
    EXPECT_EQ(m->decision_count, 24);
    EXPECT_EQ(m->decisions_right + m->decisions_wrong, 30);
    EXPECT_LE(m->heat, 100.0f);
    m->heat = 7.0f;
    zv_ref_log_decision(m, nullptr, 0, 0, 0, 5, "OK");
    // From 7, a right call settles at 5 rather than going below.
    EXPECT_FLOAT_EQ(m->heat, 5.0f);
    m->heat = -20.0f;
    zv_ref_log_decision(m, nullptr, 0, 0, 1, 5, "BAD");
    // Heat is clamped to 0..100: -20 with a wrong call ends at 0, and 95 with a wrong call at 100
    // instead of 109.
    EXPECT_FLOAT_EQ(m->heat, 0.0f);
    m->heat = 95.0f;
    zv_ref_log_decision(m, nullptr, 0, 0, 1, 5, "BAD");
    EXPECT_FLOAT_EQ(m->heat, 100.0f);
}

TEST(JudgeMissed, EachKindLetPass)
{
    struct row {
        int kind, verdict, points;
        const char* text;
        float heat;
        int right, missed, remembered;
    } rows[] = {
        {1, 0, 4, "CLEAN TACKLE -> PLAY ON", 46, 1, 0, 0},
        {2, 2, -6, "MISSED FOUL (NO WHISTLE)", 50, 0, 1, 1},
        {3, 2, -10, "MISSED RECKLESS FOUL!", 60, 0, 1, 1},
        {4, 2, -20, "MISSED SERIOUS RED FOUL!", 60, 0, 1, 1},
        {5, 0, 7, "BOX DIVE -> WAVED PLAY ON", 46, 1, 0, 1},
        {6, 2, -10, "MISSED OFFSIDE CALL!", 60, 0, 1, 1},
        {7, 0, 6, "TIGHT ONSIDE -> PLAY ON", 46, 1, 0, 1},
    };
    for (const row& r : rows) {
        zv_match* m = ref_match();
        m->incident = open_incident(r.kind, 2, 0);
        // A running advice timer and an old play-on age make it visible whether judging clears the
        // one and resets the other.
        m->advice_timer = 2.0f;
        m->last_playon_age = 99.0f;
        zv_ref_judge_missed(m);
        EXPECT_EQ(m->incident.active, 0);
        EXPECT_EQ(m->advice_timer, 0.0f);
        ASSERT_EQ(m->decision_count, 1) << r.kind;
        EXPECT_EQ(m->decisions[0].verdict, r.verdict);
        EXPECT_EQ(m->decisions[0].points, r.points);
        EXPECT_STREQ(m->decisions[0].text, r.text);
        EXPECT_FLOAT_EQ(m->heat, r.heat) << r.kind;
        EXPECT_EQ(m->decisions_right, r.right);
        EXPECT_EQ(m->decisions_missed, r.missed);
        if (r.remembered) {
            EXPECT_EQ(m->last_playon_kind, r.kind);
            EXPECT_EQ(m->last_playon_team, 1);
            EXPECT_EQ(m->last_playon_player, 7);
            EXPECT_EQ(m->last_playon_age, 0.0f);
        } else {
            // A clean tackle let pass is judged but not stored as the last play-on.
            EXPECT_EQ(m->last_playon_age, 99.0f);
        }
    }
}

TEST(PlayOn, DeadBallOnlyAsksForTheWhistle)
{
    zv_match* m = ref_match();
    // A throw-in is a dead-ball kind, so play-on refuses it: the incident stays open, nothing is
    // logged, and the lines ask for the whistle.
    m->incident = open_incident(ZV_INC_THROW_IN, 2, 0);
    zv_ref_play_on(m);
    EXPECT_EQ(m->incident.active, 1);
    EXPECT_EQ(m->decision_count, 0);
    EXPECT_STREQ(m->fourth_line, "4TH: BALL DEAD! MUST WHISTLE [SPC]");
    EXPECT_STREQ(m->banner, "BALL OUT OF PLAY!");
    EXPECT_STREQ(m->hint, "BLOW WHISTLE TO DECIDE");

    m = ref_match();
    m->incident = open_incident(ZV_INC_FAIR, 2, 0);
    zv_ref_play_on(m);
    EXPECT_EQ(m->incident.active, 0);
    EXPECT_STREQ(m->banner, "PLAY ON!");
    EXPECT_STREQ(m->hint, "ADVANTAGE WAVED");
    EXPECT_FLOAT_EQ(m->banner_timer, 0.9f);

    // Outside referee mode or outside play the key does nothing.
    m = ref_match();
    m->incident = open_incident(ZV_INC_FAIR, 2, 0);
    // Play-on acts only in live play with referee mode on; each guard is tested alone with the
    // other condition met.
    m->state = ZV_STATE_THROW_IN;
    zv_ref_play_on(m);
    EXPECT_EQ(m->incident.active, 1);
    m->state = ZV_STATE_PLAY;
    m->referee_mode = 0;
    zv_ref_play_on(m);
    EXPECT_EQ(m->incident.active, 1);
}

TEST(VarReview, WindowsFromTheRing)
{
    struct row {
        int count, kind, evidence_age;
        int len, key;
        float playhead;
    } rows[] = {
        {5, 0, -1, 0, 0, 0.0f},      // too few frames: refused
        {96, 0, -1, 72, 60, 36.0f},
        {12, 0, -1, 12, 6, 0.0f},
        {96, ZV_INC_OFFSIDE, 30, 50, 19, 14.0f},
        {96, ZV_INC_OFFSIDE, 5, 48, 42, 37.0f},
        {96, ZV_INC_OFFSIDE, 200, 68, 50, 45.0f},
    };
    for (const row& r : rows) {
        zv_match* m = ref_match();
        m->replay_count = r.count;
        m->replay_head = 10;
        m->replay_frames_total = 1000;
        // Rows with kind 0 leave the incident inactive, so the window uses the default layout.
        if (r.kind) {
            m->incident = open_incident(r.kind, 2, 0);
            m->offside_evidence_total = 1000 - r.evidence_age;
        }
        int opened = zv_ref_open_review(m);
        EXPECT_EQ(opened, r.len > 0) << r.count << " " << r.evidence_age;
        if (!opened) {
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            continue;
        }
        EXPECT_EQ(m->state, ZV_STATE_VAR);
        EXPECT_EQ(m->replay_window_len, r.len) << r.evidence_age;
        EXPECT_EQ(m->replay_key_frame, r.key) << r.evidence_age;
        EXPECT_FLOAT_EQ(m->replay_playhead, r.playhead) << r.evidence_age;
        // The window ends at the head and wraps in the 96-frame ring, e.g. len 72 starts at (10 -
        // 72 + 96) % 96 = 34.
        EXPECT_EQ(m->replay_window_start, (10 - r.len + 96) % 96);
        EXPECT_FLOAT_EQ(m->ref_whistle_timer, 0.6f);
    }
}

// Opening the monitor from live play preselects the call the way the whistle does: a foul
// or an offside keeps the whistle menu with the call under the cursor, only a dead ball or a
// goal changes the menu.
TEST(VarReview, OpenedFromPlayPreselectsLikeTheWhistle)
{
    struct row {
        int kind, team, time_up;
        int review_kind, review_call;
    } rows[] = {
        {0, 0, 0, 0, 0},                       // no incident
        {0, 0, 2, 0, 4},                       // time up: end of the period
        {ZV_INC_FAIR, 1, 0, 0, 0},
        {ZV_INC_CARELESS, 0, 0, 0, 1},         // home fouled
        {ZV_INC_RECKLESS, 1, 0, 0, 2},         // away fouled
        {ZV_INC_SERIOUS, 1, 0, 0, 2},
        {ZV_INC_DIVE, 0, 0, 0, 1},
        {ZV_INC_OFFSIDE, 1, 0, 0, 3},
        {ZV_INC_TIGHT_ONSIDE, 0, 0, 0, 3},
    };
    for (const row& r : rows) {
        zv_match* m = ref_match();
        m->replay_count = 40;
        m->time_up = r.time_up;
        if (r.kind) {
            m->incident = open_incident(r.kind, 2, 0);
            m->incident.team = r.team;
        }
        ASSERT_TRUE(zv_ref_open_review(m));
        // Closing the monitor drops to the whistle menu, where the preselected call is read.
        zv_ref_close_review(m);
        EXPECT_EQ(m->state, ZV_STATE_WHISTLE);
        EXPECT_EQ(m->review_kind, r.review_kind) << "kind " << r.kind;
        EXPECT_EQ(m->review_call, r.review_call) << "kind " << r.kind;
        EXPECT_EQ(m->review_menu, 0);
    }
}

TEST(VarReview, HeatOnceScrubClampAndSpeedCycle)
{
    zv_match* m = ref_match();
    m->replay_count = 40;
    ASSERT_TRUE(zv_ref_open_review(m));
    // The first review raises heat from 50 to 56 and counts once; reopening after closing must
    // change neither.
    EXPECT_FLOAT_EQ(m->heat, 56.0f);
    EXPECT_EQ(m->review_count, 1);
    zv_ref_close_review(m);
    EXPECT_EQ(m->state, ZV_STATE_WHISTLE);
    ASSERT_TRUE(zv_ref_open_review(m));
    EXPECT_FLOAT_EQ(m->heat, 56.0f);
    EXPECT_EQ(m->review_count, 1);

    // Scrubbing clamps the playhead to 0..39 (40 frames, one less than the count) and pauses
    // playback.
    zv_ref_review_scrub(m, 100.0f);
    EXPECT_FLOAT_EQ(m->replay_playhead, 39.0f);
    EXPECT_EQ(m->review_paused, 1);
    zv_ref_review_scrub(m, -100.0f);
    EXPECT_FLOAT_EQ(m->replay_playhead, 0.0f);

    // From index 0, a step of -1 wraps to 2 and +1 wraps back to 0; the extreme steps below, down
    // to -2147483647, must still land in 0..2.
    zv_ref_review_cycle_speed(m, -1);
    EXPECT_EQ(m->review_speed_index, 2);
    EXPECT_EQ(m->review_paused, 0);
    zv_ref_review_cycle_speed(m, 1);
    EXPECT_EQ(m->review_speed_index, 0);
    for (int step : {-7, -100, 5, -2147483647}) {
        zv_ref_review_cycle_speed(m, step);
        EXPECT_GE(m->review_speed_index, 0);
        EXPECT_LE(m->review_speed_index, 2);
    }
    zv_ref_review_toggle_pause(m);
    EXPECT_EQ(m->review_paused, 1);

    // Outside the review nothing moves.
    m->state = ZV_STATE_PLAY;
    m->review_speed_index = 1;
    zv_ref_review_cycle_speed(m, 1);
    zv_ref_review_scrub(m, 3.0f);
    zv_ref_close_review(m);
    EXPECT_EQ(m->review_speed_index, 1);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    m->referee_mode = 0;
    EXPECT_FALSE(zv_ref_open_review(m));
    EXPECT_FALSE(zv_ref_open_review(nullptr));
}

namespace {

// A referee-mode match stopped by the whistle, home side attacking towards y 92.
zv_match* whistled(int review_kind)
{
    // The match is static, so each call reinitialises the same object: a referee match from the
    // built-in world, kicked off, then forced into the whistle menu at minute 30 with heat 50.
    static zv_match m;
    zv_sim_init_referee(&m, builtin_world(), 0, 1, 0, 1, 0.85f, 5);
    zv_sim_kickoff(&m);
    m.state = ZV_STATE_WHISTLE;
    m.review_kind = review_kind;
    m.clock = 30.0f;
    m.heat = 50.0f;
    return &m;
}

} // namespace

TEST(JudgeDecision, GoalChecks)
{
    struct row {
        int linked, call;
        int verdict, points;
        const char* text;
        int state, goals, restart;
    } rows[] = {
        {6, 0, 1, -18, "ALLOWED OFFSIDE GOAL!", ZV_STATE_GOAL, 1, 0},
        {3, 0, 1, -16, "ALLOWED FOUL BUILDUP GOAL!", ZV_STATE_GOAL, 1, 0},
        {7, 0, 0, 10, "TIGHT ONSIDE GOAL AWARDED", ZV_STATE_GOAL, 1, 0},
        {0, 0, 0, 6, "VALID GOAL AWARDED", ZV_STATE_GOAL, 1, 0},
        {6, 1, 0, 14, "OFFSIDE GOAL DISALLOWED!", ZV_STATE_STOPPAGE, 0, ZV_STATE_OFFSIDE_FK},
        {0, 1, 1, -18, "DISALLOWED VALID GOAL (OFFS)!", ZV_STATE_STOPPAGE, 0, ZV_STATE_OFFSIDE_FK},
        {2, 2, 0, 14, "FOUL GOAL DISALLOWED!", ZV_STATE_STOPPAGE, 0, ZV_STATE_FREE_KICK},
        {7, 2, 1, -16, "DISALLOWED VALID GOAL (FOUL)!", ZV_STATE_STOPPAGE, 0, ZV_STATE_FREE_KICK},
    };
    for (const row& r : rows) {
        zv_match* m = whistled(2);
        m->incident = open_incident(ZV_INC_GOAL, 2, 0);
        m->incident.team = 0;
        m->incident.player = 9;
        m->goal_check_kind = r.linked;
        zv_ref_judge_decision(m, r.call, 0);
        SCOPED_TRACE(r.text);
        ASSERT_EQ(m->decision_count, 1);
        EXPECT_EQ(m->decisions[0].verdict, r.verdict);
        EXPECT_EQ(m->decisions[0].points, r.points);
        EXPECT_STREQ(m->decisions[0].text, r.text);
        EXPECT_EQ(m->decisions[0].kind, ZV_INC_GOAL);
        EXPECT_EQ(m->state, r.state);
        EXPECT_EQ(m->teams[0].goals, r.goals);
        // Judging clears the link whatever the outcome, so a stale check cannot reach the next
        // goal.
        EXPECT_EQ(m->goal_check_kind, 0);
        if (r.state == ZV_STATE_STOPPAGE) {
            // The defending side restarts 38 units in front of its own goal.
            EXPECT_EQ(m->call_restart, r.restart);
            EXPECT_EQ(m->call_team, 1);
            EXPECT_FLOAT_EQ(m->call_x, 394.0f);
            // The home side scored at y 92, so the away side restarts at 92 + 38 = 130, in the
            // middle of the goal's width at x 394.
            EXPECT_FLOAT_EQ(m->call_y, 130.0f);
            EXPECT_STREQ(m->call_banner, "GOAL DISALLOWED!");
        }
    }
}

TEST(JudgeDecision, FoulCalls)
{
    struct row {
        int kind, accused, card, in_box;
        int verdict, points;
        const char* text;
        int restart;
    } rows[] = {
        {0, 0, 1, 0, 1, -10, "PHANTOM FOUL CALLED!", ZV_STATE_FREE_KICK},
        {0, 0, 0, 1, 1, -20, "PHANTOM PENALTY CALLED!", ZV_STATE_PENALTY},
        {ZV_INC_CARELESS, 0, 0, 0, 0, 8, "FOUL CALL SPOT ON", ZV_STATE_FREE_KICK},
        {ZV_INC_CARELESS, 0, 2, 0, 1, -14, "BAD RED ON SOFT FOUL!", ZV_STATE_FREE_KICK},
        {ZV_INC_RECKLESS, 0, 1, 0, 0, 10, "RECKLESS FOUL -> YELLOW OK", ZV_STATE_FREE_KICK},
        {ZV_INC_SERIOUS, 0, 0, 0, 1, -16, "MISSED CLEAR RED CARD!", ZV_STATE_FREE_KICK},
        {ZV_INC_CARELESS, 1, 0, 0, 1, -16, "FOUL CALLED ON WRONG TEAM!", ZV_STATE_FREE_KICK},
        {ZV_INC_DIVE, 0, 1, 1, 0, 14, "DIVE CAUGHT & BOOKED!", ZV_STATE_PENALTY},
        {ZV_INC_DIVE, 1, 0, 0, 1, -14, "FOOLED BY SIMULATION!", ZV_STATE_FREE_KICK},
        {ZV_INC_FAIR, 0, 0, 1, 1, -18, "CLEAN TACKLE -> BAD PENALTY!", ZV_STATE_PENALTY},
        {ZV_INC_OFFSIDE, 0, 0, 0, 1, -10, "WRONG CALL ON INCIDENT", ZV_STATE_FREE_KICK},
    };
    for (const row& r : rows) {
        zv_match* m = whistled(0);
        // Home attacks towards y 92, so its own box is at the bottom.
        float sy = r.in_box ? 1000.0f : 700.0f;
        m->ball_x = 400.0f;
        m->ball_y = sy;
        if (r.kind) {
            m->incident = open_incident(r.kind, 2, 0);
            m->incident.team = 0;
            m->incident.player = 4;
            m->incident.other_team = 1;
            m->incident.other_player = 9;
            m->incident.x = 400.0f;
            m->incident.y = sy;
        }
        int fouls = m->teams[r.accused].fouls;
        zv_ref_judge_decision(m, r.accused + 1, r.card);
        SCOPED_TRACE(r.text);
        ASSERT_EQ(m->decision_count, 1);
        EXPECT_EQ(m->decisions[0].verdict, r.verdict);
        EXPECT_EQ(m->decisions[0].points, r.points);
        EXPECT_STREQ(m->decisions[0].text, r.text);
        EXPECT_EQ(m->decisions_wrong, r.verdict != 0);
        EXPECT_EQ(m->state, ZV_STATE_STOPPAGE);
        // Even a wrong call stands: the accused side's fouls go up and two added minutes are
        // booked.
        EXPECT_EQ(m->teams[r.accused].fouls, fouls + 1);
        EXPECT_EQ(m->added_minutes, 2);
        // The call stands: the other side restarts.
        EXPECT_EQ(m->call_restart, r.restart);
        EXPECT_EQ(m->call_team, 1 - r.accused);
        EXPECT_EQ(m->call_off_team, r.accused);
        if (r.kind && r.accused == 0) {
            EXPECT_EQ(m->call_off_player, 4);
        }
    }
}

TEST(JudgeDecision, RestartsOutOfPlayGoToTheChosenSide)
{
    struct row {
        int kind, top, call;
        int verdict, points, restart;
        const char* text;
    } rows[] = {
        {ZV_INC_THROW_IN, 0, 1, 0, 4, ZV_STATE_THROW_IN, "THROW-IN CORRECT"},
        {ZV_INC_THROW_IN, 0, 0, 1, -6, ZV_STATE_THROW_IN, "WRONG THROW-IN TEAM"},
        // Top line, defended by the away side (home attacks towards y 92).
        {ZV_INC_END_LINE, 1, 1, 0, 4, ZV_STATE_GOAL_KICK, "ENDLINE CALL CORRECT"},
        {ZV_INC_END_LINE, 1, 0, 1, -6, ZV_STATE_CORNER, "WRONG CORNER/GOAL KICK"},
    };
    for (const row& r : rows) {
        zv_match* m = whistled(1);
        m->incident = open_incident(r.kind, 2, 0);
        m->incident.other_team = 1;
        m->incident.top_line = r.top;
        m->incident.x = 720.0f;
        m->incident.y = 1070.0f;
        zv_ref_judge_decision(m, r.call, 0);
        SCOPED_TRACE(r.text);
        EXPECT_STREQ(m->decisions[0].text, r.text);
        EXPECT_EQ(m->decisions[0].points, r.points);
        EXPECT_EQ(m->call_restart, r.restart);
        EXPECT_EQ(m->call_team, r.call);
        if (r.restart == ZV_STATE_THROW_IN) {
            // The incident at (720, 1070) is restarted from (700, 1058).
            EXPECT_FLOAT_EQ(m->call_x, 700.0f);
            EXPECT_FLOAT_EQ(m->call_y, 1058.0f);
        }
        if (r.restart == ZV_STATE_CORNER) {
            EXPECT_EQ(m->teams[0].corners, 1);
            // The corner is home's and is taken at y 98, at the goal end home attacks.
            EXPECT_FLOAT_EQ(m->call_y, 98.0f);
        }
    }
}

TEST(JudgeDecision, OffsideAndPlayOnCalls)
{
    zv_match* m = whistled(0);
    m->incident = open_incident(ZV_INC_TIGHT_ONSIDE, 2, 0);
    m->incident.other_team = 0;
    m->incident.x = 300.0f;
    m->incident.y = 400.0f;
    // Calling offside on a tight onside costs 12 and still stands, giving the free kick to team 0
    // and booking an offside against team 1.
    zv_ref_judge_decision(m, 3, 0);
    EXPECT_EQ(m->decisions[0].points, -12);
    EXPECT_STREQ(m->decisions[0].text, "WRONG OFFSIDE (WAS ONSIDE!)");
    EXPECT_EQ(m->call_restart, ZV_STATE_OFFSIDE_FK);
    EXPECT_EQ(m->call_team, 0);
    EXPECT_EQ(m->teams[1].offsides, 1);

    m = whistled(0);
    // An offside call with no incident open is logged with kind 0 and raises heat by 14, from 50
    // to 64.
    zv_ref_judge_decision(m, 3, 0);
    EXPECT_STREQ(m->decisions[0].text, "BAD OFFSIDE WHISTLE!");
    EXPECT_EQ(m->decisions[0].kind, 0);
    EXPECT_FLOAT_EQ(m->heat, 64.0f);

    m = whistled(0);
    // Call 0 with nothing open puts play back as it was.
    zv_ref_judge_decision(m, 0, 0);
    EXPECT_STREQ(m->decisions[0].text, "PHANTOM WHISTLE -> RESUMED");
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_STREQ(m->banner, "PLAY ON!");

    m = whistled(0);
    m->incident = open_incident(ZV_INC_FAIR, 2, 0);
    zv_ref_judge_decision(m, 0, 0);
    EXPECT_STREQ(m->decisions[0].text, "CLEAN TACKLE -> PLAY ON");
    EXPECT_EQ(m->incident.active, 0);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);

    // Outside the whistle state nothing is judged.
    m = whistled(0);
    m->state = ZV_STATE_PLAY;
    // Outside the whistle state the call and card are ignored and nothing is logged.
    zv_ref_judge_decision(m, 1, 2);
    EXPECT_EQ(m->decision_count, 0);
}

TEST(JudgeDecision, PeriodWhistleTiming)
{
    struct row {
        int period;
        float clock;
        int cup, level;
        const char* text;
        int state;
        float clock_after;
    } rows[] = {
        {1, 45.9f, 0, 1, "PERIOD TIMING SPOT ON", ZV_STATE_BREAK, 45.0f},
        {1, 45.8f, 0, 1, "BLEW PERIOD TOO EARLY!", ZV_STATE_BREAK, 45.0f},
        {1, 49.0f, 0, 1, "PERIOD TIMING SPOT ON", ZV_STATE_BREAK, 45.0f},
        {1, 49.1f, 0, 1, "LATE PERIOD WHISTLE!", ZV_STATE_BREAK, 45.0f},
        {2, 91.0f, 0, 1, "PERIOD TIMING SPOT ON", ZV_STATE_OVER, 90.0f},
        {2, 91.0f, 1, 1, "PERIOD TIMING SPOT ON", ZV_STATE_BREAK, 90.0f},
        {3, 105.0f, 1, 1, "PERIOD TIMING SPOT ON", ZV_STATE_BREAK, 105.0f},
        {4, 120.0f, 1, 0, "PERIOD TIMING SPOT ON", ZV_STATE_OVER, 120.0f},
        {4, 120.0f, 1, 1, "PERIOD TIMING SPOT ON", ZV_STATE_SHOOTOUT, 120.0f},
    };
    for (const row& r : rows) {
        zv_match* m = whistled(0);
        m->period = r.period;
        m->clock = r.clock;
        m->cup_tie = r.cup;
        m->teams[1].goals = r.level ? 0 : 1;
        m->time_up = 2;
        zv_ref_judge_decision(m, 4, 0);
        SCOPED_TRACE(testing::Message() << r.period << " @ " << r.clock);
        EXPECT_STREQ(m->decisions[0].text, r.text);
        EXPECT_EQ(m->state, r.state);
        EXPECT_EQ(m->clock, r.clock_after);
        EXPECT_EQ(m->time_up, 0);
    }
}

TEST(Advice, NoIncidentLinesDependOnTimeUp)
{
    zv_match* m = ref_match();
    m->period = 3;
    m->time_up = 2;
    // With no incident, the fourth official's line depends on time_up and period; time_up 2 in
    // period 3 asks for the end of the extra-time half.
    zv_officials_advise(m);
    EXPECT_STREQ(m->ar_line, "AR: ALL CLEAR ON LINES");
    EXPECT_STREQ(m->fourth_line, "4TH: TIME UP! BLOW ET HALF!");
    EXPECT_STREQ(m->ref_banner, "4TH: TIME UP! BLOW ET HALF!");
    EXPECT_STREQ(m->var_line, "VAR: NO PENDING CHECKS");
    EXPECT_FLOAT_EQ(m->advice_show_timer, 2.4f);
    m->time_up = 1;
    m->var_advised = 1;
    m->split_now = 1;
    // Advising with nothing open clears the VAR and split flags without touching heat.
    zv_officials_advise(m);
    EXPECT_STREQ(m->fourth_line, "4TH: LOOKED CLEAN - PLAY ON");
    EXPECT_STREQ(m->ref_banner, "4TH: ALL CLEAR - PLAY ON");
    EXPECT_EQ(m->var_advised, 0);
    EXPECT_EQ(m->split_now, 0);
    EXPECT_FLOAT_EQ(m->heat, 50.0f);
}

TEST(Advice, SplitsRaiseThePressureAndShowInTheLines)
{
    int splits = 0, calm = 0;
    // Ninety minutes of three kinds give a spread of clocks; the test needs some splits and more
    // calm calls than splits, without fixing which minutes split.
    for (int minute = 0; minute < 90; minute++) {
        for (int kind : {ZV_INC_THROW_IN, ZV_INC_CARELESS, ZV_INC_OFFSIDE}) {
            zv_match* m = whistled(0);
            m->state = ZV_STATE_PLAY;
            m->clock = (float)minute + 0.5f;
            m->incident = open_incident(kind, 2, 0);
            m->incident.team = 0;
            m->incident.other_team = 1;
            m->incident.signalled_team = 1;
            m->incident.assistant = 1;
            zv_officials_advise(m);
            EXPECT_EQ(m->split_now, m->incident.split);
            if (m->split_now) {
                splits++;
                // A split adds 4 to heat and opens the referee's banner with a split warning.
                EXPECT_FLOAT_EQ(m->heat, 54.0f);
                EXPECT_EQ(strncmp(m->ref_banner, "SPLIT CALL!", 11), 0) << m->ref_banner;
                if (kind == ZV_INC_THROW_IN) {
                    // The assistant names the side the incident now signals.
                    char want[36];
                    // On a split, the assistant names whichever side the incident signals once the
                    // advice has run, read from that team's code.
                    snprintf(want, sizeof(want), "AR2: THROW TO %s!",
                             m->teams[m->incident.signalled_team].code);
                    EXPECT_STREQ(m->ar_line, want);
                }
            } else {
                calm++;
                EXPECT_FLOAT_EQ(m->heat, 50.0f);
                if (kind == ZV_INC_THROW_IN) {
                    EXPECT_STREQ(m->ar_line, "AR2: THROW TO VLA");
                    EXPECT_STREQ(m->ref_banner, "AR2: THROW VLA!");
                    EXPECT_STREQ(m->var_line, "VAR: NON-VAR (THROW-IN)");
                }
                if (kind == ZV_INC_OFFSIDE) {
                    EXPECT_STREQ(m->ref_banner, "VAR CHECK: POSSIBLE OFFSIDE [V]");
                }
            }
            // Only the offside incident raises the VAR advisory.
            EXPECT_EQ(m->var_advised, kind == ZV_INC_OFFSIDE);
            EXPECT_NE(m->ar_line[0], 0);
            EXPECT_NE(m->fourth_line[0], 0);
            EXPECT_NE(m->var_line[0], 0);
        }
    }
    EXPECT_GT(splits, 0);
    EXPECT_GT(calm, splits);
}

TEST(Advice, CleanGoalNeverShowsASplit)
{
    for (int minute = 0; minute < 60; minute++) {
        zv_match* m = whistled(0);
        m->state = ZV_STATE_PLAY;
        m->clock = (float)minute;
        m->incident = open_incident(ZV_INC_GOAL, 2, 0);
        m->incident.team = 1;
        // With no linked check, a goal never splits; heat may still rise by 4, so either value is
        // accepted.
        m->goal_check_kind = 0;
        zv_officials_advise(m);
        EXPECT_EQ(m->split_now, 0);
        EXPECT_EQ(m->incident.split, 0);
        EXPECT_STREQ(m->ar_line, "AR1: CLEAN GOAL VLA - GOOD!");
        EXPECT_STREQ(m->fourth_line, "4TH: BALL IN NET - BLOW [SPC]!");
        EXPECT_STREQ(m->ref_banner, "GOAL VLA! BLOW WHISTLE [SPC]");
        EXPECT_TRUE(m->heat == 50.0f || m->heat == 54.0f);
    }
}

TEST(Advice, DeadBallKeepsTheFlagUpAndAsksForTheWhistleAfter3_5Seconds)
{
    zv_match* m = whistled(0);
    m->state = ZV_STATE_PLAY;
    m->incident = open_incident(ZV_INC_END_LINE, 2, 0);
    m->incident.assistant = 1;
    m->ar_flag_timer[1] = 0.5f;
    m->dead_ball_timer = 3.0f;
    m->fourth_line[0] = 0;
    zv_officials_restart_advice(m, 0.05f);
    // While the ball is dead, the assistant's flag timer is pushed to 1.6 instead of running down
    // from 0.5.
    EXPECT_FLOAT_EQ(m->ar_flag_timer[1], 1.6f);
    EXPECT_STREQ(m->fourth_line, "");
    // The fourth official asks for the whistle only after the ball has been dead past 3.5 s: at
    // 3.0 the line stays empty, at 3.6 it asks.
    m->dead_ball_timer = 3.6f;
    zv_officials_restart_advice(m, 0.05f);
    EXPECT_STREQ(m->fourth_line, "4TH: BALL OUT! BLOW WHISTLE [SPC]");
    EXPECT_STREQ(m->ref_banner, "4TH: BALL OUT! BLOW [SPC]!");
    EXPECT_FLOAT_EQ(m->advice_show_timer, 1.5f);
}

TEST(Advice, RoutineLinesRefreshOnTheTimerOrWhenOneIsEmpty)
{
    zv_match* m = whistled(0);
    m->state = ZV_STATE_KICKOFF;
    m->clock = 0.0f;
    m->advice_timer = 0.0f;
    zv_officials_restart_advice(m, 0.05f);
    EXPECT_STREQ(m->ar_line, "AR1/2: LINES CLEAR - READY");
    EXPECT_STREQ(m->fourth_line, "4TH: ZNU KO SET - BLOW [SPC]!");
    EXPECT_STREQ(m->var_line, "VAR: COMMS CHECK OK - ONLINE");
    // The refresh sets the lines and restarts the timer at 0.45 s.
    EXPECT_FLOAT_EQ(m->advice_timer, 0.45f);

    // Held while the timer runs and every line has text.
    m->state = ZV_STATE_BREAK;
    zv_officials_restart_advice(m, 0.05f);
    EXPECT_STREQ(m->fourth_line, "4TH: ZNU KO SET - BLOW [SPC]!");
    // An empty line forces a refresh even while the timer runs, so the break lines replace the
    // kick-off ones.
    m->var_line[0] = 0;
    zv_officials_restart_advice(m, 0.05f);
    EXPECT_STREQ(m->fourth_line, "4TH: INTERVAL - PREPARE NEXT");
    EXPECT_STREQ(m->var_line, "VAR: STANDING BY");

    // In play, late in the half with time up.
    m->state = ZV_STATE_PLAY;
    m->period = 2;
    m->added_minutes = 2;
    // With two added minutes the half is due at 92, so the fourth official calls for full time;
    // the ball at y 1000 in a box puts the VAR on penalty watch.
    m->clock = 94.5f;      // truncated 94: two minutes past 90 + 2
    m->time_up = 2;
    m->ball_x = 400.0f;
    m->ball_y = 1000.0f;
    m->advice_timer = 0.0f;
    zv_officials_restart_advice(m, 0.05f);
    EXPECT_STREQ(m->fourth_line, "4TH: OVER TIME! BLOW FT [SPC]!");
    EXPECT_STREQ(m->var_line, "VAR: LIVE PENALTY BOX WATCH");
    EXPECT_EQ(strncmp(m->ar_line, "AR2: ", 5), 0);
    m->time_up = 1;
    m->ball_y = 600.0f;
    m->offside_armed = 1;
    m->advice_timer = 0.0f;
    zv_officials_restart_advice(m, 0.05f);
    EXPECT_STREQ(m->fourth_line, "4TH: BOARD +2 MIN ADDED TIME");
    EXPECT_STREQ(m->var_line, "VAR: TRACKING OFFSIDE LINE...");
}

namespace {

// One frame of a refereed match; the user's referee whistles only when asked to.
void ref_frame(zv_match* m, int whistle)
{
    // Each frame is a fixed 0.05 s; the whistle is fire held and pressed in the same frame.
    zv_pad_input pad = {};
    pad.fire_held = whistle;
    pad.fire_pressed = whistle;
    zv_sim_update(m, &pad, nullptr, 0.05f);
}

int ball_dead(const zv_match* m)
{
    // Incident kinds from the throw-in upward are the dead-ball ones.
    return m->incident.active && m->incident.kind >= ZV_INC_THROW_IN;
}

// Keeps a refereed match going by itself: kick-offs and direct kicks are whistled, a ball out
// of play gets its restart and a goal is given.
void ref_keep_playing(zv_match* m)
{
    // Kick-offs, and free kicks or penalties not yet whistled, would wait forever without the
    // user's whistle.
    int waiting = m->state == ZV_STATE_KICKOFF ||
                  ((m->state == ZV_STATE_FREE_KICK || m->state == ZV_STATE_PENALTY) &&
                   !m->restart_whistle);
    // The extra 0.5 s lets the officials react before the whistle; the judgement then accepts the
    // preselected call, or 0 to allow the goal when review_kind is 2.
    if (m->state == ZV_STATE_PLAY && ball_dead(m) && m->dead_ball_timer > 0.5f) {
        ref_frame(m, 1);
        zv_ref_judge_decision(m, m->review_kind == 2 ? 0 : m->review_call, 0);
        return;
    }
    ref_frame(m, waiting);
}

} // namespace

// A refereed half whose time is up while the ball is out of play: the clock stands still, the
// whistle asks for the restart (the end of the period is not on offer), and the half is ended
// by the next whistle with the ball back in play.
TEST(RefereePeriodEnd, TimeUpWithTheBallOutRestartsFirstAndEndsInPlay)
{
    static zv_match match;
    zv_match* m = &match;
    zv_sim_init_referee(m, builtin_world(), 0, 1, 0, 2, 0.8f, 3);
    zv_sim_kickoff(m);
    int frames = 0;
    // Frames run until time is up while the ball lies dead from anything but a goal, capped at
    // 40000 frames.
    while (!(m->time_up == 2 && m->state == ZV_STATE_PLAY && ball_dead(m) &&
             m->incident.kind != ZV_INC_GOAL) && frames++ < 40000) {
        // Once time is up in open play, the whistle is withheld, so the half cannot end before the
        // ball goes out.
        if (m->time_up == 2 && m->state == ZV_STATE_PLAY && !m->incident.active)
            ref_frame(m, 0);
        else
            ref_keep_playing(m);
    }
    ASSERT_LT(frames, 40000);
    ASSERT_EQ(m->period, 1);

    // The ball stays dead until the whistle: no minute passes, time stays up, the fourth
    // official asks for the whistle.
    float clock = m->clock;
    // Ninety frames are 4.5 s, past the 3.5 s threshold, so the fourth official must be asking for
    // the whistle by now.
    for (int i = 0; i < 90; i++)
        ref_frame(m, 0);
    EXPECT_EQ(m->clock, clock);
    EXPECT_EQ(m->time_up, 2);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_STREQ(m->fourth_line, "4TH: BALL OUT! BLOW WHISTLE [SPC]");

    ref_frame(m, 1);
    ASSERT_EQ(m->state, ZV_STATE_WHISTLE);
    // With the ball out, the menu offers the restart (review kind 1) to the signalled side, not
    // the end of the period.
    EXPECT_EQ(m->review_kind, 1);
    EXPECT_EQ(m->review_call, m->incident.signalled_team);
    int decisions = m->decision_count;
    zv_ref_judge_decision(m, m->review_call, 0);
    EXPECT_EQ(m->decision_count, decisions + 1);
    EXPECT_EQ(m->period, 1);
    EXPECT_NE(m->state, ZV_STATE_BREAK);
    // Judging the restart logs a decision but keeps period 1 and time_up, so the half is still
    // waiting to end.
    EXPECT_EQ(m->time_up, 2);

    // Back in play with nothing open, the whistle offers the end of the half.
    frames = 0;
    // Wait until nothing is open and neither assistant's flag is in pose 1, so the next whistle is
    // read as the end of the half.
    while (!(m->state == ZV_STATE_PLAY && !m->incident.active && m->ar_flag_pose[0] != 1 &&
             m->ar_flag_pose[1] != 1) && frames++ < 4000)
        ref_keep_playing(m);
    ASSERT_LT(frames, 4000);
    EXPECT_EQ(m->time_up, 2);
    ref_frame(m, 1);
    ASSERT_EQ(m->state, ZV_STATE_WHISTLE);
    EXPECT_EQ(m->review_kind, 0);
    EXPECT_EQ(m->review_call, 4);
    zv_ref_judge_decision(m, 4, 0);
    EXPECT_EQ(m->state, ZV_STATE_BREAK);
    EXPECT_EQ(m->clock, 45.0f);
    EXPECT_EQ(m->time_up, 0);
    // The end-of-period call is logged with kind 0, having no incident behind it.
    EXPECT_EQ(m->decisions[m->decision_count - 1].kind, 0);
}
