// World triangles: clip codes, the clipper against hand-computed polygons, the projection,
// near-plane and screen-edge clipping in a frame with canary rows, back faces, and the
// per-frame transform and light caches.
#include <cstdlib>
#include <string>

#include "engine/render3d/raster/tri.h"
#include "platform/host/host.h"
#include "tests/engine/render3d/world/wtri_fixture.h"

namespace {

world_clip_vertex at_xz(double x, double z, double y = 0)
{
    world_clip_vertex v{};
    v.x = WorldTris::fx(x);
    v.y = WorldTris::fx(y);
    v.z = WorldTris::fx(z);
    v.w = FX_ONE;
    return v;
}

TEST_F(WorldTris, ClipCodesFollowTheViewVolume)
{
    const int32_t near = camera.near;
    struct {
        int32_t x, y, z;
        uint8_t code;
    } cases[] = {
        {0, 0, near, WORLD_CLIP_NEAR},
        {0, 0, near + 1, 0},
        {5 * FX_ONE, 0, -FX_ONE, WORLD_CLIP_NEAR},   // behind: no side bit
        {0, 0, WORLD_CLIP_FAR, 0},
        {0, 0, WORLD_CLIP_FAR + 1, WORLD_CLIP_BEYOND},
        {-3 * FX_ONE, 0, 2 * FX_ONE, WORLD_CLIP_LEFT},
        {3 * FX_ONE, 0, 2 * FX_ONE, WORLD_CLIP_RIGHT},
        {0, -2 * FX_ONE, 2 * FX_ONE, WORLD_CLIP_BOTTOM},
        {0, 2 * FX_ONE, 2 * FX_ONE, WORLD_CLIP_TOP},
        {-3 * FX_ONE, 2 * FX_ONE, 2 * FX_ONE, WORLD_CLIP_LEFT | WORLD_CLIP_TOP},
        {2 * FX_ONE, 3 * FX_ONE / 2, 2 * FX_ONE, 0},   // on the edges: inside
    };
    for (auto& c : cases)
        EXPECT_EQ(world_clip_code(&camera, c.x, c.y, c.z), c.code) << c.x << " " << c.y << " " << c.z;
}

TEST_F(WorldTris, ClipSideMatchesHandComputedPolygons)
{
    world_clip_vertex out[WORLD_CLIP_MAX + 1];
    // Left plane x + z >= 0.
    world_clip_vertex square[4] = {at_xz(0, 1), at_xz(1, 1), at_xz(1, 2), at_xz(0, 2)};
    ASSERT_EQ(world_clip_side(square, 4, 0, FX_ONE, FX_ONE, out), 4);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(memcmp(&out[i], &square[i], sizeof out[i]), 0);

    world_clip_vertex gone[3] = {at_xz(-3, 1), at_xz(-3, 2), at_xz(-4, 1)};
    EXPECT_EQ(world_clip_side(gone, 3, 0, FX_ONE, FX_ONE, out), 0);
    EXPECT_EQ(world_clip_side(gone, 0, 0, FX_ONE, FX_ONE, out), 0);

    // One corner outside: a quadrilateral whose new corners lie on the plane.
    world_clip_vertex cut[3] = {at_xz(-2, 1), at_xz(1, 1), at_xz(1, 2)};
    ASSERT_EQ(world_clip_side(cut, 3, 0, FX_ONE, FX_ONE, out), 4);
    const double want[4][2] = {{-1, 1}, {1, 1}, {1, 2}, {-1.25, 1.25}};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(out[i].x / 65536.0, want[i][0], 1e-4) << i;
        EXPECT_NEAR(out[i].z / 65536.0, want[i][1], 1e-4) << i;
    }

    // Right plane z - x >= 0 keeps the other side of the same polygon.
    world_clip_vertex wide[3] = {at_xz(-1, 1), at_xz(3, 1), at_xz(0, 3)};
    ASSERT_EQ(world_clip_side(wide, 3, 0, -FX_ONE, FX_ONE, out), 4);
    EXPECT_NEAR(out[1].x / 65536.0, 1.0, 1e-4);
    EXPECT_NEAR(out[1].z / 65536.0, 1.0, 1e-4);
    EXPECT_NEAR(out[2].x / 65536.0, 1.8, 1e-4);
    EXPECT_NEAR(out[2].z / 65536.0, 1.8, 1e-4);

    // Top plane 0.75 z - y >= 0 on the y axis.
    world_clip_vertex tall[3] = {at_xz(0, 2, 0), at_xz(1, 2, 0), at_xz(0, 2, 3)};
    int n = world_clip_side(tall, 3, 1, -FX_ONE, camera.aspect, out);
    ASSERT_EQ(n, 4);
    for (int i = 0; i < n; i++)
        EXPECT_LE(out[i].y, tri_mul(camera.aspect, out[i].z) + 1) << i;
}

TEST_F(WorldTris, ClipSideNeverWritesPastEightVertices)
{
    world_clip_vertex ring[12];
    for (int i = 0; i < 12; i++)
        ring[i] = at_xz(cos(i * 0.5236), 5 + sin(i * 0.5236));
    world_clip_vertex out[WORLD_CLIP_MAX + 2];
    memset(out, 0x5A, sizeof out);
    EXPECT_EQ(world_clip_side(ring, 12, 0, FX_ONE, FX_ONE, out), WORLD_CLIP_MAX);
    const uint8_t* tail = (const uint8_t*)&out[WORLD_CLIP_MAX];
    for (size_t i = 0; i < 2 * sizeof(world_clip_vertex); i++)
        ASSERT_EQ(tail[i], 0x5A);
}

TEST_F(WorldTris, ClipLerpMixesFieldsAndTakesBytesFromTheNearerEnd)
{
    world_clip_vertex a{}, b{};
    a.colour_class = 1, a.roughness = 2, a.metalness = 3;
    b.x = b.y = b.z = b.wx = b.wy = b.wz = b.u = b.v = b.bu = b.bv = b.light = b.spec = 2 * FX_ONE;
    b.layer[6][1] = 2 * FX_ONE;
    b.w = b.ww = 7 * FX_ONE;
    b.colour_class = 4, b.roughness = 5, b.metalness = 6;
    world_clip_vertex r;
    world_clip_set_terrain(0);
    world_clip_lerp(&a, &b, FX_HALF, &r);
    EXPECT_EQ(r.x, FX_ONE);
    EXPECT_EQ(r.wz, FX_ONE);
    EXPECT_EQ(r.v, FX_ONE);
    EXPECT_EQ(r.light, FX_ONE);
    EXPECT_EQ(r.spec, FX_ONE);
    EXPECT_EQ(r.w, FX_ONE);
    EXPECT_EQ(r.ww, FX_ONE);
    EXPECT_EQ(r.bu, 0);   // terrain channels ride along only while switched on
    EXPECT_EQ(r.layer[6][1], 0);
    EXPECT_EQ(r.colour_class, 4);
    EXPECT_EQ(r.metalness, 6);
    world_clip_lerp(&a, &b, FX_HALF - 1, &r);
    EXPECT_EQ(r.colour_class, 1);
    EXPECT_EQ(r.roughness, 2);
    world_clip_set_terrain(1);
    world_clip_lerp(&a, &b, FX_HALF, &r);
    EXPECT_EQ(r.bu, FX_ONE);
    EXPECT_EQ(r.layer[6][1], FX_ONE);
    world_clip_set_terrain(0);
}

TEST_F(WorldTris, ProjectionScalesTexturesAndDividesByDepth)
{
    world_clip_vertex v = at_xz(1, 2, 0.5);
    v.u = FX_HALF;
    v.v = FX_ONE;
    v.light = 7 * FX_ONE;
    v.colour_class = 2;
    tri_vertex t;
    world_clip_set_terrain(0);
    world_project_vertex(&v, &camera, 64 * FX_ONE, &t);
    EXPECT_EQ(t.w, FX_HALF);
    EXPECT_EQ(t.x, 240 * FX_ONE);
    EXPECT_EQ(t.y, 80 * FX_ONE);
    EXPECT_EQ(t.u, 32 * FX_ONE);
    EXPECT_EQ(t.v, 64 * FX_ONE);
    EXPECT_EQ(t.uw, 16 * FX_ONE);
    EXPECT_EQ(t.light, 7 * FX_ONE);
    EXPECT_EQ(t.colour_class, 2);
}

TEST_F(WorldTris, TriangleInsideTheViewIsDrawnWithItsTexture)
{
    add_material(5, 2);
    uint32_t a = vertex(-1, -1, 5, 0, 0), b = vertex(1, -1, 5, 1, 0), c = vertex(0, 1, 5, 0.5, 1);
    triangle(a, b, c, 5);
    for (int caches = 0; caches < 2; caches++) {
        build(caches);
        clear();
        draw_all();
        EXPECT_EQ(at(160, 120), lit(2)) << caches;
        EXPECT_EQ(at(10, 10), WTRI_CANARY);
        EXPECT_TRUE(guards_intact());
    }
}

TEST_F(WorldTris, ScreenEdgesClipWithoutWritingOutside)
{
    add_material(5, 2);
    // Far larger than the view at depth 2 in every direction.
    triangle(vertex(-10, -10, 2), vertex(10, -10, 2), vertex(0, 10, 2), 5);
    build();
    draw_all();
    EXPECT_TRUE(guards_intact());
    EXPECT_EQ(written(), 320 * 240);
    EXPECT_EQ(at(319, 239), lit(2));
    EXPECT_EQ(at(0, 0), lit(2));

    // A narrower window: its right column and bottom row are exclusive.
    clip_rect window = {10 * FX_ONE, 5 * FX_ONE, 300 * FX_ONE, 200 * FX_ONE};
    clipspan_fill_rect(&window, &clip);
    engine_timer()->frames++;
    clear();
    draw_all();
    EXPECT_TRUE(guards_intact());
    EXPECT_EQ(written(), 290 * 195);
    EXPECT_EQ(at(299, 199), lit(2));
    EXPECT_EQ(at(10, 5), lit(2));
    EXPECT_EQ(at(300, 100), WTRI_CANARY);
    EXPECT_EQ(at(9, 100), WTRI_CANARY);
    EXPECT_EQ(at(100, 200), WTRI_CANARY);
}

TEST_F(WorldTris, CornersLyingOnTheViewEdgeLeaveNoColumnUndrawn)
{
    add_material(5, 2);
    // A floor grid with corners exactly on the left and right planes (x = -z, x = z).
    for (int z = 2; z < 20; z += 2)
        for (int x = -20; x < 20; x += 2) {
            uint32_t a = vertex(x, -1, z), b = vertex(x + 2, -1, z);
            uint32_t c = vertex(x, -1, z + 2), d = vertex(x + 2, -1, z + 2);
            triangle(a, b, c, 5);
            triangle(b, d, c, 5);
        }
    build();
    draw_all();
    EXPECT_TRUE(guards_intact());
    int rows = 0;
    for (int y = 0; y < 240; y++) {
        if (at(160, y) == WTRI_CANARY)
            continue;
        rows++;
        EXPECT_NE(at(0, y), WTRI_CANARY) << y;
        EXPECT_NE(at(319, y), WTRI_CANARY) << y;
    }
    EXPECT_EQ(rows, 72);   // depth 2 to 20
}

TEST_F(WorldTris, OnlyThePartOffTheRightEdgeIsDropped)
{
    add_material(5, 2);
    // Spans x 300..420 on the screen: nothing may wrap round to the next row's left.
    triangle(vertex(1.75, -0.5, 2), vertex(3.25, -0.5, 2), vertex(2.5, 0.5, 2), 5);
    build();
    draw_all();
    EXPECT_TRUE(guards_intact());
    EXPECT_GT(written(), 0);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 290; x++)
            ASSERT_EQ(at(x, y), WTRI_CANARY) << x << "," << y;
}

TEST_F(WorldTris, NearPlaneCutsATriangleIntoAQuadrilateral)
{
    add_material(5, 2);
    triangle(vertex(0, 0, -1), vertex(-0.3, -0.2, 4), vertex(0.3, -0.2, 4), 5);
    build();
    draw_all();
    EXPECT_EQ(world_tris_stats().drawn, 2u);
    EXPECT_TRUE(guards_intact());
    EXPECT_GT(written(), 0);

    // Reaching behind the eye and past every side at once.
    positions.clear();
    uv[0].clear();
    vertex_normals.clear();
    triangles.clear();
    materials.clear();
    triangle(vertex(0, -1, -5), vertex(-60, -1, 30), vertex(60, -1, 30), 5);
    build();
    engine_timer()->frames++;
    clear();
    draw_all();
    EXPECT_TRUE(guards_intact());
    EXPECT_GT(written(), 0);
    EXPECT_EQ(at(160, 239), lit(2));
    EXPECT_EQ(at(160, 100), WTRI_CANARY);   // the floor stays below the horizon
}

TEST_F(WorldTris, TrianglesOnOrBehindTheNearPlaneDrawNothing)
{
    add_material(5, 2);
    double near = camera.near / 65536.0;
    triangle(vertex(-1, -1, near), vertex(1, -1, near), vertex(0, 1, near), 5);
    triangle(vertex(-1, -1, -3), vertex(1, -1, -3), vertex(0, 1, -3), 5, 1);
    for (int caches = 0; caches < 2; caches++) {
        build(caches);
        world_tris_reset_stats();
        clear();
        draw_all();
        EXPECT_EQ(written(), 0);
        EXPECT_EQ(world_tris_stats().drawn, 0u);
    }
}

// A triangle wholly behind one drawn before it is left before its set-up; drawn first, it
// is drawn, and the nearer one over it.
TEST_F(WorldTris, ATriangleBehindAnEarlierOneIsCountedHidden)
{
    add_material(5, 2);
    add_material(6, 3);
    uint32_t wall = triangle(vertex(-1.5, -1, 3), vertex(1.5, -1, 3), vertex(0, 1, 3), 5);
    uint32_t back = triangle(vertex(-0.5, -0.5, 6), vertex(0.5, -0.5, 6), vertex(0, 0.5, 6), 6);
    build();
    for (int order = 0; order < 2; order++) {
        world_tris_reset_stats();
        engine_timer()->frames++;
        clear();
        uint32_t first = order == 0 ? wall : back, second = order == 0 ? back : wall;
        world_draw_tris(world.get(), first, &camera, &frame, 0, nullptr, &clip);
        world_draw_tris(world.get(), second, &camera, &frame, 0, nullptr, &clip);
        EXPECT_EQ(world_tris_stats().hidden, order == 0 ? 1u : 0u) << order;
        EXPECT_EQ(world_tris_stats().drawn, order == 0 ? 1u : 2u) << order;
        EXPECT_EQ(at(160, 120), lit(2)) << order;
    }
}

TEST_F(WorldTris, BackFacesAreCulledUnlessTwoSidedWithStoredNormals)
{
    add_material(5, 2);
    add_material(6, 3, MAT_TWOSIDED);
    struct {
        int16_t material;
        int normals;
        uint32_t culled;
        int drawn;
    } cases[] = {{5, 1, 1, 0}, {5, 0, 1, 0}, {6, 1, 0, 1}, {6, 0, 1, 0}};
    for (auto& c : cases) {
        positions.clear();
        uv[0].clear();
        vertex_normals.clear();
        triangles.clear();
        materials.clear();
        triangle(vertex(-1, -1, 5), vertex(1, -1, 5), vertex(0, 1, 5), c.material, 1);
        build(1, c.normals);
        world_tris_reset_stats();
        engine_timer()->frames++;
        clear();
        draw_all();
        EXPECT_EQ(world_tris_stats().culled, c.culled) << c.material << " " << c.normals;
        EXPECT_EQ(at(160, 120) != WTRI_CANARY, c.drawn) << c.material << " " << c.normals;
    }
}

TEST_F(WorldTris, ARangeDrawsAsItsTrianglesOneByOne)
{
    // Over three blocks of back-face tests: triangles facing the camera and away, two-sided
    // ones seen from behind, overlapping in depth, and one naming a vertex that is not there.
    add_material(5, 2);
    add_material(6, 3, MAT_TWOSIDED);
    uint32_t lcg = 12345;
    auto next = [&lcg](int range) {
        lcg = lcg * 1664525u + 1013904223u;
        return (int)((lcg >> 8) % (uint32_t)range);
    };
    for (int k = 0; k < 150; k++) {
        double x = next(80) / 10.0 - 4, y = next(60) / 10.0 - 3, z = 4 + next(40) / 10.0;
        uint32_t a = vertex(x, y, z, next(8), next(8));
        uint32_t b = vertex(x + 0.3 + next(10) / 10.0, y + next(5) / 10.0, z + next(9) / 10.0, 1, 0);
        uint32_t c = vertex(x + next(5) / 10.0, y + 0.3 + next(10) / 10.0, z, 0, 1);
        triangle(a, b, c, (int16_t)(5 + next(2)), next(3) == 0);
    }
    build(1, 1);
    triangles[77].v[1] = 100000;
    std::vector<uint8_t> one_by_one[2];
    world_tri_stats stats[2];
    for (int pass = 0; pass < 2; pass++) {
        engine_timer()->frames++;
        world_tris_reset_stats();
        clear();
        if (pass == 0)
            draw_all();
        else
            world_draw_range(world.get(), 0, world->triangle_count + 5, &camera, &frame, 0,
                             nullptr, &clip);
        stats[pass] = world_tris_stats();
        one_by_one[pass].assign(frame, frame + 320 * 240);
        const uint16_t* depth = vga_depth_buffer();
        one_by_one[pass].insert(one_by_one[pass].end(), (const uint8_t*)depth,
                                (const uint8_t*)(depth + 320 * 240));
    }
    EXPECT_GT(stats[0].culled, 20u);
    EXPECT_GT(stats[0].drawn, 50u);
    EXPECT_EQ(stats[1].culled, stats[0].culled);
    EXPECT_EQ(stats[1].drawn, stats[0].drawn);
    EXPECT_TRUE(one_by_one[1] == one_by_one[0]);
    EXPECT_TRUE(guards_intact());
}

TEST_F(WorldTris, CachesServeTheFrameAndAreRedoneInTheNext)
{
    add_material(5, 2);
    uint32_t a = vertex(-1, -1, 5), b = vertex(1, -1, 5), c = vertex(0, 1, 5), d = vertex(1, 1, 5);
    triangle(a, b, c, 5);
    triangle(b, d, c, 5);   // shares b and c
    build();
    draw_all();
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(cache[i].transform_stamp, 100);
        EXPECT_EQ(cache[i].light_stamp, 100);
        EXPECT_EQ(cache[i].clip_code, 0);
    }
    vec3 truth = cache[b].view_position;
    EXPECT_EQ(truth.z, 5 * FX_ONE);
    EXPECT_NEAR(cache[b].screen_position.x, 192 * FX_ONE, 64);
    EXPECT_EQ(cache[b].light_level, 0);
    // Spoil the caches: the same frame keeps them, the next one recomputes.
    cache[b].view_position.x += 3 * FX_ONE;
    cache[b].light_level = 9;
    draw_all();
    EXPECT_EQ(cache[b].view_position.x, truth.x + 3 * FX_ONE);
    EXPECT_EQ(cache[b].light_level, 9);
    engine_timer()->frames++;
    draw_all();
    EXPECT_EQ(cache[b].view_position.x, truth.x);
    EXPECT_EQ(cache[b].light_level, 0);
    EXPECT_EQ(cache[b].transform_stamp, 101);

    // Time of day off, no light near, no sun on the vertex: the ambient 31.
    sun.assign(sun.size(), 0);
    engine_timer()->frames++;
    draw_all();
    EXPECT_EQ(cache[a].light_level, 31);
}

TEST_F(WorldTris, TextureCoordinatesAreRebasedByWholeRepeats)
{
    // 5.25 / 5.5 / 6.0 and -0.5: drawn like 0.25 / 0.5 / 1.0 and 0.5.
    uint8_t ramp[64 * 64];
    for (int i = 0; i < 64 * 64; i++)
        ramp[i] = (uint8_t)(i & 63);
    tex_pool(TEX_ALBEDO)[1].pixels = ramp;
    material* m = add_material(5, 1, MAT_EMISSIVE);
    (void)m;
    uint32_t a = vertex(-1, -1, 5, 5.25, -0.5), b = vertex(1, -1, 5, 5.5, -0.5),
             c = vertex(0, 1, 5, 6.0, -0.5);
    triangle(a, b, c, 5);
    build();
    draw_all();
    std::vector<uint8_t> first(frame, frame + 320 * 240);
    uv[0] = {vec2{fx(0.25), fx(0.5)}, vec2{fx(0.5), fx(0.5)}, vec2{fx(1.0), fx(0.5)}};
    build();
    engine_timer()->frames++;
    clear();
    draw_all();
    EXPECT_EQ(memcmp(first.data(), frame, 320 * 240), 0);
}

// Writes the fixture's pictures when ZV_WTRI_SHOTS names a folder.
TEST_F(WorldTris, OnlyExactCopiesOfOneMaterialAreWelded)
{
    // Triangle 0 holds vertex a; triangle 1 holds a copy of a changed as the case says.
    enum Change { NONE, POSITION, FIRST_UV, LAYER_UV, NORMAL, SUN, MATERIAL, MIXED, OUTSIDE };
    struct {
        Change change;
        int welded;
    } cases[] = {{NONE, 1},   {POSITION, 0}, {FIRST_UV, 0}, {LAYER_UV, 0}, {NORMAL, 0},
                 {SUN, 0},    {MATERIAL, 0}, {MIXED, 0},    {OUTSIDE, 0}};
    for (auto& c : cases) {
        reset_world();
        uint32_t a = vertex(0, 0, 5, 1, 1);
        triangle(a, vertex(1, 0, 5), vertex(0, 1, 5), 5);
        uint32_t copy = vertex(c.change == POSITION ? 0.5 : 0, 0, 5, c.change == FIRST_UV ? 2 : 1, 1);
        triangle(copy, vertex(-1, 0, 5), vertex(0, -1, 5), c.change == MATERIAL ? 6 : 5);
        if (c.change == MIXED) {
            // Both lit by whichever of their triangles comes first in a frame.
            triangle(a, vertex(2, 2, 5), vertex(2, 3, 5), 6);
            triangle(copy, vertex(-2, 2, 5), vertex(-2, 3, 5), 6);
        }
        uv[4].assign(positions.size(), vec2{0, 0});
        if (c.change == LAYER_UV)
            uv[4][copy].y = 7;
        if (c.change == NORMAL)
            vertex_normals[copy].x = 1;
        build();
        if (c.change == SUN)
            sun[copy] = 30;
        if (c.change == OUTSIDE)
            triangles[1].v[0] = 1000;
        world_weld_vertices(world.get());
        ASSERT_NE(world->draw_triangles, nullptr) << c.change;
        ASSERT_NE(world->draw_vertices, nullptr) << c.change;
        // The vertex each corner draws, by its index in the vertex arrays; past the world for
        // a corner outside it.
        auto source = [&](uint32_t t, int k) {
            uint32_t d = world->draw_triangles[t].v[k];
            return d < world->draw_vertex_count ? world->draw_vertices[d].source : d;
        };
        EXPECT_EQ(source(0, 0), a) << c.change;
        uint32_t second = c.change == OUTSIDE ? 0xFFFFFFFFu : triangles[1].v[0];
        EXPECT_EQ(source(1, 0), c.welded ? a : second) << c.change;
        for (uint32_t t = 0; t < world->triangle_count; t++)
            for (int k = 1; k < 3; k++)
                EXPECT_EQ(source(t, k), triangles[t].v[k]) << c.change;
        // Numbered in order of first use, each once.
        EXPECT_EQ(world->draw_triangles[0].v[0], 0u) << c.change;
        uint32_t used = c.change == OUTSIDE ? 5 : c.change == MIXED ? 10 : c.welded ? 5 : 6;
        EXPECT_EQ(world->draw_vertex_count, used) << c.change;
        for (uint32_t d = 0; d < world->draw_vertex_count; d++) {
            const world_draw_vertex& v = world->draw_vertices[d];
            const vec4& p = positions[v.source];
            EXPECT_TRUE(v.x == p.x && v.y == p.y && v.z == p.z) << c.change;
            EXPECT_TRUE(memcmp(&v.uv, &uv[0][v.source], sizeof v.uv) == 0) << c.change;
            EXPECT_EQ(v.cache.transform_stamp & v.cache.light_stamp, -1) << c.change;
        }
        world_unweld_vertices(world.get());
    }
}

TEST_F(WorldTris, AVertexIsLitAlikeWhenItsTrianglesShareOneMaterialAndOneScope)
{
    // Triangles 0 and 1 share vertex a; each is drawn from the scopes the case names.
    enum Scope { NONE, BRUSH0, BRUSH1, DETAIL0, LEAF0, LEAF1, BRUSH0_AND_LEAF0 };
    struct {
        Scope first, second;
        int16_t second_material;
        int alike;
    } cases[] = {{BRUSH0, BRUSH0, 5, 1},  {BRUSH0, BRUSH0, 6, 0}, {BRUSH0, BRUSH1, 5, 0},
                 {BRUSH0, DETAIL0, 5, 1}, {LEAF0, LEAF0, 5, 1},   {LEAF0, LEAF1, 5, 0},
                 {BRUSH0, LEAF0, 5, 0},   {BRUSH0, NONE, 5, 0},   {BRUSH0, BRUSH0_AND_LEAF0, 5, 0}};
    for (auto& c : cases) {
        reset_world();
        uint32_t a = vertex(0, 0, 5);
        triangle(a, vertex(1, 0, 5), vertex(0, 1, 5), 5);
        uint32_t own = vertex(-1, 0, 5);
        triangle(a, own, vertex(0, -1, 5), c.second_material);
        build();
        world_compiled* w = world.get();
        w->brush_count = 2;
        octree_node leaves[2] = {};
        std::vector<uint32_t> node_tris;
        const Scope scopes[2] = {c.first, c.second};
        // The two triangles lie in order, so each brush's marked ones make one range.
        for (uint32_t t = 0; t < 2; t++) {
            Scope sc = scopes[t];
            if (sc == BRUSH0 || sc == BRUSH0_AND_LEAF0 || sc == BRUSH1) {
                int b = sc == BRUSH1 ? 1 : 0;
                if (w->base_count[b] == 0)
                    w->base_first[b] = t;
                w->base_count[b]++;
            }
            if (sc == DETAIL0) {
                w->lod_first[0][1] = t;
                w->lod_count[0][1] = 1;
            }
        }
        for (int leaf = 0; leaf < 2; leaf++) {
            leaves[leaf].tri_first = (uint32_t)node_tris.size();
            for (uint32_t t = 0; t < 2; t++)
                if (scopes[t] == (leaf ? LEAF1 : LEAF0) ||
                    (leaf == 0 && scopes[t] == BRUSH0_AND_LEAF0))
                    node_tris.push_back(t);
            leaves[leaf].tri_count = (uint32_t)node_tris.size() - leaves[leaf].tri_first;
        }
        w->nodes = leaves;
        w->node_count = 2;
        w->node_tris = node_tris.data();
        w->node_tri_count = (uint32_t)node_tris.size();
        world_weld_vertices(w);
        ASSERT_NE(w->draw_vertices, nullptr);
        auto alike = [&](uint32_t source) {
            for (uint32_t d = 0; d < w->draw_vertex_count; d++)
                if (w->draw_vertices[d].source == source)
                    return (int)w->draw_vertices[d].cache.lit_alike;
            return -1;
        };
        int second_scoped = c.second != NONE && c.second != BRUSH0_AND_LEAF0;
        EXPECT_EQ(alike(a), c.alike) << c.first << " " << c.second;
        EXPECT_EQ(alike(own), second_scoped) << c.first << " " << c.second;
        EXPECT_EQ(alike(triangles[0].v[1]), 1) << c.first << " " << c.second;
        world_unweld_vertices(w);
        *w = world_compiled{};
    }
}

// Occluder first, then a triangle wholly behind it, then one beside it that shares corner s.
// Drawn welded, the hidden triangle leaves its corners unlit where they are lit_alike, unless
// it grows grass; the frame and the light s keeps are those the unwelded draw, which lights
// every corner, makes, also where the later triangle would light s otherwise (another
// material or light list).
TEST_F(WorldTris, AHiddenTriangleLeavesUnlitOnlyTheCornersALaterOneLightsAlike)
{
    add_material(5, 2)->metalness = 0;
    add_material(6, 3)->metalness = 255;   // no light of its own from a lamp
    add_material(7, 2, MAT_TERRAIN)->metalness = 0;
    enum Case { ALIKE, MATERIAL, SCOPE, GRASS };
    scene_light lamp{};
    lamp.position = vec4{0, 0, fx(5), FX_ONE};
    lamp.radius = 3;
    for (Case c : {ALIKE, MATERIAL, SCOPE, GRASS}) {
        reset_world();
        uint32_t o[4] = {vertex(-2.5, -1.5, 3), vertex(0.6, -1.5, 3), vertex(0.6, 1.5, 3),
                         vertex(-2.5, 1.5, 3)};
        triangle(o[0], o[1], o[2], 5);
        triangle(o[0], o[2], o[3], 5);
        uint32_t s = vertex(0, 0, 6), h = vertex(-2, -1, 6);
        triangle(s, h, vertex(-2, 1, 6), (int16_t)(c == GRASS ? 7 : 5));
        triangle(s, vertex(3, -1.5, 6), vertex(3, 1.5, 6), (int16_t)(c == MATERIAL ? 6 : 5));
        build(1, 1);
        sun.assign(sun.size(), 8);
        world_compiled* w = world.get();
        // Brush 0 the occluder, brush 1 the hidden triangle and, but for SCOPE, the last.
        w->brush_count = 3;
        w->base_first[0] = 0, w->base_count[0] = 2;
        w->base_first[1] = 2, w->base_count[1] = c == SCOPE ? 1 : 2;
        w->base_first[2] = 3, w->base_count[2] = c == SCOPE ? 1 : 0;
        // Pass 0 unwelded, 1 welded, 2 unwelded without the hidden triangle: the light the
        // last triangle gives s itself.
        std::vector<uint8_t> picture[3];
        int level[3] = {}, hidden[3] = {}, h_lit = -1;
        for (int pass = 0; pass < 3; pass++) {
            if (pass == 1)
                world_weld_vertices(w);
            if (pass == 2)
                world_unweld_vertices(w);
            engine_timer()->frames++;
            world_tris_reset_stats();
            clear();
            world_draw_range(w, 0, 2, &camera, &frame, 1, &lamp, &clip);
            if (pass != 2)
                world_draw_range(w, 2, 3, &camera, &frame, 1, &lamp, &clip);
            world_draw_range(w, 3, 4, &camera, &frame, c == SCOPE ? 0 : 1, &lamp, &clip);
            hidden[pass] = (int)world_tris_stats().hidden;
            picture[pass].assign(frame, frame + 320 * 240);
            const uint16_t* depth = vga_depth_buffer();
            picture[pass].insert(picture[pass].end(), (const uint8_t*)depth,
                                 (const uint8_t*)(depth + 320 * 240));
            level[pass] = cache[s].light_level;
            for (uint32_t d = 0; pass == 1 && d < w->draw_vertex_count; d++) {
                const world_vertex_cache& vc = w->draw_vertices[d].cache;
                if (w->draw_vertices[d].source == s)
                    level[pass] = vc.light_level;
                if (w->draw_vertices[d].source == h)
                    h_lit = vc.light_stamp == engine_timer()->frames;
            }
        }
        EXPECT_EQ(hidden[0], 1) << c;
        EXPECT_EQ(hidden[1], 1) << c;
        EXPECT_EQ(h_lit, c == GRASS) << c;
        EXPECT_TRUE(picture[1] == picture[0]) << c;
        EXPECT_EQ(level[1], level[0]) << c;
        // The fixture's teeth: lit by the last triangle, s would differ for another material
        // or light list.
        int differs = c == MATERIAL || c == SCOPE;
        EXPECT_EQ(level[2] != level[0], differs) << c;
        EXPECT_EQ(picture[2] != picture[0], differs) << c;
        EXPECT_TRUE(guards_intact());
        *w = world_compiled{};
    }
}

TEST_F(WorldTris, AWeldedGridDrawsTheSameFrameWithFewerTransforms)
{
    // Quads that each carry their own four corners, as the terrain builder makes them, in two
    // materials; a corner at the same place with the same coordinates is one vertex once welded.
    add_material(5, 2);
    add_material(6, 3);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 6; i++) {
            double x0 = i - 3.0, y0 = j - 2.0, z0 = 5 + 0.25 * i, z1 = 5 + 0.25 * (i + 1);
            uint32_t q[4] = {vertex(x0, y0, z0, x0, y0), vertex(x0 + 1, y0, z1, x0 + 1, y0),
                             vertex(x0 + 1, y0 + 1, z1, x0 + 1, y0 + 1),
                             vertex(x0, y0 + 1, z0, x0, y0 + 1)};
            int16_t m = (int16_t)(i < 4 ? 5 : 6);
            triangle(q[0], q[1], q[2], m);
            triangle(q[0], q[2], q[3], m);
        }
    build(1, 1);
    std::vector<uint8_t> pictures[2];
    int transformed[2] = {};
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 1)
            world_weld_vertices(world.get());
        engine_timer()->frames++;
        clear();
        world_draw_range(world.get(), 0, world->triangle_count, &camera, &frame, 0, nullptr, &clip);
        for (const world_vertex_cache& c : cache)
            transformed[pass] += c.transform_stamp == engine_timer()->frames;
        for (uint32_t d = 0; d < world->draw_vertex_count; d++) {
            const world_vertex_cache& c = world->draw_vertices[d].cache;
            transformed[pass] += c.transform_stamp == engine_timer()->frames;
        }
        pictures[pass].assign(frame, frame + 320 * 240);
        const uint16_t* depth = vga_depth_buffer();
        pictures[pass].insert(pictures[pass].end(), (const uint8_t*)depth,
                              (const uint8_t*)(depth + 320 * 240));
    }
    // 24 quads of four corners; welded, 7 x 5 grid points plus the 5 where the materials meet.
    EXPECT_EQ(transformed[0], 96);
    EXPECT_EQ(transformed[1], 40);
    EXPECT_GT(written(), 1000);
    EXPECT_TRUE(pictures[1] == pictures[0]);
    EXPECT_TRUE(guards_intact());
    world_unweld_vertices(world.get());
}

TEST_F(WorldTris, PicturesOfTheFixture)
{
    const char* folder = getenv("ZV_WTRI_SHOTS");
    if (!folder)
        GTEST_SKIP() << "set ZV_WTRI_SHOTS to write the pictures";
    ASSERT_TRUE(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"));   // run from the repository root
    for (int k = 0; k < WTRI_TEXTURES; k++)
        for (int i = 0; i < 64 * 64; i++)
            tex[k][i] = (uint8_t)(((i & 63) / 8 + (i / 64) / 8) % 2 ? 32 * k + 22 : 32 * k + 12);
    add_material(5, 1);
    add_material(6, 2, MAT_TWOSIDED);
    add_material(7, 3);
    // Floor tiles reaching behind the eye and past both sides, a wall cut by the right edge and
    // a sign cut by the top.
    for (int z = -2; z < 20; z += 2)
        for (int x = -20; x < 20; x += 2) {
            uint32_t a = vertex(x, -1, z, 0, 0), b = vertex(x + 2, -1, z, 1, 0);
            uint32_t c = vertex(x, -1, z + 2, 0, 1), d = vertex(x + 2, -1, z + 2, 1, 1);
            triangle(a, b, c, 5);
            triangle(b, d, c, 5);
        }
    triangle(vertex(1, -1, 3, 0, 1), vertex(4, -1, 3, 3, 1), vertex(1, 1.5, 3, 0, -1.5), 6);
    triangle(vertex(4, -1, 3, 3, 1), vertex(4, 1.5, 3, 3, -1.5), vertex(1, 1.5, 3, 0, -1.5), 6);
    triangle(vertex(-4, 1, 5, 0, 2), vertex(0, 1, 5, 2, 2), vertex(-2, 6, 5, 1, 0), 7);
    build();
    memset(frame, 0, 320 * 240);
    draw_all();
    ASSERT_TRUE(guards_intact());
    vga_flip(frame);
    std::string path = std::string(folder) + "/wtri_clipped.png";
    EXPECT_TRUE(headless_write_frame(path.c_str()));
}

}  // namespace
