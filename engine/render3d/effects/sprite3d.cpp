// sprite3d.cpp -- sprites standing at a world point: projected, sized by their distance, lit
// by the light list alone and fogged by depth, then blitted scaled.
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/light.h"
#include "engine/render3d/effects/sprite.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"

// Both public calls go through here; whole chooses between the full picture and the ru, rv, rw, rh
// region.
static void sprite3d_blit(uint8_t* dest, const vec4* point, int32_t width, int32_t height,
                          const engine_camera* camera, const tex_slot* picture, int ru, int rv,
                          int rw, int rh, int whole, int key, int light_count,
                          scene_light* lights, const clip_rect* clip)
{
    if (!dest || !point || !picture || !picture->pixels || !camera || !clip)
        return;
    vec4 world = {point->x, point->y, point->z, FX_ONE};
    vec4 view;
    camera_to_view(camera, &world, &view);
    if (view.z < camera->near)
        return;
    vec2 screen;
    camera_project(camera, &view, &screen);
    // The screen scale is focal / z in 16.16; the second >>16 turns the product into whole pixels.
    // For example, width 1.0, focal 256.0 and z 4.0 give s 64.0 and pw 64.
    int32_t s = fx_div(camera->focal, view.z);
    int32_t pw = (int32_t)(((int64_t)width * s) >> 16) >> 16;
    int32_t ph = (int32_t)(((int64_t)height * s) >> 16) >> 16;
    // A sprite smaller than one pixel on either axis is not drawn.
    if (pw <= 0 || ph <= 0)
        return;
    // The base is 31, so only the listed lights brighten it. The level is passed as the shade row,
    // which selects class 0.
    int level = light_list_level(31, &world, light_count, lights);
    int fog = fog_level(view.z);
    // This inverse depth feeds the blit's depth test, which reads the buffer but never writes it.
    int32_t depth = fx_div(FX_ONE, view.z);
    if (whole)
        sprite_draw_scaled(dest, screen.x >> 16, screen.y >> 16, pw, ph, picture, key, level, fog,
                           clip, depth);
    else
        sprite_draw_region_scaled(dest, screen.x >> 16, screen.y >> 16, pw, ph, picture, ru, rv,
                                  rw, rh, key, level, fog, clip, depth);
}

void sprite3d_draw(uint8_t* dest, const vec4* point, int32_t width, int32_t height,
                   const engine_camera* camera, const tex_slot* picture, int key,
                   int light_count, scene_light* lights, const clip_rect* clip)
{
    sprite3d_blit(dest, point, width, height, camera, picture, 0, 0, 0, 0, 1, key, light_count,
                  lights, clip);
}

void sprite3d_draw_region(uint8_t* dest, const vec4* point, int32_t width, int32_t height,
                          const engine_camera* camera, const tex_slot* picture, int ru, int rv,
                          int rw, int rh, int key, int light_count, scene_light* lights,
                          const clip_rect* clip)
{
    sprite3d_blit(dest, point, width, height, camera, picture, ru, rv, rw, rh, 0, key,
                  light_count, lights, clip);
}
