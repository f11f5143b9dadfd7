// present_fixture.h -- what the match-view tests share: the shipped palette's tables, the
// trigonometry tables, a 320 x 240 frame and a match record set up by the simulation.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/math/fixed.h"
#include "engine/video/palette.h"
#include "game/present/projection.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

inline void present_tables_once()
{
    static int done;
    if (done)
        return;
    fx_init_trig_tables();
    ASSERT_TRUE(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"));
    zv_rndr_init_tables();
    done = 1;
}

// A built-in two-club world and a friendly between its clubs, in the walk-out.
inline zv_match* present_match()
{
    static zv_world world;
    static zv_match match;
    static int world_ready;
    if (!world_ready) {
        EXPECT_TRUE(zv_world_alloc(&world));
        zv_world_load_fallback(&world);
        world_ready = 1;
    }
    zv_sim_init(&match, &world, 0, 1, 0, 1, 0, 2, 5, 0);
    return &match;
}

struct present_frame {
    std::vector<uint8_t> px = std::vector<uint8_t>(320 * 240, 0);
    uint8_t* b() { return px.data(); }
    int at(int x, int y) const { return px[y * 320 + x]; }
    int count(int colour) const
    {
        int n = 0;
        for (uint8_t p : px)
            n += p == colour;
        return n;
    }
};
