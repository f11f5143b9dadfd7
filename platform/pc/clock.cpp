// clock.cpp -- the system clock: the host's monotonic clock scaled to 1,193,180 Hz, or a
// stepped clock that only moves when the program yields, spins or a test advances it.
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

#include <time.h>

static int clock_stepped;
static int64_t clock_step = CLOCK_DEFAULT_STEP;
static int64_t clock_stepped_now;   // the reading while stepped
static int64_t clock_real_offset;   // added to the scaled host time so readings start at 0
static int64_t clock_last;          // highest reading handed out: the clock never goes back

static int64_t clock_host_ticks()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Seconds and nanoseconds scaled apart so the product never overflows.
    return (int64_t)ts.tv_sec * CLOCK_HZ + (int64_t)ts.tv_nsec * CLOCK_HZ / 1000000000;
}

static int64_t clock_read()
{
    int64_t now = clock_stepped ? clock_stepped_now : clock_host_ticks() + clock_real_offset;
    if (now < clock_last)
        now = clock_last;
    clock_last = now;
    return now;
}

void clock_reset()
{
    clock_stepped = 0;
    clock_step = CLOCK_DEFAULT_STEP;
    clock_stepped_now = 0;
    clock_last = 0;
    clock_real_offset = -clock_host_ticks();
}

int64_t clock_peek()
{
    return clock_read();
}

int64_t clock_ticks()
{
    pc_service_interrupts();
    return clock_read();
}

void clock_set_stepped(int on, int64_t step)
{
    int64_t now = clock_read();
    clock_step = step > 0 ? step : CLOCK_DEFAULT_STEP;
    if (on) {
        clock_stepped = 1;
        clock_stepped_now = now;
    } else if (clock_stepped) {
        clock_stepped = 0;
        clock_real_offset = now - clock_host_ticks();
    }
}

int clock_is_stepped()
{
    return clock_stepped;
}

void clock_advance(int64_t ticks)
{
    if (clock_stepped && ticks > 0)
        clock_stepped_now += ticks;
}

void clock_yield()
{
    if (clock_stepped) {
        clock_stepped_now += clock_step;
    } else {
        // A time slice of two milliseconds: the frame limiter learns the length of a yield and
        // stops yielding that far from its deadline, so a longer slice means fewer wake-ups.
        timespec ts = {0, 2000000};
        nanosleep(&ts, nullptr);
    }
    pc_service_interrupts();
}

static void clock_pause_hint()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

void clock_spin_until(int64_t deadline)
{
    if (clock_stepped) {
        if (clock_stepped_now < deadline)
            clock_stepped_now = deadline;
        pc_service_interrupts();
        return;
    }
    // A DOS program owns the processor and may spin; on a shared host the wait sleeps until
    // a fifth of a millisecond before the deadline and spins only that, so a paced frame
    // loop neither burns a core nor wakes late: a sleep overshoots by well under that.
    const int64_t spin_ticks = CLOCK_HZ / 5000;
    for (;;) {
        int64_t remaining = deadline - clock_ticks();
        if (remaining <= 0)
            return;
        if (remaining > spin_ticks) {
            int64_t sleep_ns = (remaining - spin_ticks) * 1000000000 / CLOCK_HZ;
            timespec ts = {(time_t)(sleep_ns / 1000000000), (long)(sleep_ns % 1000000000)};
            nanosleep(&ts, nullptr);
            continue;
        }
        clock_pause_hint();
    }
}
