// trimesh_hooks.cpp -- the mesh renderer's entry points used by the entity layer until the
// renderer itself lands: drawing draws nothing and the pose normals stay as they are.
#include "engine/render3d/mesh/trimesh.h"

void trimesh_draw(zms_mesh* mesh, const engine_camera* camera, const render_target* target,
                  const vec3* position, int light_count, scene_light* lights,
                  const uint8_t* default_texture, const clip_span_buffer* clip)
{
    (void)mesh, (void)camera, (void)target, (void)position, (void)light_count, (void)lights,
        (void)default_texture, (void)clip;
}

void trimesh_recompute_normals(zms_mesh* mesh) { (void)mesh; }
