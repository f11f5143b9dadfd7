// laws_fixture.h -- a small hand-made match for the ball, laws, restart and discipline tests:
// two computer sides whose players stand in one row far from play, an empty ball state and a
// five-man bench each. Tests move only the players their case needs.
#pragma once

#include <cstdio>
#include <cstring>

#include "game/sim/match.h"

// Puts every player of both sides in a parking row near the halfway line, standing and fit.
inline void laws_fixture_park(zv_match* m)
{
    for (int t = 0; t < 2; t++) {
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            zv_match_player* p = &m->teams[t].players[s];
            p->x = 120.0f + 40.0f * (float)s;
            p->y = t == 0 ? 600.0f : 640.0f;
            p->vx = p->vy = p->z = p->vz = 0.0f;
            p->face_x = 0.0f;
            p->face_y = (float)m->teams[t].direction;
        }
    }
}

// Fills a zeroed record (keep it static: it is large) for open play in the first half.
// Home (team 0) attacks the top goal at y 92, away attacks the bottom goal.
inline void laws_fixture_init(zv_match* m)
{
    std::memset(m, 0, sizeof *m);
    zv_sim_decision_table_build();
    m->state = ZV_STATE_PLAY;
    m->period = 1;
    m->length_minutes = 5;
    m->clock = 20.0f;
    m->kickoff_hour = 15;
    m->ref_factor = 0.85f;
    m->ref_stamina = 1.0f;
    m->ref_x = 394.0f;
    m->ref_y = 582.0f;
    m->ref_face_x = 1.0f;
    m->ball_x = 394.0f;
    m->ball_y = 582.0f;
    m->holder_team = m->holder_player = -1;
    m->pass_team = m->pass_receiver = -1;
    m->last_touch_team = m->last_touch_player = -1;
    m->kick_team = -1;
    m->chain_team = m->chain_player = -1;
    m->assist_team = m->assist_player = -1;
    m->offside_team = -1;
    m->forced_sub_team = -1;
    m->restart_receiver = -1;
    for (int t = 0; t < 2; t++) {
        zv_team* team = &m->teams[t];
        team->club = t;
        std::snprintf(team->name, sizeof team->name, "%s", t == 0 ? "HOME TOWN" : "AWAY CITY");
        std::snprintf(team->code, sizeof team->code, "%s", t == 0 ? "HOM" : "AWY");
        team->tactic = 2;
        team->control = 2;
        team->direction = t == 0 ? -1 : 1;
        team->active_slot = 9;
        team->last_passer = -1;
        team->chaser_slot = team->cover_slot = -1;
        for (int s = 0; s < ZV_TEAM_PLAYERS; s++) {
            zv_match_player* p = &team->players[s];
            p->role = (uint8_t)(s == 0 ? 0 : (s <= 4 ? 1 : (s <= 8 ? 2 : 3)));
            p->anchor_x = 0.1f + 0.08f * (float)s;
            p->anchor_y = 0.1f + 0.07f * (float)s;
            p->condition = 1.0f;
            p->balance = 1.0f;
            p->down_total = 0.42f;
            p->stride_factor = 1.0f;
            p->mass_factor = 1.0f;
            p->temperament = 4;
            p->shirt = (uint8_t)(s + 1);
            for (int k = 0; k < 7; k++)
                p->skills[k] = 4;
            std::snprintf(p->name, sizeof p->name, "%c.PLAYER%d", t == 0 ? 'H' : 'A', s);
        }
        team->bench_count = ZV_BENCH_SIZE;
        for (int b = 0; b < ZV_BENCH_SIZE; b++) {
            zv_player* e = &team->bench[b];
            e->shirt = (uint8_t)(12 + b);
            e->position = (uint8_t)(b == 0 ? 0 : (b == 1 ? 1 : (b == 2 ? 2 : 3)));
            for (int k = 0; k < 7; k++)
                e->skills[k] = (uint8_t)(3 + (b % 3));
            e->fitness = 90;
            e->temperament = 3;
            std::snprintf(e->name, sizeof e->name, "%c.BENCH%d", t == 0 ? 'H' : 'A', b);
            team->bench_club_slot[b] = (uint8_t)(11 + b);
        }
    }
    laws_fixture_park(m);
}
