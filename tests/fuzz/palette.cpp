// palette.cpp -- fuzzes the palette text parser.
#include "engine/video/palette.h"
#include "tests/fuzz/fuzz_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_file("palette", data, size);
    if (!name)
        return 0;
    uint8_t palette[768];
    memset(palette, 0xEE, sizeof palette);
    int count = pal_parse_file(name, palette);
    if (count < 0 || count > 256)
        __builtin_trap();
    // A file with no colour leaves the caller's palette alone.
    for (int i = 0; count == 0 && i < 768; i++)
        if (palette[i] != 0xEE)
            __builtin_trap();
    // Every colour read is a 6-bit DAC value, and the last one fills the rest.
    for (int i = 0; count > 0 && i < 768; i++)
        if (palette[i] > 63)
            __builtin_trap();
    return 0;
}
