// effects_fixture.h -- what the effect passes' tests share: the rasteriser's video mode and
// tables, a camera at the origin looking straight ahead, and the back buffer cleared to one
// colour; the volume passes add one scene for their boxes and a target over the back buffer.
#pragma once
#include <cstring>

#include "engine/math/fixed.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

struct EffectsFixture : RasterFixture {
    engine_camera camera;
    uint8_t* fb = nullptr;

    void camera_at_origin()
    {
        vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &eye, &angles, 0);
    }
    // For SetUp, after RasterFixture::SetUp.
    void view_from_origin(uint8_t background)
    {
        fx_init_trig_tables();
        camera_at_origin();
        fb = vga_back_buffer();
        memset(fb, background, 320 * 240);
    }
    // No fog and the sky held at noon, where the base light level is 0.
    void light_at_noon()
    {
        fog_reset();
        tod_set_enabled(1);
        tod_set_paused(1);
        tod_set_angle(0);
    }
};

struct VolumeFixture : EffectsFixture {
    static inline scene_block scene;
    render_target target;
    uint16_t* z = nullptr;

    void volume_view(uint8_t background)
    {
        memset(&scene, 0, sizeof scene);
        view_from_origin(background);
        z = vga_depth_buffer();
        target = render_target{320, 240, fb};
    }
    // A fixed noise over the frame and the depth buffer, with one depth in eight left empty.
    void fill_noise()
    {
        uint32_t r = 12345;
        for (int i = 0; i < 320 * 240; i++) {
            r = r * 1664525u + 1013904223u;
            fb[i] = (uint8_t)(r >> 24);
            z[i] = (r >> 8 & 7) == 0 ? 0 : (uint16_t)(200 + (i / 320) * 40 + (r >> 12 & 255));
        }
    }
};
