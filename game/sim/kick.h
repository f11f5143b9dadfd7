// kick.h -- every pass, shot, cross and clearance: launch, last touch, pass chain, offside snapshot.
#pragma once

struct zv_match;

void zv_sim_kick_ball(zv_match* m, int team, int slot, float dir_x, float dir_y, float speed,
                      float vz, int shot, int snapshot);
// The ball leaves a player of `team`: nobody holds it, its trail starts afresh, any pass in
// flight is forgotten, the team has the last touch (the caller names the player) and the ball
// no longer counts as come from a goalkeeper's release (his release marks it again).
void zv_sim_ball_leaves(zv_match* m, int team);
// Chain step shared by kicks and by outfield touches: assist candidate, chain player, 4.2 s window.
void zv_sim_chain_touch(zv_match* m, int team, int slot);
