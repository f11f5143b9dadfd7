// matchscreen.h -- the live match screen's input (screen 2): skipping scripted pauses, the
// VAR monitor and decision menus of referee mode, the pause menu, coaching keys, the two
// players' control records, highlight autosave, and the hand-over when the match is over.
#pragma once

struct zv_pad_input;

// One frame of screen 2 with the capped frame time.
void zv_match_screen_input(float dt);
// The side the local player manages: -1 in referee mode or when no side is human.
int zv_human_side();
// Player 1's and player 2's control records from the keyboard and the two joysticks.
void zv_match_build_pads(zv_pad_input* p1, zv_pad_input* p2);
