// coach.h -- the computer coach: mentality and formation changes as the match develops.
#pragma once

struct zv_match;

// One coach step for side 0 or 1 (only sides the computer manages have a coach).
void zv_ai_coach_update(zv_match* m, int team, float dt);
