// tod.h -- the engine's day clock: one sun angle advanced by the frame time, and the sun
// direction, ambient darkness and sky colours derived from it.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

constexpr int32_t TOD_ANGLE_MAX = 411773;   // angles run 0..411773; 0 is noon

struct tod_hms {
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
};

void tod_tick(int32_t dt);          // 16.16 seconds; nothing while disabled
void tod_update(int32_t dt);
tod_hms tod_get_hms();
void tod_set_hms(int32_t hours, int32_t minutes, int32_t seconds);
int32_t tod_get_angle();
void tod_set_angle(int32_t angle);
int32_t tod_get_speed();            // angle gained per second of frame time
void tod_set_speed(int32_t speed);
void tod_set_paused(int32_t flag);
int32_t tod_get_paused();
void tod_set_enabled(int32_t flag);
int32_t tod_is_enabled();

// Derived values, read by the renderers.
vec4 tod_sun_dir();
int32_t tod_ambient_level();        // 0..31 row of the darkening ramp
int32_t tod_sky_night_level();      // 0..31
int32_t tod_sky_top_colour();       // palette index
int32_t tod_sky_horizon_colour();   // palette index
