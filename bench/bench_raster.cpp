// bench_raster.cpp -- the 3-D renderer's frame rate at 320x240 on one core: the sample scene
// (grass floor, rows of the sample meshes, lit by two lights and fogged, world sprites,
// particles and the layered sky) drawn again and again, with the cost of each stage, once
// with the specialised span loops and once with the plain ones. Run from the repository root.
#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "engine/core/engine.h"
#include "tools/scene3d.h"

constexpr int BENCH_FRAMES = 600;
constexpr int BENCH_ROWS = 12;   // rows of sample meshes: about 2,700 triangles a frame

enum { STAGE_CLEAR, STAGE_SKY, STAGE_MESHES, STAGE_SPRITES, STAGE_PARTICLES, STAGES };
static const char* bench_stage_names[STAGES] = {"clear", "sky", "meshes", "sprites", "particles"};

// The thread's own processor time: the figure of one core however busy the machine is.
static double bench_now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// Frames per second of the whole frame; per-stage microseconds a frame through stage_us.
static double bench_run(scene3d* s, double* stage_us)
{
    for (int k = 0; k < STAGES; k++)
        stage_us[k] = 0;
    uint8_t* dest = s->target.pixels;
    double start = bench_now();
    for (int f = 0; f < BENCH_FRAMES; f++) {
        double t0 = bench_now();
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        double t1 = bench_now();
        fog_reset();
        scene3d_draw_sky(s);
        double t2 = bench_now();
        fog_set_range(2 * FX_ONE, 24 * FX_ONE);
        scene3d_draw_meshes(s, BENCH_ROWS);
        double t3 = bench_now();
        scene3d_draw_sprites(s);
        double t4 = bench_now();
        scene3d_particles(FX_ONE / 60);
        particles_draw(dest, &s->camera, SCENE3D_LIGHTS, s->lights, &s->viewport);
        double t5 = bench_now();
        stage_us[STAGE_CLEAR] += t1 - t0;
        stage_us[STAGE_SKY] += t2 - t1;
        stage_us[STAGE_MESHES] += t3 - t2;
        stage_us[STAGE_SPRITES] += t4 - t3;
        stage_us[STAGE_PARTICLES] += t5 - t4;
    }
    double seconds = bench_now() - start;
    for (int k = 0; k < STAGES; k++)
        stage_us[k] = stage_us[k] * 1e6 / BENCH_FRAMES;
    return BENCH_FRAMES / seconds;
}

int main()
{
    char root[4096];
    if (!getcwd(root, sizeof root))
        return 1;
    static scene3d scene;
    if (!scene3d_load(&scene, root)) {
        fprintf(stderr, "bench_raster: the sample assets under samples/ did not load\n");
        return 1;
    }
    tod_set_enabled(1);
    tod_set_paused(1);
    tod_set_hms(17, 0, 0);
    double us[2][STAGES];
    double fps[2];
    for (int plain = 0; plain < 2; plain++) {
        engine_set_nojit(plain);
        bench_run(&scene, us[plain]);   // warm the caches
        fps[plain] = bench_run(&scene, us[plain]);
    }
    engine_set_nojit(0);
    printf("bench_raster: 320x240, %d triangles submitted a frame, %d frames a run, "
           "processor time of one thread\n",
           scene.triangles, BENCH_FRAMES);
    printf("%-12s %14s %14s\n", "", "patched loops", "plain loops");
    printf("%-12s %14.0f %14.0f\n", "FPS", fps[0], fps[1]);
    for (int k = 0; k < STAGES; k++)
        printf("%-12s %11.1f us %11.1f us\n", bench_stage_names[k], us[0][k], us[1][k]);
    printf("target 1000 FPS: %s\n", fps[0] >= 1000 && fps[1] >= 1000 ? "met" : "NOT met");
    return 0;
}
