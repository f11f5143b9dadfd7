// lightshaft.h -- screen-space rays of light fanning out from bright lights over a finished
// 3-D frame, stopped by nearer geometry in the depth buffer.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

// positions: screen x, y pairs (16.16, possibly off the screen); depths: camera-space z.
void lightshaft_render(uint8_t* dest, int light_count, const vec2* positions,
                       const int32_t* depths, int32_t ray_length);
