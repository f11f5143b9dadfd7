// ent.h -- the 32 entity slots: the slot record, its feature bits and the operations that
// create, configure and release slots.
#pragma once
#include <cstdint>

#include "engine/assets/entity/vehicle.h"
#include "engine/math/vecmat.h"

struct zms_mesh;
struct sound_sample;
struct particle_emitter;
struct scene_light;

constexpr int MAX_ENTITIES = 32;

constexpr uint16_t ENT_USED = 0x001;
constexpr uint16_t ENT_MESH = 0x002;
constexpr uint16_t ENT_SOUND = 0x004;
constexpr uint16_t ENT_LIGHT = 0x008;
constexpr uint16_t ENT_THINK = 0x010;
constexpr uint16_t ENT_NODE_ANIM = 0x020;
constexpr uint16_t ENT_REMOVE = 0x040;
constexpr uint16_t ENT_PHYSICS = 0x080;
constexpr uint16_t ENT_GRAVITY = 0x100;
constexpr uint16_t ENT_EMITTER = 0x200;
constexpr uint16_t ENT_VERTEX_ANIM = 0x400;
constexpr uint16_t ENT_VEHICLE = 0x800;

constexpr uint8_t ENT_COLLIDE_WORLD = 0x1;
constexpr uint8_t ENT_COLLIDE_ENTITIES = 0x2;

struct ent_slot;
struct node_anim_clip;

// What the contact callback receives; valid only during the call.
struct ent_contact {
    int32_t self;
    int32_t other;          // -1 for the world
    vec3 normal;            // unit, toward the slot itself
    int32_t depth;
};

typedef void (*ent_think_fn)(ent_slot* slot, int32_t dt);
typedef void (*ent_contact_fn)(ent_slot* slot, const ent_contact* contact);

struct ent_slot {
    uint16_t flags;
    int32_t kind;
    vec4 position;
    vec3 velocity;
    int32_t lifetime;
    int32_t age;
    zms_mesh* mesh;
    mat4 transform;
    int32_t scale;
    int8_t voice;
    const sound_sample* sound;
    int32_t sound_volume;
    int32_t sound_min_distance;
    int32_t sound_max_distance;
    int32_t sound_loop;
    int32_t light_radius;   // whole world units
    int32_t collision_radius;
    int32_t probe_height;
    uint8_t physics_flags;
    uint8_t on_ground;
    const node_anim_clip* node_clip;
    int32_t node_state;
    int32_t node_mode;
    int32_t node_time;
    int32_t node_speed;
    int8_t node_dir;
    uint16_t node_key;
    int8_t anim_clip;
    int32_t anim_state;
    int32_t anim_mode;
    int32_t anim_time;
    int32_t anim_speed;
    int8_t anim_dir;
    uint16_t anim_frame;
    int32_t blend_duration;
    int32_t blend_time;
    int32_t emitter;
    ent_think_fn think;
    ent_contact_fn on_contact;
    veh_state vehicle;
};

void ent_reset_all();
int ent_free_all();
void ent_update_all(int32_t dt);
int ent_spawn(int32_t kind, const vec4* position, uint16_t flags);
int ent_spawn_vehicle(const vec4* position, zms_mesh* body, zms_mesh* wheel, const veh_tuning* tuning);
ent_slot* ent_get(int index);
void ent_remove(int index);
void ent_set_mesh(int index, zms_mesh* mesh, int32_t scale);
void ent_play_sound(int index, const sound_sample* sound, int32_t volume, int32_t min_distance,
                    int32_t max_distance, int32_t loop);
void ent_set_light(int index, int32_t radius);
void ent_set_think(int index, ent_think_fn think);
void ent_set_contact(int index, ent_contact_fn on_contact);
void ent_attach_emitter(int index, const particle_emitter* emitter);
void ent_play_node_anim(int index, const node_anim_clip* clip, int32_t mode, int32_t speed);
void ent_play_anim(int index, int clip, int32_t mode, int32_t speed);
void ent_play_anim_blend(int index, int clip, int32_t mode, int32_t speed, int32_t duration);
void ent_set_physics(int index, int32_t radius, int32_t probe_height, uint8_t physics_flags);
int ent_collect_lights(scene_light* out, int max);
