// laws.h -- challenges and fouls, offside at the touch, and the ball leaving the field.
#pragma once

struct zv_match;

// Lunging players against opponents. 1 when a call stopped play (the tick ends).
int zv_laws_challenges(zv_match* m);
// A touch by (team, slot) while a pass snapshot is armed. 1 when a call stopped play.
int zv_laws_offside_at_touch(zv_match* m, int team, int slot);
// The y of `team`'s second player on the pitch counted from his own goal line, the goalkeeper
// included: the offside line. Counts largest y first when largest_first; halfway with fewer
// than two players on the pitch.
float zv_laws_second_last_y(const zv_match* m, int team, int largest_first);
// Touchline and goal-line exits after the goal frame.
void zv_laws_out_of_play(zv_match* m);
// Knocks a player down after a challenge; kind picks the row of the knock-down table.
enum { ZV_KNOCK_BODY_CHECK, ZV_KNOCK_FOUL, ZV_KNOCK_FOUL_BEHIND, ZV_KNOCK_REF_FAIR,
       ZV_KNOCK_REF_FOUL, ZV_KNOCK_REF_SERIOUS };
void zv_laws_knock_down(zv_match* m, int victim_team, int victim_slot, int challenger_team,
                        int challenger_slot, int kind);
// Opens the referee-mode goal incident (kind 10) whole, with the referee's view of the spot.
void zv_laws_open_goal_incident(zv_match* m, int team, int player, int conceding, int top,
                                int signalled, float x, float y);
