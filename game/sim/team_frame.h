// team_frame.h -- one side's frame of open play: timers, physics, fatigue, injuries,
// shape, coach, substitutions, goalkeeper, user player and the ten outfield players.
#pragma once

struct zv_match;
struct zv_pad_input;

// Runs the whole open-play frame of side `team` (0 home with pad A, 1 away with pad B);
// pad may be null. Ends with every player of the side clamped to the pitch.
void zv_sim_team_frame(zv_match* m, int team, const zv_pad_input* pad, float dt);

// The computer's substitution look for one side (injured first, then the tired).
void zv_sim_auto_subs(zv_match* m, int team, float dt);
