// wtri.cpp -- world triangles: back-face culling, the per-frame transform and light caches
// with their clip codes, clipping at the near and side planes, material resolution with a
// one-entry cache, and the hand-off of the clipped polygon to the rasteriser as a fan.
#include "engine/render3d/world/wtri.h"

#include <cstring>

#include "engine/assets/blend.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/raster/shade.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wgrass.h"
#include "engine/video/camera.h"
#include "engine/video/palette.h"
#include "engine/video/vga.h"

constexpr int32_t WTRI_NO_MATERIAL = MAX_MATERIALS;   // an id that names nothing
constexpr int32_t WTRI_BLEND_SCALE = 64 * FX_ONE;
constexpr int32_t WTRI_HALF_LESS_ONE = FX_HALF - 1;
constexpr int32_t WTRI_SNAP = FX_ONE / 4;   // far away 1/z has few bits: corners stray this much
constexpr uint32_t WTRI_BLOCK = 64;          // triangles back-face tested ahead of their draws
constexpr uint32_t WTRI_PREFETCH_AHEAD = 4;  // front faces between a prefetch and its draw

// How a triangle's texture is drawn.
struct wtri_state {
    const uint8_t* texels;
    int32_t size;
    int32_t shift;
    const uint8_t* specmap;
    const uint8_t* normalmap;
    const uint8_t* heightmap;
    int8_t amp;
    int32_t colour_key;
    int32_t alpha;
    uint16_t flags;
};

// What a triangle's material id names.
struct wtri_material {
    int32_t id;
    int slot;                       // 0..767, or -1
    const material* mat;            // the slot's record when it is in use
    const zms_mesh* mesh;           // mesh-scoped ids: the instance's mesh
    int mesh_texture;               // mesh-scoped ids: the mesh's own texture, or -1
    int blend;                      // a terrain blend id
    const terrain_blend* blend_rec; // its registry entry, or null
    int unlit, terrain;
    uint8_t roughness, metalness;
};

// The rasteriser call for one polygon.
struct wtri_paint {
    const uint8_t* texels;
    const uint8_t* specmap;
    const span_surface* surface;
    int32_t size, shift;
    int32_t colour_key, alpha, unlit, filter;
    int nm;   // tri_draw_nm rather than tri_draw
};

static world_clip_vertex wtri_poly[2][WORLD_CLIP_MAX + 1];
static world_clip_vertex wtri_corner[3];
// Screen corners for the rasteriser; their terrain channels, which tri_draw and tri_draw_nm do
// not read, stay zero.
static tri_vertex wtri_screen[3];
static int wtri_terrain;
static int32_t wtri_cache_id = WORLD_MATERIAL_NONE;
static wtri_state wtri_cache;
static world_tri_stats wtri_stats;
// What every triangle of one draw call reads of the engine's state, taken once per call.
static struct {
    int32_t now;   // the frame counter the vertex caches are stamped with
    int nojit;
    int tod;
    const world_triangle* tris;   // the corners the draw reads: welded when the world has them
    world_draw_vertex* verts;     // what the welded corners index, else null: the vertex arrays
    uint32_t vertex_limit;        // corners at or past it lie outside the world
    const uint16_t* depth;        // the depth buffer the hidden test reads
    tri_seen seen;                // what the call's hidden tests learnt of it
} wtri_call;

void world_clip_set_terrain(int on) { wtri_terrain = on != 0; }

void world_tris_forget_material()
{
    wtri_cache_id = WORLD_MATERIAL_NONE;
    wtri_cache = wtri_state{};
}

world_tri_stats world_tris_stats() { return wtri_stats; }

void world_tris_reset_stats() { wtri_stats = world_tri_stats{}; }

// 2^32 / z, saturated; 0 at or behind the eye.
static int32_t wtri_inverse(int32_t z)
{
    if (z <= 0)
        return 0;
    uint64_t q = (uint64_t)1 << 32;
    q /= (uint32_t)z;
    return q > 0x7FFFFFFF ? 0x7FFFFFFF : (int32_t)q;
}

// Side-plane bits only, whatever the depth.
static uint8_t wtri_side_bits(const engine_camera* camera, int32_t x, int32_t y, int32_t z)
{
    int64_t kz = tri_mul(FX_ONE, z);
    int64_t az = tri_mul(camera->aspect, z);
    uint8_t code = 0;
    if (x < -kz)
        code |= WORLD_CLIP_LEFT;
    else if (x > kz)
        code |= WORLD_CLIP_RIGHT;
    if (y < -az)
        code |= WORLD_CLIP_BOTTOM;
    else if (y > az)
        code |= WORLD_CLIP_TOP;
    return code;
}

uint8_t world_clip_code(const engine_camera* camera, int32_t x, int32_t y, int32_t z)
{
    if (z <= camera->near)
        return WORLD_CLIP_NEAR;
    if (z > WORLD_CLIP_FAR)
        return WORLD_CLIP_BEYOND;
    return wtri_side_bits(camera, x, y, z);
}

static int32_t wtri_lerp1(int32_t a, int32_t b, int32_t t)
{
    return (int32_t)((int64_t)a + tri_mul((int64_t)b - a, t));
}

// What the world draw reads of a clipped corner: camera-space position, texture coordinates,
// light and the three bytes.
static void wtri_lerp_drawn(const world_clip_vertex* a, const world_clip_vertex* b, int32_t t,
                            world_clip_vertex* r)
{
    r->x = wtri_lerp1(a->x, b->x, t);
    r->y = wtri_lerp1(a->y, b->y, t);
    r->z = wtri_lerp1(a->z, b->z, t);
    r->w = FX_ONE;
    r->u = wtri_lerp1(a->u, b->u, t);
    r->v = wtri_lerp1(a->v, b->v, t);
    r->light = wtri_lerp1(a->light, b->light, t);
    r->spec = wtri_lerp1(a->spec, b->spec, t);
    const world_clip_vertex* bytes = t <= WTRI_HALF_LESS_ONE ? a : b;
    r->colour_class = bytes->colour_class;
    r->roughness = bytes->roughness;
    r->metalness = bytes->metalness;
}

void world_clip_lerp(const world_clip_vertex* a, const world_clip_vertex* b, int32_t t,
                     world_clip_vertex* out)
{
    world_clip_vertex r;
    wtri_lerp_drawn(a, b, t, &r);
    r.wx = wtri_lerp1(a->wx, b->wx, t);
    r.wy = wtri_lerp1(a->wy, b->wy, t);
    r.wz = wtri_lerp1(a->wz, b->wz, t);
    r.ww = FX_ONE;
    if (wtri_terrain) {
        r.bu = wtri_lerp1(a->bu, b->bu, t);
        r.bv = wtri_lerp1(a->bv, b->bv, t);
        for (int k = 0; k < 7; k++) {
            r.layer[k][0] = wtri_lerp1(a->layer[k][0], b->layer[k][0], t);
            r.layer[k][1] = wtri_lerp1(a->layer[k][1], b->layer[k][1], t);
        }
    } else {
        r.bu = a->bu;
        r.bv = a->bv;
        memcpy(r.layer, a->layer, sizeof r.layer);
    }
    *out = r;
}

// One side plane; full carries every field, else only what the world draw reads.
static int wtri_clip_side(const world_clip_vertex* in, int count, int axis, int32_t a, int32_t b,
                          world_clip_vertex* out, int full)
{
    int n = 0;
    for (int i = 0; i < count; i++) {
        const world_clip_vertex* p = &in[i];
        const world_clip_vertex* q = &in[i + 1 < count ? i + 1 : 0];
        int64_t d = (int64_t)tri_mul(a, axis ? p->y : p->x) + tri_mul(b, p->z);
        int64_t e = (int64_t)tri_mul(a, axis ? q->y : q->x) + tri_mul(b, q->z);
        if (d >= 0 && n < WORLD_CLIP_MAX)
            out[n++] = *p;
        if (((d > 0 && e < 0) || (d < 0 && e > 0)) && n < WORLD_CLIP_MAX) {
            int64_t t = d == e ? 0 : (d * FX_ONE) / (d - e);
            t = t < 0 ? 0 : t > FX_ONE ? FX_ONE : t;
            if (full)
                world_clip_lerp(p, q, (int32_t)t, &out[n++]);
            else
                wtri_lerp_drawn(p, q, (int32_t)t, &out[n++]);
        }
    }
    return n;
}

int world_clip_side(const world_clip_vertex* in, int count, int axis, int32_t a, int32_t b,
                    world_clip_vertex* out)
{
    return wtri_clip_side(in, count, axis, a, b, out, 1);
}

// What the world draw's rasterisers read of a corner: tri_draw and tri_draw_nm take neither
// the blend-map nor the layer channels.
static void wtri_project_drawn(const world_clip_vertex* cv, const engine_camera* camera,
                               int32_t tex_scale, tri_vertex* out)
{
    int32_t w = wtri_inverse(cv->z);
    int32_t s = tri_mul(camera->focal, w);
    out->x = tri_mul(s, cv->x) + camera->centre_x;
    out->y = camera->centre_y - tri_mul(s, cv->y);
    out->u = tri_mul(cv->u, tex_scale);
    out->v = tri_mul(cv->v, tex_scale);
    out->uw = tri_mul(out->u, w);
    out->vw = tri_mul(out->v, w);
    out->w = w;
    out->light = cv->light;
    out->spec = cv->spec;
    out->colour_class = cv->colour_class;
    out->roughness = cv->roughness;
    out->metalness = cv->metalness;
}

void world_project_vertex(const world_clip_vertex* cv, const engine_camera* camera,
                          int32_t tex_scale, tri_vertex* out)
{
    wtri_project_drawn(cv, camera, tex_scale, out);
    if (wtri_terrain) {
        out->blend_uw = tri_mul(cv->bu, out->w);
        out->blend_vw = tri_mul(cv->bv, out->w);
        for (int k = 0; k < TRI_LAYERS - 1; k++) {
            out->layer_uw[k] = tri_mul(tri_mul(cv->layer[k][0], tex_scale), out->w);
            out->layer_vw[k] = tri_mul(tri_mul(cv->layer[k][1], tex_scale), out->w);
        }
    } else {
        out->blend_uw = out->blend_vw = 0;
        memset(out->layer_uw, 0, sizeof out->layer_uw);
        memset(out->layer_vw, 0, sizeof out->layer_vw);
    }
}

// The slot, mesh texture or blend a material id names, and the shading class it gives.
static void wtri_material_of(int32_t id, wtri_material* m)
{
    *m = wtri_material{};
    m->id = id;
    m->slot = -1;
    m->mesh_texture = -1;
    m->roughness = 255;
    if (id >= TERRAIN_BLEND_BASE) {
        m->blend = 1;
        m->blend_rec = terrain_blend_get(id - TERRAIN_BLEND_BASE);
        m->terrain = 1;
        return;
    }
    int32_t slot = id;
    if (id < 0) {
        // ~id is 256 x instance + submesh; the compiler gives instances past 127 their
        // submeshes' own slots, so the 15 bits never wrap into another instance.
        int32_t n = ~id;
        int32_t instance = n >> 8, sub = n & 255;
        scene_block* scene = scene_get();
        if (instance >= scene_used(scene->mesh_count, SCENE_MAX_MESHES))
            return;
        const zms_mesh* mesh = &scene->meshes[instance].mesh;
        if (!mesh->submeshes || sub >= mesh->submesh_count)
            return;
        slot = mesh->submeshes[sub].material;
        m->mesh = mesh;
        if (slot < mesh->tex_count && slot < ZMS_MAX_TEXTURES && mesh->tex_pixels[slot] &&
            mesh->tex_side[slot] > 0)
            m->mesh_texture = slot;
    }
    if (slot >= MAX_MATERIALS)
        return;
    m->slot = slot;
    const material* mat = mat_get(slot);
    if (!mat || !mat->name)
        return;
    m->mat = mat;
    m->unlit = (mat->flags & MAT_EMISSIVE) || mat->emissive_intensity;
    m->terrain = id >= 0 && (mat->flags & MAT_TERRAIN);
    m->roughness = mat->roughness;
    m->metalness = mat->metalness;
}

static int wtri_two_sided(const wtri_material* m)
{
    if (!m->mat || m->blend)
        return 0;
    uint16_t f = m->mat->flags;
    return (f & MAT_TWOSIDED) || ((f & MAT_REFRACTIVE) && m->mat->transmission);
}

// Default state: the first albedo texture, nothing else; 0 when that slot is empty.
static int wtri_default_state(wtri_state* st)
{
    *st = wtri_state{};
    st->colour_key = -1;
    st->alpha = 255;
    const tex_slot* t = trimesh_pool_texture(TEX_ALBEDO, 0);
    if (!t)
        return 0;
    st->texels = t->pixels;
    st->size = t->width;
    st->shift = trimesh_shift(t->width);
    return 1;
}

// The drawing state of a slot or mesh-scoped id; 0 when there is no texture to draw with.
static int wtri_resolve(const wtri_material* m, int32_t z0, wtri_state* st)
{
    int slot_id = m->id >= 0 && m->id < MAX_MATERIALS;
    if (slot_id && wtri_cache_id == m->id && wtri_cache.texels) {
        *st = wtri_cache;
        return 1;
    }
    const material* mat = m->mat;
    if (!mat) {
        if (m->mesh_texture >= 0) {
            wtri_default_state(st);
            st->texels = m->mesh->tex_pixels[m->mesh_texture];
            st->size = m->mesh->tex_side[m->mesh_texture];
            st->shift = trimesh_shift(st->size);
            return 1;
        }
        return wtri_default_state(st);
    }
    *st = wtri_state{};
    st->flags = mat->flags;
    const tex_slot* t = trimesh_pool_texture(TEX_ALBEDO, mat->texture);
    if (t && slot_id && mat->lod_distance > 0 && mat->lod_distance < z0) {
        const tex_slot* lod = trimesh_pool_texture(TEX_ALBEDO, mat->lod_texture);
        if (lod) {
            t = lod;
            st->flags &= (uint16_t)~MAT_TERRAIN;
        }
    }
    if (!t)
        t = trimesh_pool_texture(TEX_ALBEDO, 0);
    if (!t)
        return 0;
    st->texels = t->pixels;
    st->size = t->width;
    st->shift = trimesh_shift(t->width);
    // Maps are addressed like the texture: one of another size would be read out of bounds.
    if (mat->roughness <= 191 || mat->metalness > 32) {
        st->specmap = trimesh_map_for(tex_pool_slot(TEX_SPECMAP, mat->specmap), st->size);
        if (!st->specmap)
            st->specmap = trimesh_white(st->size);
    }
    trimesh_surface_maps(mat, st->size, &st->normalmap, &st->heightmap);
    st->amp = mat->heightmap_amp;
    st->colour_key = mat->color_key < 0 ? -1 : mat->color_key;
    st->alpha = mat->alpha;
    if (slot_id) {
        if (mat->lod_distance <= 0 || mat->lod_texture >= TEX_POOL_SLOTS) {
            wtri_cache_id = m->id;
            wtri_cache = *st;
        } else {
            world_tris_forget_material();
        }
    }
    return 1;
}

// The texture a blend triangle is drawn with: its first layer's; null when there is none.
static const tex_slot* wtri_layer_texture(const wtri_material* m)
{
    const terrain_blend* b = m->blend_rec;
    const material* layer = b && b->layers[0] >= 0 ? mat_get(b->layers[0]) : nullptr;
    return layer && layer->name ? trimesh_pool_texture(TEX_ALBEDO, layer->texture) : nullptr;
}

// The face normal for shading: the stored one (turned for a back face drawn two-sided), else
// the exact cross product scaled down by its largest component and normalised.
static vec3 wtri_face_normal(const world_compiled* w, uint32_t tri, int flipped)
{
    if (w->triangle_normals) {
        vec3 n = w->triangle_normals[tri];
        return flipped ? vec3{-n.x, -n.y, -n.z} : n;
    }
    const vec4* p0 = &w->positions[w->triangles[tri].v[0]];
    const vec4* p1 = &w->positions[w->triangles[tri].v[1]];
    const vec4* p2 = &w->positions[w->triangles[tri].v[2]];
    int64_t ax = (int64_t)p1->x - p0->x, ay = (int64_t)p1->y - p0->y, az = (int64_t)p1->z - p0->z;
    int64_t bx = (int64_t)p2->x - p0->x, by = (int64_t)p2->y - p0->y, bz = (int64_t)p2->z - p0->z;
    __int128 n[3] = {(__int128)ay * bz - (__int128)az * by, (__int128)az * bx - (__int128)ax * bz,
                     (__int128)ax * by - (__int128)ay * bx};
    __int128 big = 0;
    for (__int128 c : n) {
        __int128 a = c < 0 ? -c : c;
        big = a > big ? a : big;
    }
    if (big == 0)
        return vec3{0, FX_ONE, 0};
    int32_t s[3];
    for (int i = 0; i < 3; i++)
        s[i] = (int32_t)(n[i] * FX_ONE / big);
    int32_t len = fx_sqrt(tri_mul(s[0], s[0]) + tri_mul(s[1], s[1]) + tri_mul(s[2], s[2]));
    if (len == 0)
        return vec3{0, FX_ONE, 0};
    return vec3{fx_sdiv(s[0], len), fx_sdiv(s[1], len), fx_sdiv(s[2], len)};
}

// Vertex i of the draw's numbering (wtri_call.tris): its world position, caches, and index in
// the vertex arrays. Inlined: each is a load or two on the draw's hot path.
[[gnu::always_inline]] static inline vec3 wtri_position(const world_compiled* w, uint32_t i)
{
    if (wtri_call.verts) {
        const world_draw_vertex* d = &wtri_call.verts[i];
        return vec3{d->x, d->y, d->z};
    }
    const vec4* p = &w->positions[i];
    return vec3{p->x, p->y, p->z};
}

// Null when the draw keeps no caches.
[[gnu::always_inline]] static inline world_vertex_cache* wtri_cache_of(const world_compiled* w,
                                                                       uint32_t i)
{
    if (wtri_call.verts)
        return &wtri_call.verts[i].cache;
    return w->vertex_cache ? &w->vertex_cache[i] : nullptr;
}

[[gnu::always_inline]] static inline uint32_t wtri_source(uint32_t i)
{
    return wtri_call.verts ? wtri_call.verts[i].source : i;
}

// Camera-space position of vertex i, from this frame's cache or transformed and cached.
static void wtri_transform(world_compiled* w, uint32_t i, const engine_camera* camera,
                           int32_t frame, world_clip_vertex* cv)
{
    vec3 p = wtri_position(w, i);
    cv->wx = p.x;
    cv->wy = p.y;
    cv->wz = p.z;
    cv->ww = FX_ONE;
    vec3 v;
    world_vertex_cache* vc = wtri_cache_of(w, i);
    if (vc && vc->transform_stamp == frame) {
        v = vc->view_position;
    } else {
        const int32_t(*m)[4] = camera->view.m;
        v.x = (int32_t)((int64_t)tri_mul(m[0][0], p.x) + tri_mul(m[0][1], p.y) +
                        tri_mul(m[0][2], p.z) + m[0][3]);
        v.y = (int32_t)((int64_t)tri_mul(m[1][0], p.x) + tri_mul(m[1][1], p.y) +
                        tri_mul(m[1][2], p.z) + m[1][3]);
        v.z = (int32_t)((int64_t)tri_mul(m[2][0], p.x) + tri_mul(m[2][1], p.y) +
                        tri_mul(m[2][2], p.z) + m[2][3]);
        if (vc) {
            uint8_t code = world_clip_code(camera, v.x, v.y, v.z);
            vc->clip_code = code;
            if (code == 0) {
                int32_t inv = wtri_inverse(v.z);
                int32_t s = tri_mul(camera->focal, inv);
                vc->inv_depth = inv;
                vc->screen_position = vec2{camera->centre_x + tri_mul(s, v.x),
                                           camera->centre_y - tri_mul(s, v.y)};
            }
            vc->view_position = v;
            vc->transform_stamp = frame;
        }
    }
    cv->x = v.x;
    cv->y = v.y;
    cv->z = v.z;
    cv->w = FX_ONE;
}

// Some light's box (position +- radius whole units) holds the point.
static int wtri_near_light(const world_clip_vertex* cv, int light_count, const scene_light* lights)
{
    for (int k = 0; k < light_count; k++) {
        const scene_light* l = &lights[k];
        int64_t r = (int64_t)l->radius * FX_ONE;
        if (cv->wx >= l->position.x - r && cv->wx <= l->position.x + r &&
            cv->wy >= l->position.y - r && cv->wy <= l->position.y + r &&
            cv->wz >= l->position.z - r && cv->wz <= l->position.z + r)
            return 1;
    }
    return 0;
}

static void wtri_light(world_compiled* w, uint32_t i, const wtri_material* m, int32_t frame,
                       int light_count, const scene_light* lights, const engine_camera* camera,
                       world_clip_vertex* cv)
{
    cv->roughness = m->roughness;
    cv->metalness = m->metalness;
    if (m->unlit) {
        cv->light = 31 * FX_ONE;
        cv->spec = 0;
        cv->colour_class = 0;
        return;
    }
    world_vertex_cache* cache = wtri_cache_of(w, i);
    if (cache && cache->light_stamp == frame) {
        cv->light = cache->light_level * FX_ONE;
        cv->spec = cache->light_spec;
        cv->colour_class = cache->light_class;
        return;
    }
    vec3 pos = {cv->wx, cv->wy, cv->wz};
    const vec3* normal = nullptr;
    int sun = -1;
    if (wtri_call.verts) {
        const world_draw_light* l = &w->draw_lights[i];
        normal = w->vertex_normals ? &l->normal : nullptr;
        sun = l->sun;
    } else {
        normal = w->vertex_normals ? &w->vertex_normals[i] : nullptr;
        sun = w->vertex_sun_light ? w->vertex_sun_light[i] : -1;
    }
    int32_t spec = 0;
    int cls = 0;
    int level;
    if (light_count > 0 && wtri_near_light(cv, light_count, lights))
        // The scene's own lights: only a spot's direction is derived on first use.
        level = light_point_ex(&pos, normal, light_count, const_cast<scene_light*>(lights),
                               camera, &spec, &cls, sun, m->roughness, m->metalness);
    else if (!w->vertex_sun_light || wtri_call.tod)
        level = light_point_sky(&pos, normal, camera, &spec, sun, m->roughness, m->metalness);
    else
        level = fx_clamp_b(tod_ambient_level() - sun, 0, 31);
    cv->light = level * FX_ONE;
    cv->spec = spec;
    cv->colour_class = (uint8_t)cls;
    if (cache) {
        cache->light_level = (uint8_t)level;
        cache->light_spec = spec;
        cache->light_class = (uint8_t)cls;
        cache->light_stamp = frame;
    }
}

// Texture coordinates of a corner from vertex i. The world draw fills the first texture only,
// so the seven layer coordinates are not looked up here, and the blend-map ones only when a
// blend triangle's grass needs them (wtri_blend_coords).
static void wtri_coords(const world_compiled* w, uint32_t i, int32_t su, int32_t sv,
                        world_clip_vertex* cv)
{
    vec2 uv = wtri_call.verts ? wtri_call.verts[i].uv : w->uv[0] ? w->uv[0][i] : vec2{0, 0};
    cv->u = (int32_t)((uint32_t)uv.x + (uint32_t)su);
    cv->v = (int32_t)((uint32_t)uv.y + (uint32_t)sv);
}

static void wtri_blend_coords(const world_compiled* w, const uint32_t* idx)
{
    for (int c = 0; c < 3; c++) {
        vec2 b = w->uv[1] ? w->uv[1][wtri_source(idx[c])] : vec2{0, 0};
        wtri_corner[c].bu = b.x;
        wtri_corner[c].bv = b.y;
    }
}

// Texture coordinates wrap like the texture itself.
static int32_t wtri_sub(int32_t a, int32_t b) { return (int32_t)((uint32_t)a - (uint32_t)b); }

static int wtri_degenerate(const tri_vertex* a, const tri_vertex* b, const tri_vertex* c)
{
    return ((int64_t)b->x - a->x) * ((int64_t)c->y - a->y) ==
           ((int64_t)b->y - a->y) * ((int64_t)c->x - a->x);
}

// 1 when the rasteriser would draw nothing of the triangle: it has no area, or the stored
// depth already hides it (counted). Every world fill path tests depth before it writes.
static int wtri_unseen(const tri_vertex* a, const tri_vertex* b, const tri_vertex* c,
                       const clip_span_buffer* clip)
{
    if (wtri_degenerate(a, b, c))
        return 1;
    if (!tri_hidden(a, b, c, clip, wtri_call.depth, &wtri_call.seen))
        return 0;
    wtri_stats.hidden++;
    return 1;
}

// The triangle drawn, left before its set-up when unseen; shown: wtri_unseen already said 0.
static void wtri_raster(uint8_t* dest, const tri_vertex* a, const tri_vertex* b,
                        const tri_vertex* c, const wtri_paint* p, const clip_span_buffer* clip,
                        int shown)
{
    if (!shown && wtri_unseen(a, b, c, clip))
        return;
    wtri_stats.drawn++;
    if (p->nm)
        tri_draw_nm(dest, a, b, c, p->texels, p->specmap, p->surface, p->size, p->shift, clip,
                    p->colour_key, p->alpha, p->unlit, p->filter);
    else
        tri_draw(dest, a, b, c, p->texels, p->specmap, p->size, p->shift, clip, p->colour_key,
                 p->alpha, p->unlit, p->filter);
}

// A corner on the view's edge (put there by the side planes, or lying there) can land a
// rounding error inside it, which would leave the edge's first row or column undrawn: such
// corners go onto the edge.
static void wtri_snap1(int32_t* c, int32_t edge)
{
    if (*c > edge - WTRI_SNAP && *c < edge + WTRI_SNAP)
        *c = edge;
}

// Inlined: every corner drawn passes here.
[[gnu::always_inline]] static inline void wtri_snap(tri_vertex* t, const engine_camera* camera)
{
    wtri_snap1(&t->x, 0);
    wtri_snap1(&t->x, 2 * camera->centre_x);
    wtri_snap1(&t->y, 0);
    wtri_snap1(&t->y, 2 * camera->centre_y);
}

static void wtri_project(const world_clip_vertex* cv, const engine_camera* camera, int32_t scale,
                         tri_vertex* out)
{
    wtri_project_drawn(cv, camera, scale, out);
    wtri_snap(out, camera);
}

// The screen position and 1/z of a triangle wholly inside the view, from its corners' caches.
static void wtri_inside_corners(const world_compiled* w, const uint32_t* idx,
                                const engine_camera* camera)
{
    for (int c = 0; c < 3; c++) {
        tri_vertex* t = &wtri_screen[c];
        const world_vertex_cache* vc = wtri_cache_of(w, idx[c]);
        t->x = vc->screen_position.x;
        t->y = vc->screen_position.y;
        t->w = vc->inv_depth;
        wtri_snap(t, camera);
    }
}

// The polygon as one triangle from the screen caches when it was wholly inside, else as a fan.
// shown: the inside triangle's screen corners are in place and wtri_unseen said 0 of them.
static void wtri_draw_polygon(const world_compiled* w, const uint32_t* idx, int inside,
                              int shown, const world_clip_vertex* poly, int count, int32_t scale,
                              const engine_camera* camera, uint8_t* dest, const wtri_paint* p,
                              const clip_span_buffer* clip)
{
    tri_vertex* v = wtri_screen;
    if (inside && wtri_cache_of(w, idx[0])) {
        if (!shown)
            wtri_inside_corners(w, idx, camera);
        for (int c = 0; c < 3; c++) {
            tri_vertex* t = &v[c];
            t->u = tri_mul(poly[c].u, scale);
            t->v = tri_mul(poly[c].v, scale);
            t->uw = tri_mul(t->u, t->w);
            t->vw = tri_mul(t->v, t->w);
            t->light = poly[c].light;
            t->spec = poly[c].spec;
            t->colour_class = poly[c].colour_class;
            t->roughness = poly[c].roughness;
            t->metalness = poly[c].metalness;
        }
        wtri_raster(dest, &v[0], &v[1], &v[2], p, clip, shown);
        return;
    }
    wtri_project(&poly[0], camera, scale, &v[0]);
    wtri_project(&poly[1], camera, scale, &v[1]);
    for (int k = 2; k < count; k++) {
        wtri_project(&poly[k], camera, scale, &v[2]);
        wtri_raster(dest, &v[0], &v[1], &v[2], p, clip, 0);
        v[1] = v[2];
    }
}

int32_t wtri_refraction_weight(const vec3* n, const vec3* camera, const vec3* point)
{
    int64_t d[3] = {((int64_t)camera->x - point->x) >> 8, ((int64_t)camera->y - point->y) >> 8,
                    ((int64_t)camera->z - point->z) >> 8};
    uint64_t len = fx_isqrt((uint64_t)(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]));
    if (len == 0)
        return 49152;
    int64_t dot = (int64_t)(n->x >> 8) * d[0] + (int64_t)(n->y >> 8) * d[1] + (int64_t)(n->z >> 8) * d[2];
    // The cosine itself: a whole-number quotient of the two would be 0 or 1, and the blend
    // would jump between two tables instead of following the angle.
    int64_t ratio = (dot < 0 ? -dot : dot) * 256 / (int64_t)len;
    return (int32_t)(FX_HALF + (ratio > FX_ONE ? FX_ONE : ratio) / 2);
}

// Refractive surfaces: the wave and the see-through blend, stronger where the view grazes.
static void wtri_refractive(span_surface* s, const material* mat, const vec3* n,
                            const engine_camera* camera)
{
    s->wave_on = 1;
    s->blend_depth_write = mat->transmission <= 63;
    int32_t t = (int32_t)((uint32_t)mat->wave_b * (uint32_t)engine_running_time());
    s->wave_u = -((int32_t)(5u * (uint32_t)t) >> 4);
    s->wave_v = (int32_t)(3u * (uint32_t)t) >> 4;
    s->blend_table = nullptr;
    if (!mat->transmission)
        return;
    const vec3 eye = {camera->position.x, camera->position.y, camera->position.z};
    const vec3 at = {wtri_corner[0].wx, wtri_corner[0].wy, wtri_corner[0].wz};
    int64_t f = wtri_refraction_weight(n, &eye, &at);
    int table = (int)((f * mat->transmission) >> 22);
    s->blend_table = &pal_get()->blend_tables[table > 3 ? 3 : table][0][0];
}

// Rebase by whole repeats so that the texel coordinates stay small (the blend map's are not).
static void wtri_rebase()
{
    int32_t umin = wtri_corner[0].u, vmin = wtri_corner[0].v;
    for (int c = 1; c < 3; c++) {
        umin = wtri_corner[c].u < umin ? wtri_corner[c].u : umin;
        vmin = wtri_corner[c].v < vmin ? wtri_corner[c].v : vmin;
    }
    umin &= ~0xFFFF;
    vmin &= ~0xFFFF;
    if (!umin && !vmin)
        return;
    for (world_clip_vertex& cv : wtri_corner) {
        cv.u = wtri_sub(cv.u, umin);
        cv.v = wtri_sub(cv.v, vmin);
    }
}

static int32_t wtri_nearest_z()
{
    int32_t zmin = wtri_corner[0].z;
    for (const world_clip_vertex& cv : wtri_corner)
        zmin = cv.z < zmin ? cv.z : zmin;
    return zmin;
}

// The corners cut at the near plane, then by the four side planes through the eye, the two
// polygon buffers taking turns; returns the vertex count (below 3: nothing left) and the
// buffer holding the result through cur.
static int wtri_clip(const engine_camera* camera, int* cur)
{
    int count = 0;
    for (int c = 0; c < 3; c++) {
        const world_clip_vertex* a = &wtri_corner[c];
        const world_clip_vertex* b = &wtri_corner[(c + 1) % 3];
        int a_in = a->z > camera->near, b_in = b->z > camera->near;
        if (a_in)
            wtri_poly[0][count++] = *a;
        if (a_in != b_in) {
            int64_t t = (((int64_t)camera->near - a->z) * FX_ONE) / ((int64_t)b->z - a->z);
            wtri_lerp_drawn(a, b, (int32_t)(t < 0 ? 0 : t > FX_ONE ? FX_ONE : t),
                            &wtri_poly[0][count]);
            wtri_poly[0][count++].z = camera->near;
        }
    }
    const int32_t planes[4][3] = {{0, FX_ONE, FX_ONE},
                                  {0, -FX_ONE, FX_ONE},
                                  {1, FX_ONE, camera->aspect},
                                  {1, -FX_ONE, camera->aspect}};
    *cur = 0;
    for (const int32_t* pl : planes) {
        if (count < 3)
            return count;
        count = wtri_clip_side(wtri_poly[*cur], count, pl[0], pl[1], pl[2], wtri_poly[*cur ^ 1], 0);
        *cur ^= 1;
    }
    return count;
}

// Triangle tri (first corner i0) turns its back on the camera. The corner comes from the
// per-triangle copy when there is one; both give the same value. Inlined: a range's block
// loop runs it for every triangle.
[[gnu::always_inline]] static inline int wtri_faces_away(const world_compiled* w, uint32_t tri,
                                                         uint32_t i0, const engine_camera* camera)
{
    int32_t px, py, pz;
    if (w->triangle_corners) {
        const vec3* p = &w->triangle_corners[tri];
        px = p->x, py = p->y, pz = p->z;
    } else {
        vec3 p = wtri_position(w, i0);
        px = p.x, py = p.y, pz = p.z;
    }
    int64_t ex = ((int64_t)px - camera->position.x) >> 8;
    int64_t ey = ((int64_t)py - camera->position.y) >> 8;
    int64_t ez = ((int64_t)pz - camera->position.z) >> 8;
    const vec3* n = &w->triangle_normals[tri];
    return (n->x >> 8) * ex + (n->y >> 8) * ey + (n->z >> 8) * ez > 0;
}

// The vertex records triangle tri will read, asked for early so that a run of triangles waits
// on their scattered records together rather than one by one.
static void wtri_prefetch_vertices(const world_compiled* w, uint32_t tri)
{
    for (int c = 0; c < 3; c++) {
        uint32_t i = wtri_call.tris[tri].v[c];
        if (i >= wtri_call.vertex_limit)
            return;
        if (wtri_call.verts) {
            __builtin_prefetch(&wtri_call.verts[i]);
            __builtin_prefetch(&w->draw_lights[i]);
            continue;
        }
        __builtin_prefetch(&w->positions[i]);
        __builtin_prefetch(&w->vertex_cache[i]);
        __builtin_prefetch(&w->vertex_cache[i].light_stamp);
        if (w->uv[0])
            __builtin_prefetch(&w->uv[0][i]);
        if (w->vertex_sun_light)
            __builtin_prefetch(&w->vertex_sun_light[i]);
        if (w->vertex_normals)
            __builtin_prefetch(&w->vertex_normals[i]);
    }
}

// The arguments every triangle of a draw shares are fit to draw with; when they are, the
// engine state the draw reads is taken.
static int wtri_args_ok(const world_compiled* w, const engine_camera* camera, uint8_t** frame,
                        const clip_span_buffer* clip)
{
    if (!(w && camera && frame && *frame && clip && w->positions && w->triangles &&
          clip->top >= 0 && clip->bottom <= CLIPSPAN_ROWS && clip->top <= clip->bottom))
        return 0;
    wtri_call.now = engine_timer()->frames;
    wtri_call.nojit = engine_nojit();
    wtri_call.tod = tod_is_enabled();
    wtri_call.tris = w->draw_triangles ? w->draw_triangles : w->triangles;
    wtri_call.verts = w->draw_triangles ? w->draw_vertices : nullptr;
    wtri_call.vertex_limit = wtri_call.verts ? w->draw_vertex_count : w->vertex_count;
    wtri_call.depth = vga_depth_buffer();
    wtri_call.seen = TRI_SEEN_NONE;
    return 1;
}

// The triangle's vertex indices, 0 when one lies outside the vertex table.
static int wtri_indices(uint32_t tri, uint32_t* idx)
{
    for (int c = 0; c < 3; c++) {
        idx[c] = wtri_call.tris[tri].v[c];
        if (idx[c] >= wtri_call.vertex_limit)
            return 0;
    }
    return 1;
}

// The triangle past its back-face test; flipped when it faces away and is drawn two-sided.
static void wtri_draw_faced(world_compiled* w, uint32_t tri, const uint32_t* idx,
                            const wtri_material& m, int flipped, const engine_camera* camera,
                            uint8_t** frame, int light_count, const scene_light* lights,
                            const clip_span_buffer* clip)
{
    wtri_terrain = m.terrain;

    int32_t now = wtri_call.now;
    for (int c = 0; c < 3; c++)
        wtri_transform(w, idx[c], camera, now, &wtri_corner[c]);
    int inside;
    if (wtri_cache_of(w, idx[0])) {
        uint8_t c0 = wtri_cache_of(w, idx[0])->clip_code, c1 = wtri_cache_of(w, idx[1])->clip_code,
                c2 = wtri_cache_of(w, idx[2])->clip_code;
        if (c0 & c1 & c2) {
            wtri_stats.culled++;
            return;
        }
        inside = (c0 | c1 | c2) == 0;
    } else {
        int near_all = 1, far_all = 1, near_any = 0;
        uint8_t shared = 0xFF, any = 0;
        for (const world_clip_vertex& cv : wtri_corner) {
            int near = cv.z <= camera->near;
            near_all &= near;
            near_any |= near;
            far_all &= cv.z > WORLD_CLIP_FAR;
            uint8_t sides = wtri_side_bits(camera, cv.x, cv.y, cv.z);
            shared &= sides;
            any |= sides;
        }
        if (near_all || far_all || (!near_any && shared))
            return;
        inside = !near_any && !any;
    }

    // A blend triangle's grass reads the blend-map coordinates after the rasteriser is done.
    if (m.blend && w->uv[1] && wtri_nearest_z() <= WORLD_GRASS_NEAR)
        for (int c = 0; c < 3; c++)
            __builtin_prefetch(&w->uv[1][wtri_source(idx[c])]);

    // What the rasteriser is handed: a blend's first layer texture, else the resolved state;
    // neither reads the corners' light or coordinates.
    const tex_slot* layer_texture = nullptr;
    wtri_state st;
    int textured = m.blend ? (layer_texture = wtri_layer_texture(&m)) != nullptr
                           : wtri_resolve(&m, wtri_corner[0].z, &st);
    // A welded triangle wholly inside the view whose screen corners draw nothing is left before
    // its coordinates and before the light of its corners that are lit_alike. Such a corner's
    // triangles share this one's material and draw scope, so within the frame (one camera, one
    // light list a scope) any of them that lights it later leaves the value this one would
    // have: the frame's first-come light stays what it was. Its other corners are lit as ever.
    // Grass stands above the ground and is drawn over a hidden triangle too: one that grows it
    // keeps its corners' light.
    int shown = 0;
    if (textured && inside && wtri_call.verts &&
        !(wtri_nearest_z() <= WORLD_GRASS_NEAR && (m.blend || (st.flags & MAT_TERRAIN)))) {
        wtri_inside_corners(w, idx, camera);
        if (wtri_unseen(&wtri_screen[0], &wtri_screen[1], &wtri_screen[2], clip)) {
            for (int c = 0; c < 3; c++)
                if (!wtri_call.verts[idx[c]].cache.lit_alike)
                    wtri_light(w, idx[c], &m, now, light_count, lights, camera, &wtri_corner[c]);
            return;
        }
        shown = 1;
    }

    int32_t su = 0, sv = 0;
    if (m.slot >= 0 && m.mat && (m.mat->flags & MAT_REFRACTIVE)) {
        uint32_t t = (uint32_t)m.mat->wave_b * (uint32_t)engine_running_time();
        su = (int32_t)t >> 8;
        sv = (int32_t)(3u * t) >> 10;
    }
    for (int c = 0; c < 3; c++) {
        wtri_coords(w, idx[c], su, sv, &wtri_corner[c]);
        wtri_light(w, idx[c], &m, now, light_count, lights, camera, &wtri_corner[c]);
    }
    wtri_rebase();
    if (!textured)
        return;

    int cur = 0;
    int count = inside ? 3 : wtri_clip(camera, &cur);
    if (count < 3)
        return;
    const world_clip_vertex* poly = inside ? wtri_corner : wtri_poly[cur];
    uint8_t* dest = *frame;

    if (m.blend) {
        // Only the first layer is drawn; the blend map steers the grass.
        const tex_slot* t = layer_texture;
        wtri_paint p = {t->pixels, nullptr, nullptr, t->width, trimesh_shift(t->width), -1, 255,
                        0, 0, 0};
        wtri_draw_polygon(w, idx, inside, shown, poly, count, WTRI_BLEND_SCALE, camera, dest, &p,
                          clip);
        if (wtri_nearest_z() > WORLD_GRASS_NEAR)
            return;
        wtri_blend_coords(w, idx);
        wtri_stats.blades += (uint64_t)world_grass_draw(wtri_corner, WTRI_BLEND_SCALE >> 16, m.id,
                                                        m.blend_rec, MAT_TERRAIN, camera, dest,
                                                        clip);
        return;
    }

    span_surface surface;
    const span_surface* shading = nullptr;
    if (wtri_call.nojit) {
        st.heightmap = nullptr;
    } else {
        int refractive = (st.flags & MAT_REFRACTIVE) != 0;
        if (st.normalmap || st.heightmap || refractive) {
            vec3 face = wtri_face_normal(w, tri, flipped);
            vec3 q[3];
            vec2 t[3];
            for (int c = 0; c < 3; c++) {
                q[c] = vec3{wtri_corner[c].wx, wtri_corner[c].wy, wtri_corner[c].wz};
                t[c] = vec2{wtri_corner[c].u, wtri_corner[c].v};
            }
            tri_shade_setup(&surface, &q[0], &q[1], &q[2], &t[0], &t[1], &t[2], &face, camera,
                            light_count, lights, st.normalmap, st.heightmap, st.amp);
            shading = &surface;
            if (refractive && m.mat)
                wtri_refractive(&surface, m.mat, &face, camera);
        }
    }
    int32_t flags_filter = (st.flags & MAT_ANISO) != 0;
    wtri_paint p = {st.texels, st.specmap, shading,  st.size, st.shift, st.colour_key,
                    st.alpha,  m.unlit,    flags_filter, !wtri_call.nojit};
    wtri_draw_polygon(w, idx, inside, shown, poly, count, st.size * FX_ONE, camera, dest, &p,
                      clip);
    if (st.flags & MAT_TERRAIN)
        wtri_stats.blades += (uint64_t)world_grass_draw(wtri_corner, st.size, m.id, nullptr,
                                                        st.flags, camera, dest, clip);
}

static int32_t wtri_material_id(const world_compiled* w, uint32_t tri)
{
    return w->triangle_materials ? w->triangle_materials[tri] : WTRI_NO_MATERIAL;
}

// A triangle that faces away is dropped unless its material m is two-sided, then drawn turned.
static void wtri_draw_facing(world_compiled* w, uint32_t tri, const uint32_t* idx, int away,
                             const wtri_material& m, const engine_camera* camera, uint8_t** frame,
                             int light_count, const scene_light* lights,
                             const clip_span_buffer* clip)
{
    if (away && !wtri_two_sided(&m)) {
        wtri_stats.culled++;
        return;
    }
    wtri_draw_faced(w, tri, idx, m, away, camera, frame, light_count, lights, clip);
}

void world_draw_tris(world_compiled* w, uint32_t tri, const engine_camera* camera,
                     uint8_t** frame, int light_count, const scene_light* lights,
                     const clip_span_buffer* clip)
{
    if (!wtri_args_ok(w, camera, frame, clip) || tri >= w->triangle_count)
        return;
    if (light_count < 0 || !lights)
        light_count = 0;
    uint32_t idx[3];
    if (!wtri_indices(tri, idx))
        return;
    int away = 0;
    if (w->triangle_normals) {
        away = wtri_faces_away(w, tri, idx[0], camera);
    } else {
        vec3 p0 = wtri_position(w, idx[0]);
        int64_t ex = ((int64_t)p0.x - camera->position.x) >> 8;
        int64_t ey = ((int64_t)p0.y - camera->position.y) >> 8;
        int64_t ez = ((int64_t)p0.z - camera->position.z) >> 8;
        vec3 p1 = wtri_position(w, idx[1]);
        vec3 p2 = wtri_position(w, idx[2]);
        int64_t ax = ((int64_t)p1.x - p0.x) >> 8, ay = ((int64_t)p1.y - p0.y) >> 8,
                az = ((int64_t)p1.z - p0.z) >> 8;
        int64_t bx = ((int64_t)p2.x - p0.x) >> 8, by = ((int64_t)p2.y - p0.y) >> 8,
                bz = ((int64_t)p2.z - p0.z) >> 8;
        __int128 nx = ((__int128)ay * bz - (__int128)az * by) >> 8;
        __int128 ny = ((__int128)az * bx - (__int128)ax * bz) >> 8;
        __int128 nz = ((__int128)ax * by - (__int128)ay * bx) >> 8;
        if (nx * ex + ny * ey + nz * ez >= 0) {
            wtri_stats.culled++;
            return;
        }
    }
    wtri_material m;
    wtri_material_of(wtri_material_id(w, tri), &m);
    wtri_draw_facing(w, tri, idx, away, m, camera, frame, light_count, lights, clip);
}

void world_draw_range(world_compiled* w, uint32_t first, uint32_t end,
                      const engine_camera* camera, uint8_t** frame, int light_count,
                      const scene_light* lights, const clip_span_buffer* clip)
{
    if (!wtri_args_ok(w, camera, frame, clip))
        return;
    if (end > w->triangle_count)
        end = w->triangle_count;
    if (!w->triangle_normals || !w->triangle_corners || !(wtri_call.verts || w->vertex_cache)) {
        for (uint32_t t = first; t < end; t++)
            world_draw_tris(w, t, camera, frame, light_count, lights, clip);
        return;
    }
    if (light_count < 0 || !lights)
        light_count = 0;
    // Block by block: first the back-face test over the block's normals and corners, which lie
    // in order, then the draws in triangle order. A triangle that faces away costs its test and
    // a material check; the vertex records of those that face the camera are asked for
    // WTRI_PREFETCH_AHEAD of them ahead. A material is looked up only when it differs from the
    // triangle before's: nothing a draw does changes what an id names.
    wtri_material m;
    int have = 0;
    for (uint64_t b = first; b < end; b += WTRI_BLOCK) {
        uint32_t n = end - b < WTRI_BLOCK ? (uint32_t)(end - b) : WTRI_BLOCK;
        uint8_t away[WTRI_BLOCK];
        uint8_t front[WTRI_BLOCK];
        uint32_t fronts = 0;
        for (uint32_t k = 0; k < n; k++) {
            away[k] = (uint8_t)wtri_faces_away(w, (uint32_t)b + k, 0, camera);
            front[fronts] = (uint8_t)k;
            fronts += !away[k];
        }
        for (uint32_t f = 0; f < fronts && f < WTRI_PREFETCH_AHEAD; f++)
            wtri_prefetch_vertices(w, (uint32_t)b + front[f]);
        uint32_t next = 0;   // the front-facing triangles drawn so far
        for (uint32_t k = 0; k < n; k++) {
            uint32_t tri = (uint32_t)b + k;
            uint32_t idx[3];
            if (!away[k]) {
                if (next + WTRI_PREFETCH_AHEAD < fronts)
                    wtri_prefetch_vertices(w, (uint32_t)b + front[next + WTRI_PREFETCH_AHEAD]);
                next++;
            }
            if (!wtri_indices(tri, idx))
                continue;
            int32_t id = wtri_material_id(w, tri);
            if (!have || m.id != id) {
                wtri_material_of(id, &m);
                have = 1;
            }
            wtri_draw_facing(w, tri, idx, away[k], m, camera, frame, light_count, lights, clip);
        }
    }
}
