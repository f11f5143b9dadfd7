// shape_test.cpp -- defensive line depth, chaser, cover and marking assignments.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/shape.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

TEST(TeamShape, DefensiveLineDepths)
{
    struct Case {
        int direction;
        int tactic;
        int possession;     // the side holds the ball with slot 6
        float ball_y;
        float want_line;
    };
    const Case cases[] = {
        // Park the bus without the ball on the halfway line: minimum depth 88.2.
        {-1, 0, 0, 582.0f, 1072.0f - 88.2f},
        {+1, 0, 0, 582.0f, 92.0f + 88.2f},
        // Ball on the own goal line without possession: behind the goal line, clamped.
        {-1, 2, 0, 1072.0f, 1016.0f},
        {+1, 2, 0, 92.0f, 148.0f},
        // Pressure in possession with the ball at the far goal line: depth 0.53 x 980.
        {-1, 3, 1, 92.0f, 1072.0f - 519.4f},
        {+1, 3, 1, 1072.0f, 92.0f + 519.4f},
        // Balanced without the ball at the halfway line: l = -0.05, depth 0.16 x 980.
        {-1, 2, 0, 582.0f, 1072.0f - 156.8f},
    };
    for (const Case& c : cases) {
        ai_fixture_init(&g_match);
        zv_team* t = &g_match.teams[0];
        t->direction = c.direction;
        t->tactic = c.tactic;
        g_match.ball_y = c.ball_y;
        if (c.possession) {
            g_match.holder_team = 0;
            g_match.holder_player = 6;
        }
        zv_ai_team_shape(&g_match, 0, 0);
        EXPECT_NEAR(t->line_y, c.want_line, 0.01f) << "dir " << c.direction << " tactic " << c.tactic;
    }
}

// The line is keyed on each side's own direction: after the change of ends it must
// still stand goal-side of the ball, never in front of it.
TEST(TeamShape, LineNeverStandsInFrontOfTheBallForEitherSideOrEnd)
{
    for (int team = 0; team < 2; team++) {
        for (int dir = -1; dir <= 1; dir += 2) {
            for (int tactic = 0; tactic <= 4; tactic++) {
                for (float by = 100.0f; by <= 1064.0f; by += 24.0f) {
                    ai_fixture_init(&g_match);
                    zv_team* t = &g_match.teams[team];
                    t->direction = dir;
                    t->tactic = tactic;
                    g_match.ball_y = by;
                    g_match.holder_team = team ^ 1;
                    g_match.holder_player = 9;
                    zv_ai_team_shape(&g_match, team, 0);
                    float goal_side = (by - t->line_y) * (float)dir;  // distance behind the ball
                    int clamped = t->line_y == 148.0f || t->line_y == 1016.0f;
                    EXPECT_TRUE(goal_side >= 42.0f - 1e-3f || clamped)
                        << "team " << team << " dir " << dir << " ball " << by << " line " << t->line_y;
                    EXPECT_GE(t->line_y, 148.0f);
                    EXPECT_LE(t->line_y, 1016.0f);
                }
            }
        }
    }
}

TEST(TeamShape, NobodyAvailableGivesNoChaserOrCover)
{
    ai_fixture_init(&g_match);
    for (int s = 1; s <= 10; s++) {
        if (s % 2)
            g_match.teams[1].players[s].stagger_timer = 0.4f;
        else
            g_match.teams[1].players[s].knocked_timer = 0.4f;
    }
    g_match.teams[1].chaser_slot = 4;
    g_match.teams[1].cover_slot = 5;
    zv_ai_team_shape(&g_match, 1, 0);
    EXPECT_EQ(g_match.teams[1].chaser_slot, -1);
    EXPECT_EQ(g_match.teams[1].cover_slot, -1);
}

TEST(TeamShape, ChaserIsNearestAndKeepsTheJobAgainstACloseRival)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    g_match.ball_x = 394.0f;
    g_match.ball_y = 700.0f;
    t->players[6].x = 394.0f;
    t->players[6].y = 740.0f;   // 40 away
    t->players[7].x = 394.0f;
    t->players[7].y = 720.0f;   // 20 away, goal-side of the ball
    zv_ai_team_shape(&g_match, 0, 0);
    EXPECT_EQ(t->chaser_slot, 7);
    EXPECT_NE(t->cover_slot, 7);
    // The sitting chaser keeps the job against someone up to 26 units nearer.
    t->players[6].y = 715.0f;   // now 15 away, 7 is 20 away
    zv_ai_team_shape(&g_match, 0, 0);
    EXPECT_EQ(t->chaser_slot, 7);
}

TEST(TeamShape, HumanSideKeepsItsActivePlayerAsChaserAndNeverAsMarker)
{
    ai_fixture_init(&g_match);
    zv_team* t = &g_match.teams[0];
    // Opponents attack our goal at y 1072 with the ball deep in our half.
    g_match.ball_x = 394.0f;
    g_match.ball_y = 900.0f;
    g_match.holder_team = 1;
    g_match.holder_player = 9;
    zv_team* o = &g_match.teams[1];
    o->players[9].x = 394.0f;
    o->players[9].y = 900.0f;
    o->players[10].x = 330.0f;
    o->players[10].y = 960.0f;
    o->players[8].x = 470.0f;
    o->players[8].y = 950.0f;
    t->active_slot = 2;
    t->players[2].x = 394.0f;
    t->players[2].y = 960.0f;
    zv_ai_team_shape(&g_match, 0, 1);
    EXPECT_EQ(t->chaser_slot, 2);   // someone holds the ball: the user keeps the job
    int marked = 0;
    for (int s = 0; s < 11; s++) {
        EXPECT_NE(t->mark_target[s], 9) << "the holder is the chaser's business";
        if (t->mark_target[s] >= 0)
            marked++;
    }
    EXPECT_EQ(t->mark_target[2], -1);
    EXPECT_GT(marked, 0);
}

TEST(TeamShape, MarkingOnlyWithoutPossessionAndNearOwnGoal)
{
    struct Case {
        int holder_team;
        float ball_y;
        int want_marks;
    };
    const Case cases[] = {
        {1, 900.0f, 1},     // opponents have it 172 from our goal: marking
        {0, 900.0f, 0},     // we have it: no marking
        {1, 640.0f, 0},     // ball 432 away (44 %): no marking
    };
    for (const Case& c : cases) {
        ai_fixture_init(&g_match);
        zv_team* o = &g_match.teams[1];
        for (int s = 6; s <= 10; s++) {
            o->players[s].x = 200.0f + 40.0f * (float)s;
            o->players[s].y = 880.0f;
        }
        g_match.ball_y = c.ball_y;
        g_match.holder_team = c.holder_team;
        g_match.holder_player = c.holder_team == 0 ? 3 : 7;
        zv_ai_team_shape(&g_match, 0, 0);
        int marks = 0;
        for (int s = 0; s < 11; s++)
            marks += g_match.teams[0].mark_target[s] >= 0;
        if (c.want_marks) {
            EXPECT_GT(marks, 0);
        } else {
            EXPECT_EQ(marks, 0);
        }
        EXPECT_LE(marks, 3);
    }
}
