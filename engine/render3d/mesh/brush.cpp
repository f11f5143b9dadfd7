// brush.cpp -- the brush builder: each brush type cut into quads and triangles in its own
// frame, subdivided by the level's step, then placed by the brush matrix and centre.
#include "engine/render3d/mesh/brush.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets/assetio.h"
#include "engine/assets/blend.h"
#include "engine/assets/texture.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/world/compiled.h"

// State shared by the per-face helpers of one brush: the output world with its vertex and triangle
// capacity counters, plus the brush rotation and centre that world_add_vertex applies to every
// own-frame corner.
struct brush_ctx {
    world_compiled* world;
    uint32_t* vcap;
    uint32_t* tcap;
    mat4 m;
    vec4 centre;
};

static int32_t brush_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

// Ceiling division for positive a with positive d; zero or negative a gives 0, which callers read
// as no subdivision. Example: a = 9, d = 4 gives (9 + 3) / 4 = 3.
static int32_t brush_ceil_div(int32_t a, int32_t d)
{
    if (a <= 0)
        return 0;
    return (int32_t)(((int64_t)a + d - 1) / d);
}

// Appends one vertex at vertex_count with no capacity check, so the caller must grow the arrays
// first. UV set 1 gets (su, sv) and every other set gets (u, v). The normal is left unset, the
// cache cleared and sun light marked -1. Returns the new index.
uint32_t world_append_vertex(world_compiled* w, const vec4* p, int32_t u, int32_t v, int32_t su, int32_t sv)
{
    uint32_t i = w->vertex_count++;
    w->positions[i] = *p;
    for (int s = 0; s < WORLD_UV_SETS; s++)
        w->uv[s][i] = s == 1 ? vec2{su, sv} : vec2{u, v};
    w->normal_set[i] = 0;
    w->vertex_normals[i] = {0, 0, 0};
    world_vertex_cache_clear(&w->vertex_cache[i]);
    w->vertex_sun_light[i] = -1;
    return i;
}

// Emits one quad as two triangles fanned from corner 0 (0-1-2 and 0-2-3), so corners must go round
// the face in order. Each corner gets its own vertex from world_add_vertex, which receives the
// brush matrix and centre; vertices are not shared with neighbouring quads.
void brush_quad(world_compiled* w, uint32_t* vcap, uint32_t* tcap, const mat4* m, const vec4* centre,
                const vec4 c[4], const vec2 uv[4], int16_t mat)
{
    uint32_t i[4];
    for (int k = 0; k < 4; k++)
        i[k] = world_add_vertex(w, vcap, m, centre, c[k].x, c[k].y, c[k].z, uv[k].x, uv[k].y);
    world_add_triangle(w, tcap, i[0], i[1], i[2], mat);
    world_add_triangle(w, tcap, i[0], i[2], i[3], mat);
}

// Single-triangle counterpart of brush_quad: three fresh vertices and one triangle in the given
// corner order.
void brush_tri(world_compiled* w, uint32_t* vcap, uint32_t* tcap, const mat4* m, const vec4* centre,
               const vec4 c[3], const vec2 uv[3], int16_t mat)
{
    uint32_t i[3];
    for (int k = 0; k < 3; k++)
        i[k] = world_add_vertex(w, vcap, m, centre, c[k].x, c[k].y, c[k].z, uv[k].x, uv[k].y);
    world_add_triangle(w, tcap, i[0], i[1], i[2], mat);
}

// Chebyshev length of an edge: the largest of the three axis differences. It only drives
// subdivision counts, so it need not be the true distance.
static int32_t brush_edge(const vec4* a, const vec4* b)
{
    int32_t dx = abs(b->x - a->x), dy = abs(b->y - a->y), dz = abs(b->z - a->z);
    int32_t m = dx > dy ? dx : dy;
    return m > dz ? m : dz;
}

// Weights (1-s)(1-t), (1-s)t, st and s(1-t) for corners 0..3. The result is a point: its w
// stays 1.0, where truncated weights would not always sum to exactly one.
void quad_bilerp(const vec4 c[4], const vec2 uv[4], int32_t t, int32_t s, vec4* out, int32_t* u, int32_t* v)
{
    // t moves from corner 0 toward corner 1 and s from corner 0 toward corner 3. Example: t = s =
    // 0.5 gives each weight 0x4000 (a quarter), so the result is the average of the four corners.
    int32_t wts[4] = {brush_mul(FX_ONE - t, FX_ONE - s), brush_mul(t, FX_ONE - s), brush_mul(t, s),
                      brush_mul(FX_ONE - t, s)};
    *out = {0, 0, 0, FX_ONE};
    *u = 0;
    *v = 0;
    for (int k = 0; k < 4; k++) {
        out->x += brush_mul(c[k].x, wts[k]);
        out->y += brush_mul(c[k].y, wts[k]);
        out->z += brush_mul(c[k].z, wts[k]);
        *u += brush_mul(uv[k].x, wts[k]);
        *v += brush_mul(uv[k].y, wts[k]);
    }
}

// Splits a quad into g cells along edge 0-1 and n along edge 0-3, each ceil(edge / step) and
// capped at 16. So at most 256 cells and 512 triangles come from one face. Example: a 10.0 edge
// with step 4.0 gives 3 cells. A step of zero or less leaves both counts 0 and emits the quad
// whole.
void brush_quad_subdiv(world_compiled* w, uint32_t* vcap, uint32_t* tcap, const mat4* m, const vec4* centre,
                       const vec4 c[4], const vec2 uv[4], int16_t mat, int32_t step)
{
    int32_t g = step > 0 ? brush_ceil_div(brush_edge(&c[0], &c[1]), step) : 0;
    int32_t n = step > 0 ? brush_ceil_div(brush_edge(&c[0], &c[3]), step) : 0;
    g = g > 16 ? 16 : g;
    n = n > 16 ? 16 : n;
    if (g <= 1 && n <= 1) {
        brush_quad(w, vcap, tcap, m, centre, c, uv, mat);
        return;
    }
    // Once either axis needs splitting, a zero or one count on the other axis becomes a single
    // row, so a long thin face is cut only along its length.
    g = g < 1 ? 1 : g;
    n = n < 1 ? 1 : n;
    for (int j = 0; j < n; j++)
        for (int i = 0; i < g; i++) {
            // Cell bounds are computed from the index instead of being summed, so rounding does
            // not drift and the last bound is exactly FX_ONE. Example: g = 3 gives 0, 21845,
            // 43690, 65536.
            int32_t a0 = (int32_t)((int64_t)i * FX_ONE / g), a1 = (int32_t)((int64_t)(i + 1) * FX_ONE / g);
            int32_t b0 = (int32_t)((int64_t)j * FX_ONE / n), b1 = (int32_t)((int64_t)(j + 1) * FX_ONE / n);
            const int32_t at[4][2] = {{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}};
            vec4 q[4];
            vec2 quv[4];
            for (int k = 0; k < 4; k++)
                quad_bilerp(c, uv, at[k][0], at[k][1], &q[k], &quv[k].x, &quv[k].y);
            // Every cell emits its own four vertices; cells that touch have duplicate vertices at
            // the same positions.
            brush_quad(w, vcap, tcap, m, centre, q, quv, mat);
        }
}

// Point of a triangular lattice with n steps per edge at step (a, b). The corner weights for 0, 1
// and 2 come from fx_sdiv of n - a - b, a and b, each scaled by FX_ONE, against n. UVs are
// interpolated with the same weights, and w is forced to 1.0.
static void brush_lattice(const vec4 p[3], const vec2 uv[3], int n, int a, int b, vec4* out, vec2* ouv)
{
    int32_t nn = n * FX_ONE;
    int32_t w0 = fx_sdiv((n - a - b) * FX_ONE, nn), w1 = fx_sdiv(a * FX_ONE, nn), w2 = fx_sdiv(b * FX_ONE, nn);
    out->x = brush_mul(p[0].x, w0) + brush_mul(p[1].x, w1) + brush_mul(p[2].x, w2);
    out->y = brush_mul(p[0].y, w0) + brush_mul(p[1].y, w1) + brush_mul(p[2].y, w2);
    out->z = brush_mul(p[0].z, w0) + brush_mul(p[1].z, w1) + brush_mul(p[2].z, w2);
    out->w = FX_ONE;
    ouv->x = brush_mul(uv[0].x, w0) + brush_mul(uv[1].x, w1) + brush_mul(uv[2].x, w2);
    ouv->y = brush_mul(uv[0].y, w0) + brush_mul(uv[1].y, w1) + brush_mul(uv[2].y, w2);
}

// Subdivides a triangle into n rows, with n taken from its longest edge over the step and capped
// at 16. Row j holds n - j upright triangles and n - j - 1 inverted ones, giving n squared in all.
// Example: n = 3 gives 5 + 3 + 1 = 9. A step of zero or less, or n of one, emits the triangle
// whole.
void brush_tri_subdiv(world_compiled* w, uint32_t* vcap, uint32_t* tcap, const mat4* m, const vec4* centre,
                      const vec4 c[3], const vec2 uv[3], int16_t mat, int32_t step)
{
    int32_t l = brush_edge(&c[0], &c[1]);
    int32_t e = brush_edge(&c[1], &c[2]);
    l = e > l ? e : l;
    e = brush_edge(&c[0], &c[2]);
    l = e > l ? e : l;
    int n = step > 0 ? brush_ceil_div(l, step) : 0;
    n = n > 16 ? 16 : n;
    if (n <= 1) {
        brush_tri(w, vcap, tcap, m, centre, c, uv, mat);
        return;
    }
    for (int j = 0; j < n; j++)
        for (int i = 0; i <= n - j - 1; i++) {
            vec4 q[3];
            vec2 quv[3];
            brush_lattice(c, uv, n, i, j, &q[0], &quv[0]);
            brush_lattice(c, uv, n, i + 1, j, &q[1], &quv[1]);
            brush_lattice(c, uv, n, i, j + 1, &q[2], &quv[2]);
            brush_tri(w, vcap, tcap, m, centre, q, quv, mat);
            // The inverted triangle fills the gap between two upright ones, so the last upright
            // triangle of each row has none.
            if (i < n - j - 1) {
                brush_lattice(c, uv, n, i + 1, j, &q[0], &quv[0]);
                brush_lattice(c, uv, n, i + 1, j + 1, &q[1], &quv[1]);
                brush_lattice(c, uv, n, i, j + 1, &q[2], &quv[2]);
                brush_tri(w, vcap, tcap, m, centre, q, quv, mat);
            }
        }
}

// Texture pair of an own-frame point along two axes (0 x, 1 y, 2 z), scaled by s.
static vec2 brush_uv(const vec4* p, int a, int b, int32_t s)
{
    // Packing the components into an array lets a and b pick any two of x, y and z.
    const int32_t v[3] = {p->x, p->y, p->z};
    return {brush_mul(v[a], s), brush_mul(v[b], s)};
}

// Sign factors of ±1 pick one corner of the box with half-extents h, so the product is a whole
// multiple of a fixed value and needs no fixed multiply.
static vec4 brush_corner(const int32_t h[3], int sx, int sy, int sz)
{
    return {sx * h[0], sy * h[1], sz * h[2], FX_ONE};
}

// Builds one four-cornered face from a row of sign triples. Its UVs are projected onto own-frame
// axes a and b and scaled by s, then it is handed to the quad subdivider with the level's step.
static void brush_face(brush_ctx* c, const int32_t h[3], const int signs[4][3], int a, int b, int32_t s,
                       int16_t mat, int32_t step)
{
    vec4 p[4];
    vec2 uv[4];
    for (int k = 0; k < 4; k++) {
        p[k] = brush_corner(h, signs[k][0], signs[k][1], signs[k][2]);
        uv[k] = brush_uv(&p[k], a, b, s);
    }
    brush_quad_subdiv(c->world, c->vcap, c->tcap, &c->m, &c->centre, p, uv, mat, step);
}

// Three-cornered counterpart of brush_face, used for the wedge ends and sent through the triangle
// subdivider.
static void brush_side(brush_ctx* c, const int32_t h[3], const int signs[3][3], int a, int b, int32_t s,
                       int16_t mat, int32_t step)
{
    vec4 p[3];
    vec2 uv[3];
    for (int k = 0; k < 3; k++) {
        p[k] = brush_corner(h, signs[k][0], signs[k][1], signs[k][2]);
        uv[k] = brush_uv(&p[k], a, b, s);
    }
    brush_tri_subdiv(c->world, c->vcap, c->tcap, &c->m, &c->centre, p, uv, mat, step);
}

// Faces in table order are -z, +z, -x, +x, -y, +y, and face f takes materials[f]. The z faces map
// texture on x/y, the x faces on z/y and the y faces on x/z.
static void brush_box(brush_ctx* c, const world_brush* b, const int32_t h[3], int32_t s, int32_t step)
{
    static const int faces[6][4][3] = {
        {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
        {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},
        {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    };
    static const int axes[6][2] = {{0, 1}, {0, 1}, {2, 1}, {2, 1}, {0, 2}, {0, 2}};
    for (int f = 0; f < 6; f++)
        brush_face(c, h, faces[f], axes[f][0], axes[f][1], s, b->materials[f], step);
}

// The slope runs from the top-back edge (y +1, z -1) down to the bottom-front edge (y -1, z +1).
// The ends at x = ±1 are triangles. Materials: slope 0, bottom 1, back 2, left 3, right 4; slot 5
// is not read.
static void brush_wedge(brush_ctx* c, const world_brush* b, const int32_t h[3], int32_t s, int32_t step)
{
    static const int bottom[4][3] = {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}};
    static const int back[4][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}};
    static const int slope[4][3] = {{-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, -1}};
    static const int left[3][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, -1}};
    static const int right[3][3] = {{1, -1, -1}, {1, 1, -1}, {1, -1, 1}};
    brush_face(c, h, bottom, 0, 2, s, b->materials[1], step);
    brush_face(c, h, back, 0, 1, s, b->materials[2], step);
    brush_face(c, h, slope, 0, 2, s, b->materials[0], step);
    brush_side(c, h, left, 2, 1, s, b->materials[3], step);
    brush_side(c, h, right, 2, 1, s, b->materials[4], step);
}

// The ring keeps at most six points; more sides keep their spacing, so such a ring spans only
// part of the turn and is closed by its last side.
static void brush_cylinder(brush_ctx* c, const world_brush* b, const int32_t h[3], int32_t s, int32_t step)
{
    // Fewer than five sides are raised to five. Example: eight sides keep a 45° spacing but only
    // six points, so the ring spans 225° starting from the -z point, since the angle begins at
    // -π/2.
    int sides = b->sides < 5 ? 5 : b->sides;
    int ring_n = sides > 6 ? 6 : sides;
    vec4 ring[6];
    for (int k = 0; k < ring_n; k++) {
        long double a = (long double)k * 2.0L * 3.14159265358979323846L / sides - 3.14159265358979323846L / 2;
        ring[k] = {(int32_t)((long double)h[0] * cosl(a)), 0, (int32_t)((long double)h[0] * sinl(a)), FX_ONE};
    }
    // One wall per ring edge, with k % ring_n wrapping the last wall back to ring[0]. The u of a
    // wall runs from its index to the next index, scaled by s, and v follows the height.
    for (int k = 1; k <= ring_n; k++) {
        vec4 p[4] = {ring[k - 1], ring[k - 1], ring[k % ring_n], ring[k % ring_n]};
        p[0].y = -h[1];
        p[1].y = h[1];
        p[2].y = h[1];
        p[3].y = -h[1];
        vec2 uv[4] = {{brush_mul((k - 1) * FX_ONE, s), brush_mul(-h[1], s)},
                      {brush_mul((k - 1) * FX_ONE, s), brush_mul(h[1], s)},
                      {brush_mul(k * FX_ONE, s), brush_mul(h[1], s)},
                      {brush_mul(k * FX_ONE, s), brush_mul(-h[1], s)}};
        brush_quad_subdiv(c->world, c->vcap, c->tcap, &c->m, &c->centre, p, uv, b->materials[0], step);
    }
    // Each cap is a fan from ring[0] with ring_n - 2 triangles. The top cap swaps the order of k
    // and k + 1, so the two caps wind opposite ways. Both caps use materials[1] with x/z-projected
    // UVs.
    for (int k = 1; k <= ring_n - 2; k++) {
        for (int top = 0; top < 2; top++) {
            vec4 p[3] = {ring[0], top ? ring[k + 1] : ring[k], top ? ring[k] : ring[k + 1]};
            vec2 uv[3];
            for (int q = 0; q < 3; q++) {
                p[q].y = top ? h[1] : -h[1];
                uv[q] = brush_uv(&p[q], 0, 2, s);
            }
            brush_tri_subdiv(c->world, c->vcap, c->tcap, &c->m, &c->centre, p, uv, b->materials[1], step);
        }
    }
}

static int32_t brush_ceil16(int64_t v)   // ceil of a 16.16 value as a whole number
{
    return (int32_t)((v + FX_ONE - 1) >> 16);
}

// Flat terrain quad in the own x/z plane. With a usable heightmap, its half-extents come from the
// map size at 4096 per texel, so each texel spans 1/8 unit. The height scale becomes a fixed
// amplitude, and the vertices are displaced by the map.
static void brush_terrain(brush_ctx* c, const world_brush* b, int32_t s, int level)
{
    int32_t hx = b->half[0], hz = b->half[2];
    const tex_slot* hm = b->terrain >= 0 ? tex_pool_slot(TEX_TERRAIN_HEIGHT, b->terrain) : nullptr;
    int32_t amp = 0;
    const tex_slot* blend = nullptr;
    int blend_slot = -1;
    if (hm && hm->pixels && hm->width > 0 && hm->height > 0) {
        hx = hm->width * 4096;
        hz = hm->height * 4096;
        amp = b->height_scale * FX_ONE;
        // Looks for a BLEND.RAW slot in the heightmap's folder; the !blend test stops at the first
        // match.
        for (int i = 0; i < TEX_POOL_SLOTS && !blend; i++) {
            const tex_slot* t = tex_pool_slot(TEX_TERRAIN_BLEND, i);
            if (t && t->pixels && t->name && asset_name_equal(t->name, "BLEND.RAW") && t->folder && hm->folder &&
                asset_name_equal(t->folder, hm->folder)) {
                blend = t;
                blend_slot = i;
            }
        }
        console_print("heightmap assign: hmid=%d w=%u pix=%p amp=%d", (int)b->terrain, (unsigned)hm->width,
                      (void*)hm->pixels, (int)amp);
    } else {
        // A missing or empty heightmap is dropped here, so every later hm && amp test treats the
        // terrain as flat.
        hm = nullptr;
    }
    // Unlike other brushes, the corners are placed in world space here, because terrain vertices
    // go through world_append_vertex, which does not transform. Texture coordinates start at the
    // -x/-z corner and run to 2h·s.
    vec4 own[4] = {{-hx, 0, -hz, FX_ONE}, {hx, 0, -hz, FX_ONE}, {hx, 0, hz, FX_ONE}, {-hx, 0, hz, FX_ONE}};
    vec4 corner[4];
    vec2 tuv[4];
    for (int k = 0; k < 4; k++) {
        mat4_mul_vec4(&c->m, &own[k], &corner[k]);
        corner[k].x += c->centre.x;
        corner[k].y += c->centre.y;
        corner[k].z += c->centre.z;
        corner[k].w = FX_ONE;
        tuv[k] = {brush_mul(own[k].x + hx, s), brush_mul(own[k].z + hz, s)};
    }
    // The plane's normal from the whole edges: edges cut to 1/256 first would tip nearly
    // tied components the other way. Differences of two 32-bit values and their products
    // need more than 64 bits.
    int64_t e1[3] = {(int64_t)corner[1].x - corner[0].x, (int64_t)corner[1].y - corner[0].y,
                     (int64_t)corner[1].z - corner[0].z};
    int64_t e3[3] = {(int64_t)corner[3].x - corner[0].x, (int64_t)corner[3].y - corner[0].y,
                     (int64_t)corner[3].z - corner[0].z};
    __int128 n[3] = {(__int128)e1[1] * e3[2] - (__int128)e1[2] * e3[1],
                     (__int128)e1[2] * e3[0] - (__int128)e1[0] * e3[2],
                     (__int128)e1[0] * e3[1] - (__int128)e1[1] * e3[0]};
    __int128 ax = n[0] < 0 ? -n[0] : n[0], ay = n[1] < 0 ? -n[1] : n[1], az = n[2] < 0 ? -n[2] : n[2];
    // Dominant normal axis; ties go to x, then y. The planar UVs at the vertex step drop this
    // axis.
    int axis = (ax >= ay && ax >= az) ? 0 : (ay >= az ? 1 : 2);
    int32_t l1 = vec4_dist(&corner[0], &corner[1]), l3 = vec4_dist(&corner[0], &corner[3]);
    int nx, nz;
    // Displaced terrain gets ceil(4 × length) cells per edge, clamped to 1..128. Level 1 halves
    // that count and level 2 quarters it, both rounding up. Example: a 10.0 edge gives 40, then 20
    // at level 1 and 10 at level 2.
    if (hm && amp != 0) {
        nx = brush_ceil16((int64_t)l1 * 4);
        nz = brush_ceil16((int64_t)l3 * 4);
        nx = nx < 1 ? 1 : (nx > 128 ? 128 : nx);
        nz = nz < 1 ? 1 : (nz > 128 ? 128 : nz);
        if (level == 1) {
            nx = (nx + 1) >> 1;
            nz = (nz + 1) >> 1;
        } else if (level == 2) {
            nx = (nx + 3) >> 2;
            nz = (nz + 3) >> 2;
        }
    } else if (level == 2) {
        nx = nz = 1;
    } else {
        nx = brush_ceil16(l1 / 8);
        nz = brush_ceil16(l3 / 8);
        nx = nx < 1 ? 1 : (nx > 4 ? 4 : nx);
        nz = nz < 1 ? 1 : (nz > 4 ? 4 : nz);
        if (level == 1) {
            nx = (nx + 1) >> 1;
            nz = (nz + 1) >> 1;
        }
    }
    int16_t mat = b->materials[0];
    if (blend && blend->width > 0 && blend->height > 0) {
        int16_t layers[8];
        // The eight blend layers are the six face materials followed by the two extra ones.
        memcpy(layers, b->materials, 6 * sizeof(int16_t));
        memcpy(layers + 6, b->materials_extra, 2 * sizeof(int16_t));
        int r = terrain_blend_register(layers, terrain_blend_map_id(blend_slot), blend->width, blend->height,
                                       (int16_t)blend_slot);
        if (r >= 0)
            mat = (int16_t)r;   // already 10000 + the record index
    }
    // Per-cell fraction of each edge. Cells are visited in 4×4 tiles, and every cell still emits
    // four vertices of its own.
    int32_t fx = fx_sdiv(FX_ONE, nx * FX_ONE), fz = fx_sdiv(FX_ONE, nz * FX_ONE);
    for (int bj = 0; bj < nz; bj += 4)
        for (int bi = 0; bi < nx; bi += 4)
            for (int j = bj; j < bj + 4 && j < nz; j++)
                for (int i = bi; i < bi + 4 && i < nx; i++) {
                    static const int offs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                    uint32_t idx[4];
                    for (int k = 0; k < 4; k++) {
                        int32_t tx = (i + offs[k][0]) * fx, tz = (j + offs[k][1]) * fz;
                        vec4 p;
                        vec2 uv;
                        quad_bilerp(corner, tuv, tx, tz, &p, &uv.x, &uv.y);
                        // UV set 0 takes the point projected onto the two axes other than the
                        // dominant one.
                        vec2 plane = axis == 0 ? vec2{p.z, p.y} : (axis == 1 ? vec2{p.x, p.z} : vec2{p.x, p.y});
                        if (hm && amp != 0) {
                            // With s at FX_ONE, the full width 2·hx is width·8192, so shifting by
                            // 13 gives the texel column. Example: the +x edge lands on width and
                            // is clamped to width - 1.
                            int32_t tu = uv.x >> 13, tv = uv.y >> 13;
                            tu = tu < 0 ? 0 : (tu >= hm->width ? hm->width - 1 : tu);
                            tv = tv < 0 ? 0 : (tv >= hm->height ? hm->height - 1 : tv);
                            int32_t texel = hm->pixels[(size_t)tv * hm->width + tu];
                            // Displacement is texel × 128 × amp in 16.16. Example: texel 256 with
                            // amp 2.0 gives 65536, one unit up.
                            p.y += (int32_t)(((int64_t)texel * 128 * amp) >> 16);
                        }
                        // The capacity is grown before each append because world_append_vertex
                        // writes unchecked.
                        if (!world_grow_vertices(c->world, c->world->vertex_count + 1, c->vcap)) {
                            idx[k] = c->world->vertex_count;
                            continue;
                        }
                        // Blended materials get the per-cell fractions tx and tz in UV set 1; all
                        // others get zeros there.
                        int blended = mat >= 10000;
                        idx[k] = world_append_vertex(c->world, &p, plane.x, plane.y, blended ? tx : 0, blended ? tz : 0);
                    }
                    // Triangles go 0-2-1 and 0-3-2, the reverse of brush_quad's 0-1-2 and 0-2-3
                    // winding.
                    world_add_triangle(c->world, c->tcap, idx[0], idx[2], idx[1], mat);
                    world_add_triangle(c->world, c->tcap, idx[0], idx[3], idx[2], mat);
                }
}

// Returns 0 for a type outside 0..3 and 1 otherwise; any valid type other than box, wedge or
// cylinder is built as terrain.
int terrain_build(const world_brush* b, world_compiled* world, uint32_t* vcap, uint32_t* tcap, int level)
{
    if (b->type < 0 || b->type > 3)
        return 0;
    brush_ctx c = {world, vcap, tcap, {}, {b->centre[0], b->centre[1], b->centre[2], FX_ONE}};
    mat4_rotate_euler(b->rotation[0], b->rotation[1], b->rotation[2], &c.m);
    // A zero texture scale falls back to 1.0.
    int32_t s = b->tex_scale ? b->tex_scale : FX_ONE;
    // Level 0 splits faces every 4 units, level 1 every 8, and any other level uses zero, which
    // turns subdivision off.
    int32_t step = level == 0 ? 4 * FX_ONE : (level == 1 ? 8 * FX_ONE : 0);
    // A cylinder reuses half[0] for z so its radius is the same in x and z.
    int32_t h[3] = {b->half[0], b->half[1], b->type == BRUSH_CYLINDER ? b->half[0] : b->half[2]};
    if (b->type == BRUSH_BOX)
        brush_box(&c, b, h, s, step);
    else if (b->type == BRUSH_WEDGE)
        brush_wedge(&c, b, h, s, step);
    else if (b->type == BRUSH_CYLINDER)
        brush_cylinder(&c, b, h, s, step);
    else
        brush_terrain(&c, b, s, level);
    return 1;
}

// Full detail is level 0.
int terrain_build_full(const world_brush* b, world_compiled* world, uint32_t* vcap, uint32_t* tcap)
{
    return terrain_build(b, world, vcap, tcap, 0);
}
