// build.h -- turning the scene into the compiled world: bounds and normals, the compile, the
// sparse octree, brush chunks and the threaded code with its runner.
#pragma once
#include <cstdint>

struct scene_block;
struct scene_mesh_instance;
struct world_brush;
struct world_compiled;

// Most edges from the octree's root to a leaf that octree_build can make. It makes at most
// 1024 leaves (one per brush); while a level has more than four nodes every group but the last
// has two or more members, so the level at least halves (1024, 512, ... 8, 4), and a level of
// two to four nodes is joined under the root: nine levels above the leaves. A cache naming a
// deeper tree was not written by this builder.
constexpr int OCTREE_MAX_DEPTH = 9;

void brush_bounds(const world_brush* b, int32_t mn[3], int32_t mx[3]);
void brush_bounds_cache_clear();
int mesh_instance_bounds(const scene_mesh_instance* inst, int32_t mn[3], int32_t mx[3]);
int scene_bounds(const scene_block* scene, int32_t* mn, int32_t* mx);
int scene_bounds_checked(const scene_block* scene, int32_t* mn, int32_t* mx);
// Triangle and vertex normals from the positions, and each triangle's first corner beside its
// normal.
void world_compute_normals(world_compiled* world);

struct octree_node;

// One triangle of a large static mesh on its way into a cluster brush: its vertices local to
// the mesh, its material and the Morton code of its centroid.
struct cluster_entry {
    uint32_t v[3];
    int16_t material;
    uint32_t code;
};

// One brush in the octree's sort: the Morton code of its centre (with its size class in the
// top two bits above eight brushes), its index and its box.
struct octree_entry {
    uint32_t key;
    uint16_t brush;
    int32_t mn[3], mx[3];
};

uint32_t morton3(uint32_t x, uint32_t y, uint32_t z);
int world_compile(scene_block* scene, world_compiled* world);
// -1, 0 or 1 by the entries' codes, unsigned.
int cluster_cmp_code(const cluster_entry* a, const cluster_entry* b);

// Root box given as both min and max, or neither (null).
int octree_build(world_compiled* world, const int32_t* mn, const int32_t* mx);
// -1, 0 or 1 by the entries' keys, unsigned.
int octree_cmp_code(const octree_entry* a, const octree_entry* b);
// Stores build node i of the build array and its subtree depth first after the world's nodes:
// a node, then its first child's subtree, then its second's...; each skip index is the node
// count after the subtree. The stored index, 0 when the node array could not grow.
int octree_emit_node(world_compiled* world, const octree_node* build, int i);
void octree_reset_capacity();
void world_build_brush_chunks(world_compiled* world);

void world_emit_dtc(world_compiled* world);
