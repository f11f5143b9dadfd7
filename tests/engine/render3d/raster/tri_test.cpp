// Triangle set-up, the shared row and column rules, and the two fill paths: sorting, culling,
// rows and reciprocals from the set-up's rules; the screen edges never written past; the
// patched and the argument-taking fast loops drawing the same pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/raster/terrain.h"
#include "engine/render3d/raster/tri.h"
#include "engine/render3d/raster/walk.h"
#include "tests/engine/render3d/raster/raster_fixture.h"

static tri_vertex corner(double x, double y, double w = 1.0)
{
    tri_vertex v = {};
    v.x = (int32_t)(x * 65536);
    v.y = (int32_t)(y * 65536);
    v.w = (int32_t)(w * 65536);
    v.u = v.x;
    v.v = v.y;
    v.uw = v.u;
    v.vw = v.v;
    v.light = 4 << 16;
    return v;
}

TEST(TriSetup, DegenerateAndOffClipTrianglesDrawNothing)
{
    tri_gradients g;
    tri_vertex a = corner(10, 10), b = corner(50, 10), c = corner(90, 10);
    EXPECT_EQ(tri_setup(&g, &a, &b, &c, 64, 6, 0, 240 << 16), 0) << "one row";
    tri_vertex d = corner(10, 10), e = corner(20, 20), f = corner(30, 30);
    EXPECT_EQ(tri_setup(&g, &d, &e, &f, 64, 6, 0, 240 << 16), 0) << "one line";
    tri_vertex p = corner(10, 250), q = corner(50, 260), r = corner(20, 270);
    EXPECT_EQ(tri_setup(&g, &p, &q, &r, 64, 6, 0, 240 << 16), 0) << "below";
    tri_vertex s = corner(10, 230), t = corner(50, 260), u = corner(20, 270);
    ASSERT_EQ(tri_setup(&g, &s, &t, &u, 64, 6, 0, 240 << 16), 1) << "partly inside";
    EXPECT_EQ(g.row_first, 230);
    EXPECT_EQ(g.row_end, 240);
}

TEST(TriSetup, AnyCornerOrderGivesTheSameRecordAndEqualRowsKeepArgumentOrder)
{
    tri_vertex v[3] = {corner(10.5, 20.25), corner(80, 60.5), corner(30, 110.75)};
    int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    tri_gradients first;
    ASSERT_EQ(tri_setup(&first, &v[0], &v[1], &v[2], 64, 6, 0, 240 << 16), 1);
    for (auto& o : orders) {
        tri_gradients g;
        ASSERT_EQ(tri_setup(&g, &v[o[0]], &v[o[1]], &v[o[2]], 64, 6, 0, 240 << 16), 1);
        EXPECT_EQ(g.top, &v[0]);
        EXPECT_EQ(g.mid, &v[1]);
        EXPECT_EQ(g.bot, &v[2]);
        EXPECT_EQ(0, memcmp(g.ddx, first.ddx, sizeof g.ddx));
        EXPECT_EQ(0, memcmp(g.edge_x, first.edge_x, sizeof g.edge_x));
    }
    tri_vertex a = corner(10, 10), b = corner(40, 10), c = corner(20, 50);
    tri_gradients g;
    ASSERT_EQ(tri_setup(&g, &a, &b, &c, 64, 6, 0, 240 << 16), 1);
    EXPECT_EQ(g.top, &a);
    ASSERT_EQ(tri_setup(&g, &b, &a, &c, 64, 6, 0, 240 << 16), 1);
    EXPECT_EQ(g.top, &b);
}

// Set-up's steps by whole-number arithmetic alone: the 2^32 / dy reciprocal, the 16.16
// product of the full 128-bit product, the gradient as the 128-bit quotient saturated.
static int32_t ref_mul(int64_t a, int64_t b)
{
    return (int32_t)(uint32_t)(uint64_t)(((__int128)a * b) >> 16);
}

static int32_t ref_attr(const tri_vertex* p, int i)
{
    const int32_t values[TRI_ATTRS] = {p->u, p->v, p->uw, p->vw, p->w, p->light, p->spec};
    return values[i];
}

// Set-up of one triangle against the whole-number steps; 1 when it has an area.
static int check_steps(const tri_vertex* v, int32_t shift)
{
    tri_gradients g, fast, spans;
    int drawn = tri_setup(&g, &v[0], &v[1], &v[2], 1 << shift, shift, INT32_MIN, INT32_MAX);
    const tri_vertex* sorted[3] = {g.top, g.mid, g.bot};
    const int from[3] = {0, 0, 1}, to[3] = {1, 2, 2};
    for (int e = 0; e < 3; e++) {
        int64_t dy = (int64_t)sorted[to[e]]->y - sorted[from[e]]->y;
        int64_t r = dy > 0 ? (int64_t)(((uint64_t)1 << 32) / (uint64_t)dy) : 0;
        r = r > 0x7FFFFFFF ? 0x7FFFFFFF : r;
        EXPECT_EQ(g.edge_x[e], ref_mul((int64_t)sorted[to[e]]->x - sorted[from[e]]->x, r));
        for (int i = 0; i < TRI_ATTRS; i++) {
            int32_t step = i < TRI_UW ? g.edge_uv[e][i] : g.edge_attr[e][i - TRI_UW];
            EXPECT_EQ(step, ref_mul((int64_t)ref_attr(sorted[to[e]], i) -
                                        ref_attr(sorted[from[e]], i),
                                    r));
        }
    }
    int64_t dx1 = (int64_t)g.mid->x - g.top->x, dy1 = (int64_t)g.mid->y - g.top->y;
    int64_t dx2 = (int64_t)g.bot->x - g.top->x, dy2 = (int64_t)g.bot->y - g.top->y;
    int64_t d = (int64_t)(((__int128)dx1 * dy2 - (__int128)dx2 * dy1) >> 16);
    EXPECT_EQ(drawn, d != 0);
    if (!drawn)
        return 0;
    for (int i = 0; i < TRI_ATTRS; i++) {
        __int128 num = (__int128)((int64_t)ref_attr(g.mid, i) - ref_attr(g.top, i)) * dy2 -
                       (__int128)((int64_t)ref_attr(g.bot, i) - ref_attr(g.top, i)) * dy1;
        __int128 q = num / d;
        int64_t limit = i <= TRI_V ? 0x7FFFFFFF >> shift : i <= TRI_W ? 0x3FFFFFF : 0x7FFFFFFF;
        int64_t low = i <= TRI_W ? -limit : INT32_MIN;
        int32_t want = (int32_t)(q > limit ? limit : q < low ? low : (int64_t)q);
        EXPECT_EQ(g.ddx[i], want) << "interpolant " << i;
    }
    // The fast path's and the span driver's set-ups agree on what they carry.
    EXPECT_EQ(tri_setup_of<TRI_ATTR_FAST>(&fast, &v[0], &v[1], &v[2], 1 << shift, shift,
                                          INT32_MIN, INT32_MAX), 1);
    EXPECT_EQ(tri_setup_of<TRI_ATTR_SPANS>(&spans, &v[0], &v[1], &v[2], 1 << shift, shift,
                                           INT32_MIN, INT32_MAX), 1);
    for (int i = 0; i < TRI_ATTRS; i++) {
        if (TRI_ATTR_FAST >> i & 1) {
            EXPECT_EQ(fast.ddx[i], g.ddx[i]);
        }
        if (TRI_ATTR_SPANS >> i & 1) {
            EXPECT_EQ(spans.ddx[i], g.ddx[i]);
        }
    }
    EXPECT_EQ(0, memcmp(fast.edge_uv, g.edge_uv, sizeof g.edge_uv));
    EXPECT_EQ(0, memcmp(spans.edge_attr, g.edge_attr, sizeof g.edge_attr));
    return 1;
}

TEST(TriSetup, StepsAreTheWholeNumberQuotientsAtEveryScale)
{
    uint32_t seed = 99;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    // A value of about `bits` bits either side of zero.
    auto spread = [&next](int bits) {
        int64_t v = (int64_t)(next() >> (32 - bits));
        return (int32_t)(next() & 1 ? -v : v);
    };
    int with_area = 0;
    for (int t = 0; t < 20000 && !testing::Test::HasFailure(); t++) {
        int pos_bits = 2 + (int)(next() % 30), attr_bits = 1 + (int)(next() % 31);
        tri_vertex v[3] = {};
        for (tri_vertex& p : v) {
            p.x = spread(pos_bits);
            p.y = spread(pos_bits);
            p.u = spread(attr_bits);
            p.v = spread(attr_bits);
            p.uw = spread(attr_bits);
            p.vw = spread(attr_bits);
            p.w = spread(attr_bits);
            p.light = spread(attr_bits);
            p.spec = spread(attr_bits);
        }
        with_area += check_steps(v, (int32_t)(next() % 9));
    }
    EXPECT_GT(with_area, 15000);

    // Gradients a hair from a whole number, num = k d - 1, k d + 1 and k d, with num from
    // 2^44 to 2^54: where a rounded quotient would cross the whole number if it could.
    for (int t = 0; t < 3000 && !testing::Test::HasFailure(); t++) {
        const int64_t rows = (int64_t)1 << 24;
        int64_t across = 1024 + next() % 64512;   // 16.16 columns the middle corner stands out
        int64_t d = (across * rows) >> 16;
        int64_t k = (int64_t)(next() >> (2 + next() % 8)) + 1;
        int64_t num = k * d + (int64_t)(next() % 3) - 1;
        int32_t mid = (int32_t)((num + rows - 1) / rows);
        int32_t bot = (int32_t)((int64_t)mid * rows - num);
        tri_vertex v[3] = {};
        v[1].x = (int32_t)across;
        v[1].y = 1;
        v[2].y = (int32_t)rows;
        v[1].light = v[1].spec = mid;
        v[2].light = v[2].spec = bot;
        ASSERT_EQ(check_steps(v, 0), 1);
    }
}

// Edge heights whose 2^32 / dy is a whole number or stands 1 / dy from one (the factors of
// 2^32 - 1 and 2^32 + 1): where an estimated reciprocal would truncate wrongly if it could.
TEST(TriSetup, EdgeReciprocalsNextToAWholeNumberAreExact)
{
    const int64_t heights[] = {1,          2,          3,          4,          5,
                               17,         255,        256,        257,        641,
                               65535,      65536,      65537,      6700417,    16843009,
                               858993459,  1431655765, 2147483647, 2147483648, 4294967295};
    for (int64_t dy : heights) {
        for (int64_t extra : {(int64_t)-1, (int64_t)0, (int64_t)1}) {
            int64_t h = dy + extra;
            if (h < 1 || h > 4294967295)
                continue;
            // The upper edge h high; the lower edge first h high as well where it fits, then
            // reaching the last row, so that the long edge takes the rest.
            tri_vertex v[3] = {};
            v[0].y = INT32_MIN;
            v[1].y = (int32_t)(INT32_MIN + h);
            v[1].x = 5 << 16;
            v[1].light = 7 << 16;
            v[2].y = 2 * h <= 4294967295 ? (int32_t)(INT32_MIN + 2 * h) : INT32_MAX;
            v[2].x = -(3 << 16);
            v[2].light = -(9 << 16);
            ASSERT_EQ(check_steps(v, 0), 1) << h;
            v[2].y = INT32_MAX;
            ASSERT_EQ(check_steps(v, 0), 1) << h;
        }
    }
}

TEST(TriSetup, RowsIncludeTheTopAndExcludeTheBottom)
{
    tri_vertex a = corner(10, 10), b = corner(60, 30), c = corner(20, 50);
    tri_gradients g;
    ASSERT_EQ(tri_setup(&g, &a, &b, &c, 64, 6, 0, 240 << 16), 1);
    EXPECT_EQ(g.row_first, 10);
    EXPECT_EQ(g.row_end, 50);
    EXPECT_EQ(g.row_mid, 30);
    tri_vertex d = corner(10, 10.5), e = corner(60, 30), f = corner(20, 50.25);
    ASSERT_EQ(tri_setup(&g, &d, &e, &f, 64, 6, 0, 240 << 16), 1);
    EXPECT_EQ(g.row_first, 11);
    EXPECT_EQ(g.row_end, 51);
}

TEST(TriSetup, ThinEdgesAndTinyAreasSaturate)
{
    tri_vertex a = corner(10, 10), b = corner(60, 10), c = corner(20, 50);
    b.y = a.y + 1;   // an edge one raw unit high
    tri_gradients g;
    ASSERT_EQ(tri_setup(&g, &a, &b, &c, 64, 6, 0, 240 << 16), 1);
    EXPECT_EQ(g.edge_x[TRI_EDGE_SHORT_UPPER], tri_mul(b.x - a.x, 0x7FFFFFFF));
    // A cross product below 65536 in magnitude: positive gives D = 0, negative D = -1.
    tri_vertex p = {}, q = {}, r = {};
    q.x = 1;
    q.y = 0;
    r.x = 0;
    r.y = 30000;
    p.u = 0;
    q.u = 1 << 30;
    EXPECT_EQ(tri_setup(&g, &p, &q, &r, 64, 6, 0, 240 << 16), 0);
    r.x = -2;
    q.y = 30000;
    r.y = 1;
    EXPECT_EQ(tri_setup(&g, &p, &r, &q, 64, 6, 0, 240 << 16), 1);
    EXPECT_EQ(g.ddx[TRI_U], 0x7FFFFFFF >> 6);
    tri_vertex s = corner(10, 10), t = corner(60, 30), u = corner(20, 50);
    ASSERT_EQ(tri_setup(&g, &s, &t, &u, 0, 0, 0, 240 << 16), 1);
    EXPECT_EQ(g.tex_mask, -1);
}

// One row as a walk gives it: the row, its columns and the interpolants a walk carries.
struct walk_row {
    int32_t y, x_start, x_end, left_x;
    int32_t attr[TRI_ATTRS];
    bool operator==(const walk_row&) const = default;
};

// The rows of a set-up triangle from the step-by-step walk and from the walk that hands each
// drawing row over, with the interpolants outside ATTRS left 0.
template <unsigned ATTRS>
static void walk_both(const tri_gradients* g, const clip_span_buffer* clip,
                      std::vector<walk_row>* stepped, std::vector<walk_row>* handed)
{
    auto keep = [](std::vector<walk_row>* out, int32_t y, const tri_row& r) {
        walk_row w = {y, r.x_start, r.x_end, r.left_x, {}};
        for (int i = 0; i < TRI_ATTRS; i++)
            w.attr[i] = ATTRS >> i & 1 ? r.attr[i] : 0;
        out->push_back(w);
    };
    stepped->clear();
    handed->clear();
    tri_walk walk;
    tri_walk_begin_of<ATTRS>(&walk, g);
    for (; walk.y < g->row_end; tri_walk_next_of<ATTRS>(&walk)) {
        tri_row r;
        if (tri_walk_row_of<ATTRS>(&walk, clip, &r))
            keep(stepped, walk.y, r);
    }
    tri_walk_spans_of<ATTRS>(g, clip, [&](int32_t y, const tri_row& r) { keep(handed, y, r); });
}

// Random triangles from a few pixels to far past the screen, slivers whose edges cross by a
// rounding step, ragged clip buffers and clipped rows above, across and below the middle corner:
// both walks give the same rows, columns and interpolants, for every interpolant and for the
// fast path's four.
TEST(TriWalk, HandedOverRowsAreTheStepByStepWalksRows)
{
    uint32_t seed = 4242;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 4;
    };
    auto range = [&next](int64_t lo, int64_t hi) {
        return (int32_t)(lo + (int64_t)(next() % (uint64_t)(hi - lo + 1)));
    };
    static clip_span_buffer clip;
    std::vector<walk_row> stepped, handed;
    int triangles = 0, rows = 0, clipped_left = 0;
    for (int t = 0; t < 30000 && !testing::Test::HasFailure(); t++) {
        clip.top = range(-3, 120);
        clip.bottom = range(clip.top, 243);
        int ragged = t % 3;
        for (int y = 0; y < CLIPSPAN_ROWS; y++) {
            clip.left[y] = ragged ? range(-(8 << 16), 200 << 16) : 0;
            clip.right[y] = ragged ? range(100 << 16, 330 << 16) : 320 << 16;
        }
        // Sizes from a pixel or two to thousands of screens; centres on and off the screen.
        int64_t reach = (int64_t)1 << range(16, t % 10 == 0 ? 30 : 22);
        int32_t cx = range(-(40 << 16), 360 << 16), cy = range(-(40 << 16), 280 << 16);
        tri_vertex v[3] = {};
        for (tri_vertex& p : v) {
            p.x = (int32_t)(cx + range(-reach, reach));
            p.y = (int32_t)(cy + range(-reach, reach));
            p.u = range(INT32_MIN, INT32_MAX);
            p.v = range(INT32_MIN, INT32_MAX);
            p.uw = range(-(1 << 28), 1 << 28);
            p.vw = range(-(1 << 28), 1 << 28);
            p.w = range(1 << 10, 1 << 20);
            p.light = range(-(2 << 16), 34 << 16);
            p.spec = range(0, 31 << 16);
        }
        if (t % 4 == 1) {
            // The middle corner a hair off the line between the other two.
            int64_t f = range(1, 65535);
            v[2].x = (int32_t)(v[0].x + (((int64_t)v[1].x - v[0].x) * f >> 16) + range(-3, 3));
            v[2].y = (int32_t)(v[0].y + (((int64_t)v[1].y - v[0].y) * f >> 16) + range(-3, 3));
        }
        int32_t top = t % 2 ? (int32_t)((uint32_t)clip.top << 16) : 0;
        int32_t bottom = t % 2 ? (int32_t)((uint32_t)clip.bottom << 16) : 240 << 16;
        tri_gradients g;
        if (tri_setup(&g, &v[0], &v[1], &v[2], 64, 6, top, bottom)) {
            walk_both<TRI_ATTR_ALL>(&g, &clip, &stepped, &handed);
            ASSERT_TRUE(stepped == handed) << "triangle " << t;
            triangles++;
            rows += (int)stepped.size();
            for (const walk_row& w : stepped)
                clipped_left += w.left_x == clip.left[w.y];
        }
        if (tri_setup_of<TRI_ATTR_FAST>(&g, &v[0], &v[1], &v[2], 256, 8, top, bottom)) {
            walk_both<TRI_ATTR_FAST>(&g, &clip, &stepped, &handed);
            ASSERT_TRUE(stepped == handed) << "fast path's, triangle " << t;
        }
    }
    EXPECT_GT(triangles, 15000);
    EXPECT_GT(rows, 60000);
    EXPECT_GT(clipped_left, 10000) << clipped_left;
}

struct TriDraw : RasterDrawFixture {
    tri_vertex random_corner()
    {
        tri_vertex v = {};
        v.x = range(-40 << 16, 360 << 16);
        v.y = range(-40 << 16, 280 << 16);
        v.w = range(1 << 12, 1 << 17);
        v.u = range(-(200 << 16), 200 << 16);
        v.v = range(-(200 << 16), 200 << 16);
        v.uw = (int32_t)(((int64_t)v.u * v.w) >> 16);
        v.vw = (int32_t)(((int64_t)v.v * v.w) >> 16);
        v.light = range(-(2 << 16), 34 << 16);
        v.colour_class = (uint8_t)range(0, 4);
        return v;
    }

    std::vector<uint8_t> draw_random(int nojit, int pairs, int count)
    {
        engine_set_nojit(nojit);
        vga_set_option(pairs);
        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
        seed = 99;
        for (int i = 0; i < count; i++) {
            tri_vertex a = random_corner(), b = random_corner(), c = random_corner();
            tri_draw(frame.data(), &a, &b, &c, texture, nullptr, 64, 6, clip, -1, 255, 0, 0);
        }
        std::vector<uint8_t> out = frame;
        uint16_t* depth = vga_depth_buffer();
        out.insert(out.end(), (uint8_t*)depth, (uint8_t*)(depth + 320 * 240));
        return out;
    }
};

TEST_F(TriDraw, PatchedAndArgumentLoopsDrawTheSamePixels)
{
    for (int pairs = 0; pairs < 2; pairs++) {
        std::vector<uint8_t> patched = draw_random(0, pairs, 300);
        std::vector<uint8_t> plain = draw_random(1, pairs, 300);
        EXPECT_TRUE(patched == plain) << "pairs " << pairs;
        size_t drawn = 0;
        for (int i = 0; i < 320 * 240; i++)
            drawn += patched[i] != 0;
        EXPECT_GT(drawn, 20000u);
    }
}

// Nearer depths stored at a row's first, middle and last pixel hide only those three: the
// pixels between them still hold the cleared depth and must take the triangle's colour and
// depth, in the patched and the argument-taking loops alike.
TEST_F(TriDraw, NearerDepthsAtARowsEndsAndMiddleHideOnlyThosePixels)
{
    tri_vertex a = corner(0, 0), b = corner(300, 0), c = corner(0, 200);
    uint16_t* depth = vga_depth_buffer();
    const int y = 50;
    for (int nojit = 0; nojit < 2; nojit++) {
        engine_set_nojit(nojit);
        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
        tri_draw(frame.data(), &a, &b, &c, texture, nullptr, 64, 6, clip, -1, 255, 0, 0);
        std::vector<uint8_t> colour(frame.begin() + y * 320, frame.begin() + (y + 1) * 320);
        std::vector<uint16_t> z(depth + y * 320, depth + (y + 1) * 320);
        int first = 0, last = 319;
        while (first < 320 && z[first] == 0)
            first++;
        while (last >= 0 && z[last] == 0)
            last--;
        ASSERT_GT(last - first, 100);
        const int posts[3] = {first, first + ((last - first + 1) >> 1), last};

        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
        for (int x : posts)
            depth[y * 320 + x] = 0xFFFF;
        tri_draw(frame.data(), &a, &b, &c, texture, nullptr, 64, 6, clip, -1, 255, 0, 0);
        for (int x = first; x <= last; x++) {
            if (x == posts[0] || x == posts[1] || x == posts[2]) {
                EXPECT_EQ(depth[y * 320 + x], 0xFFFF) << x;
                EXPECT_EQ(frame[y * 320 + x], 0) << x;
                continue;
            }
            ASSERT_EQ(depth[y * 320 + x], z[x]) << "nojit " << nojit << " x " << x;
            ASSERT_EQ(frame[y * 320 + x], colour[x]) << "nojit " << nojit << " x " << x;
        }
    }
}

TEST_F(TriDraw, TexturesLargerThanTheFastPathKeepEveryRow)
{
    // 1024 x 1024: texel row r holds colour 1 + r / 16; v runs 4 texels a screen row.
    std::vector<uint8_t> big(1024 * 1024);
    for (int r = 0; r < 1024; r++)
        std::fill(big.begin() + r * 1024, big.begin() + (r + 1) * 1024, (uint8_t)(1 + (r >> 4)));
    tri_vertex a = {}, b = {}, c = {};
    b.x = 640 << 16;
    b.u = b.uw = 1280 << 16;
    c.y = 480 << 16;
    c.v = c.vw = 1920 << 16;
    for (tri_vertex* v : {&a, &b, &c})
        v->w = 1 << 16;
    const pal_tables* pal = pal_get();
    for (int nojit = 0; nojit < 2; nojit++) {
        engine_set_nojit(nojit);
        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
        tri_draw(frame.data(), &a, &b, &c, big.data(), nullptr, 1024, 10, clip, -1, 255, 0, 0);
        for (int y : {5, 101, 202, 238})
            EXPECT_EQ(frame[y * 320 + 10], pal->shade_tables[0][0][1 + (y >> 2)]) << y;
    }
}

TEST_F(TriDraw, NothingIsWrittenOutsideTheScreen)
{
    for (int path = 0; path < 2; path++) {
        std::fill(frame.begin(), frame.end(), 0);
        vga_clear_depth();
        tri_vertex a = corner(-100, -100), b = corner(500, -50), c = corner(200, 600);
        tri_vertex d = corner(-100, -100), e = corner(200, 600), f = corner(-300, 500);
        // The general driver runs for a keyed surface, the fast path for a plain one.
        int key = path ? 300 : -1;
        tri_draw(frame.data(), &a, &b, &c, texture, nullptr, 64, 6, clip, key == 300 ? 7 : -1, 255, 0, 0);
        tri_draw(frame.data(), &d, &e, &f, texture, nullptr, 64, 6, clip, key == 300 ? 7 : -1, 255, 0, 0);
        for (int x = 0; x < 320; x++)
            ASSERT_EQ(frame[320 * 240 + x], 0) << "row 240, path " << path;
        int bottom = 0;
        for (int x = 0; x < 320; x++)
            bottom += frame[320 * 239 + x] != 0;
        EXPECT_GT(bottom, 300) << "row 239 is drawn, path " << path;
    }
}

// The clip buffer's rows bound both paths: nothing above its top row or from its bottom row
// down is written, triangles ending on the top row's edge or starting on the bottom row's
// draw nothing, and ones crossing the band cover most of it.
TEST_F(TriDraw, OnlyTheClipBuffersRowsAreDrawn)
{
    struct band {
        int top, bottom;
    };
    const band bands[] = {{0, 240}, {40, 41}, {100, 180}, {7, 233}, {239, 240}};
    uint16_t* depth = vga_depth_buffer();
    for (const band& b : bands) {
        clip_rect r = {0, b.top << 16, 320 << 16, b.bottom << 16};
        clipspan_fill_rect(&r, clip);
        ASSERT_EQ(clip->top, b.top);
        ASSERT_EQ(clip->bottom, b.bottom);
        for (int path = 0; path < 2; path++) {
            int32_t key = path ? 7 : -1;   // a key takes the span driver
            std::fill(frame.begin(), frame.end(), 0);
            vga_clear_depth();
            // Resting on the band's edges from outside: no row to draw.
            tri_vertex a = corner(10, b.top - 30), c = corner(300, b.top);
            tri_vertex d = corner(150, b.top), e = corner(10, b.bottom), f = corner(300, b.bottom);
            tri_vertex g = corner(150, b.bottom + 30);
            tri_draw(frame.data(), &a, &c, &d, texture, nullptr, 64, 6, clip, key, 255, 0, 0);
            tri_draw(frame.data(), &e, &f, &g, texture, nullptr, 64, 6, clip, key, 255, 0, 0);
            for (int i = 0; i < 320 * 240; i++)
                ASSERT_EQ(depth[i], 0) << "band " << b.top << " path " << path << " pixel " << i;
            // Corners around the band, on 1/256 of a pixel.
            for (int t = 0; t < 200; t++) {
                tri_vertex v[3];
                for (tri_vertex& p : v) {
                    p = random_corner();
                    p.x = range(-40 * 256, 360 * 256) * 256;
                    p.y = range((b.top - 40) * 256, (b.bottom + 40) * 256) * 256;
                }
                tri_draw(frame.data(), &v[0], &v[1], &v[2], texture, nullptr, 64, 6, clip, key,
                         255, 0, 0);
            }
            int inside = 0;
            for (int y = 0; y < 240; y++)
                for (int x = 0; x < 320; x++) {
                    bool drawn = depth[y * 320 + x] != 0;
                    if (y >= b.top && y < b.bottom)
                        inside += drawn;
                    else
                        ASSERT_FALSE(drawn || frame[y * 320 + x])
                            << "band " << b.top << " path " << path << " row " << y;
                }
            EXPECT_GT(inside, (b.bottom - b.top) * 160) << "band " << b.top << " path " << path;
        }
    }
}

TEST_F(TriDraw, RightClipEdgeIsExclusive)
{
    clip_rect r = {0, 0, 100 << 16, 240 << 16};
    clipspan_fill_rect(&r, clip);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            texture[(y & 63) * 64 + (x & 63)] |= 1;
    tri_vertex a = corner(0, 0), b = corner(300, 0), c = corner(0, 200);
    tri_draw(frame.data(), &a, &b, &c, texture, nullptr, 64, 6, clip, -1, 255, 0, 0);
    EXPECT_NE(frame[320 * 10 + 99], 0);
    EXPECT_EQ(frame[320 * 10 + 100], 0);
}

TEST(ClipSpan, FillBoundsAndTheStack)
{
    clip_span_buffer* b = clipspan_push();
    ASSERT_NE(b, nullptr);
    clip_rect r = {5 << 16, (int32_t)(-5.5 * 65536), 300 << 16, (int32_t)(100.25 * 65536)};
    clipspan_fill_rect(&r, b);
    EXPECT_EQ(b->top, 0);
    EXPECT_EQ(b->bottom, 101);
    clip_rect bounds = clipspan_bounds(b);
    EXPECT_EQ(bounds.left, 5 << 16);
    EXPECT_EQ(bounds.right, 300 << 16);
    EXPECT_EQ(bounds.bottom, 101 << 16);
    b->bottom = b->top = 7;
    bounds = clipspan_bounds(b);
    EXPECT_EQ(bounds.left, 0);
    EXPECT_EQ(bounds.right, 0);
    EXPECT_EQ(bounds.top, 7 << 16);
    clipspan_pop();
    EXPECT_EQ(clipspan_depth(), 0);
    clipspan_pop();   // nothing pushed: nothing happens
    EXPECT_EQ(clipspan_depth(), 0);
    clip_span_buffer* got[CLIPSPAN_DEPTH + 1];
    for (int i = 0; i < CLIPSPAN_DEPTH + 1; i++)
        got[i] = clipspan_push();
    EXPECT_EQ(got[CLIPSPAN_DEPTH], nullptr) << "the stack is bounded";
    EXPECT_EQ(clipspan_depth(), CLIPSPAN_DEPTH);
    for (int i = 0; i < CLIPSPAN_DEPTH; i++)
        clipspan_pop();
    EXPECT_EQ(clipspan_depth(), 0);
}

TEST_F(TriDraw, TerrainLayersFollowTheBlendMapAndTheDoor)
{
    static uint8_t layer_a[64 * 64], layer_b[64 * 64];
    for (int i = 0; i < 64 * 64; i++) {
        layer_a[i] = 40;
        layer_b[i] = 200;
    }
    const uint8_t* layers[8] = {layer_a, layer_b};
    int32_t masks[8] = {63, 63};
    int32_t shifts[8] = {6, 6};
    // Left half of the map layer 0, right half layer 1.
    uint8_t blend[16 * 16];
    for (int r = 0; r < 16; r++)
        for (int c = 0; c < 16; c++)
            blend[r * 16 + c] = (uint8_t)(c < 8 ? 0 : 1 << 5);
    tri_vertex a = corner(0, 0), b = corner(319, 0), c = corner(0, 239);
    tri_vertex d = corner(319, 0), e = corner(319, 239), f = corner(0, 239);
    for (tri_vertex* v : {&a, &b, &c, &d, &e, &f}) {
        v->light = 0;
        v->blend_uw = (int32_t)((int64_t)v->x / 320);
        v->blend_vw = (int32_t)((int64_t)v->y / 240);
    }
    const pal_tables* pal = pal_get();
    uint8_t shade_a = pal->shade_tables[0][0][40], shade_b = pal->shade_tables[0][0][200];
    ASSERT_NE(shade_a, shade_b);
    tri_fill_monolithic(frame.data(), &a, &b, &c, layers, nullptr, masks, shifts, blend, 16, 16, clip, 255);
    tri_fill_monolithic(frame.data(), &d, &e, &f, layers, nullptr, masks, shifts, blend, 16, 16, clip, 255);
    EXPECT_EQ(frame[120 * 320 + 20], shade_a);
    EXPECT_EQ(frame[120 * 320 + 300], shade_b);
    int mixed = 0;
    for (int x = 150; x < 170; x++)
        mixed += frame[120 * 320 + x] == shade_a;
    EXPECT_GT(mixed, 0);
    EXPECT_LT(mixed, 20) << "the border dissolves into the dither";
    for (int x = 0; x < 320; x++)
        ASSERT_EQ(frame[320 * 240 + x], 0);
    // Half transparent: about half the pixels of a fresh frame are drawn.
    std::fill(frame.begin(), frame.end(), 0);
    vga_clear_depth();
    tri_fill_monolithic(frame.data(), &a, &b, &c, layers, nullptr, masks, shifts, nullptr, 0, 0, clip, 128);
    int drawn = 0, inside = 0;
    for (int y = 10; y < 100; y++)
        for (int x = 10; x < 100; x++, inside++)
            drawn += frame[y * 320 + x] != 0;
    EXPECT_EQ(drawn * 2, inside);
}
