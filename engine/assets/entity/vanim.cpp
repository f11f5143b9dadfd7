// vanim.cpp -- vertex-animation slots: whole frames of a mesh's vertex animation blended
// into its pose, with an optional transition from the pose shown before, and clip events
// that play sounds by name.
#include <cstdlib>
#include <cstring>

#include "engine/render3d/world/scene.h"
#include "engine/assets/entity/anim.h"
#include "engine/assets/entity/cache.h"
#include "engine/assets/zan.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/sound/mixer.h"

// Event sounds take turns on voices 4 to 7. Scene events and entity events each keep their own
// cursor through them.
constexpr int VANIM_FIRST_EVENT_VOICE = 4;
constexpr int VANIM_LAST_EVENT_VOICE = 7;
constexpr int32_t VANIM_EVENT_MIN_DIST = 10 * FX_ONE;
constexpr int32_t VANIM_EVENT_MAX_DIST = 50 * FX_ONE;

static vanim_slot vanim_slots[ANIM_SLOT_COUNT];
static int vanim_scene_voice = VANIM_FIRST_EVENT_VOICE;
static int vanim_entity_voice = VANIM_FIRST_EVENT_VOICE;

vanim_slot* vanim_get(uint32_t index)
{
    return index < ANIM_SLOT_COUNT ? &vanim_slots[index] : nullptr;
}

// Allocates the mesh's snapshot once and reuses it for later transitions. It copies the pose
// currently shown, which is the starting point of the blend. It returns 0 if the allocation fails.
// mesh->pose must hold vertex_count entries.
int vanim_snapshot(zms_mesh* mesh)
{
    if (!mesh->trans_snapshot) {
        mesh->trans_snapshot = (vec4*)malloc((size_t)mesh->vertex_count * sizeof(vec4));
        if (!mesh->trans_snapshot)
            return 0;
    }
    memcpy(mesh->trans_snapshot, mesh->pose, (size_t)mesh->vertex_count * sizeof(vec4));
    return 1;
}

// Selects global clip n on the instance mesh; 1 with the clip index, or 0 when out of range.
// keep is set when the slot already plays that clip of the animation that was active before.
static int vanim_select(vanim_slot* s, zms_mesh* mesh, int n, int* clip, int* keep)
{
    // The active animation is saved first, because the keep test compares it after
    // mesh_select_clip may have switched to another animation.
    zan_anim* before = mesh->active_zan;
    int anim_index = 0;
    if (!mesh_select_clip(mesh, n, &anim_index, clip))
        return 0;
    *keep = s->state == ANIM_PLAYING && s->clip == *clip && mesh->active_zan == before;
    return 1;
}

static void vanim_restart(vanim_slot* s, int clip, int32_t mode, int32_t speed, int32_t blend)
{
    s->clip = (int8_t)clip;
    s->state = ANIM_PLAYING;
    s->mode = mode;
    s->time = 0;
    s->speed = speed;
    s->dir = 1;
    s->frame = VANIM_NO_FRAME;
    // The frame is reset, and vanim_step clamps it to the clip's last pair before it searches.
    s->blend_duration = blend;
    s->blend_time = 0;
}

void vanim_play(uint32_t index, int n, int32_t mode, int32_t speed)
{
    if (index >= ANIM_SLOT_COUNT)
        return;
    zms_mesh* mesh = &scene_get()->meshes[index].mesh;
    vanim_slot* s = &vanim_slots[index];
    int clip = 0, keep = 0;
    // Uses the global scene and needs an existing pose. There is no transition, so the new clip
    // replaces the pose at once.
    if (!mesh->pose || !vanim_select(s, mesh, n, &clip, &keep))
        return;
    if (keep) {
        s->mode = mode;
        s->speed = speed;
        return;
    }
    vanim_restart(s, clip, mode, speed, 0);
}

void vanim_play_trans(uint32_t index, int n, int32_t mode, int32_t speed, int32_t duration,
                      scene_block* scene)
{
    // A negative clip number is rejected here; vanim_play leaves range checks to mesh_select_clip.
    if (index >= ANIM_SLOT_COUNT || n < 0 || !scene)
        return;
    zms_mesh* mesh = &scene->meshes[index].mesh;
    vanim_slot* s = &vanim_slots[index];
    int clip = 0, keep = 0;
    if (!vanim_select(s, mesh, n, &clip, &keep))
        return;
    if (keep) {
        s->mode = mode;
        s->speed = speed;
        return;
    }
    // A snapshot is taken only when a blend is asked for and a pose exists. If the allocation
    // fails, the clip still starts, only without the transition.
    if (duration > 0 && mesh->pose && mesh->vertex_count > 0 && !vanim_snapshot(mesh)) {
        console_print("vanim_play_trans: failed to allocate zva_trans");
        duration = 0;
    }
    vanim_restart(s, clip, mode, speed, duration);
}

void vanim_stop(uint32_t index, int reset)
{
    if (index >= ANIM_SLOT_COUNT)
        return;
    vanim_slots[index].state = ANIM_STOPPED;
    if (reset) {
        vanim_slots[index].time = 0;
        vanim_slots[index].frame = VANIM_NO_FRAME;
    }
}

void vanim_pause(uint32_t index)
{
    if (index < ANIM_SLOT_COUNT && vanim_slots[index].state == ANIM_PLAYING)
        vanim_slots[index].state = ANIM_PAUSED;
}

void vanim_resume(uint32_t index)
{
    if (index < ANIM_SLOT_COUNT && vanim_slots[index].state == ANIM_PAUSED)
        vanim_slots[index].state = ANIM_PLAYING;
}

int vanim_is_done(uint32_t index)
{
    if (index >= ANIM_SLOT_COUNT)
        return 1;
    // An out-of-range index reports done. A negative clip reports not done.
    return vanim_slots[index].state == ANIM_STOPPED && vanim_slots[index].clip >= 0 ? 1 : 0;
}

// Tells whether local frame `local` was passed going from frame prev to frame cur. Moving up, it
// must lie in (prev, cur]. Otherwise, going forwards means the loop wrapped: for example prev 7
// and cur 1 fire frames 8, 0 and 1 but not 3. Going backwards it must lie in [cur, prev), or the
// time has reached 0.
static int vanim_fires(int prev, int cur, int local, int8_t dir, int32_t time)
{
    if (prev < cur)
        return prev < local && local <= cur;
    if (dir > 0)
        return local > prev || local <= cur;
    return (cur <= local && local < prev) || time <= 0;
}

static void vanim_events(const zan_anim* a, const zan_clip* c, int prev, int cur,
                         const vanim_slot* s, const vec4* position, int entity_rule)
{
    for (int e = 0; e < a->event_count; e++) {
        const zan_event* ev = &a->events[e];
        if (ev->type != ZAN_EVENT_SOUND)
            continue;
        int frame = ev->frame;
        int local;
        // Under the entity rule, an event before the clip's first frame counts as local frame 0,
        // and events past the clip's end are not skipped. The scene rule drops every event outside
        // the clip.
        if (entity_rule) {
            local = frame < c->first_frame ? 0 : frame - c->first_frame;
        } else {
            if (frame < c->first_frame || frame >= c->first_frame + c->frame_count)
                continue;
            local = frame - c->first_frame;
        }
        if (!vanim_fires(prev, cur, local, s->dir, s->time))
            continue;
        char name[ZAN_EVENT_NAME + 1];
        zan_event_name(ev, name);
        sound_sample* sound = snd_cache_get(name);
        if (!sound) {
            console_print(entity_rule ? "Ent evt %.12s triggered, but sound failed to load!"
                                      : "Anim evt %.12s triggered, but sound failed to load!",
                          ev->sound);
            continue;
        }
        int* voice = entity_rule ? &vanim_entity_voice : &vanim_scene_voice;
        if (!entity_rule)
            console_print("Anim evt %.12s at %d (local %d, %d->%d)", ev->sound, frame, local, prev,
                          cur);
        // Plays at FX_ONE on the current voice, between 10 and 50 units of distance. The cursor
        // then steps 4, 5, 6, 7 and back to 4.
        voice_play(*voice, sound, position, FX_ONE, VANIM_EVENT_MIN_DIST, VANIM_EVENT_MAX_DIST, 0);
        *voice = *voice >= VANIM_LAST_EVENT_VOICE ? VANIM_FIRST_EVENT_VOICE : *voice + 1;
    }
}

void vanim_step(vanim_slot* s, zms_mesh* mesh, const vec4* position, int32_t dt, int entity_rule)
{
    const zan_anim* a = mesh->active_zan;
    const zan_clip* c = &a->clips[s->clip];
    anim_advance(&s->time, &s->dir, &s->state, s->mode, s->speed, c->end_time, dt);
    int f0 = c->first_frame;
    // As for nodes, n is the first frame of the clip's last pair, counted from the clip's first
    // frame.
    uint16_t n = (uint16_t)(c->frame_count - 2);
    uint16_t prev = s->frame;
    uint16_t k = s->frame > n ? n : s->frame;
    // A clip reaching past the animation's frames is read no further than they go.
    int last = a->frame_count - 1;
    while (k < n && f0 + k + 1 <= last && a->frame_times[f0 + k + 1] <= s->time)
        k++;
    while (k > 0 && f0 + k <= last && a->frame_times[f0 + k] > s->time)
        k--;
    s->frame = k;
    // Events are checked only when the pair changes, so each event frame is heard once per pass
    // over it.
    if (k != prev)
        vanim_events(a, c, prev, k, s, position, entity_rule);

    int i0 = f0 + k, i1 = f0 + k + 1;
    // With no following frame or no frame data, the pose is left as it was and the normals are not
    // recomputed.
    if (i1 >= a->frame_count || !a->frame_times || !a->frames)
        return;
    int32_t t0 = a->frame_times[i0], t1 = a->frame_times[i1];
    int32_t f = 0;
    if (t1 - t0 > 0)
        f = fx_clamp_b(fx_sdiv(s->time - t0, t1 - t0), 0, FX_ONE);
    // Frames are stored as x, y, z triples for each vertex, frame after frame. Only vertices
    // present in both the animation and the mesh are written; any extra mesh vertices keep their
    // old pose.
    int verts = a->vertex_count < mesh->vertex_count ? a->vertex_count : mesh->vertex_count;
    const int32_t* p0 = a->frames + (size_t)i0 * a->vertex_count * 3;
    const int32_t* p1 = a->frames + (size_t)i1 * a->vertex_count * 3;
    for (int v = 0; v < verts; v++) {
        mesh->pose[v].x = fx_lerp_b(p0[v * 3], p1[v * 3], f);
        mesh->pose[v].y = fx_lerp_b(p0[v * 3 + 1], p1[v * 3 + 1], f);
        mesh->pose[v].z = fx_lerp_b(p0[v * 3 + 2], p1[v * 3 + 2], f);
        mesh->pose[v].w = FX_ONE;
    }
    // The blend weight rises from 0 to FX_ONE over the duration, moving the pose from the snapshot
    // to the animation. For example, with a duration of 0.5, at 0.125 the weight is 0.25 and the
    // pose is three quarters snapshot. Once the time reaches the duration, both fields are zeroed
    // and the animated pose is used unmixed.
    if (s->blend_duration > 0 && mesh->trans_snapshot) {
        s->blend_time += dt;
        if (s->blend_time < s->blend_duration) {
            int32_t b = fx_sdiv(s->blend_time, s->blend_duration);
            const vec4* snap = mesh->trans_snapshot;
            for (int v = 0; v < mesh->vertex_count; v++) {
                mesh->pose[v].x = fx_lerp_b(snap[v].x, mesh->pose[v].x, b);
                mesh->pose[v].y = fx_lerp_b(snap[v].y, mesh->pose[v].y, b);
                mesh->pose[v].z = fx_lerp_b(snap[v].z, mesh->pose[v].z, b);
            }
        } else {
            s->blend_time = 0;
            s->blend_duration = 0;
        }
    }
    // Normals are rebuilt from the new pose each time it changes.
    trimesh_recompute_normals(mesh);
}

void vanim_update(int32_t dt, scene_block* scene)
{
    if (!scene)
        return;
    int count = scene->mesh_count < ANIM_SLOT_COUNT ? scene->mesh_count : ANIM_SLOT_COUNT;
    for (int i = 0; i < count; i++) {
        vanim_slot* s = &vanim_slots[i];
        zms_mesh* mesh = &scene->meshes[i].mesh;
        // Skips slots that are not playing and meshes whose clip index, pose or frame times would
        // make vanim_step read outside its data.
        if (s->state != ANIM_PLAYING || s->clip < 0 || !mesh->active_zan || !mesh->pose ||
            s->clip >= mesh->active_zan->clip_count || !mesh->active_zan->frame_times)
            continue;
        vanim_step(s, mesh, &scene->meshes[i].position, dt, 0);
    }
}

int vanim_tag_position(uint32_t index, const char* tag, vec4* out, scene_block* scene)
{
    if (index >= ANIM_SLOT_COUNT || !tag || !out || !scene)
        return 0;
    const zms_mesh* mesh = &scene->meshes[index].mesh;
    zms_tag found;
    // The active animation's tags are searched first, then the mesh's own.
    if (!(mesh->active_zan && zan_find_tag(mesh->active_zan, tag, &found)) &&
        !mesh_find_tag(mesh, tag, &found))
        return 0;
    if (found.vertex >= mesh->vertex_count)
        return 0;
    // The pose is used when there is one, else the base vertices. The result is the vertex as
    // stored, without the instance's position or transform applied.
    const vec4* src = mesh->pose ? mesh->pose : mesh->vertices;
    if (!src)
        return 0;
    *out = src[found.vertex];
    return 1;
}
