// carrier.h -- open play with the ball: the carrier's shot, cross, pass, back pass,
// clearance and dribble, and the header of a loose ball in the air.
#pragma once

struct zv_ai_ctx;

// One decision of the deciding player who holds the ball.
void zv_ai_carrier(zv_ai_ctx* c);

// A deciding player meeting a loose ball at head height: jumps and heads it.
// Returns 1 when the frame is spent on the header, 0 when he moves as usual.
int zv_ai_header(zv_ai_ctx* c);

// 1 when a team-mate at y is onside for a carrier at carrier_y, with the opponents'
// offside line `line`, for a side attacking in direction dir.
int zv_ai_onside(float y, float carrier_y, float line, float dir);
