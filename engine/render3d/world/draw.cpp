// draw.cpp -- one frame of the loaded 3-D world: the sky, the compiled world, the animated mesh
// instances, foliage, entities, billboards, particles, then liquid and fog boxes, all clipped to
// one viewport and lit by one list of the scene's and the entities' lights.
#include "engine/render3d/world/draw.h"

#include <climits>
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/billboard.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/effects/fogvol.h"
#include "engine/render3d/effects/particle_draw.h"
#include "engine/render3d/effects/transvol.h"
#include "engine/render3d/foliage/foliage_draw.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/sky/sky.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/render.h"
#include "engine/video/vga.h"

int world_frame_lights(const scene_block* scene, scene_light* out)
{
    int n = scene_used(scene->light_count, SCENE_MAX_LIGHTS);
    if (n > 0)
        memcpy(out, scene->lights, (size_t)n * sizeof *out);
    return n + ent_collect_lights(out + n, WORLD_FRAME_LIGHTS - n);
}

// The first whole pixel after an inclusive bound.
static int32_t draw_past(int32_t bound)
{
    return bound > INT32_MAX - FX_ONE ? INT32_MAX : bound + FX_ONE;
}

void world_draw(const engine_camera* camera, render_target* target, const clip_rect* viewport)
{
    if (!camera || !target || !target->pixels)
        return;
    scene_block* scene = scene_get();
    scene_light lights[WORLD_FRAME_LIGHTS];
    int light_count = world_frame_lights(scene, lights);

    clip_rect full = {0, 0, (vga_width() - 1) * FX_ONE, (vga_height() - 1) * FX_ONE};
    const clip_rect* view = viewport ? viewport : &full;
    clip_span_buffer* clip = clipspan_push();
    if (!clip)
        return;
    // The viewport's right column and bottom row are drawn; the span buffer and the particles
    // take the first column and row left out.
    clip_rect edge = {view->left, view->top, draw_past(view->right), draw_past(view->bottom)};
    clipspan_fill_rect(&edge, clip);

    uint8_t* dest = target->pixels;
    sky_draw_gradient(dest, camera, clip);
    sky_draw_stars(dest, camera, clip);
    sky_draw_sun_moon(dest, camera, clip);
    sky_draw_layers(dest, camera, clip);

    world_render(world_compiled_get(), camera, target, light_count, lights, clip);

    // Static instances are part of the compiled world; only animated ones are drawn here.
    for (int i = 0; i < scene_used(scene->mesh_count, SCENE_MAX_MESHES); i++) {
        scene_mesh_instance* m = &scene->meshes[i];
        if (!m->loaded || m->mesh.zan_count == 0)
            continue;
        vec3 at = {m->position.x, m->position.y, m->position.z};
        trimesh_draw(&m->mesh, camera, target, &at, light_count, lights, nullptr, clip);
    }
    foliage_draw(camera, target, light_count, lights, clip);
    if (scene->entity_count >= 0)
        ent_draw_all(camera, target, light_count, lights, clip);
    if (scene->sprite_count > 0)
        sprite3d_draw_batch(dest, camera, scene_used(scene->sprite_count, SCENE_MAX_SPRITES),
                            scene->sprites, light_count, lights, clip);
    particles_draw(dest, camera, light_count, lights, &edge);
    if (scene->liquid_volume_count > 0)
        transvol_render(scene, camera, target, view);
    if (scene->fog_volume_count > 0)
        fogvol_render(scene, camera, target, view);
    clipspan_pop();
}
