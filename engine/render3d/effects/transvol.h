// transvol.h -- liquid volumes of the scene (water, lava) drawn translucent over the frame.
#pragma once

struct scene_block;
struct engine_camera;
struct render_target;
struct clip_rect;

// viewport: 16.16, right and bottom inclusive; null for the whole screen.
void transvol_render(const scene_block* scene, const engine_camera* camera,
                     const render_target* target, const clip_rect* viewport);
