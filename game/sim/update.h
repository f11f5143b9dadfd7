// update.h -- the one per-frame entry of the match simulation.
#pragma once

struct zv_match;
struct zv_pad_input;

// Advances the match by one frame. pad_a drives the home side (and the referee in referee
// mode), pad_b the away side; either may be null. dt in seconds, cut to 0.05.
void zv_sim_update(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b, float dt);
