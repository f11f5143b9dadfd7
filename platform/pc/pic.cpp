// pic.cpp -- the master 8259: request, in-service and mask registers, EOI and priority.
#include "platform/pc/pic.h"

// DOS leaves the timer, keyboard, cascade and floppy lines open; the rest start masked.
static const uint8_t PIC_POWER_ON_MASK = 0xB8;

static uint8_t pic_irr;             // requests waiting
static uint8_t pic_isr;             // delivered, not yet ended
static uint8_t pic_imr = PIC_POWER_ON_MASK;
static int pic_read_isr;            // OCW3 choice for reads of 0x20
static int pic_eois;

void pic_reset()
{
    pic_irr = 0;
    pic_isr = 0;
    pic_imr = PIC_POWER_ON_MASK;
    pic_read_isr = 0;
    pic_eois = 0;
}

void pic_raise(int irq)
{
    if (irq < 0 || irq > 7)
        return;
    pic_irr |= (uint8_t)(1u << irq);
}

// Non-specific EOI ends the highest-priority interrupt in service (IRQ 0 is highest).
static void pic_eoi_highest()
{
    for (int irq = 0; irq < 8; irq++) {
        if (pic_isr & (1u << irq)) {
            pic_isr &= (uint8_t)~(1u << irq);
            return;
        }
    }
}

void pic_port_write(uint16_t port, uint8_t value)
{
    if (port == 0x21) {
        pic_imr = value;
        return;
    }
    if (port != 0x20)
        return;
    if ((value & 0x18) == 0x08) {           // OCW3: register select for reads
        if (value & 0x02)
            pic_read_isr = value & 0x01;
        return;
    }
    if ((value & 0x18) != 0x00)             // ICW1 is not modelled: the BIOS already did it
        return;
    if ((value & 0xE0) == 0x20) {           // OCW2 non-specific EOI
        pic_eois++;
        pic_eoi_highest();
    } else if ((value & 0xE0) == 0x60) {    // OCW2 specific EOI
        pic_eois++;
        pic_isr &= (uint8_t)~(1u << (value & 7));
    }
}

uint8_t pic_port_read(uint16_t port)
{
    if (port == 0x21)
        return pic_imr;
    return pic_read_isr ? pic_isr : pic_irr;
}

int pic_take_next()
{
    for (int irq = 0; irq < 8; irq++) {
        uint8_t bit = (uint8_t)(1u << irq);
        if (pic_isr & bit)
            return -1;                      // this one and everything below it must wait
        if ((pic_irr & bit) && !(pic_imr & bit)) {
            pic_irr &= (uint8_t)~bit;
            pic_isr |= bit;
            return irq;
        }
    }
    return -1;
}

void pic_end_of(int irq)
{
    if (irq >= 0 && irq < 8)
        pic_isr &= (uint8_t)~(1u << irq);
}

uint8_t pic_mask() { return pic_imr; }
int pic_pending() { return pic_irr; }
int pic_in_service() { return pic_isr; }
int pic_eoi_count() { return pic_eois; }
