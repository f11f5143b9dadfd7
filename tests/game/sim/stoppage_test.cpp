// Stopping play: the call record and the scene, the stoppage's length and clock, the card, the
// player sent off, and the hand-over to the restart.
#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/match.h"
#include "game/sim/stoppage.h"
#include "tests/game/sim/laws_fixture.h"

// One match block is shared by every test here, so each case calls laws_fixture_init first to
// clear what the previous case left in it.
static zv_match g_match;

// Awards a fixed foul at (394, 500) with the restart to side 0. Kind 4 goes to a penalty and every
// other kind to a free kick. The tests below treat side 1 slot 5 as the offender and side 0 slot 6
// as the fouled player, and pass the card straight through.
static void call_foul(zv_match* m, int kind, int card)
{
    zv_sim_award_call(m, kind, kind == 4 ? ZV_STATE_PENALTY : ZV_STATE_FREE_KICK, 0, 394.0f,
                      500.0f, "FREE KICK", "FOUL CALLED!", "A.PLAYER5", 1, 5, 0, 6, card, 394.0f,
                      500.0f);
}

// A ball at 30 is pushed away with a new planar speed of 55 to 100 and a lift of at least 22. A
// ball at 50 keeps exactly the velocity it had.
TEST(Stoppage, SlowBallIsKnockedAwayAndAFastOneKeepsItsCourse)
{
    struct Case {
        float speed;
        bool knocked;
    } cases[] = {{30.0f, true}, {50.0f, false}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->ball_vx = c.speed;
        call_foul(m, 1, 0);
        // Only the planar speed is checked here; the lift is checked separately through ball_vz.
        float s = std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
        if (c.knocked) {
            EXPECT_GE(s, 55.0f);
            EXPECT_LE(s, 100.0f);
            EXPECT_GE(m->ball_vz, 22.0f);
        } else {
            EXPECT_EQ(m->ball_vx, c.speed);
            EXPECT_EQ(m->ball_vy, 0.0f);
        }
        EXPECT_EQ(m->state, ZV_STATE_STOPPAGE);
    }
}

// Kinds 6, 7 and 8 give a 1.55 s stoppage, and kinds 1 and 5 give 2.8 s.
TEST(Stoppage, LengthByCallAndTheClockRunsButHoldsAtTheEndOfTheHalf)
{
    struct Case {
        int kind;
        float length;
    } cases[] = {{6, 1.55f}, {7, 1.55f}, {8, 1.55f}, {1, 2.8f}, {5, 2.8f}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        // With one added minute and the clock at 45.5, the clock runs during the stoppage but
        // stops at 45.95.
        m->added_minutes = 1;
        m->clock = 45.5f;
        zv_sim_award_call(m, c.kind, ZV_STATE_THROW_IN, 0, 88.0f, 500.0f, "THROW IN", "THROW-IN",
                          "", -1, -1, -1, -1, 0, 88.0f, 500.0f);
        EXPECT_FLOAT_EQ(m->call_length, c.length);
        int frames = 0;
        // The 1000-frame cap keeps the loop finite if the state never leaves the stoppage.
        while (m->state == ZV_STATE_STOPPAGE && frames < 1000) {
            zv_sim_stoppage_update(m, 0.01f);
            frames++;
        }
        // The 0.011 slack allows one extra 0.01 s tick before the state changes.
        EXPECT_NEAR(frames * 0.01f, c.length, 0.011f) << "kind " << c.kind;
        EXPECT_FLOAT_EQ(m->clock, 45.95f);
    }
}

// Open play has already carried the clock past the 45.95 hold, and the update must leave it at
// 45.99 rather than clamp it down.
TEST(Stoppage, ClockPastTheHoldIsNeverTurnedBack)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->added_minutes = 1;
    m->clock = 45.99f;   // open play ran on past the hold before the whistle
    call_foul(m, 1, 0);
    zv_sim_stoppage_update(m, 0.02f);
    EXPECT_FLOAT_EQ(m->clock, 45.99f);
}

// A yellow card (card 1) is hidden when the call starts. It reappears about 0.65 s later, with a
// 3.2 s display timer and replay kind 3.
TEST(Stoppage, CardIsShownAfterThePauseAndHeldUp)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->ref_card = 1;   // the booking raised it; the call puts it down until the stoppage shows it
    call_foul(m, 2, 1);
    EXPECT_EQ(m->ref_card, 0);
    float t = 0.0f;
    // The 2 s cap ends the loop if the card never comes back up.
    while (m->ref_card == 0 && t < 2.0f) {
        zv_sim_stoppage_update(m, 0.01f);
        t += 0.01f;
    }
    EXPECT_NEAR(t, 0.65f, 0.025f);   // judged at the start of the tick
    EXPECT_EQ(m->ref_card, 1);
    EXPECT_FLOAT_EQ(m->ref_card_timer, 3.2f);
    EXPECT_EQ(m->call_replay_kind, 3);
}

// Calls of kind 3 and kind 4 both walk off a player who has been sent off. For the first 1.1 s he
// stands within one unit of the foul spot. By 2.6 s he has moved below x 380 and past y 500.
TEST(Stoppage, PlayerSentOffWalksOffInARedCardCallAndInAPenaltyCall)
{
    for (int kind : {3, 4}) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        zv_match_player* p = &m->teams[1].players[5];
        p->x = 394.0f;
        p->y = 500.0f;
        p->off_pitch = 1;
        p->red_kind = 2;
        call_foul(m, kind, 2);
        for (int i = 0; i < 110; i++)
            zv_sim_stoppage_update(m, 0.01f);
        EXPECT_NEAR(p->x, 394.0f, 1.0f) << "stands first, kind " << kind;
        for (int i = 0; i < 150; i++)
            zv_sim_stoppage_update(m, 0.01f);
        EXPECT_LT(p->x, 380.0f) << "then walks towards the halfway touchline, kind " << kind;
        EXPECT_GT(p->y, 500.0f);
    }
}

// The foul knocks the fouled player down for 1.9 s in a forward stagger. The offender is held
// still by a 2.6 s fall timer, and the call's banner text is shown.
TEST(Stoppage, FouledPlayerGoesDownAndOffenderStandsStill)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    call_foul(m, 1, 0);
    const zv_match_player* v = &m->teams[0].players[6];
    const zv_match_player* o = &m->teams[1].players[5];
    EXPECT_FLOAT_EQ(v->knocked_timer, 1.9f);
    EXPECT_EQ(v->pose, ZV_POSE_STAGGER);
    EXPECT_EQ(v->fall_forward, 2);
    EXPECT_FLOAT_EQ(o->fall_timer, 2.6f);
    EXPECT_STREQ(m->banner, "FOUL CALLED!");
}

// A corner call has no replay, so within 2 s the restart is set up. The state becomes the corner
// and call_kind goes back to 0. Side 0 then holds the ball at the restart spot x 90.
TEST(Stoppage, EndOfTheStoppageSetsUpTheRestartWhenThereIsNoReplay)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    zv_sim_award_call(m, 7, ZV_STATE_CORNER, 0, 90.0f, 98.0f, "CORNER KICK", "CORNER KICK",
                      "HOME TOWN", -1, -1, -1, -1, 0, 90.0f, 98.0f);
    for (int i = 0; i < 200 && m->state == ZV_STATE_STOPPAGE; i++)
        zv_sim_stoppage_update(m, 0.01f);
    EXPECT_EQ(m->state, ZV_STATE_CORNER);
    EXPECT_EQ(m->call_kind, 0);
    EXPECT_EQ(m->restart_team, 0);
    EXPECT_EQ(m->ball_x, 90.0f);
    EXPECT_EQ(m->holder_team, 0);
}
