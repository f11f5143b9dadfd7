// world_fixture.h -- the built-in (fallback) world, loaded once per test program, for the tests
// that set a match up from real clubs.
#pragma once

#include "game/world/world.h"

inline zv_world* builtin_world()
{
    static zv_world w;
    static int ready;
    if (!ready) {
        ready = zv_world_alloc(&w);
        zv_world_load_fallback(&w);
    }
    return &w;
}
