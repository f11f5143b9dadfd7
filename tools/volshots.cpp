// volshots.cpp -- renders the sample 3-D scene headless with world billboards, fog boxes and
// liquid boxes over it, seen from outside and from inside the boxes, and once through a
// viewport smaller than the screen. Run from the repository root:
// volshots [folder]   (writes billboard_*.png, fogbox_*.png, liquid_*.png, volumes_viewport.png)
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/render3d/effects/billboard.h"
#include "engine/render3d/effects/fogvol.h"
#include "engine/render3d/effects/transvol.h"
#include "platform/host/host.h"
#include "tools/scene3d.h"

constexpr int VOLSHOTS_BILLBOARDS = 9;

// Bit flags; a shot may combine several passes.
enum volshots_pass { VOLSHOTS_BILLBOARD = 1, VOLSHOTS_FOG = 2, VOLSHOTS_LIQUID = 4 };

struct volshots_shot {
    const char* file;
    int hours;
    int passes;
    int32_t eye_x, eye_y, eye_z;   // 16.16
    int32_t pitch;                 // Q16 radians, down
    int small_viewport;
};

// The outside shots reuse the default eye; fogbox_inside sits at (5,2,3) inside the first fog box
// (x 2..8, y 0..3, z 0..9), and liquid_inside at y 0.6, z 0 inside the first liquid box.
static const volshots_shot volshots_shots[] = {
    {"billboard_day.png", 12, VOLSHOTS_BILLBOARD, 0, 2 * FX_ONE, -4 * FX_ONE, 10000, 0},
    {"billboard_night.png", 0, VOLSHOTS_BILLBOARD, 0, 2 * FX_ONE, -4 * FX_ONE, 10000, 0},
    {"fogbox_outside.png", 12, VOLSHOTS_FOG, 0, 2 * FX_ONE, -4 * FX_ONE, 10000, 0},
    {"fogbox_inside.png", 12, VOLSHOTS_FOG, 5 * FX_ONE, 2 * FX_ONE, 3 * FX_ONE, 10000, 0},
    {"liquid_outside.png", 12, VOLSHOTS_LIQUID, 0, 2 * FX_ONE, -4 * FX_ONE, 10000, 0},
    {"liquid_inside.png", 12, VOLSHOTS_LIQUID, 0, 3 * FX_ONE / 5, 0, 0, 0},
    {"volumes_viewport.png", 12, VOLSHOTS_BILLBOARD | VOLSHOTS_FOG | VOLSHOTS_LIQUID, 0,
     2 * FX_ONE, -4 * FX_ONE, 10000, 1},
};

// Converts min and max corners into centre and half size, halving each corner before adding so the
// sum stays small; x from 2 to 8 units gives centre 5 and half 3.
static void volshots_box(int32_t* centre, int32_t* half, int32_t x0, int32_t y0, int32_t z0,
                         int32_t x1, int32_t y1, int32_t z1)
{
    centre[0] = x0 / 2 + x1 / 2;
    centre[1] = y0 / 2 + y1 / 2;
    centre[2] = z0 / 2 + z1 / 2;
    half[0] = x1 / 2 - x0 / 2;
    half[1] = y1 / 2 - y0 / 2;
    half[2] = z1 / 2 - z0 / 2;
}

// Billboards, a dark fog box and a blue-tinted one, a flooded strip across the front of the
// floor and a green pond over the stones. The pool's colour (more green than blue) gives the
// blue shade class, the pond's (more blue than green) the green one.
static void volshots_fill_scene(scene_block* scene)
{
    // Zeroing leaves every entry disabled except those filled below, and leaves unset fields such
    // as the second pool's wave_speed at 0.
    memset(scene, 0, sizeof *scene);
    int smoke = mat_find_by_name("SMOKE"), dust = mat_find_by_name("DUST");
    int brick = mat_find_by_name("BRICK"), wood = mat_find_by_name("WOOD");
    // If the clone fails, glass is negative and its billboards fall back to material 0.
    int glass = mat_clone(wood, "WOOD_PANE");
    if (glass >= 0)
        mat_get(glass)->alpha = 128;
    const int materials[VOLSHOTS_BILLBOARDS] = {smoke, dust, brick, glass, wood,
                                                smoke, brick, glass, dust};
    for (int i = 0; i < VOLSHOTS_BILLBOARDS; i++) {
        scene_sprite* s = &scene->sprites[i];
        // i = 0 sits at (-3 + 1/3, 1, 2.5) and i = 7 at (1/3, 2, 5.5).
        s->position = vec4{(i % 5 - 2) * 3 * FX_ONE / 2 + FX_ONE / 3, FX_ONE + (i / 5) * FX_ONE,
                           (2 + 3 * (i % 3)) * FX_ONE + FX_ONE / 2, FX_ONE};
        // Odd indices are 1 unit square and even ones 1.5.
        s->width = i % 2 ? FX_ONE : 3 * FX_ONE / 2;
        s->height = i % 2 ? FX_ONE : 3 * FX_ONE / 2;
        s->material = (int16_t)(materials[i] >= 0 ? materials[i] : 0);
    }
    scene->sprite_count = VOLSHOTS_BILLBOARDS;

    fog_volume* f = &scene->fog_volumes[0];
    volshots_box(f->centre, f->half, 2 * FX_ONE, 0, 0, 8 * FX_ONE, 3 * FX_ONE, 9 * FX_ONE);
    f->density = FX_ONE / 10;
    f->tint = 0;
    f->enabled = 1;
    f = &scene->fog_volumes[1];
    volshots_box(f->centre, f->half, -7 * FX_ONE, 0, 3 * FX_ONE, -FX_ONE, 4 * FX_ONE, 12 * FX_ONE);
    f->density = FX_ONE / 8;
    f->tint = 3;
    f->enabled = 1;
    scene->fog_volume_count = 2;

    liquid_volume* l = &scene->liquid_volumes[0];
    volshots_box(l->centre, l->half, -7 * FX_ONE, -FX_ONE, -FX_ONE, 7 * FX_ONE, 6 * FX_ONE / 5,
                 9 * FX_ONE / 5);
    l->density = 3 * FX_ONE / 5;
    l->red = 40;
    l->green = 220;
    l->blue = 200;
    l->distortion = 160;
    l->wave_speed = 64;
    l->highlight = 200;
    l->enabled = 1;
    l = &scene->liquid_volumes[1];
    volshots_box(l->centre, l->half, 2 * FX_ONE, -FX_ONE, 4 * FX_ONE, 7 * FX_ONE, FX_ONE / 3,
                 9 * FX_ONE);
    l->density = FX_ONE / 2;
    l->red = 230;
    l->green = 20;
    l->blue = 60;
    l->distortion = 0;
    l->highlight = 0;
    l->enabled = 1;
    scene->liquid_volume_count = 2;
}

int main(int argc, char** argv)
{
    static scene3d scene;
    std::string folder;
    if (!scene3d_start(&scene, "volshots", argc, argv, &folder))
        return 1;
    // The global scene block is filled once, and every shot reuses it.
    scene_block* world = scene_get();
    volshots_fill_scene(world);
    int failed = 0;
    for (const volshots_shot& shot : volshots_shots) {
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_hms(shot.hours, 0, 0);
        vec3 eye = {shot.eye_x, shot.eye_y, shot.eye_z}, angles = {shot.pitch, 0, 0};
        // The camera is rebuilt for each shot from its eye and pitch.
        camera_init(&scene.camera, &eye, &angles, 0);
        // These rectangles use inclusive corners: the full screen ends at 319 and 239.
        clip_rect viewport = shot.small_viewport
                                 ? clip_rect{40 * FX_ONE, 30 * FX_ONE, 279 * FX_ONE, 209 * FX_ONE}
                                 : clip_rect{0, 0, 319 * FX_ONE, 239 * FX_ONE};
        // Adds one pixel to make the right and bottom edges exclusive for the span buffer; the
        // inset 40..279 becomes 40..280, which is 240 pixels wide.
        clip_rect span_rect = {viewport.left, viewport.top, viewport.right + FX_ONE,
                               viewport.bottom + FX_ONE};
        // Refilling on every shot keeps a small viewport's spans from carrying over into the next
        // shot.
        clipspan_fill_rect(&span_rect, &scene.clip);
        uint8_t* dest = scene.target.pixels;
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        fog_reset();
        scene3d_draw_sky(&scene);
        scene3d_draw_meshes(&scene, 3);
        // Order per shot: sky, meshes, billboards, liquid, then fog over everything already drawn.
        if (shot.passes & VOLSHOTS_BILLBOARD)
            sprite3d_draw_batch(dest, &scene.camera, world->sprite_count, world->sprites,
                                SCENE3D_LIGHTS, scene.lights, &scene.clip);
        if (shot.passes & VOLSHOTS_LIQUID)
            transvol_render(world, &scene.camera, &scene.target, &viewport);
        if (shot.passes & VOLSHOTS_FOG)
            fogvol_render(world, &scene.camera, &scene.target, &viewport);
        vga_flip(dest);
        std::string path = folder + "/" + shot.file;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "volshots: could not write %s\n", path.c_str());
            failed = 1;
            continue;
        }
        printf("%s\n", path.c_str());
    }
    // Every shot is attempted, and the result is 1 if any write failed.
    return failed;
}
