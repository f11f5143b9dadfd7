// roster.cpp -- fuzzes the binary roster loader against the built-in two-club world: a refused
// file leaves every squad as it was.
#include "game/world/world.h"
#include "tests/fuzz/fuzz_file.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv_world w;
    static int ready = zv_world_alloc(&w);
    if (!ready)
        return 0;
    zv_world_load_fallback(&w);
    if (w.n_clubs != 2)
        __builtin_trap();
    static zv_club before[2];
    memcpy(before, w.clubs, sizeof before);
    const char* name = fuzz_write_file("roster", data, size);
    if (!name)
        return 0;
    int ok = zv_world_load_players(&w, name);
    if (!ok && memcmp(before, w.clubs, sizeof before) != 0)
        __builtin_trap();
    if (ok && size < 16u + 2u * 20u * 32u)
        __builtin_trap();
    return 0;
}
