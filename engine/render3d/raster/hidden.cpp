// hidden.cpp -- triangles the depth buffer already hides, found from their screen corners
// alone: a caller skips their light and set-up.
#include <cmath>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "engine/video/vga.h"

// floor(2^32 / dy), held at 2^31 - 1; 0 for an edge never walked.
static int64_t tri_edge_step(int64_t dy)
{
    if (dy <= 0)
        return 0;
    int64_t r = ((int64_t)1 << 32) / dy;
    return r > 0x7FFFFFFF ? 0x7FFFFFFF : r;
}

// Bounds on how far the rasteriser's row walk strays along one edge, in 16.16 units, from
// the true line for a value that changes by delta over the edge's height dy: the walk steps
// by floor(delta r / 2^16) with r = floor(2^32 / dy) (held at 2^31 - 1), so after a run pre
// <= dy down the edge it is off by at most |delta| (2^32 - r dy) / 2^32 + dy / 2^16 + 1.
// 0 when the step would not fit the rasteriser's 32 bits. r comes from tri_edge_step.
static int tri_edge_slack(int64_t dy, int64_t r, int64_t delta, double* slack)
{
    if (dy <= 0) {
        *slack = 0;   // never walked: no row lies within a level edge
        return 1;
    }
    int64_t mag = delta < 0 ? -delta : delta;
    if ((__int128)mag * r >= (__int128)1 << 46)
        return 0;
    double rest = (double)(((int64_t)1 << 32) - r * dy);
    *slack = (double)mag * rest / 4294967296.0 + (double)dy / 65536.0 + 1.0;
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
// gradient is divided by floor(D / 2^16) where D is the exact doubled area, so it strays by
// under |q| / (|d| - 1) + 1 from the true one. Its corners then need no light and the
// rasteriser no set-up.
int tri_hidden(const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
               const clip_span_buffer* clip, const uint16_t* depth, tri_seen* seen)
{
    constexpr int32_t COORD_LIMIT = 1 << 28;
    const tri_vertex* v[3] = {a, b, c};
    for (const tri_vertex* p : v)
        if (p->x > COORD_LIMIT || p->x < -COORD_LIMIT || p->y > COORD_LIMIT ||
            p->y < -COORD_LIMIT || p->w < 1)
            return 0;
    // The rasteriser's order: stable by y.
    if (v[1]->y < v[0]->y) { const tri_vertex* t = v[0]; v[0] = v[1]; v[1] = t; }
    if (v[2]->y < v[1]->y) {
        const tri_vertex* t = v[1]; v[1] = v[2]; v[2] = t;
        if (v[1]->y < v[0]->y) { t = v[0]; v[0] = v[1]; v[1] = t; }
    }
    int first = (int)(((int64_t)v[0]->y + 0xFFFF) >> 16), end = (int)(((int64_t)v[2]->y + 0xFFFF) >> 16);
    if (first < clip->top)
        first = clip->top;
    if (first < 0)
        first = 0;
    if (end > clip->bottom)
        end = clip->bottom;
    if (end > TRI_SCREEN_H)
        end = TRI_SCREEN_H;
    if (first >= end)
        return 1;
    if (!depth)
        return 0;
    int32_t lo_x = v[0]->x, hi_x = v[0]->x, lo_w = v[0]->w, hi_w = v[0]->w;
    for (int k = 1; k < 3; k++) {
        lo_x = v[k]->x < lo_x ? v[k]->x : lo_x;
        hi_x = v[k]->x > hi_x ? v[k]->x : hi_x;
        lo_w = v[k]->w < lo_w ? v[k]->w : lo_w;
        hi_w = v[k]->w > hi_w ? v[k]->w : hi_w;
    }
    // Most drawn triangles show at once: the stored depth at their middle lies farther than
    // their nearest corner. Those wholly beside the screen go on to be dropped below.
    int cx = (int)((((int64_t)v[0]->x + v[1]->x + v[2]->x) / 3) >> 16);
    int cy = (int)((((int64_t)v[0]->y + v[1]->y + v[2]->y) / 3) >> 16);
    cx = cx < 0 ? 0 : cx > TRI_SCREEN_W - 1 ? TRI_SCREEN_W - 1 : cx;
    cy = cy < first ? first : cy > end - 1 ? end - 1 : cy;
    if (hi_x >= 0 && lo_x < TRI_SCREEN_W * FX_ONE && depth[cy * VGA_WIDTH + cx] < (hi_w >> 5))
        return 0;
    int64_t dx1 = (int64_t)v[1]->x - v[0]->x, dy1 = (int64_t)v[1]->y - v[0]->y;
    int64_t dx2 = (int64_t)v[2]->x - v[0]->x, dy2 = (int64_t)v[2]->y - v[0]->y;
    int64_t d = (int64_t)(((__int128)dx1 * dy2 - (__int128)dx2 * dy1) >> 16);
    if (d == 0)
        return 1;   // the rasteriser draws nothing of a triangle without area
    if (d == 1 || d == -1)
        return 0;
    int64_t num = ((int64_t)v[1]->w - v[0]->w) * dy2 - ((int64_t)v[2]->w - v[0]->w) * dy1;
    double q = (double)num / (double)d;
    if (q > 0x3FFFFFF - 4 || q < -(0x3FFFFFF - 4))
        return 0;   // the gradient is held: give up
    static const int from[3] = {0, 0, 1}, to[3] = {1, 2, 2};
    double slack_x = 0, slack_w = 0;
    for (int e = 0; e < 3; e++) {
        int64_t dy = (int64_t)v[to[e]]->y - v[from[e]]->y;
        int64_t r = tri_edge_step(dy);
        double sx, sw;
        if (!tri_edge_slack(dy, r, (int64_t)v[to[e]]->x - v[from[e]]->x, &sx) ||
            !tri_edge_slack(dy, r, (int64_t)v[to[e]]->w - v[from[e]]->w, &sw))
            return 0;
        slack_x = sx > slack_x ? sx : slack_x;
        slack_w = sw > slack_w ? sw : slack_w;
    }
    // A row ending less than a column before a clip edge that is not whole is drawn up to
    // the column before that edge: pixels may lie a column past the right edge.
    double grad = fabs(q) + 1.0;
    double grad_error = grad / (double)((d < 0 ? -d : d) - 1) + 1.0;
    double span = ((double)hi_x - lo_x + 2 * slack_x + 65536.0) / 65536.0;
    double spread = 2 * grad * (2 * slack_x + 65536.0) / 65536.0 + slack_w + grad_error * span;
    // Generous for the doubles' own rounding, which is far below one unit here.
    spread = spread * (1.0 + 1e-9) + 8.0;
    if ((double)lo_w - spread < 1.0 || (double)hi_w + spread > (double)((1 << 21) - 33))
        return 0;
    uint16_t near = (uint16_t)(((int64_t)hi_w + (int64_t)ceil(spread)) >> 5);
    int x0 = (int)ceil(((double)lo_x - slack_x) / 65536.0);
    int x1 = (int)floor(((double)hi_x + slack_x) / 65536.0) + 1;
    if (x0 < 0)
        x0 = 0;
    if (x1 > TRI_SCREEN_W - 1)
        x1 = TRI_SCREEN_W - 1;
    if (x0 > x1)
        return 1;
    if (seen->x0 <= x0 && x1 <= seen->x1 && seen->y0 <= first && end <= seen->y1 &&
        near <= seen->farthest)
        return 1;
    // Four columns a test: one branch for the farthest of four.
    uint16_t farthest = 0xFFFF;
    for (int y = first; y < end; y++) {
        const uint16_t* z = depth + y * VGA_WIDTH;
        int x = x0;
        for (; x + 3 <= x1; x += 4) {
            uint16_t f01 = z[x] < z[x + 1] ? z[x] : z[x + 1];
            uint16_t f23 = z[x + 2] < z[x + 3] ? z[x + 2] : z[x + 3];
            uint16_t f = f01 < f23 ? f01 : f23;
            if (f < near)
                return 0;
            farthest = f < farthest ? f : farthest;
        }
        for (; x <= x1; x++) {
            if (z[x] < near)
                return 0;
            farthest = z[x] < farthest ? z[x] : farthest;
        }
    }
    *seen = tri_seen{x0, x1, first, end, farthest};
    return 1;
}
