// toolkit.h -- the 2-D drawing toolkit every screen, overlay and the match view draw with:
// fills, frames, panels, lines, ellipses, 8x8 and 5x5 text and the cached club crest.
#pragma once
#include <cstdint>

// Every operation draws into the 320 x 240 back buffer (row stride 320); colours are palette
// indices of which only the low 8 bits count; corners are inclusive, in either order.
constexpr int GFX_WIDTH = 320;
constexpr int GFX_HEIGHT = 240;

// Pulls each edge of an ordered rectangle back onto the frame; an off-frame one comes out empty.
void gfx_clamp_rect(int* x0, int* y0, int* x1, int* y1);
void gfx_fill_rect(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
void gfx_draw_frame(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
// A box filled with fill, with an outer and an inner one-pixel ring.
void gfx_panel(uint8_t* buffer, int x0, int y0, int x1, int y1, int fill, int outer, int inner);
// The same filled with 227, or 0 for the dark one.
void zv_ui_panel(uint8_t* buffer, int x0, int y0, int x1, int y1, int outer, int inner);
void zv_ui_panel_dark(uint8_t* buffer, int x0, int y0, int x1, int y1, int outer, int inner);

// The following are only ever given the frame; a null buffer draws nothing.
void gfx_line(uint8_t* buffer, int x0, int y0, int x1, int y1, int colour);
void gfx_line_remap(uint8_t* buffer, int x0, int y0, int x1, int y1, const uint8_t* remap);
// Horizontal radius up to 8 needs a vertical radius of at most 6; above 8, at least 1.
void gfx_fill_ellipse(uint8_t* buffer, int cx, int cy, int rx, int ry, int colour);
void gfx_ellipse_remap(uint8_t* buffer, int cx, int cy, int rx, int ry, const uint8_t* remap);
// Text without background; bytes of 0x80 and up hand the rest to the engine's text_draw.
void gfx_text8(uint8_t* buffer, int x, int y, const char* text, int colour);
void gfx_text5(uint8_t* buffer, int x, int y, const char* text, int colour);
// The 13x13 shield; a club passes its index as the pattern and its home kit colours.
// Callers keep y in 0..227; rows beyond the frame are skipped.
void zv_ui_draw_crest(uint8_t* buffer, int x, int y, int pattern, int colour1, int colour2,
                      int colour3);

// One pixel, written only inside the frame.
inline void gfx_pixel(uint8_t* buffer, int x, int y, int colour)
{
    if (buffer && (unsigned)x < (unsigned)GFX_WIDTH && (unsigned)y < (unsigned)GFX_HEIGHT)
        buffer[y * GFX_WIDTH + x] = (uint8_t)colour;
}
