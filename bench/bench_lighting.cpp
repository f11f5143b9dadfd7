// bench_lighting.cpp -- per-frame cost of the match lighting pass and floodlight glare, by the
// generated shading loop and by the table path, with the pair table and with the 4 KB rows,
// for a clear 15:00 and a rainy 21:00 fixture with the camera moving over the pitch.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/video/palette.h"
#include "game/present/lighting.h"
#include "game/present/projection.h"
#include "game/sim/match.h"

static uint8_t bench_frame[320 * 240];
static zv_match bench_match;

// Mean microseconds per frame of the lighting pass plus glare for one fixture; frames -50..-1 do
// the same work but stay out of the total, which is divided by frames alone.
static double bench_pass_us(int hour, int weather, int generated, int frames)
{
    bench_match.kickoff_hour = hour;
    bench_match.weather = weather;
    zv_light_setup_match(&bench_match, 2);
    // Passing 0 for generated turns the generated loop off, so the table path is timed.
    engine_set_nojit(!generated);
    double total = 0.0;
    for (int f = -50; f < frames; f++) {
        for (int i = 0; i < 320 * 240; i += 64)
            memset(bench_frame + i, 36 + (f + i / 64) % 8, 64);
        // The camera sweeps x over 234 plus or minus 200 and y over 462 plus or minus 440, at 3
        // and 2 steps of the 256-entry tables per frame.
        bench_match.camera_x = 234.0f + 200.0f * zv_sin256[(f * 3) & 255];
        bench_match.camera_y = 462.0f + 440.0f * zv_cos256[(f * 2) & 255];
        auto start = std::chrono::steady_clock::now();
        zv_light_apply(bench_frame, bench_match.camera_x, bench_match.camera_y, zv_row_world_dy,
                       zv_row_scale, zv_row_inv_scale_fx);
        zv_light_floodlight_glare(bench_frame, &bench_match, 2, (float)f / 30.0f);
        auto end = std::chrono::steady_clock::now();
        if (f >= 0)
            total += std::chrono::duration<double, std::micro>(end - start).count();
    }
    return total / frames;
}

int main()
{
    fx_init_trig_tables();
    // The palette is looked for from the repository root first, then from one folder below it.
    if (!pal_load_file("ASSTS\\PAL\\DERIDO.PAL") && !pal_load_file("..\\ASSTS\\PAL\\DERIDO.PAL")) {
        printf("bench_lighting: run from the game folder (ASSTS\\PAL\\DERIDO.PAL not found)\n");
        return 1;
    }
    zv_rndr_init_tables();
    const int frames = 3000;
    // Shutting down before setting the mode and starting again rebuilds the tables, so each mode
    // is measured with its own table, named by whether the pair table exists.
    for (int lowmem = 0; lowmem < 2; lowmem++) {
        zv_light_shutdown();
        zv_light_set_lowmem(lowmem);
        zv_light_init();
        const char* table = zv_light_has_pair_lut() ? "2MB Pair-LUT" : "4KB L1 LUT";
        for (int generated = 1; generated >= 0; generated--) {
            if (generated && !zv_light_jit_active() && engine_nojit() == 0)
                continue;
            double clear = bench_pass_us(15, 0, generated, frames);
            double rain = bench_pass_us(21, 1, generated, frames);
            printf("lighting pass + glare, %-13s %-9s: clear 15:00 %7.2f us   rain 21:00 %7.2f us\n",
                   table, generated ? "generated" : "table", clear, rain);
        }
    }
    // 1,000,000 us / 2,000 frames = 500 us per frame.
    printf("a 2,000 FPS frame has 500 us for everything\n");
    zv_light_shutdown();
    return 0;
}
