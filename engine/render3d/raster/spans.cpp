// spans.cpp -- the span driver: walks a triangle row by row, cuts each row into runs of at
// most 16 pixels with perspective-correct texture coordinates at the run ends, and hands every
// run to the filler chosen once for the triangle.
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "engine/video/vga.h"

// 65536 / n rounded to nearest, for runs shorter than 16.
static const int32_t spans_inverse[16] = {0,    65536, 32768, 21845, 16384, 13107, 10923, 9362,
                                          8192, 7282,  6554,  5958,  5461,  5041,  4681,  4369};

static int32_t spans_raise(int32_t w)
{
    return w <= 0 ? 1 : w;
}

static int32_t spans_add(int32_t a, int32_t b)
{
    return (int32_t)((uint32_t)a + (uint32_t)b);
}

void tri_fill_spans(const tri_gradients* g, uint8_t* dest, const uint8_t* texels,
                    const uint8_t* specmap, const span_surface* surface,
                    const clip_span_buffer* clip, int32_t colour_key, int32_t alpha,
                    int32_t unlit, int32_t filter)
{
    if (!g || !dest || !texels || !clip)
        return;
    if (!span_table_ready())
        span_table_build();
    const pal_tables* pal = pal_get();
    span_params p = {};
    p.texels = texels;
    p.specmap = specmap;
    p.tex_mask = (uint32_t)g->tex_mask;
    p.tex_shift = (uint32_t)g->tex_shift;
    p.colour_key = colour_key;
    p.alpha = alpha;
    p.door_level = alpha >> 2;
    p.light_step = g->ddx[TRI_LIGHT];
    // Without a highlight map the highlight stays 0 along every span.
    p.spec_step = specmap ? g->ddx[TRI_SPEC] : 0;
    p.colour_class = g->colour_class > 4 ? 4 : g->colour_class;
    p.spec_ramp = g->metalness >= 128 ? &pal->overbright_ramp[0][0] : &pal->brighten_ramp[0][0];
    p.roughness = g->roughness;
    p.metalness = g->metalness;
    int32_t inv_far = 0;
    fog_get_params(&p.fog_inv_near, &inv_far, &p.fog_scale);
    if (surface) {
        p.normalmap = surface->normalmap;
        p.heightmap = surface->heightmap;
        p.parallax_u = surface->parallax_u;
        p.parallax_v = surface->parallax_v;
        for (int i = 0; i < 3; i++) {
            p.light_dir[i] = surface->light_dir[i];
            p.spec_dir[i] = surface->spec_dir[i];
        }
        p.wave_on = surface->wave_on;
        p.blend_depth_write = surface->blend_depth_write;
        p.wave_u = surface->wave_u;
        p.wave_v = surface->wave_v;
        p.blend_table = surface->blend_table;
    } else {
        p.blend_depth_write = 1;
    }

    uint16_t* depth = vga_depth_buffer();
    int specular = specmap != nullptr ||
                   (surface && (surface->normalmap || surface->wave_on) &&
                    (g->roughness <= 191 || g->metalness > 32));
    int door = alpha <= 254 && (!surface || !surface->blend_table);
    span_filler fill = span_table_get(span_table_index(depth != nullptr, colour_key != 0xFFFF,
                                                       fog_enabled(), specular, door, unlit, filter));
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    const int32_t dw = g->ddx[TRI_W];
    const int32_t duw = g->ddx[TRI_UW];
    const int32_t dvw = g->ddx[TRI_VW];

    tri_walk walk;
    tri_walk_begin_of<TRI_ATTR_SPANS>(&walk, g);
    for (; walk.y < g->row_end; tri_walk_next_of<TRI_ATTR_SPANS>(&walk)) {
        tri_row row;
        if (!tri_walk_row_of<TRI_ATTR_SPANS>(&walk, clip, &row))
            continue;
        int y = walk.y;
        int32_t uw = row.attr[TRI_UW];
        int32_t vw = row.attr[TRI_VW];
        int32_t w = row.attr[TRI_W];
        int32_t light = row.attr[TRI_LIGHT];
        int32_t spec = specmap ? row.attr[TRI_SPEC] : 0;
        int32_t z = fx_recip(spans_raise(w));
        int32_t u = tri_mul(uw, z);
        int32_t v = tri_mul(vw, z);
        int x = row.x_start;
        while (x <= row.x_end) {
            int remaining = row.x_end - x + 1;
            int n = remaining >= 16 ? 16 : remaining;
            int32_t uw_end = spans_add(uw, (int32_t)((uint32_t)duw * (uint32_t)n));
            int32_t vw_end = spans_add(vw, (int32_t)((uint32_t)dvw * (uint32_t)n));
            int32_t w_end = spans_raise(spans_add(w, (int32_t)((uint32_t)dw * (uint32_t)n)));
            int32_t z_end = fx_recip(w_end);
            int32_t u_end = tri_mul(uw_end, z_end);
            int32_t v_end = tri_mul(vw_end, z_end);
            int32_t du = 0, dv = 0;
            if (n == 16) {
                du = (int32_t)((uint32_t)u_end - (uint32_t)u) >> 4;
                dv = (int32_t)((uint32_t)v_end - (uint32_t)v) >> 4;
            } else if (n > 1) {
                du = tri_mul((int32_t)((uint32_t)u_end - (uint32_t)u), spans_inverse[n]);
                dv = tri_mul((int32_t)((uint32_t)v_end - (uint32_t)v), spans_inverse[n]);
            }
            int offset = y * 320 + x;
            fill(dest + offset, depth ? depth + offset : nullptr, n, u, v, du, dv, w, dw, light,
                 spec, &p, &light_rows[y & 3][x], &door_rows[y & 3][x], &light_rows[(y + 2) & 3][x]);
            light = spans_add(light, (int32_t)((uint32_t)p.light_step * (uint32_t)n));
            spec = spans_add(spec, (int32_t)((uint32_t)p.spec_step * (uint32_t)n));
            x += n;
            uw = uw_end;
            vw = vw_end;
            w = w_end;
            u = u_end;
            v = v_end;
        }
    }
}
