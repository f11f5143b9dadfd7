// aftermatch.cpp -- the one place a career fixture's result changes the career: money,
// standing, totals and records, the cup bracket and the league round with the other results,
// the lists on their rhythm, news, date, the next fixture and the season's end.
#include "game/career/aftermatch.h"

#include <cstdio>
#include <cstring>

#include "game/career/career.h"
#include "game/career/market.h"
#include "game/career/matchday.h"
#include "game/career/results.h"
#include "game/career/schedule.h"
#include "game/sim/quick.h"
#include "game/world/world.h"

static int clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Clamps table_size into 0..ZV_CAREER_TABLE_ROWS, so a corrupt count never indexes outside the
// table.
static int rows_of(const zv_career* c)
{
    return clamp(c->table_size, 0, ZV_CAREER_TABLE_ROWS);
}

// A linear search by club number. It returns null for a negative club or for a club with no row.
static zv_league_row* row_of(zv_career* c, int club)
{
    if (club < 0)
        return nullptr;
    for (int i = 0; i < rows_of(c); i++)
        if (c->table[i].club == club)
            return &c->table[i];
    return nullptr;
}

// Each side's row is fed its own goals first. A club with no row in the table is skipped, so only
// clubs in the table are affected.
void zv_league_record_result(zv_career* c, int home_club, int away_club, int home_goals,
                             int away_goals)
{
    if (!c)
        return;
    zv_league_row* h = row_of(c, home_club);
    zv_league_row* a = row_of(c, away_club);
    if (h)
        zv_league_row_add(h, home_goals, away_goals);
    if (a)
        zv_league_row_add(a, away_goals, home_goals);
}

// The 1-based index of the managed club in the current order of the table. It returns 1 when there
// is no career or the club has no row.
int zv_career_league_position(const zv_career* c)
{
    if (!c)
        return 1;
    for (int i = 0; i < rows_of(c); i++)
        if (c->table[i].club == c->club)
            return i + 1;
    return 1;
}

// An exchange sort into descending order by points, then goal difference, then goals for. For
// example, at 10 points each, a row at +5 moves above a row at +3. Rows tied on all three keys
// keep whatever order the swaps leave.
static void sort_table(zv_career* c)
{
    int n = rows_of(c);
    for (int i = 0; i < n - 1; i++)
        for (int j = i + 1; j < n; j++) {
            const zv_league_row* a = &c->table[i];
            const zv_league_row* b = &c->table[j];
            int da = a->goals_for - a->goals_against;
            int db = b->goals_for - b->goals_against;
            if (b->points > a->points || (b->points == a->points && db > da) ||
                (b->points == a->points && db == da && b->goals_for > a->goals_for)) {
                zv_league_row t = c->table[i];
                c->table[i] = c->table[j];
                c->table[j] = t;
            }
        }
}

// Writes at most one record per season, guarded by season_recorded, and nothing once the history
// is full. The numbers are narrowed into small fields, and the names are cut to 3 or 19
// characters.
void zv_career_history_add(zv_career* c, const zv_world* w, int position)
{
    if (!c || !w || c->season_recorded || c->history_count >= ZV_CAREER_SEASONS)
        return;
    if (c->history_count < 0)
        c->history_count = 0;
    zv_season_record* h = &c->history[c->history_count];
    memset(h, 0, sizeof *h);
    const zv_league* l = zv_world_league(w, c->league);
    const zv_club* own = zv_world_club(w, c->club);
    const zv_league_row* row = row_of(c, c->club);
    h->year = (uint16_t)c->year;
    h->season = (uint8_t)c->season;
    h->position = (uint8_t)position;
    h->table_size = (uint8_t)c->table_size;
    h->tier = (uint8_t)(l ? l->tier : 1);
    h->promotion = (int8_t)c->promotion;
    h->champion = (uint8_t)c->champion;
    h->cup_won = (uint8_t)c->cup_won;
    if (row) {
        h->won = (uint8_t)row->won;
        h->drawn = (uint8_t)row->drawn;
        h->lost = (uint8_t)row->lost;
        h->goals_for = (uint16_t)row->goals_for;
        h->goals_against = (uint16_t)row->goals_against;
        h->points = (uint16_t)row->points;
    }
    h->reputation = (uint8_t)c->reputation;
    if (own) {
        snprintf(h->club_code, sizeof h->club_code, "%.3s", own->abbr);
        snprintf(h->club_name, sizeof h->club_name, "%.19s", own->name);
    }
    if (l)
        snprintf(h->league_name, sizeof h->league_name, "%.19s", l->name);
    c->history_count++;
    // The best points, wins and goals change only when the club has a table row.
    if (row) {
        if (row->points > c->best_points) {
            c->best_points = row->points;
            c->best_points_year = c->year;
        }
        if (row->won > c->best_wins)
            c->best_wins = row->won;
        if (row->goals_for > c->best_goals)
            c->best_goals = row->goals_for;
    }
    if (position > 0 && position < c->best_position)
        c->best_position = position;
    if (c->reputation > c->best_reputation)
        c->best_reputation = c->reputation;
    c->season_recorded = 1;
}

// One cup round: every tie of the bracket decided, the winners packed to the front.
static void cup_round_played(zv_career* c, const zv_world* w, int through)
{
    // The number of clubs still in the bracket halves with each round, since it is ZV_CUP_CLUBS
    // shifted right by cup_round.
    int a = ZV_CUP_CLUBS >> c->cup_round;
    // The managed club's tie is found first, so the played match decides it rather than a
    // simulation.
    int own_pair = -1;
    for (int i = 0; i + 1 < a && own_pair < 0; i += 2) {
        int first = c->cup_bracket[i];
        int second = c->cup_bracket[i + 1];
        if (first != second && (first == c->club || second == c->club))
            own_pair = i;
    }
    int32_t winners[ZV_CUP_CLUBS / 2];
    for (int i = 0; i + 1 < a; i += 2) {
        int first = c->cup_bracket[i];
        int second = c->cup_bracket[i + 1];
        int winner;
        if (i == own_pair) {
            // When through is 0, the winner is set to next_opponent, the club the managed side
            // just faced.
            winner = through ? c->club : c->next_opponent;
        } else if (first == second) {
            winner = first; // only a tiny world draws a club twice: it goes through unplayed
        } else if (first == c->club || second == c->club) {
            winner = first == c->club ? second : first; // the managed club plays one tie a round
        } else {
            // Each simulated tie draws from the career's random stream, and a level score draws
            // once more for a coin toss. The number of calls therefore depends on how many ties
            // are level.
            int32_t res[5];
            zv_sim_quick_result(zv_world_club(w, first), zv_world_club(w, second),
                                zv_career_rand(c), res);
            if (res[0] > res[1])
                winner = first;
            else if (res[1] > res[0])
                winner = second;
            else
                winner = (zv_career_rand(c) & 1u) ? first : second;
        }
        // Winners are packed in tie order, so pair i feeds slot i/2 of the next round.
        winners[i / 2] = winner;
    }
    for (int i = 0; i < a / 2; i++)
        c->cup_bracket[i] = winners[i];
    c->cup_round++;
}

// The other fixtures of the league round, the managed club's own with the match's score.
static void league_round_played(zv_career* c, const zv_world* w, int home_goals, int away_goals)
{
    int32_t home[16], away[16];
    // Pairings come from rounds_played before it is incremented, which is why
    // zv_career_after_match increments it only after this call.
    int n = zv_round_robin_pairings(c, c->rounds_played, home, away);
    for (int p = 0; p < n; p++) {
        // The managed club's fixture takes the real score, in the same home and away order as the
        // pairings.
        if (home[p] == c->club || away[p] == c->club) {
            zv_league_record_result(c, home[p], away[p], home_goals, away_goals);
            continue;
        }
        // A pairing with a negative side records no result.
        if (home[p] < 0 || away[p] < 0)
            continue;
        int32_t res[5];
        zv_sim_quick_result(zv_world_club(w, home[p]), zv_world_club(w, away[p]),
                            zv_career_rand(c), res);
        zv_league_record_result(c, home[p], away[p], res[0], res[1]);
    }
    // Sorted once, after every result of the round is in.
    sort_table(c);
}

// Places the roll-over will exchange with the tier above or below: none when that league pairs
// with another league of this tier, as the roll-over moves clubs only between a league and the
// first league of the neighbouring tier.
static int places_exchanged(const zv_world* w, int league, int upward)
{
    int other = zv_league_adjacent(w, league, upward ? -1 : 1);
    // The link must hold both ways: the other league's neighbour in the reverse direction must be
    // this league.
    if (other < 0 || zv_league_adjacent(w, other, upward ? 1 : -1) != league)
        return 0;
    return zv_league_exchange_places(w, league, upward);
}

static void season_end(zv_career* c, const zv_world* w)
{
    int n = c->table_size;
    int p = zv_career_league_position(c);
    // The prize rises 850 per place from the bottom. For example, third in a 20-club table earns
    // 850 * 18 = 15300.
    int prize = 850 * (n - p + 1);
    int up = places_exchanged(w, c->league, 1);
    int down = places_exchanged(w, c->league, 0);
    c->final_position = p;
    c->champion = p == 1;
    c->promotion = 0;
    memset(c->next_league_name, 0, sizeof c->next_league_name);
    if (p == 1) {
        c->league_titles++;
        prize += 10000;
        // Clamping before adding caps reputation at 99 and fans at 100. The promotion branch uses
        // 94 + 5 and 88 + 12 to reach the same caps.
        c->reputation = (c->reputation < 92 ? c->reputation : 92) + 7;
        c->fans = (c->fans < 84 ? c->fans : 84) + 16;
    }
    // A champion that is also promoted collects both bonuses.
    if (up > 0 && p <= up) {
        c->promotion = 1;
        c->promotions++;
        prize += 4000;
        c->reputation = (c->reputation < 94 ? c->reputation : 94) + 5;
        c->fans = (c->fans < 88 ? c->fans : 88) + 12;
        const zv_league* l = zv_world_league(w, zv_league_adjacent(w, c->league, -1));
        if (l)
            snprintf(c->next_league_name, sizeof c->next_league_name, "%.31s", l->name);
    }
    // Relegation is checked last, so where the ranges overlap it overrides promotion. Its floors
    // are 25 reputation and 10 fans.
    if (down > 0 && p > n - down) {
        c->promotion = -1;
        c->relegations++;
        c->reputation = (c->reputation > 29 ? c->reputation : 29) - 4;
        c->fans = (c->fans > 25 ? c->fans : 25) - 15;
        const zv_league* l = zv_world_league(w, zv_league_adjacent(w, c->league, 1));
        if (l)
            snprintf(c->next_league_name, sizeof c->next_league_name, "%.31s", l->name);
    }
    zv_career_calc_attendance(c);
    c->season_prize = prize;
    c->budget += prize;
    // Attendance and the prize are settled before the season is recorded.
    zv_career_history_add(c, w, p);
}

void zv_career_after_match(zv_career* c, zv_world* w, int home_goals, int away_goals,
                           int home_shootout, int away_shootout)
{
    if (!c || !w)
        return;
    int home = c->next_at_home != 0;
    // Converts the home and away score into the managed club's view.
    int g = home ? home_goals : away_goals;
    int o = home ? away_goals : home_goals;
    int sf = home ? home_shootout : away_shootout;
    int sa = home ? away_shootout : home_shootout;
    int d = g - o;
    // The shootout counts only when the goals are level; a level shootout leaves neither a win nor
    // a loss, so it counts as a draw.
    int win = g > o || (g == o && sf > sa);
    int loss = g < o || (g == o && sa > sf);
    const zv_club* own = zv_world_club(w, c->club);
    const zv_club* opp = zv_world_club(w, c->next_opponent);
    const char* opp_name = opp ? opp->name : "OPPONENT";
    int u = own ? own->rating : 70;
    int v = opp ? opp->rating : 70;

    c->matches++;
    c->goals_for += g;
    c->goals_against += o;

    if (home) {
        // For example, a rating of 70 gives a base of 390, or 487 in the cup. With attendance 40
        // that makes 15600, above 12000, so the gate is 156.
        int b = u <= 55 ? 180 : 14 * u - 590;
        if (c->next_is_cup)
            b = b * 5 / 4;
        int gate;
        if (c->attendance <= 0)
            gate = b * 70 / 100;
        else if (c->attendance * b < 12000)
            gate = 120;
        else
            gate = c->attendance * b / 100;
        c->last_gate = gate;
        c->budget += gate;
    }

    int fan_change = 0;
    if (win) {
        c->wins++;
        c->win_streak++;
        if (c->win_streak > c->best_win_streak)
            c->best_win_streak = c->win_streak;
        // A shootout win has a margin of 0, so it never replaces a recorded margin.
        if (d > c->biggest_win_margin ||
            (d == c->biggest_win_margin && d > 0 && !c->biggest_win_text[0])) {
            c->biggest_win_margin = d;
            snprintf(c->biggest_win_text, sizeof c->biggest_win_text, "%d-%d vs %.14s (%d)", g, o,
                     opp_name, c->year);
        }
        c->budget += home ? 160 : 280;
        // The reputation gain stops at 99; from 98, +2 gives 100, which is cut back to 99.
        if (c->reputation <= 98)
            c->reputation += 2;
        if (c->reputation > 99)
            c->reputation = 99;
        c->board += 4;
        fan_change = home ? (d <= 2 ? 6 : 9) : (d <= 2 ? 5 : 8);
        if (u + 4 < v)
            fan_change += 3;
    } else if (!loss) {
        c->draws++;
        c->win_streak = 0;
        c->budget += home ? 70 : 120;
        if (c->reputation <= 59)
            c->reputation++;
        c->board += 1;
        // An underdog or away draw gains one fan point; a home favourite's draw costs nothing, or
        // 2 when expectation is 70 or more.
        if (u + 4 < v || !home)
            fan_change = 1;
        else
            fan_change = c->expectation < 70 ? 0 : -2;
    } else {
        c->losses++;
        c->win_streak = 0;
        if (c->reputation > 25)
            c->reputation--;
        c->board -= 4;
        if (home)
            fan_change = d >= -2 ? -7 : -10;
        else
            fan_change = d >= -2 ? -5 : -8;
        // An away loss to a side rated more than 7 above softens the fan loss by 2.
        if (!home && v > u + 7)
            fan_change += 2;
    }

    c->fans += fan_change;
    // Fans are kept within 5..100 before the unrest checks that read them.
    if (c->fans <= 4)
        c->fans = 5;
    if (c->fans > 100)
        c->fans = 100;
    if (c->fans <= 29 && !win) {
        c->board -= 3;
        c->unrest++;
    }
    if (c->fans >= 85 && win)
        c->board++;

    if (c->reputation > c->best_reputation)
        c->best_reputation = c->reputation;
    // A running cost of 160 per match, with the budget floored at 0.
    c->budget -= 160;
    if (c->budget < 0)
        c->budget = 0;
    c->board = clamp(c->board, 10, 100);
    zv_career_calc_attendance(c);

    int was_cup = c->next_is_cup != 0;
    // Only cup rounds 0..3 are processed. A cup fixture outside that range changes neither the
    // bracket nor the league.
    if (was_cup && c->cup_round >= 0 && c->cup_round <= 3) {
        // A draw with no shootout winner goes through on a coin toss from the career's random
        // stream.
        int through = win ? 1 : (loss ? 0 : (int)(zv_career_rand(c) & 1u));
        cup_round_played(c, w, through);
        const char* cup = zv_cont_cup_name(c->confed);
        // cup_round reaches 4 only after a won tie in round 3, the final.
        if (through && c->cup_round == 4) {
            c->in_cup = 0;
            c->cup_titles++;
            c->cup_won = 1;
            c->budget += 15000;
            c->reputation = (c->reputation < 91 ? c->reputation : 91) + 8;
            c->fans = (c->fans < 85 ? c->fans : 85) + 15;
            snprintf(c->status_line, sizeof c->status_line, "CHAMPIONS! BEAT %.16s %d-%d",
                     opp_name, g, o);
            snprintf(c->status_line2, sizeof c->status_line2, "WON %s (+$15000K)", cup);
        } else if (through) {
            c->budget += 1800;
            c->fans = (c->fans < 97 ? c->fans : 97) + 3;
            snprintf(c->status_line, sizeof c->status_line, "CUP WIN vs %.18s (%d-%d)", opp_name,
                     g, o);
            snprintf(c->status_line2, sizeof c->status_line2, "ADVANCED IN %s!", cup);
        } else {
            c->in_cup = 0;
            c->fans = (c->fans > 10 ? c->fans : 10) - 5;
            snprintf(c->status_line, sizeof c->status_line, "CUP EXIT vs %.18s (%d-%d)", opp_name,
                     g, o);
            snprintf(c->status_line2, sizeof c->status_line2, "ELIMINATED FROM %s", cup);
        }
    } else if (!was_cup) {
        league_round_played(c, w, home_goals, away_goals);
        c->rounds_played++;
        snprintf(c->status_line, sizeof c->status_line, "RD %d: %.3s %d-%d %.16s",
                 c->rounds_played, own ? own->abbr : "", g, o, opp_name);
        snprintf(c->status_line2, sizeof c->status_line2, "POS:#%d  $%dK  %s (%d)",
                 zv_career_league_position(c), c->budget,
                 zv_career_manager_title(c->reputation), c->reputation);
        // The market refreshes every fourth league round and job offers every fifth; each needs at
        // least two clubs in the world.
        if (c->rounds_played % 4 == 0) {
            c->market_count = 0;
            if (w->n_clubs > 1)
                zv_market_generate(c, w);
        }
        if (c->rounds_played % 5 == 0) {
            c->offer_count = 0;
            if (w->n_clubs > 1)
                zv_job_offers_generate(c, w);
        }
    }

    zv_career_calc_attendance(c);
    zv_career_news(c, ZV_NEWS_MATCH, c->status_line);
    // Cup fixtures move the date on by 4 days, league fixtures by 7.
    zv_date_add_days(&c->date_year, &c->date_month, &c->date_day, was_cup ? 4 : 7);
    // Attendance is recomputed again once the next fixture is chosen.
    zv_career_next_fixture(c);
    zv_career_calc_attendance(c);

    // Once per season: a call after the season's end must not pay the prize again.
    if (c->rounds_played >= c->rounds_total && !c->next_is_cup && !c->season_recorded)
        season_end(c, w);
}
