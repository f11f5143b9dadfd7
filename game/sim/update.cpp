// update.cpp -- the per-frame match update: count-down timers, the state machine, the clock,
// the replay capture cadence, the goal highlight, the camera target and the open-play frame.
#include "game/sim/update.h"

#include <cmath>
#include <cstdio>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/present/highlight.h"
#include "game/sim/ball.h"
#include "game/sim/camera.h"
#include "game/sim/clock.h"
#include "game/sim/incident_replay.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/officials.h"
#include "game/sim/penalty.h"
#include "game/sim/refmode.h"
#include "game/sim/replay.h"
#include "game/sim/restarts.h"
#include "game/sim/setpiece.h"
#include "game/sim/stoppage.h"
#include "game/sim/team_frame.h"
#include "game/sim/walkout.h"

// Timers stop once at or below zero, but the last step can leave them slightly negative.
static void count_down(float* t, float dt)
{
    if (*t > 0.0f)
        *t -= dt;
}

// Counts an officials' timer down; 1 when it has just run out.
static int run_out(float* t, float dt)
{
    // Unlike count_down, the timer is set to exactly 0 and the run-out reported once, so callers
    // clear a card or flag pose only on that frame.
    if (*t <= 0.0f)
        return 0;
    *t -= dt;
    if (*t > 0.0f)
        return 0;
    *t = 0.0f;
    return 1;
}

static void capture_cadence(zv_match* m, float dt)
{
    // One replay frame per 0.05 s of game time, carrying the remainder: two 0.033 s frames reach
    // 0.066, capture once and leave 0.016. With dt capped at 0.05, a call captures at most once.
    m->replay_capture_acc += dt;
    if (m->replay_capture_acc >= 0.05f) {
        m->replay_capture_acc -= 0.05f;
        zv_replay_capture_frame(m);
    }
}

static int incident_pending(const zv_match* m)
{
    return m->referee_mode && m->incident.active;
}

static void default_camera(zv_match* m, float dt)
{
    // Outside referee mode the camera leads the ball by 0.16 s of its velocity.
    if (!m->referee_mode) {
        zv_camera_follow(m, 1, m->ball_x, m->ball_y, 0.16f * m->ball_vx, 0.16f * m->ball_vy, 5.2f,
                         5.6f, dt);
        return;
    }
    if (!m->incident.active) {
        // With no incident the target is pulled toward the referee, less when the ball moves
        // faster than 160, then held within 42 by 34 of the ball; ball x 400, referee x 0, w 0.85
        // gives 340, clamped to 358.
        float v2 = m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy;
        float w = v2 > 160.0f * 160.0f ? 0.93f : 0.85f;
        float tx = w * m->ball_x + (1.0f - w) * m->ref_x;
        float ty = w * m->ball_y + (1.0f - w) * m->ref_y;
        tx = flt_clamp(tx, m->ball_x - 42.0f, m->ball_x + 42.0f);
        ty = flt_clamp(ty, m->ball_y - 34.0f, m->ball_y + 34.0f);
        zv_camera_follow(m, 1, tx, ty, 0.14f * m->ball_vx, 0.14f * m->ball_vy, 5.2f, 5.6f, dt);
        return;
    }
    // With an incident pending, ball, incident spot and referee are blended with weights summing
    // to 1, in mode 0 with no lead.
    float tx = 0.38f * m->ball_x + 0.5f * m->incident.x + 0.12f * m->ref_x;
    float ty = 0.38f * m->ball_y + 0.5f * m->incident.y + 0.12f * m->ref_y;
    zv_camera_follow(m, 0, tx, ty, 0.0f, 0.0f, 4.6f, 4.8f, dt);
}

static int on_pitch(const zv_match_player* p)
{
    return !p->off_pitch;
}

// A player on the ground jumps with probability `chance`; speed base + spread u.
static void maybe_jump(zv_match_player* p, float chance, float base, float spread)
{
    // Only grounded players jump; callers pass chance already multiplied by dt, so it is a rate
    // per second of play.
    if (p->z > 0.0f)
        return;
    float roll = zv_sim_draw_jitter();
    if (roll < chance) {
        float u = zv_sim_draw_jitter();
        p->vz = base + spread * u;
    }
}

// ---------------------------------------------------------------------------
// States handled before the officials' update

static void whistle_state(zv_match* m, float dt)
{
    float tx = m->ball_x, ty = m->ball_y;
    if (incident_pending(m)) {
        tx = m->incident.x;
        ty = m->incident.y;
    }
    // The camera aims 42 below the ball, or the pending incident, while the referee's stamina
    // recovers 0.025 per second within 0.05..1.
    zv_camera_follow(m, 0, tx, ty + 42.0f, 0.0f, 0.0f, 4.5f, 4.5f, dt);
    m->ref_stamina = flt_clamp(m->ref_stamina + 0.025f * dt, 0.05f, 1.0f);
}

static void sub_pause_state(zv_match* m, float dt)
{
    // When a notice's timer runs out the next gets 2.2 s and a sound; after the last the saved
    // state returns. With three notices the count goes 1, 2, then 3 ends the pause.
    m->sub_notice_timer -= dt;
    if (m->sub_notice_timer > 0.0f)
        return;
    m->sub_notice_shown++;
    if (m->sub_notice_shown < m->sub_notice_count) {
        m->sub_notice_timer = 2.2f;
        zv_sfx_play(4, 0.45f);
        return;
    }
    m->state = m->sub_return_state;
    m->sub_notice_count = 0;
    m->sub_notice_shown = 0;
    m->sub_notice_timer = 0.0f;
}

static void celebration_state(zv_match* m, float dt)
{
    m->celebration_timer -= dt;
    int team = m->celebration_team;
    if (team == 0 || team == 1) {
        // Level 2 or above runs the stride faster (14 against 9) and doubles the jump rate.
        int big = m->celebration_level >= 2;
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[team].players[i];
            if (!on_pitch(p))
                continue;
            p->stride_phase += (big ? 14.0f : 9.0f) * dt;
            maybe_jump(p, (big ? 3.2f : 1.6f) * dt, 95.0f, 40.0f);
            zv_player_physics(&m->weather, p, dt);
        }
    }
    zv_camera_follow(m, 0, ZV_CENTRE_X, ZV_CENTRE_Y, 0.0f, 0.0f, 3.2f, 3.2f, dt);
    // The match ends only if the state is still the celebration when the timer runs out.
    if (m->celebration_timer <= 0.0f && m->state == ZV_STATE_CELEBRATION) {
        m->state = ZV_STATE_OVER;
        m->celebration_timer = 0.0f;
        m->banner_timer = 0.0f;
    }
}

static void review_state(zv_match* m, float dt)
{
    // Review playback needs at least two captured frames and loops to the start at the end.
    if (m->review_paused || m->replay_window_len < 2)
        return;
    static const float speeds[3] = {5.5f, 10.5f, 20.0f};
    // Folds any index, negative included, into 0..2: -1 gives 2.
    int index = ((m->review_speed_index % 3) + 3) % 3;
    m->replay_playhead += dt * speeds[index];
    if (m->replay_playhead >= (float)(m->replay_window_len - 1))
        m->replay_playhead = 0.0f;
}

static void replay_state(zv_match* m, float dt)
{
    // Kind 0 plays at a steady 11 frames per second; other kinds slow down around the key frame.
    if (m->replay_kind == 0) {
        m->replay_speed = 0.55f;
        m->replay_playhead += 11.0f * dt;
    } else {
        int offside = m->replay_kind == 2;
        float key = (float)m->replay_key_frame;
        // The offside replay stops exactly on the key frame once, for 0.95 s; key_done keeps it
        // from freezing again.
        if (offside && !m->replay_key_done && m->replay_playhead >= key) {
            m->replay_playhead = key;
            m->replay_freeze_timer = 0.95f;
            m->replay_key_done = 1;
            m->replay_speed = 0.0f;
            return;
        }
        if (m->replay_freeze_timer > 0.0f) {
            m->replay_freeze_timer -= dt;
            m->replay_speed = 0.0f;
        } else {
            // Speed is slowest within 3.5 frames of the key, ramps linearly up to 9.5, then stays
            // fixed; the ramp meets the outer speeds, e.g. 0.24 + 0.61 = 0.85 before the key.
            // Non-offside, before, d = 6.5: 0.24 + 0.61 × 3 / 6 = 0.545, so 10.9 frames per
            // second.
            float d = fabsf(m->replay_playhead - key);
            int before = m->replay_playhead < key;
            float speed;
            if (d <= 3.5f) {
                speed = offside ? 0.2f : 0.24f;
            } else if (d <= 9.5f) {
                float base = offside ? 0.2f : 0.24f;
                float k = offside ? (before ? 0.65f : 0.45f) : (before ? 0.61f : 0.41f);
                speed = base + k * (d - 3.5f) / 6.0f;
            } else {
                speed = before ? 0.85f : 0.65f;
            }
            m->replay_speed = speed;
            m->replay_playhead += dt * 20.0f * speed;
        }
    }
    // Past the last frame the replay hands over to zv_sim_replay_finished.
    if (m->replay_playhead >= (float)(m->replay_window_len - 1))
        zv_sim_replay_finished(m);
}

static void stoppage_state(zv_match* m, float dt)
{
    // Officials' timers still run during a stoppage; the card and flag poses clear on the frame
    // their timers end.
    if (run_out(&m->ref_card_timer, dt))
        m->ref_card = 0;
    run_out(&m->ref_whistle_timer, dt);
    run_out(&m->contact_mark_timer, dt);
    for (int k = 0; k < 2; k++)
        if (run_out(&m->ar_flag_timer[k], dt))
            m->ar_flag_pose[k] = 0;
    zv_sim_stoppage_update(m, dt);
    // The stoppage update may leave the state; the camera is steered only while it lasts.
    if (m->state != ZV_STATE_STOPPAGE)
        return;
    float tx, ty;
    // Call kinds 2 and 3 frame mostly the referee, others mostly the call spot, each blended with
    // the ball.
    if (m->call_kind == 2 || m->call_kind == 3) {
        tx = 0.68f * m->ref_x + 0.32f * m->ball_x;
        ty = 0.68f * m->ref_y + 0.32f * m->ball_y;
    } else {
        tx = 0.58f * m->call_x + 0.42f * m->ball_x;
        ty = 0.58f * m->call_y + 0.42f * m->ball_y;
    }
    zv_camera_follow(m, 0, tx, ty, 0.0f, 0.0f, 3.2f, 3.4f, dt);
}

// ---------------------------------------------------------------------------
// States dispatched after the officials' update

static void penalty_state(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b,
                          float dt)
{
    zv_sim_penalty_update(m, pad_a, pad_b, dt);
    // Capture starts at stage 2 and only while the state is still a penalty or shootout, so a
    // penalty ended by the update captures nothing this frame.
    if ((m->state == ZV_STATE_PENALTY || m->state == ZV_STATE_SHOOTOUT) && m->pen_stage >= 2)
        capture_cadence(m, dt);
}

static void fixed_penalty_camera(zv_match* m, float y)
{
    // Velocity and look-ahead are zeroed as well as the position being fixed.
    m->camera_x = 234.0f;
    m->camera_y = y;
    m->camera_vel_x = m->camera_vel_y = 0.0f;
    m->camera_look_x = m->camera_look_y = 0.0f;
}

static void kickoff_state(zv_match* m, float dt)
{
    // In referee mode the timer only counts down to zero; the state doesn't change here.
    if (m->referee_mode) {
        m->state_timer = m->state_timer - dt > 0.0f ? m->state_timer - dt : 0.0f;
        return;
    }
    // The clock isn't advanced while it is still at most 0.1, at the very start of a match.
    if (m->clock > 0.1f)
        zv_sim_clock_advance(m, dt, 1);
    m->state_timer -= dt;
    // When the wait ends play starts, ref_whistle_timer is set to 0.5 and sound 0 plays.
    if (m->state_timer <= 0.0f) {
        m->state = ZV_STATE_PLAY;
        m->ref_whistle_timer = 0.5f;
        zv_sfx_play(0, 0.7f);
    }
}

static void goal_highlight(zv_match* m)
{
    // The clip covers up to the last 76 captured frames, with its key frame 10 before the end.
    int n = m->replay_count < 76 ? m->replay_count : 76;
    char title[40];
    char caption[48];
    const zv_goal* g = zv_sim_latest_goal(m);
    // Without a recorded goal the caption shows the score; otherwise precision limits cut names
    // short, and an assist or deflection takes the score's place.
    if (!g) {
        snprintf(title, sizeof(title), "GOAL HIGHLIGHT");
        snprintf(caption, sizeof(caption), "%s %d - %d %s", m->teams[0].code, m->teams[0].goals,
                 m->teams[1].goals, m->teams[1].code);
    } else {
        int team = g->team == 1 ? 1 : 0;
        const char* code = m->teams[team].code;
        snprintf(title, sizeof(title), "GOAL! %d' %.14s (%s)", g->minute, g->scorer, code);
        if (g->assist[0])
            snprintf(caption, sizeof(caption), "%d' %.12s (%s) AST:%.10s", g->minute, g->scorer,
                     code, g->assist);
        else if (g->deflected_goal)
            snprintf(caption, sizeof(caption), "%d' %.13s (%s) [DEFLECTED]", g->minute,
                     g->scorer, code);
        else
            snprintf(caption, sizeof(caption), "%d' %.14s (%s)  %d-%d", g->minute, g->scorer,
                     code, m->teams[0].goals, m->teams[1].goals);
    }
    zv_hgl_capture_clip(m, ZV_HGL_GOAL, n, n - 10, m->ball_x, m->ball_y, 0.0f, 0.0f, title,
                        caption);
}

static void goal_state(zv_match* m, float dt)
{
    zv_sim_clock_advance(m, dt, 1);
    zv_sim_ball_and_laws(m, dt);
    // The side that scored kicks off second: a goal hands the kick-off to the conceding side,
    // which names the scorers even after the goal list is full.
    int scorers = 1 - m->kickoff_team;
    if (scorers == 0 || scorers == 1) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[scorers].players[i];
            if (on_pitch(p))
                maybe_jump(p, 2.8f * dt, 92.0f, 36.0f);
        }
    }
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            if (on_pitch(&m->teams[t].players[i]))
                zv_player_physics(&m->weather, &m->teams[t].players[i], dt);
    // Capturing stops for the last 1.25 s of the goal state.
    if (m->state_timer > 1.25f)
        capture_cadence(m, dt);
    m->state_timer -= dt;
    if (m->state_timer > 0.0f)
        return;
    // Both the highlight and the replay need more than 11 captured frames.
    if (m->replay_count > 11)
        goal_highlight(m);
    if (m->opt_replays && m->replay_count > 11) {
        int n = m->replay_count < 76 ? m->replay_count : 76;
        m->replay_window_len = n;
        // Adding ZV_REPLAY_FRAMES before the modulo keeps the start non-negative when the ring
        // head is below n.
        m->replay_window_start = (m->replay_head - n + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
        m->replay_playhead = 0.0f;
        m->replay_kind = 0;
        m->replay_key_frame = n - 10;
        m->replay_freeze_timer = 0.0f;
        // key_done is set so the goal replay never freezes.
        m->replay_key_done = 1;
        m->replay_speed = 0.55f;
        m->replay_title[0] = 0;
        m->replay_caption[0] = 0;
        m->state = ZV_STATE_REPLAY;
    } else {
        // Without a replay the kick-off is reset straight away.
        zv_sim_kickoff_reset(m, m->kickoff_team);
    }
}

// Referee mode with the ball dead (out of play or a goal): everybody stops and faces the
// referee until he whistles. 1 when this frame was such a frame.
static int referee_dead_ball(zv_match* m, float dt)
{
    int kind = m->incident.kind;
    // Only throw-ins, end-line balls and goals are dead-ball incidents; other kinds fall through
    // to the ordinary frame.
    if (kind != ZV_INC_THROW_IN && kind != ZV_INC_END_LINE && kind != ZV_INC_GOAL)
        return 0;
    m->dead_ball_timer += dt;
    // After 3.5 s of dead ball, heat climbs 3.5 per second, capped at 100.
    if (m->dead_ball_timer > 3.5f)
        m->heat = flt_clamp(m->heat + 3.5f * dt, 0.0f, 100.0f);
    int scorers = m->incident.team;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[t].players[i];
            if (!on_pitch(p))
                continue;
            float rx = m->ref_x - p->x, ry = m->ref_y - p->y;
            float r2 = rx * rx + ry * ry;
            // Facing changes only beyond 2 units from the referee, which keeps the division away
            // from zero.
            if (r2 > 4.0f) {
                float r = sqrtf(r2);
                p->face_x = rx / r;
                p->face_y = ry / r;
            }
            zv_player_steer(p, m->weather, 0.0f, 0.0f, 340.0f, dt);
            // After a goal the scoring side may jump and, when goal_check_kind is set, the other
            // side is put down; otherwise anyone within 110 of the ball is put down, renewed every
            // frame.
            if (kind == ZV_INC_GOAL) {
                if (t == scorers)
                    maybe_jump(p, 2.0f * dt, 75.0f, 28.0f);
                else if (m->goal_check_kind != 0)
                    p->fall_timer = 0.45f;
            } else {
                float bx = m->ball_x - p->x, by = m->ball_y - p->y;
                if (bx * bx + by * by < 110.0f * 110.0f)
                    p->fall_timer = 0.35f;
            }
            zv_player_physics(&m->weather, p, dt);
            zv_sim_actor_pose(p);
        }
    }
    zv_sim_ball_and_laws(m, dt);
    // Only the first 0.45 s of a dead ball is captured.
    if (m->dead_ball_timer <= 0.45f)
        capture_cadence(m, dt);
    default_camera(m, dt);
    return 1;
}

static void clamp_to_pitch(zv_match_player* p)
{
    p->x = flt_clamp(p->x, 72.0f, 716.0f);
    p->y = flt_clamp(p->y, 82.0f, 1082.0f);
}

static void open_play(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b,
                      float dt)
{
    // Without the referee the clock runs first and the period-end check may end the frame before
    // anyone moves.
    if (!m->referee_mode) {
        zv_sim_clock_advance(m, dt, 0);
        if (zv_sim_period_end_check(m))
            return;
    } else {
        // A dead-ball incident replaces the whole frame, clock included.
        if (m->incident.active && referee_dead_ball(m, dt))
            return;
        zv_sim_clock_advance(m, dt, 0);
        // Counting stops once the age reaches 90 s.
        if (m->last_playon_age < 90.0f)
            m->last_playon_age += dt;
        // An incident left unjudged past its time counts as missed.
        if (m->incident.active) {
            m->incident.time_left -= dt;
            if (m->incident.time_left <= 0.0f)
                zv_ref_judge_missed(m);
        }
        zv_sim_referee_time_up(m);
    }

    // Home moves before away, each with its own pad.
    zv_sim_team_frame(m, 0, pad_a, dt);
    zv_sim_team_frame(m, 1, pad_b, dt);

    // Collisions run after both sides have moved and can push players past the clamp their team
    // frames ended with, so positions are clamped again before the pose is set.
    zv_sim_player_collisions(m);
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[t].players[i];
            if (!on_pitch(p))
                continue;
            clamp_to_pitch(p);
            zv_sim_actor_pose(p);
        }
    }

    zv_sim_ball_and_laws(m, dt);

    // Momentum eases toward 0.35 while side 0 holds the ball, -0.35 for side 1 and 0 otherwise, at
    // 0.25 per second: dt 0.02 closes 0.5% of the gap.
    float target = 0.0f;
    if (m->holder_team == 0)
        target = 0.35f;
    else if (m->holder_team == 1)
        target = -0.35f;
    float k = 0.25f * dt < 1.0f ? 0.25f * dt : 1.0f;
    m->momentum = flt_clamp(m->momentum + (target - m->momentum) * k, -1.0f, 1.0f);

    capture_cadence(m, dt);
    default_camera(m, dt);
}

void zv_sim_update(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b, float dt)
{
    if (!m || !(dt > 0.0f))     // also refuses a NaN frame time
        return;
    // A frame longer than 0.05 s is cut to 0.05, so a slow frame slows the match rather than
    // jumping it forward.
    if (dt > 0.05f)
        dt = 0.05f;

    // Banners count down before the over check, so they still expire after the match has ended.
    count_down(&m->banner_timer, dt);
    count_down(&m->card_banner_timer, dt);
    count_down(&m->substitution_banner_timer, dt);
    count_down(&m->injury_banner_timer, dt);
    count_down(&m->coach_banner_timer, dt);
    count_down(&m->advice_show_timer, dt);

    float* nets[2] = {&m->net_ripple_top, &m->net_ripple_bottom};
    for (int k = 0; k < 2; k++) {
        // Ripples decay 1.4 per second, kept within 0..1.
        if (*nets[k] > 0.0f) {
            float r = *nets[k] - 1.4f * dt;
            *nets[k] = r > 1.0f ? 1.0f : (r < 0.0f ? 0.0f : r);
        }
    }

    if (m->state == ZV_STATE_OVER)
        return;

    // In referee mode the whistle and review states skip the restart advice; every other state
    // gets it first.
    if (m->referee_mode) {
        if (m->state == ZV_STATE_WHISTLE) {
            whistle_state(m, dt);
            return;
        }
        if (m->state == ZV_STATE_VAR) {
            review_state(m, dt);
            return;
        }
        zv_officials_restart_advice(m, dt);
    }

    switch (m->state) {
    case ZV_STATE_WHISTLE:
        whistle_state(m, dt);
        return;
    case ZV_STATE_WALKOUT:
        zv_sim_walkout_update(m, dt);
        return;
    case ZV_STATE_SUB_PAUSE:
        sub_pause_state(m, dt);
        return;
    case ZV_STATE_CELEBRATION:
        celebration_state(m, dt);
        return;
    case ZV_STATE_VAR:
        review_state(m, dt);
        return;
    case ZV_STATE_REPLAY:
        replay_state(m, dt);
        return;
    case ZV_STATE_STOPPAGE:
        stoppage_state(m, dt);
        return;
    default:
        break;
    }

    // Officials get pad A only in referee mode; if they blow the whistle this frame, the rest
    // waits.
    zv_officials_update(m, m->referee_mode ? pad_a : nullptr, dt);
    if (m->state == ZV_STATE_WHISTLE)
        return;

    switch (m->state) {
    case ZV_STATE_SHOOTOUT:
        fixed_penalty_camera(m, 66.0f);
        penalty_state(m, pad_a, pad_b, dt);
        return;
    case ZV_STATE_PENALTY: {
        // The clock's third argument is nonzero only before stage 3.
        zv_sim_clock_advance(m, dt, m->pen_stage < 3);
        int team = m->pen_team == 1 ? 1 : 0;
        // The camera sits at 66 or 866 by the penalty side's direction; shootouts always use 66.
        fixed_penalty_camera(m, m->teams[team].direction < 0 ? 66.0f : 866.0f);
        penalty_state(m, pad_a, pad_b, dt);
        return;
    }
    case ZV_STATE_KICKOFF:
        kickoff_state(m, dt);
        break;
    case ZV_STATE_GOAL:
        goal_state(m, dt);
        break;
    case ZV_STATE_BREAK:
        zv_sim_break_update(m, dt);
        break;
    case ZV_STATE_FREE_KICK:
    case ZV_STATE_OFFSIDE_FK:
        zv_sim_clock_advance(m, dt, 1);
        zv_sim_take_set_piece(m, m->restart_team == 1 ? pad_b : pad_a, dt);
        break;
    case ZV_STATE_THROW_IN:
    case ZV_STATE_CORNER:
    case ZV_STATE_GOAL_KICK:
        zv_sim_restart_update(m, pad_a, pad_b, dt);
        break;
    case ZV_STATE_PLAY:
        open_play(m, pad_a, pad_b, dt);
        return;
    default:
        return;
    }
    // Kick-off, goal, break and restart states share the default camera; play and penalties set
    // their own and return.
    default_camera(m, dt);
}
