// matchday.h -- around a career match: fixture conditions, expected attendance, match set-up
// and hand-over, squad fallout, the other squads' matchday and the squad tools.
#pragma once

struct zv_career;
struct zv_world;
struct zv_match;
struct zv_player;

void zv_fixture_weather(zv_career* c);
void zv_career_calc_attendance(zv_career* c);
// Sets the live match record up for the next fixture.
void zv_career_setup_fixture(zv_career* c, const zv_world* w, zv_match* m);
// Applies a finished career match: squads, result, the league's other squads.
void zv_career_after_played_match(zv_career* c, zv_world* w, const zv_match* m);
// Writes a finished match's fitness, injuries and cards back into both squads; the counts go
// to the outputs that are given.
void zv_match_apply_fallout(zv_world* w, const zv_match* m, int* injuries, int* bans);
// One matchday of recovery and wear for the career league's clubs other than the two given.
void zv_league_squads_matchday(zv_career* c, zv_world* w, int exclude_a, int exclude_b);
// Swaps two squad slots (0..19) of the managed club.
void zv_squad_swap_slots(zv_career* c, zv_world* w, int slot_a, int slot_b);
// Replaces unavailable or tired starters from the bench.
void zv_squad_auto_rotate(zv_career* c, zv_world* w);
int zv_player_is_veteran(const zv_player* p);
// Competition level 0..3 of the next fixture (3 the final of a top-tier career).
int zv_career_fixture_level(const zv_career* c, const zv_world* w);
