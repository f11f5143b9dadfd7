// foliage_draw.h -- the placed trees, bushes and grass tufts drawn for one camera: meshes
// near, impostor billboards far.
#pragma once

struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;
struct scene_sprite;

// Nothing without a camera or target. The mesh renderer's cull mode is off while it draws
// and restored after; the lights go on unchanged to the mesh and billboard passes.
void foliage_draw(const engine_camera* camera, const render_target* target, int light_count,
                  scene_light* lights, const clip_span_buffer* clip);
// What the last call drew: plant meshes handed to the mesh renderer, and the impostor
// billboards handed to the billboard pass (count through the pointer).
int foliage_draw_meshes();
const scene_sprite* foliage_draw_impostors(int* count);
