// foliage_draw.h -- the placed trees, bushes and grass tufts drawn for one camera: meshes
// near, impostor billboards far.
#pragma once

struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;

void foliage_draw(const engine_camera* camera, const render_target* target, int light_count,
                  const scene_light* lights, const clip_span_buffer* clip);
