// goals.h -- booking a goal, and the referee-mode goal check that waits for the user.
#pragma once

struct zv_match;

void zv_sim_goal_scored(zv_match* m, int team);
void zv_officials_goal_check(zv_match* m, int team);
