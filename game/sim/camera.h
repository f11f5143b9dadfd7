// camera.h -- the match camera: where the 320 x 240 view of the pitch is.
#pragma once

struct zv_match;

// One camera step toward a target point with look-ahead (lead) and spring gains in 1/s.
// play_follow selects the filtered follow of open play (dead zone and screen box).
void zv_camera_follow(zv_match* m, int play_follow, float target_x, float target_y, float lead_x,
                      float lead_y, float gain_x, float gain_y, float dt);
