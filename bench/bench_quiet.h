// bench_quiet.h -- silences standard output (or, given 2, standard error) around a timed run
// of code that logs every step; the benches print their figures after it is restored.
#pragma once
#include <cstdio>
#include <unistd.h>

inline FILE* bench_quiet_stream(int fd) { return fd == 2 ? stderr : stdout; }

// Returns the saved descriptor for bench_quiet_end, or -1 when it could not be saved.
inline int bench_quiet_begin(int fd = 1)
{
    fflush(bench_quiet_stream(fd));
    int saved = dup(fd);
    FILE* null = fopen("/dev/null", "w");
    if (null) {
        dup2(fileno(null), fd);
        fclose(null);
    }
    return saved;
}

inline void bench_quiet_end(int saved, int fd = 1)
{
    fflush(bench_quiet_stream(fd));
    if (saved >= 0) {
        dup2(saved, fd);
        close(saved);
    }
}
