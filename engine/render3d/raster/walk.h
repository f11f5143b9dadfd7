// walk.h -- triangle set-up and the row walk, written once over the set of interpolants a fill
// path reads: the public entry points carry all seven, the fast path and the span driver only
// their own, so they skip the divisions and steps of the rest. Every instance computes each
// interpolant it carries, x and the rows exactly alike, so every path covers the same pixels.
// The loops over the interpolants are unrolled so that each instance keeps only its own, and
// the walk is always drawn into its caller's row loop, however many drivers hold one.
#pragma once
#include <cstdint>

#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"

constexpr unsigned TRI_ATTR_ALL = (1u << TRI_ATTRS) - 1;
constexpr unsigned TRI_ATTR_FAST = 1u << TRI_U | 1u << TRI_V | 1u << TRI_W | 1u << TRI_LIGHT;
constexpr unsigned TRI_ATTR_SPANS =
    1u << TRI_UW | 1u << TRI_VW | 1u << TRI_W | 1u << TRI_LIGHT | 1u << TRI_SPEC;
// Without a highlight map the span driver never reads the highlight.
constexpr unsigned TRI_ATTR_SPANS_UNMAPPED = TRI_ATTR_SPANS & ~(1u << TRI_SPEC);

constexpr int32_t TRI_SCREEN_W = 320;
constexpr int32_t TRI_SCREEN_H = 240;

static inline int32_t tri_ceil(int32_t v)
{
    return (int32_t)(((int64_t)v + 0xFFFF) >> 16);
}

static inline int32_t tri_sat(__int128 v)
{
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -(__int128)0x80000000 ? INT32_MIN : (int32_t)v;
}

// num / d truncated towards zero and saturated to 32 bits, d != 0. |d| < 2^50. Below 2^53 both
// are exact doubles and the rounded quotient is off by under |num| 2^-53 / |d| < 1 / |d|,
// nearer than any fraction num / d has to a whole number: it truncates to the same quotient.
// Beyond, whole-number division.
static inline int32_t tri_quot(int64_t num, int64_t d)
{
    const int64_t exact = (int64_t)1 << 53;
    int64_t q = num > -exact && num < exact ? (int64_t)((double)num / (double)d) : num / d;
    return q > 0x7FFFFFFF ? 0x7FFFFFFF : q < INT32_MIN ? INT32_MIN : (int32_t)q;
}

static inline int32_t tri_clamp(int32_t v, int32_t limit)
{
    return v > limit ? limit : v < -limit ? -limit : v;
}

static inline int32_t tri_add(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

// Interpolant i's step along edge e.
static inline int32_t tri_edge_delta(const tri_gradients* g, int e, int i)
{
    return i < TRI_UW ? g->edge_uv[e][i] : g->edge_attr[e][i - TRI_UW];
}

// The rows [first, end) a triangle spanning top_y..bot_y may draw; 0 when there are none.
static inline int tri_rows(int32_t top_y, int32_t bot_y, int32_t clip_top, int32_t clip_bottom,
                           int32_t* first, int32_t* end)
{
    int32_t f = tri_ceil(top_y);
    if (f < (clip_top >> 16))
        f = clip_top >> 16;
    int32_t e = tri_ceil(bot_y);
    if (e > tri_ceil(clip_bottom))
        e = tri_ceil(clip_bottom);
    // The screen bounds the rows whatever the clip buffer says.
    if (f < 0)
        f = 0;
    if (e > TRI_SCREEN_H)
        e = TRI_SCREEN_H;
    *first = f;
    *end = e;
    return f < e;
}

// 1 when a triangle with corners on rows y0, y1, y2 (16.16) reaches a row the clip buffer
// lets it draw: one that does not draws nothing on any path.
static inline int tri_any_row(int32_t y0, int32_t y1, int32_t y2, const clip_span_buffer* clip)
{
    int32_t lo = y0 < y1 ? y0 : y1, hi = y0 < y1 ? y1 : y0;
    lo = y2 < lo ? y2 : lo;
    hi = y2 > hi ? y2 : hi;
    int32_t first, end;
    return tri_rows(lo, hi, (int32_t)((uint32_t)clip->top << 16),
                    (int32_t)((uint32_t)clip->bottom << 16), &first, &end);
}

// 1 when the triangle reaches no screen column on any row: its corners all lie further left of
// the screen, or right of it, than the walk's x strays from the straight edges. An edge from P
// to Q, dy = Q.y - P.y > 0, meets a row t = 16.16 rows past P, 0 <= t < dy, at
// x = P.x + t step / 2^16 - f, 0 <= f < 1, with step = floor(dx r / 2^16) and r = floor(2^32 / dy)
// or, for dy <= 2, 2^31 - 1. Below that cap step is within |dx| / 2^16 + 1 of dx 2^16 / dy, so
// x strays under (dy / 2^16) (|dx| / 2^16 + 1) + 1 from the edge; at the cap t is 0 or 1 and it
// strays under |dx| / 2 + 1 < 2^15 when |dx| < dy 2^14. With every edge that steep at most
// (|dx| < dy 2^14 keeps each step below 2^30) and the corners within 2^28, every value the walk
// forms stays below 2^31 and wraps nowhere. A row's right end below -2^16 leaves no column even
// after the clip's exclusive right limit, a left end beyond 320 columns none either.
static inline int tri_beside_screen(const tri_vertex* a, const tri_vertex* b,
                                    const tri_vertex* c)
{
    const int64_t bound = (int64_t)1 << 28;
    const tri_vertex* v[3] = {a, b, c};
    int64_t lo = a->x, hi = a->x, top = a->y, bot = a->y, width = 0;
    for (int i = 0; i < 3; i++) {
        const tri_vertex* p = v[i];
        const tri_vertex* q = v[i == 2 ? 0 : i + 1];
        if (p->x < -bound || p->x > bound || p->y < -bound || p->y > bound)
            return 0;
        int64_t dx = (int64_t)q->x - p->x, dy = (int64_t)q->y - p->y;
        dx = dx < 0 ? -dx : dx;
        dy = dy < 0 ? -dy : dy;
        if (dy > 0 && dx >= dy << 14)
            return 0;
        width = dx > width ? dx : width;
        lo = p->x < lo ? p->x : lo;
        hi = p->x > hi ? p->x : hi;
        top = p->y < top ? p->y : top;
        bot = p->y > bot ? p->y : bot;
    }
    int64_t stray = (((bot - top) >> 16) + 1) * ((width >> 16) + 2) + (1 << 15);
    return hi + stray < -(1 << 16) || lo - stray > (int64_t)TRI_SCREEN_W << 16;
}

// tri_setup for the interpolants in ATTRS; the steps of the others are left 0 and their corner
// values unset.
template <unsigned ATTRS>
static inline int tri_setup_of(tri_gradients* g, const tri_vertex* a, const tri_vertex* b,
                               const tri_vertex* c, int32_t tex_size, int32_t tex_shift,
                               int32_t clip_top, int32_t clip_bottom)
{
    g->colour_class = a->colour_class;
    g->roughness = a->roughness;
    g->metalness = a->metalness;

    // Stable sort by y: equal rows keep the argument order.
    const tri_vertex* v[3] = {a, b, c};
    if (v[1]->y < v[0]->y) { const tri_vertex* t = v[0]; v[0] = v[1]; v[1] = t; }
    if (v[2]->y < v[1]->y) {
        const tri_vertex* t = v[1]; v[1] = v[2]; v[2] = t;
        if (v[1]->y < v[0]->y) { t = v[0]; v[0] = v[1]; v[1] = t; }
    }
    g->top = v[0];
    g->mid = v[1];
    g->bot = v[2];
    #pragma GCC unroll 3
    for (int k = 0; k < 3; k++) {
        const int32_t values[TRI_ATTRS] = {v[k]->u, v[k]->v,     v[k]->uw,  v[k]->vw,
                                           v[k]->w, v[k]->light, v[k]->spec};
        #pragma GCC unroll 7
        for (int i = 0; i < TRI_ATTRS; i++)
            if (ATTRS >> i & 1)
                g->attr[i][k] = values[i];
    }

    if (g->bot->y < clip_top || g->top->y > clip_bottom)
        return 0;

    static const int edge_from[3] = {0, 0, 1};
    static const int edge_to[3] = {1, 2, 2};
    #pragma GCC unroll 3
    for (int e = 0; e < 3; e++) {
        const tri_vertex* from = v[edge_from[e]];
        const tri_vertex* to = v[edge_to[e]];
        int64_t dy = (int64_t)to->y - from->y;
        int64_t r = 0;
        if (dy > 0) {
            // 2^32 / dy, truncated. The double quotient is off by under 2^-21 / dy while a
            // fraction stands at least 1 / dy from a whole number, so it truncates alike.
            double q = 4294967296.0 / (double)dy;
            r = q > 2147483647.0 ? 0x7FFFFFFF : (int64_t)q;
        }
        g->edge_x[e] = tri_mul((int64_t)to->x - from->x, r);
        #pragma GCC unroll 7
        for (int i = 0; i < TRI_ATTRS; i++) {
            int32_t step = 0;
            if (ATTRS >> i & 1)
                step = tri_mul((int64_t)g->attr[i][edge_to[e]] - g->attr[i][edge_from[e]], r);
            if (i < TRI_UW)
                g->edge_uv[e][i] = step;
            else
                g->edge_attr[e][i - TRI_UW] = step;
        }
    }

    int64_t dx1 = (int64_t)g->mid->x - g->top->x;
    int64_t dy1 = (int64_t)g->mid->y - g->top->y;
    int64_t dx2 = (int64_t)g->bot->x - g->top->x;
    int64_t dy2 = (int64_t)g->bot->y - g->top->y;
    // Differences of two 32-bit values stay below 2^32, so with the rows below 2^30 apart every
    // product below is under 2^62 and every difference of two under 2^63: 64 bits hold them
    // exactly. Taller triangles take 128.
    const int narrow = dy2 < ((int64_t)1 << 30);
    int64_t d = narrow ? (dx1 * dy2 - dx2 * dy1) >> 16
                       : (int64_t)(((__int128)dx1 * dy2 - (__int128)dx2 * dy1) >> 16);
    if (d == 0)
        return 0;

    int32_t shift = tex_shift & 31;
    #pragma GCC unroll 7
    for (int i = 0; i < TRI_ATTRS; i++) {
        g->ddx[i] = 0;
        if (!(ATTRS >> i & 1))
            continue;
        int64_t d1 = (int64_t)g->attr[i][1] - g->attr[i][0];
        int64_t d2 = (int64_t)g->attr[i][2] - g->attr[i][0];
        int32_t q;
        if (narrow) {
            q = tri_quot(d1 * dy2 - d2 * dy1, d);
        } else {
            __int128 num = (__int128)d1 * dy2 - (__int128)d2 * dy1;
            const __int128 exact = (__int128)1 << 53;
            q = num > -exact && num < exact ? tri_quot((int64_t)num, d) : tri_sat(num / d);
        }
        if (i <= TRI_V)
            q = tri_clamp(q, 0x7FFFFFFF >> shift);
        else if (i <= TRI_W)
            q = tri_clamp(q, 0x3FFFFFF);
        g->ddx[i] = q;
    }

    g->tex_mask = tex_size - 1;
    g->tex_shift = tex_shift;

    tri_rows(g->top->y, g->bot->y, clip_top, clip_bottom, &g->row_first, &g->row_end);
    g->row_mid = tri_ceil(g->mid->y);
    return 1;
}

// Starts an edge's x and interpolants at row y from a corner (0 top, 1 middle) with the
// edge's steps.
template <unsigned ATTRS>
[[gnu::always_inline]] static inline void tri_edge_start_of(const tri_gradients* g, int e, int corner, int32_t y,
                                     int32_t* x, int32_t* attr)
{
    const tri_vertex* p = corner == 0 ? g->top : g->mid;
    int32_t pre = (int32_t)((uint32_t)y << 16) - p->y;
    *x = tri_add(p->x, tri_mul(pre, g->edge_x[e]));
    #pragma GCC unroll 7
    for (int i = 0; i < TRI_ATTRS; i++)
        if (ATTRS >> i & 1)
            attr[i] = tri_add(g->attr[i][corner], tri_mul(pre, tri_edge_delta(g, e, i)));
}

template <unsigned ATTRS>
[[gnu::always_inline]] static inline void tri_walk_begin_of(tri_walk* walk, const tri_gradients* g)
{
    walk->g = g;
    walk->y = g->row_first;
    walk->long_rows = 0;
    walk->short_rows = 0;
    tri_edge_start_of<ATTRS>(g, TRI_EDGE_LONG, 0, walk->y, &walk->long_x, walk->long_attr);
    walk->short_lower = walk->y >= g->row_mid;
    if (walk->short_lower)
        tri_edge_start_of<ATTRS>(g, TRI_EDGE_SHORT_LOWER, 1, walk->y, &walk->short_x,
                                 walk->short_attr);
    else
        tri_edge_start_of<ATTRS>(g, TRI_EDGE_SHORT_UPPER, 0, walk->y, &walk->short_x,
                                 walk->short_attr);
}

template <unsigned ATTRS>
[[gnu::always_inline]] static inline void tri_walk_next_of(tri_walk* walk)
{
    const tri_gradients* g = walk->g;
    walk->long_x = tri_add(walk->long_x, g->edge_x[TRI_EDGE_LONG]);
    walk->long_rows++;
    walk->y++;
    if (!walk->short_lower && walk->y >= g->row_mid) {
        walk->short_lower = 1;
        walk->short_rows = 0;
        tri_edge_start_of<ATTRS>(g, TRI_EDGE_SHORT_LOWER, 1, walk->y, &walk->short_x,
                                 walk->short_attr);
    } else {
        int e = walk->short_lower ? TRI_EDGE_SHORT_LOWER : TRI_EDGE_SHORT_UPPER;
        walk->short_x = tri_add(walk->short_x, g->edge_x[e]);
        walk->short_rows++;
    }
}

// Steps the walk to the first row the clip buffer and the screen let it draw and returns the
// end of those rows, so that the rows between need no test of their own.
template <unsigned ATTRS>
[[gnu::always_inline]] static inline int32_t tri_walk_clip_of(tri_walk* walk,
                                                             const clip_span_buffer* clip)
{
    int32_t first = clip->top > 0 ? clip->top : 0;
    int32_t end = clip->bottom < TRI_SCREEN_H ? clip->bottom : TRI_SCREEN_H;
    if (end > walk->g->row_end)
        end = walk->g->row_end;
    while (walk->y < first && walk->y < end)
        tri_walk_next_of<ATTRS>(walk);
    return end;
}

// The columns of row y between edges at xl <= xr that the clip buffer's limits and the screen
// leave, with the clipped left end and how far the left limit moved it; 0 when there are none.
[[gnu::always_inline]] static inline int tri_span_columns(const clip_span_buffer* clip, int y,
                                                          int32_t xl, int32_t xr,
                                                          int32_t* x_start, int32_t* x_end,
                                                          int32_t* left_x, int32_t* adv)
{
    int32_t lim_l = clip->left[y];
    int32_t lim_r = clip->right[y];
    *adv = 0;
    if (xl < lim_l) {
        *adv = (int32_t)((int64_t)lim_l - xl > 0x7FFFFFFF ? 0x7FFFFFFF : (int64_t)lim_l - xl);
        xl = lim_l;
    }
    // The right limit is exclusive: a span reaching it stops on the column before.
    if ((int64_t)xr >= (int64_t)lim_r - 0xFFFF)
        xr = lim_r - 1;
    int32_t first = tri_ceil(xl);
    int32_t last = xr >> 16;
    if (first < 0)
        first = 0;
    if (last > TRI_SCREEN_W - 1)
        last = TRI_SCREEN_W - 1;
    *x_start = first;
    *x_end = last;
    *left_x = xl;
    return first <= last;
}

// A row's interpolants at its first column from their values on its left edge and their steps
// along the row.
template <unsigned ATTRS>
[[gnu::always_inline]] static inline void tri_span_attrs_of(const int32_t* ddx,
                                                           const int32_t* edge, int32_t adv,
                                                           int32_t x_start, int32_t left_x,
                                                           tri_row* row)
{
    int32_t pre = (int32_t)(((int64_t)x_start << 16) - left_x);
    #pragma GCC unroll 7
    for (int i = 0; i < TRI_ATTRS; i++)
        if (ATTRS >> i & 1) {
            int32_t value = edge[i];
            if (adv)
                value = tri_add(value, tri_mul(adv, ddx[i]));
            row->attr[i] = tri_add(value, tri_mul(pre, ddx[i]));
        }
}

// The current row's span on a row the clip buffer and the screen let the walk draw.
template <unsigned ATTRS>
[[gnu::always_inline]] static inline int tri_walk_span_of(const tri_walk* walk,
                                                         const clip_span_buffer* clip,
                                                         tri_row* row)
{
    const tri_gradients* g = walk->g;
    int short_left = walk->short_x <= walk->long_x;
    int32_t xl = short_left ? walk->short_x : walk->long_x;
    int32_t xr = short_left ? walk->long_x : walk->short_x;
    const int32_t* src = short_left ? walk->short_attr : walk->long_attr;
    uint32_t rows = (uint32_t)(short_left ? walk->short_rows : walk->long_rows);
    int e = !short_left ? TRI_EDGE_LONG
                        : walk->short_lower ? TRI_EDGE_SHORT_LOWER : TRI_EDGE_SHORT_UPPER;
    int32_t x_start, x_end, left_x, adv;
    if (!tri_span_columns(clip, walk->y, xl, xr, &x_start, &x_end, &left_x, &adv))
        return 0;
    int32_t edge[TRI_ATTRS];
    #pragma GCC unroll 7
    for (int i = 0; i < TRI_ATTRS; i++)
        if (ATTRS >> i & 1)
            edge[i] = (int32_t)((uint32_t)src[i] + rows * (uint32_t)tri_edge_delta(g, e, i));
    tri_span_attrs_of<ATTRS>(g->ddx, edge, adv, x_start, left_x, row);
    row->x_start = x_start;
    row->x_end = x_end;
    row->left_x = left_x;
    return 1;
}

template <unsigned ATTRS>
[[gnu::always_inline]] static inline int tri_walk_row_of(const tri_walk* walk,
                                                        const clip_span_buffer* clip,
                                                        tri_row* row)
{
    int y = walk->y;
    if (y < 0 || y >= TRI_SCREEN_H || y < clip->top || y >= clip->bottom)
        return 0;
    return tri_walk_span_of<ATTRS>(walk, clip, row);
}

// One edge as tri_walk_spans_of carries it: the interpolants on its first row and their steps.
struct tri_edge_run {
    int32_t y0;
    int32_t attr[TRI_ATTRS];
    int32_t step[TRI_ATTRS];
};

// Starts a run on edge e from a corner (0 top, 1 middle) at row y; returns the edge's x there.
template <unsigned ATTRS>
[[gnu::always_inline]] static inline int32_t tri_run_start_of(const tri_gradients* g, int e,
                                                             int corner, int32_t y,
                                                             tri_edge_run* run)
{
    int32_t x;
    tri_edge_start_of<ATTRS>(g, e, corner, y, &x, run->attr);
    run->y0 = y;
    #pragma GCC unroll 7
    for (int i = 0; i < TRI_ATTRS; i++)
        if (ATTRS >> i & 1)
            run->step[i] = tri_edge_delta(g, e, i);
    return x;
}

// The rows tri_walk_begin_of, tri_walk_clip_of, tri_walk_span_of and tri_walk_next_of give,
// handed to draw(y, row) from the top down: every row with a column, with the same columns and
// interpolants. Each half of the triangle, above and below the middle corner's row, starts its
// short edge once, so no row asks which short edge it is on; x is stepped by addition and an
// edge's interpolants, its first row's plus the rows walked times the step, are formed only on
// rows that draw. Both wrap exactly as the step-by-step walk.
template <unsigned ATTRS, typename DRAW>
[[gnu::always_inline]] static inline void tri_walk_spans_of(const tri_gradients* g,
                                                           const clip_span_buffer* clip,
                                                           DRAW draw)
{
    int32_t first = clip->top > 0 ? clip->top : 0;
    int32_t end = clip->bottom < TRI_SCREEN_H ? clip->bottom : TRI_SCREEN_H;
    if (end > g->row_end)
        end = g->row_end;
    int32_t y = g->row_first > first ? g->row_first : first;
    if (y >= end)
        return;
    int32_t mid = g->row_mid;
    tri_edge_run run[2];   // the long edge, then the short
    tri_edge_run* long_run = &run[0];
    tri_edge_run* short_run = &run[1];
    int32_t long_x = tri_run_start_of<ATTRS>(g, TRI_EDGE_LONG, 0, g->row_first, long_run);
    int32_t long_dx = g->edge_x[TRI_EDGE_LONG];
    // Held here rather than read through g, which draw's stores may reach as far as the
    // compiler knows.
    int32_t ddx[TRI_ATTRS];
    #pragma GCC unroll 7
    for (int i = 0; i < TRI_ATTRS; i++)
        ddx[i] = ATTRS >> i & 1 ? g->ddx[i] : 0;
    long_x = tri_add(long_x, (int32_t)((uint32_t)(y - long_run->y0) * (uint32_t)long_dx));
    for (int lower = y >= mid; y < end; lower = 1) {
        int32_t stop = lower || end < mid ? end : mid;
        int32_t short_x, short_dx;
        if (lower) {
            int32_t y0 = g->row_first > mid ? g->row_first : mid;
            short_x = tri_run_start_of<ATTRS>(g, TRI_EDGE_SHORT_LOWER, 1, y0, short_run);
            short_dx = g->edge_x[TRI_EDGE_SHORT_LOWER];
        } else {
            short_x = tri_run_start_of<ATTRS>(g, TRI_EDGE_SHORT_UPPER, 0, g->row_first,
                                              short_run);
            short_dx = g->edge_x[TRI_EDGE_SHORT_UPPER];
        }
        short_x = tri_add(short_x, (int32_t)((uint32_t)(y - short_run->y0) * (uint32_t)short_dx));
        for (; y < stop; y++) {
            int short_left = short_x <= long_x;
            int32_t xl = short_left ? short_x : long_x;
            int32_t xr = short_left ? long_x : short_x;
            long_x = tri_add(long_x, long_dx);
            short_x = tri_add(short_x, short_dx);
            tri_row row;
            int32_t adv;
            if (!tri_span_columns(clip, y, xl, xr, &row.x_start, &row.x_end, &row.left_x, &adv))
                continue;
            const tri_edge_run* side = &run[short_left];
            uint32_t rows = (uint32_t)(y - side->y0);
            int32_t edge[TRI_ATTRS];
            #pragma GCC unroll 7
            for (int i = 0; i < TRI_ATTRS; i++)
                if (ATTRS >> i & 1)
                    edge[i] = (int32_t)((uint32_t)side->attr[i] + rows * (uint32_t)side->step[i]);
            tri_span_attrs_of<ATTRS>(ddx, edge, adv, row.x_start, row.left_x, &row);
            draw(y, row);
        }
    }
}
