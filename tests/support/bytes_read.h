// bytes_read.h -- the bytes this process has read so far, as the kernel counts them, so a
// test can tell what a read or a scan costs without a clock; -1 when the count is not there.
#pragma once
#include <cstdio>

inline long long test_bytes_read()
{
    FILE* f = fopen("/proc/self/io", "r");
    if (!f)
        return -1;
    long long n = -1;
    char line[128];
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "rchar: %lld", &n) == 1)
            break;
    if (fclose(f) != 0)
        return -1;
    return n;
}
