// refmode.cpp -- referee mode: line of sight, the VAR monitor controls, and the entry points of
// the advisory lines and of the judging, which only referee-mode matches reach.
#include "game/sim/refmode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/audio/sfx.h"
#include "game/sim/match.h"

int zv_ref_view_check(const zv_match* m, int team_a, int slot_a, float x, float y, int team_b,
                      int slot_b, float* distance)
{
    if (!m) {
        if (distance)
            *distance = 0.0f;
        return 0;
    }
    float sx = x - m->ref_x, sy = y - m->ref_y;
    float d2 = sx * sx + sy * sy;
    if (distance)
        *distance = sqrtf(d2);
    if (d2 > 50625.0f)
        return 0;
    if (d2 < 484.0f)
        return 1;
    for (int t = 0; t < 2; t++) {
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &m->teams[t].players[i];
            if (p->off_pitch || p->stagger_timer > 0.0f)
                continue;
            if ((t == team_a && i == slot_a) || (t == team_b && i == slot_b))
                continue;
            if (t == m->holder_team && i == m->holder_player)
                continue;
            float px = p->x - m->ref_x, py = p->y - m->ref_y;
            float along = (px * sx + py * sy) / d2;
            if (along < 0.12f || along > 0.88f)
                continue;
            float ox = px - along * sx, oy = py - along * sy;
            if (ox * ox + oy * oy < 90.25f)
                return 1;
        }
    }
    if (d2 > 25600.002f || d2 < 784.0f)
        return 2;
    float bx = m->ball_vx, by = m->ball_vy;
    float b2 = bx * bx + by * by;
    if (b2 <= 784.0f) {
        float dx = x - m->ref_x;
        return dx < 22.0f && dx > -22.0f ? 2 : 3;
    }
    float c = (sx * bx + sy * by) / sqrtf(d2 * b2);
    return c > 0.82f || c < -0.82f ? 2 : 3;
}

void zv_officials_advise(zv_match* m)
{
    if (!m)
        return;
    m->ar_line[0] = 0;
    m->fourth_line[0] = 0;
    m->var_line[0] = 0;
    m->var_advised = 0;
    m->split_now = 0;
}

void zv_officials_restart_advice(zv_match* m, float dt)
{
    (void)m;
    (void)dt;
}

void zv_ref_log_decision(zv_match* m, const zv_incident* incident, int reviewed, int kind,
                         int verdict, int points, const char* text)
{
    (void)incident;
    (void)reviewed;
    if (!m)
        return;
    // The tallies count every judged decision, also once the log is full.
    if (verdict == 0)
        m->decisions_right++;
    else if (verdict == 1)
        m->decisions_wrong++;
    else
        m->decisions_missed++;
    if (m->decision_count < 0 || m->decision_count >= ZV_MAX_DECISIONS)
        return;
    zv_ref_decision* d = &m->decisions[m->decision_count++];
    d->minute = (int)m->clock + 1;
    d->kind = kind;
    d->verdict = verdict;
    d->points = points;
    snprintf(d->text, sizeof(d->text), "%s", text ? text : "");
}

void zv_ref_judge_missed(zv_match* m)
{
    if (!m)
        return;
    m->incident.active = 0;
}

void zv_ref_play_on(zv_match* m)
{
    if (!m || !m->referee_mode || m->state != ZV_STATE_PLAY || !m->incident.active)
        return;
    zv_ref_judge_missed(m);
}

// Preselects the call on the review menu from the open incident.
static void preselect_call(zv_match* m)
{
    m->review_kind = 0;
    m->review_menu = 0;
    m->review_call = 0;
    const zv_incident* inc = &m->incident;
    if (!inc->active) {
        m->review_kind = m->time_up > 1 ? 4 : 0;
        return;
    }
    switch (inc->kind) {
    case ZV_INC_THROW_IN:
    case ZV_INC_END_LINE:
        m->review_kind = 1;
        m->review_call = inc->signalled_team;
        break;
    case ZV_INC_GOAL:
        m->review_kind = 2;
        if (m->goal_check_kind == ZV_INC_OFFSIDE || m->goal_check_kind == ZV_INC_TIGHT_ONSIDE)
            m->review_call = 1;
        else if (m->goal_check_kind >= ZV_INC_CARELESS && m->goal_check_kind <= ZV_INC_SERIOUS)
            m->review_call = 2;
        break;
    case ZV_INC_OFFSIDE:
    case ZV_INC_TIGHT_ONSIDE:
        m->review_kind = 3;
        break;
    case ZV_INC_CARELESS:
    case ZV_INC_RECKLESS:
    case ZV_INC_SERIOUS:
    case ZV_INC_DIVE:
        m->review_kind = inc->team == 0 ? 1 : 2;
        break;
    default:
        break;
    }
}

int zv_ref_open_review(zv_match* m)
{
    if (!m || m->referee_mode != 1)
        return 0;
    if (m->state != ZV_STATE_PLAY && m->state != ZV_STATE_WHISTLE)
        return 0;
    if (m->replay_count < 6)
        return 0;
    if (m->state == ZV_STATE_PLAY) {
        preselect_call(m);
        zv_officials_advise(m);
    }

    int n = m->replay_count > ZV_REPLAY_FRAMES ? ZV_REPLAY_FRAMES : m->replay_count;
    int len, key;
    float playhead;
    const zv_incident* inc = &m->incident;
    int offside_open = inc->active && (inc->kind == ZV_INC_OFFSIDE ||
                                       inc->kind == ZV_INC_TIGHT_ONSIDE ||
                                       (inc->kind == ZV_INC_GOAL &&
                                        (m->goal_check_kind == ZV_INC_OFFSIDE ||
                                         m->goal_check_kind == ZV_INC_TIGHT_ONSIDE)));
    if (offside_open && m->offside_evidence_total != 0) {
        len = n;
        int age = m->replay_frames_total - m->offside_evidence_total;
        if (age < 0 || age >= len - 2) {
            len = len < 68 ? len : 68;
            key = n <= 20 ? len / 2 : len - 18;
        } else {
            int want = age + 20 > 48 ? age + 20 : 48;
            len = len < want ? len : want;
            key = len - 1 - age;
            if (key < 2)
                key = 2;
            if (key >= len - 2)
                key = len - 3;
        }
        playhead = key > 5 ? (float)(key - 5) : 0.0f;
    } else {
        len = n < 72 ? n : 72;
        key = n <= 12 ? len / 2 : len - 12;
        playhead = n > 36 ? (float)(len - 36) : 0.0f;
    }
    m->replay_window_len = len;
    m->replay_window_start = (m->replay_head - len + ZV_REPLAY_FRAMES) % ZV_REPLAY_FRAMES;
    m->replay_key_frame = key;
    m->replay_playhead = playhead;
    m->review_paused = 0;
    m->review_speed_index = 0;
    if (!m->incident_reviewed) {
        m->incident_reviewed = 1;
        m->review_count++;
        if (!inc->active) {
            float heat = m->heat + 6.0f;
            m->heat = heat > 100.0f ? 100.0f : (heat < 0.0f ? 0.0f : heat);
        }
    }
    m->state = ZV_STATE_VAR;
    m->ref_whistle_timer = 0.6f;
    zv_sfx_play(0, 0.72f);
    return 1;
}

void zv_ref_close_review(zv_match* m)
{
    if (!m || m->state != ZV_STATE_VAR)
        return;
    m->state = ZV_STATE_WHISTLE;
}

void zv_ref_review_scrub(zv_match* m, float frames)
{
    if (!m || m->state != ZV_STATE_VAR || m->replay_window_len < 2)
        return;
    m->review_paused = 1;
    float p = m->replay_playhead + frames;
    float last = (float)(m->replay_window_len - 1);
    m->replay_playhead = !(p >= 0.0f) ? 0.0f : (p > last ? last : p);
}

void zv_ref_review_toggle_pause(zv_match* m)
{
    if (!m || m->state != ZV_STATE_VAR)
        return;
    m->review_paused = 1 - m->review_paused;
}

void zv_ref_review_cycle_speed(zv_match* m, int step)
{
    if (!m || m->state != ZV_STATE_VAR)
        return;
    // Reduced modulo 3 on both sides so that no step, however large, leaves a negative index.
    int index = (m->review_speed_index % 3 + step % 3 + 6) % 3;
    m->review_speed_index = index;
    m->review_paused = 0;
}

void zv_ref_judge_decision(zv_match* m, int call, int card)
{
    (void)call;
    (void)card;
    if (!m || m->referee_mode != 1 || m->state != ZV_STATE_WHISTLE)
        return;
}
