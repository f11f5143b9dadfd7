// offball.h -- open play for the ten outfield players: the common decision frame and
// everything a player without the ball does.
#pragma once

#include <cstdint>

struct zv_match;
struct zv_team;
struct zv_match_player;

// What one deciding outfield player knows this frame; shared with the carrier code.
struct zv_ai_ctx {
    zv_match* m;
    zv_team* t;                 // his side
    zv_team* o;                 // the opponents
    zv_match_player* p;
    int team;
    int slot;
    int human;                  // his side is played by a person
    float dt;
    float dir;                  // -1 attacks towards y 92, +1 towards y 1072
    float goal_y;               // G: the goal line he attacks
    float own_y;                // O: his own goal line
    float run;                  // run speed
    float sprint;               // sprint speed
    float accel;                // A
    float aggr;                 // aggression a
    float tshift;               // tactic shift of the shape depth
    int poss;                   // his side is in possession
    int receiver;               // he is the pending pass's receiver
    uint32_t h;                 // his seed for the decision table
};

// Decision of one outfield slot 1..10 of side `team` for this frame (nothing when he
// does not decide: the human's active player, sliding, brought down, staggering, down).
void zv_ai_outfield_player(zv_match* m, int team, int slot, int human, float dt);

// Offside line of the opponents of `team`: the second of their players on the pitch
// counted from their own goal line (582 with fewer than two).
float zv_ai_offside_line(const zv_match* m, int team);

// Turns a facing towards a point with a blend factor (unit vectors, kept when degenerate).
void zv_ai_face_towards(zv_match_player* p, float tx, float ty, float blend);

// Fraction across the pitch a player of a side short of men in his role takes
// (slot order spread); returns his anchor_x when his role is complete.
float zv_ai_spread_x(const zv_team* t, int slot);
