// dma.h -- the 8237 DMA controller, channels 0-3: mask 0x0A, mode 0x0B, flip-flop 0x0C,
// per-channel address/count (channel 1: 0x02/0x03), page registers (channel 1: 0x83),
// status 0x08 (terminal-count bits, cleared on read).
#pragma once
#include <cstdint>

void pcdma_reset();
int pcdma_claims_port(uint16_t port);
void pcdma_port_write(uint16_t port, uint8_t value);
uint8_t pcdma_port_read(uint16_t port);

// A device pulls up to count bytes of a memory-to-device transfer on channel into dst and
// gets the number it received: 0 while the channel is masked or programmed for another
// direction. Reaching the terminal count sets the channel's status bit and, outside
// auto-initialise mode, masks the channel again, as the real controller does.
uint32_t pcdma_pull(int channel, uint8_t* dst, uint32_t count);

// Inspection for tests.
struct pcdma_channel_info {
    uint32_t address; // page << 16 | current address
    uint32_t count;   // current count register (bytes left - 1; 0xFFFF after terminal count)
    uint8_t mode;
    uint8_t masked;
};
pcdma_channel_info pcdma_channel(int channel);
