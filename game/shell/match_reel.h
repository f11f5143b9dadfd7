// match_reel.h -- the highlight reel of the match just played, as the full-time report offers
// it: whether its latest clips are on disk, the line that says why not, and opening it with
// one more try at saving.
#pragma once
#include <cstddef>

// Null when the last save of the match's clips wrote them all, else why it did not ("" when
// the reason is unknown).
const char* zv_match_reel_failure();
// "HIGHLIGHTS NOT SAVED: <reason>" (without the colon for an unknown reason), cut to size - 1
// characters.
void zv_match_reel_unsaved_line(char* out, size_t size, const char* reason);
// Opens the archive on the match's reel; clips not yet on disk get one more save first.
void zv_match_reel_open(int return_screen);
