// dsp.h -- the Sound Blaster DSP at base 0x220 (IRQ 5, DMA 1), model 4.05, 3.02 or absent.
#pragma once
#include <cstdint>

enum pcdsp_model { PCDSP_NONE = 0, PCDSP_302 = 1, PCDSP_405 = 2 };

void pcdsp_reset();
void pcdsp_set_model(int model);       // survives pc_reset
int pcdsp_model();
int pcdsp_claims_port(uint16_t port);  // 1 for the card's ports
void pcdsp_port_write(uint16_t port, uint8_t value);
uint8_t pcdsp_port_read(uint16_t port);
// Advances playback to the clock: hands due bytes to the host and raises IRQ 5 when a block
// is done. Called at the platform's delivery points.
void pcdsp_service();
