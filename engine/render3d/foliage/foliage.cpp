// foliage.cpp -- the foliage instance tables, scatter parameters and draw distances, and the
// FOLG block that carries them in world and cache files.
#include "engine/render3d/foliage/foliage.h"

#include <cstring>

#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/wbuf.h"

static foliage_inst foliage_tree_table[FOLIAGE_MAX_TREES];
static foliage_inst foliage_bush_table[FOLIAGE_MAX_BUSHES];
static foliage_inst foliage_grass_table[FOLIAGE_MAX_GRASS];
static foliage_scatter_params foliage_current;
static int foliage_params_set;
static foliage_distances foliage_dist = {55 * FX_ONE, 160 * FX_ONE, 45 * FX_ONE, 36 * FX_ONE};
static int foliage_built;

foliage_scatter_params* foliage_scatter_defaults(foliage_scatter_params* p)
{
    if (!p)
        return p;
    p->seed = 0xC0FFEE11u;
    p->trees = 140;
    p->bushes = 240;
    p->grass = 1200;
    p->brush = -1;
    p->min_slope = 44564;          // 0.68
    p->min_height = -60 * FX_ONE;
    p->max_height = 100 * FX_ONE;
    p->spacing = 163840;           // 2.5
    p->flags = 3;
    p->biome = 0;
    return p;
}

void foliage_init()
{
    if (!foliage_params_set) {
        foliage_scatter_defaults(&foliage_current);
        foliage_params_set = 1;
    }
}

void foliage_clear()
{
    memset(foliage_tree_table, 0, sizeof foliage_tree_table);
    memset(foliage_bush_table, 0, sizeof foliage_bush_table);
    memset(foliage_grass_table, 0, sizeof foliage_grass_table);
    foliage_built = 0;
}

void foliage_free() { foliage_clear(); }

foliage_scatter_params* foliage_params() { return &foliage_current; }
foliage_distances* foliage_distance_table() { return &foliage_dist; }
foliage_inst* foliage_trees() { return foliage_tree_table; }
foliage_inst* foliage_bushes() { return foliage_bush_table; }
foliage_inst* foliage_grass() { return foliage_grass_table; }
int foliage_grid_built() { return foliage_built; }

static int foliage_used(const foliage_inst* t, int n)
{
    int c = 0;
    for (int i = 0; i < n; i++)
        c += (t[i].flags & FOLIAGE_USED) != 0;
    return c;
}

void foliage_counts(int* trees, int* bushes, int* grass)
{
    if (trees)
        *trees = foliage_used(foliage_tree_table, FOLIAGE_MAX_TREES);
    if (bushes)
        *bushes = foliage_used(foliage_bush_table, FOLIAGE_MAX_BUSHES);
    if (grass)
        *grass = foliage_used(foliage_grass_table, FOLIAGE_MAX_GRASS);
}

static int32_t foliage_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

void foliage_refresh(foliage_inst* f)
{
    int32_t radius = 183500, height = 340787, kinds = 55;   // trees 2.8, 5.2
    if (f->flags & FOLIAGE_GRASS) {
        radius = height = 52428;                             // 0.8
        kinds = 8;
    } else if (f->flags & FOLIAGE_BUSH) {
        radius = height = 91750;                             // 1.4
        kinds = 16;
    }
    if (f->kind < 0 || f->kind >= kinds)
        f->kind = 0;
    int32_t scale = f->scale > 0 ? f->scale : FX_ONE;
    f->draw_scale = scale;
    f->radius = foliage_mul(radius, scale);
    f->height = foliage_mul(height, scale);
    int yaw = ((f->yaw % 360) + 360) % 360;
    f->sector = (uint8_t)((yaw * 16 / 360) & 15);
}

static void foliage_compact(foliage_inst* t, int n)
{
    int k = 0;
    for (int i = 0; i < n; i++) {
        if (!(t[i].flags & FOLIAGE_USED))
            continue;
        foliage_refresh(&t[i]);
        t[k++] = t[i];
    }
    if (k < n)
        memset(&t[k], 0, (size_t)(n - k) * sizeof *t);
}

void foliage_build_grid()
{
    foliage_compact(foliage_tree_table, FOLIAGE_MAX_TREES);
    foliage_compact(foliage_bush_table, FOLIAGE_MAX_BUSHES);
    foliage_compact(foliage_grass_table, FOLIAGE_MAX_GRASS);
    foliage_built = 1;
}

static void foliage_put_inst(wbuf_writer* w, const foliage_inst* f)
{
    const int32_t a[3] = {f->x, f->y, f->z};
    for (int32_t v : a)
        wbuf_put_u32(w, (uint32_t)v);
    wbuf_put_u16(w, (uint16_t)f->kind);
    wbuf_put_u16(w, (uint16_t)f->yaw);
    const int32_t b[4] = {f->scale, f->draw_scale, f->radius, f->height};
    for (int32_t v : b)
        wbuf_put_u32(w, (uint32_t)v);
    wbuf_put_u8(w, f->flags);
    wbuf_put_u8(w, f->reserved_a);
    wbuf_put_u16(w, (uint16_t)f->trunk);
    wbuf_put_u16(w, f->cell);
    wbuf_put_u8(w, f->sector);
    wbuf_put_u8(w, f->reserved_b);
}

static void foliage_get_inst(wbuf_reader* r, foliage_inst* f)
{
    f->x = wbuf_i32(r);
    f->y = wbuf_i32(r);
    f->z = wbuf_i32(r);
    f->kind = wbuf_i16(r);
    f->yaw = wbuf_i16(r);
    f->scale = wbuf_i32(r);
    f->draw_scale = wbuf_i32(r);
    f->radius = wbuf_i32(r);
    f->height = wbuf_i32(r);
    f->flags = wbuf_u8(r);
    f->reserved_a = wbuf_u8(r);
    f->trunk = wbuf_i16(r);
    f->cell = wbuf_u16(r);
    f->sector = wbuf_u8(r);
    f->reserved_b = wbuf_u8(r);
}

int foliage_write(wbuf_writer* w)
{
    int t = 0, b = 0, g = 0;
    foliage_counts(&t, &b, &g);
    if (t + b + g == 0)
        return !w->failed;
    wbuf_put(w, "FOLG", 4);
    wbuf_put_u32(w, (uint32_t)(FOLIAGE_HEADER_SIZE + FOLIAGE_INST_SIZE * (t + b + g)));
    wbuf_put_u32(w, 1);
    const foliage_scatter_params* p = &foliage_current;
    wbuf_put_u32(w, p->seed);
    wbuf_put_u16(w, p->trees);
    wbuf_put_u16(w, p->bushes);
    wbuf_put_u16(w, p->grass);
    wbuf_put_u16(w, (uint16_t)p->brush);
    const int32_t v[4] = {p->min_slope, p->min_height, p->max_height, p->spacing};
    for (int32_t x : v)
        wbuf_put_u32(w, (uint32_t)x);
    wbuf_put_u16(w, p->flags);
    wbuf_put_u16(w, p->biome);
    const int32_t d[4] = {foliage_dist.tree_mesh, foliage_dist.impostor, foliage_dist.bush,
                          foliage_dist.grass};
    for (int32_t x : d)
        wbuf_put_u32(w, (uint32_t)x);
    wbuf_put_u16(w, (uint16_t)t);
    wbuf_put_u16(w, (uint16_t)b);
    wbuf_put_u16(w, (uint16_t)g);
    wbuf_put_u16(w, 0);
    const foliage_inst* tables[3] = {foliage_tree_table, foliage_bush_table, foliage_grass_table};
    const int sizes[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < sizes[k]; i++)
            if (tables[k][i].flags & FOLIAGE_USED)
                foliage_put_inst(w, &tables[k][i]);
    return !w->failed;
}

int foliage_read(const uint8_t* data, size_t size)
{
    wbuf_reader rd;
    wbuf_reader_init(&rd, data, size);
    if (!data || size < FOLIAGE_HEADER_SIZE || wbuf_u32(&rd) != 1)
        return 0;
    foliage_scatter_params p;
    p.seed = wbuf_u32(&rd);
    p.trees = wbuf_u16(&rd);
    p.bushes = wbuf_u16(&rd);
    p.grass = wbuf_u16(&rd);
    p.brush = wbuf_i16(&rd);
    p.min_slope = wbuf_i32(&rd);
    p.min_height = wbuf_i32(&rd);
    p.max_height = wbuf_i32(&rd);
    p.spacing = wbuf_i32(&rd);
    p.flags = wbuf_u16(&rd);
    p.biome = wbuf_u16(&rd);
    int32_t d[4];
    for (int32_t& x : d)
        x = wbuf_i32(&rd);
    uint16_t counts[3];
    for (uint16_t& c : counts)
        c = wbuf_u16(&rd);
    wbuf_u16(&rd);
    foliage_clear();
    foliage_current = p;
    foliage_params_set = 1;
    int32_t* dist[4] = {&foliage_dist.tree_mesh, &foliage_dist.impostor, &foliage_dist.bush,
                        &foliage_dist.grass};
    for (int k = 0; k < 4; k++)
        if (d[k] > 0)
            *dist[k] = d[k];
    foliage_inst* tables[3] = {foliage_tree_table, foliage_bush_table, foliage_grass_table};
    const int caps[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    for (int k = 0; k < 3; k++) {
        // Records beyond a table's capacity are read past; a family stops at the payload end.
        for (int i = 0; i < counts[k] && wbuf_left(&rd) >= FOLIAGE_INST_SIZE; i++) {
            foliage_inst f;
            foliage_get_inst(&rd, &f);
            if (i < caps[k])
                tables[k][i] = f;
        }
    }
    foliage_build_grid();
    console_print("FOLIAGE: Loaded %u trees, %u bushes, %u grass from chunk", (unsigned)counts[0],
                  (unsigned)counts[1], (unsigned)counts[2]);
    return 1;
}
