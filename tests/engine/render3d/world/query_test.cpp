// World queries against hand-made compiled worlds: ray hits with their t and normal, misses and
// the limit, sphere and swept-sphere contacts with normal and depth, ground height from a
// downward ray, the contact capacity, the order of the walk, degenerate triangles and worlds
// whose indices point outside their arrays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/math/fixed.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/query.h"
#include "engine/render3d/world/scene.h"

namespace {

// Builds the fixed-point trig tables once, before the first test of the run. Each query and the
// compiler below may rely on those tables.
class TrigTables : public testing::Environment {
  public:
    void SetUp() override { fx_init_trig_tables(); }
};
// Registering at namespace scope runs during static initialisation, before RUN_ALL_TESTS. gtest
// takes ownership of the environment, and the returned pointer is kept only so the call has a
// place to run.
const testing::Environment* trig_env = testing::AddGlobalTestEnvironment(new TrigTables);

// Turns whole units into 16.16 fixed point by scaling by 65536 and truncating toward zero. For
// example, 0.5 becomes 32768 and -0.25 becomes -16384.
vec3 v3(double x, double y, double z)
{
    return {(int32_t)(x * 65536.0), (int32_t)(y * 65536.0), (int32_t)(z * 65536.0)};
}

// Uses the same truncation as v3. For example, fx(0.1) is 6553.6 cut to 6553, which is the raw
// depth the degenerate-sweep test compares against exactly.
int32_t fx(double v) { return (int32_t)(v * 65536.0); }

// A world built triangle by triangle; brushes and nodes are laid out by hand.
struct HandWorld {
    // Every HandWorld points at the same static world_compiled. Two HandWorlds alive at once would
    // therefore build into, and release, one world.
    world_compiled* w;
    // These capacities are handed by address to world_add_vertex and world_add_triangle. They
    // start at zero for each HandWorld, matching the world that was just released.
    uint32_t vcap = 0, tcap = 0;

    // Releasing first clears whatever an earlier test left in the shared storage. The destructor
    // releases it again, so the next test starts from the same state.
    HandWorld()
    {
        static world_compiled storage;
        w = &storage;
        world_release(w);
    }
    ~HandWorld() { world_release(w); }

    // Adds three fresh vertices through an identity matrix, so corners shared between triangles
    // are never welded. It returns the new triangle's index, which is triangle_count minus one.
    uint32_t tri(vec3 a, vec3 b, vec3 c)
    {
        mat4 id;
        mat4_identity(&id);
        vec4 zero = {0, 0, 0, 0};
        uint32_t i0 = world_add_vertex(w, &vcap, &id, &zero, a.x, a.y, a.z, 0, 0);
        uint32_t i1 = world_add_vertex(w, &vcap, &id, &zero, b.x, b.y, b.z, 0, 0);
        uint32_t i2 = world_add_vertex(w, &vcap, &id, &zero, c.x, c.y, c.z, 0, 0);
        world_add_triangle(w, &tcap, i0, i1, i2, 1);
        return w->triangle_count - 1;
    }

    // Brush b owns triangles first..first+count; its box is theirs.
    void brush(int b, uint32_t first, uint32_t count)
    {
        // brush_count only grows to cover b. Filling brush 1 before brush 0 would leave brush 0
        // counted but unset.
        if (b + 1 > w->brush_count)
            w->brush_count = (uint16_t)(b + 1);
        w->base_first[b] = first;
        w->base_count[b] = count;
        box_of(first, count, w->brush_min[b], w->brush_max[b]);
    }

    // Seeds min with INT32_MAX and max with INT32_MIN, so the first vertex sets both bounds. A
    // count of 0 leaves the inverted box unchanged. For the floor triangle the result is min (-10,
    // 0, -10) and max (30, 0, 30), in fixed point.
    void box_of(uint32_t first, uint32_t count, int32_t* mn, int32_t* mx)
    {
        for (int k = 0; k < 3; k++) {
            mn[k] = INT32_MAX;
            mx[k] = INT32_MIN;
        }
        for (uint32_t t = first; t < first + count; t++)
            for (uint32_t v : w->triangles[t].v) {
                const int32_t* p = &w->positions[v].x;
                for (int k = 0; k < 3; k++) {
                    mn[k] = p[k] < mn[k] ? p[k] : mn[k];
                    mx[k] = p[k] > mx[k] ? p[k] : mx[k];
                }
            }
    }

    // Chunks for brush b, each given as (first triangle, count).
    void chunks(int b, const std::vector<std::pair<uint32_t, uint16_t>>& list)
    {
        // Appends this brush's chunks after those already stored and records their start and
        // number. realloc grows the array by exactly list.size() entries.
        w->base_chunk_first[b] = w->chunk_count;
        w->base_chunk_count[b] = (uint16_t)list.size();
        w->chunks = (brush_chunk*)realloc(w->chunks, (w->chunk_count + list.size()) * sizeof(brush_chunk));
        for (auto [first, count] : list) {
            brush_chunk* c = &w->chunks[w->chunk_count++];
            *c = {};
            c->first = first;
            c->count = count;
            // A chunk of count 0 keeps the all-zero box from the reset above, instead of an
            // inverted one.
            if (count)
                box_of(first, count, c->min, c->max);
        }
    }

    // Nodes with a box of +-1000 unless changed later.
    octree_node* nodes(int n)
    {
        // calloc leaves every range, child and triangle slice at zero. skip = i + 1 makes each
        // node pass to the next, so the last node's skip equals n. Setting ready here means the
        // triangles must already be added.
        w->nodes = (octree_node*)calloc(n, sizeof(octree_node));
        w->node_count = n;
        for (int i = 0; i < n; i++) {
            for (int k = 0; k < 3; k++) {
                w->nodes[i].min[k] = -1000 * FX_ONE;
                w->nodes[i].max[k] = 1000 * FX_ONE;
            }
            w->nodes[i].skip = i + 1;
        }
        w->ready = 1;
        return w->nodes;
    }

    void refs(const std::vector<uint16_t>& list)
    {
        // Allocates one spare zeroed slot, so an empty list still gets memory. The recorded count
        // is the list's real size.
        w->brush_refs = (uint16_t*)calloc(list.size() + 1, 2);
        memcpy(w->brush_refs, list.data(), list.size() * 2);
        w->brush_ref_count = (uint32_t)list.size();
    }

    void node_tris(const std::vector<uint32_t>& list)
    {
        // Uses the same layout as refs, with four bytes per triangle index and one spare zeroed
        // slot.
        w->node_tris = (uint32_t*)calloc(list.size() + 1, 4);
        memcpy(w->node_tris, list.data(), list.size() * 4);
        w->node_tri_count = (uint32_t)list.size();
    }

    // Gives a node its slice of brush_refs. The walk reads brushes from this slice in list order.
    void ref_range(int node, uint16_t first, uint16_t count)
    {
        w->nodes[node].first_ref = first;
        w->nodes[node].ref_count = count;
    }
};

// A floor at y = 0 facing up (brush 0), a wall at x = 5 facing -x (brush 1), one root node.
void floor_and_wall(HandWorld& h)
{
    // Triangles (-10, 30) and (30, -10) bound the hypotenuse x + z = 20. Points with x + z above
    // 20, such as (25, 25) or (12, 12), lie outside the floor.
    h.tri(v3(-10, 0, -10), v3(-10, 0, 30), v3(30, 0, -10));
    h.brush(0, 0, 1);
    // The wall lies in the plane x = 5 and spans y and z from -10 to 30.
    h.tri(v3(5, -10, -10), v3(5, 30, -10), v3(5, -10, 30));
    h.brush(1, 1, 1);
    h.nodes(1);
    // Brush 0 comes before brush 1 in the reference list. This gives the floor-first order that
    // the capacity test depends on.
    h.refs({0, 1});
    h.ref_range(0, 0, 2);
}

// The tolerance of 2e-4 units is about 13 raw units.
void expect_vec(const vec3& v, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(v.x / 65536.0, x, 2e-4) << what;
    EXPECT_NEAR(v.y / 65536.0, y, 2e-4) << what;
    EXPECT_NEAR(v.z / 65536.0, z, 2e-4) << what;
}

void expect_contact(const geom_contact& c, double nx, double ny, double nz, double depth,
                    const char* what)
{
    expect_vec({c.nx, c.ny, c.nz}, nx, ny, nz, what);
    EXPECT_NEAR(c.depth / 65536.0, depth, 2e-4) << what;
}

TEST(WorldQuery, RayHitsMissesAndTheLimit)
{
    HandWorld h;
    floor_and_wall(h);
    // Limits are in whole units. "Exactly at the limit" misses, so a hit must fall strictly inside
    // the limit. In "slanted", the wall at x = 5 is reached at t = 5 with y = 1.5, before the
    // floor, which would need t = 8. With direction -2, the floor 5 below is reached at t = 2.5.
    struct Case {
        const char* what;
        vec3 origin, dir;
        double limit;
        int hit;
        double t, nx, ny, nz;
    } cases[] = {
        {"down onto the floor", v3(1, 5, 1), v3(0, -1, 0), 10, 1, 5, 0, 1, 0},
        {"up from below: normal turned to the ray", v3(1, -3, 1), v3(0, 1, 0), 10, 1, 3, 0, -1, 0},
        {"t in multiples of the direction", v3(1, 5, 1), v3(0, -2, 0), 10, 1, 2.5, 0, 1, 0},
        {"across to the wall", v3(0, 2, 0), v3(1, 0, 0), 10, 1, 5, -1, 0, 0},
        {"slanted: the wall is nearer than the floor", v3(0, 4, 0), v3(1, -0.5, 0), 10, 1, 5, -1, 0, 0},
        {"away from everything", v3(1, 5, 1), v3(0, 1, 0), 10, 0, 0, 0, 0, 0},
        {"outside the floor triangle", v3(25, 5, 25), v3(0, -1, 0), 10, 0, 0, 0, 0, 0},
        {"only beyond the limit", v3(1, 5, 1), v3(0, -1, 0), 4, 0, 0, 0, 0, 0},
        {"exactly at the limit", v3(1, 5, 1), v3(0, -1, 0), 5, 0, 0, 0, 0, 0},
        {"limit 0", v3(1, 5, 1), v3(0, -1, 0), 0, 0, 0, 0, 0, 0},
        {"negative limit", v3(1, 5, 1), v3(0, -1, 0), -1, 0, 0, 0, 0, 0},
        {"along the floor's plane", v3(-5, 0, 1), v3(1, 0, 0), 4, 0, 0, 0, 0, 0},
        {"no direction", v3(1, 5, 1), v3(0, 0, 0), 10, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The sentinels 777 and {7, 7, 7} show whether a miss writes to t or n.
        int32_t t = 777;
        vec3 n = {7, 7, 7};
        int hit = world_raycast(h.w, &c.origin, &c.dir, fx(c.limit), &t, &n);
        ASSERT_EQ(hit, c.hit) << c.what;
        if (hit) {
            EXPECT_NEAR(t / 65536.0, c.t, 2e-4) << c.what;
            expect_vec(n, c.nx, c.ny, c.nz, c.what);
        } else {
            EXPECT_EQ(t, 777) << c.what << ": a miss writes nothing";
            EXPECT_EQ(n.x, 7) << c.what;
        }
    }
    vec3 o = v3(1, 5, 1), d = v3(0, -1, 0);
    EXPECT_EQ(world_raycast(h.w, &o, &d, fx(10), nullptr, nullptr), 1) << "outputs may be null";
}

TEST(WorldQuery, RayWithTinyDirectionComponents)
{
    HandWorld h;
    floor_and_wall(h);
    vec3 o = v3(1, 5, 1);
    // One raw unit sideways barely tilts the ray; no component may be divided by zero.
    const vec3 dirs[] = {{1, -FX_ONE, -1}, {-1, -FX_ONE, 1}, {0, -FX_ONE, 1}, {2, -FX_ONE, 0}};
    for (const vec3& d : dirs) {
        int32_t t = 0;
        vec3 n;
        ASSERT_EQ(world_raycast(h.w, &o, &d, fx(10), &t, &n), 1);
        EXPECT_NEAR(t / 65536.0, 5.0, 2e-4);
        expect_vec(n, 0, 1, 0, "tilted by a raw unit");
    }
    // A direction of a few raw units reaches the floor only far beyond the limit.
    vec3 tiny = {1, -3, 1};
    // At 3/65536 of a unit per unit of t, reaching the floor 5 below needs t of about 109227
    // units. That exceeds both the limit of 10 and INT32_MAX, which is just under 32768 units.
    EXPECT_EQ(world_raycast(h.w, &o, &tiny, fx(10), nullptr, nullptr), 0);
    EXPECT_EQ(world_raycast(h.w, &o, &tiny, INT32_MAX, nullptr, nullptr), 0);
}

TEST(WorldQuery, NearestHitWinsWhateverTheWalkOrder)
{
    // Brush 0 is a low floor, brush 1 a platform above it; then the other way round.
    for (int order = 0; order < 2; order++) {
        HandWorld g;
        // The platform at y = 2 is brush 1 in the first pass and brush 0 in the second. In both
        // passes the nearest hit is at 5 - 2 = 3.
        double first_y = order == 0 ? 0 : 2, second_y = order == 0 ? 2 : 0;
        g.tri(v3(-10, first_y, -10), v3(-10, first_y, 30), v3(30, first_y, -10));
        g.brush(0, 0, 1);
        g.tri(v3(-10, second_y, -10), v3(-10, second_y, 30), v3(30, second_y, -10));
        g.brush(1, 1, 1);
        g.nodes(1);
        g.refs({0, 1});
        g.ref_range(0, 0, 2);
        vec3 o = v3(1, 5, 1), d = v3(0, -1, 0);
        int32_t t = 0;
        ASSERT_EQ(world_raycast(g.w, &o, &d, fx(10), &t, nullptr), 1);
        EXPECT_NEAR(t / 65536.0, 3.0, 2e-4) << "order " << order;
    }
}

TEST(WorldQuery, SphereContactsWithNormalAndDepth)
{
    HandWorld h;
    floor_and_wall(h);
    struct Case {
        const char* what;
        vec3 centre;
        double radius;
        int count;
        double nx, ny, nz, depth;
    } cases[] = {
        {"resting half sunk in the floor", v3(1, 0.5, 1), 1, 1, 0, 1, 0, 0.5},
        {"touching the floor exactly", v3(1, 1, 1), 1, 1, 0, 1, 0, 0},
        {"below the floor", v3(1, -0.25, 1), 1, 1, 0, -1, 0, 0.75},
        {"against the wall", v3(4.5, 3, 1), 1, 1, -1, 0, 0, 0.5},
        {"past the floor's edge", v3(12, 0.5, 12), 1, 0, 0, 0, 0, 0},
        {"clear of both", v3(1, 3, 1), 1, 0, 0, 0, 0, 0},
        {"far away", v3(600, 0.5, 1), 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        geom_contact out[4];
        // Filling the array with 0x55 marks slots the query never wrote. out[n] is still inside
        // the array, since n is at most 1 here.
        memset(out, 0x55, sizeof out);
        int n = world_collide_sphere(h.w, &c.centre, fx(c.radius), out, 4);
        ASSERT_EQ(n, c.count) << c.what;
        if (n)
            expect_contact(out[0], c.nx, c.ny, c.nz, c.depth, c.what);
        EXPECT_EQ(out[n].depth, 0x55555555) << c.what << ": nothing past the count";
    }
}

TEST(WorldQuery, SphereCapacityZeroOneMany)
{
    HandWorld h;
    floor_and_wall(h);
    // The sphere's centre is 0.5 above the floor and 0.5 from the wall, so it sinks 0.5 into each.
    vec3 corner = v3(4.5, 0.5, 1);   // in the floor and the wall at once
    geom_contact out[4];
    memset(out, 0x55, sizeof out);
    EXPECT_EQ(world_collide_sphere(h.w, &corner, FX_ONE, out, 0), 0);
    // A negative capacity behaves like zero: nothing is counted and nothing is written.
    EXPECT_EQ(world_collide_sphere(h.w, &corner, FX_ONE, out, -3), 0);
    EXPECT_EQ(out[0].depth, 0x55555555) << "no room, nothing written";
    ASSERT_EQ(world_collide_sphere(h.w, &corner, FX_ONE, out, 1), 1);
    expect_contact(out[0], 0, 1, 0, 0.5, "the floor comes first in walk order");
    EXPECT_EQ(out[1].depth, 0x55555555);
    ASSERT_EQ(world_collide_sphere(h.w, &corner, FX_ONE, out, 4), 2);
    expect_contact(out[0], 0, 1, 0, 0.5, "floor");
    expect_contact(out[1], -1, 0, 0, 0.5, "wall");
    // A null output array returns 0 even though the sphere touches two triangles.
    EXPECT_EQ(world_collide_sphere(h.w, &corner, FX_ONE, nullptr, 4), 0);
}

TEST(WorldQuery, BrushTrianglesBeforeNodeTrianglesAndCapacityStopsTheWalk)
{
    HandWorld h;
    // Two floor halves in brush 0, a wall triangle in the node's own list.
    h.tri(v3(-10, 0, -10), v3(-10, 0, 10), v3(10, 0, -10));
    h.tri(v3(10, 0, -10), v3(-10, 0, 10), v3(10, 0, 10));
    h.brush(0, 0, 2);
    uint32_t wall = h.tri(v3(1, -10, -10), v3(1, 30, -10), v3(1, -10, 30));
    h.nodes(1);
    h.refs({0});
    h.ref_range(0, 0, 1);
    h.node_tris({wall});
    h.w->nodes[0].tri_first = 0;
    h.w->nodes[0].tri_count = 1;
    // The first half's diagonal edge is 0.7/√2 ≈ 0.495 across and 0.5 below the centre, about 0.70
    // in all. That is within the radius, so the normal tilts. The second half and the wall at x =
    // 1 each sink 0.5.
    vec3 c = v3(0.5, 0.5, 0.2);   // on the diagonal between the halves, and by the wall
    geom_contact out[4];
    ASSERT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 3);
    EXPECT_LT(out[0].ny, FX_ONE) << "the first half, touched at its diagonal edge";
    EXPECT_GT(out[0].ny, 0);
    expect_contact(out[1], 0, 1, 0, 0.5, "the second half, from above");
    expect_contact(out[2], -1, 0, 0, 0.5, "node triangle last");
    // With room for two, the walk stops after the brush's two contacts, before it reaches the
    // node's triangle list.
    ASSERT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 2), 2);
    expect_contact(out[1], 0, 1, 0, 0.5, "the wall is never reached");
}

TEST(WorldQuery, BrushSharedByTwoNodesCountsOnce)
{
    HandWorld h;
    h.tri(v3(-10, 0, -10), v3(-10, 0, 30), v3(30, 0, -10));
    h.brush(0, 0, 1);
    // Node 0 holds no references. Nodes 1 and 2 each name brush 0, which sets up the test of
    // whether a brush met twice is counted twice.
    h.nodes(3);
    h.w->nodes[0].skip = 3;
    h.refs({0, 0});
    h.ref_range(1, 0, 1);
    h.ref_range(2, 1, 1);
    vec3 c = v3(1, 0.5, 1);
    geom_contact out[4];
    // The sphere and the sweep each expect a single contact although the walk meets brush 0 in
    // both leaves.
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 1);
    vec3 a = v3(1, 0.5, 1), b = v3(2, 0.5, 1);
    EXPECT_EQ(world_collide_swept(h.w, &a, &b, FX_ONE, out, 4), 1);
}

TEST(WorldQuery, NodeOutsideTheQuerySkipsItsSubtree)
{
    HandWorld h;
    h.tri(v3(-10, 0, -10), v3(-10, 0, 30), v3(30, 0, -10));
    h.brush(0, 0, 1);
    // Node 0 is a small box far away whose subtree (node 1) names the floor; node 2 is empty.
    octree_node* n = h.nodes(3);
    // Moving node 0's minimum x to 500 puts the sphere at x = 1 outside its box. Its skip of 2
    // then passes over node 1, and node 2 has no references, so nothing is found.
    n[0].min[0] = 500 * FX_ONE;
    n[0].skip = 2;
    h.refs({0});
    h.ref_range(1, 0, 1);
    vec3 c = v3(1, 0.5, 1);
    geom_contact out[4];
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 0);
    // Restoring the box lets the walk enter node 0, go on to node 1, and find the floor.
    n[0].min[0] = -1000 * FX_ONE;
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 1);
}

TEST(WorldQuery, ChunksNarrowTheBrush)
{
    HandWorld h;
    h.tri(v3(-10, 0, -10), v3(-10, 0, 10), v3(10, 0, -10));
    h.tri(v3(10, 0, -10), v3(-10, 0, 10), v3(10, 0, 10));
    h.tri(v3(-10, 3, -10), v3(-10, 3, 10), v3(10, 3, -10));   // a ceiling outside every chunk
    h.brush(0, 0, 3);
    // The three chunks cover triangle 0, nothing, and triangle 1. The ceiling, triangle 2, lies in
    // the brush's base range but in no chunk.
    h.chunks(0, {{0, 1}, {1, 0}, {1, 1}});
    h.nodes(1);
    h.refs({0});
    h.ref_range(0, 0, 1);
    // At y = 2.5 the sphere is 2.5 above the floor but close to the ceiling at y = 3. It sits
    // outside the ceiling triangle, about 0.70 from its diagonal edge.
    vec3 c = v3(0.5, 2.5, 0.2), up = v3(0, 1, 0);
    geom_contact out[4];
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 0) << "the ceiling is in no chunk";
    vec3 o = v3(-1, 1, -1);
    // The ray starts at (-1, 1, -1), inside the ceiling triangle, and would meet it at t = 2.
    EXPECT_EQ(world_raycast(h.w, &o, &up, fx(10), nullptr, nullptr), 0);
    vec3 low = v3(0.5, 0.5, 0.2);
    EXPECT_EQ(world_collide_sphere(h.w, &low, FX_ONE, out, 4), 2);
    // Without chunks the brush's whole base range is tested.
    h.w->base_chunk_count[0] = 0;
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 1);
    int32_t t = 0;
    EXPECT_EQ(world_raycast(h.w, &o, &up, fx(10), &t, nullptr), 1);
    EXPECT_EQ(t, 2 * FX_ONE);
}

TEST(WorldQuery, SweptSphereThroughAndAlongTheFloor)
{
    HandWorld h;
    floor_and_wall(h);
    struct Case {
        const char* what;
        vec3 a, b;
        double radius;
        int count;
        double nx, ny, nz, depth;
    } cases[] = {
        {"straight through the floor", v3(1, 5, 1), v3(1, -5, 1), 0.1, 1, 0, 1, 0, 5.1},
        {"a capsule standing on the floor", v3(1, 0.25, 1), v3(1, 2, 1), 0.5, 1, 0, 1, 0, 0.25},
        {"gliding above the floor", v3(-5, 1, 1), v3(3, 1, 1), 0.5, 0, 0, 0, 0, 0},
        {"into the wall", v3(3, 2, 1), v3(4.75, 2, 1), 0.5, 1, -1, 0, 0, 0.25},
    };
    for (const Case& c : cases) {
        geom_contact out[4];
        int n = world_collide_swept(h.w, &c.a, &c.b, fx(c.radius), out, 4);
        ASSERT_EQ(n, c.count) << c.what;
        if (n)
            expect_contact(out[0], c.nx, c.ny, c.nz, c.depth, c.what);
    }
}

TEST(WorldQuery, DegenerateTrianglesGiveNothing)
{
    HandWorld h;
    // The collinear triangle lies along the line x = z in the floor plane, so it has no area.
    h.tri(v3(-10, 0, -10), v3(0, 0, 0), v3(10, 0, 10));   // collinear
    h.tri(v3(1, 0, 1), v3(1, 0, 1), v3(1, 0, 1));          // a point
    h.brush(0, 0, 2);
    h.nodes(1);
    h.refs({0});
    h.ref_range(0, 0, 1);
    vec3 c = v3(0, 0.25, 0), o = v3(0, 5, 0), down = v3(0, -1, 0);
    geom_contact out[4];
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 0);
    vec3 c2 = v3(1, 0.25, 1);
    EXPECT_EQ(world_collide_sphere(h.w, &c2, FX_ONE, out, 4), 0);
    EXPECT_EQ(world_raycast(h.w, &o, &down, fx(10), nullptr, nullptr), 0);
    // A sweep still meets the sliver's edges, which need no face normal.
    vec3 a = v3(0, 5, 0), b = v3(0, -5, 0);
    // The segment through (0, 0, 0) crosses the sliver's line. The depth is exactly the radius,
    // raw 6553.
    ASSERT_EQ(world_collide_swept(h.w, &a, &b, fx(0.1), out, 4), 1);
    EXPECT_EQ(out[0].depth, fx(0.1));
    vec3 a2 = v3(3, 5, 0), b2 = v3(3, -5, 0);
    // At x = 3, z = 0 the line x = z is about 2.12 away and the point (1, 0, 1) is √5 away, both
    // far beyond 0.1.
    EXPECT_EQ(world_collide_swept(h.w, &a2, &b2, fx(0.1), out, 4), 0);
}

TEST(WorldQuery, UnusableWorldsAnswerNothing)
{
    HandWorld h;
    floor_and_wall(h);
    vec3 c = v3(1, 0.5, 1), o = v3(1, 5, 1), down = v3(0, -1, 0);
    geom_contact out[4];
    // A null world answers nothing, before any output is touched.
    EXPECT_EQ(world_collide_sphere(nullptr, &c, FX_ONE, out, 4), 0);
    EXPECT_EQ(world_raycast(nullptr, &o, &down, fx(10), nullptr, nullptr), 0);
    // Once ready is cleared, every query ignores an otherwise intact world until the flag is set
    // again.
    h.w->ready = 0;
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 0);
    EXPECT_EQ(world_collide_swept(h.w, &c, &o, FX_ONE, out, 4), 0);
    EXPECT_EQ(world_raycast(h.w, &o, &down, fx(10), nullptr, nullptr), 0);
    h.w->ready = 1;
    // With no nodes there is nothing to walk, even with ready set.
    h.w->node_count = 0;
    EXPECT_EQ(world_collide_sphere(h.w, &c, FX_ONE, out, 4), 0);
    EXPECT_EQ(world_raycast(h.w, &o, &down, fx(10), nullptr, nullptr), 0);
}

// Each corruption points one index of an otherwise sound world outside its array; the queries
// pass over it (the sanitizer build catches a read) and still find the sound wall.
TEST(WorldQuery, IndicesOutsideTheirArraysArePassedOver)
{
    struct Case {
        const char* what;
        void (*spoil)(world_compiled* w);
        // wall_kept expects 1 when the wall is still found and 0 when the spoiled index is the one
        // that leads to it. The captureless lambdas convert to plain function pointers.
        int wall_kept;
    } cases[] = {
        {"brush reference past the list", [](world_compiled* w) { w->nodes[0].ref_count = 40000; }, 1},
        {"first reference past the list", [](world_compiled* w) { w->nodes[0].first_ref = 60000; }, 1},
        {"brush index past the brushes", [](world_compiled* w) { w->brush_refs[0] = 5000; }, 1},
        {"brush index past the used brushes", [](world_compiled* w) { w->brush_refs[0] = 900; }, 1},
        {"base range past the triangles", [](world_compiled* w) { w->base_first[0] = 0xFFFFFFF0u; w->base_count[0] = 100; }, 1},
        {"chunk range past the chunks", [](world_compiled* w) { w->base_chunk_first[0] = 0xFFFFFFFFu; }, 1},
        {"chunk triangles past the triangles", [](world_compiled* w) { w->chunks[0].first = 0xFFFFFFF0u; w->chunks[0].count = 32; }, 1},
        {"node triangle range past the list", [](world_compiled* w) { w->nodes[0].tri_first = 0xFFFFFFFFu; w->nodes[0].tri_count = 5; }, 1},
        {"node triangle past the triangles", [](world_compiled* w) { w->node_tris[0] = 99999; }, 0},
        {"vertex past the vertices", [](world_compiled* w) { w->triangles[0].v[1] = 1u << 30; }, 1},
        {"skip index backwards", [](world_compiled* w) { w->nodes[0].skip = 0; w->nodes[0].min[0] = 900 * FX_ONE; }, 1},
        {"skip index pointing at its own node", [](world_compiled* w) { w->nodes[1].skip = 1; w->nodes[1].max[1] = -900 * FX_ONE; }, 0},
    };
    for (const Case& c : cases) {
        HandWorld h;
        h.tri(v3(-10, 0, -10), v3(-10, 0, 30), v3(30, 0, -10));   // floor, brush 0, chunked
        h.brush(0, 0, 1);
        // The floor is brush 0 with one chunk covering it, so the chunk-range corruptions have a
        // chunk to spoil.
        h.chunks(0, {{0, 1}});
        uint32_t wall = h.tri(v3(5, -10, -10), v3(5, 30, -10), v3(5, -10, 30));
        h.nodes(2);
        h.refs({0});
        h.ref_range(0, 0, 1);
        h.node_tris({wall});
        // Node 1's tri_first stays 0 from calloc, so node 1 owns the wall through node_tris[0].
        // Node 0 holds only the floor's reference.
        h.w->nodes[1].tri_count = 1;
        c.spoil(h.w);
        vec3 by_wall = v3(4.5, 3, 1), o = v3(0, 2, 1), across = v3(1, 0, 0);
        geom_contact out[4];
        EXPECT_EQ(world_collide_sphere(h.w, &by_wall, FX_ONE, out, 4), c.wall_kept) << c.what;
        int32_t t = 0;
        ASSERT_EQ(world_raycast(h.w, &o, &across, fx(10), &t, nullptr), c.wall_kept) << c.what;
        if (c.wall_kept) {
            EXPECT_NEAR(t / 65536.0, 5.0, 2e-4) << c.what;
        }
        vec3 floor_c = v3(1, 0.5, 1);
        // Only an upper bound is checked here. How many contacts the spoiled sweep keeps varies
        // from case to case.
        EXPECT_LE(world_collide_swept(h.w, &floor_c, &by_wall, FX_ONE, out, 4), 2) << c.what;
    }
}

// The compiler's own octree, brushes and chunks: a box brush two units tall on a flat field.
TEST(WorldQuery, GroundHeightOverACompiledWorld)
{
    // The scene is zeroed, so every field not set below, such as rotation, starts at 0.
    static scene_block s;
    memset(&s, 0, sizeof s);
    s.brush_count = 2;
    world_brush* field = &s.brushes[0];
    field->type = BRUSH_TERRAIN;
    field->w = FX_ONE;
    // The field's centre at -0.5 gives the ground height of -0.5 expected off the box.
    field->centre[1] = fx(-0.5);
    field->half[0] = field->half[2] = 20 * FX_ONE;
    field->terrain = -1;
    world_brush* box = &s.brushes[1];
    box->type = BRUSH_BOX;
    box->w = FX_ONE;
    // The box spans x 3..5, y 0..2 and z -1..1, so its top is at 2. The point (4.9, -0.9) is still
    // inside it, while (6, 0) falls back to the field.
    box->centre[0] = 4 * FX_ONE;
    box->centre[1] = FX_ONE;
    box->half[0] = box->half[1] = box->half[2] = FX_ONE;
    box->terrain = -1;
    world_compiled* w = world_compiled_get();
    // world_compile builds the octree, brushes and chunks itself, so this test checks the queries
    // against the compiler's layout rather than a hand-made one.
    ASSERT_EQ(world_compile(&s, w), 1);
    struct Case {
        double x, z, ground;
    } cases[] = {{0, 0, -0.5}, {-13.3, 7.9, -0.5}, {4, 0, 2}, {4.9, -0.9, 2}, {3.2, 0.7, 2}, {6, 0, -0.5}};
    for (const Case& c : cases) {
        vec3 o = v3(c.x, 50, c.z), down = v3(0, -1, 0);
        int32_t t = 0;
        vec3 n;
        ASSERT_EQ(world_raycast(w, &o, &down, fx(100), &t, &n), 1) << c.x << "," << c.z;
        // Ground height is the origin's 50 minus t. The tolerance of 2e-3 is looser than the
        // hand-made tests'.
        EXPECT_NEAR(50 - t / 65536.0, c.ground, 2e-3) << c.x << "," << c.z;
        expect_vec(n, 0, 1, 0, "ground faces up");
    }
    // A sphere resting on the box's top and one pushed into its side: the box's faces are
    // split into cells, so several triangles touch; the deepest is the face's own.
    struct Probe {
        vec3 centre;
        double radius, nx, ny, nz, depth;
    } probes[] = {{v3(4, 2.5, 0), 1, 0, 1, 0, 0.5}, {v3(2.75, 1, 0), 0.5, -1, 0, 0, 0.25}};
    for (const Probe& p : probes) {
        geom_contact out[32];
        int n = world_collide_sphere(w, &p.centre, fx(p.radius), out, 32);
        ASSERT_GE(n, 1);
        // Staying below 32 shows the capacity did not cut the list, so the deepest contact was not
        // dropped.
        ASSERT_LT(n, 32);
        int deepest = 0;
        // The strict comparison keeps the earliest of equally deep contacts.
        for (int k = 1; k < n; k++)
            if (out[k].depth > out[deepest].depth)
                deepest = k;
        expect_contact(out[deepest], p.nx, p.ny, p.nz, p.depth, "box face");
    }
    // The compiled world is shared, so it is released for the tests that follow.
    world_release(w);
}

} // namespace
