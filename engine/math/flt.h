// flt.h -- small helpers for the game's float code: the simulation, the crowd director and the
// loaders that check floats read from files.
#pragma once

// The lower bound is tested first, so crossed bounds give lo for a value below it, and a NaN
// fails both tests and comes back unchanged.
inline float flt_clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// 1 when v lies within [lo, hi]; a NaN fails both tests, so a value read from a file that is
// not a number is never taken for one in range.
inline int flt_within(float v, float lo, float hi) { return v >= lo && v <= hi; }
