// The Sound Blaster DSP and the 8237 DMA controller: reset handshake, version by model,
// clock-paced playback from conventional memory into the host FIFO, block interrupts.
#include "platform/dos/dpmi.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "platform/pc/dma.h"
#include "platform/pc/dsp.h"
#include "platform/pc/pc.h"
#include "platform/pc/pic.h"

#include <gtest/gtest.h>
#include <vector>

// Counts entries into on_sb_irq; SetUp zeroes it before each test.
static int irq_count;
static void on_sb_irq() {
    irq_count++;
    inp(0x22E);
    outp(0x20, 0x20);
}

// Page 0x02, offset 0x0000 as the 8237 sees it.
static const uint32_t BUF = 0x20000; // linear address of the test's DMA buffer

class Dsp : public ::testing::Test {
protected:
    void SetUp() override {
        // The model is set before pc_reset so that the reset builds that card.
        pcdsp_set_model(PCDSP_405);
        pc_reset();
        clock_set_stepped(1, 100);
        irq_count = 0;
        // Vector base + 5 is IRQ 5; the next line clears bit 5 of the master PIC mask so the
        // interrupt can arrive.
        dpmi_set_pm_vector(PIC_VECTOR_BASE + 5, on_sb_irq);
        outp(0x21, (uint8_t)(inp(0x21) & ~0x20));
    }
    void TearDown() override {
        pcdsp_set_model(PCDSP_405);
        pc_reset();
    }
    static void dsp(uint8_t v) { outp(0x22C, v); }
    // Standard 8237 setup for channel 1: mask it, clear the byte flip-flop, set mode 0x49 (single,
    // increment, memory read, channel 1), write address low/high and the page, write the count as
    // n-1 low/high, then unmask.
    static void program_dma(uint32_t n) {
        outp(0x0A, 5);
        outp(0x0C, 0);
        outp(0x0B, 0x49);
        outp(0x02, BUF & 0xFF);
        outp(0x02, (BUF >> 8) & 0xFF);
        outp(0x83, (BUF >> 16) & 0xFF);
        outp(0x03, (n - 1) & 0xFF);
        outp(0x03, ((n - 1) >> 8) & 0xFF);
        outp(0x0A, 1);
    }
    // The pattern i*7+3 (mod 256) lets a test check every played byte by its index.
    static void fill(uint32_t n) {
        for (uint32_t i = 0; i < n; i++)
            *dpmi_linear(BUF + i) = (uint8_t)(i * 7 + 3);
    }
    // Moves the clock forward to an absolute tick and never backward, then runs pending interrupts
    // so on_sb_irq can fire.
    static void at(int64_t ticks) {
        int64_t now = clock_peek();
        if (ticks > now)
            clock_advance(ticks - now);
        pc_service_interrupts();
    }
    // Pops everything queued for the host and trims the vector to what host_audio_pop actually
    // returned.
    static std::vector<uint8_t> drain() {
        std::vector<uint8_t> out(host_audio_queued());
        if (!out.empty())
            out.resize(host_audio_pop(out.data(), (uint32_t)out.size()));
        return out;
    }
};

TEST_F(Dsp, ResetAnswersAaAndVersionFollowsModel) {
    struct {
        int model;
        uint8_t after_reset, major, minor;
    } cases[] = {{PCDSP_405, 0xAA, 4, 5}, {PCDSP_302, 0xAA, 3, 2}, {PCDSP_NONE, 0xFF, 0xFF, 0xFF}};
    for (auto& c : cases) {
        pcdsp_set_model(c.model);
        pc_reset();
        // Writing 1 and then 0 to 0x226 is the reset pulse; 0x22E bit 7 means a byte is waiting at
        // 0x22A, and 0xE1 asks for the version as major then minor. The absent card reads 0xFF
        // everywhere.
        outp(0x226, 1);
        outp(0x226, 0);
        if (c.model != PCDSP_NONE) {
            EXPECT_TRUE(inp(0x22E) & 0x80) << c.model;
        }
        EXPECT_EQ(inp(0x22A), c.after_reset) << c.model;
        dsp(0xE1);
        EXPECT_EQ(inp(0x22A), c.major) << c.model;
        EXPECT_EQ(inp(0x22A), c.minor) << c.model;
        if (c.model != PCDSP_NONE) {
            EXPECT_FALSE(inp(0x22E) & 0x80) << "no byte left after the version";
            EXPECT_EQ(inp(0x22C) & 0x80, 0) << "never busy";
        }
    }
}

TEST_F(Dsp, SingleCycleBlockStaysOneLeadAheadAndInterruptsWhenHanded) {
    const uint32_t n = 2000;
    fill(n);
    int64_t t0 = clock_peek();
    dsp(0x40);
    dsp(156); // 1,000,000 / (256 - 156) = 10,000 Hz
    program_dma(n);
    // 0x14 starts 8-bit single-cycle output; its length follows as n-1, low byte first.
    dsp(0x14);
    dsp((n - 1) & 0xFF);
    dsp((n - 1) >> 8);
    EXPECT_EQ(pcdsp_inspect().rate, 10000);

    // At every moment the card has handed (elapsed + lead) worth of bytes.
    for (int64_t dt : {(int64_t)0, CLOCK_HZ / 20, CLOCK_HZ / 10}) {
        at(t0 + dt);
        // At dt = CLOCK_HZ/20 (0.05 s) the card has handed 500 bytes plus the lead's worth at
        // 10,000 bytes a second.
        uint64_t expect = (uint64_t)(dt + PCDSP_LEAD_TICKS) * 10000 / CLOCK_HZ;
        EXPECT_EQ(pcdsp_inspect().bytes_total, expect) << dt;
    }
    // 0.2 s of sound: the interrupt comes one lead before its end, not earlier.
    int64_t done_at = t0 + CLOCK_HZ / 5 - PCDSP_LEAD_TICKS;
    // Checks 10 ms before and 10 ms after the expected interrupt.
    at(done_at - CLOCK_HZ / 100);
    EXPECT_EQ(irq_count, 0);
    at(done_at + CLOCK_HZ / 100);
    EXPECT_EQ(irq_count, 1);
    EXPECT_EQ(pcdsp_inspect().irq_waiting, 0) << "the handler's status read acknowledged it";

    std::vector<uint8_t> played = drain();
    ASSERT_EQ(played.size(), n);
    for (uint32_t i = 0; i < n; i++)
        ASSERT_EQ(played[i], (uint8_t)(i * 7 + 3)) << i;
    // Bit 1 of the 8237 status port 0x08 is channel 1's terminal count.
    EXPECT_EQ(inp(0x08) & 0x02, 0x02) << "terminal count of channel 1";
    EXPECT_EQ(inp(0x08) & 0x02, 0) << "cleared by the read";
    EXPECT_TRUE(pcdma_channel(1).masked) << "single mode masks the channel at terminal count";
}

TEST_F(Dsp, NextBlockJoinsWithoutGap) {
    const uint32_t n = 2000; // 0.2 s at 10,000 Hz
    fill(n);
    int64_t t0 = clock_peek();
    int64_t last_irq = 0;
    dsp(0x40);
    dsp(156);
    for (int block = 0; block < 3; block++) {
        if (block > 0)
            at(clock_peek() + CLOCK_HZ / 70); // sent a frame late, as the frame loop does
        program_dma(n);
        dsp(0x14);
        dsp((n - 1) & 0xFF);
        dsp((n - 1) >> 8);
        int before = irq_count;
        while (irq_count == before)
            at(clock_peek() + 1000);
        last_irq = clock_peek();
    }
    // Each block started where the previous one ended for the host, so the third one is
    // handed completely one lead before 0.6 s of sound have passed.
    EXPECT_EQ(pcdsp_inspect().bytes_total, 3 * n);
    EXPECT_NEAR((double)(last_irq - t0), (double)(3 * CLOCK_HZ / 5 - PCDSP_LEAD_TICKS), 1000.0);
}

TEST_F(Dsp, StereoBlockShorterThanTheLeadIsHandedAtOnce) {
    const uint32_t n = 400;
    fill(n);
    // 0x41 sets the output rate in Hz, high byte first; 0xC0 with mode 0x20 starts a stereo 8-bit
    // block. 400 bytes are 200 frames, about 9 ms, so the whole block is handed and the interrupt
    // raised without any call to at.
    dsp(0x41);
    dsp(22050 >> 8);
    dsp(22050 & 0xFF);
    program_dma(n);
    dsp(0xC0);
    dsp(0x20);
    dsp((n - 1) & 0xFF);
    dsp((n - 1) >> 8);
    pcdsp_info info = pcdsp_inspect();
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.bytes_played, n);
    EXPECT_EQ(irq_count, 1);
}

TEST_F(Dsp, PauseHoldsTheStreamAndContinueResumesIt) {
    const uint32_t n = 4000;
    fill(n);
    dsp(0x40);
    dsp(156);
    program_dma(n);
    dsp(0x14);
    dsp((n - 1) & 0xFF);
    dsp((n - 1) >> 8);
    // 0xD0 pauses the output and 0xD4 resumes it; 0.1 s at 10,000 Hz adds exactly 1000 bytes.
    dsp(0xD0);
    uint64_t held = pcdsp_inspect().bytes_total;
    at(clock_peek() + CLOCK_HZ / 5);
    EXPECT_EQ(pcdsp_inspect().bytes_total, held);
    dsp(0xD4);
    at(clock_peek() + CLOCK_HZ / 10);
    EXPECT_EQ(pcdsp_inspect().bytes_total, held + 1000);
}

TEST_F(Dsp, MaskedChannelStarvesTheCard) {
    fill(100);
    dsp(0x40);
    dsp(156);
    // The channel is never programmed, so it stays masked and the card gets no data.
    dsp(0x14);
    dsp(99);
    dsp(0);
    at(clock_peek() + CLOCK_HZ);
    EXPECT_EQ(pcdsp_inspect().bytes_total, 0u);
    EXPECT_EQ(irq_count, 0);
}

// Count 3 means 4 bytes; mode 0x59 adds auto-initialise, so the pulls wrap every 4 bytes and the
// channel stays unmasked after terminal count.
TEST_F(Dsp, DmaRegistersReadBackThroughFlipFlopAndAutoInitReloads) {
    fill(8);
    outp(0x0A, 5);
    outp(0x0C, 0);
    outp(0x0B, 0x59); // single, auto-initialise, read, channel 1
    outp(0x02, BUF & 0xFF);
    outp(0x02, (BUF >> 8) & 0xFF);
    outp(0x83, (BUF >> 16) & 0xFF);
    outp(0x03, 3);
    outp(0x03, 0);
    outp(0x0A, 1);
    // Clearing the flip-flop again makes the count read back low byte first, then high.
    outp(0x0C, 0);
    EXPECT_EQ(inp(0x03), 3);
    EXPECT_EQ(inp(0x03), 0);
    uint8_t got[10];
    EXPECT_EQ(pcdma_pull(1, got, 10), 10u) << "auto-initialise never stops";
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(got[i], (uint8_t)((i % 4) * 7 + 3)) << i;
    EXPECT_EQ(inp(0x08) & 0x02, 0x02);
    EXPECT_FALSE(pcdma_channel(1).masked);
    EXPECT_EQ(pcdma_pull(2, got, 1), 0u) << "a masked channel gives nothing";
    outp(0x0D, 0); // master clear masks every channel
    EXPECT_EQ(pcdma_pull(1, got, 1), 0u);
}
