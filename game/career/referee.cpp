// referee.cpp -- the referee career record: a new career, the career's own random step, the
// six-slot assignment board with its fixture draw, and the word tables the screens print.
#include "game/career/referee.h"

#include <cstdio>
#include <cstring>

#include "game/career/results.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Advances a 32-bit linear congruential generator held in the career record, so the sequence is
// saved with the record. The multiply and add wrap modulo 2^32 as unsigned arithmetic.
uint32_t zv_ref_rand(zv_ref_career* c)
{
    // From a state of 0 the next state is 1013904223. Every board draw and fixture pick below uses
    // steps from here, so the order of calls decides all later values.
    c->rng = c->rng * 1664525u + 1013904223u;
    return c->rng;
}

// Bands by licence points, using the same 180, 280 and 400 edges as zv_ref_licence_tier and the
// class bands in zv_ref_make_assignment. A new career's 100 home points read REGIONAL REF, and 180
// reads NATIONAL REF.
const char* zv_ref_rank_title(int points)
{
    if (points < 80)
        return "PROBATION";
    if (points < 180)
        return "REGIONAL REF";
    if (points < 280)
        return "NATIONAL REF";
    if (points < 400)
        return "CONTINENTAL";
    return "ELITE REF";
}

// Tier 1 covers both the PROBATION and the REGIONAL REF titles, since everything below 180 falls
// into it.
int zv_ref_licence_tier(int points)
{
    if (points < 180)
        return 1;
    if (points < 280)
        return 2;
    if (points < 400)
        return 3;
    return 4;
}

// The comparisons are strict: the starting trust of 65 reads RESPECTED, and 66 is the first
// TRUSTED value.
const char* zv_ref_trust_word(int trust)
{
    if (trust > 81)
        return "ICONIC";
    if (trust > 65)
        return "TRUSTED";
    if (trust > 47)
        return "RESPECTED";
    if (trust > 31)
        return "DOUBTED";
    return "UNDER FIRE";
}

// Kinds 0 and 1 are the two home slots. Every other value prints FIFA INTL, including negatives
// and kinds 5 and 6 of board slots 4 and 5.
const char* zv_ref_kind_name(int kind)
{
    switch (kind) {
    case 0:
    case 1: return "REGIONAL";
    case 2: return "DOMESTIC";
    case 3: return "CONT. CUP";
    default: return "FIFA INTL";
    }
}

void zv_ref_confed_abbr(const zv_world* w, int confed, const char* fallback, char* out, size_t size)
{
    const zv_confed* c = zv_world_confed(w, confed);
    // The world's field holds three letters and need not be terminated.
    if (c)
        snprintf(out, size, "%.*s", (int)sizeof c->abbr, c->abbr);
    else
        snprintf(out, size, "%s", fallback);
}

void zv_ref_career_new(zv_ref_career* c, zv_world* w, int home_confed, int match_length,
                       const char* name)
{
    if (!c || !w)
        return;
    zv_world_reset_condition(w);
    memset(c, 0, sizeof *c);
    c->magic = ZV_REF_MAGIC;
    c->active = 1;
    c->fitness = 100;
    c->trust = 65;
    snprintf(c->name, sizeof c->name, "%.19s", name && name[0] ? name : "REFEREE");
    int home = home_confed >= 0 && home_confed <= 5 ? home_confed : 0;
    c->home_confed = home;
    c->season = 1;
    c->season_year = 2026;
    c->date_year = 2026;
    c->date_month = 8;
    c->date_day = 15;
    c->week = 1;
    c->match_length = match_length > 0 ? match_length : 5;
    // Seeded from the number as it was passed, before it was limited to 0..5.
    c->rng = (uint32_t)home_confed * 0x9E3779B1u ^ 0x517CC1B7u;
    // The home confederation starts at 100 points and the other five at 50, matching peak_points
    // and the 100 PTS of the status line.
    for (int i = 0; i < 6; i++)
        c->confed_points[i] = i == home ? 100 : 50;
    c->peak_points = 100;
    // With fewer than two clubs no fixture can be drawn, so board_count stays 0 from the memset.
    if (w->n_clubs > 1)
        zv_ref_generate_assignments(c, w);
    char abbr[8];
    zv_ref_confed_abbr(w, home, "HOME", abbr, sizeof abbr);
    snprintf(c->status_line, sizeof c->status_line, "%s LICENSED IN %s (100 PTS)!", c->name, abbr);
    snprintf(c->status_line2, sizeof c->status_line2, "EARN POINTS WORLDWIDE TO UNLOCK FIFA BADGE");
    // The first status line also becomes the career's opening news entry, dated 15 August 2026.
    zv_news_log_add(c->news, &c->news_count, c->date_year, c->date_month, c->date_day, 0,
                    c->status_line);
}

// Slots 0 and 1 are home fixtures of kinds 0 and 1. Slots 2 and 3 go to confederations one or two
// steps past the previous one, set by two coin flips drawn after the first two picks. Slot 4 takes
// the confederation after slot 3's. Example: home 0 with flips 1 and 0 gives confederations 2, 3
// and 4. Slot 5 is international only with a badge and a world holding that confederation, else
// home plus 3, modulo 6.
void zv_ref_generate_assignments(zv_ref_career* c, const zv_world* w)
{
    if (!c || !w || w->n_clubs < 1)
        return;
    int h = c->home_confed >= 0 && c->home_confed <= 5 ? c->home_confed : 0;
    zv_ref_make_assignment(c, w, &c->board[0], h, 0);
    zv_ref_make_assignment(c, w, &c->board[1], h, 1);
    int b1 = (int)(zv_ref_rand(c) & 1u);
    int b2 = (int)(zv_ref_rand(c) & 1u);
    int c2 = (h + 1 + b1) % 6;
    int c3 = (c2 + 1 + b2) % 6;
    int c5 = (c3 + 1) % 6;
    if (c5 == h)
        c5 = (h + 1) % 6;
    zv_ref_make_assignment(c, w, &c->board[2], c2, 2);
    zv_ref_make_assignment(c, w, &c->board[3], c3, 3);
    zv_ref_make_assignment(c, w, &c->board[4], c5, 5);
    int intl = c->badge && w->n_confeds > CONFED_INTERNATIONAL;
    zv_ref_make_assignment(c, w, &c->board[5], intl ? CONFED_INTERNATIONAL : (h + 3) % 6, 6);
    c->board_count = ZV_REF_BOARD;
    for (int i = 0; i < ZV_REF_BOARD; i++) {
        zv_ref_assignment* a = &c->board[i];
        // Any fixture that names one club twice moves its away side to the next club index,
        // wrapping at the club count.
        if (a->home == a->away && w->n_clubs > 1)
            a->away = (a->home + 1) % w->n_clubs;
    }
}

// A refresh needs at least two clubs, while zv_ref_generate_assignments runs with just one.
void zv_ref_refresh_assignments(zv_ref_career* c, const zv_world* w)
{
    if (c && w && w->n_clubs > 1)
        zv_ref_generate_assignments(c, w);
}

// The class comes from the referee's points in that confederation. Below 180 gives class 1 with a
// rating cap of 74, below 280 gives class 2 with 84, and otherwise class 3 with 99. Any
// confederation outside 0..5 gives class 4 with 99. A new career's home slot, at 100 points, is
// class 1 with factor 0.78.
void zv_ref_make_assignment(zv_ref_career* c, const zv_world* w, zv_ref_assignment* a, int confed,
                            int kind)
{
    if (!c || !w || !a)
        return;
    memset(a, 0, sizeof *a);
    a->confed = confed;
    a->kind = (uint8_t)kind;
    int cap;
    if (confed < 0 || confed > 5) {
        a->klass = 4;
        a->factor = 0.93f;
        cap = 99;
    } else if (c->confed_points[confed] < 180) {
        a->klass = 1;
        a->factor = 0.78f;
        cap = 74;
    } else if (c->confed_points[confed] < 280) {
        a->klass = 2;
        a->factor = 0.85f;
        cap = 84;
    } else {
        a->klass = 3;
        a->factor = 0.90f;
        cap = 99;
    }
    // The result is not checked. On failure the assignment keeps the fallback clubs and the
    // EXHIBITION name that zv_ref_pick_fixture writes.
    zv_ref_pick_fixture(c, w, confed, cap, &a->home, &a->away, a->competition);
    // An out-of-range month is replaced by 8 for the conditions roll, but the seed below still
    // mixes in the raw date_month.
    int month = c->date_month >= 1 && c->date_month <= 12 ? c->date_month : 8;
    // The seed depends only on date, clubs and kind and does not step the career's generator.
    uint32_t seed = (uint32_t)c->season_year * 991u + (uint32_t)c->date_month * 127u +
                    (uint32_t)c->date_day * 31u + (uint32_t)a->home * 19u +
                    (uint32_t)a->away * 13u + (uint32_t)kind * 43u;
    int weather = 0, hour = 15, minute = 0;
    zv_sim_roll_conditions(confed, month, a->klass >= 3, a->klass, seed, &weather, &hour, &minute);
    a->weather = (uint8_t)weather;
    a->hour = (uint8_t)hour;
    a->minute = (uint8_t)minute;
}

// The confederation of the club's current league's nation, or -1 when a link is not valid.
static int ref_club_confed(const zv_world* w, const zv_club* club)
{
    const zv_nation* n = zv_club_nation(w, club);
    return n ? n->confed : -1;
}

// Picks one league of the confederation by reservoir sampling: the n-th matching league replaces
// the choice when a draw modulo n is 0, so with three leagues the third wins with chance 1/3.
// Clubs rated at or under the cap are candidates; if fewer than two qualify, the whole league is
// used. Returns 0 without writing outputs when no league matches or the league has fewer than two
// clubs.
static int ref_pick_from_league(zv_ref_career* c, const zv_world* w, int confed, int cap,
                                int32_t* home, int32_t* away, char* competition)
{
    int chosen = -1;
    uint32_t seen = 0;
    for (int i = 0; i < w->n_leagues && i < MAX_LEAGUES; i++) {
        const zv_nation* n = zv_league_nation(w, &w->leagues[i]);
        if (!n || n->confed != confed)
            continue;
        seen++;
        if (zv_ref_rand(c) % seen == 0)
            chosen = i;
    }
    if (chosen < 0)
        return 0;
    int32_t clubs[32];
    int n = zv_world_clubs_in_league(w, chosen, clubs, 32);
    int32_t cand[32];
    int k = 0;
    for (int i = 0; i < n; i++)
        if (w->clubs[clubs[i]].rating <= cap)
            cand[k++] = clubs[i];
    if (k < 2) {
        memcpy(cand, clubs, sizeof clubs);
        k = n;
    }
    if (k < 2)
        return 0;
    uint32_t v1 = zv_ref_rand(c);
    uint32_t v2 = zv_ref_rand(c);
    // Draws two distinct positions. The away index comes from one fewer slot and is bumped past
    // the home one: with k 4, hi 2 and an away draw of 2, the away position is 3.
    int hi = (int)(v1 % (uint32_t)k);
    int ai = (int)(v2 % (uint32_t)(k - 1));
    if (ai >= hi)
        ai++;
    *home = cand[hi];
    *away = cand[ai];
    snprintf(competition, 32, "%.31s", w->leagues[chosen].name);
    return 1;
}

// Caps below 95 (classes 1 and 2) first try a single league. Otherwise, or when that fails, every
// club of the confederation is scanned. Pass 0 keeps clubs within the cap and, for a continental
// cap of 95 or more, only top-tier leagues. Pass 1 drops those filters and runs only when pass 0
// found fewer than two.
int zv_ref_pick_fixture(zv_ref_career* c, const zv_world* w, int confed, int rating_cap,
                        int32_t* home, int32_t* away, char* competition)
{
    if (!c || !w || !home || !away || !competition)
        return 0;
    int continental = confed >= 0 && confed <= 5;
    if (continental && rating_cap < 95 &&
        ref_pick_from_league(c, w, confed, rating_cap, home, away, competition))
        return 1;
    int cand_home = -1, cand_away = -1;
    for (int pass = 0; pass < 2 && (cand_home < 0 || cand_away < 0); pass++) {
        cand_home = cand_away = -1;
        uint32_t k = 0;
        for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++) {
            const zv_club* club = &w->clubs[i];
            if (ref_club_confed(w, club) != confed)
                continue;
            if (pass == 0) {
                if (club->rating > rating_cap)
                    continue;
                if (continental && rating_cap >= 95 && zv_club_league(w, club)->tier != 1)
                    continue;
            }
            // The first two matching clubs fill the pair. Each later k-th club replaces the home
            // pick on a draw of 0 and the away pick on a draw of 1, each with chance 1/k.
            k++;
            if (k == 1) {
                cand_home = i;
            } else if (k == 2) {
                cand_away = i;
            } else {
                uint32_t v = zv_ref_rand(c) % k;
                if (v == 0)
                    cand_home = i;
                else if (v == 1)
                    cand_away = i;
            }
        }
    }
    // Without two clubs the fixture falls back to indices 0 and 1, or 0 and 0 in a one-club world,
    // and returns 0.
    if (cand_home < 0 || cand_away < 0) {
        *home = 0;
        *away = w->n_clubs > 1 ? 1 : 0;
        snprintf(competition, 32, "EXHIBITION");
        return 0;
    }
    *home = cand_home;
    *away = cand_away;
    const zv_league* league = zv_club_league(w, &w->clubs[cand_home]);
    // A cap of 95 or more outside the international case names the confederation's continental
    // cup. Otherwise the home club's league gives the name.
    if (confed == CONFED_INTERNATIONAL)
        snprintf(competition, 32, "FIFA WORLD SERIES");
    else if (rating_cap >= 95)
        snprintf(competition, 32, "%.31s", zv_cont_cup_name(confed));
    else if (league)
        snprintf(competition, 32, "%.31s", league->name);
    else
        snprintf(competition, 32, "REGIONAL LEAGUE");
    return 1;
}

// Returns 0 for an inactive career. The view's news pointer points into the career's own array, so
// the view reads the record's entries directly. Both counts are clamped to the array sizes before
// copying.
int zv_ref_calendar_view(const zv_ref_career* rc, zv_calendar_ref_view* out)
{
    if (!rc || !out || !rc->active)
        return 0;
    memset(out, 0, sizeof *out);
    out->year = rc->date_year;
    out->month = rc->date_month;
    out->day = rc->date_day;
    out->confed = rc->home_confed;
    out->news = rc->news;
    out->news_count = rc->news_count < 0 ? 0 : rc->news_count > ZV_REF_NEWS ? ZV_REF_NEWS
                                                                              : rc->news_count;
    int n = rc->board_count < 0 ? 0 : rc->board_count > ZV_REF_BOARD ? ZV_REF_BOARD
                                                                       : rc->board_count;
    for (int i = 0; i < n; i++) {
        const zv_ref_assignment* a = &rc->board[i];
        zv_calendar_ref_assignment* v = &out->board[i];
        // The slot kind also serves as the day offset, so slots 4 and 5 (kinds 5 and 6) carry the
        // largest offsets.
        v->day_offset = a->kind;
        v->home = a->home;
        v->away = a->away;
        v->weather = a->weather;
        v->hour = a->hour;
        v->minute = a->minute;
        memcpy(v->competition, a->competition, sizeof v->competition);
    }
    out->board_count = n;
    return 1;
}
