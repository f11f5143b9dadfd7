// foliage_kind.h -- the plant kinds behind foliage: per-kind meshes loaded on first use, the
// tree impostors, the sixteen yaw matrices and the biome tree choice.
#pragma once
#include <cstdint>

#include "engine/assets/mesh.h"
#include "engine/math/vecmat.h"

constexpr int FOLIAGE_TREE_KINDS = 55;
constexpr int FOLIAGE_BUSH_KINDS = 16;
constexpr int FOLIAGE_GRASS_KINDS = 8;
constexpr int FOLIAGE_FALLBACK_TREE = 39;   // TREE_PINE
constexpr int FOLIAGE_IMPOSTOR_SIDE = 64;
constexpr uint8_t FOLIAGE_NO_SECTOR = 0xFF;

enum foliage_family { FOLIAGE_TREE_FAMILY, FOLIAGE_BUSH_FAMILY, FOLIAGE_GRASS_FAMILY };

struct foliage_kind {
    zms_mesh mesh;          // its transform and scale are rewritten before each draw
    uint8_t attempted;
    uint8_t loaded;
    uint8_t last_sector;    // yaw sector whose matrix the mesh holds
    int32_t kind_scale;
    int32_t radius;         // mesh units
    int32_t height;
    int32_t width;          // trees: sizes the impostor
    int16_t impostor;       // trees: material slot, -1 none
};

// Null for a family or kind out of range.
foliage_kind* foliage_kind_get(int family, int kind);
const char* foliage_kind_name(int family, int kind);
int foliage_family_kinds(int family);
// Every kind's sizes, impostor and sector back to their defaults; meshes and flags kept.
void foliage_kinds_reset();
// Releases every loaded mesh and forgets every attempt.
void foliage_kinds_free();
// Builds the sixteen yaw matrices.
void foliage_yaw_build();
const mat4* foliage_yaw_matrix(int sector);

// Loaders take a kind inside the family; 1 when loaded.
int foliage_load_kind(int kind);
int foliage_load_bush_kind(int kind);
int foliage_load_grass_kind(int kind);
// Loaded already, or not yet tried and loading now succeeds.
int foliage_kind_ready(int family, int kind);
// A tree kind from the biome's table (biome AND 3); advances the caller's state.
int foliage_pick_kind(uint32_t* state, int biome);
// Radius, height and width of a mesh in its own units; each out may be null.
void mesh_bounds(const zms_mesh* mesh, int32_t* radius, int32_t* height, int32_t* width);
