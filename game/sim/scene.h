// scene.h -- the trailer's staged scenes: a late attack set up straight into the match record,
// its build-up, the staged incident with the officials' advice, and the closing scene.
#pragma once

struct zv_match;

// Turns a fresh referee-mode match into a late second-half attack; variant 0 or 1 (any
// non-zero value is 1). Leaves one frame in the replay ring.
void zv_scene_setup_late_attack(zv_match* m, int variant);
// One frame of the build-up: phase 0 runs at the penalty spot, phase 1 stops short of the
// area. Only while the ball is in play.
void zv_scene_move_actors(zv_match* m, int phase, float dt);
// Stages the incident: 0 a dive in the area, 1 a late foul in the area, 2 (or more) a serious
// foul. Referee mode only; posts the officials' advice.
void zv_scene_trigger_incident(zv_match* m, int kind);
// Writes the assistant's, the fourth official's and the VAR's lines for the incident kind.
void zv_scene_post_advisories(zv_match* m, int kind);
// The closing scene: a computer-against-computer match under the "CHAMPIONS" badge.
void zv_scene_setup_final(zv_match* m);
