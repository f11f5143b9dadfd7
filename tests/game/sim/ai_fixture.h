// ai_fixture.h -- a small hand-made match for the open-play AI tests: both sides in a
// 4-4-2 at their formation anchors, average skills, ball on the centre spot, nobody on it.
#pragma once

#include <cstring>

#include "game/sim/match.h"
#include "game/world/world.h"

inline void ai_fixture_place(zv_match* m, int team)
{
    zv_team* t = &m->teams[team];
    for (int s = 0; s < 11; s++) {
        zv_match_player* p = &t->players[s];
        float ax, ay;
        zv_formation_slot_pos(0, (unsigned)s, &ax, &ay);
        p->anchor_x = ax;
        p->anchor_y = ay;
        p->role = (uint8_t)zv_formation_slot_role(0, (unsigned)s);
        // Anchors are fractions of the own half.
        float d = ay * 0.5f;
        if (t->direction < 0) {
            p->x = 84.0f + 620.0f * ax;
            p->y = 1072.0f - 980.0f * d;
        } else {
            p->x = 704.0f - 620.0f * ax;
            p->y = 92.0f + 980.0f * d;
        }
        p->face_x = 0.0f;
        p->face_y = (float)t->direction;
        p->condition = 1.0f;
        p->balance = 1.0f;
        p->temperament = 4;
        p->stride_factor = 1.0f;
        p->mass_factor = 1.0f;
        p->run_timer = 2.0f;
        p->shirt = (uint8_t)(s + 1);
        for (int k = 0; k < 7; k++)
            p->skills[k] = 4;
    }
}

// Fills a zeroed match record with two computer sides; the record is large, so keep it static.
inline void ai_fixture_init(zv_match* m)
{
    std::memset(m, 0, sizeof *m);
    zv_sim_decision_table_build();
    m->state = ZV_STATE_PLAY;
    m->period = 1;
    m->length_minutes = 6;
    m->clock = 30.0f;
    m->home_support = 68;
    m->kickoff_hour = 20;
    m->ball_x = 394.0f;
    m->ball_y = 582.0f;
    m->holder_team = -1;
    m->holder_player = -1;
    m->pass_team = -1;
    m->pass_receiver = -1;
    m->last_touch_team = -1;
    m->last_touch_player = -1;
    m->kick_team = -1;
    m->chain_team = -1;
    m->chain_player = -1;
    m->assist_team = -1;
    m->assist_player = -1;
    m->forced_sub_team = -1;
    for (int team = 0; team < 2; team++) {
        zv_team* t = &m->teams[team];
        std::strcpy(t->code, team == 0 ? "HOM" : "AWY");
        t->club = team;
        t->rating = 60;
        t->tactic = 2;
        t->control = 2;
        t->direction = team == 0 ? -1 : 1;
        t->active_slot = 9;
        t->chaser_slot = -1;
        t->cover_slot = -1;
        t->last_passer = -1;
        t->bench_count = 5;
        t->coach_timer = 14.0f;
        t->auto_sub_timer = 5.0f;
        for (int s = 0; s < 11; s++)
            t->mark_target[s] = -1;
        ai_fixture_place(m, team);
    }
}
