// restarts.h -- taking throw-ins, corners and goal kicks (states 3, 4 and 5).
#pragma once

struct zv_match;
struct zv_pad_input;

// One frame of a throw-in, corner or goal kick; the pads of both sides, either may be null.
void zv_sim_restart_update(zv_match* m, const zv_pad_input* pad_a, const zv_pad_input* pad_b,
                           float dt);
