// open_play_test.cpp -- both computer sides playing through the per-frame update: the
// open-play AI keeps every player and the ball finite and on the pitch, keeps its
// assignments valid, and the match produces shots.
#include <cmath>

#include <gtest/gtest.h>

#include "game/sim/update.h"
#include "tests/game/sim/ai_fixture.h"

static zv_match g_match;

static bool finite_player(const zv_match_player* p)
{
    return std::isfinite(p->x) && std::isfinite(p->y) && std::isfinite(p->vx) && std::isfinite(p->vy) &&
           std::isfinite(p->z) && std::isfinite(p->face_x) && std::isfinite(p->face_y);
}

TEST(OpenPlay, TwoComputerSidesKeepEverythingValid)
{
    ai_fixture_init(&g_match);
    g_match.clock = 0.2f;
    g_match.opt_replays = 0;
    int shots_seen = 0;
    int bad = 0;
    for (int frame = 0; frame < 12000 && bad == 0; frame++) {
        zv_sim_update(&g_match, nullptr, nullptr, 0.02f);
        if (g_match.state == ZV_STATE_OVER)
            break;
        // Skip the pauses: the restart and stoppage states are not the open-play AI's.
        if (g_match.state != ZV_STATE_PLAY)
            continue;
        if (!std::isfinite(g_match.ball_x) || !std::isfinite(g_match.ball_y) || !std::isfinite(g_match.ball_z))
            bad++;
        for (int team = 0; team < 2; team++) {
            const zv_team* t = &g_match.teams[team];
            if (!(t->chaser_slot == -1 || (t->chaser_slot >= 1 && t->chaser_slot <= 10)))
                bad++;
            if (!(t->cover_slot == -1 || (t->cover_slot >= 1 && t->cover_slot <= 10)))
                bad++;
            if (t->chaser_slot >= 1 && t->chaser_slot == t->cover_slot)
                bad++;
            if (!(t->line_y >= 148.0f && t->line_y <= 1016.0f))
                bad++;
            for (int s = 0; s < 11; s++) {
                const zv_match_player* p = &t->players[s];
                if (p->off_pitch)
                    continue;
                if (!finite_player(p) || p->x < 72.0f || p->x > 716.0f || p->y < 82.0f || p->y > 1082.0f)
                    bad++;
                if (!(p->condition >= 0.0f && p->condition <= 1.0f))
                    bad++;
                if (t->mark_target[s] < -1 || t->mark_target[s] > 10)
                    bad++;
            }
        }
        shots_seen = g_match.teams[0].shots + g_match.teams[1].shots;
    }
    EXPECT_EQ(bad, 0) << "at clock " << g_match.clock << " state " << g_match.state;
    EXPECT_GT(shots_seen, 0);
}
