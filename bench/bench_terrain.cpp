// bench_terrain.cpp -- time the texture manager's start-up on one terrain folder, in two
// layouts a start-up must cost no more than the folder's listing for: 20,000 empty height maps
// and no blend map, so each map's blend partner is looked for and missed (the scan must cost
// what the folder holds, not its square); and 2,000 names of one 2,097,151-byte file, a length
// no terrain map has (each must be refused by its listed length, not read whole). Best, median
// and worst of several runs of each, and the bytes a start-up reads, in a scratch folder of the
// system's temporary folder, which is removed after. Exits 1 when a median is above the target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "bench/bench_quiet.h"
#include "bench/bench_scratch.h"
#include "engine/assets/texture.h"
#include "platform/dos/dosfile.h"
#include "tests/support/bytes_read.h"

static const int BENCH_RUNS = 5;
static const double BENCH_TARGET_S = 5.0;

struct bench_case {
    const char* what;
    int maps;
    long length;   // bytes of the one file every map name leads to; 0: each map a file of its own, empty
};

static const bench_case bench_cases[] = {
    {"empty height maps in one terrain folder, no blend map", 20000, 0},
    {"names of one 2,097,151-byte file (the length of no terrain map) in one terrain folder", 2000, 2097151},
};

// The case's terrain folder under root: empty files, or hard links of one file of its length.
static int bench_lay_out(const std::string& root, const bench_case& c)
{
    std::error_code ec;
    std::string folder = root + "/ASSTS/TEXTR/TERRN/FIELD";
    if (!std::filesystem::create_directories(folder, ec)) {
        fprintf(stderr, "bench_terrain: cannot make %s: %s\n", folder.c_str(), ec.message().c_str());
        return 0;
    }
    std::string first;
    for (int i = 0; i < c.maps; i++) {
        char name[64];
        snprintf(name, sizeof name, "/HEIGHT%05d.RAW", i);
        std::string path = folder + name;
        if (i > 0 && c.length > 0) {
            if (link(first.c_str(), path.c_str()) != 0) {
                fprintf(stderr, "bench_terrain: cannot link %s to %s\n", path.c_str(), first.c_str());
                return 0;
            }
            continue;
        }
        std::vector<char> bytes((size_t)c.length, 7);
        FILE* f = fopen(path.c_str(), "wb");
        size_t wrote = f && !bytes.empty() ? fwrite(bytes.data(), 1, bytes.size(), f) : 0;
        if (!f || fclose(f) != 0 || wrote != bytes.size()) {
            fprintf(stderr, "bench_terrain: cannot make %s\n", path.c_str());
            return 0;
        }
        first = path;
    }
    return 1;
}

// Every refused map is named on standard error; the figures go to standard output after.
static double bench_scan_seconds(long long* bytes_read)
{
    int quiet = bench_quiet_begin(2);
    long long before = test_bytes_read();
    auto a = std::chrono::steady_clock::now();
    tex_manager_init();
    auto b = std::chrono::steady_clock::now();
    long long after = test_bytes_read();
    tex_manager_free();
    bench_quiet_end(quiet, 2);
    *bytes_read = before >= 0 && after >= 0 ? after - before : -1;
    return std::chrono::duration<double>(b - a).count();
}

// Lays the case out in a scratch folder of its own, times its start-ups into runs (the last
// one's bytes read into bytes_read) and removes the folder; 0 when it could not be laid out or
// entered.
static int bench_run_case(const bench_case& c, double* runs, long long* bytes_read)
{
    bench_scratch scratch;
    if (!bench_scratch_make(&scratch, "bench_terrain"))
        return 0;
    const std::string& root = scratch.root;
    int ok = bench_lay_out(root, c) && dos_set_tree(root.c_str()) && chdir(root.c_str()) == 0;
    for (int i = 0; ok && i < BENCH_RUNS; i++)
        runs[i] = bench_scan_seconds(bytes_read);
    bench_scratch_remove(&scratch);
    if (!ok)
        fprintf(stderr, "bench_terrain: the terrain folder could not be laid out\n");
    return ok;
}

int main()
{
    int met = 1;
    for (const bench_case& c : bench_cases) {
        double runs[BENCH_RUNS];
        long long bytes_read = -1;
        if (!bench_run_case(c, runs, &bytes_read))
            return 1;
        std::sort(runs, runs + BENCH_RUNS);
        printf("bench_terrain: %d %s: start-up best %.2f s, median %.2f s, worst %.2f s, %.1f MB read; "
               "target %.1f s\n",
               c.maps, c.what, runs[0], runs[BENCH_RUNS / 2], runs[BENCH_RUNS - 1], bytes_read / 1e6,
               BENCH_TARGET_S);
        fflush(stdout);
        met &= runs[BENCH_RUNS / 2] < BENCH_TARGET_S;
    }
    return met ? 0 : 1;
}
