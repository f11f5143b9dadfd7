// schedule.h -- laying out a career season: the career league and its round-robin, the
// continental cup draw and its weeks, and the next fixture.
#pragma once
#include <cstdint>

struct zv_career;
struct zv_world;

// Career league, fixtures, cup draw, date, market, offers, prospects and the first fixture.
void zv_career_new_season(zv_career* c, zv_world* w);
// Pairs of league round `round` (0-based) into home and away (16 entries each); returns the
// number written.
int zv_round_robin_pairings(const zv_career* c, int round, int32_t home[16], int32_t away[16]);
// Decides next_is_cup, next_opponent, next_at_home and the fixture's conditions.
void zv_career_next_fixture(zv_career* c);
