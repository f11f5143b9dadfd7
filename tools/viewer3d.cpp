// viewer3d.cpp -- renders the sample 3-D scene headless into PNGs: the sample meshes on a grass
// floor under the layered sky, lit by two coloured lights, with sprites and particles, in
// daylight, at dusk and at night. No fog: the rasteriser fogs only the triangles it draws
// through its span driver (keyed, highlighted, per-pixel lit), so fog would darken the crate
// and the tree's leaves while the plain meshes beside them stay clear. Run from the
// repository root:
// viewer3d [folder]   (writes viewer3d_day.png, viewer3d_dusk.png, viewer3d_night.png)
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "platform/host/host.h"
#include "tools/scene3d.h"

struct viewer_shot {
    const char* file;
    int hours, minutes;
};

static const viewer_shot viewer_shots[] = {
    {"viewer3d_day.png", 12, 0},
    {"viewer3d_dusk.png", 18, 30},
    {"viewer3d_night.png", 0, 0},
};

int main(int argc, char** argv)
{
    static scene3d scene;
    std::string folder;
    if (!scene3d_start(&scene, "viewer3d", argc, argv, &folder))
        return 1;
    // Let the particles rise a while before the first picture.
    for (int i = 0; i < 20; i++)
        scene3d_particles(FX_ONE / 30);
    int failed = 0;
    for (const viewer_shot& shot : viewer_shots) {
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_hms(shot.hours, shot.minutes, 0);
        uint8_t* dest = scene.target.pixels;
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        fog_reset();
        scene3d_draw_sky(&scene);
        scene3d_draw_meshes(&scene, 3);
        scene3d_draw_sprites(&scene);
        particles_draw(dest, &scene.camera, SCENE3D_LIGHTS, scene.lights, &scene.viewport);
        vga_flip(dest);
        std::string path = folder + "/" + shot.file;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "viewer3d: could not write %s\n", path.c_str());
            failed = 1;
            continue;
        }
        printf("%s: %d triangles\n", path.c_str(), scene.triangles);
    }
    return failed;
}
