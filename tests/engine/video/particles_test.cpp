// particles_test.cpp -- fractional spawning, full pools, bounces and the sprite export.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/video/particles.h"

namespace {

// One unit in 16.16 fixed point; rates, lifetimes, time steps, speeds and jitter below are all in
// this unit, so 6553 is just under a tenth of a second.
const int32_t ONE = 65536;

// Each test starts from an empty pool seeded with 12345. The jitter test replays the generator
// from that same seed to predict its draws.
class Particles : public testing::Test {
protected:
    void SetUp() override
    {
        particles_init();
        particles_seed(12345);
    }
    int alive() const
    {
        int n = 0;
        for (int i = 0; i < PARTICLE_SLOTS; i++)
            n += particles_get()[i].alive;
        return n;
    }
};

TEST_F(Particles, EmitterCarriesTheFractionBetweenFrames)
{
    particle_emitter e;
    std::memset(&e, 0, sizeof e);
    e.rate = 10 * ONE;
    e.lifetime = 100 * ONE;
    e.sprite = -1;
    ASSERT_EQ(emitter_add(&e), 0);
    // Each frame adds rate × dt = 10 × 6553 = 65530 to the accumulator. That is six short of one
    // whole particle, so nothing spawns yet.
    particles_update(6553);
    EXPECT_EQ(alive(), 0);
    EXPECT_EQ(emitters_get()[0].spawn_acc, 65530);
    particles_update(6553);
    EXPECT_EQ(alive(), 1);
    // 65530 + 65530 = 131060; one particle is taken out (−65536) and the remaining 65524 carries
    // over to the next frame.
    EXPECT_EQ(emitters_get()[0].spawn_acc, 65524);
    // Ten frames of a tenth of a second at ten per second: the 0.1 s steps fall short, so
    // the tenth particle waits for the eleventh frame.
    for (int f = 2; f < 10; f++)
        particles_update(6553);
    // Ten frames add 655300 in all, and 9 × 65536 = 589824 ≤ 655300 < 655360, so nine have
    // spawned.
    EXPECT_EQ(alive(), 9);
    particles_update(6553);
    EXPECT_EQ(alive(), 10);
}

TEST_F(Particles, JitterDrawsOneRandomPerJitteredAxis)
{
    particle_emitter e;
    std::memset(&e, 0, sizeof e);
    e.rate = ONE;
    e.lifetime = 10 * ONE;
    e.position_jitter = ONE;
    e.velocity_jitter = {ONE, 0, 0};
    // The test expects kind 3 to bounce, with a floor 7864 below the spawn height and a bounce of
    // 115. Only x has velocity jitter, so only one velocity draw is made.
    e.kind = 3;
    e.position = {0, 2 * ONE, 0, 0};
    emitter_add(&e);
    particles_update(ONE);
    const particle& p = particles_get()[0];
    ASSERT_EQ(p.alive, 1);
    // The generator's draws, in order: position x, y, z, then velocity x, then the byte.
    uint32_t s = 12345;
    int32_t draws[5];
    for (int i = 0; i < 5; i++) {
        s = s * 1103515245u + 12345u;
        // This maps the 15-bit output of the linear congruential step onto −65536 … 65532, roughly
        // ±1.0.
        draws[i] = (int32_t)((s >> 16) & 0x7FFF) * 4 - 65536;
    }
    // The byte comes from bits 16–23 of the fifth state, the same state that produced draws[4].
    EXPECT_EQ(p.random, (uint8_t)((s >> 16) & 0xFF));
    EXPECT_EQ(p.floor_y, 2 * ONE - 7864);
    EXPECT_EQ(p.bounce, 115);
    // One update after the spawn has moved the particle by its velocity.
    EXPECT_EQ(p.velocity.x, draws[3]);
    EXPECT_EQ(p.position.x, draws[0] + draws[3]);
    // z has no velocity and no velocity jitter, so it keeps only its position draw.
    EXPECT_EQ(p.position.z, draws[2]);
}

TEST_F(Particles, FullPoolsLoseSpawnsQuietly)
{
    vec4 pos = {0, 0, 0, 0};
    vec3 vel = {0, 0, 0};
    for (int i = 0; i < PARTICLE_SLOTS; i++)
        ASSERT_EQ(particle_spawn_simple(&pos, &vel, ONE, 1, 2, 0, -1), i);
    // A spawn into a full pool returns −1 and overwrites nothing.
    EXPECT_EQ(particle_spawn_simple(&pos, &vel, ONE, 1, 2, 0, -1), -1);
    // w is ONE although pos.w was 0, so the spawn sets w itself.
    EXPECT_EQ(particles_get()[3].position.w, ONE);

    particle_emitter e;
    std::memset(&e, 0, sizeof e);
    for (int i = 0; i < PARTICLE_EMITTERS; i++)
        ASSERT_EQ(emitter_add(&e), i);
    EXPECT_EQ(emitter_add(&e), -1);
    EXPECT_EQ(emitters_count(), PARTICLE_EMITTERS);
    // Indices outside the emitter table are ignored.
    emitter_remove(600);
    emitter_remove(-1);
    EXPECT_EQ(emitters_count(), PARTICLE_EMITTERS);
    emitter_remove(7);
    EXPECT_EQ(emitters_count(), PARTICLE_EMITTERS - 1);
    // The slot just freed is the only empty one, so it is reused.
    EXPECT_EQ(emitter_add(&e), 7);
}

TEST_F(Particles, FloorBounceAndRest)
{
    const struct {
        int32_t vy;
        int32_t want_vy;
        int32_t want_vx; // -1: jittered
    } cases[] = {{-ONE, 29440, -1}, {-ONE / 2, 0, 39321}};
    for (const auto& c : cases) {
        particles_init();
        vec4 pos = {0, ONE / 100, 0, 0};
        vec3 vel = {ONE, c.vy, 0};
        // Kind 3 with bounce 115; the spawn starts 0.01 above the floor, so one 0.1 s step crosses
        // it.
        int i = particle_spawn(&pos, &vel, 10 * ONE, 1, 2, 0, 0, 3, -1, 0, 115);
        particles_update(ONE / 10);
        const particle& p = particles_get()[i];
        EXPECT_EQ(p.position.y, 0);
        EXPECT_EQ(p.velocity.y, c.want_vy) << c.vy;
        if (c.want_vx >= 0)
            EXPECT_EQ(p.velocity.x, c.want_vx);
        else
            EXPECT_NEAR(p.velocity.x, 49807, 75366);
    }
}

TEST_F(Particles, AgeingKillsAndGravityAndDragSlow)
{
    vec4 pos = {0, 0, 0, 0};
    vec3 vel = {ONE, 0, 0};
    int i = particle_spawn(&pos, &vel, ONE / 2, 1, 2, 2 * ONE, ONE, 0, -1, 0, 0);
    particles_update(ONE / 4);
    const particle& p = particles_get()[i];
    // Gravity first (-0.5), then drag takes a quarter of it back.
    EXPECT_EQ(p.velocity.y, -ONE / 2 + ONE / 8);
    EXPECT_EQ(p.velocity.x, ONE - ONE / 4);
    // The position moves by the velocity after drag, times dt: 0.75 × 0.25.
    EXPECT_EQ(p.position.x, (ONE - ONE / 4) / 4);
    particles_update(ONE / 4);
    // The age reaches the 0.5 lifetime exactly, and that is enough to kill the particle.
    EXPECT_EQ(p.alive, 0);
}

TEST_F(Particles, ExportSkipsHiddenKindsAndRespectsMax)
{
    vec4 pos = {ONE, 2 * ONE, 3 * ONE, 0};
    vec3 vel = {0, 0, 0};
    particle_spawn(&pos, &vel, ONE, 1, 2, 0, 0, 0, 4, 0, 0);  // exported
    particle_spawn(&pos, &vel, ONE, 1, 2, 0, 0, 3, 4, 0, 0);  // bouncing kind: not
    particle_spawn(&pos, &vel, ONE, 1, 2, 0, 0, 0, -1, 0, 0); // no sprite: not
    particle_spawn(&pos, &vel, ONE, 1, 2, 0, 0, 6, 9, 0, 0);  // exported
    particle_sprite items[4];
    // A zero maximum or a null array exports nothing.
    EXPECT_EQ(particles_export(items, 0), 0);
    EXPECT_EQ(particles_export(nullptr, 4), 0);
    ASSERT_EQ(particles_export(items, 4), 2);
    EXPECT_EQ(items[0].sprite, 4);
    EXPECT_EQ(items[0].width, ONE / 2);
    EXPECT_EQ(items[0].position.y, 2 * ONE);
    EXPECT_EQ(items[1].sprite, 9);
    // The maximum caps the count, and the first match comes out.
    EXPECT_EQ(particles_export(items, 1), 1);
}

} // namespace
