// career.h -- the manager career's club rules that the team pickers rely on.
#pragma once

struct zv_world;

// 1 when a new manager may take the club over: below the top tier, or rated 72 or less.
int zv_club_is_modest(const zv_world* w, int club);
// The lowest-rated club of the league (the first on ties, up to 256 looked at); 0 when there
// is none.
int zv_league_weakest_club(const zv_world* w, int league);
