// fogvol_hooks.cpp -- stands in for the fog-box pass until it lands: draws nothing.
#include "engine/render3d/effects/fogvol.h"

void fogvol_render(const scene_block*, const engine_camera*, const render_target*,
                   const clip_rect*)
{
}
