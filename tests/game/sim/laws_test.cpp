// The laws in open play: offside at the first touch, fouls and where they are punished, added
// time, the ball leaving the field, and a serious injury in a foul.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/ball.h"
#include "game/sim/kick.h"
#include "game/sim/laws.h"
#include "game/sim/match.h"
#include "game/sim/stoppage.h"
#include "game/sim/subs.h"
#include "tests/game/sim/laws_fixture.h"

// One zeroed static record is shared by all tests, and laws_fixture_init rebuilds it for each
// case.
static zv_match g_match;

// Home attacks y 92. Away's keeper at y 100 and one defender at y 300 make the line 300; the
// home passer at y 505 plays the ball, then the attacker at (394, attacker_y) receives it.
static void offside_pass(zv_match* m, float attacker_y)
{
    laws_fixture_init(m);
    // The remaining away players are moved to y 700 and beyond, so only the keeper and slot 1 can
    // set the line. The +s keeps their positions apart.
    for (int s = 2; s < ZV_TEAM_PLAYERS; s++)
        m->teams[1].players[s].y = 700.0f + s;
    m->teams[1].players[0].x = 394.0f;
    m->teams[1].players[0].y = 100.0f;
    m->teams[1].players[1].x = 200.0f;
    m->teams[1].players[1].y = 300.0f;
    zv_match_player* passer = &m->teams[0].players[6];
    passer->x = 394.0f;
    passer->y = 505.0f;
    zv_match_player* att = &m->teams[0].players[9];
    att->x = 394.0f;
    att->y = attacker_y;
    m->ball_x = 394.0f;
    m->ball_y = 500.0f;
    // The passer's kick arms the offside snapshot while the attacker stands where the case put
    // him.
    zv_sim_kick_ball(m, 0, 6, 0.0f, -1.0f, 200.0f, 0.0f, 0, 1);
}

TEST(Laws, OffsideAtTheFirstTouchNeedsMoreThanFourUnitsBeyondTheLine)
{
    struct Case {
        float beyond;
        bool offside;
    } cases[] = {{4.0f, false}, {4.1f, true}, {-20.0f, false}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        offside_pass(m, 300.0f - c.beyond);
        zv_match_player* att = &m->teams[0].players[9];
        // The ball is stopped at the attacker's feet, so the single laws step gives him the first
        // touch, which is where offside is judged.
        m->ball_x = att->x;
        m->ball_y = att->y;
        m->ball_vx = m->ball_vy = 0.0f;
        zv_sim_ball_and_laws(m, 0.01f);
        SCOPED_TRACE(testing::Message() << "beyond " << c.beyond);
        if (c.offside) {
            EXPECT_EQ(m->state, ZV_STATE_STOPPAGE);
            EXPECT_EQ(m->call_kind, 5);
            EXPECT_EQ(m->call_restart, ZV_STATE_OFFSIDE_FK);
            EXPECT_EQ(m->call_team, 1);
            EXPECT_EQ(m->teams[0].offsides, 1);
            // The call's focus keeps the line's y of 300.
            EXPECT_EQ(m->call_focus[2], 300.0f);
            EXPECT_EQ(m->ar_flag_pose[0], 1);
        } else {
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_EQ(m->holder_team, 0);
            EXPECT_EQ(m->holder_player, 9);
        }
        // The first touch uses up the snapshot, whether or not it led to a call.
        EXPECT_EQ(m->offside_armed, 0);
    }
}

TEST(Laws, PasserPlayingHisOwnPassAgainIsNeverOffside)
{
    zv_match* m = &g_match;
    offside_pass(m, 250.0f);
    // The passer is the one touching his own pass, so even a set flag on him must not stop play.
    m->offside_flag[6] = 1;   // even a flagged passer
    zv_match_player* passer = &m->teams[0].players[6];
    // The kick left a touch cooldown on the passer, and zeroing it lets him play the ball at once.
    passer->touch_cooldown = 0.0f;
    m->ball_x = passer->x;
    m->ball_y = passer->y;
    m->ball_vx = m->ball_vy = 0.0f;
    zv_sim_ball_and_laws(m, 0.01f);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_EQ(m->holder_player, 6);
}

// A lunging away player (slot 5) meets the home player (slot 6) with the ball far away.
static void lunge_at(zv_match* m, float victim_x, float victim_y)
{
    // The challenger stands 8 above the victim and faces +y straight at him, mid-lunge. Both have
    // a 1 s touch cooldown, and the ball lies 60 across and 60 down, so the contact happens
    // without the ball.
    zv_match_player* c = &m->teams[1].players[5];
    zv_match_player* v = &m->teams[0].players[6];
    v->x = victim_x;
    v->y = victim_y;
    v->knocked_timer = 0.0f;
    v->stagger_timer = v->down_timer = 0.0f;
    c->x = victim_x;
    c->y = victim_y - 8.0f;
    c->face_x = 0.0f;
    c->face_y = 1.0f;
    c->lunge_timer = 0.3f;
    c->touch_cooldown = 1.0f;
    v->touch_cooldown = 1.0f;
    m->ball_x = victim_x + 60.0f;
    m->ball_y = victim_y + 60.0f;
}

// Repeats the challenge until one is called; away (direction +1) defends the top area.
static void foul_until_called(zv_match* m, float victim_y)
{
    // Whether a lunge is called is drawn, so the fixture is rebuilt and the challenge retried
    // until a stoppage comes, up to 200 times.
    for (int tries = 0; tries < 200; tries++) {
        laws_fixture_init(m);
        m->weather = 1;
        // Every foul test lowers this skill of the challenger from the fixture's 4 to 1 and sets
        // weather 1.
        m->teams[1].players[5].skills[3] = 1;
        lunge_at(m, 394.0f, victim_y);
        zv_sim_ball_and_laws(m, 0.01f);
        if (m->state == ZV_STATE_STOPPAGE)
            return;
    }
    FAIL() << "no foul called";
}

TEST(Laws, FoulInsideTheOffendersAreaIsAPenaltyOutsideAFreeKick)
{
    struct Case {
        float y;
        int restart;
    } cases[] = {{214.0f, ZV_STATE_PENALTY}, {215.0f, ZV_STATE_FREE_KICK}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        foul_until_called(m, c.y);
        EXPECT_EQ(m->call_restart, c.restart) << "y " << c.y;
        EXPECT_EQ(m->call_team, 0);
        EXPECT_EQ(m->call_off_team, 1);
        EXPECT_EQ(m->call_off_player, 5);
        EXPECT_EQ(m->teams[1].fouls, 1);
        // A penalty is call kind 4. Otherwise the kind is 1 plus the card shown.
        EXPECT_EQ(m->call_kind, c.restart == ZV_STATE_PENALTY ? 4 : 1 + m->call_card);
    }
}

TEST(Laws, ALungeWithTheBallCloseIsNeverAFoul)
{
    zv_match* m = &g_match;
    // A lunge is a drawn chance, so 50 repeats, each of which must stay a non-foul, make the check
    // meaningful.
    for (int tries = 0; tries < 50; tries++) {
        laws_fixture_init(m);
        lunge_at(m, 394.0f, 600.0f);
        m->ball_x = 394.0f;
        // The victim is at 600 and the challenger at 592, so the ball at 606 is 6 below one and 14
        // below the other.
        m->ball_y = 606.0f;   // 14 from the challenger
        m->ball_z = 30.0f;    // out of everyone's reach, so nobody plays it
        zv_sim_ball_and_laws(m, 0.01f);
        ASSERT_EQ(m->state, ZV_STATE_PLAY);
        ASSERT_EQ(m->teams[1].fouls, 0);
    }
}

TEST(Laws, FoulsAddMinutesUpToTheCapOfTheMatchLength)
{
    struct Case {
        int length;
        int cap;
    } cases[] = {{3, 2}, {5, 3}, {6, 4}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        int added = 0, fouls = 0;
        // Collecting cap+2 fouls ensures that at least two come after the cap is reached and must
        // add nothing.
        for (int tries = 0; tries < 2000 && fouls < c.cap + 2; tries++) {
            laws_fixture_init(m);
            m->length_minutes = c.length;
            // The fixture zeroes added_minutes, so the running total is carried into each fresh
            // record by hand.
            m->added_minutes = added;
            m->teams[1].players[5].skills[3] = 1;
            m->weather = 1;
            lunge_at(m, 394.0f, 500.0f);
            zv_sim_ball_and_laws(m, 0.01f);
            if (m->state == ZV_STATE_STOPPAGE) {
                fouls++;
                // Each called foul adds one minute until the cap, and none after it. For a
                // 3-minute match the totals run 1, 2, 2, 2.
                EXPECT_EQ(m->added_minutes, added + (added < c.cap ? 1 : 0));
                added = m->added_minutes;
            }
        }
        EXPECT_EQ(fouls, c.cap + 2);
        EXPECT_EQ(added, c.cap) << "length " << c.length;
    }
}

TEST(Laws, BallOverTheTouchlineOrGoalLineGivesTheRightRestart)
{
    struct Case {
        float x, y;
        int last_team;
        int state;     // 1 still in play, else the call's restart
        int team;      // restarting side
        float sx, sy;  // spot
    } cases[] = {
        {82.0f, 500.0f, 0, ZV_STATE_PLAY, -1, 0, 0},
        {80.9f, 500.0f, 0, ZV_STATE_THROW_IN, 1, 88.0f, 500.0f},
        {708.0f, 1070.0f, 1, ZV_STATE_THROW_IN, 0, 700.0f, 1058.0f},
        {330.0f, 90.0f, 0, ZV_STATE_PLAY, -1, 0, 0},
        {300.0f, 87.0f, 1, ZV_STATE_CORNER, 0, 90.0f, 98.0f},
        {500.0f, 87.0f, 0, ZV_STATE_GOAL_KICK, 1, 394.0f, 122.0f},
        {500.0f, 1077.0f, 0, ZV_STATE_CORNER, 1, 698.0f, 1066.0f},
    };
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->ball_x = c.x;
        m->ball_y = c.y;
        m->ball_vx = 1.0f;   // slow enough not to cross anything else this tick
        m->last_touch_team = c.last_team;
        m->last_touch_player = 4;
        // A step of 0.001 s moves the ball only 0.001 units, so it stays where the case put it.
        zv_sim_ball_and_laws(m, 0.001f);
        SCOPED_TRACE(testing::Message() << "ball " << c.x << ", " << c.y);
        if (c.state == ZV_STATE_PLAY) {
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            continue;
        }
        EXPECT_EQ(m->state, ZV_STATE_STOPPAGE);
        EXPECT_EQ(m->call_restart, c.state);
        EXPECT_EQ(m->call_team, c.team);
        EXPECT_EQ(m->call_x, c.sx);
        EXPECT_EQ(m->call_y, c.sy);
        // Every out-of-play call here expects the same stoppage length of 1.55 s.
        EXPECT_FLOAT_EQ(m->call_length, 1.55f);
    }
}

TEST(Laws, SeriousInjuryInACalledFoulIsSubstitutedAndAnnouncedBeforeTheStoppage)
{
    zv_match* m = &g_match;
    // A serious injury comes only in some called fouls, so the fixture is rebuilt until a home
    // substitution has been made, up to 5000 times. Tired legs on the victim are part of each try.
    for (int tries = 0; tries < 5000; tries++) {
        laws_fixture_init(m);
        m->weather = 1;
        m->teams[1].players[5].skills[3] = 1;
        m->teams[0].players[6].condition = 0.2f;   // tired legs: injuries likelier
        lunge_at(m, 394.0f, 500.0f);
        zv_sim_ball_and_laws(m, 0.01f);
        if (m->teams[0].subs_used > 0)
            break;
    }
    ASSERT_EQ(m->teams[0].subs_used, 1) << "no serious injury in a foul";
    // The substitution pause comes first and records the stoppage as the state to return to.
    EXPECT_EQ(m->state, ZV_STATE_SUB_PAUSE);
    EXPECT_EQ(m->sub_return_state, ZV_STATE_STOPPAGE);
    EXPECT_EQ(m->sub_notice_count, 1);
    EXPECT_EQ(m->call_kind >= 1 && m->call_kind <= 4, true);
    // The fixture names bench players "H.BENCH" followed by a number, so the injured slot now
    // holds a bench player.
    EXPECT_EQ(std::strncmp(m->teams[0].players[6].name, "H.BENCH", 7), 0);
    // The pause hands back to the stoppage, which then leads to the restart of the call.
    zv_sim_end_sub_pause(m);
    EXPECT_EQ(m->state, ZV_STATE_STOPPAGE);
    // At most 400 steps of 0.01 s bound the wait to 4 s of stoppage.
    for (int i = 0; i < 400 && m->state == ZV_STATE_STOPPAGE; i++)
        zv_sim_stoppage_update(m, 0.01f);
    EXPECT_TRUE(m->state == ZV_STATE_FREE_KICK || m->state == ZV_STATE_PENALTY) << m->state;
}
