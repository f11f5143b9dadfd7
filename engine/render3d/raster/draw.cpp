// draw.cpp -- the triangle draw entry points: set-up, then the fast path or the span driver;
// and the wire outline of a world-space triangle.
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "engine/video/camera.h"
#include "engine/video/draw2d.h"

void tri_draw_nm(uint8_t* dest, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
                 const uint8_t* texels, const uint8_t* specmap, const span_surface* surface,
                 int32_t tex_size, int32_t tex_shift, const clip_span_buffer* clip,
                 int32_t colour_key, int32_t alpha, int32_t unlit, int32_t filter)
{
    if (!dest || !a || !b || !c || !texels || !clip)
        return;
    if (colour_key < 0)
        colour_key = 0xFFFF;
    if (surface && engine_nojit())
        surface = nullptr;
    // The fast path keeps v shifted by the row stride in 32 bits, which holds textures up to
    // 256 texels a side; larger ones take the span driver so that no row is lost.
    int fast = alpha > 254 && colour_key == 0xFFFF && !specmap && !unlit && !filter && !surface &&
               (uint32_t)tex_shift <= TRI_FAST_MAX_SHIFT;
    // Meshes hand over triangles beside the screen whole (a quarter of the foliage's); the world
    // has cut its own at the screen's sides already. A triangle on no row the clip buffer lets
    // it draw is dropped here for the span driver; the fast path's set-up drops most such at
    // once and its walk finds no row in the rest, which costs less than asking every triangle.
    if (!fast && (!tri_any_row(a->y, b->y, c->y, clip) || tri_beside_screen(a, b, c)))
        return;
    int32_t top = (int32_t)((uint32_t)clip->top << 16);
    int32_t bottom = (int32_t)((uint32_t)clip->bottom << 16);
    // Each path's set-up carries only the interpolants it reads.
    tri_gradients g;
    if (fast) {
        if (tri_setup_of<TRI_ATTR_FAST>(&g, a, b, c, tex_size, tex_shift, top, bottom))
            tri_fill_fast(&g, dest, texels, clip);
    } else if (specmap ? tri_setup_of<TRI_ATTR_SPANS>(&g, a, b, c, tex_size, tex_shift, top, bottom)
                       : tri_setup_of<TRI_ATTR_SPANS_UNMAPPED>(&g, a, b, c, tex_size, tex_shift,
                                                               top, bottom)) {
        tri_fill_spans(&g, dest, texels, specmap, surface, clip, colour_key, alpha, unlit, filter);
    }
}

void tri_draw(uint8_t* dest, const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
              const uint8_t* texels, const uint8_t* specmap, int32_t tex_size, int32_t tex_shift,
              const clip_span_buffer* clip, int32_t colour_key, int32_t alpha, int32_t unlit,
              int32_t filter)
{
    tri_draw_nm(dest, a, b, c, texels, specmap, nullptr, tex_size, tex_shift, clip, colour_key,
                alpha, unlit, filter);
}

void tri_draw_wire(uint8_t* dest, const vec4* p0, const vec4* p1, const vec4* p2,
                   const engine_camera* camera, uint8_t colour)
{
    if (!dest || !p0 || !p1 || !p2 || !camera)
        return;
    int64_t e1x = (p1->x - (int64_t)p0->x) >> 8, e1y = (p1->y - (int64_t)p0->y) >> 8, e1z = (p1->z - (int64_t)p0->z) >> 8;
    int64_t e2x = (p2->x - (int64_t)p0->x) >> 8, e2y = (p2->y - (int64_t)p0->y) >> 8, e2z = (p2->z - (int64_t)p0->z) >> 8;
    int64_t nx = ((int64_t)e1y * e2z - (int64_t)e2y * e1z) >> 8;
    int64_t ny = ((int64_t)e1z * e2x - (int64_t)e2z * e1x) >> 8;
    int64_t nz = ((int64_t)e1x * e2y - (int64_t)e1y * e2x) >> 8;
    int64_t dx = ((int64_t)p0->x - camera->position.x) >> 8;
    int64_t dy = ((int64_t)p0->y - camera->position.y) >> 8;
    int64_t dz = ((int64_t)p0->z - camera->position.z) >> 8;
    if (nx * dx + ny * dy + nz * dz >= 0)
        return;
    vec4 view[3];
    camera_to_view(camera, p0, &view[0]);
    camera_to_view(camera, p1, &view[1]);
    camera_to_view(camera, p2, &view[2]);
    int32_t near = camera->near;
    for (int e = 0; e < 3; e++) {
        vec4 q = view[e];
        vec4 r = view[(e + 1) % 3];
        if (q.z < near && r.z < near)
            continue;
        if (q.z < near || r.z < near) {
            vec4* cut = q.z < near ? &q : &r;
            int32_t t = fx_sdiv(near - q.z, r.z - q.z);
            cut->x = q.x + tri_mul((int64_t)r.x - q.x, t);
            cut->y = q.y + tri_mul((int64_t)r.y - q.y, t);
            cut->w = q.w + tri_mul((int64_t)r.w - q.w, t);
            cut->z = near;
        }
        vec2 s0, s1;
        if (!camera_project(camera, &q, &s0) || !camera_project(camera, &r, &s1))
            continue;
        draw_line_clipped(dest, s0.x >> 16, s0.y >> 16, s1.x >> 16, s1.y >> 16, colour);
    }
}
