// motion.h -- player motion: steering, turning, slides, staggers, the per-frame physics step,
// pose classes and body contact between players.
#pragma once

struct zv_match;
struct zv_match_player;

// One locomotion step toward the wanted velocity with acceleration limit `accel` (units/s^2).
void zv_player_steer(zv_match_player* p, int weather, float target_vx, float target_vy,
                     float accel, float dt);
// Turns the facing toward a point, never away from the field direction up_sign (+1 or -1).
void zv_player_turn_to(zv_match_player* p, float target_x, float target_y, float up_sign,
                       float dt);
// Starts a slide along the facing.
void zv_player_lunge(zv_match_player* p, int weather);
// Stands the player still and upright: no height, lean, stride, stumble, slide drift or knock.
void zv_player_settle(zv_match_player* p);
// Knocks the player off his feet; kind 0 backwards, 1 forwards, 3 decided from the facing.
void zv_player_stagger(zv_match_player* p, int kind, float dir_x, float dir_y, float speed,
                       float time, float pop);
// The per-frame physics step; ends by classifying the pose.
void zv_player_physics(const int* weather, zv_match_player* p, float dt);
// Writes the pose class 0..9.
void zv_sim_actor_pose(zv_match_player* p);
// One pass over all pairs of players on the pitch.
void zv_sim_player_collisions(zv_match* m);
