// builtin.cpp -- the two-club world the game runs on when no world file can be used.
#include "game/world/world.h"

#include <cstdio>
#include <cstring>

static void builtin_club(zv_club* c, int id, const char* abbr, const char* name,
                         const uint8_t home[3], const uint8_t away[2], int formation)
{
    memset(c, 0, sizeof(*c));
    c->id = id;
    c->league = 0;
    c->home_league = 0;
    snprintf(c->abbr, sizeof(c->abbr), "%s", abbr);
    snprintf(c->name, sizeof(c->name), "%s", name);
    memcpy(c->home_kit, home, sizeof(c->home_kit));
    memcpy(c->away_kit, away, sizeof(c->away_kit));
    c->formation = static_cast<uint8_t>(formation);
    c->reputation = 84;
    c->rating = 82;
    c->wealth = 45000;
}

void zv_world_fallback(zv_world* w)
{
    zv_confed* cf = &w->confeds[0];
    memset(cf, 0, sizeof(*cf));
    strcpy(cf->name, "World");
    strcpy(cf->abbr, "WLD");

    zv_nation* n = &w->nations[0];
    memset(n, 0, sizeof(*n));
    strcpy(n->name, "International");
    strcpy(n->code, "INT");
    n->spare = 1;

    zv_league* l = &w->leagues[0];
    memset(l, 0, sizeof(*l));
    l->tier = 1;
    strcpy(l->name, "Zarn Vello League");

    w->n_confeds = 1;
    w->n_nations = 1;
    w->n_leagues = 1;
    w->n_clubs = 2;

    static const uint8_t home0[3] = {143, 255, 255};
    static const uint8_t away0[2] = {121, 71};
    static const uint8_t home1[3] = {81, 255, 255};
    static const uint8_t away1[2] = {255, 81};
    builtin_club(&w->clubs[0], 0, "ZNU", "Zarn United", home0, away0, 0);
    builtin_club(&w->clubs[1], 1, "VLA", "Vello Athletic", home1, away1, 1);
    zv_squad_complete(w, &w->clubs[0]);
    zv_squad_complete(w, &w->clubs[1]);
}

void zv_world_load_fallback(zv_world* w)
{
    // The other three arrays come with the club array from zv_world_alloc; check them all so
    // a half-built header cannot be written through.
    if (!w || !w->clubs || !w->confeds || !w->nations || !w->leagues)
        return;
    zv_world_fallback(w);
}
