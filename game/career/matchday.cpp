// matchday.cpp -- everything around a career match but its result: the fixture's conditions,
// the expected attendance, setting the live match up, handing it back, the squads' fitness,
// injuries and cards afterwards, the rest of the league's wear and the squad tools.
#include "game/career/matchday.h"

#include <cstdio>
#include <cstring>

#include "game/career/aftermatch.h"
#include "game/career/career.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Rolls the next fixture's weather and kick-off time and stores them on the career. The seed mixes
// the date, the round, the opponent and the club, so the same fixture state always gives the same
// roll. The values left in the three locals after zv_sim_roll_conditions are what get stored.
void zv_fixture_weather(zv_career* c)
{
    if (!c)
        return;
    // Kind 2 is a league game. A cup game is 3 up to round 2 and 4 from round 3 on.
    int kind = 2;
    if (c->next_is_cup)
        kind = c->cup_round > 2 ? 4 : 3;
    // The arithmetic is unsigned, so a large year or round count wraps instead of overflowing.
    uint32_t seed = (uint32_t)c->year * 997u + (uint32_t)c->date_month * 131u +
                    (uint32_t)c->date_day * 37u + (uint32_t)c->rounds_played * 53u +
                    (uint32_t)c->next_opponent * 17u + (uint32_t)c->club * 11u;
    // A month outside 1..12 is rolled as month 8.
    int month = c->date_month >= 1 && c->date_month <= 12 ? c->date_month : 8;
    int weather = 0, hour = 15, minute = 0;
    zv_sim_roll_conditions(c->confed, month, c->next_is_cup, kind, seed, &weather, &hour, &minute);
    c->next_weather = (uint8_t)weather;
    c->next_hour = (uint8_t)hour;
    c->next_minute = (uint8_t)minute;
}

// Expected attendance percent, built up from the fans figure. Example: fans 70 gives 3920/100 =
// 39, a win streak of 3 adds 42 (81), first place adds 7 (88), a 19:00 kick-off adds 5 (93), and
// rain takes 3, for 90. The result is held to 35..100.
void zv_career_calc_attendance(zv_career* c)
{
    if (!c)
        return;
    int a = c->fans * 56 / 100;
    // A streak above 2 adds 42, exactly 2 adds 39, and anything lower, including 0, adds 36.
    a += c->win_streak > 2 ? 42 : (c->win_streak == 2 ? 39 : 36);
    int p = zv_career_league_position(c);
    if (p <= 2)
        a += 7;
    else if (p <= 5)
        a += 3;
    if (c->next_is_cup)
        a += 6;
    // Hours 18 and later add 5 and hours 1..13 take 4. Hour 0 and hours 14..17 leave the figure as
    // it is.
    int h = c->next_hour;
    if (h >= 18)
        a += 5;
    else if (h >= 1 && h <= 13)
        a -= 4;
    // Only one weather penalty applies. Heat costs 3 only before 17:00.
    if (c->next_weather == ZV_WEATHER_SNOW)
        a -= 6;
    else if (c->next_weather == ZV_WEATHER_RAIN)
        a -= 3;
    else if (c->next_weather == ZV_WEATHER_HOT && h < 17)
        a -= 3;
    c->attendance = clamp(a, 35, 100);
}

// Competition level of the next fixture (0..3) and its TV caption.
static int fixture_level(const zv_career* c, const zv_world* w, const char** caption)
{
    *caption = "LEAGUE TV";
    // Cup rounds up to 2 are level 1 ("CUP LIVE"). Any later round is captioned as the final:
    // level 3 when the career league is tier 1 or cannot be found, otherwise level 2.
    if (c->next_is_cup) {
        if (c->cup_round <= 2) {
            *caption = "CUP LIVE";
            return 1;
        }
        *caption = "CUP FINAL";
        const zv_league* l = zv_world_league(w, c->league);
        return !l || l->tier == 1 ? 3 : 2;
    }
    int p = zv_career_league_position(c);
    // In the last two league rounds, a side in the top two gets level 2, still under the "LEAGUE
    // TV" caption.
    if (c->rounds_played >= c->rounds_total - 1 && p <= 2)
        return 2;
    const zv_club* own = zv_world_club(w, c->club);
    const zv_club* opp = zv_world_club(w, c->next_opponent);
    // A club that cannot be found counts as rated 70.
    int u = own ? own->rating : 70;
    int v = opp ? opp->rating : 70;
    // Ratings within 3 of each other, with the side 4th or better, make a level-1 game. Example:
    // 80 against 78 in 3rd place gives 1, but 80 against 76 gives 0.
    if (u - v <= 3 && v - u <= 3 && p <= 4)
        return 1;
    return 0;
}

// Same level as the set-up uses; the caption is discarded.
int zv_career_fixture_level(const zv_career* c, const zv_world* w)
{
    const char* caption;
    return fixture_level(c, w, &caption);
}

// Does nothing without a valid opponent index or when either club is missing. The home side always
// goes first to zv_sim_init, so in an away game the managed club's formation and control flag are
// the second arguments. The managed side's control flag is 1 only in mode 1, and the opponent
// always gets 2.
void zv_career_setup_fixture(zv_career* c, const zv_world* w, zv_match* m)
{
    if (!c || !w || !m || c->next_opponent < 0)
        return;
    const zv_club* own = zv_world_club(w, c->club);
    const zv_club* opp = zv_world_club(w, c->next_opponent);
    if (!own || !opp)
        return;
    int control = c->mode == 1 ? 1 : 0;
    int opp_formation = zv_club_formation(opp);
    if (c->next_at_home)
        zv_sim_init(m, w, c->club, c->next_opponent, c->formation, opp_formation, control, 2,
                    c->match_minutes, c->next_is_cup);
    else
        zv_sim_init(m, w, c->next_opponent, c->club, opp_formation, c->formation, 2, control,
                    c->match_minutes, c->next_is_cup);
    zv_sim_set_conditions(m, c->next_weather, c->next_hour, c->next_minute);
    m->carry_condition = 1;

    // Recomputed here from the stored next_hour and next_weather, so the conditions rolled by
    // zv_fixture_weather feed the figure.
    zv_career_calc_attendance(c);
    if (c->next_at_home) {
        m->attendance_pct = c->attendance;
        m->home_support = c->fans;
    } else {
        // An away crowd scales with the host's rating. Example: rating 80 gives 58 + 2320/71 = 58
        // + 32 = 90, and rating 22 gives 58. Ratings below 22 make the quotient negative, and the
        // clamp lifts the result back to 58.
        m->attendance_pct = clamp(58 + (40 * (opp->rating - 22)) / 71, 58, 98);
        m->home_support = 68;
    }
    const char* caption;
    // The caption is copied with snprintf, so a caption too long for tv_channel_text is cut.
    m->competition_level = fixture_level(c, w, &caption);
    snprintf(m->tv_channel_text, sizeof m->tv_channel_text, "%s", caption);
}

// Order matters. The fallout first writes fitness, injuries and cards into both squads. The result
// then goes in, with teams[0] passed as the first side. Last, the rest of the league gets its
// matchday, with both clubs of this match excluded so they are not worn twice. status_line2 is
// overwritten only when there were injuries or bans.
void zv_career_after_played_match(zv_career* c, zv_world* w, const zv_match* m)
{
    if (!c || !w || !m)
        return;
    int injuries = 0;
    int bans = 0;
    zv_match_apply_fallout(w, m, &injuries, &bans);
    zv_career_after_match(c, w, m->teams[0].goals, m->teams[1].goals, m->teams[0].shootout_goals,
                          m->teams[1].shootout_goals);
    zv_league_squads_matchday(c, w, m->teams[0].club, m->teams[1].club);
    if (injuries > 0 || bans > 0)
        snprintf(c->status_line2, sizeof c->status_line2,
                 "MEDICAL/DISC: %d INJURY  %d BAN (CHECK SQUAD)", injuries, bans);
}

// One player's fitness, injury and cards as he left the match.
static void write_back(zv_player* p, int fitness, int injury_weeks, int red_kind, int yellows,
                       int* injuries, int* bans)
{
    // Fitness is stored as 15..100 and an injury as at most 8 weeks. A new injury replaces any old
    // one, and only injuries of more than 0 weeks are counted.
    p->fitness = (uint8_t)clamp(fitness, 15, 100);
    if (injury_weeks > 0) {
        p->injury = (uint8_t)(injury_weeks > 8 ? 8 : injury_weeks);
        (*injuries)++;
    }
    // A red of kind 2 bans for 3 matches if a ban is already running, otherwise 2. Kind 1 adds one
    // to the running ban capped at 2, so 0 becomes 1, 1 becomes 2, and 2 or more becomes 3.
    // Yellows in a match with a red are not added to the tally.
    int old = p->suspension;
    if (red_kind == 2) {
        p->suspension = (uint8_t)(old > 0 ? 3 : 2);
        (*bans)++;
    } else if (red_kind == 1) {
        p->suspension = (uint8_t)((old < 2 ? old : 2) + 1);
        (*bans)++;
    } else if (yellows > 0) {
        int total = p->yellows + yellows;
        // The fifth yellow clears the tally and bans as a kind-1 red does. Example: 4 held plus 1
        // makes 5, so a ban follows.
        if (total > 4) {
            p->yellows = 0;
            p->suspension = (uint8_t)((old < 2 ? old : 2) + 1);
            (*bans)++;
        } else {
            p->yellows = (uint8_t)total;
        }
    }
}

// Both output counts cover both teams, and they are written as 0 when w or m is null. A player who
// took part is marked in played, so he is not treated as rested in the recovery pass below.
void zv_match_apply_fallout(zv_world* w, const zv_match* m, int* injuries, int* bans)
{
    int inj = 0;
    int ban = 0;
    if (w && m) {
        for (int t = 0; t < 2; t++) {
            const zv_team* team = &m->teams[t];
            zv_club* club = zv_world_club(w, team->club);
            if (!club)
                continue;
            uint8_t played[SQUAD_SIZE] = {};
            for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
                const zv_match_player* mp = &team->players[i];
                // Entries with no valid squad slot are skipped.
                if (mp->squad_slot >= SQUAD_SIZE)
                    continue;
                played[mp->squad_slot] = 1;
                // Match condition is a fraction turned into a rounded percent. Example: 0.834
                // gives 83.9, stored as 83.
                write_back(&club->players[mp->squad_slot], (int)(mp->condition * 100.0f + 0.5f),
                           mp->injury_weeks, mp->red_kind, mp->yellow_cards, &inj, &ban);
            }
            // bench_count is capped at ZV_BENCH_SIZE, and only entries marked used are written
            // back.
            int bench = team->bench_count < ZV_BENCH_SIZE ? team->bench_count : ZV_BENCH_SIZE;
            for (int k = 0; k < bench; k++) {
                int slot = team->bench_off_club_slot[k];
                if (!team->bench_used[k] || slot >= SQUAD_SIZE)
                    continue;
                played[slot] = 1;
                write_back(&club->players[slot], team->bench_off_fitness[k],
                           team->bench_off_injury_weeks[k], team->bench_off_red[k],
                           team->bench_off_yellows[k], &inj, &ban);
            }
            // Every squad member then recovers. Those who played gain 22 and do not work off any
            // ban or injury this matchday. Those who did not play work off one match of each and
            // gain 28. Both reach 100 once past 78 or 72. Example: fitness 60 after playing
            // becomes 82.
            for (int s = 0; s < SQUAD_SIZE; s++) {
                zv_player* p = &club->players[s];
                if (played[s]) {
                    p->fitness = (uint8_t)(p->fitness > 78 ? 100 : p->fitness + 22);
                } else {
                    if (p->suspension > 0)
                        p->suspension--;
                    if (p->injury > 0)
                        p->injury--;
                    p->fitness = (uint8_t)(p->fitness > 72 ? 100 : p->fitness + 28);
                }
            }
        }
    }
    if (injuries)
        *injuries = inj;
    if (bans)
        *bans = ban;
}

void zv_league_squads_matchday(zv_career* c, zv_world* w, int exclude_a, int exclude_b)
{
    if (!c || !w)
        return;
    // The row count is kept within 0..ZV_CAREER_TABLE_ROWS, so a bad table_size cannot read past
    // the table.
    int rows = clamp(c->table_size, 0, ZV_CAREER_TABLE_ROWS);
    for (int r = 0; r < rows; r++) {
        int ci = c->table[r].club;
        zv_club* club = zv_world_club(w, ci);
        if (!club || ci == exclude_a || ci == exclude_b)
            continue;
        for (int s = 0; s < SQUAD_SIZE; s++) {
            zv_player* p = &club->players[s];
            // Injured or suspended players miss the round, work off a match of each, and gain 26.
            if (p->injury > 0) {
                if (p->suspension > 0)
                    p->suspension--;
                p->injury--;
                p->fitness = (uint8_t)(p->fitness > 74 ? 100 : p->fitness + 26);
            } else if (p->suspension > 0) {
                p->suspension--;
                p->fitness = (uint8_t)(p->fitness > 74 ? 100 : p->fitness + 26);
            } else if (s >= FORMATION_SLOTS) {
                p->fitness = (uint8_t)(p->fitness > 72 ? 100 : p->fitness + 28);
            } else {
                // Fit starters play a simulated match. The goalkeeper in slot 0 loses 5 and every
                // other starter 16..28, then 18 comes back, held to 40..100. Example: fitness 90
                // with x % 13 = 4 drains 20, for 90 - 20 + 18 = 88. Each outfield starter takes
                // three random draws, so the random sequence depends on how many players are
                // available.
                uint32_t x = zv_career_rand(c);
                int drain = s == 0 ? 5 : 16 + (int)(x % 13u);
                int fitness = clamp(p->fitness - drain + 18, 40, 100);
                p->fitness = (uint8_t)fitness;
                int t = p->temperament >= 1 && p->temperament <= 7 ? p->temperament : 4;
                uint32_t x2 = zv_career_rand(c);
                // The booking chance is 2t + 4 percent, which is 12% at the default temperament of
                // 4. Of those bookings, 6 in 100 are straight two-match bans and the rest are
                // yellows, with the fifth yellow giving a one-match ban. Slot 0 is never booked.
                if (s != 0 && x2 % 100u < (uint32_t)(2 * t + 4)) {
                    if ((x2 >> 8) % 100u <= 5) {
                        p->suspension = 2;
                    } else if (++p->yellows > 4) {
                        p->yellows = 0;
                        p->suspension = 1;
                    }
                }
                uint32_t x3 = zv_career_rand(c);
                // Injury odds are 14 in 1000 at fitness 70 or above and 35 in 1000 below, using
                // the fitness after this match. The injury lasts 1..4 weeks. Slot 0 is never
                // injured here.
                uint32_t limit = fitness >= 70 ? 14u : 35u;
                if (s != 0 && x3 % 1000u < limit)
                    p->injury = (uint8_t)(1 + ((x3 >> 10) & 3u));
            }
        }
    }
}

// The swap itself once the slots are known to be valid; 0 when the goalkeeper rule refuses it.
static int swap_slots(zv_career* c, zv_club* club, int a, int b)
{
    // Refuses any swap that would put a non-goalkeeper into slot 0; the status lines are written
    // only then. Whole player records are swapped, and the shirt numbers are then reset to slot +
    // 1, so a shirt stays with its slot and not with its player.
    zv_player* pa = &club->players[a];
    zv_player* pb = &club->players[b];
    if ((b == 0 && pa->position != POS_GOALKEEPER) || (a == 0 && pb->position != POS_GOALKEEPER)) {
        snprintf(c->status_line, sizeof c->status_line, "SLOT #1 IS RESERVED FOR GOALKEEPERS!");
        snprintf(c->status_line2, sizeof c->status_line2, "SIGN OR SWAP A GK INTO SLOT #1");
        return 0;
    }
    zv_player t = *pa;
    *pa = *pb;
    *pb = t;
    pa->shirt = (uint8_t)(a + 1);
    pb->shirt = (uint8_t)(b + 1);
    return 1;
}

// Out-of-range or equal slots are ignored without a message, and the result of the swap is not
// passed on.
void zv_squad_swap_slots(zv_career* c, zv_world* w, int slot_a, int slot_b)
{
    if (!c || !w)
        return;
    zv_club* club = zv_world_club(w, c->club);
    if (!club || slot_a < 0 || slot_a >= SQUAD_SIZE || slot_b < 0 || slot_b >= SQUAD_SIZE ||
        slot_a == slot_b)
        return;
    swap_slots(c, club, slot_a, slot_b);
}

// Each formation slot whose player is injured, suspended or below fitness 72 looks for the best
// available player in the bench slots. Slot 0 takes only goalkeepers and the other slots only
// outfield players. Swaps happen as the loop goes, so a starter moved to the bench can be a
// candidate for a later slot if he is available.
void zv_squad_auto_rotate(zv_career* c, zv_world* w)
{
    if (!c || !w)
        return;
    zv_club* club = zv_world_club(w, c->club);
    if (!club)
        return;
    int replaced = 0;
    for (int j = 0; j < FORMATION_SLOTS; j++) {
        const zv_player* st = &club->players[j];
        int injured = st->injury > 0;
        int suspended = st->suspension > 0;
        if (!injured && !suspended && st->fitness >= 72)
            continue;
        int best = -1;
        int best_score = 0;
        for (int k = FORMATION_SLOTS; k < SQUAD_SIZE; k++) {
            const zv_player* cand = &club->players[k];
            if (cand->injury > 0 || cand->suspension > 0)
                continue;
            if ((j == 0) != (cand->position == POS_GOALKEEPER))
                continue;
            // A starter who is only tired is replaced only by someone more than 8 points fresher.
            // Example: starter at 65 needs at least 74.
            if (!injured && !suspended && cand->fitness <= st->fitness + 8)
                continue;
            // For slot 0 the +30 and +50 are the same for every candidate, so goalkeepers rank by
            // fitness alone. An outfield candidate playing the starter's position gains 80 against
            // 30, so a same-position 75 (155) beats a different-position 95 (125).
            int score;
            if (j == 0)
                score = cand->fitness + 30 + (st->position == POS_GOALKEEPER ? 50 : 0);
            else
                score = cand->fitness + (cand->position == st->position ? 80 : 30);
            // The strict comparison keeps the earliest bench slot on a tie.
            if (best < 0 || score > best_score) {
                best = k;
                best_score = score;
            }
        }
        if (best >= 0 && swap_slots(c, club, j, best))
            replaced++;
    }
    // When nothing changed, only status_line is written and status_line2 keeps its old text.
    if (replaced > 0) {
        snprintf(c->status_line, sizeof c->status_line, "AUTO-ROTATED %d TIRED/OUT STARTER%s!",
                 replaced, replaced == 1 ? "" : "S");
        snprintf(c->status_line2, sizeof c->status_line2, "FRESHEST FIT STARTING XI SELECTED");
    } else {
        snprintf(c->status_line, sizeof c->status_line, "STARTING XI ALREADY AT OPTIMAL FITNESS!");
    }
}

// Goalkeepers count as veterans above age 35 and everyone else above 33; null counts as not a
// veteran.
int zv_player_is_veteran(const zv_player* p)
{
    if (!p)
        return 0;
    return p->position == POS_GOALKEEPER ? p->age > 35 : p->age > 33;
}
