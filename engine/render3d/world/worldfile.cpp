// worldfile.cpp -- world files: parsing every version into the scene record, writing ZWRC,
// and the load sequence (meshes, sounds, entity meshes, clock, cache or compile).
#include "engine/render3d/world/worldfile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assets.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/zan.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/wbuf.h"
#include "engine/video/fog.h"
#include "platform/dos/dosfile.h"

// One file version: its four-byte magic and the WSW_ switches that say which optional sections and
// fields its records carry.
struct world_version {
    char magic[4];
    uint16_t switches;
};

// Looked up by magic alone, so the order of rows does not matter. The ZWRC row must keep matching
// what world_serialise writes: every section and field except the WSW_O eight bytes and the WSW_A
// entity block.
static const world_version world_versions[] = {
    {{'Z', 'W', 'R', 'D'}, WSW_A | WSW_B | WSW_C | WSW_P | WSW_L | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', 'C'}, WSW_B | WSW_C | WSW_P | WSW_L | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', 'B'}, WSW_O | WSW_B | WSW_C | WSW_P | WSW_L | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', 'A'}, WSW_O | WSW_C | WSW_P | WSW_L | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '1'}, WSW_O | WSW_P | WSW_L | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '9'}, WSW_O | WSW_L | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '8'}, WSW_O | WSW_M | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '7'}, WSW_O | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '6'}, WSW_O | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '5'}, WSW_O | WSW_T | WSW_R},
    {{'Z', 'W', 'R', '4'}, WSW_O | WSW_R},
    {{'Z', 'W', 'R', '3'}, WSW_O},
    {{'Z', 'W', 'R', '2'}, WSW_O},
};

// The scene as a file describes it, before it replaces the live one.
static scene_block world_stage;
// What a parse finds outside the scene record: the switches, legacy sky and sprite textures, the
// clock words and a pointer to the FOLG chunk. That pointer points into the loaded file data, so
// it is valid only until that data is freed.
static world_extra world_stage_extra;

// Compares the first four bytes of a file with each known magic. The caller must supply four
// readable bytes. Returns -1 for an unknown magic, which world_parse treats as not a world file.
int world_version_switches(const uint8_t magic[4])
{
    for (const world_version& v : world_versions)
        if (memcmp(v.magic, magic, 4) == 0)
            return v.switches;
    return -1;
}

// The byte size of one entity record under the given switches, in the order world_read_entity
// reads it. The 1 and 4 are the physics flags and the lifetime. L adds the probe height, R three
// rotation words, B the wheel mesh name, wheel scale and tuning, and A the 148 skipped bytes. Keep
// it in step with world_read_entity.
int world_entity_size(uint16_t sw)
{
    int n = 189 + 1 + 4;   // through the lifetime, without the probe height
    if (sw & WSW_L)
        n += 4;
    if (sw & WSW_R)
        n += 12;
    if (sw & WSW_B)
        n += 64 + 4 + VEH_TUNING_SIZE;
    if (sw & WSW_A)
        n += 148;
    return n;
}

// Returns how many records to read: the signed count clamped to capacity, or 0 when it is
// negative. It returns -1 on a failed read, which as a loop bound reads nothing. The failure is
// then caught by the r->failed test at the end of world_parse. The stored count is the clamped
// value and may be negative.
static int world_count(wbuf_reader* r, int capacity, int32_t* count)
{
    int32_t n = wbuf_i32(r);
    if (r->failed)
        return -1;
    if (n > capacity)
        n = capacity;
    *count = n;
    return n < 0 ? 0 : n;
}

// Fixed-width name field; the last byte is forced to zero so the name is always terminated within
// SCENE_NAME.
static void world_name(wbuf_reader* r, char* name)
{
    wbuf_bytes(r, name, SCENE_NAME);
    name[SCENE_NAME - 1] = 0;
}

static void world_vec4(wbuf_reader* r, vec4* v)
{
    v->x = wbuf_i32(r);
    v->y = wbuf_i32(r);
    v->z = wbuf_i32(r);
    v->w = wbuf_i32(r);
}

// n little-endian words in order into consecutive int32_t slots.
static void world_words(wbuf_reader* r, int32_t* w, int n)
{
    for (int i = 0; i < n; i++)
        w[i] = wbuf_i32(r);
}

// Sixteen body words, then eleven words per wheel, in exactly the order world_put_tuning writes
// them.
static void world_read_tuning(wbuf_reader* r, veh_tuning* t)
{
    t->mass = wbuf_i32(r);
    world_words(r, &t->inertia.x, 1);
    world_words(r, &t->inertia.y, 1);
    world_words(r, &t->inertia.z, 1);
    t->body_radius = wbuf_i32(r);
    t->body_length = wbuf_i32(r);
    t->body_offset.x = wbuf_i32(r);
    t->body_offset.y = wbuf_i32(r);
    t->body_offset.z = wbuf_i32(r);
    t->engine_force = wbuf_i32(r);
    t->brake_force = wbuf_i32(r);
    t->max_steer = wbuf_i32(r);
    t->steer_rate = wbuf_i32(r);
    t->linear_drag = wbuf_i32(r);
    t->angular_drag = wbuf_i32(r);
    t->anti_roll = wbuf_i32(r);
    for (veh_wheel_tuning& w : t->wheels) {
        w.x = wbuf_i32(r);
        w.y = wbuf_i32(r);
        w.z = wbuf_i32(r);
        w.rest_length = wbuf_i32(r);
        w.travel = wbuf_i32(r);
        w.spring = wbuf_i32(r);
        w.damper = wbuf_i32(r);
        w.radius = wbuf_i32(r);
        w.grip = wbuf_i32(r);
        w.steers = wbuf_i32(r);
        w.driven = wbuf_i32(r);
    }
}

// The record is zeroed first, so every field a version lacks (probe height, rotation and so on)
// reads as zero unless set below. The field order must match world_put_entity and
// world_entity_size.
static void world_read_entity(wbuf_reader* r, uint16_t sw, scene_entity* e)
{
    memset(e, 0, sizeof *e);
    world_vec4(r, &e->position);
    e->velocity.x = wbuf_i32(r);
    e->velocity.y = wbuf_i32(r);
    e->velocity.z = wbuf_i32(r);
    e->flags = wbuf_u16(r);
    e->kind = wbuf_u8(r);
    e->spare = wbuf_u8(r);
    world_name(r, e->mesh_name);
    e->scale = wbuf_i32(r);
    // A zero or negative scale falls back to 1.0, so later scaling never collapses or mirrors the
    // mesh.
    if (e->scale <= 0)
        e->scale = FX_ONE;
    e->clip = wbuf_i8(r);
    world_name(r, e->sound_name);
    e->sound_volume = wbuf_i32(r);
    e->sound_min_distance = wbuf_i32(r);
    e->sound_max_distance = wbuf_i32(r);
    e->sound_loop = wbuf_i32(r);
    e->light_radius = wbuf_i32(r);
    e->collision_radius = wbuf_i32(r);
    if (sw & WSW_L)
        e->probe_height = wbuf_i32(r);
    e->physics_flags = wbuf_u8(r);
    e->lifetime = wbuf_i32(r);
    if (sw & WSW_R)
        world_words(r, e->rotation, 3);
    if (sw & WSW_B) {
        world_name(r, e->wheel_mesh_name);
        e->wheel_scale = wbuf_i32(r);
        world_read_tuning(r, &e->vehicle);
    } else {
        e->wheel_scale = FX_ONE;
        if (scene_entity_is_vehicle(e))
            ent_vehicle_params_default(&e->vehicle);
    }
    // The WSW_A block is passed over and not kept, and world_put_entity never writes it back.
    if (sw & WSW_A)
        wbuf_skip(r, 148);
}

// Without WSW_C, the end colour equals the start colour and the sprite is -1. Position jitter,
// drag and kind stay zero from the memset. Every emitter read is marked active.
static void world_read_emitter(wbuf_reader* r, uint16_t sw, particle_emitter* p)
{
    memset(p, 0, sizeof *p);
    world_vec4(r, &p->position);
    world_words(r, &p->velocity.x, 1);
    world_words(r, &p->velocity.y, 1);
    world_words(r, &p->velocity.z, 1);
    world_words(r, &p->velocity_jitter.x, 1);
    world_words(r, &p->velocity_jitter.y, 1);
    world_words(r, &p->velocity_jitter.z, 1);
    p->gravity = wbuf_i32(r);
    p->rate = wbuf_i32(r);
    p->lifetime = wbuf_i32(r);
    p->colour_start = wbuf_u8(r);
    if (sw & WSW_C) {
        p->position_jitter = wbuf_i32(r);
        p->drag = wbuf_i32(r);
        p->colour_end = wbuf_u8(r);
        p->kind = wbuf_u8(r);
        p->sprite = wbuf_i16(r);
    } else {
        p->colour_end = p->colour_start;
        p->sprite = -1;
    }
    p->active = 1;
}

// 36 bytes: eight words (centre, spare, half size, density), a 16-bit tint and two bytes. This is
// the record size the FOGV chunk count is checked against.
static void world_read_fog(wbuf_reader* r, fog_volume* f)
{
    world_words(r, f->centre, 3);
    f->spare = wbuf_i32(r);
    world_words(r, f->half, 3);
    f->density = wbuf_i32(r);
    f->tint = wbuf_i16(r);
    f->enabled = wbuf_u8(r);
    f->spare_byte = wbuf_u8(r);
}

// 44 bytes: eight words, three unused bytes, seven colour and behaviour bytes and two spare bytes.
// This matches the LIQV record size and world_serialise's liquid records.
static void world_read_liquid(wbuf_reader* r, liquid_volume* l)
{
    world_words(r, l->centre, 3);
    l->spare = wbuf_i32(r);
    world_words(r, l->half, 3);
    l->density = wbuf_i32(r);
    wbuf_bytes(r, l->unused, 3);
    l->red = wbuf_u8(r);
    l->green = wbuf_u8(r);
    l->blue = wbuf_u8(r);
    l->distortion = wbuf_u8(r);
    l->wave_speed = wbuf_u8(r);
    l->highlight = wbuf_u8(r);
    l->enabled = wbuf_u8(r);
    wbuf_bytes(r, l->spare_bytes, 2);
}

// One WORLD_BRUSH_SIZE record of a BRS2 chunk, field for field the mirror of world_put_brush.
void world_read_brush(wbuf_reader* r, world_brush* b)
{
    b->type = wbuf_i32(r);
    world_words(r, b->centre, 3);
    b->w = wbuf_i32(r);
    world_words(r, b->rotation, 3);
    world_words(r, b->half, 3);
    b->sides = wbuf_i32(r);
    for (int16_t& m : b->materials)
        m = wbuf_i16(r);
    for (int16_t& m : b->materials_extra)
        m = wbuf_i16(r);
    b->terrain = wbuf_i16(r);
    wbuf_bytes(r, b->reserved_a, sizeof b->reserved_a);
    b->height_scale = wbuf_i8(r);
    wbuf_bytes(r, b->reserved_b, sizeof b->reserved_b);
    b->tex_scale = wbuf_i32(r);
    b->draw_stamp = wbuf_i32(r);
    b->runtime = wbuf_i32(r);
}

// A chunk count: the records follow when it is within capacity and they are all there.
// A count above capacity sets none and leaves the reader after the count.
static int world_chunk_count(wbuf_reader* r, int capacity, size_t record, int32_t* count)
{
    uint32_t n = wbuf_u32(r);
    if (r->failed)
        return -1;
    // Unsigned, so a count with the top bit set also counts as over capacity rather than as a
    // negative number.
    if (n > (uint32_t)capacity) {
        *count = 0;
        return 0;
    }
    // All records must be present before any is read, so a chunk's records are taken whole or the
    // parse fails.
    if ((size_t)n * record > wbuf_left(r))
        return -1;
    *count = (int32_t)n;
    return (int)n;
}

// Reads tag-and-size chunks while at least eight bytes remain. BRS2, FOGV and LIQV are read by
// their own record counts and CONE by its record count, not by the size word. FOLG and unknown
// chunks are taken by size. Returns 0 only for a known chunk that is truncated or whose count
// cannot be read.
static int world_parse_chunks(wbuf_reader* r, scene_block* s, world_extra* x)
{
    while (wbuf_left(r) >= 8) {
        uint8_t tag[4];
        wbuf_bytes(r, tag, 4);
        uint32_t size = wbuf_u32(r);
        if (memcmp(tag, "BRS2", 4) == 0) {
            int n = world_chunk_count(r, SCENE_MAX_BRUSHES, WORLD_BRUSH_SIZE, &s->brush_count);
            if (n < 0)
                return 0;
            for (int i = 0; i < n; i++)
                world_read_brush(r, &s->brushes[i]);
        } else if (memcmp(tag, "FOGV", 4) == 0) {
            int n = world_chunk_count(r, SCENE_MAX_FOG_VOLUMES, 36, &s->fog_volume_count);
            if (n < 0)
                return 0;
            for (int i = 0; i < n; i++)
                world_read_fog(r, &s->fog_volumes[i]);
        } else if (memcmp(tag, "LIQV", 4) == 0) {
            int n = world_chunk_count(r, SCENE_MAX_LIQUID_VOLUMES, 44, &s->liquid_volume_count);
            if (n < 0)
                return 0;
            for (int i = 0; i < n; i++)
                world_read_liquid(r, &s->liquid_volumes[i]);
        } else if (memcmp(tag, "CONE", 4) == 0) {
            // The CONE count is not clamped. Records stop when it runs out or when fewer than the
            // 10 bytes of one record remain.
            int32_t n = wbuf_i32(r);
            if (r->failed)
                return 0;
            // Only a light given a record here derives its direction and cosines; the others
            // keep them zero.
            for (int32_t i = 0; i < n && wbuf_left(r) >= 10; i++) {
                scene_light tmp;
                // Records beyond the scene's light count are read into a scratch light, so the
                // reader still advances past them.
                scene_light* l = i < s->light_count ? &s->lights[i] : &tmp;
                l->red = wbuf_u8(r);
                l->green = wbuf_u8(r);
                l->blue = wbuf_u8(r);
                l->cone_inner = wbuf_u8(r);
                l->cone_outer = wbuf_u8(r);
                l->light_flags = wbuf_u8(r);
                l->spot_pitch = wbuf_i16(r);
                l->spot_yaw = wbuf_i16(r);
                if (l != &tmp)
                    spot_update(l);
            }
        } else if (memcmp(tag, "FOLG", 4) == 0) {
            // FOLG keeps no copy: it records where the chunk lies in the file data and its size.
            // foliage_read must run before that data is freed.
            if (size > wbuf_left(r))
                return 0;
            x->foliage = r->data + r->pos;
            x->foliage_size = size;
            wbuf_skip(r, size);
        } else if (size > wbuf_left(r)) {
            break;   // an unknown chunk running off the end ends the chunk list
        } else {
            wbuf_skip(r, size);
        }
    }
    return 1;
}

// Both records are zeroed first, so absent sections read as empty. The fixed order is lights,
// meshes, sounds, entities, the optional eight bytes, sky, sprites, emitters, clock and markers,
// followed by the tagged chunks. Returns 0 for fewer than four bytes, an unknown magic, a short
// section or a truncated known chunk.
int world_parse(const uint8_t* data, size_t size, scene_block* s, world_extra* x)
{
    memset(s, 0, sizeof *s);
    memset(x, 0, sizeof *x);
    if (size < 4)
        return 0;
    int sw = world_version_switches(data);
    if (sw < 0)
        return 0;
    x->switches = (uint16_t)sw;
    x->sky_texture = -1;
    wbuf_reader rd;
    wbuf_reader* r = &rd;
    wbuf_reader_init(r, data, size);
    // Past the magic, which world_version_switches has already matched.
    wbuf_skip(r, 4);

    int n = world_count(r, SCENE_MAX_LIGHTS, &s->light_count);
    for (int i = 0; i < n; i++) {
        scene_light* l = &s->lights[i];
        world_vec4(r, &l->position);
        l->radius = wbuf_i32(r);
        // Only WSW_L files carry a colour class per light; the others get class 0.
        l->colour_class = (sw & WSW_L) ? wbuf_u32(r) : 0;
    }
    n = world_count(r, SCENE_MAX_MESHES, &s->mesh_count);
    for (int i = 0; i < n; i++) {
        scene_mesh_instance* m = &s->meshes[i];
        world_name(r, m->name);
        world_vec4(r, &m->position);
        m->clip = wbuf_i8(r);
        if (sw & WSW_R)
            world_words(r, m->rotation, 3);
    }
    n = world_count(r, SCENE_MAX_SOUNDS, &s->sound_count);
    for (int i = 0; i < n; i++) {
        scene_sound* so = &s->sounds[i];
        world_name(r, so->name);
        world_vec4(r, &so->position);
        so->volume = wbuf_i32(r);
        so->min_distance = wbuf_i32(r);
        so->max_distance = wbuf_i32(r);
        so->loop = wbuf_u32(r);
    }
    n = world_count(r, SCENE_MAX_ENTITIES, &s->entity_count);
    for (int i = 0; i < n; i++)
        world_read_entity(r, (uint16_t)sw, &s->entities[i]);
    // WSW_O files have eight bytes here that are skipped and not kept.
    if (sw & WSW_O)
        wbuf_skip(r, 8);
    // Newer files name the sky material directly. Older ones give a texture that world_apply_extra
    // turns into a material once the scene is live, so sky_material stays -1 until then.
    if (sw & WSW_M) {
        s->sky_material = wbuf_i32(r);
    } else {
        s->sky_material = -1;
        x->sky_texture = wbuf_i32(r);
    }
    n = world_count(r, SCENE_MAX_SPRITES, &s->sprite_count);
    for (int i = 0; i < n; i++) {
        scene_sprite* sp = &s->sprites[i];
        world_vec4(r, &sp->position);
        sp->width = wbuf_i32(r);
        sp->height = wbuf_i32(r);
        // Material index for WSW_M files. Older files give a texture and key per sprite, kept in
        // the extra record by index and mapped to a material by world_apply_extra.
        if (sw & WSW_M) {
            sp->material = wbuf_i16(r);
        } else {
            x->sprite_texture[i] = wbuf_i32(r);
            x->sprite_key[i] = wbuf_i32(r);
        }
    }
    n = world_count(r, SCENE_MAX_EMITTERS, &s->emitter_count);
    for (int i = 0; i < n; i++)
        world_read_emitter(r, (uint16_t)sw, &s->emitters[i]);
    // The four clock words are angle, speed, paused and enabled, as world_apply_extra applies
    // them.
    if (sw & WSW_T) {
        world_words(r, x->tod, 4);
        x->tod_read = 4;
    }
    if (sw & WSW_P) {
        n = world_count(r, SCENE_MAX_MARKERS, &s->marker_count);
        for (int i = 0; i < n; i++) {
            scene_marker* mk = &s->markers[i];
            world_vec4(r, &mk->position);
            world_words(r, mk->values, 3);
            mk->value = wbuf_i32(r);
        }
    }
    // Every section must be there in full; only the tagged chunks may be absent.
    if (r->failed)
        return 0;
    return world_parse_chunks(r, s, x);
}

static void world_put_vec4(wbuf_writer* w, const vec4* v)
{
    wbuf_put_u32(w, (uint32_t)v->x);
    wbuf_put_u32(w, (uint32_t)v->y);
    wbuf_put_u32(w, (uint32_t)v->z);
    wbuf_put_u32(w, (uint32_t)v->w);
}

static void world_put_words(wbuf_writer* w, const int32_t* v, int n)
{
    for (int i = 0; i < n; i++)
        wbuf_put_u32(w, (uint32_t)v[i]);
}

// The same sixteen-plus-eleven-per-wheel layout world_read_tuning expects. The head array only
// gathers the fields in file order.
static void world_put_tuning(wbuf_writer* w, const veh_tuning* t)
{
    const int32_t head[16] = {t->mass, t->inertia.x, t->inertia.y, t->inertia.z, t->body_radius,
                              t->body_length, t->body_offset.x, t->body_offset.y, t->body_offset.z,
                              t->engine_force, t->brake_force, t->max_steer, t->steer_rate,
                              t->linear_drag, t->angular_drag, t->anti_roll};
    world_put_words(w, head, 16);
    for (const veh_wheel_tuning& k : t->wheels) {
        const int32_t wheel[11] = {k.x, k.y, k.z, k.rest_length, k.travel, k.spring,
                                   k.damper, k.radius, k.grip, k.steers, k.driven};
        world_put_words(w, wheel, 11);
    }
}

// Writes a brush in the exact order world_read_brush reads it. The two must change together, and
// so must WORLD_BRUSH_SIZE.
void world_put_brush(wbuf_writer* w, const world_brush* b)
{
    wbuf_put_u32(w, (uint32_t)b->type);
    world_put_words(w, b->centre, 3);
    wbuf_put_u32(w, (uint32_t)b->w);
    world_put_words(w, b->rotation, 3);
    world_put_words(w, b->half, 3);
    wbuf_put_u32(w, (uint32_t)b->sides);
    for (int16_t m : b->materials)
        wbuf_put_u16(w, (uint16_t)m);
    for (int16_t m : b->materials_extra)
        wbuf_put_u16(w, (uint16_t)m);
    wbuf_put_u16(w, (uint16_t)b->terrain);
    wbuf_put(w, b->reserved_a, sizeof b->reserved_a);
    wbuf_put_u8(w, (uint8_t)b->height_scale);
    wbuf_put(w, b->reserved_b, sizeof b->reserved_b);
    wbuf_put_u32(w, (uint32_t)b->tex_scale);
    wbuf_put_u32(w, (uint32_t)b->draw_stamp);
    wbuf_put_u32(w, (uint32_t)b->runtime);
}

// Writes the ZWRC form: the WSW_L probe height, the WSW_R rotation and the WSW_B wheel and tuning
// are always present, and the WSW_A block never. The probe height goes last in the word array
// because world_read_entity reads it right after the collision radius.
static void world_put_entity(wbuf_writer* w, const scene_entity* e)
{
    world_put_vec4(w, &e->position);
    wbuf_put_u32(w, (uint32_t)e->velocity.x);
    wbuf_put_u32(w, (uint32_t)e->velocity.y);
    wbuf_put_u32(w, (uint32_t)e->velocity.z);
    wbuf_put_u16(w, e->flags);
    wbuf_put_u8(w, e->kind);
    wbuf_put_u8(w, e->spare);
    wbuf_put(w, e->mesh_name, SCENE_NAME);
    wbuf_put_u32(w, (uint32_t)e->scale);
    wbuf_put_u8(w, (uint8_t)e->clip);
    wbuf_put(w, e->sound_name, SCENE_NAME);
    const int32_t sound[7] = {e->sound_volume, e->sound_min_distance, e->sound_max_distance,
                              e->sound_loop, e->light_radius, e->collision_radius, e->probe_height};
    world_put_words(w, sound, 7);
    wbuf_put_u8(w, e->physics_flags);
    wbuf_put_u32(w, (uint32_t)e->lifetime);
    world_put_words(w, e->rotation, 3);
    wbuf_put(w, e->wheel_mesh_name, SCENE_NAME);
    wbuf_put_u32(w, (uint32_t)e->wheel_scale);
    world_put_tuning(w, &e->vehicle);
}

// Writes the live scene as a ZWRC file, laid out so world_parse reads it under that version's
// switches. On success the caller owns *data and must free it. On any failed put the buffer is
// freed and 0 is returned, with *data and *size untouched.
int world_serialise(const scene_block* s, uint8_t** data, size_t* size)
{
    // A zeroed writer starts empty with no buffer; the first put allocates.
    wbuf_writer wr = {};
    wbuf_writer* w = &wr;
    wbuf_put(w, "ZWRC", 4);
    wbuf_put_u32(w, (uint32_t)s->light_count);
    for (int i = 0; i < scene_used(s->light_count, SCENE_MAX_LIGHTS); i++) {
        world_put_vec4(w, &s->lights[i].position);
        wbuf_put_u32(w, (uint32_t)s->lights[i].radius);
        wbuf_put_u32(w, s->lights[i].colour_class);
    }
    wbuf_put_u32(w, (uint32_t)s->mesh_count);
    for (int i = 0; i < scene_used(s->mesh_count, SCENE_MAX_MESHES); i++) {
        const scene_mesh_instance* m = &s->meshes[i];
        wbuf_put(w, m->name, SCENE_NAME);
        world_put_vec4(w, &m->position);
        wbuf_put_u8(w, (uint8_t)m->clip);
        world_put_words(w, m->rotation, 3);
    }
    wbuf_put_u32(w, (uint32_t)s->sound_count);
    for (int i = 0; i < scene_used(s->sound_count, SCENE_MAX_SOUNDS); i++) {
        const scene_sound* so = &s->sounds[i];
        wbuf_put(w, so->name, SCENE_NAME);
        world_put_vec4(w, &so->position);
        const int32_t v[4] = {so->volume, so->min_distance, so->max_distance, (int32_t)so->loop};
        world_put_words(w, v, 4);
    }
    wbuf_put_u32(w, (uint32_t)s->entity_count);
    for (int i = 0; i < scene_used(s->entity_count, SCENE_MAX_ENTITIES); i++)
        world_put_entity(w, &s->entities[i]);
    wbuf_put_u32(w, (uint32_t)s->sky_material);
    wbuf_put_u32(w, (uint32_t)s->sprite_count);
    for (int i = 0; i < scene_used(s->sprite_count, SCENE_MAX_SPRITES); i++) {
        const scene_sprite* sp = &s->sprites[i];
        world_put_vec4(w, &sp->position);
        wbuf_put_u32(w, (uint32_t)sp->width);
        wbuf_put_u32(w, (uint32_t)sp->height);
        wbuf_put_u16(w, (uint16_t)sp->material);
    }
    wbuf_put_u32(w, (uint32_t)s->emitter_count);
    for (int i = 0; i < scene_used(s->emitter_count, SCENE_MAX_EMITTERS); i++) {
        const particle_emitter* p = &s->emitters[i];
        world_put_vec4(w, &p->position);
        const int32_t v[9] = {p->velocity.x, p->velocity.y, p->velocity.z, p->velocity_jitter.x,
                              p->velocity_jitter.y, p->velocity_jitter.z, p->gravity, p->rate,
                              p->lifetime};
        world_put_words(w, v, 9);
        wbuf_put_u8(w, p->colour_start);
        wbuf_put_u32(w, (uint32_t)p->position_jitter);
        wbuf_put_u32(w, (uint32_t)p->drag);
        wbuf_put_u8(w, p->colour_end);
        wbuf_put_u8(w, p->kind);
        wbuf_put_u16(w, (uint16_t)p->sprite);
    }
    // The clock is taken from the running time-of-day state, not from the scene, in the order
    // world_apply_extra sets it back.
    const int32_t tod[4] = {tod_get_angle(), tod_get_speed(), tod_get_paused(), tod_is_enabled()};
    world_put_words(w, tod, 4);
    wbuf_put_u32(w, (uint32_t)s->marker_count);
    for (int i = 0; i < scene_used(s->marker_count, SCENE_MAX_MARKERS); i++) {
        world_put_vec4(w, &s->markers[i].position);
        world_put_words(w, s->markers[i].values, 3);
        wbuf_put_u32(w, (uint32_t)s->markers[i].value);
    }
    int nb = scene_used(s->brush_count, SCENE_MAX_BRUSHES);
    if (nb > 0) {
        wbuf_put(w, "BRS2", 4);
        // The size word covers the count word plus the records: 4 + WORLD_BRUSH_SIZE per brush.
        wbuf_put_u32(w, 4 + WORLD_BRUSH_SIZE * (uint32_t)nb);
        wbuf_put_u32(w, (uint32_t)nb);
        for (int i = 0; i < nb; i++)
            world_put_brush(w, &s->brushes[i]);
    }
    int nf = scene_used(s->fog_volume_count, SCENE_MAX_FOG_VOLUMES);
    if (nf > 0) {
        wbuf_put(w, "FOGV", 4);
        wbuf_put_u32(w, 4 + 36 * (uint32_t)nf);
        wbuf_put_u32(w, (uint32_t)nf);
        for (int i = 0; i < nf; i++) {
            const fog_volume* f = &s->fog_volumes[i];
            world_put_words(w, f->centre, 3);
            wbuf_put_u32(w, (uint32_t)f->spare);
            world_put_words(w, f->half, 3);
            wbuf_put_u32(w, (uint32_t)f->density);
            wbuf_put_u16(w, (uint16_t)f->tint);
            wbuf_put_u8(w, f->enabled);
            wbuf_put_u8(w, f->spare_byte);
        }
    }
    int nl = scene_used(s->liquid_volume_count, SCENE_MAX_LIQUID_VOLUMES);
    if (nl > 0) {
        wbuf_put(w, "LIQV", 4);
        wbuf_put_u32(w, 4 + 44 * (uint32_t)nl);
        wbuf_put_u32(w, (uint32_t)nl);
        for (int i = 0; i < nl; i++) {
            const liquid_volume* l = &s->liquid_volumes[i];
            world_put_words(w, l->centre, 3);
            wbuf_put_u32(w, (uint32_t)l->spare);
            world_put_words(w, l->half, 3);
            wbuf_put_u32(w, (uint32_t)l->density);
            wbuf_put(w, l->unused, 3);
            const uint8_t b[7] = {l->red, l->green, l->blue, l->distortion, l->wave_speed,
                                  l->highlight, l->enabled};
            wbuf_put(w, b, 7);
            wbuf_put(w, l->spare_bytes, 2);
        }
    }
    // One 10-byte record per light (three colour bytes, two cone bytes, flags and two 16-bit spot
    // angles), matching the parser's 10-byte minimum per record.
    int nc = scene_used(s->light_count, SCENE_MAX_LIGHTS);
    if (nc > 0) {
        wbuf_put(w, "CONE", 4);
        wbuf_put_u32(w, 4 + 10 * (uint32_t)nc);
        wbuf_put_u32(w, (uint32_t)nc);
        for (int i = 0; i < nc; i++) {
            const scene_light* l = &s->lights[i];
            const uint8_t b[6] = {l->red, l->green, l->blue, l->cone_inner, l->cone_outer,
                                  l->light_flags};
            wbuf_put(w, b, 6);
            wbuf_put_u16(w, (uint16_t)l->spot_pitch);
            wbuf_put_u16(w, (uint16_t)l->spot_yaw);
        }
    }
    foliage_write(w);
    // One failed allocation anywhere, foliage included, fails the whole file rather than writing
    // part of it.
    if (w->failed) {
        wbuf_writer_free(w);
        return 0;
    }
    *data = w->data;
    *size = w->size;
    return 1;
}

// Serialises the live scene and writes it through the DOS layer. The buffer is freed whether or
// not the write succeeds, and the write's result is returned.
int world_save(const char* path)
{
    uint8_t* data = nullptr;
    size_t size = 0;
    if (!world_serialise(scene_get(), &data, &size))
        return 0;
    int ok = dos_save_file(path, data, size);
    free(data);
    return ok;
}

// A name from a world file, joined under an asset folder, must stay below it.
static int world_asset_path(char* out, size_t out_size, const char* folder, const char* name)
{
    if (!name[0] || name[0] == '\\' || name[0] == '/' || strchr(name, ':'))
        return 0;
    const char* p = name;
    while (*p) {
        const char* e = p;
        while (*e && *e != '\\' && *e != '/')
            e++;
        if (e - p == 2 && p[0] == '.' && p[1] == '.')
            return 0;
        p = *e ? e + 1 : e;
    }
    int n = snprintf(out, out_size, "%s%s", folder, name);
    return n > 0 && (size_t)n < out_size;
}

// Loads every instance's mesh, textures and animations inside one zms scope push and pop pair.
// Each instance is reset first, so one whose name is rejected or fails to load stays unloaded with
// an empty mesh. Progress runs from 22 up to just below 47.
static void world_load_meshes(scene_block* s)
{
    int n = scene_used(s->mesh_count, SCENE_MAX_MESHES);
    if (n == 0)
        return;
    zms_scope_push();
    for (int i = 0; i < n; i++) {
        scene_mesh_instance* m = &s->meshes[i];
        memset(&m->mesh, 0, sizeof m->mesh);
        m->loaded = 0;
        // 22 + i x 25 / n: with five meshes, the last reports 22 + 4 x 25 / 5 = 42.
        engine_report_progress(22 + i * 25 / n, "Loading World Meshes", m->name);
        char path[128];
        if (!world_asset_path(path, sizeof path, "ASSTS\\MESH\\", m->name))
            continue;
        console_print("Loading mesh: %s", path);
        if (!zms_load(path, &m->mesh))
            continue;
        zms_load_textures(path, &m->mesh);
        zms_load_anims(path, &m->mesh);
        m->loaded = 1;
        if (m->rotation[0] || m->rotation[1] || m->rotation[2])
            mat4_rotate_euler(m->rotation[0], m->rotation[1], m->rotation[2], &m->mesh.transform);
        int anim = 0, clip = 0;
        // A clip starts only for a clip index of 0 or more on a mesh with animations that
        // mesh_select_clip resolves. It is keyed by the instance index i.
        if (m->clip >= 0 && m->mesh.zan_count > 0 && mesh_select_clip(&m->mesh, m->clip, &anim, &clip))
            vanim_play(i, m->clip, (int32_t)m->mesh.zan[anim]->clips[clip].clip_byte, FX_ONE);
    }
    zms_scope_pop();
}

// loaded is 1 only when the name passes world_asset_path and the WAV loads. Progress runs from 48
// up to just below 58.
static void world_load_sounds(scene_block* s)
{
    int n = scene_used(s->sound_count, SCENE_MAX_SOUNDS);
    for (int i = 0; i < n; i++) {
        scene_sound* so = &s->sounds[i];
        engine_report_progress(48 + i * 10 / n, "Loading World Audio", so->name);
        char path[128];
        so->loaded = world_asset_path(path, sizeof path, "ASSTS\\SOUND\\", so->name) &&
                     wav_load(path, &so->sample);
    }
}

// Goes through the mesh cache, so entities naming the same file share one mesh. Null when the path
// is rejected or the cache cannot load it.
static zms_mesh* world_cached_mesh(const char* folder, const char* name)
{
    char path[MESH_CACHE_PATH];
    if (!world_asset_path(path, sizeof path, folder, name))
        return nullptr;
    int k = mesh_cache_load(path);
    return k >= 0 ? mesh_cache_get(k) : nullptr;
}

// Body meshes are looked for under MESH, then CHAR, then as a bare relative name, which still has
// to pass world_asset_path. Wheel meshes are looked for under MESH only. Unnamed meshes keep the
// null pointer left by world_read_entity's memset.
static void world_load_entity_meshes(scene_block* s)
{
    int n = scene_used(s->entity_count, SCENE_MAX_ENTITIES);
    for (int i = 0; i < n; i++) {
        scene_entity* e = &s->entities[i];
        if (e->mesh_name[0]) {
            engine_report_progress(58 + i * 10 / n, "Loading Entity Meshes", e->mesh_name);
            e->body_mesh = world_cached_mesh("ASSTS\\MESH\\", e->mesh_name);
            if (!e->body_mesh)
                e->body_mesh = world_cached_mesh("ASSTS\\CHAR\\", e->mesh_name);
            if (!e->body_mesh)
                e->body_mesh = world_cached_mesh("", e->mesh_name);
        }
        if (e->wheel_mesh_name[0])
            e->wheel_mesh = world_cached_mesh("ASSTS\\MESH\\", e->wheel_mesh_name);
    }
}

// A material index counts as used when it lies in 0..767 and that material has a name.
static int world_material_used(int index)
{
    const material* m = index >= 0 && index < 768 ? mat_get(index) : nullptr;
    return m && m->name;
}

// Works on the live scene, after the copy from staging. Legacy files get their sky and sprite
// textures mapped to materials. In WSW_M files, sprite materials that name no used material fall
// back to 0. The clock comes from the file, or else defaults to angle 0, speed 0, running and
// enabled.
static void world_apply_extra(scene_block* s, const world_extra* x)
{
    if (!(x->switches & WSW_M)) {
        if (x->sky_texture >= 0)
            s->sky_material = mat_find_or_add_legacy((int16_t)x->sky_texture, 6, -1, 0, -1, 0);
    }
    for (int i = 0; i < scene_used(s->sprite_count, SCENE_MAX_SPRITES); i++) {
        scene_sprite* sp = &s->sprites[i];
        if (x->switches & WSW_M) {
            if (!world_material_used(sp->material))
                sp->material = 0;
        } else {
            sp->material = (int16_t)mat_find_or_add_legacy((int16_t)x->sprite_texture[i], 6, -1, 0,
                                                           (int16_t)x->sprite_key[i], 0);
        }
    }
    if (x->switches & WSW_T) {
        tod_set_angle(x->tod[0]);
        tod_set_speed(x->tod[1]);
        tod_set_paused(x->tod[2]);
        tod_set_enabled(x->tod[3]);
        tod_hms t = tod_get_hms();
        console_print("World TOD loaded: %02d:%02d:%02d (angle=%.2f rad, paused=%d, enabled=%d)\n",
                      (int)t.hours, (int)t.minutes, (int)t.seconds, x->tod[0] / 65536.0, (int)x->tod[2],
                      (int)x->tod[3]);
    } else {
        tod_set_angle(0);
        tod_set_speed(0);
        tod_set_paused(0);
        tod_set_enabled(1);
        console_print("World TOD: no TOD block in world file, defaulted to noon (12:00:00)\n");
    }
    if (s->fog_volume_count > 0)
        console_print("World Fog Volumes: %d loaded\n", (int)s->fog_volume_count);
    if (s->liquid_volume_count > 0)
        console_print("World Liquid Volumes: %d loaded\n", (int)s->liquid_volume_count);
}

// Parses into the static staging records first, so an unreadable or malformed file returns 0 with
// the current world untouched. Only after a good parse is the old world unloaded and the stage
// copied in. Assets follow in order: meshes, sounds, entity meshes, the extra fields and foliage,
// and then the compiled world is taken from the cache or compiled. Failed assets do not fail the
// load.
int world_load(const char* path)
{
    size_t size = 0;
    uint8_t* data = wbuf_load_file(path, WORLD_FILE_MAX, &size);
    if (!data)
        return 0;
    engine_report_progress(20, "Loading World File", path);
    if (!world_parse(data, size, &world_stage, &world_stage_extra)) {
        free(data);
        return 0;
    }
    world_unload();
    scene_block* s = scene_get();
    memcpy(s, &world_stage, sizeof *s);
    world_load_meshes(s);
    world_load_sounds(s);
    world_load_entity_meshes(s);
    world_apply_extra(s, &world_stage_extra);
    foliage_clear();
    // Must come before free(data) below, since the foliage pointer points into the file data.
    if (world_stage_extra.foliage)
        foliage_read(world_stage_extra.foliage, world_stage_extra.foliage_size);
    free(data);

    world_compiled* world = world_compiled_get();
    engine_report_progress(70, "Preparing Spatial Octree", "Checking Sidecar Cache...");
    // The cache is tried first. The test for an empty world (no brushes and no meshes) applies
    // only when no cache loaded, and in both of these cases world_compile is skipped and only the
    // foliage grid is built.
    if (world_cache_load(world, path) || (s->brush_count <= 0 && s->mesh_count <= 0)) {
        foliage_build_grid();
    } else {
        engine_report_progress(72, "Baking Octree Geometry", "Constructing Spatial Hierarchy...");
        world_compile(s, world);
    }
    engine_hook_world_compiled(world);
    engine_report_progress(85, "World Data Ready", "Finalizing Structure");
    return 1;
}
