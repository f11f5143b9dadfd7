// chant.h -- the crowd director: stadium chants on voice 7 chosen and levelled by the phase
// and excitement of the running match.
#pragma once

struct zv_match;

// After every simulation step while the match screen runs; reads the match, never writes it.
void zv_crowd_update(const zv_match* match, float dt);
// Every frame the match screen is not running or is paused: fades any chant out.
void zv_crowd_chant_stop();
