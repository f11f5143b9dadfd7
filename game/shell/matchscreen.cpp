// matchscreen.cpp -- the match screen's input: the only place the live match advances. Each
// frame in a fixed order: scripted states, ESC, lighting, coaching keys, then exactly one of
// the substitutions screen, the pause menu, the referee's decision or live play; and the
// match end's save and hand-over.
#include "game/shell/matchscreen.h"

#include <cstring>

#include "engine/input/kbd.h"
#include "game/audio/chant.h"
#include "game/audio/sfx.h"
#include "game/career/referee.h"
#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/career/career.h"
#include "game/career/matchday.h"
#include "game/career/referee.h"
#include "game/present/lighting.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/options.h"
#include "game/shell/ref_screens.h"
#include "game/shell/shell.h"
#include "game/shell/subs_screen.h"
#include "game/shell/trailer.h"
#include "game/sim/fulltime.h"
#include "game/sim/incident_replay.h"
#include "game/sim/match.h"
#include "game/sim/refmode.h"
#include "game/sim/subs.h"
#include "game/sim/team_setup.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"

// Keyboard make codes for the keys this screen reads directly; they use the same numbering as the
// name-entry table, where 0x1E is also A.
enum {
    K_ESC = 0x01, K_1 = 0x02, K_2 = 0x03, K_3 = 0x04, K_4 = 0x05, K_5 = 0x06, K_BACKSPACE = 0x0E,
    K_Q = 0x10, K_W = 0x11, K_R = 0x13, K_T = 0x14, K_Y = 0x15, K_I = 0x17, K_O = 0x18,
    K_P = 0x19, K_ENTER = 0x1C, K_LCTRL = 0x1D, K_A = 0x1E, K_S = 0x1F, K_D = 0x20, K_J = 0x24,
    K_K = 0x25, K_L = 0x26, K_Z = 0x2C, K_V = 0x2F, K_N = 0x31, K_RSHIFT = 0x36, K_SPACE = 0x39,
    K_F1 = 0x3B, K_F2 = 0x3C, K_F3 = 0x3D, K_F4 = 0x3E, K_F9 = 0x43, K_UP = 0x48, K_LEFT = 0x4B,
    K_RIGHT = 0x4D, K_DOWN = 0x50
};

// Walk-outs and stoppages cannot be skipped in their first 0.35 s.
static const float SKIP_GRACE = 0.35f;

// Steps the simulation with no control records passed in and keeps the crowd in step with it.
// Scripted states and the VAR monitor use this so that the match runs on while no player input is
// applied.
static void advance_without_controls(zv_match* m, float dt)
{
    zv_sim_update(m, nullptr, nullptr, dt);
    zv_crowd_update(m, dt);
}

// A scripted state: confirm or ESC (once skipping is allowed) ends it at once, otherwise the
// match runs on without controls. ESC never pauses here.
static void skip_or_advance(zv_match* m, float dt, int may_skip, void (*skip)(zv_match*))
{
    // When skipping is allowed, the skip function replaces this frame's simulation step, so a
    // skipped frame does not also advance the match.
    if (may_skip && (zv_input_confirm() || kbd_key_pressed(K_ESC))) {
        skip(m);
        zv_sfx_tick();
    } else {
        advance_without_controls(m, dt);
    }
}

// The checks run in order. Referee mode always gives -1. A manager match answers from the career's
// home flag, whatever the control values. Otherwise the first team whose control is 0 or 1 wins,
// so with two human sides this returns 0.
int zv_human_side()
{
    const zv_shell* s = zv_shell_get();
    const zv_match* m = zv_shell_match();
    if (m->referee_mode)
        return -1;
    if (s->manager_match)
        return zv_career_user_at_home(zv_shell_career()) ? 0 : 1;
    if (m->teams[0].control == 0 || m->teams[0].control == 1)
        return 0;
    if (m->teams[1].control == 0 || m->teams[1].control == 1)
        return 1;
    return -1;
}

// One player's record: keys add up so opposite keys cancel; an off-centre stick replaces an
// axis, and its fire adds to the keys'.
static void build_pad(zv_pad_input* p, const int* left, const int* right, const int* up,
                      const int* down, const int* fire, int keys, int joystick)
{
    // Zeroing first means unheld keys and an absent pad leave a neutral record. With A and D both
    // held, stick_x goes -1 then +1 and ends at 0.
    memset(p, 0, sizeof(*p));
    for (int k = 0; k < keys; k++) {
        if (left[k] && kbd_key_held(left[k]))
            p->stick_x -= 1.0f;
        if (right[k] && kbd_key_held(right[k]))
            p->stick_x += 1.0f;
        if (up[k] && kbd_key_held(up[k]))
            p->stick_y -= 1.0f;
        if (down[k] && kbd_key_held(down[k]))
            p->stick_y += 1.0f;
    }
    // Fire lists end at a 0 entry, unlike the direction lists, whose length comes from keys. That
    // is why the fire arrays in zv_match_build_pads end in 0.
    for (int k = 0; fire[k]; k++) {
        p->fire_held |= kbd_key_held(fire[k]);
        p->fire_pressed |= kbd_key_pressed(fire[k]);
        p->fire_released |= kbd_key_released(fire[k]);
    }
    // A non-zero pad axis overwrites the keyboard's sum for that axis, while a centred axis keeps
    // it. The pad's fire flags are OR-ed onto the keys' flags, so either source can fire.
    const zv_gamepad* g = zv_gamepad_get(joystick);
    if (g && g->present) {
        if (g->axis_x != 0.0f)
            p->stick_x = g->axis_x;
        if (g->axis_y != 0.0f)
            p->stick_y = g->axis_y;
        p->fire_held |= g->fire_held ? 1 : 0;
        p->fire_pressed |= g->fire_pressed ? 1 : 0;
        p->fire_released |= g->fire_released ? 1 : 0;
    }
}

// Player 1 gets WASD and the arrows, fires with Space, Left Ctrl or Z, and reads joystick 0.
// Player 2 gets IJKL, fires with Enter or Right Shift, and reads joystick 1.
void zv_match_build_pads(zv_pad_input* p1, zv_pad_input* p2)
{
    static const int l1[2] = {K_A, K_LEFT}, r1[2] = {K_D, K_RIGHT};
    static const int u1[2] = {K_W, K_UP}, d1[2] = {K_S, K_DOWN};
    static const int f1[4] = {K_SPACE, K_LCTRL, K_Z, 0};
    static const int l2[1] = {K_J}, r2[1] = {K_L}, u2[1] = {K_I}, d2[1] = {K_K};
    static const int f2[3] = {K_ENTER, K_RSHIFT, 0};
    build_pad(p1, l1, r1, u1, d1, f1, 2, 0);
    build_pad(p2, l2, r2, u2, d2, f2, 1, 1);
}

static void save_highlights_now()
{
    // Nothing is written while the trailer runs or when no clip has been captured. In both cases
    // last_hgl_slot keeps whatever value it had.
    if (zv_shell_trailer()->on || zv_hgl_clip_count() <= 0)
        return;
    // The save's return value is stored even when the save fails, and the celebration hand-over
    // reads a value below 0 as no reel written.
    zv_shell_get()->last_hgl_slot = zv_hgl_save(zv_shell_match());
}

// Leaves the match from the pause menu; no result reaches a career.
static void leave_match()
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    save_highlights_now();
    // Clearing paused and sub_open stops the next match from starting paused or with the
    // substitutions screen open.
    s->paused = 0;
    s->sub_open = 0;
    // The destination depends on the kind of match. A referee career match goes back to the
    // referee hub and drops its flag, another referee-mode match goes to the referee menu, a
    // manager match goes to the career hub, and anything else goes to friendly setup.
    if (m->referee_mode) {
        if (s->referee_match) {
            s->referee_match = 0;
            s->screen = ZV_SCR_REF_HUB;
        } else {
            s->screen = ZV_SCR_REF_MENU;
        }
    } else if (s->manager_match) {
        s->manager_match = 0;
        s->screen = ZV_SCR_CAREER_HUB;
    } else {
        s->screen = ZV_SCR_FRIENDLY_SETUP;
    }
}

static void pause_menu()
{
    zv_shell* s = zv_shell_get();
    // Each key is tested separately, so one frame can resume play and also act on S, O or Q.
    if (zv_input_confirm())
        s->paused = 0;
    int side = zv_human_side();
    // Substitutions are offered only when a human side exists; a side of -1 leaves S ignored.
    if ((side == 0 || side == 1) && kbd_key_pressed(K_S))
        zv_open_subs_screen(side, -1, "");
    if (kbd_key_pressed(K_O)) {
        zv_options_open(ZV_SCR_MATCH);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(K_Q))
        leave_match();
}

// Holding left or right scrubs at 24 per second of frame time, so a frame with dt = 1/60 moves the
// review by 0.4.
static void var_review(zv_match* m, float dt)
{
    if (kbd_key_held(K_LEFT) || kbd_key_held(K_A))
        zv_ref_review_scrub(m, -24.0f * dt);
    else if (kbd_key_held(K_RIGHT) || kbd_key_held(K_D))
        zv_ref_review_scrub(m, 24.0f * dt);
    if (kbd_key_pressed(K_SPACE) || kbd_key_pressed(K_P)) {
        zv_ref_review_toggle_pause(m);
        zv_sfx_tick();
    }
    if (zv_input_up()) {
        zv_ref_review_cycle_speed(m, +1);
        zv_sfx_tick();
    } else if (zv_input_down()) {
        zv_ref_review_cycle_speed(m, -1);
        zv_sfx_tick();
    }
    // Closing returns before the simulation step, so the frame that closes the monitor does not
    // advance the match.
    if (kbd_key_pressed(K_ENTER) || kbd_key_pressed(K_V) || kbd_key_pressed(K_ESC) ||
        kbd_key_pressed(K_Z)) {
        zv_ref_close_review(m);
        zv_sfx_tick();
        return;
    }
    advance_without_controls(m, dt);
}

// Entered with card 0 from key 2 or card 1 from key 3. review_call is reset so the card menu's
// cursor starts on its first column.
static void open_card_menu(zv_match* m, int chosen)
{
    m->review_menu = 1;
    m->review_card = chosen;
    m->review_call = 0;
    zv_sfx_tick();
}

// The match is stepped without controls before any input is read, so time runs on while a decision
// is pending.
static void referee_decision(zv_match* m, float dt)
{
    zv_sim_update(m, nullptr, nullptr, dt);
    // Pressing V ends the frame here only when a review actually opened; otherwise the decision
    // keys are still read.
    if (kbd_key_pressed(K_V) && zv_ref_open_review(m)) {
        zv_crowd_update(m, dt);
        return;
    }
    int left = zv_input_left(), right = zv_input_right(), fire = zv_input_confirm();
    // review_kind 2 offers three calls and review_kind 1 offers two. Anything else uses the main
    // call list or, when review_menu is set, the card menu reached from it.
    if (m->review_kind == 2) {
        zv_input_columns(&m->review_call, 3);
        if (kbd_key_pressed(K_1))
            zv_ref_judge_decision(m, 0, 0);
        else if (kbd_key_pressed(K_2))
            zv_ref_judge_decision(m, 1, 0);
        else if (kbd_key_pressed(K_3))
            zv_ref_judge_decision(m, 2, 0);
        else if (fire)
            zv_ref_judge_decision(m, m->review_call, 0);
    } else if (m->review_kind == 1) {
        if (left || right) {
            // With two choices, 1 - call flips the cursor between 0 and 1.
            m->review_call = 1 - m->review_call;
            zv_sfx_tick();
        }
        if (kbd_key_pressed(K_1))
            zv_ref_judge_decision(m, 0, 0);
        else if (kbd_key_pressed(K_2))
            zv_ref_judge_decision(m, 1, 0);
        else if (fire)
            zv_ref_judge_decision(m, m->review_call, 0);
    } else if (m->review_menu) {
        zv_input_columns(&m->review_call, 3);
        // Card 0 becomes call 1 and card 1 becomes call 2, which are the same positions in the
        // main list that open this menu. The second argument to zv_ref_judge_decision is the menu
        // column: N/1 give 0, Y/2 give 1, R/3 give 2, and fire uses the cursor.
        int call = m->review_card + 1;
        if (kbd_key_pressed(K_N) || kbd_key_pressed(K_1)) {
            zv_ref_judge_decision(m, call, 0);
        } else if (kbd_key_pressed(K_Y) || kbd_key_pressed(K_2)) {
            zv_ref_judge_decision(m, call, 1);
        } else if (kbd_key_pressed(K_R) || kbd_key_pressed(K_3)) {
            zv_ref_judge_decision(m, call, 2);
        } else if (kbd_key_pressed(K_BACKSPACE)) {
            // Backspace goes back to the main list with its cursor on the entry that opened the
            // card menu.
            m->review_menu = 0;
            m->review_call = call;
            zv_sfx_tick();
        } else if (fire) {
            zv_ref_judge_decision(m, call, m->review_call);
        }
    } else {
        // A fifth call, keyed by 5 or T, is offered only once time_up is above zero.
        int n = m->time_up > 0 ? 5 : 4;
        if (left) {
            // Adding n - 1 instead of subtracting 1 keeps the value non-negative: with n = 4, a
            // cursor at 0 moves to 3.
            m->review_call = (m->review_call + n - 1) % n;
            zv_sfx_tick();
        }
        if (right) {
            m->review_call = (m->review_call + 1) % n;
            zv_sfx_tick();
        }
        if (kbd_key_pressed(K_1) || kbd_key_pressed(K_P)) {
            zv_ref_judge_decision(m, 0, 0);
        } else if (kbd_key_pressed(K_2)) {
            open_card_menu(m, 0);
        } else if (kbd_key_pressed(K_3)) {
            open_card_menu(m, 1);
        } else if (kbd_key_pressed(K_4)) {
            zv_ref_judge_decision(m, 3, 0);
        } else if (n == 5 && (kbd_key_pressed(K_5) || kbd_key_pressed(K_T))) {
            zv_ref_judge_decision(m, 4, 0);
        } else if (fire) {
            // The double modulo folds any stored cursor into 0..n-1; for example, 4 with n = 4
            // becomes 0. Positions 1 and 2 open the card menu instead of judging straight away.
            int c = ((m->review_call % n) + n) % n;
            if (c == 1 || c == 2)
                open_card_menu(m, c - 1);
            else
                zv_ref_judge_decision(m, c, 0);
        }
    }
    zv_crowd_update(m, dt);
}

// The search starts at index 1, so index 0 is never offered. If no player has injured above 1,
// index 1 is returned.
static int first_injured_outfield(const zv_team* t)
{
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++)
        if (t->players[i].injured > 1)
            return i;
    return 1;
}

static void match_over()
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    s->sub_open = 0;
    // Reset before saving so the report only points at a reel this call writes. A skipped save
    // (trailer running or no clips) leaves -1.
    s->last_hgl_slot = -1;
    save_highlights_now();
    // In referee mode a career match is recorded with zv_ref_after_match and any other match is
    // only graded; both go to the assessor screen. A manager match is recorded in the career
    // before the full-time screen opens.
    if (m->referee_mode) {
        if (s->referee_match)
            zv_ref_after_match(zv_shell_referee(), zv_shell_world(), m);
        else
            zv_ref_grade_match(m);
        zv_assessor_scroll_reset();
        s->screen = ZV_SCR_ASSESSOR;
        return;
    }
    if (s->manager_match)
        zv_career_after_played_match(zv_shell_career(), zv_shell_world(), m);
    s->screen = ZV_SCR_FULL_TIME;
}

static void live_play(zv_match* m, float dt)
{
    zv_shell* s = zv_shell_get();
    zv_pad_input p1, p2;
    zv_match_build_pads(&p1, &p2);
    // In referee mode P plays on and V opens the review. Otherwise the number keys pick a direct
    // free kick's type, only at stage 0 and only for a restarting team whose control is 0.
    if (m->referee_mode) {
        if (kbd_key_pressed(K_P))
            zv_ref_play_on(m);
        if (kbd_key_pressed(K_V))
            zv_ref_open_review(m);
    } else if (m->state == ZV_STATE_FREE_KICK && m->fk_direct && m->fk_stage == 0 &&
               m->restart_team >= 0 && m->restart_team <= 1 &&
               m->teams[m->restart_team].control == 0) {
        static const int type_keys[4] = {K_1, K_2, K_3, K_4};
        for (int k = 0; k < 4; k++) {
            // The first pressed key in 1-4 order wins, and its index (0-3) becomes fk_kick_type.
            if (kbd_key_pressed(type_keys[k])) {
                m->fk_kick_type = k;
                zv_sfx_tick();
                break;
            }
        }
    }
    // When the career user plays away, the two records are passed in swapped positions, so player
    // 1's keys go to the second slot.
    if (s->manager_match && !zv_career_user_at_home(zv_shell_career()))
        zv_sim_update(m, &p2, &p1, dt);
    else
        zv_sim_update(m, &p1, &p2, dt);
    // Written in the frame that captured them; a failed save waits for the next clip or the
    // match end rather than running again every frame.
    if (!zv_shell_trailer()->on && zv_hgl_save_due()) {
        int slot = zv_hgl_save(m);
        if (slot >= 0)
            s->last_hgl_slot = slot;
    }
    // forced_sub_team is checked on every live frame. ESC in zv_match_screen_input clears it to
    // -1, and the substitutions screen opened here keeps live_play from running while it is open.
    int side = m->forced_sub_team;
    if (!m->referee_mode && (side == 0 || side == 1) &&
        (m->teams[side].control == 0 || m->teams[side].control == 1))
        zv_open_subs_screen(side, first_injured_outfield(&m->teams[side]),
                            "SEVERE INJURY! PICK A REPLACEMENT SUB!");
    zv_crowd_update(m, dt);
    // The hand-over waits for the match to be over and the banner timer to fall to 0.2 or less.
    if (m->state == ZV_STATE_OVER && m->banner_timer <= 0.2f)
        match_over();
}

// A screen closed in one of these states ends its frame there: the state's own handling takes
// the next one, so no control, autosave or forced substitution reaches it.
static int state_is_scripted(int state)
{
    // Used as the last guard of the dispatcher, so a state that scripted_state would handle never
    // reaches live_play in the frame a screen closes.
    return state == ZV_STATE_WALKOUT || state == ZV_STATE_STOPPAGE || state == ZV_STATE_REPLAY ||
           state == ZV_STATE_SUB_PAUSE || state == ZV_STATE_CELEBRATION || state == ZV_STATE_VAR;
}

// The scripted states; 1 when the frame is used up.
static int scripted_state(zv_match* m, float dt)
{
    switch (m->state) {
    case ZV_STATE_WALKOUT:
        // The timer runs down from its length, so skipping is refused in the first 0.35 s; with a
        // length of 4.0, input counts once the timer drops below 3.65.
        skip_or_advance(m, dt, m->walkout_timer < m->walkout_length - SKIP_GRACE, zv_sim_kickoff);
        return 1;
    case ZV_STATE_STOPPAGE:
        skip_or_advance(m, dt, m->call_timer < m->call_length - SKIP_GRACE, zv_sim_incident_replay);
        return 1;
    case ZV_STATE_REPLAY:
        skip_or_advance(m, dt, 1, zv_sim_replay_finished);
        return 1;
    case ZV_STATE_SUB_PAUSE:
        skip_or_advance(m, dt, 1, zv_sim_end_sub_pause);
        return 1;
    case ZV_STATE_CELEBRATION:
        skip_or_advance(m, dt, 1, zv_sim_skip_celebration);
        // Skipping a celebration can end the match. live_play will not run this frame to do the
        // hand-over, so it is done here.
        if (m->state == ZV_STATE_OVER) {
            zv_shell* s = zv_shell_get();
            s->sub_open = 0;
            // Clips are normally written by now; ones a failed save left get one more try. When
            // that fails too, the report still opens the reel this match wrote earlier.
            if (zv_hgl_unsaved()) {
                save_highlights_now();
                // If the retry also failed, the slot already open for this match is used, so the
                // report can still find the earlier reel.
                if (s->last_hgl_slot < 0)
                    s->last_hgl_slot = zv_hgl_current_slot();
            }
            if (s->manager_match)
                zv_career_after_played_match(zv_shell_career(), zv_shell_world(), m);
            s->screen = ZV_SCR_FULL_TIME;
        }
        return 1;
    case ZV_STATE_VAR:
        var_review(m, dt);
        return 1;
    // Any other state returns 0, and the dispatcher then handles ESC, coaching keys and the active
    // screen.
    default:
        return 0;
    }
}

void zv_match_screen_input(float dt)
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    // An open substitutions screen or pause menu holds every state still, the scripted ones
    // included: their own handling would advance the match underneath.
    if (!s->sub_open && !s->paused && scripted_state(m, dt))
        return;
    // ESC is not read during the referee's whistle. With the substitutions screen open, ESC closes
    // it, unpauses and drops any forced substitution; otherwise it toggles the pause menu.
    if (m->state != ZV_STATE_WHISTLE && kbd_key_pressed(K_ESC)) {
        if (s->sub_open) {
            s->sub_open = 0;
            s->paused = 0;
            m->forced_sub_team = -1;
            zv_sfx_tick();
        } else {
            s->paused = !s->paused;
        }
    }
    if (kbd_key_pressed(K_F9)) {
        zv_light_set_enabled(!zv_light_enabled());
        zv_sfx_tick();
    }
    if (!m->referee_mode) {
        // Formations cycle through five values, so 4 wraps to 0. F1 changes team 0 and F2 changes
        // team 1, each only when that team's control is 0 or 1.
        if (kbd_key_pressed(K_F1) && (m->teams[0].control == 0 || m->teams[0].control == 1))
            zv_sim_set_formation(m, 0, (m->teams[0].formation + 1) % 5);
        if (kbd_key_pressed(K_F2) && (m->teams[1].control == 0 || m->teams[1].control == 1))
            zv_sim_set_formation(m, 1, (m->teams[1].formation + 1) % 5);
        int side = zv_human_side();
        if (side == 0 || side == 1) {
            // F3 toggles the substitutions screen: closing it also unpauses, and opening it shows
            // no preselected player and no message.
            if (kbd_key_pressed(K_F3)) {
                if (s->sub_open) {
                    s->sub_open = 0;
                    s->paused = 0;
                } else {
                    zv_open_subs_screen(side, -1, "");
                }
            }
            if (kbd_key_pressed(K_F4)) {
                // F4 cycles the managed side's tactic through five values in the same way.
                zv_sim_set_tactic(m, side, (m->teams[side].tactic + 1) % 5);
                zv_sfx_tick();
            }
        }
    }
    // Exactly one handler runs per frame, with the substitutions screen taking priority over the
    // pause menu, then the whistle, then live play.
    if (s->sub_open)
        zv_subs_screen_input();
    else if (s->paused)
        pause_menu();
    else if (m->state == ZV_STATE_WHISTLE)
        referee_decision(m, dt);
    else if (!state_is_scripted(m->state))
        live_play(m, dt);
}
