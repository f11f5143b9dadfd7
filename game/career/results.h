// results.h -- quick resolution of the managed club's fixture, the standings of any league and
// the continental cups' fields and names.
#pragma once
#include <cstdint>

struct zv_career;
struct zv_world;
struct zv_presser;
struct zv_league_row;

// Resolves and applies the next fixture without playing it; with a press record, returns the
// press builder's result, else 0.
int zv_career_quick_sim(zv_career* c, zv_world* w, zv_presser* press);
int zv_career_quick_sim_quiet(zv_career* c, zv_world* w);
// The league's standings, sorted: the live table for the career league, else a season played
// by quick results from fixed seeds (all of it with full_season set, else the rounds so far).
int zv_standings_sorted(const zv_career* c, const zv_world* w, int league, int full_season,
                        zv_league_row* out, int max_rows);
// The same for clubs the caller has listed already (index order, at most 32 used); never the
// live table.
int zv_standings_of_clubs(const zv_career* c, const zv_world* w, int league, int full_season,
                          const int32_t* clubs, int count, zv_league_row* out);
// One match in a club's row: goals both ways, three points for a win, one for a draw.
void zv_league_row_add(zv_league_row* r, int goals_for, int goals_against);
int zv_league_table_build(const zv_career* c, const zv_world* w, int league, zv_league_row* out,
                          int max_rows);
// The clubs still in that confederation's cup; `round` (may be null) gets the rounds played.
int zv_cont_cup_field(const zv_career* c, const zv_world* w, int confed, int32_t* out,
                      int32_t* round, int max_entries);
const char* zv_cont_cup_name(int confed);
// A cup round as the screens name it: 0 the round of 16, then the quarter and semi-finals;
// any later round is the final.
const char* zv_cont_cup_round_name(int round);
