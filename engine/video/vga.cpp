// vga.cpp -- VGA modes, the back buffer and depth buffer, the page flip and the DAC upload.
#include "engine/video/vga.h"

#include <bit>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/video/raster.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

// The buffers live for the whole run; the pointers are what the rest of the engine sees, set
// on the first mode set-up and nulled by vga_shutdown, so no allocation can fail here.
static uint8_t vga_back_storage[VGA_BUFFER_SIZE];
static uint16_t vga_depth_storage[VGA_BUFFER_SIZE];
static uint8_t* vga_back;
static uint16_t* vga_depth;
static int vga_window_mapped;   // flat access to 0xA0000 is on
static int vga_mode13;
static int vga_page;            // the displayed Mode X page
static int vga_option;
static int64_t vga_copy_ticks;  // profiling sums of the flip
static int64_t vga_crtc_ticks;

static const uint8_t vga_plane_mask[4] = {1, 2, 4, 8};

static const uint8_t vga_modex_crtc[9][2] = {
    {0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF},
    {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};

static void vga_bios_mode(uint16_t mode)
{
    dpmi_regs regs = {};
    regs.ax = mode;
    dpmi_int(0x10, &regs);
}

static void vga_seq(uint8_t index, uint8_t value) { outpw(0x3C4, (uint16_t)(value << 8 | index)); }

static void vga_crtc(uint8_t index, uint8_t value) { outpw(0x3D4, (uint16_t)(value << 8 | index)); }

void vga_set_mode13() { vga_bios_mode(0x13); }

void vga_set_modex()
{
    vga_bios_mode(0x13);
    vga_seq(0x00, 0x01);
    vga_seq(0x04, 0x06);
    vga_seq(0x00, 0x03);
    outp(0x3C2, 0xE3);
    outp(0x3D4, 0x11);
    outp(0x3D5, inp(0x3D5) & 0x7F);
    for (int i = 0; i < 9; i++)
        vga_crtc(vga_modex_crtc[i][0], vga_modex_crtc[i][1]);
    vga_crtc(0x13, 0x28);
    vga_crtc(0x0D, 0x00);
    vga_crtc(0x0C, 0x00);
    vga_seq(0x02, 0x0F);
}

// Flat access to the window; without it the program cannot draw at all and ends, first
// giving back what start-up had installed.
static void vga_map_window()
{
    int result = dpmi_nearptr_enable();
    if (!result) {
        vga_bios_mode(0x03);
        console_print("Nearptr failed (%d). Exiting\xE2\x80\xA6\n", result);
        dpmi_nearptr_disable();
        engine_fatal_exit(1);
    }
    vga_window_mapped = 1;
}

// The steps both mode set-ups share after the mode itself is set.
static void vga_setup_buffers_and_tables()
{
    if (!vga_back) {
        vga_back = vga_back_storage;
        vga_depth = vga_depth_storage;
    }
    memset(vga_back, 0, VGA_BUFFER_SIZE);
    memset(vga_depth, 0, sizeof vga_depth_storage);
    raster_dither_init();
    raster_recip_build();
}

void vga_init_modex()
{
    vga_mode13 = 0;
    vga_set_modex();
    vga_map_window();
    vga_seq(0x02, 0x0F);
    pcvga_fill(0, 0, 2 * VGA_PAGE_SIZE);
    vga_page = 0;
    vga_crtc(0x0C, 0x00);
    vga_crtc(0x0D, 0x00);
    vga_setup_buffers_and_tables();
}

void vga_init_mode13h()
{
    vga_mode13 = 1;
    vga_set_mode13();
    vga_map_window();
    vga_setup_buffers_and_tables();
}

// Splits sixteen pixels into their four planes at once: read as a 4 x 4 byte matrix (pixel
// 4r + c is row r, column c), transposed, each plane's four bytes come out as one word. Two
// 64-bit words and a dozen mask-and-shift steps replace sixteen byte loads and stores.
static void vga_split_16(const uint8_t* pixels, uint8_t* planes, uint32_t at)
{
    uint64_t a, b;   // rows 0 and 1, rows 2 and 3
    memcpy(&a, pixels, 8);
    memcpy(&b, pixels + 8, 8);
    // Swap the 2 x 2 blocks off the diagonal: columns 2-3 of rows 0-1 with 0-1 of rows 2-3.
    uint64_t t = ((a >> 16) ^ b) & 0x0000FFFF0000FFFFull;
    b ^= t;
    a ^= t << 16;
    // Transpose each 2 x 2 block: byte 1 with byte 4 and byte 3 with byte 6 of each word.
    t = (a ^ (a >> 24)) & 0x00000000FF00FF00ull;
    a ^= t ^ (t << 24);
    t = (b ^ (b >> 24)) & 0x00000000FF00FF00ull;
    b ^= t ^ (t << 24);
    uint32_t w[4] = {(uint32_t)a, (uint32_t)(a >> 32), (uint32_t)b, (uint32_t)(b >> 32)};
    for (int p = 0; p < 4; p++)
        memcpy(planes + p * VGA_PAGE_SIZE + at, &w[p], 4);
}

void vga_blit_planes(uint32_t page, const uint8_t* buffer)
{
    static_assert(std::endian::native == std::endian::little, "pixels are split as words");
    static uint8_t planes[4 * VGA_PAGE_SIZE];
    for (uint32_t i = 0; i < VGA_PAGE_SIZE; i += 4)
        vga_split_16(buffer + 4 * i, planes, i);
    for (int p = 0; p < 4; p++) {
        vga_seq(0x02, vga_plane_mask[p]);
        pcvga_write(page, planes + p * VGA_PAGE_SIZE, VGA_PAGE_SIZE);
    }
}

void vga_flip(const uint8_t* buffer)
{
    if (!vga_window_mapped || !buffer)
        return;
    int64_t t0 = engine_profiling ? clock_ticks() : 0;
    if (vga_mode13) {
        pcvga_write(0, buffer, 64000);
        if (engine_profiling)
            vga_copy_ticks += clock_ticks() - t0;
        return;
    }
    int hidden = 1 - vga_page;
    vga_blit_planes((uint32_t)hidden * VGA_PAGE_SIZE, buffer);
    vga_page = hidden;
    int64_t t1 = engine_profiling ? clock_ticks() : 0;
    outp(0x3D4, 0x0C);
    outp(0x3D5, vga_page == 1 ? 0x4B : 0x00);
    outp(0x3D4, 0x0D);
    outp(0x3D5, 0x00);
    if (engine_profiling) {
        int64_t t2 = clock_ticks();
        vga_copy_ticks += t1 - t0;
        vga_crtc_ticks += t2 - t1;
    }
}

uint8_t* vga_back_buffer() { return vga_back; }

uint16_t* vga_depth_buffer() { return vga_depth; }

// The count is cut at the end of the back buffer.
void vga_clear(int colour, int count)
{
    if (!vga_back || count <= 0)
        return;
    if (count > VGA_BUFFER_SIZE)
        count = VGA_BUFFER_SIZE;
    memset(vga_back, colour & 0xFF, (size_t)count);
}

void vga_clear_depth()
{
    if (!vga_depth)
        return;
    memset(vga_depth, 0, (size_t)VGA_WIDTH * vga_height() * sizeof(uint16_t));
}

void vga_flip_profile(int64_t* copy_ticks, int64_t* crtc_ticks)
{
    *copy_ticks = vga_copy_ticks;
    *crtc_ticks = vga_crtc_ticks;
}

void vga_set_dac(const uint8_t* palette)
{
    outp(0x3C8, 0);
    for (int i = 0; i < 768; i++)
        outp(0x3C9, palette[i]);
}

int vga_is_mode13h() { return vga_mode13; }

int vga_width() { return VGA_WIDTH; }

int vga_height() { return vga_mode13 ? 200 : 240; }

void vga_set_option(int flag) { vga_option = flag != 0; }

int vga_get_option() { return vga_option; }

void vga_shutdown()
{
    vga_bios_mode(0x03);
    dpmi_nearptr_disable();
    vga_window_mapped = 0;
    vga_back = nullptr;
    vga_depth = nullptr;
}

void vga_wait_vsync()
{
    while (inp(0x3DA) & 8) {
    }
    while (!(inp(0x3DA) & 8)) {
    }
}

void mem_copy_dwords(void* destination, const void* source, int count)
{
    if (count > 0)
        memcpy(destination, source, (size_t)count * 4);
}

void mem_fill(void* destination, int byte, int count)
{
    if (count > 0)
        memset(destination, byte & 0xFF, (size_t)count);
}

void vga_select_plane(int x) { vga_seq(0x02, vga_plane_mask[x & 3]); }

void vga_put_pixel_x(uint32_t page, int x, int y, int colour)
{
    if (x < 0 || x >= VGA_WIDTH || y < 0 || y >= VGA_BUFFER_HEIGHT)
        return;
    vga_select_plane(x);
    pcvga_write8(page + (uint32_t)y * 80 + (uint32_t)x / 4, (uint8_t)colour);
}

void vga_fill_column_x(uint32_t address, int count, int colour)
{
    for (int i = 0; i < count; i++, address += 80)
        pcvga_write8(address, (uint8_t)colour);
}

void vga_tex_column_x(uint32_t address, int count, const uint8_t* texture, int32_t v, int32_t dv, int column)
{
    for (int i = 0; i < count; i++, address += 80) {
        pcvga_write8(address, texture[((v >> 16) & 63) * 64 + (column & 63)]);
        v = (int32_t)((uint32_t)v + (uint32_t)dv);
    }
}
