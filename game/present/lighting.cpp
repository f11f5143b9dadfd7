// lighting.cpp -- the match lighting's record, switches and tables: the 16 light rows tinted
// by time of day and weather, the optional two-pixel pair table, the memory choice between
// them and the start-up self-test of the generated shading loop against the table path.
#include "game/present/lighting.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/video/palette.h"
#include "game/present/light_internal.h"
#include "game/present/light_shader.h"
#include "game/sim/match.h"
#include "platform/dos/dpmi.h"

// One entry per pair of pixel bytes, so a 16-bit load of two pixels is its index.
constexpr int LIGHT_PAIR_ENTRIES = 65536;

static zv_match_light light_record;
// Kept across zv_light_shutdown, unlike the other flags.
static int light_option = 1;
static int light_initialised;
static int light_built;
// Set before zv_light_init to keep the pair table from being allocated.
static int light_lowmem;
static int light_selftest_ok;
// Row 0 is the identity and every row maps colour 0 to 0; rows 1..12 darken, 13..15 brighten.
alignas(4096) static uint8_t light_rows[ZV_LIGHT_LEVELS][256];
static uint16_t* light_pair;    // ZV_LIGHT_LEVELS x 65536 entries; level 0 unused

const uint8_t (*zv_light_rows())[256] { return light_rows; }
const uint16_t* zv_light_pair_table() { return light_pair; }
int zv_light_built() { return light_built; }
int zv_light_selftest_passed() { return light_selftest_ok; }
void zv_light_note_path(int generated) { light_record.shader_in_use = generated != 0; }

// Entry (hi << 8) | lo holds both bytes through the level's row: row[0x12] 0x34 and row[0x56] 0x78
// give entry 0x5612 the value 0x7834.
static void light_pair_level(int level)
{
    uint16_t* t = light_pair + (size_t)level * LIGHT_PAIR_ENTRIES;
    const uint8_t* row = light_rows[level];
    for (int hi = 0; hi < 256; hi++)
        for (int lo = 0; lo < 256; lo++)
            t[(hi << 8) | lo] = (uint16_t)((row[hi] << 8) | row[lo]);
}

static void light_pair_rebuild()
{
    if (!light_pair)
        return;
    // Level 0 stays unfilled, as both paths skip level-0 groups before any lookup.
    for (int level = 1; level < ZV_LIGHT_LEVELS; level++)
        light_pair_level(level);
}

static const void* light_table_base()
{
    // The loop was built for whichever table this picks; the pair table appears or goes only at
    // init and shutdown.
    return light_pair ? (const void*)light_pair : (const void*)light_rows;
}

// Plenty of memory, or a host that cannot say, earns the 2 MB table.
static void light_choose_memory()
{
    if (light_lowmem)
        return;
    dpmi_free_info info{};
    int want = 1;
    // A failed query keeps want at 1; an unknown page count (-1) falls back to the largest free
    // block.
    if (dpmi_free_memory(&info)) {
        if (info.total_free_pages != -1)
            want = info.total_free_pages > 1535;
        else
            want = info.largest_free_block >= 6291456;
    }
    // A failed malloc leaves light_pair null and every path on the 256-byte rows.
    if (want)
        light_pair = (uint16_t*)malloc(sizeof(uint16_t) * LIGHT_PAIR_ENTRIES * ZV_LIGHT_LEVELS);
}

// Runs the generated loop and the table path over one fixed pattern with test rows; the
// loop is trusted only when the two agree byte for byte.
static int light_self_test()
{
    // Test values c + 3 × level; zv_light_init puts the real rows in afterwards.
    for (int level = 0; level < ZV_LIGHT_LEVELS; level++)
        for (int c = 0; c < 256; c++)
            light_rows[level][c] = (uint8_t)(c + 3 * level);
    // Groups 0 and 2 stay untouched; 1 and 3 go through levels 4 and 13.
    static const uint8_t levels[4] = {0, 4, 0, 13};
    uint8_t pattern[16];
    for (int k = 0; k < 16; k++)
        pattern[k] = (uint8_t)(36 + 7 * k);
    // Only the entries this pattern hits are filled, the rest of the table being still unset.
    if (light_pair)
        for (int g = 0; g < 4; g++) {
            int level = levels[g];
            if (!level)
                continue;
            for (int h = 0; h < 2; h++) {
                int lo = pattern[4 * g + 2 * h], hi = pattern[4 * g + 2 * h + 1];
                light_pair[(size_t)level * LIGHT_PAIR_ENTRIES + ((hi << 8) | lo)] =
                    (uint16_t)((light_rows[level][hi] << 8) | light_rows[level][lo]);
            }
        }
    uint8_t by_loop[16], by_table[16];
    memcpy(by_loop, pattern, 16);
    memcpy(by_table, pattern, 16);
    zv_light_shader_run(by_loop, 0, 4, 0x10000, levels);
    // Step 0x10000 gives group g levels[g]; group 1's 64, 71, 78, 85 become 76, 83, 90, 97 when
    // the paths agree.
    zv_light_table_run(by_table, 0, 4, 0x10000, levels, light_rows, light_pair);
    return memcmp(by_loop, by_table, 16) == 0;
}

static void light_clear_day_rows()
{
    const pal_tables* pal = pal_get();
    for (int c = 0; c < 256; c++)
        light_rows[0][c] = (uint8_t)c;
    for (int level = 1; level <= 12; level++)
        memcpy(light_rows[level], pal->shade_tables[0][level], 256);
    for (int n = 1; n <= 3; n++)
        memcpy(light_rows[12 + n], pal->brighten_ramp[n], 256);
    for (int level = 0; level < ZV_LIGHT_LEVELS; level++)
        light_rows[level][0] = 0;
    // The pair table derives from the rows, so it follows each change.
    light_pair_rebuild();
}

void zv_light_init()
{
    if (light_initialised)
        return;
    // Chosen before the loop is built, which is written for either the pair table or the rows.
    light_choose_memory();
    zv_light_pass_init_rows();
    light_record = zv_match_light{};
    light_record.enabled = light_option;
    light_record.shadow_off_x = 2;
    light_record.shadow_off_y = 1;
    light_record.shadow_slope_x = 0.3f;
    light_record.shadow_slope_y = 0.18f;
    light_record.shadow_table = pal_get()->shade_tables[0][9];
    // The self-test runs only if the build succeeded.
    light_selftest_ok = zv_light_shader_build(light_table_base(), light_pair != nullptr) &&
                        light_self_test();
    // So zv_light_shader_built reports 0 after a failed test.
    if (!light_selftest_ok)
        zv_light_shader_free();
    light_record.shader_in_use = light_selftest_ok && !engine_nojit();
    // After the self-test, which left test values in the rows.
    light_clear_day_rows();
    light_initialised = 1;
}

// Row i of the darkening levels with its tint (null for none) applied.
static void light_dark_row(int level, int step, const uint8_t* tint)
{
    // The index grows with step: at night (18) level 12 reads table 19 and level 1 table 2; on a
    // plain day (11) level 12 reads 12.
    const uint8_t* shade = pal_get()->shade_tables[0][level * step / 12 + 1];
    for (int c = 0; c < 256; c++)
        light_rows[level][c] = tint ? tint[shade[c]] : shade[c];
}

// A brightening row: the ramp row n (0 none), then the tint (null for none).
static void light_bright_row(int level, int n, const uint8_t* before, const uint8_t* after)
{
    const pal_tables* pal = pal_get();
    for (int c = 0; c < 256; c++) {
        int v = before ? before[c] : c;
        if (n > 0)
            v = pal->brighten_ramp[n][v];
        if (after)
            v = after[v];
        light_rows[level][c] = (uint8_t)v;
    }
}

static void light_fixture_rows(int night, int dusk, int weather)
{
    const pal_tables* pal = pal_get();
    const uint8_t* night_tint = pal->blend_tables[3][71];
    const uint8_t* dusk_tint = pal->blend_tables[3][167];
    const uint8_t* rain_tint = pal->pal_dark_ramp[3];
    const uint8_t* warm = pal->blend_tables[3][117];
    const uint8_t* heat = pal->blend_tables[3][121];
    // How fast darkening deepens per level.
    int step = night ? 18 : dusk ? 14 : weather == 1 ? 10 : weather == 2 ? 9 : 11;
    for (int level = 1; level <= 12; level++) {
        const uint8_t* tint = nullptr;
        // Tints touch only deeper levels: from 7 at night, 5 at dusk, 6 on a weather-1 day.
        if (night && level >= 7)
            tint = night_tint;
        else if (dusk && level >= 5)
            tint = dusk_tint;
        else if (!night && !dusk && weather == 1 && level >= 6)
            tint = rain_tint;
        light_dark_row(level, step, tint);
    }
    if (night) {
        // In weather 1 each night row uses the next ramp row up.
        int b = weather == 1 ? 1 : 0;
        light_bright_row(13, 1 + b, nullptr, nullptr);
        light_bright_row(14, 2 + b, nullptr, nullptr);
        light_bright_row(15, 3 + b, nullptr, nullptr);
    } else if (dusk) {
        // The warm tint follows ramp 0 on level 13 but comes before the ramp on 14 and 15.
        light_bright_row(13, 0, nullptr, warm);
        light_bright_row(14, 1, warm, nullptr);
        light_bright_row(15, 2, warm, nullptr);
    } else if (weather == 3) {
        light_bright_row(13, 2, nullptr, nullptr);
        light_bright_row(14, 3, nullptr, heat);
        light_bright_row(15, 4, nullptr, heat);
    } else {
        light_bright_row(13, 1, nullptr, nullptr);
        light_bright_row(14, 2, nullptr, nullptr);
        light_bright_row(15, 3, nullptr, nullptr);
    }
    // Re-pins colour 0 to 0 after the tints.
    for (int level = 0; level < ZV_LIGHT_LEVELS; level++)
        light_rows[level][0] = 0;
}

void zv_light_setup_match(const zv_match* match, int stadium_tier)
{
    zv_light_init();
    int weather = match ? match->weather : 0;
    // Without a match the lighting is weather 0 at hour 15, the afternoon class.
    int hour = match ? match->kickoff_hour : 15;
    // Hours 17 and 18 are dusk, later ones night; 14 and earlier take the morning class.
    int night = hour > 18, dusk = hour == 17 || hour == 18;
    light_record.enabled = light_option;
    light_record.night = night;
    light_record.dusk = dusk;
    light_record.weather = weather;
    light_record.hour = hour;
    light_record.shader_in_use = light_selftest_ok && !engine_nojit();

    // Time class: offset, slopes and the shadow's shade row for rain / snow / other weather.
    struct shadow_class { int ox, oy; float sx, sy; int rain, snow, other; };
    static const shadow_class classes[4] = {
        {0, 1, 0.08f, 0.1f, 8, 8, 8},       // night
        {5, 2, 0.45f, 0.22f, 7, 11, 11},    // dusk
        {1, 1, 0.16f, 0.12f, 6, 7, 10},     // morning
        {3, 2, 0.32f, 0.18f, 6, 7, 10},     // afternoon
    };
    const shadow_class& k = classes[night ? 0 : dusk ? 1 : hour <= 14 ? 2 : 3];
    light_record.shadow_off_x = k.ox;
    light_record.shadow_off_y = k.oy;
    light_record.shadow_slope_x = k.sx;
    light_record.shadow_slope_y = k.sy;
    int row = weather == 1 ? k.rain : weather == 2 ? k.snow : k.other;
    light_record.shadow_table = pal_get()->shade_tables[0][row];

    // Rows first, then the pair table from them, then the loop's base, then the maps.
    light_fixture_rows(night, dusk, weather);
    light_pair_rebuild();
    if (light_selftest_ok)
        zv_light_shader_set_base(light_table_base());
    zv_light_build_maps(night, dusk, weather, hour, stadium_tier);
    // Zero makes zv_light_apply return without shading.
    light_record.map_active = zv_light_level_any();
    light_built = 1;
}

const zv_match_light* zv_light_get()
{
    zv_light_init();
    return &light_record;
}

void zv_light_shutdown()
{
    // Clearing the init flag makes a later zv_light_init choose memory and build and test the loop
    // again; light_option and light_lowmem are kept.
    free(light_pair);
    light_pair = nullptr;
    zv_light_shader_free();
    light_selftest_ok = 0;
    light_initialised = 0;
    light_built = 0;
}

void zv_light_set_enabled(int on)
{
    light_option = on != 0;
    // Written into the record at once, so the pass sees it without a new setup.
    light_record.enabled = light_option;
}

int zv_light_enabled() { return light_option; }
void zv_light_set_lowmem(int on) { light_lowmem = on != 0; }
int zv_light_has_pair_lut() { return light_pair != nullptr; }
int zv_light_jit_active() { return light_selftest_ok && !engine_nojit(); }
