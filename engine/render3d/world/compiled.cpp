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
