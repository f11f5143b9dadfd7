// ball.h -- the ball as a free body: flight, bounce, roll, the holder, touches and the goal frame.
#pragma once

struct zv_match;

// One tick of the ball and of the laws that follow it (states 1 and 2).
void zv_sim_ball_and_laws(zv_match* m, float dt);

// A loose dead ball coasting for dt: nobody holds it, friction k slows it, the spin shown grows
// at roll_rate per unit of speed, and it settles and bounces as the weather allows.
void zv_ball_coast(zv_match* m, float k, float roll_rate, float dt);

// The ball set down still on the grass at (x, y), without spin: nobody's release any more.
void zv_ball_place(zv_match* m, float x, float y);

// The ball has just left the hands of the goalkeeper of `team` (his throw, his kick from his
// hands or his goal kick). The first touch of one of his outfield team-mates keeps it his
// release; any other touch, kick, placing or strike ends it.
void zv_ball_mark_release(zv_match* m, int team);
