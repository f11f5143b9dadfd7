// vehicle.h -- vehicles: the tuning record (also stored inside world files), the wheel and
// body state a vehicle slot carries, and the private damaged body copy.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/assets/damage.h"
#include "engine/assets/mesh.h"
#include "engine/math/vecmat.h"

struct ent_slot;
struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;

constexpr int VEH_TUNING_SIZE = 240;
constexpr int VEH_WHEEL_TUNING_SIZE = 44;
constexpr int VEH_WHEELS = 4;
constexpr int VEH_DAMAGE_MATERIALS = 8;
constexpr int32_t ENT_KIND_VEHICLE = 6;

struct veh_wheel_tuning {
    int32_t x, y, z;          // attachment point in body coordinates
    int32_t rest_length;
    int32_t travel;
    int32_t spring;
    int32_t damper;
    int32_t radius;
    int32_t grip;
    int32_t steers;
    int32_t driven;
};
static_assert(sizeof(veh_wheel_tuning) == VEH_WHEEL_TUNING_SIZE, "wheel tuning is 44 bytes");

// All words 16.16 unless noted; stored little-endian word by word in world files.
struct veh_tuning {
    int32_t mass;
    vec3 inertia;
    int32_t body_radius;
    int32_t body_length;
    vec3 body_offset;
    int32_t engine_force;
    int32_t brake_force;
    int32_t max_steer;        // Q16 radians
    int32_t steer_rate;       // radians per second
    int32_t linear_drag;
    int32_t angular_drag;
    int32_t anti_roll;
    veh_wheel_tuning wheels[VEH_WHEELS];
};
static_assert(sizeof(veh_tuning) == VEH_TUNING_SIZE, "vehicle tuning is 240 bytes");
static_assert(offsetof(veh_tuning, wheels) == 64, "wheel records start at 64");

struct veh_wheel {
    veh_wheel_tuning tuning;
    int32_t contact;
    int32_t length;
    int32_t compression;
    int32_t force;
    vec3 normal;
    vec4 point;
    int32_t steer_angle;
    int32_t spin_angle;
    int32_t spin_rate;
    vec4 centre;
    mat4 transform;
};

// Pristine values of one body material, restored by repairs.
struct veh_damage_material {
    int16_t slot;
    int32_t cloned;
    uint8_t roughness, metalness, emissive_intensity, alpha;
    uint16_t normalmap;
    uint16_t texture;
};

struct veh_damage_tuning {
    int32_t dent_radius_min;
    int32_t dent_radius_max;
    int32_t unused;
    int32_t dent_depth_max;
    int32_t dent_offset_max;
    int32_t dent_depth_divisor;
    int32_t dent_blend;
    mesh_damage_params wear_params;
};
static_assert(sizeof(veh_damage_tuning) == 60, "vehicle damage tuning is 60 bytes");

struct veh_state {
    zms_mesh* body_mesh;
    zms_mesh* wheel_mesh;
    int32_t body_scale, wheel_scale;
    int32_t mass, inv_mass;
    vec3 inertia, inv_inertia;
    int32_t body_radius, body_length;
    vec3 body_offset;
    vec3 angular_velocity;
    int32_t angles[3];
    veh_wheel wheels[VEH_WHEELS];
    int32_t throttle, steering, brake, handbrake;
    int32_t engine_force, brake_force, max_steer, steer_rate, linear_drag, angular_drag,
        anti_roll;
    zms_mesh* base_body_mesh;
    // Body damage: a private copy of the body whose positions, normals and submeshes are
    // this vehicle's own.
    zms_mesh body_copy;
    vec4* dent_vertices;
    vec4* dent_normals;
    zms_submesh* submesh_copy;
    veh_damage_material damage_materials[VEH_DAMAGE_MATERIALS];
    uint8_t damage_material_count;
    veh_damage_tuning damage_tuning;
    int32_t damage_active;
};

void ent_vehicle_params_default(veh_tuning* tuning);
void ent_vehicle_setup(ent_slot* slot, zms_mesh* body, zms_mesh* wheel, const veh_tuning* tuning);
void ent_vehicle_set_input(ent_slot* slot, int32_t throttle, int32_t steering, int32_t brake,
                           int32_t handbrake);
void ent_vehicle_update(ent_slot* slot, int32_t dt);
// The body capsule's response to world contacts: push out, lose the velocity into each
// contact, halve the spin per contact.
struct geom_contact;
void ent_vehicle_body_contacts(ent_slot* slot, const geom_contact* contacts, int count);
void ent_vehicle_draw(const ent_slot* slot, const engine_camera* camera, const render_target* target,
                      int light_count, scene_light* lights, const clip_span_buffer* clip);

// Body damage. The impact record is read as 32-bit words: 0..2 the point, 4..6 a first
// vector, 7..9 a second vector, 13 the magnitude.
void ent_vehicle_make_deformable(ent_slot* slot, const veh_damage_tuning* tuning);
void ent_vehicle_drop_damage(ent_slot* slot);
void ent_vehicle_repair_full(ent_slot* slot);
void ent_vehicle_repair(ent_slot* slot, int32_t amount);
void ent_vehicle_impact(ent_slot* slot, const int32_t* impact);
