// pitch.h -- the pitch pass of the match view: ground and grass, stands and crowd, pitch-side
// furniture, markings, corner flags and the contact mark, drawn before any figure.
#pragma once
#include <cstdint>

struct zv_match;
struct zv_stadium;

void zv_rndr_pitch(uint8_t* buffer, const zv_match* match, const zv_stadium* stadium,
                   float ui_time);
// far = 1 for the stand beyond the top goal line, 0 for the one beyond the bottom.
void zv_rndr_end_stand(uint8_t* buffer, const zv_match* match, const zv_stadium* stadium,
                       int far, float ui_time);
// The side stands with their crowd, walls and trees.
void zv_rndr_side_stands(uint8_t* buffer, const zv_match* match, const zv_stadium* stadium,
                         float ui_time);
// Ad boards, touchline boards, floodlights or trees, tunnel, benches, markings, corner flags
// and the contact mark.
void zv_rndr_pitchside(uint8_t* buffer, const zv_match* match, const zv_stadium* stadium,
                       float ui_time);
// 1 while the crowd celebrates a goal or the end of the match.
int zv_rndr_crowd_celebrating(const zv_match* match);
// One spectator standing at (x, y): head pixel and a 3 x 3 body.
void zv_rndr_spectator(uint8_t* buffer, int x, int y, int shirt, int head);
