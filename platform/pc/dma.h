// dma.h -- the 8237 DMA controller, channels 0-3: mask 0x0A, mode 0x0B, flip-flop 0x0C,
// per-channel address/count (channel 1: 0x02/0x03), page registers (channel 1: 0x83),
// status 0x08 (terminal-count bits, cleared on read).
#pragma once
#include <cstdint>

void pcdma_reset();
int pcdma_claims_port(uint16_t port);
void pcdma_port_write(uint16_t port, uint8_t value);
uint8_t pcdma_port_read(uint16_t port);
