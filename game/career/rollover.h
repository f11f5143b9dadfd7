// rollover.h -- the season roll-over: every league completed, promotion and relegation, the
// players' year, the next season laid out.
#pragma once

struct zv_career;
struct zv_world;

void zv_career_season_rollover(zv_career* c, zv_world* w);
