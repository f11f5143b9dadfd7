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
// depth buffer and the tables, worked out once; then each column within them.
struct lit_column_clip {
    const uint16_t* zbuf;
    const pal_tables* pal;
    int64_t first_row, last_row;   // last < first: nothing is drawn
    int64_t left, right;
    int32_t slope;
};
void draw_lit_column_clip(lit_column_clip* out, int32_t slope, const int32_t clip[4]);
void draw_lit_column_at(const lit_column_clip* clip, uint8_t* buffer, const proj_vertex* point,
                        int height, int colour);
