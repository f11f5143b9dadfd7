// setup.h -- setting up a match from two clubs, the referee-mode variant, and the match
// conditions (weather, kick-off time).
#pragma once

#include <cstdint>

struct zv_match;
struct zv_world;

// Weather codes.
enum { ZV_WEATHER_CLEAR = 0, ZV_WEATHER_RAIN = 1, ZV_WEATHER_SNOW = 2, ZV_WEATHER_HOT = 3 };

// Clears `m` and fills it for a match between two clubs of `w`; the match opens in the
// walk-out. Controls: 0 play and coach, 1 coach only, 2 computer.
void zv_sim_init(zv_match* m, const zv_world* w, int home_club, int away_club, int home_formation,
                 int away_formation, int home_control, int away_control, int length_minutes,
                 int cup_tie);

// The same for a match the user referees; both sides are computer-controlled.
void zv_sim_init_referee(zv_match* m, const zv_world* w, int home_club, int away_club,
                         int ref_confed, int ref_level, float ref_factor, int length_minutes);

void zv_sim_set_conditions(zv_match* m, int weather, int hour, int minute);

// Draws a fixture's conditions from a seed; any output pointer may be null.
void zv_sim_roll_conditions(int confed, int month, int big_match, int level, uint32_t seed,
                            int* out_weather, int* out_hour, int* out_minute);

const char* zv_weather_name(int weather);
const char* zv_weather_code(int weather);
