// assets.cpp -- the per-frame animation and physics operations. The game gives them nothing
// to hold, so the updates only scan empty slots.
#include "engine/assets/assets.h"

#include <cstring>

static uint8_t assets_nodeanim_playing[ANIM_SLOTS];
static uint8_t assets_vanim_playing[ANIM_SLOTS];

void ent_physics_update(int32_t dt, scene_block* scene)
{
    (void)dt;
    (void)scene;
}

void anim_slots_clear()
{
    memset(assets_nodeanim_playing, 0, sizeof assets_nodeanim_playing);
    memset(assets_vanim_playing, 0, sizeof assets_vanim_playing);
}

void nodeanim_update(int32_t dt, scene_block* scene)
{
    (void)dt;
    (void)scene;
}

void vanim_update(int32_t dt, scene_block* scene)
{
    (void)dt;
    (void)scene;
}

void vanim_play(int slot, int clip, int32_t mode, int32_t speed)
{
    (void)clip;
    (void)mode;
    (void)speed;
    if ((unsigned)slot < (unsigned)ANIM_SLOTS)
        assets_vanim_playing[slot] = 1;
}
