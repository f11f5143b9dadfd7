// career.cpp -- the manager career record's life: the random step, starting a career, taking a
// job, the title and mood words, and the club rules the pickers rely on.
#include "game/career/career.h"

#include <cstdio>
#include <cstring>

#include "game/career/matchday.h"
#include "game/career/schedule.h"
#include "game/world/world.h"

// Each call advances the one generator stored in the career, and the market, the job offers, the
// prospects and the sales all draw from it, so adding or removing a draw anywhere shifts every
// later result for the same seed.
uint32_t zv_career_rand(zv_career* c)
{
    c->rng = c->rng * 1664525u + 1013904223u;
    return c->rng;
}

int zv_club_is_modest(const zv_world* w, int club)
{
    // A club index outside the world counts as not modest.
    const zv_club* c = zv_world_club(w, club);
    if (!c)
        return 0;
    const zv_league* l = zv_world_league(w, c->league);
    // Any club whose league has a tier above 1 qualifies whatever its rating; a top-tier club, or
    // one whose league is not found, falls to the rating test: 72 gives 1, 73 gives 0.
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
    // At most 256 club indices come back, and the loop reads only the n returned.
    int n = zv_world_clubs_in_league(w, l->id, list, 256);
    int best = -1;
    // The strict less-than keeps the first club met when ratings tie.
    for (int i = 0; i < n; i++)
        if (best < 0 || w->clubs[list[i]].rating < w->clubs[best].rating)
            best = list[i];
    return best;
}

int zv_career_expectation(int rating)
{
    // Rating 22 gives 30 and rating 93 gives 88; rating 60 gives 30 + 2204/71 = 61. Below 22 the
    // quotient turns negative (rating 10: -696/71 = -9, so 21), which the clamp lifts to 30.
    int e = 30 + (58 * (rating - 22)) / 71;
    return e < 30 ? 30 : (e > 88 ? 88 : e);
}

const char* zv_career_manager_title(int reputation)
{
    // Each bound is inclusive, so the starting reputation of 35 reads HUMBLE TRAINER and 45 reads
    // YOUTH COACH.
    if (reputation <= 44)
        return "HUMBLE TRAINER";
    if (reputation <= 57)
        return "YOUTH COACH";
    if (reputation <= 69)
        return "CLUB MANAGER";
    if (reputation <= 81)
        return "PRO BOSS";
    if (reputation <= 91)
        return "ELITE COACH";
    return "WORLD LEGEND";
}

const char* zv_career_fan_mood(int fans)
{
    // The starting fans value of 64 reads CONTENT.
    if (fans <= 34)
        return "HOSTILE";
    if (fans <= 51)
        return "RESTLESS";
    if (fans <= 69)
        return "CONTENT";
    if (fans <= 84)
        return "PASSIONATE";
    return "ECSTATIC";
}

void zv_career_news(zv_career* c, int kind, const char* text)
{
    zv_news_log_add(c->news, &c->news_count, c->date_year, c->date_month, c->date_day, kind, text);
}

void zv_career_new(zv_career* c, zv_world* w, int club, int mode, int match_minutes,
                   const char* manager_name)
{
    // With fewer than two clubs the career record is left as it was, not even cleared.
    if (!c || !w || w->n_clubs < 2)
        return;
    // An unknown club falls back to club 0 with the plain seed; a known one mixes its index in,
    // since * binds before ^: club 3 gives (3 * 7919) ^ seed.
    uint32_t seed = ZV_CAREER_SEED;
    if (!zv_world_club(w, club))
        club = 0;
    else
        seed = static_cast<uint32_t>(club) * 7919u ^ ZV_CAREER_SEED;

    zv_world_reset_leagues(w);
    zv_world_reset_condition(w);

    const zv_club* cl = &w->clubs[club];
    // Clearing the whole record zeroes every counter, list and history entry; the fields that
    // start above zero are set after it.
    memset(c, 0, sizeof *c);
    c->magic = ZV_CAREER_MAGIC;
    c->active = 1;
    // The name is cut to 19 characters plus the terminator.
    snprintf(c->manager_name, sizeof c->manager_name, "%s",
             manager_name && manager_name[0] ? manager_name : "BOSS");
    c->season = 1;
    c->year = 2026;
    c->club = club;
    c->mode = mode;
    // Zero or negative match minutes become 5.
    c->match_minutes = match_minutes > 0 ? match_minutes : 5;
    c->rng = seed;
    c->formation = zv_club_formation(cl);

    int wealth = cl->wealth;
    // Wealth 4799 or less gives 1200 and above 32003 gives 8000; between, a quarter of it, e.g.
    // 20000 gives 5000. The bands meet without a jump, as 4800/4 is 1200 and 32003/4 is 8000.
    if (wealth <= 4799)
        c->budget = 1200;
    else if (wealth > 32003)
        c->budget = 8000;
    else
        c->budget = wealth / 4;

    c->reputation = 35;
    c->board = 65;
    c->fans = 64;
    c->expectation = zv_career_expectation(cl->rating);
    // 99 stands for no finish recorded yet, so any real league position is better.
    c->best_position = 99;
    c->best_reputation = 35;
    c->clubs_managed = 1;

    zv_career_new_season(c, w);
    zv_career_calc_attendance(c);

    snprintf(c->status_line, sizeof c->status_line, "%s HIRED AT %s!", c->manager_name, cl->name);
    snprintf(c->status_line2, sizeof c->status_line2, "PROVE YOURSELF FROM HUMBLE ROOTS (REP:%d)",
             c->reputation);
    zv_career_news(c, ZV_NEWS_GENERAL, c->status_line);
}

int zv_career_accept_job(zv_career* c, zv_world* w, int offer)
{
    // The offer must be below both the stored count and the array size, so a count larger than the
    // array cannot index past offers.
    if (!c || !w || offer < 0 || offer >= c->offer_count || offer >= ZV_CAREER_OFFERS)
        return 0;
    const zv_club* cl = zv_world_club(w, c->offers[offer].club);
    // An offer naming a club that is no longer in the world fails with nothing changed.
    if (!cl)
        return 0;
    c->club = c->offers[offer].club;
    c->clubs_managed++;
    c->formation = zv_club_formation(cl);
    // The budget is replaced, not added to: wealth 6000 gives 3000, and 3999 or less gives 2000,
    // the same as 4000 would.
    c->budget = cl->wealth > 3999 ? cl->wealth / 2 : 2000;
    c->board = 75;
    c->fans = 68;
    c->expectation = zv_career_expectation(cl->rating);
    // The season-end flags are cleared, while reputation, totals and history carry over to the new
    // club.
    c->last_gate = 0;
    c->cup_won = 0;
    c->champion = 0;
    c->season_recorded = 0;

    zv_career_new_season(c, w);
    zv_career_calc_attendance(c);

    snprintf(c->status_line, sizeof c->status_line, "HIRED BY %s!", cl->name);
    snprintf(c->status_line2, sizeof c->status_line2, "NEW CAMPAIGN UNDERWAY");
    return 1;
}
