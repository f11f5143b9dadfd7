// setup.cpp -- triangle set-up and the row walk that every fill path shares, so the fast path,
// the span driver and the terrain filler cover exactly the same pixels.
#include "engine/render3d/raster/tri.h"

#include "engine/render3d/effects/clipspan.h"

static const int32_t TRI_SCREEN_W = 320;
static const int32_t TRI_SCREEN_H = 240;

static int32_t tri_ceil(int32_t v)
{
    return (int32_t)(((int64_t)v + 0xFFFF) >> 16);
}

static int32_t tri_sat(__int128 v)
{
    return v > 0x7FFFFFFF ? 0x7FFFFFFF : v < -(__int128)0x80000000 ? INT32_MIN : (int32_t)v;
}

static int32_t tri_clamp(int32_t v, int32_t limit)
{
    return v > limit ? limit : v < -limit ? -limit : v;
}

int tri_setup(tri_gradients* g, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
              int32_t tex_size, int32_t tex_shift, int32_t clip_top, int32_t clip_bottom)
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
    for (int k = 0; k < 3; k++) {
        g->attr[TRI_U][k] = v[k]->u;
        g->attr[TRI_V][k] = v[k]->v;
        g->attr[TRI_UW][k] = v[k]->uw;
        g->attr[TRI_VW][k] = v[k]->vw;
        g->attr[TRI_W][k] = v[k]->w;
        g->attr[TRI_LIGHT][k] = v[k]->light;
        g->attr[TRI_SPEC][k] = v[k]->spec;
    }

    if (g->bot->y < clip_top || g->top->y > clip_bottom)
        return 0;

    static const int edge_from[3] = {0, 0, 1};
    static const int edge_to[3] = {1, 2, 2};
    for (int e = 0; e < 3; e++) {
        const tri_vertex* from = v[edge_from[e]];
        const tri_vertex* to = v[edge_to[e]];
        int64_t dy = (int64_t)to->y - from->y;
        int64_t r = 0;
        if (dy > 0) {
            uint64_t q = (uint64_t)1 << 32;
            q /= (uint64_t)dy;
            r = q > 0x7FFFFFFF ? 0x7FFFFFFF : (int64_t)q;
        }
        g->edge_x[e] = tri_mul((int64_t)to->x - from->x, r);
        g->edge_uv[e][0] = tri_mul((int64_t)to->u - from->u, r);
        g->edge_uv[e][1] = tri_mul((int64_t)to->v - from->v, r);
        for (int i = 0; i < 5; i++)
            g->edge_attr[e][i] = tri_mul((int64_t)g->attr[TRI_UW + i][edge_to[e]] -
                                             g->attr[TRI_UW + i][edge_from[e]],
                                         r);
    }

    int64_t dx1 = (int64_t)g->mid->x - g->top->x;
    int64_t dy1 = (int64_t)g->mid->y - g->top->y;
    int64_t dx2 = (int64_t)g->bot->x - g->top->x;
    int64_t dy2 = (int64_t)g->bot->y - g->top->y;
    int64_t d = (int64_t)(((__int128)dx1 * dy2 - (__int128)dx2 * dy1) >> 16);
    if (d == 0)
        return 0;

    for (int i = 0; i < TRI_ATTRS; i++) {
        __int128 num = (__int128)((int64_t)g->attr[i][1] - g->attr[i][0]) * dy2 -
                       (__int128)((int64_t)g->attr[i][2] - g->attr[i][0]) * dy1;
        // Nearly always within 63 bits, where the machine's own division gives the same
        // truncated quotient far sooner.
        if (num > -(__int128)INT64_MAX && num <= INT64_MAX)
            g->ddx[i] = tri_sat((int64_t)num / d);
        else
            g->ddx[i] = tri_sat(num / d);
    }
    int32_t shift = tex_shift & 31;
    g->ddx[TRI_U] = tri_clamp(g->ddx[TRI_U], 0x7FFFFFFF >> shift);
    g->ddx[TRI_V] = tri_clamp(g->ddx[TRI_V], 0x7FFFFFFF >> shift);
    for (int i = TRI_UW; i <= TRI_W; i++)
        g->ddx[i] = tri_clamp(g->ddx[i], 0x3FFFFFF);

    g->tex_mask = tex_size - 1;
    g->tex_shift = tex_shift;

    g->row_first = tri_ceil(g->top->y);
    if (g->row_first < (clip_top >> 16))
        g->row_first = clip_top >> 16;
    g->row_end = tri_ceil(g->bot->y);
    if (g->row_end > tri_ceil(clip_bottom))
        g->row_end = tri_ceil(clip_bottom);
    g->row_mid = tri_ceil(g->mid->y);
    // The screen bounds the rows whatever the clip buffer says.
    if (g->row_first < 0)
        g->row_first = 0;
    if (g->row_end > TRI_SCREEN_H)
        g->row_end = TRI_SCREEN_H;
    return 1;
}

// Starts an edge's x and interpolants at row y from a corner (0 top, 1 middle) with the
// edge's steps.
static void tri_edge_start(const tri_gradients* g, int e, int corner, int32_t y, int32_t* x,
                           int32_t* attr)
{
    const tri_vertex* p = corner == 0 ? g->top : g->mid;
    int32_t pre = (int32_t)((uint32_t)y << 16) - p->y;
    *x = (int32_t)((uint32_t)p->x + (uint32_t)tri_mul(pre, g->edge_x[e]));
    attr[TRI_U] = (int32_t)((uint32_t)g->attr[TRI_U][corner] + (uint32_t)tri_mul(pre, g->edge_uv[e][0]));
    attr[TRI_V] = (int32_t)((uint32_t)g->attr[TRI_V][corner] + (uint32_t)tri_mul(pre, g->edge_uv[e][1]));
    for (int i = 0; i < 5; i++)
        attr[TRI_UW + i] = (int32_t)((uint32_t)g->attr[TRI_UW + i][corner] +
                                     (uint32_t)tri_mul(pre, g->edge_attr[e][i]));
}

static void tri_edge_step(const tri_gradients* g, int e, int32_t* x, int32_t* attr)
{
    *x = (int32_t)((uint32_t)*x + (uint32_t)g->edge_x[e]);
    attr[TRI_U] = (int32_t)((uint32_t)attr[TRI_U] + (uint32_t)g->edge_uv[e][0]);
    attr[TRI_V] = (int32_t)((uint32_t)attr[TRI_V] + (uint32_t)g->edge_uv[e][1]);
    for (int i = 0; i < 5; i++)
        attr[TRI_UW + i] = (int32_t)((uint32_t)attr[TRI_UW + i] + (uint32_t)g->edge_attr[e][i]);
}

void tri_walk_begin(tri_walk* walk, const tri_gradients* g)
{
    walk->g = g;
    walk->y = g->row_first;
    tri_edge_start(g, TRI_EDGE_LONG, 0, walk->y, &walk->long_x, walk->long_attr);
    walk->short_lower = walk->y >= g->row_mid;
    if (walk->short_lower)
        tri_edge_start(g, TRI_EDGE_SHORT_LOWER, 1, walk->y, &walk->short_x, walk->short_attr);
    else
        tri_edge_start(g, TRI_EDGE_SHORT_UPPER, 0, walk->y, &walk->short_x, walk->short_attr);
}

void tri_walk_next(tri_walk* walk)
{
    const tri_gradients* g = walk->g;
    tri_edge_step(g, TRI_EDGE_LONG, &walk->long_x, walk->long_attr);
    walk->y++;
    if (!walk->short_lower && walk->y >= g->row_mid) {
        walk->short_lower = 1;
        tri_edge_start(g, TRI_EDGE_SHORT_LOWER, 1, walk->y, &walk->short_x, walk->short_attr);
    } else {
        tri_edge_step(g, walk->short_lower ? TRI_EDGE_SHORT_LOWER : TRI_EDGE_SHORT_UPPER,
                      &walk->short_x, walk->short_attr);
    }
}

int tri_walk_row(const tri_walk* walk, const clip_span_buffer* clip, tri_row* row)
{
    const tri_gradients* g = walk->g;
    int y = walk->y;
    if (y < 0 || y >= TRI_SCREEN_H || y < clip->top || y >= clip->bottom)
        return 0;
    int short_left = walk->short_x <= walk->long_x;
    int32_t xl = short_left ? walk->short_x : walk->long_x;
    int32_t xr = short_left ? walk->long_x : walk->short_x;
    const int32_t* src = short_left ? walk->short_attr : walk->long_attr;
    for (int i = 0; i < TRI_ATTRS; i++)
        row->attr[i] = src[i];
    int32_t lim_l = clip->left[y];
    int32_t lim_r = clip->right[y];
    if (xl < lim_l) {
        int32_t adv = (int32_t)((int64_t)lim_l - xl > 0x7FFFFFFF ? 0x7FFFFFFF : (int64_t)lim_l - xl);
        for (int i = 0; i < TRI_ATTRS; i++)
            row->attr[i] = (int32_t)((uint32_t)row->attr[i] + (uint32_t)tri_mul(adv, g->ddx[i]));
        xl = lim_l;
    }
    // The right limit is exclusive: a span reaching it stops on the column before.
    if ((int64_t)xr >= (int64_t)lim_r - 0xFFFF)
        xr = lim_r - 1;
    int32_t x_start = tri_ceil(xl);
    int32_t x_end = xr >> 16;
    if (x_start < 0)
        x_start = 0;
    if (x_end > TRI_SCREEN_W - 1)
        x_end = TRI_SCREEN_W - 1;
    if (x_start > x_end)
        return 0;
    int32_t pre = (int32_t)(((int64_t)x_start << 16) - xl);
    for (int i = 0; i < TRI_ATTRS; i++)
        row->attr[i] = (int32_t)((uint32_t)row->attr[i] + (uint32_t)tri_mul(pre, g->ddx[i]));
    row->x_start = x_start;
    row->x_end = x_end;
    row->left_x = xl;
    return 1;
}
