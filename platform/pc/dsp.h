// dsp.h -- the Sound Blaster DSP at base 0x220 (IRQ 5, DMA 1), model 4.05, 3.02 or absent.
#pragma once
#include <cstdint>

enum pcdsp_model { PCDSP_NONE = 0, PCDSP_302 = 1, PCDSP_405 = 2 };

constexpr uint16_t PCDSP_BASE = 0x220;
constexpr int PCDSP_IRQ = 5;
constexpr int PCDSP_DMA = 1;

void pcdsp_reset();
void pcdsp_set_model(int model);       // survives pc_reset
int pcdsp_model();
int pcdsp_claims_port(uint16_t port);  // 1 for the card's ports
void pcdsp_port_write(uint16_t port, uint8_t value);
uint8_t pcdsp_port_read(uint16_t port);
// Advances playback to the clock: hands due bytes to the host and raises IRQ 5 when a block
// is done. Called at the platform's delivery points.
void pcdsp_service();

// How far ahead of real time the card hands bytes to the host. A block's interrupt fires
// once its last byte has been handed, this long before the host plays it, so the next
// block arrives in time even when it waits for the next frame. It also covers an audio
// device that takes 1024 frames per callback (46 ms at 22050 Hz) plus a frame of jitter.
constexpr int64_t PCDSP_LEAD_TICKS = 1193180 / 15;

// Inspection for tests.
struct pcdsp_info {
    int speaker;            // 1 after 0xD1, 0 after 0xD3 or reset
    int rate;               // output rate in Hz (from 0x41, or 1,000,000 / (256 - time constant))
    int time_constant;      // last 0x40 argument
    int playing;            // a block is being transferred
    int paused;             // 0xD0 halted the transfer
    int channels;           // 1 or 2 for the current or last block
    uint32_t block_bytes;   // length of the current or last block
    uint32_t bytes_played;  // bytes of it handed to the host so far
    uint32_t blocks_started;
    uint32_t interrupts;    // block-done interrupts raised
    int irq_waiting;        // raised and not yet acknowledged by reading base + 0xE
    uint64_t bytes_total;   // everything handed to the host since reset
};
pcdsp_info pcdsp_inspect();
