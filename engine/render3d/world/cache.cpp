// cache.cpp -- the octree cache file: a compiled world's arrays stored beside its world file
// as ZOCA version 11, streamed in file order: the counts that have a cap checked against it,
// and all of them against the bytes the cache may hold, before anything is allocated; nothing
// kept until the whole cache passed its checks.
#include "engine/render3d/world/cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/assets/assetio.h"
#include "engine/assets/blend.h"
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wbuf.h"
#include "platform/dos/dosfile.h"

void world_read_brush(wbuf_reader* r, world_brush* b);
void world_put_brush(wbuf_writer* w, const world_brush* b);

int zoca_path(const char* world_path, char* out, size_t out_size)
{
    size_t n = world_path ? strlen(world_path) : 0;
    if (n < 1 || n > 255 || out_size < n + 5)
        return 0;
    memcpy(out, world_path, n + 1);
    char* dot = nullptr;
    for (char* p = out; *p; p++)
        if (*p == '.')
            dot = p;
        else if (*p == '/' || *p == '\\')
            dot = nullptr;
    strcpy(dot ? dot : out + n, ".ZOC");
    return 1;
}

static long long cache_mtime(const char* dos_path) { return dos_file_time(dos_path); }

int world_cache_load(world_compiled* w, const char* world_path)
{
    char cache[DOS_PATH_MAX];
    if (!zoca_path(world_path, cache, sizeof cache))
        return 0;
    long long ct = cache_mtime(cache);
    if (ct < 0)
        return 0;
    long long wt = cache_mtime(world_path);
    if (wt > ct)
        return 0;
    const scene_block* s = scene_get();
    for (int i = 0; i < scene_used(s->mesh_count, SCENE_MAX_MESHES); i++) {
        if (!s->meshes[i].name[0])
            continue;
        char path[DOS_PATH_MAX];
        int n = snprintf(path, sizeof path, "ASSTS\\MESH\\%s", s->meshes[i].name);
        if (n <= 0 || n >= (int)sizeof path)
            continue;
        if (cache_mtime(path) > ct)
            return 0;
        char* dot = strrchr(path, '.');
        if (dot && !strpbrk(dot, "\\/") && dot - path < 252) {
            strcpy(dot, ".ZML");
            if (cache_mtime(path) > ct)
                return 0;
        }
    }
    return zoca_read(w, cache);
}

// Cache bytes come from memory or from a stream on the file itself, taken in file order and
// never past limit. A file is read piece by piece through the staging buffer, so it is never
// held whole and each piece is decoded while it is hot; its reading stops where the cache's
// counts say it ends, and its limit is its length, or the largest cache there may be when it
// is longer or has no length (a system file that cannot seek to its end). A short read or a
// read error fails the source.
struct zoca_source {
    FILE* file;
    const uint8_t* data;
    size_t limit;   // the bytes in memory, or for a file its length up to ZOCA_FILE_MAX
    size_t pos;     // bytes taken so far
    int failed;
};

constexpr size_t ZOCA_STAGING = 256 * 1024;
static uint8_t zoca_staging[ZOCA_STAGING];
static world_compiled zoca_next;          // the cache being read, kept until it passed every check
static uint8_t zoca_depth[0x10000];       // depth of each node below the root
static int16_t zoca_blends[TERRAIN_BLEND_MAX][TERRAIN_BLEND_LAYERS + 1];

static const uint8_t* zoca_take(zoca_source* s, size_t n)
{
    if (s->failed || n > s->limit - s->pos || (s->file && n > ZOCA_STAGING)) {
        s->failed = 1;
        return nullptr;
    }
    const uint8_t* p = s->data ? s->data + s->pos : zoca_staging;
    if (s->file && n && fread(zoca_staging, 1, n, s->file) != n) {
        s->failed = 1;
        return nullptr;
    }
    s->pos += n;
    return p;
}

// 1 when the source ends here, before the cache's optional tail; a file is asked by looking
// one byte ahead. A read error fails the source.
static int zoca_ended(zoca_source* s)
{
    if (s->failed)
        return 0;
    if (!s->file)
        return s->pos == s->limit;
    int c = getc(s->file);
    if (c != EOF) {
        ungetc(c, s->file);
        return 0;
    }
    s->failed = ferror(s->file) != 0;
    return !s->failed;
}

// The foliage payload of n bytes, handed over whole: in place in memory, in the staging
// buffer, or, when it outgrows that, in a block of its own (*heap, the caller's to free),
// allocated only once n passed the foliage block's cap.
static const uint8_t* zoca_take_payload(zoca_source* s, uint32_t n, uint8_t** heap)
{
    if (n > FOLIAGE_PAYLOAD_MAX) {
        s->failed = 1;
        return nullptr;
    }
    if (!s->file || n <= ZOCA_STAGING)
        return zoca_take(s, n);
    if (s->failed || n > s->limit - s->pos || !(*heap = (uint8_t*)malloc(n)) || fread(*heap, 1, n, s->file) != n) {
        s->failed = 1;
        return nullptr;
    }
    s->pos += n;
    return *heap;
}

// The next records of a section that has left records of rec bytes still to come: as many as
// the staging buffer holds.
static const uint8_t* zoca_records(zoca_source* s, uint32_t left, size_t rec, uint32_t* got)
{
    size_t most = ZOCA_STAGING / rec;
    *got = left < most ? left : (uint32_t)most;
    return zoca_take(s, *got * rec);
}

static int32_t zoca_i32(const uint8_t* p) { return (int32_t)asset_u32(p); }

// The arrays of a world of V vertices and T triangles: the stored ones, those the loader
// derives and the per-frame vertex caches. Nothing is written here: a fresh block's pages
// cost nothing until the read fills them, so a header that claims more than its file holds
// takes no memory. The zeroed ones come zeroed from the system.
static int zoca_alloc(world_compiled* w, uint32_t V, uint32_t T, uint32_t N, uint32_t R, uint32_t K)
{
    size_t v = V ? V : 1, t = T ? T : 1;
    int ok = (w->positions = (vec4*)malloc(v * sizeof(vec4))) != nullptr;
    for (vec2*& uv : w->uv)
        ok &= (uv = (vec2*)malloc(v * sizeof(vec2))) != nullptr;
    ok &= (w->vertex_normals = (vec3*)calloc(v, sizeof(vec3))) != nullptr;
    ok &= (w->normal_set = (uint8_t*)calloc(v, 1)) != nullptr;
    ok &= (w->vertex_sun_light = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->vertex_cache = (world_vertex_cache*)malloc(v * sizeof(world_vertex_cache))) != nullptr;
    ok &= (w->triangles = (world_triangle*)malloc(t * sizeof(world_triangle))) != nullptr;
    ok &= (w->triangle_materials = (int16_t*)malloc(t * 2)) != nullptr;
    ok &= (w->triangle_normals = (vec3*)malloc(t * sizeof(vec3))) != nullptr;
    ok &= (w->triangle_corners = (vec3*)malloc(t * sizeof(vec3))) != nullptr;
    ok &= (w->nodes = (octree_node*)malloc((N ? N : 1) * sizeof(octree_node))) != nullptr;
    ok &= (w->brush_refs = (uint16_t*)malloc((R ? R : 1) * 2)) != nullptr;
    ok &= (w->node_tris = (uint32_t*)malloc((K ? K : 1) * 4)) != nullptr;
    return ok;
}

// The vertex, triangle and octree sections; 0 at the first short read or index that names
// nothing.
static int zoca_read_geometry(zoca_source* s, world_compiled* w)
{
    const uint32_t V = w->vertex_count, T = w->triangle_count, N = w->node_count, R = w->brush_ref_count,
                   K = w->node_tri_count, B = w->brush_count;
    const uint8_t* q;
    uint32_t n;
    for (uint32_t i = 0; i < V; i += n) {
        if (!(q = zoca_records(s, V - i, 16, &n)))
            return 0;
        for (uint32_t k = 0; k < n; k++, q += 16)
            w->positions[i + k] = {zoca_i32(q), zoca_i32(q + 4), zoca_i32(q + 8), zoca_i32(q + 12)};
    }
    for (vec2* uv : w->uv)
        for (uint32_t i = 0; i < V; i += n) {
            if (!(q = zoca_records(s, V - i, 8, &n)))
                return 0;
            for (uint32_t k = 0; k < n; k++, q += 8)
                uv[i + k] = {zoca_i32(q), zoca_i32(q + 4)};
        }
    for (uint32_t i = 0; i < T; i += n) {
        if (!(q = zoca_records(s, T - i, 12, &n)))
            return 0;
        uint32_t bad = 0;
        for (uint32_t k = 0; k < n; k++, q += 12) {
            world_triangle* t = &w->triangles[i + k];
            t->v[0] = asset_u32(q);
            t->v[1] = asset_u32(q + 4);
            t->v[2] = asset_u32(q + 8);
            bad |= (uint32_t)(t->v[0] >= V) | (uint32_t)(t->v[1] >= V) | (uint32_t)(t->v[2] >= V);
        }
        if (bad)
            return 0;
    }
    for (uint32_t i = 0; i < T; i += n) {
        if (!(q = zoca_records(s, T - i, 2, &n)))
            return 0;
        for (uint32_t k = 0; k < n; k++, q += 2)
            w->triangle_materials[i + k] = (int16_t)asset_u16(q);
    }
    for (uint32_t i = 0; i < N; i += n) {
        if (!(q = zoca_records(s, N - i, OCTREE_NODE_SIZE, &n)))
            return 0;
        for (uint32_t k = 0; k < n; k++, q += OCTREE_NODE_SIZE) {
            octree_node* o = &w->nodes[i + k];
            for (int a = 0; a < 3; a++) {
                o->min[a] = zoca_i32(q + 4 * a);
                o->max[a] = zoca_i32(q + 12 + 4 * a);
                o->centre[a] = zoca_i32(q + 24 + 4 * a);
            }
            for (int c = 0; c < 8; c++)
                o->children[c] = asset_u16(q + 36 + 2 * c);
            o->child_count = q[52];
            o->octant_mask = q[53];
            o->first_ref = asset_u16(q + 54);
            o->ref_count = asset_u16(q + 56);
            o->reserved = asset_u16(q + 58);
            o->skip = asset_u32(q + 60);
            o->tri_first = asset_u32(q + 64);
            o->tri_count = asset_u32(q + 68);
        }
    }
    for (uint32_t i = 0; i < R; i += n) {
        if (!(q = zoca_records(s, R - i, 2, &n)))
            return 0;
        for (uint32_t k = 0; k < n; k++, q += 2)
            if ((w->brush_refs[i + k] = asset_u16(q)) >= B)
                return 0;
    }
    for (uint32_t i = 0; i < K; i += n) {
        if (!(q = zoca_records(s, K - i, 4, &n)))
            return 0;
        for (uint32_t k = 0; k < n; k++, q += 4)
            if ((w->node_tris[i + k] = asset_u32(q)) >= T)
                return 0;
    }
    // Children come after their parent, so one pass in node order settles every depth; a
    // tree deeper than the builder makes is refused before anything walks it.
    memset(zoca_depth, 0, N);
    for (uint32_t i = 0; i < N; i++) {
        const octree_node* o = &w->nodes[i];
        if (o->child_count > 8 || o->skip <= i || o->skip > N || (uint32_t)o->first_ref + o->ref_count > R ||
            (uint64_t)o->tri_first + o->tri_count > K)
            return 0;
        for (int c = 0; c < o->child_count; c++) {
            uint32_t child = o->children[c];
            if (child <= i || child >= N || zoca_depth[i] >= OCTREE_MAX_DEPTH)
                return 0;
            if (zoca_depth[child] < zoca_depth[i] + 1)
                zoca_depth[child] = (uint8_t)(zoca_depth[i] + 1);
        }
    }
    return 1;
}

// The brushes and their four triangle ranges, each range inside the triangles.
static int zoca_read_brushes(zoca_source* s, world_compiled* w)
{
    const uint32_t B = w->brush_count, T = w->triangle_count;
    const uint8_t* q = zoca_take(s, (size_t)B * WORLD_BRUSH_SIZE);
    if (!q)
        return 0;
    wbuf_reader r;
    wbuf_reader_init(&r, q, (size_t)B * WORLD_BRUSH_SIZE);
    for (uint32_t i = 0; i < B; i++)
        world_read_brush(&r, &w->brushes[i]);
    if (!(q = zoca_take(s, (size_t)B * 32)))
        return 0;
    for (uint32_t i = 0; i < B; i++) {
        w->base_first[i] = asset_u32(q + 4 * i);
        w->base_count[i] = asset_u32(q + 4 * (B + i));
        for (int l = 0; l < WORLD_LODS; l++) {
            w->lod_first[i][l] = asset_u32(q + 8 * B + 12 * i + 4 * l);
            w->lod_count[i][l] = asset_u32(q + 20 * B + 12 * i + 4 * l);
        }
        int bad = (uint64_t)w->base_first[i] + w->base_count[i] > T;
        for (int l = 0; l < WORLD_LODS; l++)
            bad |= (uint64_t)w->lod_first[i][l] + w->lod_count[i][l] > T;
        if (bad)
            return 0;
    }
    return !r.failed;
}

// Reads the whole cache into zoca_next and, only when every part of it passed its checks,
// puts it in place of the world with its terrain blends and foliage.
static int zoca_load(world_compiled* w, zoca_source* s)
{
    const uint8_t* h = zoca_take(s, ZOCA_HEADER_SIZE);
    if (!h || memcmp(h, "ZOCA", 4) != 0 || asset_u32(h + 4) != ZOCA_VERSION)
        return 0;
    uint32_t V = asset_u32(h + 12), T = asset_u32(h + 16), N = asset_u32(h + 20), R = asset_u32(h + 24),
             K = asset_u32(h + 28), B = asset_u32(h + 32);
    // B, N and R have caps of their own; V, T and K have none but what the source holds: every
    // section together is checked against what the source may still give (for a file, what
    // its length leaves) before any allocation.
    if (B > WORLD_MAX_BRUSHES || N > 0xFFFF || R > 0xFFFF)
        return 0;
    uint64_t need = (uint64_t)V * (16 + 72) + (uint64_t)T * 14 + (uint64_t)N * OCTREE_NODE_SIZE + (uint64_t)R * 2 +
                    (uint64_t)K * 4 + (uint64_t)B * (WORLD_BRUSH_SIZE + 32);
    if (need > s->limit - s->pos)
        return 0;
    world_compiled* x = &zoca_next;
    memset(x, 0, sizeof *x);
    x->vertex_count = V;
    x->triangle_count = T;
    x->node_count = N;
    x->brush_ref_count = R;
    x->node_tri_count = K;
    x->brush_count = (uint16_t)B;
    int ok = zoca_alloc(x, V, T, N, R, K) && zoca_read_geometry(s, x) && zoca_read_brushes(s, x);
    // The cache may end after the ranges, or after the blends: then the blend registry, or the
    // foliage, is left as it is. A part begun must be whole. After a tag other than FOLG
    // nothing more is read.
    uint32_t M = 0;
    int has_blends = 0;
    const uint8_t* folg = nullptr;
    uint8_t* folg_heap = nullptr;
    uint32_t folg_size = 0;
    if (ok && !zoca_ended(s)) {
        const uint8_t* q = zoca_take(s, 4);
        M = q ? asset_u32(q) : 0;
        has_blends = 1;
        q = q && M <= TERRAIN_BLEND_MAX ? zoca_take(s, (size_t)M * 18) : nullptr;
        for (uint32_t i = 0; q && i < M; i++)
            for (int k = 0; k <= TERRAIN_BLEND_LAYERS; k++)
                zoca_blends[i][k] = (int16_t)asset_u16(q + 18 * i + 2 * k);
        const uint8_t* tag = q && !zoca_ended(s) ? zoca_take(s, 8) : nullptr;
        if (tag) {
            folg_size = asset_u32(tag + 4);
            if (memcmp(tag, "FOLG", 4) == 0)
                folg = zoca_take_payload(s, folg_size, &folg_heap);
        }
        ok = q && !s->failed;
    }
    if (!ok) {
        free(folg_heap);
        world_free(x);
        return 0;
    }
    world_release(w);
    memcpy(w, x, sizeof *w);
    memset(x, 0, sizeof *x);
    for (uint32_t i = 0; i < B; i++) {
        // A stamp is a frame number of the session that wrote the cache: kept, it would hide
        // the brush for that one frame of this session.
        w->brushes[i].draw_stamp = 0;
        w->brushes[i].runtime = 0;
        brush_bounds(&w->brushes[i], w->brush_min[i], w->brush_max[i]);
    }
    if (has_blends) {
        terrain_blend_reset();
        for (uint32_t i = 0; i < M; i++) {
            uint16_t slot = (uint16_t)zoca_blends[i][TERRAIN_BLEND_LAYERS];
            const tex_slot* t = slot < TEX_POOL_SLOTS ? tex_pool_slot(TEX_TERRAIN_BLEND, slot) : nullptr;
            if (t && t->pixels)
                terrain_blend_register(zoca_blends[i], terrain_blend_map_id(slot), t->width, t->height, (int16_t)slot);
            else
                terrain_blend_register(zoca_blends[i], 0, 0, 0, -1);
        }
    }
    if (folg)
        foliage_read(folg, folg_size);
    free(folg_heap);
    world_compute_normals(w);
    world_weld_owned(w);
    // Kept only when the weld could not be made: the draw then reads these caches.
    for (uint32_t i = 0; w->vertex_cache && i < w->vertex_count; i++)
        world_vertex_cache_clear(&w->vertex_cache[i]);
    world_build_brush_chunks(w);
    if (w->node_count && w->brush_count)
        world_emit_dtc(w);
    w->ready = 1;
    foliage_build_grid();
    return 1;
}

int zoca_read(world_compiled* w, const char* path)
{
    if (!w)
        return 0;
    FILE* f = dos_fopen_seekable(path);
    if (!f)
        return 0;
    long length = asset_file_length(f);
    size_t limit = length >= 0 && (unsigned long)length < ZOCA_FILE_MAX ? (size_t)length : ZOCA_FILE_MAX;
    zoca_source s = {f, nullptr, limit, 0, 0};
    int ok = zoca_load(w, &s);
    fclose(f);
    return ok;
}

int zoca_parse(world_compiled* w, const uint8_t* data, size_t size)
{
    if (!w || !data)
        return 0;
    zoca_source s = {nullptr, data, size, 0, 0};
    return zoca_load(w, &s);
}

int zoca_serialise(const world_compiled* w, uint8_t** data, size_t* size)
{
    if (!w || !w->ready)
        return 0;
    wbuf_writer wr = {};
    wbuf_writer* o = &wr;
    wbuf_put(o, "ZOCA", 4);
    const uint32_t head[8] = {ZOCA_VERSION, 0, w->vertex_count, w->triangle_count, w->node_count,
                              w->brush_ref_count, w->node_tri_count, w->brush_count};
    for (uint32_t h : head)
        wbuf_put_u32(o, h);
    for (uint32_t i = 0; i < w->vertex_count; i++) {
        const vec4* p = &w->positions[i];
        for (int32_t x : {p->x, p->y, p->z, p->w})
            wbuf_put_u32(o, (uint32_t)x);
    }
    for (const vec2* uv : w->uv)
        for (uint32_t i = 0; i < w->vertex_count; i++) {
            wbuf_put_u32(o, (uint32_t)uv[i].x);
            wbuf_put_u32(o, (uint32_t)uv[i].y);
        }
    for (uint32_t i = 0; i < w->triangle_count; i++)
        for (uint32_t x : w->triangles[i].v)
            wbuf_put_u32(o, x);
    for (uint32_t i = 0; i < w->triangle_count; i++)
        wbuf_put_u16(o, (uint16_t)w->triangle_materials[i]);
    for (uint32_t i = 0; i < w->node_count; i++) {
        const octree_node* n = &w->nodes[i];
        for (const int32_t* a : {n->min, n->max, n->centre})
            for (int k = 0; k < 3; k++)
                wbuf_put_u32(o, (uint32_t)a[k]);
        for (uint16_t c : n->children)
            wbuf_put_u16(o, c);
        wbuf_put_u8(o, n->child_count);
        wbuf_put_u8(o, n->octant_mask);
        wbuf_put_u16(o, n->first_ref);
        wbuf_put_u16(o, n->ref_count);
        wbuf_put_u16(o, n->reserved);
        wbuf_put_u32(o, n->skip);
        wbuf_put_u32(o, n->tri_first);
        wbuf_put_u32(o, n->tri_count);
    }
    for (uint32_t i = 0; i < w->brush_ref_count; i++)
        wbuf_put_u16(o, w->brush_refs[i]);
    for (uint32_t i = 0; i < w->node_tri_count; i++)
        wbuf_put_u32(o, w->node_tris[i]);
    for (int i = 0; i < w->brush_count; i++)
        world_put_brush(o, &w->brushes[i]);
    for (int i = 0; i < w->brush_count; i++)
        wbuf_put_u32(o, w->base_first[i]);
    for (int i = 0; i < w->brush_count; i++)
        wbuf_put_u32(o, w->base_count[i]);
    for (int i = 0; i < w->brush_count; i++)
        for (uint32_t x : w->lod_first[i])
            wbuf_put_u32(o, x);
    for (int i = 0; i < w->brush_count; i++)
        for (uint32_t x : w->lod_count[i])
            wbuf_put_u32(o, x);
    int m = terrain_blend_count();
    wbuf_put_u32(o, (uint32_t)m);
    for (int i = 0; i < m; i++) {
        const terrain_blend* b = terrain_blend_get(i);
        for (int16_t l : b->layers)
            wbuf_put_u16(o, (uint16_t)l);
        wbuf_put_u16(o, (uint16_t)b->map_slot);
    }
    foliage_write(o);
    if (o->failed) {
        wbuf_writer_free(o);
        return 0;
    }
    *data = o->data;
    *size = o->size;
    return 1;
}

int zoca_write(const world_compiled* w, const char* path)
{
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!zoca_serialise(w, &data, &size))
        return 0;
    int ok = dos_save_file(path, data, size);
    free(data);
    return ok;
}

int zoca_save(const world_compiled* w, const char* world_path)
{
    char cache[DOS_PATH_MAX];
    if (!zoca_path(world_path, cache, sizeof cache))
        return 0;
    return zoca_write(w, cache);
}
