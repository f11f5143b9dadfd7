// props.h -- the small world objects of the match view: goals with nets, trees,
// photographers, corner flags and floodlight pylons, each drawn from a world point.
#pragma once
#include <cstdint>

struct zv_match;
struct zv_stadium;

// top = 1: the goal at the top of the screen (goal line y 92); 0: the one at y 1072.
void zv_rndr_goal(uint8_t* buffer, const zv_match* match, const zv_stadium* stadium, int top);
// flags bits 0 and 1 choose the canopy shades.
void zv_rndr_tree(uint8_t* buffer, int flags, float x, float y, float cx, float cy);
void zv_rndr_photographer(uint8_t* buffer, int shirt, int detail, float x, float y, float cx,
                          float cy);
void zv_rndr_corner_flag(uint8_t* buffer, int flag, int stripe, float x, float y, float cx,
                         float cy, float ui_time);
// Pylons at world x 46 and 742; y is 50 or 1114.
void zv_rndr_floodlight_left(uint8_t* buffer, int night, int dusk, float y, float cx, float cy,
                             float ui_time);
void zv_rndr_floodlight_right(uint8_t* buffer, int night, int dusk, float y, float cx, float cy,
                              float ui_time);
