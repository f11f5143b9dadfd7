// schedule.cpp -- a career season's layout: the career league and its round-robin rotation,
// the sixteen-club continental cup draw and the rounds after which its ties fall, and the next
// fixture before every matchday.
#include "game/career/schedule.h"

#include <cstring>

#include "game/career/career.h"
#include "game/career/market.h"
#include "game/career/matchday.h"
#include "game/world/world.h"

// Cup draw scratch: one flag per club, set once the club is picked in a pass.
static uint8_t picked[MAX_CLUBS];

// Whether a club may be drawn in the given pass of the cup draw.
static int cup_eligible(const zv_world* w, const zv_career* c, int club, int pass, int tier,
                        int nation, int confed)
{
    // The managed club is never drawn, since it takes slot 0 of the bracket itself. Clubs without
    // a valid league or nation, and clubs of international nations, are never drawn either.
    if (club == c->club)
        return 0;
    const zv_league* l = zv_world_league(w, w->clubs[club].league);
    if (!l)
        return 0;
    const zv_nation* n = zv_world_nation(w, l->nation);
    if (!n || n->confed == CONFED_INTERNATIONAL)
        return 0;
    // Pass 0 stays close to home. From a top-tier league it takes top-tier clubs of the same
    // confederation, and from a lower tier it takes clubs of the same nation. Pass 1 widens to the
    // whole confederation, and pass 2 takes every other confederation.
    if (pass == 0)
        return tier == 1 ? l->tier == 1 && n->confed == confed : l->nation == nation;
    if (pass == 1)
        return n->confed == confed;
    return n->confed != confed;
}

static void cup_draw(zv_career* c, const zv_world* w)
{
    int tier = 1;
    int nation = 0;
    const zv_league* cl = zv_world_league(w, c->league);
    if (cl) {
        tier = cl->tier;
        nation = cl->nation;
    }
    int32_t picks[15];
    int k = 0;
    int n_clubs = zv_world_club_count(w);
    memset(picked, 0, (size_t)(n_clubs > 0 ? n_clubs : 0));
    // Passes run in turn until fifteen clubs are drawn; a later pass fills only what the earlier
    // ones left.
    for (int pass = 0; pass < 3 && k < 15; pass++) {
        int s = k;
        int need = 15 - s;
        uint32_t seen = 0;
        for (int i = 0; i < n_clubs; i++) {
            if (picked[i] || !cup_eligible(w, c, i, pass, tier, nation, c->confed))
                continue;
            seen++;
            // Reservoir sampling: the first eligible clubs fill the pass's free slots. After that,
            // the seen-th club replaces a random one of the need slots with chance need/seen, so
            // every eligible club of the pass is equally likely to be kept.
            if (k < 15) {
                picks[k++] = i;
                continue;
            }
            uint32_t j = zv_career_rand(c) % seen;
            if ((int)j < need)
                picks[s + j] = i;
        }
        // Clubs kept in this pass are marked so that later passes skip them.
        for (int i = s; i < k; i++)
            picked[picks[i]] = 1;
    }
    // Fisher-Yates shuffle, so bracket pairs follow neither club order nor pass.
    for (int i = k - 1; i >= 1; i--) {
        uint32_t j = zv_career_rand(c) % (uint32_t)(i + 1);
        int32_t t = picks[i];
        picks[i] = picks[j];
        picks[j] = t;
    }
    c->cup_bracket[0] = c->club;
    for (int i = 0; i < k; i++)
        c->cup_bracket[1 + i] = picks[i];
    // Too few clubs drawn: fill from the club indices after the managed club, never pairing a
    // club with itself and keeping the managed club out where the world allows.
    for (int m = k + 1; m < ZV_CUP_CLUBS; m++) {
        // Slot m starts its search at the club m places after the managed club. For odd m the
        // partner is the slot just before, as ties are consecutive pairs. The second search lets
        // the managed club in only when no other club fits.
        int entry = (int)(((uint32_t)c->club + (uint32_t)m) % (uint32_t)n_clubs);
        int partner = (m & 1) ? c->cup_bracket[m - 1] : -1;
        int pick = -1;
        for (int t = 0; t < n_clubs && pick < 0; t++) {
            int cand = (entry + t) % n_clubs;
            if (cand != c->club && cand != partner)
                pick = cand;
        }
        for (int t = 0; t < n_clubs && pick < 0; t++) {
            int cand = (entry + t) % n_clubs;
            if (cand != partner)
                pick = cand;
        }
        c->cup_bracket[m] = pick;
    }
}

void zv_career_new_season(zv_career* c, zv_world* w)
{
    if (!c || !w)
        return;
    const zv_club* own = zv_world_club(w, c->club);
    // When the managed club's league is not valid, the career falls back to league 0.
    c->league = own && zv_world_league(w, own->league) ? own->league : 0;
    const zv_league* l = zv_world_league(w, c->league);
    const zv_nation* nat = zv_world_nation(w, l ? l->nation : 0);
    c->confed = nat ? nat->confed : 0;

    int32_t list[32];
    int n = zv_world_clubs_in_league(w, c->league, list, 32);
    // An odd count drops its last club so every round pairs everyone: 19 clubs give 18. If the
    // managed club was dropped or is missing, it takes row 0 below in place of that row's club.
    if (n & 1)
        n--;
    int listed = n;
    // Fewer than two clubs still make a two-row table, with any empty row filled with -1.
    if (n < 2)
        n = 2;
    for (int i = listed; i < n; i++)
        list[i] = -1; // a row without a club: its fixtures are byes
    int found = 0;
    for (int i = 0; i < n; i++)
        if (list[i] == c->club)
            found = 1;
    if (!found)
        list[0] = c->club;

    c->table_size = n;
    c->rounds_played = 0;
    // A double round robin: 18 rows give 34 rounds, with each club meeting every other twice.
    c->rounds_total = 2 * n - 2;
    memset(c->table, 0, sizeof c->table);
    for (int i = 0; i < ZV_CAREER_TABLE_ROWS; i++) {
        c->table[i].club = i < n ? list[i] : -1;
        c->fixture_order[i] = i < n ? list[i] : -1;
    }

    c->date_year = c->year;
    c->date_month = 8;
    c->date_day = 15;
    c->scout_trips = 2;

    c->cup_round = 0;
    c->in_cup = 1;
    cup_draw(c, w);
    // Cup rounds fall at a quarter, a half and three quarters of the league rounds, and one round
    // before the end, counted over at least 8. For example, 34 rounds give weeks 8, 17, 25 and 33.
    int r = c->rounds_total > 8 ? c->rounds_total : 8;
    c->cup_weeks[0] = r / 4;
    c->cup_weeks[1] = r / 2;
    c->cup_weeks[2] = 3 * r / 4;
    c->cup_weeks[3] = r - 1;

    c->market_count = 0;
    if (w->n_clubs > 1)
        zv_market_generate(c, w);
    c->offer_count = 0;
    if (w->n_clubs > 1)
        zv_job_offers_generate(c, w);
    zv_youth_scout(c, w, 0);

    // The next fixture is found last, as it needs the table order, the bracket and the cup weeks
    // set above.
    zv_career_next_fixture(c);
}

int zv_round_robin_pairings(const zv_career* c, int round, int32_t home[16], int32_t away[16])
{
    if (!c || !home || !away)
        return 0;
    int n = c->table_size;
    if (n < 2 || n > ZV_CAREER_TABLE_ROWS || round < 0)
        return 0;
    // Circle method: row 0 stays fixed and the other n-1 rows rotate by r each round. From round
    // n-1 on, the same pairings repeat with h flipping who is at home. For n = 4, round 1 pairs
    // rows 0 and 1 with row 1 at home, and rows 2 and 3 with row 3 at home; round 4 reverses both.
    int m = n - 1;
    int h = round >= m ? 1 : 0;
    int r = round % m;
    int32_t a[ZV_CAREER_TABLE_ROWS];
    a[0] = c->fixture_order[0];
    for (int i = 0; i <= n - 2; i++)
        a[1 + i] = c->fixture_order[1 + (r + i) % m];
    for (int p = 0; p < n / 2; p++) {
        // The fixed row's pair alternates home by round; every other pair alternates by its
        // position.
        int first = p == 0 ? (r % 2 == h) : (p % 2 == h);
        home[p] = first ? a[p] : a[n - 1 - p];
        away[p] = first ? a[n - 1 - p] : a[p];
    }
    return n / 2;
}

// The managed club's league opponent in a round, -1 for a bye.
static int league_opponent(const zv_career* c, int round, int* at_home)
{
    int32_t home[16], away[16];
    // A pairing against a -1 row returns -1 as a bye. at_home is written only when the club is
    // found.
    int n = zv_round_robin_pairings(c, round, home, away);
    for (int p = 0; p < n; p++) {
        if (home[p] == c->club) {
            *at_home = 1;
            return away[p];
        }
        if (away[p] == c->club) {
            *at_home = 0;
            return home[p];
        }
    }
    return -1;
}

void zv_career_next_fixture(zv_career* c)
{
    if (!c)
        return;
    c->next_is_cup = 0;
    c->next_opponent = -1;
    c->next_at_home = 1;
    for (;;) {
        // A cup tie that falls due by the rounds played so far comes before the league round.
        if (c->in_cup && c->cup_round >= 0 && c->cup_round <= 3 &&
            c->cup_weeks[c->cup_round] <= c->rounds_played) {
            // Each cup round halves the field, and its ties are consecutive pairs of bracket
            // slots.
            int a = ZV_CUP_CLUBS >> c->cup_round;
            for (int i = 0; i + 1 < a; i += 2) {
                int first = c->cup_bracket[i];
                int second = c->cup_bracket[i + 1];
                // A slot paired with its own club is not a tie.
                if (first == second)
                    continue;
                if (first == c->club || second == c->club) {
                    c->next_is_cup = 1;
                    c->next_at_home = first == c->club;
                    c->next_opponent = first == c->club ? second : first;
                    zv_fixture_weather(c);
                    return;
                }
            }
        }
        // Once every round is played no fixture remains, and next_opponent stays -1.
        if (c->rounds_played >= c->rounds_total)
            return;
        int at_home = 1;
        int opponent = league_opponent(c, c->rounds_played, &at_home);
        // When no opponent is found, the round counts as played and the loop looks again, so a cup
        // tie that falls due is taken next.
        if (opponent >= 0) {
            c->next_opponent = opponent;
            c->next_at_home = at_home;
            zv_fixture_weather(c);
            return;
        }
        // A round against a row without a club is a bye.
        c->rounds_played++;
    }
}
