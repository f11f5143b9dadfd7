// timer.cpp -- the frame timer and the frame-rate limiter.
#include "engine/core/timer.h"

#include "engine/core/engine.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"

// Shared by every timer record: the ticks left over by the last period division, so that
// cap periods add up to exactly one second, and how long a yield to the host may take.
static int64_t timer_remainder;
// timer_spin_until yields to the host only while more than this many ticks remain. A yield that
// took longer raises it.
static int64_t timer_threshold = 1789;   // about 1.5 ms; only ever grows

// The steps that timer_cycle_fps_cap walks through, with 0 (uncapped) between 166 and 20. From 60,
// forward gives 144 and backward gives 30. A cap not in the list counts as position 0, so forward
// gives 20.
static const int timer_cap_cycle[7] = {0, 20, 24, 30, 60, 144, 166};

// The fps field holds 60.0 in 16.16, and the cap is 60. frames of 0 makes the first timer_tick
// skip the limiter and restart the deadline.
void timer_init(frame_timer* timer)
{
    if (!timer)
        return;
    int64_t now = clock_ticks();
    timer->prev_ticks = (uint64_t)now;
    timer->cur_ticks = (uint64_t)now;
    timer->deadline = now;
    timer->dt = 1048;
    timer->dt_ms = 16;
    timer->fps = 60 * 65536;
    timer->frames = 0;
    timer->cap = 60;
    timer_remainder = 0;
}

void timer_set_fps_cap(frame_timer* timer, int cap)
{
    if (!timer)
        return;
    timer->cap = cap < 0 ? 0 : cap;
    timer->deadline = clock_ticks();
    timer_remainder = 0;
}

int timer_get_fps_cap(const frame_timer* timer) { return timer ? timer->cap : 0; }

int timer_cycle_fps_cap(frame_timer* timer, int direction)
{
    if (!timer)
        return 0;
    int pos = 0;
    for (int i = 0; i < 7; i++)
        if (timer_cap_cycle[i] == timer->cap)
            pos = i;
    // Adding 6 modulo 7 steps back one place without a negative remainder.
    pos = direction >= 0 ? (pos + 1) % 7 : (pos + 6) % 7;
    timer->cap = timer_cap_cycle[pos];
    timer->deadline = clock_ticks();
    timer_remainder = 0;
    return timer->cap;
}

// Yields through INT 2Fh function 1680h, the time-slice release, while more than one yield's
// length remains. A yield longer than the threshold, but under the frame limit, becomes the new
// threshold plus 596 ticks. The rest of the wait is a busy spin.
int64_t timer_spin_until(int64_t deadline)
{
    int64_t now = clock_ticks();
    int64_t remaining = deadline - now;
    while (remaining > timer_threshold) {
        dpmi_regs regs = {};
        regs.ax = 0x1680;
        dpmi_int(0x2F, &regs);
        int64_t after = clock_ticks();
        int64_t took = after - now;
        if (took > timer_threshold && took <= TIMER_MAX_FRAME - 1)
            timer_threshold = took + 596;
        now = after;
        remaining = deadline - now;
    }
    clock_spin_until(deadline);
    return clock_ticks();
}

void timer_limit_frame(frame_timer* timer)
{
    if (!timer || timer->cap <= 0 || timer->frames == 0 || engine_profiling)
        return;
    // At cap 60: 1193180 / 60 gives 19886 with remainder 20. The remainder grows 20, 40, then 60,
    // so every third frame gets 19887 and sixty periods total exactly TIMER_HZ.
    int64_t total = TIMER_HZ + timer_remainder;
    int64_t period = total / timer->cap;
    timer_remainder = total % timer->cap;
    if (period <= 0)
        return;
    // Stepping from the previous deadline keeps frames from drifting by the time spent in each
    // frame. A deadline of 0 or less restarts from cur_ticks.
    if (timer->deadline > 0)
        timer->deadline += period;
    else
        timer->deadline = (int64_t)timer->cur_ticks + period;
    int64_t now = clock_ticks();
    if (now < timer->deadline) {
        timer_spin_until(timer->deadline);
        return;
    }
    // More than a whole period late: drop the backlog instead of catching up with short frames.
    if (now - timer->deadline > period) {
        timer->deadline = now;
        timer_remainder = 0;
    }
}

// The wait happens before the measurement, so dt includes the wait. Example: a delta of 19886
// ticks gives dt_ms 16, dt 1092 and fps 60.0. The profiled formula keeps a fractional fps.
int timer_tick(frame_timer* timer)
{
    if (!timer)
        return 0;
    if (timer->frames != 0 && timer->cap > 0 && !engine_profiling)
        timer_limit_frame(timer);
    int64_t now = clock_ticks();
    // On the first frame the deadline restarts from a real clock reading, so the first capped wait
    // is not measured from an old value.
    if (timer->frames == 0) {
        timer->deadline = now;
        timer_remainder = 0;
    }
    timer->prev_ticks = timer->cur_ticks;
    timer->cur_ticks = (uint64_t)now;
    int64_t delta = (int64_t)(timer->cur_ticks - timer->prev_ticks);
    if (delta > TIMER_MAX_FRAME)
        delta = TIMER_MAX_FRAME;
    if (delta <= 0)
        delta = 1;
    int64_t ms = delta * 1000 / TIMER_HZ;
    timer->dt_ms = (int32_t)(ms <= 0 ? 1 : ms);
    int64_t dt = delta * 65536 / TIMER_HZ;
    timer->dt = (int32_t)(dt == 0 ? 1 : dt);
    int64_t fps;
    if (engine_profiling)
        fps = (TIMER_HZ * 65536 + delta / 2) / delta;
    else
        fps = ((TIMER_HZ + delta / 2) / delta) * 65536;
    timer->fps = (int32_t)(uint32_t)(uint64_t)fps;
    timer->frames++;
    return 1;
}

int64_t timer_period_remainder() { return timer_remainder; }

int64_t timer_yield_threshold() { return timer_threshold; }
