// bench.h -- the renderer benchmark run by "-bench": stages a computer-against-computer match,
// times its frames and writes the report; ends with its own shutdown.
#pragma once
#include <cstddef>
#include <cstdint>

struct zv_cmdline;
struct engine_camera;
struct zv_render_profile;

constexpr int ZV_BENCH_MAX_SAMPLES = 2048;
constexpr int ZV_BENCH_WARMUP = 10;

// What the measured frames leave behind.
struct zv_bench_sums {
    float samples[ZV_BENCH_MAX_SAMPLES];   // frame times in ms, sorted by zv_bench_compute
    int32_t count;
    uint64_t ticks_engine, ticks_sim, ticks_draw, ticks_flip, ticks_frame;
    double ms_sum;
    double ms_min;    // starts at 1,000,000,000
    double ms_max;    // starts at 0
};

// The figures of the report.
struct zv_bench_stats {
    int32_t frames;
    double seconds, avg_ms, avg_fps, low_fps, min_fps, max_fps, min_ms, max_ms;
    double avg_actors;
    double frame_ms, draw_ms, flip_ms, sim_ms, engine_ms;
    double stage_ms[6];    // pitch, goals, actors, lighting, weather, hud
    double pct;            // percent per millisecond of the average frame
    double render_fps;
};

// Names and conditions the report prints.
struct zv_bench_fixture {
    const char* home_name;
    int home_rating;
    const char* away_name;
    int away_rating;
    int tier;
    int mow;
    const char* weather_name;
    int hour;              // the hour the match is played at
    int attendance;
    const char* light_mode;
};

void zv_bench_sums_clear(zv_bench_sums* sums);
// Sorts the samples and works out every figure of the report.
void zv_bench_compute(zv_bench_sums* sums, const zv_render_profile* profile,
                      zv_bench_stats* out);
// The 31 report lines, each ending with "\n" (or "\r\n" with crlf set); returns the length,
// or -1 when it does not fit.
int zv_bench_format(char* out, size_t cap, const zv_bench_stats* stats,
                    const zv_bench_fixture* fixture, int crlf);

// Runs after the boot screen in place of the frame loop; returns the exit code (0).
int zv_bench_run(const zv_cmdline* cmd, engine_camera* camera);
