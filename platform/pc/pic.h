// pic.h -- the master 8259 interrupt controller: IRQ 0-7 on vectors 8-15, mask 0x21, EOI 0x20.
#pragma once
#include <cstdint>

void pic_reset();
void pic_raise(int irq);        // a device asserts its line
void pic_port_write(uint16_t port, uint8_t value);
uint8_t pic_port_read(uint16_t port);
uint8_t pic_mask();             // inspection: the mask register
int pic_pending();              // inspection: bit n set while IRQ n waits for delivery
int pic_eoi_count();            // inspection: EOIs received since reset
