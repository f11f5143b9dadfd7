// ref_world.h -- small made-up worlds for the referee career tests: the built-in two-club world,
// and a world of seven confederations with a top and a second tier in each continent.
#pragma once
#include <cstdio>
#include <cstring>

#include "game/world/world.h"

inline void ref_test_world_builtin(zv_world* w)
{
    zv_world_alloc(w);
    zv_world_load_fallback(w);
}

// Confederations 0..5 have one nation with a top league (ratings 70, 78, 86, 92) and a second
// tier (ratings 50, 55, 60, 65); confederation 6 has one nation with four national teams.
inline void ref_test_world_seven(zv_world* w)
{
    zv_world_alloc(w);
    static const char* abbr[7] = {"EUR", "SAM", "NAM", "AFR", "ASI", "OCE", "INT"};
    w->n_confeds = 7;
    w->n_nations = 7;
    w->n_leagues = 0;
    w->n_clubs = 0;
    for (int c = 0; c < 7; c++) {
        zv_confed* cf = &w->confeds[c];
        memset(cf, 0, sizeof *cf);
        cf->id = c;
        snprintf(cf->name, sizeof cf->name, "Confed %d", c);
        memcpy(cf->abbr, abbr[c], 4);
        zv_nation* n = &w->nations[c];
        memset(n, 0, sizeof *n);
        n->id = c;
        n->confed = c;
        snprintf(n->name, sizeof n->name, "Nation %d", c);
        int tiers = c < 6 ? 2 : 1;
        for (int t = 1; t <= tiers; t++) {
            int li = w->n_leagues++;
            zv_league* l = &w->leagues[li];
            memset(l, 0, sizeof *l);
            l->id = li;
            l->nation = c;
            l->tier = t;
            snprintf(l->name, sizeof l->name, "League %d-%d", c, t);
            for (int k = 0; k < 4; k++) {
                int ci = w->n_clubs++;
                zv_club* club = &w->clubs[ci];
                memset(club, 0, sizeof *club);
                club->id = ci;
                club->league = club->home_league = li;
                club->abbr[0] = 'C';
                club->abbr[1] = (char)('0' + ci / 10);
                club->abbr[2] = (char)('0' + ci % 10);
                snprintf(club->name, sizeof club->name, "Club %d", ci);
                static const int top[4] = {70, 78, 86, 92};
                static const int low[4] = {50, 55, 60, 65};
                club->rating = (uint8_t)(t == 1 ? top[k] : low[k]);
                club->home_kit[0] = (uint8_t)(10 + ci);
                club->away_kit[0] = (uint8_t)(100 + ci);
                zv_squad_complete(w, club);
                club->rating = (uint8_t)(t == 1 ? top[k] : low[k]);
            }
        }
    }
}
