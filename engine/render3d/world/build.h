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

uint32_t morton3(uint32_t x, uint32_t y, uint32_t z);
int world_compile(scene_block* scene, world_compiled* world);

// Root box given as both min and max, or neither (null).
int octree_build(world_compiled* world, const int32_t* mn, const int32_t* mx);
void octree_reset_capacity();
void world_build_brush_chunks(world_compiled* world);

void world_emit_dtc(world_compiled* world);
