// officials.h -- the referee and the two assistant referees, one frame at a time.
#pragma once

struct zv_match;
struct zv_pad_input;

// input is the referee's pad in referee mode, null otherwise.
void zv_officials_update(zv_match* m, const zv_pad_input* input, float dt);
// Puts the referee on the centre circle and the assistants on their lines, facing play, with
// no card, whistle, flag or contact mark showing.
void zv_officials_take_positions(zv_match* m);
