// ent_hooks.cpp -- the entity slot table with the operations the world spawn uses, in the
// plain form that keeps the slots' bookkeeping right; simulation, animation and drawing of
// the slots are not done here.
#include <cstring>

#include "engine/assets/assets.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/zan.h"
#include "engine/math/fixed.h"
#include "engine/sound/mixer.h"
#include "engine/video/particles.h"

// Keeps the table of 32 entity slots and the calls that fill it. A slot is claimed by ent_spawn
// and found again by index through ent_used. The setters use that lookup to give the slot a mesh,
// a mixer voice, a light, a think or contact callback, an emitter, a vertex clip, physics settings
// or vehicle state, and they do nothing for a slot without ENT_USED. Removal only marks
// ENT_REMOVE, while ent_free_all and ent_reset_all empty the whole table. The table has static
// storage, so it starts zeroed and every slot is free until ent_spawn claims it.
static ent_slot ent_slots[MAX_ENTITIES];

// The unsigned cast folds negative indices into the one range test: -1 becomes a huge value and
// fails, just as 32 does.
static ent_slot* ent_used(int index)
{
    if ((unsigned)index >= (unsigned)MAX_ENTITIES || !(ent_slots[index].flags & ENT_USED))
        return nullptr;
    return &ent_slots[index];
}

void ent_reset_all()
{
    // Zeroing clears ENT_USED in every slot, so the next ent_spawn starts again from slot 0.
    memset(ent_slots, 0, sizeof ent_slots);
    mesh_cache_reset();
}

int ent_free_all()
{
    // Voices and emitters are stopped before the memset because the memset wipes the indices that
    // name them; a slot still holding -1 never had one.
    for (ent_slot& s : ent_slots) {
        if (!(s.flags & ENT_USED))
            continue;
        if ((s.flags & ENT_SOUND) && s.voice >= 0)
            voice_stop(s.voice);
        if ((s.flags & ENT_EMITTER) && s.emitter >= 0)
            emitter_remove(s.emitter);
    }
    memset(ent_slots, 0, sizeof ent_slots);
    mesh_cache_free();
    return 0;
}

// The slots hold nothing that moves in this program.
void ent_update_all(int32_t dt) { (void)dt; }

// Claims the lowest-numbered free slot: with slots 0 to 2 in use it returns 3, and it returns -1
// when all 32 are taken. A null position leaves the slot at the origin.
int ent_spawn(int32_t kind, const vec4* position, uint16_t flags)
{
    for (int i = 0; i < MAX_ENTITIES; i++) {
        ent_slot* s = &ent_slots[i];
        if (s->flags & ENT_USED)
            continue;
        // A freed slot may still hold old values, so it is zeroed before the defaults below are
        // set; ENT_USED is always added to the caller's flags.
        memset(s, 0, sizeof *s);
        s->flags = (uint16_t)(flags | ENT_USED);
        s->kind = kind;
        if (position)
            s->position = *position;
        // -1 means no voice and no emitter, since 0 is a valid index for both.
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

// On a failed spawn the -1 is passed straight back and no vehicle state is set up.
int ent_spawn_vehicle(const vec4* position, zms_mesh* body, zms_mesh* wheel, const veh_tuning* tuning)
{
    int i = ent_spawn(6, position, (uint16_t)(ENT_USED | ENT_MESH | ENT_VEHICLE));
    if (i >= 0)
        ent_vehicle_setup(&ent_slots[i], body, wheel, tuning);
    return i;
}

ent_slot* ent_get(int index) { return ent_used(index); }

// Only marks the slot; the per-frame update later releases the slots that carry ENT_REMOVE.
void ent_remove(int index)
{
    if ((unsigned)index < (unsigned)MAX_ENTITIES)
        ent_slots[index].flags |= ENT_REMOVE;
}

void ent_set_mesh(int index, zms_mesh* mesh, int32_t scale)
{
    ent_slot* s = ent_used(index);
    if (!s || !mesh)
        return;
    s->flags |= ENT_MESH;
    s->mesh = mesh;
    // A scale of 0 or less falls back to FX_ONE, and the transform restarts as identity.
    s->scale = scale > 0 ? scale : FX_ONE;
    mat4_identity(&s->transform);
}

void ent_play_sound(int index, const sound_sample* sound, int32_t volume, int32_t min_distance,
                    int32_t max_distance, int32_t loop)
{
    ent_slot* s = ent_used(index);
    if (!s || !sound)
        return;
    // Takes the first mixer voice that exists and is inactive; when none is free the call returns
    // and the slot keeps its earlier sound state.
    int voice = -1;
    for (int v = 0; v < MIXER_VOICES && voice < 0; v++)
        if (voice_get(v) && !voice_get(v)->active)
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
    // The voice starts at the slot's position, and the per-frame update keeps moving it to follow
    // the slot.
    voice_play(voice, sound, &s->position, volume, min_distance, max_distance, loop);
}

void ent_set_light(int index, int32_t radius)
{
    ent_slot* s = ent_used(index);
    if (!s)
        return;
    s->flags |= ENT_LIGHT;
    s->light_radius = radius;
}

void ent_set_think(int index, ent_think_fn think)
{
    ent_slot* s = ent_used(index);
    if (!s || !think)
        return;
    s->flags |= ENT_THINK;
    s->think = think;
}

void ent_set_contact(int index, ent_contact_fn on_contact)
{
    ent_slot* s = ent_used(index);
    if (s)
        s->on_contact = on_contact;
}

void ent_attach_emitter(int index, const particle_emitter* emitter)
{
    ent_slot* s = ent_used(index);
    if (!s || !emitter)
        return;
    // The slot is flagged only when emitter_add hands back an index, so a refused emitter leaves
    // the slot untouched.
    int e = emitter_add(emitter);
    if (e < 0)
        return;
    s->flags |= ENT_EMITTER;
    s->emitter = e;
}

void ent_play_node_anim(int index, const node_anim_clip* clip, int32_t mode, int32_t speed)
{
    (void)index;
    (void)clip;
    (void)mode;
    (void)speed;
}

void ent_play_anim(int index, int clip, int32_t mode, int32_t speed)
{
    ent_slot* s = ent_used(index);
    if (!s || !(s->flags & ENT_MESH) || !s->mesh)
        return;
    // mesh_select_clip maps the caller's clip number onto the mesh's own. Only the inner index is
    // stored, and a clip it rejects leaves the slot's playback as it was.
    int anim = 0, inner = 0;
    if (!mesh_select_clip(s->mesh, clip, &anim, &inner))
        return;
    s->flags |= ENT_VERTEX_ANIM;
    s->anim_clip = (int8_t)inner;
    // Playback restarts at time 0, running forward from frame 0, with any blend in progress
    // cleared.
    s->anim_state = 1;
    s->anim_mode = mode;
    s->anim_time = 0;
    s->anim_speed = speed;
    s->anim_dir = 1;
    s->anim_frame = 0;
    s->blend_duration = 0;
    s->blend_time = 0;
}

void ent_play_anim_blend(int index, int clip, int32_t mode, int32_t speed, int32_t duration)
{
    (void)duration;
    ent_play_anim(index, clip, mode, speed);
}

void ent_set_physics(int index, int32_t radius, int32_t probe_height, uint8_t physics_flags)
{
    ent_slot* s = ent_used(index);
    if (!s)
        return;
    s->flags |= ENT_PHYSICS;
    s->collision_radius = radius;
    s->probe_height = probe_height;
    s->physics_flags = physics_flags;
}

// out must have room for max entries. Each entry is zeroed first, so fields other than position
// and radius start at 0; with max 0 nothing is written.
int ent_collect_lights(scene_light* out, int max)
{
    int n = 0;
    for (int i = 0; i < MAX_ENTITIES && n < max; i++) {
        const ent_slot* s = &ent_slots[i];
        if ((s->flags & (ENT_USED | ENT_LIGHT)) != (ENT_USED | ENT_LIGHT))
            continue;
        memset(&out[n], 0, sizeof out[n]);
        out[n].position = s->position;
        out[n].radius = s->light_radius;
        n++;
    }
    return n;
}

// Fills stock tuning with four wheels. Wheels 0 and 1 are the steering pair at positive z, and 2
// and 3 the driven pair at negative z. Even-numbered wheels sit at negative x and odd ones at
// positive x. A null t is ignored.
void ent_vehicle_params_default(veh_tuning* t)
{
    if (!t)
        return;
    memset(t, 0, sizeof *t);
    t->mass = 1000 * FX_ONE;
    t->inertia = {1200 * FX_ONE, 1600 * FX_ONE, 800 * FX_ONE};
    t->body_radius = 26214;
    t->body_length = 117964;
    t->engine_force = 6500 * FX_ONE;
    t->brake_force = 8500 * FX_ONE;
    t->max_steer = 34290;
    t->steer_rate = 3 * FX_ONE + FX_ONE / 2;
    t->linear_drag = 29491;
    t->angular_drag = 3 * FX_ONE;
    t->anti_roll = 1600 * FX_ONE;
    for (int w = 0; w < VEH_WHEELS; w++) {
        veh_wheel_tuning* wt = &t->wheels[w];
        // For example, wheel 2 gets x -78643, z -2*FX_ONE, steers 0 and driven 1.
        wt->x = (w & 1) ? 78643 : -78643;
        wt->z = w < 2 ? 2 * FX_ONE : -2 * FX_ONE;
        wt->rest_length = 22937;
        wt->travel = 13107;
        wt->spring = 28000 * FX_ONE;
        wt->damper = 2200 * FX_ONE;
        wt->radius = 19660;
        wt->grip = 14 * FX_ONE;
        wt->steers = w < 2;
        wt->driven = w >= 2;
    }
}

// Rebuilds the slot's vehicle state from tuning, or from stock values when tuning is null. Those
// stock values live on the stack only for this call, which is enough because every field used is
// copied into the slot.
void ent_vehicle_setup(ent_slot* slot, zms_mesh* body, zms_mesh* wheel, const veh_tuning* tuning)
{
    if (!slot)
        return;
    slot->flags |= ENT_MESH | ENT_VEHICLE;
    slot->kind = 6;
    memset(&slot->vehicle, 0, sizeof slot->vehicle);
    veh_tuning stock;
    if (!tuning) {
        ent_vehicle_params_default(&stock);
        tuning = &stock;
    }
    veh_state* v = &slot->vehicle;
    v->body_mesh = body;
    v->base_body_mesh = body;
    // A missing wheel mesh falls back to the body mesh.
    v->wheel_mesh = wheel ? wheel : body;
    // The body scale comes from the slot's own scale, which is FX_ONE for a slot fresh from
    // ent_spawn; a scale of 0 or less also becomes FX_ONE.
    v->body_scale = slot->scale > 0 ? slot->scale : FX_ONE;
    v->wheel_scale = FX_ONE;
    slot->mesh = body;
    slot->scale = v->body_scale;
    mat4_identity(&slot->transform);
    v->mass = tuning->mass > 0 ? tuning->mass : 1000 * FX_ONE;
    v->body_radius = tuning->body_radius;
    v->body_length = tuning->body_length;
    v->body_offset = tuning->body_offset;
    for (int w = 0; w < VEH_WHEELS; w++) {
        v->wheels[w].tuning = tuning->wheels[w];
        // Each wheel's suspension starts at its rest length.
        v->wheels[w].length = tuning->wheels[w].rest_length;
        mat4_identity(&v->wheels[w].transform);
    }
}
