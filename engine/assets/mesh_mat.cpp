// mesh_mat.cpp -- mesh material files and their registry, maps loaded from a mesh's TEXTURES
// folder, world-scoped materials and the TEXTURES fallback.
#include "engine/assets/mesh_mat.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/assets/zml.h"
#include "engine/core/console.h"
#include "engine/video/raster.h"
#include "platform/dos/dosfile.h"

// Maps "mesh:material" keys to material slots, so reloading the same mesh reuses its slots rather
// than taking new ones. Entries past ZMS_MAT_REGISTRY_MAX are never recorded.
static zms_mat_entry zms_registry[ZMS_MAT_REGISTRY_MAX];
static int zms_registry_count;
// While this is above 0, new registry entries are marked world-scoped. Push and pop nest.
static int zms_scope_depth;

int zms_mat_registry_count() { return zms_registry_count; }

const zms_mat_entry* zms_mat_registry_get(int index)
{
    return index >= 0 && index < zms_registry_count ? &zms_registry[index] : nullptr;
}

void zms_scope_push() { zms_scope_depth++; }

void zms_scope_pop()
{
    // An extra pop at depth 0 is ignored, so the depth never goes negative.
    if (zms_scope_depth > 0)
        zms_scope_depth--;
}

static int zms_sky_name(const char* name) { return name && asset_name_equal_n(name, "SKY", 3) && strlen(name) >= 3; }

static void zms_material_defaults(int index)
{
    material* m = mat_get(index);
    // The name pointer is saved across the memset; the slot keeps its heap name while every other
    // field is cleared.
    char* name = m->name;
    memset(m, 0, sizeof *m);
    m->name = name;
    // Roughness starts at 255, the rough end. The "specular" flag word lowers it only while it
    // still has this value.
    m->roughness = 255;
    m->texture = m->lod_texture = TEX_NONE;
    m->normalmap = m->heightmap = m->roughmap = m->metalmap = m->specmap = TEX_NONE;
    m->color_key = -1;
    m->alpha = 255;
    m->uv_scale = 6;
    m->ior = 100;
    // Every slot set up here carries MAT_FROM_FILE. MAT_SKY is added for names that start with
    // "SKY".
    m->flags = MAT_FROM_FILE;
    if (zms_sky_name(name))
        m->flags |= MAT_SKY;
}

int zms_material_slot(const char* mesh_name, const char* material_name, int* registry_index)
{
    if (registry_index)
        *registry_index = -1;
    if (!mesh_name || !material_name)
        return -1;
    char key[96];
    // The key is cut at 95 characters, so two very long names can share one key.
    snprintf(key, sizeof key, "%s:%s", mesh_name, material_name);
    int entry = -1;
    for (int i = 0; i < zms_registry_count; i++) {
        if (asset_name_equal(zms_registry[i].key, key)) {
            entry = i;
            break;
        }
    }
    int slot;
    if (entry >= 0) {
        zms_mat_entry* e = &zms_registry[entry];
        slot = e->slot;
        const material* m = mat_get(slot);
        // The recorded slot was freed since, so it is taken back by naming it again.
        if (m && !m->name) {
            mat_set_name(slot, material_name);
        } else if (m && asset_name_equal(m->name, e->name)) {
            mat_set_name(slot, material_name);
        } else {
            // The slot went to something else since: take a new one.
            slot = mat_find_free();
            // When no slot is free, the entry keeps -1 and the next load of this key looks again.
            e->slot = slot;
            if (slot >= 0)
                mat_set_name(slot, material_name);
        }
        if (slot >= 0)
            asset_copy(e->name, sizeof e->name, material_name);
    } else {
        slot = mat_find_free();
        if (slot >= 0) {
            // With the registry full, the slot is still named and used but not recorded. A reload
            // of the same key then takes another slot.
            if (zms_registry_count < ZMS_MAT_REGISTRY_MAX) {
                entry = zms_registry_count++;
                zms_mat_entry* e = &zms_registry[entry];
                memset(e, 0, sizeof *e);
                asset_copy(e->key, sizeof e->key, key);
                e->slot = slot;
                e->world_scoped = zms_scope_depth > 0;
                asset_copy(e->name, sizeof e->name, material_name);
            }
            mat_set_name(slot, material_name);
        }
    }
    // A failed name copy leaves the slot unnamed, which is handled the same as having no free
    // slot.
    if (slot < 0 || !mat_get(slot)->name) {
        console_print("[ZMS] WARNING: MAX_MATERIALS (%d) exhausted loading %s:[%s]", MAX_MATERIALS, mesh_name,
                      material_name);
        return -1;
    }
    // Defaults are applied on reuse as well, so a reloaded file starts from clean fields and only
    // its own keys set values.
    zms_material_defaults(slot);
    if (registry_index)
        *registry_index = entry;
    return slot;
}

// Compacts the registry in place and keeps the non-world entries in order. A world entry's slot is
// freed only when it still carries that entry's name, so a slot since given to another material
// survives.
void zms_release_world_materials()
{
    int kept = 0;
    int released = 0;
    for (int i = 0; i < zms_registry_count; i++) {
        const zms_mat_entry* e = &zms_registry[i];
        if (!e->world_scoped) {
            if (kept != i)
                zms_registry[kept] = *e;
            kept++;
            continue;
        }
        const material* m = mat_get(e->slot);
        if (m && m->name && asset_name_equal(m->name, e->name)) {
            mat_slot_free(e->slot);
            released++;
        }
    }
    zms_registry_count = kept;
    if (released > 0)
        console_print("ZMS: Released %d world-scoped material slot(s)", released);
}

// Splits a mesh path into its folder (with the separator, ".\" when there is none) and the
// file name without extension. 0 when the path does not fit.
static int zms_split_path(const char* path, char* folder, size_t folder_size, char* name, size_t name_size)
{
    // A path of 128 characters or more does not fit, and the split fails.
    char copy[128];
    if (!asset_copy(copy, sizeof copy, path))
        return 0;
    // A backslash is looked for first; '/' is used only when the path has no backslash.
    char* sep = strrchr(copy, '\\');
    if (!sep)
        sep = strrchr(copy, '/');
    const char* file = copy;
    if (sep) {
        file = sep + 1;
        // The string is cut just after the separator to copy the folder with its separator, then
        // restored so file still points at the whole name.
        char saved = sep[1];
        sep[1] = 0;
        asset_copy(folder, folder_size, copy);
        sep[1] = saved;
    } else {
        asset_copy(folder, folder_size, ".\\");
    }
    asset_copy(name, name_size, file);
    // For example, "MODELS\SHIP.ZMS" gives the folder "MODELS\" and the name "SHIP".
    asset_cut_extension(name);
    return 1;
}

// The side of a map file loaded for a mesh material; the largest valid file is 256 x 256, two
// bytes a texel.
constexpr long long ZMS_MAP_FILE_MAX = 256 * 256 * 2;
// The side comes from the byte length, which covers one or two bytes a texel. 16384 or 32768 gives
// 128, 65536 or 131072 gives 256, and every other length gives 64.
static int zms_map_side(long length)
{
    switch (length) {
    case 16384: case 32768: return 128;
    case 65536: case 131072: return 256;
    default: return 64;
    }
}

// A named map in a pool, else the file of that name in the TEXTURES folder loaded into the
// pool's first free slot; the slot or -1. Names that are not plain file names stay in the
// pools only, so a material file never reaches outside its mesh folder.
static int zms_pool_map(int kind, const char* textures, const char* value)
{
    tex_slot* pool = tex_pool(kind);
    int slot = tex_pool_find(pool, TEX_POOL_SLOTS, value);
    // A pool hit is returned as it is. A miss on a name that is not plain returns -1 without
    // touching the disk.
    if (slot >= 0 || !asset_plain_name(value))
        return slot;
    char path[256];
    // A path that would be truncated is refused rather than opened.
    if (snprintf(path, sizeof path, "%s\\%s", textures, value) >= (int)sizeof path)
        return -1;
    // A missing map is passed over without a word.
    if (!dos_exists(path))
        return -1;
    // The free slot is found before reading, so a full pool skips the file read.
    slot = tex_pool_free_slot(pool);
    if (slot < 0)
        return -1;
    long length;
    uint8_t* data = img_read_bytes(path, ZMS_MAP_FILE_MAX, &length);
    if (!data)
        return -1;
    int side = zms_map_side(length);
    uint8_t* pixels = (uint8_t*)malloc((size_t)side * side);
    int ok = pixels && img_from_bytes(path, data, length, pixels, side, side);
    free(data);
    if (!ok) {
        free(pixels);
        return -1;
    }
    tex_slot* s = &pool[slot];
    // The free slot may still hold an old name and folder, so they are released before being
    // replaced. folder takes the full file path.
    free(s->name);
    free(s->folder);
    s->pixels = pixels;
    s->width = side;
    s->height = side;
    s->name = asset_dup(value);
    s->folder = asset_dup(path);
    return slot;
}

// The length is side * side * 3. For example, 3072 = 32 * 32 * 3, and any length not listed gives
// 64.
static int zms_normal_side(long length)
{
    switch (length) {
    case 768: return 16;
    case 3072: return 32;
    case 49152: return 128;
    case 196608: return 256;
    case 786432: return 512;
    default: return 64;
    }
}

// A normal map by name, else read whole from the TEXTURES folder into a free entry. A file
// shorter than its side needs is refused rather than read past.
static int zms_normal_map(const char* textures, const char* value)
{
    int entry = tex_find(value);
    if (entry >= 0 || !asset_plain_name(value))
        return entry;
    tex_normal_entry* table = tex_normalmap_table();
    // The first entry with no pixels counts as free.
    for (entry = 0; entry < TEX_POOL_SLOTS && table[entry].pixels; entry++) {
    }
    if (entry >= TEX_POOL_SLOTS)
        return -1;
    char path[256];
    if (snprintf(path, sizeof path, "%s\\%s", textures, value) >= (int)sizeof path)
        return -1;
    // The largest normal map is 512 x 512 three-byte texels; it is read whole.
    long length = -1;
    FILE* f = dos_fopen_limited(path, 512L * 512 * 3, &length);
    if (!f)
        return -1;
    int side = zms_normal_side(length);
    // An unlisted length gets side 64, which needs 12288 bytes. A 5000-byte file, for example, is
    // refused here.
    if (length < (long)side * side * 3) {
        fclose(f);
        return -1;
    }
    // The whole file is kept, which can be more than side * side * 3 bytes when its length was not
    // listed.
    uint8_t* pixels = (uint8_t*)malloc((size_t)length);
    if (!pixels || fread(pixels, 1, (size_t)length, f) != (size_t)length) {
        free(pixels);
        fclose(f);
        return -1;
    }
    fclose(f);
    tex_normal_entry* e = &table[entry];
    free(e->name);
    e->pixels = pixels;
    e->width = (uint16_t)side;
    e->height = (uint16_t)side;
    e->name = asset_dup(value);
    return entry;
}

// What one section's lines need besides the material.
struct zms_section {
    zms_mesh* mesh;
    const char* textures;
    // Section number: -1 before the first header and 0 for lines that come before any header.
    int number;
    // Registry entry of the current material, or -1 when it is not recorded.
    int registry;
    // Set once a roughness key is seen in this section, so "specular" then leaves the value alone.
    // An explicit 255 set before the flags line therefore stays 255.
    int explicit_roughness;
};

static void zms_flag_word(material* m, const char* word, void* context)
{
    const zms_section* sec = (const zms_section*)context;
    // Shared flag words are handled first. Only words zml_flag_shared does not take reach the
    // checks below.
    if (zml_flag_shared(m, word))
        return;
    if (strcmp(word, "specular") == 0) {
        if (m->roughness == 255 && !sec->explicit_roughness)
            m->roughness = 64;
    } else if (strcmp(word, "anisotropic") == 0) {
        m->flags |= MAT_ANISO;
    } else if (strcmp(word, "emissive") == 0 || strcmp(word, "unlit") == 0) {
        m->flags |= MAT_EMISSIVE;
    } else if (strcmp(word, "transparent") == 0 || strcmp(word, "colorkey") == 0) {
        m->flags |= MAT_TRANSPARENT;
    }
}

// Keys that zml_apply_common handles for mesh materials. Any key not listed here or in
// zms_apply_key is ignored.
static const char* const zms_common_keys[] = {
    "metalness", "metallic", "heightmap_amp", "color_key", "colorkey", "alpha", "albedo_rgb",
    "color_rgb", "albedo", "emissive_rgb", "emissive", "emissive_intensity", "emissive_threshold",
    "ior", "transmission", "absorb", "absorption", "wave"};

static void zms_apply_key(zms_section* sec, int index, const char* key, const char* value)
{
    material* m = mat_get(index);
    // The registry entry is renamed along with the slot, so a reload still recognizes the slot as
    // its own.
    if (asset_name_equal(key, "name")) {
        mat_set_name(index, value);
        if (sec->registry >= 0)
            asset_copy(zms_registry[sec->registry].name, sizeof zms_registry[0].name, value);
        if (zms_sky_name(value))
            m->flags |= MAT_SKY;
    } else if (asset_name_equal(key, "roughness")) {
        zml_apply_common(m, key, value);
        sec->explicit_roughness = 1;
    } else if (asset_name_equal(key, "texture")) {
        int slot = zms_pool_map(TEX_ALBEDO, sec->textures, value);
        if (slot < 0)
            return;
        m->texture = (uint16_t)slot;
        // Sections 0..31 also copy the albedo pixels into the mesh at the section's number. The
        // mesh then owns a copy that does not depend on the pool.
        if (sec->number >= 0 && sec->number < ZMS_MAX_TEXTURES) {
            const tex_slot* s = tex_pool_slot(TEX_ALBEDO, slot);
            size_t bytes = (size_t)s->width * (size_t)s->height;
            uint8_t* copy = (uint8_t*)malloc(bytes);
            if (!copy)
                return;
            memcpy(copy, s->pixels, bytes);
            // A texture already at this number is released before it is replaced.
            free(sec->mesh->tex_pixels[sec->number]);
            sec->mesh->tex_pixels[sec->number] = copy;
            sec->mesh->tex_side[sec->number] = (uint16_t)s->width;
        }
    } else if (asset_name_equal(key, "heightmap")) {
        int slot = zms_pool_map(TEX_HEIGHTMAP, sec->textures, value);
        if (slot >= 0) {
            m->heightmap = (uint16_t)slot;
            // A heightmap with no amplitude set gets 16.
            if (m->heightmap_amp == 0)
                m->heightmap_amp = 16;
        }
    } else if (asset_name_equal(key, "specmap")) {
        int slot = zms_pool_map(TEX_SPECMAP, sec->textures, value);
        if (slot >= 0)
            m->specmap = (uint16_t)slot;
    } else if (asset_name_equal(key, "normalmap")) {
        int entry = zms_normal_map(sec->textures, value);
        if (entry >= 0)
            m->normalmap = (uint16_t)entry;
    } else if (asset_name_equal(key, "flags")) {
        zml_for_each_flag(value, zms_flag_word, m, sec);
    } else {
        for (const char* known : zms_common_keys) {
            if (asset_name_equal(key, known)) {
                zml_apply_common(m, key, value);
                return;
            }
        }
    }
}

int zms_load_materials(const char* path, zms_mesh* mesh)
{
    if (!path || !mesh)
        return 0;
    char folder[128];
    char mesh_name[64];
    if (!zms_split_path(path, folder, sizeof folder, mesh_name, sizeof mesh_name))
        return 0;
    char textures[160];
    snprintf(textures, sizeof textures, "%sTEXTURES", folder);
    char file[256];
    snprintf(file, sizeof file, "%s%s.ZML", folder, mesh_name);
    // The file named after the mesh is tried first, then MESH.ZML in the same folder.
    FILE* f = dos_fopen_limited(file, ZML_FILE_MAX, nullptr);
    if (!f) {
        snprintf(file, sizeof file, "%sMESH.ZML", folder);
        f = dos_fopen_limited(file, ZML_FILE_MAX, nullptr);
    }
    if (!f)
        return 0;

    // Maps a section number to its material slot, -1 for none. Only sections 0..255 are recorded.
    int section_map[256];
    for (int& s : section_map)
        s = -1;
    zms_section sec = {mesh, textures, -1, -1, 0};
    int current = -1;
    int content = 0;
    char line[ZML_LINE_MAX + 1];
    while (zml_read_line(f, line)) {
        char* text = zml_clean_line(line);
        if (!text)
            continue;
        content = 1;
        size_t n = strlen(text);
        // A header is a bracketed line of 3..65 characters, so the name inside has 1..63.
        if (text[0] == '[' && text[n - 1] == ']' && n >= 3 && n <= 65) {
            text[n - 1] = 0;
            // The number advances even when no slot is found, so numbers keep matching the section
            // numbers in the submesh records.
            sec.number++;
            sec.explicit_roughness = 0;
            current = zms_material_slot(mesh_name, text + 1, &sec.registry);
            if (current >= 0 && sec.number <= 255)
                section_map[sec.number] = current;
            continue;
        }
        if (current < 0) {
            // Lines outside any section belong to the mesh's own material, section 0.
            sec.number = 0;
            sec.explicit_roughness = 0;
            current = zms_material_slot(mesh_name, mesh_name, &sec.registry);
            if (current >= 0)
                section_map[0] = current;
        }
        char* key;
        char* value;
        if (current < 0 || !zml_split(text, &key, &value) || !*key)
            continue;
        zms_apply_key(&sec, current, key, value);
    }
    fclose(f);

    // A submesh's material field is first read as a section number. When that section has no slot,
    // the section at the submesh's own position is used: submesh 2 naming section 7, with only
    // section 2 present, gets section 2's slot.
    for (int i = 0; i < mesh->submesh_count; i++) {
        zms_submesh* s = &mesh->submeshes[i];
        if (s->material <= 255 && section_map[s->material] >= 0)
            s->material = (uint16_t)section_map[s->material];
        else if (i <= 255 && section_map[i] >= 0)
            s->material = (uint16_t)section_map[i];
    }
    // A file with no content lines returns 0 after the remap, so zms_load_textures falls back to
    // scanning the TEXTURES folder.
    if (!content)
        return 0;
    int sections = sec.number + 1;
    if (sections > ZMS_MAX_TEXTURES)
        sections = ZMS_MAX_TEXTURES;
    // tex_count is raised to the number of sections, at most 32, and never lowered.
    if (mesh->tex_count < sections)
        mesh->tex_count = (uint16_t)sections;
    console_print("ZMS: Loaded PBR material(s) from %s", file);
    return 1;
}

// Compares 128-byte name rows for qsort with ASCII case ignored, so "a.raw" sorts with "A.RAW".
static int zms_name_order(const void* a, const void* b)
{
    const char* x = (const char*)a;
    const char* y = (const char*)b;
    for (;; x++, y++) {
        char cx = *x >= 'a' && *x <= 'z' ? (char)(*x - 32) : *x;
        char cy = *y >= 'a' && *y <= 'z' ? (char)(*y - 32) : *y;
        if (cx != cy || !cx)
            return (unsigned char)cx - (unsigned char)cy;
    }
}

int zms_load_textures(const char* path, zms_mesh* mesh)
{
    // A material file, when one loads, takes the place of the folder scan.
    if (zms_load_materials(path, mesh))
        return 1;
    if (!path || !mesh)
        return 0;
    char folder[128];
    char mesh_name[64];
    if (!zms_split_path(path, folder, sizeof folder, mesh_name, sizeof mesh_name))
        return 0;
    char textures[160];
    snprintf(textures, sizeof textures, "%sTEXTURES", folder);
    // Textures from an earlier load are released before the scan.
    for (int i = 0; i < mesh->tex_count && i < ZMS_MAX_TEXTURES; i++) {
        free(mesh->tex_pixels[i]);
        mesh->tex_pixels[i] = nullptr;
        mesh->tex_side[i] = 0;
    }
    mesh->tex_count = 0;

    char names[ZMS_MAX_TEXTURES][128];
    int count = 0;
    char scan[192];
    snprintf(scan, sizeof scan, "%s\\*.RAW", textures);
    dos_find f;
    int more = dos_findfirst(scan, &f);
    if (!more)
        asset_name_unlisted(textures, dos_find_error());
    // A name is kept while it fits its record and, joined to the folder, a path the file layer
    // takes.
    size_t most = std::min(sizeof names[0] - 1, asset_name_room(DOS_PATH_MAX, strlen(textures) + 1, 0));
    // The first 32 names the search returns are kept. Sorting happens only afterwards, so with
    // more than 32 files the search order decides which are loaded.
    for (; more && count < ZMS_MAX_TEXTURES; more = dos_findnext(&f)) {
        if (f.is_directory)
            continue;
        if (strlen(f.name) > most) {
            asset_name_too_long(textures, f.name, most);
            continue;
        }
        asset_copy(names[count], sizeof names[0], f.name);
        count++;
    }
    dos_findclose(&f);
    if (count == 0)
        return 0;
    // Sorting fixes each texture's index by name order, whatever order the search returned.
    qsort(names, (size_t)count, sizeof names[0], zms_name_order);
    for (int i = 0; i < count && mesh->tex_count < ZMS_MAX_TEXTURES; i++) {
        char file[DOS_PATH_MAX];
        if (snprintf(file, sizeof file, "%s\\%s", textures, names[i]) >= (int)sizeof file)
            continue;
        // The largest valid file is 512 x 512, two bytes a texel.
        long length;
        uint8_t* data = img_read_bytes(file, 512 * 512 * 2, &length);
        if (!data)
            continue;
        int side;
        // 64, 128 and 256 are recognized at one or two bytes a texel. Every other length is taken
        // as 512.
        switch (length) {
        case 4096: case 8192: side = 64; break;
        case 16384: case 32768: side = 128; break;
        case 65536: case 131072: side = 256; break;
        default: side = 512; break;
        }
        uint8_t* pixels = (uint8_t*)malloc((size_t)side * side);
        if (!pixels) {
            free(data);
            // Running out of memory ends the scan, but textures already loaded are kept.
            break;
        }
        int ok = img_from_bytes(file, data, length, pixels, side, side);
        free(data);
        if (!ok) {
            free(pixels);
            continue;
        }
        mesh->tex_pixels[mesh->tex_count] = pixels;
        mesh->tex_side[mesh->tex_count] = (uint16_t)side;
        mesh->tex_count++;
    }
    // Succeeds when at least one texture was converted.
    return mesh->tex_count != 0;
}
