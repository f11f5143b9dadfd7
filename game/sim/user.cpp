// user.cpp -- the person's outfield player: control follows the ball, the stick runs him,
// fire heads, slides, switches, passes, shoots or lobs; aftertouch bends a fresh kick.
#include "game/sim/user.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/pass.h"

// Straight-line distance on the pitch plane. Every range test in this file uses it, so all
// thresholds are in the same units as player and ball coordinates.
static float us_dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// Outfield player on the pitch nearest the ball; slot 1 when none qualifies.
static int us_nearest_to_ball(const zv_match* m, const zv_team* t, float* dist)
{
    // With bd negative as "nothing found yet", the first on-pitch outfield player wins outright.
    // Later ones replace him only when strictly nearer, so on a tie the lower slot is kept.
    int best = 1;
    float bd = -1.0f;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* p = &t->players[s];
        if (p->off_pitch)
            continue;
        float d = us_dist(p->x, p->y, m->ball_x, m->ball_y);
        if (bd < 0.0f || d < bd) {
            bd = d;
            best = s;
        }
    }
    // When all ten outfield players are off the pitch, slot 1 is returned with a distance of 1e9.
    // The switch test in zv_ctl_user_player then never prefers him.
    if (dist)
        *dist = bd < 0.0f ? 1e9f : bd;
    return best;
}

// Scores every other on-pitch teammate along the stick direction and passes to the best one. The
// kick aims at where that teammate will be, not where he stands. With no acceptable target the
// ball is kicked blind along the direction.
static void us_pass(zv_match* m, int team, int slot, const zv_pad_input* pad)
{
    zv_team* t = &m->teams[team];
    zv_match_player* p = &t->players[slot];
    float ax = pad->stick_x, ay = pad->stick_y;
    float l2 = ax * ax + ay * ay;
    // A stick shorter than 0.1 counts as centred, and the player's facing is used instead.
    if (l2 >= 0.01f) {
        float l = std::sqrt(l2);
        ax /= l;
        ay /= l;
    } else {
        ax = p->face_x;
        ay = p->face_y;
    }
    // The goalkeeper (slot 0) can be a target only when own_half holds. Which side of the
    // comparison counts depends on the team's direction.
    int own_half = t->direction < 0 ? p->y > 552.0f : p->y < 612.0f;
    int best = -1;
    float best_sc = 0.0f;
    for (int s = 0; s <= 10; s++) {
        if (s == slot)
            continue;
        const zv_match_player* q = &t->players[s];
        if (q->off_pitch)
            continue;
        float d = us_dist(p->x, p->y, q->x, q->y);
        if (!(d > 0.0f))
            continue;
        // cs is the cosine of the angle between the aim and the line to the teammate: 1 is dead
        // ahead, 0 is square.
        float cs = ((q->x - p->x) * ax + (q->y - p->y) * ay) / d;
        float sc;
        if (s == 0) {
            if (!own_half || d < 28.0f || d > 260.0f || cs < 0.62f)
                continue;
            // Dead ahead at d = 100, the goalkeeper scores 210 - 34 = 176. An outfield player at
            // the same spot scores 255 - 30 + 75 = 300, so back passes lose unless nothing else
            // qualifies.
            sc = 210.0f * cs - 0.34f * d;
        } else {
            if (d < 18.0f || d > 410.0f || cs < 0.14f)
                continue;
            sc = 255.0f * cs - 0.3f * d;
            if (cs >= 0.32f)
                sc += 75.0f;
        }
        // A lane that zv_pass_lane_clear_by reports clear of the other side (team ^ 1) within 15
        // units adds 65 to the score.
        if (zv_pass_lane_clear_by(m, team ^ 1, p->x, p->y, q->x, q->y, 15.0f))
            sc += 65.0f;
        if (best < 0 || sc > best_sc) {
            best = s;
            best_sc = sc;
        }
    }
    int s1 = p->skills[0];
    if (best < 0) {
        // With no target, the kick speed comes from skill 0: with s1 = 4 it is 248 + 34 = 282.
        zv_sim_kick_ball(m, team, slot, ax, ay, 248.0f + 8.5f * (float)s1, 16.0f, 0, 1);
        return;
    }
    const zv_match_player* q = &t->players[best];
    float d = us_dist(p->x, p->y, q->x, q->y);
    float base = 0.54f * d + 8.0f * (float)s1;
    // Estimates the ball speed, then the flight time. For d = 200 and s1 = 4: base = 108 + 32 =
    // 140, pd = min(336, 345) = 336, and ft = 0.595, which is clamped to 0.48.
    float pd = base < 13.0f ? 218.0f : std::fmin(336.0f, base + 205.0f);
    float ft = flt_clamp(d / pd, 0.08f, 0.48f);
    // Leads the receiver by 58% of the distance his current velocity would carry him over the
    // estimated flight time.
    float aim_x = q->x - p->x + 0.58f * q->vx * ft;
    float aim_y = q->y - p->y + 0.58f * q->vy * ft;
    float d2 = std::sqrt(aim_x * aim_x + aim_y * aim_y);
    // The speed is recomputed for the led distance, so a pass to a moving receiver is struck for
    // where he will be.
    float base2 = 0.54f * d2 + 8.0f * (float)s1;
    float sp = base2 < 13.0f ? 218.0f : std::fmin(336.0f, base2 + 205.0f);
    // Passes longer than 260 are lofted (34) and shorter ones stay low (10). The last argument is
    // 1 only for outfield receivers.
    zv_sim_kick_ball(m, team, slot, aim_x, aim_y, sp, d2 > 260.0f ? 34.0f : 10.0f, 0, best > 0 ? 1 : 0);
    zv_sim_set_pass_target(m, team, slot, best, p->x + aim_x, p->y + aim_y, ft);
    // Control moves to the receiver, except for a back pass to the goalkeeper.
    if (best > 0)
        t->active_slot = best;
}

// Control picks the active player first, applies aftertouch, then runs him and finally handles
// fire. That order lets the fire handling know whether the active player holds the ball.
void zv_ctl_user_player(zv_match* m, int team, const zv_pad_input* pad, float dt)
{
    if (!m || !pad || team < 0 || team > 1)
        return;
    zv_team* t = &m->teams[team];

    // Who is controlled, and whether he has the ball.
    int has_ball = 0;
    int hp = m->holder_player;
    // A teammate holding the ball always becomes the active player.
    if (m->holder_team == team && hp >= 1 && hp <= 10 && !t->players[hp].off_pitch) {
        t->active_slot = hp;
        has_ball = 1;
    } else if (t->active_slot < 1 || t->active_slot > 10 || t->players[t->active_slot].off_pitch) {
        t->active_slot = us_nearest_to_ball(m, t, nullptr);
        has_ball = m->holder_team == team && hp == t->active_slot;
    } else if (m->holder_team == team) {
        has_ball = hp == t->active_slot;
    } else {
        float nd;
        int ns = us_nearest_to_ball(m, t, &nd);
        const zv_match_player* a = &t->players[t->active_slot];
        // Control moves to a nearer teammate only when he is more than 46 units closer to the
        // ball. This margin stops control from flickering between two players at similar range.
        if (nd + 46.0f < us_dist(a->x, a->y, m->ball_x, m->ball_y))
            t->active_slot = ns;
    }
    int slot = t->active_slot;
    zv_match_player* p = &t->players[slot];
    float sx = pad->stick_x, sy = pad->stick_y;
    float sl2 = sx * sx + sy * sy;

    // Aftertouch on a ball this side just kicked.
    float bsp = std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
    // Aftertouch needs a running timer, this side's kick, the stick off centre and a ball faster
    // than 40. Sideways stick (the cross product with the flight direction) adds curl. Stick along
    // the flight adds lift and takes vertical speed away.
    if (m->aftertouch_timer > 0.0f && m->kick_team == team && sl2 > 0.01f && bsp > 40.0f) {
        float ux = m->ball_vx / bsp, uy = m->ball_vy / bsp;
        m->ball_curl = flt_clamp(m->ball_curl + 460.0f * dt * (sy * ux - sx * uy), -310.0f, 310.0f);
        float a = (sx * ux + sy * uy) * dt;
        m->ball_lift = flt_clamp(m->ball_lift + 200.0f * a, -130.0f, 165.0f);
        m->ball_vz -= 115.0f * a;
    }

    // A lunging, knocked, staggering or downed player (down for more than 0.12) neither runs nor
    // uses fire this frame.
    if (p->lunge_timer > 0.0f || p->knocked_timer > 0.0f || p->stagger_timer > 0.0f || p->down_timer > 0.12f)
        return;

    // Running.
    int w = m->weather;
    int s6 = p->skills[5];
    // Condition of 0.5 or more gives full pace. Below that, pace falls linearly to 0.78 at zero.
    float cond = p->condition >= 0.5f ? 1.0f : 0.78f + 0.44f * p->condition;
    if (p->injured)
        cond *= 0.72f;
    // With s6 = 7 and full condition: 72 + 53.2 + 16.4 = 141.6. Weather 2 cuts that to about
    // 127.4.
    float v = cond * (72.0f + 7.6f * (float)s6 + (s6 > 5 ? 8.2f * (float)(s6 - 5) : 0.0f));
    if (w == 2)
        v *= 0.9f;
    else if (w == 1)
        v *= 0.97f;
    if (has_ball)
        v *= 0.76f + 0.017f * (float)p->skills[4];
    // The intended receiver of a loose pass, with the stick pushed, is pulled 55% toward where the
    // ball will be 0.14 s ahead. This applies only between 8 and 140 units from that point.
    if (!has_ball && m->holder_team < 0 && m->pass_team == team && m->pass_timer > 0.0f &&
        m->pass_receiver == slot && sl2 > 0.0025f) {
        float px = m->ball_x + 0.14f * m->ball_vx, py = m->ball_y + 0.14f * m->ball_vy;
        float d = us_dist(p->x, p->y, px, py);
        if (d >= 8.0f && d <= 140.0f) {
            sx = 0.45f * sx + 0.55f * (px - p->x) / d;
            sy = 0.45f * sy + 0.55f * (py - p->y) / d;
            sl2 = sx * sx + sy * sy;
        }
    }
    float wf = w == 1 ? 0.82f : w == 2 ? 0.8f : 1.0f;
    if (sl2 > 0.0025f) {
        float l = std::sqrt(sl2);
        // Stick vectors longer than 1 are normalised. Shorter ones are kept, so a partial tilt
        // runs slower.
        float nx = l > 1.0f ? sx / l : sx, ny = l > 1.0f ? sy / l : sy;
        zv_player_steer(p, w, v * nx, v * ny, 580.0f * wf, dt);
    } else {
        zv_player_steer(p, w, 0.0f, 0.0f, 520.0f * wf, dt);
    }

    // Without the ball, fire tries in turn: a header (ball between 5 and 30 high, within 28), then
    // a slide (moving faster than 36, within 82). Otherwise it switches to the nearest player.
    if (!has_ball) {
        t->charge_active = 0;
        t->charge_time = 0.0f;
        if (!pad->fire_pressed)
            return;
        float bd = us_dist(p->x, p->y, m->ball_x, m->ball_y);
        int s3 = p->skills[2];
        if (m->ball_z > 5.0f && m->ball_z < 30.0f && bd <= 28.0f) {
            zv_sim_kick_ball(m, team, slot, p->face_x, p->face_y, 278.0f + 13.0f * (float)s3, 38.0f, 1, 0);
            if (p->z < 2.0f)
                p->vz = 115.0f + 7.5f * (float)s3;
            return;
        }
        float spd2 = p->vx * p->vx + p->vy * p->vy;
        if (spd2 > 36.0f * 36.0f && bd <= 82.0f) {
            zv_player_lunge(p, w);
            p->condition = std::fmax(0.0f, p->condition - 0.028f);
            zv_sfx_play(2, 0.32f);
            return;
        }
        t->active_slot = us_nearest_to_ball(m, t, nullptr);
        return;
    }

    // Pressing fire with the ball starts a charge. Holding for 0.52 fires a full shot
    // automatically. Release at 0.21 or later shoots with power scaled by the hold. An earlier
    // release passes.
    if (pad->fire_pressed) {
        t->charge_active = 1;
        t->charge_time = 0.0f;
    }
    if (!t->charge_active)
        return;
    int s2 = p->skills[1];
    if (pad->fire_held) {
        t->charge_time += dt;
        if (t->charge_time >= 0.52f) {
            zv_sim_kick_ball(m, team, slot, p->face_x, p->face_y, 338.0f + 12.0f * (float)s2, 86.0f, 1, 0);
            t->charge_active = 0;
            t->charge_time = 0.0f;
            return;
        }
    }
    // While fire is held and not yet released, nothing happens this frame.
    if (pad->fire_held && !pad->fire_released)
        return;
    float ct = t->charge_time;
    t->charge_active = 0;
    t->charge_time = 0.0f;
    if (ct >= 0.21f) {
        // A release at ct = 0.355 gives f = 0.5: speed 309 + 11 * s2 and loft 57.
        float f = flt_clamp((ct - 0.19f) * 3.0303f, 0.0f, 1.0f);
        zv_sim_kick_ball(m, team, slot, p->face_x, p->face_y, 255.0f + 108.0f * f + 11.0f * (float)s2,
                         24.0f + 66.0f * f, 1, 0);
        return;
    }
    us_pass(m, team, slot, pad);
}
