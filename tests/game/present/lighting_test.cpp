// The match lighting: time classes and shadows, the light rows of fixed conditions, the level
// map's dither thresholds and night pools, the memory choice, the self-test fallback, and the
// pass and the glare on whole frames.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/engine.h"
#include "game/present/light_internal.h"
#include "game/present/lighting.h"
#include "platform/dos/codemem.h"
#include "platform/dos/dpmi.h"
#include "present_fixture.h"

namespace {

struct Lighting : ::testing::Test {
    zv_match* m = nullptr;
    void SetUp() override
    {
        present_tables_once();
        zv_light_shutdown();
        zv_light_set_lowmem(0);
        zv_light_set_enabled(1);
        codemem_set_refuse(0);
        engine_set_nojit(0);
        dpmi_reset();
        m = present_match();
    }
    void TearDown() override
    {
        zv_light_shutdown();
        zv_light_set_lowmem(0);
        codemem_set_refuse(0);
        engine_set_nojit(0);
    }
    void fixture(int hour, int weather, int tier = 1)
    {
        m->kickoff_hour = hour;
        m->weather = weather;
        zv_light_setup_match(m, tier);
    }
};

TEST_F(Lighting, TimeClassesSetShadowsAndTheShadowRow)
{
    const pal_tables* pal = pal_get();
    struct { int hour, weather, night, dusk, ox, oy; float sx; int row; } cases[] = {
        {14, 0, 0, 0, 1, 1, 0.16f, 10}, {15, 0, 0, 0, 3, 2, 0.32f, 10},
        {15, 1, 0, 0, 3, 2, 0.32f, 6},  {16, 2, 0, 0, 3, 2, 0.32f, 7},
        {17, 2, 0, 1, 5, 2, 0.45f, 11}, {18, 1, 0, 1, 5, 2, 0.45f, 7},
        {19, 0, 1, 0, 0, 1, 0.08f, 8},  {22, 2, 1, 0, 0, 1, 0.08f, 8},
    };
    for (auto& c : cases) {
        fixture(c.hour, c.weather);
        const zv_match_light* l = zv_light_get();
        EXPECT_EQ(l->night, c.night) << c.hour;
        EXPECT_EQ(l->dusk, c.dusk) << c.hour;
        EXPECT_EQ(l->shadow_off_x, c.ox) << c.hour;
        EXPECT_EQ(l->shadow_off_y, c.oy) << c.hour;
        EXPECT_FLOAT_EQ(l->shadow_slope_x, c.sx) << c.hour;
        EXPECT_EQ(l->shadow_table, pal->shade_tables[0][c.row]) << c.hour << " " << c.weather;
    }
}

TEST_F(Lighting, DarkestRowFollowsTheConditionsWithItsTint)
{
    const pal_tables* pal = pal_get();
    // Level 12 takes shade row 19 at night, 15 at dusk, 11 in rain, 10 in snow, else 12.
    struct { int hour, weather, shade_row; const uint8_t* tint; } cases[] = {
        {20, 0, 19, pal->blend_tables[3][71]}, {17, 0, 15, pal->blend_tables[3][167]},
        {15, 1, 11, pal->pal_dark_ramp[3]},     {13, 2, 10, nullptr},
        {15, 0, 12, nullptr},                   {15, 3, 12, nullptr},
    };
    for (auto& c : cases) {
        fixture(c.hour, c.weather);
        const uint8_t* row = zv_light_rows()[12];
        for (int col = 1; col < 256; col++) {
            int shaded = pal->shade_tables[0][c.shade_row][col];
            ASSERT_EQ(row[col], c.tint ? c.tint[shaded] : shaded) << c.hour << " " << col;
        }
        EXPECT_EQ(row[0], 0);
        for (int col = 0; col < 256; col++)
            ASSERT_EQ(zv_light_rows()[0][col], col);
    }
    // Night leaves levels 1..6 untinted; rain by day tints from level 6 on.
    fixture(21, 0);
    EXPECT_EQ(zv_light_rows()[6][200], pal->shade_tables[0][6 * 18 / 12 + 1][200]);
    fixture(15, 1);
    EXPECT_EQ(zv_light_rows()[5][200], pal->shade_tables[0][5 * 10 / 12 + 1][200]);
    EXPECT_EQ(zv_light_rows()[6][200], pal->pal_dark_ramp[3][pal->shade_tables[0][6][200]]);
}

TEST_F(Lighting, BrightRowsByTimeAndWeather)
{
    const pal_tables* pal = pal_get();
    const uint8_t* warm = pal->blend_tables[3][117];
    const uint8_t* heat = pal->blend_tables[3][121];
    int c = 150;
    fixture(15, 0);
    EXPECT_EQ(zv_light_rows()[13][c], pal->brighten_ramp[1][c]);
    EXPECT_EQ(zv_light_rows()[15][c], pal->brighten_ramp[3][c]);
    fixture(20, 1);
    EXPECT_EQ(zv_light_rows()[13][c], pal->brighten_ramp[2][c]);
    EXPECT_EQ(zv_light_rows()[15][c], pal->brighten_ramp[4][c]);
    fixture(18, 0);
    EXPECT_EQ(zv_light_rows()[13][c], warm[c]);
    EXPECT_EQ(zv_light_rows()[14][c], pal->brighten_ramp[1][warm[c]]);
    fixture(13, 3);
    EXPECT_EQ(zv_light_rows()[13][c], pal->brighten_ramp[2][c]);
    EXPECT_EQ(zv_light_rows()[15][c], heat[pal->brighten_ramp[4][c]]);
}

TEST_F(Lighting, LevelOfALightValueAtEachDitherEntry)
{
    static const int dither[16] = {0, 32, 8, 40, 48, 16, 56, 24, 12, 44, 4, 36, 60, 28, 52, 20};
    for (int d : dither) {
        for (int v = 122; v <= 140; v++)
            EXPECT_EQ(zv_light_level_for(v, d), 0) << v << " " << d;
        EXPECT_EQ(zv_light_level_for(121, d), (7 + d) >> 4);
        int bright = d <= 8 ? 0 : d <= 24 ? 13 : d <= 40 ? 14 : 15;
        EXPECT_EQ(zv_light_level_for(141, d), bright) << d;
        int dark = zv_light_level_for(0, d);
        EXPECT_GE(dark, 8);
        EXPECT_LE(dark, 11);
        EXPECT_EQ(zv_light_level_for(176, d), d <= 4 ? 14 : 15) << d;
    }
}

TEST_F(Lighting, ClearNightPoolsTheFloodlightsAndDarkensTheCorners)
{
    for (int tier = 0; tier < 4; tier++) {
        fixture(21, 0, tier);
        for (int j = 0; j < ZV_LIGHT_MAP_COLS; j++)
            for (int i = 0; i <= 4; i++)
                ASSERT_EQ(zv_light_map_value(i, j), 0);   // y < 34
        // The big stadiums' longer throw makes the pools meet over the whole pitch.
        int near = 0, cells = 0;
        for (int i = 20; i <= 125; i++)
            for (int j = 15; j <= 84; j++) {
                cells++;
                int v = zv_light_map_value(i, j);
                near += v >= 100 && v <= 156;
            }
        if (tier >= 2) {
            EXPECT_GT(near * 10, cells * 6) << tier;
        }
        // Beyond the pitch the ground falls away toward the corners.
        EXPECT_LT(zv_light_map_value(150, 2), zv_light_map_value(72, 49));
        EXPECT_LT(zv_light_map_value(140, 95), zv_light_map_value(72, 49));
        EXPECT_EQ(zv_light_get()->map_active, 1);
    }
}

TEST_F(Lighting, DayStandShadowCoversTheWestTouchlineOnlyInBigStadiums)
{
    fixture(15, 0, 3);
    EXPECT_LT(zv_light_map_value(70, 11), 128);    // (88, 560): under the side stand
    EXPECT_EQ(zv_light_map_value(70, 60), 128);    // the middle of the pitch
    fixture(15, 0, 0);
    EXPECT_EQ(zv_light_map_value(70, 11), 128);
    EXPECT_LT(zv_light_map_value(6, 8), 128);      // a corner patch at (64, 48)
}

TEST_F(Lighting, LowMemoryAndAStingyHostHaveNoPairTable)
{
    zv_light_set_lowmem(1);
    zv_light_init();
    EXPECT_EQ(zv_light_has_pair_lut(), 0);
    zv_light_shutdown();
    zv_light_set_lowmem(0);
    dpmi_set_free_memory(8 << 20, 1535);
    zv_light_init();
    EXPECT_EQ(zv_light_has_pair_lut(), 0);
    zv_light_shutdown();
    dpmi_set_free_memory(6291456, -1);
    zv_light_init();
    EXPECT_EQ(zv_light_has_pair_lut(), 1);
    zv_light_shutdown();
    dpmi_set_free_memory(6291455, -1);
    zv_light_init();
    EXPECT_EQ(zv_light_has_pair_lut(), 0);
}

TEST_F(Lighting, FailedSelfTestKeepsTheTablePathWhateverTheSwitchSays)
{
    codemem_set_refuse(1);
    zv_light_init();
    fixture(20, 0);
    EXPECT_EQ(zv_light_jit_active(), 0);
    EXPECT_EQ(zv_light_get()->shader_in_use, 0);
    engine_set_nojit(1);
    engine_set_nojit(0);
    fixture(21, 0);
    EXPECT_EQ(zv_light_get()->shader_in_use, 0);
    present_frame f;
    for (size_t i = 0; i < f.px.size(); i++)
        f.px[i] = (uint8_t)(i * 7);
    zv_light_apply(f.b(), 234, 462, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
    EXPECT_EQ(zv_light_get()->shader_in_use, 0);
}

TEST_F(Lighting, GeneratedLoopIsUsedOnThisMachineUnlessSwitchedOff)
{
    if (!codemem_cpu_is_x86_64())
        GTEST_SKIP() << "the loop is generated for x86-64 only";
    fixture(20, 0);
    EXPECT_EQ(zv_light_jit_active(), 1);
    EXPECT_EQ(zv_light_get()->shader_in_use, 1);
    engine_set_nojit(1);
    EXPECT_EQ(zv_light_jit_active(), 0);
    present_frame f;
    zv_light_apply(f.b(), 234, 462, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
    EXPECT_EQ(zv_light_get()->shader_in_use, 0);
}

TEST_F(Lighting, PassLeavesTheFrameAloneWhenOffOrNotBuilt)
{
    present_frame f, ref;
    for (size_t i = 0; i < f.px.size(); i++)
        f.px[i] = ref.px[i] = (uint8_t)(i * 13 + 1);
    zv_light_apply(f.b(), 234, 462, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
    EXPECT_EQ(f.px, ref.px);   // no fixture set up yet
    fixture(21, 0);
    zv_light_set_enabled(0);
    zv_light_apply(f.b(), 234, 462, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
    EXPECT_EQ(f.px, ref.px);
    zv_light_set_enabled(1);
    zv_light_apply(f.b(), 234, 462, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
    EXPECT_NE(f.px, ref.px);
    zv_light_apply(nullptr, 234, 462, zv_row_world_dy, zv_row_scale, zv_row_inv_scale_fx);
}

TEST_F(Lighting, GlareOnlyAtDuskAndNightAndBlinksAtNight)
{
    present_frame f;
    auto lit = [&](int hour, float t) {
        std::fill(f.px.begin(), f.px.end(), 40);
        m->kickoff_hour = hour;
        m->camera_x = 0;
        m->camera_y = 0;
        zv_light_floodlight_glare(f.b(), m, 1, t);
        return 320 * 240 - f.count(40);
    };
    EXPECT_EQ(lit(16, 0.0f), 0);
    int dusk = lit(17, 0.0f);
    EXPECT_GT(dusk, 0);
    EXPECT_EQ(f.px, (lit(17, 0.2f), f.px));   // no blink at dusk
    std::vector<uint8_t> a, b;
    lit(19, 0.0f);
    a = f.px;
    lit(19, 1.0f / 6.0f + 0.01f);
    b = f.px;
    EXPECT_NE(a, b);
    // The far right lamp at world (742, 50), whose beam leans left onto the screen, put 48
    // (drawn) and 49 (not drawn) pixels beyond the right edge.
    auto lamp_drawn = [&](int sx_target) {
        std::fill(f.px.begin(), f.px.end(), 40);
        m->kickoff_hour = 20;
        m->camera_y = 0;
        float rel = 50.0f - 120.0f;
        float k = 0.86f * (1.0f + rel * 0.000501666683f);
        // Camera x that puts that lamp at sx_target (the other lamps are off screen).
        m->camera_x = 742.0f - 160.0f - ((float)sx_target + 0.2f - 160.5f) / k;
        zv_light_floodlight_glare(f.b(), m, 1, 0.0f);
        return 320 * 240 - f.count(40);
    };
    EXPECT_GT(lamp_drawn(368), 0);
    EXPECT_EQ(lamp_drawn(369), 0);
}

// Each lamp's halo is centred on the lamp's screen point as the match view projects it, with
// no step rounded to single precision: cameras where single-precision steps land one column
// or one row off, one case for each lamp.
TEST_F(Lighting, GlareLampsStandOnTheSharedProjection)
{
    present_frame f;
    const struct {
        int lamp;
        float camera_x, camera_y;
        int sx, sy;
    } cases[] = {
        {0, 53.2f, 44.95f, 24, 13},
        {1, 466.456604f, -29.3698826f, 257, 66},
        {2, 15.85f, 818.55f, 39, 223},
        {3, 452.293945f, 911.4296875f, 276, 155},
    };
    static const float lamps[4][2] = {{46, 50}, {742, 50}, {46, 1114}, {742, 1114}};
    // At night with the blink off the core is brightened by 10; only the core's middle row
    // holds 11 such pixels (the beams never reach the rows next to the lamp).
    const int core = pal_brighten_lookup(40, 10 * FX_ONE);
    for (const auto& c : cases) {
        std::fill(f.px.begin(), f.px.end(), 40);
        m->kickoff_hour = 20;
        m->camera_x = c.camera_x;
        m->camera_y = c.camera_y;
        zv_light_floodlight_glare(f.b(), m, 1, 0.0f);
        int row = -1, first = -1;
        for (int y = 0; y < 240; y++) {
            int n = 0, x0 = -1;
            for (int x = 0; x < 320; x++)
                if (f.at(x, y) == core) {
                    n++;
                    if (x0 < 0)
                        x0 = x;
                }
            if (n == 11) {
                EXPECT_EQ(row, -1) << "lamp " << c.lamp << ": a second halo";
                row = y;
                first = x0;
            }
        }
        EXPECT_EQ(row, c.sy) << "lamp " << c.lamp;
        EXPECT_EQ(first + 5, c.sx) << "lamp " << c.lamp;
        EXPECT_EQ(zv_project_x(lamps[c.lamp][0], lamps[c.lamp][1], c.camera_x, c.camera_y), c.sx)
            << "lamp " << c.lamp;
    }
}

}  // namespace
