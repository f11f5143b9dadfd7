// results.cpp -- fixtures nobody watches: the managed club's fixture resolved without playing
// it, the standings of any league, the field of each confederation's continental cup and the
// cup names. Other leagues and other cups come from fixed seeds of league, year and
// confederation, so a screen may ask as often as it likes.
#include "game/career/results.h"

#include <cstdio>
#include <cstring>

#include "game/career/aftermatch.h"
#include "game/career/career.h"
#include "game/career/matchday.h"
#include "game/career/press.h"
#include "game/sim/match.h"
#include "game/sim/quick.h"
#include "game/world/world.h"

// The match record a quick result hands to the press conference; never the live one.
static zv_match quick_match;

// Uses the same step as zv_ref_rand but keeps no state, so seeds can be chained without touching
// any career's generator.
static uint32_t lcg(uint32_t x)
{
    return x * 1664525u + 1013904223u;
}

// When the club is not found, name, code and rating stay as they were, which for quick_match is
// zero after its memset. The name is cut to 27 characters and the code to 3.
static void fill_team(zv_team* t, const zv_world* w, int club, int formation, int goals,
                      int shootout)
{
    const zv_club* cl = zv_world_club(w, club);
    t->club = club;
    if (cl) {
        snprintf(t->name, sizeof t->name, "%.27s", cl->name);
        snprintf(t->code, sizeof t->code, "%.3s", cl->abbr);
        t->rating = cl->rating;
    }
    t->formation = formation;
    t->tactic = 2;
    t->goals = goals;
    t->shootout_goals = shootout;
}

// The man of the match's squad slot: best of skills 5-7 among available slots 1..10.
static int motm_slot(const zv_club* cl)
{
    int best = -1;
    int best_score = -1;
    // Slot 0 is never considered. Ties keep the lower slot, because only a strictly higher score
    // replaces the best. Slot 9 is returned when all ten slots are injured or suspended.
    for (int s = 1; s <= 10; s++) {
        const zv_player* p = &cl->players[s];
        if (p->injury > 0 || p->suspension > 0)
            continue;
        int score = p->skills[4] + p->skills[5] + p->skills[6];
        if (best < 0 || score > best_score) {
            best = s;
            best_score = score;
        }
    }
    return best < 0 ? 9 : best;
}

// Returns 0 with no change when there is no next opponent. One draw from the career generator
// drives the score, and two more values are chained from it with lcg. The career generator is then
// set to those values in turn, so later career draws continue after the ones used here.
static int quick_sim(zv_career* c, zv_world* w, zv_presser* press)
{
    if (!c || !w || c->next_opponent < 0)
        return 0;
    int home = c->next_at_home ? c->club : c->next_opponent;
    int away = c->next_at_home ? c->next_opponent : c->club;
    int32_t res[5];
    uint32_t x1 = zv_career_rand(c);
    zv_sim_quick_result(zv_world_club(w, home), zv_world_club(w, away), x1, res);
    int h = res[0];
    int a = res[1];
    uint32_t x2 = lcg(x1);
    uint32_t x3 = lcg(x2);
    int hs = 0, as = 0;
    int motm_side = 0;
    // A drawn cup tie is settled by shootout on the parity of x2: odd gives 5-4 to the home side,
    // even gives 4-5 to the away side. The chain then moves one step on, so the man of the match
    // and the dismissal use fresh values.
    if (c->next_is_cup && h == a) {
        c->rng = x2;
        uint32_t x4 = lcg(x3);
        if (x2 & 1u) {
            hs = 5;
            as = 4;
            motm_side = 0;
        } else {
            hs = 4;
            as = 5;
            motm_side = 1;
        }
        x2 = x3;
        x3 = x4;
    }
    // A winner in normal time takes the man of the match; a league draw leaves it with the home
    // side.
    if (h > a)
        motm_side = 0;
    else if (a > h)
        motm_side = 1;

    zv_match* m = &quick_match;
    memset(m, 0, sizeof *m);
    // Only the managed club keeps its own formation; the other side takes the opponent's.
    int opp_formation = zv_club_formation(zv_world_club(w, c->next_opponent));
    fill_team(&m->teams[0], w, home, home == c->club ? c->formation : opp_formation, h, hs);
    fill_team(&m->teams[1], w, away, away == c->club ? c->formation : opp_formation, a, as);
    m->cup_tie = c->next_is_cup;
    m->competition_level = zv_career_fixture_level(c, w);

    const zv_club* side = zv_world_club(w, motm_side ? away : home);
    c->rng = x2;
    if (side) {
        const zv_player* p = &side->players[motm_slot(side)];
        m->motm_team = motm_side;
        m->motm_shirt = p->shirt;
        // The low four bits give 78..93, a rating of 7.8 to 9.3.
        m->motm_rating_x10 = 78 + (int)(x2 & 15u);
        snprintf(m->motm_name, sizeof m->motm_name, "%.19s", p->name);
    }
    c->rng = x3;
    int own_side = c->next_at_home ? 0 : 1;
    // The managed side has a man sent off when x3 mod 100 is 0..8, 9 values in 100. Otherwise a
    // fresh career draw gives the opponent the same chance.
    if (x3 % 100u <= 8) {
        m->teams[own_side].sent_off_count = 1;
    } else {
        uint32_t y = zv_career_rand(c);
        if (y % 100u <= 8)
            m->teams[1 - own_side].sent_off_count = 1;
    }

    // Only the scores and shootout goals reach the career. quick_match goes to the press
    // conference alone; the quiet variant skips the conference and returns 0.
    zv_career_after_match(c, w, h, a, hs, as);
    zv_league_squads_matchday(c, w, -1, -1);
    if (press)
        return zv_press_postmatch(press, c, w, m, 0);
    return 0;
}

int zv_career_quick_sim(zv_career* c, zv_world* w, zv_presser* press)
{
    return quick_sim(c, w, press);
}

int zv_career_quick_sim_quiet(zv_career* c, zv_world* w)
{
    return quick_sim(c, w, nullptr);
}

// Exchange sort, best first; equal rows go by the club's rating when `by_rating` is set.
static void sort_rows(const zv_world* w, zv_league_row* rows, int n)
{
    for (int i = 0; i < n - 1; i++)
        for (int j = i + 1; j < n; j++) {
            const zv_league_row* a = &rows[i];
            const zv_league_row* b = &rows[j];
            int da = a->goals_for - a->goals_against;
            int db = b->goals_for - b->goals_against;
            int swap = b->points > a->points || (b->points == a->points && db > da) ||
                       (b->points == a->points && db == da && b->goals_for > a->goals_for);
            if (!swap && b->points == a->points && db == da && b->goals_for == a->goals_for) {
                const zv_club* ca = zv_world_club(w, a->club);
                const zv_club* cb = zv_world_club(w, b->club);
                swap = (cb ? cb->rating : 0) > (ca ? ca->rating : 0);
            }
            if (swap) {
                zv_league_row t = rows[i];
                rows[i] = rows[j];
                rows[j] = t;
            }
        }
}

// A win is worth 3 points and a draw 1, so a 2-2 adds a draw and one point.
void zv_league_row_add(zv_league_row* r, int gf, int ga)
{
    r->played++;
    r->goals_for += gf;
    r->goals_against += ga;
    if (gf > ga) {
        r->won++;
        r->points += 3;
    } else if (gf < ga) {
        r->lost++;
    } else {
        r->drawn++;
        r->points++;
    }
}

// For the managed league, returns a copy of the career's own table, clamped to its size and
// max_rows, and ignores full_season. Any other league is simulated from at most 32 clubs.
int zv_standings_sorted(const zv_career* c, const zv_world* w, int league, int full_season,
                        zv_league_row* out, int max_rows)
{
    if (!w || !out || max_rows <= 0)
        return 0;
    int active = c && c->active;
    if (active && league == c->league) {
        int n = c->table_size < 0 ? 0 : c->table_size;
        if (n > ZV_CAREER_TABLE_ROWS)
            n = ZV_CAREER_TABLE_ROWS;
        if (n > max_rows)
            n = max_rows;
        memcpy(out, c->table, (size_t)n * sizeof *out);
        return n;
    }
    if (max_rows > 32)
        max_rows = 32;
    int32_t list[32];
    int k = zv_world_clubs_in_league(w, league, list, max_rows);
    return zv_standings_of_clubs(c, w, league, full_season, list, k, out);
}

// Builds a double round robin by the circle method. The first club stays fixed while the rest
// rotate over m = used - 1 positions, and from round m onward home and away flip. Example with 4
// clubs: round 0 pairs 0-3 and 1-2, round 1 pairs 0-1 and 2-3, and round 3 repeats round 0 with 3
// hosting 0. Outside a full season the rounds stop at the career's rounds_played.
int zv_standings_of_clubs(const zv_career* c, const zv_world* w, int league, int full_season,
                          const int32_t* clubs, int count, zv_league_row* out)
{
    if (!w || !clubs || !out || count <= 0)
        return 0;
    int active = c && c->active;
    int k = count > 32 ? 32 : count;
    for (int i = 0; i < k; i++) {
        memset(&out[i], 0, sizeof out[i]);
        out[i].club = clubs[i];
    }
    int rounds = 2 * k - 2;
    if (!full_season) {
        int played = active ? c->rounds_played : 0;
        if (played < 0)
            played = 0;
        if (rounds > played)
            rounds = played;
    }
    // The seed depends only on the league and, with an active career, the year, so repeated calls
    // feed the same seeds.
    uint32_t seed = active ? ((uint32_t)league * 977u) ^ ((uint32_t)c->year * 131u) ^ 0xA511E9B3u
                           : ((uint32_t)league * 977u) ^ 0x12345678u;
    // With an odd count the last listed club sits out.
    int used = (k & 1) ? k - 1 : k;
    int m = used - 1;
    if (used >= 2) {
        for (int t = 0; t < rounds; t++) {
            int r = t % m;
            int h = t >= m ? 1 : 0;
            for (int p = 0; p < used / 2; p++) {
                int i, j;
                if (p == 0) {
                    i = 0;
                    j = 1 + (m - 1 + r) % m;
                } else {
                    i = 1 + (p + r - 1) % m;
                    j = 1 + (m - 1 + r - p) % m;
                }
                int first_home = (p == 0 ? r % 2 : p % 2) == h;
                int hi = first_home ? i : j;
                int ai = first_home ? j : i;
                seed = lcg(seed);
                int32_t res[5];
                zv_sim_quick_result(zv_world_club(w, out[hi].club), zv_world_club(w, out[ai].club),
                                    seed, res);
                zv_league_row_add(&out[hi], res[0], res[1]);
                zv_league_row_add(&out[ai], res[1], res[0]);
            }
        }
    }
    sort_rows(w, out, k);
    return k;
}

// Rejects a league the world does not know, then gives standings as far as the season has
// progressed.
int zv_league_table_build(const zv_career* c, const zv_world* w, int league, zv_league_row* out,
                          int max_rows)
{
    if (!w || !out || max_rows <= 0 || !zv_world_league(w, league))
        return 0;
    return zv_standings_sorted(c, w, league, 0, out, max_rows);
}

// When the managed club's league is top tier, its confederation returns the career's live bracket:
// ZV_CUP_CLUBS entries halved for each round played, never fewer than 2. Any other confederation
// gets its highest-rated top-tier clubs, with the field rounded down to 16, 8, 4 or 2.
int zv_cont_cup_field(const zv_career* c, const zv_world* w, int confed, int32_t* out,
                      int32_t* round, int max_entries)
{
    if (!w || !out || max_entries < 2)
        return 0;
    if (confed < 0 || confed > 5)
        confed = 0;
    int active = c && c->active;
    if (active && confed == c->confed) {
        const zv_league* l = zv_world_league(w, c->league);
        if (l && l->tier == 1) {
            int cr = c->cup_round < 0 ? 0 : (c->cup_round > 4 ? 4 : c->cup_round);
            int n = ZV_CUP_CLUBS >> cr;
            if (n < 2)
                n = 2;
            if (n > max_entries)
                n = max_entries;
            memcpy(out, c->cup_bracket, (size_t)n * sizeof *out);
            if (round)
                *round = c->cup_round;
            return n;
        }
    }
    int32_t best[ZV_CUP_CLUBS];
    int found = 0;
    for (int i = 0; i < w->n_clubs && i < MAX_CLUBS; i++) {
        const zv_league* l = zv_world_league(w, w->clubs[i].league);
        if (!l || l->tier != 1)
            continue;
        const zv_nation* n = zv_world_nation(w, l->nation);
        if (!n || n->confed != confed)
            continue;
        int rating = w->clubs[i].rating;
        // Inserts into a list kept in descending rating; a club equal to one already listed goes
        // after it.
        int at = found;
        while (at > 0 && w->clubs[best[at - 1]].rating < rating)
            at--;
        // A position at the end of a full list means the club rates below every kept entry.
        if (at >= ZV_CUP_CLUBS)
            continue;
        // With a full list, the last entry falls off to make room.
        int last = found < ZV_CUP_CLUBS ? found : ZV_CUP_CLUBS - 1;
        for (int j = last; j > at; j--)
            best[j] = best[j - 1];
        best[at] = i;
        if (found < ZV_CUP_CLUBS)
            found++;
    }
    int size = found < max_entries ? found : max_entries;
    size = size >= 16 ? 16 : (size >= 8 ? 8 : (size >= 4 ? 4 : (size >= 2 ? 2 : 0)));
    if (round)
        *round = 0;
    if (size < 2)
        return 0;
    int32_t field[ZV_CUP_CLUBS];
    memcpy(field, best, (size_t)size * sizeof *field);
    // Earlier rounds are replayed from a seed of year and confederation. The first-listed club
    // meets the second, and the second goes through only by scoring more, so a draw favours the
    // first. Example: 8 clubs and cup_round 2 leave 2 clubs and round 2.
    if (active && size > 3 && c->cup_round > 0) {
        uint32_t seed = (313u * (uint32_t)c->year) ^ (911u * (uint32_t)confed) ^ 0x7F4A7C15u;
        int rounds = 0;
        while (rounds < c->cup_round && size > 2) {
            for (int j = 0; j < size / 2; j++) {
                seed = lcg(seed);
                int32_t res[5];
                zv_sim_quick_result(&w->clubs[field[2 * j]], &w->clubs[field[2 * j + 1]], seed,
                                    res);
                field[j] = res[1] > res[0] ? field[2 * j + 1] : field[2 * j];
            }
            size /= 2;
            rounds++;
        }
        if (round)
            *round = rounds;
    }
    memcpy(out, field, (size_t)size * sizeof *out);
    return size;
}

// Confederations 0..5 have their own cups; any other value gets WORLD CLUB CUP.
const char* zv_cont_cup_name(int confed)
{
    switch (confed) {
    case 0:
        return "EURO CHAMPIONS CUP";
    case 1:
        return "COPA LIBERTADORES";
    case 2:
        return "CONCACAF CHAMPIONS";
    case 3:
        return "AFRICA CHAMPIONS";
    case 4:
        return "ASIA CHAMPIONS CUP";
    case 5:
        return "OCEANIA CUP";
    default:
        return "WORLD CLUB CUP";
    }
}

// Rounds 0..2 name the early stages; round 3 and every other value, negatives included, read CUP
// FINAL.
const char* zv_cont_cup_round_name(int round)
{
    switch (round) {
    case 0: return "ROUND OF 16";
    case 1: return "QUARTERFINAL";
    case 2: return "SEMIFINAL";
    default: return "CUP FINAL";
    }
}
