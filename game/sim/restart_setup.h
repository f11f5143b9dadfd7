// restart_setup.h -- arranging the pitch for a throw-in, corner, goal kick or free kick.
#pragma once

struct zv_match;
struct zv_team;

// kind 3 throw-in, 4 corner, 5 goal kick, 6 free kick, 8 offside free kick. Returns the
// number of queued substitutions made on the way.
int zv_sim_setup_restart(zv_match* m, int kind, int team, float x, float y, const char* label);
// The centre-backs (role 1) on the pitch farthest to the left and right by their shape's
// anchor, -1 when there is none; one centre-back is both.
void zv_sim_centre_backs(const zv_team* t, int* lo, int* hi);
