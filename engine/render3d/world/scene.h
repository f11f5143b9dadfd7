// scene.h -- the scene record: the loaded world's lights, placed meshes, positional sounds,
// entity templates, billboards, particle emitters, brushes, markers and fog and liquid boxes.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/assets/entity/vehicle.h"
#include "engine/assets/mesh.h"
#include "engine/math/vecmat.h"
#include "engine/render3d/world/compiled.h"
#include "engine/sound/wav.h"
#include "engine/video/particles.h"

constexpr int SCENE_MAX_LIGHTS = 512;
constexpr int SCENE_MAX_MESHES = 512;
constexpr int SCENE_MAX_SOUNDS = 512;
constexpr int SCENE_MAX_ENTITIES = 512;
constexpr int SCENE_MAX_SPRITES = 512;
constexpr int SCENE_MAX_EMITTERS = 512;
constexpr int SCENE_MAX_BRUSHES = WORLD_MAX_BRUSHES;
constexpr int SCENE_MAX_MARKERS = 512;
constexpr int SCENE_MAX_FOG_VOLUMES = 32;
constexpr int SCENE_MAX_LIQUID_VOLUMES = 16;
constexpr int SCENE_NAME = 64;   // zero-terminated in the last byte

// A static light; the last three fields derive from the cone (spot_update).
struct scene_light {
    vec4 position;
    int32_t radius;          // whole world units
    uint32_t colour_class;   // 0..4
    uint8_t red, green, blue;
    uint8_t cone_inner;      // degrees
    uint8_t cone_outer;      // degrees, 0 = point light, at most 89
    uint8_t light_flags;     // carried only
    int16_t spot_pitch;      // degrees, -90..90
    int16_t spot_yaw;        // degrees
    vec3 spot_dir;
    int32_t cos_inner;
    int32_t cos_outer;
};

// A placed mesh; index i also drives node- and vertex-animation slot i.
struct scene_mesh_instance {
    zms_mesh mesh;           // the instance's own copy
    vec4 position;
    int32_t loaded;
    char name[SCENE_NAME];   // under ASSTS\MESH
    int8_t clip;             // global clip to start, -1 none
    int32_t rotation[3];     // Q16
};

struct scene_sound {
    vec4 position;
    int32_t volume;          // 16.16
    int32_t min_distance;
    int32_t max_distance;
    uint32_t loop;
    char name[SCENE_NAME];   // under ASSTS\SOUND
    sound_sample sample;     // its data belongs to the record
    int32_t loaded;
};

// An entity template, turned into a live slot by world_spawn_entities.
struct scene_entity {
    vec4 position;
    vec3 velocity;
    uint16_t flags;          // ENT_ bits handed to the slot
    uint8_t kind;            // 5 player, 6 vehicle
    uint8_t spare;
    char mesh_name[SCENE_NAME];
    int32_t scale;           // 0 or less = 1.0
    int8_t clip;
    char sound_name[SCENE_NAME];
    int32_t sound_volume;
    int32_t sound_min_distance;
    int32_t sound_max_distance;
    int32_t sound_loop;
    int32_t light_radius;
    int32_t collision_radius;
    int32_t probe_height;
    uint8_t physics_flags;
    int32_t lifetime;
    int32_t rotation[3];
    char wheel_mesh_name[SCENE_NAME];
    int32_t wheel_scale;
    veh_tuning vehicle;
    zms_mesh* body_mesh;     // from the mesh cache, not owned
    zms_mesh* wheel_mesh;
};

struct scene_sprite {
    vec4 position;           // centre; w ignored
    int32_t width;           // 16.16 world units
    int32_t height;
    int16_t material;        // a used slot below 768, else 0
};

struct scene_marker {
    vec4 position;
    int32_t values[3];
    int32_t value;
};
static_assert(sizeof(scene_marker) == 32, "marker record is 32 bytes");

// Fog box, laid out as the world file's FOGV record.
struct fog_volume {
    int32_t centre[3];
    int32_t spare;
    int32_t half[3];
    int32_t density;         // 16.16, above 0 to draw
    int16_t tint;            // 0 darkening ramp, 1..4 tint ramps
    uint8_t enabled;
    uint8_t spare_byte;
};
static_assert(sizeof(fog_volume) == 36, "fog volume record is 36 bytes");
static_assert(offsetof(fog_volume, tint) == 32, "fog tint at 32");

// Liquid box, laid out as the world file's LIQV record.
struct liquid_volume {
    int32_t centre[3];
    int32_t spare;
    int32_t half[3];
    int32_t density;         // above 0 to draw
    uint8_t unused[3];
    uint8_t red, green, blue;
    uint8_t distortion;
    uint8_t wave_speed;      // 0 means 64
    uint8_t highlight;
    uint8_t enabled;
    uint8_t spare_bytes[2];
};
static_assert(sizeof(liquid_volume) == 44, "liquid volume record is 44 bytes");
static_assert(offsetof(liquid_volume, red) == 35, "liquid colour at 35");

// Counts are kept at or below capacity; a negative count means none (and a negative
// entity_count switches the entity update and draw off).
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
    world_brush brushes[SCENE_MAX_BRUSHES];
    scene_light lights[SCENE_MAX_LIGHTS];
    scene_mesh_instance meshes[SCENE_MAX_MESHES];
    scene_sound sounds[SCENE_MAX_SOUNDS];
    scene_entity entities[SCENE_MAX_ENTITIES];
    scene_sprite sprites[SCENE_MAX_SPRITES];
    particle_emitter emitters[SCENE_MAX_EMITTERS];
    scene_marker markers[SCENE_MAX_MARKERS];
    fog_volume fog_volumes[SCENE_MAX_FOG_VOLUMES];
    liquid_volume liquid_volumes[SCENE_MAX_LIQUID_VOLUMES];
    int32_t sky_material;    // -1 none
};

// The one scene record.
scene_block* scene_get();
// A count as readers use it: negative is none, never above the capacity.
int scene_used(int32_t count, int capacity);
// Whether a template makes a vehicle (kind 6 or the vehicle bit).
int scene_entity_is_vehicle(const scene_entity* e);
