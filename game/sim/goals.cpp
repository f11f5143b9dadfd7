// goals.cpp -- booking a goal (score, scorer, assist, goal list) and the referee-mode goal check.
#include "game/sim/goals.h"

#include <cstdio>

#include "game/audio/sfx.h"
#include "game/sim/laws.h"
#include "game/sim/match.h"
#include "game/sim/refmode.h"

static int goals_valid_slot(int slot)
{
    return slot >= 0 && slot < ZV_TEAM_PLAYERS;
}

void zv_sim_goal_scored(zv_match* m, int team)
{
    if (!m || team < 0 || team > 1)
        return;
    // In referee mode, an open offside incident is judged as let pass before the goal counts.
    if (m->referee_mode && m->incident.active && m->incident.kind == ZV_INC_OFFSIDE)
        zv_ref_judge_missed(m);

    zv_team* t = &m->teams[team];
    t->goals++;
    // This keeps shots at least equal to shots on target after the increment.
    if (t->shots <= t->shots_on_target)
        t->shots++;   // a goal is always a shot
    t->shots_on_target++;
    float mo = m->momentum + (team == 0 ? 0.42f : -0.42f);
    m->momentum = mo < -1.0f ? -1.0f : (mo > 1.0f ? 1.0f : mo);

    // A last touch by the scoring side credits that player. A last touch by the other side,
    // undeflected within 1.8 s of the chain, is an own goal. A last-touch slot of 0 or below, or
    // any other case, falls back to the chain player, marked as deflected. A chain player from the
    // other side also gives an own goal.
    int scorer = -1, own_goal = 0, deflected = 0;
    int lt = m->last_touch_team, ls = m->last_touch_player;
    int from_chain = 0;
    if (lt == team && goals_valid_slot(ls))
        scorer = ls;
    else if (ls <= 0)
        from_chain = 1;
    else if (m->deflected == 0 && m->chain_timer <= 1.8f)
        own_goal = 1;
    else
        from_chain = 1;
    if (from_chain) {
        if (m->chain_team == team && goals_valid_slot(m->chain_player)) {
            scorer = m->chain_player;
            deflected = 1;
        } else {
            own_goal = 1;
        }
    }

    const char* scorer_name = "OWN GOAL";
    const char* assist_name = "";
    // Own goals credit no scorer and no assist. Per-player counts stop at 255.
    if (!own_goal) {
        zv_match_player* p = &t->players[scorer];
        scorer_name = p->name;
        if (p->goals_scored < 255)
            p->goals_scored++;
        // The assist needs the same side, a valid slot and a player other than the scorer.
        if (m->assist_team == team && goals_valid_slot(m->assist_player) &&
            m->assist_player != scorer) {
            zv_match_player* a = &t->players[m->assist_player];
            if (a->assists < 255)
                a->assists++;
            assist_name = a->name;
        }
    }

    // Once the goal list is full, further goals still count in the score but are not listed.
    if (m->goal_count < ZV_MAX_GOALS) {
        zv_goal* g = &m->goals[m->goal_count++];
        g->team = team;
        g->minute = (int)m->clock + 1;
        g->own_goal = (uint8_t)own_goal;
        g->deflected_goal = (uint8_t)deflected;
        snprintf(g->scorer, sizeof g->scorer, "%s", scorer_name);
        snprintf(g->assist, sizeof g->assist, "%s", assist_name);
    }

    // The net ripples at the end the ball is in.
    if (m->ball_y >= ZV_HALFWAY_Y)
        m->net_ripple_bottom = 1.0f;
    else
        m->net_ripple_top = 1.0f;

    m->state = ZV_STATE_GOAL;
    m->state_timer = 1.75f;
    // The side that conceded kicks off.
    m->kickoff_team = 1 - team;
    snprintf(m->banner, sizeof m->banner, "%s", "GOAL!");
    snprintf(m->hint, sizeof m->hint, "%s", scorer_name);
    m->banner_timer = 1.7f;
    zv_sfx_play(4, 0.95f);
}

static int goals_linked_kind(int kind)
{
    // These incident kinds could have made the goal invalid, so they are linked to it.
    return kind == ZV_INC_OFFSIDE || kind == ZV_INC_TIGHT_ONSIDE || kind == ZV_INC_CARELESS ||
           kind == ZV_INC_RECKLESS || kind == ZV_INC_SERIOUS;
}

static int goals_recent_missed(const zv_match* m, int team, int* kind, int* player)
{
    // A play-on call for the scoring side in the last 6.5 s is treated as the goal's incident.
    if (m->last_playon_age < 6.5f && m->last_playon_team == team &&
        goals_linked_kind(m->last_playon_kind)) {
        *kind = m->last_playon_kind;
        *player = m->last_playon_player;
        return 1;
    }
    return 0;
}

void zv_officials_goal_check(zv_match* m, int team)
{
    if (!m || team < 0 || team > 1)
        return;
    int kind = 0, player = -1;
    zv_incident* inc = &m->incident;
    // With no open incident, or one unrelated to the goal, a recent play-on call is used. An open
    // incident for the scoring side of a linked kind is used directly.
    if (!inc->active) {
        goals_recent_missed(m, team, &kind, &player);
    } else if (inc->team == team && goals_linked_kind(inc->kind)) {
        kind = inc->kind;
        player = inc->player;
    } else {
        goals_recent_missed(m, team, &kind, &player);
        // The open incident is replaced, so it is judged as let pass first either way;
        // it never disappears unjudged.
        zv_ref_judge_missed(m);
    }
    // With no linked incident, the goal is tied to the last player to touch the ball.
    if (kind == 0)
        player = m->last_touch_player;

    int top = m->ball_y < ZV_HALFWAY_Y;
    // Offside and the CARELESS..SERIOUS range are offences. They are signalled for the defending
    // side; otherwise the signal favours the scorers.
    int offence = kind == ZV_INC_OFFSIDE ||
                  (kind >= ZV_INC_CARELESS && kind <= ZV_INC_SERIOUS);
    int signalled = offence ? 1 - team : team;
    zv_laws_open_goal_incident(m, team, player, 1 - team, top, signalled, m->ball_x,
                               top ? 82.0f : 1082.0f);

    m->goal_check_kind = kind;
    m->dead_ball_timer = 0.0f;
    m->incident_reviewed = 0;
    m->holder_team = -1;
    m->holder_player = -1;
    m->offside_armed = 0;
    if (top)
        m->net_ripple_top = 1.0f;
    else
        m->net_ripple_bottom = 1.0f;

    // End 0 is the top goal. The assistant at that end holds a flag pose for 3.5 s: one pose for
    // offside, another for a foul.
    int end = top ? 0 : 1;
    if (kind == ZV_INC_OFFSIDE) {
        m->ar_flag_pose[end] = 1;
        m->ar_flag_timer[end] = 3.5f;
    } else if (offence) {
        m->ar_flag_pose[end] = 6;
        m->ar_flag_timer[end] = 3.5f;
    }
    zv_officials_advise(m);
    zv_sfx_play(5, 0.72f);
}
