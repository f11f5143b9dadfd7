// bench_worldrender.cpp -- the world draw's frame rate at 320x240 on one core: a fixed camera
// path through the large sample world, with the triangles drawn and the cost of each pass, the
// compiled world drawn once by the octree walk and once by the threaded code: triangles handed
// to the triangle drawer, those it rasterised, those the stored depth already hid and those
// it dropped (facing away or off screen), and the terrain grass blades. Run from the
// repository root after writing the world:
//   ./build/worldgen3d --large samples/WORLDS/LARGE.ZWR && ./build/bench_worldrender
// Exits 1 when the whole frame stays below 35 frames per second: with a blade on every near grid
// point (about 809,000 a frame along this path) it ran at 41-59 on one core at load averages up
// to 9 (56-59 at best) and at 38-44 near a load of 20, while a draw twice as slow misses the
// target. With --checksum it also prints
// one checksum of every frame's pixels and depth, so that a faster drawer can be shown to draw
// the same frames.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "bench/bench_quiet.h"
#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/render3d/effects/billboard.h"
#include "engine/render3d/effects/fogvol.h"
#include "engine/render3d/effects/transvol.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_draw.h"
#include "engine/render3d/world/draw.h"
#include "engine/render3d/world/render.h"
#include "engine/render3d/world/spawn.h"
#include "engine/render3d/world/worldfile.h"
#include "engine/render3d/world/wtri.h"
#include "tests/support/frame_hash.h"
#include "tools/scene3d.h"

constexpr int BENCH_FRAMES = 480;
constexpr double BENCH_TARGET_FPS = 35.0;
static const char* BENCH_WORLD = "WORLDS\\LARGE.ZWR";

enum { STAGE_CLEAR, STAGE_SKY, STAGE_WORLD, STAGE_MESHES, STAGE_FOLIAGE, STAGE_ENTITIES,
       STAGE_SPRITES, STAGE_PARTICLES, STAGE_VOLUMES, STAGES };
static const char* bench_stage_names[STAGES] = {"clear", "sky", "world", "animated meshes",
                                                "foliage", "entities", "sprites", "particles",
                                                "liquid and fog"};

struct bench_result {
    double fps;
    double stage_us[STAGES];
    double triangles, brushes, nodes;   // a frame, on average
    double rasterised, hidden, culled, blades;
};

// The thread's own processor time: the figure of one core however busy the machine is.
static double bench_now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Frame f of the path: a loop around the middle of the world at walking height, looking a
// little ahead of the direction of flight and down at the ground.
static void bench_place(engine_camera* camera, int f)
{
    double a = 2 * M_PI * f / BENCH_FRAMES;
    double r = 30.0 + 8.0 * sin(3 * a);
    vec3 eye = {(int32_t)(r * sin(a) * FX_ONE), (int32_t)((3.0 + 1.5 * sin(2 * a)) * FX_ONE),
                (int32_t)(r * cos(a) * FX_ONE)};
    double yaw = fmod(a + M_PI / 2 + 0.4, 2 * M_PI);
    vec3 angles = {(int32_t)(0.12 * FX_ONE), (int32_t)(yaw * FX_ONE), 0};
    camera_init(camera, &eye, &angles, 0);
}

// The world draw's passes one by one, timed; code 1 draws the compiled world through the
// threaded code instead of the octree walk.
static void bench_frame(scene3d* s, int code, double* stage_us)
{
    scene_block* scene = scene_get();
    render_target* target = &s->target;
    uint8_t* dest = target->pixels;
    const engine_camera* camera = &s->camera;
    static scene_light lights[WORLD_FRAME_LIGHTS];
    double t[STAGES + 1];
    t[0] = bench_now();
    vga_clear(0, 320 * 240);
    vga_clear_depth();
    int count = world_frame_lights(scene, lights);
    t[1] = bench_now();
    sky_draw_gradient(dest, camera, &s->clip);
    sky_draw_stars(dest, camera, &s->clip);
    sky_draw_sun_moon(dest, camera, &s->clip);
    sky_draw_layers(dest, camera, &s->clip);
    t[2] = bench_now();
    if (code)
        world_dtc_run(world_compiled_get(), camera, target, count, lights, &s->clip);
    else
        world_render(world_compiled_get(), camera, target, count, lights, &s->clip);
    t[3] = bench_now();
    for (int i = 0; i < scene_used(scene->mesh_count, SCENE_MAX_MESHES); i++) {
        scene_mesh_instance* m = &scene->meshes[i];
        if (m->loaded && m->mesh.zan_count) {
            vec3 at = {m->position.x, m->position.y, m->position.z};
            trimesh_draw(&m->mesh, camera, target, &at, count, lights, nullptr, &s->clip);
        }
    }
    t[4] = bench_now();
    foliage_draw(camera, target, count, lights, &s->clip);
    t[5] = bench_now();
    if (scene->entity_count >= 0)
        ent_draw_all(camera, target, count, lights, &s->clip);
    t[6] = bench_now();
    if (scene->sprite_count > 0)
        sprite3d_draw_batch(dest, camera, scene_used(scene->sprite_count, SCENE_MAX_SPRITES),
                            scene->sprites, count, lights, &s->clip);
    t[7] = bench_now();
    particles_draw(dest, camera, count, lights, &s->viewport);
    t[8] = bench_now();
    clip_rect view = {0, 0, 319 * FX_ONE, 239 * FX_ONE};
    if (scene->liquid_volume_count > 0)
        transvol_render(scene, camera, target, &view);
    if (scene->fog_volume_count > 0)
        fogvol_render(scene, camera, target, &view);
    t[9] = bench_now();
    for (int k = 0; k < STAGES; k++)
        stage_us[k] += (t[k + 1] - t[k]) * 1e6;
}

static bench_result bench_run(scene3d* s, int code)
{
    bench_result r = {};
    world_render_stats sum = {};
    world_tri_stats drawn = {};
    double start = bench_now();
    for (int f = 0; f < BENCH_FRAMES; f++) {
        bench_place(&s->camera, f);
        engine_timer()->frames++;
        world_render_stats_reset();
        world_tris_reset_stats();
        bench_frame(s, code, r.stage_us);
        world_render_stats st = world_render_stats_get();
        sum.nodes += st.nodes;
        sum.brushes += st.brushes;
        sum.triangles += st.triangles;
        world_tri_stats ts = world_tris_stats();
        drawn.drawn += ts.drawn;
        drawn.culled += ts.culled;
        drawn.hidden += ts.hidden;
        drawn.blades += ts.blades;
    }
    r.fps = BENCH_FRAMES / (bench_now() - start);
    for (double& us : r.stage_us)
        us /= BENCH_FRAMES;
    r.triangles = (double)sum.triangles / BENCH_FRAMES;
    r.brushes = (double)sum.brushes / BENCH_FRAMES;
    r.nodes = (double)sum.nodes / BENCH_FRAMES;
    r.rasterised = (double)drawn.drawn / BENCH_FRAMES;
    r.culled = (double)drawn.culled / BENCH_FRAMES;
    r.hidden = (double)drawn.hidden / BENCH_FRAMES;
    r.blades = (double)drawn.blades / BENCH_FRAMES;
    return r;
}

// The whole frame through world_draw itself, for the headline figure; with checksum, each
// frame's pixels and depth are folded into it (a separate, untimed pass).
static double bench_world_draw(scene3d* s, uint32_t* checksum)
{
    double start = bench_now();
    for (int f = 0; f < BENCH_FRAMES; f++) {
        bench_place(&s->camera, f);
        engine_timer()->frames++;
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        world_draw(&s->camera, &s->target, nullptr);
        if (checksum)
            *checksum = test_frame_depth_hash(s->target.pixels, *checksum);
    }
    return BENCH_FRAMES / (bench_now() - start);
}

int main(int argc, char** argv)
{
    int checksum = argc > 1 && strcmp(argv[1], "--checksum") == 0;
    char root[4096];
    if (!getcwd(root, sizeof root))
        return 1;
    static scene3d scene;
    int quiet = bench_quiet_begin();
    int ok = scene3d_load(&scene, root);
    foliage_init();
    ok = ok && world_load(BENCH_WORLD);
    if (ok)
        world_spawn_entities();
    bench_quiet_end(quiet);
    if (!ok) {
        fprintf(stderr, "bench_worldrender: %s did not load (write it with worldgen3d --large)\n",
                BENCH_WORLD);
        return 1;
    }
    tod_set_enabled(1);
    tod_set_paused(1);
    tod_set_hms(14, 0, 0);
    world_compiled* w = world_compiled_get();
    quiet = bench_quiet_begin();
    bench_run(&scene, 0);   // warm the caches and relight once
    bench_result walk = bench_run(&scene, 0);
    bench_result code = bench_run(&scene, 1);
    double whole = bench_world_draw(&scene, nullptr);
    uint32_t sum = TEST_FNV_BASIS;
    if (checksum)
        bench_world_draw(&scene, &sum);
    bench_quiet_end(quiet);

    printf("world: %u triangles, %u brushes, %u nodes, %u code bytes; %d frames of a fixed path\n",
           w->triangle_count, (unsigned)w->brush_count, w->node_count, w->dtc_size, BENCH_FRAMES);
    printf("world_draw: %.0f frames per second (target %.0f on one core)\n", whole,
           BENCH_TARGET_FPS);
    printf("%-16s %14s %14s\n", "", "octree walk", "threaded code");
    printf("%-16s %14.0f %14.0f\n", "frames/s", walk.fps, code.fps);
    printf("%-16s %14.0f %14.0f\n", "triangles/frame", walk.triangles, code.triangles);
    printf("%-16s %14.0f %14.0f\n", "  rasterised", walk.rasterised, code.rasterised);
    printf("%-16s %14.0f %14.0f\n", "  hidden", walk.hidden, code.hidden);
    printf("%-16s %14.0f %14.0f\n", "  back or out", walk.culled, code.culled);
    printf("%-16s %14.0f %14.0f\n", "grass blades", walk.blades, code.blades);
    printf("%-16s %14.0f %14.0f\n", "brushes/frame", walk.brushes, code.brushes);
    printf("%-16s %14.0f %14s\n", "nodes/frame", walk.nodes, "-");
    for (int k = 0; k < STAGES; k++)
        printf("%-16s %11.1f us %11.1f us\n", bench_stage_names[k], walk.stage_us[k],
               code.stage_us[k]);
    if (checksum)
        printf("frames checksum: %08x\n", (unsigned)sum);
    return whole >= BENCH_TARGET_FPS ? 0 : 1;
}
