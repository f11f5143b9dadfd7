// subs.h -- substitutions: requests, the queue, making them, and their announcements.
#pragma once

struct zv_match;
struct zv_team;

int zv_sim_request_sub(zv_match* m, int side, int slot, int bench);   // 0 refused, 1 made, 2 queued
int zv_sim_run_sub_plan(zv_match* m, int return_state);               // substitutions made
int zv_sim_substitute(zv_match* m, int side, int slot, int bench);    // 1 made, 0 not allowed
int zv_sim_substitute_direct(zv_match* m, int side, int slot, int bench);
int zv_sim_pick_bench_sub(const zv_team* team, int wanted_role);      // bench index or -1
void zv_sim_end_sub_pause(zv_match* m);
void zv_sim_cancel_queued_subs(zv_match* m, int side);
