// bench_quiet.h -- silences standard output around a timed run of code that logs every step;
// the benches print their figures after it is restored.
#pragma once
#include <cstdio>
#include <unistd.h>

// Returns the saved descriptor for bench_quiet_end, or -1 when it could not be saved.
inline int bench_quiet_begin()
{
    fflush(stdout);
    int saved = dup(1);
    FILE* null = fopen("/dev/null", "w");
    if (null) {
        dup2(fileno(null), 1);
        fclose(null);
    }
    return saved;
}

inline void bench_quiet_end(int saved)
{
    fflush(stdout);
    if (saved >= 0) {
        dup2(saved, 1);
        close(saved);
    }
}
