// dsp.cpp -- the Sound Blaster DSP (placeholder: no card until the sound device lands).
#include "platform/pc/dsp.h"

void pcdsp_reset() {}
void pcdsp_set_model(int) {}
int pcdsp_model() { return PCDSP_NONE; }
int pcdsp_claims_port(uint16_t port) { return port >= 0x220 && port <= 0x22F; }
void pcdsp_port_write(uint16_t, uint8_t) {}
uint8_t pcdsp_port_read(uint16_t) { return 0xFF; }
void pcdsp_service() {}
