// assets.h -- what the engine's life cycle uses of the texture, material, mesh, animation,
// entity and collision modules: their start, per-frame and release operations, the texture
// record and the scene record.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

constexpr int TEX_POOL_SLOTS = 520;
constexpr int MAX_MATERIALS = 768;
constexpr int MAX_ENTITIES = 32;
constexpr int ANIM_SLOTS = 512;
constexpr int SCENE_MAX_MESHES = 512;
constexpr int SCENE_MAX_SOUNDS = 512;

// One texture; a slot is free exactly when pixels is null.
struct tex_slot {
    uint32_t id;
    char* name;
    int32_t width;
    int32_t height;
    uint8_t* pixels;
    char* folder;
};

struct zms_tag;
struct zms_submesh;
struct zan_anim;

// One mesh in memory; all fields zero when empty. The record owns every buffer it points
// to except active_zan.
struct zms_mesh {
    uint16_t vertex_count;
    uint16_t index_count;
    uint16_t submesh_count;
    uint16_t tag_count;
    zms_tag* tags;
    vec4* vertices;
    int32_t* uvs;
    vec4* normals;
    uint8_t* vertex_bytes;
    uint16_t* indices;
    zms_submesh* submeshes;
    mat4 transform;
    int32_t scale;
    uint8_t flags;
    uint8_t* tex_pixels[32];
    uint16_t tex_side[32];
    uint16_t tex_count;
    zan_anim* zan[8];
    uint8_t zan_count;
    zan_anim* active_zan;
    vec4* pose;
    vec4* pose_normals;
    vec4* trans_snapshot;
    vec4* anim_spare;
};

struct scene_mesh_instance {
    zms_mesh mesh;
    vec4 position;
    int32_t loaded;
    char name[64];
    int8_t clip;
    int32_t rotation[3];
};

struct scene_sound {
    vec4 position;
    int32_t volume;
    int32_t min_distance;
    int32_t max_distance;
    uint32_t loop;
    char name[64];
    uint8_t* data;       // the loaded sample's bytes, heap
    uint32_t length;
    int32_t owned;       // 1 when data belongs to the record
};

// The engine's scene record: all zero in this program from start-up to shutdown. A negative
// entity_count switches the per-frame entity update off.
struct scene_block {
    int32_t light_count;
    int32_t mesh_count;
    int32_t sound_count;
    int32_t entity_count;
    int32_t sprite_count;
    int32_t emitter_count;
    int32_t brush_count;
    int32_t marker_count;
    int32_t fog_volume_count;
    int32_t liquid_volume_count;
    scene_mesh_instance meshes[SCENE_MAX_MESHES];
    scene_sound sounds[SCENE_MAX_SOUNDS];
    int32_t sky_material;
};

// The one scene record.
scene_block* scene_get();

int tex_manager_init();   // 0 is fatal to engine start-up
void tex_manager_free();
int mat_manager_init();   // 0 is fatal to engine start-up
void mat_free_names();

void ent_reset_all();
void ent_update_all(int32_t dt);
void ent_free_all();
void ent_physics_init();
void ent_physics_shutdown();
void ent_physics_update(int32_t dt, scene_block* scene);

void anim_slots_clear();
void nodeanim_update(int32_t dt, scene_block* scene);
void vanim_update(int32_t dt, scene_block* scene);

int mesh_free(zms_mesh* mesh);
void zms_release_world_materials();
void engine_hook_world_unload();
