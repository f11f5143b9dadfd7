// scene.cpp -- the one scene record and the small rules its readers share.
#include "engine/render3d/world/scene.h"

#include "engine/assets/entity/ent.h"

static scene_block scene_record;

scene_block* scene_get() { return &scene_record; }

int scene_used(int32_t count, int capacity)
{
    if (count < 0)
        return 0;
    return count > capacity ? capacity : count;
}

int scene_entity_is_vehicle(const scene_entity* e)
{
    return e->kind == 6 || (e->flags & ENT_VEHICLE) != 0;
}
