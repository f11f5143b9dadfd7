// The generated shading loop against the table path: the same bytes for every light level and
// span length, with the 4 KB rows and with the pair table, on random frames of every lighting
// class, and when the no-generated-code switch flips between frames.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "engine/core/engine.h"
#include "game/present/light_internal.h"
#include "game/present/light_shader.h"
#include "game/present/lighting.h"
#include "platform/dos/codemem.h"
#include "platform/dos/dpmi.h"
#include "present_fixture.h"

namespace {

struct LightShader : ::testing::TestWithParam<int> {   // parameter: 1 low memory (no pair table)
    void SetUp() override
    {
        if (!codemem_cpu_is_x86_64())
            GTEST_SKIP() << "the loop is generated for x86-64 only";
        present_tables_once();
        zv_light_shutdown();
        dpmi_reset();
        engine_set_nojit(0);
        zv_light_set_enabled(1);
        zv_light_set_lowmem(GetParam());
        zv_light_init();
        ASSERT_EQ(zv_light_jit_active(), 1);
        ASSERT_EQ(zv_light_has_pair_lut(), GetParam() ? 0 : 1);
    }
    void TearDown() override
    {
        engine_set_nojit(0);
        zv_light_shutdown();
        zv_light_set_lowmem(0);
    }
};

TEST_P(LightShader, EveryLevelAndSpanLengthMatchesTheTablePath)
{
    zv_match* m = present_match();
    m->kickoff_hour = 21;
    m->weather = 3;
    zv_light_setup_match(m, 2);
    std::mt19937 rng(1234);
    uint8_t levels[ZV_LEVEL_STRIDE];
    uint8_t a[320 + 8], b[320 + 8];
    for (int level = 0; level < 16; level++)
        for (int count = 0; count <= 80; count++) {
            for (auto& l : levels)
                l = (uint8_t)level;
            for (int i = 0; i < 320 + 8; i++)
                a[i] = b[i] = (uint8_t)rng();
            uint32_t step = 0x8000 + rng() % 0x18000;
            uint32_t start = rng() % (uint32_t)(ZV_LEVEL_STRIDE * 65536 - 80 * step);
            zv_light_shader_run(count % ZV_LIGHT_SHADER_COPIES, a, start, count, step, levels);
            zv_light_table_run(b, start, count, step, levels, zv_light_rows(),
                               zv_light_pair_table());
            ASSERT_EQ(memcmp(a, b, sizeof a), 0) << "level " << level << " count " << count;
            if (level) {   // the bytes past the span are never touched
                ASSERT_EQ(memcmp(a + 4 * count, b + 4 * count, sizeof a - 4 * count), 0);
            }
        }
    // Mixed levels along the row, and a count of 0 or below does nothing.
    for (int i = 0; i < ZV_LEVEL_STRIDE; i++)
        levels[i] = (uint8_t)(rng() % 16);
    for (int i = 0; i < 328; i++)
        a[i] = b[i] = (uint8_t)rng();
    zv_light_shader_run(239, a, 0x20000, 80, 0xE000, levels);
    zv_light_table_run(b, 0x20000, 80, 0xE000, levels, zv_light_rows(), zv_light_pair_table());
    EXPECT_EQ(memcmp(a, b, sizeof a), 0);
    memcpy(b, a, sizeof a);
    zv_light_shader_run(5, a, 0, 0, 0x10000, levels);
    zv_light_shader_run(5, a, 0, -3, 0x10000, levels);
    zv_light_shader_run(240, a, 0, 80, 0x10000, levels);   // no such copy: nothing
    EXPECT_EQ(memcmp(a, b, sizeof a), 0);
}

TEST_P(LightShader, RandomFramesOfEveryClassAreIdenticalOnBothPaths)
{
    zv_match* m = present_match();
    std::mt19937 rng(99);
    struct { int hour, weather, tier; } fixtures[] = {
        {15, 0, 0}, {13, 1, 3}, {16, 2, 2}, {14, 3, 1}, {17, 0, 3}, {18, 1, 0},
        {19, 2, 1}, {21, 1, 3}, {22, 3, 2}, {20, 0, 0},
    };
    present_frame g, t;
    int lit_frames = 0;
    for (auto& f : fixtures) {
        m->kickoff_hour = f.hour;
        m->weather = f.weather;
        zv_light_setup_match(m, f.tier);
        for (int frame = 0; frame < 6; frame++) {
            for (size_t i = 0; i < g.px.size(); i++)
                g.px[i] = t.px[i] = (uint8_t)rng();
            std::vector<uint8_t> before = g.px;
            // Cameras inside and beyond the usual limits, so rows clip at both map edges.
            float cx = (float)((int)(rng() % 1400) - 400);
            float cy = (float)((int)(rng() % 1800) - 400);
            engine_set_nojit(0);
            zv_light_apply(g.b(), cx, cy, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
            EXPECT_EQ(zv_light_get()->shader_in_use, 1);
            engine_set_nojit(1);
            zv_light_apply(t.b(), cx, cy, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
            EXPECT_EQ(zv_light_get()->shader_in_use, 0);
            ASSERT_EQ(g.px, t.px) << f.hour << ":" << f.weather << " camera " << cx << "," << cy;
            lit_frames += g.px != before;
        }
    }
    EXPECT_GT(lit_frames, 40);
}

INSTANTIATE_TEST_SUITE_P(PairAndRows, LightShader, ::testing::Values(0, 1));

}  // namespace
