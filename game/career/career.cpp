// career.cpp -- the manager career record's life: the random step, starting a career, taking a
// job, the title and mood words, and the club rules the pickers rely on.
#include "game/career/career.h"

#include "game/world/world.h"

uint32_t zv_career_rand(zv_career* c)
{
    c->rng = c->rng * 1664525u + 1013904223u;
    return c->rng;
}

int zv_club_is_modest(const zv_world* w, int club)
{
    const zv_club* c = zv_world_club(w, club);
    if (!c)
        return 0;
    const zv_league* l = zv_world_league(w, c->league);
    if (l && l->tier > 1)
        return 1;
    return c->rating <= 72;
}

int zv_league_weakest_club(const zv_world* w, int league)
{
    const zv_league* l = zv_world_league(w, league);
    if (!l)
        return -1;
    // Clubs name their league by identifier.
    int32_t list[256];
    int n = zv_world_clubs_in_league(w, l->id, list, 256);
    int best = -1;
    for (int i = 0; i < n; i++)
        if (best < 0 || w->clubs[list[i]].rating < w->clubs[best].rating)
            best = list[i];
    return best;
}
