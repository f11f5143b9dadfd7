// transvol.h -- liquid volumes of the scene (water, lava) drawn translucent over the frame.
#pragma once
#include <cstdint>

struct scene_block;
struct engine_camera;
struct render_target;
struct clip_rect;

// viewport: 16.16, right and bottom inclusive; null for the whole screen.
void transvol_render(const scene_block* scene, const engine_camera* camera,
                     const render_target* target, const clip_rect* viewport);

// The view from under the surface: each row of the inclusive area x0..x1, y0..y1 (on the
// screen) shifted sideways by a sine of its row and the 16.16 engine time, the edge pixels
// repeated.
void transvol_underwater(uint8_t* fb, int x0, int y0, int x1, int y1, int strength, int32_t time);
