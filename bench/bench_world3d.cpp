// bench_world3d.cpp -- compile time, cache write and cache load of the large sample world
// (median of several runs), what the compile spends re-seating the plants on the new ground
// and the geometry alone (each timed on its own in every run), and what the load derives again
// as the compile does. Run from the repository root after writing the world:
//   ./build/worldgen3d --large samples/WORLDS/LARGE.ZWR && ./build/bench_world3d
// Exits 1 when a cache load is not at least 10 times faster than a compile.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unistd.h>

#include "bench/bench_quiet.h"
#include "engine/assets/assets.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/worldfile.h"
#include "platform/dos/dosfile.h"

static const int BENCH_RUNS = 5;
static const char* BENCH_WORLD = "WORLDS\\LARGE.ZWR";
static const char* BENCH_CACHE = "WORLDS\\LARGE.ZOC";

static double bench_ms(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

static double bench_median(double* v, int n)
{
    std::sort(v, v + n);
    return v[n / 2];
}

int main()
{
    char root[4096];
    if (!getcwd(root, sizeof root) || !dos_set_tree(root) || chdir("samples") != 0) {
        fprintf(stderr, "bench_world3d: run from the repository root\n");
        return 1;
    }
    fx_init_trig_tables();
    int quiet = bench_quiet_begin();
    tex_manager_init();
    mat_manager_init();
    foliage_init();
    dos_remove(BENCH_CACHE);
    if (!world_load(BENCH_WORLD)) {
        bench_quiet_end(quiet);
        fprintf(stderr, "bench_world3d: %s did not load (write it with worldgen3d --large)\n", BENCH_WORLD);
        return 1;
    }
    world_compiled* w = world_compiled_get();
    double compile[BENCH_RUNS], write[BENCH_RUNS], load[BENCH_RUNS];
    double resettle[BENCH_RUNS], geometry[BENCH_RUNS];
    for (int i = 0; i < BENCH_RUNS; i++) {
        auto a = std::chrono::steady_clock::now();
        world_compile(scene_get(), w);
        compile[i] = bench_ms(a);
        // The compile ends by moving every plant onto the new ground (a load reads them
        // seated). Both shares are timed directly in every run: a compile told by the world's
        // own flag to leave the plants, then the re-seating on its own. A difference of two
        // noisy figures could come out below zero.
        foliage_scatter_params* plants = foliage_params();
        uint16_t flags = plants->flags;
        plants->flags = (uint16_t)(flags & ~1u);
        a = std::chrono::steady_clock::now();
        world_compile(scene_get(), w);
        geometry[i] = bench_ms(a);
        plants->flags = flags;
        a = std::chrono::steady_clock::now();
        foliage_resettle();
        resettle[i] = bench_ms(a);
        a = std::chrono::steady_clock::now();
        int ok = zoca_write(w, BENCH_CACHE);
        write[i] = bench_ms(a);
        a = std::chrono::steady_clock::now();
        ok &= zoca_read(w, BENCH_CACHE);
        load[i] = bench_ms(a);
        if (!ok) {
            bench_quiet_end(quiet);
            fprintf(stderr, "bench_world3d: the cache did not round-trip\n");
            return 1;
        }
    }
    // What a load must derive again because the file does not hold it; the compile does the same.
    auto a = std::chrono::steady_clock::now();
    for (uint32_t i = 0; i < w->vertex_count; i++)
        w->vertex_normals[i] = {0, 0, 0};
    world_compute_normals(w);
    double normals = bench_ms(a);
    a = std::chrono::steady_clock::now();
    world_rebuild_chunks(w);
    double chunks = bench_ms(a);
    a = std::chrono::steady_clock::now();
    world_weld_vertices(w);
    double weld = bench_ms(a);
    bench_quiet_end(quiet);
    double c = bench_median(compile, BENCH_RUNS), wr = bench_median(write, BENCH_RUNS), l = bench_median(load, BENCH_RUNS);
    printf("world: %u vertices, %u triangles, %u brushes, %u nodes, %u chunks, %u code bytes\n", w->vertex_count,
           w->triangle_count, (unsigned)w->brush_count, w->node_count, w->chunk_count, w->dtc_size);
    printf("compile %.1f ms, cache write %.1f ms, cache load %.1f ms (compile / load %.1fx, target 10x)\n", c, wr, l,
           c / l);
    double r = bench_median(resettle, BENCH_RUNS), g = bench_median(geometry, BENCH_RUNS);
    printf("of the compile, re-seating the plants %.1f ms (geometry alone %.1f ms, %.1fx the load)\n", r, g,
           g / l);
    printf("of the load, derived again as in the compile: normals %.1f ms, chunks %.1f ms, welded vertices %.1f ms\n",
           normals, chunks, weld);
    return c >= 10.0 * l ? 0 : 1;
}
