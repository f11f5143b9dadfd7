// bench_present.cpp -- the cost of showing a frame. Headless: the displayed Mode X page
// turned into 32-bit texture pixels through the DAC table (what the SDL host writes into its
// locked texture), next to the older two steps (palette indices, then RGB triples). With a
// display (DISPLAY): the SDL host's whole present per frame, for a picture that changed and
// for one that did not. Target: the host's present under 100 us a frame.
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include "engine/video/vga.h"
#include "platform/host/host.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"
#ifdef ZV_HAVE_SDL
#include "platform/host/sdl/host_sdl.h"
#endif

static const double BENCH_TARGET_US = 100.0;

template <typename F>
static double bench_us(F step, int reps)
{
    step();
    auto a = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; i++)
        step();
    auto b = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(b - a).count() / reps;
}

static uint32_t bench_pixels[320 * 240];
static uint8_t bench_indices[320 * 240];
static uint8_t bench_rgb[320 * 240 * 3];

int main()
{
    pc_reset();
    vga_init_modex();
    uint8_t* back = vga_back_buffer();
    uint32_t x = 1;
    for (int i = 0; i < 320 * 240; i++) {
        x = x * 1664525u + 1013904223u;
        back[i] = (uint8_t)(x >> 24);
    }
    vga_flip(back);
    const int reps = 2000;
    unsigned sink = 0;
    double xrgb = bench_us([&] {
        pcvga_decode_xrgb(bench_pixels, 320 * 4, 16, 8, 0, 0xFF000000u, nullptr, nullptr);
        sink += bench_pixels[777];
    }, reps);
    double two_steps = bench_us([&] {
        pcvga_decode(bench_indices, nullptr, nullptr);
        pcvga_decode_rgb(bench_rgb, nullptr, nullptr);
        sink += bench_rgb[777];
    }, reps / 4);
    double compare = bench_us([&] { sink += (unsigned)pcvga_picture_changed(); }, reps);
    printf("bench_present: Mode X page to 32-bit texture pixels through the DAC table: %7.1f us\n", xrgb);
    printf("bench_present: the older indices-then-RGB decode (before SDL's own conversion): %7.1f us\n",
           two_steps);
    printf("bench_present: telling an unchanged picture:                               %7.1f us\n", compare);

    int shown = 0;
#ifdef ZV_HAVE_SDL
    shown = host_sdl_start("bench_present");
#endif
    if (!shown) {
        printf("bench_present: no display, the host's present is not measured (target < %.0f us) %u\n",
               BENCH_TARGET_US, sink & 1);
        vga_shutdown();
        return 0;
    }
    const host_ops* host = host_get();
    uint32_t page = pcvga_start_address();
    int frame = 0;
    double changed = bench_us([&] {
        // One shown pixel differs each frame, so every present uploads and draws.
        outpw(0x3C4, 0x0102);
        pcvga_write8(page + 100, (uint8_t)frame++);
        host->present();
    }, 600);
    double same = bench_us([&] { host->present(); }, 600);
    printf("bench_present: SDL host present, picture changed:   %7.1f us a frame\n", changed);
    printf("bench_present: SDL host present, picture unchanged: %7.1f us a frame (target < %.0f us) %s\n", same,
           BENCH_TARGET_US, same < BENCH_TARGET_US ? "OK" : "SLOW");
    host->shutdown();
    vga_shutdown();
    return 0;
}
