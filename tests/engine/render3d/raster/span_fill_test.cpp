// The span fillers against a plain per-pixel reference written from the pipeline's rules, for
// every feature set on random runs; the table that maps the 128 feature sets to fillers; and
// the row driver's skipping of runs hidden behind the stored depths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/span.h"
#include "engine/render3d/raster/tri.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

// span_table_index folds seven flags into one table index, one bit each; the all-ones call giving
// 127 shows the seven bits fill indices 0 to 127.
TEST(SpanTable, IndexPacksAnyNonZeroAsItsBit)
{
    EXPECT_EQ(span_table_index(0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(span_table_index(1, 1, 1, 1, 1, 1, 1), 127);
    // The values 2 and -1 still set only their own bits; the first argument lands on SPAN_DEPTH
    // and the third on SPAN_FOG.
    EXPECT_EQ(span_table_index(2, 0, -1, 0, 0, 0, 0), SPAN_DEPTH | SPAN_FOG);
    EXPECT_EQ(span_table_index(0, 0, 0, 0, 0, 0, 7), SPAN_FILTER);
}

// Unlit feature sets with the highlight bit share the driver of the set without it; every other
// set has a driver of its own.
TEST(SpanTable, UnlitSurfacesTakeTheDriverWithoutHighlight)
{
    // The table is built before any lookup, and built again below to check that a rebuild yields
    // the same drivers.
    span_table_build();
    struct Case {
        int entry;
        int driver;
    } cases[] = {{44, 36}, {127, 119}, {109, 101}, {40, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(span_table_get(c.entry), span_table_get(c.driver)) << c.entry;
    // Every pair of sets outside the shared group must get distinct drivers; ASSERT stops at the
    // first duplicate, so one collision does not flood the output.
    for (int i = 0; i < SPAN_TABLE_SIZE; i++)
        for (int j = 0; j < i; j++)
            if (!((i & SPAN_UNLIT) && (i & SPAN_SPECULAR)) && !((j & SPAN_UNLIT) && (j & SPAN_SPECULAR))) {
                ASSERT_NE(span_table_get(i), span_table_get(j)) << i << " " << j;
            }
    // The drivers are saved so the second span_table_build can be compared entry by entry.
    span_driver before[SPAN_TABLE_SIZE];
    for (int i = 0; i < SPAN_TABLE_SIZE; i++)
        before[i] = span_table_get(i);
    span_table_build();
    for (int i = 0; i < SPAN_TABLE_SIZE; i++)
        EXPECT_EQ(span_table_get(i), before[i]);
    // Index 128 is one past the table; the lookup gives nullptr rather than a driver.
    EXPECT_EQ(span_table_get(128), nullptr);
}

// The pipeline pixel by pixel, every feature decided at run time.
static void reference_fill(int f, uint8_t* dst, uint16_t* zbuf, int32_t count, int32_t u, int32_t v,
                           int32_t du, int32_t dv, int32_t w, int32_t dw, int32_t light, int32_t spec,
                           const span_params* p, const int32_t* ld, const uint8_t* dd, const int32_t* fd)
{
    // The dark ramps used by fog and the shade, brighten and overbright ramps come from the
    // palette tables built in the fixture's SetUp.
    const pal_tables* pal = pal_get();
    // Texel address from 16.16 coordinates: the integer parts are wrapped by tex_mask and v's is
    // shifted up by tex_shift. With mask 63 and shift 6, u = 5 << 16 and v = 2 << 16 give 2 * 64 +
    // 5 = 133. The & 31 keeps the shift count in range.
    auto addr = [&](int32_t a, int32_t b) {
        return ((((uint32_t)(b >> 16)) & p->tex_mask) << (p->tex_shift & 31)) + (((uint32_t)(a >> 16)) & p->tex_mask);
    };
    // Sums are taken in unsigned so they wrap modulo 2^32 instead of overflowing a signed int.
    auto add = [](int32_t a, int32_t b) { return (int32_t)((uint32_t)a + (uint32_t)b); };
    bool unlit = f & SPAN_UNLIT;
    // Fog starts at (fog_inv_near - w) * fog_scale >> 16 and moves by the scaled negated dw each
    // pixel; the step is rounded once, not recomputed from w per pixel.
    int32_t fog = (int32_t)(((int64_t)add(p->fog_inv_near, -w) * p->fog_scale) >> 16);
    int32_t fog_step = (int32_t)(((int64_t)(int32_t)(0u - (uint32_t)dw) * p->fog_scale) >> 16);
    for (int i = 0; i < count; i++) {
        bool skip = false;
        // Depth is w / 32 in 16 bits, saturating at 0xFFFF above 0xFFFF * 32. A negative w wraps
        // through the mask: w = -1 gives 0xFFFF.
        uint32_t d = w > 0xFFFF * 32 ? 0xFFFF : ((uint32_t)(w >> 5) & 0xFFFF);
        // The door test comes first and compares the door level with the dither byte under the
        // pixel; a skipped pixel still advances every interpolant at the bottom of the loop.
        if ((f & SPAN_DOOR) && p->door_level <= dd[i])
            skip = true;
        // The depth test is strict: a stored depth equal to the pixel's own fails, so only a
        // larger depth draws.
        if (!skip && (f & SPAN_DEPTH) && zbuf[i] >= d)
            skip = true;
        int32_t uu = u, vv = v;
        uint32_t at = addr(u, v);
        // Parallax is keyed on the pointer, not on a feature bit: the height is read at the
        // unshifted texel, centred on 128, and scaled by parallax_u and parallax_v to displace the
        // coordinates before the address is recomputed.
        if (!skip && p->heightmap) {
            int32_t h = p->heightmap[at] - 128;
            uu = add(u, (int32_t)((uint32_t)h * (uint32_t)p->parallax_u));
            vv = add(v, (int32_t)((uint32_t)h * (uint32_t)p->parallax_v));
            at = addr(uu, vv);
        }
        int t = 0;
        if (!skip) {
            // Filtering averages two texels a quarter step before and after the pixel along (du,
            // dv).
            if (f & SPAN_FILTER)
                t = (p->texels[addr(add(uu, -(du >> 2)), add(vv, -(dv >> 2)))] +
                     p->texels[addr(add(uu, du >> 2), add(vv, dv >> 2))]) >> 1;
            else
                t = p->texels[at];
            // Only the key's low byte is compared, so a key of 0x15A still matches texel 0x5A.
            if ((f & SPAN_KEY) && t == (p->colour_key & 0xFF))
                skip = true;
        }
        if (!skip) {
            // The fog level is the high half of fog plus the dither offset, taken to a byte: 0 to
            // 31 are used as they stand, 32 to 127 clamp to 31, and 128 to 255 go to 0.
            if (f & SPAN_FOG) {
                int k = (add(fog, fd[i]) >> 16) & 0xFF;
                int lvl = k < 32 ? k : k < 128 ? 31 : 0;
                t = pal->pal_dark_ramp[lvl][t];
            }
            int c;
            // Unlit pixels take the texel, blended with the destination only when a blend table is
            // set and the wave is off.
            if (unlit) {
                c = t;
                if (p->blend_table && !p->wave_on)
                    c = p->blend_table[(c << 8) + dst[i]];
            } else {
                // The light level is the interpolated light plus its dither offset, in whole
                // levels; with a normal map, the centred normal dotted with light_dir is
                // subtracted. The z channel is centred on 255, so the flat normal 128, 128, 255
                // shifts nothing.
                int32_t level = add(light, ld[i]) >> 16;
                int nx = 0, ny = 0, nz = 0;
                if (p->normalmap) {
                    nx = p->normalmap[3 * at] - 128;
                    ny = p->normalmap[3 * at + 1] - 128;
                    nz = p->normalmap[3 * at + 2] - 255;
                    level -= (nx * p->light_dir[0] + ny * p->light_dir[1] + nz * p->light_dir[2]) >> 15;
                }
                // Levels clamp to 0..31 before indexing the shade table of the pixel's colour
                // class.
                level = level < 0 ? 0 : level > 31 ? 31 : level;
                c = pal->shade_tables[p->colour_class][level][t];
                int32_t sl = 0, hl = 0;
                // The highlight is scaled by the top five bits of the highlight map over 31, then
                // raised by the normal's dot with spec_dir in whole levels, but only while it is
                // positive. Dithered and clamped to 0..31, it picks the row of spec_ramp applied
                // to the shaded colour.
                if (f & SPAN_SPECULAR) {
                    int32_t s = spec;
                    if (p->specmap)
                        s = (int32_t)(((int64_t)(p->specmap[at] >> 3) * spec) / 31);
                    if (p->normalmap && s > 0)
                        s = add(s, (int32_t)((uint32_t)((nx * p->spec_dir[0] + ny * p->spec_dir[1] + nz * p->spec_dir[2]) >> 15) << 16));
                    sl = add(s, ld[i]) >> 16;
                    hl = sl < 0 ? 0 : sl > 31 ? 31 : sl;
                    c = p->spec_ramp[(hl << 8) + c];
                }
                // The blend reads the destination shifted by nx >> 5 pixels when that stays inside
                // the run, else the pixel's own. A highlight above 16 then brightens with row hl -
                // 12, which runs from 5 to 19.
                if (p->blend_table) {
                    int j = i + (nx >> 5);
                    c = p->blend_table[(c << 8) + (j >= 0 && j < count ? dst[j] : dst[i])];
                    if ((f & SPAN_SPECULAR) && sl > 16)
                        c = pal->brighten_ramp[hl - 12][c];
                }
            }
            dst[i] = (uint8_t)c;
            // Depth is stored only for depth-tested sets, and under a blend only when
            // blend_depth_write is set.
            if ((f & SPAN_DEPTH) && (!p->blend_table || p->blend_depth_write))
                zbuf[i] = (uint16_t)d;
        }
        // Every interpolant advances on skipped pixels too, so the next pixel's values never
        // depend on what was drawn.
        u = add(u, du);
        v = add(v, dv);
        w = add(w, dw);
        light = add(light, p->light_step);
        spec = add(spec, p->spec_step);
        fog = add(fog, fog_step);
    }
}

struct SpanFill : RasterFixture {};

// Each filler runs against reference_fill on random runs over shared random maps and a random
// blend table; both output buffers and both depth buffers must match byte for byte.
TEST_F(SpanFill, EveryFillerMatchesThePipelineOnRandomRuns)
{
    static uint8_t specmap[64 * 64], heightmap[64 * 64], normalmap[3 * 64 * 64];
    static uint8_t blend[256 * 256];
    for (int i = 0; i < 64 * 64; i++) {
        specmap[i] = (uint8_t)next();
        // Heights stay within 120 to 136, so the centred height is at most 8 either way.
        heightmap[i] = (uint8_t)(120 + next() % 17);
        for (int k = 0; k < 3; k++)
            normalmap[3 * i + k] = (uint8_t)next();
    }
    for (int i = 0; i < 256 * 256; i++)
        blend[i] = (uint8_t)next();
    const pal_tables* pal = pal_get();
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    // Unlit sets with the highlight bit are skipped; they share the driver of the set without it.
    for (int f = 0; f < SPAN_TABLE_SIZE; f++) {
        if ((f & SPAN_UNLIT) && (f & SPAN_SPECULAR))
            continue;
        for (int trial = 0; trial < 24; trial++) {
            span_params p = {};
            p.texels = texture;
            p.tex_mask = 63;
            p.tex_shift = 6;
            // The maps and blend come in at different rates (every third, fourth, fifth and sixth
            // trial, at different offsets) so they meet in varied combinations.
            p.specmap = trial % 3 == 0 ? specmap : nullptr;
            p.colour_key = texture[next() % 4096];
            p.door_level = range(0, 63);
            p.light_step = range(-30000, 30000);
            p.spec_step = range(-30000, 30000);
            p.colour_class = (uint32_t)range(0, 4);
            p.spec_ramp = trial & 1 ? &pal->overbright_ramp[0][0] : &pal->brighten_ramp[0][0];
            p.fog_inv_near = range(0, 1 << 20);
            p.fog_scale = range(0, 1 << 18);
            p.normalmap = trial % 4 == 1 ? normalmap : nullptr;
            p.heightmap = trial % 5 == 2 ? heightmap : nullptr;
            p.parallax_u = range(-5000, 5000);
            p.parallax_v = range(-5000, 5000);
            for (int k = 0; k < 3; k++) {
                p.light_dir[k] = range(-7936, 7936);
                p.spec_dir[k] = range(-7936, 7936);
            }
            p.blend_table = trial % 6 == 3 ? blend : nullptr;
            p.blend_depth_write = (uint8_t)(trial & 2 ? 1 : 0);
            // A count of 0 tests the empty run. The whole 16-entry buffers are compared, so pixels
            // past the count must be left as they were.
            int count = range(0, 16);
            int x = range(0, 300);
            int y = range(0, 3);
            int32_t u = range(-(1 << 24), 1 << 24), v = range(-(1 << 24), 1 << 24);
            int32_t du = range(-(1 << 18), 1 << 18), dv = range(-(1 << 18), 1 << 18);
            // w reaches 0xFFFF * 40, beyond the depth clamp at 0xFFFF * 32.
            int32_t w = range(0, 0xFFFF * 40), dw = range(-4000, 4000);
            int32_t light = range(-(4 << 16), 36 << 16), spec = range(-(4 << 16), 36 << 16);
            uint8_t dst_a[16], dst_b[16];
            uint16_t z_a[16], z_b[16];
            for (int i = 0; i < 16; i++) {
                dst_a[i] = dst_b[i] = (uint8_t)next();
                z_a[i] = z_b[i] = (uint16_t)next();
            }
            // Light and door dither come from row y at column x, and the fog dither from the row
            // two below, wrapping over four rows.
            span_filler_of(f)(dst_a, z_a, count, u, v, du, dv, w, dw, light, spec, &p, &light_rows[y][x],
                              &door_rows[y][x], &light_rows[(y + 2) & 3][x]);
            reference_fill(f, dst_b, z_b, count, u, v, du, dv, w, dw, light, spec, &p, &light_rows[y][x],
                           &door_rows[y][x], &light_rows[(y + 2) & 3][x]);
            ASSERT_EQ(0, memcmp(dst_a, dst_b, sizeof dst_a)) << "features " << f << " trial " << trial;
            ASSERT_EQ(0, memcmp(z_a, z_b, sizeof z_a)) << "features " << f << " trial " << trial;
        }
    }
}

// Depth-tested sets without maps, fog, highlight, door or filter store every pixel back, the
// failing ones unchanged: runs on a texture half of whose texels are the key, over stored
// depths within a few levels of the run's own, with w below 0 and beyond the depth clamp.
TEST_F(SpanFill, SelectingFillersMatchThePipelineWhereDepthAndKeyDisagree)
{
    const int features[] = {SPAN_DEPTH, SPAN_DEPTH | SPAN_KEY, SPAN_DEPTH | SPAN_UNLIT,
                            SPAN_DEPTH | SPAN_KEY | SPAN_UNLIT};
    static uint8_t keyed[128 * 128];
    for (uint8_t& t : keyed)
        t = next() & 1 ? 0x5A : (uint8_t)next();
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    const int32_t clamp = 0xFFFF * 32;
    // Three ranges of starting w: one straddling 0, an ordinary one, and one within 60,000 of the
    // depth clamp.
    const int32_t starts[][2] = {{-(1 << 20), 1 << 20}, {1 << 12, 1 << 21}, {clamp - 60000, clamp + 60000}};
    int drawn = 0, kept = 0;
    for (int f : features)
        for (const auto& start : starts)
            for (int trial = 0; trial < 200; trial++) {
                span_params p = {};
                p.texels = keyed;
                p.tex_mask = 127;
                p.tex_shift = 7;
                // Every fifth trial puts a high bit on the key to check that only its low byte
                // counts.
                p.colour_key = trial % 5 == 0 ? 0x15A : 0x5A;   // only the low byte is the key
                p.light_step = range(-30000, 30000);
                p.colour_class = (uint32_t)range(0, 4);
                p.blend_depth_write = 1;
                int count = range(1, 16);
                int x = range(0, 300);
                int y = range(0, 3);
                int32_t u = range(-(1 << 24), 1 << 24), v = range(-(1 << 24), 1 << 24);
                int32_t du = range(-(1 << 18), 1 << 18), dv = range(-(1 << 18), 1 << 18);
                int32_t w = range(start[0], start[1]), dw = range(-4000, 4000);
                int32_t light = range(-(4 << 16), 36 << 16);
                uint8_t dst_a[16], dst_b[16];
                uint16_t z_a[16], z_b[16], before[16];
                // Each stored depth lies within 3 levels of the depth the pixel will compute,
                // worked out as reference_fill does, so passing and failing pixels are mixed
                // closely.
                for (int i = 0; i < 16; i++) {
                    int32_t wi = (int32_t)((uint32_t)w + (uint32_t)(i * dw));
                    int32_t d = wi > clamp ? 0xFFFF : (wi >> 5) & 0xFFFF;
                    int32_t z = d + range(-3, 3);
                    dst_a[i] = dst_b[i] = (uint8_t)next();
                    z_a[i] = z_b[i] = before[i] = (uint16_t)(z < 0 ? 0 : z > 0xFFFF ? 0xFFFF : z);
                }
                span_filler_of(f)(dst_a, z_a, count, u, v, du, dv, w, dw, light, 0, &p, &light_rows[y][x],
                                  &door_rows[y][x], &light_rows[(y + 2) & 3][x]);
                reference_fill(f, dst_b, z_b, count, u, v, du, dv, w, dw, light, 0, &p, &light_rows[y][x],
                               &door_rows[y][x], &light_rows[(y + 2) & 3][x]);
                ASSERT_EQ(0, memcmp(dst_a, dst_b, sizeof dst_a)) << "features " << f << " trial " << trial;
                ASSERT_EQ(0, memcmp(z_a, z_b, sizeof z_a)) << "features " << f << " trial " << trial;
                // A changed depth marks a drawn pixel. The totals prove both outcomes were
                // exercised often, not only that the two agreed.
                for (int i = 0; i < count; i++) {
                    drawn += z_a[i] != before[i];
                    kept += z_a[i] == before[i];
                }
            }
    EXPECT_GT(drawn, 3000);
    EXPECT_GT(kept, 6000);
}

// Traced: 0xFFFF * 32 gives depth 0xFFFF and 100 more saturates to it; 32 less gives 0xFFFE;
// 0x1000 << 5 over a stored 0x1000 is equal and fails; 0x1001 << 5 draws; 32 gives depth 1.
TEST_F(SpanFill, DepthIsStrictlyNearerAndSaturates)
{
    span_params p = {};
    p.texels = texture;
    p.tex_mask = 63;
    p.tex_shift = 6;
    p.blend_depth_write = 1;
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    struct Case {
        int32_t w;
        uint16_t stored;
        int drawn;
        uint16_t after;
    } cases[] = {{0xFFFF * 32, 0, 1, 0xFFFF}, {0xFFFF * 32 + 100, 0, 1, 0xFFFF},
                 {0xFFFF * 32 - 32, 0, 1, 0xFFFE}, {0x1000 << 5, 0x1000, 0, 0x1000},
                 {0x1001 << 5, 0x1000, 1, 0x1001}, {32, 0, 1, 1}};
    for (const Case& c : cases) {
        uint8_t dst = 0xAA;
        uint16_t z = c.stored;
        span_filler_of(SPAN_DEPTH | SPAN_UNLIT)(&dst, &z, 1, 0, 0, 0, 0, c.w, 0, 0, 0, &p, light_rows[0],
                                                door_rows[0], light_rows[2]);
        // u and v are 0, so a drawn pixel takes texture[0] from the unlit, unblended filler.
        EXPECT_EQ(dst != 0xAA || texture[0] == 0xAA, c.drawn != 0) << c.w;
        EXPECT_EQ(z, c.after) << c.w;
    }
}

// The selecting fillers leave out the depth and light clamps on runs that cannot reach them,
// which rests on every dither offset lying within one light level. Runs whose ends sit on
// each limit and just past it, where a missing clamp would change the pixel (the dither
// offsets run from 3072 to 64512): the light at level 0 and 31, w at 0 and at the depth
// clamp, each against the reference pixel by pixel.
TEST_F(SpanFill, SelectingFillersMatchThePipelineAtTheClampLimits)
{
    const int32_t(*light_rows)[RASTER_DITHER_COLUMNS] = raster_dither_offsets();
    const uint8_t(*door_rows)[RASTER_DITHER_COLUMNS] = raster_dither_bytes();
    // Every dither offset lies within one light level, 0 to 0xFFFF; the fillers' missing clamps
    // depend on this.
    for (int y = 0; y < RASTER_DITHER_ROWS; y++)
        for (int x = 0; x < RASTER_DITHER_COLUMNS; x++)
            ASSERT_TRUE(light_rows[y][x] >= 0 && light_rows[y][x] <= 0xFFFF) << y << " " << x;
    const int32_t top = 31 << 16, clamp = 0xFFFF * 32;
    struct Case {
        // Light cases: exactly level 0; 3073 below it, so even the lowest offset (3072) leaves
        // level -1; exactly 31; 1024 above it, where the highest offset (64512) reaches level 32;
        // and ramps of 15 steps of 4369 ending on each limit or just past it. The w cases do the
        // same for the depth clamp, in steps of 32, and for 0.
        int32_t light, light_step, w, dw;
    } cases[] = {
        {0, 0, 1 << 16, 0},
        {-3073, 0, 1 << 16, 0},
        {top, 0, 1 << 16, 0},
        {top + 1024, 0, 1 << 16, 0},
        {top - 15 * 4369, 4369, 1 << 16, 0},
        {top - 15 * 4369 + 1024, 4369, 1 << 16, 0},
        {15 * 4369, -4369, 1 << 16, 0},
        {15 * 4369 - 3073, -4369, 1 << 16, 0},
        {1 << 20, 0, clamp, 0},
        {1 << 20, 0, clamp + 32, 0},
        {1 << 20, 0, clamp - 15 * 32, 32},
        {1 << 20, 0, clamp - 14 * 32, 32},
        {1 << 20, 0, 0, 0},
        {1 << 20, 0, -1, 0},
        {1 << 20, 0, 15 * 32, -32},
        {1 << 20, 0, 15 * 32 - 1, -32},
    };
    const int features[] = {SPAN_DEPTH | SPAN_KEY, SPAN_DEPTH};
    for (int f : features)
        for (const Case& c : cases)
            for (int x = 0; x < 4; x++) {
                span_params p = {};
                p.texels = texture;
                p.tex_mask = 63;
                p.tex_shift = 6;
                p.colour_key = texture[0];
                p.light_step = c.light_step;
                p.colour_class = 1;
                p.blend_depth_write = 1;
                uint8_t dst_a[16], dst_b[16];
                uint16_t z_a[16], z_b[16];
                for (int i = 0; i < 16; i++) {
                    dst_a[i] = dst_b[i] = (uint8_t)next();
                    z_a[i] = z_b[i] = 0;
                }
                // Random starting texel with fixed steps; for each x the dither is taken from row
                // and column x.
                int32_t u = range(0, 64 << 16), v = range(0, 64 << 16);
                span_filler_of(f)(dst_a, z_a, 16, u, v, 40000, -30000, c.w, c.dw, c.light, 0, &p,
                                  &light_rows[x][x], &door_rows[x][x], &light_rows[(x + 2) & 3][x]);
                reference_fill(f, dst_b, z_b, 16, u, v, 40000, -30000, c.w, c.dw, c.light, 0, &p,
                               &light_rows[x][x], &door_rows[x][x], &light_rows[(x + 2) & 3][x]);
                ASSERT_EQ(0, memcmp(dst_a, dst_b, sizeof dst_a)) << f << " " << c.light << " " << c.w;
                ASSERT_EQ(0, memcmp(z_a, z_b, sizeof z_a)) << f << " " << c.light << " " << c.w;
            }
}

// The row driver skips a run whose pixels all lie behind the stored depths. Each triangle is
// drawn once on a cleared depth buffer, which hides nothing, and then on depths prepared in
// stretches that hide everything, everything but one pixel, nothing, exactly the triangle's own
// depths, or one stretch at the depth of its first pixel (its far end where the depth grows
// along the row, its near end where it falls): each pixel must then be the first drawing's where that drew it nearer
// than the prepared depth, and untouched elsewhere.
TEST_F(SpanFill, HiddenRunsLeaveEveryOtherPixelAsDrawnOnAClearedDepth)
{
    // The clip covers the whole screen and is popped at the end of the test.
    span_table_build();
    clip_span_buffer* clip = clipspan_push();
    clip_rect r = {0, 0, 320 << 16, 240 << 16};
    clipspan_fill_rect(&r, clip);
    const int32_t clamp = 0xFFFF * 32;
    struct Tri {
        int32_t x[3], y[3], w[3];
    } tris[] = {
        // Depth grows, then falls, along the rows; a long and a short row of every length.
        {{-20, 330, 10}, {5, 40, 120}, {1 << 14, 1 << 20, 3 << 16}},
        {{300, -10, 150}, {20, 60, 230}, {1 << 14, 1 << 20, 3 << 16}},
        // w crosses the depth clamp inside the rows.
        {{0, 319, 160}, {0, 30, 200}, {clamp - 40000, clamp + 60000, clamp - 5000}},
        {{0, 319, 160}, {0, 30, 200}, {clamp + 60000, clamp - 40000, clamp}},
        // w falls below 0 inside the rows, where the depth is no longer monotone.
        {{0, 319, 100}, {10, 20, 230}, {-(1 << 16), 1 << 18, 1 << 12}},
        // Steep depth: several levels a pixel.
        {{5, 315, 40}, {100, 110, 239}, {1 << 12, 1 << 21, 1 << 19}},
    };
    const int features[] = {SPAN_DEPTH, SPAN_DEPTH | SPAN_KEY, SPAN_DEPTH | SPAN_KEY | SPAN_FOG | SPAN_SPECULAR,
                            SPAN_DEPTH | SPAN_DOOR | SPAN_FILTER | SPAN_UNLIT};
    const pal_tables* pal = pal_get();
    std::vector<uint8_t> frame(320 * 240), first(320 * 240), background(320 * 240);
    std::vector<uint16_t> depth(320 * 240), drawn(320 * 240), prepared(320 * 240);
    size_t hidden = 0, shown = 0;
    for (const Tri& t : tris) {
        tri_vertex v[3] = {};
        for (int k = 0; k < 3; k++) {
            v[k].x = t.x[k] << 16;
            v[k].y = t.y[k] << 16;
            v[k].w = t.w[k];
            // uw and vw are texture coordinates times w: (c * (w >> 4)) >> 12 is about c * w >>
            // 16.
            v[k].uw = (int32_t)(((int64_t)range(-(100 << 16), 100 << 16) * (t.w[k] >> 4)) >> 12);
            v[k].vw = (int32_t)(((int64_t)range(-(100 << 16), 100 << 16) * (t.w[k] >> 4)) >> 12);
            v[k].light = range(0, 31 << 16);
            v[k].spec = range(0, 31 << 16);
        }
        tri_gradients g;
        // The triangle must be accepted, so every case reaches the row driver.
        ASSERT_EQ(tri_setup(&g, &v[0], &v[1], &v[2], 64, 6, 0, 240 << 16), 1);
        for (int f : features) {
            span_params p = {};
            p.texels = texture;
            p.tex_mask = 63;
            p.tex_shift = 6;
            p.colour_key = texture[next() % 4096];
            p.door_level = 40;
            p.light_step = g.ddx[TRI_LIGHT];
            p.spec_step = g.ddx[TRI_SPEC];
            p.spec_ramp = &pal->brighten_ramp[0][0];
            p.fog_inv_near = 1 << 19;
            p.fog_scale = 1 << 14;
            p.blend_depth_write = 1;
            std::fill(frame.begin(), frame.end(), 0);
            std::fill(depth.begin(), depth.end(), 0);
            // The first drawing, on a cleared depth buffer, gives the reference pixels and depths.
            span_table_get(f)(&g, frame.data(), depth.data(), clip, &p);
            first = frame;
            drawn = depth;
            // Prepared depths come in random stretches of 1 to 40 pixels: 0 hides all, 6 hides all
            // but one pixel, 1 equals the drawn depth (hidden, the test being strict), 2 is one
            // below it (drawn), 3 is above it, 4 holds the stretch's first drawn depth, and 5
            // scatters within 2 of it.
            for (int i = 0; i < 320 * 240;) {
                int mode = range(0, 6), len = range(1, 40), hole = i + range(0, len - 1);
                uint16_t level = drawn[i];
                for (int j = i; j < i + len && j < 320 * 240; j++) {
                    int32_t d = drawn[j];
                    int32_t z = mode == 0   ? 0xFFFF
                                : mode == 6 ? (j == hole ? 0 : 0xFFFF)
                                : mode == 1 ? d
                                : mode == 2 ? d - 1
                                : mode == 3 ? d + range(1, 300)
                                : mode == 4 ? level
                                            : d + range(-2, 2);
                    // Depths are clamped to 16 bits; a depth of 0 minus 1 becomes 0.
                    prepared[j] = (uint16_t)(z < 0 ? 0 : z > 0xFFFF ? 0xFFFF : z);
                }
                i += len;
            }
            for (int i = 0; i < 320 * 240; i++)
                background[i] = (uint8_t)next();
            frame = background;
            depth = prepared;
            span_table_get(f)(&g, frame.data(), depth.data(), clip, &p);
            for (int i = 0; i < 320 * 240; i++) {
                // On a cleared buffer only drawn pixels store a non-zero depth, so that marks
                // them. Such a pixel must redraw exactly as before where the prepared depth is
                // lower; every other pixel keeps its background and prepared depth.
                int nearer = drawn[i] != 0 && prepared[i] < drawn[i];
                hidden += drawn[i] != 0 && !nearer;
                shown += nearer;
                ASSERT_EQ(frame[i], nearer ? first[i] : background[i])
                    << "features " << f << " x " << i % 320 << " y " << i / 320;
                ASSERT_EQ(depth[i], nearer ? drawn[i] : prepared[i])
                    << "features " << f << " x " << i % 320 << " y " << i / 320;
            }
        }
    }
    clipspan_pop();
    // Both hidden and shown pixels must be plentiful, so the skip and the draw paths are both
    // exercised.
    EXPECT_GT(hidden, 20000u);
    EXPECT_GT(shown, 20000u);
}
