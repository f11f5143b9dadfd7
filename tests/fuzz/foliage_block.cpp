// foliage_block.cpp -- fuzzes the FOLG payload reader: a refused payload changes nothing,
// an accepted one never holds more than the tables.
#include <cstring>

#include "engine/render3d/foliage/foliage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    foliage_init();
    foliage_clear();
    foliage_trees()[0].flags = FOLIAGE_USED;
    foliage_trees()[0].x = 12345;
    if (!foliage_read(data, size)) {
        if (foliage_trees()[0].x != 12345 || !(foliage_trees()[0].flags & FOLIAGE_USED))
            __builtin_trap();
        return 0;
    }
    int t = 0, b = 0, g = 0;
    foliage_counts(&t, &b, &g);
    if (t > FOLIAGE_MAX_TREES || b > FOLIAGE_MAX_BUSHES || g > FOLIAGE_MAX_GRASS)
        __builtin_trap();
    return 0;
}
