// bench_vertexlight.cpp -- the cost of lighting one vertex, as the world and foliage draws call
// it at 14:00: terrain vertices with a baked sun term, mesh vertices lit by the sun's angle,
// vertices inside the reach of three point lights, and the same without the highlight taken;
// then the fixed-point root and divisions alone. Prints nanoseconds a call on one core.
#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/math/fixed.h"
#include "engine/math/vecmat.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"

// A power of two, so (i + 1) & (BENCH_VERTICES - 1) in bench_scalar wraps to the first vertex.
constexpr int BENCH_VERTICES = 4096;
constexpr int BENCH_ROUNDS = 400;

static vec3 bench_points[BENCH_VERTICES];
static vec3 bench_normals[BENCH_VERTICES];
static int32_t bench_values[BENCH_VERTICES];
// The sums are stored here, in a volatile, so the timed loops' results are always used.
static volatile int32_t bench_sink;

// Processor time of this thread, as in the other benches, so load on the machine does not add to
// the figures.
static double bench_now()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

static uint32_t bench_seed = 12345;
// Linear congruential step; (seed >> 8) % (hi - lo + 1) + lo is inclusive of both ends, so
// bench_draw(0, 3) yields 0 to 3.
static int32_t bench_draw(int32_t lo, int32_t hi)
{
    bench_seed = bench_seed * 1664525u + 1013904223u;
    return lo + (int32_t)((bench_seed >> 8) % (uint32_t)(hi - lo + 1));
}

// Points on a gently rolling ground within 40 units of the camera, normals mostly upward.
static void bench_fill()
{
    for (int i = 0; i < BENCH_VERTICES; i++) {
        // x and z run from -40 to 40 units in 1/256 steps, scaled to 16.16 by the second * 256; y
        // runs from 0 to 3 units.
        bench_points[i] = vec3{bench_draw(-40 * 256, 40 * 256) * 256, bench_draw(0, 3 * 256) * 256,
                               bench_draw(-40 * 256, 40 * 256) * 256};
        // With |x| and |z| at most 300 against y = 1000, the normalised y is at least about 0.92,
        // and the result is scaled to 16.16.
        double x = bench_draw(-300, 300), y = 1000, z = bench_draw(-300, 300);
        double len = sqrt(x * x + y * y + z * z);
        bench_normals[i] = vec3{(int32_t)(x / len * 65536), (int32_t)(y / len * 65536),
                                (int32_t)(z / len * 65536)};
        // Always positive, from 1 to 0x7FFFFFFF, for the root and division timings.
        bench_values[i] = bench_draw(1, 0x7FFFFFFF);
    }
}

// Nanoseconds a vertex over every round of the whole vertex set.
static double bench_light(int light_count, scene_light* lights, int sun, int metalness,
                          int take_highlight)
{
    engine_camera camera{};
    camera.position = vec4{3 * FX_ONE, 4 * FX_ONE, -2 * FX_ONE, FX_ONE};
    int32_t sum = 0;
    double start = bench_now();
    // A negative sun is passed unchanged; otherwise each vertex adds i & 15 to it, so 16 values
    // repeat across the set.
    for (int r = 0; r < BENCH_ROUNDS; r++)
        for (int i = 0; i < BENCH_VERTICES; i++) {
            int32_t spec = 0;
            int cls = 0;
            // spec and cls are added to the sum, so both outputs are consumed even when no
            // highlight is asked for.
            sum += light_point_ex(&bench_points[i], &bench_normals[i], light_count, lights,
                                  &camera, take_highlight ? &spec : nullptr, &cls, sun < 0 ? sun : (i & 15) + sun, 96,
                                  metalness) +
                   spec + cls;
        }
    double ns = (bench_now() - start) * 1e9 / ((double)BENCH_ROUNDS * BENCH_VERTICES);
    bench_sink = sum;
    return ns;
}

static double bench_scalar(int which)
{
    int32_t sum = 0;
    double start = bench_now();
    for (int r = 0; r < BENCH_ROUNDS * 4; r++)
        for (int i = 0; i < BENCH_VERTICES; i++) {
            // Shifting by r & 15 spreads the inputs over 16 magnitudes; | 1 keeps every divisor
            // non-zero.
            int32_t v = bench_values[i] >> (r & 15);
            if (which == 0)
                sum += fx_sqrt(v);
            else if (which == 1)
                sum += fx_sdiv(FX_ONE, v | 1);
            else
                sum += fx_div(v, (bench_values[(i + 1) & (BENCH_VERTICES - 1)] >> 10) | 1);
        }
    // bench_scalar runs four times as many rounds as bench_light, and the division here matches
    // that count.
    double ns = (bench_now() - start) * 1e9 / ((double)BENCH_ROUNDS * 4 * BENCH_VERTICES);
    bench_sink = sum;
    return ns;
}

int main()
{
    fx_init_trig_tables();
    static uint8_t palette[768];
    // A grey ramp: entry i holds i >> 2 in all three channels, giving levels 0 to 63.
    for (int i = 0; i < 256; i++)
        palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = (uint8_t)(i >> 2);
    light_build_falloff(palette);
    // The time of day is fixed at 14:00 and paused, so the sun does not move between timed runs.
    tod_set_enabled(1);
    tod_set_paused(1);
    tod_set_hms(14, 0, 0);
    bench_fill();

    static scene_light lights[3];
    for (int i = 0; i < 3; i++) {
        // Lights sit at x = -20, 0 and 20, height 3, and z = 10, 0 and -10, each with colour class
        // 1 to 3.
        lights[i].position = vec4{(i * 20 - 20) * FX_ONE, 3 * FX_ONE, (10 - i * 10) * FX_ONE, FX_ONE};
        lights[i].radius = 40;
        lights[i].colour_class = (uint32_t)i + 1;
    }
    // This result is discarded; it only warms caches and branch history before the timed calls.
    bench_light(0, nullptr, 0, 0, 1);   // warm up
    printf("vertex light, ns a call (%d vertices x %d rounds):\n", BENCH_VERTICES, BENCH_ROUNDS);
    printf("  baked sun term          %6.1f\n", bench_light(0, nullptr, 0, 0, 1));
    printf("  sun by angle            %6.1f\n", bench_light(0, nullptr, -1, 0, 1));
    printf("  sun by angle, metal     %6.1f\n", bench_light(0, nullptr, -1, 128, 1));
    printf("  three point lights      %6.1f\n", bench_light(3, lights, 0, 0, 1));
    printf("  no highlight taken      %6.1f\n", bench_light(0, nullptr, 0, 0, 0));
    printf("  lights, no highlight    %6.1f\n", bench_light(3, lights, 0, 0, 0));
    printf("fx_sqrt                   %6.1f\n", bench_scalar(0));
    printf("fx_sdiv(1, x)             %6.1f\n", bench_scalar(1));
    printf("fx_div                    %6.1f\n", bench_scalar(2));
    return 0;
}
