// The trailer's staged scenes: the late attack's set-up, the build-up steering, the staged
// incidents with their advice lines, and the closing computer match.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/scene.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "tests/game/sim/world_fixture.h"

// One record shared by every test here; each test passes it through scene_referee_match, which
// initialises it again before any scene call.
static zv_match g_match;

// Builds a referee-mode match on the built-in world's clubs 0 and 1, with referee confederation 0,
// level 1 and factor 0.72, which is the lowest factor the referee set-up keeps. Conditions are
// then weather 0 and kick-off 15:00.
static zv_match* scene_referee_match()
{
    zv_match* m = &g_match;
    zv_sim_init_referee(m, builtin_world(), 0, 1, 0, 1, 0.72f, 5);
    zv_sim_set_conditions(m, 0, 15, 0);
    return m;
}

// Variant 0 starts at 77.6 minutes with home 1-1 and a banner showing for 1.8 s. Variants 1 and 5
// both start at 81.4 with home 2-1 and no banner, so variant 5 is expected to land exactly like
// variant 1.
TEST(Scene, LateAttackLeavesOneReplayFrameAndPlaysOnAtTheVariantsMinute)
{
    struct Case {
        int variant;
        float clock;
        int home_goals;
        float ball_y;
        float banner_timer;
    } cases[] = {{0, 77.6f, 1, 546.12f, 1.8f}, {1, 81.4f, 2, 372.12f, 0.0f}, {5, 81.4f, 2, 372.12f, 0.0f}};
    for (const Case& c : cases) {
        zv_match* m = scene_referee_match();
        zv_scene_setup_late_attack(m, c.variant);
        // A replay count of 1 means the set-up itself records one replay frame. The incident tests
        // below expect a second frame on top of this one.
        EXPECT_EQ(m->replay_count, 1) << c.variant;
        EXPECT_EQ(m->state, ZV_STATE_PLAY);
        EXPECT_EQ(m->period, 2);
        EXPECT_FLOAT_EQ(m->clock, c.clock);
        EXPECT_EQ(m->teams[0].goals, c.home_goals);
        EXPECT_EQ(m->teams[1].goals, 1);
        EXPECT_EQ(m->holder_team, 0);
        EXPECT_EQ(m->holder_player, 9);
        EXPECT_FLOAT_EQ(m->ball_y, c.ball_y);
        EXPECT_FLOAT_EQ(m->banner_timer, c.banner_timer);
        // Keepers on their lines, the rest clamped into the pitch.
        EXPECT_FLOAT_EQ(m->teams[0].players[0].y, 1052.0f);
        EXPECT_FLOAT_EQ(m->teams[1].players[0].y, 110.0f);
        // Every player on both sides must sit inside y 110..1054 and at x no more than 688. The
        // two keepers sit on the line ends just checked, 110 and 1052.
        for (int side = 0; side < 2; side++)
            for (int slot = 0; slot < ZV_TEAM_PLAYERS; slot++) {
                EXPECT_GE(m->teams[side].players[slot].y, 110.0f);
                EXPECT_LE(m->teams[side].players[slot].y, 1054.0f);
                EXPECT_LE(m->teams[side].players[slot].x, 688.0f);
            }
    }
    // The hint checked here differs from the one zv_sim_init_referee posts ("...  P:PLAY ON"), so
    // the late-attack set-up overwrites it.
    zv_match* m = scene_referee_match();
    zv_scene_setup_late_attack(m, 0);
    EXPECT_STREQ(m->banner, "YOU ARE REFEREE!");
    EXPECT_STREQ(m->hint, "FIRE:WHISTLE  V:VAR MONITOR");
}

// The attacker's target is (410, 178) and his marker's mark is 22 to the right of and 6 above the
// attacker. Velocities are left alone inside a small radius: 3 off the spot is under the 4
// allowed, and 1.5 off the mark is under the 2 allowed.
TEST(Scene, BuildUpSteersOnlyThoseFarFromTheirTargets)
{
    zv_match* m = scene_referee_match();
    zv_scene_setup_late_attack(m, 0);
    zv_match_player* a = &m->teams[0].players[9];
    zv_match_player* k = &m->teams[1].players[3];
    // The attacker within 4 of the spot and the marker within 2 of his mark keep their pace.
    a->x = 410.0f + 3.0f;
    a->y = 178.0f;
    a->vx = 5.0f;
    a->vy = 6.0f;
    k->x = a->x + 22.0f + 1.5f;
    k->y = a->y - 6.0f;
    k->vx = 7.0f;
    k->vy = 8.0f;
    zv_scene_move_actors(m, 0, 0.02f);
    EXPECT_FLOAT_EQ(a->vx, 5.0f);
    EXPECT_FLOAT_EQ(a->vy, 6.0f);
    EXPECT_FLOAT_EQ(k->vx, 7.0f);
    EXPECT_FLOAT_EQ(k->vy, 8.0f);
    // Far away, both ease towards their targets.
    a->x = 410.0f;
    // Now the attacker is 122 below the spot with x already matching. One 0.1 s step should leave
    // vx at 0 and give vy of -82*0.9, about -73.8, so he faces up (face_y -1) towards y 178.
    a->y = 300.0f;
    a->vx = 0.0f;
    a->vy = 0.0f;
    zv_scene_move_actors(m, 0, 0.1f);
    EXPECT_FLOAT_EQ(a->vx, 0.0f);
    EXPECT_NEAR(a->vy, -82.0f * 0.9f, 1e-3f);
    EXPECT_FLOAT_EQ(a->face_y, -1.0f);
    // Outside play nothing moves.
    m->state = ZV_STATE_STOPPAGE;
    // During a stoppage the call must not touch velocities, so vy keeps the value from the
    // previous step.
    zv_scene_move_actors(m, 0, 0.1f);
    EXPECT_NEAR(a->vy, -82.0f * 0.9f, 1e-3f);
}

// The second argument is 1 here and the time step is zero, so any shift cannot come from velocity.
// A defender 10 to the right is pushed out along that line to exactly 42 from the attacker. A
// defender at zero distance has no line to push along and is expected to stay on top of him.
TEST(Scene, BuildUpPushesCloseDefendersOntoTheRingButLeavesOneOnTheAttacker)
{
    zv_match* m = scene_referee_match();
    zv_scene_setup_late_attack(m, 0);
    zv_match_player* a = &m->teams[0].players[9];
    zv_match_player* near = &m->teams[1].players[5];
    zv_match_player* on_top = &m->teams[1].players[6];
    near->x = a->x + 10.0f;
    near->y = a->y;
    on_top->x = a->x;
    on_top->y = a->y;
    zv_scene_move_actors(m, 1, 0.0f);
    EXPECT_FLOAT_EQ(near->x, a->x + 42.0f);
    EXPECT_FLOAT_EQ(near->y, a->y);
    EXPECT_FLOAT_EQ(on_top->x, a->x);
    EXPECT_FLOAT_EQ(on_top->y, a->y);
}

// Kind 0 is a home dive by slot 9 in the box. Kind 1 is a reckless away foul by slot 3 in the box.
// Kinds 2 and 7 are the same serious foul outside the box, and only these raise the assistant's
// flag to pose 6.
TEST(Scene, IncidentsOpenTheRecordAndPostTheirLines)
{
    struct Case {
        int kind;
        int incident_kind;
        int team;
        int player;
        int in_box;
        const char* ar;
        const char* var;
        int flag_pose;
    } cases[] = {
        {0, ZV_INC_DIVE, 0, 9, 1, "AR1: NO CONTACT! DIVE?", "VAR: NO FOUL - BOX DIVE! [V]", 0},
        {1, ZV_INC_RECKLESS, 1, 3, 1, "AR1: LATE FOUL BY %s IN BOX!", "VAR: PENALTY + YELLOW %s [V]", 0},
        {2, ZV_INC_SERIOUS, 1, 3, 0, "AR1: NASTY FOUL BY %s!", "VAR: RED CARD REVIEW! [V]", 6},
        {7, ZV_INC_SERIOUS, 1, 3, 0, "AR1: NASTY FOUL BY %s!", "VAR: RED CARD REVIEW! [V]", 6},
    };
    for (const Case& c : cases) {
        zv_match* m = scene_referee_match();
        zv_scene_setup_late_attack(m, 0);
        zv_scene_trigger_incident(m, c.kind);
        const zv_incident* inc = &m->incident;
        EXPECT_EQ(inc->active, 1) << c.kind;
        EXPECT_EQ(inc->kind, c.incident_kind);
        EXPECT_EQ(inc->team, c.team);
        EXPECT_EQ(inc->player, c.player);
        EXPECT_EQ(inc->in_box, c.in_box);
        EXPECT_FLOAT_EQ(inc->time_left, 6.0f);
        // The incident is placed at the home attacker's position. He staggers, away slot 3 slides,
        // and the ball is freed (holder team -1).
        const zv_match_player* a = &m->teams[0].players[9];
        EXPECT_FLOAT_EQ(inc->x, a->x);
        EXPECT_FLOAT_EQ(inc->y, a->y);
        EXPECT_EQ(a->pose, ZV_POSE_STAGGER);
        EXPECT_EQ(m->teams[1].players[3].pose, ZV_POSE_SLIDE);
        EXPECT_EQ(m->holder_team, -1);
        EXPECT_EQ(m->replay_count, 2);
        EXPECT_EQ(m->ar_flag_pose[0], c.flag_pose);
        char expect[64];
        // For kind 0 the home code is passed, but neither dive line has %s. snprintf ignores the
        // extra argument, so the expected text is the format itself.
        snprintf(expect, sizeof expect, c.ar, m->teams[c.kind == 0 ? 0 : 1].code);
        EXPECT_STREQ(m->ar_line, expect);
        snprintf(expect, sizeof expect, c.var, m->teams[1].code);
        EXPECT_STREQ(m->var_line, expect);
        EXPECT_EQ(m->var_advised, 1);
        EXPECT_FLOAT_EQ(m->advice_show_timer, 4.5f);
    }
}

// With referee mode switched off, the trigger must do nothing. ar_line is emptied first so that
// any write would show, and replay_count stays at the single frame left by the set-up.
TEST(Scene, IncidentsNeedRefereeMode)
{
    zv_match* m = scene_referee_match();
    zv_scene_setup_late_attack(m, 1);
    m->referee_mode = 0;
    m->ar_line[0] = '\0';
    zv_scene_trigger_incident(m, 1);
    EXPECT_EQ(m->incident.active, 0);
    EXPECT_EQ(m->ar_line[0], '\0');
    EXPECT_EQ(m->replay_count, 1);
}

// Both sides get control 2 and referee mode is cleared, so no human input is needed. The clock
// starts at 66.8 with home leading 2-1.
TEST(Scene, FinalSceneRunsAsAComputerMatch)
{
    zv_match* m = scene_referee_match();
    zv_scene_setup_final(m);
    EXPECT_EQ(m->referee_mode, 0);
    EXPECT_EQ(m->teams[0].control, 2);
    EXPECT_EQ(m->teams[1].control, 2);
    EXPECT_FLOAT_EQ(m->clock, 66.8f);
    EXPECT_EQ(m->teams[0].goals, 2);
    EXPECT_EQ(m->teams[1].goals, 1);
    EXPECT_FLOAT_EQ(m->banner_timer, 0.0f);
    EXPECT_STREQ(m->tv_channel_text, "CHAMPIONS");
    EXPECT_FLOAT_EQ(m->camera_y, 236.0f);
    EXPECT_FLOAT_EQ(m->ball_y, 356.0f);
    // The update then plays it on its own.
    for (int i = 0; i < 300; i++)
        zv_sim_update(m, nullptr, nullptr, 1.0f / 60.0f);
    // 300 steps of 1/60 s make five simulated seconds with no pads. The clock must advance and the
    // match must not have reached the whistle state in that time.
    EXPECT_GT(m->clock, 66.8f);
    EXPECT_FALSE(m->state == ZV_STATE_WHISTLE);
}

// Each scene entry point takes a null record and returns; the test passes as long as none of them
// crashes.
TEST(Scene, NullRecordsAreIgnored)
{
    zv_scene_setup_late_attack(nullptr, 0);
    zv_scene_move_actors(nullptr, 0, 0.1f);
    zv_scene_trigger_incident(nullptr, 0);
    zv_scene_post_advisories(nullptr, 0);
    zv_scene_setup_final(nullptr);
}
