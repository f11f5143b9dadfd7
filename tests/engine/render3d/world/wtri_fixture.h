// wtri_fixture.h -- a hand-made compiled world of a few vertices and triangles, drawn into a
// frame with canary rows above and below it, with uniform textures and named materials.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/assets/blend.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wtri.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

// Eight rows of 320 bytes sit above and below the 320x240 frame, so `guards_intact` can catch any
// write that runs past the top or bottom of the frame.
constexpr int WTRI_GUARD_ROWS = 8;
// Fills the whole canvas before each draw, and `written` counts bytes that differ from it, so a
// drawn pixel whose value equals 0xEE is not counted.
constexpr uint8_t WTRI_CANARY = 0xEE;
constexpr int WTRI_TEXTURES = 6;

// The vectors own the arrays, while `build` stores raw pointers into them in `*world`; any vertex
// or triangle added afterwards needs another `build` before drawing, because `push_back` may move
// the data.
struct WorldTris : RasterFixture {
    std::unique_ptr<world_compiled> world{new world_compiled{}};
    std::vector<vec4> positions;
    std::vector<vec2> uv[WORLD_UV_SETS];
    std::vector<world_triangle> triangles;
    std::vector<int16_t> materials;
    std::vector<vec3> vertex_normals;
    std::vector<vec3> triangle_normals;
    std::vector<vec3> triangle_corners;
    std::vector<int32_t> sun;
    std::vector<world_vertex_cache> cache;
    std::vector<uint8_t> canvas;
    uint8_t* frame = nullptr;
    // Texture k is one uniform value, 10 + 20k, so texture 2 is all 50 and a pixel's value shows
    // which texture was drawn.
    uint8_t tex[WTRI_TEXTURES][64 * 64];
    engine_camera camera;
    clip_span_buffer clip;
    std::vector<int> named;

    void SetUp() override
    {
        RasterFixture::SetUp();
        fx_init_trig_tables();
        span_table_build();
        fog_reset();
        tod_set_enabled(0);
        vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &eye, &angles, 0);
        // The rectangle is in 16.16 fixed point, so `320 << 16` is the full width of 320 pixels.
        clip_rect full = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&full, &clip);
        // The canvas holds 320 * (240 + 16) = 81920 bytes, and `frame` starts 2560 bytes in, past
        // the top guard.
        canvas.assign(320 * (240 + 2 * WTRI_GUARD_ROWS), WTRI_CANARY);
        frame = canvas.data() + 320 * WTRI_GUARD_ROWS;
        for (int k = 0; k < WTRI_TEXTURES; k++) {
            memset(tex[k], 10 + 20 * k, sizeof tex[k]);
            // Albedo pool slots 0 to 5 are cleared and pointed at this fixture's textures.
            tex_slot* s = &tex_pool(TEX_ALBEDO)[k];
            *s = tex_slot{};
            s->width = s->height = 64;
            s->pixels = tex[k];
        }
        world_tris_forget_material();
        world_tris_reset_stats();
        engine_timer()->frames = 100;
    }
    void TearDown() override
    {
        // Empties the pool slots so the pool keeps no pointer into `tex` once the fixture is
        // destroyed.
        for (int k = 0; k < WTRI_TEXTURES; k++)
            tex_pool(TEX_ALBEDO)[k] = tex_slot{};
        for (int i : named)
            mat_slot_free(i);
        world_tris_forget_material();
        RasterFixture::TearDown();
    }

    // A named material drawing albedo texture `texture`.
    material* add_material(int slot, int texture, uint16_t flags = 0)
    {
        mat_slot_reset(slot);
        mat_set_name(slot, "fixture");
        // Records the slot for `TearDown` to free; adding one slot twice records it twice.
        named.push_back(slot);
        material* m = mat_get(slot);
        m->texture = (uint16_t)texture;
        m->flags = flags;
        return m;
    }
    // Drops every vertex and triangle, to build another world in the same test.
    void reset_world()
    {
        positions.clear();
        for (auto& set : uv)
            set.clear();
        vertex_normals.clear();
        triangles.clear();
        materials.clear();
    }
    // Only UV set 0 gets an entry, so `build` leaves the other sets null because their sizes no
    // longer match the vertex count.
    uint32_t vertex(double x, double y, double z, double u = 0, double v = 0)
    {
        positions.push_back(vec4{fx(x), fx(y), fx(z), FX_ONE});
        uv[0].push_back(vec2{fx(u), fx(v)});
        vertex_normals.push_back(vec3{0, 0, -FX_ONE});
        return (uint32_t)positions.size() - 1;
    }
    // Truncates toward zero: 0.5 gives 32768, while -0.3 gives -19660 rather than -19661.
    static int32_t fx(double v) { return (int32_t)(v * 65536.0); }
    // Adds the triangle turned to face the camera (or away from it).
    uint32_t triangle(uint32_t a, uint32_t b, uint32_t c, int16_t material, int away = 0)
    {
        // Swapping two corners reverses the winding and so flips the normal, which gives the
        // facing that `away` asks for.
        if (facing(a, b, c) == away)
            std::swap(b, c);
        triangles.push_back(world_triangle{{a, b, c}});
        materials.push_back(material);
        return (uint32_t)triangles.size() - 1;
    }
    int facing(uint32_t a, uint32_t b, uint32_t c) const
    {
        double p[3][3];
        for (int k = 0; k < 3; k++) {
            const vec4& q = positions[k == 0 ? a : k == 1 ? b : c];
            p[k][0] = q.x / 65536.0 - camera.position.x / 65536.0;
            p[k][1] = q.y / 65536.0 - camera.position.y / 65536.0;
            p[k][2] = q.z / 65536.0 - camera.position.z / 65536.0;
        }
        double e1[3], e2[3];
        for (int i = 0; i < 3; i++) {
            e1[i] = p[1][i] - p[0][i];
            e2[i] = p[2][i] - p[0][i];
        }
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        // True when the a-b-c normal points against the ray from the eye to the first corner. For
        // an eye at the origin and corners (-1,-1,5), (1,-1,5), (0,1,5), n = (0,0,4) and the dot
        // product is 20, so the result is false. An edge-on triangle gives 0 and also counts as
        // not facing.
        return n[0] * p[0][0] + n[1] * p[0][1] + n[2] * p[0][2] < 0;
    }
    // Points the record at the arrays; caches and stored face normals on request.
    void build(int caches = 1, int face_normals = 0)
    {
        size_t n = positions.size();
        world_compiled* w = world.get();
        w->vertex_count = (uint32_t)n;
        w->positions = positions.data();
        for (int s = 0; s < WORLD_UV_SETS; s++)
            w->uv[s] = uv[s].size() == n ? uv[s].data() : nullptr;
        w->triangle_count = (uint32_t)triangles.size();
        w->triangles = triangles.data();
        w->triangle_materials = materials.data();
        w->vertex_normals = vertex_normals.data();
        triangle_normals.clear();
        // Face normals and first-corner copies are always computed, but the world sees them only
        // when `face_normals` is set.
        for (const world_triangle& t : triangles)
            triangle_normals.push_back(face_normal(t));
        w->triangle_normals = face_normals ? triangle_normals.data() : nullptr;
        triangle_corners.clear();
        for (const world_triangle& t : triangles) {
            const vec4& p = positions[t.v[0]];
            triangle_corners.push_back(vec3{p.x, p.y, p.z});
        }
        w->triangle_corners = face_normals ? triangle_corners.data() : nullptr;
        sun.assign(n, 31);
        w->vertex_sun_light = sun.data();
        // Each entry is cleared through `world_vertex_cache_clear` rather than left
        // value-initialised, and the world gets no cache at all when `caches` is 0.
        cache.assign(n, world_vertex_cache{});
        for (world_vertex_cache& c : cache)
            world_vertex_cache_clear(&c);
        w->vertex_cache = caches ? cache.data() : nullptr;
    }
    vec3 face_normal(const world_triangle& t) const
    {
        double p[3][3];
        for (int k = 0; k < 3; k++) {
            p[k][0] = positions[t.v[k]].x / 65536.0;
            p[k][1] = positions[t.v[k]].y / 65536.0;
            p[k][2] = positions[t.v[k]].z / 65536.0;
        }
        double e1[3], e2[3];
        for (int i = 0; i < 3; i++) {
            e1[i] = p[1][i] - p[0][i];
            e2[i] = p[2][i] - p[0][i];
        }
        double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                       e1[0] * e2[1] - e1[1] * e2[0]};
        double len = sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        return vec3{fx(n[0] / len), fx(n[1] / len), fx(n[2] / len)};
    }
    void draw_all(int light_count = 0, scene_light* lights = nullptr)
    {
        for (uint32_t t = 0; t < world->triangle_count; t++)
            world_draw_tris(world.get(), t, &camera, &frame, light_count, lights, &clip);
    }
    void clear()
    {
        canvas.assign(canvas.size(), WTRI_CANARY);
        // Resets the depth buffer as well, so a redraw is not hidden by depth left from the
        // previous frame.
        vga_clear_depth();
    }
    uint8_t at(int x, int y) const { return frame[y * 320 + x]; }
    int guards_intact() const
    {
        // One loop checks both guards by indexing the first 2560 bytes from the front and the last
        // 2560 from the back.
        for (int i = 0; i < 320 * WTRI_GUARD_ROWS; i++)
            if (canvas[i] != WTRI_CANARY || canvas[canvas.size() - 1 - i] != WTRI_CANARY)
                return 0;
        return 1;
    }
    int written() const
    {
        int n = 0;
        for (int i = 0; i < 320 * 240; i++)
            n += frame[i] != WTRI_CANARY;
        return n;
    }
    // What texture k looks like lit at level 0 (the fixture's sun light is full).
    uint8_t lit(int k) const { return pal_get()->shade_tables[0][0][10 + 20 * k]; }
};
