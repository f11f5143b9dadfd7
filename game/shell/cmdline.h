// cmdline.h -- the program's own command-line options (benchmark fixture, lighting, generated
// code, low memory) and the overflow-safe decimal reader they use.
#pragma once
#include <cstdint>

struct zv_cmdline {
    int32_t bench;           // benchmark mode
    int32_t bench_frames;    // 30..2048
    int32_t bench_weather;   // 0 clear, 1 rain, 2 snow, 3 hot
    int32_t bench_hour;
    int32_t bench_home;      // club index, -1 none
    int32_t bench_away;
    char bench_out[64];      // report file (at most 63 characters kept)
    int32_t bench_out_too_long;  // "-out" named a file longer than the field holds: not written
    int32_t no_light;
    int32_t no_jit;
    int32_t low_ram;
};

// The defaults, then every word from the second on; unknown words are skipped.
void zv_cmdline_parse(int argc, const char* const* argv, zv_cmdline* out);
// Why the benchmark report must not be written to the file "-out" named, or null when it may:
// the whole name was kept, it holds no wildcard, it resolves inside the file layer's tree (the
// game folder and the folder above it) into a folder that exists, or is a link leading nowhere
// there (which the save refuses), it is not a folder, and it lies outside the data folders
// ASSTS and ..\ASSTS. Names are taken as the file layer takes them, from the current folder.
const char* zv_cmdline_out_problem(const zv_cmdline* cmd);
// What "-out" accepts, for the message that names a refused name.
extern const char* const ZV_CMDLINE_OUT_HELP;

// Leading white space, a sign and decimal digits, as the C library reads them, saturating at
// the 32-bit limits instead of overflowing; 0 when no digit follows.
int32_t zv_parse_int(const char* text);
