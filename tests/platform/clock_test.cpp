// The system clock in stepped mode: yields, spins and the DPMI yield call.
#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

TEST(PcClock, SteppedYieldAdvancesByTheStepAndSpinLandsOnDeadline)
{
    pc_reset();
    clock_set_stepped(1, 500);
    int64_t t0 = clock_ticks();
    EXPECT_EQ(clock_ticks(), t0);           // reading alone never moves it
    clock_yield();
    EXPECT_EQ(clock_ticks(), t0 + 500);
    clock_spin_until(t0 + 19886);
    EXPECT_EQ(clock_ticks(), t0 + 19886);
    clock_spin_until(t0 + 100);             // a past deadline does not go back
    EXPECT_EQ(clock_ticks(), t0 + 19886);
    clock_advance(14);
    EXPECT_EQ(clock_ticks(), t0 + 19900);
}

TEST(PcClock, DpmiYieldCallStepsTheClockAndClearsAl)
{
    pc_reset();
    clock_set_stepped(1, 0);
    int64_t t0 = clock_ticks();
    dpmi_regs r = {};
    r.ax = 0x1680;
    dpmi_int(0x2F, &r);
    EXPECT_EQ(r.ax & 0xFF, 0);
    EXPECT_EQ(clock_ticks(), t0 + CLOCK_DEFAULT_STEP);
}

TEST(PcClock, SwitchingModesKeepsTheClockMonotonic)
{
    pc_reset();
    clock_set_stepped(1, 10);
    clock_advance(CLOCK_HZ * 100);
    int64_t stepped = clock_ticks();
    clock_set_stepped(0, 0);
    EXPECT_GE(clock_ticks(), stepped);
    int64_t real = clock_ticks();
    clock_spin_until(real + CLOCK_HZ / 1000);
    EXPECT_GE(clock_ticks(), real + CLOCK_HZ / 1000);
}
