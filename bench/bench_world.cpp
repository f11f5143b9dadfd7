// bench_world.cpp -- time to load the shipped world file and its roster into an allocated
// world, as the game does at start-up (median of several runs); run from the repository root.
// zv_world_load reads WORLD.VDB and then PLAYERS.VDB beside it; the roster's own load is timed
// too, and must succeed, so squads generated in its place can never pass for a loaded roster.
// Exits 1 above the target.
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "game/world/world.h"

static const int BENCH_RUNS = 9;
static const double BENCH_TARGET_MS = 40.0;
static const char* BENCH_WORLD = "ASSTS\\ZVDB\\WORLD.VDB";
static const char* BENCH_ROSTER = "ASSTS\\ZVDB\\PLAYERS.VDB";

static double bench_ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

int main()
{
    zv_world w{};
    if (!zv_world_alloc(&w)) {
        fprintf(stderr, "bench_world: cannot allocate the world\n");
        return 1;
    }
    double both[BENCH_RUNS], roster[BENCH_RUNS];
    for (int i = 0; i < BENCH_RUNS; i++) {
        auto a = std::chrono::steady_clock::now();
        int ok = zv_world_load(&w, BENCH_WORLD);
        auto b = std::chrono::steady_clock::now();
        int players = ok && zv_world_load_players(&w, BENCH_ROSTER);
        auto c = std::chrono::steady_clock::now();
        if (!ok || !players) {
            fprintf(stderr, "bench_world: %s did not load (run from the repository root)\n",
                    ok ? BENCH_ROSTER : BENCH_WORLD);
            zv_world_free(&w);
            return 1;
        }
        both[i] = bench_ms(a, b);
        roster[i] = bench_ms(b, c);
    }
    std::sort(both, both + BENCH_RUNS);
    std::sort(roster, roster + BENCH_RUNS);
    double median = both[BENCH_RUNS / 2];
    printf("bench_world: %d clubs, %d players; WORLD.VDB with PLAYERS.VDB median %.2f ms (best %.2f, worst %.2f), "
           "of which the roster alone %.2f ms; target %.0f ms\n",
           w.n_clubs, w.n_clubs * SQUAD_SIZE, median, both[0], both[BENCH_RUNS - 1], roster[BENCH_RUNS / 2],
           BENCH_TARGET_MS);
    zv_world_free(&w);
    return median < BENCH_TARGET_MS ? 0 : 1;
}
