// ui_images.cpp -- the UI image table: raw image loading from either asset folder, clipped
// opaque or transparent blits, the kit-remapped player figure and the scrolling turf fill.
#include "game/present/ui_images.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "game/present/toolkit.h"
#include "platform/dos/dosfile.h"

// Each width and height here must match its file, because zv_sprite_load_raw reads exactly width x
// height bytes. The player sheet's 168 x 20 holds the seven 24-pixel cells that
// zv_sprite_draw_player indexes, and zv_sprite_fill_turf hard-codes the turf's 64 x 68.
const zv_sprite_info zv_sprite_files[ZV_SPRITE_COUNT] = {
    {"ZV_TSRN.RAW", 320, 240}, {"ZV_TITLE.RAW", 320, 240}, {"ZV_LOGO.RAW", 96, 42},
    {"ZV_PLYR.RAW", 168, 20},  {"ZV_BALL.RAW", 8, 8},      {"ZV_BALLH.RAW", 10, 10},
    {"ZV_TURF.RAW", 64, 68},   {"ZV_RADAR.RAW", 42, 64},   {"ZV_GOAL.RAW", 80, 14},
    {"ZV_SBRD.RAW", 170, 19},  {"ZV_CLKBX.RAW", 72, 19},   {"ZV_PBAR.RAW", 136, 14},
};

// As statics, the entries start zeroed. A null pixels pointer is what every draw function checks
// to skip an image that did not load.
static zv_sprite sprite_table[ZV_SPRITE_COUNT];
static uint8_t sprite_kit_remap[256];
// Kit colour of the current remap table. -1 can never equal a kit after the & 0xFF in
// zv_sprite_draw_player, so the first draw always builds the table.
static int sprite_kit_colour = -1;

int zv_sprite_load_raw(zv_sprite* sprite, const char* name, int width, int height)
{
    if (!sprite)
        return 0;
    *sprite = zv_sprite{};
    // With both sides at most 4096, the product stays under 16.8 million bytes. A name of at most
    // 127 characters plus the 14-character prefix fits the 160-byte path.
    if (!name || strlen(name) > 127 || width < 1 || height < 1 || width > 4096 || height > 4096)
        return 0;
    // Only the first width x height bytes are read, so a longer file is accepted. The folder
    // above is tried only when the game folder's file cannot be opened.
    size_t size = (size_t)width * (size_t)height;
    char path[160];
    snprintf(path, sizeof path, "ASSTS\\ZVDB\\%s", name);
    FILE* f = dos_fopen_start(path, (long long)size, nullptr);
    if (!f) {
        snprintf(path, sizeof path, "..\\ASSTS\\ZVDB\\%s", name);
        f = dos_fopen_start(path, (long long)size, nullptr);
    }
    if (!f)
        return 0;
    uint8_t* pixels = (uint8_t*)malloc(size);
    if (!pixels) {
        fclose(f);
        return 0;
    }
    // A short read frees the buffer and reports the path that was last tried, so the image stays
    // unloaded.
    if (fread(pixels, 1, size, f) != size) {
        free(pixels);
        fclose(f);
        console_report("%s: not used, too short for a %d x %d image", path, width, height);
        return 0;
    }
    fclose(f);
    sprite->pixels = pixels;
    sprite->width = width;
    sprite->height = height;
    return 1;
}

void zv_sprites_load_all()
{
    // Freeing first lets this run again without leaking. An entry whose file is missing or short
    // stays null and is skipped when drawn.
    zv_sprites_free_all();
    for (int i = 0; i < ZV_SPRITE_COUNT; i++)
        zv_sprite_load_raw(&sprite_table[i], zv_sprite_files[i].file, zv_sprite_files[i].width,
                           zv_sprite_files[i].height);
}

void zv_sprites_free_all()
{
    for (int i = 0; i < ZV_SPRITE_COUNT; i++) {
        // free on a null pointer does nothing, so entries that never loaded pass through here too.
        free(sprite_table[i].pixels);
        sprite_table[i] = zv_sprite{};
    }
}

const zv_sprite* zv_sprite_get(int index)
{
    return index >= 0 && index < ZV_SPRITE_COUNT ? &sprite_table[index] : nullptr;
}

void zv_sprite_blit(uint8_t* buffer, int x, int y, const zv_sprite* sprite, int transparent)
{
    if (!buffer || !sprite || !sprite->pixels)
        return;
    // sx and sy skip the source pixels that lie off the left or top edge. For example, x = -5 with
    // a 96-wide image gives sx = 5, dx = 0, x1 = 90 and w = 91.
    int sx = x < 0 ? -x : 0, sy = y < 0 ? -y : 0;
    int x1 = x + sprite->width - 1, y1 = y + sprite->height - 1;
    if (x1 > GFX_WIDTH - 1)
        x1 = GFX_WIDTH - 1;
    if (y1 > GFX_HEIGHT - 1)
        y1 = GFX_HEIGHT - 1;
    int dx = x + sx, dy = y + sy;
    int w = x1 - dx + 1, h = y1 - dy + 1;
    if (w < 1 || h < 1)
        return;
    // w can reach GFX_WIDTH only when x is 0, so rows are contiguous in both buffers and the whole
    // visible band is copied at once.
    if (!transparent && w == GFX_WIDTH && sprite->width == GFX_WIDTH) {
        memcpy(buffer + dy * GFX_WIDTH, sprite->pixels + sy * GFX_WIDTH, (size_t)h * GFX_WIDTH);
        return;
    }
    for (int r = 0; r < h; r++) {
        const uint8_t* src = sprite->pixels + (sy + r) * sprite->width + sx;
        uint8_t* dst = buffer + (dy + r) * GFX_WIDTH + dx;
        if (!transparent) {
            memcpy(dst, src, (size_t)w);
            continue;
        }
        // Palette index 0 is the transparent colour and leaves the destination pixel untouched.
        for (int c = 0; c < w; c++)
            if (src[c])
                dst[c] = src[c];
    }
}

// Entries 0 and 160..255 map to themselves; only indices 129..159 are rewritten.
static void sprite_build_kit_remap(int kit)
{
    for (int i = 0; i < 256; i++)
        sprite_kit_remap[i] = (uint8_t)i;
    for (int i = 129; i <= 159; i++) {
        int v;
        // Kits 224..236 take two source shades per step from 225, so i = 129 gives 225 and i = 159
        // gives 240, which is capped at 238.
        if (kit >= 224 && kit <= 236) {
            v = 225 + ((i - 128) >> 1);
            if (v > 238)
                v = 238;
        } else if (kit >= 244) {
            v = i + 108 < 255 ? i + 108 : 255;
        } else {
            // Index 143 lands on the kit itself. For kit 71, (kit & 0x1F) = 7 and (kit & 0xE0) =
            // 64, so i = 143 gives 71, i = 129 gives shade -7 clamped to 3 (67), and i = 159 gives
            // 23 (87).
            int shade = (kit & 0x1F) + i - 143;
            v = (kit & 0xE0) + (shade < 3 ? 3 : shade > 30 ? 30 : shade);
        }
        sprite_kit_remap[i] = (uint8_t)v;
    }
    sprite_kit_colour = kit;
}

void zv_sprite_draw_player(uint8_t* buffer, int x, int y, int frame, int mirrored, int kit)
{
    const zv_sprite* sheet = &sprite_table[ZV_SPR_PLAYER];
    if (!buffer || !sheet->pixels)
        return;
    // Clamping to the seven cells keeps frame * 24 + 23 inside the 168-pixel row.
    if (frame > 6)
        frame = 6;
    if (frame < 0)
        frame = 0;
    kit &= 0xFF;
    // The table is rebuilt only when the kit changes, so drawing a whole team in one kit costs one
    // build.
    if (kit != sprite_kit_colour)
        sprite_build_kit_remap(kit);
    // (x, y) is the figure's foot point, at column 12 and row 18 of the 24 x 20 cell.
    int left = x - 12, top = y - 18;
    for (int r = 0; r < 20; r++) {
        int py = top + r;
        if (py < 0 || py > GFX_HEIGHT - 1)
            continue;
        const uint8_t* row = sheet->pixels + r * sheet->width + frame * 24;
        for (int c = 0; c < 24; c++) {
            int px = left + c;
            if (px < 0 || px > GFX_WIDTH - 1)
                continue;
            // Mirroring reads the cell right to left. Zero pixels stay transparent and never reach
            // the remap.
            uint8_t v = row[mirrored ? 23 - c : c];
            if (v)
                buffer[py * GFX_WIDTH + px] = sprite_kit_remap[v];
        }
    }
}

void zv_sprite_fill_turf(uint8_t* buffer, int x0, int y0, int x1, int y1, int scroll_x,
                         int scroll_y)
{
    const zv_sprite* tile = &sprite_table[ZV_SPR_TURF];
    if (!buffer || !tile->pixels)
        return;
    gfx_clamp_rect(&x0, &y0, &x1, &y1);
    for (int y = y0; y <= y1; y++) {
        // The double modulo keeps negative sums in 0..67, and int64_t keeps y + scroll_y from
        // overflowing. For example, y = 0 with scroll 0 gives (-92 % 68 + 68) % 68 = 44.
        int ty = (int)((((int64_t)y + scroll_y - 92) % 68 + 68) % 68);
        for (int x = x0; x <= x1; x++) {
            int tx = (int)((((int64_t)x + scroll_x - 84) % 64 + 64) % 64);
            buffer[y * GFX_WIDTH + x] = tile->pixels[ty * 64 + tx];
        }
    }
}
