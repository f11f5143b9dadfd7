// file_bytes.h -- reads a whole host file into memory for tests that check written bytes.
#pragma once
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
