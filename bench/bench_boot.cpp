// bench_boot.cpp -- time from process start to the first flipped frame of the main menu, run
// headless from the repository root with the shipped world (real clock, splash skipped by a
// scripted Enter on the first frame). Target: under 300 ms.
#include <chrono>
#include <cstdio>

#include "bench/bench_quiet.h"
#include "engine/video/camera.h"
#include "game/shell/entry.h"
#include "game/shell/shell.h"
#include "platform/host/host.h"
#include "platform/pc/pc.h"

static const double BENCH_TARGET_MS = 300.0;

int main()
{
    auto t0 = std::chrono::steady_clock::now();
    // The boot prints its banner and log; the figure is printed on standard error.
    int saved = bench_quiet_begin();
    const char* argv[] = {"zarnvello"};
    engine_camera camera;
    int code = zv_shell_boot(1, argv, &camera);
    if (code >= 0) {
        fprintf(stderr, "bench_boot: start-up failed (%d)\n", code);
        return 1;
    }
    headless_script_key(pc_frame_number(), 0x1C);
    int frames = 0;
    while (zv_shell_get()->screen != ZV_SCR_MAIN_MENU && frames < 1000) {
        zv_shell_frame(&camera);
        frames++;
    }
    auto t1 = std::chrono::steady_clock::now();
    zv_shell_shutdown();
    bench_quiet_end(saved);
    double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    printf("bench_boot: first main-menu frame after %.1f ms (%d frames; target < %.0f ms) %s\n",
           ms, frames, BENCH_TARGET_MS, ms < BENCH_TARGET_MS ? "OK" : "SLOW");
    return 0;
}
