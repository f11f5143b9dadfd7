// ui_images.h -- the twelve headerless 8-bit images of the user interface: loaded once from
// the asset folder into a fixed table, drawn with a clipped copy, freed at shutdown.
#pragma once
#include <cstdint>

struct zv_sprite {
    uint8_t* pixels;   // width x height palette indices, row by row; null when not loaded
    int32_t width;
    int32_t height;
};

enum {
    ZV_SPR_SPLASH = 0, ZV_SPR_TITLE = 1, ZV_SPR_LOGO = 2, ZV_SPR_PLAYER = 3, ZV_SPR_BALL = 4,
    ZV_SPR_BALL_HIGH = 5, ZV_SPR_TURF = 6, ZV_SPR_RADAR = 7, ZV_SPR_GOAL = 8,
    ZV_SPR_SCOREBOARD = 9, ZV_SPR_CLOCK_BOX = 10, ZV_SPR_POWER_BAR = 11, ZV_SPRITE_COUNT = 12
};

struct zv_sprite_info {
    const char* file;
    int32_t width;
    int32_t height;
};
// The file name and size of each entry, in table order.
extern const zv_sprite_info zv_sprite_files[ZV_SPRITE_COUNT];

void zv_sprites_load_all();
// Reads the first width x height bytes of "ASSTS\ZVDB\<name>", or of "..\ASSTS\ZVDB\<name>"
// when the first cannot be opened; 1 when loaded.
int zv_sprite_load_raw(zv_sprite* sprite, const char* name, int width, int height);
void zv_sprites_free_all();
const zv_sprite* zv_sprite_get(int index);   // null outside the table

void zv_sprite_blit(uint8_t* buffer, int x, int y, const zv_sprite* sprite, int transparent);
// A cell 0..6 of the player sheet standing on (x, y), kit shades remapped to the kit colour.
void zv_sprite_draw_player(uint8_t* buffer, int x, int y, int frame, int mirrored, int kit);
// The turf tile repeated over the rectangle, its corner at (84, 92) of the scrolled plane.
void zv_sprite_fill_turf(uint8_t* buffer, int x0, int y0, int x1, int y1, int scroll_x,
                         int scroll_y);
