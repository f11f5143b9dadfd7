// sky_layer.cpp -- fuzzes the sky layer's picture loading and analysis: the picture's size
// from the caller or the file's length, then the rows with and without the key colour.
#include "engine/render3d/sky/sky.h"
#include "tests/fuzz/fuzz_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    int32_t w = 1 + data[0] % 64, h = 1 + data[1] % 64;
    int by_length = data[2] & 1;
    uint8_t key = data[2];
    std::vector<uint8_t> picture(data + 3, data + size);
    if (!by_length)
        picture.resize((size_t)w * h, key);   // the exact size the caller names
    const char* name = fuzz_write_file("sky_layer", picture.data(), picture.size());
    if (!name)
        return 0;
    sky_layer_set(0, nullptr, 1, 65536, 0, key);
    int ok = sky_layer_load_texture(0, name, by_length ? 0 : w, by_length ? 0 : h);
    const sky_layer* l = sky_layer_get(0);
    if (!by_length && !ok)
        __builtin_trap();
    if (ok) {
        const tex_slot* t = l->texture;
        if (!t || !t->pixels || !l->visible)
            __builtin_trap();
        if (l->first_row < 0 || l->first_row > l->solid_row || l->solid_row > t->height)
            __builtin_trap();
        // Rows before the solid row each hold a key texel.
        for (int32_t y = l->first_row; y < l->solid_row; y++) {
            int keyed = 0, colour = 0;
            for (int32_t x = 0; x < t->width; x++) {
                keyed |= t->pixels[y * t->width + x] == key;
                colour |= t->pixels[y * t->width + x] != key;
            }
            if (colour && !keyed)
                __builtin_trap();
        }
    }
    sky_layers_free();
    return 0;
}
