// assets.h -- what the engine's life cycle uses of the 3-D asset layer: the texture,
// material, mesh, cache and hook modules it starts, updates and releases, the entity and
// animation operations it calls each frame (anim.h, ent.h), and the scene record.
#pragma once
#include <cstdint>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/cache.h"
#include "engine/assets/entity/hooks.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/mesh_mat.h"
#include "engine/assets/texture.h"
#include "engine/math/vecmat.h"

constexpr int SCENE_MAX_MESHES = 512;
constexpr int SCENE_MAX_SOUNDS = 512;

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

