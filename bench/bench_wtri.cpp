// bench_wtri.cpp -- the world triangle drawer on one core: a walled field of 2,048 floor
// triangles (half a unit a tile, the texture repeating every four units) seen from eye height,
// drawn frame after frame with caches, clipping and materials; once plain and once with the
// floor grassy. Run from the repository root.
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/wtri.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"

// Each run draws this many frames, and its frames per second are this count divided by the
// thread's processor seconds over the run.
constexpr int BENCH_FRAMES = 400;
// 32 tiles a side gives 1,024 quads, so 2,048 floor triangles; the far wall adds 32 quads, or 64
// triangles, for 2,112 in all.
constexpr int BENCH_TILES = 32;   // a side of the field

// These vectors are parallel: entry i of the positions, UVs, normals, caches and sun values
// belongs to vertex i. The triangles and their materials share one index per triangle. The world
// points straight into their storage, so none may grow after bench_build.
static std::vector<vec4> bench_positions;
static std::vector<vec2> bench_uv;
static std::vector<vec3> bench_normals;
static std::vector<world_triangle> bench_triangles;
static std::vector<int16_t> bench_materials;
static std::vector<int32_t> bench_sun;
static std::vector<world_vertex_cache> bench_cache;
// Two 64x64 textures of palette indexes, hung in albedo slots 0 and 1 by main.
static uint8_t bench_textures[2][64 * 64];

static double bench_now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Converts units to 16.16 fixed point, gives the normal straight up, and returns the new vertex's
// index. Every call appends, so no vertex is shared between tiles.
static uint32_t bench_vertex(double x, double y, double z, double u, double v)
{
    bench_positions.push_back(vec4{(int32_t)(x * 65536), (int32_t)(y * 65536), (int32_t)(z * 65536), FX_ONE});
    bench_uv.push_back(vec2{(int32_t)(u * 65536), (int32_t)(v * 65536)});
    bench_normals.push_back(vec3{0, FX_ONE, 0});
    return (uint32_t)bench_positions.size() - 1;
}

// Splits the quad into (a, c, b) and (b, c, d) and pushes one material per triangle, so the
// materials stay parallel to the triangles.
static void bench_quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, int16_t material)
{
    bench_triangles.push_back(world_triangle{{a, c, b}});
    bench_triangles.push_back(world_triangle{{b, c, d}});
    bench_materials.push_back(material);
    bench_materials.push_back(material);
}

static void bench_build(world_compiled* w)
{
    // UVs are the position times 0.25, so they advance by one over four units.
    const double tile = 0.5, repeat = 0.25;
    for (int z = 0; z < BENCH_TILES; z++)
        for (int x = 0; x < BENCH_TILES; x++) {
            // x runs from -16 to 15 tiles, so x0 runs from -8.0 to 7.5. z0 runs from -1.0 to 14.5,
            // so the field starts one unit behind the eye at z 0 and ends at 15.0.
            double x0 = (x - BENCH_TILES / 2) * tile, z0 = (z - 2) * tile;
            uint32_t a = bench_vertex(x0, 0, z0, x0 * repeat, z0 * repeat);
            uint32_t b = bench_vertex(x0 + tile, 0, z0, (x0 + tile) * repeat, z0 * repeat);
            uint32_t c = bench_vertex(x0, 0, z0 + tile, x0 * repeat, (z0 + tile) * repeat);
            uint32_t d = bench_vertex(x0 + tile, 0, z0 + tile, (x0 + tile) * repeat, (z0 + tile) * repeat);
            bench_quad(a, b, c, d, 5);
        }
    // A far wall across the field.
    double far = (BENCH_TILES - 2) * tile;
    // The wall stands at z 15.0, the field's far edge, and is 2 units tall. Its u is the x
    // position and its v runs from 2 at the foot to 0 at the top.
    for (int x = 0; x < BENCH_TILES; x++) {
        double x0 = (x - BENCH_TILES / 2) * tile;
        uint32_t a = bench_vertex(x0, 0, far, x0, 2), b = bench_vertex(x0 + tile, 0, far, x0 + tile, 2);
        uint32_t c = bench_vertex(x0, 2, far, x0, 0), d = bench_vertex(x0 + tile, 2, far, x0 + tile, 0);
        // The top corners are passed as the first pair and the wall uses material 6.
        bench_quad(c, d, a, b, 6);
    }
    size_t n = bench_positions.size();
    w->vertex_count = (uint32_t)n;
    w->positions = bench_positions.data();
    w->uv[0] = bench_uv.data();
    w->triangle_count = (uint32_t)bench_triangles.size();
    w->triangles = bench_triangles.data();
    w->triangle_materials = bench_materials.data();
    w->vertex_normals = bench_normals.data();
    // Each vertex cache is cleared before the first frame.
    bench_cache.assign(n, world_vertex_cache{});
    for (world_vertex_cache& c : bench_cache)
        world_vertex_cache_clear(&c);
    w->vertex_cache = bench_cache.data();
    // Every vertex gets the same sun value.
    bench_sun.assign(n, 20);
    w->vertex_sun_light = bench_sun.data();
}

// Frames per second; triangles drawn and blades per frame through the outputs.
static double bench_run(world_compiled* w, engine_camera* camera, clip_span_buffer* clip,
                        double* drawn, double* blades)
{
    uint8_t* frame = vga_back_buffer();
    // The counters are reset once before the loop, so the totals cover this run's 400 frames only.
    world_tris_reset_stats();
    double start = bench_now();
    for (int f = 0; f < BENCH_FRAMES; f++) {
        engine_timer()->frames++;
        // A slow sideways sway so that every frame transforms afresh.
        vec3 eye = {(f % 40 - 20) * FX_ONE / 64, FX_ONE * 17 / 10, 0};
        // With f % 40 the eye's x steps from -20/64 to 19/64 of a unit, at 1.7 units high. The
        // angles are zero every frame.
        vec3 angles = {0, 0, 0};
        camera_init(camera, &eye, &angles, 0);
        // Colour and depth are cleared each frame, so no triangle is hidden by the previous
        // frame's depth.
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        // Each triangle takes its own call, with no lights.
        for (uint32_t t = 0; t < w->triangle_count; t++)
            world_draw_tris(w, t, camera, &frame, 0, nullptr, clip);
    }
    double seconds = bench_now() - start;
    world_tri_stats s = world_tris_stats();
    *drawn = (double)s.drawn / BENCH_FRAMES;
    *blades = (double)s.blades / BENCH_FRAMES;
    return BENCH_FRAMES / seconds;
}

int main()
{
    pc_reset();
    dpmi_reset();
    vga_init_modex();
    // A palette found under the relative path is the only check that the bench runs from the
    // repository root.
    if (!pal_load_file("ASSTS\\PAL\\DERIDO.PAL")) {
        fprintf(stderr, "bench_wtri: run from the repository root (palette not found)\n");
        return 1;
    }
    fx_init_trig_tables();
    span_table_build();
    tod_set_enabled(0);
    for (int k = 0; k < 2; k++) {
        // Texture 0 holds indexes 40..46 and texture 1 holds 230..238. For example, i = 3 gives 40
        // + 15 % 7 = 41 and 230 + 21 % 9 = 233.
        for (int i = 0; i < 64 * 64; i++)
            bench_textures[k][i] = (uint8_t)(k ? 230 + (i * 7 % 9) : 40 + (i * 5 % 7));
        tex_slot* s = &tex_pool(TEX_ALBEDO)[k];
        s->width = s->height = 64;
        s->pixels = bench_textures[k];
    }
    // Material 5 (the floor) shows texture 0 and material 6 (the wall) shows texture 1.
    for (int slot = 5; slot <= 6; slot++) {
        mat_slot_reset(slot);
        mat_set_name(slot, "bench");
        mat_get(slot)->texture = (uint16_t)(slot - 5);
    }
    static world_compiled world;
    bench_build(&world);
    engine_camera camera;
    clip_span_buffer clip;
    // The whole 320x240 screen in 16.16 fixed point.
    clip_rect full = {0, 0, 320 << 16, 240 << 16};
    clipspan_fill_rect(&full, &clip);

    printf("world triangles: %u a frame, %d frames each\n", world.triangle_count, BENCH_FRAMES);
    const struct {
        const char* name;
        uint16_t flags;
    } runs[] = {{"plain", 0}, {"grassy", MAT_TERRAIN | MAT_GRASS}};
    for (const auto& r : runs) {
        // Only the floor's flags change, so the wall is drawn plain in both runs.
        mat_get(5)->flags = r.flags;
        // Called after each flag change and before the run draws with the new flags.
        world_tris_forget_material();
        double drawn = 0, blades = 0;
        double fps = bench_run(&world, &camera, &clip, &drawn, &blades);
        printf("%-7s %8.1f frames/s  %7.1f us/frame  %6.0f triangles drawn  %7.0f blades\n",
               r.name, fps, 1e6 / fps, drawn, blades);
    }
    // There is no target here, so the exit code is always 0.
    return 0;
}
