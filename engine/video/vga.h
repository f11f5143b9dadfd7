// vga.h -- the VGA video layer: Mode X (320x240, two pages) and Mode 13h (320x200), the
// system-memory back buffer and depth buffer, the page flip and the DAC upload.
#pragma once
#include <cstdint>

constexpr int VGA_WIDTH = 320;
constexpr int VGA_BUFFER_HEIGHT = 240;               // the back buffer's rows in either mode
constexpr int VGA_BUFFER_SIZE = VGA_WIDTH * VGA_BUFFER_HEIGHT;
constexpr uint32_t VGA_PAGE_SIZE = 19200;            // one Mode X page per plane: 80 x 240

void vga_init_modex();      // on failure to reach video memory the program ends with code 1
void vga_init_mode13h();
void vga_set_modex();
void vga_set_mode13();
void vga_flip(const uint8_t* buffer);
// Clock ticks the flips spent copying and setting the start address while profiling was on.
void vga_flip_profile(int64_t* copy_ticks, int64_t* crtc_ticks);
// Copies a linear 320x240 buffer into the Mode X page at that offset of the window.
void vga_blit_planes(uint32_t page, const uint8_t* buffer);
uint8_t* vga_back_buffer();            // null before the first mode set-up and after shutdown
uint16_t* vga_depth_buffer();
void vga_clear(int colour, int count);  // the first count bytes of the back buffer
void vga_clear_depth();
void vga_set_dac(const uint8_t* palette);
int vga_is_mode13h();
int vga_width();
int vga_height();
void vga_set_option(int flag);          // pixel doubling of the sky drawer
int vga_get_option();
void vga_shutdown();
void vga_wait_vsync();

void mem_copy_dwords(void* destination, const void* source, int count);
void mem_fill(void* destination, int byte, int count);

// Direct planar access to Mode X video memory; addresses are offsets into the window.
void vga_select_plane(int x);
void vga_put_pixel_x(uint32_t page, int x, int y, int colour);
void vga_fill_column_x(uint32_t address, int count, int colour);
void vga_tex_column_x(uint32_t address, int count, const uint8_t* texture, int32_t v, int32_t dv, int column);
