// layers.cpp -- the sky's four picture layers, the textures it loads for them, and the
// column tables that turn a screen column into a viewing direction.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/render3d/sky/sky.h"
#include "engine/video/raster.h"
#include "platform/dos/dosfile.h"

// Each layer's settings live in sky_layers; sky_layer_textures holds the pixels that
// sky_layer_load_texture reads and that sky_free_owned releases; sky_layer_names keeps one name
// per layer.
static sky_layer sky_layers[SKY_LAYERS];
static tex_slot sky_layer_textures[SKY_LAYERS];
static char sky_layer_names[SKY_LAYERS][SKY_NAME];
// Both column tables are filled by sky_reset and indexed by screen column 0..319, with column 160
// looking straight ahead.
static int32_t sky_angle_table[SKY_COLUMNS];
static int16_t sky_offset_table[SKY_COLUMNS];

// Only the pixels are freed, and the pointer is nulled so that a second call returns early; the
// slot's other fields stay as they were.
void raw_image_free(tex_slot* texture)
{
    if (!texture || !texture->pixels)
        return;
    free(texture->pixels);
    texture->pixels = nullptr;
}

static void sky_free_owned()
{
    for (int i = 0; i < SKY_LAYERS; i++) {
        raw_image_free(&sky_layer_textures[i]);
        sky_layer_names[i][0] = 0;
    }
}

void sky_reset()
{
    sky_free_owned();
    // Zeroing leaves every layer with no texture and not visible; parallax then goes back to
    // 65536, a share of 1.0 in 16.16.
    memset(sky_layers, 0, sizeof sky_layers);
    for (int i = 0; i < SKY_LAYERS; i++)
        sky_layers[i].parallax = 65536;
    // Column i + 160 looks along atan(i / 160). For i = -160, a is about -0.7854, so the angle is
    // -51471 after truncation towards zero and the offset is floor(-160 + 0.5) = -160 columns.
    for (int i = -160; i < 160; i++) {
        long double a = atanl((long double)i / 160.0L);
        sky_angle_table[i + 160] = (int32_t)(a * 65536.0L);
        sky_offset_table[i + 160] =
            (int16_t)floorl(a * 1280.0L / (2.0L * 3.14159265358979323846L) + 0.5L);
    }
}

void sky_layers_free() { sky_free_owned(); }

const int32_t* sky_col_angle() { return sky_angle_table; }
const int16_t* sky_col_offset() { return sky_offset_table; }

static void sky_take_name(uint32_t layer, const tex_slot* texture)
{
    // A layer keeps the first name it is given, so a name already stored by sky_layer_load_texture
    // is not replaced; the explicit terminator covers a name too long for strncpy to end.
    if (texture->name && texture->name[0] && !sky_layer_names[layer][0]) {
        strncpy(sky_layer_names[layer], texture->name, SKY_NAME - 1);
        sky_layer_names[layer][SKY_NAME - 1] = 0;
    }
}

void sky_layer_set(uint32_t layer, tex_slot* texture, int32_t repeat, int32_t parallax,
                   int32_t v_offset, int32_t colour_key)
{
    if (layer >= SKY_LAYERS)
        return;
    sky_layer* l = &sky_layers[layer];
    l->texture = texture;
    l->v_offset = v_offset;
    // A repeat at or below 0 becomes 1, so a full turn always covers at least one picture width.
    l->repeat = repeat <= 0 ? 1 : repeat;
    l->parallax = parallax;
    l->colour_key = colour_key;
    if (!texture) {
        l->visible = 0;
        return;
    }
    sky_take_name(layer, texture);
    // A texture that has a name but no pixels still gives the layer that name, but leaves the
    // layer hidden.
    if (!texture->pixels) {
        l->visible = 0;
        return;
    }
    l->visible = 1;
    // The horizon defaults to the picture's middle row, and sky_layer_set_horizon can move it
    // later.
    l->horizon_row = (int32_t)((uint32_t)texture->height / 2u);
    int32_t height = texture->height;
    if (height <= 0) {
        l->first_row = 0;
        l->solid_row = height;
        return;
    }
    uint8_t key = (uint8_t)colour_key;
    int32_t width = texture->width > 0 ? texture->width : 0;
    int first = -1, solid = -1;
    // Rows are scanned from the top until one holds no key texel. For example, rows 0-9 all key,
    // row 10 mixed and row 11 with no key give first 10 and solid 11. A width of 0 finds no colour
    // at all.
    for (int32_t y = 0; y < height && solid < 0; y++) {
        const uint8_t* row = texture->pixels + (int64_t)y * width;
        int colour = 0, keyed = 0;
        for (int32_t x = 0; x < width; x++) {
            if (row[x] == key)
                keyed = 1;
            else
                colour = 1;
        }
        if (colour && first < 0)
            first = y;
        if (colour && !keyed)
            solid = y;
    }
    // When no row qualifies, first_row is 0 and solid_row is the full height.
    l->first_row = first < 0 ? 0 : first;
    l->solid_row = solid < 0 ? height : solid;
}

void sky_layer_set_horizon(uint32_t layer, int32_t row)
{
    if (layer < SKY_LAYERS)
        sky_layers[layer].horizon_row = row;
}

void sky_layer_set_visible(uint32_t layer, int32_t flag)
{
    if (layer < SKY_LAYERS)
        sky_layers[layer].visible = flag ? 1 : 0;
}

int32_t sky_layer_is_visible(uint32_t layer)
{
    return layer < SKY_LAYERS ? sky_layers[layer].visible : 0;
}

sky_layer* sky_layer_get(uint32_t layer)
{
    return layer < SKY_LAYERS ? &sky_layers[layer] : nullptr;
}

const char* sky_layer_name(uint32_t layer)
{
    if (layer >= SKY_LAYERS)
        return "";
    if (sky_layer_names[layer][0])
        return sky_layer_names[layer];
    const tex_slot* t = sky_layers[layer].texture;
    if (t && t->name)
        return t->name;
    return "";
}

// The size a picture of this many bytes has when its name does not say.
static void sky_size_from_length(long length, int32_t* width, int32_t* height)
{
    static const struct {
        long length;
        int32_t width, height;
    } known[] = {{307200, 1280, 240}, {262144, 512, 512}, {65536, 256, 256}, {16384, 128, 128},
                 {4096, 64, 64},      {1024, 32, 32},     {256, 16, 16}};
    for (const auto& k : known)
        if (length == k.length) {
            *width = k.width;
            *height = k.height;
            return;
        }
    // Any other length divisible by 320 becomes a 320-wide strip, so 96000 bytes gives 320 by 300.
    // Everything else, including -1 when nothing was read, falls back to 1280 by 240.
    if (length > 0 && length % 320 == 0 && length / 320 <= INT32_MAX) {
        *width = 320;
        *height = (int32_t)(length / 320);
        return;
    }
    *width = 1280;
    *height = 240;
}

int sky_layer_load_texture(uint32_t layer, const char* path, int32_t width, int32_t height)
{
    if (layer >= SKY_LAYERS || !path)
        return 0;
    if (width <= 0 || height <= 0) {
        // Each '_' in the path is tried in turn. The first "_WxH" or "_WXH" with both parts
        // nonzero gives the size, so "clouds_256x128.raw" gives 256 by 128.
        for (const char* p = strchr(path, '_'); p; p = strchr(p + 1, '_')) {
            unsigned w = 0, h = 0;
            if (sscanf(p, "_%ux%u", &w, &h) != 2 && sscanf(p, "_%uX%u", &w, &h) != 2)
                continue;
            if (w && h && w <= 0x7FFFFFFFu && h <= 0x7FFFFFFFu) {
                width = (int32_t)w;
                height = (int32_t)h;
                break;
            }
        }
    }
    // A size the caller or the name gives bounds the read; else the bytes read decide it. A
    // picture that does not open is tried at the size of one without length, so its load is
    // logged before the loader says it is not found.
    int by_length = (width <= 0 || height <= 0) && dos_can_open(path);
    uint8_t* data = nullptr;
    long length = -1;
    if (by_length)
        data = img_read_bytes(path, SKY_FILE_MAX, &length);
    if (width <= 0 || height <= 0)
        sky_size_from_length(length, &width, &height);
    tex_slot* texture = &sky_layer_textures[layer];
    // The old pixels are freed before loading, so a failed load leaves the layer's texture without
    // pixels.
    raw_image_free(texture);
    int loaded = by_length ? raw_image_from_bytes(texture, path, data, length, width, height)
                           : raw_image_load(texture, path, width, height);
    free(data);
    if (!loaded) {
        console_print("sky_layer_load_texture failed: %s (%dx%d)", path, width, height);
        return 0;
    }
    // The stored name is the part after the last backslash, or, if there is none, after the last
    // slash.
    const char* base = strrchr(path, '\\');
    if (!base)
        base = strrchr(path, '/');
    base = base ? base + 1 : path;
    strncpy(sky_layer_names[layer], base, SKY_NAME - 1);
    sky_layer_names[layer][SKY_NAME - 1] = 0;
    // The texture's name points into sky_layer_names, so when sky_free_owned clears the names,
    // this name reads as empty too.
    texture->name = sky_layer_names[layer];
    sky_layer* l = &sky_layers[layer];
    // Running sky_layer_set again recomputes first_row, solid_row and horizon_row for the new
    // picture, while a zero repeat or parallax left by sky_reset becomes 1 or 65536.
    sky_layer_set(layer, texture, l->repeat <= 0 ? 1 : l->repeat,
                  l->parallax == 0 ? 65536 : l->parallax, l->v_offset, l->colour_key);
    l->visible = 1;
    return 1;
}
