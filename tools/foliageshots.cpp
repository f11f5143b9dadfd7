// foliageshots.cpp -- renders scattered foliage over a plain field headless into PNGs: a wide
// view with tree meshes near and impostors far, a low view among bushes and grass, and the
// same wide view with every tree shown as its impostor. Run from the repository root:
// foliageshots [folder]   (writes foliage_field.png, foliage_near.png, foliage_impostors.png)
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_draw.h"
#include "platform/host/host.h"
#include "tools/scene3d.h"

struct foliage_shot {
    const char* file;
    double eye[3];
    int32_t pitch;          // Q16 radians, positive looks down
    double tree_mesh;       // tree mesh distance
};

static const foliage_shot foliage_shots[] = {
    {"foliage_field.png", {0, 2.2, -8}, 4000, 55},
    {"foliage_near.png", {-3, 1.0, 2}, 9000, 55},
    {"foliage_impostors.png", {0, 2.2, -8}, 4000, 1},
};

// A flat 4 x 4 heightmap in a free terrain slot under one ground brush: the field.
static int foliage_field(uint8_t* map)
{
    tex_slot* pool = tex_pool(TEX_TERRAIN_HEIGHT);
    int slot = tex_pool_free_slot(pool);
    if (slot < 0)
        return 0;
    memset(map, 0, 16);
    pool[slot].pixels = map;
    pool[slot].width = pool[slot].height = 4;
    scene_block* s = scene_get();
    memset(s, 0, sizeof *s);
    world_brush* b = &s->brushes[0];
    b->type = BRUSH_TERRAIN;
    b->centre[2] = 44 * FX_ONE;
    b->half[0] = 44 * FX_ONE;
    b->half[2] = 44 * FX_ONE;
    b->terrain = (int16_t)slot;
    s->brush_count = 1;
    return 1;
}

int main(int argc, char** argv)
{
    static scene3d scene;
    std::string folder;
    if (!scene3d_start(&scene, "foliageshots", argc, argv, &folder))
        return 1;
    static uint8_t map[16];
    if (!foliage_field(map)) {
        fprintf(stderr, "foliageshots: the sample field did not load\n");
        return 1;
    }
    foliage_init();
    foliage_scatter_params p;
    foliage_scatter_defaults(&p);
    p.seed = 0x5EED0F01u;
    p.trees = 90;
    p.bushes = 260;
    p.grass = 1400;
    foliage_scatter(&p);
    // The field is grass all the way: no far stone texture on the floor.
    if (material* grass = mat_get(mat_find_by_name("GRASS")))
        grass->lod_distance = 0;
    tod_set_enabled(1);
    tod_set_paused(1);
    tod_set_hms(11, 0, 0);
    int failed = 0;
    for (const foliage_shot& shot : foliage_shots) {
        vec3 eye = {(int32_t)(shot.eye[0] * FX_ONE), (int32_t)(shot.eye[1] * FX_ONE), (int32_t)(shot.eye[2] * FX_ONE)};
        vec3 angles = {shot.pitch, 0, 0};
        camera_init(&scene.camera, &eye, &angles, 0);
        foliage_distance_table()->tree_mesh = (int32_t)(shot.tree_mesh * FX_ONE);
        uint8_t* dest = scene.target.pixels;
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        fog_reset();
        scene3d_draw_sky(&scene);
        // The plain floor laid as tiles over the field.
        for (int tz = -1; tz < 7; tz++)
            for (int tx = -3; tx < 3; tx++) {
                vec3 at = {(tx * 16 + 8) * FX_ONE, 0, tz * 16 * FX_ONE};
                trimesh_draw(&scene.floor, &scene.camera, &scene.target, &at, 0, nullptr, nullptr, &scene.clip);
            }
        foliage_draw(&scene.camera, &scene.target, 0, nullptr, &scene.clip);
        vga_flip(dest);
        std::string path = folder + "/" + shot.file;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "foliageshots: could not write %s\n", path.c_str());
            failed = 1;
            continue;
        }
        int impostors = 0;
        foliage_draw_impostors(&impostors);
        printf("%s: %d plant meshes, %d impostors\n", path.c_str(), foliage_draw_meshes(), impostors);
    }
    return failed;
}
