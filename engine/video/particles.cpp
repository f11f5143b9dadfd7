// particles.cpp -- emitter spawning with fractional carry, particle flight, floor bounces and
// the sprite export.
#include "engine/video/particles.h"

#include <cstring>

#include "engine/math/fixed.h"

// Fixed pools of emitters and particles, with positions, velocities, times and rates in 16.16.
// particles_update first lets each active emitter add rate x dt to its carry and spawn one
// particle per whole unit, keeping the fraction. It then advances every live particle. All
// spawning and jitter draw from one linear congruential generator, so particles_seed makes a run
// repeatable. particles_export lists the live particles that have a sprite.
static particle_emitter emitters[PARTICLE_EMITTERS];
static particle particles[PARTICLE_SLOTS];
// Advanced modulo 2^32 with multiplier 1103515245 and increment 12345.
static uint32_t particle_random_state = 12345;

static int32_t pt_mul(int32_t a, int32_t b)
{
    return (int32_t)(((int64_t)a * b) >> 16);
}

static uint32_t pt_step()
{
    particle_random_state = particle_random_state * 1103515245u + 12345u;
    return particle_random_state;
}

static uint8_t pt_random_byte()
{
    // Bits 16..23 of the new state.
    return (uint8_t)((pt_step() >> 16) & 0xFF);
}

// -1.0 .. 0.99994 in 16.16.
static int32_t pt_random_unit()
{
    // Fifteen bits times 4 span 0..131068, and subtracting 65536 gives -65536..65532.
    return (int32_t)((pt_step() >> 16) & 0x7FFF) * 4 - 65536;
}

void particles_seed(uint32_t state)
{
    particle_random_state = state;
}

void particles_init()
{
    memset(emitters, 0, sizeof emitters);
    memset(particles, 0, sizeof particles);
}

void particles_shutdown() {}

void particles_clear()
{
    memset(particles, 0, sizeof particles);
}

particle_emitter* emitters_get()
{
    return emitters;
}

particle* particles_get()
{
    return particles;
}

int emitters_count()
{
    int n = 0;
    for (const particle_emitter& e : emitters)
        n += e.active != 0;
    return n;
}

// Copies the emitter into the first inactive slot, marks it active and clears its carry. Returns
// -1 when every slot is in use.
int emitter_add(const particle_emitter* emitter)
{
    if (!emitter)
        return -1;
    for (int i = 0; i < PARTICLE_EMITTERS; i++)
        if (!emitters[i].active) {
            emitters[i] = *emitter;
            emitters[i].active = 1;
            emitters[i].spawn_acc = 0;
            return i;
        }
    return -1;
}

void emitter_remove(int index)
{
    // Negative indices are ignored as well as those past the pool.
    if (index < 0 || index >= PARTICLE_EMITTERS)
        return;
    // Zeroing the slot also clears active, so the slot is free again.
    memset(&emitters[index], 0, sizeof emitters[index]);
}

static int pt_free_slot()
{
    for (int i = 0; i < PARTICLE_SLOTS; i++)
        if (!particles[i].alive)
            return i;
    return -1;
}

// Uses the first dead slot, or returns -1 when none is free. w is forced to FX_ONE, and each
// successful spawn takes one random step for p.random.
int particle_spawn(const vec4* position, const vec3* velocity, int32_t lifetime, int colour_start,
                   int colour_end, int32_t gravity, int32_t drag, int kind, int sprite,
                   int32_t floor_y, int bounce)
{
    if (!position || !velocity)
        return -1;
    int i = pt_free_slot();
    if (i < 0)
        return -1;
    particle& p = particles[i];
    memset(&p, 0, sizeof p);
    p.position = {position->x, position->y, position->z, FX_ONE};
    p.velocity = *velocity;
    p.lifetime = lifetime;
    p.gravity = gravity;
    p.drag = drag;
    p.floor_y = floor_y;
    p.colour_start = (uint8_t)colour_start;
    p.colour_end = (uint8_t)colour_end;
    p.kind = (uint8_t)kind;
    p.sprite = (int16_t)sprite;
    p.bounce = (uint8_t)bounce;
    p.random = pt_random_byte();
    p.alive = 1;
    return i;
}

int particle_spawn_simple(const vec4* position, const vec3* velocity, int32_t lifetime,
                          int colour_start, int colour_end, int32_t drag, int sprite)
{
    return particle_spawn(position, velocity, lifetime, colour_start, colour_end, 0, drag, 0,
                          sprite, 0, 0);
}

static void pt_emit(const particle_emitter& e)
{
    vec4 pos = e.position;
    // A jitter of zero or below takes no random step, which changes the sequence that later draws
    // see.
    if (e.position_jitter > 0) {
        int32_t jx = pt_random_unit();
        int32_t jy = pt_random_unit();
        int32_t jz = pt_random_unit();
        pos.x += pt_mul(e.position_jitter, jx);
        pos.y += pt_mul(e.position_jitter, jy);
        pos.z += pt_mul(e.position_jitter, jz);
    }
    vec3 vel = e.velocity;
    if (e.velocity_jitter.x > 0) {
        int32_t jx = pt_random_unit();
        vel.x += pt_mul(e.velocity_jitter.x, jx);
    }
    if (e.velocity_jitter.y > 0) {
        int32_t jy = pt_random_unit();
        vel.y += pt_mul(e.velocity_jitter.y, jy);
    }
    if (e.velocity_jitter.z > 0) {
        int32_t jz = pt_random_unit();
        vel.z += pt_mul(e.velocity_jitter.z, jz);
    }
    int32_t floor_y = 0;
    int bounce = 0;
    // Kinds 3 and 5 get a floor and a bounce factor: 115 / 256 is about 0.45 and 72 / 256 about
    // 0.28.
    if (e.kind == 3 || e.kind == 5) {
        floor_y = e.position.y - 7864; // 0.12 below the spawn point
        bounce = e.kind == 3 ? 115 : 72;
    }
    // A full pool loses the spawn.
    particle_spawn(&pos, &vel, e.lifetime, e.colour_start, e.colour_end, e.gravity, e.drag,
                   e.kind, e.sprite, floor_y, bounce);
}

static void pt_advance(particle& p, int32_t dt)
{
    p.age += dt;
    // Age is checked before moving, so a particle's last step does not move it.
    if (p.age >= p.lifetime) {
        p.alive = 0;
        return;
    }
    if (p.gravity != 0)
        p.velocity.y -= pt_mul(p.gravity, dt);
    if (p.drag != 0) {
        // Velocity loses drag x dt of itself, so drag 0.5 with dt 1.0 halves it.
        p.velocity.x -= pt_mul(pt_mul(p.velocity.x, p.drag), dt);
        p.velocity.y -= pt_mul(pt_mul(p.velocity.y, p.drag), dt);
        p.velocity.z -= pt_mul(pt_mul(p.velocity.z, p.drag), dt);
    }
    p.position.x += pt_mul(p.velocity.x, dt);
    p.position.y += pt_mul(p.velocity.y, dt);
    p.position.z += pt_mul(p.velocity.z, dt);
    if (p.bounce != 0 && p.position.y < p.floor_y) {
        p.position.y = p.floor_y;
        if (p.velocity.y < 0) {
            // bounce x 256 turns the 8-bit factor into 16.16. For example, vy -1.0 with bounce 115
            // gives b = -29440 (about -0.45). That is faster than -18349, so it rebounds at 0.45
            // upward. Horizontal speed keeps 49807 / 65536 (0.76) of itself, plus a random spread
            // of up to 1.15 for kind 3 or 0.45 for kind 5.
            int32_t b = pt_mul(p.velocity.y, p.bounce * 256);
            if (b < -18349) { // faster than 0.28: bounce up
                int32_t spread = p.kind == 3 ? 75366 : 29491;
                int32_t rx = pt_random_unit();
                int32_t rz = pt_random_unit();
                p.velocity.y = -b;
                p.velocity.x = pt_mul(p.velocity.x, 49807) + pt_mul(spread, rx);
                p.velocity.z = pt_mul(p.velocity.z, 49807) + pt_mul(spread, rz);
            } else {
                // A slow landing stops the vertical motion and keeps 0.6 of the horizontal speed.
                p.velocity.y = 0;
                p.velocity.x = pt_mul(p.velocity.x, 39321);
                p.velocity.z = pt_mul(p.velocity.z, 39321);
            }
        }
    }
}

void particles_update(int32_t dt)
{
    for (particle_emitter& e : emitters) {
        if (!e.active)
            continue;
        // For example, rate 2.5 with dt 0.5 brings the carry to 1.25, giving one spawn and keeping
        // 0.25. The fraction is masked only after a spawn, so a carry below 1 keeps building up.
        e.spawn_acc += pt_mul(e.rate, dt);
        int32_t n = e.spawn_acc >> 16;
        if (n <= 0)
            continue;
        e.spawn_acc &= 0xFFFF;
        for (int32_t k = 0; k < n; k++)
            pt_emit(e);
    }
    for (particle& p : particles)
        if (p.alive)
            pt_advance(p, dt);
}

int particles_export(particle_sprite* items, int max)
{
    if (!items || max < 1)
        return 0;
    int n = 0;
    for (const particle& p : particles) {
        if (n >= max)
            break;
        // Dead particles, those without a sprite and kinds 2 to 5 are left out. At most max items
        // are listed, in pool order, each with a fixed half-unit size.
        if (!p.alive || p.sprite < 0 || (p.kind >= 2 && p.kind <= 5))
            continue;
        items[n].position = p.position;
        items[n].width = FX_HALF;
        items[n].height = FX_HALF;
        items[n].sprite = p.sprite;
        n++;
    }
    return n;
}
