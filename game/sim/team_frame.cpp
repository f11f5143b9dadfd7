// team_frame.cpp -- one side's open-play frame: action timers, physics, fatigue and the
// injuries of empty legs, team shape, the acting player, the coach, the computer's
// substitutions, the goalkeeper, the user's player and the ten outfield players.
#include "game/sim/team_frame.h"

#include <cmath>

#include "engine/math/flt.h"
#include "game/sim/cards.h"
#include "game/sim/coach.h"
#include "game/sim/keeper.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/offball.h"
#include "game/sim/shape.h"
#include "game/sim/subs.h"
#include "game/sim/user.h"

// Counts down only while positive, so a timer can end slightly below zero.
static void tf_tick(float* timer, float dt)
{
    if (*timer > 0.0f)
        *timer -= dt;
}

// Fatigue multiplier of a side's tactic and, for the home side, of its crowd.
static float tf_tactic_factor(const zv_match* m, int team)
{
    // Tactics 0..4 scale fatigue and any other tactic gives 1.0. Side 0 tires 10 % slower with
    // home_support 75 or more and 8 % faster with 1..34. Support of 0 or 35..74 changes nothing.
    static const float by_tactic[5] = {0.78f, 0.94f, 1.0f, 1.22f, 1.06f};
    int tac = m->teams[team].tactic;
    float f = (tac >= 0 && tac <= 4) ? by_tactic[tac] : 1.0f;
    if (team == 0) {
        if (m->home_support >= 75)
            f *= 0.9f;
        else if (m->home_support >= 1 && m->home_support <= 34)
            f *= 1.08f;
    }
    return f;
}

static float tf_weather_factor(const zv_match* m)
{
    switch (m->weather) {
    case 1: return 1.06f;
    case 2: return 1.16f;
    // Weather 3 with a kickoff hour of 16 or earlier gives the largest factor, matching the heat
    // flag in zv_sim_team_frame.
    case 3: return m->kickoff_hour <= 16 ? 1.38f : 1.18f;
    default: return 1.0f;
    }
}

static int tf_queued_off(const zv_team* t, int slot)
{
    int n = t->sub_queue_count;
    if (n > ZV_MAX_SUBS)
        n = ZV_MAX_SUBS;
    for (int i = 0; i < n; i++)
        if (t->sub_queue[i][0] == slot)
            return 1;
    return 0;
}

// The check runs every 4.5 s and stops once made plus queued substitutions reach five. First the
// earliest injured on-pitch player not already queued is offered the best bench fit for his role.
// If no injury request was made, the weakest outfield player is considered from minute 55, or from
// minute 74 once three are used.
void zv_sim_auto_subs(zv_match* m, int team, float dt)
{
    if (!m || team < 0 || team > 1)
        return;
    zv_team* t = &m->teams[team];
    int n = t->sub_queue_count + t->subs_used;
    if (n >= 5)
        return;
    t->auto_sub_timer -= dt;
    if (t->auto_sub_timer > 0.0f)
        return;
    t->auto_sub_timer = 4.5f;

    for (int s = 0; s <= 10; s++) {
        const zv_match_player* p = &t->players[s];
        if (!p->injured || p->off_pitch || tf_queued_off(t, s))
            continue;
        int b = zv_sim_pick_bench_sub(t, p->role);
        if (b >= 0) {
            zv_sim_request_sub(m, team, s, b);
            return;
        }
        // Only the first injured player is looked at each time.
        break;
    }

    float c = m->clock;
    if (!(c >= 55.0f) || !(c >= 74.0f || n < 3))
        return;
    int g = t->goals - m->teams[team ^ 1].goals;
    int cand = -1;
    float best = 0.0f;
    for (int s = 1; s <= 10; s++) {
        const zv_match_player* p = &t->players[s];
        if (p->off_pitch || tf_queued_off(t, s))
            continue;
        // v is condition minus penalties: a booked player after 62, roles 2 and 3 when losing
        // after 62, and roles 1 and 2 when winning after 74. The lowest v is the candidate.
        // Example: condition 0.6 with one yellow at 65 gives 0.36.
        float v = p->condition;
        if (p->yellow_cards == 1 && c >= 62.0f)
            v -= 0.24f;
        if (g < 0 && c >= 62.0f && (p->role == 2 || p->role == 3))
            v -= 0.14f;
        if (g > 0 && c >= 74.0f && (p->role == 1 || p->role == 2))
            v -= 0.12f;
        if (cand < 0 || v < best) {
            cand = s;
            best = v;
        }
    }
    if (cand < 0)
        return;
    // He is replaced only below 0.48, or below 0.62 when losing after 68.
    if (!(best < 0.48f || (g < 0 && c >= 68.0f && best < 0.62f)))
        return;
    int role = t->players[cand].role;
    int wanted = role;
    // Losing after 66, a role-1 player is replaced by a role-3 substitute; winning after 76, the
    // reverse. If nobody fits, it falls back to the same role.
    if (g < 0 && c >= 66.0f && role == 1)
        wanted = 3;
    else if (g > 0 && c >= 76.0f && role == 3)
        wanted = 1;
    int b = zv_sim_pick_bench_sub(t, wanted);
    if (b < 0)
        b = zv_sim_pick_bench_sub(t, role);
    if (b >= 0) {
        zv_sim_request_sub(m, team, cand, b);
        // After a request the next check waits 13.5 s.
        t->auto_sub_timer = 13.5f;
    }
}

static float tf_dist2(const zv_match_player* p, float x, float y)
{
    float dx = p->x - x, dy = p->y - y;
    return dx * dx + dy * dy;
}

// The order is fixed: pass-memory timer, per-player timers with physics and fatigue, shape, active
// player, coach, computer subs, keeper, user, outfield players, and finally a clamp inside a box
// around the pitch. human needs a pad, control 0 and no referee mode.
void zv_sim_team_frame(zv_match* m, int team, const zv_pad_input* pad, float dt)
{
    if (!m || team < 0 || team > 1)
        return;
    zv_team* t = &m->teams[team];
    int human = !m->referee_mode && t->control == 0 && pad != nullptr;

    if (t->last_passer_timer > 0.0f) {
        t->last_passer_timer -= dt;
        if (t->last_passer_timer <= 0.0f) {
            t->last_passer_timer = 0.0f;
            t->last_passer = -1;
        }
    }

    // A zero match length would make every frame last forever; treat it as one minute.
    float len = m->length_minutes > 0 ? (float)m->length_minutes : 1.0f;
    // dt becomes match minutes. Loss is that, times the tactic and weather factor, a role rate
    // (slot 0 0.22, role 2 1.08, others 0.96) and a rate by squared speed: above 80 units/s
    // 0.0076, above 40 0.0046, otherwise 0.0014.
    float minutes = dt * 1.5f / len;
    float tw = tf_tactic_factor(m, team) * tf_weather_factor(m);
    int heat = m->weather == 3 && m->kickoff_hour <= 16;
    for (int s = 0; s <= 10; s++) {
        zv_match_player* p = &t->players[s];
        if (p->off_pitch)
            continue;
        tf_tick(&p->touch_cooldown, dt);
        tf_tick(&p->kick_timer, dt);
        tf_tick(&p->knocked_timer, dt);
        tf_tick(&p->control_error, dt);
        tf_tick(&p->shield_timer, dt);
        tf_tick(&p->fall_timer, dt);
        zv_player_physics(&m->weather, p, dt);
        float s2 = p->vx * p->vx + p->vy * p->vy;
        float r = s == 0 ? 0.22f : (p->role == 2 ? 1.08f : 0.96f);
        float e = s2 > 6400.0f ? 0.0076f : (s2 > 1600.0f ? 0.0046f : 0.0014f);
        p->condition = flt_clamp(p->condition - tw * r * minutes * e, 0.0f, 1.0f);
        // Outfield only: an uninjured player below 0.2 condition (0.25 in heat) running faster
        // than about 76 units/s can be injured, with chance 1.6 % per second, or 2.4 % in heat.
        if (s >= 1 && !p->injured && p->condition < (heat ? 0.25f : 0.2f) && s2 > 5800.0f &&
            zv_sim_draw_jitter() < (heat ? 0.024f : 0.016f) * dt)
            zv_sim_injure_player(m, team, s, 0);
    }

    zv_ai_team_shape(m, team, human);

    // For a computer side the active player is the holder, else the chaser, else the outfield
    // player nearest the ball. It is slot 1 if all of them are off the pitch.
    if (!human) {
        if (m->holder_team == team && m->holder_player >= 0 && m->holder_player <= 10) {
            t->active_slot = m->holder_player;
        } else if (t->chaser_slot > 0) {
            t->active_slot = t->chaser_slot;
        } else {
            int best = 1;
            float bd = -1.0f;
            for (int s = 1; s <= 10; s++) {
                const zv_match_player* p = &t->players[s];
                if (p->off_pitch)
                    continue;
                float d = tf_dist2(p, m->ball_x, m->ball_y);
                if (bd < 0.0f || d < bd) {
                    bd = d;
                    best = s;
                }
            }
            t->active_slot = best;
        }
    }

    zv_ai_coach_update(m, team, dt);
    // Computer substitutions run only for control 2 or in referee mode.
    if (t->control == 2 || m->referee_mode)
        zv_sim_auto_subs(m, team, dt);

    // Asked before the keeper's step: a press of fire that makes him throw is spent on the
    // throw, not acted on again by the user's player in the same frame.
    int keeper_holds = m->holder_team == team && m->holder_player == 0;
    zv_ai_goalkeeper(m, team, human ? pad : nullptr, dt);
    if (human && !keeper_holds)
        zv_ctl_user_player(m, team, pad, dt);

    for (int s = 1; s <= 10; s++)
        zv_ai_outfield_player(m, team, s, human, dt);

    // Every on-pitch player ends the frame inside x 72..716 and y 82..1082.
    for (int s = 0; s <= 10; s++) {
        zv_match_player* p = &t->players[s];
        if (p->off_pitch)
            continue;
        p->x = flt_clamp(p->x, 72.0f, 716.0f);
        p->y = flt_clamp(p->y, 82.0f, 1082.0f);
    }
}
