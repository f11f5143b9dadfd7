// ball.h -- the ball as a free body: flight, bounce, roll, the holder, touches and the goal frame.
#pragma once

struct zv_match;

// One tick of the ball and of the laws that follow it (states 1 and 2).
void zv_sim_ball_and_laws(zv_match* m, float dt);
