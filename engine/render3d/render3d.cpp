// render3d.cpp -- start-up and release operations of the 3-D layer that the engine platform
// calls. The game draws nothing in 3-D, so they hold empty tables.
#include "engine/render3d/render3d.h"

#include <cstring>

static world_compiled render3d_world;

void foliage_init() {}

void foliage_clear() {}

void foliage_free() {}

world_compiled* world_compiled_get() { return &render3d_world; }

void world_release(world_compiled* world)
{
    if (world)
        memset(world, 0, sizeof *world);
}
