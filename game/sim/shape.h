// shape.h -- a side's collective jobs each frame: defensive line, chaser, cover and markers.
#pragma once

struct zv_match;

// Recomputes line_y, chaser_slot, cover_slot and mark_target of side `team`.
// human is 1 for a side played by a person (its active player is never a marker).
void zv_ai_team_shape(zv_match* m, int team, int human);

// 1 when side `team` holds the ball or its pending pass is live while the ball is loose.
int zv_ai_in_possession(const zv_match* m, int team);
