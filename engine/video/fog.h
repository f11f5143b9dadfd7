// fog.h -- depth fog levels between a near and a far distance, and spot-light cones on the
// 3-D layer's light records.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct scene_light;

void fog_set_range(int32_t near, int32_t far);
int fog_enabled();
int fog_level(int32_t depth);    // 0..31; 0 while fog is off
void fog_get_params(int32_t* inv_near, int32_t* inv_far, int32_t* scale);
// Back to no fog.
void fog_reset();

// Pitch, yaw and half-angles in whole degrees; outer 0 or below makes a light that shines
// in all directions.
void spot_set(scene_light* light, int pitch, int yaw, int inner, int outer);
void spot_update(scene_light* light);
// 16.16 weight 0..1.0 of the cone at a point the caller measured `distance` from the light.
int32_t spot_factor(scene_light* light, const vec4* point, int32_t distance);
// A light level in 1/64 steps, 0..1984.
int32_t light_level_falloff_fine(int32_t distance, int32_t range);
