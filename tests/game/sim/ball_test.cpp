// Ball physics: rolling, bouncing, the goal frame, the goalkeeper's swept reach, holding and
// winning the ball.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/ball.h"
#include "game/sim/clock.h"
#include "game/sim/keeper.h"
#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "game/sim/restart_setup.h"
#include "game/sim/restarts.h"
#include "game/sim/stoppage.h"
#include "game/sim/update.h"
#include "tests/game/sim/laws_fixture.h"

static zv_match g_match;

TEST(Ball, SlowRollingBallStopsDeadBelowSpeedSix)
{
    struct Case {
        float speed;
        bool moves;
    } cases[] = {{5.0f, false}, {6.0f, true}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->ball_x = 394.0f;
        m->ball_y = 400.0f;
        m->ball_vx = c.speed;
        zv_sim_ball_and_laws(m, 0.02f);
        EXPECT_EQ(m->ball_x > 394.0f, c.moves) << "speed " << c.speed;
        EXPECT_EQ(m->ball_vx > 0.0f, c.moves) << "speed " << c.speed;
    }
}

TEST(Ball, LandingBounceDependsOnWeather)
{
    const float dt = 0.01f;
    struct Case {
        int weather;
        float impact;
        float bounce;
    } cases[] = {{0, -40.0f, 23.2f}, {1, -40.0f, 20.0f}, {2, -40.0f, 16.0f},
                 {3, -40.0f, 26.4f}, {0, -28.0f, 0.0f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->weather = c.weather;
        m->ball_y = 400.0f;
        m->ball_z = 0.05f;
        m->ball_vz = c.impact + 410.0f * dt;   // reaches the grass at exactly the impact speed
        zv_sim_ball_and_laws(m, dt);
        EXPECT_EQ(m->ball_z, 0.0f);
        EXPECT_NEAR(m->ball_vz, c.bounce, 1e-3f) << "weather " << c.weather;
    }
}

// A ball flying straight at the top goal line at constant height, crossing it this tick.
static void ball_at_top_line(zv_match* m, float x, float z)
{
    const float dt = 0.01f;
    m->ball_x = x;
    m->ball_y = 93.0f;
    m->ball_z = z;
    m->ball_vy = -200.0f;
    m->ball_vz = 410.0f * dt;   // gravity takes exactly this away, so z stays put
    m->last_touch_team = 0;
    m->last_touch_player = 9;
    zv_sim_ball_and_laws(m, dt);
}

TEST(Ball, GoalFrameDecidesGoalBarPostOrOver)
{
    enum { GOAL, BAR, POST, ON };
    struct Case {
        float x, z;
        int outcome;
    } cases[] = {{394.0f, 28.0f, GOAL}, {394.0f, 28.1f, BAR}, {394.0f, 33.5f, ON},
                 {345.0f, 20.0f, POST}, {345.0f, 31.5f, ON}, {443.0f, 31.0f, POST},
                 {300.0f, 10.0f, ON}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        ball_at_top_line(m, c.x, c.z);
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
        switch (c.outcome) {
        case GOAL:
            EXPECT_EQ(m->state, ZV_STATE_GOAL);
            EXPECT_EQ(m->teams[0].goals, 1);
            break;
        case BAR:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_EQ(m->ball_y, 94.0f);
            EXPECT_GT(m->ball_vy, 0.0f);
            EXPECT_EQ(m->ball_vz, 75.0f);
            break;
        case POST:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_EQ(m->ball_y, 95.0f);
            EXPECT_GT(m->ball_vy, 0.0f);
            break;
        default:
            EXPECT_EQ(m->state, ZV_STATE_PLAY);
            EXPECT_LT(m->ball_y, 92.0f);
            EXPECT_EQ(m->teams[0].goals, 0);
            break;
        }
    }
}

TEST(Ball, GoalkeeperReachSweepsTheBallsPathButOutfieldReachDoesNot)
{
    for (int slot : {0, 5}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* p = &m->teams[1].players[slot];   // away defends the top goal
        p->x = 394.0f;
        p->y = 150.0f;
        m->ball_x = 394.0f;
        m->ball_y = 185.0f;
        m->ball_z = 5.0f;
        m->ball_vy = -1400.0f;   // 70 units this tick: from 35 before him to 35 behind him
        m->last_touch_team = 0;
        m->last_touch_player = 9;
        zv_sim_ball_and_laws(m, 0.05f);
        EXPECT_EQ(m->last_touch_team == 1, slot == 0) << "slot " << slot;
    }
}

TEST(Ball, ShieldAndKeeperHandsDecideWhoCanTakeAHeldBall)
{
    struct Case {
        int holder_slot;
        float shield;
        bool lunging;
        bool taken;
    } cases[] = {{6, 0.5f, false, false}, {6, 0.5f, true, true}, {6, 0.0f, false, true},
                 {0, 0.0f, true, false}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* h = &m->teams[0].players[c.holder_slot];
        h->x = 394.0f;
        h->y = 900.0f;
        h->shield_timer = c.shield;
        h->face_y = -1.0f;
        m->holder_team = 0;
        m->holder_player = c.holder_slot;
        m->ball_x = 394.0f;
        m->ball_y = 900.0f;
        zv_match_player* a = &m->teams[1].players[4];
        a->x = 394.0f;
        a->y = 906.0f;
        a->lunge_timer = c.lunging ? 0.2f : 0.0f;
        zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team == 1, c.taken)
            << "holder " << c.holder_slot << " shield " << c.shield << " lunge " << c.lunging;
    }
}

TEST(Ball, HomePlayerWinsAFreeBallReachedByBothUnlessTheAwayPlayerLunges)
{
    for (bool lunge : {false, true}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->ball_x = 394.0f;
        m->ball_y = 700.0f;
        zv_match_player* h = &m->teams[0].players[6];
        zv_match_player* a = &m->teams[1].players[6];
        h->x = 390.0f;
        h->y = 700.0f;
        a->x = 398.0f;
        a->y = 700.0f;
        a->face_x = -1.0f;
        a->face_y = 0.0f;
        a->lunge_timer = lunge ? 0.2f : 0.0f;
        zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team, lunge ? 1 : 0);
    }
}

TEST(Ball, GroundBackPassIsPlayedFirstTimeButAnAirborneOneIsCaught)
{
    for (float z : {5.0f, 10.0f}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* k = &m->teams[0].players[0];   // home defends the bottom goal
        k->x = 394.0f;
        k->y = 1040.0f;
        m->ball_x = 394.0f;
        m->ball_y = 1035.0f;
        m->ball_z = z;
        m->ball_vy = 30.0f;
        m->ball_vz = 410.0f * 0.01f;
        m->offside_team = 0;   // home's own pass
        m->last_touch_team = 0;
        m->last_touch_player = 3;
        zv_sim_ball_and_laws(m, 0.01f);
        if (z < 10.0f) {
            EXPECT_EQ(m->holder_team, -1);
            EXPECT_EQ(k->keeper_ball_state, 0);
            EXPECT_EQ(m->last_touch_player, 0);
        } else {
            EXPECT_EQ(m->holder_team, 0);
            EXPECT_EQ(m->holder_player, 0);
            EXPECT_EQ(k->keeper_ball_state, 3);
        }
    }
}

TEST(Ball, KeeperStealsAnOpponentsBallWhateverHisShield)
{
    for (int shield : {0, 1}) {   // the shield stops outfield players, never the keeper
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* k = &m->teams[0].players[0];   // home defends the bottom goal
        k->x = 394.0f;
        k->y = 1040.0f;
        // The holder stands in front of the keeper, facing him, the ball between them.
        zv_match_player* h = &m->teams[1].players[3];
        h->x = 394.0f;
        h->y = 1027.0f;
        h->face_y = 1.0f;
        h->shield_timer = shield ? 0.5f : 0.0f;
        m->holder_team = 1;
        m->holder_player = 3;
        m->last_touch_team = 1;
        m->last_touch_player = 3;
        m->ball_x = 394.0f;
        m->ball_y = 1034.5f;
        zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team, 0) << "shield " << shield;
        EXPECT_EQ(m->holder_player, 0) << "shield " << shield;
    }
}

// Where the ball a home team-mate holds came from.
enum {
    FROM_AWAY_PASS,
    FROM_AWAY_KEEPER_THROW,
    FROM_HOME_PASS,
    FROM_KEEPER_THROW,
    FROM_KEEPER_KICK,
    FROM_GOAL_KICK
};

const int MATE = 3;     // the team-mate the keeper meets
const int RELAY = 8;    // a team-mate who may pass the ball on to him first
const int AHEAD = 6;    // the one team-mate free ahead of them

// Puts player `slot` of `team` under the ball, tick after tick, until he has it.
static void gather(zv_match* m, int team, int slot)
{
    zv_match_player* p = &m->teams[team].players[slot];
    for (int i = 0; i < 300 && !(m->holder_team == team && m->holder_player == slot); i++) {
        p->x = m->ball_x;
        p->y = m->ball_y;
        zv_sim_ball_and_laws(m, 0.01f);
    }
    ASSERT_EQ(m->holder_team, team);
    ASSERT_EQ(m->holder_player, slot);
}

// A person's keeper of `team`, holding the ball on his six-yard line, lets it go: a tap of fire
// throws it, a long charge kicks it from his hands.
static void keeper_release(zv_match* m, int team, int kick)
{
    zv_team* t = &m->teams[team];
    zv_match_player* k = &t->players[0];
    t->control = 0;
    k->x = 394.0f;
    k->y = team == 0 ? 1040.0f : 124.0f;
    m->ball_x = k->x;
    m->ball_y = k->y;
    m->holder_team = team;
    m->holder_player = 0;
    zv_pad_input pad = {};
    pad.fire_released = 1;
    if (kick) {
        t->charge_active = 1;
        t->charge_time = 0.4f;
    } else {
        pad.fire_pressed = 1;
    }
    zv_ai_goalkeeper(m, team, &pad, 0.01f);
    ASSERT_EQ(m->holder_team, -1);
}

// A pass along the ground by (team, slot), from the middle of the home half.
static void pass_from(zv_match* m, int team, int slot)
{
    zv_match_player* p = &m->teams[team].players[slot];
    p->x = 300.0f;
    p->y = 900.0f;
    zv_ball_place(m, p->x + 8.0f, p->y);
    zv_sim_kick_ball(m, team, slot, 1.0f, 0.0f, 150.0f, 0.0f, 0, 0);
}

static void launch(zv_match* m, int from)
{
    switch (from) {
    case FROM_AWAY_PASS: pass_from(m, 1, 7); break;
    case FROM_AWAY_KEEPER_THROW: keeper_release(m, 1, 0); break;
    case FROM_HOME_PASS: pass_from(m, 0, RELAY); break;
    case FROM_KEEPER_THROW: keeper_release(m, 0, 0); break;
    case FROM_KEEPER_KICK: keeper_release(m, 0, 1); break;
    case FROM_GOAL_KICK:
        zv_sim_setup_restart(m, ZV_STATE_GOAL_KICK, 0, 394.0f, 1042.0f, "GOAL KICK");
        for (int i = 0; i < 200 && m->state == ZV_STATE_GOAL_KICK; i++)
            zv_sim_restart_update(m, nullptr, nullptr, 0.05f);
        ASSERT_EQ(m->state, ZV_STATE_PLAY);
        break;
    }
}

// The keeper of `team` meets team-mate MATE, who holds the ball beside him on his six-yard line,
// for one tick. AHEAD is free upfield; an opponent stands at the team-mate's other side, close
// enough to cut a pass that starts at the keeper, not one from the ball.
static void keeper_meets_mate(zv_match* m, int team)
{
    laws_fixture_park(m);
    zv_team* t = &m->teams[team];
    float y = t->direction < 0 ? 1040.0f : 124.0f;
    zv_match_player* k = &t->players[0];
    k->x = 394.0f;
    k->y = y;
    k->touch_cooldown = 0.0f;
    zv_match_player* mate = &t->players[MATE];
    mate->x = 376.5f;
    mate->y = y;
    mate->face_x = 1.0f;
    mate->face_y = 0.0f;
    m->ball_x = 384.0f;
    m->ball_y = y;
    m->ball_z = 0.0f;
    t->players[AHEAD].x = 394.0f;
    t->players[AHEAD].y = y + 160.0f * (float)t->direction;
    m->teams[1 - team].players[9].x = 410.0f;
    m->teams[1 - team].players[9].y = y;
    zv_sim_ball_and_laws(m, 0.01f);
}

TEST(Ball, KeeperTakesATeamMatesBallIntoHisHandsUnlessHisOwnReleaseWentStraightToHim)
{
    struct Case {
        const char* from;
        int launch;
        int relay;      // a team-mate takes it first and passes it on
        bool hands;
    } cases[] = {
        {"an opponent's pass", FROM_AWAY_PASS, 0, true},
        {"the opposing keeper's throw", FROM_AWAY_KEEPER_THROW, 0, true},
        {"another team-mate's pass", FROM_HOME_PASS, 0, true},
        {"the keeper's throw, passed on by a team-mate", FROM_KEEPER_THROW, 1, true},
        {"the keeper's throw", FROM_KEEPER_THROW, 0, false},
        {"the keeper's kick from his hands", FROM_KEEPER_KICK, 0, false},
        {"the keeper's goal kick", FROM_GOAL_KICK, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        zv_match* m = &g_match;
        laws_fixture_init(m);
        launch(m, c.launch);
        if (c.relay) {
            gather(m, 0, RELAY);
            pass_from(m, 0, RELAY);
        }
        gather(m, 0, MATE);
        keeper_meets_mate(m, 0);

        EXPECT_EQ(m->last_touch_team, 0);
        EXPECT_EQ(m->last_touch_player, 0);
        if (c.hands) {
            EXPECT_EQ(m->holder_team, 0);
            EXPECT_EQ(m->holder_player, 0);
            continue;
        }
        // Played first time to the free man ahead, past the team-mate's feet.
        EXPECT_EQ(m->holder_team, -1);
        EXPECT_EQ(m->pass_team, 0);
        EXPECT_EQ(m->pass_receiver, AHEAD);
        for (int i = 0; i < 10; i++)
            zv_sim_ball_and_laws(m, 0.01f);
        EXPECT_EQ(m->holder_team, -1);
    }
}

// What happens to the ball while a keeper's release is still on its way.
enum { ON_PENALTY, ON_DROPPED_BALL, ON_FREE_KICK, ON_THROW_IN, ON_CORNER, ON_HALF_TIME };

// Plays the match frame by frame until open play goes on. A penalty is a person's: struck
// straight at the keeper, a person's too, who stands his ground, hard enough to rebound live.
static void play_until_open_play(zv_match* m)
{
    zv_pad_input pads[2] = {};
    int frames = 0;
    do {
        if (m->state == ZV_STATE_PENALTY) {
            zv_pad_input* taker = &pads[m->pen_team];
            taker->fire_pressed = m->pen_stage == 0;
            taker->fire_held = m->pen_stage == 0 || (m->pen_stage == 1 && m->pen_power < 0.6f);
        }
        zv_sim_update(m, &pads[0], &pads[1], 1.0f / 60.0f);
    } while (m->state != ZV_STATE_PLAY && ++frames < 60 * 60);
    ASSERT_EQ(m->state, ZV_STATE_PLAY);
}

// The event, as the laws and the clock call it, up to open play again.
static void happen(zv_match* m, int event)
{
    switch (event) {
    case ON_PENALTY:   // for the home side, at the away goal
        m->teams[0].control = 0;
        m->teams[1].control = 0;
        zv_sim_award_call(m, 4, ZV_STATE_PENALTY, 0, 394.0f, 200.0f, "PENALTY!",
                          "PENALTY AWARDED!", "", -1, -1, -1, -1, 0, 394.0f, 200.0f);
        break;
    case ON_DROPPED_BALL:   // a restart the set-up does not know
        zv_sim_award_call(m, 1, 99, 0, 300.0f, 760.0f, "", "", "", -1, -1, -1, -1, 0, 300.0f,
                          760.0f);
        break;
    case ON_FREE_KICK:
        zv_sim_award_call(m, 1, ZV_STATE_FREE_KICK, 1, 300.0f, 760.0f, "FREE KICK",
                          "FOUL CALLED!", "", -1, -1, -1, -1, 0, 300.0f, 760.0f);
        break;
    case ON_THROW_IN:
        zv_sim_award_call(m, 6, ZV_STATE_THROW_IN, 1, 706.0f, 900.0f, "THROW IN", "THROW-IN", "",
                          -1, -1, -1, -1, 0, 706.0f, 900.0f);
        break;
    case ON_CORNER:   // for the away side, at the home goal
        zv_sim_award_call(m, 7, ZV_STATE_CORNER, 1, 698.0f, 1066.0f, "CORNER KICK",
                          "CORNER KICK", "", -1, -1, -1, -1, 0, 698.0f, 1066.0f);
        break;
    case ON_HALF_TIME:
        m->clock = zv_sim_period_end_minute(m) + (float)zv_sim_period_added(m);
        break;
    }
    play_until_open_play(m);
    if (event == ON_PENALTY) {
        ASSERT_STREQ(m->hint, "LIVE REBOUND!");
    }
}

TEST(Ball, KeeperTakesATeamMatesBallIntoHisHandsOnceAnythingElseHappenedToHisRelease)
{
    struct Case {
        const char* what;
        int released_by;   // whose keeper throws
        int event;         // while the throw is on its way
        int keeper;        // whose keeper then meets a team-mate with the ball
    } cases[] = {
        {"a penalty given, saved, its live rebound gathered", 0, ON_PENALTY, 1},
        {"a dropped ball after a call, his own side", 0, ON_DROPPED_BALL, 0},
        {"a dropped ball after a call, the other side", 1, ON_DROPPED_BALL, 0},
        {"a free kick", 0, ON_FREE_KICK, 0},
        {"a throw-in", 1, ON_THROW_IN, 1},
        {"a corner", 0, ON_CORNER, 1},
        {"half-time", 1, ON_HALF_TIME, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv_match* m = &g_match;
        laws_fixture_init(m);
        keeper_release(m, c.released_by, 0);
        m->teams[c.released_by].control = 2;
        happen(m, c.event);
        laws_fixture_park(m);
        gather(m, c.keeper, MATE);
        keeper_meets_mate(m, c.keeper);
        EXPECT_EQ(m->holder_team, c.keeper);
        EXPECT_EQ(m->holder_player, 0);
        EXPECT_EQ(m->last_touch_team, c.keeper);
        EXPECT_EQ(m->last_touch_player, 0);
    }
}

TEST(Ball, HeldBallFollowsTheHolderAndCountsPossession)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_match_player* p = &m->teams[1].players[7];
    p->x = 300.0f;
    p->y = 500.0f;
    p->vx = 50.0f;
    p->face_x = 1.0f;
    p->face_y = 0.0f;
    m->holder_team = 1;
    m->holder_player = 7;
    m->ball_x = 300.0f;
    m->ball_y = 500.0f;
    for (int i = 0; i < 30; i++)
        zv_sim_ball_and_laws(m, 0.02f);
    EXPECT_EQ(m->holder_team, 1);
    EXPECT_NEAR(m->teams[1].possession_time, 0.6f, 1e-4f);
    EXPECT_GT(m->ball_x, 300.0f);   // kept just ahead of his feet
    EXPECT_EQ(m->ball_vx, 50.0f);
    EXPECT_EQ(m->ball_z, 0.0f);
}

TEST(Ball, HolderWhoLeftThePitchDropsTheBall)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_match_player* p = &m->teams[0].players[7];
    p->off_pitch = 1;
    p->x = 44.0f;
    p->y = 582.0f;
    m->holder_team = 0;
    m->holder_player = 7;
    m->ball_x = 394.0f;
    m->ball_y = 400.0f;
    zv_sim_ball_and_laws(m, 0.02f);
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_EQ(m->ball_x, 394.0f);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
}
