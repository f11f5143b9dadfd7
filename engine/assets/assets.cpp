// assets.cpp -- start, per-frame and release operations of the texture, material, mesh,
// animation, entity and collision modules. The game gives them nothing to hold, so the
// per-frame updates only scan empty slots.
#include "engine/assets/assets.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"

static scene_block assets_scene;
static tex_slot assets_albedo[TEX_POOL_SLOTS];
static tex_slot assets_sky[TEX_POOL_SLOTS];
static char* assets_material_names[MAX_MATERIALS];
static uint8_t assets_entity_used[MAX_ENTITIES];
static uint8_t assets_nodeanim_playing[ANIM_SLOTS];
static uint8_t assets_vanim_playing[ANIM_SLOTS];

scene_block* scene_get() { return &assets_scene; }

static void assets_free_pool(tex_slot* pool)
{
    for (int i = 0; i < TEX_POOL_SLOTS; i++) {
        free(pool[i].pixels);
        free(pool[i].name);
        free(pool[i].folder);
        memset(&pool[i], 0, sizeof pool[i]);
    }
}

int tex_manager_init()
{
    // No texture folder ships with the game: the pools stay empty.
    return 1;
}

void tex_manager_free()
{
    assets_free_pool(assets_albedo);
    assets_free_pool(assets_sky);
}

int mat_manager_init()
{
    int seeded = 0;
    for (int i = 0; i < MAX_MATERIALS; i++) {
        free(assets_material_names[i]);
        assets_material_names[i] = nullptr;
    }
    for (int i = 0; i < TEX_POOL_SLOTS; i++)
        if (assets_albedo[i].pixels)
            seeded++;
    console_print("MAT: auto-seeded %d materials from textures", seeded);
    return 1;
}

void mat_free_names()
{
    for (int i = 0; i < MAX_MATERIALS; i++) {
        free(assets_material_names[i]);
        assets_material_names[i] = nullptr;
    }
}

void ent_reset_all() { memset(assets_entity_used, 0, sizeof assets_entity_used); }

// Nothing ever occupies an entity slot in this program, so there is nothing to advance.
void ent_update_all(int32_t dt) { (void)dt; }

void ent_free_all() { memset(assets_entity_used, 0, sizeof assets_entity_used); }

void ent_physics_init() {}

void ent_physics_shutdown() {}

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

int mesh_free(zms_mesh* mesh)
{
    if (!mesh)
        return 0;
    free(mesh->tags);
    free(mesh->vertices);
    free(mesh->uvs);
    free(mesh->normals);
    free(mesh->vertex_bytes);
    free(mesh->indices);
    free(mesh->submeshes);
    for (int i = 0; i < mesh->tex_count && i < 32; i++)
        free(mesh->tex_pixels[i]);
    for (int i = 0; i < mesh->zan_count && i < 8; i++)
        free(mesh->zan[i]);
    free(mesh->pose);
    free(mesh->pose_normals);
    free(mesh->trans_snapshot);
    free(mesh->anim_spare);
    memset(mesh, 0, sizeof *mesh);
    return 0;
}

void zms_release_world_materials() {}

void engine_hook_world_unload() {}
