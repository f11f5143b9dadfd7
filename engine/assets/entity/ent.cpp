// ent.cpp -- the entity table: 32 slots, each created, given features (mesh, sound, light,
// think and contact callbacks, particle emitter, node and vertex tracks) and released here.
#include <cstring>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/cache.h"
#include "engine/assets/zan.h"
#include "engine/math/fixed.h"
#include "engine/sound/mixer.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/particles.h"

// A slot is live while ENT_USED is set; every other slot is free.
static ent_slot ent_slots[MAX_ENTITIES];

ent_slot* ent_slot_at(int index)
{
    // The unsigned cast rejects negative indices in the same compare.
    return (unsigned)index < MAX_ENTITIES ? &ent_slots[index] : nullptr;
}

ent_slot* ent_get(int index)
{
    ent_slot* s = ent_slot_at(index);
    // Unlike ent_slot_at, this only returns live slots.
    return s && (s->flags & ENT_USED) ? s : nullptr;
}

void ent_clear_slot(ent_slot* s)
{
    // The private body copy is the slot's own: zeroing it alone would lose its buffers and
    // keep its cloned materials taken in the material table for good.
    if (s->vehicle.damage_active)
        ent_vehicle_drop_damage(s);
    // The memset clears every flag as well, so the slot becomes free.
    memset(s, 0, sizeof *s);
}

void ent_reset_all()
{
    for (int i = 0; i < MAX_ENTITIES; i++)
        ent_clear_slot(&ent_slots[i]);
    // Unlike ent_free_all, this stops no voices or emitters, but it still frees the cached meshes.
    mesh_cache_reset();
}

int ent_free_all()
{
    // Voices and emitters are stopped before the second loop wipes the handles that name them; -1
    // means none.
    for (int i = 0; i < MAX_ENTITIES; i++) {
        ent_slot* s = &ent_slots[i];
        if (!(s->flags & ENT_USED))
            continue;
        if ((s->flags & ENT_SOUND) && s->voice >= 0)
            voice_stop(s->voice);
        if ((s->flags & ENT_EMITTER) && s->emitter >= 0)
            emitter_remove(s->emitter);
    }
    for (int i = 0; i < MAX_ENTITIES; i++)
        ent_clear_slot(&ent_slots[i]);
    mesh_cache_free();
    return 0;
}

int ent_spawn(int32_t kind, const vec4* position, uint16_t flags)
{
    // The first free slot is taken, and -1 is returned when all are live.
    for (int i = 0; i < MAX_ENTITIES; i++) {
        ent_slot* s = &ent_slots[i];
        if (s->flags & ENT_USED)
            continue;
        memset(s, 0, sizeof *s);
        // ENT_USED is added whatever flags holds.
        s->flags = (uint16_t)(flags | ENT_USED);
        s->kind = kind;
        if (position)
            s->position = *position;
        // -1 marks no voice, emitter or clip; scale starts at 1.0 and both tracks start playing
        // forward.
        s->voice = -1;
        s->emitter = -1;
        mat4_identity(&s->transform);
        s->scale = FX_ONE;
        s->node_dir = 1;
        s->anim_clip = -1;
        s->anim_dir = 1;
        return i;
    }
    return -1;
}

int ent_spawn_vehicle(const vec4* position, zms_mesh* body, zms_mesh* wheel,
                      const veh_tuning* tuning)
{
    int i = ent_spawn(ENT_KIND_VEHICLE, position, ENT_USED | ENT_MESH | ENT_VEHICLE);
    // Vehicle setup runs only on a slot that was actually spawned.
    if (i >= 0)
        ent_vehicle_setup(&ent_slots[i], body, wheel, tuning);
    return i;
}

void ent_remove(int index)
{
    ent_slot* s = ent_slot_at(index);
    // The slot is only marked; nothing is freed here, and a free slot can be marked too.
    if (s)
        s->flags |= ENT_REMOVE;
}

void ent_set_mesh(int index, zms_mesh* mesh, int32_t scale)
{
    ent_slot* s = ent_get(index);
    if (!s || !mesh)
        return;
    s->flags |= ENT_MESH;
    s->mesh = mesh;
    // A scale of zero or less becomes 1.0.
    s->scale = scale > 0 ? scale : FX_ONE;
    mat4_identity(&s->transform);
}

void ent_play_sound(int index, const sound_sample* sound, int32_t volume, int32_t min_distance,
                    int32_t max_distance, int32_t loop)
{
    ent_slot* s = ent_get(index);
    if (!s || !sound)
        return;
    int voice = -1;
    // The first inactive mixer voice is taken; when every voice is busy, the call leaves the
    // entity unchanged.
    for (int v = 0; v < MIXER_VOICES && voice < 0; v++)
        if (!voice_get(v)->active)
            voice = v;
    if (voice < 0)
        return;
    s->flags |= ENT_SOUND;
    s->voice = (int8_t)voice;
    s->sound = sound;
    s->sound_volume = volume;
    s->sound_min_distance = min_distance;
    s->sound_max_distance = max_distance;
    s->sound_loop = loop;
    voice_play(voice, sound, &s->position, volume, min_distance, max_distance, loop);
}

void ent_set_light(int index, int32_t radius)
{
    ent_slot* s = ent_get(index);
    if (!s)
        return;
    s->flags |= ENT_LIGHT;
    s->light_radius = radius;
}

void ent_set_think(int index, ent_think_fn think)
{
    ent_slot* s = ent_get(index);
    if (!s || !think)
        return;
    s->flags |= ENT_THINK;
    s->think = think;
}

void ent_set_contact(int index, ent_contact_fn on_contact)
{
    ent_slot* s = ent_get(index);
    // Unlike think, a null callback is stored, which clears it.
    if (s)
        s->on_contact = on_contact;
}

void ent_attach_emitter(int index, const particle_emitter* emitter)
{
    ent_slot* s = ent_get(index);
    if (!s || !emitter)
        return;
    int e = emitter_add(emitter);
    // When the emitter table refuses, the entity is left without ENT_EMITTER.
    if (e < 0)
        return;
    s->flags |= ENT_EMITTER;
    s->emitter = e;
}

void ent_play_node_anim(int index, const node_anim_clip* clip, int32_t mode, int32_t speed)
{
    ent_slot* s = ent_get(index);
    // A track needs at least two keys to have a pair to interpolate.
    if (!s || !clip || clip->key_count < 2)
        return;
    s->flags |= ENT_NODE_ANIM;
    s->node_clip = clip;
    s->node_state = ANIM_PLAYING;
    s->node_mode = mode;
    s->node_time = 0;
    s->node_speed = speed;
    s->node_dir = 1;
    s->node_key = 0;
}

// Selects the clip on the slot's mesh and starts the vertex track; 0 when it cannot.
static int ent_start_anim(ent_slot* s, int clip, int32_t mode, int32_t speed)
{
    int anim_index = 0, local = 0;
    // When the mesh cannot select the clip, the current track is left untouched.
    if (!mesh_select_clip(s->mesh, clip, &anim_index, &local))
        return 0;
    s->flags |= ENT_VERTEX_ANIM;
    s->anim_clip = (int8_t)local;
    s->anim_state = ANIM_PLAYING;
    s->anim_mode = mode;
    s->anim_time = 0;
    s->anim_speed = speed;
    s->anim_dir = 1;
    s->anim_frame = 0;
    s->blend_duration = 0;
    s->blend_time = 0;
    return 1;
}

static ent_slot* ent_get_meshed(int index)
{
    ent_slot* s = ent_get(index);
    return s && (s->flags & ENT_MESH) && s->mesh ? s : nullptr;
}

void ent_play_anim(int index, int clip, int32_t mode, int32_t speed)
{
    ent_slot* s = ent_get_meshed(index);
    if (s)
        ent_start_anim(s, clip, mode, speed);
}

void ent_play_anim_blend(int index, int clip, int32_t mode, int32_t speed, int32_t duration)
{
    ent_slot* s = ent_get_meshed(index);
    if (!s)
        return;
    zms_mesh* mesh = s->mesh;
    // The snapshot is taken before the new clip starts, so it holds the outgoing pose; when it
    // cannot be made, the duration drops to 0 and the clip switches straight away.
    if (duration > 0 && mesh->pose && mesh->vertex_count > 0 && !vanim_snapshot(mesh))
        duration = 0;
    if (!ent_start_anim(s, clip, mode, speed))
        return;
    // ent_start_anim zeroes the blend fields, so they must be set after it.
    s->blend_duration = duration;
    s->blend_time = 0;
}

int ent_collect_lights(scene_light* out, int max)
{
    int n = 0;
    for (int i = 0; i < MAX_ENTITIES && n < max; i++) {
        const ent_slot* s = &ent_slots[i];
        // A slot yields a light only when both bits are set; at most max lights are written, and
        // their count is returned.
        if ((s->flags & (ENT_USED | ENT_LIGHT)) != (ENT_USED | ENT_LIGHT))
            continue;
        memset(&out[n], 0, sizeof out[n]);
        out[n].position = s->position;
        out[n].radius = s->light_radius;
        n++;
    }
    return n;
}
