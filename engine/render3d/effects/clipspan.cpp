// clipspan.cpp -- the clip-span buffer stack and its rectangle helpers.
#include "engine/render3d/effects/clipspan.h"

#include <cstdlib>

#include "engine/math/fixed.h"
#include "engine/video/vga.h"

static clip_span_buffer clipspan_pool[CLIPSPAN_STATIC];
static clip_span_buffer* clipspan_stack[CLIPSPAN_DEPTH];
static int clipspan_level;

clip_span_buffer* clipspan_push()
{
    if (clipspan_level >= CLIPSPAN_DEPTH)
        return nullptr;
    // Depth n takes pool slot n while n is below CLIPSPAN_STATIC, so pushes and pops must pair in
    // stack order for a slot to be free again.
    clip_span_buffer* b = clipspan_level < CLIPSPAN_STATIC
                              ? &clipspan_pool[clipspan_level]
                              : (clip_span_buffer*)malloc(sizeof(clip_span_buffer));
    if (!b)
        return nullptr;
    clipspan_stack[clipspan_level++] = b;
    return b;
}

void clipspan_pop()
{
    if (clipspan_level <= 0)
        return;
    clip_span_buffer* b = clipspan_stack[--clipspan_level];
    clipspan_stack[clipspan_level] = nullptr;
    // Only buffers outside the pool came from malloc, so the address range decides whether to
    // free.
    if (b < clipspan_pool || b >= clipspan_pool + CLIPSPAN_STATIC)
        free(b);
}

int clipspan_depth() { return clipspan_level; }

void clipspan_fill_rect(const clip_rect* rect, clip_span_buffer* buffer)
{
    if (!rect || !buffer)
        return;
    int rows = vga_height();
    // Limits rows to the array size so the left and right writes stay in bounds.
    if (rows > CLIPSPAN_ROWS || rows <= 0)
        rows = CLIPSPAN_ROWS;
    // The top rounds down and the bottom up: a rectangle from 10.5 to 20.25 fills rows 10 to 20,
    // with bottom 21.
    int top = rect->top >> 16;
    int bottom = fx_ceil_int(rect->bottom);
    if (top < 0)
        top = 0;
    if (bottom > rows)
        bottom = rows;
    // An inverted rectangle collapses to top equal to bottom, so no row is written.
    if (top > bottom)
        top = bottom;
    buffer->top = top;
    buffer->bottom = bottom;
    for (int y = top; y < bottom; y++) {
        buffer->left[y] = rect->left;
        buffer->right[y] = rect->right;
    }
}

clip_rect clipspan_bounds(const clip_span_buffer* buffer)
{
    clip_rect r = {0, 0, 0, 0};
    if (!buffer)
        return r;
    int top = buffer->top < 0 ? 0 : buffer->top;
    int bottom = buffer->bottom > CLIPSPAN_ROWS ? CLIPSPAN_ROWS : buffer->bottom;
    // With no rows, left and right stay 0.
    if (top < bottom) {
        r.left = buffer->left[top];
        r.right = buffer->right[top];
        for (int y = top + 1; y < bottom; y++) {
            if (buffer->left[y] < r.left)
                r.left = buffer->left[y];
            if (buffer->right[y] > r.right)
                r.right = buffer->right[y];
        }
    }
    // The stored top and bottom are returned unclamped, shifted through unsigned so a negative top
    // converts to 16.16 without undefined behaviour.
    r.top = (int32_t)((uint32_t)buffer->top << 16);
    r.bottom = (int32_t)((uint32_t)buffer->bottom << 16);
    return r;
}
