// draw2d.cpp -- the engine's 2-D primitives over the back buffer (row stride 320, visible
// height from the video mode).
#include "engine/video/draw2d.h"

#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/render3d.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

// Draws into a byte-per-pixel back buffer of 320-byte rows and asks vga_height on each call how
// many rows are visible. Composite shapes reuse the simpler ones and their clipping: rectangles go
// through draw_hline or draw_line, the capsule through draw_circle and draw_line_clipped, and the
// wire triangle through draw_line. Single pixels of lines and circles go through d2_plot, which
// drops anything off the buffer. The lit column is split into a per-rectangle setup, a per-point
// colour and the inline per-pixel loop, and draw_lit_column runs all three for one column.
static void d2_plot(uint8_t* buffer, int64_t x, int64_t y, int height, uint8_t colour)
{
    if (x >= 0 && x < D2_STRIDE && y >= 0 && y < height)
        buffer[y * D2_STRIDE + x] = colour;
}

void draw_hline(uint8_t* buffer, int y, int x0, int x1, int colour)
{
    if (!buffer || y < 0 || y >= vga_height())
        return;
    if (x0 < 0)
        x0 = 0;
    // A run that starts past the right edge is dropped here; when x1 is on screen, the x1 < x0
    // test also catches such an x0. Example: x0 -5 and x1 400 become 0..319, 320 bytes.
    if (x1 >= D2_STRIDE) {
        if (x0 >= D2_STRIDE)
            return;
        x1 = D2_STRIDE - 1;
    } else if (x1 < x0) {
        return;
    }
    memset(buffer + y * D2_STRIDE + x0, (uint8_t)colour, (size_t)(x1 - x0 + 1));
}

void rect_fill(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    if (!buffer || y1 < y0)
        return;
    // Rows off the screen draw nothing, so only the visible ones are visited.
    int height = vga_height();
    if (y0 < 0)
        y0 = 0;
    if (y1 >= height)
        y1 = height - 1;
    for (int y = y0; y <= y1; y++)
        draw_hline(buffer, y, x0, x1, colour);
}

void rect_frame(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    // Each side goes through draw_line, so a frame partly off screen is cut pixel by pixel and its
    // corners are drawn twice.
    draw_line(buffer, x0, y0, x1, y0, colour);
    draw_line(buffer, x1, y0, x1, y1, colour);
    draw_line(buffer, x1, y1, x0, y1, colour);
    draw_line(buffer, x0, y1, x0, y0, colour);
}

void rect_bevel(uint8_t* buffer, int x0, int y0, int x1, int y1, int fill, int outer, int inner)
{
    rect_fill(buffer, x0, y0, x1, y1, fill);
    rect_frame(buffer, x0, y0, x1, y1, outer);
    // The inner frame sits one pixel inside the outer one, over the fill drawn first.
    rect_frame(buffer, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inner);
}

int rect_contains(int px, int py, int x0, int y0, int x1, int y1)
{
    // Both edges count as inside: (5, 5) is within 0, 0, 5, 5.
    return x0 <= px && px <= x1 && y0 <= py && py <= y1;
}

void draw_line(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    if (!buffer)
        return;
    int height = vga_height();
    uint8_t c = (uint8_t)colour;
    // 64-bit steps so that far-apart end points cannot overflow the error term.
    int64_t x = x0, y = y0;
    int64_t dx = x1 > x0 ? (int64_t)x1 - x0 : (int64_t)x0 - x1;
    int64_t dy = y1 > y0 ? (int64_t)y1 - y0 : (int64_t)y0 - y1;
    int sx = x0 < x1 ? 1 : -1;
    int sy = y0 < y1 ? 1 : -1;
    // Each step moves x while 2·err > -dy and y while 2·err < dx, both at once for a diagonal.
    // From (0, 0) to (2, 1), err starts at 1: the first step moves x only, to (1, 0) with err 0,
    // and the next moves both, to (2, 1).
    int64_t err = dx - dy;
    for (;;) {
        d2_plot(buffer, x, y, height, c);
        if (x == x1 && y == y1)
            break;
        int64_t e2 = 2 * err;
        if (e2 > -dy) {
            err -= dy;
            x += sx;
        }
        if (e2 < dx) {
            err += dx;
            y += sy;
        }
    }
}

// Bits in 16.16: 1 is left of column 0, 2 is right of column 319, 8 is above row 0 and 4 is below
// ymax.
static int d2_outcode(int32_t x, int32_t y, int32_t ymax)
{
    int code = 0;
    if (x < 0)
        code |= 1;
    else if (x > 319 * FX_ONE)
        code |= 2;
    if (y < 0)
        code |= 8;
    else if (y > ymax)
        code |= 4;
    return code;
}

// A 16.16 difference of 16-bit coordinates can exceed 32 bits; it saturates instead.
static int32_t d2_clamp32(int64_t v)
{
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return (int32_t)v;
}

void draw_line_clipped(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    int32_t ymax = (vga_height() - 1) * FX_ONE;
    // Coordinates are taken as 16-bit values before scaling, so each 16.16 value fits in 32 bits.
    int32_t p[2][2] = {{(int16_t)x0 * FX_ONE, (int16_t)y0 * FX_ONE},
                       {(int16_t)x1 * FX_ONE, (int16_t)y1 * FX_ONE}};
    int code[2] = {d2_outcode(p[0][0], p[0][1], ymax), d2_outcode(p[1][0], p[1][1], ymax)};
    // Each round moves one outside end onto the first edge its code names, in the order left,
    // right, top, bottom; if an end is still outside after four rounds, nothing is drawn.
    for (int round = 0; round < 4; round++) {
        if (code[0] == 0 && code[1] == 0)
            break;
        // A bit shared by both ends means the whole line lies past one edge.
        if (code[0] & code[1])
            return;
        // t is measured from p[0] either way and still lands on the crossing of the end being
        // replaced. Example: (-10, 5) to (10, 5) has code 1 at p[0], t = 10 / 20 = 0.5, and p[0]
        // becomes (0, 5).
        int k = code[0] != 0 ? 0 : 1;
        int64_t ddx = (int64_t)p[1][0] - p[0][0];
        int64_t ddy = (int64_t)p[1][1] - p[0][1];
        int32_t t;
        if (code[k] & 1)
            t = fx_sdiv(d2_clamp32(0 - (int64_t)p[0][0]), d2_clamp32(ddx));
        else if (code[k] & 2)
            t = fx_sdiv(d2_clamp32(319 * (int64_t)FX_ONE - p[0][0]), d2_clamp32(ddx));
        else if (code[k] & 8)
            t = fx_sdiv(d2_clamp32(0 - (int64_t)p[0][1]), d2_clamp32(ddy));
        else
            t = fx_sdiv(d2_clamp32((int64_t)ymax - p[0][1]), d2_clamp32(ddy));
        if (t < 0)
            t = 0;
        if (t > FX_ONE)
            t = FX_ONE;
        int32_t nx = (int32_t)(p[0][0] + ((t * ddx) >> 16));
        int32_t ny = (int32_t)(p[0][1] + ((t * ddy) >> 16));
        p[k][0] = nx;
        p[k][1] = ny;
        code[k] = d2_outcode(nx, ny, ymax);
    }
    if (code[0] == 0 && code[1] == 0)
        draw_line(buffer, p[0][0] >> 16, p[0][1] >> 16, p[1][0] >> 16, p[1][1] >> 16, colour);
}

void draw_circle(uint8_t* buffer, int cx, int cy, int radius, int colour)
{
    if (!buffer || radius < 0)
        return;
    int height = vga_height();
    uint8_t c = (uint8_t)colour;
    int64_t x = 0, y = radius, err = 0;
    // Midpoint circle over one octant, mirrored eight ways; radius 0 plots the centre eight times.
    while (y >= x) {
        d2_plot(buffer, (int64_t)cx + y, (int64_t)cy + x, height, c);
        d2_plot(buffer, (int64_t)cx - y, (int64_t)cy + x, height, c);
        d2_plot(buffer, (int64_t)cx + y, (int64_t)cy - x, height, c);
        d2_plot(buffer, (int64_t)cx - y, (int64_t)cy - x, height, c);
        d2_plot(buffer, (int64_t)cx + x, (int64_t)cy + y, height, c);
        d2_plot(buffer, (int64_t)cx - x, (int64_t)cy + y, height, c);
        d2_plot(buffer, (int64_t)cx + x, (int64_t)cy - y, height, c);
        d2_plot(buffer, (int64_t)cx - x, (int64_t)cy - y, height, c);
        if (err <= 0) {
            x += 1;
            err += 2 * x + 1;
            // When stepping x alone keeps err at or below zero, y stays for that step.
            if (err <= 0)
                continue;
        }
        y -= 1;
        err -= 2 * y + 1;
    }
}

void draw_capsule(uint8_t* buffer, int x0, int y0, int x1, int y1, int radius, int colour)
{
    int64_t ax = (int16_t)x0, ay = (int16_t)y0, bx = (int16_t)x1, by = (int16_t)y1;
    int64_t r = radius;
    if (ax == bx && ay == by) {
        draw_circle(buffer, (int)ax, (int)ay, radius, colour);
        return;
    }
    int64_t ox, oy;
    // Axis-aligned segments take the offset directly, with no root.
    if (ax == bx) {
        ox = r;
        oy = 0;
    } else if (ay == by) {
        ox = 0;
        oy = r;
    } else {
        int64_t dx = bx - ax, dy = by - ay;
        // The side lines are offset by radius along the perpendicular (-dy, dx): (0, 0) to (3, 4)
        // with radius 10 and len 5 gives the offset (-8, 6).
        int64_t len = (int64_t)fx_isqrt((uint64_t)(dx * dx + dy * dy));
        ox = len ? r * (ay - by) / len : 0;
        oy = len ? (bx - ax) * r / len : 0;
    }
    draw_circle(buffer, (int)ax, (int)ay, radius, colour);
    draw_circle(buffer, (int)bx, (int)by, radius, colour);
    draw_line_clipped(buffer, (int)(ax + ox), (int)(ay + oy), (int)(bx + ox), (int)(by + oy), colour);
    draw_line_clipped(buffer, (int)(ax - ox), (int)(ay - oy), (int)(bx - ox), (int)(by - oy), colour);
}

void draw_triangle_wire(uint8_t* buffer, const vec2* p0, const vec2* p1, const vec2* p2, int colour)
{
    if (!p0 || !p1 || !p2)
        return;
    draw_line(buffer, p0->x >> 16, p0->y >> 16, p1->x >> 16, p1->y >> 16, colour);
    draw_line(buffer, p1->x >> 16, p1->y >> 16, p2->x >> 16, p2->y >> 16, colour);
    draw_line(buffer, p2->x >> 16, p2->y >> 16, p0->x >> 16, p0->y >> 16, colour);
}

void blit_transparent(uint8_t* buffer, const uint8_t* image, int x, int y, int width, int height)
{
    if (!buffer || !image || width <= 0 || height <= 0)
        return;
    // Clipped to the buffer: callers placing an image partly off screen must not write past it.
    int screen_h = vga_height();
    // col0 and row0 skip image parts left of or above the buffer; col1 and row1 cut those past its
    // right edge or bottom. x -10 with width 30 draws image columns 10..29 at screen columns
    // 0..19.
    int col0 = x < 0 ? -x : 0;
    int row0 = y < 0 ? -y : 0;
    int64_t col1 = (int64_t)width;
    int64_t row1 = (int64_t)height;
    if ((int64_t)x + col1 > D2_STRIDE)
        col1 = (int64_t)D2_STRIDE - x;
    if ((int64_t)y + row1 > screen_h)
        row1 = (int64_t)screen_h - y;
    for (int64_t row = row0; row < row1; row++) {
        // Source rows are width bytes apart whatever part is drawn; a zero byte leaves the buffer
        // pixel as it was.
        const uint8_t* src = image + row * width;
        int64_t dst = (y + row) * D2_STRIDE + x;
        for (int64_t col = col0; col < col1; col++)
            if (src[col])
                buffer[dst + col] = src[col];
    }
}

void draw_lit_column_clip(lit_column_clip* out, int32_t slope, const int32_t clip[4])
{
    out->zbuf = vga_depth_buffer();
    out->pal = pal_get();
    out->slope = slope;
    for (int n = 0; n < DRAW_LEAN_ROWS; n++)
        out->lean[n] = (int32_t)draw_lit_column_lean(n, slope);
    // The bounds round inward: the first row and left column round up from 16.16, the last row and
    // right column round down, so a clip[1] of 0x18000 (1.5) starts at row 2.
    int64_t last = clip[3] >> 16;
    if (last >= vga_height())
        last = vga_height() - 1;
    int64_t first = ((int64_t)clip[1] + 0xFFFF) >> 16;   // row x 65536 >= clip[1]
    if (first < 0)
        first = 0;
    int64_t left = ((int64_t)clip[0] + 0xFFFF) >> 16;
    int64_t right = clip[2] >> 16;
    if (left < 0)
        left = 0;
    if (right > D2_STRIDE - 1)
        right = D2_STRIDE - 1;
    // With last below first, draw_lit_column_pixels finds no rows for any column drawn with this
    // record.
    if (left > right)
        last = first - 1;   // no column fits
    out->first_row = first;
    out->last_row = last;
    out->left = left;
    out->right = right;
}

uint8_t draw_lit_column_colour(const lit_column_clip* clip, int32_t light, int shade_class,
                               int colour)
{
    // The whole part of light picks one of 32 shade levels, held to 0..31; a shade class past the
    // table uses the last one.
    int level = light >> 16;
    if (level < 0)
        level = 0;
    if (level > 31)
        level = 31;
    int shade = shade_class < PAL_SHADE_CLASSES ? shade_class : PAL_SHADE_CLASSES - 1;
    return clip->pal->shade_tables[shade][level][(uint8_t)colour];
}

void draw_lit_column(uint8_t* buffer, const proj_vertex* point, int height, int colour,
                     int32_t slope, const int32_t clip[4])
{
    if (!buffer || !point || !clip)
        return;
    lit_column_clip bounds;
    draw_lit_column_clip(&bounds, slope, clip);
    // The foot is taken in whole pixels, and the depth is put on the depth buffer's scale by
    // draw_lit_column_depth.
    draw_lit_column_pixels(&bounds, buffer, point->x >> 16, point->y >> 16, height,
                           draw_lit_column_colour(&bounds, point->light, point->shade_class, colour),
                           draw_lit_column_depth(point->depth));
}
