// bench_startup.cpp -- time from engine_init to the first flipped frame, and the palette
// table build on its own (median of several runs, headless); checks that the quick
// nearest-colour search gives exactly the tables of the plain exhaustive search.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "bench/bench_quiet.h"
#include "engine/core/engine.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"

// Seven runs, so the median is the fourth smallest after sorting.
static const int BENCH_RUNS = 7;
static const double BENCH_TARGET_MS = 150.0;
static const char* BENCH_PALETTE = "ASSTS\\PAL\\DERIDO.PAL";

static double bench_ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Sorts the caller's array in place and takes the middle element.
static double bench_median(double* v, int n)
{
    std::sort(v, v + n);
    return v[n / 2];
}

int main()
{
    // Static, because config.sound keeps a pointer to it across every engine_init.
    static sb_config sound = {0x220, 5, 1, 22050};
    engine_config config{};
    config.title = "Tessaron - ZARN VELLO (486 Mode X)";
    config.palette_path = BENCH_PALETTE;
    config.sound = &sound;
    config.flags = 0x87;
    config.video_param = 1;
    config.fps_cap = 0;

    double startup[BENCH_RUNS];
    double tables[BENCH_RUNS];
    for (int run = 0; run < BENCH_RUNS; run++) {
        // Each run restarts the virtual PC, DPMI and clock, so every start-up begins from the same
        // state.
        pc_reset();
        dpmi_reset();
        clock_reset();
        // Start-up logging is silenced; the failure message below is printed only after output is
        // restored.
        int saved = bench_quiet_begin();
        engine_camera camera{};
        // The timed span covers engine_init, one engine_update and the flip of the first back
        // buffer.
        auto t0 = std::chrono::steady_clock::now();
        int up = engine_init(&config);
        if (up) {
            engine_update(&camera);
            vga_flip(vga_back_buffer());
        }
        auto t1 = std::chrono::steady_clock::now();
        // Shutdown falls outside the timed span but is still silenced.
        if (up)
            engine_shutdown();
        bench_quiet_end(saved);
        if (!up) {
            fprintf(stderr, "bench_startup: engine_init failed (run from the repo root)\n");
            return 1;
        }
        startup[run] = bench_ms(t0, t1);

        // The palette build is timed alone, after shutdown, using the default quick search.
        auto t2 = std::chrono::steady_clock::now();
        pal_load_file(BENCH_PALETTE);
        auto t3 = std::chrono::steady_clock::now();
        tables[run] = bench_ms(t2, t3);
    }

    // Copies the tables from the last quick build before the plain search overwrites them.
    static pal_tables quick;
    quick = *pal_get();
    // The plain search is switched on only for this single load, then switched off again.
    pal_set_plain_search(1);
    auto t4 = std::chrono::steady_clock::now();
    pal_load_file(BENCH_PALETTE);
    auto t5 = std::chrono::steady_clock::now();
    pal_set_plain_search(0);
    // Byte-for-byte comparison of the whole tables structure.
    int same = memcmp(&quick, pal_get(), sizeof quick) == 0;

    double startup_ms = bench_median(startup, BENCH_RUNS);
    printf("start-up to first frame: %8.2f ms (median of %d; target below %.0f ms) %s\n", startup_ms, BENCH_RUNS,
           BENCH_TARGET_MS, startup_ms < BENCH_TARGET_MS ? "ok" : "SLOW");
    printf("palette table build:     %8.2f ms (median of %d)\n", bench_median(tables, BENCH_RUNS), BENCH_RUNS);
    printf("plain exhaustive build:  %8.2f ms (once)\n", bench_ms(t4, t5));
    printf("tables equal the plain search: %s\n", same ? "yes" : "NO");
    // Only a table mismatch fails the run; a slow start-up is reported but still exits 0.
    return same ? 0 : 1;
}
