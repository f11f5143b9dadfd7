// pickers.cpp -- team pickers: browsing confederation, nation, league and club lists of the
// world by identifier, stepping with wrap-around, and the career picker's club rule.
#include "game/shell/pickers.h"

#include "game/career/career.h"
#include "game/world/world.h"

// The world every picker reads, set by zv_pickers_bind. Normalize, set_club and the career fix
// return without change while it is null.
static zv_world* picker_world;
// The home, away and career pickers live here for the whole run and are reached through the three
// accessors below. zv_pickers_boot resets all three.
static zv_team_picker picker_home;
static zv_team_picker picker_away;
static zv_team_picker picker_career;

// List capacities: entries beyond them are not reachable through a picker.
static const int PICKER_MAX_NATIONS = 256;
static const int PICKER_MAX_LEAGUES = 768;
static const int PICKER_MAX_CLUBS = 256;

void zv_pickers_bind(zv_world* world) { picker_world = world; }
zv_team_picker* zv_picker_home() { return &picker_home; }
zv_team_picker* zv_picker_away() { return &picker_away; }
zv_team_picker* zv_picker_career() { return &picker_career; }

// Membership goes by identifier: the parent's id, not its index, is what children store.
static int picker_nations(int confed, int32_t* out)
{
    // The confederation is chosen by index, and the count of nations written to out is returned.
    // It is 0 when the index names no confederation, so callers treat an empty list and a bad
    // index alike.
    const zv_confed* c = zv_world_confed(picker_world, confed);
    return c ? zv_world_nations_in_conf(picker_world, c->id, out, PICKER_MAX_NATIONS) : 0;
}

// The lists hold world indices, not ids, because the values stored into p->league and p->nation
// are later passed back to zv_world_league and zv_world_nation.
static int picker_leagues(int nation, int32_t* out)
{
    const zv_nation* n = zv_world_nation(picker_world, nation);
    return n ? zv_world_leagues_in_nation(picker_world, n->id, out, PICKER_MAX_LEAGUES) : 0;
}

static int picker_clubs(int league, int32_t* out)
{
    const zv_league* l = zv_world_league(picker_world, league);
    return l ? zv_world_clubs_in_league(picker_world, l->id, out, PICKER_MAX_CLUBS) : 0;
}

// This is a true modulo for negative values, so stepping back from the first entry reaches the
// last. For example, value -1 and n 3 give (-1 % 3) = -1, then +3 = 2, then % 3 = 2. n must be at
// least 1, and every caller checks that first.
static int picker_wrap(int64_t value, int n)
{
    return (int)(((value % n) + n) % n);
}

// If current is not in the list, pos stays 0 and the step starts from the first entry. For
// example, with list {4,7,9}, current 7 and delta -2, pos is 1, wrap(-1,3) gives 2, and the result
// is 9.
static int picker_step(const int32_t* list, int n, int current, int delta)
{
    int pos = 0;
    for (int i = 0; i < n; i++)
        if (list[i] == current)
            pos = i;
    return list[picker_wrap((int64_t)pos + delta, n)];
}

// The formation follows the club each time the club changes, so a formation chosen by hand is
// replaced by the new club's own formation.
static void picker_take_club(zv_team_picker* p, int club)
{
    p->club = club;
    p->formation = zv_club_formation(zv_world_club(picker_world, club));
}

// From the league down: its first club and that club's formation, when it has one.
static void picker_first_club(zv_team_picker* p)
{
    // When the league has no clubs, club and formation keep their old values.
    int32_t clubs[PICKER_MAX_CLUBS];
    if (picker_clubs(p->league, clubs) > 0)
        picker_take_club(p, clubs[0]);
}

static void picker_first_league(zv_team_picker* p)
{
    int32_t leagues[PICKER_MAX_LEAGUES];
    // When the nation has no leagues, the league and club are left untouched.
    if (picker_leagues(p->nation, leagues) < 1)
        return;
    p->league = leagues[0];
    picker_first_club(p);
}

// Only the confederation is kept, after it is wrapped into range. The nation is then reset to the
// confederation's first nation, and the league and club cascade down to their firsts.
void zv_picker_normalize(zv_team_picker* p)
{
    if (!p || !picker_world || picker_world->n_confeds < 1)
        return;
    p->confed = picker_wrap(p->confed, picker_world->n_confeds);
    int32_t nations[PICKER_MAX_NATIONS];
    if (picker_nations(p->confed, nations) < 1)
        return;
    p->nation = nations[0];
    picker_first_league(p);
}

void zv_picker_cycle(zv_team_picker* p, int field, int delta)
{
    if (!p)
        return;
    // The controller wraps over 0..2 and the formation over 0..4, independently of the world
    // lists.
    if (field == ZV_PICK_CONTROLLER) {
        p->controller = picker_wrap((int64_t)p->controller + delta, 3);
        return;
    }
    if (field == ZV_PICK_FORMATION) {
        p->formation = picker_wrap((int64_t)p->formation + delta, 5);
        return;
    }
    // Stepping the nation resets the league and club below it to the first of each. Stepping the
    // league resets only the club.
    if (field == ZV_PICK_NATION) {
        int32_t list[PICKER_MAX_NATIONS];
        int n = picker_nations(p->confed, list);
        if (n < 1)
            return;
        p->nation = picker_step(list, n, p->nation, delta);
        picker_first_league(p);
    } else if (field == ZV_PICK_LEAGUE) {
        int32_t list[PICKER_MAX_LEAGUES];
        int n = picker_leagues(p->nation, list);
        if (n < 1)
            return;
        p->league = picker_step(list, n, p->league, delta);
        picker_first_club(p);
    } else if (field == ZV_PICK_CLUB) {
        int32_t list[PICKER_MAX_CLUBS];
        int n = picker_clubs(p->league, list);
        if (n < 1)
            return;
        picker_take_club(p, picker_step(list, n, p->club, delta));
    }
}

void zv_picker_edit(zv_team_picker* p, int field, int delta)
{
    if (!p)
        return;
    if (field == ZV_PICK_CONFED) {
        // The sum is done in 64 bits so that a large delta cannot overflow. zv_picker_normalize
        // then wraps it into range, so confederation 0 with delta -1 in a world of four becomes 3.
        p->confed = (int32_t)((int64_t)p->confed + delta);
        zv_picker_normalize(p);
        return;
    }
    zv_picker_cycle(p, field, delta);
}

// The picker climbs from the club upward by id: club to league, league to nation, nation to
// confederation. A level whose parent id matches nothing keeps its old index, and when ids repeat
// the last match wins.
void zv_picker_set_club(zv_team_picker* p, int n)
{
    const zv_world* w = picker_world;
    if (!p || !w || !w->clubs || w->n_clubs < 1)
        return;
    // n is taken as unsigned before the modulo, so any int, including a negative one, lands in
    // 0..n_clubs-1.
    picker_take_club(p, (int)((uint32_t)n % (uint32_t)w->n_clubs));
    const zv_club* club = &w->clubs[p->club];
    for (int i = 0; i < w->n_leagues; i++)
        if (w->leagues[i].id == club->league)
            p->league = i;
    const zv_league* league = zv_world_league(w, p->league);
    if (league)
        for (int i = 0; i < w->n_nations; i++)
            if (w->nations[i].id == league->nation)
                p->nation = i;
    const zv_nation* nation = zv_world_nation(w, p->nation);
    if (nation)
        for (int i = 0; i < w->n_confeds; i++)
            if (w->confeds[i].id == nation->confed)
                p->confed = i;
}

// The chosen club is kept when zv_club_is_modest accepts it. Otherwise it is swapped for the
// weakest club of the same league, provided that index names a club.
void zv_career_picker_fix()
{
    const zv_world* w = picker_world;
    zv_team_picker* p = &picker_career;
    if (!w || w->n_clubs < 1 || !zv_world_league(w, p->league))
        return;
    // A picker whose league index names no league is left as it stands by the check above.
    if (zv_club_is_modest(w, p->club))
        return;
    int club = zv_league_weakest_club(w, p->league);
    if (zv_world_club(w, club))
        picker_take_club(p, club);
}

void zv_pickers_boot()
{
    // The home picker stays player-controlled (controller 0). The away picker is set to 2, the
    // computer, before it is normalized.
    picker_home = zv_team_picker{};
    zv_picker_normalize(&picker_home);
    picker_away = zv_team_picker{};
    picker_away.controller = 2;
    zv_picker_normalize(&picker_away);
    // Twelve on, wrapping within the league: a league of twelve clubs, or of a divisor of
    // twelve, starts both pickers on the same club.
    zv_picker_cycle(&picker_away, ZV_PICK_CLUB, 12);
    // The career picker starts like home, on the first club of the first league, and is then
    // corrected by the career club rule.
    picker_career = zv_team_picker{};
    zv_picker_normalize(&picker_career);
    zv_career_picker_fix();
}
