// idle_side_test.cpp -- a side a person plays and then leaves alone: whole friendlies in rain
// with the home pad neutral never stand still around the home goalkeeper's hands, and a quick
// tap of fire while he holds the ball throws it once, with no own goal after it. More generally,
// no spell of open play keeps the ball still with the home side while nobody comes to take it.
#include <cmath>
#include <cstdio>

#include <gtest/gtest.h>

#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/update.h"
#include "tests/game/sim/world_fixture.h"

namespace {

const float FRAME_DT = 1092.0f / 65536.0f;     // the engine's 60 Hz frame time in 16.16
const int FRAME_LIMIT = 60 * 60 * 12;           // a 3-minute match is over long before this
const int MATCHES = 20;
const float CHAIN_GAP = 1.0f;                   // holds closer than this make one chain
const int TAP_WATCH = 120;                      // frames watched after a tap: 2 s
const float STALL_RADIUS = 60.0f;               // a ball that stays within this has not moved on

struct idle_figures {
    float longest_chain;        // seconds of play
    int long_chains;            // matches holding a chain of 20 s of play or more
    float longest_stall;        // seconds of play the away side never held a ball that stayed put
    int long_stalls;            // matches holding such a stall of 20 s of play or more
    int unfinished;
    int taps;
    int own_goals_after_tap;
};

zv_match g_match;

int home_keeper_holds(const zv_match* m)
{
    return m->holder_team == 0 && m->holder_player == 0;
}

// One 3-minute friendly in rain, the home side played by a person who leaves the pad alone.
// With `tap`, fire is pressed and released within one frame once per spell in which the home
// keeper has held the ball for a second.
void play_idle_friendly(int k, int tap, idle_figures* f)
{
    zv_match* m = &g_match;
    int home = k & 1;
    zv_sim_init(m, builtin_world(), home, 1 - home, 0, 1, 0, 2, 3, 0);
    zv_sim_set_conditions(m, 1, 15 + k % 6, 0);
    m->opt_replays = 0;

    const zv_pad_input idle = {};
    zv_pad_input quick = {};
    quick.fire_pressed = 1;
    quick.fire_released = 1;

    float longest = 0.0f, chain = 0.0f, gap = 0.0f;
    int in_chain = 0, tapped = 0, watch = 0, goals_before = 0;
    // A stall: the ball never held by the away side and never farther than STALL_RADIUS from
    // where the spell began. It catches the keeper-hold chain and an idle carrier left alone.
    float stall = 0.0f, longest_stall = 0.0f, stall_x = 0.0f, stall_y = 0.0f;
    int in_stall = 0;
    int frames = 0;
    for (; m->state != ZV_STATE_OVER && frames < FRAME_LIMIT; frames++) {
        int holds = m->state == ZV_STATE_PLAY && home_keeper_holds(m);
        const zv_pad_input* pad = &idle;
        if (!holds) {
            tapped = 0;
        } else if (tap && !tapped && m->teams[0].players[0].hold_time >= 1.0f) {
            pad = &quick;
            tapped = 1;
            f->taps++;
            watch = TAP_WATCH;
            goals_before = m->goal_count;
        }
        if (m->state == ZV_STATE_PLAY) {
            float moved = std::hypot(m->ball_x - stall_x, m->ball_y - stall_y);
            if (!in_stall || m->holder_team == 1 || moved > STALL_RADIUS) {
                in_stall = m->holder_team != 1;
                stall = 0.0f;
                stall_x = m->ball_x;
                stall_y = m->ball_y;
            } else {
                stall += FRAME_DT;
                if (stall > longest_stall)
                    longest_stall = stall;
            }
            if (holds) {
                if (!in_chain)
                    chain = 0.0f;
                in_chain = 1;
                gap = 0.0f;
                chain += FRAME_DT;
            } else if (in_chain) {
                gap += FRAME_DT;
                chain += FRAME_DT;
                if (gap >= CHAIN_GAP) {
                    in_chain = 0;
                    if (chain - gap > longest)
                        longest = chain - gap;
                }
            }
        }
        zv_sim_update(m, pad, nullptr, FRAME_DT);
        if (watch > 0) {
            watch--;
            for (int g = goals_before; g < m->goal_count; g++)
                if (m->goals[g].team == 1 && m->goals[g].own_goal)
                    f->own_goals_after_tap++;
            goals_before = m->goal_count;
        }
    }
    if (in_chain && chain - gap > longest)
        longest = chain - gap;
    if (longest > f->longest_chain)
        f->longest_chain = longest;
    if (longest >= 20.0f)
        f->long_chains++;
    if (longest_stall > f->longest_stall)
        f->longest_stall = longest_stall;
    if (longest_stall >= 20.0f)
        f->long_stalls++;
    if (m->state != ZV_STATE_OVER)
        f->unfinished++;
}

} // namespace

TEST(IdleSide, TheHomeKeeperNeverHoldsTheMatchStillAndATapThrowsOnce)
{
    idle_figures idle = {}, taps = {};
    for (int k = 0; k < MATCHES; k++)
        play_idle_friendly(k, 0, &idle);
    for (int k = 0; k < MATCHES; k++)
        play_idle_friendly(k, 1, &taps);
    std::printf("idle side: longest chain of keeper holds %.1f s, %d of %d matches with one of "
                "20 s or more; longest stall %.1f s, %d matches with one of 20 s or more; "
                "%d one-frame taps, %d own goals within 2 s of one\n",
                (double)idle.longest_chain, idle.long_chains, MATCHES,
                (double)idle.longest_stall, idle.long_stalls, taps.taps,
                taps.own_goals_after_tap);
    EXPECT_EQ(idle.unfinished + taps.unfinished, 0);
    EXPECT_EQ(idle.long_chains, 0) << "longest chain " << idle.longest_chain << " s";
    EXPECT_EQ(idle.long_stalls, 0) << "longest stall " << idle.longest_stall << " s";
    EXPECT_GT(taps.taps, 0);
    EXPECT_EQ(taps.own_goals_after_tap, 0) << "after " << taps.taps << " taps";
}
