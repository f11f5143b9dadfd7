// foliage_draw.cpp -- the placed foliage drawn for one camera: visible grid cells nearest first,
// trees as meshes near and as fading impostor billboards far, bushes and grass as meshes that
// shrink away at their own distances, everything hidden behind drawn depth skipped.
#include "engine/render3d/foliage/foliage_draw.h"

#include <cmath>

#include "engine/math/fixed.h"
#include "engine/render3d/effects/billboard.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/foliage/foliage_kind.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/vga.h"

// Draws the placed foliage for one camera in a single pass. foliage_draw first gathers, into
// foliage_cells, the grid cells within reach whose boxes survive a frustum test, then sorts them
// nearest first. It then walks each cell's runs of trees, bushes and grass. Each plant passes a
// distance, frustum and depth-buffer test before its kind's shared mesh is posed and drawn. Trees
// past the mesh distance become billboards, collected in foliage_billboards and drawn in one batch
// after every mesh. At most 512 cells are gathered and 256 billboards queued per call.
constexpr int FOLIAGE_DRAW_CELLS = 512;
constexpr int FOLIAGE_DRAW_BILLBOARDS = 256;
constexpr float FOLIAGE_NEAR = 0.15f;
constexpr int32_t FOLIAGE_IMPOSTOR_GROWTH = 71089;   // 1.0847: the impostor's leaves reach past the mesh box

struct foliage_draw_cell {
    uint16_t cell;
    float d2;
};

// The second table the merge sort writes through.
static foliage_draw_cell foliage_cells[FOLIAGE_DRAW_CELLS];
static foliage_draw_cell foliage_cells_merge[FOLIAGE_DRAW_CELLS];
static scene_sprite foliage_billboards[FOLIAGE_DRAW_BILLBOARDS];
// Indexed by tree-table slot; 1 means the tree is drawn as an impostor. The value persists between
// frames and drives the hysteresis in foliage_draw_trees.
static uint8_t foliage_impostor_state[FOLIAGE_MAX_TREES];
// Tallies of the last foliage_draw, read back through the two accessors at the end.
static int foliage_meshes_drawn;
static int foliage_impostors_queued;

struct foliage_frame {
    const engine_camera* camera;
    const render_target* target;
    int light_count;
    scene_light* lights;
    const clip_span_buffer* clip;
    float cx, cy, cz;          // camera position
    // Half-width and half-height of the view per unit of depth: the screen-centre offsets divided
    // by the focal length.
    float sx, sy;              // frustum slopes
    int width, height;         // screen
    // Billboards filled so far in this frame.
    int billboards;
};

static float foliage_f(int32_t v) { return v / 65536.0f; }
static int32_t foliage_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

// Smooth fade over a band: 0 at its start, -1 at its end.
static float foliage_fade(float d, float start, float end)
{
    // t runs 0..1 across the band. (2t - 3)t² is 0 at t = 0 and -1 at t = 1, so 1 + fade eases
    // from 1 down to 0. Example: t = 0.5 gives -0.5.
    float t = (d - start) / (end - start);
    return (2 * t - 3) * t * t;
}

static vec3 foliage_view(const foliage_frame* fr, int32_t x, int32_t y, int32_t z)
{
    vec4 p = {x, y, z, FX_ONE};
    return trimesh_mul_xyz(&fr->camera->view, &p);
}

// 1 when a sphere of radius r round the view-space point may reach the screen.
static int foliage_in_frustum(const foliage_frame* fr, const vec3* v, float r)
{
    float vx = foliage_f(v->x), vy = foliage_f(v->y), vz = foliage_f(v->z);
    if (vz + r < FOLIAGE_NEAR)
        return 0;
    // Depth is clamped to the near distance before the side tests, so a sphere straddling it is
    // judged at 0.15 units.
    float zc = vz > FOLIAGE_NEAR ? vz : FOLIAGE_NEAR;
    return fabsf(vx) <= zc * fr->sx + r && fabsf(vy) <= zc * fr->sy + r;
}

// 1 when the plant at view-space base v, radius r and height h lies wholly behind what the
// depth buffer already holds (larger stored values are nearer).
static int foliage_occluded(const foliage_frame* fr, const vec3* v, int32_t r, int32_t h)
{
    const uint16_t* depth = vga_depth_buffer();
    // Without a depth buffer, or with the plant within 2 units, or with its nearest point inside
    // 9830 (0.15 units), it is never counted hidden.
    if (!depth || v->z <= 2 * FX_ONE || (int64_t)v->z - r <= 9830)
        return 0;
    // The sphere's nearest depth z - r becomes 1/(z - r) in 16.16, shifted right five bits and
    // capped at 0xFFFF, as the value compared against the depth buffer. Example: z - r = 4 units
    // gives q = 16384 and d = 512.
    int32_t q = fx_sdiv(FX_ONE, v->z - r);
    int32_t d = q > 0x1FFFE0 ? 0xFFFF : q >> 5;
    if (d <= 2)
        return 0;
    const engine_camera* c = fr->camera;
    // Projection scale focal / z. The base projects to ya, the top to yb, and half the radius to
    // half, in pixels; the >> 17 drops the 16.16 fraction and halves.
    int32_t s = foliage_mul(fx_sdiv(FX_ONE, v->z), c->focal);
    int cx = (int)(((int64_t)foliage_mul(v->x, s) + c->centre_x) >> 16);
    int ya = (int)(((int64_t)c->centre_y - foliage_mul(v->y, s)) >> 16);
    int yb = (int)(((int64_t)c->centre_y - foliage_mul((int32_t)((int64_t)v->y + h), s)) >> 16);
    int top = ya < yb ? ya : yb, bottom = ya < yb ? yb : ya;
    int half = foliage_mul(r, s) >> 17;
    int w = fr->width < VGA_WIDTH ? fr->width : VGA_WIDTH;
    int ht = fr->height < VGA_BUFFER_HEIGHT ? fr->height : VGA_BUFFER_HEIGHT;
    // Any sample off the screen or the buffer leaves the plant visible.
    if (cx < 0 || cx >= w || top < 0 || bottom >= ht || cx - half < 0 || cx + half >= w)
        return 0;
    int middle = (top + bottom) / 2;
    const int points[5][2] = {{cx, top}, {cx, middle}, {cx, bottom}, {cx - half, middle}, {cx + half, middle}};
    // Five samples: top, middle and bottom of the centre column and both sides at mid height. A
    // stored value at or below d is as far or farther, so the plant shows there.
    for (const auto& p : points)
        if (depth[p[1] * VGA_WIDTH + p[0]] <= d)
            return 0;
    return 1;
}

// Frustum and depth tests shared by every plant; the plant's kind made ready to draw.
static foliage_kind* foliage_visible(const foliage_frame* fr, const foliage_inst* f, int family, float centre_lift)
{
    // Trees lift the tested centre by half their height; bushes and grass pass 0 and test at the
    // base.
    int32_t lifted = (int32_t)(f->y + (int64_t)f->height * centre_lift);
    vec3 v = foliage_view(fr, f->x, lifted, f->z);
    if (!foliage_in_frustum(fr, &v, foliage_f(f->radius)))
        return nullptr;
    // Bushes and grass test the frustum at the base itself: the view point is already there.
    if (lifted != f->y)
        v = foliage_view(fr, f->x, f->y, f->z);
    if (foliage_occluded(fr, &v, f->radius, f->height))
        return nullptr;
    foliage_kind* kd = foliage_kind_get(family, f->kind);
    // A kind not yet loaded is tried through foliage_kind_ready only after the visibility tests,
    // so hidden plants load nothing. A kind whose load was already attempted and is still not
    // loaded is skipped.
    if (!kd || (!kd->loaded && (kd->attempted || !foliage_kind_ready(family, f->kind))))
        return nullptr;
    return kd;
}

static void foliage_draw_mesh(const foliage_frame* fr, foliage_kind* kd, const foliage_inst* f, int32_t scale)
{
    // One mesh serves every plant of the kind. Its yaw matrix is rewritten only when the sector
    // differs from the last one drawn with it.
    if (f->sector != kd->last_sector) {
        kd->mesh.transform = *foliage_yaw_matrix(f->sector);
        kd->last_sector = f->sector;
    }
    kd->mesh.scale = scale;
    vec3 base = {f->x, f->y, f->z};
    trimesh_draw(&kd->mesh, fr->camera, fr->target, &base, fr->light_count, fr->lights, nullptr, fr->clip);
    foliage_meshes_drawn++;
}

static float foliage_dist2(const foliage_frame* fr, const foliage_inst* f)
{
    // Full 3D distance from the camera, unlike the horizontal gaps used for cells.
    float dx = foliage_f(f->x) - fr->cx, dy = foliage_f(f->y) - fr->cy, dz = foliage_f(f->z) - fr->cz;
    return dx * dx + dy * dy + dz * dz;
}

static void foliage_draw_trees(foliage_frame* fr, const foliage_cell* c, float far, float fade_start)
{
    const foliage_distances* dist = foliage_distance_table();
    float dt = foliage_f(dist->tree_mesh), hyst = 0.92f * dt;
    foliage_inst* trees = foliage_trees();
    for (int i = c->first_tree; i < c->first_tree + c->tree_count && i < FOLIAGE_MAX_TREES; i++) {
        foliage_inst* f = &trees[i];
        if (!(f->flags & FOLIAGE_USED))
            continue;
        float d2 = foliage_dist2(fr, f);
        if (d2 > far * far)
            continue;
        foliage_kind* kd = foliage_visible(fr, f, FOLIAGE_TREE_FAMILY, 0.5f);
        if (!kd)
            continue;
        // Hysteresis on the slot: past dt a tree turns impostor, within 0.92 dt it returns to a
        // mesh, and between the two it keeps last frame's choice. Example: dt = 55 units gives a
        // band from 50.6 to 55.
        if (d2 > dt * dt)
            foliage_impostor_state[i] = 1;
        else if (d2 <= hyst * hyst)
            foliage_impostor_state[i] = 0;
        if (!foliage_impostor_state[i]) {
            foliage_draw_mesh(fr, kd, f, f->draw_scale);
            continue;
        }
        // Impostor-state trees are left out entirely when the batch is full or the kind has no
        // impostor material.
        if (fr->billboards >= FOLIAGE_DRAW_BILLBOARDS || kd->impostor < 0)
            continue;
        int32_t k = FX_ONE;
        // Inside the fade band the billboard's factor k eases from 1 to 0, and billboards below 2%
        // are dropped.
        if (fade_start < far && d2 > fade_start * fade_start) {
            float d = sqrtf(d2);
            if (d >= far)
                continue;
            float fade = foliage_fade(d, fade_start, far);
            if (fade < -0.98f)
                continue;
            k = (int32_t)((1 + fade) * 65536.0f);
        }
        // The size is the fade factor times the growth. The billboard is centred half its height
        // above the base and is as wide as the kind's width at draw scale.
        int32_t m = foliage_mul(k, FOLIAGE_IMPOSTOR_GROWTH);
        int32_t h = foliage_mul(f->height, m);
        scene_sprite* b = &foliage_billboards[fr->billboards];
        b->position = {f->x, (int32_t)(f->y + (int64_t)h / 2), f->z, FX_ONE};
        b->width = foliage_mul(foliage_mul(kd->width, f->draw_scale), m);
        b->height = h;
        b->material = kd->impostor;
        fr->billboards++;
    }
}

// Bushes or grass of one cell: meshes that shrink to nothing over the last part of their range.
static void foliage_draw_small(const foliage_frame* fr, foliage_inst* table, int cap, int first, int count, int family,
                               float limit, float fade_start)
{
    for (int i = first; i < first + count && i < cap; i++) {
        foliage_inst* f = &table[i];
        if (!(f->flags & FOLIAGE_USED))
            continue;
        float d2 = foliage_dist2(fr, f);
        if (d2 > limit * limit)
            continue;
        foliage_kind* kd = foliage_visible(fr, f, family, 0.0f);
        if (!kd)
            continue;
        int32_t scale = f->draw_scale;
        // Same fade as the impostors, but the mesh itself shrinks.
        if (fade_start < limit && d2 > fade_start * fade_start) {
            float d = sqrtf(d2);
            if (d >= limit)
                continue;
            float fade = foliage_fade(d, fade_start, limit);
            if (fade < -0.98f)
                continue;
            // Fades within 0.1% of zero keep the exact draw scale.
            if (fade < -0.001f)
                scale = (int32_t)(f->draw_scale * (1 + fade));
        }
        foliage_draw_mesh(fr, kd, f, scale);
    }
}

// The cell's box against the view: 1 when it may be seen within the farthest distance.
static int foliage_cell_visible(const foliage_frame* fr, const foliage_cell* c, float dmax)
{
    float hx = (foliage_f(c->box[3]) - foliage_f(c->box[0])) / 2;
    float hy = (foliage_f(c->box[4]) - foliage_f(c->box[1])) / 2;
    float hz = (foliage_f(c->box[5]) - foliage_f(c->box[2])) / 2;
    // The sum of the half extents is never smaller than the box's half diagonal, so it serves as a
    // bounding radius.
    float j = hx + hy + hz;
    vec3 v = foliage_view(fr, (int32_t)(((int64_t)c->box[0] + c->box[3]) / 2),
                          (int32_t)(((int64_t)c->box[1] + c->box[4]) / 2),
                          (int32_t)(((int64_t)c->box[2] + c->box[5]) / 2));
    float vx = foliage_f(v.x), vy = foliage_f(v.y), vz = foliage_f(v.z);
    if (vz + j < FOLIAGE_NEAR || vz - j > dmax)
        return 0;
    float zc = vz > FOLIAGE_NEAR ? vz : FOLIAGE_NEAR;
    // The side tests widen that radius by 1 + slope/2, a looser test than foliage_in_frustum.
    return fabsf(vx) <= zc * fr->sx + j * (1 + fr->sx / 2) && fabsf(vy) <= zc * fr->sy + j * (1 + fr->sy / 2);
}

// Distance from p to the interval lo..hi along one axis; 0 inside it.
static float foliage_axis_gap(float p, float lo, float hi) { return p < lo ? lo - p : (p > hi ? p - hi : 0.0f); }

// Nearest first, cells at equal distances in the order gathered: a merge sort, bottom up,
// through a second table (the row-order list of a wide view runs to hundreds of cells).
static void foliage_sort_cells(int n)
{
    foliage_draw_cell* from = foliage_cells;
    foliage_draw_cell* to = foliage_cells_merge;
    // Runs of 1, 2, 4 ... are merged back and forth between the two tables. Ties take from the
    // left run, so equal distances keep their gathered order. Example: n = 5 takes passes with
    // runs 1, 2 and 4.
    for (int run = 1; run < n; run *= 2) {
        for (int lo = 0; lo < n; lo += 2 * run) {
            int mid = lo + run < n ? lo + run : n, hi = lo + 2 * run < n ? lo + 2 * run : n;
            int a = lo, b = mid, k = lo;
            while (a < mid && b < hi)
                to[k++] = from[b].d2 < from[a].d2 ? from[b++] : from[a++];
            while (a < mid)
                to[k++] = from[a++];
            while (b < hi)
                to[k++] = from[b++];
        }
        foliage_draw_cell* t = from;
        from = to;
        to = t;
    }
    // After an odd number of passes the result sits in the merge table and is copied back.
    if (from != foliage_cells)
        for (int i = 0; i < n; i++)
            foliage_cells[i] = from[i];
}

// The visible cells within reach, in row order, then sorted nearest first.
static int foliage_gather(const foliage_frame* fr, float far, float dmax, float db, float dg)
{
    // The searched square spans dmax either way of the camera, clamped to the grid by the column
    // and row lookups.
    int32_t reach = (int32_t)(dmax * 65536.0f);
    int32_t px = fr->camera->position.x, pz = fr->camera->position.z;
    auto sat = [](int64_t v) { return (int32_t)(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    int c0 = foliage_grid_column(sat((int64_t)px - reach)), c1 = foliage_grid_column(sat((int64_t)px + reach));
    int r0 = foliage_grid_row(sat((int64_t)pz - reach)), r1 = foliage_grid_row(sat((int64_t)pz + reach));
    int n = 0;
    for (int r = r0; r <= r1; r++)
        for (int col = c0; col <= c1; col++) {
            int index = r * 32 + col;
            const foliage_cell* c = foliage_grid_cell(index);
            if (!c->box_valid || (!c->tree_count && !c->bush_count && !c->grass_count))
                continue;
            int32_t x0, z0, x1, z1;
            foliage_grid_rect(index, &x0, &z0, &x1, &z1);
            float gx = foliage_axis_gap(fr->cx, foliage_f(x0), foliage_f(x1));
            float gz = foliage_axis_gap(fr->cz, foliage_f(z0), foliage_f(z1));
            // Horizontal distance squared from the camera to the cell's rectangle; 0 when the
            // camera stands inside it.
            float d2 = gx * gx + gz * gz;
            if (d2 > far * far)
                continue;
            // A cell without trees is kept only within the reach of what it holds: within db or dg
            // when it has bushes, within dg when it has grass alone.
            if (!c->tree_count && ((c->bush_count && d2 > db * db && d2 > dg * dg) || (!c->bush_count && d2 > dg * dg)))
                continue;
            // Once 512 cells are taken, later ones in row order are dropped.
            if (!foliage_cell_visible(fr, c, dmax) || n >= FOLIAGE_DRAW_CELLS)
                continue;
            foliage_cells[n++] = {(uint16_t)index, d2};
        }
    foliage_sort_cells(n);
    return n;
}

void foliage_draw(const engine_camera* camera, const render_target* target, int light_count, scene_light* lights,
                  const clip_span_buffer* clip)
{
    // Tallies are reset even when nothing is drawn.
    foliage_meshes_drawn = 0;
    foliage_impostors_queued = 0;
    if (!camera || !target)
        return;
    // The grid is built on first use if no build has run.
    if (!foliage_grid_built())
        foliage_build_grid();
    const foliage_distances* dist = foliage_distance_table();
    float dt = foliage_f(dist->tree_mesh), dmax = foliage_f(dist->impostor);
    float db = foliage_f(dist->bush), dg = foliage_f(dist->grass);
    // far is the larger of the tree-mesh and impostor distances, and fading starts at dt or 82% of
    // far, whichever is larger. Example: the defaults 55 and 160 give far 160 and a fade from
    // 131.2.
    float far = dt > dmax ? dt : dmax;
    float fade_start = dt > 0.82f * far ? dt : 0.82f * far;
    // A focal length of zero or less counts as 1.
    float focal = camera->focal > 0 ? foliage_f(camera->focal) : 1.0f;
    foliage_frame fr = {camera, target, light_count, lights, clip,
                        foliage_f(camera->position.x), foliage_f(camera->position.y), foliage_f(camera->position.z),
                        foliage_f(camera->centre_x) / focal, foliage_f(camera->centre_y) / focal,
                        vga_width(), vga_height(), 0};
    int cells = foliage_gather(&fr, far, dmax, db, dg);
    // Cull mode is set to 0 for all the foliage, and the caller's mode is restored after the
    // billboard batch.
    uint32_t cull = trimesh_get_cull_mode();
    trimesh_set_cull_mode(0);
    for (int i = 0; i < cells; i++) {
        const foliage_cell* c = foliage_grid_cell(foliage_cells[i].cell);
        float d2 = foliage_cells[i].d2;
        if (c->tree_count)
            foliage_draw_trees(&fr, c, far, fade_start);
        // Bushes and grass are first tested by their cell's horizontal distance, then each plant
        // by its own. Bushes fade from 75% of db, grass from 72% of dg.
        if (d2 <= db * db)
            foliage_draw_small(&fr, foliage_bushes(), FOLIAGE_MAX_BUSHES, c->first_bush, c->bush_count,
                               FOLIAGE_BUSH_FAMILY, db, 0.75f * db);
        if (d2 <= dg * dg)
            foliage_draw_small(&fr, foliage_grass(), FOLIAGE_MAX_GRASS, c->first_grass, c->grass_count,
                               FOLIAGE_GRASS_FAMILY, dg, 0.72f * dg);
    }
    foliage_impostors_queued = fr.billboards;
    // All queued impostors go out in one batch after every mesh of the frame.
    if (fr.billboards > 0)
        sprite3d_draw_batch(target->pixels, camera, fr.billboards, foliage_billboards, light_count, lights, clip);
    trimesh_set_cull_mode(cull);
}

// Meshes drawn by the most recent foliage_draw.
int foliage_draw_meshes() { return foliage_meshes_drawn; }

// The billboards of the last draw, valid in count; the next draw rewrites them.
const scene_sprite* foliage_draw_impostors(int* count)
{
    if (count)
        *count = foliage_impostors_queued;
    return foliage_billboards;
}
