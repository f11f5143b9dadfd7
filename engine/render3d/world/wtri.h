// wtri.h -- one triangle of the compiled world onto the screen: cull, transform, light, clip,
// resolve its material and hand it to the rasteriser.
#pragma once
#include <cstdint>

struct world_compiled;
struct engine_camera;
struct scene_light;
struct clip_span_buffer;

void world_draw_tris(world_compiled* world, uint32_t tri, const engine_camera* camera,
                     uint8_t** frame, int light_count, const scene_light* lights,
                     const clip_span_buffer* clip);
