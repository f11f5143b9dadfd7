// trimesh.cpp -- the triangle-mesh renderer: every vertex transformed, projected and lit
// once, a texture and flags per submesh from the material table, back faces, triangles
// reaching the near plane and those provably behind the stored depth dropped, the rest handed
// to the rasteriser.
#include "engine/render3d/mesh/trimesh.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/assets/zan.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/raster/shade.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/vga.h"

// Side assumed for fallback textures and embedded textures of unknown size, and the smallest
// highlight map kept.
constexpr int TRIMESH_DEFAULT_SIZE = 64;
// Material indices from here up are never looked up in the material table.
constexpr int TRIMESH_MATERIALS = 768;

// 0 culls nothing, 1 drops triangles whose facing product is zero or positive, 2 drops those whose
// product is zero or negative.
static uint32_t trimesh_cull_mode = 1;

// Highlight map for materials without one: all 255, as large as the largest texture served.
static uint8_t* trimesh_white_map;
// Byte size of trimesh_white_map.
static size_t trimesh_white_size;

// Scratch of meshes up to TRIMESH_FIXED_VERTICES vertices.
static vec2 trimesh_fixed_screen[TRIMESH_FIXED_VERTICES];
static vec3 trimesh_fixed_view[TRIMESH_FIXED_VERTICES];
static vec4 trimesh_fixed_world[TRIMESH_FIXED_VERTICES];
static int32_t trimesh_fixed_w[TRIMESH_FIXED_VERTICES];
static uint8_t trimesh_fixed_class[TRIMESH_FIXED_VERTICES];
static int32_t trimesh_fixed_light[TRIMESH_FIXED_VERTICES];
static int32_t trimesh_fixed_spec[TRIMESH_FIXED_VERTICES];
static uint8_t trimesh_fixed_ready[TRIMESH_FIXED_VERTICES];

struct trimesh_scratch {
    vec2* screen;
    vec3* view;
    vec4* world;
    int32_t* w;
    uint8_t* colour_class;
    int32_t* light;
    int32_t* spec;
    uint8_t* ready;   // in camera space, projected, lit
    // Set only for heap storage, so freeing never touches the fixed arrays.
    int heap;
};

static void trimesh_scratch_free(trimesh_scratch* s)
{
    if (!s->heap)
        return;
    free(s->screen);
    free(s->view);
    free(s->world);
    free(s->w);
    free(s->colour_class);
    free(s->light);
    free(s->spec);
    free(s->ready);
}

// Fixed arrays when the mesh fits, else one heap block per array. heap is set before the
// allocations so a partial failure frees whatever was obtained, and 0 is returned.
static int trimesh_scratch_get(trimesh_scratch* s, int count)
{
    if (count <= TRIMESH_FIXED_VERTICES) {
        *s = {trimesh_fixed_screen, trimesh_fixed_view,  trimesh_fixed_world,
              trimesh_fixed_w,      trimesh_fixed_class, trimesh_fixed_light,
              trimesh_fixed_spec,   trimesh_fixed_ready, 0};
        return 1;
    }
    s->heap = 1;
    s->screen = (vec2*)malloc(sizeof(vec2) * count);
    s->view = (vec3*)malloc(sizeof(vec3) * count);
    s->world = (vec4*)malloc(sizeof(vec4) * count);
    s->w = (int32_t*)malloc(sizeof(int32_t) * count);
    s->colour_class = (uint8_t*)malloc(count);
    s->light = (int32_t*)malloc(sizeof(int32_t) * count);
    s->spec = (int32_t*)malloc(sizeof(int32_t) * count);
    s->ready = (uint8_t*)malloc(count);
    if (s->screen && s->view && s->world && s->w && s->colour_class && s->light && s->spec &&
        s->ready)
        return 1;
    trimesh_scratch_free(s);
    return 0;
}

// All-255 highlight map of at least size x size bytes; null when it cannot grow.
const uint8_t* trimesh_white(int32_t size)
{
    // At least 4096 bytes, the 64 x 64 default. Growing may move the map, so holders of the old
    // pointer must fetch it again; on failure the old map stays and null is returned.
    size_t need = (size_t)size * (size_t)size;
    if (need < 4096)
        need = 4096;
    if (need > trimesh_white_size) {
        uint8_t* grown = (uint8_t*)realloc(trimesh_white_map, need);
        if (!grown)
            return nullptr;
        trimesh_white_map = grown;
        trimesh_white_size = need;
        memset(trimesh_white_map, 255, need);
    }
    return trimesh_white_map;
}

int32_t trimesh_shift(int32_t size)
{
    // The highest set bit: the whole part of log2.
    return size > 1 ? 31 - __builtin_clz((uint32_t)size) : 0;
}

// 16.16 product with a 64-bit intermediate.
static int32_t trimesh_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

const tex_slot* trimesh_pool_texture(int kind, uint32_t index)
{
    const tex_slot* t = tex_pool_slot(kind, (int)index);
    // Missing, widthless and wider-than-tall textures are refused; taller ones are accepted.
    if (!t || t->width <= 0 || t->height < t->width)
        return nullptr;
    return t;
}

const uint8_t* trimesh_map_for(const tex_slot* map, int32_t size)
{
    // Only a square map of exactly the texture's side is usable, so it is addressed like the
    // texture.
    return map && map->width == size && map->height == size ? map->pixels : nullptr;
}

void trimesh_surface_maps(const material* mat, int32_t size, const uint8_t** normalmap,
                          const uint8_t** heightmap)
{
    *normalmap = nullptr;
    // The normal-map index is bounds-checked here; the height map goes through the pool look-up.
    if (mat->normalmap < TEX_POOL_SLOTS) {
        const tex_normal_entry* e = &tex_normalmap_table()[mat->normalmap];
        if (e->pixels && e->width == size && e->height == size)
            *normalmap = e->pixels;
    }
    *heightmap = trimesh_map_for(tex_pool_slot(TEX_HEIGHTMAP, mat->heightmap), size);
}

// (e1 x e2) . (p0 - eye) of a triangle, exact: the sign decides which side faces the eye.
static __int128 trimesh_facing_exact(const vec4* p0, const vec4* p1, const vec4* p2,
                                     const vec4* eye)
{
    // Differences need up to 33 bits, the normal components up to 67, and the final sum about 101,
    // which fits in 128 bits.
    int64_t ax = (int64_t)p1->x - p0->x, ay = (int64_t)p1->y - p0->y, az = (int64_t)p1->z - p0->z;
    int64_t bx = (int64_t)p2->x - p0->x, by = (int64_t)p2->y - p0->y, bz = (int64_t)p2->z - p0->z;
    __int128 nx = (__int128)ay * bz - (__int128)az * by;
    __int128 ny = (__int128)az * bx - (__int128)ax * bz;
    __int128 nz = (__int128)ax * by - (__int128)ay * bx;
    return nx * ((int64_t)p0->x - eye->x) + ny * ((int64_t)p0->y - eye->y) +
           nz * ((int64_t)p0->z - eye->z);
}

// The sign (-1, 0, 1) of the exact facing product. Every difference is exact in a double;
// the sum of the rounded products strays from the true one by less than 6 x 2^-53 times the
// sum of the products' magnitudes, so a sum beyond 1e-15 times that has the true sign and
// only the rest is worked out in whole numbers.
static int trimesh_facing(const vec4* p0, const vec4* p1, const vec4* p2, const vec4* eye)
{
    double ax = (double)((int64_t)p1->x - p0->x), ay = (double)((int64_t)p1->y - p0->y),
           az = (double)((int64_t)p1->z - p0->z);
    double bx = (double)((int64_t)p2->x - p0->x), by = (double)((int64_t)p2->y - p0->y),
           bz = (double)((int64_t)p2->z - p0->z);
    double ex = (double)((int64_t)p0->x - eye->x), ey = (double)((int64_t)p0->y - eye->y),
           ez = (double)((int64_t)p0->z - eye->z);
    double nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    double sum = nx * ex + ny * ey + nz * ez;
    double size = (fabs(ay * bz) + fabs(az * by)) * fabs(ex) +
                  (fabs(az * bx) + fabs(ax * bz)) * fabs(ey) +
                  (fabs(ax * by) + fabs(ay * bx)) * fabs(ez);
    double bound = size * 1e-15;
    if (sum > bound)
        return 1;
    if (sum < -bound)
        return -1;
    // Only near-zero sums pay for the exact product.
    __int128 exact = trimesh_facing_exact(p0, p1, p2, eye);
    return exact > 0 ? 1 : exact < 0 ? -1 : 0;
}

// World position of vertex i: transform, scale, then the instance's position (may be null).
static inline vec4 trimesh_world_of(const zms_mesh* mesh, int32_t scale, const vec3* position,
                                    int i)
{
    // A pose, when present, replaces the stored vertices.
    const vec4* src = mesh->pose ? &mesh->pose[i] : &mesh->vertices[i];
    vec3 t = trimesh_mul_xyz(&mesh->transform, src);
    vec4 p = {trimesh_mul(t.x, scale), trimesh_mul(t.y, scale), trimesh_mul(t.z, scale), FX_ONE};
    if (position) {
        p.x += position->x;
        p.y += position->y;
        p.z += position->z;
    }
    return p;
}

static int32_t trimesh_scale_of(const zms_mesh* mesh)
{
    // A scale of zero or below draws at 1.0.
    return mesh->scale <= 0 ? FX_ONE : mesh->scale;
}

// World and camera-space positions of every vertex; world may be null.
static void trimesh_place(const zms_mesh* mesh, const engine_camera* camera,
                          const vec3* position, vec3* view, vec4* world)
{
    int32_t scale = trimesh_scale_of(mesh);
    for (int i = 0; i < mesh->vertex_count; i++) {
        vec4 p = trimesh_world_of(mesh, scale, position, i);
        if (world)
            world[i] = p;
        view[i] = trimesh_mul_xyz(&camera->view, &p);
    }
}

static void trimesh_project(const engine_camera* camera, const vec3* view, vec2* screen)
{
    // Points at or behind the near plane are parked far off screen; screen y grows downward, hence
    // the subtraction.
    if (view->z > camera->near) {
        // camera_project's sums, here where they inline.
        int32_t k = fx_sdiv(camera->focal, view->z);
        *screen = vec2{camera->centre_x + trimesh_mul(k, view->x),
                       camera->centre_y - trimesh_mul(k, view->y)};
    } else {
        *screen = vec2{-1000 * FX_ONE, -1000 * FX_ONE};
    }
}

// Eager form used outside the draw: every vertex placed and projected; always returns 1.
int trimesh_transform(const zms_mesh* mesh, const engine_camera* camera, const vec3* position,
                      vec2* screen, vec3* view, vec4* world)
{
    trimesh_place(mesh, camera, position, view, world);
    for (int i = 0; i < mesh->vertex_count; i++)
        trimesh_project(camera, &view[i], &screen[i]);
    return 1;
}

// The texture, size and highlight map of a submesh's material.
struct trimesh_skin {
    const uint8_t* texels;
    int32_t size;
    const uint8_t* specmap;
    // unlit, two_sided and filter come from the material's flags; filter is set by MAT_ANISO.
    int unlit, two_sided, filter;
    int32_t colour_key, alpha;
    uint8_t roughness, metalness;
    const material* mat;   // the slot when in use
};

// Order of choice: a named material slot with its pool texture, else the fallback; then the mesh's
// own embedded texture for index m; then the fallback. Flags, roughness and metalness come from
// any slot found, named or not.
static void trimesh_skin_of(const zms_mesh* mesh, uint32_t m, const uint8_t* fallback,
                            trimesh_skin* skin)
{
    *skin = trimesh_skin{};
    skin->colour_key = -1;
    skin->alpha = 255;
    skin->roughness = 255;
    const material* slot = m < TRIMESH_MATERIALS ? mat_get((int)m) : nullptr;
    if (slot && slot->name) {
        skin->mat = slot;
        const tex_slot* t = trimesh_pool_texture(TEX_ALBEDO, slot->texture);
        if (t) {
            skin->texels = t->pixels;
            skin->size = t->width;
        } else {
            skin->texels = fallback;
            skin->size = TRIMESH_DEFAULT_SIZE;
        }
        // Map indices run to 767 against a 520-slot pool: the pool look-up checks them.
        skin->specmap = trimesh_map_for(tex_pool_slot(TEX_SPECMAP, slot->specmap), skin->size);
        if (!skin->specmap && (slot->roughness <= 191 || slot->metalness > 32))
            skin->specmap = trimesh_white(skin->size);
        skin->colour_key = slot->color_key;
        skin->alpha = slot->alpha;
    } else if (m < mesh->tex_count && m < ZMS_MAX_TEXTURES && mesh->tex_pixels[m]) {
        skin->texels = mesh->tex_pixels[m];
        skin->size = mesh->tex_side[m] ? mesh->tex_side[m] : TRIMESH_DEFAULT_SIZE;
    } else {
        skin->texels = fallback;
        skin->size = TRIMESH_DEFAULT_SIZE;
    }
    if (slot) {
        // A nonzero emissive intensity counts as unlit even without the flag.
        skin->unlit = (slot->flags & MAT_EMISSIVE) || slot->emissive_intensity;
        skin->two_sided = (slot->flags & MAT_TWOSIDED) != 0;
        skin->filter = (slot->flags & MAT_ANISO) != 0;
        skin->roughness = slot->roughness;
        skin->metalness = slot->metalness;
    }
}

// Everything a submesh's triangles draw with besides their corners.
struct trimesh_part {
    trimesh_skin skin;
    int32_t shift;
    // Unlit one-sided parts draw at full light 31 with no highlight or colour class.
    int lit_flat;
    int white;   // the highlight map is the stand-in, which may move when it grows
    const uint8_t* normalmap;
    const uint8_t* heightmap;
};

// Submeshes whose parts are resolved once per draw; later ones are resolved as they come.
constexpr int TRIMESH_PARTS = 16;

static void trimesh_part_of(const zms_mesh* mesh, uint32_t m, const uint8_t* fallback,
                            trimesh_part* part)
{
    trimesh_skin* skin = &part->skin;
    trimesh_skin_of(mesh, m, fallback, skin);
    part->shift = trimesh_shift(skin->size);
    part->lit_flat = skin->unlit && !skin->two_sided;
    part->white = skin->specmap && skin->specmap == trimesh_white_map;
    part->normalmap = nullptr;
    part->heightmap = nullptr;
    if (skin->mat)
        trimesh_surface_maps(skin->mat, skin->size, &part->normalmap, &part->heightmap);
}

// What lighting a vertex needs besides the vertex itself.
struct trimesh_shading {
    const zms_mesh* mesh;
    const engine_camera* camera;
    // Lights are per vertex and shared by all submeshes, so roughness and metalness here are one
    // pair for the whole mesh.
    int light_count;
    scene_light* lights;
    int has_normals, roughness, metalness;
    int highlights;   // some submesh has a highlight map, the only reader of a vertex's highlight
};

// Bits of the scratch's ready byte: each stage runs at most once per vertex per draw.
enum { TRIMESH_VIEWED = 1, TRIMESH_PROJECTED = 2, TRIMESH_LIT = 4 };

// Camera-space position of vertex i, once, when the first triangle facing the eye needs it.
static void trimesh_view_vertex(const trimesh_shading* sh, const trimesh_scratch* s, int i)
{
    if (s->ready[i] & TRIMESH_VIEWED)
        return;
    s->ready[i] |= TRIMESH_VIEWED;
    // Reads the world position, so world[] must be filled before any triangle is tested.
    s->view[i] = trimesh_mul_xyz(&sh->camera->view, &s->world[i]);
}

// Screen position and inverse depth of vertex i, once, when the first triangle drawn with it
// needs them.
static void trimesh_project_vertex(const trimesh_shading* sh, const trimesh_scratch* s, int i)
{
    if (s->ready[i] & TRIMESH_PROJECTED)
        return;
    s->ready[i] |= TRIMESH_PROJECTED;
    trimesh_project(sh->camera, &s->view[i], &s->screen[i]);
    // w is 1/z in 16.16, interpolated across the triangle for perspective.
    s->w[i] = fx_sdiv(FX_ONE, s->view[i].z);
}

// Light level, highlight and colour class of vertex i, once, when the first triangle that
// covers a row needs them: a vertex only back faces and empty triangles use is never lit.
static void trimesh_light_vertex(const trimesh_shading* sh, const trimesh_scratch* s, int i)
{
    if (s->ready[i] & TRIMESH_LIT)
        return;
    s->ready[i] |= TRIMESH_LIT;
    const zms_mesh* mesh = sh->mesh;
    vec3 p = {s->world[i].x, s->world[i].y, s->world[i].z};
    // Without normals the vertex is lit as if facing straight up.
    vec3 n = {0, FX_ONE, 0};
    if (sh->has_normals) {
        const vec4* src = nullptr;
        if (mesh->pose && mesh->pose_normals)
            src = &mesh->pose_normals[i];
        else if (mesh->normals)
            src = &mesh->normals[i];
        if (src)
            n = trimesh_mul_xyz(&mesh->transform, src);
    }
    int32_t spec = 0;
    int cls = 0;
    // A highlight is only asked for when some submesh can show it.
    int level = light_point_ex(&p, sh->has_normals ? &n : nullptr, sh->light_count, sh->lights,
                               sh->camera, sh->highlights ? &spec : nullptr, &cls, -1, sh->roughness,
                               sh->metalness);
    // The light level is stored in 16.16.
    s->light[i] = level * FX_ONE;
    s->colour_class[i] = (uint8_t)cls;
    s->spec[i] = spec;
}

void trimesh_draw(zms_mesh* mesh, const engine_camera* camera, const render_target* target,
                  const vec3* position, int light_count, scene_light* lights,
                  const uint8_t* default_texture, const clip_span_buffer* clip)
{
    if (!mesh || !camera || !target || !target->pixels || !clip || !mesh->vertices ||
        !mesh->indices || mesh->vertex_count == 0)
        return;
    trimesh_white(TRIMESH_DEFAULT_SIZE);
    trimesh_scratch s;
    if (!trimesh_scratch_get(&s, mesh->vertex_count))
        return;
    int32_t scale = trimesh_scale_of(mesh);
    // World positions of every vertex come first: the facing test reads them before anything else
    // is worked out.
    for (int i = 0; i < mesh->vertex_count; i++)
        s.world[i] = trimesh_world_of(mesh, scale, position, i);

    trimesh_shading sh;
    sh.mesh = mesh;
    sh.camera = camera;
    sh.light_count = light_count;
    sh.lights = lights;
    sh.has_normals = mesh->normals || mesh->pose_normals;
    // Defaults 64 and 0, replaced by the first submesh's material when it resolves.
    sh.roughness = 64;
    sh.metalness = 0;
    if (mesh->submesh_count > 0 && mesh->submeshes) {
        const material* first = mesh->submeshes[0].material < TRIMESH_MATERIALS
                                    ? mat_get(mesh->submeshes[0].material)
                                    : nullptr;
        if (first) {
            sh.roughness = first->roughness;
            sh.metalness = first->metalness;
        }
    }
    sh.highlights = 0;
    trimesh_part parts[TRIMESH_PARTS];
    // The first TRIMESH_PARTS submeshes are resolved in full; beyond them skins are only checked
    // until one shows a highlight map.
    for (int sm = 0; sm < mesh->submesh_count && mesh->submeshes; sm++) {
        if (sm < TRIMESH_PARTS) {
            trimesh_part_of(mesh, mesh->submeshes[sm].material, default_texture, &parts[sm]);
            sh.highlights |= parts[sm].skin.specmap != nullptr;
        } else if (!sh.highlights) {
            trimesh_skin skin;
            trimesh_skin_of(mesh, mesh->submeshes[sm].material, default_texture, &skin);
            sh.highlights = skin.specmap != nullptr;
        }
    }
    // A spot light met for the first time derives its direction while a vertex is lit, and
    // later triangles read it: then every vertex is lit up front, in order, as it always was.
    int eager = 0;
    for (int i = 0; lights && i < light_count; i++)
        eager |= lights[i].cone_outer != 0 && lights[i].spot_dir.x == 0 &&
                 lights[i].spot_dir.y == 0 && lights[i].spot_dir.z == 0;
    // Cleared every draw because the fixed scratch is shared by all draws.
    memset(s.ready, 0, mesh->vertex_count);
    if (eager)
        for (int i = 0; i < mesh->vertex_count; i++) {
            trimesh_view_vertex(&sh, &s, i);
            trimesh_project_vertex(&sh, &s, i);
            trimesh_light_vertex(&sh, &s, i);
        }

    uint8_t* dest = target->pixels;
    const uint16_t* depth = vga_depth_buffer();
    int nojit = engine_nojit();
    // The terrain fields stay zero; every triangle writes all the others.
    tri_vertex v[3];
    memset(v, 0, sizeof v);
    // Counters for the diagnostic line of posed meshes only.
    int total = 0, back_culled = 0, behind = 0, drawn = 0;
    // seen carries tri_hidden's state from one triangle to the next through the whole draw.
    tri_seen seen = TRI_SEEN_NONE;
    for (int sm = 0; sm < mesh->submesh_count && mesh->submeshes; sm++) {
        const zms_submesh* sub = &mesh->submeshes[sm];
        // A submesh of two indices or fewer has no triangle.
        if (sub->index_count <= 2)
            continue;
        trimesh_part later;
        trimesh_part* part = sm < TRIMESH_PARTS ? &parts[sm] : &later;
        if (sm >= TRIMESH_PARTS)
            trimesh_part_of(mesh, sub->material, default_texture, &later);
        else if (part->white)
            part->skin.specmap = trimesh_white(part->skin.size);   // grown by an earlier part
        const trimesh_skin& skin = part->skin;
        // Only possible when the fallback texture is null.
        if (!skin.texels) {
            console_print("Error finding texture for mesh!!!");
            continue;
        }
        int32_t shift = part->shift;
        int lit_flat = part->lit_flat;
        int first = sub->first_index;
        int end = first + sub->index_count;
        if (end > mesh->index_count)
            end = mesh->index_count;
        for (int k = first; k + 2 < end; k += 3) {
            total++;
            int i0 = mesh->indices[k], i1 = mesh->indices[k + 1], i2 = mesh->indices[k + 2];
            // Triangles with an out-of-range corner are counted in total but skipped.
            if (i0 >= mesh->vertex_count || i1 >= mesh->vertex_count || i2 >= mesh->vertex_count)
                continue;
            const vec4 *p0 = &s.world[i0], *p1 = &s.world[i1], *p2 = &s.world[i2];
            // Two-sided materials skip the test. With mode 1 a triangle is dropped when (e1 x e2)
            // . (p0 - eye) >= 0, which includes edge-on ones.
            if (!skin.two_sided && trimesh_cull_mode != 0) {
                int side = trimesh_facing(p0, p1, p2, &camera->position);
                if ((trimesh_cull_mode == 1 && side >= 0) ||
                    (trimesh_cull_mode == 2 && side <= 0)) {
                    back_culled++;
                    continue;
                }
            }
            trimesh_view_vertex(&sh, &s, i0);
            trimesh_view_vertex(&sh, &s, i1);
            trimesh_view_vertex(&sh, &s, i2);
            // A triangle touching the near plane is dropped whole; none are clipped.
            if (s.view[i0].z <= camera->near || s.view[i1].z <= camera->near ||
                s.view[i2].z <= camera->near) {
                behind++;
                continue;
            }
            // drawn counts triangles past the near test, even those later found off the rows or
            // hidden.
            drawn++;
            int idx[3] = {i0, i1, i2};
            for (int c = 0; c < 3; c++)
                trimesh_project_vertex(&sh, &s, idx[c]);
            // Both this and the depth test below come before lighting, so vertices of rejected
            // triangles are never lit.
            if (!tri_any_row(s.screen[i0].y, s.screen[i1].y, s.screen[i2].y, clip))
                continue;
            for (int c = 0; c < 3; c++) {
                v[c].x = s.screen[idx[c]].x;
                v[c].y = s.screen[idx[c]].y;
                v[c].w = s.w[idx[c]];
            }
            if (tri_hidden(&v[0], &v[1], &v[2], clip, depth, &seen))
                continue;
            const uint8_t* texels = skin.texels;
            int32_t size = skin.size, tri_shift = shift;
            const uint8_t* normalmap = part->normalmap;
            const uint8_t* heightmap = part->heightmap;
            // The distant texture is chosen by corner 0's depth alone: with lod_distance 100.0 and
            // a depth of 150.0 it is used.
            if (skin.mat && skin.mat->lod_distance > 0 && skin.mat->lod_distance < s.view[i0].z) {
                const tex_slot* lod = trimesh_pool_texture(TEX_ALBEDO, skin.mat->lod_texture);
                if (lod) {
                    texels = lod->pixels;
                    size = lod->width;
                    tri_shift = trimesh_shift(size);
                    // The maps are addressed like the texture drawn: those of another size
                    // would be read out of step, or past their end.
                    if (size != skin.size)
                        trimesh_surface_maps(skin.mat, size, &normalmap, &heightmap);
                }
            }
            // A level-of-detail texture larger than the highlight map would read past it.
            const uint8_t* specmap = skin.specmap;
            if (specmap && size > skin.size)
                specmap = trimesh_white(size);
            vec2 uv[3];
            for (int c = 0; c < 3; c++) {
                if (mesh->uvs) {
                    // Coordinates are 16.16 fractions of the texture: u = 0.5 on a 64 texture
                    // gives 32.0. Without coordinates the corners get (0,0), (size,0) and
                    // (0,size).
                    uv[c].x = trimesh_mul(mesh->uvs[2 * idx[c]], size * FX_ONE);
                    uv[c].y = trimesh_mul(mesh->uvs[2 * idx[c] + 1], size * FX_ONE);
                } else {
                    uv[c].x = c == 1 ? size * FX_ONE : 0;
                    uv[c].y = c == 2 ? size * FX_ONE : 0;
                }
            }
            for (int c = 0; c < 3; c++) {
                int i = idx[c];
                trimesh_light_vertex(&sh, &s, i);
                tri_vertex* t = &v[c];
                t->u = uv[c].x;
                t->v = uv[c].y;
                // Texture coordinates times inverse depth, for perspective-correct interpolation.
                t->uw = trimesh_mul(uv[c].x, t->w);
                t->vw = trimesh_mul(uv[c].y, t->w);
                t->light = lit_flat ? 31 * FX_ONE : s.light[i];
                t->spec = lit_flat ? 0 : s.spec[i];
                t->colour_class = lit_flat ? 0 : s.colour_class[i];
                t->roughness = skin.roughness;
                t->metalness = skin.metalness;
            }
            // With nojit set the surface maps are never used.
            if (nojit) {
                tri_draw(dest, &v[0], &v[1], &v[2], texels, specmap, size, tri_shift, clip,
                         skin.colour_key, skin.alpha, skin.unlit, skin.filter);
                continue;
            }
            if (normalmap || heightmap) {
                vec3 face;
                // The face normal is corner 0's stored normal turned by the transform and reversed
                // for two-sided materials; failing stored normals it is the geometric normal,
                // turned to face the eye.
                if (mesh->normals) {
                    vec4 out;
                    mat4_mul_vec4(&mesh->transform, &mesh->normals[i0], &out);
                    face = skin.two_sided ? vec3{-out.x, -out.y, -out.z}
                                          : vec3{out.x, out.y, out.z};
                } else {
                    long double ax = (long double)p1->x - p0->x, ay = (long double)p1->y - p0->y,
                                az = (long double)p1->z - p0->z;
                    long double bx = (long double)p2->x - p0->x, by = (long double)p2->y - p0->y,
                                bz = (long double)p2->z - p0->z;
                    // Each 16.16 coordinate product carries 2^32 too much, removed by the two
                    // divisions.
                    long double nx = (ay * bz - az * by) / 65536.0L / 65536.0L;
                    long double ny = (az * bx - ax * bz) / 65536.0L / 65536.0L;
                    long double nz = (ax * by - ay * bx) / 65536.0L / 65536.0L;
                    long double sq = nx * nx + ny * ny + nz * nz;
                    // Degenerate triangles use straight up.
                    if (sq <= 1e-8L) {
                        nx = 0;
                        ny = 1;
                        nz = 0;
                    } else {
                        long double len = sqrtl(sq);
                        nx /= len;
                        ny /= len;
                        nz /= len;
                        long double facing = nx * ((long double)p0->x - camera->position.x) +
                                             ny * ((long double)p0->y - camera->position.y) +
                                             nz * ((long double)p0->z - camera->position.z);
                        // A positive product means the normal points away from the eye, so it is
                        // reversed.
                        if (facing > 0) {
                            nx = -nx;
                            ny = -ny;
                            nz = -nz;
                        }
                    }
                    face = vec3{(int32_t)(nx * 65536.0L), (int32_t)(ny * 65536.0L),
                                (int32_t)(nz * 65536.0L)};
                }
                vec3 q0 = {p0->x, p0->y, p0->z}, q1 = {p1->x, p1->y, p1->z},
                     q2 = {p2->x, p2->y, p2->z};
                span_surface surface;
                // skin.mat is set here, since the maps are only found through a material.
                tri_shade_setup(&surface, &q0, &q1, &q2, &uv[0], &uv[1], &uv[2], &face, camera,
                                light_count, lights, normalmap, heightmap,
                                skin.mat->heightmap_amp);
                tri_draw_nm(dest, &v[0], &v[1], &v[2], texels, specmap, &surface, size,
                            tri_shift, clip, skin.colour_key, skin.alpha, skin.unlit,
                            skin.filter);
                continue;
            }
            tri_draw_nm(dest, &v[0], &v[1], &v[2], texels, specmap, nullptr, size, tri_shift,
                        clip, skin.colour_key, skin.alpha, skin.unlit, skin.filter);
        }
    }
    // Printed for posed meshes on every draw.
    if (mesh->pose)
        printf("[TRIMES ANIM DIAG] total=%d, bface_culled=%d, behind_culled=%d, drawn=%d\n", total,
               back_culled, behind, drawn);
    trimesh_scratch_free(&s);
}

void trimesh_set_cull_mode(uint32_t mode)
{
    // Modes above 2 are ignored and the current one kept.
    if (mode <= 2)
        trimesh_cull_mode = mode;
}

uint32_t trimesh_get_cull_mode() { return trimesh_cull_mode; }

void trimesh_rotate(zms_mesh* mesh, int32_t a0, int32_t a1, int32_t a2)
{
    if (!mesh)
        return;
    mat4 rotation, product;
    mat4_rotate_euler(a0, a1, a2, &rotation);
    // The rotation is composed with the existing transform, not put in its place.
    mat4_mul(&rotation, &mesh->transform, &product);
    mesh->transform = product;
}

void trimesh_scale_by(zms_mesh* mesh, int32_t factor)
{
    // 16.16 product: a scale of 2.0 times a factor of 0.5 gives 1.0.
    if (mesh)
        mesh->scale = (int32_t)(((int64_t)mesh->scale * factor) >> 16);
}

int trimesh_tag_position(const zms_mesh* mesh, const char* name, const vec3* position,
                         vec4* out)
{
    if (!mesh || !name || !out)
        return 0;
    zms_tag tag;
    // The active zan's tags are searched before the mesh's own.
    int found = (mesh->active_zan && zan_find_tag(mesh->active_zan, name, &tag)) ||
                mesh_find_tag(mesh, name, &tag);
    if (!found || tag.vertex >= mesh->vertex_count || !(mesh->pose || mesh->vertices))
        return 0;
    const vec4* src = mesh->pose ? &mesh->pose[tag.vertex] : &mesh->vertices[tag.vertex];
    int32_t scale = mesh->scale <= 0 ? FX_ONE : mesh->scale;
    vec4 p;
    // Same placement as trimesh_world_of, but through the full matrix product with the source's
    // own w.
    mat4_mul_vec4(&mesh->transform, src, &p);
    p.x = trimesh_mul(p.x, scale);
    p.y = trimesh_mul(p.y, scale);
    p.z = trimesh_mul(p.z, scale);
    p.w = FX_ONE;
    if (position) {
        p.x += position->x;
        p.y += position->y;
        p.z += position->z;
    }
    *out = p;
    return 1;
}

void trimesh_recompute_normals(zms_mesh* mesh)
{
    // Needs a pose, pose normals and at least one triangle; otherwise the normals are left as they
    // are.
    if (!mesh || !mesh->pose || !mesh->pose_normals || !mesh->indices || mesh->index_count <= 2)
        return;
    for (int i = 0; i < mesh->vertex_count; i++)
        mesh->pose_normals[i] = vec4{0, 0, 0, 0};
    // Each vertex sums the unnormalised normals of its triangles, so larger triangles weigh more.
    for (int k = 0; k + 2 < mesh->index_count; k += 3) {
        int i0 = mesh->indices[k], i1 = mesh->indices[k + 1], i2 = mesh->indices[k + 2];
        if (i0 >= mesh->vertex_count || i1 >= mesh->vertex_count || i2 >= mesh->vertex_count)
            continue;
        const vec4 *p0 = &mesh->pose[i0], *p1 = &mesh->pose[i1], *p2 = &mesh->pose[i2];
        // Shifts of 8 here and 4 below keep the products and sums small, at the cost of precision
        // on tiny triangles.
        int32_t ax = (p1->x - p0->x) >> 8, ay = (p1->y - p0->y) >> 8, az = (p1->z - p0->z) >> 8;
        int32_t bx = (p2->x - p0->x) >> 8, by = (p2->y - p0->y) >> 8, bz = (p2->z - p0->z) >> 8;
        // Wrapping 32-bit products, as the normals have always been summed.
        int32_t nx = (int32_t)((uint32_t)ay * (uint32_t)bz - (uint32_t)az * (uint32_t)by) >> 4;
        int32_t ny = (int32_t)((uint32_t)az * (uint32_t)bx - (uint32_t)ax * (uint32_t)bz) >> 4;
        int32_t nz = (int32_t)((uint32_t)ax * (uint32_t)by - (uint32_t)ay * (uint32_t)bx) >> 4;
        int corners[3] = {i0, i1, i2};
        for (int c : corners) {
            mesh->pose_normals[c].x = (int32_t)((uint32_t)mesh->pose_normals[c].x + (uint32_t)nx);
            mesh->pose_normals[c].y = (int32_t)((uint32_t)mesh->pose_normals[c].y + (uint32_t)ny);
            mesh->pose_normals[c].z = (int32_t)((uint32_t)mesh->pose_normals[c].z + (uint32_t)nz);
        }
    }
    for (int i = 0; i < mesh->vertex_count; i++) {
        vec4* n = &mesh->pose_normals[i];
        int64_t ax = n->x < 0 ? -(int64_t)n->x : n->x;
        int64_t ay = n->y < 0 ? -(int64_t)n->y : n->y;
        int64_t az = n->z < 0 ? -(int64_t)n->z : n->z;
        // Dividing by the largest magnitude first makes that component exactly 1.0, so the sum of
        // squares lies between 1.0 and 3.0 and cannot overflow; example: (300, 400, 0) scales to
        // (0.75, 1.0, 0).
        int64_t m = ax > ay ? (ax > az ? ax : az) : (ay > az ? ay : az);
        // A vertex in no valid triangle, or whose normals cancel, points straight up.
        if (m == 0) {
            *n = vec4{0, FX_ONE, 0, 0};
            continue;
        }
        int32_t x = (int32_t)(((int64_t)n->x * 65536) / m);
        int32_t y = (int32_t)(((int64_t)n->y * 65536) / m);
        int32_t z = (int32_t)(((int64_t)n->z * 65536) / m);
        int32_t len = fx_sqrt(trimesh_mul(x, x) + trimesh_mul(y, y) + trimesh_mul(z, z));
        if (len == 0) {
            *n = vec4{0, FX_ONE, 0, 0};
            continue;
        }
        *n = vec4{fx_sdiv(x, len), fx_sdiv(y, len), fx_sdiv(z, len), 0};
    }
}
