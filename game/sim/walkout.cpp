// walkout.cpp -- the walk-out ceremony and the kick-off: teams out of the tunnel, the line-up,
// the captains' toss, the run to the kick-off positions, and every later kick-off reset.
#include "game/sim/walkout.h"

#include <cmath>
#include <cstring>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/officials.h"
#include "game/sim/subs.h"
#include "game/sim/team_setup.h"

// The goalkeeper's depth is fixed at 24.5; the others use anchor_y * 529.2. Both x and depth are
// mirrored by direction, and y is clamped so nobody starts past the clamp line. For direction > 0
// with anchor (0.25, 0.5), the spot is (549, 356.6).
void zv_sim_kickoff_spot(const zv_match* m, int team, int slot, float* x, float* y)
{
    const zv_team* t = &m->teams[team];
    const zv_match_player* p = &t->players[slot];
    float depth = slot == 0 ? 24.5f : p->anchor_y * 529.2f;
    if (t->direction < 0) {
        *x = 84.0f + 620.0f * p->anchor_x;
        float yy = 1072.0f - depth;
        *y = yy > 602.0f ? yy : 602.0f;
    } else {
        *x = 704.0f - 620.0f * p->anchor_x;
        float yy = 92.0f + depth;
        *y = yy < 562.0f ? yy : 562.0f;
    }
}

// Moves a walker toward a target at `speed`; 1 once he stands on it.
static int walk_to(float* x, float* y, float* vx, float* vy, float* fx, float* fy, float tx,
                   float ty, float speed, float dt)
{
    // Within 2 units the walker snaps onto the target and stops. Otherwise the step never exceeds
    // the remaining distance, so he cannot overshoot. Facing follows the walk direction only while
    // moving.
    float dx = tx - *x, dy = ty - *y;
    float d = sqrtf(dx * dx + dy * dy);
    if (d <= 2.0f) {
        *x = tx;
        *y = ty;
        *vx = *vy = 0.0f;
        return 1;
    }
    float ux = dx / d, uy = dy / d;
    float step = speed * dt < d ? speed * dt : d;
    *vx = speed * ux;
    *vy = speed * uy;
    *x += step * ux;
    *y += step * uy;
    *fx = ux;
    *fy = uy;
    return 0;
}

static void referee_walk(zv_match* m, float tx, float ty, float speed, float arrive_fx,
                         float arrive_fy, float dt)
{
    // On arrival the referee takes the given facing and stops his run animation. While walking,
    // his stride advances by 0.085 per unit covered.
    if (walk_to(&m->ref_x, &m->ref_y, &m->ref_vx, &m->ref_vy, &m->ref_face_x, &m->ref_face_y, tx,
                ty, speed, dt)) {
        m->ref_face_x = arrive_fx;
        m->ref_face_y = arrive_fy;
        m->ref_run_blend = 0.0f;
    } else {
        m->ref_stride += speed * dt * 0.085f;
        m->ref_run_blend = 0.55f;
    }
}

static void assistants_walk(zv_match* m, float x0, float y0, float x1, float y1, float speed,
                            float dt)
{
    // Only the assistants' positions are moved. Their velocity and facing go into throwaway
    // locals.
    float vx, vy, fx, fy;
    walk_to(&m->ar_x[0], &m->ar_y[0], &vx, &vy, &fx, &fy, x0, y0, speed, dt);
    walk_to(&m->ar_x[1], &m->ar_y[1], &vx, &vy, &fx, &fy, x1, y1, speed, dt);
}

// A player walks toward his target; on arrival he takes the arrival facing. 1 on arrival.
static int player_walk(zv_match_player* p, float tx, float ty, float speed, float arrive_fx,
                       float arrive_fy, float blend, float dt)
{
    // Arrival sets pose 0 and the arrival facing. While walking, pose is 1 and stride_blend is the
    // caller's blend.
    if (walk_to(&p->x, &p->y, &p->vx, &p->vy, &p->face_x, &p->face_y, tx, ty, speed, dt)) {
        p->face_x = arrive_fx;
        p->face_y = arrive_fy;
        p->stride_blend = 0.0f;
        p->pose = 0;
        return 1;
    }
    p->stride_phase += speed * dt * 0.085f;
    p->stride_blend = blend;
    p->pose = 1;
    return 0;
}

static void physics_if_needed(zv_match* m, zv_match_player* p, float dt)
{
    // Physics runs only for a player who is off the ground, moving vertically or still landing.
    // Grounded walkers skip it.
    if (p->z > 0.0f || p->vz != 0.0f || p->landing_jolt > 0.0f)
        zv_player_physics(&m->weather, p, dt);
}

// During the line-up the ball sits at the centre, 5 high. walkout_cheered makes the crowd sounds
// play only once, at 4.75 s.
static void walkout_line_up(zv_match* m, float e, float dt)
{
    m->ball_x = ZV_CENTRE_X;
    m->ball_y = ZV_CENTRE_Y;
    m->ball_z = 5.0f;
    if (e >= 4.75f && !m->walkout_cheered) {
        m->walkout_cheered = 1;
        zv_sfx_play(7, 0.75f);
        zv_sfx_play(4, 0.45f);
    }
    referee_walk(m, 394.0f, e < 4.25f ? 552.0f : 566.0f, 148.0f, 0.0f, 1.0f, dt);
    assistants_walk(m, 381.0f, 552.0f, 407.0f, 552.0f, 144.0f, dt);

    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m->teams[t].players[i];
            // Players leave one after another: slot i waits until 0.22 + 0.105 * i seconds, so
            // slot 10 starts at 1.27 s.
            if (e < 0.22f + 0.105f * (float)i) {
                p->vx = p->vy = 0.0f;
                p->stride_blend = 0.0f;
                p->pose = 0;
                continue;
            }
            // The line-up spots run 10.5 apart: side 0 leftward from 368, side 1 rightward from
            // 420.
            float tx = t == 0 ? 368.0f - 10.5f * (float)i : 420.0f + 10.5f * (float)i;
            float ty = 552.0f;
            float fx = 0.0f, fy = 1.0f;
            float speed = 148.0f + 8.0f * (float)(i % 3);
            // From 4.25 s, slot 1 of each side walks slowly to the toss spot beside the referee,
            // and the two face each other.
            if (e >= 4.25f && i == 1) {
                tx = t == 0 ? 380.0f : 408.0f;
                ty = 570.0f;
                fx = t == 0 ? 1.0f : -1.0f;
                fy = -0.25f;
                speed = 68.0f;
            }
            // A player still left of x = 120 is sent to a waypoint first, the two sides at
            // different y.
            if (p->x < 120.0f) {
                tx = 128.0f;
                ty = t == 0 ? 572.0f : 592.0f;
            }
            // A grounded player who has arrived gives a small hop in phase 1. This happens only
            // when the hash of slot, time and side is a multiple of 19, so only a few hop at any
            // moment.
            if (player_walk(p, tx, ty, speed, fx, fy, 0.56f, dt) && m->walkout_phase == 1 &&
                e < 4.25f && p->z <= 0.0f && (3 * i + (int)(5.0f * e) + 7 * t) % 19 == 0)
                p->vz = 42.0f;
            physics_if_needed(m, p, dt);
        }
    }
}

// Both sides run to their kick-off spots, and the active player of the kicking side goes to the
// taker's spot.
static void walkout_run_to_positions(zv_match* m, float e, float dt)
{
    m->ball_x = ZV_CENTRE_X;
    m->ball_y = ZV_CENTRE_Y;
    m->ball_z = 0.0f;
    referee_walk(m, 352.0f, 562.0f, 110.0f, 1.0f, 0.25f, dt);
    assistants_walk(m, 70.0f, 337.0f, 718.0f, 827.0f, 240.0f, dt);
    // Speed is planned so each player arrives in the time remaining, floored at 0.25 s to avoid
    // huge speeds near the end. 300 units with 2 s left gives 208, which lies inside the 125–280
    // clamp.
    float r = m->walkout_timer > 0.25f ? m->walkout_timer : 0.25f;

    for (int t = 0; t < 2; t++) {
        zv_team* team = &m->teams[t];
        float dir = (float)team->direction;
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &team->players[i];
            if (p->off_pitch)
                continue;
            float tx, ty;
            zv_sim_kickoff_spot(m, t, i, &tx, &ty);
            // This is the same taker spot place_teams uses, so the walk-out ends where the
            // kick-off places him.
            if (t == m->kickoff_team && i == team->active_slot) {
                tx = 391.0f;
                ty = 582.0f - 5.0f * dir;
            }
            float dx = tx - p->x, dy = ty - p->y;
            float speed = flt_clamp(sqrtf(dx * dx + dy * dy) * 1.3888888f / r, 125.0f, 280.0f);
            if (player_walk(p, tx, ty, speed, 0.0f, dir, 0.65f, dt) && p->z <= 0.0f &&
                (5 * i + 3 * t + (int)(7.0f * e)) % 23 == 0)
                p->vz = 36.0f;
            physics_if_needed(m, p, dt);
        }
    }
}

// The timer counts down and at zero hands over to zv_sim_kickoff. Elapsed time e selects the
// phase: line-up until 3.4 s, toss until 6.1 s, then the run to positions.
void zv_sim_walkout_update(zv_match* m, float dt)
{
    if (!m)
        return;
    m->walkout_timer -= dt;
    if (m->walkout_timer <= 0.0f) {
        zv_sim_kickoff(m);
        return;
    }
    float e = m->walkout_length - m->walkout_timer;
    m->walkout_phase = e < 3.4f ? 0 : (e >= 6.1f ? 2 : 1);
    float cam_tx, cam_ty;
    if (m->walkout_phase < 2) {
        walkout_line_up(m, e, dt);
        // Over the first 2.6 s the camera target pans from x 194 to 394. Subtracting 160 and 120
        // centres that point, clamped to the camera limits.
        float s = flt_clamp(e / 2.6f, 0.0f, 1.0f);
        float cx = 394.0f * s + 194.0f * (1.0f - s);
        float cy = 560.0f * s + 568.0f * (1.0f - s);
        cam_tx = flt_clamp(cx - 160.0f, 0.0f, ZV_CAMERA_MAX_X);
        cam_ty = flt_clamp(cy - 120.0f, 0.0f, ZV_CAMERA_MAX_Y);
    } else {
        walkout_run_to_positions(m, e, dt);
        cam_tx = 234.0f;
        cam_ty = 462.0f;
    }
    // The camera eases toward its target at 4.2 per second, capped at a full jump. At 60 frames
    // per second it closes about 7% of the gap each frame.
    float k = 4.2f * dt < 1.0f ? 4.2f * dt : 1.0f;
    m->camera_x += (cam_tx - m->camera_x) * k;
    m->camera_y += (cam_ty - m->camera_y) * k;
}

// The fields every kick-off clears: the open incident, the dead-ball memory and the ball block.
static void kickoff_clear(zv_match* m, int team)
{
    m->incident.active = 0;
    m->restart_whistle = 0;
    m->dead_ball_timer = 0.0f;
    m->goal_check_kind = 0;
    m->last_playon_kind = 0;
    m->advice_timer = 0.0f;
    m->last_playon_age = 99.0f;
    // Zeroes every field laid out from ball_x through trail_on, so what is cleared depends on the
    // declaration order inside zv_match. The centre spot, holder and touch fields are then set
    // again.
    char* from = (char*)&m->ball_x;
    char* to = (char*)&m->trail_on + sizeof(m->trail_on);
    memset(from, 0, (size_t)(to - from));
    m->ball_x = ZV_CENTRE_X;
    m->ball_y = ZV_CENTRE_Y;
    m->holder_team = -1;
    m->holder_player = -1;
    m->last_touch_team = team;
    m->last_touch_player = 9;
    m->kick_team = -1;
    m->chain_team = m->chain_player = -1;
    m->assist_team = m->assist_player = -1;
}

// Every on-pitch player is put back on his kick-off spot with all action timers cleared. A player
// whose stride_factor is below 0.5 is rebuilt.
static void place_teams(zv_match* m, int kicking_team)
{
    for (int t = 0; t < 2; t++) {
        zv_team* team = &m->teams[t];
        float dir = (float)team->direction;
        team->charge_time = 0.0f;
        team->charge_active = 0;
        zv_team_clear_marking(team);
        team->line_y = team->direction < 0 ? 872.0f : 292.0f;

        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &team->players[i];
            if (p->off_pitch)
                continue;
            float x, y;
            zv_sim_kickoff_spot(m, t, i, &x, &y);
            p->x = x;
            p->y = y;
            p->vx = p->vy = 0.0f;
            p->face_x = 0.0f;
            p->face_y = dir;
            zv_player_settle(p);
            p->lunge_timer = p->knocked_timer = p->dive_timer = 0.0f;
            p->touch_cooldown = p->kick_timer = p->hold_time = 0.0f;
            p->dive_recovery = p->shot_read_timer = p->control_error = p->shield_timer = 0.0f;
            p->control_delay = 0.3f;
            p->space_x = x;
            p->space_y = y;
            p->space_timer = 0.0f;
            p->dribble_x = 0.0f;
            p->dribble_y = dir;
            p->fall_timer = 0.0f;
            p->keeper_ball_state = 0;
            if (p->stride_factor < 0.5f)
                zv_sim_player_build(p);
        }

        int best = -1;
        float best_d2 = 0.0f;
        // The outfield player nearest the centre becomes active; slot 1 is the choice when none is
        // on the pitch. On the kicking side he is then moved to the taker's spot.
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &team->players[i];
            if (p->off_pitch)
                continue;
            float dx = p->x - ZV_CENTRE_X, dy = p->y - ZV_CENTRE_Y;
            float d2 = dx * dx + dy * dy;
            if (best < 0 || d2 < best_d2) {
                best = i;
                best_d2 = d2;
            }
        }
        team->active_slot = best >= 0 ? best : 1;
        if (t == kicking_team) {
            zv_match_player* taker = &team->players[team->active_slot];
            taker->x = 391.0f;
            taker->y = 582.0f - 5.0f * dir;
        }
    }
}

// This acts only from the walk-out state. Side 0 always takes the first kick-off, and a ref_factor
// below 0.5 is replaced by 0.85.
void zv_sim_kickoff(zv_match* m)
{
    if (!m || m->state != ZV_STATE_WALKOUT)
        return;
    m->walkout_timer = 0.0f;
    m->walkout_phase = 2;

    zv_officials_take_positions(m);
    if (m->ref_factor < 0.5f)
        m->ref_factor = 0.85f;

    m->state = ZV_STATE_KICKOFF;
    m->kickoff_team = 0;
    kickoff_clear(m, 0);
    place_teams(m, 0);

    m->ref_y = 562.0f;
    m->state_timer = 1.05f;
    m->camera_x = 234.0f;
    m->camera_y = 462.0f;
    if (m->referee_mode) {
        zv_sim_copy_text(m->banner, sizeof(m->banner), "YOU ARE REFEREE!");
        zv_sim_copy_text(m->hint, sizeof(m->hint), "FIRE:WHISTLE  P:PLAY ON");
        m->banner_timer = 1.8f;
    } else {
        zv_sim_copy_text(m->banner, sizeof(m->banner), "KICK OFF");
        zv_sim_copy_text(m->hint, sizeof(m->hint), m->teams[0].name);
        m->banner_timer = 1.25f;
    }
}

void zv_sim_kickoff_reset(zv_match* m, int team)
{
    if (!m)
        return;
    // Any team value other than 1 is treated as 0.
    team = team == 1 ? 1 : 0;
    m->state = ZV_STATE_KICKOFF;
    m->state_timer = 1.35f;
    m->kickoff_team = team;
    kickoff_clear(m, team);
    place_teams(m, team);
    m->ref_x = 352.0f;
    m->ref_y = 562.0f;
    // Substitution plans run only once the clock has passed 0.2.
    if (m->clock > 0.2f)
        zv_sim_run_sub_plan(m, ZV_STATE_KICKOFF);
}
