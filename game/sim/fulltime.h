// fulltime.h -- full time: the winner, the man of the match and the end-of-match celebration.
#pragma once

struct zv_match;

// Ends the match with `text` as the full-time title ("FULL TIME", "FULL TIME (AET)", ...).
void zv_sim_full_time(zv_match* m, const char* text);
// Rates every player and stores the man of the match.
void zv_sim_man_of_match(zv_match* m);
void zv_sim_compute_motm(zv_match* m);
// Skips the celebration (state 15 only).
void zv_sim_skip_celebration(zv_match* m);
