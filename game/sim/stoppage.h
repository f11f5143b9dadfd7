// stoppage.h -- calls that stop play and the stoppage (state 17) that follows them.
#pragma once

struct zv_match;

void zv_sim_award_call(zv_match* m, int kind, int restart, int team, float x, float y,
                       const char* label, const char* banner, const char* caption, int off_team,
                       int off_player, int other_team, int other_player, int card, float focus_x,
                       float focus_y);
void zv_sim_stoppage_update(zv_match* m, float dt);
