// pass.cpp -- pending pass record, ball travel times and the interceptor test.
#include "game/sim/pass.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/match.h"

// Rolling deceleration rate k for each weather code. Codes 1 and 3 give less drag than the default
// and code 2 gives more. Every other code, including 0, uses the 0.92 default.
float zv_pass_ground_drag(int weather)
{
    switch (weather) {
    case 1: return 0.66f;
    case 2: return 1.52f;
    case 3: return 0.86f;
    default: return 0.92f;
    }
}

// Seconds for the ball to cover dist, or -1 when it stops short or is barely moving. The
// speed is tested before it divides anything.
static float pass_time_or_never(float dist, float speed, float k)
{
    // The test is written as a negated >= so that a NaN speed also returns -1. Speeds under 1
    // count as barely moving, and they are rejected before dist is divided by them.
    if (!(speed >= 1.0f))
        return -1.0f;
    float x = dist / speed;
    // y is the drag rate times the drag-free time. At 0.9 or more, the ball is taken to stop
    // before it covers dist.
    float y = k * x;
    if (!(y < 0.9f))
        return -1.0f;
    // A truncated series for -ln(1 - y)/y that stretches the drag-free time x for exponential
    // slowing. Example: dist 100, speed 200, k 0.92 gives x 0.5 and y 0.46, so the factor is about
    // 1.334 and the time is about 0.67 s.
    return x * (1.0f + y / 2.0f + 0.3333f * y * y + y * y * y / 4.0f + y * y * y * y / 5.0f);
}

float zv_pass_travel_time(float dist, float speed, float k)
{
    float t = pass_time_or_never(dist, speed, k);
    // A pass that stops short is reported as 9.9 s. Callers then treat the ball as slow and
    // reachable rather than as arriving at once.
    return t < 0.0f ? 9.9f : t;
}

float zv_pass_arrival_time(const zv_match* m, float dist, float speed, float lift)
{
    // A target within 0.5 units of the kick spot gets the 0.34 s minimum without any travel
    // calculation.
    if (dist * dist <= 0.25f)
        return 0.34f;
    // Lift 42 or more is a lofted ball with a fixed drag of 0.2. A null match falls back to the
    // drag for weather code 0.
    float k = lift >= 42.0f ? 0.2f : zv_pass_ground_drag(m ? m->weather : 0);
    float t = pass_time_or_never(dist, speed, k);
    if (t < 0.0f)
        return 10.2f;   // the ball will not get there: the pass stays pending while it rolls
    // Adds 0.3 s of grace to the travel time and caps the result at 1.35 s. Travel under 0.04 s
    // gets the same 0.34 s floor as a ball already at the spot. Example: travel 0.67 s gives 0.97
    // s pending.
    return t < 0.04f ? 0.34f : std::fmin(1.35f, t + 0.3f);
}

void zv_sim_record_pass(zv_match* m, int team, int passer, int receiver, float x, float y,
                        float pending)
{
    if (!m || team < 0 || team > 1)
        return;
    m->pass_team = team;
    // A receiver outside slots 0–10 is stored as -1, which means no named receiver.
    m->pass_receiver = (receiver >= 0 && receiver <= 10) ? receiver : -1;
    // The target spot is clamped into the box x 94–694, y 102–1062 before it is stored.
    m->pass_x = flt_clamp(x, 94.0f, 694.0f);
    m->pass_y = flt_clamp(y, 102.0f, 1062.0f);
    m->pass_timer = pending;
    // Credit needs slot 1–10, so a pass from slot 0 leaves last_passer and its 1.65 s timer
    // unchanged.
    if (passer > 0 && passer <= 10) {
        m->teams[team].last_passer = passer;
        m->teams[team].last_passer_timer = 1.65f;
    }
}

void zv_sim_set_pass_target(zv_match* m, int team, int passer, int receiver,
                            float x, float y, float flight_time)
{
    // Applies the same grace and cap as zv_pass_arrival_time to a flight time the caller already
    // knows.
    zv_sim_record_pass(m, team, passer, receiver, x, y,
                       flight_time < 0.04f ? 0.34f : std::fmin(flight_time + 0.3f, 1.35f));
}

int zv_sim_pass_lane_clear(zv_match* m, int team, float from_x, float from_y,
                           float to_x, float to_y, float speed, float lift)
{
    if (!m || team < 0 || team > 1)
        return 1;
    float dx = to_x - from_x;
    float dy = to_y - from_y;
    float l2 = dx * dx + dy * dy;
    // A pass shorter than 6 units counts as clear without checking anyone.
    if (l2 < 36.0f)
        return 1;
    float len = std::sqrt(l2);

    // Sample points along the path, as fractions of its length: two for a lofted ball and three
    // for a ground ball.
    static const float lofted_f[2] = {0.16f, 0.93f};
    static const float ground_f[3] = {0.35f, 0.68f, 0.96f};
    int lofted = lift >= 42.0f;
    const float* fr = lofted ? lofted_f : ground_f;
    int nfr = lofted ? 2 : 3;
    float k = lofted ? 0.2f : zv_pass_ground_drag(m->weather);

    const zv_team* side = &m->teams[team];
    for (int i = 0; i < nfr; i++) {
        float f = fr[i];
        float px = from_x + f * dx;
        float py = from_y + f * dy;
        float s = f * len;
        float t = 0.0f;
        float tau = 0.0f;
        // Points within half a unit of the kicker keep t at 0, so only a player already within
        // reach can stop the ball there.
        if (s >= 0.5f) {
            t = zv_pass_travel_time(s, speed, k);
            // Each player's position is projected along their velocity for at most 0.28 s of the
            // ball's travel.
            tau = std::fmin(t, 0.28f);
        }
        for (int slot = 0; slot <= 10; slot++) {
            const zv_match_player* p = &side->players[slot];
            if (p->off_pitch || p->stagger_timer > 0.0f || p->knocked_timer > 0.0f)
                continue;
            float reach = 12.0f;
            // Slot 0 only counts at a sample point inside the penalty area on the side its team's
            // direction picks, or within 55 units of that point. It then gets a longer reach: 22
            // for a lofted ball, 16 on the ground.
            if (slot == 0) {
                int in_area = std::fabs(px - 394.0f) <= 134.0f &&
                              (side->direction < 0 ? py >= 950.0f : py <= 214.0f);
                float kx = px - p->x, ky = py - p->y;
                if (!in_area && kx * kx + ky * ky > 55.0f * 55.0f)
                    continue;
                reach = lofted ? 22.0f : 16.0f;
            }
            float gx = px - (p->x + p->vx * tau);
            float gy = py - (p->y + p->vy * tau);
            float gap = std::sqrt(gx * gx + gy * gy);
            // A player intercepts when already within reach, or when running the remaining gap at
            // 92 + 7.2 × skills[5] units per second beats the ball's time less 0.05 s. Example:
            // gap 60, reach 12, skill 5 gives 48/128 = 0.375 s, so a ball arriving after 0.425 s
            // is cut out.
            if (gap <= reach || (gap - reach) / (92.0f + 7.2f * p->skills[5]) < t - 0.05f)
                return 0;
        }
    }
    return 1;
}

int zv_pass_lane_clear_by(const zv_match* m, int opp_team, float from_x, float from_y,
                          float to_x, float to_y, float clear)
{
    if (!m || opp_team < 0 || opp_team > 1)
        return 1;
    float dx = to_x - from_x, dy = to_y - from_y;
    float l2 = dx * dx + dy * dy;
    float c2 = clear * clear;
    const zv_team* opp = &m->teams[opp_team];
    // Only outfield slots 1–10 are tested, so slot 0 never blocks this lane.
    for (int slot = 1; slot <= 10; slot++) {
        const zv_match_player* p = &opp->players[slot];
        if (p->off_pitch)
            continue;
        float qx = p->x - from_x, qy = p->y - from_y;
        float t = 0.0f;
        if (l2 > 0.0f) {
            // t is the player's projection onto the segment, clamped to its ends. A player behind
            // the kicker or beyond the target is measured to the nearer end. A zero-length segment
            // measures to the from point.
            t = (qx * dx + qy * dy) / l2;
            t = flt_clamp(t, 0.0f, 1.0f);
        }
        float ex = qx - t * dx, ey = qy - t * dy;
        if (ex * ex + ey * ey <= c2)
            return 0;
    }
    return 1;
}

int zv_pass_nearest_opponent(const zv_match* m, int opp_team, float x, float y, float* dist)
{
    // Starts at slot 1, so a caller gets a valid index even when every opponent is off the pitch.
    int best = 1;
    float best_d2 = -1.0f;
    if (m && opp_team >= 0 && opp_team <= 1) {
        const zv_team* opp = &m->teams[opp_team];
        for (int slot = 1; slot <= 10; slot++) {
            const zv_match_player* p = &opp->players[slot];
            if (p->off_pitch)
                continue;
            float dx = p->x - x, dy = p->y - y;
            float d2 = dx * dx + dy * dy;
            if (best_d2 < 0.0f || d2 < best_d2) {
                best_d2 = d2;
                best = slot;
            }
        }
    }
    if (dist)
        *dist = best_d2 < 0.0f ? 1e9f : std::sqrt(best_d2);
    return best;
}
