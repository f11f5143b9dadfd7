// The frame timer and limiter on the stepped clock: pacing, frame times and the cap cycle.
#include <gtest/gtest.h>

#include "engine/core/timer.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

namespace {

// Each test starts from a reset machine and a reset clock in stepped mode, with the timer
// initialised last so that it reads the clock state already set up; TearDown turns stepped mode
// back off so later suites see the ordinary clock.
struct Timer : ::testing::Test {
    frame_timer t{};
    void SetUp() override
    {
        pc_reset();
        clock_reset();
        clock_set_stepped(1, 1193);
        // The clock is moved before timer_init, so the timer does not start at tick zero.
        clock_advance(5000);
        timer_init(&t);
    }
    void TearDown() override { clock_set_stepped(0, 0); }
};

TEST_F(Timer, SixtyFramesAtCapSixtyLastExactlyOneSecond)
{
    ASSERT_EQ(t.cap, 60);
    // The first tick sets the baseline; the sixty ticks in the loop are the ones measured.
    timer_tick(&t);
    uint64_t first = t.cur_ticks;
    for (int i = 0; i < 60; i++) {
        uint64_t before = t.cur_ticks;
        timer_tick(&t);
        uint64_t gap = t.cur_ticks - before;
        // One second is 1193180 ticks, and 1193180 / 60 = 19886.33. Sixty gaps of 19886 make
        // 1193160, so exactly 20 of the gaps must be 19887 for the total below to come out exact.
        EXPECT_TRUE(gap == 19886 || gap == 19887) << "frame " << i << " gap " << gap;
    }
    EXPECT_EQ(t.cur_ticks - first, 1193180u);
    // Each call is counted, including the baseline tick, so the count is 61 and not 60.
    EXPECT_EQ(t.frames, 61);
    // 1000 / 60 truncates to 16 ms, and fps is held in 16.16, so 60 frames per second is stored as
    // 60 << 16.
    EXPECT_EQ(t.dt_ms, 16);
    EXPECT_EQ(t.fps, 60 * 65536);
}

TEST_F(Timer, UncappedTicksNeverWait)
{
    // A cap of 0 means no limit, so the clock must not move over ten ticks.
    timer_set_fps_cap(&t, 0);
    int64_t start = clock_ticks();
    for (int i = 0; i < 10; i++)
        timer_tick(&t);
    EXPECT_EQ(clock_ticks(), start);
    EXPECT_EQ(t.dt, 1);      // a zero-length frame still counts 1/65536 s
    EXPECT_EQ(t.dt_ms, 1);
}

TEST_F(Timer, LongFramesAreCountedAsOneTenthOfASecond)
{
    timer_set_fps_cap(&t, 0);
    timer_tick(&t);
    clock_advance(CLOCK_HZ / 2);
    timer_tick(&t);
    // Half a second is clamped to a tenth: 65536 / 10 truncates to 6553, giving 100 ms and 10 fps.
    // For the 1/30 s frame, 65536 / 30 = 2184.5 truncates to 2184, and 1000 / 30 gives 33 ms.
    EXPECT_EQ(t.dt, 6553);
    EXPECT_EQ(t.dt_ms, 100);
    EXPECT_EQ(t.fps, 10 * 65536);
    clock_advance(CLOCK_HZ / 30);
    timer_tick(&t);
    EXPECT_EQ(t.dt, 2184);
    EXPECT_EQ(t.dt_ms, 33);
    EXPECT_EQ(t.fps, 30 * 65536);
}

TEST_F(Timer, ALateFrameKeepsTheScheduleUnlessAWholePeriodLate)
{
    timer_tick(&t);
    timer_tick(&t);
    int64_t deadline = t.deadline;
    // Less than a period late: the next deadline is still one period after the last.
    clock_advance(19886 + 10000);
    timer_tick(&t);
    EXPECT_EQ(t.deadline, deadline + 19886);
    // More than a period late: the schedule restarts from the clock.
    clock_advance(3 * 19887);
    int64_t now = clock_ticks();
    timer_tick(&t);
    EXPECT_EQ(t.deadline, now);
    EXPECT_EQ(timer_period_remainder(), 0);
}

TEST_F(Timer, CapCycleWrapsAndUnknownCapsStartAtTheFront)
{
    struct {
        int from, direction, want;
    } cases[] = {{166, 1, 0}, {0, -1, 166}, {45, 1, 20}, {45, -1, 166}, {60, 0, 144}, {30, -7, 24}};
    for (auto& c : cases) {
        t.cap = c.from;
        EXPECT_EQ(timer_cycle_fps_cap(&t, c.direction), c.want) << c.from << " " << c.direction;
        EXPECT_EQ(t.cap, c.want);
    }
    // A negative cap reads back as 0, and every call given a null timer answers 0 or does nothing.
    timer_set_fps_cap(&t, -5);
    EXPECT_EQ(timer_get_fps_cap(&t), 0);
    EXPECT_EQ(timer_get_fps_cap(nullptr), 0);
    EXPECT_EQ(timer_cycle_fps_cap(nullptr, 1), 0);
    timer_set_fps_cap(nullptr, 30);
}

TEST_F(Timer, SlowYieldsRaiseTheYieldThresholdOnly)
{
    int64_t before = timer_yield_threshold();
    // Each clock read now costs 3000 ticks, so yields look slow and the threshold rises to at
    // least 3596. The later 100-tick step makes yields cheap, and the threshold must not drop
    // back.
    clock_set_stepped(1, 3000);
    int64_t now = clock_ticks();
    EXPECT_EQ(timer_spin_until(now + 20000), now + 20000);
    EXPECT_EQ(timer_yield_threshold(), before > 3596 ? before : 3596);
    clock_set_stepped(1, 100);
    now = clock_ticks();
    timer_spin_until(now + 20000);
    EXPECT_EQ(timer_yield_threshold(), before > 3596 ? before : 3596);
}

} // namespace
