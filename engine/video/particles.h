// particles.h -- fixed pools of 512 emitters and 512 particles with gravity, drag and bounce.
#pragma once
#include <cstdint>

#include "engine/math/vecmat.h"

constexpr int PARTICLE_EMITTERS = 512;
constexpr int PARTICLE_SLOTS = 512;

struct particle_emitter {
    vec4 position;         // spawn point; w unused
    vec3 velocity;         // base velocity of new particles, units per second
    vec3 velocity_jitter;  // per axis, up to this much either way when above 0
    int32_t gravity;
    int32_t rate;          // particles per second
    int32_t lifetime;      // seconds
    uint8_t colour_start;
    uint8_t active;
    int32_t spawn_acc;     // fraction of a particle carried between frames
    int32_t position_jitter;
    int32_t drag;
    uint8_t colour_end;
    uint8_t kind;          // 0 plain; 3 and 5 fall on a floor and bounce
    int16_t sprite;        // negative for none
};

struct particle {
    vec4 position;         // w = 1.0
    vec3 velocity;
    int32_t age;           // seconds
    int32_t lifetime;
    int32_t gravity;
    int32_t drag;
    int32_t floor_y;
    uint8_t colour_start;
    uint8_t colour_end;
    uint8_t alive;
    uint8_t kind;
    uint8_t random;
    uint8_t bounce;        // 256ths of the vertical speed kept on a bounce
    int16_t sprite;
};

struct particle_sprite {
    vec4 position;
    int32_t width;         // 16.16
    int32_t height;
    int16_t sprite;
};

void particles_init();
void particles_shutdown();
void particles_clear();
void particles_update(int32_t dt);
particle_emitter* emitters_get();
particle* particles_get();
int emitters_count();
int emitter_add(const particle_emitter* emitter);
void emitter_remove(int index);
int particle_spawn(const vec4* position, const vec3* velocity, int32_t lifetime, int colour_start,
                   int colour_end, int32_t gravity, int32_t drag, int kind, int sprite,
                   int32_t floor_y, int bounce);
int particle_spawn_simple(const vec4* position, const vec3* velocity, int32_t lifetime,
                          int colour_start, int colour_end, int32_t drag, int sprite);
int particles_export(particle_sprite* items, int max);
// The engine-wide particle random source (starts at 12345).
void particles_seed(uint32_t state);
