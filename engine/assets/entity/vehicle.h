// vehicle.h -- the vehicle tuning record (also stored inside the world file's entity
// templates), the per-wheel state and the vehicle state carried by an entity slot.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math/vecmat.h"

struct zms_mesh;
struct ent_slot;

constexpr int VEH_TUNING_SIZE = 240;
constexpr int VEH_WHEEL_TUNING_SIZE = 44;
constexpr int VEH_WHEELS = 4;

struct veh_wheel_tuning {
    int32_t x, y, z;        // attachment point in body coordinates
    int32_t rest_length;
    int32_t travel;
    int32_t spring;
    int32_t damper;
    int32_t radius;
    int32_t grip;
    int32_t steers;         // flag
    int32_t driven;         // flag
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
    int32_t max_steer;      // Q16 radians
    int32_t steer_rate;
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

// The vehicle fields of an entity slot, after its common ones.
struct veh_state {
    zms_mesh* body_mesh;
    zms_mesh* wheel_mesh;
    int32_t body_scale;
    int32_t wheel_scale;
    int32_t mass;
    int32_t inv_mass;
    vec3 inertia;
    vec3 inv_inertia;
    int32_t body_radius;
    int32_t body_length;
    vec3 body_offset;
    vec3 angular_velocity;
    int32_t angles[3];      // Q16, each kept in 0..411774
    veh_wheel wheels[VEH_WHEELS];
    int32_t throttle;
    int32_t steering;
    int32_t brake;
    int32_t handbrake;
    int32_t engine_force;
    int32_t brake_force;
    int32_t max_steer;
    int32_t steer_rate;
    int32_t linear_drag;
    int32_t angular_drag;
    int32_t anti_roll;
    zms_mesh* base_body_mesh;
};

// Fills all 240 bytes with the stock tuning; null is ignored.
void ent_vehicle_params_default(veh_tuning* tuning);
// Makes the slot a vehicle with the given meshes and tuning (any of them may be null).
void ent_vehicle_setup(ent_slot* slot, zms_mesh* body, zms_mesh* wheel, const veh_tuning* tuning);
