// clock.h -- the match clock, the ends of periods, the breaks and extra time.
#pragma once

struct zv_match;

// Match minutes per real second: 1.5 / length_minutes (a length below 1 counts as 5).
float zv_sim_clock_rate(const zv_match* m);
// Minute the current period ends before added time (45, 90, 105, 120).
float zv_sim_period_end_minute(const zv_match* m);
// Added minutes of the current period (periods 1 and 2 only).
int zv_sim_period_added(const zv_match* m);
// Moves the clock; with `held` set it never passes the period's end (less 0.05).
void zv_sim_clock_advance(zv_match* m, float dt, int held);
// Open play outside referee mode: ends the period when its time is up. 1 when it ended.
int zv_sim_period_end_check(zv_match* m);
// Referee mode: raises time_up at the nominal end and at the end of added time.
void zv_sim_referee_time_up(zv_match* m);
// The break between periods (state 9); starts the next period when its timer runs out.
void zv_sim_break_update(zv_match* m, float dt);
