// zms.cpp -- fuzzes the ZMS mesh loader.
#include "engine/assets/mesh.h"
#include "engine/assets/assetio.h"
#include "tests/fuzz/fuzz_file.h"
#include "tests/support/file_bytes.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* name = fuzz_write_file("zms", data, size);
    if (!name)
        return 0;
    zms_mesh mesh;
    memset(&mesh, 0x5A, sizeof mesh);   // the loader clears whatever the record held
    if (!zms_load(name, &mesh)) {
        // A refused file leaves the record empty.
        if (!test_all_zero(&mesh, sizeof mesh))
            __builtin_trap();
        return 0;
    }
    // Everything a renderer indexes with stays inside the mesh.
    for (int i = 0; i < mesh.index_count; i++)
        if (mesh.indices[i] >= mesh.vertex_count)
            __builtin_trap();
    for (int i = 0; i < mesh.submesh_count; i++)
        if (mesh.submeshes[i].first_index + mesh.submeshes[i].index_count > mesh.index_count)
            __builtin_trap();
    for (int i = 0; i < mesh.tag_count; i++)
        if (!mesh.tags || mesh.tags[i].vertex >= mesh.vertex_count)
            __builtin_trap();
    for (int i = 0; i < mesh.vertex_count; i++)
        if (mesh.vertices[i].w != 65536 || (mesh.normals && mesh.normals[i].w != 0))
            __builtin_trap();
    if (mesh.scale <= 0 || mesh.transform.m[3][3] != 65536)
        __builtin_trap();
    // Names fill their 14 bytes or end early: a look-up reads no further, whatever the length.
    zms_tag tag;
    mesh_find_tag(&mesh, "HAND", &tag);
    mesh_find_tag(&mesh, "ABCDEFGHIJKLMN", &tag);
    mesh_find_tag(&mesh, "ABCDEFGHIJKLMNOPQRST", &tag);
    for (int i = 0; i < mesh.tag_count; i++) {
        char name[ZMS_TAG_NAME + 1] = {};
        memcpy(name, mesh.tags[i].name, ZMS_TAG_NAME);
        if (!mesh_find_tag(&mesh, name, &tag) || !asset_field_equal(tag.name, ZMS_TAG_NAME, name))
            __builtin_trap();
    }
    mesh_free(&mesh);
    if (!test_all_zero(&mesh, sizeof mesh))
        __builtin_trap();
    return 0;
}
