// bench_world.cpp -- time to load the shipped world and roster files into an allocated world
// (median of several runs); run from the repository root. Exits 1 above the target.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/world/world.h"

static const int BENCH_RUNS = 9;
static const double BENCH_TARGET_MS = 40.0;
static const char* BENCH_WORLD = "ASSTS\\ZVDB\\WORLD.VDB";

int main()
{
    zv_world w{};
    if (!zv_world_alloc(&w)) {
        fprintf(stderr, "bench_world: cannot allocate the world\n");
        return 1;
    }
    double ms[BENCH_RUNS];
    for (int i = 0; i < BENCH_RUNS; i++) {
        auto a = std::chrono::steady_clock::now();
        int ok = zv_world_load(&w, BENCH_WORLD);
        auto b = std::chrono::steady_clock::now();
        if (!ok) {
            fprintf(stderr, "bench_world: %s did not load (run from the repository root)\n", BENCH_WORLD);
            zv_world_free(&w);
            return 1;
        }
        ms[i] = std::chrono::duration<double, std::milli>(b - a).count();
    }
    std::sort(ms, ms + BENCH_RUNS);
    double median = ms[BENCH_RUNS / 2];
    printf("bench_world: %d clubs, %d players; load median %.2f ms (best %.2f, worst %.2f), target %.0f ms\n",
           w.n_clubs, w.n_clubs * SQUAD_SIZE, median, ms[0], ms[BENCH_RUNS - 1], BENCH_TARGET_MS);
    zv_world_free(&w);
    return median < BENCH_TARGET_MS ? 0 : 1;
}
