// world.cpp -- fuzzes the text world file loader. Whatever the file holds, the world keeps
// its counts inside the tables and at least the two built-in clubs.
#include "game/world/world.h"
#include "tests/fuzz/fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv_world w;
    static int ready = zv_world_alloc(&w);
    if (!ready)
        return 0;
    const char* name = fuzz_write_file("world", data, size);
    if (!name)
        return 0;
    int ok = zv_world_load(&w, name);
    if (w.n_confeds < 0 || w.n_confeds > MAX_CONFEDS || w.n_nations < 0 || w.n_nations > MAX_NATIONS ||
        w.n_leagues < 0 || w.n_leagues > MAX_LEAGUES || w.n_clubs < 2 || w.n_clubs > MAX_CLUBS)
        __builtin_trap();
    if (ok && w.n_clubs <= 1)
        __builtin_trap();
    // Every club reaches its league and nation through the checked accessors.
    for (int i = 0; i < w.n_clubs; i++) {
        zv_club* c = zv_world_club(&w, i);
        if (!c)
            __builtin_trap();
        zv_club_league(&w, c);
        zv_club_nation(&w, c);
        zv_club_region(&w, c);
    }
    return 0;
}
