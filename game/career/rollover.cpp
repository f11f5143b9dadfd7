// rollover.cpp -- the season roll-over: every league's season completed, promotion and
// relegation across the world, every player a year older, retirements replaced by youth, club
// ratings recalculated and the career's next season laid out.
#include "game/career/rollover.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/career/aftermatch.h"
#include "game/career/career.h"
#include "game/career/results.h"
#include "game/career/schedule.h"
#include "game/world/world.h"

// Moves clubs between neighbouring tiers of every nation from each league's full season.
static void promote_and_relegate(zv_career* c, zv_world* w)
{
    // Nothing moves when the world has no leagues or no clubs; the roll-over itself carries on.
    if (!w->leagues || !w->clubs || w->n_leagues <= 0 || w->n_clubs <= 0)
        return;
    // At most MAX_LEAGUES leagues take part; a club in a higher-numbered league keeps its league,
    // since its entry in moved is never changed.
    int n_leagues = w->n_leagues < MAX_LEAGUES ? w->n_leagues : MAX_LEAGUES;
    int n_clubs = zv_world_club_count(w);
    // Each league owns a block of 32 rows. The block first holds the league's clubs as listed,
    // then its standings, written over the same rows.
    zv_league_row* rows = (zv_league_row*)malloc((size_t)n_leagues * 32 * sizeof(zv_league_row));
    int* counts = (int*)malloc((size_t)n_leagues * sizeof(int));
    // moved starts as every club's present league and is written back only at the end, so all
    // standings are read before any club changes league.
    int32_t* moved = (int32_t*)malloc((size_t)n_clubs * sizeof(int32_t));
    if (!rows || !counts || !moved) {
        free(rows);
        free(counts);
        free(moved);
        return;
    }
    // Every league's first 32 clubs in index order, listed in one pass over the clubs.
    for (int l = 0; l < n_leagues; l++)
        counts[l] = 0;
    for (int i = 0; i < n_clubs; i++) {
        int l = w->clubs[i].league;
        moved[i] = l;
        // A club outside the counted leagues, or past its league's 32nd, is not listed, so it can
        // be neither promoted nor relegated.
        if (l >= 0 && l < n_leagues && counts[l] < 32)
            rows[l * 32 + counts[l]++].club = i;
    }
    for (int l = 0; l < n_leagues; l++) {
        const zv_nation* nat = zv_league_nation(w, &w->leagues[l]);
        // The list is copied out first because the standings are written into the very rows it
        // came from.
        int32_t list[32];
        for (int k = 0; k < counts[l]; k++)
            list[k] = rows[l * 32 + k].club;
        int listed = counts[l];
        counts[l] = 0;
        // Leagues of international nations keep a count of 0, which fails the row check below, so
        // they never exchange clubs.
        if (nat && nat->confed == CONFED_INTERNATIONAL)
            continue;
        // Only the active career's own league takes the live table; every other league is a full
        // season of quick results.
        if (c->active && l == c->league)
            counts[l] = zv_standings_sorted(c, w, l, 1, &rows[l * 32], 32);
        else
            counts[l] = zv_standings_of_clubs(c, w, l, 1, list, listed, &rows[l * 32]);
    }
    for (int l = 0; l < n_leagues; l++) {
        int below = zv_league_adjacent(w, l, 1);
        // A tier below two leagues of one tier exchanges with the first of them only, so no
        // club moves twice and every league keeps its size.
        if (below < 0 || below >= n_leagues || zv_league_adjacent(w, below, -1) != l)
            continue;
        int x = zv_league_exchange_places(w, l, 0);
        // With at least 2x rows on each side, a league's top x and bottom x rows never overlap, so
        // one table never both promotes and relegates the same club. For x = 3 in an 18-club
        // league, rows 15 to 17 go down and the lower league's rows 0 to 2 come up.
        if (x <= 0 || counts[l] < 2 * x || counts[below] < 2 * x)
            continue;
        for (int k = 0; k < x; k++) {
            int down = rows[l * 32 + counts[l] - 1 - k].club;
            if (down >= 0 && down < n_clubs) {
                moved[down] = below;
                // A relegated club keeps 85 percent of its wealth but never less than 900: 1000
                // becomes 850, then 900. The 64-bit product keeps large wealth from overflowing.
                int64_t wealth = (int64_t)w->clubs[down].wealth * 85 / 100;
                w->clubs[down].wealth = (int32_t)(wealth < 900 ? 900 : wealth);
            }
            int up = rows[below * 32 + k].club;
            if (up >= 0 && up < n_clubs) {
                moved[up] = l;
                // A promoted club gains 25 percent, capped at 160000: 140000 would become 175000
                // and is held at 160000.
                int64_t wealth = (int64_t)w->clubs[up].wealth * 125 / 100;
                w->clubs[up].wealth = (int32_t)(wealth > 160000 ? 160000 : wealth);
            }
        }
    }
    // Every move lands at once, after all exchanges were decided from unchanged tables.
    for (int i = 0; i < n_clubs; i++)
        w->clubs[i].league = moved[i];
    free(rows);
    free(counts);
    free(moved);
}

// Retirement chance in percent at a new age; 100 means always.
static int retire_chance(int position, int age)
{
    // Each table starts at the first age that can retire, and past its last age retirement is
    // certain. An outfielder turning 36 reads outfield[2], a 42 percent chance.
    static const int outfield[6] = {12, 24, 42, 62, 82, 100}; // ages 34..39
    static const int keeper[5] = {10, 22, 40, 60, 82};        // ages 36..40
    if (position == POS_GOALKEEPER) {
        if (age < 36)
            return 0;
        return age > 40 ? 100 : keeper[age - 36];
    }
    if (age < 34)
        return 0;
    return age > 39 ? 100 : outfield[age - 34];
}

// Skills stay within 1 to 7: a rise stops at 7 and a fall stops at 1.
static void skill_up(zv_player* p, int k)
{
    if (p->skills[k] < 7)
        p->skills[k]++;
}

static void skill_down(zv_player* p, int k)
{
    if (p->skills[k] > 1)
        p->skills[k]--;
}

// Called after the birthday, so age is the new one. A single random draw feeds every choice
// through different bits. Up to 22, one random skill always rises, and up to 20 a second, offset
// by position, rises on 0 to 41 of 100 (42 percent). From 23 to 26 one rises 28 percent of the
// time, and from 27 to 31 nothing changes. From 32 to 35 one falls at 42 percent, skill 5 when bit
// 8 is set. Older players lose skill 5 at 72 percent and another skill at 48 percent.
static void develop(zv_career* c, zv_player* p)
{
    int age = p->age;
    if (age <= 22) {
        uint32_t x = zv_career_rand(c);
        skill_up(p, (int)(x % 7u));
        if (age <= 20 && (x >> 8) % 100u <= 41)
            skill_up(p, (int)(((x >> 16) + p->position) % 7u));
    } else if (age <= 26) {
        uint32_t x = zv_career_rand(c);
        if (x % 100u <= 27)
            skill_up(p, (int)((x >> 8) % 7u));
    } else if (age <= 31) {
    } else if (age <= 35) {
        uint32_t x = zv_career_rand(c);
        if (x % 100u <= 41)
            skill_down(p, (x & 0x100u) ? 5 : (int)((x >> 12) % 7u));
    } else {
        uint32_t x = zv_career_rand(c);
        if (x % 100u <= 71)
            skill_down(p, 5);
        if ((x >> 8) % 100u <= 47)
            skill_down(p, (int)((x >> 16) % 7u));
    }
}

static void age_club(zv_career* c, zv_world* w, int ci)
{
    zv_club* club = &w->clubs[ci];
    int managed = ci == c->club;
    for (int s = 0; s < SQUAD_SIZE; s++) {
        zv_player* p = &club->players[s];
        // Season counters reset: full fitness and no yellows. A suspension loses one match and an
        // injury four, neither going below 0.
        p->fitness = 100;
        p->yellows = 0;
        p->suspension = p->suspension <= 1 ? 0 : p->suspension - 1;
        p->injury = p->injury <= 4 ? 0 : p->injury - 4;
        p->age++;
        develop(c, p);
        int chance = retire_chance(p->position, p->age);
        // A draw is taken only when retirement is possible, so younger players leave the career's
        // random stream untouched.
        uint32_t r = chance > 0 ? zv_career_rand(c) : 0;
        // A player stays when the roll of 0 to 99 is at least the chance: at 42 percent, a roll of
        // 57 stays and a roll of 12 retires. A chance of 100 skips the test.
        if (chance == 0 || (chance < 100 && r % 100u >= (uint32_t)chance)) {
            zv_player_recalc_value(p);
            continue;
        }
        // Slot 0 is always refilled with a goalkeeper, whatever position the retired player had.
        int position = s == 0 ? POS_GOALKEEPER : p->position;
        uint32_t pl = zv_career_rand(c);
        // The youth's level is 5 for rolls 0 to 14 (15 percent), 4 for 15 to 49 (35 percent), else
        // 3.
        int level = pl % 100u < 15 ? 5 : (pl % 100u < 50 ? 4 : 3);
        char text[64];
        if (managed) {
            // Only the first four names are kept for the season's summary, but both counts keep
            // rising past four.
            if (c->retired_count < 4)
                snprintf(c->retired_names[c->retired_count], 24, "%.16s (%d)", p->name, p->age);
            c->retired_count++;
            c->total_retired++;
            snprintf(text, sizeof text, "RETIRED: %.15s (%d) HANGS UP BOOTS", p->name, p->age);
            zv_news_log_add(c->news, &c->news_count, c->year, 7, 1, ZV_NEWS_GENERAL, text);
        }
        uint32_t seed = zv_career_rand(c);
        zv_player youth;
        // The youth takes the retired player's squad slot and shirt.
        zv_player_generate(w, ci, position, seed, level, p->shirt, &youth);
        *p = youth;
        if (managed) {
            if (c->youth_count < 4)
                snprintf(c->youth_names[c->youth_count], 24, "%.16s (%d)", p->name, p->age);
            c->youth_count++;
            c->total_youth++;
            snprintf(text, sizeof text, "YOUTH UP: %.14s (%dYO) JOINS CLUB", p->name, p->age);
            zv_news_log_add(c->news, &c->news_count, c->year, 7, 2, ZV_NEWS_SQUAD, text);
        }
    }
    // The rating is recomputed once, after the whole squad has changed.
    zv_club_recalc_rating(club);
}

void zv_career_season_rollover(zv_career* c, zv_world* w)
{
    if (!c || !w)
        return;
    // The finished season is recorded first unless it already was, so even the last season reaches
    // the history.
    if (!c->season_recorded)
        zv_career_history_add(c, w, zv_career_league_position(c));
    // After the last season nothing rolls over.
    if (c->season >= ZV_CAREER_SEASONS)
        return;
    // Promotion and the next league's name are saved before the reset below clears them. The copy
    // is forced to end within its 32 bytes.
    int promotion = c->promotion;
    char league_name[32];
    memcpy(league_name, c->next_league_name, sizeof league_name);
    league_name[31] = 0;

    // Leagues change before zv_career_new_season reads the managed club's league, so the career
    // starts the season in its new league.
    promote_and_relegate(c, w);

    c->season++;
    c->year++;
    c->cup_won = 0;
    c->champion = 0;
    c->promotion = 0;
    memset(c->next_league_name, 0, sizeof c->next_league_name);
    c->season_recorded = 0;
    c->retired_count = 0;
    c->youth_count = 0;
    memset(c->retired_names, 0, sizeof c->retired_names);
    memset(c->youth_names, 0, sizeof c->youth_names);

    // Aging runs after the counters are cleared, so retired_count and youth_count hold only this
    // roll-over's changes.
    int n_clubs = zv_world_club_count(w);
    if (w->clubs)
        for (int ci = 0; ci < n_clubs; ci++)
            age_club(c, w, ci);

    zv_career_new_season(c, w);

    // Retirement news takes the status lines ahead of promotion or relegation news.
    if (c->retired_count > 0) {
        snprintf(c->status_line, sizeof c->status_line, "S%d: %d RETIRED, %d YOUTH PROMOTED!",
                 c->season, c->retired_count, c->youth_count);
        snprintf(c->status_line2, sizeof c->status_line2, "CHECK SQUAD & ACADEMY! BUDGET:$%dK",
                 c->budget);
    } else if (promotion > 0 && league_name[0]) {
        snprintf(c->status_line, sizeof c->status_line, "PROMOTED TO %.24s!", league_name);
        snprintf(c->status_line2, sizeof c->status_line2, "SEASON %d/%02d  BUDGET:$%dK", c->year,
                 (c->year + 1) % 100, c->budget);
    } else if (promotion < 0 && league_name[0]) {
        snprintf(c->status_line, sizeof c->status_line, "RELEGATED TO %.23s", league_name);
        snprintf(c->status_line2, sizeof c->status_line2, "FIGHT BACK UP! BUDGET:$%dK",
                 c->budget);
    } else {
        // The season reads as the year, then the next year's last two digits, so a year ending in
        // 99 shows 00.
        snprintf(c->status_line, sizeof c->status_line, "SEASON %d/%02d KICKOFF!", c->year,
                 (c->year + 1) % 100);
        snprintf(c->status_line2, sizeof c->status_line2, "BUDGET: $%dK  %s", c->budget,
                 zv_career_manager_title(c->reputation));
    }
}
