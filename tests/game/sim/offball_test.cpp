// offball_test.cpp -- open play without the ball: pressing, the retreat, keeping
// onside, the spread of a side short of men and the receiver's run.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/offball.h"
#include "tests/game/sim/ai_fixture.h"

// Static storage for the large match struct; each test rebuilds it with ai_fixture_init before
// use.
static zv_match g_match;

// Home slot 6 presses away slot 9, who holds the ball 20 units away; counts slides.
static int press_tackles(int booked, int attempts)
{
    int tackles = 0;
    for (int i = 0; i < attempts; i++) {
        // Re-initialising on every attempt makes the attempts independent draws of the slide
        // decision.
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->chaser_slot = 6;
        zv_match_player* p = &t->players[6];
        p->x = 394.0f;
        p->y = 620.0f;
        p->yellow_cards = (uint8_t)booked;
        p->run_timer = 5.0f;
        zv_match_player* h = &g_match.teams[1].players[9];
        h->x = 394.0f;
        h->y = 600.0f;
        g_match.holder_team = 1;
        g_match.holder_player = 9;
        g_match.ball_x = h->x;
        g_match.ball_y = h->y;
        zv_ai_outfield_player(&g_match, 0, 6, 0, 0.05f);
        if (p->lunge_timer > 0.0f) {
            tackles++;
            // Each slide must cost exactly 0.028 condition from a full 1.0.
            EXPECT_FLOAT_EQ(p->condition, 1.0f - 0.028f);
        }
    }
    return tackles;
}

TEST(OffBall, BookedPresserTacklesFarLessOften)
{
    // 0.28 x (0.55 + 0.62) per second at 0.05 s: about 0.0164 a frame.
    int clean = press_tackles(0, 20000);
    // Over 20000 frames the stated rate gives about 328 clean slides, so 230 to 430 bounds the
    // count. A single yellow card must cut it below a quarter of the clean count.
    int booked = press_tackles(1, 20000);
    EXPECT_GT(clean, 230);
    EXPECT_LT(clean, 430);
    EXPECT_LT(booked, clean / 4);
}

TEST(OffBall, HumanSidesPresserNeverSlides)
{
    ai_fixture_init(&g_match);
    int tackles = 0;
    for (int i = 0; i < 5000; i++) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->chaser_slot = 6;
        // The active slot is set to 2, and the fourth argument below is 1 rather than 0. Under
        // these settings 5000 attempts must produce no slide at all.
        t->active_slot = 2;
        zv_match_player* p = &t->players[6];
        p->x = 394.0f;
        p->y = 620.0f;
        g_match.teams[1].players[9].x = 394.0f;
        g_match.teams[1].players[9].y = 600.0f;
        g_match.holder_team = 1;
        g_match.holder_player = 9;
        zv_ai_outfield_player(&g_match, 0, 6, 1, 0.05f);
        tackles += p->lunge_timer > 0.0f;
    }
    EXPECT_EQ(tackles, 0);
}

TEST(OffBall, ParkedSideRetreatsWhileTheirKeeperHolds)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];     // attacks towards y 92
    t->tactic = 0;
    for (int s = 1; s <= 10; s++) {
        t->players[s].y = 120.0f;
        t->players[s].x = 100.0f + 55.0f * (float)s;
    }
    zv_match_player* gk = &g_match.teams[1].players[0];
    g_match.holder_team = 1;
    g_match.holder_player = 0;
    g_match.ball_x = gk->x;
    g_match.ball_y = gk->y;
    // 400 frames of 0.05 s is 20 s of the away keeper holding the ball. Every outfielder must end
    // at y 212 or more.
    for (int f = 0; f < 400; f++)
        for (int s = 1; s <= 10; s++)
            zv_ai_outfield_player(&g_match, 0, s, 0, 0.05f);
    for (int s = 1; s <= 10; s++)
        EXPECT_GE(t->players[s].y, 92.0f + 150.0f - 30.0f) << "slot " << s;
}

// Where home forward slot 9 settles when his side has the ball and the opponents'
// second-last player stands on y 300.
static float settled_forward_y(int skill5)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    zv_team* o = &g_match.teams[1];
    for (int s = 1; s <= 10; s++) {
        o->players[s].x = 120.0f + 50.0f * (float)s;
        // Slots 1 and 2 stand at y 300 and the rest deeper at 700, with the keeper at 100, so the
        // second-last opponent is on y 300.
        o->players[s].y = s <= 2 ? 300.0f : 700.0f;
        t->players[s].x = 120.0f + 50.0f * (float)s;
        t->players[s].y = 800.0f;
    }
    o->players[0].y = 100.0f;
    zv_match_player* f = &t->players[9];
    f->run_type = 0;
    f->run_timer = 1000.0f;
    f->skills[4] = (uint8_t)skill5;
    f->x = 394.0f;
    f->y = 400.0f;
    g_match.holder_team = 0;
    g_match.holder_player = 6;
    g_match.ball_x = t->players[6].x;
    g_match.ball_y = t->players[6].y;
    // 300 frames of 0.05 s (15 s) with a long run_timer, so the forward settles on his line before
    // returning.
    for (int i = 0; i < 300; i++)
        zv_ai_outfield_player(&g_match, 0, 9, 0, 0.05f);
    return f->y;
}

TEST(OffBall, ForwardPlaysOnTheLastDefenderBySkill)
{
    // Skill 5 of 4 strays 4 beyond the line; skill 5 of 5 waits 2.5 onside.
    float stray = settled_forward_y(4);
    float onside = settled_forward_y(5);
    // Skill 4 settles about 4 units past 300 toward y 92, while skill 5 waits about 2.5 units
    // short of it and must never be more than 3 past.
    EXPECT_NEAR(stray, 296.0f, 5.5f);
    EXPECT_NEAR(onside, 302.5f, 5.5f);
    EXPECT_GE(onside, 297.0f);
}

TEST(OffBall, ShortHandedRoleSpreadsAcrossTheWidth)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    // 4-4-2: defenders are slots 1..4.
    EXPECT_FLOAT_EQ(zv_ai_spread_x(t, 3), t->players[3].anchor_x);
    // With slot 2 gone, the three remaining defenders 1, 3 and 4 spread to 0.18, 0.5 and 0.82
    // instead of their anchors.
    t->sent_off_count = 1;
    t->players[2].off_pitch = 1;
    EXPECT_FLOAT_EQ(zv_ai_spread_x(t, 1), 0.18f);
    EXPECT_FLOAT_EQ(zv_ai_spread_x(t, 3), 0.5f);
    EXPECT_FLOAT_EQ(zv_ai_spread_x(t, 4), 0.82f);
    EXPECT_FLOAT_EQ(zv_ai_spread_x(t, 6), t->players[6].anchor_x);   // midfield is complete
    t->sent_off_count = 3;
    t->players[1].off_pitch = 1;
    t->players[4].off_pitch = 1;
    // With slots 1 and 2 also gone, slot 3 is alone in the line and takes the middle, 0.5.
    EXPECT_FLOAT_EQ(zv_ai_spread_x(t, 3), 0.5f);
}

TEST(OffBall, ReceiverNeverSlowsBeforeTheBall)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    zv_match_player* r = &t->players[7];
    // Sprint speed for skill 4: 68 + 7.6 x 4 = 98.4. He already runs at it toward a ball 10 units
    // ahead.
    float sprint = 68.0f + 7.6f * 4.0f;
    r->x = 394.0f;
    r->y = 500.0f;
    r->vx = 0.0f;
    r->vy = -sprint;
    r->face_y = -1.0f;
    g_match.ball_x = 394.0f;
    g_match.ball_y = 490.0f;
    g_match.pass_team = 0;
    g_match.pass_receiver = 7;
    g_match.pass_timer = 0.5f;
    g_match.pass_x = 394.0f;
    g_match.pass_y = 490.0f;
    // One 0.02 s step with the pass still 0.5 s out must leave his speed at the full sprint.
    zv_ai_outfield_player(&g_match, 0, 7, 0, 0.02f);
    EXPECT_NEAR(std::sqrt(r->vx * r->vx + r->vy * r->vy), sprint, 0.01f);
}

TEST(OffBall, OffsideLineIsTheSecondLastOpponent)
{
    ai_fixture_init(&g_match);
    zv_team* o = &g_match.teams[1];     // defends y 92
    for (int s = 0; s <= 10; s++)
        o->players[s].y = 500.0f + (float)s;
    o->players[0].y = 95.0f;
    o->players[4].y = 210.0f;
    // Keeper at 95 and slot 4 at 210 are the two deepest, so the line is 210.
    EXPECT_FLOAT_EQ(zv_ai_offside_line(&g_match, 0), 210.0f);
    for (int s = 1; s <= 10; s++)
        o->players[s].off_pitch = 1;
    // With only the keeper left there is no second-last outfielder, and the line falls back to
    // 582, the y the halfway-line assistant test also expects.
    EXPECT_FLOAT_EQ(zv_ai_offside_line(&g_match, 0), 582.0f);
}
