// world.cpp -- the world's arrays, the checked accessors, the look-ups by parent, the resets and
// the league-pyramid operations that promotion and relegation use.
#include "game/world/world.h"

#include <cstdlib>
#include <cstring>

// Alternating xor-shifts and odd multiplications spread every input bit over the output; it keeps
// no state, so the same seed always gives the same draw.
uint32_t lowbias32(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Every array is allocated at full capacity and zero-filled, and all counts start at 0.
int zv_world_alloc(zv_world* w)
{
    if (!w)
        return 0;
    w->n_confeds = w->n_nations = w->n_leagues = w->n_clubs = 0;
    w->confeds = static_cast<zv_confed*>(calloc(MAX_CONFEDS, sizeof(zv_confed)));
    w->nations = static_cast<zv_nation*>(calloc(MAX_NATIONS, sizeof(zv_nation)));
    w->leagues = static_cast<zv_league*>(calloc(MAX_LEAGUES, sizeof(zv_league)));
    w->clubs = static_cast<zv_club*>(calloc(MAX_CLUBS, sizeof(zv_club)));
    if (!w->confeds || !w->nations || !w->leagues || !w->clubs) {
        // Frees whatever did get allocated, which leaves w zeroed before 0 is returned.
        zv_world_free(w);
        return 0;
    }
    return 1;
}

void zv_world_free(zv_world* w)
{
    if (!w)
        return;
    free(w->confeds);
    free(w->nations);
    free(w->leagues);
    free(w->clubs);
    // Zeroing leaves null arrays and zero counts, so the accessors then return null and a second
    // free does nothing.
    memset(w, 0, sizeof(*w));
}

zv_confed* zv_world_confed(const zv_world* w, int index)
{
    // Both the count and the capacity bound the index, so a count above capacity still cannot
    // reach past the array.
    if (!w || !w->confeds || index < 0 || index >= w->n_confeds || index >= MAX_CONFEDS)
        return nullptr;
    return &w->confeds[index];
}

zv_nation* zv_world_nation(const zv_world* w, int index)
{
    if (!w || !w->nations || index < 0 || index >= w->n_nations || index >= MAX_NATIONS)
        return nullptr;
    return &w->nations[index];
}

zv_league* zv_world_league(const zv_world* w, int index)
{
    if (!w || !w->leagues || index < 0 || index >= w->n_leagues || index >= MAX_LEAGUES)
        return nullptr;
    return &w->leagues[index];
}

int zv_world_club_count(const zv_world* w)
{
    // Unlike the accessors, this one requires a non-null w.
    return w->n_clubs < MAX_CLUBS ? w->n_clubs : MAX_CLUBS;
}

zv_club* zv_world_club(const zv_world* w, int index)
{
    if (!w || !w->clubs || index < 0 || index >= w->n_clubs || index >= MAX_CLUBS)
        return nullptr;
    return &w->clubs[index];
}

zv_nation* zv_league_nation(const zv_world* w, const zv_league* league)
{
    return league ? zv_world_nation(w, league->nation) : nullptr;
}

zv_confed* zv_nation_confed(const zv_world* w, const zv_nation* nation)
{
    return nation ? zv_world_confed(w, nation->confed) : nullptr;
}

zv_league* zv_club_league(const zv_world* w, const zv_club* club)
{
    return club ? zv_world_league(w, club->league) : nullptr;
}

zv_nation* zv_club_nation(const zv_world* w, const zv_club* club)
{
    return zv_league_nation(w, zv_club_league(w, club));
}

int zv_club_region(const zv_world* w, const zv_club* club)
{
    // The confederation index itself must lie within the confederation count as well.
    const zv_confed* c = zv_nation_confed(w, zv_club_nation(w, club));
    // The region is the confederation's position in the array, found by pointer difference; any
    // broken link of club, league, nation or confederation gives 0, the European index.
    return c ? static_cast<int>(c - w->confeds) : 0;
}

int zv_club_formation(const zv_club* club)
{
    // formation is unsigned, so only values above 4 need catching.
    if (!club || club->formation >= FORMATION_COUNT)
        return 0;
    return club->formation;
}

int zv_world_nations_in_conf(const zv_world* w, int confed, int32_t* out, int cap)
{
    if (!w || !w->nations || !out || cap <= 0)
        return 0;
    int n = 0;
    // Indices come in ascending order because the scan runs by index, and matches beyond cap are
    // dropped without notice.
    for (int i = 0; i < w->n_nations && i < MAX_NATIONS && n < cap; i++)
        if (w->nations[i].confed == confed)
            out[n++] = i;
    return n;
}

int zv_world_leagues_in_nation(const zv_world* w, int nation, int32_t* out, int cap)
{
    if (!w || !w->leagues || !out || cap <= 0)
        return 0;
    int n = 0;
    for (int i = 0; i < w->n_leagues && i < MAX_LEAGUES && n < cap; i++)
        if (w->leagues[i].nation == nation)
            out[n++] = i;
    return n;
}

int zv_world_clubs_in_league(const zv_world* w, int league, int32_t* out, int cap)
{
    if (!w || !w->clubs || !out || cap <= 0)
        return 0;
    int n = 0;
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS && n < cap; i++)
        if (w->clubs[i].league == league)
            out[n++] = i;
    return n;
}

void zv_world_reset_leagues(zv_world* w)
{
    if (!w || !w->clubs)
        return;
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++)
        w->clubs[i].league = w->clubs[i].home_league;
}

void zv_world_reset_condition(zv_world* w)
{
    if (!w || !w->clubs)
        return;
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++) {
        // Every slot, also those beyond player_count.
        for (zv_player& p : w->clubs[i].players) {
            // Only per-match state is reset; form, skills and player_count are left as they are.
            p.injury = 0;
            p.fitness = 100;
            p.yellows = 0;
            p.suspension = 0;
        }
    }
}

int zv_league_adjacent(const zv_world* w, int league, int step)
{
    const zv_league* l = zv_world_league(w, league);
    if (!l)
        return -1;
    const zv_nation* nat = zv_league_nation(w, l);
    // International leagues have no pyramid, so they have no neighbour in either direction.
    if (!nat || nat->confed == CONFED_INTERNATIONAL)
        return -1;
    // Widened so a corrupt tier near the int limit cannot overflow.
    int64_t target = static_cast<int64_t>(l->tier) + step;
    // Tier 1 is the top flight, so nothing lies above it: tier 1 with step -1 gives 0 and returns
    // -1.
    if (target <= 0)
        return -1;
    // The first league of the same nation with the target tier is taken.
    for (int j = 0; j < w->n_leagues && j < MAX_LEAGUES; j++)
        if (w->leagues[j].nation == l->nation && w->leagues[j].tier == target)
            return j;
    return -1;
}

int zv_league_exchange_places(const zv_world* w, int league, int upward)
{
    int adj = zv_league_adjacent(w, league, upward ? -1 : 1);
    if (adj < 0 || !w->clubs)
        return 0;
    // Clubs are counted by comparing their league field with each league's id.
    int32_t here = w->leagues[league].id;
    int32_t there = w->leagues[adj].id;
    int a = 0;
    int b = 0;
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++) {
        if (w->clubs[i].league == here)
            a++;
        if (w->clubs[i].league == there)
            b++;
    }
    // The smaller league sets the places: more than 17 clubs gives 3, 12..17 gives 2, 4..11 gives
    // 1, fewer gives 0; leagues of 20 and 14 clubs exchange 2.
    int m = a < b ? a : b;
    if (m > 17)
        return 3;
    if (m > 11)
        return 2;
    if (m > 3)
        return 1;
    return 0;
}
