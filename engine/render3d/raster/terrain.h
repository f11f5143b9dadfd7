// terrain.h -- the terrain-layer filler: one triangle of blended terrain, up to eight layers
// chosen per pixel from a dithered blend map.
#pragma once
#include <cstdint>

struct tri_vertex;
struct clip_span_buffer;

// layers: eight texel pointers (null: absent); the blend map holds the layer index in its top
// three bits and must be a power-of-two grid (otherwise every pixel takes layer 0).
void tri_fill_monolithic(uint8_t* dest, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
                         const uint8_t* const* layers, const void* unused, const int32_t* layer_masks,
                         const int32_t* layer_shifts, const uint8_t* blend_map, int32_t blend_width,
                         int32_t blend_height, const clip_span_buffer* clip, int32_t alpha);
