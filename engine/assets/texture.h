// texture.h -- the engine's texture pools: fixed tables of 8-bit textures filled from the
// texture folders at start-up and by mesh material files later; everything else names a
// texture by its slot index in one pool.
#pragma once
#include <cstdint>

constexpr int TEX_POOL_SLOTS = 520;
constexpr uint16_t TEX_NONE = 0xffff;   // a texture field that names no slot

// One texture; a slot is free exactly when pixels is null.
struct tex_slot {
    uint32_t id;      // never read by the texture code
    char* name;       // file name with extension, "HEIGHT.RAW"/"BLEND.RAW" for terrain maps
    int32_t width;
    int32_t height;
    uint8_t* pixels;  // width x height palette indices, row after row
    char* folder;     // source folder's last component, terrain tag, or a mesh texture's path
};

// One normal map: three bytes a texel; empty while pixels is null.
struct tex_normal_entry {
    uint8_t* pixels;
    uint16_t width;
    uint16_t height;
    char* name;
};

enum tex_pool_kind {
    TEX_ALBEDO,
    TEX_SKY,
    TEX_TERRAIN_HEIGHT,
    TEX_TERRAIN_BLEND,
    TEX_HEIGHTMAP,
    TEX_ROUGHMAP,
    TEX_METALMAP,
    TEX_SPECMAP,
    TEX_POOL_KINDS
};

// The 520 slots of a pool, or null for an unknown kind.
tex_slot* tex_pool(int kind);
// The 520 entries of the normal-map table.
tex_normal_entry* tex_normalmap_table();
// A loaded slot of a pool by index, or null when the index is outside 0..519 or the slot free.
const tex_slot* tex_pool_slot(int kind, int index);

// Fills the albedo, sky and terrain pools from assts\textr; always 1.
int tex_manager_init();
// Loads every file matching the pattern into free slots of the pool, then the subfolders. A
// link counts as what it leads to; each real folder is walked at most once (asset_walk), which
// also ends a linked folder that leads back up the walk, and a file is loaded under each name
// it has in the folders walked, a second name as a texture of its own. A folder that cannot be
// listed is named on standard error.
void tex_load_dir(const char* pattern, const char* prefix, tex_slot* pool);
// The HEIGHT and BLEND maps of every folder under assts\textr\terrn. Each name of a terrain
// folder, a link's included, is a terrain of its own, even where two names lead to one real
// folder: worlds name terrains by their slot. A map or folder that is there but not used is
// named on standard error; the log says nothing of it. A map whose listed length gives no
// size is refused unread; a folder whose name is longer than 63 characters is not used.
void tex_load_terrain();
// assts\textr\prtcl\*.raw into free albedo slots, with the particle size table.
void mat_load_particle_textures();
// First loaded slot 0..count-1 whose non-empty name equals name (ASCII case ignored); -1.
int tex_pool_find(const tex_slot* pool, int count, const char* name);
// The same over the normal-map table.
int tex_find(const char* name);
// First free slot of a pool, -1 when full.
int tex_pool_free_slot(const tex_slot* pool);
// Closes the gaps of the albedo pool; returns the number of slots moved.
int tex_compact_albedo();
// Releases every pixel buffer, name and folder string of the pools and the normal-map table.
void tex_manager_free();

// The largest valid file of each kind, two bytes a texel at the largest side its table gives;
// a file that holds more is refused unread past that.
constexpr long long TEX_ALBEDO_FILE_MAX = 512 * 512 * 2;
constexpr long long TEX_PARTICLE_FILE_MAX = 512 * 512 * 2;
constexpr long long TEX_TERRAIN_FILE_MAX = 1024 * 1024 * 2;   // or more, as a tag's size asks

// The largest terrain map a tag's "_WxH" may name: what the terrain builder can use. It gives
// a texel an eighth of a unit, and a terrain's width in its 16.16 coordinates (W x 8192) must
// stay below 2^31. The builder reads at most 129 x 129 texels of a map, but foliage placement
// samples the whole of it, so the texels are held to 4096 x 4096 (a terrain 512 units a side,
// a 32 MB file) to bound the memory a map takes.
constexpr long long TEX_TERRAIN_SIDE_MAX = 262143;
constexpr long long TEX_TERRAIN_TEXELS_MAX = 4096 * 4096;

// The side of a square texture from its file length, per loader.
int tex_side_albedo(long length);                 // 64 for any length outside the table
int tex_side_particle(long length);               // 16 for any length outside the table
int tex_side_terrain(long length);                // 0: the map is skipped
// Width and height of a terrain map from its tag's "_WxH" part (one the builder can use) or
// else its length; 0 to skip.
int tex_terrain_size(const char* tag, long length, int32_t* width, int32_t* height);
// The largest valid terrain map of a tag: two bytes a texel of its "_WxH", when that names a
// map the builder can use and is larger than the square table's largest.
long long tex_terrain_file_max(const char* tag);
