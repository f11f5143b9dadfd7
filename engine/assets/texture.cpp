// texture.cpp -- texture pools: folder scans at start-up, sizes from file lengths, terrain
// height and blend maps, particle textures, look-ups by name and release at shutdown.
#include "engine/assets/texture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/core/console.h"
#include "engine/video/raster.h"
#include "platform/dos/dosfile.h"

static tex_slot tex_pools[TEX_POOL_KINDS][TEX_POOL_SLOTS];
static tex_normal_entry tex_normals[TEX_POOL_SLOTS];

tex_slot* tex_pool(int kind) { return kind >= 0 && kind < TEX_POOL_KINDS ? tex_pools[kind] : nullptr; }

tex_normal_entry* tex_normalmap_table() { return tex_normals; }

const tex_slot* tex_pool_slot(int kind, int index)
{
    if (kind < 0 || kind >= TEX_POOL_KINDS || index < 0 || index >= TEX_POOL_SLOTS)
        return nullptr;
    const tex_slot* s = &tex_pools[kind][index];
    return s->pixels ? s : nullptr;
}

int tex_side_albedo(long length)
{
    switch (length) {
    case 256: return 16;
    case 1024: return 32;
    case 16384: case 32768: return 128;
    case 65536: case 131072: return 256;
    case 262144: case 524288: return 512;
    default: return 64;
    }
}

int tex_side_particle(long length)
{
    switch (length) {
    case 1024: case 2048: return 32;
    case 4096: case 8192: return 64;
    case 16384: case 32768: return 128;
    case 65536: case 131072: return 256;
    case 262144: case 524288: return 512;
    default: return 16;
    }
}

int tex_side_terrain(long length)
{
    switch (length) {
    case 256: case 512: return 16;
    case 1024: case 2048: return 32;
    case 4096: case 8192: return 64;
    case 16384: case 32768: return 128;
    case 65536: case 131072: return 256;
    case 262144: case 524288: return 512;
    case 1048576: case 2097152: return 1024;
    default: return 0;
    }
}

// Reads an unsigned decimal that fits 31 bits right at p; 1 with the value and the end.
static int tex_read_dimension(const char* p, int64_t* value, const char** end)
{
    if (*p < '0' || *p > '9')
        return 0;
    int64_t v = 0;
    while (*p >= '0' && *p <= '9') {
        if (v <= INT32_MAX)
            v = v * 10 + (*p - '0');
        p++;
    }
    *value = v;
    *end = p;
    return 1;
}

// The sides of a tag's first "_WxH", when it has one that names a map the terrain builder can
// use (within TEX_TERRAIN_SIDE_MAX and TEX_TERRAIN_TEXELS_MAX, neither side zero).
static int tex_tag_size(const char* tag, int64_t* w, int64_t* h)
{
    for (const char* p = tag ? strchr(tag, '_') : nullptr; p; p = strchr(p + 1, '_')) {
        const char* q;
        if (!tex_read_dimension(p + 1, w, &q) || (*q != 'x' && *q != 'X') || !tex_read_dimension(q + 1, h, &q))
            continue;
        // The first "_WxH" decides, even one that can give no usable map.
        return *w > 0 && *h > 0 && *w <= TEX_TERRAIN_SIDE_MAX && *h <= TEX_TERRAIN_SIDE_MAX &&
               *w * *h <= TEX_TERRAIN_TEXELS_MAX;
    }
    return 0;
}

int tex_terrain_size(const char* tag, long length, int32_t* width, int32_t* height)
{
    // A size in the tag is used when it matches the length, else the square table applies.
    int64_t w, h;
    if (tex_tag_size(tag, &w, &h) && (w * h == (int64_t)length || 2 * w * h == (int64_t)length)) {
        *width = (int32_t)w;
        *height = (int32_t)h;
        return 1;
    }
    int side = tex_side_terrain(length);
    *width = side;
    *height = side;
    return side != 0;
}

long long tex_terrain_file_max(const char* tag)
{
    int64_t w, h;
    if (tex_tag_size(tag, &w, &h) && 2 * w * h > TEX_TERRAIN_FILE_MAX)
        return 2 * w * h;
    return TEX_TERRAIN_FILE_MAX;
}

int tex_pool_free_slot(const tex_slot* pool)
{
    for (int i = 0; pool && i < TEX_POOL_SLOTS; i++)
        if (!pool[i].pixels)
            return i;
    return -1;
}

// Loads one image, from its file's bytes, into a free slot; without bytes (a file that did not
// open) the platform loader tries the file itself and logs why it failed. The platform loader
// names the slot with a fixed text; the slot keeps only heap names it owns, so that name is
// never kept.
static int tex_slot_load(tex_slot* slot, const char* path, const uint8_t* data, long size, int width,
                         int height, const char* name, const char* folder)
{
    free(slot->name);
    slot->name = nullptr;
    free(slot->folder);
    slot->folder = nullptr;
    int ok = data ? raw_image_from_bytes(slot, path, data, size, width, height)
                  : raw_image_load(slot, path, width, height);
    slot->name = nullptr;
    if (!ok)
        return 0;
    slot->name = asset_dup(name);
    slot->folder = folder && *folder ? asset_dup(folder) : nullptr;
    return 1;
}

// The last component of a prefix such as "ASSTS\TEXTR\ALBDO\".
static void tex_prefix_folder(const char* prefix, char* out, size_t size)
{
    char copy[128];
    asset_copy(copy, sizeof copy, prefix);
    size_t n = strlen(copy);
    while (n > 0 && (copy[n - 1] == '\\' || copy[n - 1] == '/'))
        copy[--n] = 0;
    const char* part = strrchr(copy, '\\');
    if (!part)
        part = strrchr(copy, '/');
    asset_copy(out, size, part ? part + 1 : copy);
}

// The paths of a texture scan's files, their folder's prefix and name together.
constexpr size_t TEX_PATH_SIZE = 128;

// The walk of the scan under way; one scan runs at a time.
static asset_walk tex_walk;

// One file of a texture folder, sized by the bytes read. A file that does not open is asked
// for at the size of a file without length, so its log reads as any texture's until the
// platform loader says it is not found (and names it when it is there all the same).
static void tex_dir_file(tex_slot* slot, const char* path, const char* prefix, const char* name)
{
    console_print("Loading texture:%s", path);
    char folder[128];
    tex_prefix_folder(prefix, folder, sizeof folder);
    if (!dos_can_open(path)) {
        int side = tex_side_albedo(-1);
        tex_slot_load(slot, path, nullptr, -1, side, side, name, folder);
        return;
    }
    long size;
    uint8_t* data = img_read_bytes(path, TEX_ALBEDO_FILE_MAX, &size);
    if (!data)
        return;
    int side = tex_side_albedo(size);
    tex_slot_load(slot, path, data, size, side, side, name, folder);
    free(data);
}

static void tex_load_dir_at(const char* pattern, const char* prefix, tex_slot* pool, asset_walk* walk)
{
    if (!pattern || !prefix || !pool)
        return;
    char folder_part[128];
    const char* file_part = "*.*";
    const char* slash = strrchr(pattern, '\\');
    if (slash) {
        size_t n = (size_t)(slash - pattern);
        if (n >= sizeof folder_part)
            return;
        memcpy(folder_part, pattern, n);
        folder_part[n] = 0;
        file_part = slash + 1;
    } else {
        strcpy(folder_part, ".");
    }
    int entered = asset_walk_enter(walk, folder_part);
    if (entered == 0)
        return;

    dos_find f;
    int counted = 0;   // entries the file pass counted, which the folder pass lists again
    int more = dos_findfirst(pattern, &f);
    // A folder the walk could not know is listed all the same, to tell one that is not there
    // (silent) from one whose way stops at a folder on it (named).
    if (!more && (entered < 0 || *dos_find_error())) {
        asset_name_unlisted(prefix, dos_find_error());
        return;
    }
    for (; more; more = dos_findnext(&f)) {
        if (!asset_walk_entry(walk, folder_part)) {
            dos_findclose(&f);
            return;
        }
        counted++;
        int slot = tex_pool_free_slot(pool);
        char path[TEX_PATH_SIZE];
        if (slot < 0 || !asset_name_join(path, sizeof path, prefix, f.name))
            continue;
        tex_dir_file(&pool[slot], path, prefix, f.name);
    }

    if (tex_pool_free_slot(pool) < 0 || walk->stopped)
        return;
    char scan[160];
    if (snprintf(scan, sizeof scan, "%s\\*.*", folder_part) >= (int)sizeof scan)
        return;
    more = dos_findfirst(scan, &f);
    if (!more)
        asset_name_unlisted(prefix, dos_find_error());
    for (; more; more = dos_findnext(&f)) {
        // Each entry counts once against the walk's budget: as many as the file pass counted
        // are not counted again.
        if (counted > 0) {
            counted--;
        } else if (!asset_walk_entry(walk, folder_part)) {
            dos_findclose(&f);
            return;
        }
        if (!f.is_directory || f.name[0] == '.')
            continue;
        // A subfolder is worth entering only while a file name still fits in its files' paths
        // (its separator and one character), and the subfolder in its pattern and that
        // pattern's folder part; else it is named itself, as nothing in it or below it could be
        // loaded, and its files and subfolders would be passed over unnamed.
        char sub_pattern[DOS_PATH_MAX];
        char sub_prefix[TEX_PATH_SIZE];
        size_t folder_used = strlen(folder_part) + 1;
        size_t most = std::min({asset_name_room(TEX_PATH_SIZE, strlen(prefix), 2),
                                asset_name_room(sizeof folder_part, folder_used, 0),
                                asset_name_room(sizeof sub_pattern, folder_used, 1 + strlen(file_part))});
        if (strlen(f.name) > most) {
            if (most == 0)
                asset_name_no_room(prefix, f.name);
            else
                asset_name_too_long(prefix, f.name, most);
            continue;
        }
        if (snprintf(sub_pattern, sizeof sub_pattern, "%s\\%s\\%s", folder_part, f.name, file_part) >=
                (int)sizeof sub_pattern ||
            snprintf(sub_prefix, sizeof sub_prefix, "%s%s\\", prefix, f.name) >= (int)sizeof sub_prefix)
            continue;
        tex_load_dir_at(sub_pattern, sub_prefix, pool, walk);
        if (tex_pool_free_slot(pool) < 0 || walk->stopped) {
            dos_findclose(&f);
            return;
        }
    }
}

void tex_load_dir(const char* pattern, const char* prefix, tex_slot* pool)
{
    asset_walk_begin(&tex_walk);
    tex_load_dir_at(pattern, prefix, pool, &tex_walk);
}

static void tex_upper(char* s)
{
    for (; *s; s++)
        if (*s >= 'a' && *s <= 'z')
            *s = (char)(*s - 32);
}

// The size of a terrain map of the tag that is length bytes long; 0, the map named on standard
// error, when no map is that long.
static int tex_terrain_sized(const char* path, const char* tag, long length, int32_t* w, int32_t* h)
{
    if (tex_terrain_size(tag, length, w, h))
        return 1;
    fprintf(stderr, "%s: not used, it is %ld bytes, the length of no terrain map\n", path, length);
    return 0;
}

// Loads one terrain map that listed `listed` bytes; 1 when it loaded. A listed length no map
// has is refused unread, or a folder of such files would cost all their bytes at every
// start-up; a listed 0 tells nothing (system files, pipes and folders list 0), so the read
// decides. The bytes read are sized again: a file may hold other than it listed. The log says
// nothing of a map it does not load; a map that is there all the same (one that would not
// open, one refused for what it is or holds, a length that gives no size) is named on standard
// error.
static int tex_terrain_map(tex_slot* slot, const char* path, long listed, const char* tag, const char* name)
{
    int32_t w, h;
    if (listed > 0 && !tex_terrain_sized(path, tag, listed, &w, &h))
        return 0;
    long length;
    uint8_t* data = img_read_bytes_unlogged(path, tex_terrain_file_max(tag), &length);
    if (!data)
        return 0;
    int ok = tex_terrain_sized(path, tag, length, &w, &h) && tex_slot_load(slot, path, data, length, w, h, name, tag);
    free(data);
    return ok;
}

// One HEIGHT*.RAW of a terrain folder (its listing's entry `entry`) with its BLEND partner,
// which is looked for in the folder's listing: a look-up by name that missed its exact
// spelling would list the whole folder again, once for every height map.
static void tex_terrain_file(const char* where, const char* folder, const asset_listing* listing, int entry)
{
    const char* file = asset_listing_name(listing, entry);
    if (strlen(file) < 6 || !asset_name_equal_n(file, "HEIGHT", 6))
        return;
    const char* dot = strrchr(file, '.');
    if (!dot || dot < file + 6 || !asset_name_equal(dot, ".RAW"))
        return;
    size_t suffix_len = (size_t)(dot - (file + 6));
    char suffix[32];
    if (suffix_len >= sizeof suffix) {
        asset_name_too_long(where, file, strlen("HEIGHT") + sizeof suffix - 1 + strlen(".RAW"));
        return;
    }
    memcpy(suffix, file + 6, suffix_len);
    suffix[suffix_len] = 0;

    char height_path[400];
    char blend_whole[64];
    char blend_name[32];
    char blend_path[160];
    char tag[128];
    if (snprintf(height_path, sizeof height_path, "%s\\%s", where, file) >= (int)sizeof height_path)
        return;
    // The blend name is cut to 31 characters and the tag to 63, as the names are stored.
    snprintf(blend_whole, sizeof blend_whole, "BLEND%s.RAW", suffix);
    int blend_cut = !asset_copy(blend_name, sizeof blend_name, blend_whole);
    snprintf(tag, sizeof tag, "%s%s", folder, suffix);
    tag[63] = 0;

    tex_slot* heights = tex_pools[TEX_TERRAIN_HEIGHT];
    tex_slot* blends = tex_pools[TEX_TERRAIN_BLEND];
    int hs = tex_pool_free_slot(heights);
    int bs = tex_pool_free_slot(blends);
    if (hs < 0 && bs < 0)
        return;
    if (hs >= 0)
        tex_terrain_map(&heights[hs], height_path, asset_listing_size(listing, entry), tag, "HEIGHT.RAW");
    // The partner is read under the name the folder holds it by; one whose name is longer than
    // the cut name holds is passed over, named.
    int blend = bs >= 0 ? asset_listing_find(listing, blend_name) : -1;
    int whole = bs >= 0 && blend < 0 && blend_cut ? asset_listing_find(listing, blend_whole) : -1;
    if (whole >= 0)
        asset_name_too_long(where, asset_listing_name(listing, whole), sizeof blend_name - 1);
    if (blend >= 0 && snprintf(blend_path, sizeof blend_path, "%s\\%s", where, asset_listing_name(listing, blend)) <
                          (int)sizeof blend_path)
        tex_terrain_map(&blends[bs], blend_path, asset_listing_size(listing, blend), tag, "BLEND.RAW");
}

// The terrain scan goes two fixed levels deep, so a link among its folders costs no more
// than the folder it names: each name loads as the folder it is, a terrain of its own, since
// worlds name terrains by their slot. Each folder is listed once; its height maps and their
// blend partners are taken from that listing.
void tex_load_terrain()
{
    dos_find d;
    int more = dos_findfirst("assts\\textr\\terrn\\*.*", &d);
    if (!more)
        asset_name_unlisted("ASSTS\\TEXTR\\TERRN", dos_find_error());
    for (; more; more = dos_findnext(&d)) {
        if (!d.is_directory || d.name[0] == '.')
            continue;
        // Cut to fit, a longer name would name another folder, or none.
        char folder[64];
        if (!asset_copy(folder, sizeof folder, d.name)) {
            asset_name_too_long("ASSTS\\TEXTR\\TERRN", d.name, sizeof folder - 1);
            continue;
        }
        tex_upper(folder);
        char scan[160];
        snprintf(scan, sizeof scan, "ASSTS\\TEXTR\\TERRN\\%s", folder);
        asset_listing listing;
        const char* why;
        if (!asset_listing_read(&listing, scan, &why)) {
            asset_name_unlisted(scan, why);
            continue;
        }
        for (int i = 0; i < listing.count; i++)
            if (!listing.folders[i])
                tex_terrain_file(scan, folder, &listing, i);
        asset_listing_free(&listing);
    }
}

void mat_load_particle_textures()
{
    tex_slot* albedo = tex_pools[TEX_ALBEDO];
    int loaded = 0;
    dos_find f;
    int more = dos_findfirst("assts\\textr\\prtcl\\*.raw", &f);
    if (!more)
        asset_name_unlisted("ASSTS\\TEXTR\\PRTCL", dos_find_error());
    for (; more; more = dos_findnext(&f)) {
        if (f.is_directory)
            continue;
        char path[TEX_PATH_SIZE];
        if (!asset_name_join(path, sizeof path, "ASSTS\\TEXTR\\PRTCL\\", f.name))
            continue;
        int slot = tex_pool_free_slot(albedo);
        if (slot < 0) {
            console_print("MAT: texture slots full, can't load %s", f.name);
            continue;
        }
        long size;
        uint8_t* data = img_read_bytes(path, TEX_PARTICLE_FILE_MAX, &size);
        if (!data)
            continue;
        int side = tex_side_particle(size);
        uint8_t* pixels = (uint8_t*)malloc((size_t)side * (size_t)side);
        int ok = pixels && img_from_bytes(path, data, size, pixels, side, side);
        free(data);
        if (!ok) {
            free(pixels);
            continue;
        }
        tex_slot* s = &albedo[slot];
        free(s->name);
        free(s->folder);
        s->width = side;
        s->height = side;
        s->pixels = pixels;
        s->name = asset_dup(f.name);
        s->folder = asset_dup("PRTCL");
        loaded++;
    }
    if (loaded > 0)
        console_print("MAT: loaded %d particle textures", loaded);
}

int tex_manager_init()
{
    tex_load_dir("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", tex_pools[TEX_ALBEDO]);
    tex_load_dir("assts\\textr\\sky\\*.raw", "ASSTS\\TEXTR\\SKY\\", tex_pools[TEX_SKY]);
    tex_load_terrain();
    return 1;
}

int tex_pool_find(const tex_slot* pool, int count, const char* name)
{
    if (!pool || !name || !*name || count <= 0)
        return -1;
    if (count > TEX_POOL_SLOTS)
        count = TEX_POOL_SLOTS;
    for (int i = 0; i < count; i++)
        if (pool[i].pixels && pool[i].name && pool[i].name[0] && asset_name_equal(pool[i].name, name))
            return i;
    return -1;
}

int tex_find(const char* name)
{
    if (!name || !*name)
        return -1;
    for (int i = 0; i < TEX_POOL_SLOTS; i++)
        if (tex_normals[i].pixels && tex_normals[i].name && tex_normals[i].name[0] &&
            asset_name_equal(tex_normals[i].name, name))
            return i;
    return -1;
}

int tex_compact_albedo()
{
    tex_slot* pool = tex_pools[TEX_ALBEDO];
    int moved = 0;
    for (int i = 0; i < TEX_POOL_SLOTS; i++) {
        if (pool[i].pixels)
            continue;
        int j = i + 1;
        while (j < TEX_POOL_SLOTS && !pool[j].pixels)
            j++;
        if (j >= TEX_POOL_SLOTS)
            break;
        // The free slot's leftover strings go; the moved record's travel with it.
        free(pool[i].name);
        free(pool[i].folder);
        pool[i] = pool[j];
        memset(&pool[j], 0, sizeof pool[j]);
        moved++;
    }
    return moved;
}

void tex_manager_free()
{
    for (int k = 0; k < TEX_POOL_KINDS; k++) {
        for (int i = 0; i < TEX_POOL_SLOTS; i++) {
            tex_slot* s = &tex_pools[k][i];
            free(s->pixels);
            s->pixels = nullptr;
            free(s->folder);
            s->folder = nullptr;
            // Names are heap copies owned here (never the platform loader's fixed text).
            free(s->name);
            s->name = nullptr;
        }
    }
    for (int i = 0; i < TEX_POOL_SLOTS; i++) {
        free(tex_normals[i].pixels);
        tex_normals[i].pixels = nullptr;
        free(tex_normals[i].name);
        tex_normals[i].name = nullptr;
    }
}
