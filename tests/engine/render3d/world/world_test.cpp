// world_test.cpp -- brush builder counts and texture axes, bounds and normals, compile and
// octree, threaded code, world and cache files (round trips and refusals).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/assets/blend.h"
#include "engine/assets/entity/ent.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/core/timer.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/mesh/brush.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/render.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/worldfile.h"
#include "engine/video/camera.h"
#include "engine/render3d/target.h"

namespace {

// Runs fx_init_trig_tables once, before the first test, as a gtest global environment.
class TrigTables : public testing::Environment {
  public:
    void SetUp() override { fx_init_trig_tables(); }
};
// Registering at namespace scope adds the environment before the tests run; gtest takes ownership
// of the new object, so it is not deleted here.
const testing::Environment* trig_env = testing::AddGlobalTestEnvironment(new TrigTables);

// Builds a brush with every field zeroed except its type, half sizes and side count, with w set to
// FX_ONE and terrain set to -1. Callers then set the centre, rotation or terrain slot that a test
// needs.
world_brush make_brush(int type, int32_t hx, int32_t hy, int32_t hz, int sides = 0)
{
    world_brush b = {};
    b.type = type;
    b.w = FX_ONE;
    b.half[0] = hx;
    b.half[1] = hy;
    b.half[2] = hz;
    b.sides = sides;
    b.terrain = -1;
    return b;
}

// Returns how many triangles terrain_build makes for one brush at one detail level. The world is
// static and is released both before and after, so each call starts from an empty world and leaves
// nothing allocated. The two counters start at zero to match that empty world.
uint32_t build_count(const world_brush& b, int level)
{
    static world_compiled w;
    world_release(&w);
    uint32_t vc = 0, tc = 0;
    terrain_build(&b, &w, &vc, &tc, level);
    uint32_t n = w.triangle_count;
    world_release(&w);
    return n;
}

TEST(BrushBuilder, TenUnitBoxGivesItsThreeLevels)
{
    world_brush b = make_brush(BRUSH_BOX, 5 * FX_ONE, 5 * FX_ONE, 5 * FX_ONE);
    // 108, 48 and 12 match six faces of two-triangle cells cut 3 × 3, 2 × 2 and 1 × 1.
    EXPECT_EQ(build_count(b, 0), 108u);
    EXPECT_EQ(build_count(b, 1), 48u);
    EXPECT_EQ(build_count(b, 2), 12u);
}

TEST(BrushBuilder, CylinderSidesAndCaps)
{
    // Six sides: 12 side and 8 cap triangles; three sides are built as five (10 + 6).
    EXPECT_EQ(build_count(make_brush(BRUSH_CYLINDER, FX_ONE, FX_ONE, 0, 6), 2), 20u);
    EXPECT_EQ(build_count(make_brush(BRUSH_CYLINDER, FX_ONE, FX_ONE, 0, 3), 2), 16u);
    // A type value of 7 builds no triangles at all.
    EXPECT_EQ(build_count(make_brush(7, FX_ONE, FX_ONE, FX_ONE), 0), 0u);
}

TEST(BrushBuilder, FlatTerrainCellsPerLevel)
{
    world_brush b = make_brush(BRUSH_TERRAIN, 20 * FX_ONE, 0, 20 * FX_ONE);
    // For a 40 × 40 unit flat terrain, 32, 8 and 2 triangles match 4 × 4 cells, 2 × 2 cells and a
    // single cell, each cell of two triangles.
    EXPECT_EQ(build_count(b, 0), 32u);
    EXPECT_EQ(build_count(b, 1), 8u);
    EXPECT_EQ(build_count(b, 2), 2u);
}

// A flat terrain's texture coordinates are its world coordinates across the axis of the
// largest component of its plane's exact normal (ties to x, then y). Tilted terrains whose
// normal lies near a tie between two axes are where cut edges picked the other axis.
TEST(BrushBuilder, TerrainTextureAxesFollowTheExactNormal)
{
    static world_compiled w;
    // A fixed linear congruential seed gives the same 20000 rotations on every run, so a failure
    // can be replayed from the printed rotation.
    uint32_t state = 12345;
    auto next_angle = [&state] {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits taken modulo 411774 give angles from 0 to 411773 in each of the three
        // rotation slots.
        return (int32_t)(state >> 8) % 411774;
    };
    for (int i = 0; i < 20000; i++) {
        // Half sizes and the x centre shift a little each round, so the corners land on many
        // different fixed-point values instead of one shape being turned.
        world_brush b = make_brush(BRUSH_TERRAIN, 20 * FX_ONE + i * 37, 0, 13 * FX_ONE + i * 91);
        for (int32_t& a : b.rotation)
            a = next_angle();
        b.centre[0] = i * 4099;
        world_release(&w);
        uint32_t vc = 0, tc = 0;
        terrain_build(&b, &w, &vc, &tc, 2);   // one cell: its corners are the terrain's
        ASSERT_EQ(w.vertex_count, 4u);
        const vec4 *c0 = &w.positions[0], *c1 = &w.positions[1], *c3 = &w.positions[3];
        int64_t e1[3] = {(int64_t)c1->x - c0->x, (int64_t)c1->y - c0->y, (int64_t)c1->z - c0->z};
        int64_t e3[3] = {(int64_t)c3->x - c0->x, (int64_t)c3->y - c0->y, (int64_t)c3->z - c0->z};
        // The normal comes from edges 0→1 and 0→3 in 128-bit arithmetic. Each edge can need 33
        // bits and their products more than 64, so this keeps exact signs and sizes for the
        // comparison below.
        __int128 n[3] = {(__int128)e1[1] * e3[2] - (__int128)e1[2] * e3[1],
                         (__int128)e1[2] * e3[0] - (__int128)e1[0] * e3[2],
                         (__int128)e1[0] * e3[1] - (__int128)e1[1] * e3[0]};
        for (__int128& v : n)
            v = v < 0 ? -v : v;
        // Each test uses >=, so ties go to the earlier axis. An x-largest normal expects corner
        // 0's (z, y), a y-largest one (x, z), and any other (x, y).
        vec2 want = n[0] >= n[1] && n[0] >= n[2] ? vec2{c0->z, c0->y}
                    : n[1] >= n[2]               ? vec2{c0->x, c0->z}
                                                 : vec2{c0->x, c0->y};
        EXPECT_EQ(w.uv[0][0].x, want.x) << "rotation " << b.rotation[0] << " " << b.rotation[1] << " " << b.rotation[2];
        EXPECT_EQ(w.uv[0][0].y, want.y) << "rotation " << b.rotation[0] << " " << b.rotation[1] << " " << b.rotation[2];
    }
    world_release(&w);
}

TEST(BrushBuilder, BilerpRunsTFromCornerZeroToOneAndSToThree)
{
    const vec4 c[4] = {{0, 0, 0, FX_ONE}, {8 * FX_ONE, 0, 0, FX_ONE}, {8 * FX_ONE, 0, 4 * FX_ONE, FX_ONE},
                       {0, 0, 4 * FX_ONE, FX_ONE}};
    const vec2 uv[4] = {{0, 0}, {FX_ONE, 0}, {FX_ONE, FX_ONE}, {0, FX_ONE}};
    // The last case, t one half and s one quarter, lands at x = 8 × ½ = 4 units and z = 4 × ¼ = 1
    // unit, with u and v taking the same fractions of one. w stays FX_ONE in every case.
    const struct {
        int32_t t, s, x, z, u, v;
    } cases[] = {
        {0, 0, 0, 0, 0, 0},
        {FX_ONE, 0, 8 * FX_ONE, 0, FX_ONE, 0},
        {FX_ONE, FX_ONE, 8 * FX_ONE, 4 * FX_ONE, FX_ONE, FX_ONE},
        {0, FX_ONE, 0, 4 * FX_ONE, 0, FX_ONE},
        {FX_HALF, FX_ONE / 4, 4 * FX_ONE, FX_ONE, FX_HALF, FX_ONE / 4},
    };
    for (const auto& k : cases) {
        vec4 p;
        int32_t u, v;
        quad_bilerp(c, uv, k.t, k.s, &p, &u, &v);
        EXPECT_EQ(p.x, k.x) << k.t << "," << k.s;
        EXPECT_EQ(p.z, k.z) << k.t << "," << k.s;
        EXPECT_EQ(p.w, FX_ONE);
        EXPECT_EQ(u, k.u);
        EXPECT_EQ(v, k.v);
    }
}

TEST(BrushBuilder, QuadAndTriangleCutsByStep)
{
    // An 80-unit quad edge at step 4 is cut into 16 cells, not 20; no step keeps it whole; a
    // triangle of 10-unit legs at step 4 is cut 3 x 3 into 9 triangles.
    const vec4 q[4] = {{0, 0, 0, FX_ONE}, {80 * FX_ONE, 0, 0, FX_ONE}, {80 * FX_ONE, 0, 4 * FX_ONE, FX_ONE},
                       {0, 0, 4 * FX_ONE, FX_ONE}};
    const vec4 t[3] = {{0, 0, 0, FX_ONE}, {10 * FX_ONE, 0, 0, FX_ONE}, {0, 0, 10 * FX_ONE, FX_ONE}};
    const vec2 uv[4] = {};
    mat4 m;
    mat4_rotate_euler(0, 0, 0, &m);
    const vec4 centre = {0, 0, 0, FX_ONE};
    const struct {
        int quad;
        int32_t step;
        uint32_t triangles;
    } cases[] = {{1, 4 * FX_ONE, 32}, {1, 0, 2}, {0, 4 * FX_ONE, 9}, {0, 0, 1}};
    for (const auto& k : cases) {
        static world_compiled w;
        world_release(&w);
        uint32_t vc = 0, tc = 0;
        if (k.quad)
            brush_quad_subdiv(&w, &vc, &tc, &m, &centre, q, uv, 3, k.step);
        else
            brush_tri_subdiv(&w, &vc, &tc, &m, &centre, t, uv, 3, k.step);
        EXPECT_EQ(w.triangle_count, k.triangles) << k.quad << " " << k.step;
        // Every piece keeps the winding of the whole: its normal points the same way.
        for (uint32_t i = 0; i < w.triangle_count; i++) {
            const vec4* a = &w.positions[w.triangles[i].v[0]];
            const vec4* b = &w.positions[w.triangles[i].v[1]];
            const vec4* c = &w.positions[w.triangles[i].v[2]];
            // ny is the y component of (b − a) × (c − a). For the uncut triangle, (10, 0, 0) and
            // (0, 0, 10) give −100 square units, so every piece must also come out negative.
            int64_t ny = (int64_t)(c->x - a->x) * (b->z - a->z) - (int64_t)(c->z - a->z) * (b->x - a->x);
            EXPECT_LT(ny, 0) << k.quad << " triangle " << i;
        }
        world_release(&w);
    }
}

TEST(Octree, CodesCompareUnsignedAndNodesAreStoredDepthFirst)
{
    // Some pairs have the top bit set. Read as signed, 0x80000000 would be the smallest value, so
    // the expected order for those pairs holds only for an unsigned comparison.
    const uint32_t codes[][2] = {{1, 2}, {2, 1}, {7, 7}, {0x80000000u, 1}, {1, 0xC0000000u}};
    for (const auto& k : codes) {
        int want = k[0] < k[1] ? -1 : (k[0] > k[1] ? 1 : 0);
        octree_entry a = {}, b = {};
        a.key = k[0];
        b.key = k[1];
        cluster_entry ca = {}, cb = {};
        ca.code = k[0];
        cb.code = k[1];
        EXPECT_EQ(octree_cmp_code(&a, &b), want) << k[0] << " " << k[1];
        EXPECT_EQ(cluster_cmp_code(&ca, &cb), want) << k[0] << " " << k[1];
    }
    // Build node 3 is the root over nodes 0 (a leaf) and 2 (a parent over leaf 1).
    octree_node build[4] = {};
    build[3].child_count = 2;
    build[3].children[0] = 0;
    build[3].children[1] = 2;
    build[2].child_count = 1;
    build[2].children[0] = 1;
    for (int i = 0; i < 4; i++)
        build[i].first_ref = (uint16_t)(10 * i);
    static world_compiled w;
    world_release(&w);
    // Emitting from build node 3 returns 0, the root's new index. Nodes are laid out depth first:
    // the root is 0, leaf 0 becomes 1, parent 2 stays 2, and its leaf 1 becomes 3.
    ASSERT_EQ(octree_emit_node(&w, build, 3), 0);
    ASSERT_EQ(w.node_count, 4u);
    // first_ref is carried over from each build node (10 × its build index), so 30, 0, 20, 10
    // follows the new order. skip is the index just past a node's subtree. It is 4 for the root,
    // for the parent and for the parent's leaf, which together end the array, and 2 for the first
    // leaf.
    const uint32_t from[4] = {30, 0, 20, 10}, skip[4] = {4, 2, 4, 4};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(w.nodes[i].first_ref, from[i]) << i;
        EXPECT_EQ(w.nodes[i].skip, skip[i]) << i;
    }
    EXPECT_EQ(w.nodes[0].children[0], 1);
    EXPECT_EQ(w.nodes[0].children[1], 2);
    EXPECT_EQ(w.nodes[2].children[0], 3);
    world_release(&w);
}

TEST(Bounds, BoxAndCylinder)
{
    world_brush b = make_brush(BRUSH_BOX, FX_ONE, FX_ONE, FX_ONE);
    // Half sizes of one unit around the centre (1, 2, 3) put the box from 0 to 2 in x and from 2
    // to 4 in z.
    b.centre[0] = FX_ONE;
    b.centre[1] = 2 * FX_ONE;
    b.centre[2] = 3 * FX_ONE;
    int32_t mn[3], mx[3];
    brush_bounds(&b, mn, mx);
    EXPECT_EQ(mn[0], 0);
    EXPECT_EQ(mx[2], 4 * FX_ONE);
    world_brush c = make_brush(BRUSH_CYLINDER, 2 * FX_ONE, FX_ONE, 5 * FX_ONE);
    brush_bounds(&c, mn, mx);
    // With no centre, the cylinder's z bound comes out as 2 units, its first half size, not the 5
    // given as its third.
    EXPECT_EQ(mx[2], 2 * FX_ONE);
}

// The heightmap's range is sampled at rows and columns (i x (1.0 / n)) x (size x 8192) >> 13,
// a texel short of the exact floor of size x i / n for sizes like these: the low texel lies
// where only those products look, the high one where only the exact floor would.
TEST(Bounds, TerrainRangeSamplesTheRowsAndColumnsOfThe1616Products)
{
    const struct {
        int32_t w, h;
        int low_row, low_col, high_row, high_col;
    } cases[] = {
        {96, 96, 1, 0, 2, 0},     {100, 64, 0, 1, 0, 2},    {64, 150, 1, 0, 2, 0},
        {200, 200, 3, 5, 4, 6},   {96, 100, 95, 95, 94, 94},
    };
    // The heightmap slot used by this test. It is emptied at the end, and the bounds cache
    // cleared, so later tests see neither this map nor bounds taken from it.
    constexpr int SLOT = 3;
    for (const auto& c : cases) {
        // Every texel holds 100 except one 10 and one 250, placed where the sampling rule and the
        // exact floor disagree. The resulting bounds show which of the two was read.
        std::vector<uint8_t> map((size_t)c.w * c.h, 100);
        map[(size_t)c.low_row * c.w + c.low_col] = 10;
        map[(size_t)c.high_row * c.w + c.high_col] = 250;
        tex_pool(TEX_TERRAIN_HEIGHT)[SLOT] = tex_slot{0, nullptr, c.w, c.h, map.data(), nullptr};
        // Clearing the bounds cache before each case makes each case's bounds come from its own
        // map.
        brush_bounds_cache_clear();
        world_brush b = make_brush(BRUSH_TERRAIN, 0, FX_ONE, 0);
        b.terrain = SLOT;
        b.height_scale = 4;
        b.centre[1] = 2 * FX_ONE;
        int32_t mn[3], mx[3];
        brush_bounds(&b, mn, mx);
        // Heights count texel × 128 × height_scale above the centre. The low texel 10 is seen,
        // giving 2 units + 5120. The 250 is missed, so the top stays at the 100 of the rest: 2
        // units + 51200.
        EXPECT_EQ(mn[1], 2 * FX_ONE + 10 * 128 * 4) << c.w << "x" << c.h;
        EXPECT_EQ(mx[1], 2 * FX_ONE + 100 * 128 * 4) << c.w << "x" << c.h;
        // Horizontal extents are 4096 per texel, so a 96-texel width gives mx of 393216, which is
        // 6 units.
        EXPECT_EQ(mx[0], c.w * 4096) << c.w << "x" << c.h;
        EXPECT_EQ(mx[2], c.h * 4096) << c.w << "x" << c.h;
    }
    tex_pool(TEX_TERRAIN_HEIGHT)[SLOT] = tex_slot{};
    brush_bounds_cache_clear();
}

// Half sizes and centres come straight from files; the most negative values must not
// overflow (the sanitizer build catches it) and the box still covers the centre's wrap.
TEST(Bounds, ExtremeHalfSizesDoNotOverflow)
{
    // An INT32_MIN half size cannot be negated in 32 bits, and an INT32_MAX centre plus a half
    // size wraps. The only rule checked is that no minimum exceeds its maximum.
    world_brush b = make_brush(BRUSH_BOX, INT32_MIN, INT32_MIN, INT32_MIN);
    b.centre[0] = INT32_MAX;
    int32_t mn[3], mx[3];
    brush_bounds(&b, mn, mx);
    for (int k = 0; k < 3; k++)
        EXPECT_LE(mn[k], mx[k]);
    world_brush c = make_brush(BRUSH_CYLINDER, INT32_MIN, INT32_MIN, 0);
    brush_bounds(&c, mn, mx);
    EXPECT_LE(mn[1], mx[1]);
}

// The normalise with the integer operations it is defined by.
vec3 reference_normalise(int64_t x, int64_t y, int64_t z)
{
    // Scales the vector so its largest component is exactly 65536. A zero vector divides by 1
    // instead and ends as the upward (0, FX_ONE, 0). For (3, 4, 0) the scaled components are
    // 49152, 65536 and 0.
    int64_t m = std::max({llabs(x), llabs(y), llabs(z)});
    m = m ? m : 1;
    int32_t s[3] = {(int32_t)(x * 65536 / m), (int32_t)(y * 65536 / m), (int32_t)(z * 65536 / m)};
    int64_t sq = 0;
    // Each square is shifted down 16 so the sum stays in 16.16. For (3, 4, 0) the sum is 36864 +
    // 65536 = 102400.
    for (int32_t v : s)
        sq += ((int64_t)v * v) >> 16;
    int32_t len = fx_sqrt((int32_t)std::min<int64_t>(sq, INT32_MAX));
    // A length under 1 returns straight up instead of dividing by it.
    if (len < 1)
        return {0, FX_ONE, 0};
    return {fx_sdiv(s[0], len), fx_sdiv(s[1], len), fx_sdiv(s[2], len)};
}

TEST(Bounds, NormalsFollowTheIntegerRules)
{
    // Random triangles over shared vertices, at every scale up to coordinates that wrap the
    // 32-bit edge arithmetic, with degenerate ones and a vertex no triangle uses.
    static world_compiled w;
    world_release(&w);
    uint32_t vcap = 0, tcap = 0, seed = 12345;
    auto next = [&]() { return seed = seed * 1103515245u + 12345u; };
    mat4 id;
    mat4_identity(&id);
    const vec4 origin = {0, 0, 0, FX_ONE};
    const int V = 3000, T = 6000;
    for (int i = 0; i < V; i++) {
        // The shift sets each vertex's scale. A shift of 31 gives only −1 or 0, while a shift of 0
        // spans the whole 32-bit range, so edges between such vertices wrap.
        int shift = (int)(next() >> 27);  // 0..31
        auto coord = [&]() { return (int32_t)((next() >> shift) - (0x80000000u >> shift)); };
        int32_t x = coord(), y = coord(), z = coord();
        world_add_vertex(&w, &vcap, &id, &origin, x, y, z, 0, 0);
    }
    for (int t = 0; t < T; t++) {
        // Indices are taken modulo V − 1, so vertex V − 1 is never used. Every 50th triangle,
        // triangle 0 included, has all three corners on one vertex.
        uint32_t a = (next() >> 8) % (V - 1), b = (next() >> 8) % (V - 1), c = (next() >> 8) % (V - 1);
        if (t % 50 == 0)
            b = c = a;
        world_add_triangle(&w, &tcap, a, b, c, 0);
    }
    ASSERT_EQ(w.triangle_count, (uint32_t)T);
    std::vector<int64_t> sum((size_t)V * 3, 0);
    std::vector<vec3> face(T);
    for (int t = 0; t < T; t++) {
        const uint32_t* v = w.triangles[t].v;
        const vec4 *a = &w.positions[v[0]], *b = &w.positions[v[1]], *c = &w.positions[v[2]];
        // Edges are differences wrapped to 32 bits and then arithmetically shifted right by 8. The
        // cross products wrap in unsigned 32-bit arithmetic. The expected values repeat exactly
        // these steps.
        auto edge = [](int32_t p, int32_t q) { return (int32_t)((uint32_t)p - (uint32_t)q) >> 8; };
        int32_t e1[3] = {edge(b->x, a->x), edge(b->y, a->y), edge(b->z, a->z)};
        int32_t e2[3] = {edge(c->x, a->x), edge(c->y, a->y), edge(c->z, a->z)};
        int32_t n[3] = {(int32_t)((uint32_t)e1[1] * (uint32_t)e2[2] - (uint32_t)e1[2] * (uint32_t)e2[1]),
                        (int32_t)((uint32_t)e1[2] * (uint32_t)e2[0] - (uint32_t)e1[0] * (uint32_t)e2[2]),
                        (int32_t)((uint32_t)e1[0] * (uint32_t)e2[1] - (uint32_t)e1[1] * (uint32_t)e2[0])};
        face[t] = reference_normalise(n[0], n[1], n[2]);
        // Each triangle's raw cross product, not its normalised one, is added to all three of its
        // vertices in 64 bits. Each sum is cut to 32 bits before it is normalised below.
        for (uint32_t k : {v[0], v[1], v[2]})
            for (int q = 0; q < 3; q++)
                sum[k * 3 + q] += n[q];
    }
    world_compute_normals(&w);
    for (int t = 0; t < T; t++) {
        // ASSERT stops at the first mismatch, so one broken rule does not print thousands of
        // failures.
        ASSERT_EQ(w.triangle_normals[t].x, face[t].x) << "triangle " << t;
        ASSERT_EQ(w.triangle_normals[t].y, face[t].y) << "triangle " << t;
        ASSERT_EQ(w.triangle_normals[t].z, face[t].z) << "triangle " << t;
        // triangle_corners must hold each triangle's first vertex position unchanged.
        const vec4* first = &w.positions[w.triangles[t].v[0]];
        ASSERT_EQ(w.triangle_corners[t].x, first->x) << "triangle " << t;
        ASSERT_EQ(w.triangle_corners[t].y, first->y) << "triangle " << t;
        ASSERT_EQ(w.triangle_corners[t].z, first->z) << "triangle " << t;
    }
    EXPECT_EQ(w.triangle_normals[0].y, FX_ONE);   // degenerate
    for (int i = 0; i < V; i++) {
        vec3 e = reference_normalise((int32_t)sum[i * 3], (int32_t)sum[i * 3 + 1], (int32_t)sum[i * 3 + 2]);
        ASSERT_EQ(w.vertex_normals[i].x, e.x) << "vertex " << i;
        ASSERT_EQ(w.vertex_normals[i].y, e.y) << "vertex " << i;
        ASSERT_EQ(w.vertex_normals[i].z, e.z) << "vertex " << i;
    }
    EXPECT_EQ(w.vertex_normals[V - 1].y, FX_ONE);  // used by no triangle
    world_release(&w);
}

// A world whose three leaves reference 2, 0 and 1 brushes.
void make_leaf_world(world_compiled* w)
{
    // Releases the world, then gives it hand-made arrays. Node 0 holds three leaf children whose
    // reference ranges are [0, 2), empty and [2, 3), naming brushes 2, 0 and 1 in that order.
    world_release(w);
    w->brush_count = 3;
    w->node_count = 4;
    w->nodes = (octree_node*)calloc(4, sizeof(octree_node));
    w->brush_refs = (uint16_t*)calloc(3, 2);
    w->brush_ref_count = 3;
    w->brush_refs[0] = 2;
    w->brush_refs[1] = 0;
    w->brush_refs[2] = 1;
    w->nodes[0].child_count = 3;
    w->nodes[0].children[0] = 1;
    w->nodes[0].children[1] = 2;
    w->nodes[0].children[2] = 3;
    w->nodes[1].first_ref = 0;
    w->nodes[1].ref_count = 2;
    w->nodes[2].first_ref = 2;
    w->nodes[2].ref_count = 0;
    w->nodes[3].first_ref = 2;
    w->nodes[3].ref_count = 1;
    w->ready = 1;
}

TEST(ThreadedCode, BytesOfThreeLeaves)
{
    static world_compiled w;
    make_leaf_world(&w);
    world_emit_dtc(&w);
    // The 30 bytes are a 4-byte opening, one 7-byte record per reference (3 × 7 = 21), and a
    // 5-byte closing.
    ASSERT_EQ(w.dtc_size, 30u);
    const uint8_t pro[4] = {0x53, 0x56, 0x57, 0x55}, epi[5] = {0x5D, 0x5F, 0x5E, 0x5B, 0xC3};
    EXPECT_EQ(memcmp(w.dtc_code, pro, 4), 0);
    EXPECT_EQ(memcmp(w.dtc_code + 25, epi, 5), 0);
    const int brushes[3] = {2, 0, 1};
    for (int i = 0; i < 3; i++) {
        // Each record is one opcode byte, a 32-bit little-endian displacement and the 16-bit brush
        // index, in leaf order.
        const uint8_t* r = w.dtc_code + 4 + 7 * i;
        EXPECT_EQ(r[0], 0xE8);
        EXPECT_EQ(r[5] | (r[6] << 8), brushes[i]);
        // Every call reaches the same operation.
        int32_t rel = (int32_t)(r[1] | (r[2] << 8) | (r[3] << 16) | ((uint32_t)r[4] << 24));
        // The displacement counts from the end of the 5-byte call. Adding it to that end offset
        // within the code gives the same target, 0x00401000, for all three records.
        EXPECT_EQ((uint32_t)(4 + 7 * i + 5) + (uint32_t)rel, 0x00401000u);
    }
    // Every brush the records name gets this frame's stamp as it is drawn, so the octree walk
    // in the same frame leaves them alone; a run without a camera draws and stamps nothing.
    engine_timer()->frames = 41;
    world_dtc_run(&w, nullptr, nullptr, 0, nullptr, nullptr);
    for (int b = 0; b < 3; b++)
        EXPECT_EQ(w.brushes[b].draw_stamp, 0);
    static uint8_t frame[320 * 240];
    render_target target = {320, 240, frame};
    engine_camera camera;
    vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
    camera_init(&camera, &eye, &angles, 0);
    world_dtc_run(&w, &camera, &target, 0, nullptr, nullptr);
    for (int b = 0; b < 3; b++)
        EXPECT_EQ(w.brushes[b].draw_stamp, 41);
    world_release(&w);
    // A run on the released world with no camera must return; nothing beyond that is checked.
    world_dtc_run(&w, nullptr, nullptr, 0, nullptr, nullptr);
}

TEST(Compile, OneBoxBrush)
{
    static scene_block s;
    memset(&s, 0, sizeof s);
    s.brush_count = 1;
    s.brushes[0] = make_brush(BRUSH_BOX, FX_ONE, FX_ONE, FX_ONE);
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(world_compile(&s, w), 1);
    // One box gives 12 triangles over 24 vertices, four for each of six faces. It also gives one
    // octree node with skip 1 and 16 bytes of threaded code: 4 + 7 + 5 for its single reference.
    EXPECT_EQ(w->triangle_count, 12u);
    EXPECT_EQ(w->vertex_count, 24u);
    EXPECT_EQ(w->node_count, 1u);
    EXPECT_EQ(w->nodes[0].skip, 1u);
    EXPECT_EQ(w->dtc_size, 16u);
    EXPECT_EQ(w->lod_first[0][2], w->lod_first[0][0]);
    world_release(w);
    memset(&s, 0, sizeof s);
    // An emptied scene fails to compile and leaves the world marked not ready.
    EXPECT_EQ(world_compile(&s, w), 0);
    EXPECT_EQ(w->ready, 0);
}

// A mesh of small triangles of their own vertices laid in a 2 x 2 square.
void make_spread_mesh(scene_mesh_instance* inst, int tris)
{
    zms_mesh* m = &inst->mesh;
    memset(inst, 0, sizeof *inst);
    // Counts are 16-bit, so tris must stay at or below 21845 (3 × 21845 = 65535).
    m->vertex_count = (uint16_t)(tris * 3);
    m->index_count = (uint16_t)(tris * 3);
    m->submesh_count = 1;
    m->vertices = (vec4*)calloc(m->vertex_count, sizeof(vec4));
    m->indices = (uint16_t*)calloc(m->index_count, 2);
    m->submeshes = (zms_submesh*)calloc(1, sizeof(zms_submesh));
    m->submeshes[0].index_count = m->index_count;
    for (int i = 0; i < tris * 3; i++) {
        int t = i / 3;
        // Rows hold twenty triangles 0.1 units apart in x and lie 1/12 unit apart in z. Each
        // triangle has legs of 1/16 unit: along x to its second corner and up y to its third. With
        // 480 triangles there are 24 rows, the last at z = 23/12.
        m->vertices[i] = {(t % 20) * FX_ONE / 10 + (i % 3 == 1 ? FX_ONE / 16 : 0), i % 3 == 2 ? FX_ONE / 16 : 0,
                          (t / 20) * FX_ONE / 12, FX_ONE};
        m->indices[i] = (uint16_t)i;
    }
    inst->loaded = 1;
}

TEST(Compile, MeshClustersWithThreeFreeSlots)
{
    static scene_block s;
    memset(&s, 0, sizeof s);
    // 1021 boxes leave three of the 1024 brush slots, and the assertions below find the mesh
    // spread over exactly those three.
    s.brush_count = 1021;
    for (int i = 0; i < 1021; i++) {
        s.brushes[i] = make_brush(BRUSH_BOX, FX_ONE / 4, FX_ONE / 4, FX_ONE / 4);
        // Boxes sit from z = 100 upward, one unit apart, away from the mesh near the origin.
        s.brushes[i].centre[2] = 100 * FX_ONE + i * FX_ONE;
    }
    s.mesh_count = 1;
    make_spread_mesh(&s.meshes[0], 480);
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(world_compile(&s, w), 1);
    ASSERT_EQ(w->brush_count, 1024);
    // Brushes are reordered by the octree; find the three mesh clusters by their sizes.
    std::vector<uint32_t> sizes;
    for (int b = 0; b < w->brush_count; b++)
        if (w->base_count[b] != 12)
            sizes.push_back(w->base_count[b]);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<uint32_t>{96, 192, 192}));
    world_release(w);
    mesh_free(&s.meshes[0].mesh);
}

TEST(WorldFile, EntityRecordSizes)
{
    const uint8_t zwrd[4] = {'Z', 'W', 'R', 'D'}, zwrc[4] = {'Z', 'W', 'R', 'C'}, bad[4] = {'Z', 'W', 'R', 'E'};
    // The magic's fourth letter chooses the version switches, which set the entity record size:
    // 666 bytes for ZWRD and 518 for ZWRC. An unknown letter gives −1.
    EXPECT_EQ(world_entity_size((uint16_t)world_version_switches(zwrd)), 666);
    EXPECT_EQ(world_entity_size((uint16_t)world_version_switches(zwrc)), 518);
    EXPECT_EQ(world_version_switches(bad), -1);
}

void fill_scene(scene_block* s)
{
    // Every section gets at least one non-zero value, so a field lost or moved in a round trip
    // shows up as a changed value.
    memset(s, 0, sizeof *s);
    s->light_count = 2;
    s->lights[0] = {{FX_ONE, 2 * FX_ONE, 3 * FX_ONE, FX_ONE}, 10, 2, 200, 100, 50, 10, 30, 1, -20, 45, {}, 0, 0};
    s->lights[1].radius = 4;
    s->mesh_count = 1;
    strcpy(s->meshes[0].name, "HUT\\HUT.ZMS");
    s->meshes[0].clip = -1;
    s->meshes[0].rotation[1] = 1234;
    s->sound_count = 1;
    strcpy(s->sounds[0].name, "WIND.WAV");
    s->sounds[0].volume = FX_ONE;
    s->sounds[0].loop = 1;
    s->entity_count = 2;
    s->entities[0].kind = 5;
    s->entities[0].scale = FX_ONE;
    s->entities[0].clip = 2;
    strcpy(s->entities[0].mesh_name, "WALKER\\WALKER.ZMS");
    s->entities[0].probe_height = 777;
    s->entities[1].kind = 6;
    s->entities[1].flags = ENT_VEHICLE | ENT_MESH;
    s->entities[1].scale = 2 * FX_ONE;
    strcpy(s->entities[1].wheel_mesh_name, "GENWHL\\GENWHL.ZMS");
    s->entities[1].wheel_scale = FX_ONE / 2;
    ent_vehicle_params_default(&s->entities[1].vehicle);
    s->sky_material = 3;
    s->sprite_count = 1;
    s->sprites[0].width = FX_ONE;
    s->sprites[0].material = 5;
    s->emitter_count = 1;
    s->emitters[0].rate = 10 * FX_ONE;
    s->emitters[0].active = 1;
    s->emitters[0].sprite = -1;
    s->marker_count = 1;
    s->markers[0].value = 9;
    s->brush_count = 2;
    s->brushes[0] = make_brush(BRUSH_BOX, FX_ONE, FX_ONE, FX_ONE);
    s->brushes[1] = make_brush(BRUSH_WEDGE, FX_ONE, 2 * FX_ONE, FX_ONE);
    // A byte in the reserved area is set so the whole-struct compare also proves reserved bytes
    // are kept.
    s->brushes[1].reserved_a[3] = 7;
    s->fog_volume_count = 1;
    s->fog_volumes[0].density = FX_ONE;
    s->fog_volumes[0].enabled = 1;
    s->liquid_volume_count = 1;
    s->liquid_volumes[0].red = 9;
    s->liquid_volumes[0].enabled = 1;
}

TEST(WorldFile, SaveParseRoundTrip)
{
    static scene_block a, b;
    static world_extra x;
    fill_scene(&a);
    foliage_clear();
    uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(world_serialise(&a, &data, &size), 1);
    ASSERT_EQ(world_parse(data, size, &b, &x), 1);
    EXPECT_EQ(b.light_count, 2);
    EXPECT_EQ(b.lights[0].red, 200);
    EXPECT_EQ(b.lights[0].spot_pitch, -20);
    EXPECT_EQ(b.lights[0].colour_class, 2u);
    EXPECT_STREQ(b.meshes[0].name, "HUT\\HUT.ZMS");
    EXPECT_EQ(b.meshes[0].rotation[1], 1234);
    EXPECT_EQ(b.entities[0].probe_height, 777);
    EXPECT_EQ(b.entities[0].clip, 2);
    // The vehicle tuning and brushes[1] are compared as raw bytes, so every field must survive
    // unchanged.
    EXPECT_EQ(memcmp(&b.entities[1].vehicle, &a.entities[1].vehicle, sizeof(veh_tuning)), 0);
    EXPECT_EQ(b.entities[1].wheel_scale, FX_ONE / 2);
    EXPECT_EQ(b.sky_material, 3);
    EXPECT_EQ(b.sprites[0].material, 5);
    EXPECT_EQ(b.emitters[0].rate, 10 * FX_ONE);
    EXPECT_EQ(b.markers[0].value, 9);
    EXPECT_EQ(b.brush_count, 2);
    EXPECT_EQ(memcmp(&b.brushes[1], &a.brushes[1], sizeof(world_brush)), 0);
    EXPECT_EQ(b.fog_volumes[0].density, FX_ONE);
    EXPECT_EQ(b.liquid_volumes[0].red, 9);
    // Saving what was read gives the same bytes.
    uint8_t* again = nullptr;
    size_t again_size = 0;
    ASSERT_EQ(world_serialise(&b, &again, &again_size), 1);
    ASSERT_EQ(again_size, size);
    EXPECT_EQ(memcmp(again, data, size), 0);
    free(again);
    free(data);
}

std::vector<uint8_t> saved_world()
{
    static scene_block a;
    fill_scene(&a);
    uint8_t* data = nullptr;
    size_t size = 0;
    // The serialised bytes are copied into a vector so the malloc'd buffer can be freed at once.
    world_serialise(&a, &data, &size);
    std::vector<uint8_t> v(data, data + size);
    free(data);
    return v;
}

TEST(WorldFile, RefusalsAndFormatRules)
{
    static scene_block s;
    static world_extra x;
    std::vector<uint8_t> good = saved_world();
    // Empty input, an unknown magic, a bare magic and both truncations must return 0; only the
    // whole file parses.
    struct { const char* what; std::vector<uint8_t> bytes; int ok; } cases[] = {
        {"empty", {}, 0},
        {"unknown magic", {'Z', 'W', 'R', 'X', 0, 0, 0, 0}, 0},
        {"magic only", {'Z', 'W', 'R', 'C'}, 0},
        {"cut in the sections", std::vector<uint8_t>(good.begin(), good.begin() + 100), 0},
        {"cut in the brushes", std::vector<uint8_t>(good.begin(), good.end() - 300), 0},
        {"whole", good, 1},
    };
    for (auto& c : cases)
        EXPECT_EQ(world_parse(c.bytes.data(), c.bytes.size(), &s, &x), c.ok) << c.what;

    // A ZWR3 file: no rotations, legacy sky and sprite textures, the pad, the clock at noon.
    std::vector<uint8_t> old = {'Z', 'W', 'R', '3'};
    auto put = [&](uint32_t v) { for (int i = 0; i < 4; i++) old.push_back((uint8_t)(v >> (8 * i))); };
    // Each light record here is 20 bytes, so 512 × 20 = 10240 zero bytes follow.
    put(600);                        // 600 claimed: 512 read, the rest is taken as what follows
    for (int i = 0; i < 512 * 20; i++)
        old.push_back(0);
    // The entity count is written as −1 and is read back as −1 rather than refused.
    put(0); put(0); put((uint32_t)-1);   // meshes, sounds, entity count -1
    for (int i = 0; i < 8; i++)
        old.push_back(0);            // pad
    put(4);                          // sky texture
    put(0);                          // sprites
    put(0);                          // emitters
    // A section named BRS2 with a 4-byte length, whose body is the count written next.
    old.insert(old.end(), {'B', 'R', 'S', '2', 4, 0, 0, 0});
    put(2000);                       // a count above 1024 sets no brushes
    // An unknown trailing section with a 2-byte body does not stop the parse from succeeding.
    old.insert(old.end(), {'J', 'U', 'N', 'K', 2, 0, 0, 0, 1, 2});
    ASSERT_EQ(world_parse(old.data(), old.size(), &s, &x), 1);
    EXPECT_EQ(s.light_count, 512);
    EXPECT_EQ(s.entity_count, -1);
    EXPECT_EQ(s.brush_count, 0);
    EXPECT_EQ(x.sky_texture, 4);
    EXPECT_EQ(x.tod_read, 0);
}

TEST(Cache, WriteReadRoundTripAndRefusals)
{
    static scene_block s;
    fill_scene(&s);
    // A third brush, a six-sided cylinder ten units along x, joins fill_scene's box and wedge.
    s.brush_count = 3;
    s.brushes[2] = make_brush(BRUSH_CYLINDER, FX_ONE, FX_ONE, 0, 6);
    s.brushes[2].centre[0] = 10 * FX_ONE;
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(world_compile(&s, w), 1);
    uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(zoca_serialise(w, &data, &size), 1);
    // Counts, triangles and threaded code are copied before parsing, because zoca_parse writes
    // into the same world that produced the bytes.
    uint32_t v = w->vertex_count, t = w->triangle_count, n = w->node_count;
    std::vector<uint8_t> dtc(w->dtc_code, w->dtc_code + w->dtc_size);
    std::vector<world_triangle> tris(w->triangles, w->triangles + t);
    ASSERT_EQ(zoca_parse(w, data, size), 1);
    EXPECT_EQ(w->vertex_count, v);
    EXPECT_EQ(w->triangle_count, t);
    EXPECT_EQ(w->node_count, n);
    EXPECT_EQ(memcmp(w->triangles, tris.data(), t * sizeof(world_triangle)), 0);
    EXPECT_EQ(std::vector<uint8_t>(w->dtc_code, w->dtc_code + w->dtc_size), dtc);
    EXPECT_GT(w->chunk_count, 0u);

    // The cache has a 36-byte header, then 88 bytes per vertex, 14 per triangle and 72 per node
    // before the brush references. The blend count follows after 2 bytes per reference, 4 per node
    // triangle and 132 per brush.
    size_t refs_at = 36 + 88 * v + 14 * t + 72 * n;
    size_t blends_at = refs_at + 2 * w->brush_ref_count + 4 * w->node_tri_count + 132 * w->brush_count;
    // Each case overwrites one 32-bit little-endian field. These are the version at 4, the vertex
    // count at 12 and the brush count at 32. Then come the first triangle's first index and the
    // last triangle's third index, with triangle records 12 bytes apart. The rest are the root
    // node's skip 60 bytes into its record, the first brush reference and the blend count.
    struct { const char* what; size_t offset; uint32_t value; } bad[] = {
        {"version 10", 4, 10},
        {"vertex count beyond the bytes", 12, 0x40000000},
        {"brush count above 1024", 32, 1025},
        {"first triangle names a missing vertex", 36 + 88 * v, v},
        {"last triangle names a missing vertex", 36 + 88 * v + 12 * (t - 1) + 8, 0xFFFFFFFF},
        {"root skip index beyond the nodes", refs_at - 72 * n + 60, n + 5},
        {"reference to a missing brush", refs_at, w->brush_count},
        {"more terrain blends than the registry holds", blends_at, TERRAIN_BLEND_MAX + 1},
    };
    // A refused cache leaves the world as it was: still drawn, same arrays.
    int blends = terrain_blend_count();
    // A refused parse must keep ready set, the counts and triangles as they were, and the size of
    // the terrain blend registry. ASSERT on the triangle count stops before memcmp could read a
    // shorter array.
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(w->ready, 1) << what;
        EXPECT_EQ(w->vertex_count, v) << what;
        ASSERT_EQ(w->triangle_count, t) << what;
        EXPECT_EQ(memcmp(w->triangles, tris.data(), t * sizeof(world_triangle)), 0) << what;
        EXPECT_EQ(terrain_blend_count(), blends) << what;
    };
    for (auto& c : bad) {
        std::vector<uint8_t> copy(data, data + size);
        for (int i = 0; i < 4; i++)
            copy[c.offset + i] = (uint8_t)(c.value >> (8 * i));
        EXPECT_EQ(zoca_parse(w, copy.data(), copy.size()), 0) << c.what;
        unchanged(c.what);
    }
    // Half the bytes are refused the same way.
    EXPECT_EQ(zoca_parse(w, data, size / 2), 0);
    unchanged("cut in half");
    world_release(w);
    free(data);
}

// A cache whose octree is one chain of nodes, the last a leaf naming brush 0.
std::vector<uint8_t> chain_cache(uint32_t nodes)
{
    // A static world, released at both ends. Each node's skip is the node count, since every
    // subtree runs to the end of the chain. The last node's one reference is zeroed by calloc, so
    // it names brush 0.
    static world_compiled w;
    world_release(&w);
    w.brush_count = 1;
    w.brushes[0] = make_brush(BRUSH_BOX, FX_ONE, FX_ONE, FX_ONE);
    w.node_count = nodes;
    w.nodes = (octree_node*)calloc(nodes, sizeof(octree_node));
    for (uint32_t i = 0; i < nodes; i++) {
        w.nodes[i].skip = nodes;
        if (i + 1 < nodes) {
            w.nodes[i].child_count = 1;
            // Child indices are 16-bit, and the 60000-node chain still fits in them.
            w.nodes[i].children[0] = (uint16_t)(i + 1);
        } else {
            w.nodes[i].ref_count = 1;
        }
    }
    w.brush_refs = (uint16_t*)calloc(1, 2);
    w.brush_ref_count = 1;
    w.ready = 1;
    uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(zoca_serialise(&w, &data, &size), 1);
    std::vector<uint8_t> out(data, data + size);
    free(data);
    world_release(&w);
    return out;
}

TEST(Cache, TreeDeeperThanTheBuilderMakesIsRefused)
{
    static world_compiled w;
    std::vector<uint8_t> deepest = chain_cache(OCTREE_MAX_DEPTH + 1);
    // A chain of OCTREE_MAX_DEPTH + 1 nodes is accepted. Its threaded code adds 9 bytes of opening
    // and closing (4 + 5, as with the three leaves) to the one 7-byte record.
    ASSERT_EQ(zoca_parse(&w, deepest.data(), deepest.size()), 1);
    EXPECT_EQ(w.ready, 1);
    EXPECT_EQ(w.dtc_size, 7u + 9u);   // the one leaf's one reference
    std::vector<uint8_t> deeper = chain_cache(OCTREE_MAX_DEPTH + 2);
    EXPECT_EQ(zoca_parse(&w, deeper.data(), deeper.size()), 0);
    // After the refusal the world still holds the previous chain, so node_count stays at
    // OCTREE_MAX_DEPTH + 1.
    EXPECT_EQ(w.node_count, (uint32_t)OCTREE_MAX_DEPTH + 1);
    // A 60000-node chain, far past the depth limit, is refused as well.
    std::vector<uint8_t> far = chain_cache(60000);
    EXPECT_EQ(zoca_parse(&w, far.data(), far.size()), 0);
    world_release(&w);
}

TEST(Cache, PathOfAWorld)
{
    char out[300];
    // The final name's extension is replaced by ZOC. A dot in a directory, as in A.1, is not taken
    // as an extension, so MAP gains .ZOC.
    ASSERT_EQ(zoca_path("A\\CITY.EXT", out, sizeof out), 1);
    EXPECT_STREQ(out, "A\\CITY.ZOC");
    ASSERT_EQ(zoca_path("A.1\\MAP", out, sizeof out), 1);
    EXPECT_STREQ(out, "A.1\\MAP.ZOC");
    std::string longer(256, 'a');
    // A 256-character name is refused even though it, .ZOC and a terminator would fit in the
    // 300-byte buffer.
    EXPECT_EQ(zoca_path(longer.c_str(), out, sizeof out), 0);
}

} // namespace
