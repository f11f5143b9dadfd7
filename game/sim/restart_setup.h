// restart_setup.h -- arranging the pitch for a throw-in, corner, goal kick or free kick.
#pragma once

struct zv_match;

// kind 3 throw-in, 4 corner, 5 goal kick, 6 free kick, 8 offside free kick. Returns the
// number of queued substitutions made on the way.
int zv_sim_setup_restart(zv_match* m, int kind, int team, float x, float y, const char* label);
