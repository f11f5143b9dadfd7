// billboard.h -- world billboards: flat, screen-facing textured rectangles placed in the 3-D
// world (scene sprites, tree impostors, particles with a material), drawn in one batch.
#pragma once
#include <cstdint>

struct engine_camera;
struct scene_sprite;
struct scene_light;
struct clip_span_buffer;

void sprite3d_draw_batch(uint8_t* dest, const engine_camera* camera, int count,
                         const scene_sprite* sprites, int light_count, scene_light* lights,
                         const clip_span_buffer* clip);
