// mesh_mat.h -- a mesh folder's materials and textures: the mesh material file (material
// files with [sections]), the registry that finds a mesh's materials again, world-scoped
// materials, and the TEXTURES folder used when there is no material file.
#pragma once
#include <cstdint>

struct zms_mesh;

constexpr int ZMS_MAT_REGISTRY_MAX = 1024;

struct zms_mat_entry {
    char key[96];             // "mesh:material", at most 95 characters
    char name[64];            // the material's name as the registry last set it
    int32_t slot;             // material index
    uint8_t world_scoped;     // created while a world was loading
};

// The material file, else the TEXTURES folder's images as the mesh's own textures; 1 when
// either gave something.
int zms_load_textures(const char* path, zms_mesh* mesh);
// Applies "<mesh>.ZML" or "MESH.ZML" beside the mesh; 0 when there is none or it is empty.
int zms_load_materials(const char* path, zms_mesh* mesh);
// The material of a mesh's named section, created or taken again and given the mesh-material
// defaults; registry index through out (-1 when none). -1 when the table is full.
int zms_material_slot(const char* mesh_name, const char* material_name, int* registry_index);
void zms_scope_push();
void zms_scope_pop();
// Drops the world-scoped registry entries, releasing the materials that still carry their name.
void zms_release_world_materials();

int zms_mat_registry_count();
const zms_mat_entry* zms_mat_registry_get(int index);   // null outside 0..count-1
