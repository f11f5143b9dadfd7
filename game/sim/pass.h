// pass.h -- pending pass record and the interceptor test behind every pass choice.
#pragma once

struct zv_match;

// Records who a pass is meant for, where, and how long the passing side may
// treat the loose ball as its own.
void zv_sim_set_pass_target(zv_match* m, int team, int passer, int receiver,
                            float x, float y, float flight_time);

// Records a pending pass that stays pending for `pending` seconds, as given.
void zv_sim_record_pass(zv_match* m, int team, int passer, int receiver, float x, float y,
                        float pending);

// How long a pass kicked at speed (lift 42 or more: in the air) stays pending while it
// covers dist: 0.34 for a ball already there, its travel time plus 0.3 s at most 1.35, and
// 10.2 when it will stop short of the spot. Open-play passes and restart kicks both use it.
float zv_pass_arrival_time(const zv_match* m, float dist, float speed, float lift);

// 1 when no player of `team` can reach the ball on its way from -> to, 0 when one can.
// A lift of 42 or more is a lofted ball.
int zv_sim_pass_lane_clear(zv_match* m, int team, float from_x, float from_y,
                           float to_x, float to_y, float speed, float lift);

// Seconds a ball slowing exponentially at rate k needs to cover `dist` from
// `speed`; 9.9 when it stops short or is barely moving.
float zv_pass_travel_time(float dist, float speed, float k);

// Rolling deceleration of a ground ball for a weather code.
float zv_pass_ground_drag(int weather);

// 1 when no opponent outfield player of `opp_team` on the pitch is within
// `clear` of the segment from -> to.
int zv_pass_lane_clear_by(const zv_match* m, int opp_team, float from_x, float from_y,
                          float to_x, float to_y, float clear);

// Opponent outfield player of `opp_team` on the pitch nearest to (x, y); slot 1
// when none qualifies (then *dist is 1e9). dist may be null.
int zv_pass_nearest_opponent(const zv_match* m, int opp_team, float x, float y, float* dist);
