// sprite.h -- flat sprites on the 8-bit frame buffer: unscaled, scaled to a screen size and
// shaded, or standing at a world point and scaled with its distance.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct tex_slot;
struct clip_rect;
struct engine_camera;
struct scene_light;

// Copies the picture with its top-left corner at (x, y); palette index 0 is transparent.
void tex_blit(uint8_t* dest, int x, int y, const tex_slot* picture);

// The picture scaled to w x h pixels centred on (cx, cy); key < 0 draws every texel; shade
// row = class x 32 + level; fog 1..31 darkens once more; depth is the sprite's 16.16 inverse
// depth (0: no test), tested but never written.
void sprite_draw_scaled(uint8_t* dest, int cx, int cy, int w, int h, const tex_slot* picture,
                        int key, int shade_row, int fog, const clip_rect* clip, int32_t depth);
// The same for a region of the picture (ru, rv, rw, rh texels).
void sprite_draw_region_scaled(uint8_t* dest, int cx, int cy, int w, int h,
                               const tex_slot* picture, int ru, int rv, int rw, int rh, int key,
                               int shade_row, int fog, const clip_rect* clip, int32_t depth);

// A sprite standing at a world point, sized in world units and lit by the lights alone.
void sprite3d_draw(uint8_t* dest, const vec4* point, int32_t width, int32_t height,
                   const engine_camera* camera, const tex_slot* picture, int key,
                   int light_count, scene_light* lights, const clip_rect* clip);
void sprite3d_draw_region(uint8_t* dest, const vec4* point, int32_t width, int32_t height,
                          const engine_camera* camera, const tex_slot* picture, int ru, int rv,
                          int rw, int rh, int key, int light_count, scene_light* lights,
                          const clip_rect* clip);
