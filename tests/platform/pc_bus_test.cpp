// The bus: port routing, the trace, the power-on reset.
#include "platform/host/host.h"
#include "platform/pc/pc.h"
#include "platform/pc/pic.h"
#include "platform/pc/vga.h"

#include <gtest/gtest.h>

TEST(PcBus, TraceRecordsWordWritesAsTwoBytesAndEmptyPortsReadFF)
{
    pc_reset();
    pc_trace_enable(1);
    // A word write goes out as two traced byte writes: the low byte 0x02 to 0x3C4 as the sequencer
    // index, then the high byte 0x0F to 0x3C5 as its value.
    outpw(0x3C4, 0x0F02);
    // No device answers port 0x300, so the read gives 0xFF and is still traced as a read.
    uint8_t empty = inp(0x300);
    pc_trace_enable(0);
    EXPECT_EQ(empty, 0xFF);
    ASSERT_EQ(pc_trace_count(), 3);
    const pc_port_event want[3] = {{0x3C4, 0x02, 1}, {0x3C5, 0x0F, 1}, {0x300, 0xFF, 0}};
    for (int i = 0; i < 3; i++) {
        pc_port_event e = pc_trace_get(i);
        EXPECT_EQ(e.port, want[i].port) << i;
        EXPECT_EQ(e.value, want[i].value) << i;
        EXPECT_EQ(e.is_write, want[i].is_write) << i;
    }
    EXPECT_EQ(pcvga_seq(2), 0x0F);
    // An index past the three recorded events yields an event with port 0.
    EXPECT_EQ(pc_trace_get(3).port, 0);
}

TEST(PcBus, ResetBringsBackPowerOnState)
{
    pc_reset();
    // Each step moves a piece of state away from power-on: mask, DAC entry 0, frame number and the
    // quit flag.
    outp(0x21, 0x00);
    outp(0x3C8, 0);
    outp(0x3C9, 5);
    pc_input_poll();
    pc_request_quit();
    pc_reset();
    EXPECT_EQ(pic_mask(), 0xB8);
    EXPECT_EQ(pcvga_bios_mode(), 3);
    EXPECT_EQ(pcvga_dac()[0], 0);
    EXPECT_EQ(pc_frame_number(), 0u);
    EXPECT_FALSE(pc_quit_requested());
}

static int presents;
static void count_present() { presents++; }
static void no_poll() {}

TEST(PcBus, HostShowsEachFlipAtOnceAndOtherwiseOncePerPoll)
{
    static const host_ops counting = {"counting", no_poll, count_present, nullptr, nullptr, nullptr};
    pc_reset();
    host_set(&counting);
    presents = 0;
    pc_input_poll();
    EXPECT_EQ(presents, 1);                 // nothing flipped: shown at the poll
    // CRTC index 0x0C with 0x4B moves the start address, which counts as a flip and is shown at
    // once.
    outpw(0x3D4, 0x4B0C);                   // a page flip outside the frame loop
    EXPECT_EQ(presents, 2);
    pc_input_poll();
    // The first poll after a flip has nothing new to show, so it adds no present.
    EXPECT_EQ(presents, 2);                 // already on screen
    pc_input_poll();
    EXPECT_EQ(presents, 3);
    host_set(nullptr);
}
