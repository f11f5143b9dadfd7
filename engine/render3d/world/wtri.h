// wtri.h -- one triangle of the compiled world onto the screen: cull, transform, light, clip,
// resolve its material and hand it to the rasteriser; the clipper it uses; terrain grass.
#pragma once
#include <cstddef>
#include <cstdint>

struct world_compiled;
struct engine_camera;
struct scene_light;
struct clip_span_buffer;
struct tri_vertex;
struct vec3;

constexpr int WORLD_CLIP_MAX = 8;              // vertices of a clipped polygon
constexpr int32_t WORLD_CLIP_FAR = 4194303;    // 64.0 less one unit
constexpr int32_t WORLD_MATERIAL_NONE = -9999; // the material cache's empty id

// Clip code bits of a camera-space point.
enum {
    WORLD_CLIP_NEAR = 1,
    WORLD_CLIP_BEYOND = 2,
    WORLD_CLIP_LEFT = 4,
    WORLD_CLIP_RIGHT = 8,
    WORLD_CLIP_BOTTOM = 16,
    WORLD_CLIP_TOP = 32
};

// A polygon corner while clipping: camera space, world space, texture, blend-map and terrain
// layer coordinates, and the corner's light.
struct world_clip_vertex {
    int32_t x, y, z, w;
    int32_t wx, wy, wz, ww;
    int32_t u, v;
    int32_t bu, bv;
    int32_t layer[7][2];
    int32_t light;
    int32_t spec;
    uint8_t colour_class;
    uint8_t roughness;
    uint8_t metalness;
};
static_assert(sizeof(world_clip_vertex) == 116, "clip vertex is 116 bytes");
static_assert(offsetof(world_clip_vertex, light) == 104, "clip vertex light at 104");
static_assert(offsetof(world_clip_vertex, colour_class) == 112, "clip vertex bytes at 112");

// What the drawer counted since the last reset: back faces and trivially rejected triangles,
// triangles handed to the rasteriser, grass blades drawn.
struct world_tri_stats {
    uint32_t culled;
    uint32_t drawn;
    uint32_t hidden;   // left before set-up: the stored depth hid them
    uint64_t blades;   // one frame of a crafted world can draw more than 2^32
};

// How squarely the camera at `camera` sees a refractive surface through `point` with face
// normal n: 0.5 + |cos| / 2 of the angle between n and the view (16.16), 0.75 when the camera
// stands on the point. A refractive material's blend table is (weight x transmission) >> 22.
int32_t wtri_refraction_weight(const vec3* n, const vec3* camera, const vec3* point);

void world_draw_tris(world_compiled* world, uint32_t tri, const engine_camera* camera,
                     uint8_t** frame, int light_count, const scene_light* lights,
                     const clip_span_buffer* clip);
// Triangles first..end - 1 in order, as world_draw_tris draws each, with the back-face tests
// of a block of them taken together ahead of its draws.
void world_draw_range(world_compiled* world, uint32_t first, uint32_t end,
                      const engine_camera* camera, uint8_t** frame, int light_count,
                      const scene_light* lights, const clip_span_buffer* clip);

// Clip code of a camera-space point for the camera's near distance and view slopes.
uint8_t world_clip_code(const engine_camera* camera, int32_t x, int32_t y, int32_t z);
void world_clip_lerp(const world_clip_vertex* a, const world_clip_vertex* b, int32_t t,
                     world_clip_vertex* out);
// Keeps the side of the plane a * coord + b * z >= 0 (axis 0 x, 1 y); returns 0..8 vertices.
int world_clip_side(const world_clip_vertex* in, int count, int axis, int32_t a, int32_t b,
                    world_clip_vertex* out);
void world_project_vertex(const world_clip_vertex* cv, const engine_camera* camera,
                          int32_t tex_scale, tri_vertex* out);
// The terrain channels (blend map, layers) ride along in world_clip_lerp, world_clip_side and
// world_project_vertex while on; the world draw, whose rasterisers read neither, leaves them out.
void world_clip_set_terrain(int on);

// Empties the one-entry material cache (the world release calls it).
void world_tris_forget_material();
world_tri_stats world_tris_stats();
void world_tris_reset_stats();
