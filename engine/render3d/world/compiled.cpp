// compiled.cpp -- the one compiled world and the operations that grow, free and release its
// arrays.
#include "engine/render3d/world/compiled.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/math/fixed.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/wtri.h"

static world_compiled compiled_world;

world_compiled* world_compiled_get() { return &compiled_world; }

static uint32_t compiled_grow_to(uint32_t capacity, uint32_t need)
{
    uint32_t cap = capacity ? capacity : 256;
    while (cap < need) {
        if (cap > 0x7FFFFFFFu)
            return 0;
        cap *= 2;
    }
    return cap;
}

// Reallocates one array to count entries of size bytes; on failure the old block stays.
static int compiled_resize(void** block, uint32_t count, size_t size)
{
    void* p = realloc(*block, (size_t)count * size);
    if (!p)
        return 0;
    *block = p;
    return 1;
}

int world_grow_vertices(world_compiled* w, uint32_t need, uint32_t* capacity)
{
    if (need <= *capacity)
        return 1;
    uint32_t cap = compiled_grow_to(*capacity, need);
    if (!cap)
        return 0;
    int ok = compiled_resize((void**)&w->positions, cap, sizeof(vec4));
    for (int s = 0; s < WORLD_UV_SETS; s++)
        ok &= compiled_resize((void**)&w->uv[s], cap, sizeof(vec2));
    ok &= compiled_resize((void**)&w->vertex_normals, cap, sizeof(vec3));
    ok &= compiled_resize((void**)&w->normal_set, cap, 1);
    ok &= compiled_resize((void**)&w->vertex_cache, cap, sizeof(world_vertex_cache));
    ok &= compiled_resize((void**)&w->vertex_sun_light, cap, 4);
    if (!ok)
        return 0;
    *capacity = cap;
    return 1;
}

uint32_t world_add_vertex(world_compiled* w, uint32_t* capacity, const mat4* m, const vec4* offset,
                          int32_t x, int32_t y, int32_t z, int32_t u, int32_t v)
{
    vec4 p = {x, y, z, FX_ONE};
    vec4 t;
    mat4_mul_vec4(m, &p, &t);
    t.x += offset->x;
    t.y += offset->y;
    t.z += offset->z;
    t.w = FX_ONE;
    if (!world_grow_vertices(w, w->vertex_count + 1, capacity))
        return w->vertex_count;
    uint32_t i = w->vertex_count++;
    w->positions[i] = t;
    for (int s = 0; s < WORLD_UV_SETS; s++)
        w->uv[s][i] = s == 1 ? vec2{0, 0} : vec2{u, v};
    w->normal_set[i] = 0;
    w->vertex_normals[i] = {0, 0, 0};
    world_vertex_cache_clear(&w->vertex_cache[i]);
    w->vertex_sun_light[i] = -1;
    return i;
}

void world_vertex_cache_clear(world_vertex_cache* c)
{
    *c = world_vertex_cache{};
    c->transform_stamp = -1;
    c->light_stamp = -1;
}

void world_add_triangle(world_compiled* w, uint32_t* capacity, uint32_t a, uint32_t b, uint32_t c,
                        int16_t material)
{
    if (a >= w->vertex_count || b >= w->vertex_count || c >= w->vertex_count)
        return;
    if (w->triangle_count + 1 > *capacity) {
        uint32_t cap = compiled_grow_to(*capacity, w->triangle_count + 1);
        if (!cap)
            return;
        int ok = compiled_resize((void**)&w->triangles, cap, sizeof(world_triangle));
        ok &= compiled_resize((void**)&w->triangle_materials, cap, 2);
        ok &= compiled_resize((void**)&w->triangle_normals, cap, sizeof(vec3));
        ok &= compiled_resize((void**)&w->triangle_corners, cap, sizeof(vec3));
        if (!ok)
            return;
        *capacity = cap;
    }
    w->triangles[w->triangle_count] = {{a, b, c}};
    w->triangle_materials[w->triangle_count] = material;
    w->triangle_count++;
}

void world_free(world_compiled* w)
{
    free(w->positions);
    for (vec2* uv : w->uv)
        free(uv);
    free(w->triangles);
    world_unweld_vertices(w);
    free(w->triangle_materials);
    free(w->vertex_normals);
    free(w->triangle_normals);
    free(w->triangle_corners);
    free(w->normal_set);
    free(w->vertex_sun_light);
    free(w->vertex_cache);
    free(w->nodes);
    free(w->brush_refs);
    free(w->node_tris);
    free(w->chunks);
    free(w->dtc_code);
    memset(w, 0, sizeof *w);
    octree_reset_capacity();
}

void world_release(world_compiled* w)
{
    world_tris_forget_material();
    if (w)
        world_free(w);
}

void world_rebuild_chunks(world_compiled* w)
{
    if (!w)
        return;
    free(w->chunks);
    w->chunks = nullptr;
    w->chunk_count = 0;
    world_build_brush_chunks(w);
}

void world_rebuild_dtc(world_compiled* w)
{
    if (w && w->node_count && w->brush_count)
        world_emit_dtc(w);
}

// Vertices a and b agree in everything the world draw reads of a vertex (an array the world
// lacks reads the same for both), and their triangles in material.
static int compiled_same_vertex(const world_compiled* w, const int32_t* mat, uint32_t a, uint32_t b)
{
    if (mat[a] != mat[b] || memcmp(&w->positions[a], &w->positions[b], sizeof(vec4)) != 0)
        return 0;
    if (w->vertex_normals && memcmp(&w->vertex_normals[a], &w->vertex_normals[b], sizeof(vec3)) != 0)
        return 0;
    if ((w->normal_set && w->normal_set[a] != w->normal_set[b]) ||
        (w->vertex_sun_light && w->vertex_sun_light[a] != w->vertex_sun_light[b]))
        return 0;
    for (const vec2* uv : w->uv)
        if (uv && memcmp(&uv[a], &uv[b], sizeof(vec2)) != 0)
            return 0;
    return 1;
}

static void compiled_mix(uint32_t* h, int32_t k) { *h = (*h ^ (uint32_t)k) * 16777619u; }

// A hash of everything compiled_same_vertex compares, so that a probe reads a vertex's arrays
// only for a candidate that most likely is its copy. Array by array, so that each is read in
// one stream.
static void compiled_vertex_keys(const world_compiled* w, const int32_t* mat, uint32_t* key)
{
    uint32_t V = w->vertex_count;
    for (uint32_t i = 0; i < V; i++) {
        const vec4& p = w->positions[i];
        key[i] = 2166136261u;
        for (int32_t k : {p.x, p.y, p.z, p.w, mat[i]})
            compiled_mix(&key[i], k);
    }
    if (w->vertex_normals)
        for (uint32_t i = 0; i < V; i++) {
            const vec3& n = w->vertex_normals[i];
            for (int32_t k : {n.x, n.y, n.z})
                compiled_mix(&key[i], k);
        }
    if (w->normal_set)
        for (uint32_t i = 0; i < V; i++)
            compiled_mix(&key[i], w->normal_set[i]);
    if (w->vertex_sun_light)
        for (uint32_t i = 0; i < V; i++)
            compiled_mix(&key[i], w->vertex_sun_light[i]);
    for (const vec2* uv : w->uv)
        if (uv)
            for (uint32_t i = 0; i < V; i++) {
                compiled_mix(&key[i], uv[i].x);
                compiled_mix(&key[i], uv[i].y);
            }
}

constexpr int32_t COMPILED_UNUSED = INT32_MIN;       // no triangle uses the vertex
constexpr int32_t COMPILED_MIXED = INT32_MIN + 1;    // triangles of two materials use it
constexpr uint32_t COMPILED_EMPTY = 0xFFFFFFFFu;      // a free slot of the weld's table
// The builders lay a vertex's copies down close together, so copies are looked for within
// blocks of triangles; a block's table (at most 3 x 8192 vertices in 65536 slots) stays in
// cache where one table for the whole world would miss on every probe.
constexpr uint32_t COMPILED_WELD_BLOCK = 8192;
constexpr uint32_t COMPILED_WELD_SLOTS = 65536;

struct compiled_weld_slot {
    uint32_t key;
    uint32_t index;
};

void world_unweld_vertices(world_compiled* w)
{
    free(w->draw_triangles);
    free(w->draw_vertices);
    free(w->draw_lights);
    w->draw_triangles = nullptr;
    w->draw_vertices = nullptr;
    w->draw_lights = nullptr;
    w->draw_vertex_count = 0;
}

// The draw vertices of the welded triangles tris: each vertex they use, in order of first use,
// and the corners renumbered to match (past the table where the vertex lies outside the
// world). at and order are scratch of vertex_count entries each. 0 when it cannot.
static int compiled_draw_vertices(world_compiled* w, world_triangle* tris, uint32_t* at,
                                  uint32_t* order)
{
    uint32_t V = w->vertex_count, T = w->triangle_count, n = 0;
    memset(at, 0xFF, (size_t)V * sizeof(uint32_t));
    for (uint32_t t = 0; t < T; t++)
        for (uint32_t& v : tris[t].v) {
            if (v >= V) {
                v = COMPILED_EMPTY;
                continue;
            }
            if (at[v] == COMPILED_EMPTY) {
                order[n] = v;
                at[v] = n++;
            }
            v = at[v];
        }
    // Aligned, so that each vertex is one cache line.
    world_draw_vertex* d = (world_draw_vertex*)aligned_alloc(
        sizeof(world_draw_vertex), (size_t)(n ? n : 1) * sizeof(world_draw_vertex));
    world_draw_light* l = (world_draw_light*)aligned_alloc(
        sizeof(world_draw_vertex), (size_t)(n / 4 + 1) * 4 * sizeof(world_draw_light));
    if (!d || !l) {
        free(d);
        free(l);
        return 0;
    }
    for (uint32_t j = 0; j < n; j++) {
        uint32_t i = order[j];
        const vec4& p = w->positions[i];
        d[j].x = p.x;
        d[j].y = p.y;
        d[j].z = p.z;
        d[j].uv = w->uv[0] ? w->uv[0][i] : vec2{0, 0};
        d[j].source = i;
        world_vertex_cache_clear(&d[j].cache);
        l[j].normal = w->vertex_normals ? w->vertex_normals[i] : vec3{0, 0, 0};
    }
    w->draw_vertices = d;
    w->draw_lights = l;
    w->draw_vertex_count = n;
    world_draw_lights_relit(w);
    return 1;
}

void world_weld_owned(world_compiled* w)
{
    world_weld_vertices(w);
    if (w->draw_vertices) {
        free(w->vertex_cache);
        w->vertex_cache = nullptr;
    }
}

void world_draw_lights_relit(world_compiled* w)
{
    if (!w->draw_lights)
        return;
    const int32_t* sun = w->vertex_sun_light;
    for (uint32_t j = 0; j < w->draw_vertex_count; j++)
        w->draw_lights[j].sun = sun ? sun[w->draw_vertices[j].source] : -1;
}

// Marks triangles first..first + count - 1 (those in the world) as drawn in scope.
static void compiled_scope_range(int32_t* scope, uint32_t T, uint32_t first, uint32_t count,
                                 int32_t in)
{
    uint64_t end = (uint64_t)first + count;
    for (uint64_t t = first; t < end && t < T; t++)
        scope[t] = scope[t] == COMPILED_UNUSED || scope[t] == in ? in : COMPILED_MIXED;
}

// Each triangle's draw scope (world_weld_vertices): a brush's number, or WORLD_MAX_BRUSHES
// past a leaf's; COMPILED_UNUSED for none, COMPILED_MIXED for two. A brush's chunks are cut
// from its own ranges, so its ranges name every triangle its draw reaches.
static void compiled_scopes(const world_compiled* w, int32_t* scope)
{
    uint32_t T = w->triangle_count;
    for (uint32_t t = 0; t < T; t++)
        scope[t] = COMPILED_UNUSED;
    for (int32_t b = 0; b < w->brush_count && b < WORLD_MAX_BRUSHES; b++) {
        compiled_scope_range(scope, T, w->base_first[b], w->base_count[b], b);
        for (int l = 0; l < WORLD_LODS; l++)
            compiled_scope_range(scope, T, w->lod_first[b][l], w->lod_count[b][l], b);
    }
    if (!w->nodes || !w->node_tris)
        return;
    for (uint32_t i = 0; i < w->node_count; i++) {
        const octree_node* n = &w->nodes[i];
        if (n->child_count)
            continue;
        uint64_t end = (uint64_t)n->tri_first + n->tri_count;
        for (uint64_t e = n->tri_first; e < end && e < w->node_tri_count; e++)
            if (w->node_tris[e] < T)
                compiled_scope_range(scope, T, w->node_tris[e], 1,
                                     WORLD_MAX_BRUSHES + (int32_t)i);
    }
}

// lit_alike of the draw vertices: every welded triangle tris using one has the same material
// and the same scope. mat and at are scratch of draw_vertex_count entries each.
static void compiled_lit_alike(world_compiled* w, const world_triangle* tris,
                               const int32_t* scope, int32_t* mat, int32_t* at)
{
    uint32_t n = w->draw_vertex_count;
    for (uint32_t d = 0; d < n; d++) {
        mat[d] = COMPILED_UNUSED;
        at[d] = COMPILED_UNUSED;
    }
    for (uint32_t t = 0; t < w->triangle_count; t++) {
        int32_t m = w->triangle_materials ? w->triangle_materials[t] : 0;
        int32_t s = scope[t];
        for (uint32_t d : tris[t].v) {
            if (d >= n)
                continue;
            int alike = s != COMPILED_UNUSED && s != COMPILED_MIXED &&
                        (at[d] == COMPILED_UNUSED || (at[d] == s && mat[d] == m));
            mat[d] = m;
            at[d] = alike ? s : COMPILED_MIXED;
        }
    }
    for (uint32_t d = 0; d < n; d++)
        w->draw_vertices[d].cache.lit_alike = at[d] >= 0;
}

void world_weld_vertices(world_compiled* w)
{
    world_unweld_vertices(w);
    uint32_t V = w->vertex_count, T = w->triangle_count;
    if (!V || !T || !w->positions || !w->triangles)
        return;
    int32_t* mat = (int32_t*)malloc((size_t)V * sizeof(int32_t));
    uint32_t* key = (uint32_t*)malloc((size_t)V * sizeof(uint32_t));
    uint32_t* first = (uint32_t*)malloc((size_t)V * sizeof(uint32_t));
    compiled_weld_slot* table =
        (compiled_weld_slot*)malloc(COMPILED_WELD_SLOTS * sizeof(compiled_weld_slot));
    world_triangle* out = (world_triangle*)malloc((size_t)T * sizeof(world_triangle));
    if (!mat || !key || !first || !table || !out) {
        free(mat);
        free(key);
        free(first);
        free(table);
        free(out);
        return;
    }
    for (uint32_t i = 0; i < V; i++)
        mat[i] = COMPILED_UNUSED;
    for (uint32_t t = 0; t < T; t++) {
        int32_t m = w->triangle_materials ? w->triangle_materials[t] : 0;
        for (uint32_t v : w->triangles[t].v)
            if (v < V)
                mat[v] = mat[v] == COMPILED_UNUSED || mat[v] == m ? m : COMPILED_MIXED;
    }
    compiled_vertex_keys(w, mat, key);
    memset(first, 0xFF, (size_t)V * sizeof(uint32_t));
    // The first copy of each vertex met in a block, in triangle order, keeps its index; the
    // block's later copies take it. Each vertex is looked up once, at its first use.
    for (uint32_t t = 0; t < T; t++) {
        if (t % COMPILED_WELD_BLOCK == 0)
            memset(table, 0xFF, COMPILED_WELD_SLOTS * sizeof(compiled_weld_slot));
        world_triangle tri = w->triangles[t];
        for (uint32_t& v : tri.v) {
            if (v >= V || mat[v] == COMPILED_MIXED)
                continue;
            if (first[v] != COMPILED_EMPTY) {
                v = first[v];
                continue;
            }
            uint32_t slot = key[v] & (COMPILED_WELD_SLOTS - 1);
            while (table[slot].index != COMPILED_EMPTY &&
                   (table[slot].key != key[v] || !compiled_same_vertex(w, mat, table[slot].index, v)))
                slot = (slot + 1) & (COMPILED_WELD_SLOTS - 1);
            if (table[slot].index == COMPILED_EMPTY)
                table[slot] = {key[v], v};
            first[v] = table[slot].index;
            v = first[v];
        }
        out[t] = tri;
    }
    int ok = compiled_draw_vertices(w, out, key, first);
    // The triangles' scopes take the scratch of first uses when it has room.
    int32_t* scope = !ok ? nullptr
                     : T <= V ? (int32_t*)first
                              : (int32_t*)malloc((size_t)T * sizeof(int32_t));
    if (scope) {
        compiled_scopes(w, scope);
        compiled_lit_alike(w, out, scope, mat, (int32_t*)key);
    }
    if (scope != (int32_t*)first)
        free(scope);
    free(mat);
    free(key);
    free(first);
    free(table);
    if (ok)
        w->draw_triangles = out;
    else
        free(out);
}
