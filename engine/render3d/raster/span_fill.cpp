// span_fill.cpp -- the span fillers: one per-pixel pipeline compiled once for every set of the
// seven features, so a filler carries no test for a feature it does not have; the row walk
// that cuts a triangle's rows into runs and draws each in place with its set's pipeline; and
// the table that picks one such driver per triangle.
#include "engine/render3d/raster/span.h"

#include <array>
#include <utility>

#include "engine/math/fixed.h"
#include "engine/render3d/raster/walk.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"

// Signed byte k of the fog level's whole part: 0..31 as is, larger levels 31, negative 0.
static uint8_t span_fog_clamp[256];
static span_driver span_table[SPAN_TABLE_SIZE];

// 65536 / n rounded to nearest, for runs shorter than 16.
static const int32_t span_inverse[16] = {0,    65536, 32768, 21845, 16384, 13107, 10923, 9362,
                                         8192, 7282,  6554,  5958,  5461,  5041,  4681,  4369};

static inline uint32_t span_addr(int32_t a, int32_t b, uint32_t mask, uint32_t shift)
{
    return ((((uint32_t)(b >> 16)) & mask) << (shift & 31)) + (((uint32_t)(a >> 16)) & mask);
}

static inline int32_t span_add(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

static inline int32_t span_clamp31(int32_t v)
{
    return v < 0 ? 0 : v > 31 ? 31 : v;
}

// 1 when no pixel of a run of n needs the clamps: w from the first pixel to the last within
// 0..0xFFFF * 32, where a pixel's depth is w >> 5 as it stands, and the light within
// 0..31 * 2^16, where a dither offset (0..65535) takes the level to 0..31 at most. Both
// change linearly along the run, so their ends bound them, and neither wraps between.
static inline int span_bounded(int32_t n, int32_t w, int32_t dw, int32_t light, int32_t light_step)
{
    int64_t w_last = (int64_t)w + (int64_t)dw * (n - 1);
    int64_t light_last = (int64_t)light + (int64_t)light_step * (n - 1);
    const int64_t w_top = 0xFFFF * 32, light_top = (int64_t)31 << 16;
    return w >= 0 && w <= w_top && w_last >= 0 && w_last <= w_top && light >= 0 &&
           light <= light_top && light_last >= 0 && light_last <= light_top;
}

// A depth-tested run without maps, fog, highlight, door or filter: every pixel read, shaded
// and stored back whether it passes or not. The depth and key tests, data-dependent and
// mispredicted often, then pick between two values instead of jumping. The address is masked
// into the texture and, unless BOUNDED says no pixel needs it, the level clamped, so every
// read stays in its table.
template <bool KEY, bool UNLIT, bool BOUNDED>
static inline void span_select(uint8_t* dst, uint16_t* zbuf, int32_t count, int32_t u, int32_t v,
                               int32_t du, int32_t dv, int32_t w, int32_t dw, int32_t light,
                               int32_t light_step, const uint8_t* texels,
                               const uint8_t* shade_class, const int32_t* light_dither,
                               int32_t colour_key, uint32_t mask, uint32_t shift)
{
    for (int32_t i = 0; i < count; i++) {
        uint32_t d = BOUNDED ? (uint32_t)w >> 5
                             : w > 0xFFFF * 32 ? 0xFFFF : ((uint32_t)(w >> 5) & 0xFFFF);
        uint32_t z = zbuf[i];
        int t = texels[span_addr(u, v, mask, shift)];
        int c = t;
        if (!UNLIT) {
            int32_t level = span_add(light, light_dither[i]) >> 16;
            c = shade_class[((BOUNDED ? level : span_clamp31(level)) << 8) + t];
        }
        // 1 when z < d (both below 2^16) and, with a key, t differs from it (both below
        // 2^8), in arithmetic the compiler does not turn back into jumps.
        uint32_t pass = (z - d) >> 31;
        if (KEY)
            pass &= ((uint32_t)(t ^ colour_key) + 255) >> 8;
        uint32_t old = dst[i];
        dst[i] = (uint8_t)(pass ? (uint32_t)c : old);
        zbuf[i] = (uint16_t)(pass ? d : z);
        u = span_add(u, du);
        v = span_add(v, dv);
        w = span_add(w, dw);
        light = span_add(light, light_step);
    }
}

// The pipeline over one run. Without MAPS the run's triangle has no height, normal or blend
// map, and the code for them is left out.
template <int F, bool MAPS>
static inline void span_run(uint8_t* dst, uint16_t* zbuf, int32_t count, int32_t u, int32_t v,
                            int32_t du, int32_t dv, int32_t w, int32_t dw, int32_t light,
                            int32_t spec, const span_params* p, const pal_tables* pal,
                            const int32_t* light_dither, const uint8_t* door_dither,
                            const int32_t* fog_dither)
{
    constexpr bool depth = F & SPAN_DEPTH;
    constexpr bool key = F & SPAN_KEY;
    constexpr bool fog = F & SPAN_FOG;
    constexpr bool unlit = F & SPAN_UNLIT;
    constexpr bool specular = (F & SPAN_SPECULAR) && !unlit;
    constexpr bool door = F & SPAN_DOOR;
    constexpr bool filter = F & SPAN_FILTER;
    const uint8_t* shade = &pal->shade_tables[0][0][0];
    const uint8_t* dark = &pal->pal_dark_ramp[0][0];
    const uint8_t* bright = &pal->brighten_ramp[0][0];
    // The record in locals: a byte written to dst could be any byte to the compiler, which
    // would otherwise read every field again for every pixel.
    const uint8_t* const texels = p->texels;
    const uint8_t* const specmap = p->specmap;
    const uint8_t* const heightmap = MAPS ? p->heightmap : nullptr;
    const uint8_t* const normalmap = MAPS ? p->normalmap : nullptr;
    const uint8_t* const blend_table = MAPS ? p->blend_table : nullptr;
    const uint8_t* const spec_ramp = p->spec_ramp;
    const int wave_on = p->wave_on;
    const int blend_depth_write = p->blend_depth_write;
    const int32_t parallax_u = p->parallax_u, parallax_v = p->parallax_v;
    const int32_t wave_u = p->wave_u, wave_v = p->wave_v;
    const int32_t light_dir[3] = {p->light_dir[0], p->light_dir[1], p->light_dir[2]};
    const int32_t spec_dir[3] = {p->spec_dir[0], p->spec_dir[1], p->spec_dir[2]};
    const uint32_t colour_class = p->colour_class;
    const int32_t light_step = p->light_step, spec_step = p->spec_step;
    const int32_t door_level = p->door_level;
    const int32_t colour_key = p->colour_key & 0xFF;
    const uint32_t mask = p->tex_mask;
    const uint32_t shift = p->tex_shift;
    int32_t f = 0, fstep = 0;
    if (fog) {
        f = (int32_t)(uint32_t)(uint64_t)(((int64_t)span_add(p->fog_inv_near, -w) * p->fog_scale) >> 16);
        fstep = (int32_t)(uint32_t)(uint64_t)(((int64_t)(int32_t)(0u - (uint32_t)dw) * p->fog_scale) >> 16);
    }
    if constexpr (depth && !door && !filter && !fog && !specular && !MAPS) {
        const uint8_t* const shade_class = shade + (colour_class << 13);
        if (span_bounded(count, w, dw, unlit ? 0 : light, unlit ? 0 : light_step))
            span_select<key, unlit, true>(dst, zbuf, count, u, v, du, dv, w, dw, light, light_step,
                                          texels, shade_class, light_dither, colour_key, mask,
                                          shift);
        else
            span_select<key, unlit, false>(dst, zbuf, count, u, v, du, dv, w, dw, light,
                                           light_step, texels, shade_class, light_dither,
                                           colour_key, mask, shift);
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        uint32_t d = 0;
        int32_t uu, vv;
        uint32_t at;
        int t;
        int32_t c;
        int32_t nx = 0, ny = 0, nz = 0;
        if (door && door_level <= door_dither[i])
            goto next;
        if (depth) {
            d = w > 0xFFFF * 32 ? 0xFFFF : ((uint32_t)(w >> 5) & 0xFFFF);
            if (zbuf[i] >= d)
                goto next;
        }
        uu = u;
        vv = v;
        at = span_addr(u, v, mask, shift);
        if (heightmap) {
            int32_t h = heightmap[at] - 128;
            uu = span_add(u, (int32_t)((uint32_t)h * (uint32_t)parallax_u));
            vv = span_add(v, (int32_t)((uint32_t)h * (uint32_t)parallax_v));
            at = span_addr(uu, vv, mask, shift);
        }
        if (filter) {
            int32_t qu = du >> 2, qv = dv >> 2;
            int a = texels[span_addr(span_add(uu, -qu), span_add(vv, -qv), mask, shift)];
            int b = texels[span_addr(span_add(uu, qu), span_add(vv, qv), mask, shift)];
            t = (a + b) >> 1;
        } else {
            t = texels[at];
        }
        if (key && t == colour_key)
            goto next;
        if (fog) {
            int k = (span_add(f, fog_dither[i]) >> 16) & 0xFF;
            t = dark[(span_fog_clamp[k] << 8) + t];
        }
        if (unlit) {
            c = t;
            if (blend_table && !wave_on)
                c = blend_table[(c << 8) + dst[i]];
        } else {
            int32_t level = span_add(light, light_dither[i]) >> 16;
            if (normalmap) {
                const uint8_t* n = normalmap + 3 * at;
                nx = n[0] - 128;
                ny = n[1] - 128;
                nz = n[2] - 255;
                if (wave_on) {
                    const uint8_t* m = normalmap +
                                       3 * span_addr(span_add(uu, wave_u), span_add(vv, wave_v), mask, shift);
                    nx = (nx + m[0] - 128) >> 1;
                    ny = (ny + m[1] - 128) >> 1;
                    nz = (nz + m[2] - 255) >> 1;
                }
                level -= (nx * light_dir[0] + ny * light_dir[1] + nz * light_dir[2]) >> 15;
            }
            c = shade[(colour_class << 13) + (span_clamp31(level) << 8) + t];
            int32_t sl = 0, hl = 0;
            if (specular) {
                int32_t s = spec;
                if (specmap)
                    s = (int32_t)(((int64_t)(specmap[at] >> 3) * spec) / 31);
                if (normalmap && s > 0)
                    s = span_add(s, (int32_t)((uint32_t)((nx * spec_dir[0] + ny * spec_dir[1] +
                                                          nz * spec_dir[2]) >> 15) << 16));
                sl = span_add(s, light_dither[i]) >> 16;
                hl = span_clamp31(sl);
                c = spec_ramp[(hl << 8) + c];
            }
            if (blend_table) {
                int32_t j = i + (nx >> 5);
                int background = j >= 0 && j < count ? dst[j] : dst[i];
                c = blend_table[(c << 8) + background];
                if (specular && sl > 16)
                    c = bright[((hl - 12) << 8) + c];
            }
        }
        dst[i] = (uint8_t)c;
        if (depth && (!blend_table || blend_depth_write))
            zbuf[i] = (uint16_t)d;
    next:
        u = span_add(u, du);
        v = span_add(v, dv);
        w = span_add(w, dw);
        light = span_add(light, light_step);
        spec = span_add(spec, spec_step);
        f = span_add(f, fstep);
    }
}

template <int F>
static void span_fill(uint8_t* dst, uint16_t* zbuf, int32_t count, int32_t u, int32_t v,
                      int32_t du, int32_t dv, int32_t w, int32_t dw, int32_t light, int32_t spec,
                      const span_params* p, const int32_t* light_dither,
                      const uint8_t* door_dither, const int32_t* fog_dither)
{
    const pal_tables* pal = pal_get();
    if (p->heightmap || p->normalmap || p->blend_table)
        span_run<F, true>(dst, zbuf, count, u, v, du, dv, w, dw, light, spec, p, pal,
                          light_dither, door_dither, fog_dither);
    else
        span_run<F, false>(dst, zbuf, count, u, v, du, dv, w, dw, light, spec, p, pal,
                           light_dither, door_dither, fog_dither);
}

static inline int32_t span_raise(int32_t w)
{
    return w <= 0 ? 1 : w;
}

// 1 when one of a[0..K) and b[0..K) lies below d: loops of a fixed length, which the compiler
// draws as vector code.
template <int K>
static inline int span_below(const uint16_t* a, const uint16_t* b, uint16_t d)
{
    int16_t below = 0;
    for (int i = 0; i < K; i++)
        below |= (int16_t)(a[i] < d) | (int16_t)(b[i] < d);
    return below != 0;
}

// 1 when no pixel of a run of n can pass the depth test. While w runs from the first pixel to
// the last within 0..2^31 - 1 without wrapping, a pixel's depth only grows with w, so none
// exceeds the depth at the run's nearer end, and a run with no stored depth below that one is
// hidden whole. Elsewhere 0: the run is tested pixel by pixel.
static inline int span_hidden(const uint16_t* zbuf, int32_t n, int32_t w, int32_t dw)
{
    int64_t last = (int64_t)w + (int64_t)dw * (n - 1);
    if (w < 0 || last < 0 || last > INT32_MAX)
        return 0;
    int64_t near = w > last ? w : last;
    uint16_t d = near > 0xFFFF * 32 ? 0xFFFF : (uint16_t)(near >> 5);
    // A run in sight mostly shows at an end, which settles it at once. The rest in two windows
    // from the run's ends, overlapping where the run is shorter than twice one.
    if (zbuf[0] < d || zbuf[n - 1] < d)
        return 0;
    if (n >= 8)
        return !span_below<8>(zbuf, zbuf + n - 8, d);
    if (n >= 4)
        return !span_below<4>(zbuf, zbuf + n - 4, d);
    return n < 3 || zbuf[1] >= d;
}

// Every row of the triangle cut into runs of at most 16 pixels with perspective-correct texture
// coordinates at the run ends, each run drawn in place. The record is copied into a local that
// no pixel written can change, so it is read once for the triangle.
template <int F, bool MAPS>
static void span_rows(const tri_gradients* g, uint8_t* dest, uint16_t* depth,
                      const clip_span_buffer* clip, const span_params* params)
{
    // The walk carries the light only for a lit set and the highlight only where it is drawn.
    constexpr bool unlit = F & SPAN_UNLIT;
    constexpr bool specular = (F & SPAN_SPECULAR) && !unlit;
    constexpr bool cull = F & SPAN_DEPTH;
    constexpr unsigned ATTRS = (TRI_ATTR_SPANS & ~(1u << TRI_LIGHT | 1u << TRI_SPEC)) |
                               (unlit ? 0u : 1u << TRI_LIGHT) | (specular ? 1u << TRI_SPEC : 0u);
    const span_params k = *params;
    const pal_tables* pal = pal_get();
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    const int32_t dw = g->ddx[TRI_W];
    const int32_t duw = g->ddx[TRI_UW];
    const int32_t dvw = g->ddx[TRI_VW];
    const uint32_t* recip = raster_recip_table();

    tri_walk_spans_of<ATTRS>(g, clip, [&](int32_t y, const tri_row& row) {
        int32_t uw = row.attr[TRI_UW];
        int32_t vw = row.attr[TRI_VW];
        int32_t w = row.attr[TRI_W];
        int32_t light = unlit ? 0 : row.attr[TRI_LIGHT];
        int32_t spec = specular && k.specmap ? row.attr[TRI_SPEC] : 0;
        // u and v at the run's start: the sample that ended the run before, or, after a
        // hidden run or at the row's start, one taken from the same values alike.
        int32_t u = 0, v = 0;
        int sampled = 0;
        int x = row.x_start;
        while (x <= row.x_end) {
            int remaining = row.x_end - x + 1;
            int n = remaining >= 16 ? 16 : remaining;
            int32_t uw_end = span_add(uw, (int32_t)((uint32_t)duw * (uint32_t)n));
            int32_t vw_end = span_add(vw, (int32_t)((uint32_t)dvw * (uint32_t)n));
            int32_t w_end = span_raise(span_add(w, (int32_t)((uint32_t)dw * (uint32_t)n)));
            int offset = y * 320 + x;
            // Every write follows a passed depth test, so a hidden run changes nothing.
            if (!(cull && span_hidden(depth + offset, n, w, dw))) {
                if (!sampled) {
                    int32_t z = fx_recip_in(recip, span_raise(w));
                    u = tri_mul(uw, z);
                    v = tri_mul(vw, z);
                }
                // A run of one pixel ends its row and steps nowhere: it needs no end sample.
                int32_t u_end = u, v_end = v;
                int32_t du = 0, dv = 0;
                if (n > 1) {
                    int32_t z_end = fx_recip_in(recip, w_end);
                    u_end = tri_mul(uw_end, z_end);
                    v_end = tri_mul(vw_end, z_end);
                    if (n == 16) {
                        du = (int32_t)((uint32_t)u_end - (uint32_t)u) >> 4;
                        dv = (int32_t)((uint32_t)v_end - (uint32_t)v) >> 4;
                    } else {
                        du = tri_mul((int32_t)((uint32_t)u_end - (uint32_t)u), span_inverse[n]);
                        dv = tri_mul((int32_t)((uint32_t)v_end - (uint32_t)v), span_inverse[n]);
                    }
                }
                span_run<F, MAPS>(dest + offset, depth ? depth + offset : nullptr, n, u, v, du,
                                  dv, w, dw, light, spec, &k, pal, &light_rows[y & 3][x],
                                  &door_rows[y & 3][x], &light_rows[(y + 2) & 3][x]);
                u = u_end;
                v = v_end;
                sampled = 1;
            } else {
                sampled = 0;
            }
            light = span_add(light, (int32_t)((uint32_t)k.light_step * (uint32_t)n));
            spec = span_add(spec, (int32_t)((uint32_t)k.spec_step * (uint32_t)n));
            x += n;
            uw = uw_end;
            vw = vw_end;
            w = w_end;
        }
    });
}

template <int F>
static void span_drive(const tri_gradients* g, uint8_t* dest, uint16_t* depth,
                       const clip_span_buffer* clip, const span_params* p)
{
    if (p->heightmap || p->normalmap || p->blend_table)
        span_rows<F, true>(g, dest, depth, clip, p);
    else
        span_rows<F, false>(g, dest, depth, clip, p);
}

template <int... I>
static constexpr std::array<span_filler, sizeof...(I)> span_all(std::integer_sequence<int, I...>)
{
    return {&span_fill<I>...};
}

template <int... I>
static constexpr std::array<span_driver, sizeof...(I)> span_all_drivers(std::integer_sequence<int, I...>)
{
    return {&span_drive<I>...};
}

static const std::array<span_filler, SPAN_TABLE_SIZE> span_fillers =
    span_all(std::make_integer_sequence<int, SPAN_TABLE_SIZE>{});
static const std::array<span_driver, SPAN_TABLE_SIZE> span_drivers =
    span_all_drivers(std::make_integer_sequence<int, SPAN_TABLE_SIZE>{});

int span_table_index(int32_t depth, int32_t key, int32_t fog, int32_t specular, int32_t door,
                     int32_t unlit, int32_t filter)
{
    return (depth != 0) | (key != 0) << 1 | (fog != 0) << 2 | (specular != 0) << 3 |
           (door != 0) << 4 | (unlit != 0) << 5 | (filter != 0) << 6;
}

void span_table_build()
{
    for (int k = 0; k < 256; k++)
        span_fog_clamp[k] = (uint8_t)(k < 32 ? k : k < 128 ? 31 : 0);
    for (int i = 0; i < SPAN_TABLE_SIZE; i++) {
        int unlit_specular = (i & SPAN_UNLIT) && (i & SPAN_SPECULAR);
        span_table[i] = span_drivers[unlit_specular ? i - 8 : i];
    }
}

int span_table_ready() { return span_table[0] != nullptr; }

span_driver span_table_get(int index)
{
    return index >= 0 && index < SPAN_TABLE_SIZE ? span_table[index] : nullptr;
}

span_filler span_filler_of(int features)
{
    return features >= 0 && features < SPAN_TABLE_SIZE ? span_fillers[features] : nullptr;
}
