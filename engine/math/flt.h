// flt.h -- small helpers for the game's float code (the simulation and the crowd director).
#pragma once

// The lower bound is tested first, so crossed bounds give lo for a value below it, and a NaN
// fails both tests and comes back unchanged.
inline float flt_clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
