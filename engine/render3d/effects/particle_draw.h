// particle_draw.h -- the engine's live particles in the 3-D frame: billboards for those with a
// material, depth-tested lit and fogged points and streaks for the rest.
#pragma once
#include <cstdint>

struct engine_camera;
struct scene_light;
struct clip_rect;

void particles_draw(uint8_t* dest, const engine_camera* camera, int light_count,
                    scene_light* lights, const clip_rect* viewport);
