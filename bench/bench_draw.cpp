// bench_draw.cpp -- per-frame cost of the engine's text and 2-D drawing: a full screen of
// 8x8 text (40 x 30 characters, opaque and transparent) and a full-screen fill.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/video/draw2d.h"
#include "engine/video/font.h"

// Screen-sized target of 320 x 240 bytes that every timed pass draws into.
static uint8_t bench_buffer[320 * 240];

template <typename F>
static double bench_time_us(F draw, int reps)
{
    draw(); // warm the caches once
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; i++)
        draw();
    auto end = std::chrono::steady_clock::now();
    // Mean microseconds per call: the span of the reps calls divided by reps, with the warm-up
    // call outside the span.
    return std::chrono::duration<double, std::micro>(end - start).count() / reps;
}

int main()
{
    char lines[30][41];
    for (int row = 0; row < 30; row++) {
        for (int col = 0; col < 40; col++)
            lines[row][col] = (char)(33 + (row * 40 + col) % 94);
        lines[row][40] = 0;
    }
    const int reps = 2000;
    // A pixel is read after each pass and the sum feeds the fill's colour, so the drawn results
    // are used and end up printed.
    unsigned sink = 0;

    double opaque = bench_time_us([&] {
        for (int row = 0; row < 30; row++)
            text_draw_simple(bench_buffer, 0, row * 8, lines[row], 2, 15, 0);
        sink += bench_buffer[1234];
    }, reps);
    double transparent = bench_time_us([&] {
        for (int row = 0; row < 30; row++)
            text_draw_simple(bench_buffer, 0, row * 8, lines[row], 2, 15, -1);
        sink += bench_buffer[4321];
    }, reps);
    double fill = bench_time_us([&] {
        rect_fill(bench_buffer, 0, 0, 319, 239, (int)(sink & 0xFF));
        sink += bench_buffer[777];
    }, reps);

    printf("8x8 text, 40x30 characters, opaque:      %8.2f us\n", opaque);
    printf("8x8 text, 40x30 characters, transparent: %8.2f us\n", transparent);
    printf("full-screen fill 320x240:                 %8.2f us\n", fill);
    // Only the checksum's low bit is printed.
    printf("target: under 50 us each (checksum %u)\n", sink & 1);
    return 0;
}
