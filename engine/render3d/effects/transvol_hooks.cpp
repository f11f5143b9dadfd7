// transvol_hooks.cpp -- stands in for the liquid-volume pass until it lands: draws nothing.
#include "engine/render3d/effects/transvol.h"

void transvol_render(const scene_block*, const engine_camera*, const render_target*,
                     const clip_rect*)
{
}
