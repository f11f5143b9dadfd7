// trimesh.h -- the triangle-mesh renderer: one mesh instance seen from a camera, and the
// normals of an animated or dented pose.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct zms_mesh;
struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;

void trimesh_draw(const zms_mesh* mesh, const engine_camera* camera, const render_target* target,
                  const vec4* position, int light_count, const scene_light* lights,
                  const uint8_t* default_texture, const clip_span_buffer* clip);
void trimesh_recompute_normals(zms_mesh* mesh);
