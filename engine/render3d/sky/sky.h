// sky.h -- the sky behind the 3-D world: four scrolling picture layers, the column angle
// tables, and the passes that paint the gradient, stars, sun and moon and the layers.
#pragma once
#include <cstdint>

#include "engine/assets/texture.h"
#include "engine/math/vecmat.h"

struct engine_camera;
struct clip_span_buffer;
struct clip_rect;

constexpr int SKY_LAYERS = 4;
constexpr int SKY_NAME = 64;
constexpr int SKY_COLUMNS = 320;    // column tables for a 320-wide screen, focal length 160
constexpr int SKY_STARS = 48;
// The largest picture file whose size its name does not give (a 320-wide strip 6,553 rows
// tall fits); a larger one is refused.
constexpr long long SKY_FILE_MAX = 2 * 1024 * 1024;

struct sky_layer {
    tex_slot* texture;      // not owned; null = no picture
    int32_t v_offset;       // 16.16 pixels; the whole part moves the picture down
    int32_t repeat;         // picture widths around a full turn, at least 1
    int32_t parallax;       // 16.16 share of the pitch shift followed
    int32_t colour_key;     // low byte transparent
    int32_t visible;
    int32_t first_row;      // first row holding a texel other than the key
    int32_t solid_row;      // first row without any key texel
    int32_t horizon_row;    // picture row on the horizon line
};

void sky_reset();
void sky_layer_set(uint32_t layer, tex_slot* texture, int32_t repeat, int32_t parallax,
                   int32_t v_offset, int32_t colour_key);
void sky_layer_set_horizon(uint32_t layer, int32_t row);
void sky_layer_set_visible(uint32_t layer, int32_t flag);
int32_t sky_layer_is_visible(uint32_t layer);
sky_layer* sky_layer_get(uint32_t layer);
const char* sky_layer_name(uint32_t layer);
// A headerless picture into the layer's own texture; width or height 0 takes the size from
// a "_WxH" part of the name or from the file's length.
int sky_layer_load_texture(uint32_t layer, const char* path, int32_t width, int32_t height);
void sky_layers_free();
void raw_image_free(tex_slot* texture);
// atan((i - 160) / 160) per column: Q16 radians, and columns of a 1280-column turn.
const int32_t* sky_col_angle();
const int16_t* sky_col_offset();

// The passes, in drawing order; each fills only what the clip-span buffer allows.
void sky_draw_gradient(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip);
void sky_draw_stars(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip);
void sky_draw_sun_moon(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip);
void skybody_draw(uint8_t* dest, const engine_camera* camera, const clip_rect* clip,
                  const vec4* point, const tex_slot* sprite, int32_t* out_x, int32_t* out_y);
void sky_draw_layers(uint8_t* dest, const engine_camera* camera, const clip_span_buffer* clip);
// Sun and moon sprites (not owned, either may be null); also places the stars.
void sky_bodies_set(const tex_slot* sun, const tex_slot* moon);
int sky_horizon_row(const engine_camera* camera);
