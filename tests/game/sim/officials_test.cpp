// The officials: the computer referee's position, the user's referee (stamina, sprint, what he
// may do in each state, his whistle) and the assistants on the offside lines.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/match.h"
#include "game/sim/officials.h"
#include "tests/game/sim/laws_fixture.h"

// Shared by every test. Each case calls laws_fixture_init first, except the stamina-floor loop,
// which continues from the state the previous case left.
static zv_match g_match;

TEST(Officials, ComputerRefereeKeepsADiagonalOffsetTowardsTheMiddle)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->ball_x = 600.0f;
    m->ball_y = 300.0f;
    // 1000 steps of 0.02 s (20 s) to settle on a ball at (600, 300). The expected spot is about 68
    // units to the left of it and 44 below.
    for (int i = 0; i < 1000; i++)
        zv_officials_update(m, nullptr, 0.02f);
    EXPECT_NEAR(m->ref_x, 532.0f, 6.0f);
    EXPECT_NEAR(m->ref_y, 344.0f, 6.0f);
}

TEST(Officials, UserRefereeRecoversStandingAndLessInAStoppedState)
{
    struct Case {
        int state;
        float gain;   // stamina per second
    } cases[] = {{ZV_STATE_PLAY, 0.135f}, {ZV_STATE_THROW_IN, 0.045f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->referee_mode = 1;
        m->state = c.state;
        m->ref_stamina = 0.5f;
        m->ref_vx = 100.0f;
        zv_pad_input pad = {0, 0, 0, 0, 0, 0};
        zv_officials_update(m, &pad, 0.1f);
        // A neutral pad over 0.1 s: in play stamina gains 0.0135, in a throw-in only 0.0045.
        EXPECT_NEAR(m->ref_stamina, 0.5f + c.gain * 0.1f, 1e-5f) << "state " << c.state;
        if (c.state == ZV_STATE_PLAY) {
            EXPECT_NEAR(m->ref_vx, 100.0f - 58.0f, 1e-3f);   // brakes at 580 per second
        } else {
            // In a throw-in the user's referee may not move, so even braking is skipped and vx
            // stays at 100.
            EXPECT_EQ(m->ref_vx, 100.0f);   // may not move: nothing else changes
        }
    }
}

TEST(Officials, SprintNeedsStaminaAboveTheReserveAndStaminaNeverEmpties)
{
    struct Case {
        float stamina;
        float top_speed;
    } cases[] = {{0.9f, 124.0f + 54.0f * 0.9f}, {0.08f, 96.0f + 54.0f * 0.08f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->referee_mode = 1;
        m->ref_stamina = c.stamina;
        m->ball_x = m->ref_x;
        m->ball_y = m->ref_y;
        zv_pad_input pad = {1.0f, 0.0f, 0, 0, 0, 1};
        zv_officials_update(m, &pad, 1.0f);   // one long step reaches the wanted speed
        EXPECT_NEAR(m->ref_vx, c.top_speed, 1e-3f) << "stamina " << c.stamina;
    }
    zv_match* m = &g_match;
    zv_pad_input pad = {1.0f, 0.0f, 0, 0, 0, 1};
    // 100 s of continuous sprinting without re-initialising the match. Stamina must stop at the
    // 0.05 floor instead of emptying.
    for (int i = 0; i < 2000; i++)
        zv_officials_update(m, &pad, 0.05f);
    EXPECT_GE(m->ref_stamina, 0.05f);
}

TEST(Officials, AssistantOfASideWithOnePlayerLeftStandsOnTheHalfwayLine)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    for (int s = 1; s < ZV_TEAM_PLAYERS; s++)
        m->teams[1].players[s].off_pitch = 1;   // away defends y 92: assistant 0
    m->teams[0].players[0].y = 1060.0f;
    m->teams[0].players[1].y = 900.0f;
    // 20 s of updates to let both assistants reach their lines. Assistant 1 follows the home line
    // at slot 1's y 900.
    for (int i = 0; i < 400; i++)
        zv_officials_update(m, nullptr, 0.05f);
    EXPECT_NEAR(m->ar_y[0], 582.0f, 0.5f);
    EXPECT_NEAR(m->ar_y[1], 900.0f, 0.5f);
}

TEST(Officials, BallBouncesOffTheUsersRefereeOnlyWhenNobodyHoldsIt)
{
    for (int held : {0, 1}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->referee_mode = 1;
        m->ball_x = m->ref_x + 3.0f;
        m->ball_y = m->ref_y;
        m->ball_vx = -100.0f;
        // The ball sits 3 units right of the referee, moving left at 100. Its vx must turn
        // positive only when nobody holds it.
        m->holder_team = held ? 0 : -1;
        m->holder_player = held ? 7 : -1;
        zv_pad_input pad = {0, 0, 0, 0, 0, 0};
        zv_officials_update(m, &pad, 0.01f);
        EXPECT_EQ(m->ball_vx > 0.0f, !held);
    }
}

TEST(Officials, WhistleInPlayPreselectsOffsideWhileAFlagIsUp)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->referee_mode = 1;
    m->incident.active = 1;
    m->incident.kind = ZV_INC_CARELESS;
    m->incident.team = 1;
    zv_pad_input pad = {0, 0, 1, 1, 0, 0};
    // With the foul by team 1, the whistle moves play to the whistle state, opens the foul review
    // (kind 0) and preselects call 2.
    zv_officials_update(m, &pad, 0.01f);
    EXPECT_EQ(m->state, ZV_STATE_WHISTLE);
    EXPECT_EQ(m->review_kind, 0);
    EXPECT_EQ(m->review_call, 2);   // away committed the foul

    laws_fixture_init(m);
    m->referee_mode = 1;
    m->incident.active = 1;
    m->incident.kind = ZV_INC_CARELESS;
    m->ar_flag_pose[1] = 1;
    m->ar_flag_timer[1] = 2.0f;
    zv_officials_update(m, &pad, 0.01f);
    // The same foul with assistant 1's flag raised (timer 2 s) preselects call 3 instead.
    EXPECT_EQ(m->review_call, 3);
}

// The whistle redraws the officials' lines; when they split, the assistant may now name the
// other team, and the ball-out menu's cursor has to sit on the team his signal line shows.
TEST(Officials, BallOutWhistleCursorFollowsTheAssistantAfterASplit)
{
    // Sweeps both ball-out kinds, all 90 minutes and both starting teams, 360 whistles in all. The
    // counters require at least one split and one renamed team, so the rule is exercised.
    int splits = 0, renamed = 0;
    for (int kind : {ZV_INC_THROW_IN, ZV_INC_END_LINE}) {
        for (int minute = 0; minute < 90; minute++) {
            for (int before = 0; before < 2; before++) {
                zv_match* m = &g_match;
                laws_fixture_init(m);
                m->referee_mode = 1;
                m->clock = (float)minute + 0.5f;
                m->incident.active = 1;
                m->incident.kind = kind;
                m->incident.other_team = 0;
                m->incident.signalled_team = before;
                zv_pad_input pad = {0, 0, 1, 1, 0, 0};
                zv_officials_update(m, &pad, 0.01f);
                ASSERT_EQ(m->state, ZV_STATE_WHISTLE);
                ASSERT_EQ(m->review_kind, 1);
                EXPECT_EQ(m->review_call, m->incident.signalled_team)
                    << "kind " << kind << " minute " << minute;
                splits += m->split_now;
                renamed += m->incident.signalled_team != before;
            }
        }
    }
    EXPECT_GT(splits, 0);
    EXPECT_GT(renamed, 0);
}

TEST(Officials, UsersRefereeMayNotMoveDuringRestartsThatNeedNoWhistle)
{
    for (int state : {ZV_STATE_THROW_IN, ZV_STATE_CORNER, ZV_STATE_GOAL_KICK,
                      ZV_STATE_OFFSIDE_FK}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->referee_mode = 1;
        m->state = state;
        zv_pad_input pad = {1.0f, 0.0f, 1, 1, 0, 0};
        zv_officials_update(m, &pad, 0.05f);
        // Even with the stick pushed and the whistle pressed, the referee stays at x 394, no
        // restart whistle is set and the state is unchanged.
        EXPECT_EQ(m->ref_x, 394.0f) << "state " << state;
        EXPECT_EQ(m->restart_whistle, 0);
        EXPECT_EQ(m->state, state);
    }
}
