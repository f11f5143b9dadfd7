// zml.cpp -- fuzzes material files: the first byte picks the plain dialect (applied to a
// table slot) or the mesh dialect (sections, applied to a small mesh).
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/mesh_mat.h"
#include "engine/assets/texture.h"
#include "tests/fuzz/fuzz_file.h"

#include <cstdlib>
#include <cstring>

// Traps on any slot with a field out of range: ior below 100, a colour key outside -1..255, or
// flags outside the low twelve bits; it runs after either dialect, so neither may leave a bad
// value in any slot.
static void zml_fuzz_check_table()
{
    for (int i = 0; i < MAX_MATERIALS; i++) {
        const material* m = mat_get(i);
        if (m->ior < 100 || m->color_key < -1 || m->color_key > 255 || (m->flags & ~0xFFF))
            __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Clearing names and resetting every slot first keeps one input's materials from reaching the
    // next run's checks.
    mat_free_names();
    for (int i = 0; i < MAX_MATERIALS; i++)
        mat_slot_reset(i);
    // The first byte's low bit picks the dialect; only the bytes after it form the file.
    if (data[0] & 1) {
        const char* name = fuzz_write_file("zml", data + 1, size - 1);
        if (!name)
            return 0;
        mat_set_name(3, "FUZZ");
        // Loading into the named slot 3 must report 1 and mark the slot MAT_FROM_FILE.
        if (mat_load_zml(name, 3) != 1 || !(mat_get(3)->flags & MAT_FROM_FILE))
            __builtin_trap();
    } else {
        char file[64];
        char mesh_path[64];
        // The ZML takes the mesh path's name with its own extension; only the ZML is written,
        // while the mesh is built in memory below.
        snprintf(file, sizeof file, "fz_zmlmesh_%d.ZML", (int)getpid());
        snprintf(mesh_path, sizeof mesh_path, "fz_zmlmesh_%d.ZMS", (int)getpid());
        FILE* f = fopen(file, "wb");
        if (!f)
            return 0;
        // A one-byte input leaves the file empty, and the empty file is still loaded.
        if (size > 1 && fwrite(data + 1, 1, size - 1, f) != size - 1) {
            fclose(f);
            return 0;
        }
        fclose(f);
        zms_mesh mesh = {};
        mesh.submesh_count = 4;
        mesh.submeshes = (zms_submesh*)calloc(4, sizeof(zms_submesh));
        // The four submeshes ask for materials 0, 90, 180 and 270.
        for (int i = 0; i < 4; i++)
            mesh.submeshes[i].material = (uint16_t)(i * 90);
        zms_scope_push();
        zms_load_materials(mesh_path, &mesh);
        zms_scope_pop();
        if (mesh.tex_count > ZMS_MAX_TEXTURES)
            __builtin_trap();
        mesh_free(&mesh);
        // Everything the file made is released with the world scope.
        zms_release_world_materials();
        if (zms_mat_registry_count() != 0)
            __builtin_trap();
    }
    zml_fuzz_check_table();
    mat_free_names();
    // The materials may have loaded textures, so the texture manager is freed before the next run.
    tex_manager_free();
    return 0;
}
