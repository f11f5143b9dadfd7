// material.h -- the global material table: 768 slots that every drawn surface names by
// index, each with its textures, colour key, alpha, shading flags and surface parameters.
#pragma once
#include <cstdint>

constexpr int MAX_MATERIALS = 768;

constexpr uint16_t MAT_TRANSPARENT = 0x001;
constexpr uint16_t MAT_SKY = 0x002;
constexpr uint16_t MAT_ANIMATED = 0x004;
constexpr uint16_t MAT_EMISSIVE = 0x008;
constexpr uint16_t MAT_TERRAIN = 0x010;
constexpr uint16_t MAT_GRASS = 0x020;
constexpr uint16_t MAT_FROM_FILE = 0x040;
constexpr uint16_t MAT_ANISO = 0x080;
constexpr uint16_t MAT_REFRACTIVE = 0x100;
constexpr uint16_t MAT_CAUSTICS = 0x200;
constexpr uint16_t MAT_TWOSIDED = 0x400;
constexpr uint16_t MAT_HAIR = 0x800;

// Span feature bits that mat_raster_flags reports.
constexpr uint32_t MAT_SPAN_KEY = 0x02;
constexpr uint32_t MAT_SPAN_SPECULAR = 0x08;
constexpr uint32_t MAT_SPAN_DOOR = 0x10;
constexpr uint32_t MAT_SPAN_UNLIT = 0x20;
constexpr uint32_t MAT_SPAN_FILTER = 0x40;

// One material; the slot is in use exactly when name is non-null. Texture fields are slot
// indices into the pool they name (texture.h), 0xffff for none.
struct material {
    char* name;
    uint16_t texture;
    uint16_t lod_texture;
    int32_t lod_distance;       // 16.16 camera depth beyond which lod_texture is drawn; 0 never
    uint16_t heightmap;
    int8_t heightmap_amp;
    int16_t color_key;          // palette index drawn as transparent, -1 none
    uint8_t alpha;              // 255 opaque
    uint8_t semantic_id;
    int8_t uv_scale;
    uint8_t albedo_idx;
    uint8_t albedo_r, albedo_g, albedo_b;
    uint8_t emissive_r, emissive_g, emissive_b;
    uint8_t emissive_intensity;
    uint8_t emissive_threshold;
    uint8_t roughness;          // 0 smooth .. 255 rough
    uint8_t metalness;
    uint16_t normalmap;         // entry of the normal-map table
    uint16_t roughmap;
    uint16_t metalmap;
    uint16_t specmap;
    uint16_t flags;             // MAT_ bits
    uint8_t ior;                // index of refraction x 100, 100..255
    uint8_t transmission;
    uint8_t absorb_r, absorb_g, absorb_b;
    uint8_t absorb_density;
    uint8_t wave_a, wave_b, wave_c;
};

// The slot at index 0..767, or null for any other index.
material* mat_get(int index);

// Start-up: particle textures, all slots reset, one material per albedo texture, then the
// material files of assts\matl. Always 1.
int mat_manager_init();
// Defaults for every field, name null (not released); returns the index, -1 outside 0..767.
int mat_slot_reset(int index);
// Releases the name and resets the slot; other indices are ignored.
void mat_slot_free(int index);
int mat_find_by_name(const char* name);   // -1 for null, empty or unknown names
int mat_find_free();                      // -1 when all 768 are used
// A copy of a named material in the first free slot, under new_name (or the source's name).
int mat_clone(int source, const char* new_name);
// Applies a material file to a slot; 0 for a null path, an index outside 0..767 or a file
// that does not open.
int mat_load_zml(const char* path, int index);
void mat_free_names();
// The first material with these six values, else a new one named "<texture's material>#<slot>".
int mat_find_or_add_legacy(int texture, int8_t uv_scale, int8_t heightmap, int8_t heightmap_amp,
                           int16_t color_key, uint8_t semantic_id);
uint32_t mat_raster_flags(int index);
// Replaces a used or free slot's name with a heap copy; 1 when the copy was made.
int mat_set_name(int index, const char* name);
