// foliage_file.cpp -- fuzzes the foliage file loader: the chunk's tag and size word in front of
// the payload. A refused file changes nothing; a taken one never holds more than the tables.
#include "engine/render3d/foliage/foliage.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_file("foliage_file", data, size);
    if (!name)
        return 0;
    foliage_init();
    foliage_clear();
    foliage_trees()[0].flags = FOLIAGE_USED;
    foliage_trees()[0].x = 12345;
    if (!foliage_load(name)) {
        if (foliage_trees()[0].x != 12345 || !(foliage_trees()[0].flags & FOLIAGE_USED))
            __builtin_trap();
        return 0;
    }
    if (size < 8 || data[0] != 'F' || data[1] != 'O' || data[2] != 'L' || data[3] != 'G')
        __builtin_trap();
    int t = 0, b = 0, g = 0;
    foliage_counts(&t, &b, &g);
    if (t > FOLIAGE_MAX_TREES || b > FOLIAGE_MAX_BUSHES || g > FOLIAGE_MAX_GRASS)
        __builtin_trap();
    return 0;
}
