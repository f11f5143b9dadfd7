// compiled.cpp -- the one compiled world and the operations that grow, free and release its
// arrays.
#include "engine/render3d/world/compiled.h"

#include <cstdlib>
#include <cstring>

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
    free(w->draw_triangles);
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

static uint32_t compiled_vertex_hash(const world_compiled* w, uint32_t i)
{
    const vec4& p = w->positions[i];
    const int32_t key[] = {p.x, p.y, p.z};
    uint32_t h = 2166136261u;
    for (int32_t k : key)
        h = (h ^ (uint32_t)k) * 16777619u;
    return h ^ (h >> 15);
}

constexpr int32_t COMPILED_UNUSED = INT32_MIN;       // no triangle uses the vertex
constexpr int32_t COMPILED_MIXED = INT32_MIN + 1;    // triangles of two materials use it
constexpr uint32_t COMPILED_EMPTY = 0xFFFFFFFFu;      // a free slot of the weld's table

void world_weld_vertices(world_compiled* w)
{
    free(w->draw_triangles);
    w->draw_triangles = nullptr;
    uint32_t V = w->vertex_count, T = w->triangle_count;
    if (!V || !T || V > 0x40000000u || !w->positions || !w->triangles)
        return;
    uint32_t size = 1;
    while (size < V * 2u)
        size *= 2;
    int32_t* mat = (int32_t*)malloc((size_t)V * sizeof(int32_t));
    uint32_t* table = (uint32_t*)malloc((size_t)size * sizeof(uint32_t));
    world_triangle* out = (world_triangle*)malloc((size_t)T * sizeof(world_triangle));
    if (!mat || !table || !out) {
        free(mat);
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
    // The first copy of each vertex met in triangle order keeps its index; later ones take it.
    memset(table, 0xFF, (size_t)size * sizeof(uint32_t));
    for (uint32_t t = 0; t < T; t++) {
        world_triangle tri = w->triangles[t];
        for (uint32_t& v : tri.v) {
            if (v >= V || mat[v] == COMPILED_MIXED)
                continue;
            uint32_t slot = compiled_vertex_hash(w, v) & (size - 1);
            while (table[slot] != COMPILED_EMPTY && !compiled_same_vertex(w, mat, table[slot], v))
                slot = (slot + 1) & (size - 1);
            if (table[slot] == COMPILED_EMPTY)
                table[slot] = v;
            v = table[slot];
        }
        out[t] = tri;
    }
    free(mat);
    free(table);
    w->draw_triangles = out;
}
