// Walk-out and kick-off: positions, takers, banners, and the walk-out's timing.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/walkout.h"
#include "game/world/world.h"
#include "tests/game/sim/world_fixture.h"

namespace {

// Checks the walk-out and the kick-off line-up. zv_sim_init leaves a match in the walk-out;
// zv_sim_kickoff jumps from there straight to the kick-off wait; zv_sim_walkout_update plays the
// walk-out step by step until it hands over to that wait. zv_sim_kickoff_reset lines the sides up
// again for a chosen side to kick off. Both ways into the wait must leave the same positions.
// new_match re-initialises one static match, so older pointers see the new state.
zv_match* new_match(int home_formation, int away_formation)
{
    static zv_match m;
    // Formation index 0 is tested as 4-4-2 and index 3 as 5-3-2.
    zv_sim_init(&m, builtin_world(), 0, 1, home_formation, away_formation, 2, 2, 5, 0);
    return &m;
}

} // namespace

TEST(KickOff, SkippingTheWalkOutGivesTheSamePositionsAsWaiting)
{
    zv_match* m = new_match(0, 1);
    zv_sim_kickoff(m);
    static zv_match skipped;
    skipped = *m;

    m = new_match(0, 1);
    int frames = 0;
    while (m->state == ZV_STATE_WALKOUT && frames < 1000) {
        zv_sim_walkout_update(m, 1.0f / 60.0f);
        frames++;
    }
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
    // About 510 steps at 60 Hz is roughly 8.5 s.
    EXPECT_NEAR(frames, 510, 2);
    for (int t = 0; t < 2; t++) {
        EXPECT_EQ(m->teams[t].active_slot, skipped.teams[t].active_slot);
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            EXPECT_EQ(m->teams[t].players[i].x, skipped.teams[t].players[i].x) << t << "/" << i;
            EXPECT_EQ(m->teams[t].players[i].y, skipped.teams[t].players[i].y) << t << "/" << i;
            EXPECT_EQ(m->teams[t].players[i].z, 0.0f);
        }
    }
    EXPECT_EQ(m->ref_x, skipped.ref_x);
    EXPECT_EQ(m->ref_y, skipped.ref_y);
    // Both paths must end with the camera at the same fixed start point.
    EXPECT_EQ(m->camera_x, 234.0f);
    EXPECT_EQ(m->camera_y, 462.0f);
}

TEST(KickOff, SpotsFromTheFormationAnchors)
{
    zv_match* m = new_match(0, 3);      // home 4-4-2, away 5-3-2
    zv_sim_kickoff(m);
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
    // The first kick-off waits 1.05 s; a kick-off after a goal waits 1.35 s.
    EXPECT_FLOAT_EQ(m->state_timer, 1.05f);
    EXPECT_EQ(m->kickoff_team, 0);

    const zv_team* home = &m->teams[0];
    const zv_team* away = &m->teams[1];
    // Goalkeepers stand 24.5 from their own goal line.
    EXPECT_FLOAT_EQ(home->players[0].y, 1072.0f - 24.5f);
    EXPECT_FLOAT_EQ(away->players[0].y, 92.0f + 24.5f);
    // The home taker is a forward, moved just behind the ball in his own half.
    int taker = home->active_slot;
    EXPECT_EQ(home->players[taker].role, 3);
    // The ball spot is (394, 582), so the taker stands 3 to the left and 5 behind it in his own
    // half.
    EXPECT_FLOAT_EQ(home->players[taker].x, 391.0f);
    EXPECT_FLOAT_EQ(home->players[taker].y, 587.0f);
    // The other forward stands at his anchor depth, facing the way his side attacks.
    int other = taker == 9 ? 10 : 9;
    // The depth is the anchor times 529.2, measured from his own goal line: 1072 − 391.608 ≈
    // 680.4.
    EXPECT_NEAR(home->players[other].y, 1072.0f - 0.74f * 529.2f, 1e-3f);
    EXPECT_EQ(home->players[other].face_y, -1.0f);
    // Away forwards of 5-3-2 at 0.73 stay in their half; nobody crosses y 562.
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        // Halfway is y 582; apart from the taker, the away side is held at 562 or less and the
        // home side at 602 or more.
        EXPECT_LE(away->players[i].y, 562.0f);
        EXPECT_GE(home->players[i].y, i == taker ? 587.0f : 602.0f);
        EXPECT_EQ(away->players[i].face_y, 1.0f);
        EXPECT_FLOAT_EQ(home->players[i].control_delay, 0.3f);
        if (i != taker) {
            // The space targets are reset to each player's spot.
            EXPECT_EQ(home->players[i].space_x, home->players[i].x);
        }
    }
    EXPECT_EQ(home->chaser_slot, -1);
    EXPECT_EQ(away->mark_target[3], -1);
    // Each defensive line starts 200 in front of its own goal line: 1072 − 200 and 92 + 200.
    EXPECT_FLOAT_EQ(home->line_y, 872.0f);
    EXPECT_FLOAT_EQ(away->line_y, 292.0f);
    EXPECT_EQ(m->last_touch_player, 9);
    EXPECT_EQ(m->chain_team, -1);
    EXPECT_EQ(m->assist_team, -1);
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_FLOAT_EQ(m->ball_z, 0.0f);
    EXPECT_FLOAT_EQ(m->ref_x, 352.0f);
    EXPECT_FLOAT_EQ(m->ref_y, 562.0f);
    EXPECT_FLOAT_EQ(m->ar_x[1], 718.0f);
    EXPECT_STREQ(m->banner, "KICK OFF");
    EXPECT_STREQ(m->hint, "Zarn United");
    EXPECT_FLOAT_EQ(m->banner_timer, 1.25f);
    EXPECT_FLOAT_EQ(m->last_playon_age, 99.0f);
}

TEST(KickOff, DeepAnchorsAreHeldShortOfHalfway)
{
    // Depth 502.7 would put slot 6 past halfway; he becomes the nearest man to the ball, so
    // look at him on the side that does not kick off.
    zv_match* m = new_match(0, 1);
    // 0.95 × 529.2 ≈ 502.7, which would put the home player at about 569.3, past halfway at 582.
    m->teams[0].players[6].anchor_y = 0.95f;
    m->teams[1].players[6].anchor_y = 0.95f;
    zv_sim_kickoff(m);
    EXPECT_EQ(m->teams[1].active_slot, 6);
    EXPECT_FLOAT_EQ(m->teams[1].players[6].y, 562.0f);
    // Side 1 kicks off here, so the home side is the one that does not kick off and its clamp to
    // 602 can be seen.
    zv_sim_kickoff_reset(m, 1);
    EXPECT_EQ(m->teams[0].active_slot, 6);
    EXPECT_FLOAT_EQ(m->teams[0].players[6].y, 602.0f);
}

TEST(KickOff, ActsOnlyDuringTheWalkOut)
{
    zv_match* m = new_match(0, 1);
    m->state = ZV_STATE_PLAY;
    static zv_match before;
    before = *m;
    zv_sim_kickoff(m);
    EXPECT_EQ(memcmp(&before, m, sizeof(zv_match)), 0);
    // Each of the three entry points must return when passed a null match.
    zv_sim_kickoff(nullptr);
    zv_sim_kickoff_reset(nullptr, 0);
    zv_sim_walkout_update(nullptr, 0.1f);
}

TEST(KickOff, RefereeModeKeepsThePressureMeter)
{
    static zv_match m;
    zv_sim_init_referee(&m, builtin_world(), 0, 1, 0, 2, 0.9f, 5);
    m.heat = 37.0f;
    m.ref_stamina = 0.8f;
    zv_sim_kickoff(&m);
    EXPECT_STREQ(m.banner, "YOU ARE REFEREE!");
    EXPECT_STREQ(m.hint, "FIRE:WHISTLE  P:PLAY ON");
    EXPECT_FLOAT_EQ(m.banner_timer, 1.8f);
    // A kick-off keeps the referee's heat and stamina as they were, and ref_factor keeps the value
    // given at init.
    EXPECT_FLOAT_EQ(m.heat, 37.0f);
    EXPECT_FLOAT_EQ(m.ref_stamina, 0.8f);
    EXPECT_FLOAT_EQ(m.ref_factor, 0.9f);
}

TEST(KickOffReset, AwayKickOffAfterAGoal)
{
    zv_match* m = new_match(0, 1);
    zv_sim_kickoff(m);
    m->state = ZV_STATE_GOAL;
    m->ball_x = 400.0f;
    m->ball_y = 90.0f;
    m->holder_team = 0;
    m->chain_team = 0;
    m->incident.active = 1;
    m->teams[0].players[3].x = 10.0f;
    m->teams[1].players[2].vx = 80.0f;
    zv_sim_kickoff_reset(m, 1);
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
    // After a goal the wait is 1.35 s, longer than the first kick-off's 1.05 s.
    EXPECT_FLOAT_EQ(m->state_timer, 1.35f);
    EXPECT_EQ(m->kickoff_team, 1);
    EXPECT_EQ(m->last_touch_team, 1);
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_EQ(m->chain_team, -1);
    EXPECT_EQ(m->incident.active, 0);
    EXPECT_FLOAT_EQ(m->ball_x, 394.0f);
    EXPECT_FLOAT_EQ(m->ball_y, 582.0f);
    // Velocities are zeroed, and the ball returns to the centre spot.
    EXPECT_EQ(m->teams[1].players[2].vx, 0.0f);
    const zv_team* away = &m->teams[1];
    EXPECT_FLOAT_EQ(away->players[away->active_slot].x, 391.0f);
    // Away attacks toward larger y, so the taker stands 5 on the smaller-y side of the ball, in
    // his own half.
    EXPECT_FLOAT_EQ(away->players[away->active_slot].y, 577.0f);
    // The home side's nearest man is not moved onto the ball.
    const zv_team* home = &m->teams[0];
    EXPECT_NE(home->players[home->active_slot].x, 391.0f);
}

TEST(WalkOut, PhasesTimingAndOneCheer)
{
    zv_match* m = new_match(0, 1);
    const float dt = 0.05f;
    int phase_at[3] = {-1, -1, -1};
    // 169 steps of 0.05 s take 8.45 s, just short of the walk-out's end.
    for (int k = 0; k < 169; k++) {
        zv_sim_walkout_update(m, dt);
        ASSERT_EQ(m->state, ZV_STATE_WALKOUT);
        if (phase_at[m->walkout_phase] < 0)
            phase_at[m->walkout_phase] = k + 1;
        EXPECT_EQ(m->clock, 0.0f);
        EXPECT_GE(m->camera_x, 0.0f);
        EXPECT_LE(m->camera_y, 924.0f);
        if (m->walkout_phase < 2) {
            // The ball stays at height 5 through the first two phases.
            EXPECT_FLOAT_EQ(m->ball_z, 5.0f);
        }
        if (k == 40) {
            // Slot 10 leaves the tunnel last, at 0.22 + 1.05 s.
            EXPECT_GT(m->teams[0].players[0].x, 54.0f);
        }
        if (k == 90) {
            // The cheer fires once, between steps 91 and 97, which is 4.55–4.85 s in.
            EXPECT_EQ(m->walkout_cheered, 0);
        }
        if (k == 96) {
            EXPECT_EQ(m->walkout_cheered, 1);
        }
    }
    EXPECT_EQ(phase_at[0], 1);
    // Phase 1 starts at 68 × 0.05 = 3.4 s and phase 2 at 122 × 0.05 = 6.1 s.
    EXPECT_EQ(phase_at[1], 68);     // e >= 3.4
    EXPECT_EQ(phase_at[2], 122);    // e >= 6.1
    zv_sim_walkout_update(m, dt);
    // Two more steps, 171 in all or 8.55 s, end the walk-out.
    zv_sim_walkout_update(m, dt);
    EXPECT_EQ(m->state, ZV_STATE_KICKOFF);
}
