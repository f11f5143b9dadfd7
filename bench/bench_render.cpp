// bench_render.cpp -- the renderer benchmark's headline figures: runs the game's own "-bench"
// (2048 measured frames, headless, frame cap off) for clear weather at 15:00 and for rain at
// 21:00 and prints each run's average and render-only FPS from its report file. Run from the
// repository root on one core (taskset -c N). Target: an average of at least 2,000 FPS.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench_quiet.h"
#include "engine/video/camera.h"
#include "game/shell/entry.h"

static const double BENCH_TARGET_FPS = 2000.0;

struct render_run {
    const char* name;
    const char* weather;
    const char* hour;
    const char* report;
};

// The number after a report line's label, or -1 when the line is missing.
static double report_figure(const char* text, const char* label)
{
    const char* at = strstr(text, label);
    return at ? atof(at + strlen(label)) : -1.0;
}

int main()
{
    static const render_run runs[] = {
        {"clear 15:00", "clear", "15", "BENCH_RENDER_CLEAR.LOG"},
        {"rain 21:00", "rain", "21", "BENCH_RENDER_RAIN.LOG"},
    };
    int failed = 0;
    for (const render_run& r : runs) {
        const char* argv[] = {"zarnvello", "-bench", "2048", "-weather", r.weather,
                              "-hour",     r.hour,   "-out", r.report};
        engine_camera camera;
        int saved = bench_quiet_begin();
        int code = zv_shell_boot(9, argv, &camera);
        bench_quiet_end(saved);
        static char text[8192];
        size_t n = 0;
        if (FILE* f = fopen(r.report, "rb")) {
            n = fread(text, 1, sizeof text - 1, f);
            fclose(f);
            remove(r.report);
        }
        text[n] = 0;
        double fps = report_figure(text, "Average FPS:");
        double render = report_figure(text, "[");
        if (code != 0 || fps < 0) {
            fprintf(stderr, "bench_render: %s: the benchmark did not report (%d)\n", r.name, code);
            failed = 1;
            continue;
        }
        printf("bench_render: %-11s average %8.1f FPS, render-only %8.1f FPS (target >= %.0f) %s\n",
               r.name, fps, render, BENCH_TARGET_FPS, fps >= BENCH_TARGET_FPS ? "OK" : "SLOW");
    }
    return failed;
}
