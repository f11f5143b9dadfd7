// mesh.cpp -- the ZMS mesh loader, tag look-up and mesh release.
#include "engine/assets/mesh.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/zan.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "platform/dos/dosfile.h"

// The 48 header bytes field by field; 1 when the magic and version are right.
static int zms_parse_header(const uint8_t* b, zms_header* h)
{
    memcpy(h->magic, b, 4);
    h->version = asset_u16(b + 4);
    h->flags = b[6];
    h->reserved = b[7];
    h->vertex_count = asset_u16(b + 8);
    h->index_count = asset_u16(b + 10);
    h->submesh_count = asset_u16(b + 12);
    h->tag_count = asset_u16(b + 14);
    h->vertex_offset = asset_u32(b + 16);
    h->index_offset = asset_u32(b + 20);
    h->uv_offset = asset_u32(b + 24);
    h->normal_offset = asset_u32(b + 28);
    h->vbyte_offset = asset_u32(b + 32);
    h->submesh_offset = asset_u32(b + 36);
    h->scale = (int32_t)asset_u32(b + 40);
    h->tag_offset = asset_u32(b + 44);
    return memcmp(h->magic, "ZMS1", 4) == 0 && (h->version == 1 || h->version == 2);
}

// Reads size bytes at offset; a section that runs past the end of the file is refused before
// anything is read for it.
static uint8_t* zms_read_at(FILE* f, long length, uint32_t offset, size_t size)
{
    // The end of the section is summed in 64 bits, so an offset near 4 GiB plus a size cannot wrap
    // past zero and pass. For example, 0xFFFFFFF0 + 32 is compared as a value above 4 GiB and is
    // refused.
    if ((uint64_t)offset + size > (uint64_t)length || fseek(f, (long)offset, SEEK_SET) != 0)
        return nullptr;
    // An empty section still gets one byte. A non-null return therefore always means success, even
    // when a count is 0, and the caller frees it like any other buffer.
    uint8_t* bytes = (uint8_t*)malloc(size ? size : 1);
    if (bytes && size && fread(bytes, 1, size, f) != size) {
        free(bytes);
        return nullptr;
    }
    return bytes;
}

// Triples of 16.16 values to four-value records with the given w.
static vec4* zms_expand(const uint8_t* bytes, int count, int32_t w)
{
    // At least one record is allocated, so a count of 0 still gives a non-null buffer, which the
    // loader reads as success.
    vec4* out = (vec4*)calloc(count ? (size_t)count : 1, sizeof(vec4));
    if (!out)
        return nullptr;
    for (int i = 0; i < count; i++) {
        // Each input record is 12 bytes, with x at +0, y at +4 and z at +8. Record 2, for example,
        // starts at byte 24.
        out[i].x = (int32_t)asset_u32(bytes + 12 * i);
        out[i].y = (int32_t)asset_u32(bytes + 12 * i + 4);
        out[i].z = (int32_t)asset_u32(bytes + 12 * i + 8);
        out[i].w = w;
    }
    return out;
}

// Reads the header and then each section in a fixed order. Any failure returns 0 at once and
// leaves the buffers already attached to mesh for zms_load to release with mesh_free.
static int zms_load_open(FILE* f, zms_mesh* mesh)
{
    long length = asset_file_length(f);
    uint8_t raw[ZMS_HEADER_SIZE];
    zms_header h;
    // A file shorter than the 48-byte header is refused before anything is read.
    if (length < ZMS_HEADER_SIZE || fread(raw, 1, sizeof raw, f) != sizeof raw || !zms_parse_header(raw, &h))
        return 0;
    const int V = h.vertex_count;
    const int I = h.index_count;
    const int S = h.submesh_count;
    const int T = h.tag_count;
    mesh->vertex_count = h.vertex_count;
    mesh->index_count = h.index_count;
    mesh->submesh_count = h.submesh_count;
    mesh->tag_count = h.tag_count;
    mesh->flags = h.flags;
    // A zero or negative scale in the file becomes FX_ONE, so the mesh never has a non-positive
    // scale.
    mesh->scale = h.scale <= 0 ? FX_ONE : h.scale;

    // V is at most 65535, so V * 12 cannot overflow size_t.
    uint8_t* bytes = zms_read_at(f, length, h.vertex_offset, (size_t)V * 12);
    if (!bytes)
        return 0;
    // Positions get w = FX_ONE and normals get w = 0 (see the normals read below), so a mat4
    // applies translation to points and not to directions.
    mesh->vertices = zms_expand(bytes, V, FX_ONE);
    free(bytes);
    if (!mesh->vertices)
        return 0;

    bytes = zms_read_at(f, length, h.index_offset, (size_t)I * 2);
    if (!bytes)
        return 0;
    mesh->indices = (uint16_t*)malloc(I ? (size_t)I * 2 : 2);
    if (!mesh->indices) {
        free(bytes);
        return 0;
    }
    for (int i = 0; i < I; i++)
        mesh->indices[i] = asset_u16(bytes + 2 * i);
    free(bytes);
    // Indices are checked only after all of them are read. An index equal to V is already outside
    // the mesh: V = 4 allows 0..3.
    for (int i = 0; i < I; i++) {
        if (mesh->indices[i] >= V) {
            console_print("ZMS load error: index %u out of bounds (max %u)\n", mesh->indices[i],
                          (unsigned)(V - 1));
            return 0;
        }
    }

    // An optional section is read only when its flag is set and its offset is non-zero. Otherwise
    // its pointer stays null from the memset in zms_load.
    if ((h.flags & ZMS_HAS_UVS) && h.uv_offset) {
        bytes = zms_read_at(f, length, h.uv_offset, (size_t)V * 8);
        if (!bytes)
            return 0;
        mesh->uvs = (int32_t*)malloc(V ? (size_t)V * 8 : 8);
        if (!mesh->uvs) {
            free(bytes);
            return 0;
        }
        // There are 2 * V values, u then v for each vertex, kept as stored in 16.16.
        for (int i = 0; i < 2 * V; i++)
            mesh->uvs[i] = (int32_t)asset_u32(bytes + 4 * i);
        free(bytes);
    }
    if ((h.flags & ZMS_HAS_NORMALS) && h.normal_offset) {
        bytes = zms_read_at(f, length, h.normal_offset, (size_t)V * 12);
        if (!bytes)
            return 0;
        mesh->normals = zms_expand(bytes, V, 0);
        free(bytes);
        if (!mesh->normals)
            return 0;
    }
    if ((h.flags & ZMS_HAS_VERTEX_BYTES) && h.vbyte_offset) {
        // Vertex bytes need no conversion, so the buffer zms_read_at returns is kept as it is.
        mesh->vertex_bytes = zms_read_at(f, length, h.vbyte_offset, (size_t)V);
        if (!mesh->vertex_bytes)
            return 0;
    }

    // Unlike the optional sections, the submesh table is read whatever its flag and offset.
    bytes = zms_read_at(f, length, h.submesh_offset, (size_t)S * 8);
    if (!bytes)
        return 0;
    mesh->submeshes = (zms_submesh*)calloc(S ? (size_t)S : 1, sizeof(zms_submesh));
    if (!mesh->submeshes) {
        free(bytes);
        return 0;
    }
    for (int i = 0; i < S; i++) {
        zms_submesh* s = &mesh->submeshes[i];
        // An 8-byte record holds first_index at +0, index_count at +2, material at +4 and reserved
        // at +6.
        s->first_index = asset_u16(bytes + 8 * i);
        s->index_count = asset_u16(bytes + 8 * i + 2);
        s->material = asset_u16(bytes + 8 * i + 4);
        s->reserved = asset_u16(bytes + 8 * i + 6);
    }
    free(bytes);
    for (int i = 0; i < S; i++) {
        const zms_submesh* s = &mesh->submeshes[i];
        // Summed in 32 bits: a range that wraps 16 bits is out of bounds, not small.
        if ((uint32_t)s->first_index + s->index_count > (uint32_t)I) {
            console_print("ZMS load error: submesh %u range out of bounds (%u+%u > %u)\n", (unsigned)i,
                          (unsigned)s->first_index, (unsigned)s->index_count, (unsigned)I);
            return 0;
        }
    }

    if (T && h.tag_offset) {
        bytes = zms_read_at(f, length, h.tag_offset, (size_t)T * 16);
        if (!bytes)
            return 0;
        mesh->tags = (zms_tag*)calloc((size_t)T, sizeof(zms_tag));
        if (!mesh->tags) {
            free(bytes);
            return 0;
        }
        for (int i = 0; i < T; i++) {
            // The 14 name bytes are copied raw with no terminator added. The vertex sits at +14,
            // after the name.
            memcpy(mesh->tags[i].name, bytes + 16 * i, ZMS_TAG_NAME);
            mesh->tags[i].vertex = asset_u16(bytes + 16 * i + 14);
        }
        free(bytes);
        // A tag points at a vertex the renderer reads: one outside the mesh rejects the file.
        for (int i = 0; i < T; i++)
            if (mesh->tags[i].vertex >= V)
                return 0;
    } else {
        // Without a tag table the count is forced to 0, so no later code walks the null tags
        // pointer.
        mesh->tag_count = 0;
    }
    // Every loaded mesh starts with the identity transform.
    mat4_identity(&mesh->transform);
    return 1;
}

int zms_load(const char* path, zms_mesh* mesh)
{
    if (!mesh)
        return 0;
    // The record is cleared first, so a failed load frees only what this call allocated. A record
    // that already holds a mesh must go through mesh_free before this call, or its buffers are
    // lost.
    memset(mesh, 0, sizeof *mesh);
    FILE* f = path ? dos_fopen_seekable(path) : nullptr;
    if (!f)
        return 0;
    int ok = zms_load_open(f, mesh);
    fclose(f);
    if (!ok)
        mesh_free(mesh);
    return ok;
}

int mesh_free(zms_mesh* mesh)
{
    if (!mesh)
        return 0;
    free(mesh->vertices);
    free(mesh->uvs);
    free(mesh->normals);
    free(mesh->vertex_bytes);
    free(mesh->indices);
    free(mesh->submeshes);
    free(mesh->tags);
    // Both loops are bounded by the array sizes as well as by the counts, so a bad count cannot
    // index past tex_pixels or zan.
    for (int i = 0; i < mesh->tex_count && i < ZMS_MAX_TEXTURES; i++)
        free(mesh->tex_pixels[i]);
    for (int i = 0; i < mesh->zan_count && i < ZMS_MAX_ANIMS; i++) {
        // zan_free releases what the animation holds, and free then releases the record itself.
        zan_free(mesh->zan[i]);
        free(mesh->zan[i]);
    }
    free(mesh->pose);
    free(mesh->pose_normals);
    free(mesh->trans_snapshot);
    free(mesh->anim_spare);
    // Zeroing afterwards makes a second mesh_free on the same record free only null pointers.
    memset(mesh, 0, sizeof *mesh);
    return 0;
}

int mesh_find_tag(const zms_mesh* mesh, const char* name, zms_tag* out)
{
    if (!mesh || !name || !out || !mesh->tags || mesh->tag_count == 0)
        return 0;
    for (int i = 0; i < mesh->tag_count; i++) {
        // The compare is bounded to the 14-byte field, so names that fill the field without a NUL
        // still match.
        if (asset_field_equal(mesh->tags[i].name, ZMS_TAG_NAME, name)) {
            *out = mesh->tags[i];
            return 1;
        }
    }
    return 0;
}
