// foliage_draw_hooks.cpp -- stands in for the foliage drawer until it lands: draws nothing.
#include "engine/render3d/foliage/foliage_draw.h"

void foliage_draw(const engine_camera*, const render_target*, int, const scene_light*,
                  const clip_span_buffer*)
{
}
