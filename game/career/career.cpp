// career.cpp -- the manager career's club rules: which clubs a new manager may take, and the
// weakest club of a league as the default choice.
#include "game/career/career.h"

#include "game/world/world.h"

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
        return 0;
    // Clubs name their league by identifier.
    int32_t list[256];
    int n = zv_world_clubs_in_league(w, l->id, list, 256);
    int best = -1;
    for (int i = 0; i < n; i++)
        if (best < 0 || w->clubs[list[i]].rating < w->clubs[best].rating)
            best = list[i];
    return best < 0 ? 0 : best;
}
