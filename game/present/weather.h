// weather.h -- the screen-space weather layer of the match view: rain, snow, heat shimmer and
// the night's corner lights, every position a function of the interface clock.
#pragma once
#include <cstdint>

void zv_rndr_weather(uint8_t* buffer, int weather, int hour, float ui_time);
// Where rain streak i (0..71) and snowflake i (0..65) stand at clock t.
void zv_rndr_rain_position(int i, float t, int* x, int* y);
void zv_rndr_snow_position(int i, float t, int* x, int* y);
