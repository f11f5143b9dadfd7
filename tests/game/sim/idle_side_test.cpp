// idle_side_test.cpp -- a side a person plays and then leaves alone: whole friendlies in rain
// with the home pad neutral never stand still around the home goalkeeper's hands, and a quick
// tap of fire while he holds the ball throws it once, with no own goal after it. More generally,
// no spell of open play keeps the ball still with the home side while nobody comes to take it.
// Over those friendlies and a hundred computer matches, a keeper who reaches a ball his
// team-mate holds takes it into his hands, unless the team-mate has it straight from that
// keeper's own throw, kick from his hands or goal kick.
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
const int COMPUTER_MATCHES = 100;
const float CHAIN_GAP = 1.0f;                   // holds closer than this make one chain
const int TAP_WATCH = 120;                      // frames watched after a tap: 2 s
const float STALL_RADIUS = 60.0f;               // a ball that stays within this has not moved on

// A keeper's touches on a ball his team-mate holds, by where the team-mate had it from:
// [0] anywhere else, [1] straight from this keeper's release.
struct mate_ball_touches {
    int taken[2];               // into his hands
    int played[2];              // played on, out of his hands
};

// Follows, frame by frame, where the ball a team-mate holds came from, and what his keeper
// does when he reaches it.
struct mate_ball_watch {
    int flight_team;            // the ball left this side's keeper and nobody has touched it since
    int first_team, first_slot; // the outfield player whose first touch after that it was, still holding it
    // The frame before
    int state, holder_team, holder_player, restart_team, restart_taker;
    float mate_kick_timer;
};

struct idle_figures {
    float longest_chain;        // seconds of play
    int long_chains;            // matches holding a chain of 20 s of play or more
    float longest_stall;        // seconds of play the away side never held a ball that stayed put
    int long_stalls;            // matches holding such a stall of 20 s of play or more
    int unfinished;
    int taps;
    int own_goals_after_tap;
    int conceded;               // by the idle home side
    int own_goals;              // of those, scored by the idle side itself
    mate_ball_touches touches;
};

zv_match g_match;

int home_keeper_holds(const zv_match* m)
{
    return m->holder_team == 0 && m->holder_player == 0;
}

void mate_watch_start(mate_ball_watch* w)
{
    *w = {};
    w->flight_team = w->first_team = -1;
}

void mate_watch_before(mate_ball_watch* w, const zv_match* m)
{
    w->state = m->state;
    w->holder_team = m->holder_team;
    w->holder_player = m->holder_player;
    w->restart_team = m->restart_team;
    w->restart_taker = m->restart_taker;
    w->mate_kick_timer = 0.0f;
    if (m->holder_team >= 0 && m->holder_player >= 1)
        w->mate_kick_timer = m->teams[m->holder_team].players[m->holder_player].kick_timer;
}

void mate_watch_after(mate_ball_watch* w, const zv_match* m, mate_ball_touches* c)
{
    int play = m->state == ZV_STATE_PLAY;
    int t = w->holder_team;
    // The keeper met the team-mate's ball when the team-mate did not kick it away this frame.
    if (w->state == ZV_STATE_PLAY && t >= 0 && w->holder_player >= 1 &&
        m->teams[t].players[w->holder_player].kick_timer <= w->mate_kick_timer) {
        int from_release = w->first_team == t && w->first_slot == w->holder_player;
        if (m->holder_team == t && m->holder_player == 0)
            c->taken[from_release]++;
        else if (m->holder_team < 0 && m->last_touch_team == t && m->last_touch_player == 0)
            c->played[from_release]++;
    }

    int released = -1;
    if (w->state == ZV_STATE_PLAY && t >= 0 && w->holder_player == 0 &&
        !(m->holder_team == t && m->holder_player == 0))
        released = t;
    if (w->state == ZV_STATE_GOAL_KICK && w->restart_taker == 0 && play)
        released = w->restart_team;
    if (!play) {
        w->flight_team = w->first_team = -1;
        return;
    }
    if (released >= 0) {
        w->flight_team = released;
        w->first_team = -1;
    }
    int lt = m->last_touch_team, lp = m->last_touch_player;
    if (w->flight_team >= 0) {
        if (m->holder_team == w->flight_team && m->holder_player >= 1 && lt == m->holder_team &&
            lp == m->holder_player) {
            w->first_team = m->holder_team;
            w->first_slot = m->holder_player;
            w->flight_team = -1;
        } else if (!(m->holder_team < 0 && lt == w->flight_team && lp == 0)) {
            w->flight_team = -1;
        }
    } else if (w->first_team >= 0 &&
               !(m->holder_team == w->first_team && m->holder_player == w->first_slot)) {
        w->first_team = -1;
    }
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
    mate_ball_watch mw;
    mate_watch_start(&mw);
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
        mate_watch_before(&mw, m);
        zv_sim_update(m, pad, nullptr, FRAME_DT);
        mate_watch_after(&mw, m, &f->touches);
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
    f->conceded += m->teams[1].goals;
    for (int g = 0; g < m->goal_count; g++)
        if (m->goals[g].team == 1 && m->goals[g].own_goal)
            f->own_goals++;
}

// One 3-minute match the computer plays on both sides; the weather, the kick-off hour and the
// formations change with k.
void play_computer_match(int k, mate_ball_touches* c)
{
    zv_match* m = &g_match;
    zv_sim_init(m, builtin_world(), k & 1, 1 - (k & 1), k % 5, (k / 5) % 5, 2, 2, 3, 0);
    zv_sim_set_conditions(m, k % 4, 12 + k % 10, 0);
    m->opt_replays = 0;
    mate_ball_watch mw;
    mate_watch_start(&mw);
    for (int frames = 0; m->state != ZV_STATE_OVER && frames < FRAME_LIMIT; frames++) {
        mate_watch_before(&mw, m);
        zv_sim_update(m, nullptr, nullptr, FRAME_DT);
        mate_watch_after(&mw, m, c);
    }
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
                "%d one-frame taps, %d own goals within 2 s of one; the idle side conceded %d "
                "(%d own goals), with taps %d (%d own goals)\n",
                (double)idle.longest_chain, idle.long_chains, MATCHES,
                (double)idle.longest_stall, idle.long_stalls, taps.taps,
                taps.own_goals_after_tap, idle.conceded, idle.own_goals, taps.conceded,
                taps.own_goals);
    EXPECT_EQ(idle.unfinished + taps.unfinished, 0);
    EXPECT_EQ(idle.long_chains, 0) << "longest chain " << idle.longest_chain << " s";
    EXPECT_EQ(idle.long_stalls, 0) << "longest stall " << idle.longest_stall << " s";
    EXPECT_GT(taps.taps, 0);
    EXPECT_EQ(taps.own_goals_after_tap, 0) << "after " << taps.taps << " taps";
}

TEST(IdleSide, AKeeperTakesATeamMatesBallIntoHisHandsUnlessItIsHisOwnReleaseStillWithItsTaker)
{
    mate_ball_touches computer = {};
    for (int k = 0; k < COMPUTER_MATCHES; k++)
        play_computer_match(k, &computer);
    idle_figures idle = {};
    for (int k = 0; k < MATCHES; k++)
        play_idle_friendly(k, 0, &idle);
    std::printf("keeper on a team-mate's ball, %d computer matches: taken %d, played on %d; "
                "from his own release: taken %d, played on %d\n",
                COMPUTER_MATCHES, computer.taken[0], computer.played[0], computer.taken[1],
                computer.played[1]);
    std::printf("keeper on a team-mate's ball, %d idle friendlies: taken %d, played on %d; "
                "from his own release: taken %d, played on %d\n",
                MATCHES, idle.touches.taken[0], idle.touches.played[0], idle.touches.taken[1],
                idle.touches.played[1]);
    EXPECT_EQ(computer.played[0] + idle.touches.played[0], 0);
    EXPECT_GT(computer.taken[0] + idle.touches.taken[0], 0);
    EXPECT_EQ(computer.taken[1] + idle.touches.taken[1], 0);
}
