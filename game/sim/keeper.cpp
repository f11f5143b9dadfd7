// keeper.cpp -- goalkeeper: keeps position between ball and goal, reads shots and dives,
// comes for crosses, rushes out, smothers, and throws or kicks the ball out.
#include "game/sim/keeper.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/ball.h"
#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/pass.h"

// Drives one team's goalkeeper (slot 0) each tick through zv_ai_goalkeeper, which checks in order:
// holding the ball, a dive in progress, recovery after a dive, a shot read that may start a dive,
// and then one movement mode. The modes are coming for a cross, closing down a carrier, rushing at
// a loose ball or taking a positioning spot. Dive, hold and stretch state live in the player's own
// fields, so a dive begun by gk_start_dive is carried on by gk_dive_step on later ticks until its
// timer runs out. Every release from the hands goes through gk_release, whether chosen from the
// pad or by scoring team-mates.
static float gk_dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// Arrival time over s at approach speed w with deceleration k (9.9: never).
static float gk_arrival(float s, float w, float k)
{
    return zv_pass_travel_time(s, w, k);
}

// Every dive kind starts in keeper_ball_state 2. dive_side is -1 for a move to lower x and 1
// otherwise, including dx = 0. Clearing the shot timer makes any later read start from zero.
static void gk_start_dive(zv_match_player* g, int kind, float time, float tx, float ty, float vz, float dx)
{
    g->keeper_ball_state = 2;
    g->dive_kind = (uint8_t)kind;
    g->dive_total = time;
    g->dive_timer = time;
    g->dive_target_x = tx;
    g->dive_target_y = ty;
    g->dive_side = dx < 0.0f ? -1.0f : 1.0f;
    g->shot_read_timer = 0.0f;
    g->vz = vz;
}

static void gk_dive_step(zv_match* m, zv_match_player* g, float dt)
{
    int s5 = g->skills[4], s6 = g->skills[5];
    // A stored total of 0.08 s or less falls back to 0.44 s, so the progress division has a usable
    // divisor. prog is the elapsed fraction, measured before this tick's decrement.
    float total = g->dive_total <= 0.08f ? 0.44f : g->dive_total;
    float prog = 1.0f - g->dive_timer / total;
    int kind = g->dive_kind;
    float rate;
    // The lateral rate grows with skill 6: kinds 3 and 5 with s6 = 10 give 12.4 per second, about
    // 0.21 of the remaining gap per tick at 60 ticks a second.
    if (kind == 3 || kind == 5)
        rate = 7.2f + 0.52f * (float)s6;
    else if (kind == 2)
        rate = 5.6f + 0.42f * (float)s6;
    else
        rate = 5.4f + 0.4f * (float)s6;
    float k = flt_clamp(rate * dt, 0.0f, 1.0f);
    g->keeper_ball_state = kind == 4 ? 5 : 2;
    g->keeper_stretch = 0;
    g->dive_timer -= dt;
    float ox = g->x, oy = g->y;
    // For the first 78% of the dive he closes most of the gap; after that the slide slows, less so
    // in weather 1.
    if (prog < 0.78f) {
        g->x += (g->dive_target_x - g->x) * k;
        g->y += (g->dive_target_y - g->y) * flt_clamp(6.2f * dt, 0.0f, 1.0f);
    } else {
        g->x += (g->dive_target_x - g->x) * k * (m->weather == 1 ? 0.55f : 0.3f);
        g->y += (g->dive_target_y - g->y) * flt_clamp(3.0f * dt, 0.0f, 1.0f);
    }
    // Kinds 4 and 5 may leave the 345..443 band that every other dive is held to.
    if (kind != 4 && kind != 5)
        g->x = flt_clamp(g->x, 345.0f, 443.0f);
    // Velocity is derived from this tick's displacement, and is skipped for tiny steps where the
    // division would blow up.
    if (dt > 0.0005f) {
        g->vx = (g->x - ox) / dt;
        g->vy = (g->y - oy) / dt;
    }
    if (g->dive_timer <= 0.0f) {
        g->dive_timer = 0.0f;
        float rec;
        // Recovery shortens with skills 5 and 6. Kinds 3 and 5 with s5 + s6 = 10 give 0.21 s,
        // while other dives give 0.27 s, clamped to 0.22..0.36. Kind 4 does not go down but only
        // gets a landing jolt.
        if (kind == 4)
            rec = 0.14f;
        else if (kind == 3 || kind == 5)
            rec = std::fmax(0.18f, 0.29f - 0.008f * (float)(s5 + s6));
        else
            rec = std::fmax(0.22f, std::fmin(0.36f, 0.37f - 0.01f * (float)(s5 + s6)));
        g->dive_recovery = rec;
        if (kind == 4) {
            g->landing_jolt = 0.45f;
        } else {
            g->down_timer = rec;
            g->down_total = rec;
            g->fall_forward = 1;
        }
        g->keeper_ball_state = 0;
    }
}

// Nearest opponent outfield player's distance to a point.
static float gk_opp_dist(const zv_match* m, int team, float x, float y)
{
    float d;
    zv_pass_nearest_opponent(m, team ^ 1, x, y, &d);
    return d;
}

// Shot reading. Returns 1 when a dive or block started.
static int gk_read_shot(zv_match* m, zv_match_player* g, float goal, float d, float dt)
{
    float bx = m->ball_x, by = m->ball_y;
    float bvx = m->ball_vx, bvy = m->ball_vy;
    float dy = std::fabs(by - goal);
    float approach = bvy * -d;
    float sp2 = bvx * bvx + bvy * bvy;
    // The read runs only while the ball heads for this goal at over 40 along y, moves faster than
    // 130, is between 2 and 265 from the goal's y and is no higher than 40. The negated tests also
    // reject NaN, and any failed gate restarts the reaction timer.
    if (!(approach > 40.0f) || !(sp2 > 16900.0f) || !(dy > 2.0f) || !(dy < 265.0f) || !(m->ball_z <= 40.0f)) {
        g->shot_read_timer = 0.0f;
        return 0;
    }
    int s3 = g->skills[2], s5 = g->skills[4], s6 = g->skills[5];
    // The reaction time he needs shrinks for close shots and with skill 5, and a stretch of 41 or
    // more cuts another 0.025 s. At dy = 110 with s5 = 10 it is max(0.175, 0.075) = 0.175 s of
    // unbroken reading.
    float f = std::fmin(1.0f, 0.58f + 0.42f * dy / 110.0f);
    float a = g->keeper_stretch >= 41 ? 0.025f : 0.0f;
    float flo = dy >= 85.0f ? 0.165f - 0.009f * (float)s5 : 0.145f - 0.008f * (float)s5;
    float need = std::fmax((0.335f - 0.016f * (float)s5 - a) * f, flo);
    g->shot_read_timer += dt;
    if (g->shot_read_timer < need)
        return 0;

    // A ball in the air or rising fast uses drag 0.2, otherwise the weather's ground drag. t_line
    // is the time to reach the goal's y, and t_c the time to reach his own depth, never later than
    // t_line.
    float k = (m->ball_z > 1.0f || m->ball_vz > 18.0f) ? 0.2f : zv_pass_ground_drag(m->weather);
    float t_line = dy <= 0.5f ? 0.0f : gk_arrival(dy, approach, k);
    float gap = (by - g->y) * d;
    float t_c = gap <= 3.0f ? t_line : gk_arrival(gap, approach, k);
    t_c = std::fmin(t_c, t_line);
    // Only shots arriving between 0.01 and 1.05 s from now are answered.
    if (!(t_line > 0.01f && t_line < 1.05f))
        return 0;
    float speed = std::sqrt(sp2);
    float cr = std::fmin(0.32f, 0.1f + 0.032f * (float)s5) * (-bvy / speed) * m->ball_curl;
    float kk = (1.0f / (k + 0.001f));
    // Positions follow exponential drag, x = bx + (1 - e^(-k t)) / k * vx, plus a curl term
    // growing with t squared. That term rises with skill 5 and is scaled by the ball's share of
    // speed along y.
    float x_line = bx + (1.0f - std::exp(-k * t_line)) * kk * bvx + cr * t_line * t_line;
    float x_c = bx + (1.0f - std::exp(-k * t_c)) * kk * bvx + cr * t_c * t_c;
    // Height at t_c falls under gravity raised by the ball's lift; a negative height is folded
    // back at 0.42 as a bounce.
    float h = m->ball_z + m->ball_vz * t_c - (410.0f + 0.5f * m->ball_lift) * t_c * t_c / 2.0f;
    if (h < 0.0f)
        h = 0.42f * -h;
    // To be worth a dive, the shot must be predicted within 66 of x = 394 at the goal's y or
    // within 64 at his depth, and no higher than 36.
    if (!((std::fabs(x_line - 394.0f) <= 66.0f || std::fabs(x_c - 394.0f) <= 64.0f) && h <= 36.0f))
        return 0;

    float aim = flt_clamp(gap <= 3.0f ? x_line : x_c, 345.0f, 443.0f);
    float dx = aim - g->x;
    float hc = std::fmax(0.72f * m->ball_z, h);
    float off = std::fabs(g->y - goal);
    float lim = std::fmin(0.65f * dy, 20.0f);
    // Landing depth from the goal is 4 for very close shots. Otherwise it is his current depth
    // plus 2, kept within 4..lim, where lim is 0.65 of the ball's distance but at most 20.
    float land = dy < 6.1538f ? 4.0f : (off >= lim ? lim : std::fmax(4.0f, std::fmin(off + 2.0f, lim)));
    float ty = goal + d * land;
    if (t_line >= 0.28f) {
        // A slow shot straight at him is left to his hands.
        if (!(std::fabs(dx) >= 7.5f || hc >= 10.5f))
            return 0;
    } else if (hc < 10.5f && std::fabs(dx) < 34.0f) {
        // A quick shot (under 0.28 s) that is low and within 34 gets a short block, moving him at
        // most 24 sideways. It is kind 5 when the shot is nearly straight at him, else kind 3.
        float tx = g->x + flt_clamp(0.88f * dx, -24.0f, 24.0f);
        gk_start_dive(g, std::fabs(dx) < 9.0f ? 5 : 3, 0.32f, tx, ty, 22.0f, dx);
        return 1;
    }
    // Full-dive reach grows with skills 5 and 6, reaching 50 at s5 = s6 = 10. Low, mid and high
    // balls give kinds 1, 0 and 2, and the high dive's jump is helped by skill 3.
    float r = 18.0f + 0.8f * (float)s5 + 2.4f * (float)s6;
    float tx = flt_clamp(g->x + flt_clamp(dx, -r, r), 345.0f, 443.0f);
    if (hc < 4.2f)
        gk_start_dive(g, 1, 0.42f, tx, ty, 38.0f, dx);
    else if (hc < 9.2f)
        gk_start_dive(g, 0, 0.44f, tx, ty, 86.0f + 1.4f * (float)s6, dx);
    else
        gk_start_dive(g, 2, 0.48f, tx, ty, 122.0f + 2.8f * (float)s3, dx);
    return 1;
}

static void gk_positioning_spot(const zv_match* m, float goal, float d, float* px, float* py)
{
    float bx = m->ball_x, by = m->ball_y;
    float dy = std::fabs(by - goal);
    float dxc = std::fabs(bx - 394.0f);
    float s;
    // Depth s off the goal is 6 when the ball is far away. Otherwise it is the smaller of 32 -
    // 0.055 dy and 0.42 dy (capped at 28, or 5.5 very close); dy = 50 gives 21. Wide balls within
    // 175 shrink it by up to 62%, never below 5.5.
    if (dy > 472.73f) {
        s = 6.0f;
    } else {
        float b = dy < 13.0952f ? 5.5f : std::fmin(0.42f * dy, 28.0f);
        s = std::fmin(32.0f - 0.055f * dy, b);
    }
    if (dxc > 34.0f && dy < 175.0f)
        s = std::fmax(5.5f, (1.0f - 0.62f * flt_clamp((dxc - 34.0f) / 110.0f, 0.0f, 1.0f)) * s);
    float sy = goal + d * s;
    // The lateral spot lies on the bisector of the angle the ball makes with the points x = 342
    // and x = 446 at the goal's y, taken where the bisector reaches depth sy.
    float ax = 342.0f - bx, ay = goal - by;
    float bxx = 446.0f - bx, byy = goal - by;
    float al = std::sqrt(ax * ax + ay * ay), bl = std::sqrt(bxx * bxx + byy * byy);
    float x;
    float uy = (al > 0.0f ? ay / al : 0.0f) + (bl > 0.0f ? byy / bl : 0.0f);
    // Three cases fall back to a blend toward the ball's x: the bisector runs nearly sideways, the
    // ball is about level with that depth, or a length is zero. The blend is weighted up to 0.85
    // for near balls and 0.16 for far ones.
    if (std::fabs(uy) <= 0.08f || dy <= s + 4.0f || al <= 0.0f || bl <= 0.0f) {
        float c = dy > 426.6f ? 0.16f : std::fmin(0.85f, 0.95f - dy / 540.0f);
        x = 394.0f + c * (bx - 394.0f);
    } else {
        float ux = ax / al + bxx / bl;
        x = bx + (sy - by) / uy * ux;
        // Close, wide balls pull the spot up to 42% toward x = 440 or 348, on the ball's side.
        if (dy < 120.0f && dxc > 46.0f) {
            float f = flt_clamp((dxc - 46.0f) / 110.0f, 0.0f, 0.42f);
            x = f * (bx >= 394.0f ? 440.0f : 348.0f) + (1.0f - f) * x;
        }
    }
    *px = flt_clamp(x, 346.0f, 442.0f);
    *py = sy;
}

// Release of the ball from the goalkeeper's hands with the given velocity.
static void gk_release(zv_match* m, int team, zv_match_player* g, float vx, float vy, float vz)
{
    m->ball_vx = vx;
    m->ball_vy = vy;
    m->ball_vz = vz;
    m->ball_curl = 0.0f;
    m->ball_lift = -5.0f;
    m->aftertouch_timer = 0.0f;
    zv_sim_ball_leaves(m, team);
    zv_ball_mark_release(m, team);
    m->trail_on = 0;
    // Slot 0 is the keeper, so he becomes the last toucher, and offside is disarmed for the
    // release.
    m->last_touch_player = 0;
    m->offside_armed = 0;
    // Short cooldowns keep him from touching the ball again at once.
    g->touch_cooldown = 0.3f;
    g->kick_timer = 0.2f;
    g->control_delay = 0.4f;
    g->hold_time = 0.0f;
    g->keeper_ball_state = 0;
    zv_sfx_play(2, 0.56f);
}

// Throw or kick for a person's keeper.
static void gk_user_release(zv_match* m, int team, zv_match_player* g, const zv_pad_input* pad,
                            float charge, float d)
{
    zv_team* t = &m->teams[team];
    float ax = pad->stick_x, ay = pad->stick_y;
    // A centred stick throws straight upfield. A stick with a forward part under 0.15 is bent to
    // 0.55 forward, so the release always goes upfield.
    if (ax * ax + ay * ay < 0.01f) {
        ax = 0.0f;
        ay = d;
    }
    if (ay * d < 0.15f)
        ay = 0.55f * d;
    float al = std::sqrt(ax * ax + ay * ay);
    ax /= al;
    ay /= al;
    t->charge_active = 0;
    t->charge_time = 0.0f;
    // A charge of 0.22 s or more kicks. gg maps the charge from 0.15 s upward, clamped to 0.25..1,
    // so a 0.58 s charge gives full power: speed 430 plus 6 per skill 2 point, and loft 177.
    if (charge >= 0.22f) {
        float gg = flt_clamp((charge - 0.15f) * 2.32558f, 0.25f, 1.0f);
        float sp = 305.0f + 6.0f * (float)g->skills[1] + 125.0f * gg;
        gk_release(m, team, g, ax * sp, ay * sp, 115.0f + 62.0f * gg);
        return;
    }
    int best = -1;
    float best_sc = 0.0f;
    // Otherwise he throws to an outfield team-mate between 36 and 300 away, inside a cone of about
    // 73 degrees either side of the stick. Each candidate is scored for alignment and nearness,
    // with 65 more for a clear lane.
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &t->players[s];
        if (q->off_pitch)
            continue;
        float dd = gk_dist(g->x, g->y, q->x, q->y);
        if (dd < 36.0f || dd > 300.0f)
            continue;
        float cs = ((q->x - g->x) * ax + (q->y - g->y) * ay) / dd;
        if (cs < 0.3f)
            continue;
        float sc = 220.0f * cs - 0.25f * dd;
        if (zv_pass_lane_clear_by(m, team ^ 1, g->x, g->y, q->x, q->y, 18.0f))
            sc += 65.0f;
        if (best < 0 || sc > best_sc) {
            best = s;
            best_sc = sc;
        }
    }
    if (best < 0) {
        gk_release(m, team, g, ax * 265.0f, ay * 265.0f, 34.0f);
        return;
    }
    const zv_match_player* q = &t->players[best];
    // The throw leads the receiver by 0.2 s. Its speed rises from 225 to at most 325 with
    // distance, and throws beyond 155 get more loft.
    float tx = q->x + 0.2f * q->vx - g->x, ty = q->y + 0.2f * q->vy - g->y;
    float dd = std::sqrt(tx * tx + ty * ty);
    float sp = dd < 27.27f ? 225.0f : std::fmin(325.0f, 210.0f + 0.55f * dd);
    float ux = dd > 0.0f ? tx / dd : ax, uy = dd > 0.0f ? ty / dd : ay;
    gk_release(m, team, g, ux * sp, uy * sp, dd <= 155.0f ? 22.0f : 46.0f);
    // Control passes to the receiver.
    t->active_slot = best;
}

static void gk_computer_release(zv_match* m, int team, zv_match_player* g, float d, int hurry)
{
    zv_team* t = &m->teams[team];
    int counter = t->tactic == 1;
    int best = -1;
    float best_sc = 0.0f;
    // Candidates are 62..330 away, with a clear lane (a wider margin for passes over 175) and no
    // opponent within 56. The score favours width and space and penalises distance. A hurried
    // team, or one on tactic 1, also rewards forward running by roles 2 and 3.
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &t->players[s];
        if (q->off_pitch)
            continue;
        float dd = gk_dist(g->x, g->y, q->x, q->y);
        if (dd < 62.0f || dd > 330.0f)
            continue;
        if (!zv_sim_pass_lane_clear(m, team ^ 1, g->x, g->y, q->x, q->y, 275.0f, dd > 175.0f ? 48.0f : 22.0f))
            continue;
        float nd = gk_opp_dist(m, team, q->x, q->y);
        if (nd < 56.0f)
            continue;
        float sc = 0.45f * std::fabs(q->x - 394.0f) + 1.35f * nd - 0.12f * dd;
        if ((q->role == 2 || q->role == 3) && (hurry || counter))
            sc += 0.3f * (q->y - g->y) * d;
        if (best < 0 || sc > best_sc) {
            best = s;
            best_sc = sc;
        }
    }
    g->hold_time = 0.0f;
    g->keeper_ball_state = 0;
    float u = zv_sim_draw_jitter();
    // Even with a candidate, the short pass is taken only when the jitter draw is below 0.82 when
    // hurried or 0.76 otherwise.
    if (best >= 0 && u < (hurry ? 0.82f : 0.76f)) {
        const zv_match_player* q = &t->players[best];
        // The target leads the receiver by 0.22 s and is clamped into 100..688 by 110..1054.
        float tx = flt_clamp(q->x + 0.22f * q->vx, 100.0f, 688.0f);
        float ty = flt_clamp(q->y + 0.22f * q->vy, 110.0f, 1054.0f);
        float dx = tx - g->x, dy = ty - g->y;
        float dd = std::sqrt(dx * dx + dy * dy);
        float sp = dd < 18.52f ? 232.0f : std::fmin(335.0f, 222.0f + 0.54f * dd);
        float vz = dd <= 175.0f ? 22.0f : 50.0f;
        float ux = dd > 0.0f ? dx / dd : 0.0f, uy = dd > 0.0f ? dy / dd : d;
        gk_release(m, team, g, ux * sp, uy * sp, vz);
        // The pass is registered with its expected travel time, using drag 0.2 for a lofted pass.
        float k = vz >= 42.0f ? 0.2f : zv_pass_ground_drag(m->weather);
        float tt = dd <= 0.5f ? 0.0f : zv_pass_travel_time(dd, sp, k);
        zv_sim_set_pass_target(m, team, 0, best, tx, ty, tt);
        return;
    }
    float u2 = zv_sim_draw_jitter();
    int lb = -1;
    float lb_sc = 0.0f;
    // Otherwise he kicks long to the slot 5..10 player scored highest for role 3, stride and skill
    // 3. With none on the pitch, he punts to a random side at speed 345 with loft 165.
    for (int s = 5; s <= 10; s++) {
        const zv_match_player* q = &t->players[s];
        if (q->off_pitch)
            continue;
        float sc = (q->role == 3 ? 18.0f : 6.0f) + 12.0f * q->stride_factor + 14.0f * (float)q->skills[2];
        if (lb < 0 || sc > lb_sc) {
            lb = s;
            lb_sc = sc;
        }
    }
    if (lb < 0) {
        float dx = u2 >= 0.5f ? 0.45f : -0.45f;
        float l = std::sqrt(dx * dx + 1.0f);
        gk_release(m, team, g, dx / l * 345.0f, d / l * 345.0f, 165.0f);
        return;
    }
    const zv_match_player* q = &t->players[lb];
    // The long ball aims 28 beyond the player, shifted sideways by up to 17 by the second draw,
    // and its registered landing point is 24 beyond. A flight of 4.5 s or more is given 9.9, the
    // never-arrives value.
    float ax = q->x + (u2 - 0.5f) * 34.0f - g->x;
    float ay = q->y + 28.0f * d - g->y;
    float dd = std::sqrt(ax * ax + ay * ay);
    float base = 0.22f * dd + 6.0f * (float)g->skills[1];
    float sp = base < 25.0f ? 320.0f : std::fmin(395.0f, base + 295.0f);
    float ux = dd > 0.0f ? ax / dd : 0.0f, uy = dd > 0.0f ? ay / dd : d;
    gk_release(m, team, g, ux * sp, uy * sp, 155.0f);
    float px = q->x, py = q->y + 24.0f * d;
    float pd = gk_dist(g->x, g->y, px, py);
    float tt = pd / sp >= 4.5f ? 9.9f : zv_pass_travel_time(pd, sp, 0.2f);
    zv_sim_set_pass_target(m, team, 0, lb, px, py, tt);
}

static void gk_with_ball(zv_match* m, int team, zv_match_player* g, const zv_pad_input* pad,
                         float goal, float d, float dt)
{
    zv_team* t = &m->teams[team];
    zv_team* o = &m->teams[team ^ 1];
    // State 3 marks the ball as held. The hold timer drives both the 5.5 s limit for a person and
    // the computer's wait.
    g->keeper_ball_state = 3;
    g->keeper_stretch = 0;
    g->hold_time += dt;
    // Opponents clear out of his area while he holds the ball.
    for (int s = 1; s <= 10; s++) {
        zv_match_player* q = &o->players[s];
        if (q->off_pitch)
            continue;
        // Opponents within 150 of x = 394 and 136 of the goal are pushed away from it at 96 per
        // second.
        if (std::fabs(q->x - 394.0f) < 150.08f && std::fabs(q->y - goal) < 136.0f)
            q->y += 96.0f * dt * d;
    }
    if (pad) {
        float sx = pad->stick_x, sy = pad->stick_y;
        float l2 = sx * sx + sy * sy;
        if (l2 < 0.01f) {
            zv_player_steer(g, m->weather, 0.0f, 0.0f, 500.0f, dt);
            g->face_x = 0.0f;
            g->face_y = d;
        } else {
            float l = std::sqrt(l2);
            float nx = l > 1.0f ? sx / l : sx, ny = l > 1.0f ? sy / l : sy;
            zv_player_steer(g, m->weather, 68.0f * nx, 68.0f * ny, 480.0f, dt);
            g->face_x = sx / l;
            g->face_y = sy / l;
        }
        // With a pad he walks at up to 68, kept within a fixed box in front of his goal.
        g->x = flt_clamp(g->x, 276.08f, 511.92f);
        g->y = d < 0.0f ? flt_clamp(g->y, 960.0f, 1062.0f) : flt_clamp(g->y, 102.0f, 204.0f);
        if (pad->fire_pressed) {
            t->charge_active = 1;
            t->charge_time = 0.0f;
        }
        if (!t->charge_active) {
            // After 5.5 s without a charge he releases anyway, and a charge of 0.12 always picks
            // the throw.
            if (g->hold_time >= 5.5f)
                gk_user_release(m, team, g, pad, 0.12f, d);
            return;
        }
        // Holding fire builds the charge. The release comes when fire is let go, the charge
        // reaches 0.58 s or the 5.5 s hold ends.
        if (pad->fire_held)
            t->charge_time += dt;
        if (pad->fire_held && !pad->fire_released && t->charge_time < 0.58f && g->hold_time < 5.5f)
            return;
        gk_user_release(m, team, g, pad, t->charge_time, d);
        return;
    }
    // The computer keeper walks to x = 394, 34 out from the goal. He releases after 0.68 s when
    // trailing from clock 70 or playing tactic 1, else after 1.15 s.
    float tx = 394.0f, ty = goal + 34.0f * d;
    zv_player_steer(g, m->weather, (tx - g->x) * 2.2f, (ty - g->y) * 2.6f, 440.0f, dt);
    g->face_x = 0.0f;
    g->face_y = d;
    int hurry = t->goals < o->goals && m->clock >= 70.0f;
    float wait = (hurry || t->tactic == 1) ? 0.68f : 1.15f;
    if (g->hold_time < wait)
        return;
    gk_computer_release(m, team, g, d, hurry);
}

// Movement modes of the keeper without the ball.
enum { GK_MOVE_POSITION, GK_MOVE_CROSS, GK_MOVE_RUSH, GK_MOVE_CLOSE };

static void gk_move(zv_match* m, zv_match_player* g, float px, float py, int mode, float d, float dt)
{
    // Top speed grows with skill 6, reaching 162 at s6 = 10; within 1.8 of the spot he brakes to a
    // stop.
    float v = 104.0f + 5.8f * (float)g->skills[5];
    float dx = px - g->x, dy = py - g->y;
    float dist = std::sqrt(dx * dx + dy * dy);
    if (dist <= 1.8f) {
        zv_player_steer(g, m->weather, 0.0f, 0.0f, 700.0f, dt);
    } else {
        float cap, acc;
        if (mode == GK_MOVE_RUSH || mode == GK_MOVE_CLOSE) {
            cap = 1.08f * v;
            acc = 740.0f;
        } else if (mode == GK_MOVE_CROSS) {
            cap = 1.08f * v;
            acc = dist <= 32.0f ? 680.0f : 740.0f;
        } else if (dist <= 32.0f) {
            cap = 0.92f * v;
            acc = 680.0f;
        } else {
            cap = 1.08f * v;
            acc = 740.0f;
        }
        // Speed is 5.8 times the distance, so he eases in (10 away gives 58). It is capped at 1.08
        // of top speed, or 0.92 when positioning within 32.
        float sp = std::fmin(5.8f * dist, cap);
        zv_player_steer(g, m->weather, sp * dx / dist, sp * dy / dist, acc, dt);
    }
    // Rushing out and coming for a cross he faces his run; otherwise he watches the ball.
    if ((mode == GK_MOVE_RUSH || mode == GK_MOVE_CROSS) && dist > 8.0f) {
        g->face_x = dx / dist;
        g->face_y = dy / dist;
    } else {
        zv_player_turn_to(g, m->ball_x, m->ball_y, d, dt);
    }
    // Velocity is re-expressed along and across his facing.
    g->speed_forward = g->vx * g->face_x + g->vy * g->face_y;
    g->speed_side = g->vy * g->face_x - g->vx * g->face_y;
}

void zv_ai_goalkeeper(zv_match* m, int team, const zv_pad_input* pad, float dt)
{
    if (!m || team < 0 || team > 1)
        return;
    zv_team* t = &m->teams[team];
    zv_match_player* g = &t->players[0];
    if (g->off_pitch)
        return;
    // d points away from his own goal: -1 puts the goal at y = 1072, otherwise at 92.
    float d = t->direction < 0 ? -1.0f : 1.0f;
    float goal = d < 0 ? 1072.0f : 92.0f;
    // The order matters: a held ball, a running dive and dive recovery each take the whole tick
    // before any reading or movement.
    if (m->holder_team == team && m->holder_player == 0) {
        gk_with_ball(m, team, g, pad, goal, d, dt);
        return;
    }
    if (g->dive_timer > 0.0f) {
        gk_dive_step(m, g, dt);
        return;
    }
    if (g->dive_recovery > 0.0f) {
        g->dive_recovery -= dt;
        zv_player_steer(g, m->weather, 0.0f, 0.0f, 520.0f, dt);
        zv_player_turn_to(g, m->ball_x, m->ball_y, d, dt);
        return;
    }
    int loose = m->holder_team < 0;
    float bx = m->ball_x, by = m->ball_y, bz = m->ball_z;
    float dy = std::fabs(by - goal);
    float dxc = std::fabs(bx - 394.0f);
    float approach = m->ball_vy * -d;
    float v6 = 105.0f + 5.8f * (float)g->skills[5];
    float my_d = gk_dist(g->x, g->y, bx, by);

    // A shot is read only while the ball is loose, and a started dive ends the tick.
    if (loose && gk_read_shot(m, g, goal, d, dt))
        return;

    float px = 0.0f, py = 0.0f;
    int mode = -1;
    // A cross is a ball in the air between 7.5 and 28 and not rising fast, within 72 of the goal
    // and 84 of x = 394, and not flying fast in either direction along y.
    if (loose && bz > 7.5f && bz < 28.0f && m->ball_vz <= 95.0f && dy < 72.0f && dxc < 84.0f &&
        approach > -45.0f && approach < 175.0f) {
        float lx = flt_clamp(bx + 0.24f * m->ball_vx, 314.0f, 474.0f);
        float ly = by + 0.24f * m->ball_vy;
        ly = d < 0.0f ? flt_clamp(ly, 996.0f, 1064.0f) : flt_clamp(ly, 100.0f, 168.0f);
        float mine = gk_dist(g->x, g->y, lx, ly);
        float theirs = gk_opp_dist(m, team, lx, ly);
        // He leaves it only when he is at least 26 from the predicted landing point and the
        // nearest opponent, taken at 112, would arrive no later than 0.06 s after him.
        int leave = mine >= 26.0f && theirs / 112.0f <= mine / v6 + 0.06f;
        if (!leave) {
            // Close enough with the ball low, he claims it with a kind 4 dive; otherwise he moves
            // to meet it, also in state 5.
            if (my_d <= 26.0f && m->ball_vz <= 75.0f && bz <= 26.0f) {
                gk_start_dive(g, 4, 0.36f, flt_clamp(bx, 312.0f, 476.0f), by, 124.0f + 2.5f * (float)g->skills[2],
                              bx - g->x);
                g->keeper_ball_state = 5;
                return;
            }
            g->keeper_ball_state = 5;
            mode = GK_MOVE_CROSS;
            px = flt_clamp(bx + 0.22f * m->ball_vx, 308.0f, 480.0f);
            py = by + 0.22f * m->ball_vy;
            py = d < 0.0f ? flt_clamp(py, 986.0f, 1064.0f) : flt_clamp(py, 100.0f, 178.0f);
        }
    }

    int opp = team ^ 1;
    // Closing down needs an opponent outfield carrier within 108 of the goal and 64 of x = 394.
    // The keeper must be nearer his goal than the ball, and the carrier facing or running at the
    // goal.
    if (mode < 0 && m->holder_team == opp && m->holder_player >= 1 && m->holder_player <= 10 && dy > 24.0f) {
        const zv_match_player* h = &m->teams[opp].players[m->holder_player];
        int act = dy < 108.0f && dxc < 64.0f && std::fabs(g->y - goal) < dy - 4.0f &&
                  (-d * h->face_y > 0.25f || -d * h->vy > 25.0f);
        // A team-mate between ball and goal within 38 sideways cancels it. So does an opponent
        // level with the ball, central, more than 26 wide of it and with no defender within 30.
        for (int s = 1; act && s <= 10; s++) {
            const zv_match_player* q = &t->players[s];
            if (!q->off_pitch && std::fabs(q->y - goal) < dy - 4.0f && std::fabs(q->x - bx) <= 38.0f)
                act = 0;
        }
        for (int s = 1; act && s <= 10; s++) {
            const zv_match_player* q = &m->teams[opp].players[s];
            if (s == m->holder_player || q->off_pitch)
                continue;
            if (std::fabs(q->y - by) < 38.0f && std::fabs(q->x - 394.0f) < 75.0f && std::fabs(q->x - bx) > 26.0f) {
                float nd = 1e9f;
                for (int k = 1; k <= 10; k++) {
                    const zv_match_player* w = &t->players[k];
                    if (!w->off_pitch)
                        nd = std::fmin(nd, gk_dist(w->x, w->y, q->x, q->y));
                }
                if (nd > 30.0f)
                    act = 0;
            }
        }
        if (act) {
            if (my_d <= 26.0f) {
                // 0.72 bx + 110.32 keeps x = 394 fixed and pulls other positions toward it: bx =
                // 444 maps to 430.
                gk_start_dive(g, 5, 0.32f, flt_clamp(0.72f * bx + 110.32f, 347.0f, 441.0f), by - 7.0f * d, 18.0f,
                              bx - g->x);
                return;
            }
            g->keeper_ball_state = 4;
            mode = GK_MOVE_CLOSE;
            px = flt_clamp(0.72f * bx + 110.32f, 348.0f, 440.0f);
            // He stops 8 from the goal for very close carriers; otherwise 14 short of the carrier,
            // but no more than 52 out.
            py = goal + d * (dy < 22.0f ? 8.0f : std::fmin(dy - 14.0f, 52.0f));
        }
    }

    if (mode < 0 && loose && bz < 20.0f) {
        // He rushes at a close, low loose ball coming in, or at one within 114 that he reaches at
        // least 0.12 s before the nearest opponent taken at 115.
        int rush = dy < 52.0f && dxc < 70.0f && bz < 16.0f && (approach > 12.0f || dy < 32.0f);
        if (!rush && dy < 114.0f && dxc < 117.92f)
            rush = my_d / v6 + 0.12f < gk_opp_dist(m, team, bx, by) / 115.0f;
        if (rush) {
            g->keeper_ball_state = 1;
            mode = GK_MOVE_RUSH;
            px = flt_clamp(bx, 276.08f, 511.92f);
            py = by;
        }
    }

    // With no other mode chosen, he takes the positioning spot.
    if (mode < 0) {
        g->keeper_ball_state = 0;
        mode = GK_MOVE_POSITION;
        gk_positioning_spot(m, goal, d, &px, &py);
    }
    gk_move(m, g, px, py, mode, d, dt);

    const zv_team* o = &m->teams[opp];
    // Settled within 14 of his spot while an opponent carries or charges nearby, his stretch rises
    // at 320 per second to 100, and a charge forces a small landing jolt. Otherwise it decays at
    // 260 per second. The int truncation drops the change on very short ticks, and a stretch of 41
    // or more shortens gk_read_shot's reaction time.
    int threat = dy < 230.0f && dxc < 175.0f && (m->holder_team == opp || o->charge_active);
    if (mode == GK_MOVE_POSITION && threat && gk_dist(g->x, g->y, px, py) <= 14.0f) {
        int st = g->keeper_stretch + (int)(320.0f * dt);
        g->keeper_stretch = (uint8_t)(st > 100 ? 100 : st);
        if (o->charge_active && g->landing_jolt < 0.35f)
            g->landing_jolt = 0.35f;
    } else {
        int st = g->keeper_stretch - (int)(260.0f * dt);
        g->keeper_stretch = (uint8_t)(st < 0 ? 0 : st);
    }
}
