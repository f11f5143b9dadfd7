// bench_terrain.cpp -- time the texture manager's start-up on one terrain folder holding 20,000
// empty height maps and no blend map, so each map's blend partner is looked for and missed:
// the scan must cost what the folder holds, not its square. Best and median of several runs
// in a scratch folder of the system's temporary folder, which is removed after. Exits 1 above
// the target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "bench/bench_quiet.h"
#include "engine/assets/texture.h"
#include "platform/dos/dosfile.h"

static const int BENCH_MAPS = 20000;
static const int BENCH_RUNS = 5;
static const double BENCH_TARGET_S = 5.0;

static int bench_lay_out(const std::string& root)
{
    std::error_code ec;
    std::string folder = root + "/ASSTS/TEXTR/TERRN/FIELD";
    if (!std::filesystem::create_directories(folder, ec)) {
        fprintf(stderr, "bench_terrain: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 0;
    }
    for (int i = 0; i < BENCH_MAPS; i++) {
        char name[64];
        snprintf(name, sizeof name, "/HEIGHT%05d.RAW", i);
        FILE* f = fopen((folder + name).c_str(), "wb");
        if (!f || fclose(f) != 0) {
            fprintf(stderr, "bench_terrain: cannot make %s%s\n", folder.c_str(), name);
            return 0;
        }
    }
    return 1;
}

// Every empty map is named on standard error; the figures go to standard output after.
static double bench_scan_seconds()
{
    int quiet = bench_quiet_begin(2);
    auto a = std::chrono::steady_clock::now();
    tex_manager_init();
    auto b = std::chrono::steady_clock::now();
    tex_manager_free();
    bench_quiet_end(quiet, 2);
    return std::chrono::duration<double>(b - a).count();
}

int main()
{
    std::error_code ec;
    std::string tmp = std::filesystem::temp_directory_path(ec).string();
    std::string pattern = tmp + "/zv_bench_terrain_XXXXXX";
    char made[4096];
    snprintf(made, sizeof made, "%s", pattern.c_str());
    char cwd[4096];
    if (ec || !getcwd(cwd, sizeof cwd) || !mkdtemp(made)) {
        fprintf(stderr, "bench_terrain: no scratch folder in %s\n", tmp.c_str());
        return 1;
    }
    std::string root = made;
    int ok = bench_lay_out(root) && dos_set_tree(root.c_str()) && chdir(root.c_str()) == 0;
    double runs[BENCH_RUNS];
    for (int i = 0; ok && i < BENCH_RUNS; i++)
        runs[i] = bench_scan_seconds();
    if (chdir(cwd) != 0)
        fprintf(stderr, "bench_terrain: cannot go back to %s\n", cwd);
    std::filesystem::remove_all(root, ec);
    if (ec)
        fprintf(stderr, "bench_terrain: %s left: %s\n", root.c_str(), ec.message().c_str());
    if (!ok) {
        fprintf(stderr, "bench_terrain: the terrain folder could not be laid out\n");
        return 1;
    }
    std::sort(runs, runs + BENCH_RUNS);
    printf("bench_terrain: %d height maps in one terrain folder, no blend map: start-up best %.2f s, "
           "median %.2f s, worst %.2f s; target %.1f s\n",
           BENCH_MAPS, runs[0], runs[BENCH_RUNS / 2], runs[BENCH_RUNS - 1], BENCH_TARGET_S);
    return runs[BENCH_RUNS / 2] < BENCH_TARGET_S ? 0 : 1;
}
