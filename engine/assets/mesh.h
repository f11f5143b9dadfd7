// mesh.h -- meshes: indexed 16.16 triangles split into submeshes that name materials, with
// optional texture coordinates, normals, vertex bytes and tags; the ZMS file format and its
// loader.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

constexpr int ZMS_HEADER_SIZE = 48;
constexpr int ZMS_MAX_TEXTURES = 32;
constexpr int ZMS_MAX_ANIMS = 8;
constexpr int ZMS_TAG_NAME = 14;

constexpr uint8_t ZMS_HAS_UVS = 0x01;
constexpr uint8_t ZMS_HAS_NORMALS = 0x02;
constexpr uint8_t ZMS_HAS_VERTEX_BYTES = 0x04;

// ZMS file header, little-endian on disk.
struct zms_header {
    char magic[4];            // "ZMS1"
    uint16_t version;         // 1 or 2
    uint8_t flags;            // ZMS_HAS_ bits
    uint8_t reserved;
    uint16_t vertex_count;
    uint16_t index_count;
    uint16_t submesh_count;
    uint16_t tag_count;
    uint32_t vertex_offset;   // V x (x, y, z) 16.16
    uint32_t index_offset;    // I x uint16
    uint32_t uv_offset;       // V x (u, v) 16.16
    uint32_t normal_offset;   // V x (nx, ny, nz) 16.16
    uint32_t vbyte_offset;    // V bytes
    uint32_t submesh_offset;  // S x 8 bytes
    int32_t scale;            // 16.16; 0 or negative means 1.0
    uint32_t tag_offset;      // T x 16 bytes
};
static_assert(sizeof(zms_header) == ZMS_HEADER_SIZE, "ZMS header is 48 bytes");

// A named point on a vertex, in files and in memory. The name fills all 14 bytes or ends at
// its first NUL: it is not always terminated.
struct zms_tag {
    char name[ZMS_TAG_NAME];
    uint16_t vertex;
};
static_assert(sizeof(zms_tag) == 16, "tag record is 16 bytes");

// A run of indices drawn with one material (a section number of the mesh material file
// until the mesh materials are loaded, a material index after).
struct zms_submesh {
    uint16_t first_index;
    uint16_t index_count;
    uint16_t material;
    uint16_t reserved;
};
static_assert(sizeof(zms_submesh) == 8, "submesh record is 8 bytes");

struct zan_anim;

// One mesh in memory; all fields zero when empty. The record owns every buffer it points
// to except active_zan.
struct zms_mesh {
    uint16_t vertex_count;
    uint16_t index_count;
    uint16_t submesh_count;
    uint16_t tag_count;
    zms_tag* tags;
    vec4* vertices;           // x, y, z, w = 1.0
    int32_t* uvs;             // V pairs (u, v) as stored
    vec4* normals;            // nx, ny, nz, 0
    uint8_t* vertex_bytes;
    uint16_t* indices;
    zms_submesh* submeshes;
    mat4 transform;
    int32_t scale;
    uint8_t flags;
    uint8_t* tex_pixels[ZMS_MAX_TEXTURES];   // the mesh's own square textures
    uint16_t tex_side[ZMS_MAX_TEXTURES];
    uint16_t tex_count;
    zan_anim* zan[ZMS_MAX_ANIMS];
    uint8_t zan_count;
    zan_anim* active_zan;
    vec4* pose;               // positions vertex animation writes and the renderer draws
    vec4* pose_normals;
    vec4* trans_snapshot;
    vec4* anim_spare;
};

// Clears the record and loads a ZMS file; 0 leaves the record empty.
int zms_load(const char* path, zms_mesh* mesh);
// Releases everything the record owns and zeroes it; null does nothing. Returns 0.
int mesh_free(zms_mesh* mesh);
// Copies the first tag whose name (within its 14 bytes) is name, ASCII case ignored, into
// out; 1, or 0 when none.
int mesh_find_tag(const zms_mesh* mesh, const char* name, zms_tag* out);
