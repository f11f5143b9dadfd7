// Kicking the ball: direction fallbacks, the pass chain and assist candidate, the offside
// snapshot and what a goalkeeper's kick leaves alone.
#include <gtest/gtest.h>

#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "tests/game/sim/laws_fixture.h"

static zv_match g_match;

TEST(Kick, KickWithNoDirectionAndNoFacingGoesStraightUpThePitch)
{
    // Both sides are checked because the fixture gives home direction -1 and away +1. The fallback
    // kick therefore goes at vy -100 for home and +100 for away.
    for (int team : {0, 1}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* p = &m->teams[team].players[7];
        // Zero facing, together with a zero direction in the call, leaves the kick no direction of
        // its own.
        p->face_x = p->face_y = 0.0f;
        zv_sim_kick_ball(m, team, 7, 0.0f, 0.0f, 100.0f, 0.0f, 0, 0);
        EXPECT_EQ(m->ball_vx, 0.0f);
        EXPECT_EQ(m->ball_vy, 100.0f * (float)m->teams[team].direction);
        EXPECT_EQ(m->holder_team, -1);
        // A kicker cannot touch the ball again for 0.3 s after kicking it.
        EXPECT_EQ(p->touch_cooldown, 0.3f);
    }
}

TEST(Kick, AssistCandidateComesFromATeamMatesRecentTouch)
{
    struct Case {
        float since;          // seconds since slot 4 touched
        bool opponent_between;
        bool assist;
    } cases[] = {{3.0f, false, true}, {5.0f, false, false}, {3.0f, true, false}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_sim_kick_ball(m, 0, 4, 1.0f, 0.0f, 100.0f, 0.0f, 0, 0);
        // If the first kick starts the chain timer at 4.2 s, as the final check expects, 3 s
        // leaves 1.2 s on it and 5 s leaves it below zero.
        m->chain_timer -= c.since;
        if (c.opponent_between)
            zv_sim_chain_touch(m, 1, 3);
        zv_sim_kick_ball(m, 0, 7, 1.0f, 0.0f, 100.0f, 0.0f, 0, 0);
        EXPECT_EQ(m->assist_player == 4 && m->assist_team == 0, c.assist)
            << "since " << c.since << " opponent " << c.opponent_between;
        EXPECT_EQ(m->chain_player, 7);
        // Each kick restarts the chain timer at 4.2 s.
        EXPECT_FLOAT_EQ(m->chain_timer, 4.2f);
    }
}

TEST(Kick, GoalkeepersKickOpensNoAftertouchAndLeavesTheChain)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_sim_kick_ball(m, 1, 6, 1.0f, 0.0f, 100.0f, 60.0f, 0, 0);
    // The away slot-6 kick comes first, so the chain checks that follow can show the keeper's kick
    // did not take the chain over. Only the last touch moves to the keeper.
    zv_sim_kick_ball(m, 0, 0, 0.0f, -1.0f, 300.0f, 100.0f, 1, 0);
    EXPECT_EQ(m->aftertouch_timer, 0.0f);
    EXPECT_EQ(m->chain_team, 1);
    EXPECT_EQ(m->chain_player, 6);
    EXPECT_EQ(m->last_touch_team, 0);
    EXPECT_EQ(m->last_touch_player, 0);
}

TEST(Kick, OffsideLineIsTheSecondLastDefenderOrHalfwayWithOnlyTheKeeper)
{
    // With one defender, only the keeper is on the pitch. The line then falls to halfway at y 582
    // instead of the outfield defender's 300.
    for (int defenders : {1, 2}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++)
            m->teams[1].players[s].off_pitch = (uint8_t)(s >= defenders);
        m->teams[1].players[0].y = 100.0f;
        m->teams[1].players[1].y = 300.0f;
        m->ball_y = 620.0f;
        // The last argument set to 1 arms the offside snapshot in open play.
        zv_sim_kick_ball(m, 0, 6, 0.0f, -1.0f, 200.0f, 0.0f, 0, 1);
        EXPECT_EQ(m->offside_armed, 1);
        EXPECT_EQ(m->offside_line_y, defenders == 1 ? 582.0f : 300.0f);
    }
}

TEST(Kick, SnapshotFlagsOffsideTightAndNeverJudgesPlayersBehindTheBall)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->teams[1].players[0].y = 100.0f;
    m->teams[1].players[1].y = 300.0f;
    m->ball_y = 400.0f;
    zv_match_player* home = m->teams[0].players;
    // The line is the defender's y 300 and the ball is at 400. Players at 296 and 305 are within 4
    // of the line and count as tight, while 295 is flagged.
    home[9].y = 296.0f;   // exactly 4 beyond: tight
    home[10].y = 295.0f;  // 5 beyond: offside
    home[8].y = 305.0f;   // 5 behind the line: still tight
    // At 402 this player stands behind the ball at 400, so he gets neither a flag nor a tight
    // mark.
    home[7].y = 402.0f;   // behind the ball: never judged
    home[7].x = 300.0f;
    zv_sim_kick_ball(m, 0, 6, 0.0f, -1.0f, 200.0f, 0.0f, 0, 1);
    EXPECT_EQ(m->offside_flag[9], 0);
    EXPECT_EQ(m->offside_tight[9], 1);
    EXPECT_EQ(m->offside_flag[10], 1);
    EXPECT_EQ(m->offside_tight[8], 1);
    EXPECT_EQ(m->offside_flag[7] + m->offside_tight[7], 0);
}

TEST(Kick, RestartStatesNeverArmTheOffsideSnapshot)
{
    // Even with the snapshot armed beforehand and the arm argument passed, a kick taken in a
    // restart state leaves it disarmed.
    for (int state : {ZV_STATE_THROW_IN, ZV_STATE_CORNER, ZV_STATE_GOAL_KICK}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->state = state;
        m->offside_armed = 1;
        zv_sim_kick_ball(m, 0, 6, 0.0f, -1.0f, 200.0f, 0.0f, 0, 1);
        EXPECT_EQ(m->offside_armed, 0) << "state " << state;
    }
}

TEST(Kick, ShotCountsAndSwingsMomentumTowardsTheShooter)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // Starting from 0.95, the home shot clamps momentum at 1.0. The away shot then brings it down
    // to 0.84.
    m->momentum = 0.95f;
    zv_sim_kick_ball(m, 0, 9, 0.0f, -1.0f, 300.0f, 10.0f, 1, 0);
    EXPECT_EQ(m->teams[0].shots, 1);
    EXPECT_EQ(m->momentum, 1.0f);
    // A shot opens 0.42 s of aftertouch and keeps its lift argument of 10 as ball_lift.
    EXPECT_FLOAT_EQ(m->aftertouch_timer, 0.42f);
    EXPECT_EQ(m->ball_lift, 10.0f);
    zv_sim_kick_ball(m, 1, 9, 0.0f, 1.0f, 300.0f, 10.0f, 1, 0);
    EXPECT_FLOAT_EQ(m->momentum, 0.84f);
}
