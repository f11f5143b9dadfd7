// refmode.h -- referee mode: the referee's line of sight, the officials' advisory lines, the
// decision log and let-pass judging, the VAR monitor and the judging of the user's call.
// In ordinary matches none of these acts.
#pragma once

struct zv_match;
struct zv_incident;

// Line-of-sight class of the point (x, y) from the referee: 0 too far, 1 too close or
// blocked, 2 clear, 3 side-on. The two named players (team -1 for none) never block. The
// distance is written through `distance` when it is not null. Changes nothing.
int zv_ref_view_check(const zv_match* m, int team_a, int slot_a, float x, float y, int team_b,
                      int slot_b, float* distance);

// Officials' lines for the open incident (or the no-incident lines).
void zv_officials_advise(zv_match* m);
// The routine lines, run every frame outside the whistle and review states.
void zv_officials_restart_advice(zv_match* m, float dt);

// Appends one judged decision; `incident` is the incident as it was when play stopped.
void zv_ref_log_decision(zv_match* m, const zv_incident* incident, int reviewed, int kind,
                         int verdict, int points, const char* text);
// Judges the open incident as let pass and closes it.
void zv_ref_judge_missed(zv_match* m);
// The user's play-on key.
void zv_ref_play_on(zv_match* m);

// VAR monitor.
int zv_ref_open_review(zv_match* m);
void zv_ref_close_review(zv_match* m);
void zv_ref_review_scrub(zv_match* m, float frames);
void zv_ref_review_toggle_pause(zv_match* m);
void zv_ref_review_cycle_speed(zv_match* m, int step);

// Judges the user's call in the whistle state (call and card as chosen on the whistle menu).
void zv_ref_judge_decision(zv_match* m, int call, int card);
