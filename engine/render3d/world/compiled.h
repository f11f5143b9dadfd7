// compiled.h -- the compiled world: flat vertex and triangle arrays built from the scene's
// brushes and static meshes, the brushes with their detail ranges, bounds and chunks, the
// sparse octree over the brushes and the threaded code that draws it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/math/vecmat.h"

constexpr int WORLD_MAX_BRUSHES = 1024;
constexpr int WORLD_UV_SETS = 9;
constexpr int WORLD_LODS = 3;
constexpr int WORLD_BRUSH_SIZE = 100;
constexpr int OCTREE_NODE_SIZE = 72;
constexpr int BRUSH_CHUNK_TRIS = 32;

constexpr int32_t BRUSH_BOX = 0;
constexpr int32_t BRUSH_TERRAIN = 1;
constexpr int32_t BRUSH_WEDGE = 2;
constexpr int32_t BRUSH_CYLINDER = 3;

// One convex building block; stored as is (field by field) in world and cache files.
struct world_brush {
    int32_t type;
    int32_t centre[3];
    int32_t w;
    int32_t rotation[3];       // Q16
    int32_t half[3];           // a cylinder uses half[0] for z too
    int32_t sides;             // cylinder sides
    int16_t materials[6];
    int16_t materials_extra[2];// blend layers 7 and 8 of a terrain
    int16_t terrain;           // height pool slot, negative for none
    uint8_t reserved_a[14];
    int8_t height_scale;       // texel x scale / 512 units
    uint8_t reserved_b[7];
    int32_t tex_scale;         // 0 means 1.0
    int32_t draw_stamp;
    int32_t runtime;
};
static_assert(sizeof(world_brush) == WORLD_BRUSH_SIZE, "brush record is 100 bytes");
static_assert(offsetof(world_brush, materials) == 48, "brush materials at 48");
static_assert(offsetof(world_brush, terrain) == 64, "brush terrain index at 64");
static_assert(offsetof(world_brush, height_scale) == 80, "brush height scale at 80");
static_assert(offsetof(world_brush, tex_scale) == 88, "brush texture scale at 88");
static_assert(offsetof(world_brush, draw_stamp) == 92, "brush draw stamp at 92");

struct octree_node {
    int32_t min[3];
    int32_t max[3];
    int32_t centre[3];
    uint16_t children[8];
    uint8_t child_count;       // 0 for a leaf
    uint8_t octant_mask;
    uint16_t first_ref;
    uint16_t ref_count;
    uint16_t reserved;
    uint32_t skip;             // first node after this subtree
    uint32_t tri_first;
    uint32_t tri_count;
};
static_assert(sizeof(octree_node) == OCTREE_NODE_SIZE, "octree node is 72 bytes");
static_assert(offsetof(octree_node, child_count) == 52, "child count at 52");
static_assert(offsetof(octree_node, skip) == 60, "skip index at 60");

// At most 32 consecutive triangles of one brush range.
struct brush_chunk {
    int32_t min[3];
    int32_t max[3];
    uint32_t first;
    uint16_t count;
};

struct world_triangle {
    uint32_t v[3];
};

// One vertex's per-frame caches side by side: the first use of a vertex in a frame writes them
// and every later use reads them. An entry is valid while its stamp equals the frame counter.
struct world_vertex_cache {
    vec3 view_position;        // camera space
    vec2 screen_position;      // written with the position when clip_code is 0
    int32_t inv_depth;         // 1/z, as screen_position
    int32_t transform_stamp;   // -1 for none
    int32_t light_stamp;       // -1 for none
    int32_t light_spec;
    uint8_t clip_code;
    uint8_t light_level;       // darkness 0..31
    uint8_t light_class;
    // Not a per-frame cache but set by the weld: 1 when every triangle using the vertex has one
    // material and one draw scope (world_weld_vertices), so that whichever of them lights it
    // first in a frame leaves the same light, and one that needs no light may leave it unlit.
    uint8_t lit_alike;
};
static_assert(sizeof(world_vertex_cache) == 40, "vertex cache record is 40 bytes");

// A vertex as the welded draw reads it: what every use reads and its per-frame caches in one
// cache line, where the vertex arrays would give a line from each of four arrays.
struct world_draw_vertex {
    int32_t x, y, z;           // world position
    vec2 uv;                   // first texture coordinates
    uint32_t source;           // index in the vertex arrays
    world_vertex_cache cache;
};
static_assert(sizeof(world_draw_vertex) == 64, "draw vertex is one cache line");

// What the light of a draw vertex reads on its first use in a frame, beside the draw vertices'
// table in the same order: four vertices a line rather than two lines from anywhere.
struct world_draw_light {
    vec3 normal;
    int32_t sun;               // the vertex's sun light, as world_relight left it
};

struct world_compiled {
    uint32_t vertex_count;
    vec4* positions;
    vec2* uv[WORLD_UV_SETS];
    uint32_t triangle_count;
    world_triangle* triangles;
    // What the draw reads, when set (world_weld_vertices): the triangles' corners as indices
    // into draw_vertices.
    world_triangle* draw_triangles;
    world_draw_vertex* draw_vertices;
    world_draw_light* draw_lights;
    uint32_t draw_vertex_count;
    int16_t* triangle_materials;    // slot, 10000+ blend, or ~(256 x instance + submesh)
    vec3* vertex_normals;
    vec3* triangle_normals;
    // Each triangle's first corner beside its normal: the back-face test reads two arrays in
    // triangle order instead of a vertex from anywhere in the world. Written with the normals.
    vec3* triangle_corners;
    uint8_t* normal_set;
    int32_t* vertex_sun_light;
    world_vertex_cache* vertex_cache;   // null: every vertex transformed and lit at each use
    octree_node* nodes;
    uint32_t node_count;
    uint16_t* brush_refs;
    uint32_t brush_ref_count;
    uint32_t* node_tris;
    uint32_t node_tri_count;
    world_brush brushes[WORLD_MAX_BRUSHES];
    uint16_t brush_count;
    uint32_t base_first[WORLD_MAX_BRUSHES];
    uint32_t base_count[WORLD_MAX_BRUSHES];
    uint32_t lod_first[WORLD_MAX_BRUSHES][WORLD_LODS];
    uint32_t lod_count[WORLD_MAX_BRUSHES][WORLD_LODS];
    int32_t brush_min[WORLD_MAX_BRUSHES][3];
    int32_t brush_max[WORLD_MAX_BRUSHES][3];
    brush_chunk* chunks;
    uint32_t chunk_count;
    uint32_t base_chunk_first[WORLD_MAX_BRUSHES];
    uint16_t base_chunk_count[WORLD_MAX_BRUSHES];
    uint32_t lod_chunk_first[WORLD_MAX_BRUSHES][WORLD_LODS];
    uint16_t lod_chunk_count[WORLD_MAX_BRUSHES][WORLD_LODS];
    uint8_t* dtc_code;
    uint32_t dtc_size;
    int32_t ready;
    int32_t lit_angle;
    int32_t lit;
    int32_t lit_tod_enabled;
};

// The one compiled world.
world_compiled* world_compiled_get();

// 1 when the vertex arrays hold at least need entries (capacity updated), 0 when growing failed.
int world_grow_vertices(world_compiled* world, uint32_t need, uint32_t* capacity);
// Index of the new vertex; vertex_count unchanged (not a vertex) when growing failed.
uint32_t world_add_vertex(world_compiled* world, uint32_t* capacity, const mat4* m,
                          const vec4* offset, int32_t x, int32_t y, int32_t z, int32_t u, int32_t v);
// An entry that serves no frame.
void world_vertex_cache_clear(world_vertex_cache* cache);
// Fills draw_triangles, draw_vertices and draw_lights: one draw vertex for each vertex the
// triangles use, in order of first use, every later copy of a vertex (the same position,
// coordinates, normal and sun light, used by triangles of one material only) taking the first
// copy's, so that the draw transforms and lights it once a frame. All null when it cannot.
// A triangle's draw scope is the brush whose base or detail ranges hold it, or the octree leaf
// whose node_tris list it: the world draw lights it with that brush's or leaf's light list,
// one list a frame. A triangle held by two scopes or by none has no scope, and its vertices
// are not lit_alike. Built from the ranges and lists as they stand: a change that gives a
// scoped triangle another scope or material welds again (one that gives an unscoped triangle
// its first scope, as the octree of a world without brushes does, asks nothing).
void world_weld_vertices(world_compiled* world);
// world_weld_vertices for a world whose arrays were allocated with it (a compile or a cache
// load): once the draw keeps its caches in its own table, the per-vertex caches are freed.
void world_weld_owned(world_compiled* world);
// Frees draw_triangles, draw_vertices and draw_lights: the draw reads the vertex arrays again.
void world_unweld_vertices(world_compiled* world);
// Copies the vertices' sun light to the draw lights; world_relight calls it.
void world_draw_lights_relit(world_compiled* world);
void world_add_triangle(world_compiled* world, uint32_t* capacity, uint32_t a, uint32_t b,
                        uint32_t c, int16_t material);
void world_free(world_compiled* world);
void world_release(world_compiled* world);
void world_rebuild_chunks(world_compiled* world);
void world_rebuild_dtc(world_compiled* world);
