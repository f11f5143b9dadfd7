// The keyboard controller behind the bus: every byte the host queued before a frame's input
// poll reaches the IRQ 1 handler during that poll, one byte per interrupt.
#include "platform/dos/dpmi.h"
#include "platform/host/host.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pc.h"
#include "platform/pc/pic.h"

#include <gtest/gtest.h>

static uint8_t seen[64];
static int seen_used;

static void kbd_handler()
{
    uint8_t b = inp(0x60);
    if (seen_used < 64)
        seen[seen_used++] = b;
    outp(0x20, 0x20);
}

static void fresh()
{
    pc_reset();
    headless_script_clear();
    seen_used = 0;
    dpmi_set_pm_vector(9, kbd_handler);
}

TEST(PcKbc, TapQueuedBeforeAPollArrivesWithinThatPoll)
{
    fresh();
    // Escape down and up, then grey Up arrow down and up with its prefix bytes.
    const uint8_t tap[] = {0x01, 0x81, 0xE0, 0x48, 0xE0, 0xC8};
    for (uint8_t b : tap)
        headless_script_key(2, b);
    pc_input_poll();
    pc_input_poll();
    EXPECT_EQ(seen_used, 0);
    EXPECT_EQ(pc_frame_number(), 2u);
    pc_input_poll();
    ASSERT_EQ(seen_used, 6);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(seen[i], tap[i]) << i;
    EXPECT_EQ(kbc_queued(), 0);
    EXPECT_EQ(pic_eoi_count(), 6);
}

TEST(PcKbc, OneByteAtATimeWhileTheHandlerHasNotRead)
{
    fresh();
    dpmi_set_pm_vector(9, nullptr);
    outp(0x21, pic_mask() | 0x02);          // keyboard line masked: nothing is taken
    kbc_feed(0x1E);
    kbc_feed(0x9E);
    pc_service_interrupts();
    EXPECT_EQ(kbc_queued(), 2);
    EXPECT_EQ(inp(0x64) & 1, 1);
    EXPECT_EQ(inp(0x60), 0x1E);
    // Reading made room, so the next byte moved up at once.
    EXPECT_EQ(inp(0x64) & 1, 1);
    EXPECT_EQ(inp(0x60), 0x9E);
    EXPECT_EQ(inp(0x64) & 1, 0);
    EXPECT_EQ(kbc_queued(), 0);
}

TEST(PcKbc, ScriptedBytesFromAPassedFrameComeAtTheNextPoll)
{
    fresh();
    pc_input_poll();
    headless_script_key(0, 0x39);
    pc_input_poll();
    ASSERT_EQ(seen_used, 1);
    EXPECT_EQ(seen[0], 0x39);
}
