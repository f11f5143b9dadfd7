// ESC on the match screen: the first press opens the pause menu in every state a match goes
// through, the scripted pauses and the player's own set pieces included, and holds the match
// still with the menu drawn over it; the next press resumes.
#include "tests/game/shell/shell_fixture.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/present/frame.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/restart_setup.h"

namespace {

enum : uint8_t { K_ESC = 0x01, K_ENTER = 0x1C, K_SPACE = 0x39 };

// What a paused match must keep: the clock, the ball and every state's own timer.
struct Held {
    int state;
    float clock, ball_x, ball_y, state_timer, walkout_timer, call_timer, replay_playhead,
        sub_notice_timer, celebration_timer, fk_power;

    explicit Held(const zv_match* m)
        : state(m->state), clock(m->clock), ball_x(m->ball_x), ball_y(m->ball_y),
          state_timer(m->state_timer), walkout_timer(m->walkout_timer),
          call_timer(m->call_timer), replay_playhead(m->replay_playhead),
          sub_notice_timer(m->sub_notice_timer), celebration_timer(m->celebration_timer),
          fk_power(m->fk_power)
    {
    }
    bool operator==(const Held&) const = default;
};

struct Pause : ShellTree {
    zv_shell* sh() { return zv_shell_get(); }
    zv_match* match() { return zv_shell_match(); }

    // A friendly of player 1 (home) against the computer, on its walk-out.
    void kick_off()
    {
        to_menu();
        press(K_ENTER);
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_MATCH);
        ASSERT_EQ(match()->state, ZV_STATE_WALKOUT);
        ASSERT_EQ(match()->teams[0].control, 0);
    }

    // One ESC pauses at once and holds the match through a second of frames with the pause
    // menu over the picture; the next ESC resumes.
    void expect_first_esc_pauses()
    {
        zv_match* m = match();
        ASSERT_EQ(sh()->paused, 0);
        Held before(m);
        press(K_ESC);
        EXPECT_EQ(sh()->paused, 1);
        run(60);
        f += 60;
        EXPECT_TRUE(Held(m) == before);
        EXPECT_EQ(sh()->screen, ZV_SCR_MATCH);
        std::vector<uint8_t> with(320 * 240), without(320 * 240);
        zv_rndr_match(with.data(), m, 1, 1.0f);
        zv_rndr_match(without.data(), m, 0, 1.0f);
        int panel = 0;
        for (int y = 68; y <= 170; y++)
            for (int x = 56; x <= 264; x++)
                panel += with[y * 320 + x] != without[y * 320 + x];
        EXPECT_GT(panel, 1000) << "the pause menu is drawn";
        press(K_ESC);
        EXPECT_EQ(sh()->paused, 0);
    }
};

// A whole friendly played without keys: at the first frame of each state it reaches, ESC.
// The stoppage's first frame lies inside the time a confirm may not skip it, and the free kick
// is the player's own, its aim panel up.
TEST_F(Pause, FirstEscPausesInEveryStateOfAPlayedMatch)
{
    const int states[] = {ZV_STATE_WALKOUT, ZV_STATE_KICKOFF,  ZV_STATE_PLAY,
                          ZV_STATE_STOPPAGE, ZV_STATE_CORNER,  ZV_STATE_GOAL_KICK,
                          ZV_STATE_GOAL,     ZV_STATE_REPLAY,  ZV_STATE_FREE_KICK,
                          ZV_STATE_THROW_IN, ZV_STATE_BREAK,   ZV_STATE_CELEBRATION};
    kick_off();
    zv_match* m = match();
    std::vector<int> paused_in;
    for (int frame = 0; frame < 60 * 600 && sh()->screen == ZV_SCR_MATCH; frame++) {
        for (int state : states) {
            if (m->state != state || std::find(paused_in.begin(), paused_in.end(), state) !=
                                         paused_in.end())
                continue;
            if (state == ZV_STATE_FREE_KICK && m->restart_team != 0)
                continue;
            SCOPED_TRACE(state);
            paused_in.push_back(state);
            expect_first_esc_pauses();
        }
        run(1);
        f++;
    }
    EXPECT_EQ(paused_in.size(), std::size(states));
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
}

// The states a match without keys may not reach, staged in open play for the player's side.
TEST_F(Pause, FirstEscPausesInTheStagedSetPiecesAndTheSubstitutionBoard)
{
    enum { PENALTY, OFFSIDE, THROW_IN, CORNER, CHARGING, SUB_BOARD };
    const struct { const char* name; int kind; int state; } cases[] = {
        {"penalty", PENALTY, ZV_STATE_PENALTY},
        {"offside free kick", OFFSIDE, ZV_STATE_OFFSIDE_FK},
        {"throw-in", THROW_IN, ZV_STATE_THROW_IN},
        {"corner", CORNER, ZV_STATE_CORNER},
        {"free kick with the power charging", CHARGING, ZV_STATE_FREE_KICK},
        {"substitution board", SUB_BOARD, ZV_STATE_SUB_PAUSE},
    };
    kick_off();
    zv_match* m = match();
    // The end the player's side attacks.
    int up = m->teams[0].direction < 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m->state = ZV_STATE_PLAY;
        switch (c.kind) {
        case PENALTY: zv_sim_setup_penalty(m, 0, 0); break;
        case OFFSIDE: zv_sim_setup_restart(m, ZV_STATE_OFFSIDE_FK, 0, 394, 600, "OFFSIDE"); break;
        case THROW_IN: zv_sim_setup_restart(m, ZV_STATE_THROW_IN, 0, 88, 500, "THROW-IN"); break;
        case CORNER: zv_sim_setup_restart(m, ZV_STATE_CORNER, 0, 88, up ? 96 : 1068, "CORNER"); break;
        case CHARGING: {
            zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, 394, up ? 330 : 834, "FREE KICK");
            ASSERT_EQ(m->fk_direct, 1);
            // Fire down and held: the power bar fills.
            headless_script_key(base + (uint32_t)f, K_SPACE);
            run_to(f + 2);
            f += 3;
            ASSERT_EQ(m->fk_stage, 1);
            break;
        }
        default:
            m->state = ZV_STATE_SUB_PAUSE;
            m->sub_notice_count = 1;
            m->sub_notice_timer = 2.2f;
            m->sub_return_state = ZV_STATE_PLAY;
            break;
        }
        ASSERT_EQ(m->state, c.state);
        expect_first_esc_pauses();
        if (c.kind == CHARGING) {
            headless_script_key(base + (uint32_t)f, K_SPACE | 0x80);
            run_to(f);
            f++;
        }
    }
}

// At the referee's pending decision ESC leaves the decision menu up: it does not pause.
TEST_F(Pause, EscAtTheRefereesPendingDecisionDoesNotPause)
{
    kick_off();
    zv_match* m = match();
    m->referee_mode = 1;
    m->state = ZV_STATE_WHISTLE;
    press(K_ESC);
    EXPECT_EQ(sh()->paused, 0);
    EXPECT_EQ(m->state, ZV_STATE_WHISTLE);
}

} // namespace
