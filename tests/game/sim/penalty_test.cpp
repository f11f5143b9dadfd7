// Penalties and the shoot-out: the staging, the human taker's automatic kick, saves, the
// woodwork and the goal line, and the order and end of a shoot-out.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/present/highlight.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/replay.h"
#include "tests/game/sim/laws_fixture.h"

static zv_match g_match;

TEST(Penalty, SetUpLinesEveryoneUpOutsideTheAreaAndFacesTakerAndKeeper)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // Giving slot 9 the highest skills[6] makes him the taker the set-up picks, which the
    // active_slot check below depends on.
    m->teams[0].players[9].skills[6] = 7;   // the best penalty taker
    // The second argument is 0 for a penalty in play (1 stages a shoot-out kick) and the third
    // picks the attacking side, 0 being home.
    zv_sim_setup_penalty(m, 0, 0);
    EXPECT_EQ(m->state, ZV_STATE_PENALTY);
    EXPECT_EQ(m->teams[0].active_slot, 9);
    EXPECT_EQ(m->ball_x, 394.0f);
    EXPECT_EQ(m->ball_y, 178.0f);   // home attacks the goal at y 92
    EXPECT_EQ(m->teams[0].players[9].x, 390.0f);
    EXPECT_EQ(m->teams[0].players[9].y, 210.0f);
    EXPECT_EQ(m->teams[1].players[0].y, 99.0f);
    EXPECT_EQ(m->teams[1].players[0].keeper_stretch, 80);
    // Attackers line up at 232 and defenders at 244, both beyond the spot, so nobody but the taker
    // and the keeper stands near the ball when it is kicked.
    EXPECT_EQ(m->teams[0].players[3].y, 232.0f);
    EXPECT_EQ(m->teams[1].players[3].y, 244.0f);
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_FLOAT_EQ(m->state_timer, 1.45f);

    zv_sim_setup_penalty(m, 0, 1);   // away attacks y 1072: everything mirrored
    EXPECT_EQ(m->ball_y, 986.0f);
    EXPECT_EQ(m->teams[0].players[0].y, 1065.0f);
}

TEST(Penalty, HumanTakerWhoNeverPressesShootsAfterTheAimingTime)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // With control 0 the home side counts as played by a person, which is why the set-up below
    // gives the long aiming time.
    m->teams[0].control = 0;
    zv_sim_setup_penalty(m, 0, 0);
    ASSERT_FLOAT_EQ(m->state_timer, 8.5f);
    // An all-zero pad is never pressed, so only the timeout can make the kick happen.
    zv_pad_input pad = {0, 0, 0, 0, 0, 0};
    float t = 0.0f;
    // Stage 3 is the ball in flight (flight_at_line sets it directly); the 20 s bound keeps a
    // broken timeout from hanging the test.
    while (m->pen_stage < 3 && t < 20.0f) {
        zv_sim_penalty_update(m, &pad, nullptr, 0.01f);
        t += 0.01f;
    }
    // The kick comes about 0.42 s after the 8.5 s aim; the 0.03 tolerance covers the 0.01 s steps
    // and float drift in t.
    EXPECT_NEAR(t, 8.5f + 0.42f, 0.03f);
    // Without input the automatic kick uses power 0.55 and no chip, and it still counts as a home
    // shot.
    EXPECT_FLOAT_EQ(m->pen_power, 0.55f);
    EXPECT_EQ(m->pen_chip, 0);
    EXPECT_EQ(m->teams[0].shots, 1);
}

// A ball in flight at the goal at y 92, at x = 394 + offset and height z, keeper out of reach.
static void flight_at_line(zv_match* m, int state, float offset, float z)
{
    laws_fixture_init(m);
    // The state only selects the shoot-out flag; the home side always kicks, at the goal at y 92.
    zv_sim_setup_penalty(m, state == ZV_STATE_SHOOTOUT ? 1 : 0, 0);
    // Forcing stage 3 skips aiming and run-up, so the single update below runs only the flight and
    // goal-line checks.
    m->pen_stage = 3;
    m->teams[1].players[0].x = 346.0f;
    m->ball_x = 394.0f + offset;
    // At -300 u/s the 0.02 s step moves the ball 6 units, from 95 to 89, so it crosses the line at
    // 92 in this one update.
    m->ball_y = 95.0f;
    m->ball_z = z;
    m->ball_vy = -300.0f;
    m->ball_vz = 0.0f;   // the height moves before gravity acts in the flight step
    zv_sim_penalty_update(m, nullptr, nullptr, 0.02f);
}

TEST(Penalty, BallAtTheGoalLineIsAGoalWoodworkOrAMiss)
{
    // Across the goal the offset runs 48.9 against 49.0, and in height 33.0 against 33.5, so
    // moving any edge of the frame flips one of these outcomes.
    enum { GOAL, WOOD, MISS };
    struct Case {
        int state;
        float offset, z;
        int outcome;
    } cases[] = {
        {ZV_STATE_PENALTY, 48.9f, 28.0f, GOAL}, {ZV_STATE_PENALTY, 49.0f, 33.0f, WOOD},
        {ZV_STATE_PENALTY, 49.0f, 33.5f, MISS}, {ZV_STATE_PENALTY, 30.0f, 30.0f, WOOD},
        {ZV_STATE_SHOOTOUT, 49.0f, 20.0f, MISS},
    };
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        flight_at_line(m, c.state, c.offset, c.z);
        SCOPED_TRACE(testing::Message() << "state " << c.state << " x+" << c.offset << " z "
                                        << c.z);
        // In a shoot-out no restart follows: the state stays, home's tally reflects the result,
        // and the away side's kick is already staged.
        if (c.state == ZV_STATE_SHOOTOUT) {
            EXPECT_EQ(m->teams[0].shootout_goals, c.outcome == GOAL ? 1 : 0);
            EXPECT_EQ(m->state, ZV_STATE_SHOOTOUT);
            EXPECT_EQ(m->pen_team, 1);   // the next kick is staged
            continue;
        }
        switch (c.outcome) {
        case GOAL:
            EXPECT_EQ(m->state, ZV_STATE_GOAL);
            EXPECT_EQ(m->teams[0].goals, 1);
            break;
        case WOOD:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            // Off the woodwork the ball stays live and rebounds away from the goal at 92, hence
            // the positive vy.
            EXPECT_STREQ(m->banner, "OFF THE WOODWORK!");
            EXPECT_GT(m->ball_vy, 0.0f);
            break;
        default:
            // A miss restarts with a goal kick for the defending away side.
            EXPECT_EQ(m->state, ZV_STATE_GOAL_KICK);
            EXPECT_EQ(m->restart_team, 1);
            break;
        }
    }
}

TEST(Penalty, ChipReachedByTheKeeperIsCaughtAndAHardShotSpills)
{
    struct Case {
        int chip;
        float power;
        bool caught;
    } cases[] = {{1, 0.1f, true}, {0, 0.6f, false}, {0, 0.3f, true}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_sim_setup_penalty(m, 0, 0);
        m->pen_stage = 3;
        m->pen_chip = c.chip;
        m->pen_power = c.power;
        m->ball_x = 394.0f;
        // The ball starts 11 units in front of the keeper, who stays at y 99 from the set-up, so
        // he is in reach for every case.
        m->ball_y = 110.0f;
        m->ball_z = 10.0f;
        m->ball_vy = -300.0f;
        m->ball_vz = 410.0f * 0.02f;
        zv_sim_penalty_update(m, nullptr, nullptr, 0.02f);
        // Caught or spilled, the kick ends in open play; a catch shows as the away keeper, slot 0,
        // holding the ball.
        EXPECT_EQ(m->state, ZV_STATE_PLAY);
        EXPECT_EQ(m->holder_team == 1 && m->holder_player == 0, c.caught) << "power " << c.power;
        EXPECT_EQ(m->teams[0].shots_on_target, 0);   // no shot was struck in this set-up
    }
}

TEST(Penalty, ShootOutHomeFirstTakerOrderAndEndOnlyAfterAnAwayKick)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // Clock 120 in period 4 puts the match at the end of extra time, where a shoot-out follows.
    m->clock = 120.0f;
    m->period = 4;
    m->shootout_round = 0;
    zv_sim_setup_penalty(m, 1, 0);
    int kicks = 0, expected_side = 0;
    int round = 0;
    while (m->state == ZV_STATE_SHOOTOUT && kicks < 200) {
        ASSERT_EQ(m->pen_team, expected_side);
        ASSERT_EQ(m->shootout_round, round);
        // Takers rotate through slots 1 to 10 from slot 9: round 0 gives (0+8)%10+1 = 9, round 1
        // gives 10, round 2 gives 1, and so on.
        ASSERT_EQ(m->teams[expected_side].active_slot, (round + 8) % 10 + 1);
        int before = kicks;
        // Updates run until this side's kick is counted, the turn passes or the shoot-out ends,
        // capped at 2000 frames so a stuck kick fails the assert below instead of looping.
        for (int i = 0; i < 2000 && m->state == ZV_STATE_SHOOTOUT && m->pen_team == expected_side &&
                        kicks == before;
             i++) {
            int stage = m->pen_stage;
            zv_sim_penalty_update(m, nullptr, nullptr, 0.02f);
            // A kick counts when a frame that began in flight ends with the stage back at 0 (next
            // kick staged) or with the shoot-out over.
            if (stage == 3 && (m->pen_stage == 0 || m->state != ZV_STATE_SHOOTOUT))
                kicks++;
        }
        ASSERT_EQ(kicks, before + 1);
        if (expected_side == 1)
            round++;
        expected_side = 1 - expected_side;
        // Once five rounds are complete, a shoot-out still running at home's turn must be level,
        // so it may only end after an away kick.
        if (m->state == ZV_STATE_SHOOTOUT && round >= 5 && expected_side == 0) {
            ASSERT_EQ(m->teams[0].shootout_goals, m->teams[1].shootout_goals);
        }
    }
    EXPECT_NE(m->state, ZV_STATE_SHOOTOUT);
    // Home kicks are the odd-numbered kicks, so an even total means the away side kicked last.
    EXPECT_EQ(kicks % 2, 0);   // the last kick was the away side's
    EXPECT_GE(m->shootout_round, 5);
    EXPECT_NE(m->teams[0].shootout_goals, m->teams[1].shootout_goals);
}

TEST(Penalty, ShootOutTakerWhoLeftThePitchIsReplacedByTheBestTaker)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    // With slot 9, the round-0 taker, off the pitch, the set-up falls back to the best taker on
    // skills[6], slot 4.
    m->teams[0].players[9].off_pitch = 1;
    m->teams[0].players[4].skills[6] = 7;
    zv_sim_setup_penalty(m, 1, 0);
    EXPECT_EQ(m->teams[0].active_slot, 4);
    m->shootout_round = 1;
    zv_sim_setup_penalty(m, 1, 0);
    // Round 1's own taker, slot 10, is on the pitch, so the order resumes with no fallback.
    EXPECT_EQ(m->teams[0].active_slot, 10);
}

// A shoot-out kick is never in the goal list, whose last entry is a goal in play (away, 67th
// minute here): a shoot-out clip, scored or saved, names the kicking side and the clock's
// minute. A penalty saved in play keeps the side of the call that gave it.
TEST(Penalty, ShootOutClipsNameTheKickerAtTheClocksMinute)
{
    struct Case {
        const char* what;
        int shootout, scored;
        int type, side, minute;
    } cases[] = {
        {"shoot-out goal", 1, 1, ZV_HGL_GOAL, 0, 120},
        {"shoot-out save", 1, 0, ZV_HGL_PENALTY, 0, 120},
        {"penalty saved in play", 0, 0, ZV_HGL_PENALTY, 1, 120},
    };
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->clock = 120.6f;
        m->period = 4;
        m->teams[1].goals = 1;
        m->goal_count = 1;
        m->goals[0].team = 1;
        m->goals[0].minute = 67;
        // call_team is the side that gave the penalty in play; the saved-in-play case expects its
        // clip to name this side, 1.
        m->call_team = 1;
        // Thirty captured frames give the replay buffer material for a clip to be cut from.
        for (int i = 0; i < 30; i++)
            zv_replay_capture_frame(m);
        // Clearing the highlight list first lets the count below be exactly one clip for this
        // kick.
        zv_hgl_clear();
        zv_sim_setup_penalty(m, c.shootout, 0);
        m->pen_stage = 3;
        m->ball_y = 110.0f;
        m->ball_vy = -300.0f;
        if (c.scored) {
            m->teams[1].players[0].x = 346.0f;   // the keeper out of reach
            m->ball_y = 95.0f;
            m->ball_z = 20.0f;
        } else {
            // A chip the keeper reaches is caught.
            m->pen_chip = 1;
            m->pen_power = 0.1f;
            m->ball_z = 10.0f;
            m->ball_vz = 410.0f * 0.02f;
        }
        zv_sim_penalty_update(m, nullptr, nullptr, 0.02f);
        // The shoot-out goal must not add a second clip or a goal-list entry, so the count stays
        // at one in every case.
        ASSERT_EQ(zv_hgl_clip_count(), 1) << c.what;
        const zv_hgl_clip* clip = zv_hgl_clip_get(0);
        EXPECT_EQ(clip->type, c.type) << c.what;
        EXPECT_EQ(clip->side, c.side) << c.what;
        EXPECT_EQ(clip->minute, c.minute) << c.what;
    }
    zv_hgl_clear();
}
