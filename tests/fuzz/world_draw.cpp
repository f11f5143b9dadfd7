// world_draw.cpp -- fuzzes the world triangle drawer with compiled worlds made from the input:
// any positions, texture coordinates, vertex indices, material ids, normals and lights, with
// or without the caches and the grass; nothing may be written outside the frame.
#include <cstdlib>
#include <cstring>

#include "engine/assets/blend.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wtri.h"
#include "engine/video/camera.h"

constexpr int FUZZ_GUARD = 320 * 4;
constexpr int FUZZ_VERTICES = 32;
constexpr int FUZZ_TRIANGLES = 32;
constexpr int FUZZ_LIGHTS = 2;

static uint8_t fuzz_canvas[FUZZ_GUARD + 320 * 240 + FUZZ_GUARD];
static uint8_t fuzz_texture[64 * 64];
static uint8_t fuzz_map[8 * 8];
static zms_submesh fuzz_subs[2];
static clip_span_buffer fuzz_clip;
static world_compiled fuzz_world;

static vec4 fuzz_positions[FUZZ_VERTICES];
static vec2 fuzz_uv[WORLD_UV_SETS][FUZZ_VERTICES];
static vec3 fuzz_vertex_normals[FUZZ_VERTICES];
static int32_t fuzz_sun[FUZZ_VERTICES];
static world_vertex_cache fuzz_cache[FUZZ_VERTICES];
static world_triangle fuzz_triangles[FUZZ_TRIANGLES];
static int16_t fuzz_materials[FUZZ_TRIANGLES];
static vec3 fuzz_normals[FUZZ_TRIANGLES];
static vec3 fuzz_corners[FUZZ_TRIANGLES];
static scene_light fuzz_lights[FUZZ_LIGHTS];

struct fuzz_reader {
    const uint8_t* data;
    size_t size, at;
};

// The world's normals are unit vectors; the input picks one of these.
static const vec3 fuzz_units[8] = {{FX_ONE, 0, 0}, {-FX_ONE, 0, 0}, {0, FX_ONE, 0}, {0, -FX_ONE, 0},
                                   {0, 0, FX_ONE}, {0, 0, -FX_ONE}, {37837, 37837, 37837},
                                   {-46341, 0, 46341}};

static int32_t fuzz_i32(fuzz_reader* r)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; i++)
        v |= (uint32_t)(r->at < r->size ? r->data[r->at++] : 0) << (8 * i);
    return (int32_t)v;
}

// A texture coordinate. Grass grows a blade at every grid point of a near triangle however
// finely its texture is tiled, so with the grass on the coordinates stay within one texture
// width of the origin (a quarter-texel grid of at most 512 x 512 points a triangle) and an
// input draws a few million blades at most; without it they take any value.
static int32_t fuzz_uv_coordinate(fuzz_reader* r, int grass)
{
    int32_t v = fuzz_i32(r);
    return grass ? v % (FX_ONE + 1) : v;
}

static void fuzz_setup()
{
    fx_init_trig_tables();
    span_table_build();
    memset(fuzz_texture, 7, sizeof fuzz_texture);
    tex_slot* s = &tex_pool(TEX_ALBEDO)[0];
    s->width = s->height = 64;
    s->pixels = fuzz_texture;
    // Materials for the terrain, grass, two-sided, refractive and unlit paths.
    const uint16_t flags[4] = {MAT_TERRAIN | MAT_GRASS, MAT_TWOSIDED, MAT_REFRACTIVE, MAT_EMISSIVE};
    for (int i = 0; i < 4; i++) {
        mat_slot_reset(i);
        mat_set_name(i, "fuzz");
        material* m = mat_get(i);
        m->texture = 0;
        m->flags = flags[i];
        m->transmission = 100;
        m->roughness = 100;
    }
    // One blend with a map (ids 10000 up), one mesh instance for the mesh-scoped ids.
    for (int i = 0; i < 64; i++)
        fuzz_map[i] = (uint8_t)(i * 37);
    tex_slot* m = &tex_pool(TEX_TERRAIN_BLEND)[0];
    m->width = m->height = 8;
    m->pixels = fuzz_map;
    terrain_blend_reset();
    int16_t layers[TERRAIN_BLEND_LAYERS] = {0, 1, 2, 3, -1, 900, 0, 0};
    terrain_blend_register(layers, terrain_blend_map_id(0), 8, 8, 0);
    fuzz_subs[0].material = 0;
    fuzz_subs[1].material = 800;
    scene_get()->mesh_count = 1;
    scene_get()->meshes[0].mesh.submeshes = fuzz_subs;
    scene_get()->meshes[0].mesh.submesh_count = 2;
    clip_rect full = {0, 0, 320 << 16, 240 << 16};
    clipspan_fill_rect(&full, &fuzz_clip);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int ready = 0;
    if (!ready) {
        fuzz_setup();
        ready = 1;
    }
    if (size < 4)
        return 0;
    fuzz_reader r = {data, size, 4};
    int nv = data[0] % FUZZ_VERTICES + 1;
    int nt = data[1] % FUZZ_TRIANGLES + 1;
    uint16_t present = (uint16_t)(data[2] | data[3] << 8);
    int grass = (present & 0x8000) != 0;
    mat_get(0)->flags = grass ? MAT_TERRAIN | MAT_GRASS : MAT_TERRAIN;
    world_tris_forget_material();
    world_compiled* w = &fuzz_world;
    *w = world_compiled{};
    w->vertex_count = (uint32_t)nv;
    w->triangle_count = (uint32_t)nt;
    w->positions = fuzz_positions;
    w->triangles = fuzz_triangles;
    for (int i = 0; i < nv; i++) {
        fuzz_positions[i] = vec4{fuzz_i32(&r), fuzz_i32(&r), fuzz_i32(&r), FX_ONE};
        fuzz_vertex_normals[i] = fuzz_units[(uint32_t)fuzz_i32(&r) % 8];
        fuzz_sun[i] = fuzz_i32(&r) % 33 - 1;
        for (int s = 0; s < WORLD_UV_SETS; s++)
            fuzz_uv[s][i] = s < 2 ? vec2{fuzz_uv_coordinate(&r, grass),
                                         fuzz_uv_coordinate(&r, grass)}
                                  : fuzz_uv[0][i];
    }
    for (int t = 0; t < nt; t++) {
        for (uint32_t& v : fuzz_triangles[t].v)
            v = (uint32_t)fuzz_i32(&r) % (uint32_t)(nv + 2);   // now and then past the end
        fuzz_materials[t] = (int16_t)fuzz_i32(&r);
        fuzz_normals[t] = fuzz_units[(uint32_t)fuzz_i32(&r) % 8];
        // The compiler's copy of the first corner; a triangle past the vertices keeps 0.
        uint32_t v0 = fuzz_triangles[t].v[0];
        const vec4* p = v0 < (uint32_t)nv ? &fuzz_positions[v0] : nullptr;
        fuzz_corners[t] = p ? vec3{p->x, p->y, p->z} : vec3{0, 0, 0};
    }
    for (scene_light& l : fuzz_lights) {
        l = scene_light{};
        l.position = vec4{fuzz_i32(&r), fuzz_i32(&r), fuzz_i32(&r), FX_ONE};
        l.radius = fuzz_i32(&r);
        l.colour_class = (uint32_t)fuzz_i32(&r);
    }
    for (int s = 0; s < WORLD_UV_SETS; s++)
        w->uv[s] = present & (1 << s) ? fuzz_uv[s] : nullptr;
    w->triangle_materials = present & 0x200 ? fuzz_materials : nullptr;
    w->triangle_normals = present & 0x400 ? fuzz_normals : nullptr;
    w->triangle_corners = present & 0x4000 ? fuzz_corners : nullptr;
    w->vertex_normals = present & 0x800 ? fuzz_vertex_normals : nullptr;
    w->vertex_sun_light = present & 0x1000 ? fuzz_sun : nullptr;
    if (present & 0x2000) {
        w->vertex_cache = fuzz_cache;
        for (world_vertex_cache& c : fuzz_cache)
            world_vertex_cache_clear(&c);
    }
    memset(fuzz_canvas, 0xEE, sizeof fuzz_canvas);
    uint8_t* frame = fuzz_canvas + FUZZ_GUARD;
    engine_camera camera;
    vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
    camera_init(&camera, &eye, &angles, 0);
    camera.centre_x = 160 * FX_ONE;
    camera.centre_y = 120 * FX_ONE;
    camera.focal = 160 * FX_ONE;
    camera.aspect = 49152;
    // One frame triangle by triangle, the next as one range.
    engine_timer()->frames++;
    for (uint32_t t = 0; t < w->triangle_count; t++)
        world_draw_tris(w, t, &camera, &frame, FUZZ_LIGHTS, fuzz_lights, &fuzz_clip);
    engine_timer()->frames++;
    world_draw_range(w, 0, w->triangle_count, &camera, &frame, FUZZ_LIGHTS, fuzz_lights,
                     &fuzz_clip);
    for (int i = 0; i < FUZZ_GUARD; i++)
        if (fuzz_canvas[i] != 0xEE || fuzz_canvas[sizeof fuzz_canvas - 1 - i] != 0xEE)
            __builtin_trap();
    return 0;
}
