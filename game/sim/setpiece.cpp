// setpiece.cpp -- taking free kicks (states 6 and 8): lining up and aiming, charging, the run-up,
// the wall's jump, and the shot or pass that puts the ball back in play.
#include "game/sim/setpiece.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/audio/sfx.h"
#include "game/sim/kick.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/pass.h"

// Runs a free kick frame by frame for the side in m->restart_team. Stage 0 lines the taker up
// behind the ball and sets aim and kick type, stage 1 charges power while fire is held, and stage
// 2 walks the taker in, makes the wall jump and, when the run-up timer reaches zero, strikes and
// returns the match to play. Computer takers get fk_aim, fk_power, fk_curl and fk_kick_type in one
// call to sp_computer_choice, while human takers set them from the pad. The fk_* fields carry over
// between frames and are reset after the strike. The table holds the ground-pass drag for each
// weather code from 0 to 3.
static const float sp_ground_drag[4] = {0.92f, 0.66f, 1.52f, 0.86f};

// Brings an angle into [-π, π] by whole turns, so an aim offset measured from base stays small:
// 4.0 becomes 4.0 − 6.283 = −2.283.
static float sp_wrap_pi(float a)
{
    while (a > 3.14159265f)
        a -= 6.2831853f;
    while (a < -3.14159265f)
        a += 6.2831853f;
    return a;
}

// Nudges the kicking side's outfielders near the target goal line away from their nearest opponent
// at 18 units per second, clamped to the pitch box, so they drift clear of markers while the kick
// is set up.
static void sp_shake_off_markers(zv_match* m, float goal_y, float dt)
{
    zv_team* t = &m->teams[m->restart_team];
    const zv_team* o = &m->teams[1 - m->restart_team];
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &t->players[i];
        // The rule applies only to players within 155 units of the goal line in y, and the taker
        // stays on the ball.
        if (i == m->restart_taker || p->off_pitch || std::fabs(p->y - goal_y) > 155.0f)
            continue;
        float d;
        int k = zv_pass_nearest_opponent(m, 1 - m->restart_team, p->x, p->y, &d);
        float d2 = d * d;
        // Acts only when the marker is between 0.5 and 28 units away (squared, 0.25 and 784), and
        // the lower bound keeps the division by d away from zero. At d = 20 and dt = 0.02 the
        // player moves 0.36 units.
        if (o->players[k].off_pitch || d2 >= 784.0f || d2 <= 0.25000003f)
            continue;
        const zv_match_player* op = &o->players[k];
        p->x = flt_clamp(p->x + (p->x - op->x) / d * 18.0f * dt, 104.0f, 684.0f);
        p->y = flt_clamp(p->y + (p->y - op->y) / d * 18.0f * dt, 112.0f, 1052.0f);
    }
}

// Fills in the whole kick for a computer taker at once and goes straight to the run-up with the
// same 0.35 s timer that the human path uses.
static void sp_computer_choice(zv_match* m, float base, float d)
{
    const zv_team* t = &m->teams[m->restart_team];
    int opp = 1 - m->restart_team;
    float sx = m->restart_x, sy = m->restart_y;
    float u1 = zv_sim_draw_jitter();
    // Indirect kicks are passes (type 3). Each eligible team-mate 42 to 360 units away (squared,
    // 1764 to 129600) is scored, and the kick is aimed at the best one.
    if (!m->fk_direct) {
        m->fk_kick_type = 3;
        int best = -1;
        float best_score = -1e9f, best_d2 = 0.0f;
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &t->players[i];
            if (p->off_pitch || i == m->restart_taker)
                continue;
            float dx = p->x - sx, dy = p->y - sy;
            float d2 = dx * dx + dy * dy;
            if (d2 < 1763.9999f || d2 > 129600.008f)
                continue;
            float od;
            zv_pass_nearest_opponent(m, opp, p->x, p->y, &od);
            // Rewards ground gained towards the attacked goal (d is the team direction, ±1), space
            // from the nearest opponent, and a distance near 165 units. A lane clear by 16 units
            // adds 55.
            float score = d * 0.85f * (p->y - sy) + 1.15f * od -
                          0.15f * std::fabs(std::sqrt(d2) - 165.0f);
            if (zv_pass_lane_clear_by(m, opp, sx, sy, p->x, p->y, 16.0f))
                score += 55.0f;
            if (score > best_score) {
                best_score = score;
                best = i;
                best_d2 = d2;
            }
        }
        // With no receiver, the aim is random within ±0.175 rad of straight ahead and the power is
        // medium.
        if (best < 0) {
            m->fk_aim = (u1 - 0.5f) * 0.35f;
            m->fk_power = 0.5f + 0.28f * zv_sim_draw_jitter();
        } else {
            const zv_match_player* p = &t->players[best];
            float a = sp_wrap_pi(std::atan2(p->y - sy, p->x - sx) - base);
            m->fk_aim = flt_clamp(a, -0.95f, 0.95f);
            // A receiver within 195 units (squared, 38025) gets a soft ball of 0.28 plus 0.18
            // times the draw, and a farther one gets 0.58 plus 0.25 times the draw.
            m->fk_power = best_d2 <= 38025.0f ? 0.28f + 0.18f * u1 : 0.58f + 0.25f * u1;
        }
    } else {
        const zv_match_player* gk = &m->teams[opp].players[0];
        // A direct kick aims at the side away from the keeper's half, and the side is switched
        // when the draw is 0.68 or more. The curl takes the sign of −side.
        float side = gk->x >= ZV_CENTRE_X ? -1.0f : 1.0f;
        if (zv_sim_draw_jitter() >= 0.68f)
            side = -side;
        float u2 = zv_sim_draw_jitter();
        float u3 = zv_sim_draw_jitter();
        // A draw below 0.48 gives a curler (type 0). Otherwise a draw of 0.8 or more gives type 2
        // and anything lower gives type 1, both with a smaller aim offset.
        if (u1 < 0.48f) {
            m->fk_kick_type = 0;
            m->fk_aim = (0.16f + 0.09f * u2) * (-d) * side;
            m->fk_curl = -(0.76f + 0.22f * u3) * side;
            m->fk_power = 0.6f + 0.22f * zv_sim_draw_jitter();
        } else {
            m->fk_kick_type = u1 >= 0.8f ? 2 : 1;
            m->fk_aim = (0.09f + 0.1f * u2) * (-d) * side;
            m->fk_curl = -0.35f * side;
            m->fk_power = 0.58f + 0.26f * u3;
        }
    }
    m->fk_stage = 2;
    m->fk_runup_timer = 0.35f;
}

// Looks for a team-mate ahead of the aim direction (c, s), plays the ball to him and registers the
// pass, so the receiver becomes the active slot. Here p is the clamped power and d the team
// direction.
static void sp_pass(zv_match* m, float c, float s, float p, float d)
{
    const zv_team* t = &m->teams[m->restart_team];
    int team = m->restart_team, taker = m->restart_taker, opp = 1 - team;
    float sx = m->restart_x, sy = m->restart_y;
    int best = -1;
    float best_score = -1e9f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* q = &t->players[i];
        if (q->off_pitch || i == taker)
            continue;
        float dx = q->x - sx, dy = q->y - sy;
        float d2 = dx * dx + dy * dy;
        // A receiver must be 34 to 380 units away (squared, 1156 and 144400) with a bearing whose
        // cosine to the aim is 0.35 or more, about 70 degrees either side.
        if (d2 < 1155.9999f || d2 > 144400.0f)
            continue;
        float dist = std::sqrt(d2);
        float cosv = (dx * c + dy * s) / dist;
        if (cosv < 0.35f)
            continue;
        // Alignment with the aim outweighs distance: straight ahead at 200 units scores 220 − 44 =
        // 176 before the clear-lane bonus.
        float score = 220.0f * cosv - 0.22f * dist;
        if (zv_pass_lane_clear_by(m, opp, sx, sy, q->x, q->y, 14.0f))
            score += 55.0f;
        if (score > best_score) {
            best_score = score;
            best = i;
        }
    }
    if (best < 0) {
        zv_sim_kick_ball(m, team, taker, c, s, 115.0f * p + 260.0f, 88.0f * p + 24.0f, 0, 1);
        return;
    }
    const zv_match_player* r = &t->players[best];
    float dx = r->x - sx, dy = r->y - sy;
    float dist = std::sqrt(dx * dx + dy * dy);
    // Speed grows with distance and skills[0]. Distance 200 with skill 5 gives v = 150, so 375,
    // which is capped at 360; a v below 15 uses a flat 240.
    float v = 0.55f * dist + 8.0f * (float)t->players[taker].skills[0];
    float speed = v < 15.0f ? 240.0f : std::fmin(v + 225.0f, 360.0f);
    float k;
    // Power of 0.38 or more gives a lofted ball with decay factor 0.2 and curl away from the
    // restart's side of centre. Lower power gives a ground pass using the weather's drag, and
    // weather codes outside 0 to 3 use the first entry.
    if (p >= 0.38f) {
        k = 0.2f;
        zv_sim_kick_ball(m, team, taker, dx, dy, speed, 58.0f * p + 62.0f, 0, 1);
        m->ball_curl = 105.0f * d * (sx >= ZV_CENTRE_X ? -1.0f : 1.0f);
    } else {
        int w = (m->weather >= 0 && m->weather <= 3) ? m->weather : 0;
        k = sp_ground_drag[w];
        zv_sim_kick_ball(m, team, taker, dx, dy, speed, 16.0f, 0, 1);
    }
    // The bracket is the series for −ln(1 − x)/x, so time is the travel time over dist when speed
    // decays exponentially at rate k. For example, x = 0.5 gives about 1.38 × dist/speed.
    float x = k * dist / speed;
    float time = 9.9f;   // too long: the longest pending time
    if (x < 0.9f)
        time = (dist / speed) *
               (1.0f + 0.5f * x + 0.3333f * x * x + 0.25f * x * x * x + 0.2f * x * x * x * x);
    zv_sim_set_pass_target(m, team, taker, best, r->x, r->y, time);
    m->teams[team].active_slot = best;
}

static void sp_strike(zv_match* m, float c, float s, float d)
{
    int team = m->restart_team, taker = m->restart_taker;
    // Turns the charged kick into ball flight. Power is kept within 0.15 to 1, and the taker's
    // skills[1] adds speed.
    float p = flt_clamp(m->fk_power, 0.15f, 1.0f);
    float s2 = (float)m->teams[team].players[taker].skills[1];
    // Indirect kicks become passes, and so does type 3 on a direct kick, which the pad's type
    // cycling can select.
    if (!m->fk_direct || m->fk_kick_type < 0 || m->fk_kick_type > 2) {
        sp_pass(m, c, s, p, d);
        return;
    }
    if (m->fk_kick_type == 0) {
        zv_sim_kick_ball(m, team, taker, c, s, 92.0f * p + 6.5f * s2 + 262.0f, 48.0f * p + 74.0f,
                         1, 0);
        float ci = m->fk_curl;
        // A near-straight curl is replaced by ±0.8 according to the restart's side of centre, so a
        // curler always bends.
        if (std::fabs(ci) <= 0.12f)
            ci = m->restart_x >= ZV_CENTRE_X ? -0.8f : 0.8f;
        m->ball_lift = 45.0f;
        m->ball_curl = ci * (-d) * (55.0f * p + 175.0f);
    } else if (m->fk_kick_type == 1) {
        zv_sim_kick_ball(m, team, taker, c, s, 92.0f * p + 7.5f * s2 + 272.0f, 52.0f * p + 108.0f,
                         1, 0);
        m->ball_lift = 95.0f * p + 185.0f;
        m->ball_curl = -d * 55.0f * m->fk_curl;
    } else {
        zv_sim_kick_ball(m, team, taker, c, s, 108.0f * p + 8.0f * s2 + 315.0f, 14.0f * p + 12.0f,
                         1, 0);
        m->ball_lift = 25.0f;
        m->ball_curl = -d * 45.0f * m->fk_curl;
    }
}

// Called once per frame in either free-kick state. It returns early for a bad restart team or for
// a taker outside slots 1 to ZV_TEAM_PLAYERS − 1, so slot 0 never takes these kicks.
void zv_sim_take_set_piece(zv_match* m, const zv_pad_input* pad, float dt)
{
    if (!m || (m->state != ZV_STATE_FREE_KICK && m->state != ZV_STATE_OFFSIDE_FK))
        return;
    if (m->restart_team < 0 || m->restart_team > 1 || m->restart_taker < 1 ||
        m->restart_taker >= ZV_TEAM_PLAYERS)
        return;
    zv_team* t = &m->teams[m->restart_team];
    zv_team* o = &m->teams[1 - m->restart_team];
    zv_match_player* taker = &t->players[m->restart_taker];
    float sx = m->restart_x, sy = m->restart_y;
    float d = (float)t->direction;
    float goal_y = t->direction >= 0 ? ZV_PITCH_BOTTOM : ZV_PITCH_TOP;
    // Direct kicks aim relative to the line to the goal centre. Indirect ones aim relative to
    // straight up or down the pitch, since atan2(±160, 0) is ±π/2.
    float base = m->fk_direct ? std::atan2(goal_y - sy, ZV_CENTRE_X - sx)
                              : std::atan2(160.0f * d, 0.0f);
    // A side counts as human only with control 0 and a pad, and never in referee mode.
    int human = !m->referee_mode && t->control == 0 && pad;
    if (m->fk_type_cooldown > 0.0f)
        m->fk_type_cooldown -= dt;

    if (m->fk_stage == 0) {
        if (!m->fk_direct || std::fabs(sy - goal_y) < 310.0f)
            sp_shake_off_markers(m, goal_y, dt);
        // A referee-mode direct kick waits for the user's whistle, and state_timer does not run
        // meanwhile.
        if (m->referee_mode && m->fk_direct && m->restart_whistle == 0)
            return;
        m->state_timer -= dt;
        if (!human) {
            if (m->state_timer <= 0.0f)
                sp_computer_choice(m, base, d);
            return;
        }
        if (std::fabs(pad->stick_x) > 0.15f) {
            float k = d >= 0.0f ? -1.0f : 1.0f;   // pushing right always aims towards larger x
            m->fk_aim = flt_clamp(m->fk_aim + k * dt * 1.15f * pad->stick_x, -0.95f, 0.95f);
        }
        if (m->fk_direct && m->fk_type_cooldown <= 0.0f && std::fabs(pad->stick_y) > 0.45f) {
            // Cycles the four kick types with wrap-around: type 0 with negative stick y gives (0 −
            // 1 + 4) % 4 = 3. The 0.24 s cooldown stops one push from skipping several types.
            m->fk_kick_type = (m->fk_kick_type + (pad->stick_y > 0.0f ? 1 : -1) + 4) % 4;
            m->fk_type_cooldown = 0.24f;
            zv_sfx_play(7, 0.35f);
        }
        float a = base + m->fk_aim;
        taker->face_x = std::cos(a);
        taker->face_y = std::sin(a);
        // The taker stands 20 units behind the ball along the aim, kept inside the pitch box.
        taker->x = flt_clamp(sx - 20.0f * std::cos(a), 88.0f, 700.0f);
        taker->y = flt_clamp(sy - 20.0f * std::sin(a), 96.0f, 1068.0f);
        // Fire starts charging from power 0.06 with no curl. If the timer runs out first, the kick
        // goes at a default power of 0.62.
        if (pad->fire_pressed) {
            m->fk_stage = 1;
            m->fk_power = 0.06f;
            m->fk_curl = 0.0f;
        } else if (m->state_timer <= 0.0f) {
            m->fk_power = 0.62f;
            m->fk_stage = 2;
            m->fk_runup_timer = 0.35f;
        }
        return;
    }

    if (m->fk_stage == 1) {
        if (human && std::fabs(pad->stick_x) > 0.15f)
            m->fk_curl = flt_clamp(m->fk_curl + pad->stick_x * dt * 2.4f, -1.0f, 1.0f);
        if (human && pad->fire_held) {
            // Power rises by 1.15 per second, so from 0.06 it is full after about 0.82 s. Computer
            // takers, and anyone no longer holding fire, move straight to the run-up.
            m->fk_power = flt_clamp(m->fk_power + 1.15f * dt, 0.06f, 1.0f);
            if (!pad->fire_released && m->fk_power < 1.0f)
                return;
        }
        m->fk_stage = 2;
        m->fk_runup_timer = 0.35f;
        return;
    }

    float a = base + m->fk_aim;
    float c = std::cos(a), s = std::sin(a);
    if (human && std::fabs(pad->stick_x) > 0.15f)
        m->fk_curl = flt_clamp(m->fk_curl + pad->stick_x * dt * 2.6f, -1.0f, 1.0f);
    m->fk_runup_timer -= dt;
    float r = m->fk_runup_timer;
    // Offset along the aim is −24 at r = 0.35, −14 at r = 0.175 and −4 at r = 0, so the taker
    // walks 20 units up to the ball (2.857143 is 1/0.35).
    float b = r > 0.35f ? -24.0f : (std::fmin(1.0f - r * 2.857143f, 1.0f) - 1.0f) * 20.0f - 4.0f;
    taker->x = sx + b * c;
    taker->y = sy + b * s;
    taker->face_x = c;
    taker->face_y = s;
    taker->stride_phase += 11.0f * dt;

    // The wall jumps once per kick, in the last 0.1 s of a direct run-up. For the low drive (type
    // 2) it jumps only when the draw is below 0.72.
    if (r <= 0.1f && m->fk_direct && !m->fk_wall_jumped &&
        (m->fk_kick_type != 2 || zv_sim_draw_jitter() < 0.72f)) {
        m->fk_wall_jumped = 1;
        for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &o->players[i];
            float dx = p->x - sx, dy = p->y - sy;
            // Wall players are opposing outfielders on the ground within 90 units (squared, 8100)
            // of the ball.
            if (p->off_pitch || dx * dx + dy * dy >= 8100.0f || p->z >= 1.0f)
                continue;
            p->vz = 122.0f + 18.0f * zv_sim_draw_jitter();
        }
    }
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &o->players[i];
        if (!p->off_pitch && (p->z > 0.0f || p->vz != 0.0f || p->landing_jolt > 0.0f))
            zv_player_physics(&m->weather, p, dt);
    }
    // While the timer is still positive the frame ends here. At zero the kick is struck, the stage
    // and wall flag are reset for the next kick, and play resumes.
    if (r > 0.0f)
        return;
    sp_strike(m, c, s, d);
    m->fk_stage = 0;
    m->fk_wall_jumped = 0;
    m->state = ZV_STATE_PLAY;
}
