// setpiece.h -- taking free kicks (states 6 and 8): lining up, charging, run-up and kick.
#pragma once

struct zv_match;
struct zv_pad_input;

void zv_sim_take_set_piece(zv_match* m, const zv_pad_input* pad, float dt);
