// spans.cpp -- the span driver's set-up: the triangle's record for the fillers and its feature
// set, whose driver then walks the rows, cuts each into runs of at most 16 pixels with
// perspective-correct texture coordinates at the run ends and draws them.
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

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
    span_driver driver = span_table_get(span_table_index(depth != nullptr, colour_key != 0xFFFF,
                                                         fog_enabled(), specular, door, unlit,
                                                         filter));
    driver(g, dest, depth, clip, &p);
}
