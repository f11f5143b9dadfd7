// draw2d.h -- 2-D drawing into the 320-wide, screen-high back buffer: runs, rectangles, lines,
// circles, a capsule outline, a wire triangle, a transparent copy and the 3-D layer's lit column.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

struct proj_vertex;
struct pal_tables;

void draw_hline(uint8_t* buffer, int y, int x0, int x1, int colour);
void rect_fill(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
void rect_frame(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
void rect_bevel(uint8_t* buffer, int x0, int y0, int x1, int y1, int fill, int outer, int inner);
int rect_contains(int px, int py, int x0, int y0, int x1, int y1);
// Bresenham, clipped pixel by pixel.
void draw_line(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
// Cohen-Sutherland in 16.16 (four rounds at most), then draw_line.
void draw_line_clipped(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
void draw_circle(uint8_t* buffer, int cx, int cy, int radius, int colour);
void draw_capsule(uint8_t* buffer, int x0, int y0, int x1, int y1, int radius, int colour);
// Points are 16.16 pairs; their whole parts are drawn.
void draw_triangle_wire(uint8_t* buffer, const vec2* p0, const vec2* p1, const vec2* p2, int colour);
// Copies an image (rows back to back), skipping bytes of 0; clipped to the buffer.
void blit_transparent(uint8_t* buffer, const uint8_t* image, int x, int y, int width, int height);
// A shaded column leaning (1 + slope) / 16 pixels per row, standing on the vertex and rising
// `height` rows, tested against the depth buffer (not written); clip is x0, y0, x1, y1 in 16.16.
void draw_lit_column(uint8_t* buffer, const proj_vertex* point, int height, int colour,
                     int32_t slope, const int32_t clip[4]);
// draw_lit_column in two steps, for a caller drawing many columns with one clip rectangle and
// slope: the rows and columns the clip and the buffer leave (first..last, left..right), the
// depth buffer, the tables and the lean of a column's first rows, worked out once; then each
// column within them.
constexpr int DRAW_LEAN_ROWS = 32;
struct lit_column_clip {
    const uint16_t* zbuf;
    const pal_tables* pal;
    int64_t first_row, last_row;   // last < first: nothing is drawn
    int64_t left, right;
    int32_t slope;
    int32_t lean[DRAW_LEAN_ROWS];   // draw_lit_column_lean of rows 0.. up
};
void draw_lit_column_clip(lit_column_clip* out, int32_t slope, const int32_t clip[4]);
// What draw_lit_column works out of a point, for a caller that shares it among columns: the
// shaded colour of a 16.16 light level and shade class, and the depth-buffer value of a 16.16
// depth.
uint8_t draw_lit_column_colour(const lit_column_clip* clip, int32_t light, int shade_class,
                               int colour);
inline int32_t draw_lit_column_depth(int32_t depth)
{
    return depth >= 0x1FFFE1 ? 65535 : depth / 32;
}

constexpr int D2_STRIDE = 320;   // the back buffer's row stride

// How many pixels right of its foot a column with the slope stands n rows up.
inline int64_t draw_lit_column_lean(int64_t n, int32_t slope)
{
    return ((n * 4096 * slope) / 65536 + n * 4096) / 65536;
}

// draw_lit_column_lean of row n from the clip record, from its table where it has the row.
inline int64_t draw_lit_column_shift(const lit_column_clip* clip, int64_t n)
{
    return n < DRAW_LEAN_ROWS ? clip->lean[n] : draw_lit_column_lean(n, clip->slope);
}

// One pixel of a column: row, the column's x there, left and the width beyond it as the clip
// record has them.
inline void draw_lit_column_pixel(uint8_t* buffer, const uint16_t* zbuf, int64_t row, int64_t x,
                                  int64_t left, int64_t span, uint8_t c, int32_t depth)
{
    if ((uint64_t)(x - left) > (uint64_t)span)
        return;
    int64_t i = row * D2_STRIDE + x;
    if (zbuf && !(depth > zbuf[i]))
        return;
    buffer[i] = c;
}

// The column of draw_lit_column standing at whole pixel (px, base), in colour c at depth-buffer
// value depth. Inline: grass draws some ten thousand of them a frame, three in four one row tall.
inline void draw_lit_column_pixels(const lit_column_clip* clip, uint8_t* buffer, int64_t px,
                                   int64_t base, int height, uint8_t c, int32_t depth)
{
    int64_t last = base < clip->last_row ? base : clip->last_row;
    int64_t first = base - height + 1;
    if (first < clip->first_row)
        first = clip->first_row;
    // Loaded once: the pixels written may alias anything.
    const uint16_t* zbuf = clip->zbuf;
    int64_t left = clip->left, span = clip->right - clip->left;
    if (first == last) {
        draw_lit_column_pixel(buffer, zbuf, last, px + draw_lit_column_shift(clip, base - last),
                              left, span, c, depth);
        return;
    }
    for (int64_t row = last; row >= first; row--)
        draw_lit_column_pixel(buffer, zbuf, row, px + draw_lit_column_shift(clip, base - row), left,
                              span, c, depth);
}
