// scene3d.h -- the sample 3-D scene that the headless viewer and the raster benchmark draw: a
// grass floor, the sample meshes from samples/ (loaded through the engine), two coloured
// lights, world sprites, a handful of particles and the layered sky.
#pragma once
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/assets/entity/cache.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/effects/particle_draw.h"
#include "engine/render3d/effects/sprite.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/sky/sky.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "engine/video/particles.h"
#include "engine/video/vga.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"

// Builds one fixed 3-D test scene and draws it in layers for the picture tools. scene3d_start
// records the output folder and calls scene3d_load, which resets the platform and engine state,
// loads the palette, moves into samples/, loads and scales the meshes, builds the floor, and sets
// up the lights, sprites, sky, camera and clip spans. Each frame the caller then draws the sky,
// the meshes, the sprites and the particles into target.pixels, the VGA back buffer. The struct
// must keep its address once loaded, because the floor mesh and the sky bodies point into its own
// arrays.
constexpr int SCENE3D_MESHES = 6;
// 16 quads a side gives 17 x 17 = 289 floor vertices and 16 * 16 * 6 = 1536 indices, both within
// uint16_t.
constexpr int SCENE3D_FLOOR = 16;      // floor quads a side
constexpr int SCENE3D_LIGHTS = 2;
constexpr int SCENE3D_SPRITES = 3;

struct scene3d {
    // Pointers come from the mesh cache and are packed from index 0; mesh_count counts only the
    // meshes that loaded.
    zms_mesh* meshes[SCENE3D_MESHES];
    int mesh_count;
    zms_mesh floor;
    // Backing storage for the floor mesh; scene3d_build_floor points the mesh's arrays here, so
    // these must outlive it.
    vec4 floor_vertices[(SCENE3D_FLOOR + 1) * (SCENE3D_FLOOR + 1)];
    // Interleaved pairs, u at 2*i and v at 2*i+1 for vertex i.
    int32_t floor_uvs[2 * (SCENE3D_FLOOR + 1) * (SCENE3D_FLOOR + 1)];
    vec4 floor_normals[(SCENE3D_FLOOR + 1) * (SCENE3D_FLOOR + 1)];
    uint16_t floor_indices[6 * SCENE3D_FLOOR * SCENE3D_FLOOR];
    zms_submesh floor_submesh;
    scene_light lights[SCENE3D_LIGHTS];
    const tex_slot* sprite_pictures[SCENE3D_SPRITES];
    // Checkerboard filled in scene3d_load; passed to trimesh_draw for every sample mesh but not
    // for the floor.
    uint8_t default_texture[64 * 64];   // for materials that name no texture
    uint8_t sun_pixels[16 * 16];
    uint8_t moon_pixels[16 * 16];
    // Registered with sky_bodies_set, so they and their pixel arrays must stay at a fixed address.
    tex_slot sun, moon;
    engine_camera camera;
    render_target target;
    // Filled from the viewport rectangle; the sky and the meshes are clipped through it, while the
    // sprites use the viewport itself.
    clip_span_buffer clip;
    clip_rect viewport;
    // Set by scene3d_draw_meshes to the number of triangles submitted, index_count / 3 per mesh,
    // not the number that survive clipping.
    int triangles;
};

// A round disc of one colour on index 0 (transparent).
static void scene3d_disc(uint8_t* pixels, uint8_t colour)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            // Doubled offsets from the centre at 7.5 are odd values from -15 to 15, which avoids
            // half pixels.
            int dx = 2 * x - 15, dy = 2 * y - 15;
            // 225 is 15 squared: pixel (0,7) gives 225 + 1 = 226 and stays transparent, while
            // pixel (1,7) gives 169 + 1 = 170 and takes the colour.
            pixels[y * 16 + x] = dx * dx + dy * dy <= 225 ? colour : 0;
        }
}

// Widest extent of a mesh's vertices in 16.16, for sizing it to the scene.
static int32_t scene3d_extent(const zms_mesh* mesh)
{
    // Extremes are chosen so the first vertex replaces both bounds on every axis.
    int32_t lo[3] = {INT32_MAX, INT32_MAX, INT32_MAX}, hi[3] = {INT32_MIN, INT32_MIN, INT32_MIN};
    for (int i = 0; i < mesh->vertex_count; i++) {
        const int32_t c[3] = {mesh->vertices[i].x, mesh->vertices[i].y, mesh->vertices[i].z};
        for (int k = 0; k < 3; k++) {
            lo[k] = c[k] < lo[k] ? c[k] : lo[k];
            hi[k] = c[k] > hi[k] ? c[k] : hi[k];
        }
    }
    // Keeps the largest of the three spans; a mesh spanning x -1..1 and y 0..3 returns 3 * FX_ONE.
    int32_t e = 0;
    for (int k = 0; k < 3; k++)
        e = hi[k] - lo[k] > e ? hi[k] - lo[k] : e;
    return e;
}

// Fills a flat grid at y = 0 with one unit per quad and normals pointing straight up, then wires
// the floor mesh to the struct's own arrays with one GRASS submesh.
static void scene3d_build_floor(scene3d* s)
{
    const int n = SCENE3D_FLOOR;
    for (int z = 0; z <= n; z++)
        for (int x = 0; x <= n; x++) {
            int i = z * (n + 1) + x;
            // x runs from -8 to 8 units, centred on the camera's x; z runs from -2 to 14, starting
            // just in front of the eye at z = -4.
            s->floor_vertices[i] = vec4{(x - n / 2) * FX_ONE, 0, (z - 2) * FX_ONE, FX_ONE};
            // The texture coordinates advance half a unit per quad, so u and v each run from 0 to
            // 8 across the floor.
            s->floor_uvs[2 * i] = x * FX_ONE / 2;
            s->floor_uvs[2 * i + 1] = z * FX_ONE / 2;
            s->floor_normals[i] = vec4{0, FX_ONE, 0, 0};
        }
    int k = 0;
    for (int z = 0; z < n; z++)
        for (int x = 0; x < n; x++) {
            // a is the quad's corner in row z, b is its right neighbour, and c and d are the same
            // two corners one row on; for z = 0, x = 0 these are 0, 1, 17 and 18.
            uint16_t a = (uint16_t)(z * (n + 1) + x), b = (uint16_t)(a + 1);
            uint16_t c = (uint16_t)(a + n + 1), d = (uint16_t)(c + 1);
            // Two triangles share the edge b-c, and both use the same winding order.
            uint16_t quad[6] = {a, c, b, b, c, d};
            for (uint16_t q : quad)
                s->floor_indices[k++] = q;
        }
    zms_mesh* f = &s->floor;
    // Zeroes every field that the lines below do not set.
    memset(f, 0, sizeof *f);
    f->vertex_count = (uint16_t)((n + 1) * (n + 1));
    f->index_count = (uint16_t)k;
    f->submesh_count = 1;
    f->vertices = s->floor_vertices;
    f->uvs = s->floor_uvs;
    f->normals = s->floor_normals;
    f->indices = s->floor_indices;
    // One submesh covers all k indices (1536) with the GRASS material.
    s->floor_submesh = zms_submesh{0, (uint16_t)k, (uint16_t)mat_find_by_name("GRASS"), 0};
    f->submeshes = &s->floor_submesh;
    // An identity transform and unit scale let the floor draw directly in world coordinates, since
    // it is drawn with no position.
    mat4_identity(&f->transform);
    f->scale = FX_ONE;
}

// Loads everything from the sample folder (repo_root/samples) with the palette of the game's
// own assets; 0 when the folder cannot be used.
static int scene3d_load(scene3d* s, const char* repo_root)
{
    // Zeroing first leaves mesh_count at 0 and every pointer null before anything is filled.
    memset(s, 0, sizeof *s);
    pc_reset();
    dpmi_reset();
    fx_init_trig_tables();
    vga_init_modex();
    char path[PATH_MAX + 16];
    // The steps short-circuit: the palette loads relative to the root, and only then does the
    // process move into samples/, so the mesh paths below resolve there.
    snprintf(path, sizeof path, "%s/samples", repo_root);
    if (!dos_set_tree(repo_root) || chdir(repo_root) != 0 ||
        !pal_load_file("ASSTS\\PAL\\DERIDO.PAL") || chdir(path) != 0)
        return 0;
    // The managers are initialised after the directory change and before any mesh is loaded.
    tex_manager_init();
    mat_manager_init();
    static const char* files[SCENE3D_MESHES] = {
        "ASSTS\\MESH\\BOX\\BOX.ZMS",   "ASSTS\\MESH\\CRATE\\CRATE.ZMS", "ASSTS\\MESH\\TREE\\TREE.ZMS",
        "ASSTS\\MESH\\CAR\\CAR.ZMS",   "ASSTS\\MESH\\WHEEL\\WHEEL.ZMS", "ASSTS\\CHAR\\WALKER\\WALKER.ZMS",
    };
    // A mesh that fails to load is skipped, so mesh_count can be less than SCENE3D_MESHES.
    for (const char* f : files) {
        zms_mesh* m = mesh_cache_get(mesh_cache_load(f));
        if (!m)
            continue;
        int32_t e = scene3d_extent(m);
        // Scales each mesh so that its widest extent becomes 1.5 units; a mesh 3 units wide gets
        // half scale, and a zero extent keeps scale 1.
        m->scale = e > 0 ? fx_sdiv(3 * FX_ONE / 2, e) : FX_ONE;
        s->meshes[s->mesh_count++] = m;
    }
    scene3d_build_floor(s);
    // The working palette is read as consecutive RGB triples by pal_nearest.
    const uint8_t* pal = &pal_get()->pal_working[0][0];
    int light = pal_nearest(pal, 44, 44, 46), dark = pal_nearest(pal, 34, 34, 37);
    for (int i = 0; i < 64 * 64; i++)
        s->default_texture[i] = (uint8_t)((((i & 63) >> 3) ^ (i >> 9)) & 1 ? light : dark);
    // Both lights hang one unit up: a red one to the left and a blue one to the right, further
    // back.
    s->lights[0].position = vec4{-2 * FX_ONE, FX_ONE, 3 * FX_ONE, FX_ONE};
    s->lights[0].radius = 5;
    light_set_colour(&s->lights[0], 255, 60, 40);
    s->lights[1].position = vec4{3 * FX_ONE, FX_ONE, 5 * FX_ONE, FX_ONE};
    s->lights[1].radius = 5;
    light_set_colour(&s->lights[1], 60, 90, 255);
    const char* sprite_names[SCENE3D_SPRITES] = {"SMOKE.RAW", "DUST.RAW", "SPARK.RAW"};
    for (int i = 0; i < SCENE3D_SPRITES; i++) {
        // Looks each sprite picture up by file name in the albedo pool; a missing picture leaves a
        // null entry, which is passed on to sprite3d_draw.
        int slot = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, sprite_names[i]);
        s->sprite_pictures[i] = slot >= 0 ? tex_pool_slot(TEX_ALBEDO, slot) : nullptr;
    }
    // The reset comes before the layer and the bodies are set.
    sky_reset();
    int clouds = tex_pool_find(tex_pool(TEX_SKY), TEX_POOL_SLOTS, "CLOUDS.RAW");
    // Layer 0 is set only when the cloud texture was found.
    if (clouds >= 0)
        sky_layer_set(0, &tex_pool(TEX_SKY)[clouds], 2, FX_ONE / 2, -30 * FX_ONE, 0);
    scene3d_disc(s->sun_pixels, 95);
    scene3d_disc(s->moon_pixels, 123);
    // The sun and moon slots point at this struct's own 16x16 disc pixels.
    s->sun = tex_slot{0, nullptr, 16, 16, s->sun_pixels, nullptr};
    s->moon = tex_slot{0, nullptr, 16, 16, s->moon_pixels, nullptr};
    sky_bodies_set(&s->sun, &s->moon);
    // The eye is 2 units up and 4 back, with a pitch of 10000, which is Q16 radians downward
    // (about 0.15).
    vec3 eye = {0, 2 * FX_ONE, -4 * FX_ONE}, angles = {10000, 0, 0};
    camera_init(&s->camera, &eye, &angles, 0);
    // Draws into the VGA back buffer at 320x240.
    s->target = render_target{320, 240, vga_back_buffer()};
    s->viewport = clip_rect{0, 0, 320 * FX_ONE, 240 * FX_ONE};
    // Spans cover the whole 320x240 screen until a caller refills them.
    clipspan_fill_rect(&s->viewport, &s->clip);
    particles_clear();
    // A fixed seed makes every run start with the same particles.
    particles_seed(7);
    // Loading counts as successful only when at least one mesh loaded.
    return s->mesh_count > 0;
}

// The start of every picture tool, run from the repository root: the sample assets loaded
// and the output folder from the first argument (default docs/, relative to the root);
// 0 after saying why when the assets do not load.
static inline int scene3d_start(scene3d* s, const char* tool, int argc, char** argv,
                                std::string* folder)
{
    char root[PATH_MAX];
    // A getcwd failure returns 0 without a message.
    if (!getcwd(root, sizeof root))
        return 0;
    const char* out = argc > 1 ? argv[1] : "docs";
    *folder = out[0] == '/' ? std::string(out) : std::string(root) + "/" + out;
    if (!scene3d_load(s, root)) {
        fprintf(stderr, "%s: the sample assets under samples/ did not load\n", tool);
        return 0;
    }
    return 1;
}

// A few living particles of every kind, spawned again whenever the pool runs dry.
static inline void scene3d_particles(int32_t dt)
{
    // Counts the live slots on every call.
    int alive = 0;
    for (int i = 0; i < PARTICLE_SLOTS; i++)
        alive += particles_get()[i].alive != 0;
    // Below 40 live particles, another 24 are spawned whatever the number of free slots.
    if (alive < 40) {
        for (int i = 0; i < 24; i++) {
            // Six columns half a unit apart from x = -1.5 to 1, four rows a quarter unit apart
            // from y = 0.5, all at z = 6; i = 7 lands at (-1, 0.75).
            vec4 at = {(i % 6 - 3) * FX_ONE / 2, FX_ONE / 2 + (i / 6) * FX_ONE / 4, 6 * FX_ONE,
                       FX_ONE};
            vec3 v = {(i % 5 - 2) * FX_ONE / 2, 2 * FX_ONE, (i % 3 - 1) * FX_ONE / 3};
            // The kind cycles 3, 4, 5, 0 by index.
            int kind = i % 4 == 0 ? 3 : i % 4 == 1 ? 4 : i % 4 == 2 ? 5 : 0;
            particle_spawn(&at, &v, 2 * FX_ONE, 40 + i, 60 + i, -2 * FX_ONE, 0, kind, -1, 0, 128);
        }
    }
    // The update runs on every call, after any refill.
    particles_update(dt);
}

// Instances of the meshes: a row in front of the camera, repeated `rows` deep.
static inline void scene3d_draw_meshes(scene3d* s, int rows)
{
    s->triangles = 0;
    // The floor is drawn first, with no position and no default texture.
    trimesh_draw(&s->floor, &s->camera, &s->target, nullptr, SCENE3D_LIGHTS, s->lights, nullptr,
                 &s->clip);
    s->triangles += s->floor.index_count / 3;
    for (int r = 0; r < rows; r++)
        for (int i = 0; i < s->mesh_count; i++) {
            // Columns sit 2 units apart around mesh_count / 2, shifted by one unit, and each row
            // lies 3 units deeper; with six meshes x runs from -5 to 5, and row 2 is at z = 8.
            vec3 at = {(i - s->mesh_count / 2) * 2 * FX_ONE + FX_ONE, 0, (2 + 3 * r) * FX_ONE};
            trimesh_draw(s->meshes[i], &s->camera, &s->target, &at, SCENE3D_LIGHTS, s->lights,
                         s->default_texture, &s->clip);
            s->triangles += s->meshes[i]->index_count / 3;
        }
}

// Draws each picture as a 1x1 world sprite lit by both lights and clipped to the viewport
// rectangle.
static inline void scene3d_draw_sprites(scene3d* s)
{
    for (int i = 0; i < SCENE3D_SPRITES; i++) {
        // Beside the lights: a world sprite takes no ambient light.
        vec4 at = {(5 * i - 4) * FX_ONE / 2, 3 * FX_ONE / 2, (7 + i) * FX_ONE / 2, FX_ONE};
        sprite3d_draw(s->target.pixels, &at, FX_ONE, FX_ONE, &s->camera, s->sprite_pictures[i],
                      0, SCENE3D_LIGHTS, s->lights, &s->viewport);
    }
}

// Draws the gradient first as the backdrop, then stars, sun and moon, and the cloud layers on top,
// all clipped by the span buffer; callers draw it before the meshes.
static inline void scene3d_draw_sky(scene3d* s)
{
    uint8_t* dest = s->target.pixels;
    sky_draw_gradient(dest, &s->camera, &s->clip);
    sky_draw_stars(dest, &s->camera, &s->clip);
    sky_draw_sun_moon(dest, &s->camera, &s->clip);
    sky_draw_layers(dest, &s->camera, &s->clip);
}
