// The Sound Blaster driver against the virtual card: detection, stream start and one block
// as port traces for DSP 4 and DSP 3, the hook and its removal, the clock fallback, the
// window limit and direct play.
#include "engine/sound/sb.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"
#include "platform/pc/dma.h"
#include "platform/pc/dsp.h"
#include "platform/pc/pc.h"
#include "platform/pc/pic.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

// Each pair is a port and the byte written to it, kept in the order the driver wrote them.
typedef std::vector<std::pair<int, int>> writes;

// The tests below see the card at ports 0x226 and 0x22C, on IRQ 5 (vector 13, PIC mask bit 0x20)
// and DMA channel 1 (ports 0x02, 0x03 and 0x83), streaming at 22050 Hz.
static const sb_config config = {0x220, 5, 1, 22050};

// Writes to the card and the DMA controller, in order.
static writes traced_writes() {
    writes w;
    for (int i = 0; i < pc_trace_count(); i++) {
        pc_port_event e = pc_trace_get(i);
        if (e.is_write && (pcdsp_claims_port(e.port) || pcdma_claims_port(e.port)))
            w.push_back({e.port, e.value});
    }
    // Clearing the trace makes each call return only what was written since the previous call,
    // which is why some tests call it once just to drop the writes made by init.
    pc_trace_clear();
    return w;
}

class SbDriver : public ::testing::Test {
protected:
    void start(int model) {
        // Shutting down first drops any driver state left from an earlier test before the card
        // model changes and the machine resets; tracing starts last, so the first traced write is
        // the driver's own.
        sb_shutdown();
        pcdsp_set_model(model);
        pc_reset();
        clock_set_stepped(1, 100);
        pc_trace_enable(1);
    }
    void TearDown() override {
        sb_shutdown();
        pc_trace_enable(0);
        // Putting the model back to PCDSP_405 and resetting leaves the default card for whatever
        // test runs next.
        pcdsp_set_model(PCDSP_405);
        pc_reset();
    }
};

TEST_F(SbDriver, Dsp4StreamsStereoWithRateCommand) {
    start(PCDSP_405);
    ASSERT_EQ(sb_init(&config), 1);
    // Port 0x226 gets 1 then 0 before a single command goes to 0x22C, and the version read back
    // afterwards is 4.5.
    EXPECT_EQ(traced_writes(), (writes{{0x226, 1}, {0x226, 0}, {0x22C, 0xE1}}));
    const sb_state* st = sb_get_state();
    EXPECT_EQ(st->dsp_major, 4);
    EXPECT_EQ(st->dsp_minor, 5);
    EXPECT_EQ(st->hooked, 1);

    ASSERT_EQ(sb_stream_start(22050), 1);
    // 22050 is 0x5622, so after 0x41 the rate goes out high byte first as 0x56, 0x22.
    EXPECT_EQ(traced_writes(), (writes{{0x22C, 0xD0}, {0x22C, 0xDA}, {0x22C, 0x41}, {0x22C, 0x56}, {0x22C, 0x22},
                                       {0x22C, 0x10}, {0x22C, 0x80}, {0x22C, 0xD1}}));
    EXPECT_EQ(sb_is_stereo(), 1);

    std::vector<uint8_t> block(4096, 0x90);
    sb_stream_send(block.data(), 4096);
    writes w = traced_writes();
    // The first nine writes program the DMA channel and the last four start the block on the card.
    ASSERT_EQ(w.size(), 13u);
    // Channel 1: mask, flip-flop, single-mode read, address port 2, page 0x83, count port 3.
    EXPECT_EQ(w[0], std::make_pair(0x0A, 5));
    EXPECT_EQ(w[1], std::make_pair(0x0C, 0));
    EXPECT_EQ(w[2], std::make_pair(0x0B, 0x49));
    // The address goes out low byte then high byte after the flip-flop clear, and both are 0
    // because the window starts on a 64 KB boundary.
    EXPECT_EQ(w[3], std::make_pair(0x02, 0)) << "a 64 KB window starts on a page";
    EXPECT_EQ(w[4], std::make_pair(0x02, 0));
    EXPECT_EQ(w[5].first, 0x83);
    // The DMA count is the byte count less one, 4096 - 1 = 4095 = 0x0FFF, low byte first.
    EXPECT_EQ(w[6], std::make_pair(0x03, 0xFF));
    EXPECT_EQ(w[7], std::make_pair(0x03, 0x0F));
    EXPECT_EQ(w[8], std::make_pair(0x0A, 1));
    // The card's length is also 4095, sent as 0xFF then 0x0F after the two command bytes.
    EXPECT_EQ(writes(w.begin() + 9, w.end()), (writes{{0x22C, 0xC0}, {0x22C, 0x20}, {0x22C, 0xFF}, {0x22C, 0x0F}}));
    // The page byte shifted left by 16 is the linear address of the window, whose first byte must
    // be the block's 0x90.
    EXPECT_EQ(*dpmi_linear((uint32_t)w[5].second << 16), 0x90) << "the block was copied into the window";
    EXPECT_EQ(pcdsp_inspect().channels, 2);
    EXPECT_EQ(pcdsp_inspect().rate, 22050);
}

TEST_F(SbDriver, Dsp3StreamsMonoWithTimeConstant) {
    start(PCDSP_302);
    ASSERT_EQ(sb_init(&config), 1);
    traced_writes();
    ASSERT_EQ(sb_stream_start(22050), 1);
    // 211 is 256 - 1000000 / 22050 with integer division (256 - 45), and this model gets no 0x41
    // rate command.
    EXPECT_EQ(traced_writes(), (writes{{0x22C, 0xD0}, {0x22C, 0xDA}, {0x22C, 0x40}, {0x22C, 211}, {0x22C, 0x10},
                                       {0x22C, 0x80}, {0x22C, 0xD1}}));
    EXPECT_EQ(sb_is_stereo(), 0);
    std::vector<uint8_t> block(2048, 0x80);
    sb_stream_send(block.data(), 2048);
    writes w = traced_writes();
    ASSERT_EQ(w.size(), 12u);
    // After the same nine DMA writes the card gets 2048 - 1 = 2047 = 0x07FF, low byte first, after
    // 0x14.
    EXPECT_EQ(writes(w.begin() + 9, w.end()), (writes{{0x22C, 0x14}, {0x22C, 0xFF}, {0x22C, 0x07}}));
    EXPECT_EQ(pcdsp_inspect().channels, 1);
}

TEST_F(SbDriver, NoCardLeavesEverythingUntouched) {
    start(PCDSP_NONE);
    // Vector 13 and the PIC mask are saved so the test can show that a failed init changes
    // neither.
    dpmi_handler before = dpmi_get_pm_vector(13);
    uint8_t mask = pic_mask();
    EXPECT_EQ(sb_init(&config), 0);
    EXPECT_EQ(sb_get_state()->detected, 0);
    EXPECT_EQ(sb_get_state()->port, 0);
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 0);
    EXPECT_EQ(dpmi_get_pm_vector(13), before);
    EXPECT_EQ(pic_mask(), mask);
    EXPECT_EQ(sb_stream_start(22050), 0);
    // A null config is refused as well.
    EXPECT_EQ(sb_init(nullptr), 0);
}

TEST_F(SbDriver, ShutdownUnhooksAndFreesTheBuffer) {
    start(PCDSP_405);
    dpmi_handler before = dpmi_get_pm_vector(13);
    ASSERT_EQ(sb_init(&config), 1);
    // Bit 0x20 of the master PIC mask belongs to IRQ 5, and a clear bit means the line is
    // unmasked.
    EXPECT_EQ(pic_mask() & 0x20, 0) << "IRQ 5 unmasked";
    EXPECT_NE(dpmi_get_pm_vector(13), before);
    // One DOS memory block holds the DMA window until shutdown gives it back.
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 1);
    sb_stream_start(22050);
    traced_writes();
    sb_shutdown();
    // Shutting down while a stream runs writes 0xD0, 0xD3, 0xD0, 0xDA, 0xD3 to the card.
    EXPECT_EQ(traced_writes(), (writes{{0x22C, 0xD0}, {0x22C, 0xD3}, {0x22C, 0xD0}, {0x22C, 0xDA}, {0x22C, 0xD3}}));
    EXPECT_EQ(pic_mask() & 0x20, 0x20);
    EXPECT_EQ(dpmi_get_pm_vector(13), before);
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 0);
    EXPECT_EQ(sb_get_state()->detected, 0);
}

TEST_F(SbDriver, InterruptOrClockMakesTheNextBlockDue) {
    start(PCDSP_405);
    ASSERT_EQ(sb_init(&config), 1);
    ASSERT_EQ(sb_stream_start(22050), 1);
    EXPECT_EQ(sb_stream_due(), 0);
    std::vector<uint8_t> block(4096, 0x80);
    sb_stream_send(block.data(), 4096);
    // The card interrupts one lead before the block's 2048 frames have played.
    int64_t block_ticks = CLOCK_HZ * 2048 / 22050;
    // block_ticks is truncated, so at 200 ticks before the interrupt time nothing is due, and 400
    // ticks later that time has passed.
    clock_advance(block_ticks - PCDSP_LEAD_TICKS - 200);
    EXPECT_EQ(sb_stream_due(), 0);
    clock_advance(400);
    EXPECT_EQ(sb_stream_due(), 1) << "by the interrupt";
    // Reading due clears it, so a second read straight after returns 0.
    EXPECT_EQ(sb_stream_due(), 0);

    // With the line masked no interrupt arrives: the clock takes over after one block.
    outp(0x21, (uint8_t)(inp(0x21) | 0x20));
    sb_stream_send(block.data(), 4096);
    // With bit 0x20 set at port 0x21, IRQ 5 is masked: ten ticks short of a full block after this
    // send nothing is due, and ten ticks past it the clock marks the block due.
    clock_advance(block_ticks - 10);
    EXPECT_EQ(sb_stream_due(), 0);
    clock_advance(20);
    EXPECT_EQ(sb_stream_due(), 1) << "by the clock";
}

TEST_F(SbDriver, SendNeverCopiesMoreThanTheWindow) {
    start(PCDSP_405);
    ASSERT_EQ(sb_init(&config), 1);
    ASSERT_EQ(sb_stream_start(22050), 1);
    std::vector<uint8_t> big(70000, 0x42);
    traced_writes();
    // 70000 bytes exceed the 65536-byte window, so only 65536 are taken and both counts become
    // 65535 = 0xFFFF.
    sb_stream_send(big.data(), (uint32_t)big.size());
    writes w = traced_writes();
    ASSERT_EQ(w.size(), 13u);
    EXPECT_EQ(w[6], std::make_pair(0x03, 0xFF));
    EXPECT_EQ(w[7], std::make_pair(0x03, 0xFF));
    EXPECT_EQ(writes(w.begin() + 11, w.end()), (writes{{0x22C, 0xFF}, {0x22C, 0xFF}}));
    uint32_t window = (uint32_t)w[5].second << 16;
    // The byte just past the window must not hold the 0x42 fill.
    EXPECT_NE(*dpmi_linear(window + 65536), 0x42) << "nothing written past the window";
}

TEST_F(SbDriver, StreamStartHaltsADirectPlayFirst) {
    start(PCDSP_405);
    ASSERT_EQ(sb_init(&config), 1);
    std::vector<uint8_t> sound(100000, 0x80);
    // 100000 bytes at 22050 Hz last several seconds, so the direct play is still running when the
    // stream starts.
    ASSERT_EQ(sb_play_long(sound.data(), (uint32_t)sound.size(), 0), 1);
    EXPECT_EQ(sb_is_busy(), 1);
    traced_writes();
    ASSERT_EQ(sb_stream_start(22050), 1);
    writes w = traced_writes();
    ASSERT_GE(w.size(), 4u);
    // The pair 0xD0, 0xDA appears twice: once to halt the direct play and once as the usual start
    // of a stream.
    EXPECT_EQ(writes(w.begin(), w.begin() + 4), (writes{{0x22C, 0xD0}, {0x22C, 0xDA}, {0x22C, 0xD0}, {0x22C, 0xDA}}));
    // The direct play is forgotten: polling no longer sends its chunks.
    clock_advance(CLOCK_HZ * 4);
    sb_poll_direct();
    EXPECT_TRUE(traced_writes().empty());
}

TEST_F(SbDriver, DirectPlaySendsChunksAtTerminalCount) {
    start(PCDSP_405);
    ASSERT_EQ(sb_init(&config), 1);
    // 65536 + 1000 bytes need two chunks: a full 64 KB window, then 1000 bytes.
    std::vector<uint8_t> sound(65536 + 1000, 0x80);
    ASSERT_EQ(sb_play_long(sound.data(), (uint32_t)sound.size(), 0), 1);
    // 1000000 / 22050 truncates to 45, so the time constant is 211.
    EXPECT_EQ(pcdsp_inspect().time_constant, 256 - 1000000 / 22050);
    EXPECT_EQ(pcdsp_inspect().block_bytes, 65536u);
    sb_poll_direct();
    EXPECT_EQ(pcdsp_inspect().blocks_started, 1u) << "first chunk still playing";
    // 65536 bytes at 22050 Hz last about 2.97 seconds, so four seconds passes the first chunk's
    // end; the interrupt is serviced before the poll so the poll can see it.
    clock_advance(CLOCK_HZ * 4);
    pc_service_interrupts();
    sb_poll_direct();
    EXPECT_EQ(pcdsp_inspect().blocks_started, 2u);
    EXPECT_EQ(pcdsp_inspect().block_bytes, 1000u);
    // The 1000-byte chunk lasts about 45 ms, so one more second finishes the sound.
    clock_advance(CLOCK_HZ);
    pc_service_interrupts();
    sb_poll_direct();
    EXPECT_EQ(sb_is_busy(), 0);
}
