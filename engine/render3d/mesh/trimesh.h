// trimesh.h -- the triangle-mesh renderer: transforms, lights and culls a mesh instance and
// hands its triangles to the rasteriser; also the mesh's tags, rotation, scale and normals.
#pragma once
#include <cstdint>

#include "engine/assets/mesh.h"
#include "engine/math/vecmat.h"

struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;
struct tex_slot;
struct material;

constexpr int TRIMESH_FIXED_VERTICES = 512;   // larger meshes take heap scratch for the call

// One row of a matrix times a vector, as mat4_mul_vec4 sums it (wrapping, then >> 16).
inline int32_t trimesh_row(const int32_t* row, const vec4* v)
{
    uint64_t sum = (uint64_t)((int64_t)row[0] * v->x) + (uint64_t)((int64_t)row[1] * v->y) +
                   (uint64_t)((int64_t)row[2] * v->z) + (uint64_t)((int64_t)row[3] * v->w);
    return (int32_t)((int64_t)sum >> 16);
}

// x, y and z of m times v, for the per-vertex and per-plant loops that never read the fourth
// row's result; here whole so that it inlines.
inline vec3 trimesh_mul_xyz(const mat4* m, const vec4* v)
{
    return vec3{trimesh_row(m->m[0], v), trimesh_row(m->m[1], v), trimesh_row(m->m[2], v)};
}

// Draws the mesh; position (may be null) is added after transform and scale; the default
// texture (64 x 64, may be null) stands in for a missing one.
void trimesh_draw(zms_mesh* mesh, const engine_camera* camera, const render_target* target,
                  const vec3* position, int light_count, scene_light* lights,
                  const uint8_t* default_texture, const clip_span_buffer* clip);
// Per vertex: screen position (x, y 16.16; -1000.0 behind the near plane), camera-space and
// world position (may be null). Always 1.
int trimesh_transform(const zms_mesh* mesh, const engine_camera* camera, const vec3* position,
                      vec2* screen, vec3* view, vec4* world);
// 0 no culling, 1 cull faces whose (e1 x e2) . (p0 - eye) >= 0, 2 those <= 0.
void trimesh_set_cull_mode(uint32_t mode);
uint32_t trimesh_get_cull_mode();
void trimesh_rotate(zms_mesh* mesh, int32_t a0, int32_t a1, int32_t a2);
void trimesh_scale_by(zms_mesh* mesh, int32_t factor);
int trimesh_tag_position(const zms_mesh* mesh, const char* name, const vec3* position,
                         vec4* out);
void trimesh_recompute_normals(zms_mesh* mesh);

// Texture helpers the world triangle drawer shares. The all-255 highlight map stands in for a
// missing one and is at least size x size bytes (null when it cannot grow); a pool texture is
// usable at its own width when it holds at least width rows; a map serves a texture only when
// exactly as large, since the span fillers address both alike.
const uint8_t* trimesh_white(int32_t size);
int32_t trimesh_shift(int32_t size);   // log2 of a texture side, 0 for 1 or less
const tex_slot* trimesh_pool_texture(int kind, uint32_t index);
const uint8_t* trimesh_map_for(const tex_slot* map, int32_t size);
// A material's normal and height maps for a texture of the given size: each null unless it
// is exactly that size.
void trimesh_surface_maps(const material* mat, int32_t size, const uint8_t** normalmap,
                          const uint8_t** heightmap);
