// foliage_place.cpp -- putting foliage on the ground: the ground probe and extent over the
// compiled world's terrain triangles or the scene's heightmaps, the seeded scatter, the paint
// and erase brushes and the re-seating after a compile.
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/assets/texture.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_kind.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"

// Per family: clearance from obstacles, slope allowance and sink below the ground.
static const int32_t foliage_clearance[3] = {131072, 98304, 78643};   // 2.0, 1.5, 1.2
// The allowance is taken off the minimum normal y. With the default 44564, trees need 44564,
// bushes 40632 and grass 41943.
static const int32_t foliage_allowance[3] = {0, 3932, 2621};          // 0, 0.06, 0.04
// The sink is subtracted from the probed ground height before the instance is stored.
static const int32_t foliage_sink[3] = {5243, 2621, 1311};            // 0.08, 0.04, 0.02

// These seeds are used whenever the caller's seed is 0.
constexpr uint32_t FOLIAGE_SEED = 0xC0FFEE11u;
constexpr uint32_t FOLIAGE_PAINT_SEED = 0xA53C9E17u;
constexpr int32_t FOLIAGE_MIN_SLOPE = 44564;   // 0.68

static uint32_t foliage_next(uint32_t s) { return s * 1664525u + 1013904223u; }
// Bits 8 to 23 of the state give a 16.16 fraction in [0, 1), avoiding the short-period low bits of
// the congruential step.
static int64_t foliage_frac(uint32_t s) { return (s >> 8) & 0xFFFF; }

// Only terrain brushes with a terrain index count as ground; every other scene brush is an
// obstacle to foliage_clear_of_obstacles.
static int foliage_is_ground(const world_brush* b) { return b->type == BRUSH_TERRAIN && b->terrain >= 0; }
// A negative filter admits every brush.
static int foliage_admits(int filter, int index) { return filter < 0 || filter == index; }

// A brush filter numbers the scene's brushes, but the octree build reorders the compiled
// world's. Its compiled copy is the brush whose record (stamps aside) is the scene brush's;
// copies of equal records build equal ground. WORLD_MAX_BRUSHES, which no compiled brush
// carries, when the scene brush has no copy; negative filters stay as they are.
static int foliage_compiled_filter(int filter)
{
    if (filter < 0)
        return filter;
    const scene_block* s = scene_get();
    const world_compiled* w = world_compiled_get();
    // A filter past the scene's used brushes maps to the sentinel, which admits no compiled brush
    // because compiled indexes stay below it.
    if (filter >= scene_used(s->brush_count, SCENE_MAX_BRUSHES))
        return WORLD_MAX_BRUSHES;
    const world_brush* want = &s->brushes[filter];
    int n = w->brush_count < WORLD_MAX_BRUSHES ? w->brush_count : WORLD_MAX_BRUSHES;
    for (int b = 0; b < n; b++)
        if (memcmp(&w->brushes[b], want, offsetof(world_brush, draw_stamp)) == 0)
            return b;
    return WORLD_MAX_BRUSHES;
}

// The best hit so far: the first, or one strictly higher.
struct foliage_hit {
    int found;
    int32_t height;
    int32_t normal[3];
};

static void foliage_keep(foliage_hit* best, int32_t h, const int32_t n[3])
{
    // Ties keep the earlier hit, and a strictly higher one replaces it, so stacked ground yields
    // its top surface.
    if (best->found && h <= best->height)
        return;
    best->found = 1;
    best->height = h;
    memcpy(best->normal, n, sizeof best->normal);
}

static void foliage_probe_compiled(int32_t x, int32_t z, int filter, foliage_hit* best)
{
    const world_compiled* w = world_compiled_get();
    // An unready or empty compiled world leaves best untouched, so foliage_probe falls back to the
    // scene's heightmaps.
    if (!w->ready || !w->vertex_count || !w->positions || !w->triangle_count || !w->triangles || !w->brush_count)
        return;
    double px = x / 65536.0, pz = z / 65536.0;
    int brushes = w->brush_count < WORLD_MAX_BRUSHES ? w->brush_count : WORLD_MAX_BRUSHES;
    for (int b = 0; b < brushes; b++) {
        if (!foliage_admits(filter, b) || !foliage_is_ground(&w->brushes[b]))
            continue;
        // base_first and base_count give each brush's triangle range; t is also held below
        // triangle_count.
        for (uint32_t t = w->base_first[b], n = 0; n < w->base_count[b] && t < w->triangle_count; t++, n++) {
            const world_triangle* tri = &w->triangles[t];
            if (tri->v[0] >= w->vertex_count || tri->v[1] >= w->vertex_count || tri->v[2] >= w->vertex_count)
                continue;
            const vec4* a = &w->positions[tri->v[0]];
            const vec4* bb = &w->positions[tri->v[1]];
            const vec4* c = &w->positions[tri->v[2]];
            double e1x = (bb->x - (double)a->x) / 65536.0, e1z = (bb->z - (double)a->z) / 65536.0;
            double e2x = (c->x - (double)a->x) / 65536.0, e2z = (c->z - (double)a->z) / 65536.0;
            // The triangle is projected onto the XZ plane. A near-zero determinant means a
            // vertical or degenerate triangle, which has no single height at the point.
            double det = e1x * e2z - e1z * e2x;
            if (det > -0.000001 && det < 0.000001)
                continue;
            double dx = px - a->x / 65536.0, dz = pz - a->z / 65536.0;
            // This solves point = a + u * e1 + v * e2 in XZ. The 0.003 slack accepts points lying
            // on shared edges.
            double u = (e2z * dx - e2x * dz) / det, v = (e1x * dz - e1z * dx) / det;
            if (u < -0.003 || v < -0.003 || u + v > 1.003)
                continue;
            double ay = a->y / 65536.0;
            // The height is interpolated in units and returned as 16.16. For example, with a at y
            // 0, b at y 2 and u = 0.5, v = 0, it gives 1.0, or 65536.
            double h = (ay + u * (bb->y / 65536.0 - ay) + v * (c->y / 65536.0 - ay)) * 65536.0;
            int32_t n3[3] = {0, FX_ONE, 0};
            if (w->triangle_normals) {
                const vec3* tn = &w->triangle_normals[t];
                // A normal pointing down is flipped, so normal y is never negative for the slope
                // test.
                int neg = tn->y < 0;
                n3[0] = neg ? -tn->x : tn->x;
                n3[1] = neg ? -tn->y : tn->y;
                n3[2] = neg ? -tn->z : tn->z;
            }
            foliage_keep(best, (int32_t)h, n3);
        }
    }
}

static const tex_slot* foliage_heightmap(const world_brush* b)
{
    if (b->terrain >= TEX_POOL_SLOTS)
        return nullptr;
    const tex_slot* t = tex_pool_slot(TEX_TERRAIN_HEIGHT, b->terrain);
    return t && t->pixels ? t : nullptr;
}

static void foliage_probe_scene(int32_t x, int32_t z, int filter, foliage_hit* best)
{
    const scene_block* s = scene_get();
    int n = scene_used(s->brush_count, SCENE_MAX_BRUSHES);
    for (int i = 0; i < n; i++) {
        const world_brush* b = &s->brushes[i];
        if (!foliage_admits(filter, i) || !foliage_is_ground(b))
            continue;
        const tex_slot* map = foliage_heightmap(b);
        // Bilinear sampling needs at least 2 x 2 texels.
        if (!map || map->width <= 1 || map->height <= 1)
            continue;
        // A missing half extent defaults to width * 4096. For example a 256-texel map spans ±16
        // units, 32 in all, which is 1/8 unit per texel.
        int64_t hx = b->half[0] > 0 ? b->half[0] : (int64_t)map->width * 4096;
        int64_t hz = b->half[2] > 0 ? b->half[2] : (int64_t)map->height * 4096;
        // The test is inclusive, so a point on the rectangle's edge still samples the map.
        if (x < b->centre[0] - hx || x > b->centre[0] + hx || z < b->centre[2] - hz || z > b->centre[2] + hz)
            continue;
        double u = (x - ((double)b->centre[0] - hx)) / (2.0 * hx);
        double v = (z - ((double)b->centre[2] - hz)) / (2.0 * hz);
        u = u < 0 ? 0 : (u > 1 ? 1 : u);
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        double px = u * (map->width - 1), pz = v * (map->height - 1);
        int ix = (int)px, iz = (int)pz;
        int ix1 = ix + 1 < map->width ? ix + 1 : ix;
        int iz1 = iz + 1 < map->height ? iz + 1 : iz;
        double fx = px - ix, fz = pz - iz;
        // Each 8-bit step is height_scale / 512 units. For example a height_scale of 1024 and a
        // texel of 100 give 200 units above centre[1].
        double k = b->height_scale / 512.0;
        const uint8_t* row0 = map->pixels + (size_t)iz * map->width;
        const uint8_t* row1 = map->pixels + (size_t)iz1 * map->width;
        double h00 = k * row0[ix], h10 = k * row0[ix1], h01 = k * row1[ix], h11 = k * row1[ix1];
        double h = ((1 - fx) * h00 + fx * h10) * (1 - fz) + ((1 - fx) * h01 + fx * h11) * fz;
        int32_t height = (int32_t)(h * 65536.0) + b->centre[1];
        // The cell size in units turns texel differences into slopes per unit. A near-zero size is
        // replaced by 1 so the division stays finite.
        double cx = 2.0 * hx / 65536.0 / (map->width - 1), cz = 2.0 * hz / 65536.0 / (map->height - 1);
        cx = cx < 0.0001 ? 1.0 : cx;
        cz = cz < 0.0001 ? 1.0 : cz;
        double gx = ((1 - fz) * (h10 - h00) + fz * (h11 - h01)) / cx;
        double gz = ((1 - fx) * (h01 - h00) + fx * (h11 - h10)) / cz;
        // The surface y = h(x, z) has normal (-gx, 1, -gz), normalised here. For example a flat
        // map gives (0, FX_ONE, 0), and gx = 1 gives y ≈ 46341, which still passes the default
        // 0.68 test.
        double q = 1.0 / sqrt(gx * gx + 1 + gz * gz);
        int32_t n3[3] = {(int32_t)(-gx * q * 65536.0), (int32_t)(q * 65536.0), (int32_t)(-gz * q * 65536.0)};
        foliage_keep(best, height, n3);
    }
}

// The probe with the filter in both numberings: scene brushes and their compiled copies.
static int foliage_probe(int32_t x, int32_t z, int brush, int compiled, int32_t* height, int32_t* normal)
{
    foliage_hit best = {};
    // Compiled triangles come first; the scene heightmaps are read only when they give no hit,
    // such as before a compile or when the filter matches no compiled copy.
    foliage_probe_compiled(x, z, compiled, &best);
    if (!best.found)
        foliage_probe_scene(x, z, brush, &best);
    if (!best.found)
        return 0;
    if (height)
        *height = best.height;
    if (normal)
        memcpy(normal, best.normal, sizeof best.normal);
    return 1;
}

int foliage_ground_probe(int32_t x, int32_t z, int brush, int32_t* height, int32_t* normal)
{
    return foliage_probe(x, z, brush, foliage_compiled_filter(brush), height, normal);
}

int foliage_ground_probe_all(int32_t x, int32_t z, int32_t* height, int32_t* normal)
{
    return foliage_ground_probe(x, z, -1, height, normal);
}

// Grows the running union by one ground rectangle.
static void foliage_unite(int* any, int64_t box[4], int64_t cx, int64_t cz, int64_t hx, int64_t hz)
{
    // A zero or negative half extent counts as 16 units.
    hx = hx > 0 ? hx : 16 * FX_ONE;
    hz = hz > 0 ? hz : 16 * FX_ONE;
    const int64_t r[4] = {cx - hx, cz - hz, cx + hx, cz + hz};
    for (int k = 0; k < 4; k++) {
        // Entries 0 and 1 are minima and 2 and 3 maxima. The first rectangle sets the box
        // outright, since box is uninitialised until then.
        int lower = k < 2;
        if (!*any || (lower ? r[k] < box[k] : r[k] > box[k]))
            box[k] = r[k];
    }
    *any = 1;
}

static int32_t foliage_clamp32(int64_t v) { return (int32_t)(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); }

// Adds every ground brush of the list the filter admits; heightmaps widen a brush to their size.
static void foliage_unite_brushes(int* any, int64_t box[4], const world_brush* list, int n, int filter)
{
    for (int i = 0; i < n; i++) {
        const world_brush* b = &list[i];
        if (!foliage_admits(filter, i) || !foliage_is_ground(b))
            continue;
        int64_t hx = b->half[0], hz = b->half[2];
        const tex_slot* map = foliage_heightmap(b);
        if (map) {
            // A heightmap's default extent acts as a minimum size for the brush.
            hx = hx < (int64_t)map->width * 4096 ? (int64_t)map->width * 4096 : hx;
            hz = hz < (int64_t)map->height * 4096 ? (int64_t)map->height * 4096 : hz;
        }
        foliage_unite(any, box, b->centre[0], b->centre[2], hx, hz);
    }
}

int foliage_ground_bounds(int brush, int32_t* min_x, int32_t* min_z, int32_t* max_x, int32_t* max_z)
{
    int any = 0;
    int64_t box[4];
    const scene_block* s = scene_get();
    foliage_unite_brushes(&any, box, s->brushes, scene_used(s->brush_count, SCENE_MAX_BRUSHES), brush);
    const world_compiled* w = world_compiled_get();
    // Compiled brushes are consulted only when no scene brush matched the filter.
    if (!any && w->ready)
        foliage_unite_brushes(&any, box, w->brushes, w->brush_count < WORLD_MAX_BRUSHES ? w->brush_count : WORLD_MAX_BRUSHES,
                              foliage_compiled_filter(brush));
    // With no ground at all, a ±64-unit box is still written out, but the result is 0.
    if (!any) {
        box[0] = box[1] = -64 * FX_ONE;
        box[2] = box[3] = 64 * FX_ONE;
    }
    if (min_x)
        *min_x = foliage_clamp32(box[0]);
    if (min_z)
        *min_z = foliage_clamp32(box[1]);
    if (max_x)
        *max_x = foliage_clamp32(box[2]);
    if (max_z)
        *max_z = foliage_clamp32(box[3]);
    return any;
}

// No obstacle brush of the scene within the clearance of the point.
static int foliage_clear_of_obstacles(int32_t x, int32_t z, int32_t clearance)
{
    const scene_block* s = scene_get();
    int n = scene_used(s->brush_count, SCENE_MAX_BRUSHES);
    for (int i = 0; i < n; i++) {
        const world_brush* b = &s->brushes[i];
        if (foliage_is_ground(b))
            continue;
        int64_t dx = (int64_t)x - b->centre[0], dz = (int64_t)z - b->centre[2];
        dx = dx < 0 ? -dx : dx;
        dz = dz < 0 ? -dz : dz;
        // This is an axis-aligned box test widened by the clearance and blind to height. For
        // example, a 2-unit-half brush with tree clearance 2 blocks points within 4 units on both
        // axes.
        if (dx <= (int64_t)b->half[0] + clearance && dz <= (int64_t)b->half[2] + clearance)
            return 0;
    }
    return 1;
}

// The distance measure of trees: max + min/2 of |dx| and |dz|, both under the limit.
static int foliage_tree_near(int32_t x, int32_t z, int32_t limit)
{
    const foliage_inst* t = foliage_trees();
    // Every used tree counts, including ones placed earlier in the same scatter, which is what
    // spaces the scatter's own trees apart.
    for (int i = 0; i < FOLIAGE_MAX_TREES; i++) {
        if (!(t[i].flags & FOLIAGE_USED))
            continue;
        int64_t dx = (int64_t)x - t[i].x, dz = (int64_t)z - t[i].z;
        dx = dx < 0 ? -dx : dx;
        dz = dz < 0 ? -dz : dz;
        // For example dx 2 and dz 1 units give 2 + 0.5 = 2.5, which is not below the default
        // 2.5-unit spacing, so such a pair is allowed.
        int64_t d = (dx > dz ? dx : dz) + ((dx > dz ? dz : dx) >> 1);
        if (dx < limit && dz < limit && d < limit)
            return 1;
    }
    return 0;
}

static int32_t foliage_span_point(uint32_t s, int32_t lo, int32_t hi)
{
    // The result lies in [lo, hi) and never reaches hi. For example lo -10 and hi 10 units with a
    // fraction of 32768 give 0.
    return (int32_t)(lo + ((foliage_frac(s) * ((int64_t)hi - lo)) >> 16));
}

static int32_t foliage_scale(uint32_t s, int32_t base, int32_t range)
{
    return base + (int32_t)((foliage_frac(s) * range) >> 16);
}

static int16_t foliage_yaw_of(uint32_t s) { return (int16_t)(s % 360); }

static void foliage_set(foliage_inst* f, int32_t x, int32_t y, int32_t z, int kind, uint8_t flags)
{
    memset(f, 0, sizeof *f);
    f->x = x;
    f->y = y;
    f->z = z;
    f->kind = (int16_t)kind;
    f->flags = flags;
}

static int16_t foliage_trunk(int32_t scale) { return (int16_t)(((scale >> 8) * 7) >> 5); }

int foliage_scatter(const foliage_scatter_params* params)
{
    foliage_scatter_params* p = foliage_params();
    // The given parameters are stored in the shared block unless they are that block; null
    // rescatters with the stored ones.
    if (params && params != p)
        *p = *params;
    // Every family is wiped first, so the same seed, parameters, ground and loadable kinds
    // reproduce the same layout.
    foliage_clear();
    uint32_t s = p->seed ? p->seed : FOLIAGE_SEED;
    int want[3] = {p->trees < FOLIAGE_MAX_TREES ? p->trees : FOLIAGE_MAX_TREES,
                   p->bushes < FOLIAGE_MAX_BUSHES ? p->bushes : FOLIAGE_MAX_BUSHES,
                   p->grass < FOLIAGE_MAX_GRASS ? p->grass : FOLIAGE_MAX_GRASS};
    int32_t min_slope = p->min_slope > 0 ? p->min_slope : FOLIAGE_MIN_SLOPE;
    int32_t lo_h = p->min_height, hi_h = p->max_height;
    // An empty or inverted height band falls back to ±100 units.
    if (lo_h >= hi_h) {
        lo_h = -100 * FX_ONE;
        hi_h = 100 * FX_ONE;
    }
    int32_t spacing = p->spacing > 0 ? p->spacing : 163840;
    uint8_t solid = (p->flags & 2) ? FOLIAGE_SOLID : 0;
    int biome = p->biome, filter = p->brush, compiled = foliage_compiled_filter(filter);
    int32_t mnx, mnz, mxx, mxz;
    foliage_ground_bounds(filter, &mnx, &mnz, &mxx, &mxz);
    // When an axis spans over 6 units, 1.5 units are trimmed from each end, keeping plants off the
    // ground's rim.
    if ((int64_t)mxx - mnx > 6 * FX_ONE) {
        mnx += 98304;
        mxx -= 98304;
    }
    if ((int64_t)mxz - mnz > 6 * FX_ONE) {
        mnz += 98304;
        mxz -= 98304;
    }
    int placed[3] = {0, 0, 0};
    // Each family has a budget of tries that ends the loop even when ground is scarce. For example
    // 100 trees allow 1664 tries.
    const int attempts[3] = {(want[0] + 4) * 16, want[1] * 12 + 64, want[2] * 6 + 64};
    foliage_inst* tables[3] = {foliage_trees(), foliage_bushes(), foliage_grass()};
    for (int fam = 0; fam < 3; fam++)
        for (int a = 0; a < attempts[fam] && placed[fam] < want[fam]; a++) {
            // Every try consumes two draws even when rejected, so changing any test or the family
            // order shifts all later positions.
            s = foliage_next(s);
            int32_t x = foliage_span_point(s, mnx, mxx);
            s = foliage_next(s);
            int32_t z = foliage_span_point(s, mnz, mxz);
            int32_t h, n[3];
            if (!foliage_clear_of_obstacles(x, z, foliage_clearance[fam]) || !foliage_probe(x, z, filter, compiled, &h, n) ||
                n[1] < min_slope - foliage_allowance[fam] || h < lo_h || h > hi_h)
                continue;
            if (fam == FOLIAGE_TREE_FAMILY && foliage_tree_near(x, z, spacing))
                continue;
            // The tables were just cleared, so each family fills its slots densely from 0.
            foliage_inst* f = &tables[fam][placed[fam]];
            int kind;
            if (fam == FOLIAGE_TREE_FAMILY) {
                kind = foliage_pick_kind(&s, biome);
            } else if (fam == FOLIAGE_BUSH_FAMILY) {
                s = foliage_next(s);
                kind = (int)(s & 15);
                // An unloadable bush kind gets one redraw among the first eight, which is not
                // checked. This extra draw makes the sequence depend on which kinds load.
                if (!foliage_kind_ready(fam, kind)) {
                    s = foliage_next(s);
                    kind = (int)(s & 7);
                }
            } else {
                s = foliage_next(s);
                kind = (int)(s & 7);
                // An unloadable grass kind becomes kind 0.
                kind = foliage_kind_ready(fam, kind) ? kind : 0;
            }
            static const uint8_t flags[3] = {FOLIAGE_USED, FOLIAGE_USED | FOLIAGE_BUSH, FOLIAGE_USED | FOLIAGE_GRASS};
            // Only trees can be solid, from bit 2 of the parameter flags.
            foliage_set(f, x, h - foliage_sink[fam], z, kind, (uint8_t)(flags[fam] | (fam == 0 ? solid : 0)));
            s = foliage_next(s);
            f->yaw = foliage_yaw_of(s);
            s = foliage_next(s);
            if (fam == FOLIAGE_TREE_FAMILY) {
                f->scale = foliage_scale(s, 52429, 32768);    // 0.8 .. 1.3
                f->trunk = foliage_trunk(f->scale);
                foliage_tree_refresh(f);
            } else if (fam == FOLIAGE_BUSH_FAMILY) {
                f->scale = foliage_scale(s, 49152, 0x9999);   // 0.75 .. 1.35
                foliage_bush_refresh(f);
            } else {
                f->scale = foliage_scale(s, 52429, 0x999A);   // 0.8 .. 1.4
                foliage_grass_refresh(f);
            }
            placed[fam]++;
        }
    // The grid is rebuilt once, after all three families are placed.
    foliage_build_grid();
    console_print("FOLIAGE: Scattered %d trees, %d bushes, %d grass tufts", placed[0], placed[1], placed[2]);
    return placed[0] + placed[1] + placed[2];
}

static foliage_inst* foliage_free_slot(foliage_inst* t, int n)
{
    for (int i = 0; i < n; i++)
        if (!(t[i].flags & FOLIAGE_USED))
            return &t[i];
    return nullptr;
}

// A bush or grass kind for paint: loaded, else loaded now, else kind 0.
static int foliage_paint_kind(int family, int kind)
{
    const foliage_kind* kd = foliage_kind_get(family, kind);
    // The callers mask kind to the family's range, so kd is never null here. A kind that failed
    // before gives 0 without another load attempt.
    if (kd->loaded)
        return kind;
    if (kd->attempted)
        return 0;
    return foliage_kind_ready(family, kind) ? kind : 0;
}

int foliage_paint(int32_t x, int32_t z, int32_t radius, int tree, int bushes, int grass, uint32_t* seed)
{
    // A null or zero seed starts from the paint seed. The state is written back at the end, so
    // successive strokes differ.
    uint32_t s = seed && *seed ? *seed : FOLIAGE_PAINT_SEED;
    // The radius is at least one unit.
    int64_t r = radius < FX_ONE ? FX_ONE : radius;
    const foliage_scatter_params* p = foliage_params();
    int count = 0;
    foliage_inst* f = tree ? foliage_free_slot(foliage_trees(), FOLIAGE_MAX_TREES) : nullptr;
    if (f) {
        // At most one tree is placed per stroke, within ±r/2 of the centre on each axis; for
        // example r = 4 units allows ±2.
        int64_t lo = -r >> 1, hi = r >> 1;
        s = foliage_next(s);
        int32_t px = foliage_clamp32(x + lo + ((foliage_frac(s) * (hi - lo)) >> 16));
        s = foliage_next(s);
        int32_t pz = foliage_clamp32(z + lo + ((foliage_frac(s) * (hi - lo)) >> 16));
        int32_t h, n[3];
        // A painted tree only needs 2 units from other trees and ground from any brush. Obstacles,
        // slope and the scatter spacing are not checked.
        if (!foliage_tree_near(px, pz, 2 * FX_ONE) && foliage_ground_probe_all(px, pz, &h, n)) {
            s = foliage_next(s);
            int32_t scale = foliage_scale(s, 55705, 26214);   // 0.85 .. 1.25
            int kind = foliage_pick_kind(&s, p->biome);
            foliage_set(f, px, h - foliage_sink[0], pz, kind, (uint8_t)(FOLIAGE_USED | ((p->flags & 2) ? FOLIAGE_SOLID : 0)));
            s = foliage_next(s);
            f->yaw = foliage_yaw_of(s);
            f->scale = scale;
            f->trunk = foliage_trunk(scale);
            foliage_tree_refresh(f);
            count++;
        }
    }
    const int family[2] = {FOLIAGE_BUSH_FAMILY, FOLIAGE_GRASS_FAMILY};
    const int times[2] = {bushes, grass};
    const int32_t base[2] = {52429, 55705};   // 0.8, 0.85
    for (int k = 0; k < 2; k++)
        for (int i = 0; i < times[k]; i++) {
            foliage_inst* table = k == 0 ? foliage_bushes() : foliage_grass();
            f = foliage_free_slot(table, k == 0 ? FOLIAGE_MAX_BUSHES : FOLIAGE_MAX_GRASS);
            if (!f)
                continue;
            s = foliage_next(s);
            // Bushes and grass land anywhere in the ±r square, not a circle. Each failed probe
            // still uses up one of the requested count.
            int32_t px = foliage_clamp32(x + ((foliage_frac(s) * 2 * r) >> 16) - r);
            s = foliage_next(s);
            int32_t pz = foliage_clamp32(z + ((foliage_frac(s) * 2 * r) >> 16) - r);
            int32_t h, n[3];
            if (!foliage_ground_probe_all(px, pz, &h, n))
                continue;
            s = foliage_next(s);
            int kind = foliage_paint_kind(family[k], (int)(s & (k == 0 ? 15 : 7)));
            foliage_set(f, px, h - foliage_sink[family[k]], pz, kind,
                        k == 0 ? FOLIAGE_USED | FOLIAGE_BUSH : FOLIAGE_USED | FOLIAGE_GRASS);
            s = foliage_next(s);
            f->yaw = foliage_yaw_of(s);
            s = foliage_next(s);
            // With range 32768, bushes scale 0.8 to 1.3 and grass 0.85 to 1.35.
            f->scale = foliage_scale(s, base[k], 32768);
            if (k == 0)
                foliage_bush_refresh(f);
            else
                foliage_grass_refresh(f);
            count++;
        }
    if (seed)
        *seed = s;
    // The grid is rebuilt only when something was placed.
    if (count)
        foliage_build_grid();
    return count;
}

int foliage_erase(int32_t x, int32_t z, int32_t radius)
{
    // Doubles keep the squared distances from overflowing the way 16.16 products would.
    double r = radius / 65536.0, px = x / 65536.0, pz = z / 65536.0;
    foliage_inst* tables[3] = {foliage_trees(), foliage_bushes(), foliage_grass()};
    const int caps[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    int removed = 0;
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < caps[k]; i++) {
            foliage_inst* f = &tables[k][i];
            if (!(f->flags & FOLIAGE_USED))
                continue;
            double dx = f->x / 65536.0 - px, dz = f->z / 65536.0 - pz;
            if (dx * dx + dz * dz > r * r)
                continue;
            // Clearing the flags frees the slot for foliage_free_slot; the position and kind are
            // left as they were.
            f->flags = 0;
            f->reserved_a = 0;
            if (k == 0)
                f->trunk = 0;
            removed++;
        }
    if (removed)
        foliage_build_grid();
    return removed;
}

void foliage_resettle()
{
    const foliage_scatter_params* p = foliage_params();
    int32_t min_slope = p->min_slope > 0 ? p->min_slope : FOLIAGE_MIN_SLOPE;
    foliage_inst* tables[3] = {foliage_trees(), foliage_bushes(), foliage_grass()};
    const int caps[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < caps[k]; i++) {
            foliage_inst* f = &tables[k][i];
            if (!(f->flags & FOLIAGE_USED))
                continue;
            // A plant now inside an obstacle's clearance is dropped by clearing its used flag.
            if (!foliage_clear_of_obstacles(f->x, f->z, foliage_clearance[k])) {
                f->flags &= (uint8_t)~FOLIAGE_USED;
                continue;
            }
            int32_t h, n[3];
            // A plant with no ground beneath keeps its old height. Ground too steep for its family
            // drops it.
            if (foliage_ground_probe_all(f->x, f->z, &h, n)) {
                if (n[1] < min_slope - foliage_allowance[k]) {
                    f->flags &= (uint8_t)~FOLIAGE_USED;
                    continue;
                }
                f->y = h - foliage_sink[k];
            }
            if (k == 0)
                foliage_tree_refresh(f);
            else if (k == 1)
                foliage_bush_refresh(f);
            else
                foliage_grass_refresh(f);
        }
    // The grid is rebuilt once, covering plants moved or dropped above.
    foliage_build_grid();
}
