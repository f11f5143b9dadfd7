// render.h -- the compiled world's static geometry for one camera: the sun relight, the view
// frustum, the front-to-back octree walk, the brush draw with its detail levels and chunks,
// and the threaded-code runner that draws the same brushes without the walk.
#pragma once
#include <cstdint>

struct world_compiled;
struct engine_camera;
struct render_target;
struct scene_light;
struct clip_span_buffer;

enum { FRUSTUM_NEAR = 0, FRUSTUM_FAR, FRUSTUM_LEFT, FRUSTUM_RIGHT, FRUSTUM_BOTTOM, FRUSTUM_TOP,
       FRUSTUM_PLANES };

// Six planes (normal x, y, z and d; a point X is inside when n.X + d >= 0) and the box around
// the frustum's eight corners, valid only when box_max[0] > box_min[0].
struct world_frustum {
    int32_t plane[FRUSTUM_PLANES][4];
    int32_t box_min[3];
    int32_t box_max[3];
};
static_assert(sizeof(world_frustum) == 30 * 4, "frustum is thirty words");

// Lights a box or a leaf passes on to its triangles: those that touch it, at most this many.
constexpr int WORLD_LOCAL_LIGHTS = 32;

// What the world passes handed on since the last reset, for benchmarks and tests.
struct world_render_stats {
    uint32_t nodes;       // octree nodes that survived culling
    uint32_t brushes;     // brushes that reached their detail choice
    uint32_t triangles;   // triangles handed to the triangle drawer
};

void frustum_build(const engine_camera* camera, world_frustum* out);
// Per plane: bit 0 when its normal's x is above 0, bit 1 for y, bit 2 for z.
void frustum_plane_masks(const world_frustum* frustum, uint8_t masks[FRUSTUM_PLANES]);
// 1 when the box survives the frustum box test (when valid) and, with masks, the six planes.
int frustum_box_visible(const world_frustum* frustum, const uint8_t* masks, const int32_t mn[3],
                        const int32_t mx[3]);

void world_relight(world_compiled* world, int32_t angle);
void world_render(world_compiled* world, const engine_camera* camera, render_target* target,
                  int32_t light_count, const scene_light* lights, const clip_span_buffer* clip);
void world_draw_octree(world_compiled* world, const engine_camera* camera, render_target* target,
                       int32_t light_count, const scene_light* lights,
                       const clip_span_buffer* clip, const world_frustum* frustum);
// frustum and masks may be null (no culling); brush uses its low 16 bits.
void world_draw_brush(world_compiled* world, int32_t brush, const engine_camera* camera,
                      render_target* target, int32_t light_count, const scene_light* lights,
                      const clip_span_buffer* clip, const world_frustum* frustum,
                      const uint8_t* masks);

// The threaded code's draw: every brush its records name, once per frame stamp, culled by the
// camera's frustum (none when camera is null).
void world_dtc_run(world_compiled* world, const engine_camera* camera, render_target* target,
                   int32_t light_count, const scene_light* lights, const clip_span_buffer* clip);
void world_dtc_draw_brush(int32_t brush);
// The octree walk when the world is ready and has nodes.
void world_draw_octree_checked(world_compiled* world, const engine_camera* camera,
                               render_target* target, int32_t light_count,
                               const scene_light* lights, const clip_span_buffer* clip,
                               const world_frustum* frustum);

void world_render_stats_reset();
world_render_stats world_render_stats_get();
