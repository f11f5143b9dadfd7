// billboard.cpp -- world billboards: each of a batch is projected, sized by its depth, lit and
// fogged once into a queue entry, then the queue is drawn row by row inside the clip spans,
// depth-tested, opaque or screen-door translucent.
#include "engine/render3d/effects/billboard.h"

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "engine/video/vga.h"

// Draws a batch of camera-facing sprites in two passes over a file-level queue of BILLBOARD_QUEUE
// entries. sprite3d_draw_batch first runs billboard_prepare on each sprite, which rejects unusable
// or hidden ones and stores the screen rectangle, texel steps, depth, colour key, light and fog.
// Only after that does billboard_draw_entry draw every entry in queue order. Each batch overwrites
// the queue, and once the queue is full the remaining sprites are dropped.
constexpr int BILLBOARD_QUEUE = 512;

struct billboard_entry {
    int32_t x0, y0, x1, y1;    // screen rectangle, x1 and y1 exclusive
    int32_t u_step, v_step;    // 16.16 texels per pixel
    const uint8_t* pixels;
    int32_t tex_width, tex_height;
    int32_t inv_depth;         // 16.16
    // -1 never equals a texel byte, so nothing is keyed out.
    int32_t key;               // -1 none
    uint8_t alpha;
    int32_t level;             // 0..31
    int32_t fog;               // 0..31
};

static billboard_entry billboard_queue[BILLBOARD_QUEUE];

// Queues one billboard; 0 when it is skipped.
static int billboard_prepare(const engine_camera* camera, const scene_sprite* sprite, int base,
                             int light_count, scene_light* lights, billboard_entry* e)
{
    const material* m = mat_get(sprite->material);
    if (!m || !m->name || m->texture >= TEX_POOL_SLOTS)
        return 0;
    const tex_slot* tex = tex_pool_slot(TEX_ALBEDO, m->texture);
    if (!tex || tex->width <= 0 || tex->height <= 0)
        return 0;
    vec4 world = {sprite->position.x, sprite->position.y, sprite->position.z, FX_ONE};
    vec4 view;
    camera_to_view(camera, &world, &view);
    // View depth must be past the near plane and positive, which also keeps the divisions by
    // view.z positive.
    if (view.z < camera->near || view.z <= 0)
        return 0;
    vec2 centre;
    camera_project(camera, &view, &centre);
    // k is the screen scale at this depth: a focal of 2.0 at depth 4.0 gives 32768, which is 0.5.
    int64_t k = fx_div(camera->focal, view.z);
    // A billboard right in front of the camera can be wider than 32 bits of 16.16 allow.
    int64_t w = ((int64_t)sprite->width * k) >> 16, h = ((int64_t)sprite->height * k) >> 16;
    w = w > 0x7FFFFFFF ? 0x7FFFFFFF : w;
    h = h > 0x7FFFFFFF ? 0x7FFFFFFF : h;
    if ((w >> 16) <= 0 || (h >> 16) <= 0)
        return 0;
    int32_t pw = (int32_t)(w >> 16), ph = (int32_t)(h >> 16);
    // w >> 17 is half of the whole-pixel width. A width of 3.0 gives pw = 3 and covers pixels from
    // one left of the centre to one right of it.
    e->x0 = (centre.x >> 16) - (int32_t)(w >> 17);
    e->y0 = (centre.y >> 16) - (int32_t)(h >> 17);
    e->x1 = e->x0 + pw;
    e->y1 = e->y0 + ph;
    // Texels per pixel: a texture 64 wide over 3 pixels gives 1398101, about 21.33.
    e->u_step = (int32_t)(((int64_t)tex->width << 16) / pw);
    e->v_step = (int32_t)(((int64_t)tex->height << 16) / ph);
    e->pixels = tex->pixels;
    e->tex_width = tex->width;
    e->tex_height = tex->height;
    e->inv_depth = fx_div(FX_ONE, view.z);
    e->key = m->color_key >= 0 ? m->color_key : -1;
    e->alpha = m->alpha;
    e->level = light_list_level(base, &world, light_count, lights);
    // Light is sampled once at the world position and fog once at the depth, so every pixel of the
    // billboard gets the same shade.
    e->fog = fog_level(view.z);
    return 1;
}

static void billboard_draw_entry(uint8_t* dest, uint16_t* zbuf, const billboard_entry* e,
                                 const clip_span_buffer* clip)
{
    const pal_tables* pal = pal_get();
    const uint8_t* shade = pal->shade_tables[0][e->level];
    const uint8_t* fog = e->fog > 0 ? pal->pal_dark_ramp[e->fog] : nullptr;
    const uint8_t(*door)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    // Translucency works as a screen door. Alpha 0..255 becomes a threshold of 0..63, and a pixel
    // is skipped where the 4×4 dither entry for its row and column reaches that threshold; alpha
    // 255 turns the test off.
    int door_level = e->alpha >> 2;
    int translucent = e->alpha != 255;
    // Depth values are inverse depth >> 5, where larger means nearer. 0x1FFFE0 >> 5 is 0xFFFF, so
    // anything nearer than that saturates; depth 4.0 gives 16384 >> 5 = 512.
    uint16_t d = e->inv_depth > 0x1FFFE0 ? 0xFFFF : (uint16_t)(e->inv_depth >> 5);
    int32_t umask = e->tex_width - 1, vmask = e->tex_height - 1;
    int top = clip->top > 0 ? clip->top : 0;
    top = top > e->y0 ? top : e->y0;
    int bottom = clip->bottom < vga_height() ? clip->bottom : vga_height();
    bottom = bottom < e->y1 ? bottom : e->y1;
    for (int r = top; r < bottom; r++) {
        int left = clip->left[r] >> 16, right = clip->right[r] >> 16;
        left = left > e->x0 ? left : e->x0;
        left = left > 0 ? left : 0;
        right = right < e->x1 ? right : e->x1;
        right = right < VGA_WIDTH ? right : VGA_WIDTH;
        if (right <= left)
            continue;
        const uint8_t* texels =
            e->pixels + ((((int64_t)(r - e->y0) * e->v_step) >> 16) & vmask) * e->tex_width;
        // Only the low 32 bits are kept: the masked whole part needs no more.
        uint32_t u = (uint32_t)((int64_t)(left - e->x0) * e->u_step);
        uint8_t* row = dest + r * VGA_WIDTH;
        uint16_t* zrow = zbuf ? zbuf + r * VGA_WIDTH : nullptr;
        for (int x = left; x < right; x++, u += (uint32_t)e->u_step) {
            if (translucent && door[r & 3][x & 3] >= door_level)
                continue;
            uint8_t t = texels[(u >> 16) & umask];
            if (t == e->key)
                continue;
            uint8_t c = shade[t];
            if (fog)
                c = fog[c];
            if (zrow) {
                // The nearer pixel wins. Depth is written only for pixels actually drawn, so keyed
                // or dithered-out pixels never hide what lies behind them.
                if (zrow[x] >= d)
                    continue;
                zrow[x] = d;
            }
            row[x] = c;
        }
    }
}

void sprite3d_draw_batch(uint8_t* dest, const engine_camera* camera, int count,
                         const scene_sprite* sprites, int light_count, scene_light* lights,
                         const clip_span_buffer* clip)
{
    if (!dest || !camera || !sprites || !clip || count <= 0)
        return;
    int base = light_sky_base_level();
    int queued = 0;
    // billboard_prepare returns 0 for a skipped sprite, so the next sprite reuses its slot.
    for (int i = 0; i < count && queued < BILLBOARD_QUEUE; i++)
        queued += billboard_prepare(camera, &sprites[i], base, light_count, lights,
                                    &billboard_queue[queued]);
    // With no depth buffer the depth test is skipped, and later entries paint over earlier ones.
    uint16_t* zbuf = vga_depth_buffer();
    for (int i = 0; i < queued; i++)
        billboard_draw_entry(dest, zbuf, &billboard_queue[i], clip);
}
