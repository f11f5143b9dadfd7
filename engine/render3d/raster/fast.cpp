// fast.cpp -- the fast path for opaque, unkeyed, plain triangles: affine texture mapping, one
// light level per span, a per-pixel depth test, and four small loops.
// Loops a and b run with the constants that span_patch set for the current triangle; loops c
// and d take every constant as an argument. Both pairs draw the same pixels. The loops are
// this file's own, so that each row's run is drawn in place rather than through a call, and
// the loop and the depth test are settled once per triangle rather than on every row.
#include "engine/core/engine.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

// The current triangle's constants, written once per triangle by span_patch.
struct fast_patch {
    uint32_t du, du2;
    uint32_t dv_sh, dv_sh2;
    uint32_t dz11, dz11_2, dz11_4;
    uint32_t u_mask, v_mask;
};

static inline void span_patch(fast_patch* k, int32_t du, int32_t dv_sh, int32_t dz11,
                              int32_t u_mask, int32_t v_mask)
{
    k->du = (uint32_t)du;
    k->du2 = 2u * (uint32_t)du;
    k->dv_sh = (uint32_t)dv_sh;
    k->dv_sh2 = 2u * (uint32_t)dv_sh;
    k->dz11 = (uint32_t)dz11;
    k->dz11_2 = 2u * (uint32_t)dz11;
    k->dz11_4 = 4u * (uint32_t)dz11;
    k->u_mask = (uint32_t)u_mask;
    k->v_mask = (uint32_t)v_mask;
}

static inline uint8_t fast_texel(const uint8_t* texels, const uint8_t* shade, uint32_t u,
                                 uint32_t v_sh, uint32_t u_mask, uint32_t v_mask)
{
    // Both masks keep only whole-texel bits, so the sum's fraction is 0 and one shift suffices;
    // 64 bits hold a sum of two such 32-bit values.
    return shade[texels[((uint64_t)(v_sh & v_mask) + (u & u_mask)) >> 16]];
}

// One pixel with its own depth test; DEPTH says whether there is a depth buffer, so that the
// test is settled once per triangle.
template <bool DEPTH>
static inline void fast_pixel(uint8_t* dst, uint16_t* zbuf, int i, uint32_t u, uint32_t v_sh,
                              uint32_t z11, const uint8_t* texels, const uint8_t* shade,
                              uint32_t u_mask, uint32_t v_mask)
{
    uint16_t d16 = (uint16_t)(z11 >> 16);
    if (DEPTH) {
        if (d16 <= zbuf[i])
            return;
        zbuf[i] = d16;
    }
    dst[i] = fast_texel(texels, shade, u, v_sh, u_mask, v_mask);
}

// A pair of pixels from one sample and one depth test.
template <bool DEPTH>
static inline void fast_pair(uint8_t* dst, uint16_t* zbuf, int i, uint32_t u, uint32_t v_sh,
                             uint32_t z11, const uint8_t* texels, const uint8_t* shade,
                             uint32_t u_mask, uint32_t v_mask)
{
    uint16_t d16 = (uint16_t)(z11 >> 16);
    if (DEPTH) {
        if (d16 <= zbuf[i])
            return;
        zbuf[i] = d16;
        zbuf[i + 1] = d16;
    }
    uint8_t c = fast_texel(texels, shade, u, v_sh, u_mask, v_mask);
    dst[i] = c;
    dst[i + 1] = c;
}

// The patched loops take the constants as span_patch left them for the triangle. Every loop
// draws count >= 1 pixels, with the pointers tri_fill_fast has checked.
template <bool DEPTH>
static inline void span_tex_z_a(const fast_patch& k, uint8_t* dst, uint16_t* zbuf, int32_t count,
                                uint32_t u, uint32_t v_sh, uint32_t z11, const uint8_t* texels,
                                const uint8_t* shade)
{
    // One pixel a pass: most rows hold one to four pixels, and the loop's own exit is foreseen
    // better than a choice among unrolled tails by the count. Stepped by addition: the same
    // values modulo 2^32 as start + i x step.
    for (int i = 0; i < count; i++) {
        fast_pixel<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, k.u_mask, k.v_mask);
        u += k.du;
        v_sh += k.dv_sh;
        z11 += k.dz11;
    }
}

template <bool DEPTH>
static inline void span_tex_z_b(const fast_patch& k, uint8_t* dst, uint16_t* zbuf, int32_t count,
                                uint32_t u, uint32_t v_sh, uint32_t z11, const uint8_t* texels,
                                const uint8_t* shade)
{
    int i = 0;
    for (; count - i >= 4; i += 4) {
        fast_pair<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, k.u_mask, k.v_mask);
        fast_pair<DEPTH>(dst, zbuf, i + 2, u + k.du2, v_sh + k.dv_sh2, z11 + k.dz11_2, texels,
                         shade, k.u_mask, k.v_mask);
        u += 2 * k.du2;
        v_sh += 2 * k.dv_sh2;
        z11 += k.dz11_4;
    }
    if (count - i >= 2) {
        fast_pair<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, k.u_mask, k.v_mask);
        u += k.du2;
        v_sh += k.dv_sh2;
        z11 += k.dz11_2;
        i += 2;
    }
    if (i < count)
        fast_pixel<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, k.u_mask, k.v_mask);
}

template <bool DEPTH>
static inline void span_tex_c(uint8_t* dst, uint16_t* zbuf, int32_t count, uint32_t u,
                              uint32_t v_sh, int32_t du, int32_t dv_sh, uint32_t z11, int32_t dz11,
                              const uint8_t* texels, const uint8_t* shade, uint32_t u_mask,
                              uint32_t v_mask)
{
    // Stepped by addition: the same values modulo 2^32 as start + i x step.
    for (int i = 0; i < count; i++) {
        fast_pixel<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, u_mask, v_mask);
        u += (uint32_t)du;
        v_sh += (uint32_t)dv_sh;
        z11 += (uint32_t)dz11;
    }
}

template <bool DEPTH>
static inline void span_tex_d(uint8_t* dst, uint16_t* zbuf, int32_t count, uint32_t u,
                              uint32_t v_sh, int32_t du, int32_t dv_sh, uint32_t z11, int32_t dz11,
                              const uint8_t* texels, const uint8_t* shade, uint32_t u_mask,
                              uint32_t v_mask)
{
    // Stepped by addition: the same values modulo 2^32 as start + i x step.
    int i = 0;
    for (; count - i >= 2; i += 2) {
        fast_pair<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, u_mask, v_mask);
        u += 2u * (uint32_t)du;
        v_sh += 2u * (uint32_t)dv_sh;
        z11 += 2u * (uint32_t)dz11;
    }
    if (i < count)
        fast_pixel<DEPTH>(dst, zbuf, i, u, v_sh, z11, texels, shade, u_mask, v_mask);
}

// The loop a triangle's rows take, chosen once for the triangle.
enum { FAST_PATCHED = 1, FAST_PAIRS = 2 };

// Every row of the triangle through one loop, with or without a depth buffer.
template <bool DEPTH, int LOOP>
static void fast_rows(const tri_gradients* g, uint8_t* dest, uint16_t* depth,
                      const uint8_t* texels, const clip_span_buffer* clip)
{
    uint32_t shift = (uint32_t)g->tex_shift & 31;
    uint32_t tex_mask = (uint32_t)g->tex_mask;
    uint32_t mask16 = (tex_mask << 16) | 0xFFFF;
    int32_t du = g->ddx[TRI_U];
    int32_t dv_sh = (int32_t)((uint32_t)g->ddx[TRI_V] << shift);
    int32_t dz11 = (int32_t)((uint32_t)g->ddx[TRI_W] << 11);
    int32_t dlight = g->ddx[TRI_LIGHT];
    // Each texel coordinate's mask moved up to its whole part, for fast_texel.
    uint32_t u_mask = tex_mask << 16;
    uint32_t v_mask = (tex_mask << shift) << 16;
    uint32_t colour_class = g->colour_class > 4 ? 4 : g->colour_class;
    const uint8_t* shade_class = &pal_get()->shade_tables[0][0][0] + (colour_class * 32 << 8);
    fast_patch k = {};
    if (LOOP & FAST_PATCHED)
        span_patch(&k, du, dv_sh, dz11, (int32_t)u_mask, (int32_t)v_mask);

    tri_walk_spans_of<TRI_ATTR_FAST>(g, clip, [&](int32_t y, const tri_row& row) {
        int n = row.x_end - row.x_start + 1;
        int offset = y * 320 + row.x_start;
        uint32_t u = (uint32_t)row.attr[TRI_U] & mask16;
        uint32_t v = (uint32_t)row.attr[TRI_V] & mask16;
        uint32_t z11 = (uint32_t)row.attr[TRI_W] << 11;
        // No coarse rejection from a few stored depths: a nearer surface at those samples says
        // nothing of the pixels between them, which the per-pixel test alone may decide.
        uint16_t* zrow = DEPTH ? depth + offset : nullptr;
        int64_t mid = (int64_t)row.attr[TRI_LIGHT] + (int64_t)dlight * (n >> 1) + 0x8000;
        int64_t level = mid >> 16;
        level = level < 0 ? 0 : level > 31 ? 31 : level;
        const uint8_t* shade = shade_class + (level << 8);
        uint32_t v_sh = v << shift;
        if (LOOP == (FAST_PATCHED | FAST_PAIRS))
            span_tex_z_b<DEPTH>(k, dest + offset, zrow, n, u, v_sh, z11, texels, shade);
        else if (LOOP == FAST_PATCHED)
            span_tex_z_a<DEPTH>(k, dest + offset, zrow, n, u, v_sh, z11, texels, shade);
        else if (LOOP == FAST_PAIRS)
            span_tex_d<DEPTH>(dest + offset, zrow, n, u, v_sh, du, dv_sh, z11, dz11, texels,
                              shade, u_mask, v_mask);
        else
            span_tex_c<DEPTH>(dest + offset, zrow, n, u, v_sh, du, dv_sh, z11, dz11, texels,
                              shade, u_mask, v_mask);
    });
}

template <bool DEPTH>
static void fast_rows_of(int loop, const tri_gradients* g, uint8_t* dest, uint16_t* depth,
                         const uint8_t* texels, const clip_span_buffer* clip)
{
    switch (loop) {
    case FAST_PATCHED | FAST_PAIRS:
        fast_rows<DEPTH, FAST_PATCHED | FAST_PAIRS>(g, dest, depth, texels, clip);
        break;
    case FAST_PATCHED:
        fast_rows<DEPTH, FAST_PATCHED>(g, dest, depth, texels, clip);
        break;
    case FAST_PAIRS:
        fast_rows<DEPTH, FAST_PAIRS>(g, dest, depth, texels, clip);
        break;
    default:
        fast_rows<DEPTH, 0>(g, dest, depth, texels, clip);
        break;
    }
}

void tri_fill_fast(const tri_gradients* g, uint8_t* dest, const uint8_t* texels,
                   const clip_span_buffer* clip)
{
    if (!g || !dest || !texels || !clip)
        return;
    int loop = (engine_nojit() ? 0 : FAST_PATCHED) | (vga_get_option() ? FAST_PAIRS : 0);
    uint16_t* depth = vga_depth_buffer();
    if (depth)
        fast_rows_of<true>(loop, g, dest, depth, texels, clip);
    else
        fast_rows_of<false>(loop, g, dest, nullptr, texels, clip);
}
