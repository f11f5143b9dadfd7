// The game port: axis counts measured the way the shell measures them, buttons, no stick.
#include "platform/host/host.h"
#include "platform/pc/gameport.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

// One reading per axis bit of port 0x201: x1, y1 are bits 0 and 1; x2, y2 are bits 2 and 3.
struct counts {
    int x1, y1, x2, y2;
};

// Fire the timers, then count reads with each bit set, up to 1024 reads.
static counts measure()
{
    counts c = {0, 0, 0, 0};
    // A write to 0x201 fires the axis timers. Each read adds 1 to every axis whose bit is still
    // set, and the loop ends once all four are clear.
    outp(0x201, 0);
    for (int i = 0; i < 1024; i++) {
        uint8_t v = inp(0x201);
        if (!(v & 0x0F))
            break;
        c.x1 += v & 1;
        c.y1 += (v >> 1) & 1;
        c.x2 += (v >> 2) & 1;
        c.y2 += (v >> 3) & 1;
    }
    return c;
}

TEST(PcGameport, AxisCountsEqualTheStickPosition)
{
    struct {
        int x, y;
    } cases[] = {
        {GAMEPORT_CENTRE, GAMEPORT_CENTRE},
        {GAMEPORT_CENTRE - GAMEPORT_SWING, GAMEPORT_CENTRE + GAMEPORT_SWING},
        {GAMEPORT_CENTRE + GAMEPORT_SWING, GAMEPORT_CENTRE - GAMEPORT_SWING},
        {1023, 1},
    };
    for (const auto& k : cases) {
        pc_reset();
        // The stick's x and y become read counts exactly, so centre ± swing and the extremes 1023
        // and 1 are all measured back as set.
        gameport_stick s = {1, k.x, k.y, 0};
        gameport_set_stick(0, &s);
        gameport_set_stick(1, nullptr);
        counts c = measure();
        EXPECT_EQ(c.x1, k.x);
        EXPECT_EQ(c.y1, k.y);
        // Stick 1 is absent, so its axis bits are already clear and count nothing.
        EXPECT_EQ(c.x2, 0);
        EXPECT_EQ(c.y2, 0);
    }
    // The host's full deflection stays well inside what programs accept as connected.
    EXPECT_GT(GAMEPORT_CENTRE - GAMEPORT_SWING, 2);
    EXPECT_LT(GAMEPORT_CENTRE + GAMEPORT_SWING, 1022);
}

TEST(PcGameport, NoStickReadsClearAtOnceWithButtonsUp)
{
    pc_reset();
    gameport_set_stick(0, nullptr);
    gameport_set_stick(1, nullptr);
    outp(0x201, 0);
    // With no stick, the axis bits (0-3) are clear at once, and the button bits (4-7) read 1
    // because no button is pressed.
    EXPECT_EQ(inp(0x201), 0xF0);
}

TEST(PcGameport, PressedButtonsReadZero)
{
    pc_reset();
    gameport_stick a = {1, 100, 100, 1};
    gameport_stick b = {1, 100, 100, 3};
    gameport_set_stick(0, &a);
    gameport_set_stick(1, &b);
    // Pressed buttons read 0: stick 0's mask 1 clears bit 4, and stick 1's mask 3 clears bits 6
    // and 7, leaving only bit 5 set (0x20).
    EXPECT_EQ(inp(0x201) & 0xF0, 0x20);
    gameport_set_stick(0, nullptr);
    gameport_set_stick(1, nullptr);
}

TEST(PcGameport, ScriptedStickTakesEffectAtItsFrame)
{
    pc_reset();
    headless_script_clear();
    gameport_set_stick(0, nullptr);
    gameport_stick s = {1, 30, 170, 2};
    // The scripted stick is not there after the first poll and takes effect on the second.
    headless_script_stick(1, 0, &s);
    pc_input_poll();
    EXPECT_EQ(measure().x1, 0);
    pc_input_poll();
    counts c = measure();
    EXPECT_EQ(c.x1, 30);
    EXPECT_EQ(c.y1, 170);
    // Clears the script and the stick so later tests start without a stick.
    headless_script_clear();
    gameport_set_stick(0, nullptr);
}
