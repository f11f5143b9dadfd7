// entityshots.cpp -- renders entities headless into a PNG sequence: a vehicle driving on four
// ray-cast wheels over the sample floor and a character walking with its vertex animation,
// drawn by the entity draw pass in the sample scene. Run from the repository root:
// entityshots [folder]   (writes entity_drive_0.png .. entity_drive_3.png)
#include <climits>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/ent.h"
#include "platform/host/host.h"
#include "tools/scene3d.h"

constexpr int SHOTS = 4;
constexpr int STEPS_PER_SHOT = 20;
constexpr int32_t STEP = FX_ONE / 30;

// The sample mesh named by file, scaled so its widest extent is `size` units.
static zms_mesh* shots_mesh(const char* file, int32_t size, int32_t* scale)
{
    zms_mesh* m = mesh_cache_get(mesh_cache_load(file));
    if (!m)
        return nullptr;
    int32_t e = scene3d_extent(m);
    *scale = e > 0 ? fx_sdiv(size, e) : FX_ONE;
    return m;
}

// The entity draw passes no default texture; the sample car, wheel and walker name none, so
// their untextured materials take one of the shared pool's textures for these pictures.
static void shots_skin(const zms_mesh* m, const char* texture)
{
    int slot = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, texture);
    if (slot < 0)
        return;
    for (int i = 0; i < m->submesh_count; i++) {
        material* mat = mat_get(m->submeshes[i].material);
        if (mat && mat->texture == 0xFFFF)
            mat->texture = (uint16_t)slot;
    }
}

int main(int argc, char** argv)
{
    char root[PATH_MAX];
    if (!getcwd(root, sizeof root))
        return 1;
    std::string folder = std::string(root) + "/" + (argc > 1 ? argv[1] : "docs");
    static scene3d scene;
    if (!scene3d_load(&scene, root)) {
        fprintf(stderr, "entityshots: the sample assets under samples/ did not load\n");
        return 1;
    }
    int32_t car_scale = FX_ONE, wheel_scale = FX_ONE, walker_scale = FX_ONE;
    zms_mesh* car = shots_mesh("ASSTS\\MESH\\CAR\\CAR.ZMS", 4 * FX_ONE + FX_ONE / 2, &car_scale);
    zms_mesh* wheel = shots_mesh("ASSTS\\MESH\\WHEEL\\WHEEL.ZMS", 2 * FX_ONE / 3, &wheel_scale);
    zms_mesh* walker = shots_mesh("ASSTS\\CHAR\\WALKER\\WALKER.ZMS", 2 * FX_ONE, &walker_scale);
    if (!car || !wheel || !walker) {
        fprintf(stderr, "entityshots: the car, wheel or walker mesh did not load\n");
        return 1;
    }
    shots_skin(car, "METAL.RAW");
    shots_skin(wheel, "STONE.WALL.RAW");
    shots_skin(walker, "WOOD.RAW");
    vec4 car_at = {-5 * FX_ONE, FX_ONE / 2, 9 * FX_ONE, FX_ONE};
    ent_slot* v = ent_get(ent_spawn_vehicle(&car_at, car, wheel, nullptr));
    v->vehicle.body_scale = car_scale;
    v->vehicle.wheel_scale = wheel_scale;
    v->vehicle.angles[1] = FX_TWO_PI_Q16 / 4;   // facing +x, across the view
    ent_vehicle_set_input(v, FX_ONE / 2, -FX_ONE / 4, 0, 0);

    vec4 walker_at = {-3 * FX_ONE, 0, 3 * FX_ONE, FX_ONE};
    int w = ent_spawn(1, &walker_at, 0);
    ent_set_mesh(w, walker, walker_scale);
    ent_play_anim(w, 0, ANIM_LOOP, FX_ONE);
    ent_set_physics(w, FX_ONE / 2, 0, ENT_COLLIDE_ENTITIES);
    ent_get(w)->velocity = {FX_ONE, 0, 0};
    mat4_rotate_euler(0, FX_TWO_PI_Q16 / 4, 0, &ent_get(w)->transform);

    tod_set_enabled(1);
    tod_set_paused(1);
    tod_set_hms(15, 0, 0);
    int failed = 0;
    for (int shot = 0; shot < SHOTS; shot++) {
        for (int k = 0; k < STEPS_PER_SHOT; k++) {
            ent_update_all(STEP);
            ent_physics_update(STEP, scene_get());
        }
        uint8_t* dest = scene.target.pixels;
        vga_clear(0, 320 * 240);
        vga_clear_depth();
        scene3d_draw_sky(&scene);
        trimesh_draw(&scene.floor, &scene.camera, &scene.target, nullptr, SCENE3D_LIGHTS,
                     scene.lights, nullptr, &scene.clip);
        ent_draw_all(&scene.camera, &scene.target, SCENE3D_LIGHTS, scene.lights, &scene.clip);
        vga_flip(dest);
        char name[64];
        snprintf(name, sizeof name, "/entity_drive_%d.png", shot);
        std::string path = folder + name;
        if (!headless_write_frame(path.c_str())) {
            fprintf(stderr, "entityshots: could not write %s\n", path.c_str());
            failed = 1;
            continue;
        }
        printf("%s: car at (%.2f, %.2f, %.2f), walker at x %.2f\n", path.c_str(),
               v->position.x / 65536.0, v->position.y / 65536.0, v->position.z / 65536.0,
               ent_get(w)->position.x / 65536.0);
    }
    ent_free_all();
    return failed;
}
