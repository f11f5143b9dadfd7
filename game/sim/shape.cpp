// shape.cpp -- team shape: how deep the line stands and who chases, covers and marks.
#include "game/sim/shape.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/match.h"

// Sets one side's shape on each call: the y of its defensive line, the slot that chases the ball,
// the slot that covers behind him and, when defending near its own goal, which opponent each
// remaining outfielder marks. Results go to line_y, chaser_slot, cover_slot and mark_target, and
// the previous chaser and cover slots feed back as a bias on the next call. When human is set, the
// team's active slot is kept out of cover and marking and may override the chaser pick.
static float shape_dist(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return std::sqrt(dx * dx + dy * dy);
}

int zv_ai_in_possession(const zv_match* m, int team)
{
    if (m->holder_team == team)
        return 1;
    // A loose ball still counts as possession while a pass from this side to a receiver is
    // travelling.
    return m->holder_team < 0 && m->pass_team == team && m->pass_receiver >= 0 &&
           m->pass_timer > 0.0f;
}

static int shape_available(const zv_match_player* p)
{
    return !p->off_pitch && !(p->stagger_timer > 0.0f) && !(p->knocked_timer > 0.0f);
}

void zv_ai_team_shape(zv_match* m, int team, int human)
{
    if (!m || team < 0 || team > 1)
        return;
    zv_team* t = &m->teams[team];
    const zv_team* opp = &m->teams[team ^ 1];
    float own_g = t->direction < 0 ? 1072.0f : 92.0f;
    float bx = m->ball_x, by = m->ball_y;
    float db = std::fabs(by - own_g);
    // u is the ball's distance from this side's goal line as a fraction of 980, so 490 units away
    // gives 0.5.
    float u = db / 980.0f;
    int poss = zv_ai_in_possession(m, team);
    int active = human ? t->active_slot : -1;

    for (int i = 0; i < 11; i++)
        t->mark_target[i] = -1;

    // Defensive line.
    float b = 0.0f;
    switch (t->tactic) {
    case 0: b = -0.10f; break;
    case 1: b = poss ? 0.06f : -0.06f; break;
    case 3: b = 0.11f; break;
    case 4: b = 0.06f; break;
    default: b = 0.0f; break;
    }
    float l = poss ? (u - 0.5f) * 0.34f + b + 0.04f : (u - 0.5f) * 0.44f + b - 0.05f;
    // With tactic 3 in possession at u = 0.5, l = 0.15 and depth = 980 × 0.36 = 352.8. An l below
    // −0.12 gives 88.2, the same as the clamp's floor.
    float depth = l < -0.12f ? 88.2f : 980.0f * flt_clamp(l + 0.21f, 0.09f, 0.56f);
    float line = t->direction < 0 ? own_g - depth : own_g + depth;
    if (!poss) {
        // The line keeps goal-side of the ball: keyed on this side's own
        // direction, since the sides change ends every period.
        if (t->direction < 0)
            line = std::fmax(line, by + 42.0f);
        else
            line = std::fmin(line, by - 42.0f);
    }
    t->line_y = flt_clamp(line, 148.0f, 1016.0f);

    // Chaser candidate.
    int cand = -1;
    float cand_cost = 0.0f;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* p = &t->players[s];
        if (!shape_available(p) || (human && s == active))
            continue;
        float cost = shape_dist(p->x, p->y, bx, by);
        // The current chaser gets 26 off, so near-ties keep him. Penalties apply to players more
        // than 18 units farther from their own goal than the ball, to role 1 when the ball is over
        // 250 away, and to anyone in touch cooldown while the ball is loose.
        if (s == t->chaser_slot)
            cost -= 26.0f;
        if (std::fabs(p->y - own_g) > db + 18.0f)
            cost += 46.0f;
        if (p->role == 1 && db > 250.0f)
            cost += 34.0f;
        if (p->touch_cooldown > 0.0f && m->holder_team < 0)
            cost += 95.0f;
        if (cand < 0 || cost < cand_cost) {
            cand = s;
            cand_cost = cost;
        }
    }

    int chaser = cand;
    if (human) {
        int act_ok = active >= 1 && active <= 10 && !t->players[active].off_pitch;
        float act_d = act_ok ? shape_dist(t->players[active].x, t->players[active].y, bx, by) : 999.0f;
        float cand_d = cand >= 0 ? shape_dist(t->players[cand].x, t->players[cand].y, bx, by) : 999.0f;
        // The user's player stays chaser when anyone holds the ball, when this side has
        // possession, when there is no candidate, or when he is at most 36 units farther from the
        // ball than the candidate.
        int keep = m->holder_team >= 0 || poss || cand < 0 || act_d <= cand_d + 36.0f;
        // Only a real outfield slot can be the chaser.
        if (keep && active >= 1 && active <= 10)
            chaser = active;
    }
    t->chaser_slot = chaser;

    // Cover.
    float cx = 0.72f * bx + 0.28f * 394.0f;
    float cy = 0.8f * by + 0.2f * own_g;
    int cover = -1;
    float cover_cost = 0.0f;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* p = &t->players[s];
        if (!shape_available(p) || s == chaser || (human && s == active))
            continue;
        float cost = shape_dist(p->x, p->y, cx, cy);
        if (s == t->cover_slot)
            cost -= 18.0f;
        if (p->role == 3 && db < 340.0f)
            cost += 42.0f;
        if (cover < 0 || cost < cover_cost) {
            cover = s;
            cover_cost = cost;
        }
    }
    t->cover_slot = cover;

    // Marking runs only out of possession with the ball within 44% of 980, about 431 units, of the
    // own goal.
    if (poss || !(u < 0.44f))
        return;

    // Marking: the three most dangerous opponents near our goal.
    int threat[3];
    float threat_v[3];
    int nthreat = 0;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* q = &opp->players[s];
        if (q->off_pitch)
            continue;
        if (m->holder_team == (team ^ 1) && m->holder_player == s)
            continue;
        float gd = std::fabs(q->y - own_g);
        if (gd > 392.0f)
            continue;
        // Lower values are more dangerous: distance from the goal line plus 0.28 of the sideways
        // offset from 394. The three lowest are kept, and the highest of them is replaced whenever
        // a lower one turns up.
        float v = 0.28f * std::fabs(q->x - 394.0f) + gd;
        if (nthreat < 3) {
            threat[nthreat] = s;
            threat_v[nthreat] = v;
            nthreat++;
            continue;
        }
        int worst = 0;
        for (int k = 1; k < 3; k++)
            if (threat_v[k] > threat_v[worst])
                worst = k;
        if (v < threat_v[worst]) {
            threat[worst] = s;
            threat_v[worst] = v;
        }
    }

    // Lanes re-spread when a role has lost a man to a red card.
    int role_total[4] = {0, 0, 0, 0};
    int role_left[4] = {0, 0, 0, 0};
    for (int s = 1; s <= 10; s++) {
        int r = t->players[s].role & 3;
        role_total[r]++;
        if (!t->players[s].off_pitch)
            role_left[r]++;
    }
    float lane_x[11];
    int rank[4] = {0, 0, 0, 0};
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* p = &t->players[s];
        int r = p->role & 3;
        float frac = p->anchor_x;
        // The remaining players of a role left short by a sending-off are spread evenly in slot
        // order between 0.18 and 0.82. Two give 0.18 and 0.82, three give 0.18, 0.5 and 0.82, and
        // a lone player takes 0.5.
        if (!p->off_pitch && t->sent_off_count > 0 && role_left[r] < role_total[r]) {
            int n = role_left[r];
            frac = n == 1 ? 0.5f : 0.18f + 0.64f * (float)rank[r] / (float)(n - 1);
        }
        if (!p->off_pitch)
            rank[r]++;
        lane_x[s] = t->direction < 0 ? 84.0f + frac * 620.0f : 704.0f - frac * 620.0f;
    }

    int used[11] = {0};
    for (int k = 0; k < nthreat; k++) {
        const zv_match_player* q = &opp->players[threat[k]];
        int best = -1;
        float best_cost = 118.0f;
        for (int s = 1; s <= 10; s++) {
            const zv_match_player* p = &t->players[s];
            if (p->off_pitch || used[s] || p->role == 3 || s == chaser || s == cover ||
                (human && s == active))
                continue;
            // Assignment is greedy in threat order, giving each threat to the cheapest free
            // defender. The cost mixes the threat's distance to that defender's lane on the line
            // with its distance to the defender himself. Only costs under 118 count, and role 1
            // gets 16 off.
            float cost = 0.35f * shape_dist(q->x, q->y, lane_x[s], t->line_y) +
                         0.65f * shape_dist(p->x, p->y, q->x, q->y);
            if (p->role == 1)
                cost -= 16.0f;
            if (cost < best_cost) {
                best = s;
                best_cost = cost;
            }
        }
        if (best >= 0) {
            t->mark_target[best] = threat[k];
            used[best] = 1;
        }
    }
}
