// worldview.cpp -- flies a camera through the sample worlds headless and writes PNGs of what
// the world draw shows: terrain with grass and trees, the brick house, the water, the fog box
// and the town at night under its point lights, then the large world when it was written.
// Run from the repository root:
//   worldview [folder]   (writes world_*.png, by default into docs/)
// The large world comes from ./build/worldgen3d --large samples/WORLDS/LARGE.ZWR.
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/draw.h"
#include "engine/render3d/world/render.h"
#include "engine/render3d/world/spawn.h"
#include "engine/render3d/world/worldfile.h"
#include "platform/dos/dosfile.h"
#include "platform/host/host.h"
#include "tools/scene3d.h"

constexpr int VIEW_STEPS = 12;   // frames flown between two shots

struct view_shot {
    const char* world;      // loaded when it differs from the last shot's
    const char* file;       // null: a point the camera only flies through
    double x, y, z;         // eye
    double tx, ty, tz;      // looked at
    int hours, minutes;
};

static const view_shot view_path[] = {
    {"WORLDS\\TOWN.ZWR", "world_terrain.png", 2.0, 2.6, -7.5, 2.0, 0.0, 1.5, 11, 0},
    {"WORLDS\\TOWN.ZWR", "world_building.png", -7.0, 3.0, 2.0, 0.0, 1.5, 8.0, 15, 30},
    {"WORLDS\\TOWN.ZWR", "world_water.png", 7.0, 2.0, -8.0, 12.0, -1.2, 0.0, 13, 0},
    {"WORLDS\\TOWN.ZWR", "world_fog.png", -15.0, 2.0, -10.0, -10.0, 1.0, 6.0, 10, 0},
    {"WORLDS\\TOWN.ZWR", "world_night.png", -4.0, 3.0, -6.0, 2.0, 0.0, 1.0, 0, 0},
    {"WORLDS\\LARGE.ZWR", nullptr, -20.0, 8.0, -30.0, 0.0, 0.0, 0.0, 16, 0},
    {"WORLDS\\LARGE.ZWR", "world_large.png", -22.0, 7.0, -28.0, 0.0, 0.0, 0.0, 16, 0},
};

// Yaw and pitch (Q16) that look from the eye at the target.
static vec3 view_angles(double x, double y, double z, double tx, double ty, double tz)
{
    double dx = tx - x, dy = ty - y, dz = tz - z;
    double yaw = atan2(dx, dz), pitch = -atan2(dy, sqrt(dx * dx + dz * dz));
    if (yaw < 0)
        yaw += 2 * M_PI;
    return vec3{(int32_t)(pitch * FX_ONE), (int32_t)(yaw * FX_ONE), 0};
}

static int32_t view_fx(double v) { return (int32_t)lround(v * FX_ONE); }

static void view_skin(const zms_mesh* m, const char* texture)
{
    int slot = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, texture);
    for (int s = 0; m && slot >= 0 && s < m->submesh_count; s++) {
        material* mat = mat_get(m->submeshes[s].material);
        if (mat && mat->texture == 0xFFFF)
            mat->texture = (uint16_t)slot;
    }
}

// The entity draw passes no default texture: untextured materials of the world's entity
// meshes take one of the shared pool's textures.
static void view_skin_entities()
{
    for (int i = 0; i < MAX_ENTITIES; i++) {
        const ent_slot* e = ent_get(i);
        if (!e)
            continue;
        view_skin(e->vehicle.body_mesh, "METAL.RAW");
        view_skin(e->vehicle.wheel_mesh, "STONE.WALL.RAW");
        view_skin(e->mesh, "WOOD.RAW");
    }
}

static int view_load(const char* world)
{
    if (!world_load(world))
        return 0;
    world_spawn_entities();
    view_skin_entities();
    return 1;
}

int main(int argc, char** argv)
{
    static scene3d scene;
    std::string folder;
    if (!scene3d_start(&scene, "worldview", argc, argv, &folder))
        return 1;
    foliage_init();
    tod_set_enabled(1);
    tod_set_paused(1);
    const char* loaded = "";
    int have_world = 0, failed = 0;
    const view_shot* from = &view_path[0];
    for (const view_shot& shot : view_path) {
        if (strcmp(shot.world, loaded) != 0) {
            loaded = shot.world;
            have_world = view_load(shot.world);
            // A missing world is left out; one that is there but cannot be used is a failure.
            if (!have_world && dos_open_reason() == DOS_OPEN_NOT_FOUND) {
                printf("worldview: %s not found, its shots are left out\n", shot.world);
            } else if (!have_world) {
                fprintf(stderr, "worldview: %s cannot be used (%s), its shots are left out\n",
                        shot.world,
                        dos_open_reason() != DOS_OPEN_DONE ? dos_open_error() : "not a valid world file");
                failed = 1;
            }
            from = &shot;
        }
        if (!have_world)
            continue;
        for (int step = 1; step <= VIEW_STEPS; step++) {
            double t = (double)step / VIEW_STEPS;
            double x = from->x + (shot.x - from->x) * t, y = from->y + (shot.y - from->y) * t;
            double z = from->z + (shot.z - from->z) * t;
            double tx = from->tx + (shot.tx - from->tx) * t;
            double ty = from->ty + (shot.ty - from->ty) * t;
            double tz = from->tz + (shot.tz - from->tz) * t;
            vec3 eye = {view_fx(x), view_fx(y), view_fx(z)};
            vec3 angles = view_angles(x, y, z, tx, ty, tz);
            camera_init(&scene.camera, &eye, &angles, 0);
            tod_set_hms(step == VIEW_STEPS ? shot.hours : from->hours,
                        step == VIEW_STEPS ? shot.minutes : from->minutes, 0);
            engine_timer()->frames++;
            ent_update_all(FX_ONE / 30);
            vga_clear(0, 320 * 240);
            vga_clear_depth();
            world_render_stats_reset();
            world_draw(&scene.camera, &scene.target, nullptr);
        }
        from = &shot;
        if (!shot.file)
            continue;
        vga_flip(scene.target.pixels);
        std::string path = folder + "/" + shot.file;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "worldview: could not write %s\n", path.c_str());
            failed = 1;
            continue;
        }
        world_render_stats st = world_render_stats_get();
        printf("%s: %u nodes, %u brushes, %u triangles\n", path.c_str(), st.nodes, st.brushes,
               st.triangles);
    }
    ent_free_all();
    return failed;
}
