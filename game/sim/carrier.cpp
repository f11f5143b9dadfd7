// carrier.cpp -- the computer's ball carrier (shot, chip, cross, pass, back pass,
// clearance, dribble) and headers of a loose ball.
#include "game/sim/carrier.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/offball.h"
#include "game/sim/pass.h"
#include "game/sim/refmode.h"
#include "game/sim/shape.h"

static float ca_dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

// A decision-table byte as a signed spread of -1..1.
static float ca_spread(uint32_t salt)
{
    // Maps the draw onto -1..1: 0 gives -1, 128 gives 0 and 255 gives about 0.99.
    return (float)zv_sim_draw_decision(salt) / 128.0f - 1.0f;
}

// Returns the raw draw, which callers scale themselves; for example, 0.0625 times it adds up to
// about 16.
static float ca_table(uint32_t salt)
{
    return (float)zv_sim_draw_decision(salt);
}

int zv_ai_onside(float y, float carrier_y, float line, float dir)
{
    if ((y - 582.0f) * dir <= 0.0f)
        return 1;
    return (y - line) * dir <= 6.0f || (y - carrier_y) * dir <= 6.0f;
}

// Only s2 of 6 or more adds power, 11 per point: s2 6 gives 11 and s2 9 gives 44.
static float ca_power_bonus(int s2)
{
    return s2 >= 6 ? 11.0f * (float)(s2 - 5) : 0.0f;
}

// Shot stage: returns 1 when the ball was kicked.
static int ca_shot(zv_ai_ctx* c, float dn)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    // x 394 is taken as the middle of the goal, and every shot aim below is measured from it.
    float gx = 394.0f - p->x, gy = c->goal_y - p->y;
    float d = std::sqrt(gx * gx + gy * gy);
    int s2 = p->skills[1], s5 = p->skills[4], s7 = p->skills[6];
    int rt = p->run_type;
    int tac = c->t->tactic;
    // A run type 5 player with s2 >= 5 shoots from up to 295, tactics 3 and 4 from 260, and
    // everyone else from 240. In every case he must also be within 162 of the goal's middle in x.
    float range = (rt == 5 && s2 >= 5) ? 295.0f : (tac == 3 || tac == 4) ? 260.0f : 240.0f;
    if (!(d < range) || !(std::fabs(p->x - 394.0f) < 162.0f))
        return 0;
    int r = zv_sim_draw_decision(c->h + 3u);
    int tries;
    // Beyond 218 only run type 5 with s2 > 4 and r < 62 may shoot. Nearer in, tries is set by r <
    // 93, by run type 5 or by an opponent within 30, and it only matters for shots from beyond 152
    // (see below).
    if (d > 218.0f) {
        if (!(rt == 5 && s2 > 4 && r < 62))
            return 0;
        tries = 1;
    } else {
        // A weak striker of the ball never shoots in open play.
        if (s2 < 4)
            return 0;
        tries = r < 93 || rt == 5 || dn < 30.0f;
    }

    const zv_match_player* gk = &c->o->players[0];
    int gk_ok = !gk->off_pitch;
    // The chip needs the keeper on the pitch, a distance of 44..148, s7 > 4 or s5 > 5, and r <
    // 134. The keeper must also be in ball state 4, or be more than 34 off his goal line while the
    // shooter stands within 72 of the middle.
    if (gk_ok && d > 44.0f && d < 148.0f && (s7 > 4 || s5 > 5) && r < 134 &&
        (gk->keeper_ball_state == 4 ||
         (std::fabs(gk->y - c->goal_y) > 34.0f && std::fabs(p->x - 394.0f) < 72.0f))) {
        // The chip's aim error j is 15 for s7 0, 8 for s7 5 and 3.5 for s7 8 or more. The 14-unit
        // offset puts the aim on the side of the middle away from the keeper.
        float j = s7 >= 8 ? 3.5f : std::fmin(15.0f, 18.0f - 2.0f * (float)s7);
        float off = gk->x <= 394.0f ? 14.0f : -14.0f;
        float dx = 394.0f - p->x + off + j * ca_spread(c->h + 11u);
        // Chip speed is 192 + 0.58 d, capped at 268; at d 100 it is 250.
        float sp = d < 20.69f ? 204.0f : std::fmin(268.0f, 192.0f + 0.58f * d);
        float lift = 124.0f + 0.0625f * ca_table(c->h + 43u);
        zv_sim_kick_ball(m, c->team, c->slot, dx, c->goal_y - p->y, sp, lift, 1, 0);
        // Backspin drops the chip behind the goalkeeper.
        m->ball_lift = -35.0f;
        return 1;
    }
    if (d > 152.0f && !tries)
        return 0;

    // q is the share of the 52-unit half-width the shooter dares to aim at: 0.48 for s7 0, about
    // 0.77 for s7 5, and capped at 0.89 from s7 7. The five targets lie at 394 ± 52 q times -1,
    // -0.5, 0, 0.5 and 1; with q 0.77 the outer ones are about 354 and 434.
    float q = s7 == 0 ? 0.48f : std::fmin(0.89f, 0.46f + 0.062f * (float)s7);
    float pref = p->x < 380.0f ? 1.0f : (p->x > 408.0f ? -1.0f : 0.0f);
    float wt = s7 >= 5 ? 24.0f : (s7 >= 3 ? 8.0f : -14.0f);
    static const float ts[5] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    float best = 0.0f, best_x = 394.0f;
    int any_clear = 0;
    float gkx = gk_ok ? gk->x : 394.0f;
    for (int i = 0; i < 5; i++) {
        float xt = 394.0f + 52.0f * q * ts[i];
        // Each target's score adds wt per unit of width (a reward from s7 5, a penalty below s7
        // 3), 1.55 per unit away from the keeper, 12 for the far side (pref) and up to ±12 of
        // noise. The lane is checked only over the first 52% of the way: +50 if clear, -32 if
        // blocked.
        float sc = wt * std::fabs(ts[i]) + 1.55f * std::fabs(xt - gkx);
        if (ts[i] * pref > 0.0f)
            sc += 12.0f;
        sc += 12.0f * ca_spread(c->h + 9u + 17u * (uint32_t)i);
        float ex = p->x + 0.52f * (xt - p->x), ey = p->y + 0.52f * (c->goal_y - p->y);
        if (zv_pass_lane_clear_by(m, c->team ^ 1, p->x, p->y, ex, ey, 10.5f)) {
            sc += 50.0f;
            any_clear = 1;
        } else {
            sc -= 32.0f;
        }
        if (i == 0 || sc > best) {
            best = sc;
            best_x = xt;
        }
    }
    // If every lane was blocked, he still shoots from inside 118.
    if (!any_clear && !(d < 118.0f))
        return 0;
    float extra = 0.0f;
    // From a tight angle (within 54 of the goal line but more than 72 wide) he shoots only when r
    // <= 76, and the aim error grows by 10.
    if (std::fabs(p->y - c->goal_y) < 54.0f && std::fabs(p->x - 394.0f) > 72.0f) {
        if (r > 76)
            return 0;
        extra = 10.0f;
    }
    // Aim error j is 24 for s7 0, 11 for s7 5 and 4 from s7 8. mf is 0.55 inside 85.25, then d /
    // 155 up to 1.35, and a tired shooter (condition below 0.3) misses by 1.28 times as much. For
    // s7 5 at d 155 the aim wanders up to ±11. The salt repeats the chip's, so both draws agree.
    float j = s7 >= 8 ? 4.0f : std::fmin(24.0f, 27.0f - 3.2f * (float)s7);
    float mf = d < 85.25f ? 0.55f : std::fmin(1.35f, d / 155.0f);
    float e = p->condition < 0.3f ? 1.28f : 1.0f;
    float aim_x = best_x + mf * ca_spread(c->h + 11u) * e * (j + extra);

    // Base shot speed: for s2 7 it is 238 + 161 + 22 = 421.
    float s = 238.0f + 23.0f * (float)s2 + ca_power_bonus(s2);
    float curl = (28.0f + 6.0f * (float)s5) * ca_spread(c->h + 61u);
    int r2 = zv_sim_draw_decision(c->h + 47u);
    float base, topspin = 0.0f;
    // The curler is taken on run type 2, on tactic 4, or when r2 < 72. It is 4% slower, with a low
    // lift of 12..about 23. The aim moves 0.062 × bend toward the middle (8.8 for bend 142), and
    // the curl is signed against that side so the ball bends back onto target.
    if (rt == 2 || tac == 4 || r2 < 72) {
        float sigma = best_x >= 394.0f ? 1.0f : -1.0f;
        float bend = (s5 >= 6 || s7 >= 6) ? 142.0f : 82.0f;
        s *= 0.96f;
        base = 12.0f + 0.0449f * ca_table(c->h + 71u);
        curl = -sigma * c->dir * bend;
        aim_x -= sigma * 0.062f * bend;
    } else if (d <= 220.0f) {
        if (r2 < 175) {
            base = 6.0f + 0.0645f * (float)r2;
        } else {
            s = 260.0f + 23.0f * (float)s2 + ca_power_bonus(s2);
            base = m->weather == 2 ? 8.0f : 2.5f;
        }
    } else {
        s = 266.0f + 23.0f * (float)s2 + ca_power_bonus(s2);
        base = 11.0f + 0.0508f * ca_table(c->h + 71u);
        topspin = 110.0f;
    }
    // The lift spread v is 9.5 for s7 0 and 1.5 from s7 8; the final lift is kept within 1.5..38.
    float v = s7 >= 8 ? 1.5f : std::fmin(9.5f, 10.5f - 1.25f * (float)s7);
    float lift = flt_clamp(base + v * ca_spread(c->h + 73u), 1.5f, 38.0f);
    // tau is the flight time d / (s + 1), kept within 0.14..0.82. vz is the launch speed that
    // reaches height lift at tau under a pull of 410 plus 45% of the topspin. For d 160, s 421 and
    // lift 10: tau = 0.379, and vz = (10 + 205 × 0.144) / 0.379 ≈ 104, which is then kept within
    // 18..175.
    float tau = flt_clamp(d / (s + 1.0f), 0.14f, 0.82f);
    float vz = flt_clamp((lift + (0.45f * topspin + 410.0f) * 0.5f * tau * tau) / tau, 18.0f, 175.0f);
    zv_sim_kick_ball(m, c->team, c->slot, aim_x - p->x, c->goal_y - p->y, s, vz, 1, 0);
    m->ball_curl = curl;
    if (topspin > 0.0f)
        m->ball_lift = topspin;
    return 1;
}

// Cross stage: returns 1 when the ball was crossed.
static int ca_cross(zv_ai_ctx* c, int wide_near)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    float gx = 394.0f - p->x, gy = c->goal_y - p->y;
    float d = std::sqrt(gx * gx + gy * gy);
    // A cross needs a position within 258 of the goal and at least 112 wide of its middle.
    if (!(d < 258.0f) || !(std::fabs(p->x - 394.0f) >= 112.0f))
        return 0;
    int s1 = p->skills[0];
    // Being wide and near is enough. Otherwise it takes run type 1, tactic 4, or a draw under 149.
    if (!(wide_near || p->run_type == 1 || c->t->tactic == 4 || zv_sim_draw_decision(c->h + 19u) < 149))
        return 0;
    float line = zv_ai_offside_line(m, c->team);
    int best = -1;
    float best_sc = 0.0f;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &c->t->players[s];
        // Candidates are onside outfield team-mates (not the crosser), within 158 of the goal line
        // and 140 of its middle.
        if (s == c->slot || q->off_pitch || !zv_ai_onside(q->y, p->y, line, c->dir))
            continue;
        if (std::fabs(q->y - c->goal_y) > 158.0f || std::fabs(q->x - 394.0f) > 140.0f)
            continue;
        float nd;
        zv_pass_nearest_opponent(m, c->team ^ 1, q->x, q->y, &nd);
        // Score: 0.85 per unit of space to the nearest opponent, 9 per point of the third skill,
        // bonuses for being close to goal in y and in x, and 22 for role 3. The strict > keeps the
        // earlier slot on a tie.
        float sc = 0.85f * nd + 9.0f * (float)q->skills[2] + 0.3f * (150.0f - std::fabs(q->y - c->goal_y)) +
                   0.35f * (140.0f - std::fabs(q->x - 394.0f)) + (q->role == 3 ? 22.0f : 0.0f);
        if (best < 0 || sc > best_sc) {
            best = s;
            best_sc = sc;
        }
    }
    if (best < 0)
        return 0;
    const zv_match_player* tq = &c->t->players[best];
    // The aim is the receiver's position 0.3 s ahead, held inside x 106..682 and y 110..1054.
    float ax = flt_clamp(tq->x + 0.3f * tq->vx, 106.0f, 682.0f);
    float ay = flt_clamp(tq->y + 0.3f * tq->vy, 110.0f, 1054.0f);
    float d2 = ca_dist(p->x, p->y, ax, ay);
    // Close to the goal line with a clear low lane, he plays it low and hard: 270 + 10 × s1,
    // capped at 355, with lift 14 and arrival time d2 / sp.
    if (std::fabs(p->y - c->goal_y) <= 80.0f &&
        zv_sim_pass_lane_clear(m, c->team ^ 1, p->x, p->y, ax, ay, 280.0f + 10.0f * (float)s1, 14.0f)) {
        float sp = std::fmin(355.0f, 270.0f + 10.0f * (float)s1);
        zv_sim_kick_ball(m, c->team, c->slot, ax - p->x, ay - p->y, sp, 14.0f, 0, 1);
        zv_sim_set_pass_target(m, c->team, c->slot, best, ax, ay, d2 / sp);
        return 1;
    }
    // Otherwise he floats the cross at 262 + 11 × s1, with lift 96 (or 54 when the draw is 89 or
    // less). A draw over 168 flips the usual curl sign, and the curl size is 85 + 8 × s1.
    float sp = 262.0f + 11.0f * (float)s1;
    float lift = zv_sim_draw_decision(c->h + 83u) > 89 ? 96.0f : 54.0f;
    zv_sim_kick_ball(m, c->team, c->slot, ax - p->x, ay - p->y, sp, lift, 0, 1);
    float sigma = p->x < 394.0f ? c->dir : -c->dir;
    if (zv_sim_draw_decision(c->h + 79u) > 168)
        sigma = -sigma;
    m->ball_curl = sigma * (85.0f + 8.0f * (float)s1);
    // The straight-line time t0 is stretched by the series 1 + x/2 + x²/3 + x³/4 + x⁴/5, which is
    // -ln(1 - x) / x with x = 0.2 t0. For t0 1.0 that gives about 1.116. A t0 of 4.5 or more is
    // simply set to 9.9.
    float t0 = d2 / sp;
    float time;
    if (d2 <= 0.0f) {
        time = 0.0f;
    } else if (t0 >= 4.5f) {
        time = 9.9f;
    } else {
        float x = 0.2f * t0;
        time = t0 * (1.0f + x / 2.0f + 0.3333f * x * x + x * x * x / 4.0f + x * x * x * x / 5.0f);
    }
    zv_sim_set_pass_target(m, c->team, c->slot, best, ax, ay, time);
    return 1;
}

// Passing stage: returns 1 when a pass was played.
static int ca_pass(zv_ai_ctx* c, float dn)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    int s1 = p->skills[0];
    int tac = c->t->tactic;
    int rt = p->run_type;
    // A candidate must score above floor_sc (14 for run type 3 or tactic 0, else 20). The best one
    // is played only if it beats q_thr, or if an opponent is within 40.
    float floor_sc = (rt == 3 || tac == 0) ? 14.0f : 20.0f;
    float q_thr = (tac == 1 || tac == 4) ? 44.0f : 54.0f;
    float line = zv_ai_offside_line(m, c->team);
    int in_opp_half = (p->y - 582.0f) * c->dir > 0.0f;
    // Reach grows with s1: 205 for s1 0 and 397 for s1 6.
    float maxd = 205.0f + 32.0f * (float)s1;

    int best = -1;
    float best_sc = 0.0f, best_x = 0.0f, best_y = 0.0f, best_v = 0.0f, best_l = 0.0f;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &c->t->players[s];
        if (s == c->slot || q->off_pitch || !zv_ai_onside(q->y, p->y, line, c->dir))
            continue;
        float dq = ca_dist(p->x, p->y, q->x, q->y);
        if (dq < 38.0f || dq > maxd)
            continue;
        // The target is the receiver's position lam seconds ahead: 0.44 under tactic 1, 0.38 to a
        // role 3 player from a run type 4 passer, else 0.24.
        float lam = tac == 1 ? 0.44f : (q->role == 3 && rt == 4) ? 0.38f : 0.24f;
        float lx = flt_clamp(q->x + lam * q->vx, 102.0f, 686.0f);
        float ly = flt_clamp(q->y + lam * q->vy, 110.0f, 1054.0f);
        float d = ca_dist(p->x, p->y, lx, ly);
        // For s1 6 at d 150, base is 69 + 75 = 144, giving v = 188 + 144 = 332 (capped at 340).
        // Passes longer than 230 go in the air with lift 58.
        float base = 11.5f * (float)s1 + 0.5f * d;
        float v = base < 17.0f ? 205.0f : std::fmin(340.0f, 188.0f + base);
        float l = d > 230.0f ? 58.0f : 12.0f;
        // If the ground lane is blocked, a passer with s1 >= 4 tries a 62 lift at 94% speed for
        // targets beyond 120. Any other blocked candidate is dropped.
        if (!zv_sim_pass_lane_clear(m, c->team ^ 1, p->x, p->y, lx, ly, v, l)) {
            if (l < 42.0f && d > 120.0f && s1 >= 4 &&
                zv_sim_pass_lane_clear(m, c->team ^ 1, p->x, p->y, lx, ly, 0.94f * v, 62.0f)) {
                l = 62.0f;
                v *= 0.94f;
            } else {
                continue;
            }
        }
        float nd;
        zv_pass_nearest_opponent(m, c->team ^ 1, lx, ly, &nd);
        float fwd = c->dir * (ly - p->y);
        // Score: 0.62 per unit of space, 0.92 per unit forward, up to ±18 of noise, and -0.12 per
        // unit away from an ideal length of 148. A backward ball (more than 28 back) in the
        // opponents' half costs 52.
        float sc = 0.62f * nd + 0.92f * fwd + 18.0f * ca_spread(13u * (uint32_t)s + c->h) -
                   0.12f * std::fabs(d - 148.0f);
        if (in_opp_half && fwd < -28.0f)
            sc -= 52.0f;
        if (q->role == 3 && fwd > 28.0f)
            sc += tac == 1 ? 70.0f : (rt == 4 || tac == 4) ? 56.0f : 36.0f;
        if ((rt == 1 || tac == 4) && std::fabs(lx - 394.0f) > 150.0f)
            sc += 34.0f;
        if (dn < 36.0f)
            sc += 36.0f;
        // Giving the ball straight back to the last passer while his timer runs costs 38, unless
        // the carrier is pressed within 28.
        if (s == c->t->last_passer && c->t->last_passer_timer > 0.0f && dn >= 28.0f)
            sc -= 38.0f;
        if (sc > floor_sc && (best < 0 || sc > best_sc)) {
            best = s;
            best_sc = sc;
            best_x = lx;
            best_y = ly;
            best_v = v;
            best_l = l;
        }
    }
    if (best < 0 || !(dn < 40.0f || best_sc > q_thr))
        return 0;
    // Weak passers (s1 below 4) misplace the aim in x by up to ±18 at s1 0 or ±5.4 at s1 3, kept
    // on the pitch.
    if (s1 < 4)
        best_x = flt_clamp(best_x + (18.0f - 4.2f * (float)s1) * ca_spread(c->h + 101u), 98.0f, 690.0f);
    zv_sim_kick_ball(m, c->team, c->slot, best_x - p->x, best_y - p->y, best_v, best_l, 0, 1);
    float d = ca_dist(p->x, p->y, best_x, best_y);
    zv_sim_record_pass(m, c->team, c->slot, best, best_x, best_y, zv_pass_arrival_time(m, d, best_v, best_l));
    return 1;
}

// Back pass or clearance: returns 1 when the ball was kicked.
static int ca_backpass_or_clear(zv_ai_ctx* c, float dn)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    float from_o = std::fabs(p->y - c->own_y);
    int in_opp_half = (p->y - 582.0f) * c->dir > 0.0f;
    // A back pass is tried only in his own half, under pressure (opponent within 36), and 68..290
    // from his own goal line.
    if (!in_opp_half && dn < 36.0f && from_o > 68.0f && from_o < 290.0f) {
        const zv_match_player* gk = &c->t->players[0];
        float d = ca_dist(p->x, p->y, gk->x, gk->y);
        float nd;
        zv_pass_nearest_opponent(m, c->team ^ 1, gk->x, gk->y, &nd);
        // The keeper must be on the pitch, 48..240 away, free of opponents for 56, with a clear
        // lane. Speed is 220 + 0.55 d, capped at 320.
        if (!gk->off_pitch && d >= 48.0f && d <= 240.0f && nd > 56.0f &&
            zv_sim_pass_lane_clear(m, c->team ^ 1, p->x, p->y, gk->x, gk->y, 265.0f, 10.0f)) {
            float sp = d < 27.27f ? 235.0f : std::fmin(320.0f, 220.0f + 0.55f * d);
            zv_sim_kick_ball(m, c->team, c->slot, gk->x - p->x, gk->y - p->y, sp, 10.0f, 0, 0);
            zv_sim_set_pass_target(m, c->team, c->slot, 0, gk->x, gk->y, d / sp);
            return 1;
        }
    }
    // Otherwise, pressed deep (within 175 of his own line with an opponent inside 30), or pressed
    // in his own half under tactic 0, he clears upfield and out toward his own side at 328 with
    // lift 126.
    if ((from_o < 175.0f && dn < 30.0f) || (!in_opp_half && c->t->tactic == 0 && dn < 34.0f)) {
        zv_sim_kick_ball(m, c->team, c->slot, p->x < 394.0f ? -0.48f : 0.48f, c->dir, 328.0f, 126.0f, 0, 0);
        return 1;
    }
    return 0;
}

static void ca_dribble(zv_ai_ctx* c, int nslot)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    // Eight compass directions: index 0 is -y, 2 is +x, 4 is +y and 6 is -x.
    static const float cxs[8] = {0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f, -0.7071f, -1.0f, -0.7071f};
    static const float cys[8] = {-1.0f, -0.7071f, 0.0f, 0.7071f, 1.0f, 0.7071f, 0.0f, -0.7071f};
    // The current heading is kept in dribble_x/y. It falls back to facing, then to straight ahead
    // along dir.
    float hx = p->dribble_x, hy = p->dribble_y;
    float hl = std::sqrt(hx * hx + hy * hy);
    if (hl < 0.1f) {
        hx = p->face_x;
        hy = p->face_y;
        hl = std::sqrt(hx * hx + hy * hy);
    }
    if (hl > 0.0f) {
        hx /= hl;
        hy /= hl;
    } else {
        hx = 0.0f;
        hy = c->dir;
    }
    int s5 = p->skills[4];
    // Speed factor: 0.76 + 0.017 × s5, so 0.845 at s5 5, and 6% more under tactic 1.
    float k = 0.76f + 0.017f * (float)s5;
    if (c->t->tactic == 1)
        k *= 1.06f;
    int rt = p->run_type;
    float vx, vy;
    // Run type 1 heads for the wing line on his side (x 142 or 646) while running forward. Type 2,
    // or tactic 4, cuts in toward goal. Type 3 shields away from the nearest opponent. Everyone
    // else runs at goal with a weaker sideways pull.
    if (rt == 1) {
        vx = (p->x < 394.0f ? 142.0f : 646.0f) - p->x;
        vy = 135.0f * c->dir;
    } else if (rt == 2 || c->t->tactic == 4) {
        vx = 1.15f * (394.0f - p->x);
        vy = 0.85f * (c->goal_y - p->y);
    } else if (rt == 3) {
        const zv_match_player* n = &c->o->players[nslot];
        vx = 0.25f * (394.0f - p->x) + 0.65f * (p->x - n->x);
        vy = 55.0f * c->dir + 0.45f * (p->y - n->y);
    } else {
        vx = 0.55f * (394.0f - p->x);
        vy = c->goal_y - p->y;
    }
    float vl = std::sqrt(vx * vx + vy * vy);
    if (vl < 0.5f) {
        vx = 0.0f;
        vy = c->dir;
    } else {
        vx /= vl;
        vy /= vl;
    }
    float val[8];
    for (int i = 0; i < 8; i++) {
        float dot = vx * cxs[i] + vy * cys[i];
        // Directions within about 121° of the wanted one (dot >= -0.5147) score 0.35 + 0.68 × dot;
        // those further back score 0. Holding the current heading adds up to 0.3.
        float des = dot >= -0.5147f ? std::fmin(1.15f, 0.35f + 0.68f * dot) : 0.0f;
        des += 0.3f * (hx * cxs[i] + hy * cys[i]);
        float pen = 0.0f;
        // Near the edges, directions that go further out are marked down. At x 100, heading -x
        // loses (100 - 130) × 0.02935 × -1 ≈ 0.88.
        if (p->x < 130.0f && cxs[i] < 0.0f)
            pen += (p->x - 130.0f) * 0.02935f * cxs[i];
        if (p->x > 658.0f && cxs[i] > 0.0f)
            pen += (p->x - 658.0f) * 0.02935f * cxs[i];
        if (p->y < 128.0f && cys[i] < 0.0f)
            pen += (p->y - 128.0f) * 0.04028f * cys[i];
        if (p->y > 1036.0f && cys[i] > 0.0f)
            pen += (p->y - 1036.0f) * 0.04028f * cys[i];
        val[i] = des - pen;
    }
    // Opponents closer than 108 (68 for the keeper), judged 0.14 s ahead and skipping those who
    // are staggered, push down every direction that points at them by kap × w² × mult. An opponent
    // 54 dead ahead gives w 0.5 and costs that direction 0.33, or 0.54 while he lunges.
    for (int s = 0; s <= 10; s++) {
        const zv_match_player* q = &c->o->players[s];
        if (q->off_pitch || q->stagger_timer > 0.0f)
            continue;
        float qx = q->x - p->x + 0.14f * q->vx, qy = q->y - p->y + 0.14f * q->vy;
        float ql = std::sqrt(qx * qx + qy * qy);
        float rho = s == 0 ? 68.0f : 108.0f;
        if (ql < 0.5f || !(ql < rho))
            continue;
        float w = (rho - ql) / rho;
        float mult = q->lunge_timer > 0.0f ? 2.15f : 1.32f;
        for (int i = 0; i < 8; i++) {
            float kap = (cxs[i] * qx + cys[i] * qy) / ql;
            if (kap > 0.0f)
                val[i] -= kap * w * w * mult;
        }
    }
    // Team-mates within 30 mark down only the directions pointing clearly at them (kap > 0.3).
    for (int s = 0; s <= 10; s++) {
        const zv_match_player* q = &c->t->players[s];
        if (s == c->slot || q->off_pitch)
            continue;
        float qx = q->x - p->x, qy = q->y - p->y;
        float ql = std::sqrt(qx * qx + qy * qy);
        if (!(ql < 30.0f) || ql <= 0.0f)
            continue;
        for (int i = 0; i < 8; i++) {
            float kap = (cxs[i] * qx + cys[i] * qy) / ql;
            if (kap > 0.3f)
                val[i] -= 0.3f * kap;
        }
    }
    // The best direction bi is blended with its better neighbour bj when that neighbour trails by
    // less than 0.35.
    int bi = 0;
    for (int i = 1; i < 8; i++)
        if (val[i] > val[bi])
            bi = i;
    int up = (bi + 1) & 7, dn = (bi + 7) & 7;
    int bj = val[up] > val[dn] ? up : dn;
    // beta rises from 0 at a gap of 0.35 to 0.38 at no gap, because 2.857 is 1 / 0.35; a gap of
    // 0.175 gives 0.19.
    float beta = val[bj] <= val[bi] - 0.35f ? 0.0f
                 : std::fmin(0.38f, 0.38f * (1.0f + 2.857143f * (val[bj] - val[bi])));
    float wx = cxs[bi] + beta * cxs[bj], wy = cys[bi] + beta * cys[bj];
    float wl = std::sqrt(wx * wx + wy * wy);
    if (wl > 0.0f) {
        wx /= wl;
        wy /= wl;
    }
    // Run type 3 shields at 84% speed, and weather 2 and 1 cut speed to 90% and 97%.
    float speed = c->sprint * k * (rt == 3 ? 0.84f : 1.0f);
    int wthr = m->weather;
    if (wthr == 2)
        speed *= 0.9f;
    else if (wthr == 1)
        speed *= 0.97f;
    // The stored heading turns toward the chosen one by 9.5 × dt each tick, capped at a full turn,
    // so the dribble bends smoothly over several ticks.
    float bl = std::fmin(1.0f, 9.5f * c->dt);
    float nx = hx + (wx - hx) * bl, ny = hy + (wy - hy) * bl;
    float nl = std::sqrt(nx * nx + ny * ny);
    if (nl > 0.0f) {
        nx /= nl;
        ny /= nl;
    } else {
        nx = wx;
        ny = wy;
    }
    p->dribble_x = nx;
    p->dribble_y = ny;
    float wf = wthr == 1 ? 0.82f : wthr == 2 ? 0.8f : 1.0f;
    zv_player_steer(p, wthr, speed * nx, speed * ny, 0.9f * c->accel * wf, c->dt);
}

// Referee mode only: a carrier in the area goes down without a foul. Returns 1 when he dived.
static int ca_dive(zv_ai_ctx* c, int nslot, float dn)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    if (!m->referee_mode || m->incident.active)
        return 0;
    // A dive needs a position within 134 of the goal's middle and 122 of its line, and the nearest
    // opponent 15..34 away. The jitter must also fall under 0.18 × dt, so the chance scales with
    // tick length.
    if (!(std::fabs(p->x - 394.0f) <= 134.0f && std::fabs(p->y - c->goal_y) <= 122.0f))
        return 0;
    if (!(dn >= 15.0f && dn <= 34.0f) || !(zv_sim_draw_jitter() < 0.18f * c->dt))
        return 0;
    zv_incident* inc = &m->incident;
    float dist = 0.0f;
    int view = zv_ref_view_check(m, c->team, c->slot, p->x, p->y, c->team ^ 1, nslot, &dist);
    // The incident is filed against the carrier, with the nearest opponent as the other party. The
    // assistant is 1 when the spot lies at y 582 or beyond.
    inc->active = 1;
    inc->kind = ZV_INC_DIVE;
    inc->team = c->team;
    inc->player = c->slot;
    inc->other_team = c->team ^ 1;
    inc->other_player = nslot;
    inc->in_box = 1;
    inc->top_line = 0;
    inc->assistant = p->y >= 582.0f ? 1 : 0;
    inc->signalled_team = -1;
    inc->x = p->x;
    inc->y = p->y;
    inc->time_left = 3.3f;
    inc->ref_distance = dist;
    inc->view = view;
    inc->split = 0;
    p->knocked_timer = 0.72f;
    p->fall_timer = 2.1f;
    zv_player_stagger(p, 1, p->face_x, p->face_y, 115.0f, 0.78f, 56.0f);
    // He loses the ball: nobody holds it, and it runs on along his facing at 85.
    m->holder_team = -1;
    m->holder_player = -1;
    m->ball_vx = p->face_x * 85.0f;
    m->ball_vy = p->face_y * 85.0f;
    m->contact_mark_x = p->x;
    m->contact_mark_y = p->y;
    m->contact_mark_timer = 0.45f;
    m->incident_reviewed = 0;
    zv_officials_advise(m);
    zv_sfx_play(5, 0.65f);
    return 1;
}

void zv_ai_carrier(zv_ai_ctx* c)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    float dn;
    int nslot = zv_pass_nearest_opponent(m, c->team ^ 1, p->x, p->y, &dn);
    if (ca_dive(c, nslot, dn))
        return;

    // The delay runs down 2.6 times faster when an opponent is within 26. While any delay,
    // cooldown or control error remains, he only dribbles.
    if (p->control_delay > 0.0f)
        p->control_delay -= c->dt * (dn < 26.0f ? 2.6f : 1.0f);
    if (p->control_delay > 0.0f || p->touch_cooldown > 0.0f || p->control_error > 0.0f) {
        ca_dribble(c, nslot);
        return;
    }

    float gx = 394.0f - p->x, gy = c->goal_y - p->y;
    float d = std::sqrt(gx * gx + gy * gy);
    // A player wide and near goal looks to cross before shooting; everyone else looks to shoot
    // first. || stops at the first kick.
    int wide_near = d < 255.0f && std::fabs(p->x - 394.0f) >= 115.0f && std::fabs(p->y - c->goal_y) < 105.0f;
    int kicked;
    if (wide_near)
        kicked = ca_cross(c, 1) || ca_shot(c, dn);
    else
        kicked = ca_shot(c, dn) || ca_cross(c, 0);
    if (kicked)
        return;
    if (ca_pass(c, dn) || ca_backpass_or_clear(c, dn))
        return;
    int s15 = p->skills[0] + p->skills[4];
    // When nothing was played, a new delay holds him to dribbling: 0.13 when s1 + s5 exceeds 14,
    // else 0.34 - 0.015 × sum, capped at 0.32 (0.19 for a sum of 10). Up to about 0.14 more is
    // drawn on top.
    p->control_delay = s15 > 14 ? 0.13f : std::fmin(0.32f, 0.34f - 0.015f * (float)s15);
    p->control_delay += 0.000546875f * ca_table(c->h + 37u);
    ca_dribble(c, nslot);
}

int zv_ai_header(zv_ai_ctx* c)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    float bx = m->ball_x, by = m->ball_y, bz = m->ball_z;
    float d = ca_dist(p->x, p->y, bx, by);
    int s3 = p->skills[2], s7 = p->skills[6];
    // He jumps only from the ground, for a ball above 11 within 30, and takes off at 115 + 7.5 ×
    // s3.
    if (d <= 30.0f && p->z <= 0.5f && bz > 11.0f) {
        p->vz = 115.0f + 7.5f * (float)s3;
        zv_ai_face_towards(p, bx, by, std::fmin(1.0f, 18.0f * c->dt));
    }
    // A header needs the ball within 24 and no more than 15 above him.
    if (!(d <= 24.0f) || !(bz - p->z <= 15.0f))
        return 0;

    float gdx = p->x - 394.0f, gdy = p->y - c->goal_y;
    int near_goal = gdx * gdx + gdy * gdy <= 165.0f * 165.0f && std::fabs(p->x - 394.0f) < 145.0f;
    // A role 1 player defending an opponent's ball, without possession and not the receiver, never
    // heads at goal.
    int defending = p->role == 1 && !c->poss && !c->receiver && m->last_touch_team == (c->team ^ 1);
    if (near_goal && !defending) {
        const zv_match_player* gk = &c->o->players[0];
        // The aim goes to the side away from the keeper, 52 × (0.44 + 0.055 × s3) from the middle
        // (40 for s3 6). Jitter is 22 for s3 + s7 of 0, 9.5 for 10 and 4.5 above 13.23. A ball
        // above 15.5 is headed down.
        float side = gk->x <= 394.0f ? 1.0f : -1.0f;
        float s37 = (float)(s3 + s7);
        float j = s37 > 13.23f ? 4.5f : std::fmin(22.0f, 25.0f - 1.55f * s37);
        float ax = 394.0f + side * 52.0f * (0.44f + 0.055f * (float)s3) + j * ca_spread(c->h + 19u);
        zv_ai_face_towards(p, ax, c->goal_y, std::fmin(1.0f, 30.0f * c->dt));
        zv_sim_kick_ball(m, c->team, c->slot, ax - p->x, c->goal_y - p->y, 255.0f + 16.0f * (float)s3,
                         bz > 15.5f ? -10.0f : 18.0f, 1, 0);
        return 1;
    }
    // Within 168 of his own goal and without possession, he heads it clear, out toward his own
    // side and upfield.
    if (std::fabs(p->y - c->own_y) < 168.0f && !c->poss) {
        zv_sim_kick_ball(m, c->team, c->slot, p->x < 394.0f ? -0.62f : 0.62f, c->dir,
                         265.0f + 16.0f * (float)s3, 92.0f, 0, 0);
        return 1;
    }
    int best = -1;
    float best_sc = 0.0f, best_d = 0.0f;
    // Team-mates 32..175 away and no more than 25 behind are scored 0.8 per unit forward, minus
    // 0.35 per unit of distance, plus 45 for a clear lane.
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &c->t->players[s];
        if (s == c->slot || q->off_pitch)
            continue;
        float dq = ca_dist(p->x, p->y, q->x, q->y);
        float fwd = c->dir * (q->y - p->y);
        if (dq < 32.0f || dq > 175.0f || fwd < -25.0f)
            continue;
        float sc = 0.8f * fwd - 0.35f * dq;
        if (zv_pass_lane_clear_by(m, c->team ^ 1, p->x, p->y, q->x, q->y, 14.0f))
            sc += 45.0f;
        if (best < 0 || sc > best_sc) {
            best = s;
            best_sc = sc;
            best_d = dq;
        }
    }
    if (best >= 0) {
        const zv_match_player* q = &c->t->players[best];
        // Speed is 195 + 10 × s3 + 0.55 d, capped at 300; 210 is used when base is under 15.
        float base = 10.0f * (float)s3 + 0.55f * best_d;
        float sp = base < 15.0f ? 210.0f : std::fmin(300.0f, base + 195.0f);
        zv_sim_kick_ball(m, c->team, c->slot, q->x - p->x, q->y - p->y, sp, 18.0f, 0, 1);
        zv_sim_set_pass_target(m, c->team, c->slot, best, q->x, q->y, best_d / sp);
        return 1;
    }
    // With no target he heads it forward along dir, with a sideways spread of up to ±0.35.
    zv_sim_kick_ball(m, c->team, c->slot, 0.35f * ca_spread(c->h + 31u), c->dir,
                     235.0f + 14.0f * (float)s3, 32.0f, 0, 0);
    return 1;
}
