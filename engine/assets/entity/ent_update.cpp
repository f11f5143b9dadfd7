// ent_update.cpp -- the per-frame entity update (removal, think, movement, node and vertex
// tracks, the sound and emitter that follow, lifetime) and the entity draw pass.
#include <cstring>

#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/hooks.h"
#include "engine/assets/zan.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/sound/mixer.h"
#include "engine/video/particles.h"

// Runs the per-frame pass over the 32 slots and draws them. ent_update_all walks the slots in
// index order. A slot marked ENT_REMOVE is released (engine hook, voice, emitter, then cleared)
// and skipped. Otherwise the slot's think runs, then vehicle physics or plain movement, then the
// node and vertex tracks; its voice and emitter are then moved to the new position and its age
// advanced. A slot marked for removal during the pass, by its think or by expiring, is still drawn
// by ent_draw_all that frame and is released on the next update.
static void ent_release(ent_slot* s, int index)
{
    if (s->flags & (ENT_PHYSICS | ENT_VEHICLE))
        engine_hook_entity_free(index);
    if ((s->flags & ENT_SOUND) && s->voice >= 0)
        voice_stop(s->voice);
    if ((s->flags & ENT_EMITTER) && s->emitter >= 0)
        emitter_remove(s->emitter);
    // ent_clear_slot runs last because it zeroes the flags and indices that the steps above read.
    ent_clear_slot(s);
}

int64_t ent_step_length(const vec3* step)
{
    // Three squares of 32-bit components fit 64 bits only unsigned.
    uint64_t sq = (uint64_t)((int64_t)step->x * step->x) + (uint64_t)((int64_t)step->y * step->y) +
                  (uint64_t)((int64_t)step->z * step->z);
    // The square is at 32.32 scale, so its integer root is the length in 16.16.
    return (int64_t)fx_isqrt(sq);
}

void ent_limit_step(vec3* step, int32_t radius)
{
    if (radius <= 0)
        return;
    int64_t len = ent_step_length(step);
    // A longer step has each component scaled by radius/len in 64 bits: a step of (3,4,0) units,
    // length 5, with radius 2.5 becomes (1.5,2,0). Division truncates toward zero, so the result
    // can fall slightly short of radius.
    if (len <= radius)
        return;
    *step = {(int32_t)(step->x * (int64_t)radius / len), (int32_t)(step->y * (int64_t)radius / len),
             (int32_t)(step->z * (int64_t)radius / len)};
}

static void ent_move(ent_slot* s, int32_t dt)
{
    if (s->velocity.x == 0 && s->velocity.y == 0 && s->velocity.z == 0)
        return;
    // Velocity times dt as a 16.16 product: velocity.x of 2*FX_ONE with dt of FX_ONE/2 gives a
    // step of FX_ONE.
    vec3 step = {ent_mul(s->velocity.x, dt), ent_mul(s->velocity.y, dt),
                 ent_mul(s->velocity.z, dt)};
    if (s->flags & ENT_PHYSICS) {
        // No step is longer than the collision radius, so a slot of radius 0 (or less) does
        // not move.
        if (s->collision_radius <= 0)
            return;
        // Slots without ENT_PHYSICS move the full step.
        ent_limit_step(&step, s->collision_radius);
    }
    s->position.x += step.x;
    s->position.y += step.y;
    s->position.z += step.z;
}

static void ent_node_track(ent_slot* s, int32_t dt)
{
    // Only state, time, dir and key are written back; clip, mode and speed are inputs only, and
    // nodeanim_step writes position, transform and scale straight into the slot.
    nodeanim_slot n = {s->node_clip, s->node_state, s->node_mode, s->node_time,
                       s->node_speed, s->node_dir,  s->node_key};
    nodeanim_step(&n, dt, &s->position, &s->transform, &s->scale);
    s->node_state = n.state;
    s->node_time = n.time;
    s->node_dir = n.dir;
    s->node_key = n.key;
}

static void ent_vertex_track(ent_slot* s, int32_t dt)
{
    zms_mesh* mesh = s->mesh;
    const zan_anim* a = mesh->active_zan;
    // Returns early unless the mesh has an active animation with frame times, frames and a pose,
    // and the slot's clip lies within that animation's clip count.
    if (!a || !mesh->pose || s->anim_clip >= a->clip_count || !a->frame_times || !a->frames)
        return;
    vanim_slot v = {s->anim_clip, s->anim_state,    s->anim_mode,     s->anim_time, s->anim_speed,
                    s->anim_dir,  s->anim_frame,    s->blend_duration, s->blend_time};
    vanim_step(&v, mesh, &s->position, dt, 1);
    s->anim_state = v.state;
    s->anim_time = v.time;
    s->anim_dir = v.dir;
    s->anim_frame = v.frame;
    s->blend_duration = v.blend_duration;
    s->blend_time = v.blend_time;
}

void ent_update_all(int32_t dt)
{
    for (int i = 0; i < MAX_ENTITIES; i++) {
        // ent_slot_at is used instead of ent_get so that ENT_USED and ENT_REMOVE can be tested
        // here; i stays within 0..31, so the pointer is never null.
        ent_slot* s = ent_slot_at(i);
        if (!(s->flags & ENT_USED))
            continue;
        if (s->flags & ENT_REMOVE) {
            ent_release(s, i);
            continue;
        }
        // A think may mark its own slot for removal. The rest of that slot's pass, age included,
        // is then skipped, and the release waits for the next update.
        if ((s->flags & ENT_THINK) && s->think) {
            s->think(s, dt);
            if (s->flags & ENT_REMOVE)
                continue;
        }
        if (s->flags & ENT_VEHICLE)
            ent_vehicle_update(s, dt);
        else
            ent_move(s, dt);
        // The node track runs after movement, so the position it writes is the one the voice and
        // emitter follow below.
        if ((s->flags & ENT_NODE_ANIM) && s->node_state == ANIM_PLAYING && s->node_clip)
            ent_node_track(s, dt);
        if ((s->flags & ENT_VERTEX_ANIM) && s->anim_state == ANIM_PLAYING && s->anim_clip >= 0 &&
            (s->flags & ENT_MESH) && s->mesh)
            ent_vertex_track(s, dt);
        if ((s->flags & ENT_SOUND) && s->voice >= 0)
            voice_set_pos(s->voice, &s->position);
        // Emitter indices at or past PARTICLE_SLOTS are not followed.
        if ((s->flags & ENT_EMITTER) && s->emitter >= 0 && s->emitter < PARTICLE_SLOTS)
            emitters_get()[s->emitter].position = s->position;
        s->age += dt;
        // A lifetime of 0 or less never expires. A lifetime of 3*FX_ONE ends on the pass where age
        // reaches it.
        if (s->lifetime > 0 && s->age >= s->lifetime)
            s->flags |= ENT_REMOVE;
    }
}

void ent_draw_all(const engine_camera* camera, const render_target* target, int light_count,
                  scene_light* lights, const clip_span_buffer* clip)
{
    for (int i = 0; i < MAX_ENTITIES; i++) {
        const ent_slot* s = ent_get(i);
        if (!s)
            continue;
        // Vehicles are drawn by their own routine and skip the single-mesh path.
        if (s->flags & ENT_VEHICLE) {
            ent_vehicle_draw(s, camera, target, light_count, lights, clip);
            continue;
        }
        if (!(s->flags & ENT_MESH) || !s->mesh)
            continue;
        // The shallow copy carries the slot's transform and scale into the draw and leaves the
        // mesh itself, which several slots may share, unchanged.
        zms_mesh copy = *s->mesh;
        copy.transform = s->transform;
        copy.scale = s->scale > 0 ? s->scale : FX_ONE;
        vec3 at = {s->position.x, s->position.y, s->position.z};
        trimesh_draw(&copy, camera, target, &at, light_count, lights, nullptr, clip);
    }
}

void ent_draw_all_ex(int32_t unused, const engine_camera* camera, const render_target* target,
                     int light_count, scene_light* lights, const clip_span_buffer* clip)
{
    (void)unused;
    ent_draw_all(camera, target, light_count, lights, clip);
}
