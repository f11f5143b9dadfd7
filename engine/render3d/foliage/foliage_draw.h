// foliage_draw.h -- the placed trees, bushes and grass tufts drawn for one camera: meshes
// near, impostor billboards far.
#pragma once

struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;

// Nothing without a camera or target. The mesh renderer's cull mode is off while it draws
// and restored after; the lights go on unchanged to the mesh and billboard passes.
void foliage_draw(const engine_camera* camera, const render_target* target, int light_count,
                  scene_light* lights, const clip_span_buffer* clip);
