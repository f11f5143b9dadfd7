// sprite.cpp -- flat sprites: an unscaled transparent copy, and scaled, shaded blits with a
// colour key, fog and a read-only depth test.
#include "engine/render3d/effects/sprite.h"

#include "engine/assets/texture.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/video/draw2d.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

void tex_blit(uint8_t* dest, int x, int y, const tex_slot* picture)
{
    // A missing picture, missing pixels or a zero dimension draws nothing; the position and size
    // are narrowed to int16_t for the copy.
    if (!picture || !picture->pixels || picture->width == 0 || picture->height == 0)
        return;
    blit_transparent(dest, picture->pixels, (int16_t)x, (int16_t)y, (int16_t)picture->width,
                     (int16_t)picture->height);
}

// What one scaled blit needs after clipping.
struct sprite_job {
    uint8_t* dest;
    const uint8_t* pixels;
    int32_t pic_w, pic_h;
    int x_first, x_end, y_first, y_end;   // clipped, end exclusive
    int x0, y0;                           // the sprite's unclipped top-left
    // This is 64-bit so that region_u << 16 plus the clipped columns' offset cannot overflow.
    int64_t u_first;                      // 16.16 texel column at x_first
    int32_t du, dv;
    int32_t row_base;                     // first texel row of the region
    int key;
    const uint8_t* shade;                 // 256 entries
    const uint8_t* fog;                   // 256 entries
    uint16_t depth;
};

// One loop per combination of depth test, key and fog, so no pixel tests what the call
// does not need.
template <bool DEPTH, bool KEY, bool FOG>
static void sprite_blit_rows(const sprite_job* j)
{
    uint16_t* zbuf = vga_depth_buffer();
    for (int y = j->y_first; y < j->y_end; y++) {
        // The texel row is measured from the unclipped top y0, so rows cut off by the clip keep
        // the texels below them in place. For example, dv 2.0 with y - y0 = 5 reads row_base + 10.
        int32_t ty = j->row_base + (int32_t)(((int64_t)(y - j->y0) * j->dv) >> 16);
        // Rows and columns that fall outside the picture are skipped, so a region larger than the
        // picture draws only its covered part.
        if (ty < 0 || ty >= j->pic_h)
            continue;
        const uint8_t* src = j->pixels + (int64_t)ty * j->pic_w;
        uint8_t* out = j->dest + y * VGA_WIDTH;
        uint16_t* zrow = DEPTH ? zbuf + y * VGA_WIDTH : nullptr;
        int64_t u = j->u_first;
        for (int x = j->x_first; x < j->x_end; x++, u += j->du) {
            if (u < 0 || (u >> 16) >= j->pic_w)
                continue;
            uint8_t t = src[u >> 16];
            if (KEY && t == (uint8_t)j->key)
                continue;
            // The test only reads the buffer: a stored value equal to the sprite's passes, and a
            // larger, nearer one hides the texel.
            if (DEPTH && zrow[x] > j->depth)
                continue;
            uint8_t c = j->shade[t];
            if (FOG)
                c = j->fog[c];
            out[x] = c;
        }
    }
}

typedef void (*sprite_loop)(const sprite_job*);
// The index is DEPTH*4 + KEY*2 + FOG, in the order of the template arguments; sprite_blit builds
// the same index.
static const sprite_loop sprite_loops[8] = {
    sprite_blit_rows<false, false, false>, sprite_blit_rows<false, false, true>,
    sprite_blit_rows<false, true, false>,  sprite_blit_rows<false, true, true>,
    sprite_blit_rows<true, false, false>,  sprite_blit_rows<true, false, true>,
    sprite_blit_rows<true, true, false>,   sprite_blit_rows<true, true, true>,
};

static void sprite_blit(uint8_t* dest, int cx, int cy, int w, int h, const tex_slot* picture,
                        int32_t region_u, int32_t region_v, int32_t region_w, int32_t region_h,
                        int key, int shade_row, int fog, const clip_rect* clip, int32_t depth)
{
    if (!dest || !picture || !picture->pixels || w <= 0 || h <= 0 || !clip)
        return;
    sprite_job j;
    // The sprite is centred with w >> 1. For example, w 5 at cx 100 gives x0 98 and covers
    // 98..102.
    j.x0 = cx - (w >> 1);
    j.y0 = cy - (h >> 1);
    // The clip rectangle is intersected first, then the frame buffer bounds apply.
    j.x_first = j.x0 > (clip->left >> 16) ? j.x0 : (clip->left >> 16);
    j.x_end = j.x0 + w < (clip->right >> 16) ? j.x0 + w : (clip->right >> 16);
    j.y_first = j.y0 > (clip->top >> 16) ? j.y0 : (clip->top >> 16);
    j.y_end = j.y0 + h < (clip->bottom >> 16) ? j.y0 + h : (clip->bottom >> 16);
    // The frame buffer bounds every rectangle a caller may give.
    if (j.x_first < 0)
        j.x_first = 0;
    if (j.x_end > VGA_WIDTH)
        j.x_end = VGA_WIDTH;
    if (j.y_first < 0)
        j.y_first = 0;
    if (j.y_end > vga_height())
        j.y_end = vga_height();
    if (j.x_first >= j.x_end || j.y_first >= j.y_end)
        return;
    j.dest = dest;
    j.pixels = picture->pixels;
    j.pic_w = picture->width;
    j.pic_h = picture->height;
    // Texels per pixel in 16.16: a 64-texel region drawn 32 pixels wide gives 0x20000.
    j.du = (int32_t)(((int64_t)region_w << 16) / w);
    j.dv = (int32_t)(((int64_t)region_h << 16) / h);
    j.row_base = region_v;
    // The first texel column starts at region_u and is advanced past the columns removed by
    // clipping on the left.
    j.u_first = ((int64_t)region_u << 16) + (int64_t)(j.x_first - j.x0) * j.du;
    j.key = key;
    // The shade row is clamped to the table, then split into a class (row / PAL_LEVELS) and a
    // level (row % PAL_LEVELS).
    if (shade_row < 0)
        shade_row = 0;
    if (shade_row >= PAL_SHADE_CLASSES * PAL_LEVELS)
        shade_row = PAL_SHADE_CLASSES * PAL_LEVELS - 1;
    const pal_tables* pal = pal_get();
    j.shade = pal->shade_tables[shade_row / PAL_LEVELS][shade_row % PAL_LEVELS];
    int fogged = fog > 0;
    // Fog above 31 uses ramp 31. With fog 0 or less, ramp 0 is stored but the chosen loop never
    // reads it.
    j.fog = pal->pal_dark_ramp[fog > 31 ? 31 : (fogged ? fog : 0)];
    // Depth 0 or a missing depth buffer selects a loop without the test. The depth is scaled to
    // the buffer's 16 bits, saturating like the particle points.
    int tested = depth != 0 && vga_depth_buffer();
    j.depth = (uint32_t)depth > 2097120u ? 0xFFFF : (uint16_t)((uint32_t)depth >> 5);
    sprite_loops[(tested ? 4 : 0) + (key >= 0 ? 2 : 0) + fogged](&j);
}

void sprite_draw_scaled(uint8_t* dest, int cx, int cy, int w, int h, const tex_slot* picture,
                        int key, int shade_row, int fog, const clip_rect* clip, int32_t depth)
{
    if (!picture)
        return;
    // The region is the whole picture.
    sprite_blit(dest, cx, cy, w, h, picture, 0, 0, picture->width, picture->height, key,
                shade_row, fog, clip, depth);
}

void sprite_draw_region_scaled(uint8_t* dest, int cx, int cy, int w, int h,
                               const tex_slot* picture, int ru, int rv, int rw, int rh, int key,
                               int shade_row, int fog, const clip_rect* clip, int32_t depth)
{
    sprite_blit(dest, cx, cy, w, h, picture, ru, rv, rw, rh, key, shade_row, fog, clip, depth);
}
