// cache.cpp -- the octree cache file: a compiled world's arrays stored beside its world file
// as ZOCA version 11, every count checked against the bytes present before anything is kept.
#include "engine/render3d/world/cache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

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

int zoca_read(world_compiled* w, const char* path)
{
    if (!w)
        return 0;
    size_t size = 0;
    uint8_t* data = wbuf_load_file(path, ZOCA_FILE_MAX, &size);
    if (!data)
        return 0;
    int ok = zoca_parse(w, data, size);
    free(data);
    return ok;
}

static int cache_fits(const wbuf_reader* r, uint64_t count, uint64_t size)
{
    return count * size <= wbuf_left(r);
}

int zoca_parse(world_compiled* w, const uint8_t* data, size_t size)
{
    wbuf_reader rd;
    wbuf_reader* r = &rd;
    wbuf_reader_init(r, data, size);
    uint8_t magic[4] = {0, 0, 0, 0};
    wbuf_bytes(r, magic, 4);
    if (memcmp(magic, "ZOCA", 4) != 0 || wbuf_u32(r) != ZOCA_VERSION)
        return 0;
    wbuf_u32(r);
    uint32_t V = wbuf_u32(r), T = wbuf_u32(r), N = wbuf_u32(r), R = wbuf_u32(r), K = wbuf_u32(r),
             B = wbuf_u32(r);
    // Every count is checked against its capacity and against the bytes present before any
    // allocation; the world is emptied only for a cache that can be read.
    if (r->failed || B > WORLD_MAX_BRUSHES || N > 0xFFFF || R > 0xFFFF)
        return 0;
    uint64_t need = (uint64_t)V * (16 + 72) + (uint64_t)T * 14 + (uint64_t)N * 72 + (uint64_t)R * 2 +
                    (uint64_t)K * 4 + (uint64_t)B * (100 + 32);
    if (need > wbuf_left(r))
        return 0;
    world_release(w);
    w->vertex_count = V;
    w->triangle_count = T;
    w->node_count = N;
    w->brush_ref_count = R;
    w->node_tri_count = K;
    w->brush_count = (uint16_t)B;
    size_t v = V ? V : 1, t = T ? T : 1;
    w->positions = (vec4*)malloc(v * sizeof(vec4));
    int ok = w->positions != nullptr;
    for (vec2*& uv : w->uv)
        ok &= (uv = (vec2*)malloc(v * sizeof(vec2))) != nullptr;
    ok &= (w->vertex_normals = (vec3*)calloc(v, sizeof(vec3))) != nullptr;
    ok &= (w->normal_set = (uint8_t*)calloc(v, 1)) != nullptr;
    ok &= (w->vertex_sun_light = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->light_level = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->light_spec = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->light_class = (uint8_t*)calloc(v, 1)) != nullptr;
    ok &= (w->light_stamp = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->view_position = (vec4*)calloc(v, sizeof(vec4))) != nullptr;
    ok &= (w->screen_position = (vec2*)calloc(v, sizeof(vec2))) != nullptr;
    ok &= (w->inv_depth = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->clip_code = (uint8_t*)calloc(v, 1)) != nullptr;
    ok &= (w->transform_stamp = (int32_t*)calloc(v, 4)) != nullptr;
    ok &= (w->triangles = (world_triangle*)malloc(t * sizeof(world_triangle))) != nullptr;
    ok &= (w->triangle_materials = (int16_t*)malloc(t * 2)) != nullptr;
    ok &= (w->triangle_normals = (vec3*)calloc(t, sizeof(vec3))) != nullptr;
    ok &= (w->nodes = (octree_node*)calloc(N ? N : 1, sizeof(octree_node))) != nullptr;
    ok &= (w->brush_refs = (uint16_t*)calloc(R ? R : 1, 2)) != nullptr;
    ok &= (w->node_tris = (uint32_t*)calloc(K ? K : 1, 4)) != nullptr;
    if (!ok) {
        world_release(w);
        return 0;
    }
    for (uint32_t i = 0; i < V; i++) {
        w->light_stamp[i] = -1;
        w->transform_stamp[i] = -1;
        vec4* p = &w->positions[i];
        p->x = wbuf_i32(r);
        p->y = wbuf_i32(r);
        p->z = wbuf_i32(r);
        p->w = wbuf_i32(r);
    }
    for (vec2* uv : w->uv)
        for (uint32_t i = 0; i < V; i++) {
            uv[i].x = wbuf_i32(r);
            uv[i].y = wbuf_i32(r);
        }
    for (uint32_t i = 0; i < T; i++)
        for (uint32_t& x : w->triangles[i].v)
            x = wbuf_u32(r);
    for (uint32_t i = 0; i < T; i++)
        w->triangle_materials[i] = wbuf_i16(r);
    for (uint32_t i = 0; i < N; i++) {
        octree_node* n = &w->nodes[i];
        for (int32_t* a : {n->min, n->max, n->centre})
            for (int k = 0; k < 3; k++)
                a[k] = wbuf_i32(r);
        for (uint16_t& c : n->children)
            c = wbuf_u16(r);
        n->child_count = wbuf_u8(r);
        n->octant_mask = wbuf_u8(r);
        n->first_ref = wbuf_u16(r);
        n->ref_count = wbuf_u16(r);
        n->reserved = wbuf_u16(r);
        n->skip = wbuf_u32(r);
        n->tri_first = wbuf_u32(r);
        n->tri_count = wbuf_u32(r);
    }
    for (uint32_t i = 0; i < R; i++)
        w->brush_refs[i] = wbuf_u16(r);
    for (uint32_t i = 0; i < K; i++)
        w->node_tris[i] = wbuf_u32(r);
    for (uint32_t i = 0; i < B; i++)
        world_read_brush(r, &w->brushes[i]);
    for (uint32_t i = 0; i < B; i++)
        w->base_first[i] = wbuf_u32(r);
    for (uint32_t i = 0; i < B; i++)
        w->base_count[i] = wbuf_u32(r);
    for (uint32_t i = 0; i < B; i++)
        for (uint32_t& x : w->lod_first[i])
            x = wbuf_u32(r);
    for (uint32_t i = 0; i < B; i++)
        for (uint32_t& x : w->lod_count[i])
            x = wbuf_u32(r);
    // Indices must name what exists: triangle vertices, node children, skips, references,
    // node triangle entries and brush ranges.
    int bad = r->failed;
    for (uint32_t i = 0; i < T && !bad; i++)
        for (uint32_t x : w->triangles[i].v)
            bad |= x >= V;
    for (uint32_t i = 0; i < N && !bad; i++) {
        const octree_node* n = &w->nodes[i];
        bad |= n->child_count > 8 || n->skip <= i || n->skip > N ||
               (uint32_t)n->first_ref + n->ref_count > R || (uint64_t)n->tri_first + n->tri_count > K;
        for (int c = 0; c < n->child_count && !bad; c++)
            bad |= n->children[c] <= i || n->children[c] >= N;
    }
    for (uint32_t i = 0; i < R && !bad; i++)
        bad |= w->brush_refs[i] >= B;
    for (uint32_t i = 0; i < K && !bad; i++)
        bad |= w->node_tris[i] >= T;
    for (uint32_t i = 0; i < B && !bad; i++) {
        bad |= (uint64_t)w->base_first[i] + w->base_count[i] > T;
        for (int l = 0; l < WORLD_LODS; l++)
            bad |= (uint64_t)w->lod_first[i][l] + w->lod_count[i][l] > T;
    }
    if (bad) {
        world_release(w);
        return 0;
    }
    for (uint32_t i = 0; i < B; i++)
        brush_bounds(&w->brushes[i], w->brush_min[i], w->brush_max[i]);
    uint32_t M = wbuf_u32(r);
    if (!r->failed) {
        if (!cache_fits(r, M, 18)) {
            world_release(w);
            return 0;
        }
        terrain_blend_reset();
        for (uint32_t i = 0; i < M; i++) {
            int16_t layers[8];
            for (int16_t& l : layers)
                l = wbuf_i16(r);
            uint16_t slot = wbuf_u16(r);
            const tex_slot* t = slot < TEX_POOL_SLOTS ? tex_pool_slot(TEX_TERRAIN_BLEND, slot) : nullptr;
            if (t && t->pixels)
                terrain_blend_register(layers, terrain_blend_map_id(slot), t->width, t->height, (int16_t)slot);
            else
                terrain_blend_register(layers, 0, 0, 0, -1);
        }
        uint8_t tag[4];
        if (wbuf_left(r) >= 8) {
            wbuf_bytes(r, tag, 4);
            uint32_t fs = wbuf_u32(r);
            if (memcmp(tag, "FOLG", 4) == 0 && fs <= wbuf_left(r))
                foliage_read(r->data + r->pos, fs);
        }
    }
    world_compute_normals(w);
    world_build_brush_chunks(w);
    if (w->node_count && w->brush_count)
        world_emit_dtc(w);
    w->ready = 1;
    foliage_build_grid();
    return 1;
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
