// spawn.cpp -- the world's positional sounds on the mixer and its entity templates as live
// entity slots with their meshes, sounds, lights, physics and vehicles; the sounds the spawn
// loads are kept in a table of their own, one per template.
#include "engine/render3d/world/spawn.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assets.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/mesh.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/scene.h"
#include "engine/sound/mixer.h"
#include "engine/sound/wav.h"

// Indexed like the scene's entity templates, so template i always loads into and plays from slot
// i. Each entry holds the sample data that spawn loaded for that template.
static sound_sample spawn_sounds[SCENE_MAX_ENTITIES];

void world_start_sounds()
{
    const scene_block* s = scene_get();
    // Nothing starts when the sound system is not up or the count is zero or negative (negative
    // means none).
    if (engine_sound_up != 1 || s->sound_count <= 0)
        return;
    // The count is clamped to capacity, so a count above SCENE_MAX_SOUNDS never reads past the
    // array. Each sound's index doubles as its voice number.
    for (int i = 0; i < scene_used(s->sound_count, SCENE_MAX_SOUNDS); i++) {
        const scene_sound* so = &s->sounds[i];
        if (so->loaded)
            voice_play(i, &so->sample, &so->position, so->volume, so->min_distance, so->max_distance,
                       (int)so->loop);
    }
    console_print("Started %d spatial sounds", (int)s->sound_count);
}

// A name from a world file must stay below the folder it is joined to.
static int spawn_path(char* out, size_t size, const char* folder, const char* name)
{
    // Rejects empty names, names rooted at a slash or backslash, names with a drive colon and any
    // name containing "..". The joined path then cannot leave the folder.
    if (!name[0] || name[0] == '\\' || name[0] == '/' || strchr(name, ':') || strstr(name, ".."))
        return 0;
    int n = snprintf(out, size, "%s%s", folder, name);
    // A truncated path counts as failure, so a clipped name is never opened.
    return n > 0 && (size_t)n < size;
}

static zms_mesh* spawn_mesh(const char* name)
{
    char path[MESH_CACHE_PATH];
    if (!spawn_path(path, sizeof path, "ASSTS\\MESH\\", name))
        return nullptr;
    int k = mesh_cache_load(path);
    return k >= 0 ? mesh_cache_get(k) : nullptr;
}

int world_spawn_entities()
{
    scene_block* s = scene_get();
    // Zero spawns nothing. A negative count, which switches entities off, also spawns nothing.
    if (s->entity_count <= 0)
        return -1;
    int player = -1;
    // The clamp keeps i below SCENE_MAX_ENTITIES, which is also the size of spawn_sounds.
    for (int i = 0; i < scene_used(s->entity_count, SCENE_MAX_ENTITIES); i++) {
        scene_entity* e = &s->entities[i];
        int slot = ent_spawn(e->kind, &e->position, e->flags);
        // A full pool ends the whole pass, so later templates, and any player among them, are not
        // spawned.
        if (slot < 0) {
            console_print("Entity pool full at %d", i);
            break;
        }
        ent_slot* es = ent_get(slot);
        es->velocity = e->velocity;
        es->lifetime = e->lifetime;
        // Computed once, because both the mesh path and the vehicle path rebuild the transform
        // from it.
        int rotated = e->rotation[0] || e->rotation[1] || e->rotation[2];
        if (e->flags & ENT_MESH) {
            // The load also looked under ASSTS\CHAR and the bare name; a character found
            // there is bound too, not left without a body.
            zms_mesh* m = spawn_mesh(e->mesh_name);
            if (!m)
                m = e->body_mesh;
            if (m) {
                // Kept in the template so that ent_vehicle_setup below receives the same body.
                e->body_mesh = m;
                // A scale of 0 or less means 1.0.
                ent_set_mesh(slot, m, e->scale > 0 ? e->scale : FX_ONE);
                if (rotated)
                    mat4_rotate_euler(e->rotation[0], e->rotation[1], e->rotation[2], &es->transform);
                if (e->clip >= 0)
                    ent_play_anim(slot, e->clip, 1, FX_ONE);
            }
        }
        if (e->flags & ENT_SOUND) {
            char path[128];
            // A repeated spawn reuses the table slot; its old sample is released first.
            wav_free(&spawn_sounds[i]);
            // If the name is rejected or the load fails, the table slot stays released and the
            // entity plays no sound.
            if (spawn_path(path, sizeof path, "ASSTS\\SOUND\\", e->sound_name) && wav_load(path, &spawn_sounds[i]))
                ent_play_sound(slot, &spawn_sounds[i], e->sound_volume, e->sound_min_distance,
                               e->sound_max_distance, e->sound_loop);
        }
        if (e->flags & ENT_LIGHT)
            ent_set_light(slot, e->light_radius);
        if (e->flags & ENT_PHYSICS)
            ent_set_physics(slot, e->collision_radius, e->probe_height, e->physics_flags);
        if (scene_entity_is_vehicle(e) && ent_get(slot)) {
            // A local copy, so the default fill and the radius and length overrides never change
            // the template. A second spawn then starts from the same tuning.
            veh_tuning t = e->vehicle;
            // The wheel mesh is looked up once and cached in the template.
            if (!e->wheel_mesh && e->wheel_mesh_name[0])
                e->wheel_mesh = spawn_mesh(e->wheel_mesh_name);
            // A mass of 0 or less replaces the whole tuning with defaults. The radius and length
            // overrides come after this, so they still apply.
            if (t.mass <= 0)
                ent_vehicle_params_default(&t);
            if (e->collision_radius > 0)
                t.body_radius = e->collision_radius;
            if (e->probe_height > 0)
                t.body_length = e->probe_height;
            ent_vehicle_setup(es, e->body_mesh, e->wheel_mesh, &t);
            // Set after setup, so these scales take precedence over the values setup chose.
            if (e->wheel_scale > 0)
                es->vehicle.wheel_scale = e->wheel_scale;
            if (e->scale > 0)
                es->vehicle.body_scale = e->scale;
            if (rotated) {
                memcpy(es->vehicle.angles, e->rotation, sizeof e->rotation);
                mat4_rotate_euler(e->rotation[0], e->rotation[1], e->rotation[2], &es->transform);
            }
        }
        // If several player templates exist, each one overwrites the last, so the last one spawned
        // is returned.
        if (e->kind == 5) {
            console_print("Player entity spawned at index %d", slot);
            player = slot;
        }
    }
    if (s->entity_count > 0)
        console_print("Spawned %d entities from world", (int)s->entity_count);
    return player;
}

void world_free_entities()
{
    // The hook runs before the slots are freed and reset.
    engine_hook_entity_free(-1);
    ent_free_all();
    ent_reset_all();
    for (sound_sample& so : spawn_sounds)
        if (so.data) {
            free(so.data);
            // Nulling the pointer makes a second call skip the entry.
            so.data = nullptr;
        }
}
