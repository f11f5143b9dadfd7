// file_bytes.h -- reads a whole host file into memory for tests that check written bytes, the
// little-endian words inside such bytes, and whether a record was left all zero.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Every byte of the file, or nothing when it cannot be opened.
inline std::vector<uint8_t> test_file_bytes(const char* path)
{
    std::vector<uint8_t> bytes;
    FILE* f = fopen(path, "rb");
    if (!f)
        return bytes;
    int c;
    while ((c = fgetc(f)) != EOF)
        bytes.push_back((uint8_t)c);
    fclose(f);
    return bytes;
}

inline uint32_t test_get32(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t)b[at] | (uint32_t)b[at + 1] << 8 | (uint32_t)b[at + 2] << 16 |
           (uint32_t)b[at + 3] << 24;
}

inline void test_put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = (uint8_t)(v >> (8 * i));
}

// 1 when every byte of the record is zero: what a loader leaves of a record it refused or freed.
inline int test_all_zero(const void* record, size_t size)
{
    const uint8_t* b = (const uint8_t*)record;
    for (size_t i = 0; i < size; i++)
        if (b[i])
            return 0;
    return 1;
}
