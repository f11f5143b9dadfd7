// restarts.cpp -- taking throw-ins, corners and goal kicks: getting free of markers, the user's
// aim and charge, the computer's choice, the kick and the pending pass it leaves.
#include "game/sim/restarts.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/ball.h"
#include "game/sim/clock.h"
#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "game/sim/pass.h"
#include "game/sim/restart_setup.h"

// Straight-line distance between two points; every range test, pass length and arrival time below
// is measured with it.
static float rt_dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// A restart kick; receiver >= 1 records the pending pass to him.
static void rt_kick(zv_match* m, float dx, float dy, float speed, float lift, int receiver)
{
    // The kick always comes from the restart team's taker, and dx, dy are offsets from the restart
    // spot rather than absolute positions.
    int team = m->restart_team, taker = m->restart_taker;
    zv_sim_kick_ball(m, team, taker, dx, dy, speed, lift, 0, 0);
    // A goal kick is the goalkeeper's release, as his throw is.
    if (taker == 0)
        zv_ball_mark_release(m, team);
    // Slot 0 is never recorded as a receiver. The pass target is the restart spot plus the kick
    // offset, clamped into the box, and the arrival time comes from that straight length with the
    // same speed and lift. Making the receiver the active slot hands control of the team to him.
    if (receiver >= 1 && receiver < ZV_TEAM_PLAYERS) {
        float px = flt_clamp(m->restart_x + dx, 94.0f, 694.0f);
        float py = flt_clamp(m->restart_y + dy, 102.0f, 1062.0f);
        float d = rt_dist(m->restart_x, m->restart_y, px, py);
        zv_sim_record_pass(m, team, taker, receiver, px, py, zv_pass_arrival_time(m, d, speed, lift));
        m->teams[team].active_slot = receiver;
    }
    // Every throw, corner and goal kick, by the user or the computer, leaves the restart through
    // here, so the charge, power and aim target are cleared and play resumes.
    m->restart_charging = 0;
    m->restart_power = 0.0f;
    m->restart_receiver = -1;
    m->state = ZV_STATE_PLAY;
}

static void rt_corner_curl(zv_match* m, float lift, float side, float dir)
{
    // Low balls get no curl. Otherwise the sign is side times dir, flipped when the draw is 0.65
    // or more: side 1, dir -1 and a draw of 0.3 give -140.
    if (lift <= 50.0f)
        return;
    m->ball_curl = side * dir * (zv_sim_draw_jitter() < 0.65f ? 140.0f : -140.0f);
}

// Each outfield team-mate except the taker, within radius of the spot, steps straight away from
// his nearest opponent by speed times dt. With an opponent 20 directly below, speed 26 and dt
// 0.02, he moves 0.52 up.
static void rt_get_free(zv_match* m, float radius, float speed, float dt)
{
    zv_team* t = &m->teams[m->restart_team];
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &t->players[i];
        if (p->off_pitch || i == m->restart_taker)
            continue;
        if (rt_dist(p->x, p->y, m->restart_x, m->restart_y) > radius)
            continue;
        float d;
        int o = zv_pass_nearest_opponent(m, 1 - m->restart_team, p->x, p->y, &d);
        // Only markers closer than 34 push; below 0.5 the direction would come from a near-zero
        // length, so that case is skipped.
        if (d > 34.0f || d < 0.5f)
            continue;
        const zv_match_player* op = &m->teams[1 - m->restart_team].players[o];
        p->x = flt_clamp(p->x + (p->x - op->x) / d * speed * dt, 102.0f, 686.0f);
        p->y = flt_clamp(p->y + (p->y - op->y) / d * speed * dt, 110.0f, 1054.0f);
    }
}

static void rt_computer_throw(zv_match* m, float side, float dir)
{
    const zv_team* t = &m->teams[m->restart_team];
    int opp = 1 - m->restart_team;
    float sx = m->restart_x, sy = m->restart_y;
    int best = -1;
    float best_score = 0.0f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch || i == m->restart_taker)
            continue;
        if (p->x < 96.0f || p->x > 692.0f || p->y < 106.0f || p->y > 1058.0f)
            continue;
        float d = rt_dist(p->x, p->y, sx, sy);
        if (d < 28.0f || d > 230.0f)
            continue;
        float od;
        zv_pass_nearest_opponent(m, opp, p->x, p->y, &od);
        // Rewards forward gain along the attacking direction, room from the nearest opponent and a
        // length near 76. A mate 60 ahead, 30 from an opponent and 90 away scores 28.8 + 63 - 5.88
        // = 85.92, then 170.92 with a clear lane.
        float score = 0.48f * dir * (p->y - sy) + 2.1f * od - 0.42f * std::fabs(d - 76.0f);
        if (zv_pass_lane_clear_by(m, opp, sx, sy, p->x, p->y, 16.0f))
            score += 85.0f;
        if (od <= 18.0f)
            score -= 65.0f;
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    // With no one in range and inside the box, the throw goes blind: 95 in the side direction,
    // which points toward the centre line, and 55 forward, with no pending pass.
    if (best < 0) {
        rt_kick(m, side * 95.0f, dir * 55.0f, 245.0f, 48.0f, -1);
        return;
    }
    const zv_match_player* r = &t->players[best];
    // Aims where the receiver will be, leading him by 0.16 of his velocity, kept inside the box.
    float ax = flt_clamp(r->x + 0.16f * r->vx, 100.0f, 688.0f);
    float ay = flt_clamp(r->y + 0.16f * r->vy, 110.0f, 1054.0f);
    float d = rt_dist(ax, ay, sx, sy);
    // Both curves meet their floor where they switch, since 195 + 0.88 x 11.36 = 205 and 28 + 0.24
    // x 8.33 = 30. At d = 100 the throw has speed 283 and lift 52; speed caps at 310 from about
    // 132, lift at 74 from about 192.
    float speed = d < 11.36f ? 205.0f : std::fmin(310.0f, 195.0f + 0.88f * d);
    float lift = d < 8.33f ? 30.0f : std::fmin(74.0f, 28.0f + 0.24f * d);
    rt_kick(m, ax - sx, ay - sy, speed, lift, best);
}

static void rt_computer_goal_kick(zv_match* m, float dir)
{
    const zv_team* t = &m->teams[m->restart_team];
    int opp = 1 - m->restart_team;
    float sx = m->restart_x, sy = m->restart_y;
    // Only teams with a nonzero tactic try the short goal kick, and only when the draw is under
    // 0.52.
    if (t->tactic != 0 && zv_sim_draw_jitter() < 0.52f) {
        int lo, hi;
        zv_sim_centre_backs(t, &lo, &hi);
        // When one centre-back is both the leftmost and the rightmost, the second try is -1 so he
        // isn't tried twice; -1 entries are skipped.
        int tries[2] = {lo, hi == lo ? -1 : hi};
        for (int k = 0; k < 2; k++) {
            if (tries[k] < 0)
                continue;
            const zv_match_player* p = &t->players[tries[k]];
            float od;
            zv_pass_nearest_opponent(m, opp, p->x, p->y, &od);
            // A centre-back gets the low pass only with no opponent within 54 and a lane clear by
            // 24. The first one to qualify is used.
            if (od > 54.0f && zv_pass_lane_clear_by(m, opp, sx, sy, p->x, p->y, 24.0f)) {
                rt_kick(m, p->x - sx, p->y - sy, 265.0f, 26.0f, tries[k]);
                return;
            }
        }
    }
    int best = -1;
    float best_score = 0.0f;
    // The long kick picks from slots 5 up. Role 3 starts at 18, others at 6, plus 12 per stride
    // factor and 14 per skills[2]. Role 3 with stride 1.0 and skills[2] of 3 scores 72.
    for (int i = 5; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch)
            continue;
        float score = (p->role == 3 ? 18.0f : 6.0f) + 12.0f * p->stride_factor +
                      14.0f * (float)p->skills[2];
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    // One draw serves both the sideways scatter of up to 16 around the chosen player and the side
    // of the blind kick.
    float u = zv_sim_draw_jitter();
    if (best >= 0) {
        const zv_match_player* p = &t->players[best];
        rt_kick(m, p->x + 32.0f * (u - 0.5f) - sx, p->y + 24.0f * dir - sy, 335.0f, 148.0f, best);
        return;
    }
    // No one on the pitch in those slots: the ball goes 125 to one side and 270 forward with no
    // receiver.
    rt_kick(m, u >= 0.50001f ? 125.0f : -125.0f, 270.0f * dir, 335.0f, 152.0f, -1);
}

static void rt_computer_corner(zv_match* m, float side, float dir)
{
    const zv_team* t = &m->teams[m->restart_team];
    int opp = 1 - m->restart_team;
    float sx = m->restart_x, sy = m->restart_y;
    // Crosses aim at the goal-line end where the corner is taken: a spot above halfway targets
    // 156, otherwise 1008.
    float target_y = sy < ZV_HALFWAY_Y ? 156.0f : 1008.0f;
    float chance = t->tactic == 4 ? 0.3f : 0.2f;
    // Tactic 4 raises the short-corner threshold from 0.2 to 0.3. The first mate in slot order who
    // is 24 to 96 away and free and clear is played in, not the best one.
    if (zv_sim_draw_jitter() < chance) {
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &t->players[i];
            if (p->off_pitch || i == m->restart_taker)
                continue;
            float d = rt_dist(p->x, p->y, sx, sy);
            if (d < 24.0f || d > 96.0f)
                continue;
            float od;
            zv_pass_nearest_opponent(m, opp, p->x, p->y, &od);
            if (od > 22.0f && zv_pass_lane_clear_by(m, opp, sx, sy, p->x, p->y, 14.0f)) {
                rt_kick(m, p->x - sx, p->y - sy, 235.0f, 18.0f, i);
                return;
            }
        }
    }
    int best = -1;
    float best_score = 0.0f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch || i == m->restart_taker)
            continue;
        // Cross targets must stand within 65 of the target line and 105 of the centre.
        if (std::fabs(p->y - target_y) > 65.0f || std::fabs(p->x - ZV_CENTRE_X) > 105.0f)
            continue;
        float od;
        zv_pass_nearest_opponent(m, opp, p->x, p->y, &od);
        // The random term of up to 20 lets the pick vary between equally placed headers.
        float score = 0.45f * od + 20.0f * zv_sim_draw_jitter() + 14.0f * (float)p->skills[2];
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    // Both cross branches lift above 50, so every cross curls; short corners return before
    // reaching the curl.
    float lift;
    if (best >= 0) {
        const zv_match_player* p = &t->players[best];
        float speed = 295.0f + 35.0f * zv_sim_draw_jitter();
        lift = 115.0f + 28.0f * zv_sim_draw_jitter();
        rt_kick(m, p->x - sx, p->y - sy, speed, lift, best);
    } else {
        lift = 122.0f;
        rt_kick(m, ZV_CENTRE_X - sx, target_y - sy, 300.0f, lift, -1);
    }
    rt_corner_curl(m, lift, side, dir);
}

// The team-mate the user's aim points at, -1 when none.
static int rt_aim_receiver(const zv_match* m, float max_d)
{
    const zv_team* t = &m->teams[m->restart_team];
    int opp = 1 - m->restart_team;
    float sx = m->restart_x, sy = m->restart_y;
    // The stored aim is an angle; cos and sin turn it back into a unit direction.
    float ax = std::cos(m->restart_aim), ay = std::sin(m->restart_aim);
    int best = -1;
    float best_score = 0.0f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch || i == m->restart_taker)
            continue;
        float d = rt_dist(p->x, p->y, sx, sy);
        if (d < 24.0f || d > max_d)
            continue;
        // c is the cosine between the aim and the way to the player, and it must be at least 0.55.
        // With c = 0.9 and d = 150 the score is 234 - 48 = 186, plus 55 for a clear lane.
        float c = ((p->x - sx) * ax + (p->y - sy) * ay) / d;
        if (c < 0.55f)
            continue;
        float score = 260.0f * c - 0.32f * d;
        if (zv_pass_lane_clear_by(m, opp, sx, sy, p->x, p->y, 16.0f))
            score += 55.0f;
        if (best < 0 || score > best_score) {
            best = i;
            best_score = score;
        }
    }
    return best;
}

static void rt_human(zv_match* m, const zv_pad_input* pad, float side, float dir, float dt)
{
    const zv_team* t = &m->teams[m->restart_team];
    zv_match_player* taker = &m->teams[m->restart_team].players[m->restart_taker];
    float sx = m->restart_x, sy = m->restart_y;
    // Inside the 0.15 dead zone the previous aim is kept.
    if (std::fabs(pad->stick_x) > 0.15f || std::fabs(pad->stick_y) > 0.15f) {
        float x = pad->stick_x, y = pad->stick_y;
        if (m->state == ZV_STATE_THROW_IN) {
            // A throw must point at least 0.22 into the pitch along side, else it is forced to
            // 0.35.
            if (side * x < 0.22f)
                x = 0.35f * side;   // never straight back out of play
        } else if (m->state == ZV_STATE_CORNER) {
            // v points from the corner's goal line into the pitch, so the aim can't leave the
            // pitch across either line.
            float v = sy < ZV_HALFWAY_Y ? 1.0f : -1.0f;
            if (side * x < 0.15f)
                x = 0.25f * side;
            if (v * y < 0.05f)
                y = 0.15f * v;
        } else if (dir * y < 0.25f) {
            y = 0.5f * dir;
        }
        m->restart_aim = std::atan2(y, x);
    }
    float ax = std::cos(m->restart_aim), ay = std::sin(m->restart_aim);
    taker->face_x = ax;
    taker->face_y = ay;
    // The target is recomputed every frame from the current aim, within 235 for throws and 340
    // otherwise.
    int r = rt_aim_receiver(m, m->state == ZV_STATE_THROW_IN ? 235.0f : 340.0f);
    m->restart_receiver = r;

    if (pad->fire_pressed && !m->restart_charging) {
        m->restart_charging = 1;
        m->restart_power = 0.05f;
    }
    // Holding adds 1.48 per second and caps at 1, so a charge from 0.05 fills in about 0.64 s.
    if (pad->fire_held)
        m->restart_power = std::fmin(1.0f, m->restart_power + 1.48f * dt);
    // The ball goes on release after a charge, at full power, or when the state timer runs out; in
    // that last case the power may still be 0.
    int go = (m->restart_charging && (!pad->fire_held || pad->fire_released)) ||
             m->state_timer <= 0.0f || m->restart_power >= 1.0f;
    if (!go)
        return;

    float power = m->restart_power;
    if (m->state == ZV_STATE_THROW_IN) {
        // A light throw to a chosen mate leads him like the computer's throw. Otherwise the throw
        // goes 180 along the aim with power at least 0.3, so the pending pass targets the aim
        // point, not the mate. Power 1 gives speed 360 and lift 122.
        if (power < 0.34f && r >= 0) {
            const zv_match_player* p = &t->players[r];
            float px = p->x + 0.16f * p->vx, py = p->y + 0.16f * p->vy;
            float d = rt_dist(px, py, sx, sy);
            float speed = d < 11.1f ? 200.0f : std::fmin(295.0f, 190.0f + 0.9f * d);
            float lift = std::fmin(64.0f, 28.0f + 0.22f * d);
            rt_kick(m, px - sx, py - sy, speed, lift, r);
        } else {
            float p = flt_clamp(power, 0.3f, 1.0f);
            rt_kick(m, 180.0f * ax, 180.0f * ay, 245.0f + 115.0f * p, 58.0f + 64.0f * p, r);
        }
        return;
    }
    if (m->state == ZV_STATE_CORNER) {
        float p = flt_clamp(power, 0.2f, 1.0f);
        // A short corner needs power under 0.28 and the mate within 95. Otherwise it is a cross
        // with no receiver: lift 88 to 156, speed 265 to 370.
        if (p < 0.28f && r >= 0 && rt_dist(t->players[r].x, t->players[r].y, sx, sy) <= 95.0f) {
            rt_kick(m, t->players[r].x - sx, t->players[r].y - sy, 235.0f, 20.0f, r);
            return;
        }
        float lift = 88.0f + 68.0f * p;
        rt_kick(m, 180.0f * ax, 180.0f * ay, 265.0f + 105.0f * p, lift, -1);
        rt_corner_curl(m, lift, side, dir);
        return;
    }
    float p = flt_clamp(power, 0.15f, 1.0f);
    // A strong press, or no target, sends a long kick 220 along the aim: speed 315 to 410, lift
    // 115 to 170.
    if (p >= 0.3f || r < 0) {
        rt_kick(m, 220.0f * ax, 220.0f * ay, 315.0f + 95.0f * p, 115.0f + 55.0f * p, -1);
        return;
    }
    float d = rt_dist(t->players[r].x, t->players[r].y, sx, sy);
    // The low pass's speed is continuous at the switch, since 225 + 0.55 x 18.18 = 235.
    float speed = d < 18.18f ? 235.0f : std::fmin(325.0f, 225.0f + 0.55f * d);
    rt_kick(m, t->players[r].x - sx, t->players[r].y - sy, speed, 28.0f, r);
}

void zv_sim_restart_update(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b,
                           float dt)
{
    // Runs only in the restart states and only with an in-range team and taker; everything else is
    // ignored.
    if (!m || m->state < ZV_STATE_THROW_IN || m->state > ZV_STATE_GOAL_KICK)
        return;
    if (m->restart_team < 0 || m->restart_team > 1 || m->restart_taker < 0 ||
        m->restart_taker >= ZV_TEAM_PLAYERS)
        return;
    zv_team* t = &m->teams[m->restart_team];
    // Team 1 reads the second pad. The user plays the restart only with control 0, a pad present
    // and the match not in referee mode.
    const zv_pad_input* pad = m->restart_team == 1 ? pad_b : pad_a;
    int human = t->control == 0 && pad && !m->referee_mode;
    zv_sim_clock_advance(m, dt, 1);

    float side = m->restart_x < ZV_CENTRE_X ? 1.0f : -1.0f;
    float dir = (float)t->direction;
    // The ball and taker are pinned to the spot every frame, the ball held at 9 for a throw-in and
    // at 0 otherwise.
    m->ball_x = m->restart_x;
    m->ball_y = m->restart_y;
    m->ball_z = m->state == ZV_STATE_THROW_IN ? 9.0f : 0.0f;
    m->ball_vx = 0.0f;
    m->ball_vy = 0.0f;
    m->ball_vz = 0.0f;
    zv_match_player* taker = &t->players[m->restart_taker];
    taker->x = m->restart_x;
    taker->y = m->restart_y;
    taker->vx = 0.0f;
    taker->vy = 0.0f;

    // Markers are shed only at throws and corners; corners use a wider radius and a slower step.
    if (m->state == ZV_STATE_THROW_IN)
        rt_get_free(m, 155.0f, 26.0f, dt);
    else if (m->state == ZV_STATE_CORNER)
        rt_get_free(m, 260.0f, 18.0f, dt);
    // The timer counts down every frame. The user path also treats its expiry as a forced release.
    m->state_timer -= dt;

    if (human) {
        rt_human(m, pad, side, dir, dt);
        return;
    }
    // The computer waits for the timer to expire before choosing.
    if (m->state_timer > 0.0f)
        return;
    // The remaining state in the range is the corner.
    if (m->state == ZV_STATE_THROW_IN)
        rt_computer_throw(m, side, dir);
    else if (m->state == ZV_STATE_GOAL_KICK)
        rt_computer_goal_kick(m, dir);
    else
        rt_computer_corner(m, side, dir);
}
