// keeper.h -- the goalkeeper: positioning, shot reading and dives, crosses, rushing out,
// closing down, and distributing the ball from his hands.
#pragma once

struct zv_match;
struct zv_pad_input;

// One step of side `team`'s goalkeeper; pad is the side's controls when a person plays
// it (read only while he holds the ball), null otherwise.
void zv_ai_goalkeeper(zv_match* m, int team, const zv_pad_input* pad, float dt);
