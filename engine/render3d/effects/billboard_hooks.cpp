// billboard_hooks.cpp -- stands in for the world billboard drawer until it lands: a batch
// draws nothing.
#include "engine/render3d/effects/billboard.h"

void sprite3d_draw_batch(uint8_t*, const engine_camera*, int, const scene_sprite*, int,
                         scene_light*, const clip_span_buffer*)
{
}
