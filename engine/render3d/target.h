// target.h -- the render target the 3-D passes draw into: its size and its 8-bit frame buffer
// (the third field, whose address the world draw hands on).
#pragma once
#include <cstdint>

struct render_target {
    int32_t width;
    int32_t height;
    uint8_t* pixels;    // row stride 320
};
