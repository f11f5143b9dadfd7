// ESC on the match screen. In play the first press opens the pause menu and holds the match
// still with the menu drawn over it; the next press resumes. In the scripted states (walk-out,
// stoppage, replay, substitution board, end celebration) it skips the state as confirm does,
// the walk-out and the stoppage only once their first 0.35 s are over, and never pauses.
#include "tests/game/shell/shell_fixture.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "game/present/frame.h"
#include "game/present/highlight.h"
#include "game/shell/pickers.h"
#include "game/sim/fulltime.h"
#include "game/sim/incident_replay.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/replay.h"
#include "game/sim/restart_setup.h"
#include "game/sim/stoppage.h"
#include "game/sim/subs.h"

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

    // A friendly of player 1 (home) against the computer's other club of the built-in world,
    // on its walk-out.
    void kick_off()
    {
        to_menu();
        press(K_ENTER);
        zv_picker_set_club(zv_picker_away(), 1);
        ASSERT_NE(zv_picker_away()->club, zv_picker_home()->club);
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

    void fresh_match();
    void stage(int kind);
};

// A whole friendly played without keys (but ENTER for a forced substitution): at the first frame
// of each state it reaches, ESC. Each state of play pauses on it; no scripted state does (the
// walk-out's and the stoppage's first frame lie inside the time ESC may not skip them, the
// replay and the celebration end on it). The free kick is the player's own, its aim panel up.
TEST_F(Pause, FirstEscPausesInPlayAndNeverInTheScriptedStatesOfAPlayedMatch)
{
    const int play[] = {ZV_STATE_KICKOFF, ZV_STATE_PLAY,      ZV_STATE_CORNER,
                        ZV_STATE_GOAL_KICK, ZV_STATE_GOAL,    ZV_STATE_FREE_KICK,
                        ZV_STATE_THROW_IN, ZV_STATE_BREAK};
    const int scripted[] = {ZV_STATE_WALKOUT, ZV_STATE_STOPPAGE, ZV_STATE_REPLAY,
                            ZV_STATE_CELEBRATION};
    kick_off();
    zv_match* m = match();
    std::vector<int> seen;
    auto first_time = [&](int state) {
        if (m->state != state || std::find(seen.begin(), seen.end(), state) != seen.end())
            return false;
        seen.push_back(state);
        return true;
    };
    for (int frame = 0; frame < 60 * 600 && sh()->screen == ZV_SCR_MATCH; frame++) {
        // A severe injury on the player's side waits for his pick: the first man on the bench.
        if (sh()->sub_open) {
            press(K_ENTER);
            continue;
        }
        for (int state : play) {
            if (state == ZV_STATE_FREE_KICK && m->state == state && m->restart_team != 0)
                continue;
            if (!first_time(state))
                continue;
            SCOPED_TRACE(state);
            expect_first_esc_pauses();
        }
        for (int state : scripted) {
            if (!first_time(state))
                continue;
            SCOPED_TRACE(state);
            press(K_ESC);
            EXPECT_EQ(sh()->paused, 0);
        }
        run(1);
        f++;
    }
    EXPECT_EQ(seen.size(), std::size(play) + std::size(scripted));
    EXPECT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
}

// The set pieces a match without keys may not reach, staged in open play for the player's side.
TEST_F(Pause, FirstEscPausesInTheStagedSetPieces)
{
    enum { PENALTY, OFFSIDE, THROW_IN, CORNER, CHARGING };
    const struct { const char* name; int kind; int state; } cases[] = {
        {"penalty", PENALTY, ZV_STATE_PENALTY},
        {"offside free kick", OFFSIDE, ZV_STATE_OFFSIDE_FK},
        {"throw-in", THROW_IN, ZV_STATE_THROW_IN},
        {"corner", CORNER, ZV_STATE_CORNER},
        {"free kick with the power charging", CHARGING, ZV_STATE_FREE_KICK},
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
        default: {
            zv_sim_setup_restart(m, ZV_STATE_FREE_KICK, 0, 394, up ? 330 : 834, "FREE KICK");
            ASSERT_EQ(m->fk_direct, 1);
            // Fire down and held: the power bar fills.
            headless_script_key(base + (uint32_t)f, K_SPACE);
            run_to(f + 2);
            f += 3;
            ASSERT_EQ(m->fk_stage, 1);
            break;
        }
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

// A new friendly at the first frame of its walk-out; the first one by the menus, each next one
// as the full-time report's rematch.
void Pause::fresh_match()
{
    if (!booted) {
        ASSERT_NO_FATAL_FAILURE(kick_off());
    } else {
        sh()->screen = ZV_SCR_FULL_TIME;
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_MATCH);
        ASSERT_EQ(match()->state, ZV_STATE_WALKOUT);
    }
    match()->walkout_timer = match()->walkout_length;
}

// A scripted state entered the way the match enters it.
void Pause::stage(int kind)
{
    zv_match* m = match();
    if (kind == ZV_STATE_WALKOUT)
        return;
    m->state = ZV_STATE_PLAY;
    switch (kind) {
    case ZV_STATE_STOPPAGE:
        // A foul in midfield: no replay follows, the free kick is taken at once.
        zv_sim_award_call(m, 1, ZV_STATE_FREE_KICK, 0, 394, 600, "FREE KICK", "FOUL!", "", 1, 5,
                          0, 5, 0, 394, 600);
        break;
    case ZV_STATE_REPLAY:
        // A booking, replayed from the frames recorded before it.
        for (int k = 0; k < 60; k++)
            zv_replay_capture_frame(m);
        m->opt_replays = 1;
        zv_sim_award_call(m, 2, ZV_STATE_FREE_KICK, 0, 394, 600, "FREE KICK", "YELLOW CARD!", "",
                          1, 5, 0, 5, 1, 394, 600);
        zv_sim_incident_replay(m);
        break;
    case ZV_STATE_SUB_PAUSE: {
        zv_team* home = &m->teams[0];
        home->sub_queue[0][0] = 5;
        home->sub_queue[0][1] = 0;
        home->sub_queue_count = 1;
        ASSERT_EQ(zv_sim_run_sub_plan(m, ZV_STATE_PLAY), 1);
        break;
    }
    default:
        m->teams[0].goals = 1;
        m->teams[1].goals = 0;
        zv_sim_full_time(m, "FULL TIME");
        break;
    }
    ASSERT_EQ(m->state, kind);
}

// ESC in each scripted state, inside its first 0.35 s and after them. The replay, the
// substitution board and the celebration end on it at any time, the walk-out and the stoppage
// only after that first moment; before it the state runs on. The pause menu never opens.
TEST_F(Pause, EscSkipsTheScriptedStatesAfterTheirFirstMomentAndNeverPauses)
{
    const struct {
        const char* name;
        int state;
        float after;   // seconds of the state before the frame with ESC
        int then;      // the state after that frame
        int screen;
    } cases[] = {
        {"walk-out, first moment", ZV_STATE_WALKOUT, 0.3f, ZV_STATE_WALKOUT, ZV_SCR_MATCH},
        {"walk-out, later", ZV_STATE_WALKOUT, 0.4f, ZV_STATE_KICKOFF, ZV_SCR_MATCH},
        {"stoppage, first moment", ZV_STATE_STOPPAGE, 0.3f, ZV_STATE_STOPPAGE, ZV_SCR_MATCH},
        {"stoppage, later", ZV_STATE_STOPPAGE, 0.4f, ZV_STATE_FREE_KICK, ZV_SCR_MATCH},
        {"replay, first moment", ZV_STATE_REPLAY, 0.3f, ZV_STATE_FREE_KICK, ZV_SCR_MATCH},
        {"replay, later", ZV_STATE_REPLAY, 0.4f, ZV_STATE_FREE_KICK, ZV_SCR_MATCH},
        {"substitution board, first moment", ZV_STATE_SUB_PAUSE, 0.3f, ZV_STATE_PLAY,
         ZV_SCR_MATCH},
        {"substitution board, later", ZV_STATE_SUB_PAUSE, 0.4f, ZV_STATE_PLAY, ZV_SCR_MATCH},
        {"celebration, first moment", ZV_STATE_CELEBRATION, 0.3f, ZV_STATE_OVER,
         ZV_SCR_FULL_TIME},
        {"celebration, later", ZV_STATE_CELEBRATION, 0.4f, ZV_STATE_OVER, ZV_SCR_FULL_TIME},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(fresh_match());
        ASSERT_NO_FATAL_FAILURE(stage(c.state));
        zv_match* m = match();
        float start = sh()->ui_time;
        while (sh()->ui_time - start < c.after) {
            run(1);
            f++;
        }
        ASSERT_EQ(m->state, c.state);
        // The frame with ESC down decides; it is released in the next.
        headless_script_key(base + (uint32_t)f, K_ESC);
        run_to(f);
        f++;
        EXPECT_EQ(m->state, c.then);
        EXPECT_EQ(sh()->screen, c.screen);
        EXPECT_EQ(sh()->paused, 0);
        headless_script_key(base + (uint32_t)f, K_ESC | 0x80);
        run_to(f);
        f++;
        EXPECT_EQ(sh()->paused, 0);
    }
}

// Inside the first moment of the walk-out and of a stoppage ESC, pressed twice, leaves the
// state running without controls: no frame of live play reaches it, so a clip waiting to be
// written stays waiting and a substitution the injured side owes is not asked for yet.
TEST_F(Pause, EscInTheFirstMomentRunsNoLivePlay)
{
    for (int state : {ZV_STATE_WALKOUT, ZV_STATE_STOPPAGE}) {
        SCOPED_TRACE(state);
        ASSERT_NO_FATAL_FAILURE(fresh_match());
        ASSERT_NO_FATAL_FAILURE(stage(state));
        zv_match* m = match();
        zv_hgl_clear();
        for (int k = 0; k < 30; k++)
            zv_replay_capture_frame(m);
        ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
        m->forced_sub_team = 0;
        press(K_ESC);
        press(K_ESC);
        EXPECT_EQ(m->state, state);
        EXPECT_EQ(sh()->paused, 0);
        EXPECT_EQ(sh()->sub_open, 0);
        EXPECT_EQ(zv_hgl_unsaved(), 1);
        m->forced_sub_team = -1;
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
