// bench_hglsave.cpp -- what a highlight save costs, the look at what its slot holds and the hold
// of its folder against other copies of the game included: a reel of twelve clips of 76 frames
// (the largest a match writes) saved as one match's later saves over its own slot, and as new
// matches' first saves over the oldest of eight full slots, in a scratch folder of the
// system's temporary folder (TMPDIR), which is removed after.
// Best, median and worst milliseconds of each. Exits 1 when a median is above the target.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#include "bench/bench_scratch.h"
#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "platform/dos/dosfile.h"

static const int BENCH_SAVES = 41;
static const double BENCH_TARGET_MS = 100.0;

// A match with the replay ring full, and a store of twelve goals of 76 frames each.
static const zv_match* bench_match()
{
    static zv_match m;
    m.length_minutes = 5;
    snprintf(m.teams[0].name, sizeof m.teams[0].name, "KESTREL ROVERS");
    snprintf(m.teams[1].name, sizeof m.teams[1].name, "PORT MALVEN");
    for (int k = 0; k < 96; k++) {
        m.ball_x = 10.0f * (float)k;
        zv_replay_capture_frame(&m);
    }
    zv_hgl_clear();
    for (int i = 0; i < ZV_HGL_MAX_CLIPS; i++)
        zv_hgl_capture_clip(&m, ZV_HGL_GOAL, ZV_HGL_MAX_FRAMES, -1, 1.5f, -2.0f, 0, 0, "GOAL!", "");
    return &m;
}

// Milliseconds of `saves` saves into runs; each new match's (first) clears the store before
// its save and captures its clips again, outside the time. 0 when a save failed.
static int bench_saves(const zv_match* m, int first, double* runs)
{
    for (int i = 0; i < BENCH_SAVES; i++) {
        if (first)
            m = bench_match();
        auto a = std::chrono::steady_clock::now();
        int slot = zv_hgl_save(m);
        runs[i] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
        if (slot < 0 || (!first && slot != 0)) {
            fprintf(stderr, "bench_hglsave: save %d went to slot %d\n", i, slot);
            return 0;
        }
    }
    std::sort(runs, runs + BENCH_SAVES);
    return 1;
}

int main()
{
    bench_scratch scratch;
    if (!bench_scratch_make(&scratch, "bench_hglsave"))
        return 1;
    const std::string& root = scratch.root;
    std::error_code ec;
    double later[BENCH_SAVES], first[BENCH_SAVES];
    int ok = std::filesystem::create_directories(root + "/ASSTS/ZVDB", ec) &&
             dos_set_tree(root.c_str()) && chdir(root.c_str()) == 0;
    // The later saves rewrite slot 0; the first saves fill the other seven, then take the oldest.
    ok = ok && bench_saves(bench_match(), 0, later) && bench_saves(nullptr, 1, first);
    zv_hgl_reset();
    bench_scratch_remove(&scratch);
    if (!ok) {
        fprintf(stderr, "bench_hglsave: the saves could not be made in %s\n", root.c_str());
        return 1;
    }
    const struct {
        const char* what;
        const double* runs;
    } rows[] = {{"a later save over the match's own slot", later},
                {"a new match's first save (eight full slots from the eighth on)", first}};
    int met = 1;
    for (const auto& r : rows) {
        printf("bench_hglsave: %d x %s: best %.2f ms, median %.2f ms, worst %.2f ms; target %.0f ms\n",
               BENCH_SAVES, r.what, r.runs[0], r.runs[BENCH_SAVES / 2], r.runs[BENCH_SAVES - 1],
               BENCH_TARGET_MS);
        met &= r.runs[BENCH_SAVES / 2] < BENCH_TARGET_MS;
    }
    return met ? 0 : 1;
}
