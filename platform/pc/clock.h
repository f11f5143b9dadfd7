// clock.h -- the 1,193,180 Hz system clock, real (host monotonic) or stepped for tests.
#pragma once
#include <cstdint>

constexpr int64_t CLOCK_HZ = 1193180;
// The stepped clock's yield when none is given: about 1 ms.
constexpr int64_t CLOCK_DEFAULT_STEP = 1193;

void clock_reset();                        // real mode, counting from 0
int64_t clock_ticks();                     // monotonic reading; a delivery point
int64_t clock_peek();                      // the same reading for devices: not a delivery point
// Stepped mode: the clock moves only when told. Each yield advances it by step ticks and a
// spin to a deadline lands exactly on it, so paced loops are reproducible and never hang.
// A step of 0 or below takes CLOCK_DEFAULT_STEP. Switching keeps the reading continuous.
void clock_set_stepped(int on, int64_t step);
int clock_is_stepped();
void clock_advance(int64_t ticks);         // stepped mode only
void clock_yield();                        // give up the time slice (INT 2Fh AX=1680h)
void clock_spin_until(int64_t deadline);   // busy-wait with a pause hint until the deadline
