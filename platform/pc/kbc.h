// kbc.h -- the keyboard controller: one set-1 byte at port 0x60 per IRQ 1.
#pragma once
#include <cstdint>

void kbc_reset();
void kbc_feed(uint8_t scan_byte);      // host side: queue one byte (make, break or 0xE0)
uint8_t kbc_port_read(uint16_t port);  // 0x60 data, 0x64 status
void kbc_service();                    // raise IRQ 1 while bytes wait and none is unread
int kbc_queued();                      // inspection
