// fuzz_file.h -- hands a fuzz input to a loader that reads from a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Writes the input to a file in the current folder, named by the target and the process so
// targets running side by side never share one, and returns that relative name (the DOS layer
// takes names inside the tree only).
inline char* fuzz_file_name()
{
    static char name[64];
    return name;
}

// The file is removed when the fuzzer exits.
inline void fuzz_remove_file()
{
    unlink(fuzz_file_name());
}

inline const char* fuzz_write_file(const char* target, const uint8_t* data, size_t size)
{
    char* name = fuzz_file_name();
    if (!name[0])
        atexit(fuzz_remove_file);
    snprintf(name, 64, "fz_%s_%d.bin", target, (int)getpid());
    FILE* f = fopen(name, "wb");
    if (!f)
        return nullptr;
    if (size && fwrite(data, 1, size, f) != size) {
        fclose(f);
        return nullptr;
    }
    fclose(f);
    return name;
}

