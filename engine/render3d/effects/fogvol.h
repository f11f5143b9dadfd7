// fogvol.h -- fog boxes of the scene drawn over the finished frame by their depth.
#pragma once

struct scene_block;
struct engine_camera;
struct render_target;
struct clip_rect;

// viewport: 16.16, right and bottom inclusive; null for the whole screen.
void fogvol_render(const scene_block* scene, const engine_camera* camera,
                   const render_target* target, const clip_rect* viewport);
