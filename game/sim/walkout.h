// walkout.h -- the walk-out ceremony, the first kick-off and every later kick-off.
#pragma once

struct zv_match;

// One frame of the walk-out (state 18); ends it through zv_sim_kickoff when its time is up.
void zv_sim_walkout_update(zv_match* m, float dt);
// Ends the walk-out: everybody at the kick-off, state 0. Acts only in state 18.
void zv_sim_kickoff(zv_match* m);
// Puts both sides at the kick-off with `team` (0 or 1) to kick off; state 0.
void zv_sim_kickoff_reset(zv_match* m, int team);
// Kick-off spot of slot `slot` of side `team` (before the taker is moved behind the ball).
void zv_sim_kickoff_spot(const zv_match* m, int team, int slot, float* x, float* y);
