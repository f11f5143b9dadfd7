// offball.cpp -- open play without the ball: who decides, speeds, run types, pressing,
// covering, marking, the shape in and out of possession, finding space and the run step.
#include "game/sim/offball.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/carrier.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/pass.h"
#include "game/sim/shape.h"

static float ob_dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    // Plain Euclidean distance.
    return std::sqrt(dx * dx + dy * dy);
}

static float ob_table(uint32_t salt)
{
    // Callers divide the draw by 128 and subtract 1 to centre it around zero.
    return (float)zv_sim_draw_decision(salt);
}

void zv_ai_face_towards(zv_match_player* p, float tx, float ty, float blend)
{
    float wx = tx - p->x, wy = ty - p->y;
    float wl = std::sqrt(wx * wx + wy * wy);
    // A player exactly on the target, or a blend that cancels out, leaves the facing unchanged; a
    // blend of 1 snaps straight to the target.
    if (wl <= 0.0f)
        return;
    wx /= wl;
    wy /= wl;
    float nx = p->face_x + (wx - p->face_x) * blend;
    float ny = p->face_y + (wy - p->face_y) * blend;
    float nl = std::sqrt(nx * nx + ny * ny);
    if (nl < 0.001f)
        return;
    p->face_x = nx / nl;
    p->face_y = ny / nl;
}

float zv_ai_offside_line(const zv_match* m, int team)
{
    // The second-nearest opponent on the pitch to the goal line they defend sets the line. Slots
    // 0..10 are all counted.
    const zv_team* o = &m->teams[team ^ 1];
    // Opponents' own goal line: they attack the other way.
    float line_o = o->direction < 0 ? 1072.0f : 92.0f;
    float first = 0.0f, second = 0.0f;
    int n = 0;
    for (int s = 0; s <= 10; s++) {
        const zv_match_player* q = &o->players[s];
        if (q->off_pitch)
            continue;
        float d = std::fabs(q->y - line_o);
        // first and second hold the two smallest distances. For example, distances 5, 40 and 30
        // leave first 5 and second 30.
        if (n == 0 || d < first) {
            second = first;
            first = d;
        } else if (n == 1 || d < second) {
            second = d;
        }
        n++;
    }
    // With fewer than two opponents, the line falls back to 582, midway between 92 and 1072.
    if (n < 2)
        return 582.0f;
    return o->direction < 0 ? line_o - second : line_o + second;
}

float zv_ai_spread_x(const zv_team* t, int slot)
{
    const zv_match_player* p = &t->players[slot];
    // Without a sending-off, the anchor stands as is.
    if (t->sent_off_count <= 0)
        return p->anchor_x;
    int total = 0, left = 0, rank = 0;
    // Among slots 1..10 with the same role, the code counts the whole group, the members still on
    // the pitch, and how many of those come before this slot.
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &t->players[s];
        if (q->role != p->role)
            continue;
        total++;
        if (!q->off_pitch) {
            if (s < slot)
                rank++;
            left++;
        }
    }
    // If nobody in the group is missing, or none remain, the anchor is kept. Otherwise the
    // survivors are spread evenly over 0.18..0.82; three players get 0.18, 0.5 and 0.82.
    if (left >= total || left <= 0)
        return p->anchor_x;
    if (left == 1)
        return 0.5f;
    return 0.18f + 0.64f * (float)rank / (float)(left - 1);
}

// Maps a (width fraction, depth fraction) pair of the side's own frame onto the pitch.
static void ob_map(const zv_ai_ctx* c, float f, float d, float* x, float* y)
{
    // Depth 0 is the side's own goal line and 1 the opposite one, with width mirrored to match.
    // For example, direction +1 with (0.5, 0.5) maps to (394, 582).
    if (c->dir < 0) {
        *x = 84.0f + 620.0f * f;
        *y = 1072.0f - 980.0f * d;
    } else {
        *x = 704.0f - 620.0f * f;
        *y = 92.0f + 980.0f * d;
    }
}

static float ob_ball_frac(const zv_ai_ctx* c)
{
    // Inverts the x mapping of ob_map, giving the ball's width fraction in the same frame.
    return c->dir < 0 ? (c->m->ball_x - 84.0f) / 620.0f : (704.0f - c->m->ball_x) / 620.0f;
}

static void ob_speeds(zv_ai_ctx* c)
{
    const zv_match_player* p = c->p;
    // Condition scales speed exactly as contact_strength does, and injury code 1 cuts it further.
    float cond = p->condition >= 0.5f ? 1.0f : 0.78f + 0.44f * p->condition;
    if (p->injured == 1)
        cond *= 0.72f;
    // skills[5] sets run and sprint speed and acceleration, with a bonus from 6 up. For example, 8
    // gives run about 105.7, sprint 153.4 and accel 812.
    float s = (float)p->skills[5];
    float run = 57.0f + 4.7f * s;
    float sprint = 68.0f + 7.6f * s;
    if (s >= 6.0f) {
        float e = 8.2f * (s - 5.0f);
        run += 0.45f * e;
        sprint += e;
    }
    c->run = run * cond;
    c->sprint = sprint * cond;
    c->accel = 580.0f * (0.76f + 0.065f * s + (s >= 6.0f ? 0.12f : 0.0f));
    int temp = p->temperament;
    // Temperament 1..7 maps to aggression 0.25..1.75; anything else counts as 1.
    c->aggr = (temp >= 1 && temp <= 7) ? 0.25f * (float)temp : 1.0f;
    switch (c->t->tactic) {
    case 0: c->tshift = -0.15f; break;
    // Tactic 1 depends on possession, so c->poss must be set before this runs.
    case 1: c->tshift = c->poss ? 0.08f : -0.07f; break;
    case 3: c->tshift = 0.10f; break;
    case 4: c->tshift = 0.07f; break;
    default: c->tshift = 0.0f; break;
    }
}

static void ob_redraw_run(zv_ai_ctx* c)
{
    zv_match_player* p = c->p;
    // A new run is only drawn once the timer expires.
    p->run_timer -= c->dt;
    if (p->run_timer > 0.0f)
        return;
    int b = zv_sim_draw_decision(c->h);
    int tac = c->t->tactic;
    int rt;
    // Thresholds rise left to right, so the first bucket the draw falls under sets the run type.
    // The tactic decides first, and role only matters for the other tactics.
    if (tac == 4)
        rt = b <= 76 ? 2 : b <= 143 ? 4 : b <= 199 ? 1 : 5;
    else if (tac == 1)
        rt = b <= 107 ? 4 : b <= 199 ? 0 : 1;
    else if (tac == 0)
        rt = b <= 122 ? 3 : b <= 204 ? 4 : 1;
    else if (p->role == 3)
        rt = b <= 71 ? 0 : b <= 122 ? 2 : b <= 174 ? 1 : b <= 215 ? 3 : 5;
    else if (p->role == 2)
        rt = b <= 76 ? 4 : b <= 133 ? 1 : b <= 184 ? 2 : b <= 225 ? 5 : 0;
    else
        rt = b <= 102 ? 4 : b <= 184 ? 1 : 3;
    p->run_type = (uint8_t)rt;
    // The offsets are centred on zero, with role 1 getting no depth offset. The new timer lasts
    // 1.35 s plus a drawn extra; a draw of 128 gives about 2.18 s.
    p->lateral_offset = (tac == 4 ? 0.075f : 0.052f) * (ob_table(c->h + 17u) / 128.0f - 1.0f);
    p->depth_offset = p->role == 1 ? 0.0f : 0.048f * (ob_table(c->h + 53u) / 128.0f - 1.0f);
    p->run_timer = 1.35f + 0.0064453f * ob_table(c->h + 89u);
}

// Target and sprint flag of one decision.
struct ob_goal {
    float x, y;
    int sprint;
    int spacing;    // keep apart from team-mates
    int kind;       // 0 shape, 1 receiver, 2 presser, 3 cover, 4 marker, 5 retreat/spread
};

static int ob_try_tackle(zv_ai_ctx* c, const zv_match_player* h, float reach, float rate)
{
    zv_match_player* p = c->p;
    float d = ob_dist(p->x, p->y, h->x, h->y);
    // The negated comparisons also reject a NaN distance. Distances of 1 or less are refused,
    // because d divides the facing below.
    if (!(d <= reach) || !(d > 1.0f) || p->lunge_timer > 0.0f || h->shield_timer > 0.0f)
        return 0;
    // A jitter below rate*dt gives roughly rate tackles per second of eligibility.
    if (!(zv_sim_draw_jitter() < rate * c->dt))
        return 0;
    float fx = h->x - p->x, fy = h->y - p->y;
    p->face_x = fx / d;
    p->face_y = fy / d;
    zv_player_lunge(p, c->m->weather);
    // Each tackle costs 0.028 condition, floored at zero, and returning 1 ends the frame.
    p->condition = std::fmax(0.0f, p->condition - 0.028f);
    return 1;
}

// Shape position in and out of possession; also coming short, finding space and onside.
static void ob_shape_target(zv_ai_ctx* c, ob_goal* g)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    const zv_team* t = c->t;
    float own_y = c->own_y;
    // pr is the ball's distance from the own goal as a fraction of the pitch length.
    float pr = std::fabs(m->ball_y - own_y) / 980.0f;
    float b = ob_ball_frac(c);
    float k = c->poss ? 0.34f : 0.42f;
    float f0 = zv_ai_spread_x(t, c->slot);
    // Width follows the ball's side by 0.26 of its offset from centre.
    float f = f0 + p->lateral_offset + 0.26f * (b - 0.5f);
    // Depth follows the ball by k; for example, pr 0.8 in possession adds 0.102.
    float d = p->anchor_y + p->depth_offset + c->tshift + k * (pr - 0.5f);
    int sprint = 0;
    int tac = t->tactic;
    if (!c->poss) {
        // Out of possession the shape narrows toward the centre by a tactic-dependent factor and
        // drops 0.08 deeper.
        float q = tac == 0 ? 0.68f : tac == 1 ? 0.76f : 0.82f;
        f = 0.5f + (f - 0.5f) * q;
        d -= 0.08f;
    } else {
        float w = tac == 4 ? 0.09f : 0.06f;
        // Players already wide are pushed wider in possession.
        if (f0 < 0.3f)
            f -= w;
        else if (f0 > 0.7f)
            f += w;
        // fwd_sprint is always set for tactics 1 and 3; otherwise only once the ball is past 58%
        // of the length.
        int fwd_sprint = (tac == 1 || tac == 3) ? 1 : (pr > 0.58f);
        switch (p->role) {
        case 1:
            // Central role-1 players step up 0.04. A wide one steps up more when the ball is on
            // his own side, and is tucked in when it is on the far side.
            if (f0 >= 0.34f && f0 <= 0.66f) {
                d += 0.04f;
            } else if ((f0 < 0.34f && b < 0.45f) || (f0 > 0.66f && b > 0.55f)) {
                if (tac != 0 && pr > 0.36f)
                    d += 0.13f;
                d += 0.04f;
            } else {
                f = 0.78f * f + 0.11f;
                d += 0.04f;
            }
            break;
        case 3:
            d += tac == 1 ? 0.24f : 0.17f;
            sprint = fwd_sprint;
            break;
        case 2:
            if ((p->run_type == 0 || p->run_type == 4 || tac == 4) && pr > 0.48f)
                d += 0.2f;
            else
                d += 0.09f;
            sprint = pr <= 0.52f ? 0 : fwd_sprint;
            break;
        default:
            d += 0.04f;
            break;
        }
    }
    f = flt_clamp(f, 0.07f, 0.93f);
    d = flt_clamp(d, 0.09f, 0.91f);
    float x, y;
    ob_map(c, f, d, &x, &y);
    if (!c->poss && p->role == 1)
        y = 0.35f * y + 0.65f * t->line_y;

    if (c->poss && (p->role == 2 || p->role == 3)) {
        float bx = m->ball_x, by = m->ball_y;
        float bd = ob_dist(p->x, p->y, bx, by);
        int short_done = 0;
        // The check-to-the-ball option covers a role-2 player 58..175 from a team-mate (not slot
        // 0) who holds the ball with an opponent within 36. He moves to a point 76 from the ball
        // on his own side of it and skips the space search.
        if (m->holder_team == c->team && m->holder_player >= 1 && p->role == 2 && bd >= 58.0f &&
            bd <= 175.0f) {
            const zv_match_player* hp = &t->players[m->holder_player];
            float nd;
            zv_pass_nearest_opponent(m, c->team ^ 1, hp->x, hp->y, &nd);
            if (nd <= 36.0f) {
                float ux = bd > 0.0f ? (p->x - bx) / bd : 0.0f;
                float uy = bd > 0.0f ? (p->y - by) / bd : 0.0f;
                x = flt_clamp(bx + 76.0f * ux, 106.0f, 682.0f);
                y = flt_clamp(by + 76.0f * uy, 114.0f, 1050.0f);
                sprint = 1;
                short_done = 1;
            }
        }
        if (!short_done) {
            // The space choice is refreshed only when space_timer runs out, and held in between.
            p->space_timer -= c->dt;
            if (p->space_timer <= 0.0f) {
                // The candidates are offsets around the shape point, with depth offsets flipped by
                // dir so they point forward. Candidate 0 is the shape point itself, and ties keep
                // the earlier candidate.
                static const float cand[6][2] = {{0, 0}, {-54, 0}, {54, 0}, {0, 48}, {-40, 40}, {40, 40}};
                float best = 0.0f;
                int bi = -1;
                float bxs = x, bys = y;
                for (int i = 0; i < 6; i++) {
                    float cx = flt_clamp(x + cand[i][0], 106.0f, 682.0f);
                    float cy = flt_clamp(y + cand[i][1] * c->dir, 114.0f, 1050.0f);
                    float nd;
                    zv_pass_nearest_opponent(m, c->team ^ 1, cx, cy, &nd);
                    // The score rewards distance from the nearest opponent (capped at 92), a ball
                    // distance of 72..200 and a clear lane from the ball, and role 3 gets extra
                    // for forward ground. It penalises being within 54 of the ball and each
                    // team-mate within 44.
                    float sc = 1.15f * std::fmin(92.0f, nd);
                    float dball = ob_dist(cx, cy, bx, by);
                    if (dball >= 72.0f && dball <= 200.0f)
                        sc += 34.0f;
                    else if (dball < 54.0f)
                        sc -= 52.0f;
                    if (zv_pass_lane_clear_by(m, c->team ^ 1, bx, by, cx, cy, 15.0f))
                        sc += 54.0f;
                    if (p->role == 3)
                        sc += 0.35f * c->dir * (cy - y);
                    for (int s = 1; s <= 10; s++) {
                        if (s == c->slot || t->players[s].off_pitch)
                            continue;
                        if (ob_dist(cx, cy, t->players[s].x, t->players[s].y) <= 44.0f)
                            sc -= 46.0f;
                    }
                    if (bi < 0 || sc > best) {
                        best = sc;
                        bi = i;
                        bxs = cx;
                        bys = cy;
                    }
                }
                p->space_x = bxs;
                p->space_y = bys;
                p->space_timer = 0.2f + 0.0003125f * ob_table(7u * (uint32_t)c->slot + c->h);
            }
            x = p->space_x;
            y = p->space_y;
        }

        // Staying onside.
        float line = zv_ai_offside_line(m, c->team);
        float margin = 8.0f;
        if (p->role == 3 && (p->run_type == 0 || p->run_type == 4 || tac == 1))
            margin = p->skills[4] > 4 ? 2.5f : -4.0f;
        float lim_line = line - c->dir * margin;
        float lim_ball = by - c->dir * 4.0f;
        float limit = c->dir < 0 ? std::fmin(lim_line, lim_ball) : std::fmax(lim_line, lim_ball);
        int in_opp_half = c->dir < 0 ? limit < 582.0f : limit > 582.0f;
        if (in_opp_half) {
            if (c->dir < 0 && y < limit)
                y = limit;
            else if (c->dir > 0 && y > limit)
                y = limit;
        }
    }
    g->x = x;
    g->y = y;
    g->sprint = sprint;
    // spacing is left as the caller set it.
    g->kind = 0;
}

static void ob_move(zv_ai_ctx* c, const ob_goal* g)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    int wthr = m->weather;
    // Weather codes 1 and 2 cut acceleration here and top speed further down.
    float wf = wthr == 1 ? 0.82f : wthr == 2 ? 0.8f : 1.0f;
    float dx = g->x - p->x, dy = g->y - p->y;
    float dist = std::sqrt(dx * dx + dy * dy);
    float dt = c->dt;
    float bx = m->ball_x, by = m->ball_y;
    float dball = ob_dist(p->x, p->y, bx, by);
    // Within 5 units the player brakes to a stop and watches the ball.
    if (dist <= 5.0f) {
        zv_player_steer(p, wthr, 0.0f, 0.0f, 520.0f * wf, dt);
        if (dball > 2.0f)
            zv_ai_face_towards(p, bx, by, std::fmin(1.0f, 9.0f * dt));
        return;
    }
    float speed;
    int opp_keeper_holds = m->holder_team == (c->team ^ 1) && m->holder_player == 0;
    float my_o = std::fabs(p->y - c->own_y);
    float ball_o = std::fabs(by - c->own_y);
    // A player is off the goal side when the ball is more than 22 nearer his own goal line than he
    // is.
    int goal_side = !(ball_o < my_o - 22.0f);
    // The speed branches are tried in order. A receiver sprints flat out, and a presser runs
    // harder with aggression and with tactic 3, unless the opposing slot 0 holds the ball.
    if (g->kind == 1) {
        speed = c->sprint;
    } else if (!c->poss && g->kind == 2 && !opp_keeper_holds) {
        speed = c->sprint * (0.94f + 0.06f * c->aggr) * (c->t->tactic == 3 ? 1.07f : 1.0f);
    } else if (!c->poss && !goal_side) {
        speed = c->sprint * 0.97f;
    } else if (!c->poss && (g->kind == 3 || (p->role == 1 && dball <= 220.0f))) {
        speed = c->sprint * 0.93f;
    } else if (g->sprint) {
        speed = c->sprint * ((p->role == 3 && c->t->tactic == 1 && c->poss) ? 1.0f : 0.92f);
    } else {
        speed = c->run;
    }
    // Except for a receiver, speed ramps down linearly inside 24 units; at 12 units it is halved.
    if (g->kind != 1 && dist < 24.0f)
        speed *= dist / 24.0f;
    if (wthr == 2)
        speed *= 0.9f;
    else if (wthr == 1)
        speed *= 0.97f;
    zv_player_steer(p, wthr, speed * dx / dist, speed * dy / dist, 0.88f * c->accel * wf, dt);
    // Pressers, covers and markers turn to watch a ball within 115 while moving slower than 88.
    if (!c->poss && (g->kind == 2 || g->kind == 3 || g->kind == 4)) {
        float sp2 = p->vx * p->vx + p->vy * p->vy;
        if (sp2 < 88.0f * 88.0f && dball <= 115.0f && dball > 2.0f)
            zv_ai_face_towards(p, bx, by, std::fmin(1.0f, 14.0f * dt));
    }
}

// Chaser: press the holder, run onto a loose ball, or tackle. Returns 1 when the frame is done.
static int ob_chaser(zv_ai_ctx* c, ob_goal* g)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    float bx = m->ball_x, by = m->ball_y;
    // For a loose ball, the player runs to where it will be after d/(sprint+90) seconds, clamped
    // to 0.05..0.34. For example, d 120 and sprint 150 give 0.34.
    if (m->holder_team < 0) {
        float d = ob_dist(p->x, p->y, bx, by);
        float t = flt_clamp(d / (c->sprint + 90.0f), 0.05f, 0.34f);
        g->x = flt_clamp(bx + t * m->ball_vx, 94.0f, 694.0f);
        g->y = flt_clamp(by + t * m->ball_vy, 102.0f, 1062.0f);
        g->sprint = 1;
        g->kind = 2;
        return 0;
    }
    int hs = m->holder_player;
    if (hs < 0 || hs > 10) {
        g->x = bx;
        g->y = by;
        g->sprint = 1;
        g->kind = 2;
        return 0;
    }
    const zv_match_player* h = &c->o->players[hs];
    // w is set when the holder has a control error or is near a touchline, which makes tackles
    // more likely.
    int w = h->control_error > 0.0f || h->x < 156.0f || h->x > 632.0f;
    float a = c->aggr;
    float rate = (m->referee_mode ? 0.32f : 0.28f) * (0.55f + 0.62f * a);
    float reach = 24.0f + 8.0f * a;
    int tac = c->t->tactic;
    if (tac == 3) {
        rate *= 1.28f;
        reach = 32.0f + 8.0f * a;
    } else if (tac == 0) {
        rate *= 0.72f;
    } else if (tac == 1) {
        rate *= 0.88f;
    }
    if (w)
        rate *= 1.18f;
    // A player already on one yellow card tackles at 14% of the rate.
    if (p->yellow_cards == 1)
        rate *= 0.14f;
    float hv = std::sqrt(h->vx * h->vx + h->vy * h->vy);
    // The aim point leads the holder by 0.16 s and, once he moves at 20 or more, sits 3.5 units
    // toward the centre of the own goal.
    float k = 0.16f, off = hv >= 20.0f ? 3.5f : 0.0f;
    int temp = p->temperament;
    // Some temperament and tactic combinations hold off a fast holder far from the own goal: they
    // aim 12 goal-side with a shorter lead.
    if (!w && hv > 24.0f && std::fabs(h->y - c->own_y) > 195.0f &&
        ((temp <= 3 && tac != 3) || (temp >= 4 && tac == 0))) {
        k = 0.14f;
        off = 12.0f;
    }
    float ax = h->x + k * h->vx, ay = h->y + k * h->vy;
    if (off > 0.0f) {
        float gx = 394.0f - ax, gy = c->own_y - ay;
        float gl = std::sqrt(gx * gx + gy * gy);
        if (gl > 0.0f) {
            ax += off * gx / gl;
            ay += off * gy / gl;
        }
    }
    // Slot 0 is never tackled here, and human-side players do not tackle automatically.
    if (!c->human && hs >= 1 && ob_try_tackle(c, h, reach, rate))
        return 1;
    g->x = ax;
    g->y = ay;
    g->sprint = 1;
    g->kind = 2;
    return 0;
}

// Second man without possession. Returns 1 when a tackle ended the frame.
static int ob_cover(zv_ai_ctx* c, ob_goal* g, int user_out)
{
    zv_match* m = c->m;
    zv_match_player* p = c->p;
    float bx = m->ball_x, by = m->ball_y;
    g->sprint = 1;
    g->kind = 3;
    float o_y = c->own_y;
    if (m->holder_team == (c->team ^ 1)) {
        float dball = ob_dist(p->x, p->y, bx, by);
        // Close to the ball, or when the user's player is out of the play, the cover presses 0.12
        // s ahead of the ball and 6 goal-side.
        if (dball <= 46.0f || user_out) {
            float tx = bx + 0.12f * m->ball_vx, ty = by + 0.12f * m->ball_vy;
            float gx = 394.0f - tx, gy = o_y - ty;
            float gl = std::sqrt(gx * gx + gy * gy);
            if (gl > 0.0f) {
                tx += 6.0f * gx / gl;
                ty += 6.0f * gy / gl;
            }
            g->x = tx;
            g->y = ty;
            int in_area = std::fabs(bx - 394.0f) <= 134.0f && std::fabs(by - o_y) <= 122.0f;
            // On a human side, the cover may only tackle when the user is out of the play and the
            // ball is near the own goal: within 134 of centre width and 122 of the line.
            int may = !c->human || (user_out && in_area);
            int hs = m->holder_player;
            if (may && hs >= 1 && hs <= 10 && p->yellow_cards == 0 &&
                ob_try_tackle(c, &c->o->players[hs], 24.0f, 0.28f))
                return 1;
            return 0;
        }
        // Otherwise the cover marks the free opponent 42..280 from the ball who scores best:
        // nearer the own goal counts for, and distance from the ball against.
        int best = -1;
        float best_v = 0.0f;
        for (int s = 1; s <= 10; s++) {
            const zv_match_player* q = &c->o->players[s];
            if (q->off_pitch || s == m->holder_player)
                continue;
            float d = ob_dist(q->x, q->y, bx, by);
            if (d < 42.0f || d > 280.0f)
                continue;
            float v = 0.9f * (980.0f - std::fabs(q->y - o_y)) - 0.35f * d;
            if (best < 0 || v > best_v) {
                best = s;
                best_v = v;
            }
        }
        if (best >= 0) {
            const zv_match_player* q = &c->o->players[best];
            // The point lies 56% toward the ball, is squeezed toward x 394 (which maps to itself)
            // and sits 10% toward the own goal line.
            g->x = 0.85f * (0.44f * q->x + 0.56f * bx) + 59.1f;
            g->y = 0.1f * o_y + 0.9f * (0.44f * q->y + 0.56f * by);
            return 0;
        }
    }
    // Without an opposing holder or a candidate, the cover holds a point squeezed toward x 394 and
    // 24% of the way back toward the own goal.
    g->x = 0.74f * bx + 102.44f;
    g->y = 0.24f * o_y + 0.76f * by;
    return 0;
}

static int ob_marker(zv_ai_ctx* c, ob_goal* g)
{
    zv_match_player* p = c->p;
    int mt = c->t->mark_target[c->slot];
    // Returns 0 for an invalid or absent target, so the caller falls back to the shape.
    if (mt < 1 || mt > 10 || c->o->players[mt].off_pitch)
        return 0;
    const zv_match_player* q = &c->o->players[mt];
    float s45 = (float)p->skills[3] + (float)p->skills[4];
    // The gap shrinks with skills[3]+[4]: a sum of 0 gives 26, 10 gives 17.5, and above 12.63 it
    // is 15.
    float gap = s45 > 12.63f ? 15.0f : std::fmin(26.0f, 27.0f - 0.95f * s45);
    float x = 0.84f * q->x + 0.16f * c->m->ball_x;
    float y = q->y - gap * c->dir;
    float q_o = std::fabs(q->y - c->own_y);
    // Role 1 marking an opponent far from goal stays no more than 24 behind the team line.
    if (p->role == 1 && q_o > 150.0f) {
        float lim = c->t->line_y + 24.0f * (-c->dir);
        if (c->dir < 0 && y > lim)
            y = lim;
        else if (c->dir > 0 && y < lim)
            y = lim;
    }
    g->x = flt_clamp(x, 100.0f, 688.0f);
    g->y = flt_clamp(y, 110.0f, 1054.0f);
    // Sprint if the opponent is within 250 of the own goal, or if the ball is over 12 nearer the
    // own goal than the marker is.
    if (q_o <= 250.0f)
        g->sprint = 1;
    else
        g->sprint = std::fabs(c->m->ball_y - c->own_y) < std::fabs(p->y - c->own_y) - 12.0f;
    g->kind = 4;
    return 1;
}

static void ob_keeper_holds(zv_ai_ctx* c, ob_goal* g, int own)
{
    zv_match_player* p = c->p;
    float f = zv_ai_spread_x(c->t, c->slot);
    float d;
    float x, y;
    // When the other side's slot 0 holds the ball, the shape compresses and stays at least 150
    // from the goal being attacked.
    if (!own) {
        f = flt_clamp(f + p->lateral_offset, 0.1f, 0.9f);
        d = flt_clamp(0.78f * p->anchor_y + c->tshift, 0.14f, 0.72f);
        ob_map(c, f, d, &x, &y);
        if (std::fabs(y - c->goal_y) < 150.0f)
            y = c->goal_y - 150.0f * c->dir;
    } else {
        // When the own slot 0 holds it, players push up 0.14. Role 1 splits wide to about 0.66 or
        // 0.34 and beyond, and stays at least 88 out from the own line.
        d = p->anchor_y + c->tshift + 0.14f;
        if (p->role == 1) {
            if (f >= 0.5f)
                f = f < 0.54f ? 0.66f : std::fmin(0.92f, f + 0.12f);
            else
                f = f < 0.2f ? 0.08f : std::fmin(0.34f, f - 0.12f);
            if (p->anchor_y + c->tshift < 0.1f)
                d = 0.24f;
        }
        d = flt_clamp(d, 0.2f, 0.88f);
        ob_map(c, f, d, &x, &y);
        if (std::fabs(y - c->own_y) < 88.0f)
            y = c->own_y + 92.0f * c->dir;
    }
    g->x = x;
    g->y = y;
    g->sprint = 0;
    g->kind = 5;
}

void zv_ai_outfield_player(zv_match* m, int team, int slot, int human, float dt)
{
    // Slot 0 and out-of-range indices are ignored.
    if (!m || team < 0 || team > 1 || slot < 1 || slot > 10)
        return;
    zv_team* t = &m->teams[team];
    zv_match_player* p = &t->players[slot];
    if (p->off_pitch || (human && t->active_slot == slot))
        return;
    // The AI only waits out the first part of the down phase, and takes over again for its last
    // 0.12 s.
    if (p->lunge_timer > 0.0f || p->knocked_timer > 0.0f || p->stagger_timer > 0.0f ||
        p->down_timer > 0.12f)
        return;

    zv_ai_ctx c;
    c.m = m;
    c.t = t;
    c.o = &m->teams[team ^ 1];
    c.p = p;
    c.team = team;
    c.slot = slot;
    c.human = human;
    c.dt = dt;
    c.dir = t->direction < 0 ? -1.0f : 1.0f;
    c.goal_y = c.dir < 0 ? 92.0f : 1072.0f;
    c.own_y = c.dir < 0 ? 1072.0f : 92.0f;
    // Possession must be known before ob_speeds, because the tactic shift reads it.
    c.poss = zv_ai_in_possession(m, team);
    // A receiver is the named target of this side's pass still in flight with the ball loose.
    c.receiver = m->holder_team < 0 && m->pass_team == team && m->pass_timer > 0.0f &&
                 m->pass_receiver == slot;
    // The hash mixes slot, team and the clock rounded to thirteenths.
    c.h = 31u * (uint32_t)slot + 97u * (uint32_t)team + (uint32_t)(int32_t)std::lround(13.0f * m->clock);
    ob_speeds(&c);
    ob_redraw_run(&c);

    if (m->holder_team == team && m->holder_player == slot) {
        zv_ai_carrier(&c);
        return;
    }
    // A loose ball between heights 10.5 and 29.5 offers a header once touch_cooldown has run out.
    if (m->holder_team < 0 && m->ball_z > 10.5f && m->ball_z < 29.5f && !(p->touch_cooldown > 0.0f) &&
        zv_ai_header(&c))
        return;

    ob_goal g;
    // The default is to hold position with spacing on.
    g.x = p->x;
    g.y = p->y;
    g.sprint = 0;
    g.spacing = 1;
    g.kind = 0;
    int opp_keeper_holds = m->holder_team == (team ^ 1) && m->holder_player == 0;
    int own_keeper_holds = m->holder_team == team && m->holder_player == 0;

    // The branches are taken in priority order. A receiver aims between the pass target (35%) and
    // the ball's position tt seconds ahead (65%).
    if (c.receiver) {
        float bx = m->ball_x, by = m->ball_y;
        float d = ob_dist(p->x, p->y, bx, by);
        float v = std::sqrt(m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy);
        float tt = flt_clamp(d / (c.sprint + 1.0f + v), 0.06f, 0.38f);
        g.x = flt_clamp(0.35f * m->pass_x + 0.65f * (bx + tt * m->ball_vx), 94.0f, 694.0f);
        g.y = flt_clamp(0.35f * m->pass_y + 0.65f * (by + tt * m->ball_vy), 102.0f, 1062.0f);
        g.sprint = 1;
        g.kind = 1;
        g.spacing = 0;
    } else if (opp_keeper_holds) {
        ob_keeper_holds(&c, &g, 0);
    } else if (own_keeper_holds) {
        ob_keeper_holds(&c, &g, 1);
    } else if (slot == t->chaser_slot && !c.poss) {
        if (ob_chaser(&c, &g))
            return;
        g.spacing = 0;
    } else if (slot == t->cover_slot && !c.poss) {
        int user_out = 0;
        // The user's player counts as out when staggering, knocked, or more than 95 from the ball.
        if (human) {
            int a = t->active_slot;
            if (a >= 0 && a <= 10) {
                const zv_match_player* ap = &t->players[a];
                user_out = ap->stagger_timer > 0.0f || ap->knocked_timer > 0.0f ||
                           ob_dist(ap->x, ap->y, m->ball_x, m->ball_y) > 95.0f;
            }
        }
        if (ob_cover(&c, &g, user_out))
            return;
    } else if (!(!c.poss && ob_marker(&c, &g))) {
        ob_shape_target(&c, &g);
    }

    if (g.spacing) {
        for (int s = 1; s <= 10; s++) {
            if (s == slot)
                continue;
            const zv_match_player* q = &t->players[s];
            if (q->off_pitch)
                continue;
            float d = ob_dist(p->x, p->y, q->x, q->y);
            // Each team-mate within 32 pushes the target away by 75% of the overlap; one at 20
            // adds 9. The 0.5 floor keeps the division sane.
            if (d < 32.0f && d > 0.5f) {
                g.x += (p->x - q->x) / d * 0.75f * (32.0f - d);
                g.y += (p->y - q->y) / d * 0.75f * (32.0f - d);
            }
        }
        g.x = flt_clamp(g.x, 96.0f, 692.0f);
        g.y = flt_clamp(g.y, 106.0f, 1058.0f);
    }
    ob_move(&c, &g);
}
