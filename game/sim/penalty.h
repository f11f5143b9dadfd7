// penalty.h -- penalties in a match (state 7) and the shoot-out (state 11).
#pragma once

struct zv_match;
struct zv_pad_input;

int zv_sim_setup_penalty(zv_match* m, int shootout, int side);
void zv_sim_penalty_update(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b,
                           float dt);
void zv_sim_penalty_news(zv_match* m, int side, int scored, int shootout);
