// frame_hash.h -- FNV-1a checksums that pin a drawn 320x240 frame, and its depth buffer, in
// the tests that prove a faster drawer still draws every pixel the same.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/video/vga.h"

constexpr uint32_t TEST_FNV_BASIS = 2166136261u;

inline uint32_t test_fnv1a(const uint8_t* bytes, size_t count, uint32_t h = TEST_FNV_BASIS)
{
    for (size_t i = 0; i < count; i++)
        h = (h ^ bytes[i]) * 16777619u;
    return h;
}

// The frame's pixels, then the depth buffer value by value (not byte by byte), from h on.
inline uint32_t test_frame_depth_hash(const uint8_t* pixels, uint32_t h = TEST_FNV_BASIS)
{
    h = test_fnv1a(pixels, 320 * 240, h);
    const uint16_t* depth = vga_depth_buffer();
    for (int i = 0; i < 320 * 240; i++)
        h = (h ^ depth[i]) * 16777619u;
    return h;
}
