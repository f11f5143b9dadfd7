// physics.cpp -- entity physics: gravity, push-out from the compiled world and the tree
// trunks, ground detection, and pairs of entities pushed apart. Movement by velocity happens
// earlier in the frame, in the entity update.
#include "engine/render3d/world/scene.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/entity/geom.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/query.h"

constexpr int32_t PHYS_GRAVITY = -642252;      // -9.8 units per second squared
constexpr int32_t PHYS_MAX_DT = 6553;          // 0.1 s
constexpr int32_t PHYS_GROUND_NY = 45875;      // 0.7
constexpr int32_t PHYS_REST_XZ = 255;
constexpr int32_t PHYS_REST_VY = 3276;         // 0.05
constexpr int32_t PHYS_EXTRA_PUSH = 64;        // 1/1024 unit
constexpr int PHYS_ITERATIONS = 4;
constexpr int PHYS_CONTACTS = 4;
constexpr int32_t PHYS_POINT_RADIUS = 52428;   // 0.8

static int32_t phys_mode;

// A world that exists but is not ready counts as no world, and every world query below is then
// skipped.
static const world_compiled* phys_world()
{
    const world_compiled* w = world_compiled_get();
    return w && w->ready ? w : nullptr;
}

// Removes only the part of the velocity that points into the contact; motion along it or away from
// it is kept. For example, v = (0, -2, 0) and n = (0, 1, 0) give d = -2, and v.y becomes 0.
static void phys_cancel_into(vec3* v, const geom_contact* c)
{
    vec3 n = {c->nx, c->ny, c->nz};
    int32_t d = vec3_dot(v, &n);
    if (d < 0) {
        v->x -= ent_mul(n.x, d);
        v->y -= ent_mul(n.y, d);
        v->z -= ent_mul(n.z, d);
    }
}

// Up to four rounds of: query, pick the deepest contact, push out along it. probe_height
// above 0 sweeps the sphere upward by that height. 1 when any contact was ground.
static int phys_resolve(const world_compiled* world, vec4* pos, int32_t radius,
                        int32_t probe_height, vec3* vel, ent_slot* slot, int index)
{
    int ground = 0;
    for (int it = 0; it < PHYS_ITERATIONS; it++) {
        geom_contact c[PHYS_CONTACTS];
        vec3 p = {pos->x, pos->y, pos->z};
        int n;
        // With a probe height the test is a capsule from the entity's position up to that height,
        // not a single sphere.
        if (probe_height > 0) {
            vec3 top = {p.x, p.y + probe_height, p.z};
            n = world_collide_swept(world, &p, &top, radius, c, PHYS_CONTACTS);
        } else {
            n = world_collide_sphere(world, &p, radius, c, PHYS_CONTACTS);
        }
        if (n <= 0)
            break;
        // Caps the count so that only the entries of c are read.
        if (n > PHYS_CONTACTS)
            n = PHYS_CONTACTS;
        int best = -1;
        for (int k = 0; k < n; k++) {
            // A ground contact with depth 0 is only touching. It still stops downward velocity, so
            // a resting entity does not keep building up speed from gravity.
            if (c[k].ny > PHYS_GROUND_NY) {
                ground = 1;
                if (c[k].depth == 0 && vel)
                    phys_cancel_into(vel, &c[k]);
            }
            // Each round pushes out along the deepest contact only. The next round queries again
            // from the moved position, so the remaining contacts are measured afresh.
            if (c[k].depth > 0 && (best < 0 || c[k].depth > c[best].depth))
                best = k;
        }
        if (best < 0)
            break;
        const geom_contact* b = &c[best];
        // Walls get an extra 1/1024 unit of push. Ground gets none, which leaves the entity
        // touching the ground, where depth-0 contacts still mark it as grounded.
        int32_t push = b->depth + (b->ny > PHYS_GROUND_NY ? 0 : PHYS_EXTRA_PUSH);
        pos->x += ent_mul(b->nx, push);
        pos->y += ent_mul(b->ny, push);
        pos->z += ent_mul(b->nz, push);
        if (vel)
            phys_cancel_into(vel, b);
        if (b->ny > PHYS_GROUND_NY)
            ground = 1;
        if (slot && slot->on_contact) {
            // The other index is -1, meaning the contact is with the world rather than another
            // entity.
            ent_contact ec = {index, -1, {b->nx, b->ny, b->nz}, b->depth};
            slot->on_contact(slot, &ec);
        }
    }
    return ground;
}

int ent_probe_ground(vec4* position, int32_t radius, vec3* velocity, ent_slot* slot, int index)
{
    const world_compiled* w = phys_world();
    if (!w || !position)
        return 0;
    return phys_resolve(w, position, radius, 0, velocity, slot, index);
}

int ent_push_out_point(vec4* position)
{
    if (!position)
        return 0;
    // The point is pushed out of the world only when a world is ready, and out of the trunks
    // always. The return value comes only from the foliage test.
    if (phys_world())
        ent_probe_ground(position, PHYS_POINT_RADIUS, nullptr, nullptr, -1);
    return foliage_collide(&position->x, &position->y, &position->z, PHYS_POINT_RADIUS);
}

int ent_world_raycast(const vec3* origin, const vec3* dir, int32_t limit, int32_t* t, vec3* normal)
{
    const world_compiled* w = phys_world();
    return w ? world_raycast(w, origin, dir, limit, t, normal) : 0;
}

int32_t ent_physics_mode() { return phys_mode; }

int ent_physics_set_mode(int32_t mode)
{
    // Only mode 0 is accepted; any other mode returns 0 and leaves the mode unchanged.
    if (mode != 0)
        return 0;
    phys_mode = 0;
    return 1;
}

void ent_set_physics(int index, int32_t radius, int32_t probe_height, uint8_t physics_flags)
{
    ent_slot* s = ent_get(index);
    if (!s)
        return;
    s->flags |= ENT_PHYSICS;
    s->collision_radius = radius;
    s->probe_height = probe_height;
    s->physics_flags = physics_flags;
    // on_ground starts cleared, so phys_at_rest cannot skip the first update.
    s->on_ground = 0;
}

static int phys_at_rest(const ent_slot* s)
{
    const vec3* v = &s->velocity;
    // At rest means on the ground, with horizontal speed within PHYS_REST_XZ either way and
    // vertical speed between -0.05 and 0.
    return s->on_ground && v->x >= -PHYS_REST_XZ && v->x <= PHYS_REST_XZ &&
           v->z >= -PHYS_REST_XZ && v->z <= PHYS_REST_XZ && v->y >= -PHYS_REST_VY && v->y <= 0;
}

static void phys_pairs()
{
    const uint16_t need = ENT_USED | ENT_PHYSICS;
    for (int i = 0; i < MAX_ENTITIES; i++) {
        ent_slot* a = ent_slot_at(i);
        if ((a->flags & need) != need || !(a->physics_flags & ENT_COLLIDE_ENTITIES))
            continue;
        // Starting at i + 1 tests each unordered pair once.
        for (int j = i + 1; j < MAX_ENTITIES; j++) {
            ent_slot* b = ent_slot_at(j);
            if ((b->flags & need) != need || !(b->physics_flags & ENT_COLLIDE_ENTITIES))
                continue;
            vec3 a0 = {a->position.x, a->position.y, a->position.z};
            vec3 a1 = {a0.x, a0.y + a->probe_height, a0.z};
            vec3 b0 = {b->position.x, b->position.y, b->position.z};
            vec3 b1 = {b0.x, b0.y + b->probe_height, b0.z};
            geom_contact c;
            if (!geom_swept_sphere_pair(&a0, &a1, a->collision_radius, &b0, &b1,
                                        b->collision_radius, &c))
                continue;
            // Each entity moves half the depth plus the extra push: a along the normal, which
            // points from b towards a, and b against it. For example, a depth of 0.5 moves each by
            // 0.25 + 1/1024.
            int32_t s = (c.depth >> 1) + PHYS_EXTRA_PUSH;
            int32_t dx = ent_mul(c.nx, s), dy = ent_mul(c.ny, s), dz = ent_mul(c.nz, s);
            a->position.x += dx;
            a->position.y += dy;
            a->position.z += dz;
            b->position.x -= dx;
            b->position.y -= dy;
            b->position.z -= dz;
            if (a->on_contact) {
                ent_contact ec = {i, j, {c.nx, c.ny, c.nz}, c.depth};
                a->on_contact(a, &ec);
            }
            if (b->on_contact) {
                // b's contact has the normal reversed, so for each entity it points away from the
                // other.
                ent_contact ec = {j, i, {-c.nx, -c.ny, -c.nz}, c.depth};
                b->on_contact(b, &ec);
            }
        }
    }
}

void ent_physics_update(int32_t dt, scene_block* scene)
{
    (void)scene;
    // Caps the step at 0.1 s, so that a long frame cannot add a huge gravity step.
    if (dt > PHYS_MAX_DT)
        dt = PHYS_MAX_DT;
    int32_t gravity_step = ent_mul(PHYS_GRAVITY, dt);
    const world_compiled* w = phys_world();
    for (int i = 0; i < MAX_ENTITIES; i++) {
        ent_slot* s = ent_slot_at(i);
        if ((s->flags & (ENT_USED | ENT_PHYSICS)) != (ENT_USED | ENT_PHYSICS))
            continue;
        // Gravity is added even to entities that do not collide with the world.
        if (s->flags & ENT_GRAVITY)
            s->velocity.y += gravity_step;
        if (!(s->physics_flags & ENT_COLLIDE_WORLD))
            continue;
        if (phys_at_rest(s)) {
            // Zeroing vertical speed cancels the gravity step just added, so a resting entity
            // skips the world query and stays put.
            s->velocity.y = 0;
            continue;
        }
        if (!w)
            s->on_ground = 0;
        else
            s->on_ground = (uint8_t)phys_resolve(w, &s->position, s->collision_radius,
                                                 s->probe_height, &s->velocity, s, i);
        foliage_collide(&s->position.x, &s->position.y, &s->position.z, s->collision_radius);
    }
    // Entity pairs are separated after every entity has been resolved against the world and the
    // trunks.
    phys_pairs();
}
