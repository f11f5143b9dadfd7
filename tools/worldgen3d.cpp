// worldgen3d.cpp -- writes the sample worlds: TOWN.ZWR, a small world that uses every part of
// the format (terrain, a brick building, placed meshes, spot lights, sounds, a walking
// character and a car, sprites, emitters, fog and water boxes, markers and foliage), and on
// request a large one (hundreds of height-mapped terrain tiles and buildings) for benchmarks.
//   worldgen3d <samples folder> [assets]   writes <samples>/WORLDS/TOWN.ZWR
//   worldgen3d --large <file> [assets]     writes the large world to <file>
// The foliage is placed on the ground the terrain heightmaps of <assets>/ASSTS give (the
// samples folder itself, or samples/ for the large world).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/entity/ent.h"
#include "engine/assets/material.h"
#include "engine/assets/texture.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/worldfile.h"
#include "platform/dos/dosfile.h"

static scene_block gen_scene;
static uint32_t gen_state = 0x5EED1234u;

static uint32_t gen_next()
{
    gen_state = gen_state * 1664525u + 1013904223u;
    return gen_state >> 8;
}

static int32_t gen_range(int32_t lo, int32_t hi) { return lo + (int32_t)(gen_next() % (uint32_t)(hi - lo + 1)); }

// The sample material table's slot of a material, which the world file stores as it is.
static int16_t gen_mat(const char* name)
{
    int slot = mat_find_by_name(name);
    return (int16_t)(slot < 0 ? 0 : slot);
}

static world_brush* gen_brush(int type, double cx, double cy, double cz, double hx, double hy, double hz)
{
    world_brush* b = &gen_scene.brushes[gen_scene.brush_count++];
    memset(b, 0, sizeof *b);
    b->type = type;
    b->centre[0] = (int32_t)(cx * FX_ONE);
    b->centre[1] = (int32_t)(cy * FX_ONE);
    b->centre[2] = (int32_t)(cz * FX_ONE);
    b->w = FX_ONE;
    b->half[0] = (int32_t)(hx * FX_ONE);
    b->half[1] = (int32_t)(hy * FX_ONE);
    b->half[2] = (int32_t)(hz * FX_ONE);
    b->terrain = -1;
    for (int16_t& m : b->materials)
        m = gen_mat("GRASS");
    return b;
}

static void gen_paint(world_brush* b, const char* material)
{
    for (int16_t& m : b->materials)
        m = gen_mat(material);
}

// A house: four brick walls, a wooden floor, a stone wedge roof and a round brick chimney.
static void gen_house(double x, double z)
{
    // The floor and the side walls stop at the inner faces of the walls around them, so no two
    // faces seen from outside lie in one plane over each other.
    gen_paint(gen_brush(0, x, 0.1, z, 3.8, 0.1, 2.8), "WOOD");
    gen_paint(gen_brush(0, x - 3.9, 1.6, z, 0.1, 1.5, 2.8), "BRICK");
    gen_paint(gen_brush(0, x + 3.9, 1.6, z, 0.1, 1.5, 2.8), "BRICK");
    gen_paint(gen_brush(0, x, 1.6, z - 2.9, 4, 1.5, 0.1), "BRICK");
    gen_paint(gen_brush(0, x, 1.6, z + 2.9, 4, 1.5, 0.1), "BRICK");
    gen_paint(gen_brush(2, x, 3.8, z, 4, 0.7, 3), "STONE.WALL");
    world_brush* c = gen_brush(3, x + 2, 4.2, z + 1, 0.4, 0.8, 0);
    gen_paint(c, "BRICK");
    c->sides = 6;
}

static void gen_terrain(double x, double z, int index)
{
    world_brush* t = gen_brush(1, x, -0.5, z, 2, 0, 2);
    t->terrain = (int16_t)index;
    t->height_scale = 4;
    t->materials_extra[0] = gen_mat("PEBBLE");
    t->materials_extra[1] = gen_mat("STONE.WALL");
}

// A flat grass field under the tiles (x and z -20..20 at y -0.6) around a pond: a basin one
// unit deep at x 8..16, z -4..4 with a pebble floor and stone sides, the water box filling it.
static void gen_field()
{
    gen_brush(1, -6, -0.6, 0, 14, 0, 20);
    gen_brush(1, 18, -0.6, 0, 2, 0, 20);
    gen_brush(1, 12, -0.6, -12, 4, 0, 8);
    gen_brush(1, 12, -0.6, 12, 4, 0, 8);
    gen_paint(gen_brush(0, 12, -1.7, 0, 4, 0.1, 4), "PEBBLE");
    // The sides' tops stay a little below the field, so they never share its plane.
    gen_paint(gen_brush(0, 8.05, -1.125, 0, 0.05, 0.475, 4), "STONE.WALL");
    gen_paint(gen_brush(0, 15.95, -1.125, 0, 0.05, 0.475, 4), "STONE.WALL");
    gen_paint(gen_brush(0, 12, -1.125, -3.95, 4, 0.475, 0.05), "STONE.WALL");
    gen_paint(gen_brush(0, 12, -1.125, 3.95, 4, 0.475, 0.05), "STONE.WALL");
    liquid_volume* l = &gen_scene.liquid_volumes[0];
    l->centre[1] = (int32_t)(-1.15 * FX_ONE);
    l->half[1] = (int32_t)(0.45 * FX_ONE);
}

static void gen_mesh(const char* name, double x, double y, double z, int clip)
{
    scene_mesh_instance* m = &gen_scene.meshes[gen_scene.mesh_count++];
    snprintf(m->name, sizeof m->name, "%s", name);
    m->position = {(int32_t)(x * FX_ONE), (int32_t)(y * FX_ONE), (int32_t)(z * FX_ONE), FX_ONE};
    m->clip = (int8_t)clip;
    m->rotation[1] = gen_range(0, 411773);
}

// The placement reads the ground and the foliage kinds from the sample assets, as a world
// load would: the terrain heightmaps and the kind meshes under <assets>/ASSTS.
static int gen_assets(const char* folder)
{
    if (!dos_set_tree(folder) || chdir(folder) != 0)
        return 0;
    tex_manager_init();
    mat_manager_init();
    foliage_init();
    return 1;
}

// The scene's brushes are the ground and obstacles the placement sees.
static void gen_ground()
{
    scene_block* s = scene_get();
    s->brush_count = gen_scene.brush_count;
    memcpy(s->brushes, gen_scene.brushes, sizeof s->brushes);
}

static void gen_common()
{
    scene_block* s = &gen_scene;
    s->light_count = 3;
    s->lights[0] = {{0, 6 * FX_ONE, 0, FX_ONE}, 20, 4, 255, 220, 120, 20, 40, 0, -60, 30, {}, 0, 0};
    s->lights[1] = {{10 * FX_ONE, 3 * FX_ONE, 5 * FX_ONE, FX_ONE}, 8, 1, 255, 40, 20, 0, 0, 0, 0, 0, {}, 0, 0};
    s->lights[2] = {{-8 * FX_ONE, 2 * FX_ONE, -6 * FX_ONE, FX_ONE}, 12, 3, 60, 80, 255, 0, 0, 0, 0, 0, {}, 0, 0};
    s->sound_count = 1;
    strcpy(s->sounds[0].name, "STEP.WAV");
    s->sounds[0].position = {2 * FX_ONE, 0, 3 * FX_ONE, FX_ONE};
    s->sounds[0].volume = FX_ONE;
    s->sounds[0].min_distance = 2 * FX_ONE;
    s->sounds[0].max_distance = 30 * FX_ONE;
    s->sounds[0].loop = 1;
    s->entity_count = 2;
    scene_entity* walker = &s->entities[0];
    walker->position = {4 * FX_ONE, FX_ONE, 6 * FX_ONE, FX_ONE};
    walker->flags = ENT_MESH | ENT_SOUND | ENT_PHYSICS;
    walker->kind = 5;
    strcpy(walker->mesh_name, "WALKER\\WALKER.ZMS");
    walker->scale = FX_ONE;
    walker->clip = 0;
    strcpy(walker->sound_name, "STEP.WAV");
    walker->sound_volume = FX_ONE / 2;
    walker->sound_min_distance = FX_ONE;
    walker->sound_max_distance = 20 * FX_ONE;
    walker->collision_radius = FX_ONE / 2;
    walker->probe_height = FX_ONE;
    walker->physics_flags = 1;
    walker->wheel_scale = FX_ONE;
    scene_entity* car = &s->entities[1];
    car->position = {-6 * FX_ONE, FX_ONE, 8 * FX_ONE, FX_ONE};
    car->flags = ENT_MESH | ENT_LIGHT | ENT_VEHICLE;
    car->kind = 6;
    strcpy(car->mesh_name, "CAR\\CAR.ZMS");
    car->scale = FX_ONE;
    car->clip = -1;
    car->light_radius = 6;
    car->rotation[1] = 102943;
    strcpy(car->wheel_mesh_name, "WHEEL\\WHEEL.ZMS");
    car->wheel_scale = FX_ONE;
    ent_vehicle_params_default(&car->vehicle);
    s->sky_material = 0;
    s->sprite_count = 2;
    s->sprites[0] = {{0, 3 * FX_ONE, 12 * FX_ONE, FX_ONE}, 2 * FX_ONE, 2 * FX_ONE, 0};
    s->sprites[1] = {{5 * FX_ONE, 2 * FX_ONE, -12 * FX_ONE, FX_ONE}, FX_ONE, 3 * FX_ONE, 0};
    s->emitter_count = 1;
    particle_emitter* e = &s->emitters[0];
    e->position = {2 * FX_ONE, 5 * FX_ONE, FX_ONE, FX_ONE};
    e->velocity = {0, FX_ONE, 0};
    e->velocity_jitter = {FX_ONE / 4, FX_ONE / 8, FX_ONE / 4};
    e->gravity = -FX_ONE / 4;
    e->rate = 12 * FX_ONE;
    e->lifetime = 2 * FX_ONE;
    e->colour_start = 24;
    e->colour_end = 16;
    e->active = 1;
    e->drag = FX_ONE / 8;
    e->kind = 2;
    e->sprite = -1;
    s->marker_count = 1;
    s->markers[0] = {{0, 0, 0, FX_ONE}, {1, 2, 3}, 4};
    s->fog_volume_count = 1;
    s->fog_volumes[0] = {{-12 * FX_ONE, FX_ONE, 0}, 0, {4 * FX_ONE, 2 * FX_ONE, 4 * FX_ONE}, FX_ONE / 16, 0, 1, 0};
    s->liquid_volume_count = 1;
    liquid_volume* l = &s->liquid_volumes[0];
    *l = {};
    l->centre[0] = 12 * FX_ONE;
    l->centre[1] = -FX_ONE / 2;
    l->half[0] = 4 * FX_ONE;
    l->half[1] = FX_ONE / 2;
    l->half[2] = 4 * FX_ONE;
    l->density = FX_ONE;
    l->red = 20;
    l->green = 60;
    l->blue = 120;
    l->distortion = 8;
    l->enabled = 1;
}

static int gen_write(const std::string& path)
{
    int trees = 0, bushes = 0, grass = 0;
    foliage_counts(&trees, &bushes, &grass);
    printf("%s: %d trees, %d bushes, %d grass tufts\n", path.c_str(), trees, bushes, grass);
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!world_serialise(&gen_scene, &data, &size))
        return 0;
    FILE* f = fopen(path.c_str(), "wb");
    int ok = f && fwrite(data, 1, size, f) == size;
    if (f)
        ok &= fclose(f) == 0;
    free(data);
    return ok;
}

// A host path made absolute, so it survives the change into the asset folder.
static std::string gen_absolute(const char* path)
{
    char cwd[4096];
    if (path[0] == '/' || !getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

int main(int argc, char** argv)
{
    int large = argc >= 3 && strcmp(argv[1], "--large") == 0;
    if (argc < 2 || (strcmp(argv[1], "--large") == 0 && !large)) {
        fprintf(stderr, "usage: worldgen3d <samples folder> [assets folder] | --large <file> [assets folder]\n");
        return 1;
    }
    std::string out = gen_absolute(large ? argv[2] : argv[1]);
    std::string assets = gen_absolute(argc > 2 + large ? argv[2 + large] : (large ? "samples" : argv[1]));
    fx_init_trig_tables();
    tod_set_angle(0);
    tod_set_enabled(1);
    // The material slots and the ground the foliage is placed on come from the sample assets.
    if (!gen_assets(assets.c_str()))
        return 1;
    memset(&gen_scene, 0, sizeof gen_scene);
    gen_common();
    if (large) {
        // 24 x 24 height-mapped tiles of 4 units, 40 houses, 80 meshes and full foliage.
        for (int j = 0; j < 24; j++)
            for (int i = 0; i < 24; i++)
                gen_terrain(-48 + 4 * i, -48 + 4 * j, 0);
        for (int h = 0; h < 40; h++)
            gen_house(-44 + 11 * (h % 8), -44 + 18 * (h / 8));
        const char* meshes[4] = {"CRATE\\CRATE.ZMS", "BOX\\BOX.ZMS", "TREE\\TREE.ZMS", "CRATE\\CRATE.ZMS"};
        for (int m = 0; m < 80; m++)
            gen_mesh(meshes[m % 4], gen_range(-45, 45), 0.5, gen_range(-45, 45), -1);
        gen_ground();
        foliage_scatter_params p;
        foliage_scatter_defaults(&p);
        p.trees = 256;
        p.bushes = 512;
        p.grass = 2560;
        foliage_scatter(&p);
        return gen_write(out) ? 0 : 1;
    }
    gen_terrain(0, 0, 0);
    gen_terrain(4, 0, 0);
    gen_field();
    // The red and blue point lights stand over the height-mapped tiles, whose fine grid of
    // vertices shows their round pools of light at night.
    gen_scene.lights[1].position = {(int32_t)(5.5 * FX_ONE), 3 * FX_ONE, FX_ONE / 2, FX_ONE};
    gen_scene.lights[1].radius = 5;
    gen_scene.lights[2].position = {-FX_ONE, 3 * FX_ONE, -FX_ONE / 2, FX_ONE};
    gen_scene.lights[2].radius = 5;
    gen_house(0, 8);
    gen_mesh("CRATE\\CRATE.ZMS", 3, 0.5, 3, -1);
    gen_mesh("BOX\\BOX.ZMS", -3, 0.5, 2, -1);
    gen_mesh("TREE\\TREE.ZMS", -9, 0, 9, -1);
    // The flat field has no heightmap, so it counts as an obstacle everywhere: the foliage is
    // painted onto the two height-mapped tiles instead, and a compile keeps it where it stands.
    gen_ground();
    foliage_clear();
    foliage_params()->flags = 2;
    uint32_t seed = 0x70A11u;
    foliage_paint(-FX_ONE, 0, FX_ONE, 1, 4, 24, &seed);
    foliage_paint(5 * FX_ONE, 0, FX_ONE, 1, 4, 24, &seed);
    foliage_paint(2 * FX_ONE, 0, 2 * FX_ONE, 1, 2, 30, &seed);
    mkdir((out + "/WORLDS").c_str(), 0755);
    return gen_write(out + "/WORLDS/TOWN.ZWR") ? 0 : 1;
}
