// terrain.cpp -- the terrain-layer filler: up to eight texture layers, one chosen per pixel
// from a blend map read at dithered coordinates, so that borders between layers dissolve into
// the ordered-dither pattern. Every active layer and the blend map are perspective-correct.
#include "engine/render3d/raster/terrain.h"

#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "engine/video/vga.h"

// Coordinates the filler carries besides the set-up's: the blend map first, then the layers.
constexpr int TERRAIN_COORDS = 1 + TRI_LAYERS;

// Entry n turns a difference across a run of n pixels into a per-pixel step through tri_mul; for
// example, a run of 16 with a difference of 16.0 (16 << 16) gives 16 * 65536 * 4096 >> 16 = 65536,
// which is 1.0 per pixel.
static const int32_t terrain_inverse[17] = {0,    65536, 32768, 21845, 16384, 13107, 10923, 9362, 8192,
                                            7282, 6554,  5958,  5461,  5041,  4681,  4369,  4096};

// Adds through unsigned arithmetic so that a sum past the int32 range wraps instead of overflowing
// a signed value.
static int32_t terrain_add(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

// Keeps w at 1 or more before fx_recip_in, so the reciprocal is never taken of zero or a negative
// depth.
static int32_t terrain_raise(int32_t w)
{
    return w <= 0 ? 1 : w;
}

// u and v times w of coordinate set k (0 the blend map, 1 + i layer i) at a corner.
static void terrain_coords(const tri_vertex* p, int k, int32_t* uw, int32_t* vw)
{
    // Layer 0 uses the corner's own uw and vw, so layer i from 1 up sits at layer_uw[i - 1], which
    // is index k - 2.
    if (k == 0) {
        *uw = p->blend_uw;
        *vw = p->blend_vw;
    } else if (k == 1) {
        *uw = p->uw;
        *vw = p->vw;
    } else {
        *uw = p->layer_uw[k - 2];
        *vw = p->layer_vw[k - 2];
    }
}

// Every coordinate set's uw and vw along one edge at the walk's current row.
struct terrain_edge {
    int32_t uw[TERRAIN_COORDS], vw[TERRAIN_COORDS];
};

// Uses tri_setup and the row walker for position, w and light, and interpolates the blend map and
// the eight layers' coordinates itself with the same edge-then-column scheme. It divides them by w
// at the ends of each run of up to 16 pixels and steps linearly between those ends.
void tri_fill_monolithic(uint8_t* dest, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
                         const uint8_t* const* layers, const void* unused, const int32_t* layer_masks,
                         const int32_t* layer_shifts, const uint8_t* blend_map, int32_t blend_width,
                         int32_t blend_height, const clip_span_buffer* clip, int32_t alpha)
{
    (void)unused;
    if (!dest || !a || !b || !c || !layers || !layer_masks || !layer_shifts || !clip)
        return;
    tri_gradients g;
    // Texture size 64 with shift 6 only sets up the set-up's own addressing, which this filler
    // does not read; each layer is addressed with its own mask and shift.
    if (!tri_setup(&g, a, b, c, 64, 6, (int32_t)((uint32_t)clip->top << 16),
                   (int32_t)((uint32_t)clip->bottom << 16)))
        return;
    // A blend map must be a whole power-of-two grid, or its rows and columns would be read past.
    if (blend_map && (blend_width <= 0 || blend_height <= 0 || (blend_width & (blend_width - 1)) ||
                      (blend_height & (blend_height - 1))))
        blend_map = nullptr;
    const tri_vertex* corner[3] = {g.top, g.mid, g.bot};
    int64_t dy1 = (int64_t)g.mid->y - g.top->y;
    int64_t dy2 = (int64_t)g.bot->y - g.top->y;
    int64_t dx1 = (int64_t)g.mid->x - g.top->x;
    int64_t dx2 = (int64_t)g.bot->x - g.top->x;
    int64_t d = (int64_t)(((__int128)dx1 * dy2 - (__int128)dx2 * dy1) >> 16);
    // Per coordinate set: value at the corners, step per row of each edge, change per pixel.
    int32_t at[TERRAIN_COORDS][2][3];
    int32_t step[TERRAIN_COORDS][2][3];
    int32_t ddx[TERRAIN_COORDS][2];
    // Corner pairs of each edge in the enum's order: top to mid, top to bottom, mid to bottom.
    const int from[3] = {0, 0, 1}, to[3] = {1, 2, 2};
    for (int k = 0; k < TERRAIN_COORDS; k++) {
        for (int n = 0; n < 3; n++)
            terrain_coords(corner[n], k, &at[k][0][n], &at[k][1][n]);
        for (int axis = 0; axis < 2; axis++) {
            for (int e = 0; e < 3; e++) {
                int32_t dy = corner[to[e]]->y - corner[from[e]]->y;
                // Change per row along the edge; an edge with no height gets 0, so it is never
                // divided by zero.
                step[k][axis][e] = dy > 0 ? fx_sdiv(at[k][axis][to[e]] - at[k][axis][from[e]], dy) : 0;
            }
            __int128 num = (__int128)((int64_t)at[k][axis][1] - at[k][axis][0]) * dy2 -
                           (__int128)((int64_t)at[k][axis][2] - at[k][axis][0]) * dy1;
            __int128 q = num / d;
            // The quotient is clamped to the int32 range, so a steep gradient saturates instead of
            // being truncated to its low bits.
            ddx[k][axis] = q > 0x7FFFFFFF ? 0x7FFFFFFF : q < -(__int128)0x80000000 ? INT32_MIN : (int32_t)q;
        }
    }
    // log2 of the blend width, for example 6 for 64, so that a row index shifted by it gives the
    // row's first byte.
    int blend_shift = 0;
    while ((1 << blend_shift) < blend_width && blend_shift < 30)
        blend_shift++;
    const uint32_t blend_cols = (uint32_t)blend_width - 1;
    const uint32_t blend_rows = (uint32_t)blend_height - 1;
    const uint8_t* shade = &pal_get()->shade_tables[0][0][0];
    // Five colour classes of 32 shade levels each; anything above 4 shares class 4.
    const uint32_t colour_class = g.colour_class > 4 ? 4 : g.colour_class;
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint32_t* recip = raster_recip_table();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    uint16_t* depth = vga_depth_buffer();
    // Below full opacity, pixels whose dither byte is at or above alpha / 4 are left unwritten;
    // for example, alpha 128 skips those whose byte is 32 or more.
    const int door = alpha <= 254;
    const int door_level = alpha >> 2;
    const int32_t dw = g.ddx[TRI_W];
    const int32_t dlight = g.ddx[TRI_LIGHT];

    // Edge state of the extra coordinates, walked beside the set-up's row walk.
    terrain_edge long_edge, short_edge;
    tri_walk walk;
    tri_walk_begin(&walk, &g);
    int short_lower = walk.short_lower;
    auto start_edge = [&](terrain_edge* edge, int e, int corner_index, int32_t y) {
        // Distance in 16.16 from the corner down to row y, so the edge starts at the row's own
        // value and not at the corner's.
        int32_t pre = (int32_t)((uint32_t)y << 16) - corner[corner_index]->y;
        for (int k = 0; k < TERRAIN_COORDS; k++) {
            edge->uw[k] = terrain_add(at[k][0][corner_index], tri_mul(pre, step[k][0][e]));
            edge->vw[k] = terrain_add(at[k][1][corner_index], tri_mul(pre, step[k][1][e]));
        }
    };
    auto step_edge = [&](terrain_edge* edge, int e) {
        for (int k = 0; k < TERRAIN_COORDS; k++) {
            edge->uw[k] = terrain_add(edge->uw[k], step[k][0][e]);
            edge->vw[k] = terrain_add(edge->vw[k], step[k][1][e]);
        }
    };
    // The long edge always starts at the top corner; the short edge starts at the middle corner if
    // the walk has already passed it.
    start_edge(&long_edge, TRI_EDGE_LONG, 0, walk.y);
    if (short_lower)
        start_edge(&short_edge, TRI_EDGE_SHORT_LOWER, 1, walk.y);
    else
        start_edge(&short_edge, TRI_EDGE_SHORT_UPPER, 0, walk.y);

    for (; walk.y < g.row_end;) {
        tri_row row;
        int y = walk.y;
        if (tri_walk_row(&walk, clip, &row)) {
            int short_left = walk.short_x <= walk.long_x;
            const terrain_edge* left = short_left ? &short_edge : &long_edge;
            // The extra coordinates follow the set-up's left end: from the edge, to the clip
            // limit, to the first column.
            int32_t edge_x = short_left ? walk.short_x : walk.long_x;
            // Distance from the edge's exact x to the first drawn column, which also covers
            // columns lost to clipping.
            int32_t pre = (int32_t)(((int64_t)row.x_start << 16) - edge_x);
            int32_t uw[TERRAIN_COORDS], vw[TERRAIN_COORDS];
            for (int k = 0; k < TERRAIN_COORDS; k++) {
                uw[k] = terrain_add(left->uw[k], tri_mul(pre, ddx[k][0]));
                vw[k] = terrain_add(left->vw[k], tri_mul(pre, ddx[k][1]));
            }
            int32_t w = row.attr[TRI_W];
            int32_t light = row.attr[TRI_LIGHT];
            int32_t w_pixel = w;
            int x = row.x_start;
            // Dividing by w at the run's first pixel gives the perspective-correct coordinates cu
            // and cv.
            int32_t z = fx_recip_in(recip, terrain_raise(w));
            int32_t cu[TERRAIN_COORDS], cv[TERRAIN_COORDS];
            for (int k = 0; k < TERRAIN_COORDS; k++) {
                cu[k] = tri_mul(uw[k], z);
                cv[k] = tri_mul(vw[k], z);
            }
            while (x <= row.x_end) {
                int remaining = row.x_end - x + 1;
                // Runs of at most 16 pixels; a 37-pixel row splits into 16, 16 and 5.
                int n = remaining >= 16 ? 16 : remaining;
                int32_t w_end = terrain_raise(terrain_add(w, (int32_t)((uint32_t)dw * (uint32_t)n)));
                int32_t z_end = fx_recip_in(recip, w_end);
                int32_t eu[TERRAIN_COORDS], ev[TERRAIN_COORDS], su[TERRAIN_COORDS], sv[TERRAIN_COORDS];
                for (int k = 0; k < TERRAIN_COORDS; k++) {
                    uw[k] = terrain_add(uw[k], (int32_t)((uint32_t)ddx[k][0] * (uint32_t)n));
                    vw[k] = terrain_add(vw[k], (int32_t)((uint32_t)ddx[k][1] * (uint32_t)n));
                    eu[k] = tri_mul(uw[k], z_end);
                    ev[k] = tri_mul(vw[k], z_end);
                    // Linear steps between the two perspective-correct ends; a one-pixel run needs
                    // none.
                    su[k] = n > 1 ? tri_mul((int32_t)((uint32_t)eu[k] - (uint32_t)cu[k]), terrain_inverse[n]) : 0;
                    sv[k] = n > 1 ? tri_mul((int32_t)((uint32_t)ev[k] - (uint32_t)cv[k]), terrain_inverse[n]) : 0;
                }
                // The blend map's position in texels of the map.
                int32_t bu = tri_mul(cu[0], (int64_t)blend_width << 16);
                // The blend coordinates are scaled by the map size into 16.16 texels; for example,
                // 0.5 (32768) on a 64-wide map gives 32.0.
                int32_t bv = tri_mul(cv[0], (int64_t)blend_height << 16);
                int32_t bu_end = tri_mul(eu[0], (int64_t)blend_width << 16);
                int32_t bv_end = tri_mul(ev[0], (int64_t)blend_height << 16);
                int32_t dbu = n > 1 ? tri_mul((int32_t)((uint32_t)bu_end - (uint32_t)bu), terrain_inverse[n]) : 0;
                int32_t dbv = n > 1 ? tri_mul((int32_t)((uint32_t)bv_end - (uint32_t)bv), terrain_inverse[n]) : 0;
                for (int i = 0; i < n; i++, x++) {
                    int offset = y * 320 + x;
                    uint8_t b0 = door_rows[y & 3][x];
                    int skip = door && b0 >= door_level;
                    // Depth is w / 32 in 16 bits, saturating at 0xFFFF; a pixel is drawn only if
                    // it is strictly nearer than the stored depth.
                    uint32_t d16 = w_pixel > 0x1FFFE0 ? 0xFFFF : ((uint32_t)w_pixel >> 5) & 0xFFFF;
                    if (!skip && depth && depth[offset] >= d16)
                        skip = 1;
                    int layer = 0;
                    if (!skip && blend_map) {
                        uint8_t b2 = door_rows[(y + 2) & 3][x];
                        // The dither bytes shift the blend lookup by (b - 7) / 8 texel, so b0 = 3
                        // moves it half a texel left. The row two below in the pattern jitters v
                        // differently from u.
                        uint32_t col = (uint32_t)(terrain_add(bu, (b0 - 7) * 8192) >> 16) & blend_cols;
                        uint32_t rw = (uint32_t)(terrain_add(bv, (b2 - 7) * 8192) >> 16) & blend_rows;
                        // The blend byte's top three bits give the layer, 0 to 7.
                        layer = blend_map[(rw << blend_shift) + col] >> 5;
                    }
                    // A skipped pixel, or a layer with a null pointer, writes neither colour nor
                    // depth.
                    const uint8_t* texels = skip ? nullptr : layers[layer];
                    if (texels) {
                        int k = 1 + layer;
                        int32_t lu = terrain_add(cu[k], (int32_t)((uint32_t)su[k] * (uint32_t)i));
                        int32_t lv = terrain_add(cv[k], (int32_t)((uint32_t)sv[k] * (uint32_t)i));
                        uint32_t mask = (uint32_t)layer_masks[layer];
                        uint32_t shift = (uint32_t)layer_shifts[layer] & 31;
                        // The masks wrap u and v inside the layer; v selects the row through the
                        // shift and u the column.
                        uint32_t index = ((((uint32_t)(lv >> 16)) & mask) << shift) + (((uint32_t)(lu >> 16)) & mask);
                        int64_t sum = (int64_t)light + light_rows[y & 3][x];
                        // The dithered light is clamped to the 32 levels, 0 to 31.
                        int level = sum > 0x1FFFFF ? 31 : sum < 0 ? 0 : (int)(sum >> 16);
                        // Each class and level has a 256-entry table that maps the texel to its
                        // shaded colour.
                        dest[offset] = shade[((colour_class * 32 + level) << 8) + texels[index]];
                        if (depth)
                            depth[offset] = (uint16_t)d16;
                    }
                    // These values advance on skipped pixels too, so every later pixel in the run
                    // still has its own values.
                    light = terrain_add(light, dlight);
                    w_pixel = terrain_add(w_pixel, dw);
                    bu = terrain_add(bu, dbu);
                    bv = terrain_add(bv, dbv);
                }
                w = w_end;
                // Each run restarts from w_end, the value after terrain_raise, and does not keep
                // the per-pixel sum.
                w_pixel = w_end;
                for (int k = 0; k < TERRAIN_COORDS; k++) {
                    cu[k] = eu[k];
                    cv[k] = ev[k];
                }
            }
        }
        // The edges are stepped on rows with no column as well, so they stay on the walk's row.
        step_edge(&long_edge, TRI_EDGE_LONG);
        int was_lower = walk.short_lower;
        tri_walk_next(&walk);
        // When the walk passes the middle corner, the short edge restarts from that corner at the
        // new row instead of stepping on past it.
        if (!was_lower && walk.short_lower)
            start_edge(&short_edge, TRI_EDGE_SHORT_LOWER, 1, walk.y);
        else
            step_edge(&short_edge, was_lower ? TRI_EDGE_SHORT_LOWER : TRI_EDGE_SHORT_UPPER);
    }
}
