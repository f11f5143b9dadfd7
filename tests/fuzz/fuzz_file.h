// fuzz_file.h -- hands a fuzz input to a loader that reads from a file, and to a loader behind
// a checksum with the checksum made right.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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


// Runs load on the input as it is, then on a copy whose checksum stamp has recomputed (stamp
// returns 0 when the copy has no checksum to put right), so that mutations also reach the
// checks behind the checksum.
inline void fuzz_as_is_and_stamped(const uint8_t* data, size_t size,
                                   int (*stamp)(uint8_t* bytes, size_t size),
                                   void (*load)(const uint8_t* bytes, size_t size))
{
    load(data, size);
    uint8_t* copy = (uint8_t*)malloc(size ? size : 1);
    if (!copy)
        return;
    if (size)
        memcpy(copy, data, size);
    if (stamp(copy, size))
        load(copy, size);
    free(copy);
}
