// cmdline.cpp -- fuzzes the command line: the input split at NUL and newline bytes into at
// most 32 words, read by the game's own options and the trailer's. Every setting ends in its
// range, and the decimal reader agrees with the C library's, saturated to 32 bits.
#include "game/shell/cmdline.h"
#include "game/shell/trailer.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static char text[4096];
    if (size >= sizeof text)
        size = sizeof text - 1;
    memcpy(text, data, size);
    text[size] = 0;
    const char* argv[33];
    int argc = 0;
    argv[argc++] = "zarnvello";
    char* p = text;
    while (argc < 33 && p <= text + size) {
        argv[argc++] = p;
        char* end = p;
        while (end < text + size && *end && *end != '\n')
            end++;
        *end = 0;
        p = end + 1;
    }
    zv_cmdline cmd;
    memset(&cmd, 0xCC, sizeof cmd);
    zv_cmdline_parse(argc, argv, &cmd);
    if (cmd.bench_frames < 30 || cmd.bench_frames > 2048 || cmd.bench_weather < 0 || cmd.bench_weather > 3 ||
        memchr(cmd.bench_out, 0, sizeof cmd.bench_out) == nullptr)
        __builtin_trap();
    static zv_trailer trailer;
    zv_trailer_parse_args(&trailer, argc, argv);

    for (int i = 1; i < argc; i++) {
        errno = 0;
        long long want = strtoll(argv[i], nullptr, 10);
        if (want > INT32_MAX)
            want = INT32_MAX;
        if (want < INT32_MIN)
            want = INT32_MIN;
        if (zv_parse_int(argv[i]) != (int32_t)want)
            __builtin_trap();
    }
    return 0;
}
