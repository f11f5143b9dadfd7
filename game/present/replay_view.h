// replay_view.h -- the instant replay and VAR monitor: re-renders recorded play from a private
// copy of the match record (the live record is only read), and the offside graphic drawn
// into it.
#pragma once
#include <cstdint>

struct zv_match;

// Draws one replay frame; called in place of the live scene in the replay and VAR states and
// by the highlight clip player.
void zv_replay_view(uint8_t* buffer, const zv_match* match, float ui_time);

// Blends the ring frames around the playhead into the view's own copy of the record (taken
// again when the window, state, clubs or score change) and returns it; null when the window
// is empty or a frame is missing, and then nothing is drawn.
const zv_match* zv_replay_prepare(const zv_match* match);

// The offside lines at the defender's and attacker's world y for the replay copy's camera,
// with the verdict banner when asked; onside 0 draws the offside colours.
void zv_replay_offside_line(uint8_t* buffer, int banner, int onside, float defender_y,
                            float attacker_y, float camera_x, float camera_y, float ui_time);
// The banner's verdict with the margin in metres ("PASS RELEASE: OFFSIDE +1.1M").
void zv_replay_offside_text(int onside, float defender_y, float attacker_y, char* out, int size);
