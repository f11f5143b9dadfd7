// hidden.cpp -- triangles the depth buffer already hides, found from their screen corners
// alone: a caller skips their light and set-up.
#include <cmath>
#include <emmintrin.h>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "engine/video/vga.h"

// How far the rasteriser's row walk strays, in 16.16 units, from the true line along an edge
// of height dy > 0 for a value changing by delta over it. The walk steps by floor(delta r /
// 2^16) with r = floor(2^32 / dy) held at 2^31 - 1, so after a run pre <= dy down the edge it
// is off by at most |delta| rest / 2^32 + dy / 2^16 + 1, rest = 2^32 - r dy. rest is 2^32 mod
// dy < dy when r is not held (dy >= 3) and 2 at dy = 2; the test gives up on an edge with
// dy = 1, whose rest is 2^31 + 1. So with every |delta| <= span and dy <= height, no edge
// strays as far as (span height >> 32) + (height >> 16) + 3, and that takes no division.
static int64_t tri_walk_slack(int64_t span, int64_t height)
{
    return (span * height >> 32) + (height >> 16) + 3;
}

// 0 when the rasteriser's step along an edge for x changing by dx and w by dw as y changes by
// dy might not fit its 32 bits, or |dy| is 1. A step fits when |delta| r < 2^46, which |delta|
// < |dy| 2^14 gives as r <= 2^32 / |dy|. A level edge is never walked.
static int tri_edge_walks(int64_t dy, int64_t dx, int64_t dw)
{
    dy = dy < 0 ? -dy : dy;
    dx = dx < 0 ? -dx : dx;
    dw = dw < 0 ? -dw : dw;
    int64_t change = dx > dw ? dx : dw;
    // Without a branch: level edges come and go unpredictably.
    return (dy == 0) | ((dy != 1) & (change < dy << 14));
}

// 1 when every stored depth in columns x0..x1 (0 <= x0 <= x1 < 320) of rows first..end-1 is
// near or nearer, with the farthest of them in *farthest; 0 as soon as a row holds a farther
// one. Eight columns a load: whole loads from x0, then one ending at x1 (or starting at column
// 0) whose columns outside x0..x1 count as the nearest depth there is. SSE2 compares and
// takes minima of signed lanes only: flipping each depth's top bit keeps their order.
static int tri_depth_at_least(const uint16_t* depth, int x0, int x1, int first, int end,
                              uint16_t near, uint16_t* farthest)
{
    const __m128i flip = _mm_set1_epi16((short)0x8000);
    int last = x1 - 7 > 0 ? x1 - 7 : 0;
    __m128i columns = _mm_add_epi16(_mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7),
                                    _mm_set1_epi16((short)last));
    __m128i outside = _mm_or_si128(_mm_cmplt_epi16(columns, _mm_set1_epi16((short)x0)),
                                   _mm_cmpgt_epi16(columns, _mm_set1_epi16((short)x1)));
    __m128i bound = _mm_set1_epi16((short)(near ^ 0x8000));
    __m128i lowest = _mm_set1_epi16(0x7FFF);
    for (int y = first; y < end; y++) {
        const uint16_t* z = depth + y * VGA_WIDTH;
        for (int x = x0; x < last; x += 8) {
            __m128i part = _mm_loadu_si128((const __m128i*)(z + x));
            lowest = _mm_min_epi16(lowest, _mm_xor_si128(part, flip));
        }
        __m128i part = _mm_or_si128(_mm_loadu_si128((const __m128i*)(z + last)), outside);
        lowest = _mm_min_epi16(lowest, _mm_xor_si128(part, flip));
        if (_mm_movemask_epi8(_mm_cmplt_epi16(lowest, bound)))
            return 0;
    }
    lowest = _mm_min_epi16(lowest, _mm_shuffle_epi32(lowest, _MM_SHUFFLE(1, 0, 3, 2)));
    lowest = _mm_min_epi16(lowest, _mm_shuffle_epi32(lowest, _MM_SHUFFLE(2, 3, 0, 1)));
    lowest = _mm_min_epi16(lowest, _mm_shufflelo_epi16(lowest, _MM_SHUFFLE(2, 3, 0, 1)));
    *farthest = (uint16_t)(_mm_cvtsi128_si32(lowest) ^ 0x8000);
    return 1;
}

// 1 when a triangle with these screen corners (x, y and inverse depth w) draws no pixel over
// the depth buffer as it stands: every pixel a fill path could test lies in a rectangle whose
// stored depth is at least as near as anything the triangle can reach. A pixel is drawn only
// when w >> 5 exceeds the stored depth, w being the row walk's value at the row's first
// column stepped by the rasteriser's x gradient; while w stays within 1 .. 2^21 - 33 the fast
// path's 32-bit w << 11 and the span path's saturation and raising to 1 change nothing. The
// bound on w: the largest corner, plus the walk's slack along the edges (in x, times the true
// gradient, twice, and in w), plus the gradient's own error across the widest row. The
// rasteriser divides the gradient's numerator by d = floor(D / 2^16), D the exact doubled area
// with the sign its order of the corners gives, so e = floor(|D| / 2^16) <= |d| <= e + 1 and
// the gradient strays by under |num| / (e (e - 1)) + 1 from the true one. Every bound holds
// whatever the order of the corners, so they are not sorted. A hidden triangle's corners then
// need no light and the rasteriser no set-up.
int tri_hidden(const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
               const clip_span_buffer* clip, const uint16_t* depth, tri_seen* seen)
{
    int32_t lo_x = a->x < b->x ? a->x : b->x, hi_x = a->x < b->x ? b->x : a->x;
    lo_x = c->x < lo_x ? c->x : lo_x;
    hi_x = c->x > hi_x ? c->x : hi_x;
    int32_t lo_y = a->y < b->y ? a->y : b->y, hi_y = a->y < b->y ? b->y : a->y;
    lo_y = c->y < lo_y ? c->y : lo_y;
    hi_y = c->y > hi_y ? c->y : hi_y;
    int32_t lo_w = a->w < b->w ? a->w : b->w, hi_w = a->w < b->w ? b->w : a->w;
    lo_w = c->w < lo_w ? c->w : lo_w;
    hi_w = c->w > hi_w ? c->w : hi_w;
    constexpr int32_t COORD_LIMIT = 1 << 28;
    if (lo_x < -COORD_LIMIT || hi_x > COORD_LIMIT || lo_y < -COORD_LIMIT || hi_y > COORD_LIMIT ||
        lo_w < 1)
        return 0;
    int32_t first, end;
    if (!tri_rows(lo_y, hi_y, (int32_t)((uint32_t)clip->top << 16),
                  (int32_t)((uint32_t)clip->bottom << 16), &first, &end))
        return 1;
    if (!depth)
        return 0;
    // Most drawn triangles show at once: the stored depth at their middle lies farther than
    // their nearest corner. Those wholly beside the screen go on to be dropped below.
    int cx = (int)((((int64_t)a->x + b->x + c->x) / 3) >> 16);
    int cy = (int)((((int64_t)a->y + b->y + c->y) / 3) >> 16);
    cx = cx < 0 ? 0 : cx > TRI_SCREEN_W - 1 ? TRI_SCREEN_W - 1 : cx;
    cy = cy < first ? first : cy > end - 1 ? end - 1 : cy;
    if (hi_x >= 0 && lo_x < TRI_SCREEN_W * FX_ONE && depth[cy * VGA_WIDTH + cx] < (hi_w >> 5))
        return 0;
    // Corners within 2^28 keep every product below 2^58, and w's below 2^60.
    int64_t dx1 = (int64_t)b->x - a->x, dy1 = (int64_t)b->y - a->y, dw1 = (int64_t)b->w - a->w;
    int64_t dx2 = (int64_t)c->x - a->x, dy2 = (int64_t)c->y - a->y, dw2 = (int64_t)c->w - a->w;
    if (!(tri_edge_walks(dy1, dx1, dw1) & tri_edge_walks(dy2, dx2, dw2) &
          tri_edge_walks(dy2 - dy1, dx2 - dx1, dw2 - dw1)))
        return 0;
    int64_t height = (int64_t)hi_y - lo_y;
    int64_t slack_x = tri_walk_slack((int64_t)hi_x - lo_x, height);
    int64_t slack_w = tri_walk_slack((int64_t)hi_w - lo_w, height);
    // The columns a row can reach, whatever its depths. A row ending less than a column before
    // a clip edge that is not whole is drawn up to the column before that edge: pixels may lie
    // a column past the right edge.
    int x0 = (int)(((int64_t)lo_x - slack_x + 0xFFFF) >> 16);
    int x1 = (int)(((int64_t)hi_x + slack_x) >> 16) + 1;
    if (x0 < 0)
        x0 = 0;
    if (x1 > TRI_SCREEN_W - 1)
        x1 = TRI_SCREEN_W - 1;
    if (x0 > x1)
        return 1;
    int64_t area = dx1 * dy2 - dx2 * dy1;
    if (area == 0)
        return 1;   // the rasteriser draws nothing of a triangle without area
    int64_t e = (area < 0 ? -area : area) >> 16;
    if (e < 2)
        return 0;
    // One division: |num| / (e - 1) exceeds the gradient's size |num| / |d| by at least a part
    // in e - 1 < 2^44, far more than the doubles' rounding, and serves its error as well.
    int64_t num = dw1 * dy2 - dw2 * dy1;
    double inv = 1.0 / (double)(e - 1);
    double grad = fabs((double)num) * inv;
    if (grad > 0x3FFFFFF - 4)
        return 0;   // the gradient may be held: give up
    grad += 1.0;
    double grad_error = grad * inv + 1.0;
    double span = ((double)hi_x - lo_x + 2 * (double)slack_x + 65536.0) / 65536.0;
    double spread = 2 * grad * (2 * (double)slack_x + 65536.0) / 65536.0 + (double)slack_w +
                    grad_error * span;
    // Generous for the doubles' own rounding, which is far below one unit here.
    spread = spread * (1.0 + 1e-9) + 8.0;
    if ((double)lo_w - spread < 1.0 || (double)hi_w + spread > (double)((1 << 21) - 33))
        return 0;
    uint16_t near = (uint16_t)(((int64_t)hi_w + (int64_t)spread + 1) >> 5);
    if (seen->x0 <= x0 && x1 <= seen->x1 && seen->y0 <= first && end <= seen->y1 &&
        near <= seen->farthest)
        return 1;
    uint16_t farthest;
    if (!tri_depth_at_least(depth, x0, x1, first, end, near, &farthest))
        return 0;
    *seen = tri_seen{x0, x1, first, end, farthest};
    return 1;
}
