// ent.h -- the 32 entity slots: things in the 3-D world that move, animate, sound, light
// their surroundings, carry a particle emitter or drive as vehicles; node-animation clips.
#pragma once
#include <cstdint>

#include "engine/assets/entity/vehicle.h"
#include "engine/math/vecmat.h"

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

constexpr int32_t ANIM_STOPPED = 0;
constexpr int32_t ANIM_PLAYING = 1;
constexpr int32_t ANIM_PAUSED = 2;
constexpr int32_t ANIM_LOOP = 1;
constexpr int32_t ANIM_PINGPONG = 2;

// One key of a node track: time, position, a spare word, three angles, scale.
struct node_key {
    int32_t time;
    int32_t x, y, z;
    int32_t spare;
    int32_t angle0, angle1, angle2;
    int32_t scale;
};
static_assert(sizeof(node_key) == 36, "node key is nine words");

// A caller-owned node track; playback runs from 0 to duration whatever the key times are.
struct node_anim_clip {
    const node_key* keys;
    uint16_t key_count;
    int32_t duration;
};

// What a contact callback receives; valid only during the call.
struct ent_contact {
    int32_t self;
    int32_t other;        // -1 for the world
    vec3 normal;          // unit, towards the slot itself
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
    int32_t sound_volume, sound_min_distance, sound_max_distance;
    int32_t sound_loop;
    int32_t light_radius;        // whole world units
    int32_t collision_radius;
    int32_t probe_height;
    uint8_t physics_flags;
    uint8_t on_ground;
    const node_anim_clip* node_clip;
    int32_t node_state, node_mode, node_time, node_speed;
    int8_t node_dir;
    uint16_t node_key;
    int8_t anim_clip;
    int32_t anim_state, anim_mode, anim_time, anim_speed;
    int8_t anim_dir;
    uint16_t anim_frame;
    int32_t blend_duration;
    int32_t blend_time;
    int32_t emitter;
    ent_think_fn think;
    ent_contact_fn on_contact;
    veh_state vehicle;
};

// 16.16 product: the 64-bit product shifted right by 16, low 32 bits kept.
inline int32_t ent_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

// Both empty every slot, a damaged vehicle's private body and cloned materials included.
void ent_reset_all();
int ent_free_all();
// Zeroes one slot, first dropping a damaged vehicle's private body (its buffers and cloned
// materials).
void ent_clear_slot(ent_slot* s);
int ent_spawn(int32_t kind, const vec4* position, uint16_t flags);
int ent_spawn_vehicle(const vec4* position, zms_mesh* body, zms_mesh* wheel,
                      const veh_tuning* tuning);
ent_slot* ent_get(int index);
// The slot whatever its state; null outside 0..31.
ent_slot* ent_slot_at(int index);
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

void ent_update_all(int32_t dt);
// Length of a 16.16 step from its exact square (vec3_length wraps from 181 units on).
int64_t ent_step_length(const vec3* step);
// Shortens a step to at most radius long, so a collision test can still push the mover back
// out of what it ran into; a radius of 0 or less leaves it.
void ent_limit_step(vec3* step, int32_t radius);
// Point lights of the slots with ENT_LIGHT, in slot order, at most max; returns the count.
int ent_collect_lights(scene_light* out, int max);
void ent_draw_all(const engine_camera* camera, const render_target* target, int light_count,
                  scene_light* lights, const clip_span_buffer* clip);
void ent_draw_all_ex(int32_t unused, const engine_camera* camera, const render_target* target,
                     int light_count, scene_light* lights, const clip_span_buffer* clip);

// Physics.
void ent_set_physics(int index, int32_t radius, int32_t probe_height, uint8_t physics_flags);
struct scene_block;
void ent_physics_update(int32_t dt, scene_block* scene);
int ent_probe_ground(vec4* position, int32_t radius, vec3* velocity, ent_slot* slot, int index);
int ent_push_out_point(vec4* position);
int ent_world_raycast(const vec3* origin, const vec3* dir, int32_t limit, int32_t* t, vec3* normal);
int32_t ent_physics_mode();
int ent_physics_set_mode(int32_t mode);
