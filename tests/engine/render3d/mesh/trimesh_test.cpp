// The triangle-mesh renderer: cull modes, near-plane drops counted in the diagnostic line,
// the default texture and its absence, large meshes, meshes of many submeshes, a fixed lit
// frame of every material path whose pixels and depth must not change, the maps a detail
// texture shades with, recomputed normals and tags.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/texture.h"
#include "engine/core/engine.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/render3d/effects/clipspan.h"
#include "engine/render3d/mesh/trimesh.h"
#include "engine/render3d/sky/tod.h"
#include "engine/render3d/target.h"
#include "engine/render3d/world/scene.h"
#include "engine/video/camera.h"
#include "engine/video/fog.h"
#include "engine/video/palette.h"
#include "platform/host/host.h"
#include "tests/engine/render3d/raster/raster_fixture.h"
#include "tests/support/asset_tree.h"
#include "tests/support/frame_hash.h"

namespace {

struct TriMesh : RasterFixture {
    std::vector<vec4> vertices;
    std::vector<uint16_t> indices;
    zms_submesh sub{};
    zms_mesh mesh{};
    engine_camera camera;
    render_target target{};
    clip_span_buffer clip;
    uint8_t plain[64 * 64];

    void SetUp() override
    {
        RasterFixture::SetUp();
        fx_init_trig_tables();
        fog_reset();
        tod_set_enabled(1);
        tod_set_angle(0);
        vec3 eye = {0, 0, 0}, angles = {0, 0, 0};
        camera_init(&camera, &eye, &angles, 0);
        target = render_target{320, 240, vga_back_buffer()};
        clip_rect full = {0, 0, 320 << 16, 240 << 16};
        clipspan_fill_rect(&full, &clip);
        memset(plain, 7, sizeof plain);
        memset(target.pixels, 0xEE, 320 * 240);
        trimesh_set_cull_mode(1);
    }
    // One triangle per entry at depth z; flip reverses the winding.
    void add_triangle(int32_t cx, int32_t cy, int32_t z, int flip)
    {
        uint16_t base = (uint16_t)vertices.size();
        vertices.push_back(vec4{cx - FX_ONE, cy - FX_ONE, z, FX_ONE});
        vertices.push_back(vec4{cx + FX_ONE, cy - FX_ONE, z, FX_ONE});
        vertices.push_back(vec4{cx, cy + FX_ONE, z, FX_ONE});
        uint16_t a = base, b = (uint16_t)(base + 1), c = (uint16_t)(base + 2);
        if (flip)
            std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    void build(uint16_t material = 800)
    {
        memset(&mesh, 0, sizeof mesh);
        mesh.vertex_count = (uint16_t)vertices.size();
        mesh.index_count = (uint16_t)indices.size();
        mesh.submesh_count = 1;
        mesh.vertices = vertices.data();
        mesh.indices = indices.data();
        sub = zms_submesh{0, (uint16_t)indices.size(), material, 0};
        mesh.submeshes = &sub;
        mat4_identity(&mesh.transform);
        mesh.scale = FX_ONE;
    }
    // A lumpy ball of radius about 1.6 with normals, its texture running three times round it
    // and twice from pole to pole; one submesh of material 800.
    std::vector<int32_t> ball_uvs;
    std::vector<vec4> ball_normals;
    void lumpy_ball()
    {
        constexpr int RINGS = 12, SEGMENTS = 16;
        for (int r = 0; r <= RINGS; r++)
            for (int s = 0; s <= SEGMENTS; s++) {
                double a = M_PI * r / RINGS, b = 2 * M_PI * s / SEGMENTS;
                double radius = 1.6 + 0.25 * sin(3 * a) * cos(5 * b);
                vec4 n = {(int32_t)(sin(a) * cos(b) * FX_ONE), (int32_t)(cos(a) * FX_ONE),
                          (int32_t)(sin(a) * sin(b) * FX_ONE), 0};
                ball_normals.push_back(n);
                vertices.push_back(vec4{(int32_t)(radius * n.x), (int32_t)(radius * n.y),
                                        (int32_t)(radius * n.z), FX_ONE});
                ball_uvs.push_back((int32_t)((double)s / SEGMENTS * 3 * FX_ONE));
                ball_uvs.push_back((int32_t)((double)r / RINGS * 2 * FX_ONE));
            }
        for (int r = 0; r < RINGS; r++)
            for (int s = 0; s < SEGMENTS; s++) {
                uint16_t a = (uint16_t)(r * (SEGMENTS + 1) + s), b = (uint16_t)(a + 1);
                uint16_t c = (uint16_t)(a + SEGMENTS + 1), d = (uint16_t)(c + 1);
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        build();
        mesh.uvs = ball_uvs.data();
        mesh.normals = ball_normals.data();
    }
    int centre_drawn() { return target.pixels[120 * 320 + 160] != 0xEE; }
    void draw(const uint8_t* texture)
    {
        trimesh_draw(&mesh, &camera, &target, nullptr, 0, nullptr, texture, &clip);
    }
};

TEST(TriMeshShift, IsTheWholePartOfTheSidesLog2)
{
    const struct {
        int32_t size, shift;
    } cases[] = {{INT32_MIN, 0}, {-64, 0}, {0, 0},   {1, 0},   {2, 1},        {3, 1},
                 {64, 6},        {65, 6},  {255, 7}, {256, 8}, {1 << 30, 30}, {INT32_MAX, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(trimesh_shift(c.size), c.shift) << c.size;
}

TEST_F(TriMesh, CullModesChooseTheFacesDrawn)
{
    add_triangle(0, 0, 5 * FX_ONE, 0);   // (e1 x e2) . (p0 - eye) > 0
    build();
    struct {
        uint32_t mode;
        int flip, drawn;
    } cases[] = {{1, 0, 0}, {1, 1, 1}, {2, 0, 1}, {2, 1, 0}, {0, 0, 1}, {0, 1, 1}};
    for (auto& c : cases) {
        vertices.clear();
        indices.clear();
        add_triangle(0, 0, 5 * FX_ONE, c.flip);
        build();
        memset(target.pixels, 0xEE, 320 * 240);
        vga_clear_depth();
        trimesh_set_cull_mode(c.mode);
        draw(plain);
        EXPECT_EQ(centre_drawn(), c.drawn) << c.mode << " " << c.flip;
    }
    trimesh_set_cull_mode(2);
    trimesh_set_cull_mode(3);
    EXPECT_EQ(trimesh_get_cull_mode(), 2u);
}

TEST_F(TriMesh, AnimatedMeshReportsCulledAndBehindTriangles)
{
    // 12 triangles: 5 facing away, 2 reaching the near plane (one corner exactly on it), 5 drawn.
    for (int i = 0; i < 5; i++)
        add_triangle((i - 2) * 3 * FX_ONE, 0, 10 * FX_ONE, 0);
    for (int i = 0; i < 5; i++)
        add_triangle((i - 2) * 3 * FX_ONE, 3 * FX_ONE, 10 * FX_ONE, 1);
    add_triangle(0, 0, 10 * FX_ONE, 1);
    vertices.back().z = camera.near;   // on the near plane: dropped
    add_triangle(0, 0, -2 * FX_ONE, 0);   // faces the eye from behind it
    build();
    std::vector<vec4> pose = vertices;
    mesh.pose = pose.data();
    testing::internal::CaptureStdout();
    draw(plain);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[TRIMES ANIM DIAG] total=12, bface_culled=5, behind_culled=2, drawn=5\n"),
              std::string::npos)
        << out;
}

TEST_F(TriMesh, FacingOfNearlyEdgeOnFacesIsDecidedExactly)
{
    // Corners near 2^30 whose plane misses the eye by a facing product of exactly +1 or -1,
    // or meets it (0): products of that size in doubles carry errors of about 2^37, and
    // rounded they even give -1 the wrong sign. Fibonacci corners make the product exact:
    // F45 F43 - F44^2 = 1.
    const int32_t f43 = 433494437, f44 = 701408733, f45 = 1134903170, z = 1 << 29;
    struct {
        int32_t lift;    // the facing product
        uint32_t mode;
        int culled;
    } cases[] = {{1, 1, 1}, {-1, 1, 0}, {0, 1, 1}, {1, 2, 0}, {-1, 2, 1}, {0, 2, 1}};
    for (auto& c : cases) {
        vertices = {vec4{f45, f44, z, FX_ONE}, vec4{f44, f43, z, FX_ONE},
                    vec4{f45 + f44, f44 + f43, 2 * z + c.lift, FX_ONE}};
        indices = {0, 1, 2};
        build();
        std::vector<vec4> pose = vertices;
        mesh.pose = pose.data();
        trimesh_set_cull_mode(c.mode);
        testing::internal::CaptureStdout();
        draw(plain);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("bface_culled=" + std::to_string(c.culled) + ","), std::string::npos)
            << "product " << c.lift << ", mode " << c.mode << ": " << out;
    }
}

TEST_F(TriMesh, DefaultTextureStandsInAndItsAbsenceIsLogged)
{
    add_triangle(0, 0, 5 * FX_ONE, 1);
    build(800);   // no material, no mesh texture 800
    draw(plain);
    EXPECT_TRUE(centre_drawn());
    memset(target.pixels, 0xEE, 320 * 240);
    vga_clear_depth();
    console_reset("test");
    draw(nullptr);
    EXPECT_FALSE(centre_drawn());
    EXPECT_TRUE(logged("Error finding texture for mesh!!!"));
}

TEST_F(TriMesh, LargeMeshesDrawFromScratchOfTheirOwn)
{
    for (int i = 0; i < 171; i++)   // 513 vertices
        add_triangle(((i % 19) - 9) * FX_ONE / 2, ((i / 19) - 4) * FX_ONE / 2, 8 * FX_ONE, 1);
    build();
    ASSERT_EQ(mesh.vertex_count, 513);
    draw(plain);
    EXPECT_TRUE(centre_drawn());
}


TEST_F(TriMesh, EverySubmeshDrawsWithItsOwnMaterialHoweverManyThereAre)
{
    // Twenty triangles, each its own submesh, every third one textured through a material and
    // the rest through the default texture: the whole mesh draws what its submeshes drawn one
    // by one draw, past the first sixteen too.
    constexpr int COUNT = 20, MAT = 701, TEX = 500;
    for (int i = 0; i < COUNT; i++)
        add_triangle(((i % 5) - 2) * FX_ONE * 3 / 2, ((i / 5) - 2) * FX_ONE * 3 / 2 + FX_ONE / 2,
                     9 * FX_ONE, 1);
    build();
    std::vector<zms_submesh> subs;
    for (int i = 0; i < COUNT; i++)
        subs.push_back(zms_submesh{(uint16_t)(3 * i), 3, (uint16_t)(i % 3 == 1 ? MAT : 800), 0});
    static uint8_t texels[64 * 64];
    for (uint8_t& p : texels)
        p = (uint8_t)next();
    tex_pool(TEX_ALBEDO)[TEX] = tex_slot{0, nullptr, 64, 64, texels, nullptr};
    static char name[] = "SHARD";
    material* m = mat_get(mat_slot_reset(MAT));
    m->name = name;
    m->texture = TEX;
    m->roughness = 90;

    auto frame = [&](int one_by_one) {
        memset(target.pixels, 0xEE, 320 * 240);
        vga_clear_depth();
        for (int i = 0; i < (one_by_one ? COUNT : 1); i++) {
            mesh.submeshes = one_by_one ? &subs[i] : subs.data();
            mesh.submesh_count = (uint16_t)(one_by_one ? 1 : COUNT);
            draw(plain);
        }
        return test_frame_depth_hash(target.pixels, TEST_FNV_BASIS);
    };
    uint32_t whole = frame(0), apart = frame(1);
    mat_slot_reset(MAT);
    tex_pool(TEX_ALBEDO)[TEX] = tex_slot{};
    EXPECT_EQ(whole, apart);
    EXPECT_TRUE(centre_drawn());
}

// Material slot `slot` on albedo texture `main`, drawn with texture `lod` beyond 2.0.
material* detail_material(int slot, int main, int lod, char* name)
{
    material* m = mat_get(mat_slot_reset(slot));
    m->name = name;
    m->texture = (uint16_t)main;
    m->roughness = 220;
    m->lod_texture = (uint16_t)lod;
    m->lod_distance = 2 * FX_ONE;
    return m;
}

// A material whose level-of-detail texture is another size than its own: beyond the detail
// distance its normal and height maps shade only when they are the size of the texture drawn
// (a map sized for the main texture would be read out of step, or past its end).
TEST_F(TriMesh, DetailTextureShadesOnlyWithMapsOfItsOwnSize)
{
    constexpr int MAT = 702, MAIN = 501, LOD = 502, MAPS = 503;
    for (int i = 0; i < 6; i++)
        add_triangle(((i % 3) - 1) * 2 * FX_ONE, ((i / 3) * 2 - 1) * FX_ONE, 6 * FX_ONE, 1);
    build(MAT);
    scene_light light = {};
    light.position = vec4{FX_ONE, FX_ONE, 4 * FX_ONE, FX_ONE};
    light.radius = 9;
    static char name[] = "PANEL";
    const struct {
        int32_t lod, maps;
        int shaded;
    } cases[] = {{64, 32, 0}, {16, 32, 0}, {64, 64, 1}, {16, 16, 1}};
    for (const auto& c : cases) {
        std::vector<uint8_t> main_texels(32 * 32), lod_texels((size_t)c.lod * c.lod);
        std::vector<uint8_t> normals((size_t)3 * c.maps * c.maps), heights((size_t)c.maps * c.maps);
        for (uint8_t& p : main_texels)
            p = (uint8_t)next();
        for (uint8_t& p : lod_texels)
            p = (uint8_t)next();
        for (uint8_t& p : normals)
            p = (uint8_t)next();
        for (uint8_t& p : heights)
            p = (uint8_t)next();
        tex_pool(TEX_ALBEDO)[MAIN] = tex_slot{0, nullptr, 32, 32, main_texels.data(), nullptr};
        tex_pool(TEX_ALBEDO)[LOD] = tex_slot{0, nullptr, c.lod, c.lod, lod_texels.data(), nullptr};
        tex_pool(TEX_HEIGHTMAP)[MAPS] = tex_slot{0, nullptr, c.maps, c.maps, heights.data(), nullptr};
        tex_normalmap_table()[MAPS] =
            tex_normal_entry{normals.data(), (uint16_t)c.maps, (uint16_t)c.maps, nullptr};
        material* m = detail_material(MAT, MAIN, LOD, name);
        auto frame = [&](int with_maps) {
            m->normalmap = with_maps ? MAPS : TEX_NONE;
            m->heightmap = with_maps ? MAPS : TEX_NONE;
            m->heightmap_amp = with_maps ? 40 : 0;
            memset(target.pixels, 0xEE, 320 * 240);
            vga_clear_depth();
            trimesh_draw(&mesh, &camera, &target, nullptr, 1, &light, plain, &clip);
            return test_frame_depth_hash(target.pixels, TEST_FNV_BASIS);
        };
        uint32_t mapped = frame(1), plain_frame = frame(0);
        EXPECT_TRUE(centre_drawn());
        EXPECT_EQ(mapped != plain_frame, c.shaded) << "detail " << c.lod << ", maps " << c.maps;
        mat_slot_reset(MAT);
        tex_pool(TEX_ALBEDO)[MAIN] = tex_pool(TEX_ALBEDO)[LOD] = tex_slot{};
        tex_pool(TEX_HEIGHTMAP)[MAPS] = tex_slot{};
        tex_normalmap_table()[MAPS] = tex_normal_entry{};
    }
}

TEST_F(TriMesh, LitFramesOfEveryMaterialPathKeepTheirPixelsAndDepth)
{
    // A lumpy ball with normals and texture coordinates, one band of rings per material: no
    // material (the default texture), colour-keyed with a plain highlight, emissive, emissive
    // and two-sided, normal- and height-mapped, and a see-through one that changes to its
    // level-of-detail texture beyond 6.0.
    constexpr int BANDS = 6, FIRST_MAT = 700, FIRST_TEX = 500;
    lumpy_ball();
    zms_submesh subs[BANDS];
    int per_band = (int)indices.size() / BANDS;
    for (int k = 0; k < BANDS; k++)
        subs[k] = zms_submesh{(uint16_t)(k * per_band), (uint16_t)per_band,
                              (uint16_t)(k == 0 ? 800 : FIRST_MAT + k), 0};
    mesh.submeshes = subs;
    mesh.submesh_count = BANDS;

    static uint8_t pixels[4][64 * 64], normal_texels[3 * 64 * 64];
    for (auto& t : pixels)
        for (uint8_t& p : t)
            p = (uint8_t)next();
    for (uint8_t& p : normal_texels)
        p = (uint8_t)(96 + next() % 64);
    tex_slot* albedo = tex_pool(TEX_ALBEDO);
    albedo[FIRST_TEX] = tex_slot{0, nullptr, 64, 64, pixels[0], nullptr};
    albedo[FIRST_TEX + 1] = tex_slot{0, nullptr, 64, 64, pixels[1], nullptr};
    albedo[FIRST_TEX + 2] = tex_slot{0, nullptr, 32, 32, pixels[2], nullptr};
    tex_pool(TEX_HEIGHTMAP)[FIRST_TEX] = tex_slot{0, nullptr, 64, 64, pixels[3], nullptr};
    tex_normalmap_table()[FIRST_TEX] = tex_normal_entry{normal_texels, 64, 64, nullptr};
    static char name[] = "BALL";
    for (int k = 1; k < BANDS; k++) {
        material* m = mat_get(mat_slot_reset(FIRST_MAT + k));
        m->name = name;
        m->texture = (uint16_t)(FIRST_TEX + (k & 1));
        m->roughness = 220;
    }
    mat_get(FIRST_MAT + 1)->color_key = (int16_t)pixels[1][5];
    mat_get(FIRST_MAT + 1)->roughness = 90;
    mat_get(FIRST_MAT + 2)->flags |= MAT_EMISSIVE;
    mat_get(FIRST_MAT + 3)->emissive_intensity = 40;
    mat_get(FIRST_MAT + 3)->flags |= MAT_TWOSIDED;
    mat_get(FIRST_MAT + 4)->normalmap = FIRST_TEX;
    mat_get(FIRST_MAT + 4)->heightmap = FIRST_TEX;
    mat_get(FIRST_MAT + 4)->heightmap_amp = 20;
    mat_get(FIRST_MAT + 4)->metalness = 150;
    mat_get(FIRST_MAT + 5)->alpha = 140;
    mat_get(FIRST_MAT + 5)->lod_texture = FIRST_TEX + 2;
    mat_get(FIRST_MAT + 5)->lod_distance = 6 * FX_ONE;

    // A point light and a spot light whose direction is derived on first use.
    scene_light lights[2] = {};
    lights[0].position = vec4{2 * FX_ONE, 2 * FX_ONE, 3 * FX_ONE, FX_ONE};
    lights[0].radius = 9;
    lights[0].colour_class = 1;
    lights[1].position = vec4{-3 * FX_ONE, 4 * FX_ONE, 2 * FX_ONE, FX_ONE};
    lights[1].radius = 14;
    lights[1].colour_class = 3;
    lights[1].cone_inner = 20;
    lights[1].cone_outer = 40;
    lights[1].spot_pitch = -50;
    lights[1].spot_yaw = 30;
    tod_set_hms(14, 0, 0);

    // The ball across the view, cut by the screen's edges and the near plane, near and far,
    // seen through a clip rectangle smaller than the screen, in every cull mode and once
    // without generated code.
    struct View {
        double x, y, z;
        int yaw;
        uint32_t cull;
        int nojit;
    } views[] = {{0, 0, 5, 0, 1, 0},    {-4.5, 0.5, 6, 0, 1, 0}, {4, -1.5, 4.5, 40, 2, 0},
                 {0, 0.5, 1.2, 0, 1, 0}, {1, 0, 14, 0, 0, 0},    {0.5, 0, 3.5, 0, 0, 0},
                 {-1, 0, 7, 0, 1, 1}};
    clip_rect inset = {18 << 16, 11 << 16, 301 << 16, 226 << 16};
    clipspan_fill_rect(&inset, &clip);
    uint32_t h = TEST_FNV_BASIS;
    for (const View& v : views) {
        memset(target.pixels, 0xEE, 320 * 240);
        vga_clear_depth();
        trimesh_set_cull_mode(v.cull);
        engine_set_nojit(v.nojit);
        mesh.transform = mat4{};
        mat4_identity(&mesh.transform);
        trimesh_rotate(&mesh, 0, v.yaw * FX_ONE / 57, 0);
        vec3 at = {(int32_t)(v.x * FX_ONE), (int32_t)(v.y * FX_ONE), (int32_t)(v.z * FX_ONE)};
        trimesh_draw(&mesh, &camera, &target, &at, 2, lights, plain, &clip);
        h = test_frame_depth_hash(target.pixels, h);
    }
    engine_set_nojit(0);
    for (int k = 1; k < BANDS; k++)
        mat_slot_reset(FIRST_MAT + k);
    albedo[FIRST_TEX] = albedo[FIRST_TEX + 1] = albedo[FIRST_TEX + 2] = tex_slot{};
    tex_pool(TEX_HEIGHTMAP)[FIRST_TEX] = tex_slot{};
    tex_normalmap_table()[FIRST_TEX] = tex_normal_entry{};
    EXPECT_NE(lights[1].spot_dir.y, 0);
    EXPECT_EQ(h, 1483709598u);
}

TEST_F(TriMesh, StoredDepthDecidesAlonePixelByPixel)
{
    // A square facing the eye at depth 4.0: inverse depth 1/4, stored as 512. Triangles are
    // dropped early only where no pixel could pass the depth test, so a stored depth one
    // farther still lets every pixel through, and a single farther column inside the reach
    // of the rasteriser (its clip edge ends between pixel centres, past the square's own
    // right edge) is drawn as the rasteriser alone would draw it.
    vertices = {vec4{-FX_ONE, -FX_ONE, 4 * FX_ONE, FX_ONE}, vec4{FX_ONE, -FX_ONE, 4 * FX_ONE, FX_ONE},
                vec4{-FX_ONE, FX_ONE, 4 * FX_ONE, FX_ONE}, vec4{FX_ONE, FX_ONE, 4 * FX_ONE, FX_ONE}};
    indices = {0, 2, 1, 1, 2, 3};
    build();
    trimesh_set_cull_mode(0);
    uint16_t* depth = vga_depth_buffer();
    struct Case {
        uint16_t stored;
        int drawn;
    } cases[] = {{511, 1}, {512, 0}, {513, 0}, {0xFFFF, 0}};
    for (const Case& c : cases) {
        memset(target.pixels, 0xEE, 320 * 240);
        for (int i = 0; i < 320 * 240; i++)
            depth[i] = c.stored;
        draw(plain);
        EXPECT_EQ(centre_drawn(), c.drawn) << c.stored;
    }
    // The square's right edge at column 199.3, the clip edge at 200.2: the rasteriser also
    // draws column 200. Whatever its last column, a stored depth farther there alone shows it.
    vertices[1].x = vertices[3].x = (int32_t)(0.9825 * FX_ONE);
    build();
    clip_rect edge = {0, 0, (int32_t)(200.2 * FX_ONE), 240 << 16};
    clipspan_fill_rect(&edge, &clip);
    memset(target.pixels, 0xEE, 320 * 240);
    vga_clear_depth();
    draw(plain);
    int last = -1;
    for (int x = 0; x < 320; x++)
        if (target.pixels[120 * 320 + x] != 0xEE)
            last = x;
    ASSERT_GE(last, 199);
    memset(target.pixels, 0xEE, 320 * 240);
    for (int i = 0; i < 320 * 240; i++)
        depth[i] = (i % 320) == last ? 0 : 0xFFFF;
    draw(plain);
    EXPECT_NE(target.pixels[120 * 320 + last], 0xEE) << last;
    EXPECT_EQ(target.pixels[120 * 320 + last - 1], 0xEE);
}

TEST_F(TriMesh, HiddenTriangleLeavesANearerOneInsideItDrawn)
{
    // Stored depth 600 (about 3.4 away), 700 round the middle: a large triangle at depth 4.0
    // draws nothing; a small one within its rectangle, its middle covered, at 4.0 and then at
    // 3.0, draws round that middle only when nearer.
    for (int32_t z : {4 * FX_ONE, 3 * FX_ONE}) {
        vertices = {vec4{-2 * FX_ONE, -2 * FX_ONE, 4 * FX_ONE, FX_ONE},
                    vec4{2 * FX_ONE, -2 * FX_ONE, 4 * FX_ONE, FX_ONE},
                    vec4{0, 2 * FX_ONE, 4 * FX_ONE, FX_ONE},
                    vec4{-FX_ONE / 4, -FX_ONE / 4, z, FX_ONE},
                    vec4{FX_ONE / 4, -FX_ONE / 4, z, FX_ONE},
                    vec4{0, FX_ONE / 4, z, FX_ONE}};
        indices = {0, 2, 1, 3, 5, 4};
        build();
        trimesh_set_cull_mode(0);
        memset(target.pixels, 0xEE, 320 * 240);
        uint16_t* depth = vga_depth_buffer();
        for (int i = 0; i < 320 * 240; i++) {
            int x = i % 320, y = i / 320;
            depth[i] = x >= 155 && x <= 165 && y >= 115 && y <= 130 ? 700 : 600;
        }
        draw(plain);
        int drawn = 0;
        for (int i = 0; i < 320 * 240; i++)
            drawn += target.pixels[i] != 0xEE;
        EXPECT_EQ(drawn > 0, z == 3 * FX_ONE) << z;
    }
}

// Balls beyond the detail distance of a material whose detail texture is twice its own size:
// left with normal and height maps of the main texture's size, right with maps of the detail
// texture's size; only the right one is shaded through its maps.
TEST_F(TriMesh, PictureOfDetailTexturesAndTheirMaps)
{
    const char* folder = getenv("ZV_TRIMESH_SHOTS");
    if (!folder)
        GTEST_SKIP() << "set ZV_TRIMESH_SHOTS to write the picture";
    ASSERT_TRUE(pal_load_file("ASSTS\\PAL\\DERIDO.PAL"));   // run from the repository root
    constexpr int MAT = 703, MAIN = 504, LOD = 505, SMALL_MAPS = 506, LARGE_MAPS = 507;
    lumpy_ball();
    static uint8_t main_texels[32 * 32], lod_texels[64 * 64], small_heights[32 * 32],
        large_heights[64 * 64], small_normals[3 * 32 * 32], large_normals[3 * 64 * 64];
    for (int i = 0; i < 32 * 32; i++)
        main_texels[i] = (uint8_t)(((i & 31) / 4 + (i / 32) / 4) % 2 ? 44 : 56);
    for (int i = 0; i < 64 * 64; i++)
        lod_texels[i] = (uint8_t)(((i & 63) / 8 + (i / 64) / 8) % 2 ? 76 : 90);
    // Ridges across the maps: heights rising along x, normals leaning to and fro.
    for (int size : {32, 64}) {
        uint8_t* heights = size == 32 ? small_heights : large_heights;
        uint8_t* normals = size == 32 ? small_normals : large_normals;
        for (int i = 0; i < size * size; i++) {
            int x = i % size;
            heights[i] = (uint8_t)(x * 8 % 256);
            normals[3 * i] = (uint8_t)(128 + 90 * sin(x * 0.8));
            normals[3 * i + 1] = 128;
            normals[3 * i + 2] = 220;
        }
    }
    tex_pool(TEX_ALBEDO)[MAIN] = tex_slot{0, nullptr, 32, 32, main_texels, nullptr};
    tex_pool(TEX_ALBEDO)[LOD] = tex_slot{0, nullptr, 64, 64, lod_texels, nullptr};
    tex_pool(TEX_HEIGHTMAP)[SMALL_MAPS] = tex_slot{0, nullptr, 32, 32, small_heights, nullptr};
    tex_pool(TEX_HEIGHTMAP)[LARGE_MAPS] = tex_slot{0, nullptr, 64, 64, large_heights, nullptr};
    tex_normalmap_table()[SMALL_MAPS] = tex_normal_entry{small_normals, 32, 32, nullptr};
    tex_normalmap_table()[LARGE_MAPS] = tex_normal_entry{large_normals, 64, 64, nullptr};
    static char name[] = "BALL";
    material* m = detail_material(MAT, MAIN, LOD, name);
    m->heightmap_amp = 60;
    sub.material = MAT;
    scene_light light = {};
    light.position = vec4{0, 3 * FX_ONE, 2 * FX_ONE, FX_ONE};
    light.radius = 12;
    tod_set_hms(16, 0, 0);
    memset(target.pixels, 0, 320 * 240);
    vga_clear_depth();
    for (int side = 0; side < 2; side++) {
        m->normalmap = m->heightmap = (uint16_t)(side ? LARGE_MAPS : SMALL_MAPS);
        vec3 at = {(side ? 19 : -19) * FX_ONE / 10, 0, 9 * FX_ONE / 2};
        trimesh_draw(&mesh, &camera, &target, &at, 1, &light, plain, &clip);
    }
    vga_flip(target.pixels);
    std::string path = std::string(folder) + "/trimesh_detail_maps.png";
    EXPECT_TRUE(headless_write_frame(path.c_str()));
    mat_slot_reset(MAT);
    tex_pool(TEX_ALBEDO)[MAIN] = tex_pool(TEX_ALBEDO)[LOD] = tex_slot{};
    tex_pool(TEX_HEIGHTMAP)[SMALL_MAPS] = tex_pool(TEX_HEIGHTMAP)[LARGE_MAPS] = tex_slot{};
    tex_normalmap_table()[SMALL_MAPS] = tex_normalmap_table()[LARGE_MAPS] = tex_normal_entry{};
}

TEST(TriMeshNormals, FlatSquareGetsUpOrDownNormals)
{
    vec4 pose[4] = {{0, 0, 0, FX_ONE}, {FX_ONE, 0, 0, FX_ONE}, {0, 0, FX_ONE, FX_ONE},
                    {FX_ONE, 0, FX_ONE, FX_ONE}};
    uint16_t idx[6] = {0, 2, 1, 1, 2, 3};
    vec4 normals[4];
    zms_mesh m{};
    m.vertex_count = 4;
    m.index_count = 6;
    m.pose = pose;
    m.pose_normals = normals;
    m.indices = idx;
    trimesh_recompute_normals(&m);
    for (const vec4& n : normals) {
        EXPECT_EQ(n.x, 0);
        EXPECT_EQ(n.y, FX_ONE);
        EXPECT_EQ(n.z, 0);
    }
    std::swap(idx[1], idx[2]);
    std::swap(idx[4], idx[5]);
    trimesh_recompute_normals(&m);
    for (const vec4& n : normals)
        EXPECT_EQ(n.y, -FX_ONE);
}

TEST(TriMeshTags, TagPointFollowsTransformScaleAndPosition)
{
    vec4 verts[2] = {{0, 0, 0, FX_ONE}, {FX_ONE, 2 * FX_ONE, 0, FX_ONE}};
    zms_tag tag{};
    strcpy(tag.name, "hand");
    tag.vertex = 1;
    zms_mesh m{};
    m.vertex_count = 2;
    m.vertices = verts;
    m.tags = &tag;
    m.tag_count = 1;
    mat4_identity(&m.transform);
    m.scale = 2 * FX_ONE;
    vec3 at = {FX_ONE, 0, 0};
    vec4 out;
    ASSERT_EQ(trimesh_tag_position(&m, "HAND", &at, &out), 1);
    EXPECT_EQ(out.x, 3 * FX_ONE);
    EXPECT_EQ(out.y, 4 * FX_ONE);
    EXPECT_EQ(trimesh_tag_position(&m, "foot", &at, &out), 0);
    tag.vertex = 2;
    EXPECT_EQ(trimesh_tag_position(&m, "hand", &at, &out), 0);
    trimesh_scale_by(&m, FX_ONE / 2);
    EXPECT_EQ(m.scale, FX_ONE);
}

} // namespace
