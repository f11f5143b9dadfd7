// material.cpp -- the material table: defaults, start-up seeding from the albedo pool,
// look-ups, clones, legacy materials of the world loader and the span bits of a material.
#include "engine/assets/material.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/texture.h"
#include "engine/assets/zml.h"
#include "engine/core/console.h"

// A slot is in use exactly when its name is non-null, which is the test mat_find_free and
// mat_clone make.
static material mat_slots[MAX_MATERIALS];

// An out-of-range index gives null, and each caller here checks for it.
material* mat_get(int index) { return index >= 0 && index < MAX_MATERIALS ? &mat_slots[index] : nullptr; }

// Zeroes the slot, name pointer included, without freeing the name. mat_slot_free frees the name
// first, and mat_manager_init calls mat_free_names first. Returns the index, or -1 when it is out
// of range.
int mat_slot_reset(int index)
{
    material* m = mat_get(index);
    if (!m)
        return -1;
    memset(m, 0, sizeof *m);
    m->texture = TEX_NONE;
    m->lod_texture = TEX_NONE;
    m->heightmap = TEX_NONE;
    m->color_key = -1;
    m->alpha = 255;
    m->uv_scale = 6;
    m->albedo_r = m->albedo_g = m->albedo_b = 128;
    m->roughness = 255;
    m->normalmap = TEX_NONE;
    m->roughmap = TEX_NONE;
    m->metalmap = TEX_NONE;
    m->specmap = TEX_NONE;
    m->ior = 100;
    m->absorb_r = 200;
    m->absorb_g = 70;
    m->absorb_b = 20;
    m->absorb_density = 96;
    m->wave_a = 48;
    m->wave_b = 64;
    m->wave_c = 64;
    return index;
}

void mat_slot_free(int index)
{
    material* m = mat_get(index);
    if (!m)
        return;
    free(m->name);
    m->name = nullptr;
    mat_slot_reset(index);
}

// When asset_dup fails, the name is left null, which also marks the slot free.
int mat_set_name(int index, const char* name)
{
    material* m = mat_get(index);
    if (!m)
        return 0;
    free(m->name);
    m->name = asset_dup(name);
    return m->name != nullptr;
}

// A null or empty name never matches. The first matching slot wins.
int mat_find_by_name(const char* name)
{
    if (!name || !*name)
        return -1;
    for (int i = 0; i < MAX_MATERIALS; i++)
        if (mat_slots[i].name && mat_slots[i].name[0] && asset_name_equal(mat_slots[i].name, name))
            return i;
    return -1;
}

int mat_find_free()
{
    for (int i = 0; i < MAX_MATERIALS; i++)
        if (!mat_slots[i].name)
            return i;
    return -1;
}

// Copies every field of the source into the first free slot, texture indices included, and
// allocates only a new name. Returns -1 when the source is unused, the table is full or the name
// copy fails.
int mat_clone(int source, const char* new_name)
{
    const material* src = mat_get(source);
    if (!src || !src->name)
        return -1;
    int slot = mat_find_free();
    if (slot < 0)
        return -1;
    char* name = asset_dup(new_name ? new_name : src->name);
    if (!name)
        return -1;
    mat_slots[slot] = *src;
    mat_slots[slot].name = name;
    return slot;
}

int mat_load_zml(const char* path, int index)
{
    if (!path || !mat_get(index))
        return 0;
    return zml_parse_file(path, index);
}

void mat_free_names()
{
    for (int i = 0; i < MAX_MATERIALS; i++) {
        free(mat_slots[i].name);
        mat_slots[i].name = nullptr;
    }
}

int mat_manager_init()
{
    mat_load_particle_textures();
    // Names left from an earlier run of the engine in this process go first.
    mat_free_names();
    // Resetting follows mat_free_names because mat_slot_reset does not free names.
    for (int i = 0; i < MAX_MATERIALS; i++)
        mat_slot_reset(i);
    const tex_slot* albedo = tex_pool(TEX_ALBEDO);
    int seeded = 0;
    for (int i = 0; i < TEX_POOL_SLOTS; i++) {
        if (!albedo[i].pixels)
            continue;
        // Albedo texture i seeds material slot i and becomes its texture.
        material* m = &mat_slots[i];
        m->texture = (uint16_t)i;
        char name[64];
        if (albedo[i].name) {
            asset_copy(name, sizeof name, albedo[i].name);
            asset_cut_extension(name);
        } else {
            snprintf(name, sizeof name, "TEX%d", i);
        }
        m->name = asset_dup(name);
        // Textures from the PRTCL folder get colour key 0 and the transparent flag.
        if (albedo[i].folder && strcmp(albedo[i].folder, "PRTCL") == 0) {
            m->color_key = 0;
            m->flags |= MAT_TRANSPARENT;
        }
        seeded++;
    }
    console_print("MAT: auto-seeded %d materials from textures", seeded);
    mat_load_zml_dir();
    return 1;
}

// Returns the first named slot matching all six values, or else fills a new slot. An out-of-range
// texture becomes 0, and a full table returns slot 0.
int mat_find_or_add_legacy(int texture, int8_t uv_scale, int8_t heightmap, int8_t heightmap_amp,
                           int16_t color_key, uint8_t semantic_id)
{
    if (texture < 0 || texture >= MAX_MATERIALS)
        texture = 0;
    // A negative heightmap means none.
    uint16_t hm = heightmap < 0 ? TEX_NONE : (uint16_t)heightmap;
    for (int i = 0; i < MAX_MATERIALS; i++) {
        const material* m = &mat_slots[i];
        if (m->name && m->texture == texture && m->heightmap == hm && m->heightmap_amp == heightmap_amp &&
            m->color_key == color_key && m->semantic_id == semantic_id && m->uv_scale == uv_scale)
            return i;
    }
    int slot = mat_find_free();
    if (slot < 0) {
        console_print("MAT: legacy slot pool exhausted, falling back to 0");
        return 0;
    }
    char name[32];
    const char* base = mat_slots[texture].name ? mat_slots[texture].name : "MAT";
    // For example, base ROCK in slot 40 gives ROCK#40. With no name on the texture's slot, the
    // base is MAT.
    snprintf(name, sizeof name, "%s#%d", base, slot);
    mat_slot_reset(slot);
    material* m = &mat_slots[slot];
    m->name = asset_dup(name);
    m->texture = (uint16_t)texture;
    m->uv_scale = uv_scale;
    m->heightmap = hm;
    m->heightmap_amp = heightmap_amp;
    m->color_key = color_key;
    m->semantic_id = semantic_id;
    if (color_key >= 0)
        m->flags |= MAT_TRANSPARENT;
    return slot;
}

// For example, alpha 128 with colour key 3 gives KEY|DOOR. A spec map, roughness of 191 or less,
// or metalness above 32 adds SPECULAR.
uint32_t mat_raster_flags(int index)
{
    const material* m = mat_get(index);
    if (!m)
        return 0;
    uint32_t bits = m->color_key >= 0 ? MAT_SPAN_KEY : 0;
    if (m->alpha < 255)
        bits = m->color_key >= 0 ? (MAT_SPAN_KEY | MAT_SPAN_DOOR) : MAT_SPAN_DOOR;
    if (m->flags & MAT_EMISSIVE)
        bits |= MAT_SPAN_UNLIT;
    if (m->flags & MAT_ANISO)
        bits |= MAT_SPAN_FILTER;
    if (m->specmap != TEX_NONE || m->roughness <= 191 || m->metalness > 32)
        bits |= MAT_SPAN_SPECULAR;
    return bits;
}
