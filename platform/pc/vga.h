// vga.h -- the virtual VGA: registers on their ports, 256 KB in four planes, the DAC, and the
// decoder that turns the displayed page into a picture.
#pragma once
#include <cstdint>

constexpr uint32_t PCVGA_WINDOW = 0xA0000; // physical address of the graphics window

void pcvga_reset();
void pcvga_port_write(uint16_t port, uint8_t value);
uint8_t pcvga_port_read(uint16_t port);
void pcvga_set_bios_mode(int mode);        // INT 10h AH=0: 0x13 or 0x03

// Video memory as the CPU sees it through the window at 0xA0000: offsets are from the window
// start; writes honour the map mask (unchained) or the chain-4 mapping (Mode 13h).
void pcvga_write8(uint32_t offset, uint8_t value);
void pcvga_write(uint32_t offset, const uint8_t* src, uint32_t count);
void pcvga_fill(uint32_t offset, uint8_t value, uint32_t count);
uint8_t pcvga_read8(uint32_t offset);

// Inspection for tests and hosts.
int pcvga_bios_mode();
uint8_t pcvga_crtc(int index);
uint8_t pcvga_seq(int index);
uint8_t pcvga_misc();
uint32_t pcvga_start_address();            // CRTC 0x0C/0x0D
const uint8_t* pcvga_plane(int plane);     // 64 KB each
const uint8_t* pcvga_dac();                // 768 six-bit components
int pcvga_is_chain4();
// Decodes the displayed picture (320x240 unchained, 320x200 chain-4) into palette indices;
// returns 1 and sets width and height, or 0 in text mode. indices holds 320*240 bytes.
int pcvga_decode(uint8_t* indices, int* width, int* height);
// The same through the DAC as 8-bit RGB triples (320*240*3 bytes).
int pcvga_decode_rgb(uint8_t* rgb, int* width, int* height);
// The same as 32-bit pixels for a host's texture: each colour is placed as
// (r << r_shift) | (g << g_shift) | (b << b_shift) | fill, components 8-bit. The planes are
// read once through a 256-entry table of the DAC; rows are pitch bytes apart. Returns 1 and
// sets width and height, or 0 in text mode. pixels holds pitch * 240 bytes.
int pcvga_decode_xrgb(uint32_t* pixels, int pitch, int r_shift, int g_shift, int b_shift,
                      uint32_t fill, int* width, int* height);
// 1 when the picture a decode would give differs from the one at the last call (the shown
// plane bytes wherever the page starts, the DAC, the pixel mask or the mode), else 0. The first
// call after a reset gives 1. A host skips redrawing an unchanged picture with it.
int pcvga_picture_changed();
// Counts CRTC start-address changes (page flips); hosts present on change.
uint32_t pcvga_flip_count();
