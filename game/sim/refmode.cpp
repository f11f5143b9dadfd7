// refmode.cpp -- referee mode: the referee's line of sight, the decision log and let-pass
// judging, the VAR monitor controls, the judging of the user's call, and the entry points of
// the officials' advisory lines. Only referee-mode matches reach them.
#include "game/sim/refmode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/audio/sfx.h"
#include "game/sim/cards.h"
#include "game/sim/fulltime.h"
#include "game/sim/goals.h"
#include "game/sim/match.h"
#include "game/sim/penalty.h"
#include "game/sim/stoppage.h"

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

static void heat_up(zv_match* m, float amount)
{
    float h = m->heat + amount;
    m->heat = h < 0.0f ? 0.0f : (h > 100.0f ? 100.0f : h);
}

// A good decision calms players and crowd, but never below 5.
static void heat_calm(zv_match* m)
{
    float h = m->heat - 4.0f;
    m->heat = h < 5.0f ? 5.0f : (h > 100.0f ? 100.0f : h);
}

static void append_decision(zv_match* m, int kind, int verdict, int points, const char* text)
{
    if (m->decision_count < 0 || m->decision_count >= ZV_MAX_DECISIONS)
        return;
    zv_ref_decision* d = &m->decisions[m->decision_count++];
    d->minute = (int)m->clock + 1;
    d->kind = kind;
    d->verdict = verdict;
    d->points = points;
    snprintf(d->text, sizeof(d->text), "%.43s", text ? text : "");
}

void zv_ref_log_decision(zv_match* m, const zv_incident* incident, int reviewed, int kind,
                         int verdict, int points, const char* text)
{
    if (!m)
        return;
    char line[48];
    snprintf(line, sizeof(line), "%.43s", text ? text : "");
    if (incident && incident->active) {
        if (verdict == 0) {
            if (incident->view == 3)
                points += 2;
            else if (incident->view == 0 && !reviewed)
                points -= 2;
            if (incident->split) {
                points += 3;
                snprintf(line, sizeof(line), "%.28s [SPLIT]", text ? text : "");
            }
        } else if (incident->view == 0) {
            points -= 3;
            snprintf(line, sizeof(line), "%.28s [FAR]", text ? text : "");
        } else if (incident->view == 1) {
            points -= 2;
            snprintf(line, sizeof(line), "%.28s [BLK]", text ? text : "");
        }
    }
    // The tallies count every judged decision, also once the log is full.
    if (verdict == 0)
        m->decisions_right++;
    else
        m->decisions_wrong++;
    append_decision(m, kind, verdict, points, line);
    if (verdict == 1)
        heat_up(m, 14.0f);
    else
        heat_calm(m);
    if (verdict == 1 && points <= -10)
        zv_sfx_play(6, 0.72f);
}

void zv_ref_judge_missed(zv_match* m)
{
    if (!m)
        return;
    zv_incident* inc = &m->incident;
    int kind = inc->kind;
    if (kind == ZV_INC_THROW_IN || kind == ZV_INC_END_LINE || kind == ZV_INC_GOAL)
        return;
    if (kind >= ZV_INC_CARELESS && kind <= ZV_INC_TIGHT_ONSIDE) {
        m->last_playon_kind = kind;
        m->last_playon_team = inc->team;
        m->last_playon_player = inc->player;
        m->last_playon_age = 0.0f;
    }
    struct missed_row {
        int verdict, points;
        const char* text;
        int heat;       // -1 calm, 0 unchanged, 1 up by 10 with a boo
    };
    static const missed_row rows[8] = {
        {0, 0, "", 0},
        {0, 4, "CLEAN TACKLE -> PLAY ON", -1},
        {2, -6, "MISSED FOUL (NO WHISTLE)", 0},
        {2, -10, "MISSED RECKLESS FOUL!", 1},
        {2, -20, "MISSED SERIOUS RED FOUL!", 1},
        {0, 7, "BOX DIVE -> WAVED PLAY ON", -1},
        {2, -10, "MISSED OFFSIDE CALL!", 1},
        {0, 6, "TIGHT ONSIDE -> PLAY ON", -1},
    };
    if (kind >= ZV_INC_FAIR && kind <= ZV_INC_TIGHT_ONSIDE) {
        const missed_row* r = &rows[kind];
        if (r->verdict == 0)
            m->decisions_right++;
        else
            m->decisions_missed++;
        append_decision(m, kind, r->verdict, r->points, r->text);
        if (r->heat < 0) {
            heat_calm(m);
        } else if (r->heat > 0) {
            heat_up(m, 10.0f);
            zv_sfx_play(6, 0.55f);
        }
    }
    inc->active = 0;
    m->advice_timer = 0.0f;
}

void zv_ref_play_on(zv_match* m)
{
    if (!m || !m->referee_mode || m->state != ZV_STATE_PLAY || !m->incident.active)
        return;
    int kind = m->incident.kind;
    if (kind == ZV_INC_THROW_IN || kind == ZV_INC_END_LINE || kind == ZV_INC_GOAL) {
        snprintf(m->fourth_line, sizeof(m->fourth_line), "4TH: BALL DEAD! MUST WHISTLE [SPC]");
        snprintf(m->banner, sizeof(m->banner), "BALL OUT OF PLAY!");
        snprintf(m->hint, sizeof(m->hint), "BLOW WHISTLE TO DECIDE");
        m->banner_timer = 1.1f;
        return;
    }
    zv_ref_judge_missed(m);
    snprintf(m->banner, sizeof(m->banner), "PLAY ON!");
    snprintf(m->hint, sizeof(m->hint), "ADVANTAGE WAVED");
    m->banner_timer = 0.9f;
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

// ---------------------------------------------------------------------------
// Judging the referee's call

// A decision judged without an incident to compare with: no view or split adjustments.
static void log_direct(zv_match* m, int verdict, int points, const char* text, int boo)
{
    if (verdict == 0) {
        m->decisions_right++;
        heat_calm(m);
    } else {
        m->decisions_wrong++;
        heat_up(m, 14.0f);
    }
    append_decision(m, 0, verdict, points, text);
    if (boo)
        zv_sfx_play(6, 0.72f);
}

static float clampf(float v, float lo, float hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

static int side_of(int team)
{
    return team == 1 ? 1 : 0;
}

static void raise_flag(zv_match* m, int assistant, int pose, float time)
{
    assistant = side_of(assistant);
    m->ar_flag_pose[assistant] = pose;
    m->ar_flag_timer[assistant] = time;
}

// The offside line the incident replay shows, with the defending side's second-deepest
// player standing in when the pass left no evidence.
static void fill_offside_line(zv_match* m, int defending, float spot_y)
{
    float line = m->offside_evidence_line;
    if (!(line > 1.0f)) {
        const zv_team* d = &m->teams[defending];
        int own_bottom = d->direction < 0;
        float first = 0.0f, second = 0.0f;
        int n = 0;
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            const zv_match_player* p = &d->players[i];
            if (p->off_pitch)
                continue;
            float depth = own_bottom ? p->y : -p->y;
            if (n == 0 || depth > first) {
                second = first;
                first = depth;
            } else if (n == 1 || depth > second) {
                second = depth;
            }
            n++;
        }
        line = n < 2 ? ZV_HALFWAY_Y : (own_bottom ? second : -second);
    }
    m->call_focus[2] = line;
    m->call_focus[3] = m->offside_evidence_y > 1.0f ? m->offside_evidence_y : spot_y;
    m->call_snapshot_frame = m->offside_replay_frame;
    m->call_snapshot_total =
        m->offside_evidence_total != 0 ? m->offside_evidence_total : m->offside_replay_total;
}

static void judge_goal_check(zv_match* m, const zv_incident* inc, int reviewed, int linked,
                             int call)
{
    int s = side_of(inc->team), d = 1 - s;
    float sx = ZV_CENTRE_X;
    float sy = m->teams[s].direction >= 0 ? 1034.0f : 130.0f;
    int foul_link = linked >= ZV_INC_CARELESS && linked <= ZV_INC_SERIOUS;
    if (call == 1) {
        if (linked == ZV_INC_OFFSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 14, "OFFSIDE GOAL DISALLOWED!");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -18,
                                "DISALLOWED VALID GOAL (OFFS)!");
        m->teams[s].offsides++;
        raise_flag(m, m->teams[s].direction >= 0 ? 1 : 0, 1, 3.8f);
        fill_offside_line(m, d, sy);
        zv_sim_award_call(m, 5, ZV_STATE_OFFSIDE_FK, d, sx, sy, "OFFSIDE!", "GOAL DISALLOWED!",
                          "OFFSIDE IN BUILDUP", s, inc->player, d, -1, 0, sx, sy);
    } else if (call == 2) {
        if (foul_link)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 14, "FOUL GOAL DISALLOWED!");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -16,
                                "DISALLOWED VALID GOAL (FOUL)!");
        m->teams[s].fouls++;
        zv_sim_award_call(m, 1, ZV_STATE_FREE_KICK, d, sx, sy, "FREE KICK", "GOAL DISALLOWED!",
                          "ATTACKING FOUL IN BUILDUP", s, inc->player, d, -1, 0, sx, sy);
    } else {
        if (linked == ZV_INC_OFFSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -18, "ALLOWED OFFSIDE GOAL!");
        else if (foul_link)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -16, "ALLOWED FOUL BUILDUP GOAL!");
        else if (linked == ZV_INC_TIGHT_ONSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 10, "TIGHT ONSIDE GOAL AWARDED");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 6, "VALID GOAL AWARDED");
        zv_sim_goal_scored(m, s);
    }
}

static void judge_ball_out(zv_match* m, const zv_incident* inc, int reviewed, int call)
{
    int a = call != 0 ? 1 : 0;
    int right = a == inc->other_team;
    const char* name = m->teams[a].name;
    if (inc->kind == ZV_INC_END_LINE) {
        if (right)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 4, "ENDLINE CALL CORRECT");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -6, "WRONG CORNER/GOAL KICK");
        int top = inc->top_line != 0;
        int defender = top ? (m->teams[0].direction > 0 ? 0 : 1)
                           : (m->teams[0].direction < 0 ? 0 : 1);
        if (a == defender) {
            float gy = top ? 122.0f : 1042.0f;
            raise_flag(m, inc->assistant, 5, 3.6f);
            zv_sim_award_call(m, 8, ZV_STATE_GOAL_KICK, a, ZV_CENTRE_X, gy, "GOAL KICK",
                              "GOAL KICK", name, -1, -1, -1, -1, 0, ZV_CENTRE_X, gy);
        } else {
            float cx = inc->x < ZV_CENTRE_X ? 90.0f : 698.0f;
            float cy = top ? 98.0f : 1066.0f;
            m->teams[a].corners++;
            raise_flag(m, inc->assistant, 4, 3.6f);
            zv_sim_award_call(m, 7, ZV_STATE_CORNER, a, cx, cy, "CORNER KICK", "CORNER KICK", name,
                              -1, -1, -1, -1, 0, cx, cy);
        }
        return;
    }
    if (right)
        zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 4, "THROW-IN CORRECT");
    else
        zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -6, "WRONG THROW-IN TEAM");
    float tx = inc->x >= ZV_CENTRE_X ? 700.0f : 88.0f;
    float ty = clampf(inc->y, 106.0f, 1058.0f);
    raise_flag(m, inc->assistant, 2 + a, 3.6f);
    zv_sim_award_call(m, 6, ZV_STATE_THROW_IN, a, tx, ty, "THROW IN", "THROW-IN", name, -1, -1, -1,
                      -1, 0, tx, ty);
}

static void judge_play_on(zv_match* m, const zv_incident* inc)
{
    if (!inc->active) {
        log_direct(m, 1, -6, "PHANTOM WHISTLE -> RESUMED", 0);
    } else {
        m->incident = *inc;
        zv_ref_judge_missed(m);
    }
    m->state = ZV_STATE_PLAY;
    snprintf(m->banner, sizeof(m->banner), "PLAY ON!");
    m->hint[0] = 0;
    m->banner_timer = 0.85f;
}

static void judge_offside(zv_match* m, const zv_incident* inc, int reviewed)
{
    float sx = clampf(m->ball_x, 100.0f, 688.0f);
    float sy = clampf(m->ball_y, 108.0f, 1056.0f);
    int half = sy >= ZV_HALFWAY_Y ? 1 : 0;
    int fk_team, off_team, off_player = -1;
    if (inc->active && (inc->kind == ZV_INC_OFFSIDE || inc->kind == ZV_INC_TIGHT_ONSIDE)) {
        if (inc->kind == ZV_INC_OFFSIDE)
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 0, 8, "OFFSIDE CORRECTLY CALLED");
        else
            zv_ref_log_decision(m, inc, reviewed, inc->kind, 1, -12,
                                "WRONG OFFSIDE (WAS ONSIDE!)");
        fk_team = side_of(inc->other_team);
        off_team = side_of(inc->team);
        off_player = inc->player;
        sx = inc->x;
        sy = inc->y;
    } else {
        log_direct(m, 1, -12, "BAD OFFSIDE WHISTLE!", 1);
        off_team = side_of(m->last_touch_team);
        fk_team = 1 - off_team;
    }
    m->teams[off_team].offsides++;
    raise_flag(m, half, 1, 3.8f);
    fill_offside_line(m, fk_team, sy);
    const char* caption = "";
    if (off_player >= 0 && off_player < ZV_TEAM_PLAYERS)
        caption = m->teams[off_team].players[off_player].name;
    zv_sim_award_call(m, 5, ZV_STATE_OFFSIDE_FK, fk_team, sx, sy, "OFFSIDE!", "OFFSIDE CALLED!",
                      caption, off_team, off_player, fk_team, -1, 0, sx, sy);
}

struct foul_verdict {
    int verdict, points;
    const char* text;
};

// What a foul call against side f is worth, for the incident as it really was.
static foul_verdict foul_call_value(const zv_incident* inc, int f, int card, int penalty)
{
    int offended = inc->team == f;
    switch (inc->kind) {
    case ZV_INC_FAIR:
        return penalty ? foul_verdict{1, -18, "CLEAN TACKLE -> BAD PENALTY!"}
                       : foul_verdict{1, -10, "CLEAN TACKLE -> WRONG FOUL!"};
    case ZV_INC_DIVE:
        if (offended) {
            if (card == 1)
                return {0, 14, "DIVE CAUGHT & BOOKED!"};
            if (card == 0)
                return {0, 8, "DIVE CAUGHT (NO CARD)"};
            return {1, -8, "DIVE -> RED TOO HARSH!"};
        }
        return penalty ? foul_verdict{1, -24, "FOOLED BY BOX DIVE (PENALTY)!"}
                       : foul_verdict{1, -14, "FOOLED BY SIMULATION!"};
    case ZV_INC_CARELESS:
        if (!offended)
            break;
        if (card == 0)
            return {0, 8, "FOUL CALL SPOT ON"};
        return card == 1 ? foul_verdict{1, -5, "HARSH YELLOW ON SOFT FOUL"}
                         : foul_verdict{1, -14, "BAD RED ON SOFT FOUL!"};
    case ZV_INC_RECKLESS:
        if (!offended)
            break;
        if (card == 1)
            return {0, 10, "RECKLESS FOUL -> YELLOW OK"};
        return card == 0 ? foul_verdict{1, -6, "FOUL OK, MISSED YELLOW"}
                         : foul_verdict{1, -10, "HARSH RED (WAS YELLOW)"};
    case ZV_INC_SERIOUS:
        if (!offended)
            break;
        if (card == 2)
            return {0, 14, "SERIOUS FOUL -> RED SPOT ON!"};
        return card == 1 ? foul_verdict{1, -10, "LENIENT: NEEDED RED CARD!"}
                         : foul_verdict{1, -16, "MISSED CLEAR RED CARD!"};
    default:
        return {1, -10, "WRONG CALL ON INCIDENT"};
    }
    return {1, -16, "FOUL CALLED ON WRONG TEAM!"};
}

static void judge_foul(zv_match* m, const zv_incident* inc, int reviewed, int f, int card)
{
    int g = 1 - f;
    zv_team* ft = &m->teams[f];
    int offender = -1;
    float best = 0.0f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &ft->players[i];
        if (p->off_pitch)
            continue;
        float dx = p->x - m->ball_x, dy = p->y - m->ball_y;
        float d2 = dx * dx + dy * dy;
        if (offender < 0 || d2 < best) {
            offender = i;
            best = d2;
        }
    }
    if (offender < 0)
        offender = 1;
    if (inc->active && inc->team == f && inc->player > 0 && inc->player < ZV_TEAM_PLAYERS)
        offender = inc->player;
    int fouled = -1;
    if (inc->active && inc->other_team == g && inc->other_player >= 1 &&
        inc->other_player < ZV_TEAM_PLAYERS)
        fouled = inc->other_player;

    float sx = inc->active ? inc->x : m->ball_x;
    float sy = inc->active ? inc->y : m->ball_y;
    float dx = sx - ZV_CENTRE_X;
    int in_own_box = ft->direction < 0 ? sy >= ZV_BOX_BOTTOM_Y : sy <= ZV_BOX_TOP_Y;
    int penalty = dx <= ZV_BOX_HALF_WIDTH && dx >= -ZV_BOX_HALF_WIDTH && in_own_box;

    if (!inc->active) {
        if (penalty)
            log_direct(m, 1, -20, "PHANTOM PENALTY CALLED!", 1);
        else
            log_direct(m, 1, -10, "PHANTOM FOUL CALLED!", 1);
    } else {
        foul_verdict v = foul_call_value(inc, f, card, penalty);
        zv_ref_log_decision(m, inc, reviewed, inc->kind, v.verdict, v.points, v.text);
    }

    // The call stands, right or wrong.
    ft->fouls++;
    int cap = m->length_minutes <= 3 ? 2 : (m->length_minutes <= 5 ? 3 : 4);
    if (m->added_minutes < cap)
        m->added_minutes++;
    char text[48];
    text[0] = 0;
    int shown = zv_sim_book_player(m, f, offender, card, sx, sy, text);
    if (shown < 0 || shown > 2)
        shown = 0;
    if (penalty) {
        zv_sim_award_call(m, 4, ZV_STATE_PENALTY, g, sx, sy, "PENALTY!", "PENALTY AWARDED!", text,
                          f, offender, g, fouled, shown, sx, sy);
        return;
    }
    static const char* const banners[3] = {"FOUL CALLED!", "YELLOW CARD!", "RED CARD!"};
    float kx = clampf(sx, 96.0f, 692.0f), ky = clampf(sy, 106.0f, 1058.0f);
    zv_sim_award_call(m, 1 + shown, ZV_STATE_FREE_KICK, g, kx, ky, "FREE KICK", banners[shown],
                      text, f, offender, g, fouled, shown, sx, sy);
}

static void set_break(zv_match* m, float length, const char* banner, const char* hint,
                      float banner_time)
{
    m->state = ZV_STATE_BREAK;
    m->state_timer = length;
    snprintf(m->banner, sizeof(m->banner), "%s", banner);
    snprintf(m->hint, sizeof(m->hint), "%s", hint);
    m->banner_timer = banner_time;
}

static void judge_period_end(zv_match* m, const zv_incident* inc)
{
    float end;
    switch (m->period) {
    case 1:
        end = 45.0f + (float)m->added_minutes;
        break;
    case 2:
        end = 90.0f + (float)m->added_minutes;
        break;
    case 3:
        end = 105.0f;
        break;
    default:
        end = 120.0f;
        break;
    }
    if (inc->active) {
        m->incident = *inc;
        zv_ref_judge_missed(m);
    }
    if (m->clock < end - 0.15f)
        log_direct(m, 1, -6, "BLEW PERIOD TOO EARLY!", 0);
    else if (m->clock > end + 3.0f)
        log_direct(m, 1, -5, "LATE PERIOD WHISTLE!", 0);
    else
        log_direct(m, 0, 4, "PERIOD TIMING SPOT ON", 0);
    m->time_up = 0;
    m->ref_whistle_timer = 1.0f;
    zv_sfx_play(1, 0.9f);

    int level = m->teams[0].goals == m->teams[1].goals;
    switch (m->period) {
    case 1:
        m->clock = 45.0f;
        set_break(m, 2.6f, "HALF TIME", "", 2.5f);
        break;
    case 2:
        m->clock = 90.0f;
        if (m->cup_tie && level)
            set_break(m, 2.4f, "EXTRA TIME!", "DRAW AT 90'", 2.3f);
        else
            zv_sim_full_time(m, "FULL TIME");
        break;
    case 3:
        m->clock = 105.0f;
        set_break(m, 1.8f, "ET HALF TIME", "", 1.7f);
        break;
    default:
        m->clock = 120.0f;
        if (!level) {
            zv_sim_full_time(m, "FULL TIME (AET)");
        } else {
            m->shootout_round = 0;
            zv_sim_setup_penalty(m, 1, 0);
        }
        break;
    }
}

void zv_ref_judge_decision(zv_match* m, int call, int card)
{
    if (!m || m->referee_mode != 1 || m->state != ZV_STATE_WHISTLE)
        return;
    zv_incident inc = m->incident;
    if (!inc.active)
        memset(&inc, 0, sizeof(inc));
    int reviewed = m->incident_reviewed;
    int linked = m->goal_check_kind;
    m->incident.active = 0;
    m->review_menu = 0;
    m->review_call = 0;
    m->var_advised = 0;
    m->incident_reviewed = 0;
    m->split_now = 0;
    m->dead_ball_timer = 0.0f;
    m->goal_check_kind = 0;
    m->advice_timer = 0.0f;
    card = card < 0 ? 0 : (card > 2 ? 2 : card);

    if (m->review_kind == 2) {
        judge_goal_check(m, &inc, reviewed, linked, call);
        return;
    }
    if (m->review_kind == 1) {
        judge_ball_out(m, &inc, reviewed, call);
        return;
    }
    switch (call) {
    case 1:
    case 2:
        judge_foul(m, &inc, reviewed, call - 1, card);
        break;
    case 3:
        judge_offside(m, &inc, reviewed);
        break;
    case 4:
        judge_period_end(m, &inc);
        break;
    default:
        judge_play_on(m, &inc);
        break;
    }
}
