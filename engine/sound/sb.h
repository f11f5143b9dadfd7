// sb.h -- the Sound Blaster driver: detection, the DMA buffer in conventional memory, the
// card's interrupt, block streaming for the mixer and direct play of long buffers.
#pragma once
#include <cstdint>

// Settings handed to the driver by engine start-up.
struct sb_config {
    uint16_t port; // base I/O port, 0x220
    uint8_t irq;   // 5
    uint8_t dma;   // 8-bit DMA channel, 1
    uint16_t rate; // mixer rate in Hz, 22050
};

struct sb_state {
    int32_t detected; // the DSP answered the reset
    uint16_t port;
    uint8_t irq;
    uint8_t dma;
    uint16_t rate;
    int32_t active;   // a stream or a direct play runs
    int32_t hooked;   // the interrupt handler is installed
    uint8_t dsp_major, dsp_minor;
    uint8_t stereo;   // streams run in stereo (DSP 4 or later)
};

constexpr uint32_t SB_DMA_WINDOW = 65536;

int sb_init(const sb_config* config);
void sb_shutdown();

int sb_stream_start(uint16_t rate);
void sb_stream_stop();
int sb_stream_due();
void sb_stream_send(const uint8_t* block, uint32_t length);
int sb_is_stereo();
int sb_is_detected();

// Direct play, complete but unused by the game.
int sb_play_block(const uint8_t* data, uint32_t length, uint16_t rate);
int sb_play_long(const uint8_t* data, uint32_t length, uint16_t rate);
void sb_poll_direct();
int sb_is_busy();
void sb_stop_play();

// The driver state as it stands, for tests.
const sb_state* sb_get_state();
