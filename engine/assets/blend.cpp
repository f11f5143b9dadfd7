// blend.cpp -- the terrain blend registry.
#include "engine/assets/blend.h"

#include <cstring>

#include "engine/assets/texture.h"
#include "engine/core/console.h"

// Registered blends fill indices 0 to blend_count - 1 in order, and each is handed out as
// TERRAIN_BLEND_BASE plus its index.
static terrain_blend blend_table[TERRAIN_BLEND_MAX];
static int blend_count;

// Only the count is forgotten; old records stay in the table until a later registration overwrites
// them.
void terrain_blend_reset() { blend_count = 0; }

int terrain_blend_count() { return blend_count; }

const terrain_blend* terrain_blend_get(int index)
{
    return index >= 0 && index < blend_count ? &blend_table[index] : nullptr;
}

int terrain_blend_register(const int16_t* layers, uint32_t map_pixels, int32_t map_width, int32_t map_height,
                           int16_t map_slot)
{
    // Equal combinations are looked up only when a map is given and layers is not null, so every
    // map-less call takes a fresh record even with the same layers.
    if (map_pixels != 0 && layers) {
        for (int i = 0; i < blend_count; i++) {
            const terrain_blend* b = &blend_table[i];
            if (b->map_pixels == map_pixels && b->map_width == map_width && b->map_height == map_height &&
                b->map_slot == map_slot && memcmp(b->layers, layers, sizeof b->layers) == 0)
                return TERRAIN_BLEND_BASE + i;
        }
    }
    if (blend_count >= TERRAIN_BLEND_MAX)
        return -1;
    terrain_blend* b = &blend_table[blend_count];
    memset(b, 0, sizeof *b);
    for (int i = 0; i < TERRAIN_BLEND_LAYERS; i++)
        b->layers[i] = layers ? layers[i] : (int16_t)-1;
    b->map_pixels = map_pixels;
    b->map_width = map_width;
    b->map_height = map_height;
    b->map_slot = map_slot;
    console_print("Terrain blend registered!");
    // For example, the third registration has index 2 and returns 10002.
    return TERRAIN_BLEND_BASE + blend_count++;
}

uint32_t terrain_blend_map_id(int slot)
{
    // Slot 0 gives 1, which keeps 0 free to mean no map.
    return tex_pool_slot(TEX_TERRAIN_BLEND, slot) ? (uint32_t)slot + 1 : 0;
}

const uint8_t* terrain_blend_pixels(const terrain_blend* blend)
{
    if (!blend || blend->map_pixels == 0)
        return nullptr;
    // Subtracting 1 turns the identity from terrain_blend_map_id back into the pool slot.
    const tex_slot* s = tex_pool_slot(TEX_TERRAIN_BLEND, (int)blend->map_pixels - 1);
    return s ? s->pixels : nullptr;
}
