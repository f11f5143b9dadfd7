// toolkit.cpp -- the 2-D drawing toolkit: clipped fills, frames and panels, Cohen-Sutherland
// clipped Bresenham lines, table-driven ellipses, bitmap text and the club crest cache.
#include "game/present/toolkit.h"

#include <cstring>

#include "engine/math/fixed.h"
#include "engine/video/font.h"
#include "game/present/projection.h"

// One cache slot for a rendered crest. The pattern and the three colour bytes form the lookup key.
// pixels holds the 13x13 image row by row (index r*13+c), and only the cells inside each row's
// indent span are ever filled or copied out.
struct gfx_crest_entry {
    int32_t in_use;
    int32_t pattern;
    uint8_t colours[3];
    uint8_t pixels[13 * 13];
};

// Four slots. Zero-initialised statics start with in_use 0, so no lookup can match a slot that has
// never been filled.
static gfx_crest_entry gfx_crest_cache[4];
// Next slot to overwrite, cycling 0..3 whatever was hit recently. Replacement is therefore
// first-in-first-out, not least-recently-used.
static uint32_t gfx_crest_next;

// Left inset of the shield on each row; the right edge mirrors it as 12 - indent. Row 0 spans
// 1..11 and rows 1..7 span 0..12. From row 8 the span narrows by one column per side per row, down
// to 5..7 on row 12, which gives the pointed base.
static const int gfx_crest_indent[13] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5};

// Leaves *a <= *b, which is what lets every caller pass corners in either order.
static void gfx_order(int* a, int* b)
{
    if (*a > *b) {
        int t = *a;
        *a = *b;
        *b = t;
    }
}

// Only moves edges inward and assumes the corners are already ordered. A rectangle from (-5,10) to
// (400,20) becomes (0,10) to (319,20). Callers reject wholly off-frame boxes first, because
// clamping alone cannot empty them.
void gfx_clamp_rect(int* x0, int* y0, int* x1, int* y1)
{
    if (*x0 < 0)
        *x0 = 0;
    if (*y0 < 0)
        *y0 = 0;
    if (*x1 > GFX_WIDTH - 1)
        *x1 = GFX_WIDTH - 1;
    if (*y1 > GFX_HEIGHT - 1)
        *y1 = GFX_HEIGHT - 1;
}

void gfx_fill_rect(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    if (!buffer)
        return;
    gfx_order(&x0, &x1);
    gfx_order(&y0, &y1);
    // This reject must come before clamping. Without it, x0=400..x1=500 would clamp to 400..319,
    // giving a negative w that memset would take as an enormous size_t.
    if (x1 < 0 || x0 > GFX_WIDTH - 1 || y1 < 0 || y0 > GFX_HEIGHT - 1)
        return;
    gfx_clamp_rect(&x0, &y0, &x1, &y1);
    uint8_t c = (uint8_t)colour;
    int w = x1 - x0 + 1;
    // Full-width rows are contiguous in the buffer, so a single memset covers them all. For
    // example, rows 10..19 are 3200 bytes starting at offset 3200.
    if (w == GFX_WIDTH) {
        memset(buffer + y0 * GFX_WIDTH, c, (size_t)(y1 - y0 + 1) * GFX_WIDTH);
        return;
    }
    for (int y = y0; y <= y1; y++)
        memset(buffer + y * GFX_WIDTH + x0, c, (size_t)w);
}

// Draws the top and bottom edges through gfx_fill_rect, which clips them. The side columns are
// written pixel by pixel only for the rows strictly between those edges, so no corner is written
// twice.
void gfx_draw_frame(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    if (!buffer)
        return;
    gfx_order(&x0, &x1);
    gfx_order(&y0, &y1);
    if (x1 < 0 || x0 > GFX_WIDTH - 1 || y1 < 0 || y0 > GFX_HEIGHT - 1)
        return;
    gfx_fill_rect(buffer, x0, y0, x1, y0, colour);
    // A one-row frame is just its top line.
    if (y1 != y0)
        gfx_fill_rect(buffer, x0, y1, x1, y1, colour);
    // Side rows run from y0+1 to y1-1, clamped to the frame. When y1 <= y0+1 the loop does not
    // run.
    int top = y0 + 1 > 0 ? y0 + 1 : 0;
    int bottom = y1 - 1 < GFX_HEIGHT - 1 ? y1 - 1 : GFX_HEIGHT - 1;
    uint8_t c = (uint8_t)colour;
    for (int y = top; y <= bottom; y++) {
        // Each side column is tested on its own, so a frame hanging off the left or right still
        // draws its visible side.
        if (x0 >= 0 && x0 <= GFX_WIDTH - 1)
            buffer[y * GFX_WIDTH + x0] = c;
        // The x1 != x0 test stops a one-column frame from writing the same pixel twice.
        if (x1 != x0 && x1 >= 0 && x1 <= GFX_WIDTH - 1)
            buffer[y * GFX_WIDTH + x1] = c;
    }
}

// Paint order is fill, then the outer ring, then the ring inset by one pixel. Each later step
// overwrites the earlier one, so the inner ring sits on top of the fill.
void gfx_panel(uint8_t* buffer, int x0, int y0, int x1, int y1, int fill, int outer, int inner)
{
    if (!buffer)
        return;
    gfx_order(&x0, &x1);
    gfx_order(&y0, &y1);
    gfx_fill_rect(buffer, x0, y0, x1, y1, fill);
    gfx_draw_frame(buffer, x0, y0, x1, y1, outer);
    gfx_draw_frame(buffer, x0 + 1, y0 + 1, x1 - 1, y1 - 1, inner);
}

void zv_ui_panel(uint8_t* buffer, int x0, int y0, int x1, int y1, int outer, int inner)
{
    gfx_panel(buffer, x0, y0, x1, y1, 227, outer, inner);
}

void zv_ui_panel_dark(uint8_t* buffer, int x0, int y0, int x1, int y1, int outer, int inner)
{
    gfx_panel(buffer, x0, y0, x1, y1, 0, outer, inner);
}

// Cohen-Sutherland region bits: 1 left, 2 right, 4 above, 8 below. One horizontal bit and one
// vertical bit can combine, so (-3,250) gives 1|8 = 9.
static int gfx_outcode(int x, int y)
{
    int code = 0;
    if (x < 0)
        code |= 1;
    else if (x > GFX_WIDTH - 1)
        code |= 2;
    if (y < 0)
        code |= 4;
    else if (y > GFX_HEIGHT - 1)
        code |= 8;
    return code;
}

// The edge intersection in 64 bits, so far-off coordinates cannot overflow; for every
// on-screen result it equals the 32-bit quotient, truncated toward zero.
static int gfx_lerp(int a0, int a1, int b0, int b1, int b)
{
    // For example, lerp(0,10,0,20,5) computes 0 + 10*5/20 = 2, with 2.5 truncated.
    return (int)(a0 + (int64_t)(a1 - (int64_t)a0) * (b - (int64_t)b0) / (b1 - (int64_t)b0));
}

// Clips the segment to the frame; 0 when nothing of it is visible.
static int gfx_clip_line(int* x0, int* y0, int* x1, int* y1)
{
    // Each pass moves one outside endpoint onto the frame edge named by its code, then recomputes
    // that endpoint's code.
    int c0 = gfx_outcode(*x0, *y0), c1 = gfx_outcode(*x1, *y1);
    // A move can leave a second outside bit (a corner case), so several passes may be needed. The
    // 16-pass cap turns a non-converging case into "not visible".
    for (int guard = 0; guard < 16; guard++) {
        // Both endpoints are inside: accept the segment as it now stands.
        if (!(c0 | c1))
            return 1;
        // Both endpoints are outside on a shared side, so no part can cross the frame. This also
        // keeps the lerp divisors nonzero: if both ends had the same y beyond the bottom, both
        // would carry bit 8 and be rejected here.
        if (c0 & c1)
            return 0;
        // Endpoint 0 is moved while it is outside; otherwise endpoint 1 is.
        int first = c0 != 0;
        int* px = first ? x0 : x1;
        int* py = first ? y0 : y1;
        int code = first ? c0 : c1;
        int nx, ny;
        // Edges are tried bottom, top, right, left, one per pass. For example, (-10,5)-(10,15)
        // with code 1 hits the left edge at y = 5 + 10*10/20 = 10 and becomes (0,10).
        if (code & 8) {
            nx = gfx_lerp(*x0, *x1, *y0, *y1, GFX_HEIGHT - 1);
            ny = GFX_HEIGHT - 1;
        } else if (code & 4) {
            nx = gfx_lerp(*x0, *x1, *y0, *y1, 0);
            ny = 0;
        } else if (code & 2) {
            ny = gfx_lerp(*y0, *y1, *x0, *x1, GFX_WIDTH - 1);
            nx = GFX_WIDTH - 1;
        } else {
            ny = gfx_lerp(*y0, *y1, *x0, *x1, 0);
            nx = 0;
        }
        *px = nx;
        *py = ny;
        if (first)
            c0 = gfx_outcode(*x0, *y0);
        else
            c1 = gfx_outcode(*x1, *y1);
    }
    return 0;
}

// In remap mode each covered pixel becomes remap[old value] and colour is ignored; otherwise
// colour is written. Vertical lines are clamped directly, and every other line is clipped and then
// walked with Bresenham.
static void gfx_line_any(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour,
                         const uint8_t* remap)
{
    if (!buffer)
        return;
    uint8_t c = (uint8_t)colour;
    // A vertical line only needs its column checked and its y range clamped, so it skips the
    // clipper entirely.
    if (x0 == x1) {
        if (x0 < 0 || x0 > GFX_WIDTH - 1)
            return;
        gfx_order(&y0, &y1);
        if (y1 < 0 || y0 > GFX_HEIGHT - 1)
            return;
        if (y0 < 0)
            y0 = 0;
        if (y1 > GFX_HEIGHT - 1)
            y1 = GFX_HEIGHT - 1;
        for (int y = y0; y <= y1; y++) {
            uint8_t* p = buffer + y * GFX_WIDTH + x0;
            *p = remap ? remap[*p] : c;
        }
        return;
    }
    // After clipping, both endpoints lie inside the frame, so the walk below writes without
    // per-pixel bounds checks.
    if (!gfx_clip_line(&x0, &y0, &x1, &y1))
        return;
    // All-octant Bresenham with dy stored negative and e = dx + dy. From (0,0) to (4,2): dx=4,
    // dy=-2, e=2, and the pixels drawn are (0,0), (1,1), (2,1), (3,2), (4,2).
    int dx = x1 > x0 ? x1 - x0 : x0 - x1;
    int dy = -(y1 > y0 ? y1 - y0 : y0 - y1);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int e = dx + dy;
    for (;;) {
        uint8_t* p = buffer + y0 * GFX_WIDTH + x0;
        *p = remap ? remap[*p] : c;
        // The pixel is plotted before the end test, so both ends are inclusive and a zero-length
        // line draws one pixel.
        if (x0 == x1 && y0 == y1)
            break;
        int e2 = 2 * e;
        // Both tests can pass on the same step, which moves diagonally.
        if (e2 >= dy) {
            e += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            e += dx;
            y0 += sy;
        }
    }
}

void gfx_line(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour)
{
    gfx_line_any(buffer, x0, y0, x1, y1, colour, nullptr);
}

void gfx_line_remap(uint8_t* buffer, int x0, int y0, int x1, int y1, const uint8_t* remap)
{
    // A null table returns here; otherwise gfx_line_any would fall back to writing colour 0.
    if (!remap)
        return;
    gfx_line_any(buffer, x0, y0, x1, y1, 0, remap);
}

// Half-width of row d: the table for the small radii it holds, the square-root formula
// otherwise. Radii outside both (a vertical radius of 0 with a wide ellipse, or beyond the
// table's 6) take the formula or a single row instead of reading past the table.
static int gfx_ellipse_half(int rx, int ry, int d)
{
    // Rows are symmetric about the centre, so only |d| is looked up.
    int ad = d < 0 ? -d : d;
    // The table holds 7 entries per ry and 49 per rx, indexed [rx][ry][|d|]. For example, rx=3,
    // ry=2, d=-1 reads entry 3*49+2*7+1 = 162.
    if (rx <= 8 && ry <= 6)
        return zv_ellipse_spans[rx * 49 + ry * 7 + ad];
    if (ry < 1)
        return rx;
    uint32_t r2 = (uint32_t)ry * (uint32_t)ry;
    // Squared half-width is rx²·(1 - d²/ry²), with r2/2 added so the division rounds to nearest.
    // Casting a negative d to unsigned before squaring still gives d² modulo 2^32. For rx=10,
    // ry=4, d=2: v = (8 + 100*12)/16 = 75, and fx_isqrt(75) is the half-width.
    uint32_t v = (r2 / 2 + (uint32_t)rx * (uint32_t)rx * (r2 - (uint32_t)d * (uint32_t)d)) / r2;
    return (int)fx_isqrt(v);
}

static void gfx_ellipse_any(uint8_t* buffer, int cx, int cy, int rx, int ry, int colour,
                            const uint8_t* remap)
{
    if (!buffer || rx < 0 || ry < 0)
        return;
    // Rejects when the bounding box lies wholly off the frame.
    if (cx + rx < 0 || cx - rx > GFX_WIDTH - 1 || cy + ry < 0 || cy - ry > GFX_HEIGHT - 1)
        return;
    // Table setup happens lazily, before any gfx_ellipse_half lookup in the loop.
    if (!zv_tables_ready)
        zv_rndr_init_tables();
    // Row offsets are limited to the frame. With cy=2 and ry=5, d runs from -2 to 5, which is rows
    // 0..7.
    int d0 = -ry > -cy ? -ry : -cy;
    int d1 = ry < GFX_HEIGHT - 1 - cy ? ry : GFX_HEIGHT - 1 - cy;
    uint8_t c = (uint8_t)colour;
    for (int d = d0; d <= d1; d++) {
        int w = gfx_ellipse_half(rx, ry, d);
        int a = cx - w > 0 ? cx - w : 0;
        int b = cx + w < GFX_WIDTH - 1 ? cx + w : GFX_WIDTH - 1;
        // The span lies wholly off one side of the frame.
        if (a > b)
            continue;
        uint8_t* row = buffer + (cy + d) * GFX_WIDTH;
        if (remap) {
            for (int x = a; x <= b; x++)
                row[x] = remap[row[x]];
        } else {
            memset(row + a, c, (size_t)(b - a + 1));
        }
    }
}

void gfx_fill_ellipse(uint8_t* buffer, int cx, int cy, int rx, int ry, int colour)
{
    gfx_ellipse_any(buffer, cx, cy, rx, ry, colour, nullptr);
}

void gfx_ellipse_remap(uint8_t* buffer, int cx, int cy, int rx, int ry, const uint8_t* remap)
{
    if (!remap)
        return;
    gfx_ellipse_any(buffer, cx, cy, rx, ry, 0, remap);
}

// The shared walk of both bitmap fonts: size 8 or 5 rows and columns.
static void gfx_text(uint8_t* buffer, int x, int y, const char* text, int colour, int size)
{
    if (!buffer || !text)
        return;
    // Font type code passed to text_draw: 2 for size 8, 1 for size 5.
    int type = size == 8 ? 2 : 1;
    // A glyph row band entirely above or below the frame draws nothing.
    if (y < -(size - 1) || y > GFX_HEIGHT - 1)
        return;
    // Text that straddles the top or bottom edge goes to text_draw as a whole, because the loop
    // below writes rows pen_y..pen_y+size-1 without row checks.
    if (y < 0 || y > GFX_HEIGHT - size) {
        text_draw(buffer, GFX_WIDTH, GFX_HEIGHT, x, y, GFX_WIDTH - 1, text, type, colour, -1);
        return;
    }
    uint8_t c = (uint8_t)colour;
    int pen_x = x, pen_y = y;
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        if (*p == '\n') {
            // Stops at a newline whose next line would not fit. At size 8, pen_y 224 moves on to
            // rows 232..239, while pen_y 225 returns.
            if (pen_y > GFX_HEIGHT - 2 * size)
                return;
            pen_x = x;
            pen_y += size;
            continue;
        }
        // From the first byte of 0x80 or above, text_draw draws the rest of the string at the
        // current pen and this walk ends.
        if (*p >= 0x80) {
            text_draw(buffer, GFX_WIDTH, GFX_HEIGHT, pen_x, pen_y, GFX_WIDTH - 1, (const char*)p,
                      type, colour, -1);
            return;
        }
        // Ends the whole call, including any later lines, once a glyph would reach column 319. At
        // size 8, pen_x 312 stops here.
        if (pen_x + size > GFX_WIDTH - 1)
            return;
        if (*p != ' ') {
            for (int r = 0; r < size; r++) {
                // Bit b of row r lights column pen_x+b, with the lowest bit leftmost. An all-zero
                // row is skipped.
                int bits = size == 8 ? font_tables.ascii8[*p][r] : font_tables.ascii5[*p][r];
                if (!bits)
                    continue;
                uint8_t* row = buffer + (pen_y + r) * GFX_WIDTH;
                for (int b = 0; b < size; b++)
                    if ((bits >> b) & 1 && pen_x + b >= 0)
                        row[pen_x + b] = c;
            }
        }
        pen_x += size;
    }
}

void gfx_text8(uint8_t* buffer, int x, int y, const char* text, int colour)
{
    gfx_text(buffer, x, y, text, colour, 8);
}

void gfx_text5(uint8_t* buffer, int x, int y, const char* text, int colour)
{
    gfx_text(buffer, x, y, text, colour, 5);
}

static void gfx_crest_render(gfx_crest_entry* e)
{
    // Negative patterns use design 0; others cycle through six designs, so patterns 2 and 8 render
    // alike.
    int design = e->pattern < 0 ? 0 : e->pattern % 6;
    int c1 = e->colours[0], c2 = e->colours[1], c3 = e->colours[2];
    int outline;
    // Outline and second-colour rules. If c1 < 244, the outline is 255 and a c2 equal to c1
    // becomes 255. If only c2 is below 244, the outline is 255. If neither is, the outline is 117
    // and an equal c2 becomes 71. Either replacement keeps the two fields distinct.
    if (c1 < 244) {
        outline = 255;
        if (c2 == c1)
            c2 = 255;
    } else if (c2 < 244) {
        outline = 255;
    } else {
        outline = 117;
        if (c2 == c1)
            c2 = 71;
    }
    for (int r = 0; r < 13; r++) {
        int first = gfx_crest_indent[r], last = 12 - gfx_crest_indent[r];
        for (int c = first; c <= last; c++) {
            int v;
            // The top and bottom rows and each row's first and last span cell take the outline
            // colour, which traces the shield shape.
            if (r == 0 || r == 12 || c == first || c == last) {
                v = outline;
            } else {
                switch (design) {
                // Stripes two columns wide: columns 1-2 are c1, 3-4 are c2, 5-6 are c1, and so on.
                case 0: v = ((c - 1) & 2) ? c2 : c1; break;
                case 1: v = ((r - 1) & 2) ? c2 : c1; break;
                // A diagonal band where |c - r| <= 2 uses c2.
                case 2: v = (c - r <= 2 && r - c <= 2) ? c2 : c1; break;
                case 3: v = c <= 5 ? c1 : c2; break;
                // Quarters: c2 where exactly one of c <= 5 and r <= 5 holds.
                case 4: v = ((c <= 5) != (r <= 5)) ? c2 : c1; break;
                default:
                    // The upper part holds a c2 diamond of Manhattan radius 2 centred at row 5,
                    // column 6, and inner row 1 columns 2..10 are set to 117. Rows 9..11 take c3,
                    // the only design that uses the third colour.
                    if (r <= 8) {
                        int dr = r - 5 < 0 ? 5 - r : r - 5, dc = c - 6 < 0 ? 6 - c : c - 6;
                        v = dr + dc <= 2 ? c2 : c1;
                        if (r == 1 && c >= 2 && c <= 10)
                            v = 117;
                    } else {
                        v = c3;
                    }
                    break;
                }
            }
            e->pixels[r * 13 + c] = (uint8_t)v;
        }
    }
}

void zv_ui_draw_crest(uint8_t* buffer, int x, int y, int pattern, int colour1, int colour2,
                      int colour3)
{
    // Only the low byte of each colour counts, so colour values 300 and 44 hit the same cache
    // entry.
    uint8_t k1 = (uint8_t)colour1, k2 = (uint8_t)colour2, k3 = (uint8_t)colour3;
    gfx_crest_entry* e = nullptr;
    for (int i = 0; i < 4 && !e; i++) {
        gfx_crest_entry* t = &gfx_crest_cache[i];
        if (t->in_use && t->pattern == pattern && t->colours[0] == k1 && t->colours[1] == k2 &&
            t->colours[2] == k3)
            e = t;
    }
    // On a miss, the next round-robin slot is overwritten whatever it held, and the crest is
    // rendered into it. This happens even when buffer is null, so a null-buffer call still fills
    // the cache.
    if (!e) {
        e = &gfx_crest_cache[gfx_crest_next];
        gfx_crest_next = (gfx_crest_next + 1) % 4;
        e->in_use = 1;
        e->pattern = pattern;
        e->colours[0] = k1;
        e->colours[1] = k2;
        e->colours[2] = k3;
        // Cells outside the row spans are neither written by gfx_crest_render nor read below, so
        // the clear only keeps them at a fixed 0.
        memset(e->pixels, 0, sizeof e->pixels);
        gfx_crest_render(e);
    }
    if (!buffer)
        return;
    for (int r = 0; r < 13; r++) {
        // Rows off the frame are skipped rather than written outside the buffer.
        if (y + r < 0 || y + r > GFX_HEIGHT - 1)
            continue;
        int first = gfx_crest_indent[r], last = 12 - gfx_crest_indent[r];
        uint8_t* row = buffer + (y + r) * GFX_WIDTH;
        // When the whole crest fits horizontally (x in 0..307), each row span is copied in one
        // block. Otherwise every column is checked individually.
        if (x >= 0 && x <= GFX_WIDTH - 13) {
            memcpy(row + x + first, e->pixels + r * 13 + first, (size_t)(last - first + 1));
            continue;
        }
        for (int c = first; c <= last; c++)
            if (x + c >= 0 && x + c <= GFX_WIDTH - 1)
                row[x + c] = e->pixels[r * 13 + c];
    }
}
