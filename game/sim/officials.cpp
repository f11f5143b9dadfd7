// officials.cpp -- the referee (computer-run, or the user's in referee mode) and the two assistant
// referees who follow the offside lines; the user's whistle and the line-of-sight samples.
#include "game/sim/officials.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/laws.h"
#include "game/sim/match.h"
#include "game/sim/refmode.h"

// Moves v towards target by at most step without passing it: v 10, target 0, step 4 gives 6; v 2
// with the same step gives 0.
static float off_approach(float v, float target, float step)
{
    if (v < target)
        return v + step < target ? v + step : target;
    return v - step > target ? v - step : target;
}

// Runs the frame's countdowns down by dt. The card and each assistant's flag pose are cleared on
// the frame their timer crosses zero; the whistle and contact-mark timers only stop counting once
// at or below zero.
static void off_timers(zv_match* m, float dt)
{
    if (m->ref_card_timer > 0.0f) {
        m->ref_card_timer -= dt;
        if (m->ref_card_timer <= 0.0f)
            m->ref_card = 0;
    }
    if (m->ref_whistle_timer > 0.0f)
        m->ref_whistle_timer -= dt;
    if (m->contact_mark_timer > 0.0f)
        m->contact_mark_timer -= dt;
    for (int i = 0; i < 2; i++) {
        if (m->ar_flag_timer[i] > 0.0f) {
            m->ar_flag_timer[i] -= dt;
            if (m->ar_flag_timer[i] <= 0.0f)
                m->ar_flag_pose[i] = 0;
        }
    }
}

// Splits the referee's velocity into a part along his facing and a sideways part. With facing
// (1,0) and velocity (0,100), forward is 0 and sideways 100.
static void off_speeds(zv_match* m)
{
    m->ref_speed_fwd = m->ref_vx * m->ref_face_x + m->ref_vy * m->ref_face_y;
    m->ref_speed_side = m->ref_vy * m->ref_face_x - m->ref_vx * m->ref_face_y;
}

// Aims for a spot 68 across and 44 along from the ball, on the side towards the centre spot and
// halfway line, then boxes that spot inside the pitch. With ball_x above ZV_CENTRE_X he stands to
// its lower-x side.
static void off_computer_referee(zv_match* m, float dt)
{
    float tx = m->ball_x > ZV_CENTRE_X ? m->ball_x - 68.0f : m->ball_x + 68.0f;
    float ty = m->ball_y >= ZV_HALFWAY_Y ? m->ball_y - 44.0f : m->ball_y + 44.0f;
    tx = flt_clamp(tx, 108.0f, 680.0f);
    ty = flt_clamp(ty, 126.0f, 1038.0f);
    float dv = 460.0f * dt;
    float dx = tx - m->ref_x, dy = ty - m->ref_y;
    float d2 = dx * dx + dy * dy;
    // Within 6 units (36 is 6 squared) he brakes and his run blend fades. His position is not
    // advanced in this branch, so he holds the spot while his velocity decays.
    if (d2 <= 36.0f) {
        m->ref_vx = off_approach(m->ref_vx, 0.0f, dv);
        m->ref_vy = off_approach(m->ref_vy, 0.0f, dv);
        m->ref_run_blend *= 1.0f - std::fmin(10.0f * dt, 1.0f);
    } else {
        float d = std::sqrt(d2);
        // Wanted speed grows with distance: d 30 gives 63. Below about 18 it stays at 38, and
        // beyond about 51 it is capped at 108.
        float wanted = flt_clamp(2.1f * d, 38.0f, 108.0f);
        float ux = dx / d, uy = dy / d;
        m->ref_vx = off_approach(m->ref_vx, ux * wanted, dv);
        m->ref_vy = off_approach(m->ref_vy, uy * wanted, dv);
        m->ref_x += m->ref_vx * dt;
        m->ref_y += m->ref_vy * dt;
        m->ref_face_x = ux;
        m->ref_face_y = uy;
        m->ref_stride += 0.09f * dt * wanted;
        // The run blend eases towards wanted/120, so the 108 cap settles it at 0.9.
        m->ref_run_blend += (wanted / 120.0f - m->ref_run_blend) * std::fmin(10.0f * dt, 1.0f);
    }
    // k is capped at 1 so that a long frame snaps the lean to its target instead of overshooting
    // it.
    float k = std::fmin(9.0f * dt, 1.0f);
    m->ref_lean_x += (flt_clamp(m->ref_vx / 210.0f, -0.8f, 0.8f) - m->ref_lean_x) * k;
    m->ref_lean_y += (flt_clamp(m->ref_vy / 210.0f, -0.8f, 0.8f) - m->ref_lean_y) * k;
    off_speeds(m);
}

// 1 when the user's referee may move (and whistle) in the current state.
static int off_user_may_act(const zv_match* m, const zv_pad_input* in)
{
    if (!in)
        return 0;
    switch (m->state) {
    case ZV_STATE_KICKOFF:
    case ZV_STATE_PLAY: return 1;
    // A direct free kick, or a penalty or shootout kick, can only be taken by the user's whistle
    // before it has been given and while the stage is 0.
    case ZV_STATE_FREE_KICK: return m->fk_direct && m->fk_stage == 0 && m->restart_whistle == 0;
    case ZV_STATE_PENALTY:
    case ZV_STATE_SHOOTOUT: return m->pen_stage == 0 && m->restart_whistle == 0;
    default: return 0;
    }
}

static void off_drain_rates(const zv_match* m, float* sprint, float* run, float* walk)
{
    static const float rates[5][3] = {{0.125f, 0.056f, 0.015f},
                                      {0.1325f, 0.05936f, 0.0159f},
                                      {0.145f, 0.06496f, 0.0174f},
                                      {0.1725f, 0.07728f, 0.0207f},
                                      {0.1475f, 0.06608f, 0.0177f}};
    // Any weather outside 0..3 uses row 0. Row 3 switches to row 4 from kickoff hour 17 on.
    int row = (m->weather >= 0 && m->weather <= 3) ? m->weather : 0;
    if (row == 3 && m->kickoff_hour >= 17)
        row = 4;
    *sprint = rates[row][0];
    *run = rates[row][1];
    *walk = rates[row][2];
}

static void off_user_referee(zv_match* m, const zv_pad_input* in, float dt)
{
    float old_vx = m->ref_vx, old_vy = m->ref_vy;
    float sprint_rate, run_rate, walk_rate;
    off_drain_rates(m, &sprint_rate, &run_rate, &walk_rate);
    int in_play = m->state == ZV_STATE_PLAY;
    // Base speed runs from 96 to 150 with stamina, and the sprint from 124 to 178. At stamina 0.5
    // that is 123 running or 151 sprinting.
    float speed = 96.0f + 54.0f * m->ref_stamina;
    float sx = in->stick_x, sy = in->stick_y;
    float s2 = sx * sx + sy * sy;
    // A stick shorter than 0.05 (0.0025 squared) counts as idle.
    if (s2 > 0.0025f) {
        int sprint = in->sprint != 0;
        // In play he sprints on his own when the ball is over 185 away and the stick points
        // towards it. The stick is not normalised yet, so a part-tilted stick has to point closer
        // to the ball to pass the 0.35 test.
        if (in_play && !sprint) {
            float bx = m->ball_x - m->ref_x, by = m->ball_y - m->ref_y;
            float bd = std::sqrt(bx * bx + by * by);
            if (bd > 185.0f && sx * bx + sy * by > 0.35f * bd)
                sprint = 1;
        }
        float drain = in_play ? run_rate : walk_rate;
        // A sprint needs stamina above 0.08. The clamp below keeps stamina at 0.05 or more, so an
        // exhausted referee can still run.
        if (sprint && m->ref_stamina > 0.08f) {
            speed = 124.0f + 54.0f * m->ref_stamina;
            drain = sprint_rate;
        }
        // Only sticks longer than 1 are normalised, so a partial tilt gives a proportionally
        // slower speed.
        if (s2 > 1.0000001f) {
            float l = std::sqrt(s2);
            sx /= l;
            sy /= l;
        }
        float dv = 680.0f * dt;
        m->ref_vx = off_approach(m->ref_vx, sx * speed, dv);
        m->ref_vy = off_approach(m->ref_vy, sy * speed, dv);
        m->ref_stamina = flt_clamp(m->ref_stamina - drain * dt, 0.05f, 1.0f);
        float v = std::sqrt(m->ref_vx * m->ref_vx + m->ref_vy * m->ref_vy);
        // Facing and stride follow the velocity only above speed 10, so he does not spin while
        // nearly stopped.
        if (v > 10.0f) {
            m->ref_face_x = m->ref_vx / v;
            m->ref_face_y = m->ref_vy / v;
            m->ref_stride += 0.095f * dt * v;
        }
        m->ref_run_blend += (std::fmin(v / 145.0f, 1.0f) - m->ref_run_blend) *
                            std::fmin(12.0f * dt, 1.0f);
    } else {
        float dv = 580.0f * dt;
        m->ref_vx = off_approach(m->ref_vx, 0.0f, dv);
        m->ref_vy = off_approach(m->ref_vy, 0.0f, dv);
        m->ref_stamina = flt_clamp(m->ref_stamina + 0.135f * dt, 0.05f, 1.0f);
        m->ref_run_blend *= 1.0f - std::fmin(12.0f * dt, 1.0f);
        float bx = m->ball_x - m->ref_x, by = m->ball_y - m->ref_y;
        float bd = std::sqrt(bx * bx + by * by);
        // He turns towards the ball at blend rate 8 per second and is renormalised. The turn is
        // skipped within 4 units of the ball, where the direction is unreliable, and when the
        // blend is close to zero length.
        if (bd > 4.0f) {
            float k = std::fmin(8.0f * dt, 1.0f);
            float fx = m->ref_face_x + (bx / bd - m->ref_face_x) * k;
            float fy = m->ref_face_y + (by / bd - m->ref_face_y) * k;
            float l2 = fx * fx + fy * fy;
            if (l2 > 0.000001f) {
                float l = std::sqrt(l2);
                m->ref_face_x = fx / l;
                m->ref_face_y = fy / l;
            }
        }
    }
    m->ref_x += m->ref_vx * dt;
    m->ref_y += m->ref_vy * dt;
    float lx = m->ref_vx / 210.0f, ly = m->ref_vy / 210.0f;
    // Acceleration adds to the lean, clamped to ±600 and scaled by 1/700 (at most about 0.86). The
    // term is skipped for a near-zero dt, which would divide by almost nothing.
    if (dt > 0.0005f) {
        lx += flt_clamp((m->ref_vx - old_vx) / dt, -600.0f, 600.0f) / 700.0f;
        ly += flt_clamp((m->ref_vy - old_vy) / dt, -600.0f, 600.0f) / 700.0f;
    }
    float k = std::fmin(10.0f * dt, 1.0f);
    m->ref_lean_x += (flt_clamp(lx, -1.0f, 1.0f) - m->ref_lean_x) * k;
    m->ref_lean_y += (flt_clamp(ly, -1.0f, 1.0f) - m->ref_lean_y) * k;
    off_speeds(m);
    // The position is clamped after the speeds are taken, so velocity pushing into the boundary is
    // kept.
    m->ref_x = flt_clamp(m->ref_x, 90.0f, 698.0f);
    m->ref_y = flt_clamp(m->ref_y, 100.0f, 1064.0f);
}

static void off_in_play(zv_match* m, float dt)
{
    const zv_incident* inc = &m->incident;
    // Nothing is checked while an incident of a kind from ZV_INC_THROW_IN to ZV_INC_GOAL is
    // active. This relies on those kinds lying in that order.
    if (inc->active && inc->kind >= ZV_INC_THROW_IN && inc->kind <= ZV_INC_GOAL)
        return;
    float dx = m->ball_x - m->ref_x, dy = m->ball_y - m->ref_y;
    // A loose ball below height 12 that comes within 8 units of him bounces back at 45% of its
    // speed, plus up to ±25 random on each axis.
    if (m->holder_team < 0 && m->ball_z < 12.0f && dx * dx + dy * dy < 64.0f) {
        m->ball_vx = m->ball_vx * -0.45f + (zv_sim_draw_jitter() - 0.5f) * 50.0f;
        m->ball_vy = m->ball_vy * -0.45f + (zv_sim_draw_jitter() - 0.5f) * 50.0f;
        m->keeper_released = 0;   // off the referee, it is nobody's release
        zv_sfx_play(2, 0.35f);
    }
    m->view_now = zv_ref_view_check(m, -1, -1, m->ball_x, m->ball_y, -1, -1, nullptr);
    m->view_sample_timer += dt;
    // The line of sight is sampled every 0.85 s. Result 3 counts as both good and side-on, 2 as
    // good, 1 as blocked, and anything else as far.
    if (m->view_sample_timer >= 0.85f) {
        m->view_sample_timer = 0.0f;
        m->view_samples++;
        switch (m->view_now) {
        case 3:
            m->view_good++;
            m->view_side_on++;
            break;
        case 2: m->view_good++; break;
        case 1: m->view_blocked++; break;
        default: m->view_far++; break;
        }
    }
}

// At kickoff, free kicks and penalties the whistle starts the restart. At any other moment it
// stops play and sets up the review. Kind 1 covers throw-ins and end-line calls; kind 2 covers
// goals, with call 1 for an offside check and 2 for check kinds 2..4. Kind 0 covers the rest: a
// raised flag (pose 1) gives call 3, no incident gives 4 when time_up exceeds 1, and foul kinds
// give 1 or 2 by the offending team.
static void off_whistle(zv_match* m)
{
    if (m->state == ZV_STATE_KICKOFF) {
        m->state = ZV_STATE_PLAY;
        m->state_timer = 0.0f;
        m->restart_whistle = 1;
        m->advice_timer = 0.0f;
        m->ref_whistle_timer = 0.65f;
        zv_sfx_play(0, 0.8f);
        return;
    }
    if (m->state == ZV_STATE_FREE_KICK) {
        m->restart_whistle = 1;
        m->state_timer = 0.28f;
        m->advice_timer = 0.0f;
        m->ref_whistle_timer = 0.6f;
        zv_sfx_play(0, 0.8f);
        return;
    }
    if (m->state == ZV_STATE_PENALTY || m->state == ZV_STATE_SHOOTOUT) {
        m->restart_whistle = 1;
        m->state_timer = 0.3f;
        m->advice_timer = 0.0f;
        m->ref_whistle_timer = 0.6f;
        zv_sfx_play(0, 0.82f);
        return;
    }
    const zv_incident* inc = &m->incident;
    m->state = ZV_STATE_WHISTLE;
    m->review_menu = 0;
    if (inc->active && (inc->kind == ZV_INC_THROW_IN || inc->kind == ZV_INC_END_LINE)) {
        m->review_kind = 1;
        m->review_call = inc->signalled_team;
    } else if (inc->active && inc->kind == ZV_INC_GOAL) {
        m->review_kind = 2;
        int k = m->goal_check_kind;
        m->review_call = k == ZV_INC_OFFSIDE ? 1 : ((k >= 2 && k <= 4) ? 2 : 0);
    } else {
        m->review_kind = 0;
        if (m->ar_flag_pose[0] == 1 || m->ar_flag_pose[1] == 1)
            m->review_call = 3;
        else if (!inc->active)
            m->review_call = m->time_up > 1 ? 4 : 0;
        else if (inc->kind >= ZV_INC_CARELESS && inc->kind <= ZV_INC_DIVE)
            m->review_call = inc->team == 0 ? 1 : 2;
        else
            m->review_call = 0;
    }
    zv_officials_advise(m);
    // A split call redraws which team the assistant names; the cursor follows his signal.
    if (m->review_kind == 1)
        m->review_call = m->incident.signalled_team;
    m->ref_whistle_timer = 0.75f;
    zv_sfx_play(0, 0.85f);
}

// The line is the second-last defender's y for that side, boxed into the half the assistant
// covers.
static float off_line(const zv_match* m, int team, float lo, float hi)
{
    // A side with no direction yet counts from the bottom line.
    return flt_clamp(zv_laws_second_last_y(m, team, m->teams[team].direction < 1), lo, hi);
}

static void off_assistants(zv_match* m, float dt)
{
    // ar_y[0] follows the side defending y 92 within the top half, and ar_y[1] follows the other
    // side within the bottom half. Both ease at 4.5 per second, and their x never changes here.
    int top = m->teams[0].direction <= 0 ? 1 : 0;   // the side defending the goal at y 92
    float l0 = off_line(m, top, 102.0f, ZV_HALFWAY_Y);
    float l1 = off_line(m, 1 - top, ZV_HALFWAY_Y, 1062.0f);
    float k = std::fmin(4.5f * dt, 1.0f);
    m->ar_y[0] += (l0 - m->ar_y[0]) * k;
    m->ar_y[1] += (l1 - m->ar_y[1]) * k;
}

void zv_officials_update(zv_match* m, const zv_pad_input* input, float dt)
{
    if (!m)
        return;
    off_timers(m, dt);
    // off_user_may_act returns 1 only with non-null input, so input is dereferenced only in that
    // branch. When the user cannot act, stamina recovers at 0.045 per second, except during play
    // with no pad.
    if (!m->referee_mode) {
        off_computer_referee(m, dt);
    } else if (off_user_may_act(m, input)) {
        off_user_referee(m, input, dt);
        if (m->state == ZV_STATE_PLAY)
            off_in_play(m, dt);
        if (input->fire_pressed)
            off_whistle(m);
    } else if (!(m->state == ZV_STATE_PLAY && !input)) {
        m->ref_stamina = flt_clamp(m->ref_stamina + 0.045f * dt, 0.05f, 1.0f);
    }
    off_assistants(m, dt);
}

// Puts the referee on the centre spot facing +x and the assistants on their touchlines. Stamina,
// lean, stride and run blend are left as they were.
void zv_officials_take_positions(zv_match* m)
{
    m->ref_x = 352.0f;
    m->ref_y = 558.0f;
    m->ref_vx = m->ref_vy = 0.0f;
    m->ref_face_x = 1.0f;
    m->ref_face_y = 0.0f;
    m->ref_card = 0;
    m->ref_card_timer = 0.0f;
    m->ref_whistle_timer = 0.0f;
    m->contact_mark_x = m->contact_mark_y = m->contact_mark_timer = 0.0f;
    m->ar_x[0] = 70.0f;
    m->ar_y[0] = 337.0f;
    m->ar_x[1] = 718.0f;
    m->ar_y[1] = 827.0f;
    for (int k = 0; k < 2; k++) {
        m->ar_flag_timer[k] = 0.0f;
        m->ar_flag_pose[k] = 0;
    }
}
