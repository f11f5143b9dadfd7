// wtri_hooks.cpp -- stands in for the world triangle drawer until it lands: draws nothing.
#include "engine/render3d/world/wtri.h"

void world_draw_tris(world_compiled*, uint32_t, const engine_camera*, uint8_t**, int,
                     const scene_light*, const clip_span_buffer*)
{
}
