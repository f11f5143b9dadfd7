// foliage.cpp -- the foliage instance tables, scatter parameters and draw distances, the
// refresh of an instance from its kind, the 32 x 32 grid with trunk collision, and the FOLG
// block that carries the foliage in world and cache files.
#include "engine/render3d/foliage/foliage.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/math/numtext.h"
#include "engine/render3d/foliage/foliage_kind.h"
#include "engine/render3d/world/wbuf.h"
#include "platform/dos/dosfile.h"

// Keeps the three fixed plant tables, the scatter parameters and the four draw distances as
// file-level state, and builds from the tables a 32 x 32 grid over their ground.
// foliage_build_grid compacts each table, refreshes every used record from its kind, gives it a
// cell and sorts it by cell and kind. After that, each grid cell names one unbroken run in each
// table and a box around its plants. foliage_collide and the grid queries depend on that build and
// do nothing useful until foliage_built is set. The grid record's scales are 32 divided by the
// span, in 16.16, so an offset times its scale is a cell coordinate. foliage_write and
// foliage_read carry the parameters, distances and used records as a FOLG chunk, and a read always
// ends by rebuilding the grid.
struct foliage_grid_rec {
    int32_t min_x, min_z, max_x, max_z;
    int32_t cell_w, cell_d;
    int32_t scale_x, scale_z;
    foliage_cell cells[FOLIAGE_GRID_CELLS];
};
static foliage_grid_rec foliage_grid;

static foliage_inst foliage_tree_table[FOLIAGE_MAX_TREES];
static foliage_inst foliage_bush_table[FOLIAGE_MAX_BUSHES];
static foliage_inst foliage_grass_table[FOLIAGE_MAX_GRASS];
static foliage_scatter_params foliage_current;
// Set once defaults or a read chunk have filled foliage_current; foliage_init applies the defaults
// only while it is still 0.
static int foliage_params_set;
// Tree mesh, impostor, bush and grass distances in 16.16 world units; foliage_read replaces only
// the values it finds positive.
static foliage_distances foliage_dist = {55 * FX_ONE, 160 * FX_ONE, 45 * FX_ONE, 36 * FX_ONE};
// Cleared by foliage_clear and at the start of every grid build; foliage_collide returns 0 at once
// while it is 0.
static int foliage_built;

foliage_scatter_params* foliage_scatter_defaults(foliage_scatter_params* p)
{
    // A null pointer is handed back untouched.
    if (!p)
        return p;
    p->seed = 0xC0FFEE11u;
    p->trees = 140;
    p->bushes = 240;
    p->grass = 1200;
    // Negative admits every ground brush as placement ground.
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
    foliage_clear();
    // Tables and grid are wiped on every call, but parameters chosen or loaded earlier survive,
    // because defaults go in only the first time.
    if (!foliage_params_set) {
        foliage_scatter_defaults(&foliage_current);
        foliage_params_set = 1;
    }
    foliage_kinds_reset();
    foliage_yaw_build();
}

void foliage_clear()
{
    memset(foliage_tree_table, 0, sizeof foliage_tree_table);
    memset(foliage_bush_table, 0, sizeof foliage_bush_table);
    memset(foliage_grass_table, 0, sizeof foliage_grass_table);
    // The grid goes with the tables and foliage_built drops to 0, so collision does nothing until
    // the grid is rebuilt.
    memset(&foliage_grid, 0, sizeof foliage_grid);
    foliage_built = 0;
}

// Instances, parameters and distances stay; impostor textures and materials stay registered
// under their names, so a kind loaded again finds its impostor.
void foliage_free() { foliage_kinds_free(); }

foliage_scatter_params* foliage_params() { return &foliage_current; }
foliage_distances* foliage_distance_table() { return &foliage_dist; }
foliage_inst* foliage_trees() { return foliage_tree_table; }
foliage_inst* foliage_bushes() { return foliage_bush_table; }
foliage_inst* foliage_grass() { return foliage_grass_table; }
int foliage_grid_built() { return foliage_built; }

// Counts used records anywhere in the table, since holes may sit between them until the next
// compaction.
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

// 16.16 multiply through 64 bits, e.g. 2.0 x 1.5: 131072 * 98304 >> 16 = 196608.
static int32_t foliage_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

// Sector, scale, kind and the derived sizes; loads the kind when it was never tried.
static void foliage_refresh_family(foliage_inst* f, int family)
{
    static const int32_t margin[3] = {32768, 19660, 13107};     // 0.5, 0.3, 0.2
    static const int32_t fallback_r[3] = {170393, 91750, 52428}; // 2.6, 1.4, 0.8
    static const int32_t fallback_h[3] = {229376, 91750, 52428}; // 3.5, 1.4, 0.8
    // % keeps the sign, so a negative yaw is lifted into 0..359: -30 becomes 330.
    int yaw = f->yaw % 360;
    yaw += yaw < 0 ? 360 : 0;
    // Rounds to the nearest of 16 sectors of 22.5 degrees, and the & 15 folds the last half-sector
    // back to 0. Example: yaw 350 gives (5600 + 180) / 360 = 16, masked to 0; yaw 23 gives 548 /
    // 360 = 1.
    f->sector = (uint8_t)(((16 * yaw + 180) / 360) & 15);
    if (f->scale <= 0)
        f->scale = FX_ONE;
    // The unsigned compare rejects negative kinds and kinds past the family's count in one test;
    // both become kind 0.
    if ((uint32_t)(int32_t)f->kind >= (uint32_t)foliage_family_kinds(family))
        f->kind = 0;
    if (foliage_kind_ready(family, f->kind)) {
        const foliage_kind* kd = foliage_kind_get(family, f->kind);
        // The kind's scale times the instance scale gives draw_scale. Radius and height are the
        // kind's sizes scaled by it, and the family margin is added to the radius only.
        f->draw_scale = foliage_mul(kd->kind_scale, f->scale);
        f->radius = foliage_mul(kd->radius, f->draw_scale) + margin[family];
        f->height = foliage_mul(kd->height, f->draw_scale);
        return;
    }
    // No usable kind: sizes derived earlier are kept, and the family fallback fills only an
    // instance that has no positive draw_scale.
    if (f->draw_scale > 0)
        return;
    f->draw_scale = foliage_mul(13107, f->scale);   // 0.2
    f->radius = foliage_mul(fallback_r[family], f->scale);
    f->height = foliage_mul(fallback_h[family], f->scale);
}

void foliage_tree_refresh(foliage_inst* f) { foliage_refresh_family(f, FOLIAGE_TREE_FAMILY); }
void foliage_bush_refresh(foliage_inst* f) { foliage_refresh_family(f, FOLIAGE_BUSH_FAMILY); }
void foliage_grass_refresh(foliage_inst* f) { foliage_refresh_family(f, FOLIAGE_GRASS_FAMILY); }

static int foliage_axis_cell(int32_t v, int32_t mn, int32_t scale)
{
    // The offset from the grid minimum times 32/span is a 16.16 cell coordinate whose integer part
    // is the cell. Example: a span of 64 units gives scale 32768, and a point 10 units in gives
    // 327680, cell 5. Anything at or past 32.0 clamps to 31, and anything below the minimum clamps
    // to 0.
    int64_t p = (((int64_t)v - mn) * scale) >> 16;
    if (p > 0x1FFFFF)
        return 31;
    return p < 0 ? 0 : (int)(p >> 16);
}

int foliage_grid_column(int32_t x) { return foliage_axis_cell(x, foliage_grid.min_x, foliage_grid.scale_x); }
int foliage_grid_row(int32_t z) { return foliage_axis_cell(z, foliage_grid.min_z, foliage_grid.scale_z); }

const foliage_cell* foliage_grid_cell(int cell)
{
    return cell >= 0 && cell < FOLIAGE_GRID_CELLS ? &foliage_grid.cells[cell] : nullptr;
}

void foliage_grid_rect(int cell, int32_t* min_x, int32_t* min_z, int32_t* max_x, int32_t* max_z)
{
    // Bits above the low ten are ignored. cell_w and cell_d are the spans shifted right five bits,
    // so their truncation can leave the last column or row a little short of the grid's max.
    int col = cell & 31, row = (cell >> 5) & 31;
    *min_x = foliage_grid.min_x + col * foliage_grid.cell_w;
    *min_z = foliage_grid.min_z + row * foliage_grid.cell_d;
    *max_x = *min_x + foliage_grid.cell_w;
    *max_z = *min_z + foliage_grid.cell_d;
}

int foliage_cell_of(int32_t x, int32_t z)
{
    // Row-major index, row * 32 + column, always 0..1023 because both axes clamp.
    return foliage_axis_cell(z, foliage_grid.min_z, foliage_grid.scale_z) * 32 +
           foliage_axis_cell(x, foliage_grid.min_x, foliage_grid.scale_x);
}

// The cell fills the high 16 bits and the kind the low 16, so ordering by this key groups by cell
// and then by kind within a cell.
static uint32_t foliage_key(const foliage_inst* f) { return (uint32_t)f->cell * 65536u + (uint16_t)f->kind; }

// Used records moved down in order, refreshed and given their cells, then sorted stably by
// cell and kind.
static int foliage_compact(foliage_inst* t, int n, int family)
{
    // Each used record is refreshed and stamped with its cell before it moves down, so the sort
    // below sees current cells.
    int k = 0;
    for (int i = 0; i < n; i++) {
        if (!(t[i].flags & FOLIAGE_USED))
            continue;
        foliage_refresh_family(&t[i], family);
        t[i].cell = (uint16_t)foliage_cell_of(t[i].x, t[i].z);
        t[k++] = t[i];
    }
    // Slots past the last used record are zeroed, so they read as unused.
    if (k < n)
        memset(&t[k], 0, (size_t)(n - k) * sizeof *t);
    // Insertion sort on the key. The strict < leaves equal keys in their compacted order, so the
    // sort is stable.
    for (int i = 1; i < k; i++) {
        foliage_inst f = t[i];
        int j = i;
        while (j > 0 && foliage_key(&f) < foliage_key(&t[j - 1])) {
            t[j] = t[j - 1];
            j--;
        }
        t[j] = f;
    }
    return k;
}

static int32_t foliage_sat(int64_t v) { return (int32_t)(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); }

void foliage_cell_extend(foliage_cell* c, const foliage_inst* f)
{
    // An unsized plant gets a 2-unit radius, and a missing height takes the radius.
    int32_t r = f->radius > 0 ? f->radius : 2 * FX_ONE;
    int32_t h = f->height > 0 ? f->height : r;
    // Positions come from files; the box saturates rather than wrapping.
    int32_t b[6] = {foliage_sat((int64_t)f->x - r), foliage_sat((int64_t)f->y - FX_ONE / 2),
                    foliage_sat((int64_t)f->z - r), foliage_sat((int64_t)f->x + r),
                    foliage_sat((int64_t)f->y + h + FX_ONE / 2), foliage_sat((int64_t)f->z + r)};
    // The first plant sets the box outright; later plants only widen it.
    if (!c->box_valid) {
        memcpy(c->box, b, sizeof b);
        c->box_valid = 1;
        return;
    }
    for (int k = 0; k < 3; k++) {
        c->box[k] = b[k] < c->box[k] ? b[k] : c->box[k];
        c->box[k + 3] = b[k + 3] > c->box[k + 3] ? b[k + 3] : c->box[k + 3];
    }
}

void foliage_build_grid()
{
    memset(&foliage_grid, 0, sizeof foliage_grid);
    foliage_built = 0;
    int32_t mnx, mnz, mxx, mxz;
    // Starts from the extent of every ground brush (-1), then widens to the used plants, so plants
    // off the ground still fall inside the grid.
    foliage_ground_bounds(-1, &mnx, &mnz, &mxx, &mxz);
    foliage_inst* tables[3] = {foliage_tree_table, foliage_bush_table, foliage_grass_table};
    const int caps[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    for (int k = 0; k < 3; k++)
        for (int i = 0; i < caps[k]; i++) {
            const foliage_inst* f = &tables[k][i];
            if (!(f->flags & FOLIAGE_USED))
                continue;
            mnx = f->x < mnx ? f->x : mnx;
            mxx = f->x > mxx ? f->x : mxx;
            mnz = f->z < mnz ? f->z : mnz;
            mxz = f->z > mxz ? f->z : mxz;
        }
    // Two units of padding go on each side. An axis whose padded span is at most 0xFFFFF, just
    // under 16 units, instead gets ten units beyond its unpadded bounds, so it spans at least 20
    // units and each cell at least 0.625.
    int64_t lo[2] = {(int64_t)mnx - 2 * FX_ONE, (int64_t)mnz - 2 * FX_ONE};
    int64_t hi[2] = {(int64_t)mxx + 2 * FX_ONE, (int64_t)mxz + 2 * FX_ONE};
    const int32_t base_lo[2] = {mnx, mnz}, base_hi[2] = {mxx, mxz};
    for (int a = 0; a < 2; a++)
        if (hi[a] - lo[a] <= 0xFFFFF) {
            lo[a] = (int64_t)base_lo[a] - 10 * FX_ONE;
            hi[a] = (int64_t)base_hi[a] + 10 * FX_ONE;
        }
    auto clamp32 = [](int64_t v) { return (int32_t)(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    foliage_grid.min_x = clamp32(lo[0]);
    foliage_grid.min_z = clamp32(lo[1]);
    foliage_grid.max_x = clamp32(hi[0]);
    foliage_grid.max_z = clamp32(hi[1]);
    int32_t span_x = clamp32((int64_t)foliage_grid.max_x - foliage_grid.min_x);
    int32_t span_z = clamp32((int64_t)foliage_grid.max_z - foliage_grid.min_z);
    foliage_grid.cell_w = span_x >> 5;
    foliage_grid.cell_d = span_z >> 5;
    // 32 / span in 16.16: the factor foliage_axis_cell multiplies offsets by.
    foliage_grid.scale_x = fx_sdiv(32 * FX_ONE, span_x);
    foliage_grid.scale_z = fx_sdiv(32 * FX_ONE, span_z);
    for (int k = 0; k < 3; k++) {
        // Compaction must follow the bounds above because it stamps each record's cell from them.
        // k is also passed as the family.
        int n = foliage_compact(tables[k], caps[k], k);
        for (int i = 0; i < n; i++) {
            // The sorted tables make each cell's records contiguous, so the first index seen and a
            // running count describe them. The mask keeps the index inside the grid.
            foliage_cell* c = &foliage_grid.cells[tables[k][i].cell & (FOLIAGE_GRID_CELLS - 1)];
            uint16_t* first = k == 0 ? &c->first_tree : (k == 1 ? &c->first_bush : &c->first_grass);
            uint16_t* count = k == 0 ? &c->tree_count : (k == 1 ? &c->bush_count : &c->grass_count);
            if (*count == 0)
                *first = (uint16_t)i;
            (*count)++;
            foliage_cell_extend(c, &tables[k][i]);
        }
    }
    foliage_built = 1;
}

int foliage_collide(int32_t* x, int32_t* y, int32_t* z, int32_t radius)
{
    // Null pointers or an unbuilt grid leave the body where it is.
    if (!x || !y || !z || !foliage_built)
        return 0;
    // Only the cells within 2 units of the body on each axis are searched, so a trunk whose base
    // lies farther from the body than that in x or z is never tested.
    int c0 = foliage_axis_cell(foliage_sat((int64_t)*x - 2 * FX_ONE), foliage_grid.min_x, foliage_grid.scale_x);
    int c1 = foliage_axis_cell(foliage_sat((int64_t)*x + 2 * FX_ONE), foliage_grid.min_x, foliage_grid.scale_x);
    int r0 = foliage_axis_cell(foliage_sat((int64_t)*z - 2 * FX_ONE), foliage_grid.min_z, foliage_grid.scale_z);
    int r1 = foliage_axis_cell(foliage_sat((int64_t)*z + 2 * FX_ONE), foliage_grid.min_z, foliage_grid.scale_z);
    int pushed = 0;
    for (int r = r0; r <= r1; r++)
        for (int c = c0; c <= c1; c++) {
            const foliage_cell* cell = &foliage_grid.cells[r * 32 + c];
            if (!cell->box_valid || !cell->tree_count)
                continue;
            for (int i = cell->first_tree; i < cell->first_tree + cell->tree_count && i < FOLIAGE_MAX_TREES; i++) {
                const foliage_inst* t = &foliage_tree_table[i];
                if ((t->flags & (FOLIAGE_USED | FOLIAGE_SOLID)) != (FOLIAGE_USED | FOLIAGE_SOLID))
                    continue;
                // Vertical overlap: the body counts only while its y is at most 4.5 units above
                // the trunk's base and the base is at most about 1.8 units above the body.
                if ((int64_t)*y > (int64_t)t->y + 294912 || (int64_t)t->y > (int64_t)*y + 117964)
                    continue;
                // trunk is in 1/256 units, so times 256 gives 16.16. The reach j is the body
                // radius plus the trunk radius.
                int64_t j = (int64_t)radius + (int64_t)t->trunk * 256;
                int64_t dx = (int64_t)*x - t->x, dz = (int64_t)*z - t->z;
                // A cheap square rejection before the exact circle test.
                if (!(dx < j && -dx < j && dz < j && -dz < j))
                    continue;
                double fj = j / 65536.0, fx = dx / 65536.0, fz = dz / 65536.0;
                double d2 = fx * fx + fz * fz;
                if (!(fj * fj > d2))
                    continue;
                // Moves the body along the line from the trunk until it is exactly j away, with k
                // = (j - d) / d scaling the offset. Example: j = 1 unit and offset (0.5, 0) give d
                // = 0.5 and k = 1, so x moves out 0.5 and the distance becomes 1. A body at the
                // trunk's centre has no direction and goes j along +x.
                if (d2 > 0.000001) {
                    // The new position is truncated, not the push: a push towards zero from
                    // a positive position ends a unit lower than the truncated push gives.
                    double d = sqrt(d2), k = (fj - d) / d;
                    *x = num_double_to_int((*x / 65536.0 + k * fx) * 65536.0);
                    *z = num_double_to_int((*z / 65536.0 + k * fz) * 65536.0);
                } else {
                    *x += (int32_t)j;
                }
                // Each push changes *x and *z before the next trunk is tested, so later trunks see
                // the moved position. The cell range is not recomputed.
                pushed = 1;
            }
        }
    return pushed;
}

// Writes the fields in foliage_inst's order and widths, 40 bytes, the layout foliage_get_inst
// reads back.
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

// Mirrors foliage_put_inst field for field; signed fields come back through the signed readers.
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
    // With no used record, neither tag nor size is written.
    if (t + b + g == 0)
        return !w->failed;
    wbuf_put(w, "FOLG", 4);
    // The size word counts the payload only: the 60-byte header (version, 32 bytes of parameters,
    // 16 of distances, three counts and a padding word) plus 40 bytes per used record.
    wbuf_put_u32(w, (uint32_t)(FOLIAGE_HEADER_SIZE + FOLIAGE_INST_SIZE * (t + b + g)));
    // Version word; foliage_read refuses any other value.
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
    // The counts fit 16 bits, since the largest table holds 2560.
    wbuf_put_u16(w, (uint16_t)t);
    wbuf_put_u16(w, (uint16_t)b);
    wbuf_put_u16(w, (uint16_t)g);
    wbuf_put_u16(w, 0);
    const foliage_inst* tables[3] = {foliage_tree_table, foliage_bush_table, foliage_grass_table};
    const int sizes[3] = {FOLIAGE_MAX_TREES, FOLIAGE_MAX_BUSHES, FOLIAGE_MAX_GRASS};
    // Records go out table by table in slot order, unused slots skipped, so the counts above match
    // the records that follow.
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
    // These are the only refusals, and they come before any state changes: no data, less than a
    // header, or a version other than 1.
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
    // State is replaced only from here on: tables and grid are wiped, then the parameters are
    // taken whole.
    foliage_clear();
    foliage_current = p;
    foliage_params_set = 1;
    int32_t* dist[4] = {&foliage_dist.tree_mesh, &foliage_dist.impostor, &foliage_dist.bush,
                        &foliage_dist.grass};
    // Distances of zero or less keep the current values.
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
    // The rebuild compacts, refreshes from the kinds and resorts, so the cells, sectors and sizes
    // read from the file are recomputed.
    foliage_build_grid();
    // These are the header's counts, including records dropped past capacity or cut off at the
    // payload's end.
    console_print("FOLIAGE: Loaded %u trees, %u bushes, %u grass from chunk", (unsigned)counts[0],
                  (unsigned)counts[1], (unsigned)counts[2]);
    return 1;
}

// Tag, size word and the largest payload.
constexpr size_t FOLIAGE_FILE_MAX = 8 + FOLIAGE_PAYLOAD_MAX;

int foliage_save(const char* path)
{
    // The writer starts zeroed and is freed whether or not the write or the save succeeded; ok
    // needs both.
    wbuf_writer w = {};
    int ok = foliage_write(&w) && dos_save_file(path, w.data, w.size);
    wbuf_writer_free(&w);
    return ok;
}

int foliage_load(const char* path)
{
    size_t size = 0;
    // The load is capped at the largest chunk foliage_read could take.
    uint8_t* data = wbuf_load_file(path, FOLIAGE_FILE_MAX, &size);
    if (!data)
        return 0;
    wbuf_reader r;
    wbuf_reader_init(&r, data, size);
    uint8_t tag[4];
    // Eight bytes of tag and size word come before the payload passed to foliage_read. The size
    // must equal the bytes left exactly, so a file with trailing or missing bytes is refused.
    int ok = wbuf_bytes(&r, tag, 4) && memcmp(tag, "FOLG", 4) == 0;
    uint32_t payload = wbuf_u32(&r);
    ok = ok && !r.failed && payload == wbuf_left(&r) && foliage_read(data + 8, payload);
    free(data);
    return ok;
}
