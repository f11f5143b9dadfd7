// dma.cpp -- the 8237 DMA controller (placeholder until the sound device lands).
#include "platform/pc/dma.h"

void pcdma_reset() {}
int pcdma_claims_port(uint16_t port) { return port <= 0x0F || port == 0x83 || port == 0x87 || port == 0x81 || port == 0x82; }
void pcdma_port_write(uint16_t, uint8_t) {}
uint8_t pcdma_port_read(uint16_t) { return 0; }
