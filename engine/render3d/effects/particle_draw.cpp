// particle_draw.cpp -- particle drawing: those with a material go to the billboard batch;
// the rest are projected once, lit, fogged, coloured by age and plotted as points or short
// streaks into four lists by column residue, each point depth-tested.
#include "engine/render3d/effects/particle_draw.h"

#include "engine/math/fixed.h"
#include "engine/render3d/effects/billboard.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/particles.h"
#include "engine/video/vga.h"

// Each of the four lists holds at most 512 points; a point that finds its list full is dropped
// without notice, so a dense column residue loses points first.
constexpr int PARTICLE_LIST = 512;       // points per column residue
constexpr int PARTICLE_STREAK_MAX = 8;   // steps of the longest streak

struct particle_point {
    int16_t x, y;
    int32_t depth;    // 16.16 inverse depth, 0 when not in front
    uint8_t colour;
};

// Points are grouped by x & 3, so list k holds only pixels whose column is k mod 4; the counts are
// reset at the start of each particles_draw call.
static particle_point particle_points[4][PARTICLE_LIST];
static int particle_point_count[4];
static scene_sprite particle_billboards[PARTICLE_SLOTS];
static clip_span_buffer particle_clip;

static void particle_plot_add(int x, int y, int32_t depth, uint8_t colour)
{
    int list = x & 3;
    if (particle_point_count[list] >= PARTICLE_LIST)
        return;
    particle_points[list][particle_point_count[list]++] = {(int16_t)x, (int16_t)y, depth, colour};
}

// Palette index of a particle's colour before shading.
static int particle_colour_index(const particle* p)
{
    // For kind 3 the index follows the age fraction q, about 256 times age over lifetime. For
    // example, lifetime 0x10000 gives life 256, and age 0x8000 gives q 128, so the index is 14. A
    // lifetime of 0 returns colour_start, and a lifetime below 256 returns 15.
    if (p->kind == 3) {
        if (p->lifetime <= 0)
            return p->colour_start;
        int32_t life = p->lifetime >> 8;
        if (life == 0)
            return 15;
        int32_t q = (p->age & ~0xFF) / life;
        return q <= 55 ? 15 : q <= 139 ? 14 : q <= 204 ? 12 : 4;
    }
    // Other kinds except kind 5 move from colour_start toward colour_end by k/256. For example,
    // start 32, end 40 and k 128 give 32 + 8*128/256 = 36; the uint8_t cast wraps the result into
    // 0..255.
    int i = p->colour_start;
    if (p->kind != 5 && p->colour_end != p->colour_start && p->lifetime > 0 &&
        (p->lifetime >> 8) != 0) {
        int32_t k = (p->age & ~0xFF) / (p->lifetime >> 8);
        i = (uint8_t)(p->colour_start + ((p->colour_end - p->colour_start) * k) / 256);
    }
    return i;
}

void particles_draw(uint8_t* dest, const engine_camera* camera, int light_count,
                    scene_light* lights, const clip_rect* viewport)
{
    if (!dest || !camera || !viewport)
        return;
    // The sky level is computed once per call and shared by every particle.
    int base = light_sky_base_level();
    int left = viewport->left >> 16, top = viewport->top >> 16;
    int right = viewport->right >> 16, bottom = viewport->bottom >> 16;
    // The frame bounds whatever rectangle a caller gives.
    left = left < 0 ? 0 : left;
    top = top < 0 ? 0 : top;
    right = right > VGA_WIDTH ? VGA_WIDTH : right;
    bottom = bottom > vga_height() ? vga_height() : bottom;
    for (int i = 0; i < 4; i++)
        particle_point_count[i] = 0;
    int billboards = 0;
    const pal_tables* pal = pal_get();
    particle* pool = particles_get();
    for (int n = 0; n < PARTICLE_SLOTS; n++) {
        particle* p = &pool[n];
        if (!p->alive)
            continue;
        // Kinds 3, 4 and 5 are always plotted as points, even when they carry a sprite.
        int plotted = p->kind == 3 || p->kind == 4 || p->kind == 5;
        if (p->sprite >= 0 && !plotted) {
            // The default size is half a world unit. Kind 2 grows with its age fraction t (0..1):
            // t 0 gives 18350, and t 1 gives 18350 + 43909 = 62259.
            int32_t size = FX_ONE / 2;
            if (p->kind == 2 && p->lifetime > 0) {
                int32_t t = fx_clamp_b(fx_sdiv(p->age, p->lifetime), 0, FX_ONE);
                size = 18350 + (int32_t)(((int64_t)43909 * t) >> 16);
            }
            // At most one billboard is written per pool slot, so the array of PARTICLE_SLOTS
            // entries cannot be overrun.
            scene_sprite* b = &particle_billboards[billboards++];
            b->position = p->position;
            b->width = size;
            b->height = size;
            b->material = p->sprite;
            continue;
        }
        vec4 world = {p->position.x, p->position.y, p->position.z, FX_ONE};
        vec4 view;
        camera_to_view(camera, &world, &view);
        if (view.z < camera->near)
            continue;
        vec2 head;
        camera_project(camera, &view, &head);
        int hx = head.x >> 16, hy = head.y >> 16;
        if (hx < left || hx >= right || hy < top || hy >= bottom)
            continue;
        // Kind 3 takes level 0 and, below, skips the fog ramp as well.
        int level = p->kind == 3 ? 0 : light_list_level(base, &world, light_count, lights);
        int fog = fog_level(view.z);
        int index = particle_colour_index(p);
        uint8_t colour;
        if (p->kind == 3) {
            colour = pal->shade_tables[0][0][index & 0xFF];
        } else {
            int c = fog > 0 ? pal->pal_dark_ramp[fog][index & 0xFF] : index & 0xFF;
            colour = pal->shade_tables[0][level][c];
        }
        // This is the 16.16 inverse depth used by the depth test in the second pass.
        int32_t depth = view.z > 0 ? fx_div(FX_ONE, view.z) : 0;
        if (p->kind == 3 || p->kind == 4) {
            // The tail is the position less the velocity scaled by e/65536. The streak gets g+1
            // points, where g is the longer screen axis clamped to 1..8. When the tail is not in
            // front of the near plane, dx = dy = 0, so both points land on the head pixel.
            int32_t e = p->kind == 3 ? 1572 : 1310;
            vec4 tail = {world.x - (int32_t)(((int64_t)p->velocity.x * e) >> 16),
                         world.y - (int32_t)(((int64_t)p->velocity.y * e) >> 16),
                         world.z - (int32_t)(((int64_t)p->velocity.z * e) >> 16), FX_ONE};
            vec4 tail_view;
            camera_to_view(camera, &tail, &tail_view);
            int dx = 0, dy = 0, g = 1;
            if (tail_view.z >= camera->near) {
                vec2 t;
                camera_project(camera, &tail_view, &t);
                dx = (t.x >> 16) - hx;
                dy = (t.y >> 16) - hy;
                int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
                g = ax > ay ? ax : ay;
                g = g > PARTICLE_STREAK_MAX ? PARTICLE_STREAK_MAX : (g == 0 ? 1 : g);
            }
            for (int j = 0; j <= g; j++) {
                // Integer division truncates toward zero: dx 5, dy -2, g 5 give y offsets 0, 0, 0,
                // -1, -1, -2.
                int x = hx + j * dx / g, y = hy + j * dy / g;
                if (x >= left && x < right && y >= top && y < bottom)
                    particle_plot_add(x, y, depth, colour);
            }
        } else {
            particle_plot_add(hx, hy, depth, colour);
        }
    }
    // The depth is scaled to 16 bits by >>5, saturating at 0xFFFF above 2097120 (65535 * 32). A
    // point is drawn only where it is strictly nearer than the stored value, and it writes its own
    // value so that later points behind it are rejected. Without a depth buffer, points are drawn
    // in list order.
    uint16_t* zbuf = vga_depth_buffer();
    for (int list = 0; list < 4; list++)
        for (int i = 0; i < particle_point_count[list]; i++) {
            const particle_point* pt = &particle_points[list][i];
            int at = pt->y * VGA_WIDTH + pt->x;
            if (zbuf) {
                uint16_t d = (uint32_t)pt->depth > 2097120u ? 0xFFFF
                                                            : (uint16_t)((uint32_t)pt->depth >> 5);
                if (zbuf[at] >= d)
                    continue;
                zbuf[at] = d;
            }
            dest[at] = pt->colour;
        }
    // Billboards are drawn after the points, clipped to spans filled from the viewport rectangle.
    if (billboards > 0) {
        clipspan_fill_rect(viewport, &particle_clip);
        sprite3d_draw_batch(dest, camera, billboards, particle_billboards, light_count, lights,
                            &particle_clip);
    }
}
