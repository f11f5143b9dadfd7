// clipspan.h -- clip-span buffers: the rows a 3-D pass may draw and each row's left and right
// limits, handed out from a small stack.
#pragma once
#include <cstdint>

constexpr int CLIPSPAN_ROWS = 240;
constexpr int CLIPSPAN_STATIC = 12;
constexpr int CLIPSPAN_DEPTH = 28;

struct clip_span_buffer {
    int32_t top;                    // first row drawn
    int32_t bottom;                 // first row below the drawable range
    int32_t left[CLIPSPAN_ROWS];    // 16.16
    int32_t right[CLIPSPAN_ROWS];   // 16.16
};
static_assert(sizeof(clip_span_buffer) == 1928, "clip_span_buffer is 1,928 bytes");

struct clip_rect {
    int32_t left, top, right, bottom;   // 16.16
};
static_assert(sizeof(clip_rect) == 16, "clip_rect is a 16-byte record");

// A buffer for the next depth: static for the first twelve, then from the heap (null when
// that fails or the stack is full). Its contents are whatever it held.
clip_span_buffer* clipspan_push();
void clipspan_pop();
int clipspan_depth();
// Rows from the rectangle's top (rounded down) to its bottom (rounded up), limited to the
// screen; each row's limits are the rectangle's sides.
void clipspan_fill_rect(const clip_rect* rect, clip_span_buffer* buffer);
clip_rect clipspan_bounds(const clip_span_buffer* buffer);
