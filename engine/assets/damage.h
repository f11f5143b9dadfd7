// damage.h -- marks an impact leaves on a mesh: dents in its positions and wear, cracks and
// broken lights in the materials of the submeshes near the point.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct zms_mesh;
struct veh_damage_tuning;

struct mesh_damage_params {
    int32_t enabled;
    int32_t wear;                 // 16.16 rate towards the maxima
    uint8_t rough_max;
    uint8_t metal_max;
    uint8_t reserved[2];
    int32_t light_break_impulse;  // 16.16
    int32_t glass_crack_impulse;  // 16.16
    int16_t damage_normalmap;     // -1 none
    uint8_t reserved2[2];
    int32_t break_lights;
    int32_t crack_glass;
};
static_assert(sizeof(mesh_damage_params) == 32, "mesh damage params are 32 bytes");

mesh_damage_params* mesh_damage_params_default(mesh_damage_params* params);
void vehicle_damage_defaults(veh_damage_tuning* tuning);
// Pushes the vertices within radius of point along dir with a smooth fall-off, never more
// than max_offset from rest (rest null: the mesh's vertices). Returns the vertices moved.
int mesh_dent(zms_mesh* mesh, const vec4* rest, const vec3* point, const vec3* dir, int32_t radius,
              int32_t depth, int32_t max_offset);
// Wears, cracks or breaks the materials of the submeshes near point; returns how many changed.
int mesh_damage_materials(zms_mesh* mesh, const vec3* point, int32_t radius, int32_t impulse,
                          const mesh_damage_params* params);
