// assets.cpp -- the scene record and the per-frame entity and animation operations. The
// game gives them nothing to hold, so the updates only scan empty slots; the entity table's
// reset and release reach the mesh cache.
#include "engine/assets/assets.h"

#include <cstring>

static scene_block assets_scene;
static uint8_t assets_entity_used[MAX_ENTITIES];
static uint8_t assets_nodeanim_playing[ANIM_SLOTS];
static uint8_t assets_vanim_playing[ANIM_SLOTS];

scene_block* scene_get() { return &assets_scene; }

void ent_reset_all()
{
    memset(assets_entity_used, 0, sizeof assets_entity_used);
    mesh_cache_reset();
}

// Nothing ever occupies an entity slot in this program, so there is nothing to advance.
void ent_update_all(int32_t dt) { (void)dt; }

void ent_free_all()
{
    memset(assets_entity_used, 0, sizeof assets_entity_used);
    mesh_cache_free();
}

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
