// engine.h -- the Tessaron engine's life cycle: start-up from a configuration record, the
// per-frame update, shutdown with its banner, the boot-progress relay and small accessors.
#pragma once
#include <cstdint>

#include "engine/core/timer.h"
#include "engine/render3d/sky/tod.h"
#include "engine/sound/sb.h"

struct engine_camera;

constexpr const char* ENGINE_VERSION = "1.8.0";

// Flag bits of engine_config.flags.
constexpr uint8_t ENGINE_RESET_ENTITIES = 0x01;
constexpr uint8_t ENGINE_CLEAR_ANIMATIONS = 0x02;
constexpr uint8_t ENGINE_SOUND_OPTIONAL = 0x04;
constexpr uint8_t ENGINE_PIXEL_DOUBLE_ON = 0x10;
constexpr uint8_t ENGINE_PIXEL_DOUBLE_OFF = 0x20;   // wins over ENGINE_PIXEL_DOUBLE_ON
constexpr uint8_t ENGINE_NO_CODEGEN = 0x40;
constexpr uint8_t ENGINE_MODE_X = 0x80;             // else Mode 13h

struct engine_config {
    const char* title;
    const char* palette_path;
    int32_t mouse_mode;
    sb_config* sound;
    uint8_t flags;
    int32_t video_param;   // 0 means 1
    int32_t fps_cap;       // 0 keeps 60, positive is the cap, negative is uncapped
};

// Engine-wide switches read directly by other modules.
extern int32_t engine_sound_up;    // 1 when the Sound Blaster answered at start-up
extern int32_t engine_paused;      // modules after the frame timer get a frame time of 0
extern int32_t engine_profiling;   // measure the update steps; the limiter stands aside

// The steps of engine_update that profiling measures, in the order of their tick sums.
enum engine_profile_step {
    ENGINE_PROF_TIMER, ENGINE_PROF_TOD, ENGINE_PROF_ANIM, ENGINE_PROF_ENTITIES,
    ENGINE_PROF_PHYSICS, ENGINE_PROF_PARTICLES, ENGINE_PROF_INPUT, ENGINE_PROF_SOUND,
    ENGINE_PROF_STEPS
};

int engine_init(const engine_config* config);   // 1 up, 0 failed (reason on the console log)
void engine_update(const engine_camera* camera);
void engine_shutdown();
void world_unload();

// Ends the program after releasing what start-up had installed (keyboard and sound
// interrupt vectors, the sound DMA memory).
[[noreturn]] void engine_fatal_exit(int code);

typedef void (*engine_progress_callback)(int percent, const char* label, const char* detail);
void engine_set_progress_callback(engine_progress_callback callback);
void engine_report_progress(int percent, const char* label, const char* detail);

void engine_set_nojit(int flag);
int engine_nojit();

frame_timer* engine_timer();         // the engine's one frame timer; dt after engine_update
int32_t engine_running_time();       // 16.16 seconds since start, paused or not; wraps
int64_t engine_profile_ticks(int step);

tod_hms engine_tod_get_hms();
void engine_tod_set_hms(int32_t hours, int32_t minutes, int32_t seconds);
int32_t engine_tod_get_angle();
void engine_tod_set_angle(int32_t angle);
int32_t engine_tod_get_speed();
void engine_tod_set_speed(int32_t speed);
void engine_tod_set_paused(int32_t flag);
int32_t engine_tod_is_paused();
void engine_tod_set_enabled(int32_t flag);
int32_t engine_tod_is_enabled();
int engine_query_zero();
void engine_stub();
int32_t engine_get_video_param();
void engine_set_video_param(int32_t value);
void engine_set_fps_cap(int cap);
int engine_get_fps_cap();
void engine_cycle_fps_cap(int direction);
