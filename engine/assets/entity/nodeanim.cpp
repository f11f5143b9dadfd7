// nodeanim.cpp -- node-animation slots: a whole mesh instance moved, turned and scaled along
// a caller-owned track of keys.
#include <cstring>

#include "engine/render3d/world/scene.h"
#include "engine/assets/entity/anim.h"
#include "engine/math/fixed.h"

static nodeanim_slot nodeanim_slots[ANIM_SLOT_COUNT];

// Clears the node slots and then the vertex-animation slots in one call. vanim_get(0) is the start
// of the vanim array, so the second memset covers all ANIM_SLOT_COUNT entries. Cleared slots are
// left with a null node clip.
int anim_slots_clear()
{
    memset(nodeanim_slots, 0, sizeof nodeanim_slots);
    memset(vanim_get(0), 0, sizeof(vanim_slot) * ANIM_SLOT_COUNT);
    return 0;
}

void nodeanim_play(uint32_t index, const node_anim_clip* clip, int32_t mode, int32_t speed)
{
    // nodeanim_step always reads keys[k] and keys[k + 1], so a clip needs at least two keys. A bad
    // index, a null clip or a one-key clip is ignored and the slot is left as it was.
    if (index >= ANIM_SLOT_COUNT || !clip || clip->key_count < 2)
        return;
    nodeanim_slot* s = &nodeanim_slots[index];
    s->clip = clip;
    s->state = ANIM_PLAYING;
    s->mode = mode;
    s->time = 0;
    s->speed = speed;
    s->dir = 1;
    // key is only the place where nodeanim_step starts its search; starting from 0 matches time 0.
    s->key = 0;
}

void nodeanim_stop(uint32_t index, int reset)
{
    if (index >= ANIM_SLOT_COUNT)
        return;
    nodeanim_slots[index].state = ANIM_STOPPED;
    // Without reset, time and key are kept. nodeanim_resume only restarts a paused slot, so a
    // stopped slot plays again only through nodeanim_play.
    if (reset) {
        nodeanim_slots[index].time = 0;
        nodeanim_slots[index].key = 0;
    }
}

void nodeanim_pause(uint32_t index)
{
    if (index < ANIM_SLOT_COUNT && nodeanim_slots[index].state == ANIM_PLAYING)
        nodeanim_slots[index].state = ANIM_PAUSED;
}

void nodeanim_resume(uint32_t index)
{
    if (index < ANIM_SLOT_COUNT && nodeanim_slots[index].state == ANIM_PAUSED)
        nodeanim_slots[index].state = ANIM_PLAYING;
}

int nodeanim_is_done(uint32_t index)
{
    if (index >= ANIM_SLOT_COUNT)
        return 1;
    // An out-of-range index reports done. A slot that was never given a clip reports not done,
    // even though it is stopped.
    return nodeanim_slots[index].state == ANIM_STOPPED && nodeanim_slots[index].clip ? 1 : 0;
}

nodeanim_slot* nodeanim_get(uint32_t index)
{
    return index < ANIM_SLOT_COUNT ? &nodeanim_slots[index] : nullptr;
}

// Shared by node and vertex animation. The time moves by dt scaled by speed, in the direction
// given by dir, and then the mode decides what happens at the ends. For example, in ping-pong with
// duration 2.0, time 1.9 and a step of 0.3, t is 2.2; it is held at 2.0 and dir turns to -1. Any
// mode other than loop or ping-pong plays once and stops at either end.
void anim_advance(int32_t* time, int8_t* dir, int32_t* state, int32_t mode, int32_t speed,
                  int32_t duration, int32_t dt)
{
    int32_t step = ent_mul(dt, speed);
    int32_t t = *dir < 0 ? *time - step : *time + step;
    if (mode == ANIM_LOOP) {
        if (t >= duration)
            t = fx_wrap_b(t, duration);
        if (t < 0)
            t += duration;
    } else if (mode == ANIM_PINGPONG) {
        if (t >= duration) {
            t = duration;
            *dir = -1;
        } else if (t <= 0) {
            t = 0;
            *dir = 1;
        }
    } else {
        if (t >= duration) {
            t = duration;
            *state = ANIM_STOPPED;
        }
        if (t < 0) {
            t = 0;
            *state = ANIM_STOPPED;
        }
    }
    *time = t;
}

void nodeanim_step(nodeanim_slot* s, int32_t dt, vec4* position, mat4* rotation, int32_t* scale)
{
    const node_anim_clip* c = s->clip;
    anim_advance(&s->time, &s->dir, &s->state, s->mode, s->speed, c->duration, dt);
    // n is the first key of the last pair: with 5 keys, n is 3 and the last pair is keys 3 and 4.
    uint16_t n = (uint16_t)(c->key_count - 2);
    uint16_t k = s->key > n ? n : s->key;
    // The search starts from last frame's key, so each frame only walks past the keys crossed
    // since then.
    while (k < n && c->keys[k + 1].time <= s->time)
        k++;
    while (k > 0 && c->keys[k].time > s->time)
        k--;
    s->key = k;
    const node_key* a = &c->keys[k];
    const node_key* b = &c->keys[k + 1];
    int32_t d = b->time - a->time;
    int32_t f = 0;
    // f runs from 0 to FX_ONE across the pair. Two keys with the same time give f = 0, which
    // selects the earlier key.
    if (d > 0)
        f = fx_clamp_b(fx_sdiv(s->time - a->time, d), 0, FX_ONE);
    position->x = fx_lerp_b(a->x, b->x, f);
    position->y = fx_lerp_b(a->y, b->y, f);
    position->z = fx_lerp_b(a->z, b->z, f);
    position->w = FX_ONE;
    // Each of the three angles is interpolated on its own and only then built into the instance's
    // rotation matrix.
    mat4_rotate_euler(fx_lerp_b(a->angle0, b->angle0, f), fx_lerp_b(a->angle1, b->angle1, f),
                      fx_lerp_b(a->angle2, b->angle2, f), rotation);
    *scale = fx_lerp_b(a->scale, b->scale, f);
}

void nodeanim_update(int32_t dt, scene_block* scene)
{
    if (!scene)
        return;
    // Slot i drives scene mesh i. Slots at or beyond the scene's mesh count are not stepped.
    int count = scene->mesh_count < ANIM_SLOT_COUNT ? scene->mesh_count : ANIM_SLOT_COUNT;
    for (int i = 0; i < count; i++) {
        nodeanim_slot* s = &nodeanim_slots[i];
        if (s->state != ANIM_PLAYING || !s->clip)
            continue;
        scene_mesh_instance* inst = &scene->meshes[i];
        nodeanim_step(s, dt, &inst->position, &inst->mesh.transform, &inst->mesh.scale);
    }
}
