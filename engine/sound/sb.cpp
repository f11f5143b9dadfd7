// sb.cpp -- the Sound Blaster driver: DSP commands, 8237 DMA programming, IRQ hook and the
// single-cycle block stream that the mixer feeds.
#include "engine/sound/sb.h"

#include <cstring>

#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

// Card settings and flags. sb_init, sb_shutdown and failed detection reset them to zero.
static sb_state sb_st;

// These are volatile because sb_irq_handler writes sb_block_done asynchronously. sb_streaming
// decides whether an interrupt counts as a finished stream block.
static volatile int32_t sb_streaming;
static volatile int32_t sb_block_done; // set by the interrupt handler
// Reset each time sb_stream_due reports a block, whether from the interrupt or the clock fallback.
static int64_t sb_last_block_time;     // clock ticks of the last block start
// Used only for the fallback period in sb_stream_due.
static uint16_t sb_stream_rate = 22050;

// The DMA buffer: 0x2000 paragraphs of conventional memory and the 64 KB window inside it
// that does not cross a 64 KB page.
static int sb_dos_selector;
// Start of the window. A DMA page register holds only address bits 16 to 23, so a transfer must
// not cross a 64 KB boundary.
static uint32_t sb_window_linear;
static uint32_t sb_window_size;
// The buffer is allocated once and kept until sb_buffer_free.
static int sb_buffer_allocated;

// Direct play.
static const uint8_t* sb_direct_src;
// Bytes of an sb_play_long sound not yet copied into the window.
static uint32_t sb_direct_left;

// The previous protected-mode handler, restored by sb_shutdown.
static dpmi_handler sb_saved_vector;

// The card answers at once; the bound only keeps a vanished card from hanging the game.
static const int SB_WAIT_POLLS = 65535;

// Waits for bit 7 of the write-status port to clear, meaning the DSP accepts a byte, then writes
// it. After SB_WAIT_POLLS polls it writes anyway.
static void sb_dsp_write(uint8_t value) {
    for (int i = 0; i < SB_WAIT_POLLS; i++)
        if ((inp((uint16_t)(sb_st.port + 0xC)) & 0x80) == 0)
            break;
    outp((uint16_t)(sb_st.port + 0xC), value);
}

// Waits for bit 7 of the read-status port, meaning data is available, then reads the data port.
static uint8_t sb_dsp_read() {
    for (int i = 0; i < SB_WAIT_POLLS; i++)
        if (inp((uint16_t)(sb_st.port + 0xE)) & 0x80)
            break;
    return inp((uint16_t)(sb_st.port + 0xA));
}

// Channels above 2 are all treated as 3. Address and count registers sit at ports 2c and 2c + 1 on
// the first 8237, and each channel has its own page port.
static void sb_dma_ports(int* addr_port, int* count_port, int* page_port, int* chan) {
    static const int page_ports[4] = {0x87, 0x83, 0x81, 0x82};
    int c = sb_st.dma > 2 ? 3 : sb_st.dma;
    *chan = c;
    *addr_port = 2 * c;
    *count_port = 2 * c + 1;
    *page_port = page_ports[c];
}

// Single-cycle memory-to-device transfer of n bytes from the window; n is 1..65536.
static void sb_dma_program(uint32_t n) {
    int addr_port, count_port, page_port, c;
    sb_dma_ports(&addr_port, &count_port, &page_port, &c);
    // Masks the channel while programming it and clears the byte flip-flop so the address and
    // count bytes go low first, then high. It then sets the mode for the channel and unmasks it on
    // the last write.
    outp(0x0A, (uint8_t)(c | 4));
    outp(0x0C, 0);
    outp(0x0B, (uint8_t)(0x48 | c));
    outp((uint16_t)addr_port, (uint8_t)(sb_window_linear & 0xFF));
    outp((uint16_t)addr_port, (uint8_t)((sb_window_linear >> 8) & 0xFF));
    outp((uint16_t)page_port, (uint8_t)((sb_window_linear >> 16) & 0xFF));
    // The 8237 is given n - 1, so 65536 bytes is written as 0xFFFF.
    outp((uint16_t)count_port, (uint8_t)((n - 1) & 0xFF));
    outp((uint16_t)count_port, (uint8_t)(((n - 1) >> 8) & 0xFF));
    outp(0x0A, (uint8_t)c);
}

static int sb_buffer_alloc() {
    if (sb_buffer_allocated)
        return 1;
    int selector = 0;
    // 0x2000 paragraphs is 128 KB, twice the window, so a 64 KB stretch that stays inside one 64
    // KB page always fits.
    int segment = dpmi_dos_alloc(0x2000, &selector);
    if (segment < 0)
        return 0;
    uint32_t linear = (uint32_t)segment << 4;
    // Unless the block already starts on a 64 KB boundary, the window begins at the next boundary
    // above it. For example, linear 0x12340 gives a window at 0x20000 to 0x2FFFF, inside an
    // allocation that ends below 0x32340.
    if ((linear >> 16) == ((linear + 0xFFFF) >> 16))
        sb_window_linear = linear;
    else
        sb_window_linear = (linear + 0xFFFF) & ~0xFFFFu;
    sb_dos_selector = selector;
    sb_window_size = SB_DMA_WINDOW;
    sb_buffer_allocated = 1;
    return 1;
}

static void sb_buffer_free() {
    if (!sb_buffer_allocated)
        return;
    dpmi_dos_free(sb_dos_selector);
    sb_dos_selector = 0;
    sb_window_linear = 0;
    sb_window_size = 0;
    sb_buffer_allocated = 0;
}

static void sb_copy_to_window(const uint8_t* data, uint32_t n) {
    memcpy(dpmi_linear(sb_window_linear), data, n);
}

// Acknowledge the DSP, flag a finished stream block, end the interrupt.
static void sb_irq_handler() {
    // Reading the DSP status port acknowledges its interrupt, and 0x20 to port 0x20 ends the
    // interrupt at the master controller. An interrupt outside streaming is acknowledged but not
    // flagged.
    inp((uint16_t)(sb_st.port + 0xE));
    if (sb_streaming)
        sb_block_done = 1;
    outp(0x20, 0x20);
}

static uint8_t sb_time_constant(uint32_t rate) {
    // DSP time constant: 22050 Hz gives 256 - 45 = 211. Rates below about 3.9 kHz would go
    // negative and are clamped to 0. Every caller passes a nonzero rate.
    int tc = 256 - (int)(1000000 / rate);
    return (uint8_t)(tc < 0 ? 0 : tc);
}

int sb_init(const sb_config* config) {
    sb_st = sb_state{};
    if (config == nullptr)
        return 0;
    // DSP reset: write 1 then 0 to the reset port, then wait, within 65535 polls, for the ready
    // byte 0xAA on the data port.
    outp((uint16_t)(config->port + 6), 1);
    outp((uint16_t)(config->port + 6), 0);
    int found = 0;
    for (int i = 0; i < 65535 && !found; i++) {
        if (inp((uint16_t)(config->port + 0xE)) & 0x80)
            found = inp((uint16_t)(config->port + 0xA)) == 0xAA;
    }
    if (!found) {
        sb_st = sb_state{};
        return 0;
    }
    sb_st.detected = 1;
    sb_st.port = config->port;
    sb_st.irq = config->irq;
    sb_st.dma = config->dma;
    sb_st.rate = config->rate;

    // Asks for the DSP version. The major number later decides in sb_stream_start between stereo
    // with a direct rate and mono with a time constant.
    sb_dsp_write(0xE1);
    sb_st.dsp_major = sb_dsp_read();
    sb_st.dsp_minor = sb_dsp_read();
    sb_st.stereo = 0;

    // A failed allocation returns 0 while the card stays marked detected.
    if (!sb_buffer_alloc())
        return 0;

    // Only the master controller's lines are served; on another line streaming goes on by
    // the clock alone.
    if (sb_st.irq <= 7) {
        // IRQ n on the master controller uses vector n + 8, and clearing bit n in port 0x21
        // unmasks it.
        int vector = sb_st.irq + 8;
        sb_saved_vector = dpmi_get_pm_vector(vector);
        dpmi_set_pm_vector(vector, sb_irq_handler);
        outp(0x21, (uint8_t)(inp(0x21) & ~(1 << sb_st.irq)));
        sb_st.hooked = 1;
    }
    return 1;
}

// Stops any stream, halts output and turns the speaker off, restores the interrupt mask and
// vector, frees the buffer and zeroes the state. Does nothing if no card was detected.
void sb_shutdown() {
    if (!sb_st.detected)
        return;
    if (sb_streaming) {
        sb_dsp_write(0xD0);
        sb_dsp_write(0xD3);
        sb_streaming = 0;
        sb_block_done = 0;
        sb_st.active = 0;
    }
    sb_dsp_write(0xD0);
    sb_dsp_write(0xDA);
    sb_dsp_write(0xD3);
    if (sb_st.hooked) {
        outp(0x21, (uint8_t)(inp(0x21) | (1 << sb_st.irq)));
        dpmi_set_pm_vector(sb_st.irq + 8, sb_saved_vector);
        sb_saved_vector = nullptr;
        sb_st.hooked = 0;
    }
    sb_buffer_free();
    sb_direct_src = nullptr;
    sb_direct_left = 0;
    sb_st = sb_state{};
}

// Halts any direct play, then sets the rate. DSP version 4 and above take the rate directly and
// stream stereo; older cards use a time constant and mono. No block is sent here: the first goes
// out once sb_stream_due reports one, a full clock period later at the earliest.
int sb_stream_start(uint16_t rate) {
    if (!sb_st.detected || rate == 0)
        return 0;
    if (!sb_buffer_alloc())
        return 0;
    if (sb_st.active) {
        sb_direct_src = nullptr;
        sb_direct_left = 0;
        sb_dsp_write(0xD0);
        sb_dsp_write(0xDA);
        sb_st.active = 0;
    }
    sb_dsp_write(0xD0);
    sb_dsp_write(0xDA);
    if (sb_st.dsp_major >= 4) {
        sb_dsp_write(0x41);
        sb_dsp_write((uint8_t)(rate >> 8));
        sb_dsp_write((uint8_t)(rate & 0xFF));
        sb_st.stereo = 1;
    } else {
        sb_dsp_write(0x40);
        sb_dsp_write(sb_time_constant(rate));
        sb_st.stereo = 0;
    }
    sb_dsp_write(0x10);
    sb_dsp_write(0x80);
    sb_dsp_write(0xD1);
    sb_streaming = 1;
    sb_block_done = 0;
    sb_last_block_time = clock_ticks();
    sb_stream_rate = rate;
    sb_st.active = 1;
    return 1;
}

void sb_stream_stop() {
    if (!sb_st.detected || !sb_streaming)
        return;
    sb_dsp_write(0xD0);
    sb_dsp_write(0xD3);
    sb_streaming = 0;
    sb_block_done = 0;
    sb_st.active = 0;
}

// Reports one block due per interrupt. Without an interrupt it reports one once the duration of a
// 2048-frame block has passed since the last report, about 93 ms at 22050 Hz. Each report restarts
// the timing.
int sb_stream_due() {
    if (!sb_streaming)
        return 0;
    int64_t now = clock_ticks();
    if (sb_block_done) {
        sb_block_done = 0;
        sb_last_block_time = now;
        return 1;
    }
    // The clock keeps the stream going when the interrupt never arrives.
    if (now - sb_last_block_time >= CLOCK_HZ * 2048 / sb_stream_rate) {
        sb_last_block_time = now;
        return 1;
    }
    return 0;
}

// Copies up to one window into DMA memory, programs the controller, then starts a single-cycle DSP
// transfer given as n - 1. Stereo uses the two-byte command form and mono the single-byte one.
void sb_stream_send(const uint8_t* block, uint32_t length) {
    if (!sb_streaming || block == nullptr || length == 0)
        return;
    // Never write past the window, whatever length the caller hands in.
    uint32_t n = length < sb_window_size ? length : sb_window_size;
    if (n == 0)
        return;
    sb_copy_to_window(block, n);
    sb_dma_program(n);
    if (sb_st.stereo) {
        sb_dsp_write(0xC0);
        sb_dsp_write(0x20);
    } else {
        sb_dsp_write(0x14);
    }
    sb_dsp_write((uint8_t)((n - 1) & 0xFF));
    sb_dsp_write((uint8_t)(((n - 1) >> 8) & 0xFF));
}

int sb_is_stereo() { return sb_st.stereo; }

int sb_is_detected() { return sb_st.detected; }

// A rate of 0 means the configured rate, or 11025 if that is also 0, so sb_time_constant never
// divides by zero.
static uint32_t sb_direct_rate(uint16_t rate) {
    if (rate != 0)
        return rate;
    return sb_st.rate != 0 ? sb_st.rate : 11025;
}

// Plays one mono block of at most one window. It leaves the streaming flags and the active flag
// unchanged.
int sb_play_block(const uint8_t* data, uint32_t length, uint16_t rate) {
    if (!sb_st.detected || data == nullptr || length == 0 || length > SB_DMA_WINDOW)
        return 0;
    if (!sb_buffer_alloc())
        return 0;
    sb_copy_to_window(data, length);
    sb_dsp_write(0xD0);
    sb_dsp_write(0xDA);
    sb_dsp_write(0x40);
    sb_dsp_write(sb_time_constant(sb_direct_rate(rate)));
    sb_dma_program(length);
    sb_dsp_write(0x10);
    sb_dsp_write(0x80);
    sb_dsp_write(0xD1);
    sb_dsp_write(0x14);
    sb_dsp_write((uint8_t)((length - 1) & 0xFF));
    sb_dsp_write((uint8_t)(((length - 1) >> 8) & 0xFF));
    return 1;
}

// Copies the next k bytes of the long sound into the window and starts their transfer. The source
// pointer and remaining count both move on by k.
static void sb_dma_next_chunk(uint32_t k) {
    sb_copy_to_window(sb_direct_src, k);
    sb_direct_src += k;
    sb_direct_left -= k;
    sb_dma_program(k);
    sb_dsp_write(0x14);
    sb_dsp_write((uint8_t)((k - 1) & 0xFF));
    sb_dsp_write((uint8_t)(((k - 1) >> 8) & 0xFF));
}

// Starts chunked mono playback of a sound of any length, with later chunks fed by sb_poll_direct.
// Refuses while streaming or before sb_init has allocated the buffer.
int sb_play_long(const uint8_t* data, uint32_t length, uint16_t rate) {
    if (!sb_st.detected || data == nullptr || length == 0 || sb_streaming || !sb_buffer_allocated)
        return 0;
    if (sb_st.active) {
        sb_dsp_write(0xD0);
        sb_dsp_write(0xDA);
        sb_st.active = 0;
    }
    uint8_t tc = sb_time_constant(sb_direct_rate(rate));
    sb_direct_src = data;
    sb_direct_left = length;
    sb_dsp_write(0xD0);
    sb_dsp_write(0xDA);
    sb_dsp_write(0x40);
    sb_dsp_write(tc);
    sb_st.active = 1;
    sb_dsp_write(0x10);
    sb_dsp_write(0x80);
    sb_dsp_write(0xD1);
    sb_dma_next_chunk(length < SB_DMA_WINDOW ? length : SB_DMA_WINDOW);
    return 1;
}

// Must be called repeatedly while sb_play_long plays. It reads the 8237 status register and acts
// only when the channel's terminal-count bit is set. It then acknowledges the DSP and either
// starts the next chunk or, with nothing left, marks playback finished.
void sb_poll_direct() {
    if (sb_streaming || !sb_st.active)
        return;
    uint8_t status = inp(0x08);
    if ((status & (1 << (sb_st.dma > 2 ? 3 : sb_st.dma))) == 0)
        return;
    inp((uint16_t)(sb_st.port + 0xE));
    if (sb_direct_left == 0) {
        sb_st.active = 0;
        sb_direct_src = nullptr;
        return;
    }
    sb_dma_next_chunk(sb_direct_left < SB_DMA_WINDOW ? sb_direct_left : SB_DMA_WINDOW);
}

int sb_is_busy() { return sb_st.active; }

// Halts DMA output and clears the direct-play state; the streaming flags are left as they are.
void sb_stop_play() {
    if (!sb_st.detected)
        return;
    sb_direct_src = nullptr;
    sb_direct_left = 0;
    sb_dsp_write(0xD0);
    sb_dsp_write(0xDA);
    sb_st.active = 0;
}

const sb_state* sb_get_state() { return &sb_st; }
