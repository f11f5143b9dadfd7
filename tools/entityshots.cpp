// entityshots.cpp -- renders the sample town's entities headless into a PNG sequence: the
// town's car driving on its four ray-cast wheels over the terrain tiles into the house's south
// wall, and its walker walking across the field with its vertex animation, simulated by the
// entity update and physics against the compiled world and drawn by the world draw.
// Run from the repository root:
//   entityshots [folder]   (writes entity_drive_0.png .. entity_drive_7.png)
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/ent.h"
#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/draw.h"
#include "engine/render3d/world/spawn.h"
#include "engine/render3d/world/worldfile.h"
#include "platform/host/host.h"
#include "tools/scene3d.h"

constexpr int SHOTS = 8;
constexpr int STEPS_PER_SHOT = 22;
constexpr int32_t STEP = FX_ONE / 30;

static int32_t shots_fx(double v) { return (int32_t)lround(v * FX_ONE); }
static double shots_fl(int32_t v) { return v / 65536.0; }

// Scale that makes the mesh's widest extent `size` units.
static int32_t shots_scale(const zms_mesh* m, double size)
{
    int32_t e = m ? scene3d_extent(m) : 0;
    return e > 0 ? fx_sdiv(shots_fx(size), e) : FX_ONE;
}

// The entity draw passes no default texture; the sample car, wheel and walker name none, so
// their untextured materials take one of the shared pool's textures for these pictures.
static void shots_skin(const zms_mesh* m, const char* texture)
{
    int slot = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, texture);
    for (int i = 0; m && slot >= 0 && i < m->submesh_count; i++) {
        material* mat = mat_get(m->submeshes[i].material);
        if (mat && mat->texture == 0xFFFF)
            mat->texture = (uint16_t)slot;
    }
}

// Height of the world's ground under (x, z), found by a ray cast down from high above.
static int32_t shots_ground(double x, double z)
{
    vec3 from = {shots_fx(x), shots_fx(50), shots_fx(z)};
    vec3 down = {0, -FX_ONE, 0};
    int32_t t = 0;
    if (!ent_world_raycast(&from, &down, shots_fx(100), &t, nullptr))
        return 0;
    return from.y - t;
}

static ent_slot* shots_find(uint16_t flag, uint16_t without)
{
    for (int i = 0; i < MAX_ENTITIES; i++) {
        ent_slot* s = ent_get(i);
        if (s && (s->flags & flag) && !(s->flags & without))
            return s;
    }
    return nullptr;
}

int main(int argc, char** argv)
{
    static scene3d scene;
    std::string folder;
    if (!scene3d_start(&scene, "entityshots", argc, argv, &folder))
        return 1;
    foliage_init();
    if (!world_load("WORLDS\\TOWN.ZWR")) {
        fprintf(stderr, "entityshots: samples/WORLDS/TOWN.ZWR did not load\n");
        return 1;
    }
    world_spawn_entities();
    ent_slot* car = shots_find(ENT_VEHICLE, 0);
    ent_slot* walker = shots_find(ENT_MESH, ENT_VEHICLE);
    if (!car || !walker || !car->vehicle.body_mesh || !walker->mesh) {
        fprintf(stderr, "entityshots: the town's car or walker did not spawn with its mesh\n");
        return 1;
    }
    shots_skin(car->vehicle.body_mesh, "METAL.RAW");
    shots_skin(car->vehicle.wheel_mesh, "STONE.WALL.RAW");
    shots_skin(walker->mesh, "WOOD.RAW");
    car->vehicle.body_scale = shots_scale(car->vehicle.body_mesh, 4.5);
    car->vehicle.wheel_scale = shots_scale(car->vehicle.wheel_mesh, 0.6);
    // The default body capsule (1.8 long, centred on the wheel mounts) suits a smaller body;
    // this one covers the drawn car to its bumpers, so the picture shows where the wall stops
    // it, and rides above the wheel mounts, clear of the ground the wheels carry it over.
    car->vehicle.body_length = shots_fx(3.4);
    car->vehicle.body_radius = shots_fx(0.45);
    car->vehicle.body_offset.y = shots_fx(0.35);

    // The first terrain tile rises towards the north-east from its low south-west corner, and
    // 3 units of field lie between its north edge and the house's south wall (z 4.9), with the
    // sample crate standing in that strip east of x 2.6 and the sample box west of x -2.5. The
    // car (4.5 long) starts south of the tile's low west part facing north, at half throttle,
    // climbs the tile, drops over its north edge and stops square against the wall, front
    // wheels on the field and rear wheels on the tile. Its wheels start just above the ground.
    car->position = {shots_fx(-0.9), shots_ground(-0.9, -7) + shots_fx(0.6), shots_fx(-7), FX_ONE};
    car->velocity = {0, 0, 0};
    car->vehicle.angles[0] = car->vehicle.angles[2] = 0;
    car->vehicle.angles[1] = 0;
    ent_vehicle_set_input(car, FX_ONE / 2, 0, 0, 0);

    // The walker crosses the field south of the tiles, westwards, kept on the ground by gravity
    // and the world's push-out.
    walker->scale = shots_scale(walker->mesh, 2);
    walker->flags |= ENT_GRAVITY;
    walker->position = {shots_fx(7), shots_ground(7, -3.5) + walker->collision_radius, shots_fx(-3.5),
                        FX_ONE};
    mat4_rotate_euler(0, FX_TWO_PI_Q16 * 3 / 4, 0, &walker->transform);
    ent_play_anim((int)(walker - ent_slot_at(0)), 0, ANIM_LOOP, FX_ONE);

    // From high above the south-west, at the tiles, the field and the house's south wall.
    const double eye_at[3] = {-6, 8, -5}, look_at[3] = {-1, 0.3, 2.5};
    double dx = look_at[0] - eye_at[0], dy = look_at[1] - eye_at[1], dz = look_at[2] - eye_at[2];
    vec3 eye = {shots_fx(eye_at[0]), shots_fx(eye_at[1]), shots_fx(eye_at[2])};
    vec3 angles = {shots_fx(-atan2(dy, sqrt(dx * dx + dz * dz))), shots_fx(atan2(dx, dz)), 0};
    camera_init(&scene.camera, &eye, &angles, 0);
    tod_set_enabled(1);
    tod_set_paused(1);
    tod_set_hms(15, 0, 0);
    int failed = 0;
    for (int shot = 0; shot < SHOTS; shot++) {
        for (int k = 0; k < STEPS_PER_SHOT; k++) {
            walker->velocity.x = -shots_fx(1.5);
            walker->velocity.z = 0;
            engine_timer()->frames++;
            ent_update_all(STEP);
            ent_physics_update(STEP, scene_get());
        }
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        world_draw(&scene.camera, &scene.target, nullptr);
        vga_flip(scene.target.pixels);
        char name[64];
        snprintf(name, sizeof name, "/entity_drive_%d.png", shot);
        std::string path = folder + name;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "entityshots: could not write %s\n", path.c_str());
            failed = 1;
            continue;
        }
        int contacts = 0;
        for (const veh_wheel& w : car->vehicle.wheels)
            contacts += w.contact;
        printf("%s: car at (%.2f, %.2f, %.2f) speed %.2f, %d wheels down; walker at (%.2f, %.2f)%s\n",
               path.c_str(), shots_fl(car->position.x), shots_fl(car->position.y),
               shots_fl(car->position.z), shots_fl(car->velocity.z), contacts,
               shots_fl(walker->position.x), shots_fl(walker->position.y),
               walker->on_ground ? " on the ground" : "");
    }
    ent_free_all();
    return failed;
}
