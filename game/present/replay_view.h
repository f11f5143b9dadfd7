// replay_view.h -- the instant replay and VAR monitor: re-renders recorded play from a private
// copy of the match record; the live record is only read.
#pragma once
#include <cstdint>

struct zv_match;

// Draws one replay frame; called in place of the live scene in the replay and VAR states.
void zv_replay_view(uint8_t* buffer, const zv_match* match, float ui_time);
