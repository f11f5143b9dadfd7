// motion.cpp -- player motion and physics: every footballer moves through these steps,
// whoever decides where he goes.
#include "game/sim/motion.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/match.h"

static constexpr float GRAVITY = 410.0f;

// Skill numbers are one-based, so skill(p, 5) reads skills[4].
static float skill(const zv_match_player* p, int n)
{
    return (float)p->skills[n - 1];
}

// Splits velocity into a component along the facing and a sideways one, using the cross product.
// For example, facing (0, 1) and velocity (3, 4) give speed_forward 4 and speed_side -3. The split
// is only a true projection while the facing is unit length, which the normalising code below
// maintains.
static void refresh_speeds(zv_match_player* p)
{
    p->speed_forward = p->vx * p->face_x + p->vy * p->face_y;
    p->speed_side = p->vy * p->face_x - p->vx * p->face_y;
}

void zv_player_steer(zv_match_player* p, int weather, float target_vx, float target_vy,
                     float accel, float dt)
{
    if (!p)
        return;
    // The grip factor g grows with skill 5 and is cut when balance is under half and by weather
    // codes 1 and 2. For example, skill 10 gives 1.26; with balance 0.4 that becomes about 0.91,
    // and with weather 1 about 0.69.
    float g = 0.84f + 0.042f * skill(p, 5);
    if (p->balance < 0.5f)
        g *= 0.72f;
    if (weather == 1)
        g *= 0.76f;
    else if (weather == 2)
        g *= 0.78f;
    else if (weather == 3)
        g *= 1.04f;

    // Squared speeds are compared with squared thresholds so no square root is needed: 2116 is
    // 46², 225 is 15² and 4624 is 68².
    float v2 = p->vx * p->vx + p->vy * p->vy;
    float t2 = target_vx * target_vx + target_vy * target_vy;
    if (v2 > 2116.0f && t2 > 225.0f) {
        // c is the cosine between the current and wanted velocity. Both magnitudes are known to be
        // nonzero here, so the division is defined.
        float c = (p->vx * target_vx + p->vy * target_vy) / (sqrtf(v2) * sqrtf(t2));
        // When the new direction is broadly the same (c >= 0.25), acceleration changes only
        // slightly; with g = 1 the factor is 1.04.
        if (c >= 0.25f) {
            accel *= flt_clamp(0.92f + 0.12f * g, 0.85f, 1.08f);
        } else {
            // On a sharp turn, low grip costs more acceleration. At high speed with a
            // near-perpendicular or reversing target, a skid starts, but only if none is already
            // running, so an ongoing skid is never extended.
            accel *= flt_clamp(0.66f + 0.34f * g, 0.58f, 1.02f);
            if (v2 > 4624.0f && c < 0.06f && p->skid_timer <= 0.0f)
                p->skid_timer = weather == 1 || weather == 2 ? 0.25f : 0.18f;
        }
    } else if (v2 > 4624.0f && t2 <= 225.0f) {
        // Braking hard from above 68 toward a near-zero target also scales acceleration and starts
        // a short skid.
        accel *= flt_clamp(0.74f + 0.28f * g, 0.65f, 1.05f);
        if (p->skid_timer <= 0.0f)
            p->skid_timer = 0.14f;
    }

    // The pre-step velocity is kept so the frame's acceleration can feed the lean further down.
    float old_vx = p->vx, old_vy = p->vy;
    float dx = target_vx - p->vx, dy = target_vy - p->vy;
    float d2 = dx * dx + dy * dy;
    float step = accel * dt;
    // Velocity moves toward the target by at most accel*dt along the difference. When the
    // remainder fits in one step, or is about zero, it snaps to the target, which also avoids
    // dividing by a tiny d. For example, from rest toward (100, 0) with accel 580 and dt 0.02, the
    // step is 11.6, so vx becomes 11.6.
    if (d2 >= 1e-6f && d2 > step * step) {
        float d = sqrtf(d2);
        p->vx += dx / d * step;
        p->vy += dy / d * step;
    } else {
        p->vx = target_vx;
        p->vy = target_vy;
    }
    // Position is advanced with the already-updated velocity.
    p->x += p->vx * dt;
    p->y += p->vy * dt;

    float ax = 0.0f, ay = 0.0f;
    // Acceleration is only derived for steps longer than 0.0005 s, because dividing by a tiny dt
    // would blow it up; it is also clamped to ±720.
    if (dt > 0.0005f) {
        ax = flt_clamp((p->vx - old_vx) / dt, -720.0f, 720.0f);
        ay = flt_clamp((p->vy - old_vy) / dt, -720.0f, 720.0f);
    }
    // Lean eases toward a target that mixes velocity and acceleration, at about 11 per second. For
    // example, vx 105 with no acceleration gives a target of 0.5.
    float lean_k = flt_clamp(11.0f * dt, 0.0f, 1.0f);
    float lean_tx = flt_clamp(p->vx / 210.0f + ax / 680.0f, -1.0f, 1.0f);
    float lean_ty = flt_clamp(p->vy / 210.0f + ay / 680.0f, -1.0f, 1.0f);
    p->lean_x += (lean_tx - p->lean_x) * lean_k;
    p->lean_y += (lean_ty - p->lean_y) * lean_k;

    float speed = sqrtf(p->vx * p->vx + p->vy * p->vy);
    float turn = 0.0f;
    // Facing only follows the velocity above speed 10, so a near-still player keeps his facing.
    // turn is the cross product of the old and new unit facing, positive for a counter-clockwise
    // turn.
    if (speed > 10.0f) {
        float k = flt_clamp((9.5f + 0.75f * skill(p, 5)) * dt, 0.0f, 1.0f);
        float fx = p->face_x + (p->vx / speed - p->face_x) * k;
        float fy = p->face_y + (p->vy / speed - p->face_y) * k;
        float f2 = fx * fx + fy * fy;
        // The blended vector can cancel out when the facing is opposite the motion; in that case
        // the facing is left unchanged.
        if (f2 > 1e-6f) {
            float f = sqrtf(f2);
            fx /= f;
            fy /= f;
            turn = p->face_x * fy - p->face_y * fx;
            p->face_x = fx;
            p->face_y = fy;
        }
        // A stride_factor of 0.5 or less falls back to 1 so the divisor stays sane. The phase
        // advances in proportion to the distance covered.
        float stride = p->stride_factor > 0.5f ? p->stride_factor : 1.0f;
        p->stride_phase += 0.095f * dt * speed / stride;
    }

    // turn_target is 0.14 times the turn rate, clamped to [-1, 1]; -7.142857 is 1/0.14. For
    // example, omega 5 gives 0.7, and omega -10 gives -1.
    float omega = dt > 0.0005f ? turn / dt : 0.0f;
    float turn_target = omega < -7.142857f ? -1.0f : (0.14f * omega < 1.0f ? 0.14f * omega : 1.0f);
    p->turn_lean += (turn_target - p->turn_lean) * flt_clamp(10.0f * dt, 0.0f, 1.0f);

    // Speeds are refreshed only after facing and velocity are final for the frame.
    refresh_speeds(p);
    float blend_target = speed / 132.0f < 1.0f ? speed / 132.0f : 1.0f;
    p->stride_blend += (blend_target - p->stride_blend) * flt_clamp(12.0f * dt, 0.0f, 1.0f);
}

void zv_player_turn_to(zv_match_player* p, float target_x, float target_y, float up_sign,
                       float dt)
{
    if (!p)
        return;
    // k is the blend rate of 12 per second, clamped so one step never overshoots.
    float k = flt_clamp(12.0f * dt, 0.0f, 1.0f);
    float dx = target_x - p->x, dy = target_y - p->y;
    float d2 = dx * dx + dy * dy;
    float wx, wy;
    // A target closer than 4 units gives no reliable direction. Otherwise the component along
    // up_sign is raised to at least 0.42 and the vector renormalised. For example, a target
    // straight to the side (1, 0) with up_sign 1 becomes about (0.92, 0.39).
    if (d2 > 16.0f) {
        float d = sqrtf(d2);
        wx = dx / d;
        wy = dy / d;
        if (wy * up_sign < 0.42f) {
            wy = 0.42f * up_sign;
            float w = sqrtf(wx * wx + wy * wy);
            wx /= w;
            wy /= w;
        }
    } else {
        wx = 0.0f;
        wy = up_sign;
    }
    // The result is renormalised, and skipped if the blend collapses to nearly zero.
    float fx = p->face_x + (wx - p->face_x) * k;
    float fy = p->face_y + (wy - p->face_y) * k;
    float f2 = fx * fx + fy * fy;
    if (f2 > 1e-6f) {
        float f = sqrtf(f2);
        p->face_x = fx / f;
        p->face_y = fy / f;
    }
}

void zv_player_lunge(zv_match_player* p, int weather)
{
    if (!p)
        return;
    // The defaults apply to the other weather codes: weather 1 slides faster and longer, weather 2
    // slower for the same time.
    float speed = 220.0f, time = 0.34f;
    if (weather == 1) {
        speed = 255.0f;
        time = 0.39f;
    } else if (weather == 2) {
        speed = 185.0f;
    }
    // A zero facing falls back to (0, 1) so the slide always has a direction.
    float fx = p->face_x, fy = p->face_y;
    float f2 = fx * fx + fy * fy;
    if (f2 <= 1e-6f) {
        fx = 0.0f;
        fy = 1.0f;
    } else {
        float f = sqrtf(f2);
        fx /= f;
        fy /= f;
    }
    p->lunge_timer = time;
    // The slide keeps a quarter of the current velocity plus the lunge speed along the facing. For
    // example, vx 100 facing (1, 0) gives 245. lunge_vx and lunge_vy persist because
    // zv_player_physics decays them and re-applies them each frame.
    p->lunge_vx = 0.25f * p->vx + speed * fx;
    p->lunge_vy = 0.25f * p->vy + speed * fy;
    p->vx = p->lunge_vx;
    p->vy = p->lunge_vy;
    p->lean_x = -0.85f * fx;
    p->lean_y = -0.85f * fy;
    p->skid_timer = 0.0f;
    // The pose is set now, and zv_sim_actor_pose re-derives it from lunge_timer on the next
    // physics step.
    p->pose = ZV_POSE_SLIDE;
}

void zv_player_stagger(zv_match_player* p, int kind, float dir_x, float dir_y, float speed,
                       float time, float pop)
{
    if (!p)
        return;
    // A zero direction uses the facing as it stands, without renormalising it.
    float d2 = dir_x * dir_x + dir_y * dir_y;
    if (d2 <= 1e-6f) {
        dir_x = p->face_x;
        dir_y = p->face_y;
    } else {
        float d = sqrtf(d2);
        dir_x /= d;
        dir_y /= d;
    }
    p->vx = dir_x * speed;
    p->vy = dir_y * speed;
    // Only a player near the ground is popped upward, so an airborne one is not relaunched.
    if (p->z < 2.0f && pop > 0.0f)
        p->vz = pop;
    // Zero balance plus stagger_timer drives the stagger phase in zv_player_physics, which then
    // runs a 0.42 s down phase. The bump cooldown outlasts the stagger by 0.6 s, so
    // take_balance_hit ignores contacts meanwhile. Any slide or skid is cancelled.
    p->balance = 0.0f;
    p->stagger_timer = time;
    p->down_timer = 0.0f;
    p->down_total = 0.42f;
    p->bump_cooldown = time + 0.6f;
    p->lunge_timer = 0.0f;
    p->skid_timer = 0.0f;
    p->lean_x = 0.95f * dir_x;
    p->lean_y = 0.95f * dir_y;
    // Kind 3 falls forward only when pushed along the facing (dot product above 0.25); any other
    // kind is stored as the flag itself.
    if (kind == 3)
        p->fall_forward = dir_x * p->face_x + dir_y * p->face_y > 0.25f ? 1 : 0;
    else
        p->fall_forward = (uint8_t)kind;
    p->pose = ZV_POSE_STAGGER;
}

void zv_player_settle(zv_match_player* p)
{
    // There is no null check, so p must be valid. Position, velocity, facing, knocked_timer,
    // lunge_timer and dive_timer are not touched here.
    p->z = p->vz = 0.0f;
    p->lean_x = p->lean_y = p->turn_lean = 0.0f;
    p->stride_blend = p->speed_forward = p->speed_side = 0.0f;
    p->skid_timer = p->stagger_timer = p->down_timer = 0.0f;
    p->bump_cooldown = p->landing_jolt = 0.0f;
    p->lunge_vx = p->lunge_vy = 0.0f;
    p->balance = 1.0f;
    p->down_total = 0.42f;
    p->pose = ZV_POSE_STAND;
    p->fall_forward = 0;
}

static float speed_of(const zv_match_player* p)
{
    return sqrtf(p->vx * p->vx + p->vy * p->vy);
}

void zv_player_physics(const int* weather, zv_match_player* p, float dt)
{
    if (!p)
        return;
    // A null weather pointer is treated as code 0.
    int w = weather ? *weather : 0;
    // The slide timer is read once, so the knocked branch and the slide block below both see the
    // start-of-frame value.
    float lunge = p->lunge_timer;

    // Timers count down and are floored at zero; landing_jolt fades at 5.8 per second.
    p->bump_cooldown = p->bump_cooldown - dt > 0.0f ? p->bump_cooldown - dt : 0.0f;
    p->skid_timer = p->skid_timer - dt > 0.0f ? p->skid_timer - dt : 0.0f;
    p->landing_jolt = p->landing_jolt - 5.8f * dt > 0.0f ? p->landing_jolt - 5.8f * dt : 0.0f;

    // Stagger, down and normal are exclusive phases. During a stagger, velocity decays
    // exponentially; at dt 0.02 and rate 4.8 it keeps about 91% per frame. When the stagger ends,
    // a 0.42 s down phase starts at balance 0.55.
    if (p->stagger_timer > 0.0f) {
        p->stagger_timer -= dt;
        float f = expf(-(w == 1 ? 3.2f : 4.8f) * dt);
        p->vx *= f;
        p->vy *= f;
        p->x += p->vx * dt;
        p->y += p->vy * dt;
        p->stride_blend *= expf(-10.0f * dt);
        if (p->stagger_timer <= 0.0f) {
            p->stagger_timer = 0.0f;
            p->down_timer = 0.42f;
            p->down_total = 0.42f;
            p->balance = 0.55f;
        }
    } else if (p->down_timer > 0.0f) {
        // While down, balance climbs at 1.15 per second but is held within [0.55, 1]. On getting
        // up, balance is 0.95, any knock is cleared and a small landing jolt plays.
        p->down_timer -= dt;
        float f = expf(-8.5f * dt);
        p->vx *= f;
        p->vy *= f;
        p->x += p->vx * dt;
        p->y += p->vy * dt;
        float l = expf(-6.0f * dt);
        p->lean_x *= l;
        p->lean_y *= l;
        p->stride_blend *= expf(-10.0f * dt);
        float b = p->balance + 1.15f * dt;
        b = b < 1.0f ? b : 1.0f;
        p->balance = b > 0.55f ? b : 0.55f;
        if (p->down_timer <= 0.0f) {
            p->down_timer = 0.0f;
            p->balance = 0.95f;
            p->knocked_timer = 0.0f;
            p->landing_jolt = 0.22f;
        }
    } else {
        if (p->balance < 1.0f)
            p->balance = flt_clamp(p->balance + (1.42f + 0.08f * skill(p, 5)) * dt, 0.0f, 1.0f);
        if (p->knocked_timer > 0.0f && lunge <= 0.0f && p->dive_timer <= 0.0f) {
            float f = expf(-5.5f * dt);
            p->vx *= f;
            p->vy *= f;
            p->x += p->vx * dt;
            p->y += p->vy * dt;
            float speed = speed_of(p);
            // 64 is 8², so the stride only advances above speed 8.
            if (speed * speed > 64.0f)
                p->stride_phase += 0.085f * dt * speed;
            float target = speed / 132.0f < 1.0f ? speed / 132.0f : 1.0f;
            p->stride_blend += (target - p->stride_blend) * flt_clamp(10.0f * dt, 0.0f, 1.0f);
            p->lean_x *= f;
            p->lean_y *= f;
        }
    }

    // Height is integrated while airborne or while moving vertically. A landing faster than 45
    // downward sets a jolt of speed/165, capped at 0.85; for example, vz -99 gives 0.6.
    if (p->z > 0.0f || p->vz != 0.0f) {
        p->z += p->vz * dt;
        p->vz -= GRAVITY * dt;
        if (p->z <= 0.0f) {
            if (p->vz < -45.0f) {
                float jolt = -p->vz / 165.0f;
                p->landing_jolt = jolt < 0.85f ? jolt : 0.85f;
            }
            p->z = 0.0f;
            p->vz = 0.0f;
        }
    }

    // The decaying slide velocity overwrites vx and vy each frame, so steering cannot redirect a
    // slide. When the slide expires, the player goes down forward for 0.3 s and keeps 42% of his
    // speed.
    if (lunge > 0.0f) {
        p->lunge_timer = lunge - dt;
        float k = w == 1 ? 1.55f : (w == 2 ? 3.35f : 2.45f);
        float f = expf(-k * dt);
        p->lunge_vx *= f;
        p->lunge_vy *= f;
        p->vx = p->lunge_vx;
        p->vy = p->lunge_vy;
        p->x += p->vx * dt;
        p->y += p->vy * dt;
        if (lunge - dt <= 0.0f) {
            p->lunge_timer = 0.0f;
            p->down_timer = 0.3f;
            p->down_total = 0.3f;
            p->fall_forward = 1;
            p->vx *= 0.42f;
            p->vy *= 0.42f;
        }
    }

    // Speeds and pose are derived last, so they reflect every change made this frame.
    refresh_speeds(p);
    zv_sim_actor_pose(p);
}

void zv_sim_actor_pose(zv_match_player* p)
{
    if (!p)
        return;
    // The first matching condition wins, so timed states outrank height, balance, kick and speed.
    // The squared thresholds 380 and 22 are roughly 19.5² and 4.7².
    float v2 = p->vx * p->vx + p->vy * p->vy;
    uint8_t pose;
    if (p->stagger_timer > 0.0f)
        pose = ZV_POSE_STAGGER;
    else if (p->down_timer > 0.0f)
        pose = ZV_POSE_DOWN;
    else if (p->dive_timer > 0.0f)
        pose = ZV_POSE_DIVE;
    else if (p->lunge_timer > 0.0f)
        pose = ZV_POSE_SLIDE;
    else if (p->z > 2.2f)
        pose = ZV_POSE_AIR;
    else if (p->balance < 0.42f)
        pose = ZV_POSE_OFF_BALANCE;
    else if (p->kick_timer > 0.0f)
        pose = ZV_POSE_KICK;
    else if (p->skid_timer > 0.0f && v2 > 380.0f)
        pose = ZV_POSE_SKID;
    else if (v2 > 22.0f)
        pose = ZV_POSE_RUN;
    else
        pose = ZV_POSE_STAND;
    p->pose = pose;
}

// Strength in body contact.
static float contact_strength(const zv_match_player* p)
{
    // Below condition 0.5 the factor falls linearly from 1.0 to 0.78 at zero, so it stays
    // continuous; condition 0.25 gives 0.89. Skills 5 and 4 and mass_factor scale the result.
    float base = p->condition >= 0.5f ? 1.0f : 0.78f + 0.44f * p->condition;
    float s = base * (p->injured == 1 ? 0.72f : 1.0f);
    return s * (0.72f + 0.03f * skill(p, 5) + 0.045f * skill(p, 4)) * p->mass_factor;
}

// Keeps team and slot alongside the player so contact can compare them with holder_team and
// holder_player.
struct body_ref {
    zv_match_player* p;
    int team;
    int slot;
};

static void take_balance_hit(zv_match_player* p, float hit, float share, float a,
                             const zv_match_player* other)
{
    // A player still in cooldown takes no hit at all. Each accepted hit starts a 0.44 s cooldown,
    // so one player loses balance at most once per 0.44 s.
    if (p->bump_cooldown > 0.0f)
        return;
    // For example, closing speed 100 gives hit 0.336, and a share of 0.5 removes about 0.33
    // balance.
    p->balance = flt_clamp(p->balance - 1.95f * hit * share, 0.0f, 1.0f);
    p->bump_cooldown = 0.44f;
    // A kind-3 stagger pushes the player away from the other, at 72% of the closing speed clamped
    // to 65..115.
    if (p->balance <= 0.18f && a > 82.0f)
        zv_player_stagger(p, 3, p->x - other->x, p->y - other->y, flt_clamp(0.72f * a, 65.0f, 115.0f),
                          0.44f, 36.0f);
}

static void contact(zv_match* m, const body_ref* bi, const body_ref* bj, float nx, float ny)
{
    zv_match_player* pi = bi->p;
    zv_match_player* pj = bj->p;
    // The normal points from i to j, so a negative c means the players are closing; separating
    // pairs are ignored.
    float c = (pj->vx - pi->vx) * nx + (pj->vy - pi->vy) * ny;
    if (c >= 0.0f)
        return;
    float a = -c;
    float si = contact_strength(pi), sj = contact_strength(pj);
    float s = 0.01f + si + sj;
    // Each player is pushed by the other's share of strength, so the stronger one moves less; the
    // 0.01 keeps the divisor positive. For example, closing speed 50 with equal strengths gives
    // push 42 and about 21 each.
    float ri = sj / s, rj = si / s;
    float push = 1.45f * 0.58f * a;
    pi->vx -= nx * push * ri;
    pi->vy -= ny * push * ri;
    pj->vx += nx * push * rj;
    pj->vy += ny * push * rj;
    // Contacts above 28 throw the lean by 0.0042 per unit of closing speed, limited to 0.08..0.55.
    if (a > 28.0f) {
        float lm = flt_clamp(0.0042f * a, 0.08f, 0.55f);
        pi->lean_x = flt_clamp(pi->lean_x - nx * 1.8f * lm * ri, -1.0f, 1.0f);
        pi->lean_y = flt_clamp(pi->lean_y - ny * 1.8f * lm * ri, -1.0f, 1.0f);
        pj->lean_x = flt_clamp(pj->lean_x + nx * 1.8f * lm * rj, -1.0f, 1.0f);
        pj->lean_y = flt_clamp(pj->lean_y + ny * 1.8f * lm * rj, -1.0f, 1.0f);
    }
    if (a <= 48.0f)
        return;
    // For example, closing speed 60 gives hit 0.112.
    float hit = flt_clamp(0.0056f * (a - 40.0f), 0.06f, 0.62f);
    take_balance_hit(pi, hit, ri, a, pj);
    take_balance_hit(pj, hit, rj, a, pi);
    // A contact mark is placed at the midpoint only if none is pending, and lasts 0.3 s.
    if (a > 92.0f && m->contact_mark_timer <= 0.0f) {
        m->contact_mark_x = 0.5f * (pi->x + pj->x);
        m->contact_mark_y = 0.5f * (pi->y + pj->y);
        m->contact_mark_timer = 0.3f;
    }
    const body_ref* holder = nullptr;
    const body_ref* other = nullptr;
    if (m->holder_team == bi->team && m->holder_player == bi->slot) {
        holder = bi;
        other = bj;
    } else if (m->holder_team == bj->team && m->holder_player == bj->slot) {
        holder = bj;
        other = bi;
    }
    // This runs after the balance hits, so the same impact can make an unshielded holder with
    // balance under 0.28 lose the ball. The ball is then freed with 75% of the other player's
    // velocity plus 55 toward him, and touch_cooldown keeps the holder from retaking it at once.
    if (holder && holder->p->shield_timer <= 0.0f && holder->p->balance < 0.28f) {
        float ux = other->p->x - holder->p->x, uy = other->p->y - holder->p->y;
        float u2 = ux * ux + uy * uy;
        if (u2 > 1e-12f) {
            float u = sqrtf(u2);
            ux /= u;
            uy /= u;
        } else {
            ux = uy = 0.0f;
        }
        m->holder_team = -1;
        m->holder_player = -1;
        m->ball_vx = 0.75f * other->p->vx + 55.0f * ux;
        m->ball_vy = 0.75f * other->p->vy + 55.0f * uy;
        holder->p->touch_cooldown = 0.28f;
    }
}

void zv_sim_player_collisions(zv_match* m)
{
    if (!m)
        return;
    // Only players on the pitch are gathered; each entry keeps its team and slot.
    body_ref bodies[2 * ZV_TEAM_PLAYERS];
    int n = 0;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            if (!m->teams[t].players[i].off_pitch)
                bodies[n++] = body_ref{&m->teams[t].players[i], t, i};

    // Each pair is visited once. Positions are corrected inside the loop, so later pairs see the
    // moved positions.
    for (int i = 0; i < n; i++) {
        for (int j = i + 1; j < n; j++) {
            zv_match_player* pi = bodies[i].p;
            zv_match_player* pj = bodies[j].p;
            float dx = pj->x - pi->x, dy = pj->y - pi->y;
            // A cheap per-axis box test runs before the exact circle test; 153.76 is 12.4², and
            // pairs separated in height by more than 16 never touch.
            if (dx > 12.4f || dx < -12.4f || dy > 12.4f || dy < -12.4f)
                continue;
            float dz = pi->z - pj->z;
            if (dz > 16.0f || dz < -16.0f)
                continue;
            float d2 = dx * dx + dy * dy;
            // A sliding player is neither separated nor given contact.
            if (d2 >= 153.76f || pi->lunge_timer > 0.0f || pj->lunge_timer > 0.0f)
                continue;
            float nx, ny, o;
            // Coincident players get an arbitrary +x normal and almost a full diameter of overlap.
            if (d2 <= 0.001f) {
                nx = 1.0f;
                ny = 0.0f;
                o = 12.39f;
            } else {
                float d = sqrtf(d2);
                nx = dx / d;
                ny = dy / d;
                o = 12.4f - d;
            }
            // The overlap is split by the inverse of mass_factor, with values of 0.5 or less
            // weighing 1. Team-mates resolve 42% of it per pass, opponents 62%. For example, an
            // overlap of 4 between equal opponents moves each by 1.24.
            float wi = pi->mass_factor > 0.5f ? 1.0f / pi->mass_factor : 1.0f;
            float wj = pj->mass_factor > 0.5f ? 1.0f / pj->mass_factor : 1.0f;
            int mates = bodies[i].team == bodies[j].team;
            float k = mates ? 0.42f : 0.62f;
            float si = k * o * wi / (wi + wj), sj = k * o * wj / (wi + wj);
            pi->x -= nx * si;
            pi->y -= ny * si;
            pj->x += nx * sj;
            pj->y += ny * sj;
            // Body contact only happens between opponents, never involves slot 0, and skips anyone
            // staggering or down.
            if (mates || bodies[i].slot == 0 || bodies[j].slot == 0)
                continue;
            if (pi->stagger_timer > 0.0f || pi->down_timer > 0.0f || pj->stagger_timer > 0.0f ||
                pj->down_timer > 0.0f)
                continue;
            contact(m, &bodies[i], &bodies[j], nx, ny);
        }
    }
}
