// pic.h -- the master 8259 interrupt controller: IRQ 0-7 on vectors 8-15, mask 0x21, EOI 0x20.
#pragma once
#include <cstdint>

constexpr int PIC_VECTOR_BASE = 8;

void pic_reset();
void pic_raise(int irq);        // a device asserts its line
void pic_port_write(uint16_t port, uint8_t value);
uint8_t pic_port_read(uint16_t port);
// The bus's side of delivery: the highest-priority request that is pending, unmasked and not
// blocked by an interrupt in service of equal or higher priority; it becomes in service and
// stops pending. -1 when none.
int pic_take_next();
// An acknowledgement without a handler (the BIOS default handlers end their own interrupt).
void pic_end_of(int irq);
uint8_t pic_mask();             // inspection: the mask register
int pic_pending();              // inspection: bit n set while IRQ n waits for delivery
int pic_in_service();           // inspection: bit n set while IRQ n's handler has not sent EOI
int pic_eoi_count();            // inspection: EOIs received since reset
