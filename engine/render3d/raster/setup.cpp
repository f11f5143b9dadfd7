// setup.cpp -- triangle set-up and the row walk that every fill path shares, so the fast path,
// the span driver and the terrain filler cover exactly the same pixels; these entry points
// carry all seven interpolants (walk.h holds the code).
#include "engine/render3d/raster/walk.h"

int tri_setup(tri_gradients* g, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
              int32_t tex_size, int32_t tex_shift, int32_t clip_top, int32_t clip_bottom)
{
    return tri_setup_of<TRI_ATTR_ALL>(g, a, b, c, tex_size, tex_shift, clip_top, clip_bottom);
}

void tri_walk_begin(tri_walk* walk, const tri_gradients* g)
{
    tri_walk_begin_of<TRI_ATTR_ALL>(walk, g);
}

void tri_walk_next(tri_walk* walk)
{
    tri_walk_next_of<TRI_ATTR_ALL>(walk);
}

int tri_walk_row(const tri_walk* walk, const clip_span_buffer* clip, tri_row* row)
{
    return tri_walk_row_of<TRI_ATTR_ALL>(walk, clip, row);
}
