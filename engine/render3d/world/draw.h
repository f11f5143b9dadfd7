// draw.h -- one frame of the loaded 3-D world: sky, compiled geometry, animated meshes,
// foliage, entities, billboards, particles, then liquid and fog boxes, under one light list.
#pragma once

#include "engine/assets/entity/ent.h"
#include "engine/render3d/world/scene.h"

struct engine_camera;
struct render_target;
struct clip_rect;

// The frame's lights: the scene's static lights first, then the entities' lights.
constexpr int WORLD_FRAME_LIGHTS = SCENE_MAX_LIGHTS + MAX_ENTITIES;

// Fills out (WORLD_FRAME_LIGHTS records) and returns the frame's light count.
int world_frame_lights(const scene_block* scene, scene_light* out);
// viewport: inclusive pixel bounds in 16.16; null for the whole screen.
void world_draw(const engine_camera* camera, render_target* target, const clip_rect* viewport);
