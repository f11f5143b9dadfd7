// timer.h -- the frame timer: measures each frame on the 1,193,180 Hz clock and paces the
// frame loop to a frame-rate cap by waiting for a deadline that moves one period per frame.
#pragma once
#include <cstdint>

constexpr int64_t TIMER_HZ = 1193180;
constexpr int64_t TIMER_MAX_FRAME = 119318;   // the longest frame counted: 0.1 s

struct frame_timer {
    uint64_t prev_ticks;
    uint64_t cur_ticks;
    int32_t dt;        // 16.16 seconds, never below 1
    int32_t dt_ms;     // never below 1
    int32_t fps;       // 16.16 frames per second of the latest frame
    int32_t frames;
    int32_t cap;       // frames per second; 0 is uncapped
    int64_t deadline;  // clock reading at which the next frame may start
};

void timer_init(frame_timer* timer);
void timer_set_fps_cap(frame_timer* timer, int cap);
int timer_get_fps_cap(const frame_timer* timer);
int timer_cycle_fps_cap(frame_timer* timer, int direction);
int timer_tick(frame_timer* timer);
void timer_limit_frame(frame_timer* timer);
int64_t timer_spin_until(int64_t deadline);
// The limiter's engine-wide values: the carried period remainder and the learned yield length.
int64_t timer_period_remainder();
int64_t timer_yield_threshold();
