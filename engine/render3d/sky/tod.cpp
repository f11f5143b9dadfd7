// tod.cpp -- the day clock: the sun angle (0 = noon, 205887 = midnight) and the lighting
// values the 3-D renderers derive from it.
#include "engine/render3d/sky/tod.h"

#include "engine/math/fixed.h"

// Keeps the day clock as a sun angle in Q16 radians, with noon at 0, advanced by frame time times
// speed. A 16-bit substep carries the fractions between calls. tod_update derives the sun
// direction, sky colours, night level and ambient level from the angle. Every setter that moves
// the angle calls it with dt 0 while the clock is enabled.
static int32_t tod_angle = 0;
static int32_t tod_substep = 0;     // only the low 16 bits are used
static int32_t tod_speed = 4;       // Q16 radians per second: about one day per real day
// The clock starts paused, but tod_update still refreshes the derived values while paused.
static int32_t tod_paused = 1;
static int32_t tod_enabled = 1;

// These defaults hold until the first update.
static vec4 tod_sun = {0, FX_ONE, 0, 0};
static int32_t tod_ambient = 31;
static int32_t tod_night = 16;
static int32_t tod_top = 74;
static int32_t tod_horizon = 92;

void tod_update(int32_t dt)
{
    if (!tod_paused) {
        // A dt of one second (65536) at speed 4 adds exactly 4. A sixtieth of a second (1092) adds
        // 4368 to the substep until it carries over.
        int64_t sum = (int64_t)dt * tod_speed + (uint16_t)tod_substep;
        tod_substep = (int32_t)(sum & 0xFFFF);
        tod_angle += (int32_t)(sum >> 16);
        while (tod_angle > TOD_ANGLE_MAX)
            tod_angle -= FX_TWO_PI_Q16;
    }
    int32_t c = fx_cos(tod_angle);
    int32_t s = fx_sin(tod_angle);
    // t is 0 at noon and 1.0 at midnight.
    int32_t t = (65536 - c) >> 1;
    // Below the horizon the sun direction is zero, which turns off the glow in the gradient pass.
    if (c > 0)
        tod_sun = vec4{-s, c, 0, 0};
    else
        tod_sun = vec4{0, 0, 0, 0};
    int32_t dist = t - 32768;
    // Twilight weight: 0 at noon and midnight, 1.0 at t = 0.5.
    int32_t w = 65536 - 2 * (dist < 0 ? -dist : dist);
    if (w < 0)
        w = 0;
    // The top colour runs from 74 at noon to 64 at midnight, pulled to 65 at twilight. The horizon
    // runs from 92 to 65, pulled to 70.
    int32_t k = 74 + ((-10 * t) >> 16);
    tod_top = k + (int32_t)(((int64_t)(65 - k) * w) >> 16);
    k = 92 + ((-27 * t) >> 16);
    tod_horizon = k + (int32_t)(((int64_t)(70 - k) * w) >> 16);
    // Night level runs 0..31 and ambient level 16..31 as t grows.
    tod_night = (31 * t) >> 16;
    tod_ambient = ((15 * t) >> 16) + 16;
}

void tod_tick(int32_t dt)
{
    if (tod_enabled)
        tod_update(dt);
}

tod_hms tod_get_hms()
{
    // A turn spans 86400 seconds with noon at 43200. Angle 205887 gives 00:00:00, and the product
    // stays below 2^31.
    int32_t seconds = (tod_angle * 3456 / 16471 + 43200) % 86400;
    return tod_hms{seconds / 3600, (seconds % 3600) / 60, seconds % 60};
}

void tod_set_hms(int32_t hours, int32_t minutes, int32_t seconds)
{
    if (hours > 23)
        hours = 23;
    if (hours < 0)
        hours = 0;
    if (minutes > 59)
        minutes = 59;
    if (minutes < 0)
        minutes = 0;
    if (seconds > 59)
        seconds = 59;
    if (seconds < 0)
        seconds = 0;
    // Shifted by twelve hours so noon maps to angle 0: 00:00:00 becomes 43200 and then angle
    // 205887.
    uint32_t day = ((uint32_t)(hours * 3600 + minutes * 60 + seconds) + 43200) % 86400;
    tod_angle = (int32_t)(day * 16471u / 3456u);
    tod_substep = 0;
    if (tod_enabled)
        tod_update(0);
}

int32_t tod_get_angle() { return tod_angle; }

void tod_set_angle(int32_t angle)
{
    // One remainder instead of repeated steps, so a far-off angle costs nothing.
    angle %= FX_TWO_PI_Q16;
    if (angle < 0)
        angle += FX_TWO_PI_Q16;
    tod_angle = angle;
    tod_substep = 0;
    if (tod_enabled)
        tod_update(0);
}

int32_t tod_get_speed() { return tod_speed; }

void tod_set_speed(int32_t speed)
{
    // A negative speed is stored as 0, so the clock never runs backwards.
    tod_speed = speed < 0 ? 0 : speed;
    tod_substep = 0;
}

void tod_set_paused(int32_t flag) { tod_paused = flag; }

int32_t tod_get_paused() { return tod_paused; }

void tod_set_enabled(int32_t flag)
{
    tod_enabled = flag;
    // Disabling sets full ambient and no sun, but keeps the last sky colours and night level.
    if (!flag) {
        tod_ambient = 31;
        tod_sun = vec4{0, 0, 0, 0};
    }
}

int32_t tod_is_enabled() { return tod_enabled; }

vec4 tod_sun_dir() { return tod_sun; }
int32_t tod_ambient_level() { return tod_ambient; }
int32_t tod_sky_night_level() { return tod_night; }
int32_t tod_sky_top_colour() { return tod_top; }
int32_t tod_sky_horizon_colour() { return tod_horizon; }
