// kbc.cpp -- the keyboard controller: a queue of set-1 bytes from the host, one byte at a
// time in the output buffer at port 0x60, IRQ 1 for each.
#include "platform/pc/kbc.h"
#include "platform/pc/pic.h"

// The keyboard's own buffer; bytes beyond it are lost, as on the real keyboard.
static const int KBC_QUEUE_SIZE = 256;

static uint8_t kbc_queue[KBC_QUEUE_SIZE];
static int kbc_head;                // next byte to move to the output buffer
static int kbc_count;
static uint8_t kbc_output;
static int kbc_output_full;

void kbc_reset()
{
    kbc_head = 0;
    kbc_count = 0;
    kbc_output = 0;
    kbc_output_full = 0;
}

void kbc_feed(uint8_t scan_byte)
{
    if (kbc_count >= KBC_QUEUE_SIZE)
        return;
    kbc_queue[(kbc_head + kbc_count) % KBC_QUEUE_SIZE] = scan_byte;
    kbc_count++;
}

uint8_t kbc_port_read(uint16_t port)
{
    if (port == 0x64)
        return kbc_output_full ? 0x01 : 0x00;
    // Reading the data port empties the buffer; a second read sees the same byte again.
    kbc_output_full = 0;
    return kbc_output;
}

void kbc_service()
{
    if (kbc_output_full || kbc_count == 0)
        return;
    kbc_output = kbc_queue[kbc_head];
    kbc_head = (kbc_head + 1) % KBC_QUEUE_SIZE;
    kbc_count--;
    kbc_output_full = 1;
    pic_raise(1);
}

int kbc_queued()
{
    return kbc_count + kbc_output_full;
}
