// lod.h -- copying a loaded scene mesh instance into the compiled world at full or reduced
// detail: a level-of-detail file beside the mesh when there is one, else a vertex-clustering
// simplification.
#pragma once
#include <cstdint>

struct scene_mesh_instance;
struct zms_mesh;
struct world_compiled;

// Copies the mesh's vertices (and their normals) placed and turned as the instance into the
// world; index of the first one.
uint32_t lod_add_vertices(const zms_mesh* mesh, const scene_mesh_instance* inst, world_compiled* world,
                          uint32_t* vcap);
int world_import_mesh(const scene_mesh_instance* inst, int k, world_compiled* world, uint32_t* vcap, uint32_t* tcap);
int world_import_mesh_at_level(const scene_mesh_instance* inst, int k, world_compiled* world, uint32_t* vcap,
                               uint32_t* tcap, int level, uint32_t base);
int world_import_mesh_lod(const scene_mesh_instance* inst, int k, world_compiled* world, uint32_t* vcap,
                          uint32_t* tcap, int level, uint32_t base);
// Material of submesh s of instance k: mesh-scoped while k fits the 15-bit reference
// (below 128), else the submesh's own material.
int16_t world_mesh_material(int k, int s, int16_t own);
