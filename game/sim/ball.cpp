// ball.cpp -- the ball as a free body: flight, bounce, roll, the holder, touches and the goal frame.
#include "game/sim/ball.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/goals.h"
#include "game/sim/kick.h"
#include "game/sim/laws.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/pass.h"

// Rolling friction and bounce restitution by weather: clear, rain, snow, hot.
static const float ball_ground_friction[4] = {0.92f, 0.66f, 1.52f, 0.86f};
// Used in place of the ground friction while the ball rolls past the line in referee mode; each
// entry is stronger than the one for the same weather in the table above.
static const float ball_dead_friction[4] = {1.334f, 0.957f, 2.204f, 1.247f};
static const float ball_restitution[4] = {0.58f, 0.5f, 0.4f, 0.66f};

static int ball_weather(const zv_match* m)
{
    // Any weather outside 0..3 falls back to 0, so the three tables are never read out of range.
    return (m->weather >= 0 && m->weather <= 3) ? m->weather : 0;
}

static float ball_dist2(float ax, float ay, float bx, float by)
{
    float dx = ax - bx, dy = ay - by;
    return dx * dx + dy * dy;
}

// Squared distance from (px, py) to the segment a-b (to a when the segment is degenerate).
static float ball_seg_dist2(float ax, float ay, float bx, float by, float px, float py)
{
    float dx = bx - ax, dy = by - ay;
    float len2 = dx * dx + dy * dy;
    float t = 0.0f;
    // The projection onto the segment is clamped to 0..1, so the nearest point is always on the
    // segment. A segment shorter than about 3e-5 keeps t at 0 and measures from a.
    if (len2 > 1e-9f)
        t = flt_clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f);
    return ball_dist2(ax + t * dx, ay + t * dy, px, py);
}

static int ball_in_own_box(const zv_team* t, float x, float y)
{
    if (std::fabs(x - ZV_CENTRE_X) > ZV_BOX_HALF_WIDTH)
        return 0;
    // A side attacking towards y 92 defends the bottom area.
    return t->direction < 0 ? y >= ZV_BOX_BOTTOM_Y : y <= ZV_BOX_TOP_Y;
}

static void ball_clear_pass(zv_match* m)
{
    m->pass_timer = 0.0f;
    m->pass_team = -1;
    m->pass_receiver = -1;
}

static void ball_reset_chain(zv_match* m)
{
    m->chain_team = -1;
    m->chain_player = -1;
    m->assist_team = -1;
    m->assist_player = -1;
    m->deflected = 0;
}

static void ball_follow_holder(zv_match* m, float dt)
{
    zv_team* t = &m->teams[m->holder_team];
    const zv_match_player* p = &t->players[m->holder_player];
    float s = std::sqrt(p->vx * p->vx + p->vy * p->vy);
    // The goalkeeper carries the ball 5 units in front of him at height 9, closing 28·dt of the
    // gap each frame, capped at the whole gap.
    if (m->holder_player == 0) {
        float b = flt_clamp(28.0f * dt, 0.0f, 1.0f);
        m->ball_x += b * ((p->x - m->ball_x) + 5.0f * p->face_x);
        m->ball_y += b * ((p->y - m->ball_y) + 5.0f * p->face_y);
        m->ball_z = 9.0f;
    } else {
        float k = (float)p->skills[4];
        // An outfield holder keeps the ball ahead of him by 7.5 plus a speed term that shrinks
        // with skill 4. For example, skill 5 at speed 100 gives 100·0.775·0.036 + 7.5 ≈ 10.3. The
        // catch-up rate 1.3k+14.5 is about 0.35 of the gap per frame at 60 frames per second.
        float d = s * (1.0f - 0.045f * k) * 0.036f + 7.5f;
        float b = flt_clamp(dt * (1.3f * k + 14.5f), 0.0f, 1.0f);
        m->ball_x += b * ((p->x - m->ball_x) + d * p->face_x);
        m->ball_y += b * ((p->y - m->ball_y) + d * p->face_y);
        m->ball_z = 0.0f;
    }
    // The ball takes the holder's velocity, and spin, lift and the trail are cleared, so a later
    // release starts from the carrier's motion.
    m->ball_vx = p->vx;
    m->ball_vy = p->vy;
    m->ball_vz = 0.0f;
    m->ball_curl = 0.0f;
    m->ball_lift = 0.0f;
    m->ball_roll += 0.14f * s * dt;
    m->trail_on = 0;
    m->trail_count = 0;
    t->possession_time += dt;
}

static void ball_free_flight(zv_match* m, float dt)
{
    int w = ball_weather(m);
    float vx0 = m->ball_vx, vy0 = m->ball_vy;
    float q = vx0 * vx0 + vy0 * vy0;
    float s = std::sqrt(q);
    float z = m->ball_z;

    // Friction is chosen by the height at the start of the step: 0.2 in the air above 0.5, the
    // weather's rolling friction on the ground.
    float k = z > 0.5f ? 0.2f : ball_ground_friction[w];
    float f = std::exp(-k * dt);

    // The trail records positions while the ball moves faster than 145 (21025 squared) into a ring
    // of 6. Once on, it keeps recording until the speed falls below 95. Below 90, with the trail
    // off, its count is cleared.
    if (q > 21025.0f || m->trail_on) {
        m->trail_x[m->trail_head] = m->ball_x;
        m->trail_y[m->trail_head] = m->ball_y;
        m->trail_z[m->trail_head] = m->ball_z;
        m->trail_head = (m->trail_head + 1) % 6;
        if (m->trail_count < 6)
            m->trail_count++;
        if (q < 9025.0f)
            m->trail_on = 0;
    } else if (q < 8100.0f) {
        m->trail_count = 0;
    }

    // Curl bends the ball only above speed 14 and for curl magnitudes over 1. The push is along
    // (-vy, vx)/s, a quarter turn from the direction of travel, using the speed from before
    // friction. It is 0.35 per unit of curl below speed 77, and otherwise s/220 capped at 1.35.
    if (q > 196.0f && std::fabs(m->ball_curl) > 1.0f) {
        float g = q < 5929.0f ? 0.35f : std::fmin(s / 220.0f, 1.35f);
        m->ball_vx += dt * g * m->ball_curl * (-vy0 / s);
        m->ball_vy += dt * g * m->ball_curl * (vx0 / s);
        m->ball_curl *= std::exp(-1.2f * dt);
    }

    m->ball_vx *= f;
    m->ball_vy *= f;
    // Lift adds to the 410 gravity, so positive lift makes the ball dip faster; lift decays by
    // e^(-0.9·dt).
    m->ball_vz -= (m->ball_lift + 410.0f) * dt;
    m->ball_lift *= std::exp(-0.9f * dt);
    m->ball_roll += (0.12f * s + 0.05f * std::fabs(m->ball_curl)) * dt;

    // On the ground (z at most 0.1) a ball slower than 6 (36 squared) is zeroed instead of moved.
    if (z > 0.1f || q >= 36.0f) {
        m->ball_x += m->ball_vx * dt;
        m->ball_y += m->ball_vy * dt;
    } else {
        // A slow ball on the grass stops dead.
        m->ball_vx = 0.0f;
        m->ball_vy = 0.0f;
    }

    m->ball_z += m->ball_vz * dt;
    if (m->ball_z < 0.0f) {
        m->ball_z = 0.0f;
        // A landing slower than 28 settles the ball; a faster one rebounds at the weather's
        // restitution. For example, vz −100 in clear weather rebounds at 58.
        if (m->ball_vz >= -28.0f) {
            m->ball_vz = 0.0f;
        } else {
            m->ball_vz = -ball_restitution[w] * m->ball_vz;
            // Above speed 20 the bounce adds 0.16·lift along the direction of travel, and a
            // negative lift slows the ball. In weather 1 above speed 75 a further 0.12·s is added.
            if (q > 400.0f) {
                // Top spin skids on at the bounce, back spin checks.
                float u = 0.16f * m->ball_lift;
                if (w == 1 && q > 5625.0f)
                    u += 0.12f * s;
                m->ball_vx += m->ball_vx / s * u;
                m->ball_vy += m->ball_vy / s * u;
            }
        }
    }
}

void zv_ball_place(zv_match* m, float x, float y)
{
    m->ball_x = x;
    m->ball_y = y;
    m->ball_z = 0.0f;
    m->ball_vx = 0.0f;
    m->ball_vy = 0.0f;
    m->ball_vz = 0.0f;
    m->ball_curl = 0.0f;
    m->ball_lift = 0.0f;
    // Placing the ball also ends any goalkeeper release, because keeper_released is reset.
    m->keeper_released = 0;
}

void zv_ball_mark_release(zv_match* m, int team)
{
    // Stored as team + 1 so that 0 can mean no release; ball_touch compares it in the same form.
    m->keeper_released = team + 1;
}

void zv_ball_coast(zv_match* m, float k, float roll_rate, float dt)
{
    int w = ball_weather(m);
    float q = m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy;
    float s = std::sqrt(q);
    // Coasting always drops the holder; unlike free flight there is no curl, lift or trail. It
    // stops below speed 5 on the ground and settles on landings slower than 24.
    m->holder_team = -1;
    m->holder_player = -1;
    float f = std::exp(-k * dt);
    m->ball_vx *= f;
    m->ball_vy *= f;
    m->ball_vz -= 410.0f * dt;
    m->ball_roll += roll_rate * s * dt;
    if (m->ball_z > 0.1f || q >= 25.0f) {
        m->ball_x += m->ball_vx * dt;
        m->ball_y += m->ball_vy * dt;
    } else {
        m->ball_vx = 0.0f;
        m->ball_vy = 0.0f;
    }
    m->ball_z += m->ball_vz * dt;
    if (m->ball_z < 0.0f) {
        m->ball_z = 0.0f;
        if (m->ball_vz >= -24.0f)
            m->ball_vz = 0.0f;
        else
            m->ball_vz = -ball_restitution[w] * m->ball_vz;
    }
}

// Referee mode: the ball rolls on beyond the line until the referee blows.
static void ball_dead_roll(zv_match* m, float dt)
{
    const zv_incident* inc = &m->incident;
    float k;
    // After a goal the ball is braked hard (k 6) and kept inside the net area behind the line the
    // incident names.
    if (inc->kind == ZV_INC_GOAL)
        k = 6.0f;
    else
        k = m->ball_z > 0.5f ? 0.2f : ball_dead_friction[ball_weather(m)];
    zv_ball_coast(m, k, 0.1f, dt);

    if (inc->kind == ZV_INC_GOAL) {
        m->ball_x = flt_clamp(m->ball_x, 346.0f, 442.0f);
        if (inc->top_line)
            m->ball_y = flt_clamp(m->ball_y, 66.0f, 88.0f);
        else
            m->ball_y = flt_clamp(m->ball_y, 1076.0f, 1098.0f);
    } else if (inc->kind == ZV_INC_THROW_IN) {
        // For a throw-in the ball is held in a band beyond the touchline on the incident's side:
        // 709..738 on the right, 50..79 on the left. At the inner edge it bounces outward at a
        // quarter of its speed; at the outer edge it stops.
        if (inc->x >= ZV_CENTRE_X) {
            if (m->ball_x < 709.0f) {
                m->ball_x = 709.0f;
                m->ball_vx = 0.25f * std::fabs(m->ball_vx);
            } else if (m->ball_x > 738.0f) {
                m->ball_x = 738.0f;
                m->ball_vx = 0.0f;
            }
        } else {
            if (m->ball_x > 79.0f) {
                m->ball_x = 79.0f;
                m->ball_vx = -0.25f * std::fabs(m->ball_vx);
            } else if (m->ball_x < 50.0f) {
                m->ball_x = 50.0f;
                m->ball_vx = 0.0f;
            }
        }
        m->ball_y = flt_clamp(m->ball_y, 72.0f, 1092.0f);
    } else {
        // For other dead balls the ball is held beyond the goal line: 58..86 at the top,
        // 1078..1106 at the bottom, with the same quarter-speed rebound from the inner edge. Its x
        // is kept to 64..724.
        if (inc->top_line) {
            if (m->ball_y > 86.0f) {
                m->ball_y = 86.0f;
                m->ball_vy = -0.25f * std::fabs(m->ball_vy);
            } else if (m->ball_y < 58.0f) {
                m->ball_y = 58.0f;
                m->ball_vy = 0.0f;
            }
        } else {
            if (m->ball_y < 1078.0f) {
                m->ball_y = 1078.0f;
                m->ball_vy = 0.25f * std::fabs(m->ball_vy);
            } else if (m->ball_y > 1106.0f) {
                m->ball_y = 1106.0f;
                m->ball_vy = 0.0f;
            }
        }
        m->ball_x = flt_clamp(m->ball_x, 64.0f, 724.0f);
    }
}

// Reach and the highest ball a player can play; 0 when he cannot play it at all.
static void ball_reach(const zv_match* m, int team, int slot, float* r, float* h)
{
    const zv_match_player* p = &m->teams[team].players[slot];
    // A standing goalkeeper reaches 10.2 plus 0.02 per point of stretch, up to height 21.5. A
    // diving one takes both from the tables by dive_kind, and kinds above 5 use entry 0.
    if (slot == 0) {
        if (p->dive_timer <= 0.0f) {
            *r = 10.2f + 0.02f * (float)p->keeper_stretch;
            *h = 21.5f;
            return;
        }
        static const float dive_r[6] = {13.2f, 13.2f, 13.2f, 14.2f, 13.2f, 14.2f};
        static const float dive_h[6] = {22.0f, 13.5f, 29.5f, 13.5f, 29.5f, 22.0f};
        int k = p->dive_kind <= 5 ? p->dive_kind : 0;
        *r = dive_r[k];
        *h = dive_h[k];
        return;
    }
    *h = 0.95f * p->z + 14.5f;
    if (p->lunge_timer > 0.0f) {
        *r = 13.5f;
    } else if (m->holder_team < 0 || m->holder_player < 0) {
        // The intended receiver of a live pass gets reach 13.8 when the ball is below 12.
        int receiver = m->pass_team == team && m->pass_receiver == slot && m->pass_timer > 0.0f;
        *r = (receiver && m->ball_z < 12.0f) ? 13.8f : 10.5f;
    } else if (m->holder_team == team) {
        *r = 10.5f;
    } else {
        *r = 10.5f + flt_clamp(0.45f * ((float)p->skills[3] - 3.0f), 0.0f, 1.8f);
    }
}

static int ball_in_reach(const zv_match* m, int team, int slot, float sx, float sy)
{
    const zv_match_player* p = &m->teams[team].players[slot];
    float r, h;
    ball_reach(m, team, slot, &r, &h);
    if (m->ball_z > h)
        return 0;
    int held = m->holder_team >= 0 && m->holder_player >= 0;
    if (!held) {
        // Measuring from the segment between the ball's start and end positions for the tick
        // catches a shot that crosses the keeper's reach within a single step.
        if (slot == 0) // a fast shot cannot pass through the goalkeeper
            return ball_seg_dist2(sx, sy, m->ball_x, m->ball_y, p->x, p->y) < r * r;
        return ball_dist2(m->ball_x, m->ball_y, p->x, p->y) < r * r;
    }
    // A holder never re-touches his own ball, nobody can take the ball from a goalkeeper's hands,
    // and a shielding holder is safe from opponents who are not lunging.
    if (m->holder_team == team && m->holder_player == slot)
        return 0;
    if (m->holder_player == 0)
        return 0;
    if (m->holder_team != team && slot > 0 && p->lunge_timer <= 0.0f) {
        const zv_match_player* hp = &m->teams[m->holder_team].players[m->holder_player];
        if (hp->shield_timer > 0.0f)
            return 0;
    }
    return ball_dist2(m->ball_x, m->ball_y, p->x, p->y) < r * r;
}

static void ball_take(zv_match* m, int team, int slot)
{
    m->holder_team = team;
    m->holder_player = slot;
    m->last_touch_team = team;
    m->last_touch_player = slot;
}

// The old holder loses the ball to (team, slot).
static void ball_steal(zv_match* m, int team, int slot)
{
    zv_team* ot = &m->teams[m->holder_team];
    zv_match_player* old = &ot->players[m->holder_player];
    zv_match_player* st = &m->teams[team].players[slot];
    int lunging = st->lunge_timer > 0.0f;
    // A lunging tackle knocks the old holder out for 0.52 s and staggers him. A plain steal knocks
    // him out for 0.26 s, costs him balance and pushes him 42 along the stealer's facing
    // direction. For example, balance 0.9 drops to 0.55, and anything under 0.59 drops to 0.24.
    old->knocked_timer = lunging ? 0.52f : 0.26f;
    old->touch_cooldown = 0.42f;
    float fx = st->face_x, fy = st->face_y;
    // The stagger direction falls back to the old holder's facing when the stealer has none.
    if (fx * fx + fy * fy <= 1e-6f) {
        fx = old->face_x;
        fy = old->face_y;
    }
    if (lunging) {
        zv_player_stagger(old, 3, fx, fy, 88.0f, 0.42f, 34.0f);
    } else {
        old->balance = old->balance < 0.59f ? 0.24f : std::fmin(old->balance - 0.35f, 1.0f);
        old->vx += 42.0f * st->face_x;
        old->vy += 42.0f * st->face_y;
    }
    // The robbed side's charge is cancelled before possession changes hands.
    ot->charge_active = 0;
    ball_take(m, team, slot);
}

// The goalkeeper plays the ball first time, to a free team-mate ahead of (ox, oy) with a clear
// lane from there, else upfield.
static void ball_keeper_clearance(zv_match* m, int team, float ox, float oy)
{
    zv_team* t = &m->teams[team];
    const zv_team* o = &m->teams[1 - team];
    zv_match_player* k = &t->players[0];
    float dir = (float)t->direction;
    int best = -1;
    float best_score = -1e9f, best_d = 0.0f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* c = &t->players[i];
        if (c->off_pitch)
            continue;
        // A candidate must be 42..275 from the origin, at least 15 further upfield, and have no
        // opponent within 20 (400 squared) of the lane.
        float d = std::sqrt(ball_dist2(c->x, c->y, ox, oy));
        float fwd = (c->y - oy) * dir;
        if (d < 42.0f || d > 275.0f || fwd < 15.0f)
            continue;
        int clear = 1;
        for (int j = 0; j < ZV_TEAM_PLAYERS && clear; j++) {
            const zv_match_player* op = &o->players[j];
            if (!op->off_pitch && ball_seg_dist2(ox, oy, c->x, c->y, op->x, op->y) < 400.0f)
                clear = 0;
        }
        if (!clear)
            continue;
        // The score favours width and depth and penalises distance. For example, a player 100 off
        // centre and 150 ahead at distance 200 scores 40 + 150 − 30 = 160.
        float score = 0.4f * std::fabs(c->x - ZV_CENTRE_X) + fwd - 0.15f * d;
        if (score > best_score) {
            best_score = score;
            best = i;
            best_d = d;
        }
    }
    if (best >= 0) {
        const zv_match_player* c = &t->players[best];
        // The pass goes at speed 265, and the target is told to expect it after distance/265
        // seconds.
        zv_sim_kick_ball(m, team, 0, c->x - ox, c->y - oy, 265.0f, 16.0f, 0, 0);
        zv_sim_set_pass_target(m, team, 0, best, c->x, c->y, best_d / 265.0f);
    } else {
        // With no candidate, the ball is driven upfield at 325 with lift 105, angled 0.36 towards
        // the side where the origin lies.
        zv_sim_kick_ball(m, team, 0, ox >= ZV_CENTRE_X ? 0.36f : -0.36f, dir, 325.0f, 105.0f,
                         0, 0);
    }
    k->touch_cooldown = 0.38f;
    k->keeper_ball_state = 0;
}

static void ball_keeper_gather(zv_match* m, int team)
{
    zv_team* t = &m->teams[team];
    zv_match_player* k = &t->players[0];
    k->dive_timer = 0.0f;
    k->keeper_ball_state = 3;
    t->charge_time = 0.0f;
    t->charge_active = 0;
    // Gathering a ball that is already held keeps the current holder and the touch chain; only a
    // free ball is taken and its chain reset.
    if (m->holder_team < 0 || m->holder_player < 0) {
        ball_take(m, team, 0);
        ball_reset_chain(m);
    }
}

// The goalkeeper meets a free ball. 1 when the tick ends here.
static int ball_keeper_free_touch(zv_match* m, int team)
{
    zv_team* t = &m->teams[team];
    zv_match_player* k = &t->players[0];
    float dir = (float)t->direction;
    // vt is the ball's speed towards this side's own goal: a side with positive direction defends
    // the top, where the ball comes in with negative vy.
    float vt = t->direction > 0 ? -m->ball_vy : m->ball_vy;
    float q = m->ball_vx * m->ball_vx + m->ball_vy * m->ball_vy;
    float s = std::sqrt(q);

    // The goalkeeper may not handle the ball outside his box. He also may not handle a low ball
    // last played by an outfield team-mate while offside_team is his side. In both cases he clears
    // it first time instead.
    int back_pass = m->offside_team == team && m->last_touch_team == team &&
                    m->last_touch_player > 0 && m->ball_z < 10.0f;
    if (!ball_in_own_box(t, k->x, k->y) || back_pass) {
        ball_keeper_clearance(m, team, k->x, k->y);
        return 1;
    }

    // A shot means speed towards goal over 165 with total speed over 188 (35344 squared), or over
    // 62 with total speed over 205 (42025 squared).
    int shot = (vt > 165.0f && q > 35344.0f) || (vt > 62.0f && q > 42025.0f);
    int diving = k->dive_timer > 0.0f;
    int fingertips = diving && shot && ball_dist2(m->ball_x, m->ball_y, k->x, k->y) > 9.5f * 9.5f;
    float sigma = m->ball_x >= ZV_CENTRE_X ? 1.0f : -1.0f;

    // Balls below 13 or above 28 can be caught or parried; the band in between is handled by the
    // punch below.
    if (m->ball_z < 13.0f || m->ball_z > 28.0f) {
        if (shot) {
            // Catch strength is 14.5 per point of skill 4 plus 218, or 196 in weather 1, minus 34
            // when diving and 22 for curl above 85. For example, skill 6 gives 305, or 271 when
            // diving, so a diving keeper parries a shot at 280. A fingertip contact is always
            // parried.
            float w = 14.5f * (float)k->skills[4] + (m->weather == 1 ? 196.0f : 218.0f);
            if (diving)
                w -= 34.0f;
            if (std::fabs(m->ball_curl) > 85.0f)
                w -= 22.0f;
            if (w < s || fingertips) {
                m->ball_x = k->x + 9.0f * sigma;
                float r1 = zv_sim_draw_jitter();
                m->ball_vx = sigma * (170.0f + 50.0f * r1);
                // The tip past the post tests the ball's new x (the keeper's x plus 9 sideways)
                // and needs a dive and a speed over 252 (63504 squared).
                if (diving && q > 63504.0f && std::fabs(m->ball_x - ZV_CENTRE_X) > 24.0f) {
                    float r2 = zv_sim_draw_jitter();
                    m->ball_y = k->y - 4.0f * dir;      // tipped past the post
                    m->ball_vy = -dir * (82.0f + 35.0f * r2);
                    m->ball_vz = 65.0f;
                } else {
                    float r2 = zv_sim_draw_jitter();
                    m->ball_y = k->y + 10.0f * dir;
                    m->ball_vy = dir * (95.0f + 45.0f * r2);
                    m->ball_vz = 48.0f;
                }
                m->last_touch_team = team;
                m->last_touch_player = 0;
                m->deflected = 1;
                k->touch_cooldown = 0.36f;
                // The save count stops at 255, and the shooter's shots on target never exceed its
                // shots.
                if (k->saves < 255)
                    k->saves++;
                zv_team* sh = &m->teams[1 - team];
                if (sh->shots_on_target < sh->shots)
                    sh->shots_on_target++;
                zv_sfx_play(2, 0.72f);
                return 1;
            }
            if (k->saves < 255)
                k->saves++;
            zv_sfx_play(2, 0.48f);
        } else {
            zv_sfx_play(2, 0.42f);
        }
        ball_keeper_gather(m, team);
        return 0;
    }

    // Awkward height: punch it clear under pressure or against a hard shot.
    const zv_team* o = &m->teams[1 - team];
    int pressed = 0;
    for (int j = 0; j < ZV_TEAM_PLAYERS; j++) {
        const zv_match_player* op = &o->players[j];
        if (!op->off_pitch && ball_dist2(op->x, op->y, k->x, k->y) < 22.0f * 22.0f)
            pressed = 1;
    }
    // A punch happens when any opponent is within 22 of the keeper, or when a shot is faster than
    // 16·skill 2 + 10·skill 4 + 245.
    float punch_speed = 16.0f * (float)k->skills[2] + 10.0f * (float)k->skills[4] + 245.0f;
    if (pressed || (shot && s > punch_speed)) {
        float r1 = zv_sim_draw_jitter();
        float r2 = zv_sim_draw_jitter();
        m->ball_x = k->x + 8.0f * sigma;
        m->ball_y = k->y + 10.0f * dir;
        m->ball_vx = sigma * (155.0f + 45.0f * r1);
        m->ball_vy = dir * (165.0f + 45.0f * r2);
        m->ball_vz = 76.0f;
        m->last_touch_team = team;
        m->last_touch_player = 0;
        m->deflected = 1;
        k->touch_cooldown = 0.36f;
        zv_sfx_play(2, 0.72f);
        return 1;
    }
    zv_sfx_play(2, 0.45f);
    ball_keeper_gather(m, team);
    return 0;
}

static void ball_outfield_control(zv_match* m, int team, int slot)
{
    zv_match_player* p = &m->teams[team].players[slot];
    // gy is the goal this side attacks. Far from it (145 or more) control is looser. For example,
    // skill 4 gives error 0.148 and delay 0.24 away from goal, and 0.066 and 0.092 near it; high
    // skill floors them at 0.05/0.14 and 0.03/0.05.
    float gy = m->teams[team].direction < 0 ? ZV_PITCH_TOP : ZV_PITCH_BOTTOM;
    float d = std::sqrt(ball_dist2(p->x, p->y, ZV_CENTRE_X, gy));
    float k = (float)p->skills[4];
    if (d >= 145.0f) {
        p->control_error = k > 6.969697f ? 0.05f : std::fmin(0.28f - 0.033f * k, 0.25f);
        p->control_delay = k > 7.333334f ? 0.14f : std::fmin(0.36f - 0.03f * k, 0.34f);
    } else {
        p->control_error = k > 7.272727f ? 0.03f : std::fmin(0.11f - 0.011f * k, 0.11f);
        p->control_delay = k > 7.5f ? 0.05f : std::fmin(0.14f - 0.012f * k, 0.14f);
    }
    if (m->weather == 1)
        p->control_error += 0.035f;
    else if (m->weather == 2)
        p->control_error += 0.045f;
    // Shielding lasts 0.26 s plus 0.048 s per point of skill 4; for example, skill 5 gives 0.5 s.
    p->shield_timer = 0.048f * k + 0.26f;
    ball_take(m, team, slot);
}

// One touch by (team, slot). 1 when the tick ends here.
static int ball_touch(zv_match* m, int team, int slot)
{
    // An offside touch ends the tick before anything else changes.
    if (zv_laws_offside_at_touch(m, team, slot))
        return 1;
    m->offside_armed = 0;

    int held = m->holder_team >= 0 && m->holder_player >= 0;
    int released = m->keeper_released == team + 1;   // by this side's goalkeeper
    int from_release = released && held && m->holder_team == team;
    // Only the first touch after the goalkeeper's release, by one of his outfield team-mates,
    // keeps the ball counted as come from it.
    if (!(released && !held && slot > 0 && m->last_touch_team == team &&
          m->last_touch_player == 0))
        m->keeper_released = 0;
    if (slot == 0) {
        if (!held) {
            if (ball_keeper_free_touch(m, team))
                return 1;
        } else if (from_release) {
            // His own release, still with the team-mate who took it: taken back into his hands,
            // it would go back and forth between a person's idle player and his keeper until the
            // period ends. He plays it first time, and the team-mate lets the kick go past him,
            // as a robbed holder does. The lane is judged from the team-mate's feet, where the
            // opponent pressing him stands, not from the keeper.
            m->teams[team].players[m->holder_player].touch_cooldown = 0.42f;
            ball_keeper_clearance(m, team, m->ball_x, m->ball_y);
            return 1;
        } else {
            // A goalkeeper touching a held ball takes it from a team-mate without a steal, but
            // dispossesses an opponent; either way the touch chain is reset.
            if (m->holder_team == team)
                ball_take(m, team, 0);
            else
                ball_steal(m, team, 0);
            ball_reset_chain(m);
        }
    } else {
        // An outfield player controls a free or team-held ball but steals from an opponent, and
        // both count in the touch chain.
        if (!held || m->holder_team == team)
            ball_outfield_control(m, team, slot);
        else
            ball_steal(m, team, slot);
        zv_sim_chain_touch(m, team, slot);
    }
    // A completed touch ends aftertouch and any pending pass.
    m->aftertouch_timer = 0.0f;
    ball_clear_pass(m);
    return 0;
}

// 1 when the tick ends here.
static int ball_contacts(zv_match* m, float sx, float sy)
{
    // Team 0 is checked before team 1 and lower slots before higher ones. The first player in
    // reach on each team touches, so at most one touch per team per tick.
    for (int team = 0; team < 2; team++) {
        for (int slot = 0; slot < ZV_TEAM_PLAYERS; slot++) {
            const zv_match_player* p = &m->teams[team].players[slot];
            if (p->off_pitch || p->touch_cooldown > 0.0f || p->knocked_timer > 0.0f)
                continue;
            if (!ball_in_reach(m, team, slot, sx, sy))
                continue;
            if (ball_touch(m, team, slot))
                return 1;
            break;
        }
    }
    return 0;
}

// 1 when the tick ends here (a goal, the bar or a post).
static int ball_goal_frame(zv_match* m, float start_y)
{
    // Only a ball that crossed a goal line during this tick counts, judged against start_y, so a
    // ball already beyond the line is ignored.
    int top = start_y >= ZV_PITCH_TOP && m->ball_y < ZV_PITCH_TOP;
    int bottom = start_y <= ZV_PITCH_BOTTOM && m->ball_y > ZV_PITCH_BOTTOM;
    if (!top && !bottom)
        return 0;
    float x = m->ball_x;
    float back = top ? 1.0f : -1.0f;   // into the field
    if (x > ZV_GOAL_IN_LEFT_X && x < ZV_GOAL_IN_RIGHT_X) {
        if (m->ball_z <= ZV_CROSSBAR_Z) {
            // The side with negative direction attacks the top goal, so it scores when the top
            // line is crossed. In referee mode the goal goes to the officials' check instead of
            // being scored directly.
            int down_team = m->teams[0].direction < 0 ? 0 : 1;   // attacks the top goal
            int scorer = top ? down_team : 1 - down_team;
            if (m->referee_mode)
                zv_officials_goal_check(m, scorer);
            else
                zv_sim_goal_scored(m, scorer);
            return 1;
        }
        // Just over the crossbar, below 33.5, the ball rebounds off the bar back into play at 0.68
        // of its vy, popping up at 75.
        if (m->ball_z < 33.5f) {
            m->keeper_released = 0;   // off the bar, it is nobody's release
            m->ball_vy = 0.68f * std::fabs(m->ball_vy) * back;
            m->ball_vz = 75.0f;
            m->ball_y = top ? 94.0f : 1070.0f;
            zv_sfx_play(3, 0.92f);
            return 1;
        }
        return 0;
    }
    // Within 5.5 of either post and no higher than 31, the ball is knocked back inside the line,
    // pushed 38 towards its own side of the goal with 0.7 of its speed reversed.
    int near_post = std::fabs(x - ZV_POST_LEFT_X) <= 5.5f || std::fabs(x - ZV_POST_RIGHT_X) <= 5.5f;
    if (near_post && m->ball_z <= 31.0f) {
        m->keeper_released = 0;   // off the post, it is nobody's release
        float sigma = x >= ZV_CENTRE_X ? 1.0f : -1.0f;
        m->ball_vx = 38.0f * sigma - 0.7f * m->ball_vx;
        m->ball_vy = 0.7f * std::fabs(m->ball_vy) * back;
        m->ball_y = top ? 95.0f : 1069.0f;
        zv_sfx_play(3, 0.92f);
        return 1;
    }
    return 0;
}

void zv_sim_ball_and_laws(zv_match* m, float dt)
{
    if (!m)
        return;
    // While the referee has not yet blown for a restart incident, the ball only rolls on and
    // nothing else runs.
    if (m->state == ZV_STATE_PLAY && m->referee_mode && m->incident.active &&
        m->incident.kind >= ZV_INC_THROW_IN && m->incident.kind <= ZV_INC_GOAL) {
        ball_dead_roll(m, dt);
        return;
    }

    if (m->aftertouch_timer > 0.0f)
        m->aftertouch_timer -= dt;
    if (m->chain_timer > 0.0f)
        m->chain_timer -= dt;
    if (m->pass_timer > 0.0f) {
        m->pass_timer -= dt;
        if (m->pass_timer <= 0.0f)
            ball_clear_pass(m);
    }

    // The position at the start of the step is kept for the goalkeeper's swept reach and the
    // goal-line crossing test.
    float sx = m->ball_x, sy = m->ball_y;
    // Holder indices outside the team and slot ranges count as no holder and are cleared below.
    int held = m->holder_team >= 0 && m->holder_team <= 1 && m->holder_player >= 0 &&
               m->holder_player < ZV_TEAM_PLAYERS;
    // A holder who has left the pitch (sent off, injured off) does not take the ball with him.
    if (held && m->teams[m->holder_team].players[m->holder_player].off_pitch)
        held = 0;
    if (held) {
        ball_follow_holder(m, dt);
    } else {
        m->holder_team = -1;
        m->holder_player = -1;
        ball_free_flight(m, dt);
    }

    // Challenges run before contacts and can end the tick; the goal-line test and out-of-play
    // checks run only in open play.
    if (m->state == ZV_STATE_PLAY && zv_laws_challenges(m))
        return;
    if (ball_contacts(m, sx, sy))
        return;

    if (m->state == ZV_STATE_GOAL) {
        float f = std::exp(-6.0f * dt);
        m->ball_vx *= f;
        m->ball_vy *= f;
        // While a goal is being celebrated the ball is braked and kept inside the net area.
        m->ball_x = flt_clamp(m->ball_x, 346.0f, 442.0f);
        m->ball_y = flt_clamp(m->ball_y, 66.0f, 1098.0f);
        return;
    }
    if (m->state != ZV_STATE_PLAY)
        return;
    if (ball_goal_frame(m, sy))
        return;
    zv_laws_out_of_play(m);
}
