// assetgen.cpp -- writes the sample 3-D asset set under samples/ (or the folder given as the
// only argument, a relative DOS-style name) and reads every file back through the engine's
// own loaders, failing on any difference. Deterministic: every run writes the same bytes.
//
// The set is small enough to ship with the sources (about 200 KB) and is laid out exactly as
// the engine looks for it, relative to a game folder:
//
//   ASSTS\TEXTR\ALBDO\   albedo pool, sides from file length:
//       BRICK.RAW 32x32 (1,024 B), STONE.WALL.RAW 16x16 (256 B; material STONE.WALL),
//       GRASS.RAW 64x64 (4,096 B), WOOD.RAW 64x64 stored doubled (8,192 B, every second byte
//       kept), METAL.RAW 128x128 (16,384 B), ROCKS\PEBBLE.RAW 32x32 (subfolder: folder ROCKS)
//   ASSTS\TEXTR\SKY\     sky pool: CLOUDS.RAW 128x128, NIGHT\STARS.RAW 16x16
//   ASSTS\TEXTR\TERRN\   terrain pools: HILLS\HEIGHT_48x24.RAW + BLEND_48x24.RAW (size from the
//       "_WxH" name part, 1,152 B each, tag HILLS_48x24), DUNE\HEIGHT.RAW + BLEND.RAW (square
//       table, 32x32, tag DUNE). Height bytes are heights 0..255; blend bytes pick a layer by
//       their top two bits.
//   ASSTS\TEXTR\PRTCL\   particle textures (albedo pool, folder PRTCL, colour key 0):
//       DUST.RAW 16x16 (256 B), SPARK.RAW 16x16 doubled (512 B), SMOKE.RAW 32x32 doubled (2,048 B)
//   ASSTS\MATL\*.ZML     material files: BRICK, GRASS, METAL, SMOKE override seeded materials;
//       GLASS, WATER, LAVA, HAIR, SKYDOME create new ones. Between them they use every key of
//       the format whose pool start-up fills (heightmap, normalmap and specmap maps come from
//       the crate's mesh material file; nothing fills the rough and metal pools).
//   ASSTS\MESH\BOX\      BOX.ZMS (version 1: cube, 24 vertices with uvs and normals, one
//       submesh); no material file, so TEXTURES\BOX_A.RAW and BOX_B.RAW become its own textures
//   ASSTS\MESH\CRATE\    CRATE.ZMS (version 2, vertex bytes) + CRATE.ZML with sections [PLANKS]
//       (texture, normalmap 32x32, heightmap, specmap from TEXTURES\) and [LID]
//   ASSTS\MESH\TREE\     TREE.ZMS (trunk and crossed-quad canopy, tag TOP) + MESH.ZML with
//       [BARK] and [LEAVES] (colour key 0, two-sided)
//   ASSTS\MESH\CAR\      CAR.ZMS (body, windows, lamps; tags WHEEL_FL, WHEEL_FR, WHEEL_RL,
//       WHEEL_RR on wheel-hub points) + CAR.ZML [PAINT] [WINDOWS] [LIGHTS]
//   ASSTS\MESH\WHEEL\    WHEEL.ZMS (octagonal wheel, radius 0.35) + WHEEL.ZML [TYRE] [RIM]
//   ASSTS\CHAR\WALKER\   WALKER.ZMS (six boxes, 48 vertices; vertex byte = body part 0..5:
//       torso, head, left/right leg, left/right arm; tags HEAD, HAND_L, HAND_R) + WALKER.ZML
//       [SKIN] [CLOTH]; ANIMS\WALK.ZAN (version 3: clip WALK, 9 frames at 1/8 s, clip byte 1,
//       sound events STEP at frames 2 and 6, an ignored type-2 event MARK at frame 0, tags
//       HAND_L and HAND_R) and ANIMS\IDLE.ZAN (version 2: clips IDLE 0..3 and WAVE 2..3, tag HEAD).
//       The folder loads in name order, so the walker's global clips are 0 IDLE, 1 WAVE, 2 WALK.
//   ASSTS\MESH\FOLIAGE\  foliage kinds, each folder <KIND>\<KIND>.ZMS + <KIND>.ZML + 64x64
//       TEXTURES: TREE_PINE (trunk and three cones), TREE1 (trunk and crossed crown quads),
//       BUSH1..BUSH8 (three crossed quads; odd kinds green, even ones with berries),
//       GRASS_MEADOW and GRASS_FLOWERS (three crossed quads of blades)
//   ASSTS\SOUND\STEP.WAV 8-bit mono 22,050 Hz, the walk's footstep
//
// Run from the repository root: ./build/assetgen rewrites samples\ and checks it; the test
// assetgen_samples regenerates the set into the build folder and compares it with samples/.
// Units are 16.16 fixed point, one unit a metre, y up; models stand on y = 0 facing +z.
// Colours use the shipped palette's ramps of 32: browns 0, greens 32, blues 64, golds 96,
// reds 128, violets 160, skin 192, greys 224 (dark to light).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/assets/assets.h"
#include "engine/assets/blend.h"
#include "engine/assets/zan.h"
#include "engine/core/console.h"
#include "engine/math/fixed.h"
#include "engine/sound/wav.h"
#include "platform/dos/dosfile.h"
#include "tools/assetfmt.h"

constexpr int32_t ONE = 65536;

static std::string gen_root;   // the output folder, DOS style, with a trailing '\'
static int gen_errors;

static void gen_fail(const char* what, const std::string& name)
{
    fprintf(stderr, "assetgen: %s: %s\n", what, name.c_str());
    gen_errors++;
}

// Makes every folder of a '\'-separated path below the root.
static void gen_mkdirs(const std::string& rel)
{
    std::string path = gen_root;
    size_t start = 0;
    while (start < rel.size()) {
        size_t sep = rel.find('\\', start);
        if (sep == std::string::npos)
            break;
        path += rel.substr(start, sep - start);
        dos_mkdir(path.c_str());
        path += "\\";
        start = sep + 1;
    }
}

static void gen_write(const std::string& rel, const fmt_bytes& bytes)
{
    gen_mkdirs(rel);
    if (!dos_save_file((gen_root + rel).c_str(), bytes.data(), bytes.size()))
        gen_fail("cannot write", gen_root + rel);
}

static void gen_write_text(const std::string& rel, const char* text)
{
    gen_write(rel, fmt_bytes(text, text + strlen(text)));
}

static uint32_t gen_hash(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// ---------------------------------------------------------------------------------------
// Textures

struct gen_texture {
    std::string path;         // below ASSTS\TEXTR\, e.g. "ALBDO\BRICK.RAW"
    int kind;                 // pool searched when reading back
    int width, height;
    int doubled;              // stored with a filler byte behind every pixel
    std::vector<uint8_t> pixels;
    const char* tag;          // terrain maps: the folder tag; others: the expected folder
};

static std::vector<gen_texture> gen_textures;

typedef uint8_t (*gen_painter)(int x, int y, int w, int h);

static void gen_texture_add(const char* path, int kind, int w, int h, int doubled, const char* tag, gen_painter paint)
{
    gen_texture t = {path, kind, w, h, doubled, {}, tag};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            t.pixels.push_back(paint(x, y, w, h));
    gen_textures.push_back(t);
}

static uint8_t gen_ramp(int base, int shade) { return (uint8_t)(base + (shade < 0 ? 0 : shade > 31 ? 31 : shade)); }

static uint8_t paint_brick(int x, int y, int, int)
{
    int row = y / 8;
    int bx = (x + (row & 1) * 8) % 16;
    if (y % 8 == 7 || bx == 15)
        return gen_ramp(224, 18);
    return gen_ramp(128, 12 + (int)(gen_hash(x, y, 1) % 8));
}
static uint8_t paint_stone(int x, int y, int, int) { return gen_ramp(224, 8 + (int)(gen_hash(x, y, 2) % 14)); }
static uint8_t paint_grass(int x, int y, int, int) { return gen_ramp(32, 10 + (int)(gen_hash(x, y, 3) % 12)); }
static uint8_t paint_wood(int x, int y, int, int) { return gen_ramp(0, 12 + ((x * 3 + y / 9) % 7) + (int)(gen_hash(0, y, 4) % 3)); }
static uint8_t paint_metal(int x, int y, int, int) { return gen_ramp(224, 16 + (int)(gen_hash(0, y, 5) % 5) + (x % 32 == 0)); }
static uint8_t paint_pebble(int x, int y, int, int)
{
    int dx = x % 8 - 4, dy = y % 8 - 4;
    return dx * dx + dy * dy < 10 ? gen_ramp(224, 20 - dx - dy) : gen_ramp(0, 8);
}
static uint8_t paint_clouds(int x, int y, int, int h)
{
    int shade = 6 + y * 20 / h;
    if (gen_hash(x / 8, y / 6, 6) % 5 == 0)
        return gen_ramp(224, 28);
    return gen_ramp(64, shade);
}
static uint8_t paint_stars(int x, int y, int, int) { return gen_hash(x, y, 7) % 9 == 0 ? gen_ramp(224, 31) : gen_ramp(64, 1); }
static uint8_t paint_height(int x, int y, int w, int h) { return (uint8_t)((x * 255 / (w - 1) + y * 255 / (h - 1)) / 2); }
static uint8_t paint_blend(int x, int y, int w, int) { return (uint8_t)(((x * 4 / w) << 6) | (y & 63)); }
static uint8_t paint_dust(int x, int y, int, int)
{
    int dx = x - 8, dy = y - 8;
    int d = dx * dx + dy * dy;
    return d < 40 ? gen_ramp(96, 24 - d / 3) : 0;
}
static uint8_t paint_spark(int x, int y, int, int) { return (x == 7 || x == 8 || y == 7 || y == 8) ? gen_ramp(96, 31) : 0; }
static uint8_t paint_smoke(int x, int y, int, int)
{
    int dx = x - 16, dy = y - 16;
    int d = dx * dx + dy * dy;
    return d < 200 ? gen_ramp(224, 22 - d / 20) : 0;
}
static uint8_t paint_box_a(int x, int y, int, int) { return (x / 8 + y / 8) & 1 ? gen_ramp(160, 20) : gen_ramp(96, 20); }
static uint8_t paint_box_b(int x, int y, int, int) { return gen_ramp(64, (x + y) % 32); }
static uint8_t paint_planks(int x, int y, int, int) { return y % 16 == 0 ? gen_ramp(0, 4) : gen_ramp(0, 14 + (int)(gen_hash(x / 4, y / 16, 8) % 6)); }
static uint8_t paint_lid(int x, int y, int, int) { return (x < 4 || x > 59 || y < 4 || y > 59) ? gen_ramp(0, 6) : paint_planks(y, x, 0, 0); }
static uint8_t paint_bump(int x, int y, int, int) { return (uint8_t)(y % 16 == 0 ? 0 : 128 + (int)(gen_hash(x, y, 9) % 32)); }
static uint8_t paint_shine(int x, int y, int, int) { return (uint8_t)(gen_hash(x / 2, y / 2, 10) % 64); }
static uint8_t paint_bark(int x, int y, int, int) { return gen_ramp(0, 6 + (x % 5) + (int)(gen_hash(x / 3, y, 11) % 4)); }
static uint8_t paint_leaves(int x, int y, int, int) { return gen_hash(x / 2, y / 2, 12) % 4 == 0 ? 0 : gen_ramp(32, 8 + (int)(gen_hash(x, y, 13) % 16)); }

static void gen_make_textures()
{
    gen_texture_add("ALBDO\\BRICK.RAW", TEX_ALBEDO, 32, 32, 0, "ALBDO", paint_brick);
    gen_texture_add("ALBDO\\STONE.WALL.RAW", TEX_ALBEDO, 16, 16, 0, "ALBDO", paint_stone);
    gen_texture_add("ALBDO\\GRASS.RAW", TEX_ALBEDO, 64, 64, 0, "ALBDO", paint_grass);
    gen_texture_add("ALBDO\\WOOD.RAW", TEX_ALBEDO, 64, 64, 1, "ALBDO", paint_wood);
    gen_texture_add("ALBDO\\METAL.RAW", TEX_ALBEDO, 128, 128, 0, "ALBDO", paint_metal);
    gen_texture_add("ALBDO\\ROCKS\\PEBBLE.RAW", TEX_ALBEDO, 32, 32, 0, "ROCKS", paint_pebble);
    gen_texture_add("SKY\\CLOUDS.RAW", TEX_SKY, 128, 128, 0, "SKY", paint_clouds);
    gen_texture_add("SKY\\NIGHT\\STARS.RAW", TEX_SKY, 16, 16, 0, "NIGHT", paint_stars);
    gen_texture_add("TERRN\\HILLS\\HEIGHT_48x24.RAW", TEX_TERRAIN_HEIGHT, 48, 24, 0, "HILLS_48x24", paint_height);
    gen_texture_add("TERRN\\HILLS\\BLEND_48x24.RAW", TEX_TERRAIN_BLEND, 48, 24, 0, "HILLS_48x24", paint_blend);
    gen_texture_add("TERRN\\DUNE\\HEIGHT.RAW", TEX_TERRAIN_HEIGHT, 32, 32, 0, "DUNE", paint_height);
    gen_texture_add("TERRN\\DUNE\\BLEND.RAW", TEX_TERRAIN_BLEND, 32, 32, 0, "DUNE", paint_blend);
    gen_texture_add("PRTCL\\DUST.RAW", TEX_ALBEDO, 16, 16, 0, "PRTCL", paint_dust);
    gen_texture_add("PRTCL\\SPARK.RAW", TEX_ALBEDO, 16, 16, 1, "PRTCL", paint_spark);
    gen_texture_add("PRTCL\\SMOKE.RAW", TEX_ALBEDO, 32, 32, 1, "PRTCL", paint_smoke);
}

static fmt_bytes gen_texture_bytes(const gen_texture& t)
{
    fmt_bytes b;
    for (size_t i = 0; i < t.pixels.size(); i++) {
        b.push_back(t.pixels[i]);
        if (t.doubled)
            b.push_back((uint8_t)(0xA5 ^ i));   // filler the loader drops
    }
    return b;
}

// A mesh's own texture file, side x side.
static fmt_bytes gen_square(int side, gen_painter paint)
{
    fmt_bytes b;
    for (int y = 0; y < side; y++)
        for (int x = 0; x < side; x++)
            b.push_back(paint(x, y, side, side));
    return b;
}

// ---------------------------------------------------------------------------------------
// Meshes

static int32_t fx_mul(int32_t a, int32_t b) { return (int32_t)(((int64_t)a * b) >> 16); }

struct gen_mesh_file {
    std::string path;                 // below the root, e.g. "ASSTS\MESH\BOX\BOX.ZMS"
    fmt_mesh mesh;
    std::vector<const char*> sections;   // expected material of each submesh, null: keeps its number
    int textures;                     // expected tex_count
    int textured;                     // those textures hold pixels (64 x 64)
    std::vector<std::pair<std::string, fmt_anim>> anims;
};

static std::vector<gen_mesh_file> gen_meshes;

// An axis-aligned box of 24 vertices (four a face, face normals, uvs 0..1) or, flat = 0,
// of 8 shared corners with corner normals; its triangles go into the current last submesh.
static void gen_box(fmt_mesh& m, int32_t cx, int32_t cy, int32_t cz, int32_t hx, int32_t hy, int32_t hz, int per_face,
                    uint8_t part)
{
    static const int faces[6][4][3] = {
        {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},       {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}},
        {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}},       {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
        {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}},       {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
    };
    static const int normals[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    static const int32_t uv[4][2] = {{0, ONE}, {ONE, ONE}, {ONE, 0}, {0, 0}};
    const uint16_t base = (uint16_t)(m.positions.size() / 3);
    auto corner_index = [](int sx, int sy, int sz) { return ((sx > 0) << 2) | ((sy > 0) << 1) | (sz > 0); };
    if (!per_face) {
        for (int c = 0; c < 8; c++) {
            int sx = c & 4 ? 1 : -1, sy = c & 2 ? 1 : -1, sz = c & 1 ? 1 : -1;
            m.positions.insert(m.positions.end(), {cx + sx * hx, cy + sy * hy, cz + sz * hz});
            // Corner normals point out along the diagonal, 1/sqrt(3) a component.
            m.normals.insert(m.normals.end(), {sx * 37837, sy * 37837, sz * 37837});
            m.uvs.insert(m.uvs.end(), {sx > 0 ? ONE : 0, sy > 0 ? 0 : ONE});
            m.vertex_bytes.push_back(part);
        }
    }
    for (int f = 0; f < 6; f++) {
        uint16_t q[4];
        for (int k = 0; k < 4; k++) {
            const int* c = faces[f][k];
            if (per_face) {
                q[k] = (uint16_t)(m.positions.size() / 3);
                m.positions.insert(m.positions.end(), {cx + c[0] * hx, cy + c[1] * hy, cz + c[2] * hz});
                m.normals.insert(m.normals.end(), {normals[f][0] * ONE, normals[f][1] * ONE, normals[f][2] * ONE});
                m.uvs.insert(m.uvs.end(), {uv[k][0], uv[k][1]});
                m.vertex_bytes.push_back(part);
            } else {
                q[k] = (uint16_t)(base + corner_index(c[0], c[1], c[2]));
            }
        }
        m.indices.insert(m.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    m.submeshes.back().index_count = (uint16_t)(m.indices.size() - m.submeshes.back().first_index);
}

static void gen_submesh(fmt_mesh& m, uint16_t material)
{
    m.submeshes.push_back({(uint16_t)m.indices.size(), 0, material, 0});
}

static zms_tag gen_tag(const char* name, size_t vertex)
{
    zms_tag t = {};
    strncpy(t.name, name, sizeof t.name - 1);
    t.vertex = (uint16_t)vertex;
    return t;
}

// A lone point (a tag's anchor) that no triangle uses.
static size_t gen_point(fmt_mesh& m, int32_t x, int32_t y, int32_t z)
{
    m.positions.insert(m.positions.end(), {x, y, z});
    if (!m.normals.empty() || !m.uvs.empty()) {
        m.normals.insert(m.normals.end(), {0, ONE, 0});
        m.uvs.insert(m.uvs.end(), {0, 0});
    }
    if (!m.vertex_bytes.empty())
        m.vertex_bytes.push_back(0);
    return m.positions.size() / 3 - 1;
}

static void gen_make_box()
{
    gen_mesh_file f = {"ASSTS\\MESH\\BOX\\BOX.ZMS", {}, {nullptr}, 2, 1, {}};
    gen_submesh(f.mesh, 0);
    gen_box(f.mesh, 0, ONE / 2, 0, ONE / 2, ONE / 2, ONE / 2, 1, 0);
    f.mesh.vertex_bytes.clear();
    gen_meshes.push_back(f);
    gen_write("ASSTS\\MESH\\BOX\\TEXTURES\\BOX_A.RAW", gen_square(64, paint_box_a));
    gen_write("ASSTS\\MESH\\BOX\\TEXTURES\\BOX_B.RAW", gen_square(64, paint_box_b));
}

static void gen_make_crate()
{
    gen_mesh_file f = {"ASSTS\\MESH\\CRATE\\CRATE.ZMS", {}, {"PLANKS", "LID"}, 2, 1, {}};
    f.mesh.version = 2;
    gen_submesh(f.mesh, 0);
    gen_box(f.mesh, 0, 3 * ONE / 8, 0, 3 * ONE / 8, 3 * ONE / 8, 3 * ONE / 8, 1, 0);
    // The lid: a thin slab on top, its own section.
    gen_submesh(f.mesh, 1);
    gen_box(f.mesh, 0, 3 * ONE / 4 + ONE / 64, 0, 3 * ONE / 8, ONE / 64, 3 * ONE / 8, 1, 1);
    for (size_t i = 0; i < f.mesh.vertex_bytes.size(); i++)
        f.mesh.vertex_bytes[i] = (uint8_t)(f.mesh.vertex_bytes[i] ? 31 : 20);   // baked light
    gen_meshes.push_back(f);
    gen_write_text("ASSTS\\MESH\\CRATE\\CRATE.ZML",
                   "# The crate: plank sides with a bump, shine and normal map, and a lid.\n"
                   "[PLANKS]\n"
                   "texture = CRATE_SIDE.RAW\n"
                   "normalmap = CRATE_N.RAW\n"
                   "heightmap = CRATE_H.RAW\n"
                   "specmap = CRATE_S.RAW\n"
                   "roughness = 170\n"
                   "[LID]\n"
                   "texture = CRATE_TOP.RAW\n"
                   "flags = specular\n");
    gen_write("ASSTS\\MESH\\CRATE\\TEXTURES\\CRATE_SIDE.RAW", gen_square(64, paint_planks));
    gen_write("ASSTS\\MESH\\CRATE\\TEXTURES\\CRATE_TOP.RAW", gen_square(64, paint_lid));
    gen_write("ASSTS\\MESH\\CRATE\\TEXTURES\\CRATE_H.RAW", gen_square(64, paint_bump));
    gen_write("ASSTS\\MESH\\CRATE\\TEXTURES\\CRATE_S.RAW", gen_square(64, paint_shine));
    // Normals in three bytes a texel: x and y around 128, z up, tilted along the plank seams.
    fmt_bytes normal;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++) {
            normal.push_back(128);
            normal.push_back((uint8_t)(y % 8 == 0 ? 200 : 128));
            normal.push_back(255);
        }
    gen_write("ASSTS\\MESH\\CRATE\\TEXTURES\\CRATE_N.RAW", normal);
}

static void gen_make_tree()
{
    gen_mesh_file f = {"ASSTS\\MESH\\TREE\\TREE.ZMS", {}, {"BARK", "LEAVES"}, 2, 1, {}};
    fmt_mesh& m = f.mesh;
    gen_submesh(m, 0);
    gen_box(m, 0, ONE, 0, ONE / 10, ONE, ONE / 10, 1, 0);
    // Canopy: two crossed quads, drawn from both sides.
    gen_submesh(m, 1);
    const int32_t r = 6 * ONE / 5, y0 = 3 * ONE / 2, y1 = 4 * ONE;
    for (int q = 0; q < 2; q++) {
        uint16_t b = (uint16_t)(m.positions.size() / 3);
        int32_t dx = q ? 0 : r, dz = q ? r : 0;
        m.positions.insert(m.positions.end(), {-dx, y0, -dz, dx, y0, dz, dx, y1, dz, -dx, y1, -dz});
        for (int k = 0; k < 4; k++)
            m.normals.insert(m.normals.end(), {q ? -ONE : 0, 0, q ? 0 : ONE});
        m.uvs.insert(m.uvs.end(), {0, ONE, ONE, ONE, ONE, 0, 0, 0});
        m.vertex_bytes.insert(m.vertex_bytes.end(), 4, 1);
        m.indices.insert(m.indices.end(), {b, (uint16_t)(b + 1), (uint16_t)(b + 2), b, (uint16_t)(b + 2), (uint16_t)(b + 3)});
    }
    m.submeshes.back().index_count = (uint16_t)(m.indices.size() - m.submeshes.back().first_index);
    m.vertex_bytes.clear();
    m.tags.push_back(gen_tag("TOP", gen_point(m, 0, y1, 0)));
    gen_meshes.push_back(f);
    gen_write_text("ASSTS\\MESH\\TREE\\MESH.ZML",
                   "; MESH.ZML serves any mesh of this folder without a material file of its own.\n"
                   "[BARK]\n"
                   "texture = BARK.RAW\n"
                   "albedo = 110 80 50\n"
                   "[LEAVES]\n"
                   "texture = LEAVES.RAW\n"
                   "colorkey = 0\n"
                   "flags = twosided, transparent\n");
    gen_write("ASSTS\\MESH\\TREE\\TEXTURES\\BARK.RAW", gen_square(64, paint_bark));
    gen_write("ASSTS\\MESH\\TREE\\TEXTURES\\LEAVES.RAW", gen_square(64, paint_leaves));
}

// Foliage kinds under ASSTS\MESH\FOLIAGE\<kind>\: textures with index 0 where nothing grows.
static uint8_t paint_needles(int x, int y, int, int) { return gen_hash(x, y / 2, 21) % 7 == 0 ? 0 : gen_ramp(32, 3 + (int)(gen_hash(x / 2, y, 22) % 8)); }
static uint8_t paint_crown(int x, int y, int w, int h)
{
    int dx = 2 * x - w + 1, dy = 2 * y - h + 1;
    if (dx * dx + dy * dy > w * h || gen_hash(x / 2, y / 2, 23) % 6 == 0)
        return 0;
    return gen_ramp(32, 9 + (h - y) / 4 + (int)(gen_hash(x, y, 24) % 6));
}
static uint8_t paint_bush(int x, int y, int w, int h)
{
    int dx = 2 * x - w + 1, dy = 2 * y + 2 - 2 * h;   // a dome standing on the bottom edge
    if (dx * dx + dy * dy > w * w || gen_hash(x, y, 25) % 5 == 0)
        return 0;
    return gen_ramp(32, 14 + (int)(gen_hash(x / 2, y / 2, 26) % 12));
}
static uint8_t paint_berry_bush(int x, int y, int w, int h)
{
    uint8_t leaf = paint_bush(x, y, w, h);
    return leaf && gen_hash(x / 2, y / 2, 27) % 9 == 0 ? gen_ramp(128, 20) : leaf;
}
static uint8_t paint_blades(int x, int y, int, int h)
{
    // Blades of uneven height, thinning towards their tips.
    int top = (int)(gen_hash(x / 2, 0, 28) % (uint32_t)(h / 2));
    if (y < top || x % 2 != 0)
        return 0;
    return gen_ramp(32, 16 + (y - top) * 10 / h + (int)(gen_hash(x, y, 29) % 4));
}
static uint8_t paint_flowers(int x, int y, int w, int h)
{
    if (y < h / 3 && gen_hash(x / 3, y / 3, 30) % 5 == 0)
        return gen_hash(x / 3, y / 3, 31) % 2 ? gen_ramp(96, 26) : gen_ramp(160, 22);
    return paint_blades(x, y, w, h);
}

// count vertical quads crossing at the axis, radius r, from y0 to y1, into the last submesh.
static void gen_cross(fmt_mesh& m, int count, int32_t r, int32_t y0, int32_t y1)
{
    for (int q = 0; q < count; q++) {
        double a = 3.14159265358979 * q / count;
        int32_t dx = (int32_t)(r * cos(a)), dz = (int32_t)(r * sin(a));
        uint16_t b = (uint16_t)(m.positions.size() / 3);
        m.positions.insert(m.positions.end(), {-dx, y0, -dz, dx, y0, dz, dx, y1, dz, -dx, y1, -dz});
        // Normals point up, so the leaves take the light as the ground around them does.
        for (int k = 0; k < 4; k++)
            m.normals.insert(m.normals.end(), {0, ONE, 0});
        m.uvs.insert(m.uvs.end(), {0, ONE, ONE, ONE, ONE, 0, 0, 0});
        m.indices.insert(m.indices.end(), {b, (uint16_t)(b + 1), (uint16_t)(b + 2), b, (uint16_t)(b + 2), (uint16_t)(b + 3)});
    }
    m.submeshes.back().index_count = (uint16_t)(m.indices.size() - m.submeshes.back().first_index);
}

// An open cone of sides faces from radius r at y0 to its tip at y1.
static void gen_cone(fmt_mesh& m, int sides, int32_t r, int32_t y0, int32_t y1)
{
    uint16_t tip = (uint16_t)(m.positions.size() / 3);
    m.positions.insert(m.positions.end(), {0, y1, 0});
    m.normals.insert(m.normals.end(), {0, ONE, 0});
    m.uvs.insert(m.uvs.end(), {ONE / 2, 0});
    for (int k = 0; k <= sides; k++) {
        double a = 2 * 3.14159265358979 * k / sides;
        m.positions.insert(m.positions.end(), {(int32_t)(r * cos(a)), y0, (int32_t)(r * sin(a))});
        m.normals.insert(m.normals.end(), {(int32_t)(ONE * 0.8 * cos(a)), (int32_t)(ONE * 0.6), (int32_t)(ONE * 0.8 * sin(a))});
        m.uvs.insert(m.uvs.end(), {k * ONE / sides, ONE});
    }
    for (int k = 0; k < sides; k++)
        m.indices.insert(m.indices.end(), {tip, (uint16_t)(tip + 2 + k), (uint16_t)(tip + 1 + k)});
    m.submeshes.back().index_count = (uint16_t)(m.indices.size() - m.submeshes.back().first_index);
}

// One foliage kind folder: the mesh, a material file naming each section's texture, the textures.
static void gen_foliage_kind(const std::string& kind, const fmt_mesh& m, const std::vector<std::string>& sections,
                             const std::vector<std::pair<std::string, gen_painter>>& textures)
{
    std::string folder = "ASSTS\\MESH\\FOLIAGE\\" + kind + "\\";
    static std::deque<std::string> names;   // the section names outlive the mesh list
    gen_mesh_file f = {folder + kind + ".ZMS", m, {}, (int)sections.size(), 1, {}};
    std::string zml = "; " + kind + ": leaves are cut out and two-sided by the foliage loader.\n";
    for (size_t i = 0; i < sections.size(); i++) {
        names.push_back(sections[i]);
        zml += "[" + sections[i] + "]\ntexture = " + textures[i].first + "\n";
    }
    for (size_t i = 0; i < sections.size(); i++)
        f.sections.push_back(names[names.size() - sections.size() + i].c_str());
    gen_meshes.push_back(f);
    gen_write_text(folder + kind + ".ZML", zml.c_str());
    for (const auto& t : textures)
        gen_write(folder + "TEXTURES\\" + t.first, gen_square(64, t.second));
}

static void gen_make_foliage()
{
    fmt_mesh pine;
    gen_submesh(pine, 0);
    gen_box(pine, 0, 3 * ONE / 5, 0, ONE / 8, 3 * ONE / 5, ONE / 8, 1, 0);
    pine.vertex_bytes.clear();
    gen_submesh(pine, 1);
    gen_cone(pine, 8, 13 * ONE / 10, ONE, 3 * ONE);
    gen_cone(pine, 8, ONE, 2 * ONE, 4 * ONE);
    gen_cone(pine, 8, 7 * ONE / 10, 3 * ONE, 26 * ONE / 5);
    gen_foliage_kind("TREE_PINE", pine, {"PINE_BARK", "PINE_NEEDLES"},
                     {{"PINEBARK.RAW", paint_bark}, {"NEEDLES.RAW", paint_needles}});
    fmt_mesh broad;
    gen_submesh(broad, 0);
    gen_box(broad, 0, 3 * ONE / 4, 0, ONE / 7, 3 * ONE / 4, ONE / 7, 1, 0);
    broad.vertex_bytes.clear();
    gen_submesh(broad, 1);
    gen_cross(broad, 3, 8 * ONE / 5, 6 * ONE / 5, 21 * ONE / 5);
    gen_foliage_kind("TREE1", broad, {"OAK_BARK", "OAK_LEAVES"}, {{"OAKBARK.RAW", paint_bark}, {"CROWN.RAW", paint_crown}});
    for (int k = 1; k <= 8; k++) {
        fmt_mesh bush;
        gen_submesh(bush, 0);
        gen_cross(bush, 3, 7 * ONE / 10, 0, 11 * ONE / 10);
        std::string kind = "BUSH" + std::to_string(k);
        gen_foliage_kind(kind, bush, {kind + "_LEAVES"},
                         {k % 2 ? std::make_pair(std::string("BUSHLEAF.RAW"), paint_bush)
                                : std::make_pair(std::string("BUSHBERY.RAW"), paint_berry_bush)});
    }
    const char* grass[2] = {"GRASS_MEADOW", "GRASS_FLOWERS"};
    for (int k = 0; k < 2; k++) {
        fmt_mesh tuft;
        gen_submesh(tuft, 0);
        gen_cross(tuft, 3, 2 * ONE / 5, 0, ONE / 2);
        gen_foliage_kind(grass[k], tuft, {std::string(grass[k]) + "_BLADES"},
                         {{k ? "FLOWERS.RAW" : "BLADES.RAW", k ? paint_flowers : paint_blades}});
    }
}

static void gen_make_car()
{
    gen_mesh_file f = {"ASSTS\\MESH\\CAR\\CAR.ZMS", {}, {"PAINT", "WINDOWS", "LIGHTS"}, 3, 0, {}};
    fmt_mesh& m = f.mesh;
    gen_submesh(m, 0);
    gen_box(m, 0, 11 * ONE / 20, 0, 9 * ONE / 10, 3 * ONE / 10, 2 * ONE, 1, 0);       // body
    gen_submesh(m, 1);
    gen_box(m, 0, ONE, -ONE / 5, 4 * ONE / 5, 3 * ONE / 10, ONE, 1, 0);              // cabin glass
    gen_submesh(m, 2);
    gen_box(m, -3 * ONE / 5, 3 * ONE / 5, 2 * ONE, ONE / 8, ONE / 16, ONE / 32, 1, 0); // lamps
    gen_box(m, 3 * ONE / 5, 3 * ONE / 5, 2 * ONE, ONE / 8, ONE / 16, ONE / 32, 1, 0);
    m.vertex_bytes.clear();
    const int32_t wx = 4 * ONE / 5, wy = 7 * ONE / 20, wz = 13 * ONE / 10;
    m.tags.push_back(gen_tag("WHEEL_FL", gen_point(m, -wx, wy, wz)));
    m.tags.push_back(gen_tag("WHEEL_FR", gen_point(m, wx, wy, wz)));
    m.tags.push_back(gen_tag("WHEEL_RL", gen_point(m, -wx, wy, -wz)));
    m.tags.push_back(gen_tag("WHEEL_RR", gen_point(m, wx, wy, -wz)));
    gen_meshes.push_back(f);
    gen_write_text("ASSTS\\MESH\\CAR\\CAR.ZML",
                   "[PAINT]\n"
                   "albedo_rgb = 200 30 30\n"
                   "roughness = 90\n"
                   "metalness = 120\n"
                   "flags = specular\n"
                   "[WINDOWS]\n"
                   "alpha = 80\n"
                   "ior = 1.5\n"
                   "flags = transparent twosided\n"
                   "[LIGHTS]\n"
                   "emissive = 255,240,200,255\n");

    gen_mesh_file w = {"ASSTS\\MESH\\WHEEL\\WHEEL.ZMS", {}, {"TYRE", "RIM"}, 2, 0, {}};
    fmt_mesh& wm = w.mesh;
    // Octagon rings at x = -0.12 and +0.12, radius 0.35; the tyre's tread, then the rims.
    static const int32_t oct[8][2] = {{ONE, 0}, {46341, 46341}, {0, ONE}, {-46341, 46341},
                                      {-ONE, 0}, {-46341, -46341}, {0, -ONE}, {46341, -46341}};
    const int32_t rad = 7 * ONE / 20, half = 3 * ONE / 25;
    for (int side = 0; side < 2; side++)
        for (int k = 0; k < 8; k++) {
            wm.positions.insert(wm.positions.end(), {side ? half : -half, fx_mul(oct[k][0], rad), fx_mul(oct[k][1], rad)});
            wm.normals.insert(wm.normals.end(), {0, oct[k][0], oct[k][1]});
        }
    wm.positions.insert(wm.positions.end(), {-half, 0, 0, half, 0, 0});
    wm.normals.insert(wm.normals.end(), {-ONE, 0, 0, ONE, 0, 0});
    gen_submesh(wm, 0);
    for (uint16_t k = 0; k < 8; k++) {
        uint16_t n = (uint16_t)((k + 1) % 8);
        wm.indices.insert(wm.indices.end(), {k, n, (uint16_t)(8 + n), k, (uint16_t)(8 + n), (uint16_t)(8 + k)});
    }
    wm.submeshes.back().index_count = 48;
    gen_submesh(wm, 1);
    for (uint16_t k = 0; k < 8; k++) {
        uint16_t n = (uint16_t)((k + 1) % 8);
        wm.indices.insert(wm.indices.end(), {16, n, k, 17, (uint16_t)(8 + k), (uint16_t)(8 + n)});
    }
    wm.submeshes.back().index_count = 48;
    gen_meshes.push_back(w);
    gen_write_text("ASSTS\\MESH\\WHEEL\\WHEEL.ZML",
                   "[TYRE]\n"
                   "color_rgb = 30,30,30\n"
                   "roughness = 240\n"
                   "[RIM]\n"
                   "metallic = 200\n"
                   "roughness = 60\n");
}

// The walker's six boxes: centre and half size; vertex byte = part.
static const int32_t walker_parts[6][6] = {
    {0, 11 * ONE / 10, 0, ONE / 5, 3 * ONE / 10, ONE / 8},                   // torso
    {0, 31 * ONE / 20, 0, ONE / 8, ONE / 8, ONE / 8},                        // head
    {-ONE / 10, 2 * ONE / 5, 0, ONE / 15, 2 * ONE / 5, ONE / 15},            // left leg
    {ONE / 10, 2 * ONE / 5, 0, ONE / 15, 2 * ONE / 5, ONE / 15},             // right leg
    {-3 * ONE / 10, 11 * ONE / 10, 0, ONE / 20, 3 * ONE / 10, ONE / 20},     // left arm
    {3 * ONE / 10, 11 * ONE / 10, 0, ONE / 20, 3 * ONE / 10, ONE / 20},      // right arm
};
static const int32_t walker_pivot_y[6] = {0, 0, 4 * ONE / 5, 4 * ONE / 5, 7 * ONE / 5, 7 * ONE / 5};

// Swings legs and arms about x through their hips and shoulders; angle in Q16 radians.
static void walker_pose(const fmt_mesh& m, int32_t swing, int32_t lift, std::vector<int32_t>& out)
{
    for (size_t v = 0; v < m.positions.size() / 3; v++) {
        int part = m.vertex_bytes[v];
        int32_t x = m.positions[3 * v], y = m.positions[3 * v + 1], z = m.positions[3 * v + 2];
        int32_t a = 0;
        if (part == 2 || part == 5)
            a = swing;
        else if (part == 3 || part == 4)
            a = -swing;
        if (a) {
            int32_t py = walker_pivot_y[part];
            int32_t dy = y - py, dz = z;
            int32_t c = fx_cos(a), s = fx_sin(a);
            y = py + fx_mul(dy, c) - fx_mul(dz, s);
            z = fx_mul(dy, s) + fx_mul(dz, c);
        }
        out.insert(out.end(), {x, y + lift, z});
    }
}

static void gen_make_walker()
{
    gen_mesh_file f = {"ASSTS\\CHAR\\WALKER\\WALKER.ZMS", {}, {"SKIN", "CLOTH"}, 2, 0, {}};
    fmt_mesh& m = f.mesh;
    // Section 0 (skin): head and arms; section 1 (cloth): torso and legs.
    gen_submesh(m, 0);
    for (int p : {1, 4, 5}) {
        const int32_t* b = walker_parts[p];
        gen_box(m, b[0], b[1], b[2], b[3], b[4], b[5], 0, (uint8_t)p);
    }
    gen_submesh(m, 1);
    for (int p : {0, 2, 3}) {
        const int32_t* b = walker_parts[p];
        gen_box(m, b[0], b[1], b[2], b[3], b[4], b[5], 0, (uint8_t)p);
    }
    // Corners: head box first (vertices 0..7), then the arms (8..15, 16..23).
    m.tags.push_back(gen_tag("HEAD", 3));
    m.tags.push_back(gen_tag("HAND_L", 8));
    m.tags.push_back(gen_tag("HAND_R", 16));

    fmt_anim walk;
    walk.version = 3;
    walk.vertex_count = (int)(m.positions.size() / 3);
    const int32_t step = fx_deg_to_rad(25 * ONE);
    for (int k = 0; k < 9; k++) {
        walk.times.push_back(k * ONE / 8);
        // A full stride over eight frames; the ninth closes the loop.
        int32_t swing = fx_mul(fx_sin(k * FX_TWO_PI_Q16 / 8), step);
        int32_t lift = (k % 4 == 2) ? ONE / 50 : 0;
        walker_pose(m, swing, lift, walk.frames);
    }
    walk.clips = {{"WALK", 0, 9, 1}};
    walk.tags = {gen_tag("HAND_L", 8), gen_tag("HAND_R", 16)};
    zan_event mark = {0, 2, "MARK"};
    zan_event left = {2, ZAN_EVENT_SOUND, "STEP"};
    zan_event right = {6, ZAN_EVENT_SOUND, "STEP"};
    walk.events = {mark, left, right};

    fmt_anim idle;
    idle.version = 2;
    idle.vertex_count = walk.vertex_count;
    for (int k = 0; k < 4; k++) {
        idle.times.push_back(k * ONE / 2);
        walker_pose(m, 0, k == 1 ? ONE / 100 : 0, idle.frames);
    }
    idle.clips = {{"IDLE", 0, 4, 1}, {"WAVE", 2, 2, 0}};
    idle.tags = {gen_tag("HEAD", 3)};
    // The ANIMS folder is read in name order: IDLE is animation 0 (global clips 0 and 1), WALK
    // animation 1 (global clip 2).
    f.anims = {{"ANIMS\\IDLE.ZAN", idle}, {"ANIMS\\WALK.ZAN", walk}};
    gen_meshes.push_back(f);
    gen_write_text("ASSTS\\CHAR\\WALKER\\WALKER.ZML",
                   "[SKIN]\n"
                   "albedo_idx = 208\n"
                   "roughness = 180\n"
                   "[CLOTH]\n"
                   "albedo = 40,60,160\n"
                   "emissive_threshold = 250\n");
    // The footstep: a short decaying thump of deterministic noise.
    std::vector<uint8_t> pcm;
    for (uint32_t i = 0; i < 1100; i++) {
        int amp = 100 * (int)(1100 - i) / 1100;
        int v = 128 + (int)(gen_hash(i, 0, 14) % (uint32_t)(2 * amp + 1)) - amp;
        pcm.push_back((uint8_t)v);
    }
    gen_write("ASSTS\\SOUND\\STEP.WAV", fmt_wav_bytes(pcm, 22050));
}

// ---------------------------------------------------------------------------------------
// Material files

static void gen_make_materials()
{
    gen_write_text("ASSTS\\MATL\\BRICK.ZML",
                   "# Overrides the material seeded from BRICK.RAW.\n"
                   "uv_scale = 4\n"
                   "semantic_id = 3\n"
                   "albedo_rgb = 150 60 40\n"
                   "albedo_idx = 140\n"
                   "roughness = 220\n");
    gen_write_text("ASSTS\\MATL\\GRASS.ZML",
                   "flags = terrain grass\n"
                   "lod_texture = STONE.WALL.RAW\n"
                   "lod_distance = 24.5\n"
                   "heightmap_amp = 8\n"
                   "color_rgb = 40,120,30\n");
    gen_write_text("ASSTS\\MATL\\METAL.ZML",
                   "metallic = 230\n"
                   "roughness = 40\n"
                   "flags = specular aniso\n"
                   "specmap =\n");
    gen_write_text("ASSTS\\MATL\\SMOKE.ZML",
                   "; particle texture: drawn through the door dither\n"
                   "alpha = 128\n"
                   "flags = dither\n");
    gen_write_text("ASSTS\\MATL\\GLASS.ZML",
                   "texture = METAL.RAW\n"
                   "alpha = 96\n"
                   "ior = 1.52\n"
                   "transmission = 180\n"
                   "absorption = 20,60,40,30\n"
                   "flags = transparent|twosided|caustics\n");
    gen_write_text("ASSTS\\MATL\\WATER.ZML",
                   "name = WATER\n"
                   "flags = liquid, animated\n"
                   "wave = 10,20,30\n"
                   "albedo = 20 60 140\n"
                   "absorb = 10 40 90 120\n");
    gen_write_text("ASSTS\\MATL\\LAVA.ZML",
                   "texture = PEBBLE.RAW\n"
                   "emissive = 255,96,0,200\n"
                   "emissive_intensity = 220\n"
                   "emissive_threshold = 100\n");
    gen_write_text("ASSTS\\MATL\\HAIR.ZML",
                   "flags = hair\n"
                   "color_key = 0\n"
                   "metalness = 10\n");
    gen_write_text("ASSTS\\MATL\\SKYDOME.ZML",
                   "flags = sky\n"
                   "emissive_rgb = 200 220 255\n"
                   "colorkey = -1\n");
}

// ---------------------------------------------------------------------------------------
// Reading back

static void check(int ok, const char* what, const std::string& name)
{
    if (!ok)
        gen_fail(what, name);
}

static void gen_check_textures()
{
    for (const gen_texture& t : gen_textures) {
        std::string file = t.path.substr(t.path.rfind('\\') + 1);
        const tex_slot* pool = tex_pool(t.kind);
        int slot = -1;
        for (int i = 0; i < TEX_POOL_SLOTS && slot < 0; i++) {
            const tex_slot* s = &pool[i];
            if (!s->pixels)
                continue;
            int terrain = t.kind == TEX_TERRAIN_HEIGHT || t.kind == TEX_TERRAIN_BLEND;
            if (terrain ? (s->folder && strcmp(s->folder, t.tag) == 0) : (s->name && file == s->name))
                slot = i;
        }
        if (slot < 0) {
            gen_fail("texture not loaded", t.path);
            continue;
        }
        const tex_slot* s = &pool[slot];
        check(s->width == t.width && s->height == t.height, "texture size differs", t.path);
        check(memcmp(s->pixels, t.pixels.data(), t.pixels.size()) == 0, "texture pixels differ", t.path);
        check(s->folder && strcmp(s->folder, t.tag) == 0, "texture folder differs", t.path);
    }
}

static const material* gen_material(const char* name)
{
    const material* m = mat_get(mat_find_by_name(name));
    if (!m)
        gen_fail("material missing", name);
    return m;
}

static void gen_check_materials()
{
    const tex_slot* albedo = tex_pool(TEX_ALBEDO);
    auto slot_of = [&](const char* file) { return tex_pool_find(albedo, TEX_POOL_SLOTS, file); };
    if (const material* m = gen_material("BRICK"))
        check(m->texture == slot_of("BRICK.RAW") && m->uv_scale == 4 && m->semantic_id == 3 && m->albedo_r == 150 &&
                  m->albedo_idx == 140 && m->roughness == 220 && (m->flags & MAT_FROM_FILE),
              "material differs", "BRICK");
    if (const material* m = gen_material("STONE.WALL"))
        check(m->texture == slot_of("STONE.WALL.RAW") && m->flags == 0, "material differs", "STONE.WALL");
    if (const material* m = gen_material("GRASS"))
        check((m->flags & (MAT_TERRAIN | MAT_GRASS)) == (MAT_TERRAIN | MAT_GRASS) &&
                  m->lod_texture == slot_of("STONE.WALL.RAW") && m->lod_distance == 24 * ONE + ONE / 2 &&
                  m->heightmap_amp == 8 && m->albedo_g == 120,
              "material differs", "GRASS");
    if (const material* m = gen_material("METAL"))
        check(m->metalness == 230 && m->roughness == 40 && (m->flags & MAT_ANISO) && m->specmap == TEX_NONE &&
                  mat_raster_flags(mat_find_by_name("METAL")) == (MAT_SPAN_SPECULAR | MAT_SPAN_FILTER),
              "material differs", "METAL");
    if (const material* m = gen_material("SMOKE"))
        check(m->alpha == 128 && m->color_key == 0 && (m->flags & MAT_TRANSPARENT) &&
                  mat_raster_flags(mat_find_by_name("SMOKE")) == (MAT_SPAN_KEY | MAT_SPAN_DOOR),
              "material differs", "SMOKE");
    if (const material* m = gen_material("SPARK"))
        check(m->color_key == 0 && m->texture == slot_of("SPARK.RAW"), "material differs", "SPARK");
    if (const material* m = gen_material("GLASS"))
        check(m->texture == slot_of("METAL.RAW") && m->alpha == 96 && m->ior == 152 && m->transmission == 180 &&
                  m->absorb_g == 60 && m->absorb_density == 30 && m->color_key == 0 &&
                  (m->flags & (MAT_TRANSPARENT | MAT_REFRACTIVE | MAT_TWOSIDED | MAT_CAUSTICS)) ==
                      (MAT_TRANSPARENT | MAT_REFRACTIVE | MAT_TWOSIDED | MAT_CAUSTICS),
              "material differs", "GLASS");
    if (const material* m = gen_material("WATER"))
        check(m->ior == 133 && m->transmission == 200 && m->wave_c == 30 && m->albedo_b == 140 &&
                  m->absorb_density == 120 && (m->flags & MAT_ANIMATED) && (m->flags & MAT_REFRACTIVE),
              "material differs", "WATER");
    if (const material* m = gen_material("LAVA"))
        check(m->texture == slot_of("PEBBLE.RAW") && m->emissive_r == 255 && m->emissive_g == 96 &&
                  m->emissive_intensity == 220 && m->emissive_threshold == 100 && (m->flags & MAT_EMISSIVE),
              "material differs", "LAVA");
    if (const material* m = gen_material("HAIR"))
        check((m->flags & (MAT_HAIR | MAT_TWOSIDED | MAT_ANISO | MAT_TRANSPARENT)) ==
                      (MAT_HAIR | MAT_TWOSIDED | MAT_ANISO | MAT_TRANSPARENT) &&
                  m->color_key == 0 && m->metalness == 10,
              "material differs", "HAIR");
    if (const material* m = gen_material("SKYDOME"))
        check((m->flags & MAT_SKY) && m->emissive_b == 255 && m->emissive_intensity == 0 && m->color_key == -1,
              "material differs", "SKYDOME");
}

static int gen_same_anim(const zan_anim* a, const fmt_anim& src)
{
    if (a->clip_count != src.clips.size() || a->frame_count != src.times.size() || a->vertex_count != src.vertex_count ||
        a->tag_count != src.tags.size() || a->event_count != (src.version == 3 ? src.events.size() : 0))
        return 0;
    for (size_t i = 0; i < src.times.size(); i++)
        if (a->frame_times[i] != src.times[i])
            return 0;
    for (size_t i = 0; i < src.frames.size(); i++)
        if (a->frames[i] != src.frames[i])
            return 0;
    for (size_t i = 0; i < src.clips.size(); i++) {
        const zan_clip* c = &a->clips[i];
        if (strcmp(c->name, src.clips[i].name) != 0 || c->first_frame != src.clips[i].first_frame ||
            c->frame_count != src.clips[i].frame_count || c->clip_byte != src.clips[i].clip_byte ||
            c->end_time != src.times[c->first_frame + c->frame_count - 1])
            return 0;
    }
    for (size_t i = 0; i < src.tags.size(); i++)
        if (strncmp(a->tags[i].name, src.tags[i].name, ZMS_TAG_NAME) != 0 ||
            a->tags[i].vertex != src.tags[i].vertex)
            return 0;
    for (size_t i = 0; i < a->event_count; i++)
        if (a->events[i].frame != src.events[i].frame || a->events[i].type != src.events[i].type ||
            strncmp(a->events[i].sound, src.events[i].sound, ZAN_EVENT_NAME) != 0)
            return 0;
    return 1;
}

static void gen_check_meshes()
{
    for (const gen_mesh_file& f : gen_meshes) {
        int index = mesh_cache_load(f.path.c_str());
        const zms_mesh* m = mesh_cache_get(index);
        // The cache holds 16 meshes; the others load on their own, as foliage kinds do.
        zms_mesh own = {};
        if (!m && f.anims.empty() && zms_load(f.path.c_str(), &own)) {
            zms_load_textures(f.path.c_str(), &own);
            m = &own;
        }
        if (!m) {
            gen_fail("mesh not loaded", f.path);
            continue;
        }
        const fmt_mesh& s = f.mesh;
        size_t V = s.positions.size() / 3;
        int same = m->vertex_count == V && m->index_count == s.indices.size() &&
                   m->submesh_count == s.submeshes.size() && m->tag_count == s.tags.size() && m->scale == s.scale;
        for (size_t v = 0; same && v < V; v++) {
            same &= m->vertices[v].x == s.positions[3 * v] && m->vertices[v].y == s.positions[3 * v + 1] &&
                    m->vertices[v].z == s.positions[3 * v + 2] && m->vertices[v].w == ONE;
            if (!s.normals.empty())
                same &= m->normals && m->normals[v].x == s.normals[3 * v] && m->normals[v].y == s.normals[3 * v + 1] &&
                        m->normals[v].z == s.normals[3 * v + 2];
            if (!s.uvs.empty())
                same &= m->uvs && m->uvs[2 * v] == s.uvs[2 * v] && m->uvs[2 * v + 1] == s.uvs[2 * v + 1];
            if (!s.vertex_bytes.empty())
                same &= m->vertex_bytes && m->vertex_bytes[v] == s.vertex_bytes[v];
        }
        for (size_t i = 0; same && i < s.indices.size(); i++)
            same &= m->indices[i] == s.indices[i];
        for (size_t i = 0; same && i < s.tags.size(); i++) {
            zms_tag t;
            same &= mesh_find_tag(m, s.tags[i].name, &t) && t.vertex == s.tags[i].vertex;
        }
        check(same, "mesh differs", f.path);
        for (size_t i = 0; i < s.submeshes.size(); i++) {
            const zms_submesh* sm = &m->submeshes[i];
            int want = f.sections[i] ? mat_find_by_name(f.sections[i]) : s.submeshes[i].material;
            check(sm->first_index == s.submeshes[i].first_index && sm->index_count == s.submeshes[i].index_count &&
                      want >= 0 && sm->material == want,
                  "submesh differs", f.path);
        }
        check(m->tex_count == f.textures, "mesh texture count differs", f.path);
        for (int i = 0; f.textured && i < f.textures; i++)
            check(m->tex_pixels[i] && m->tex_side[i] == 64, "mesh texture missing", f.path);
        check(m->zan_count == f.anims.size(), "animation count differs", f.path);
        for (size_t k = 0; k < f.anims.size() && k < m->zan_count; k++)
            check(gen_same_anim(m->zan[k], f.anims[k].second), "animation differs", f.anims[k].first);
        mesh_free(&own);
    }
    // The crate's maps came from its TEXTURES folder into the pools.
    if (const material* planks = gen_material("PLANKS")) {
        check(planks->normalmap != TEX_NONE && tex_normalmap_table()[planks->normalmap].width == 32 &&
                  planks->heightmap != TEX_NONE && planks->heightmap_amp == 16 && planks->specmap != TEX_NONE &&
                  planks->roughness == 170,
              "mesh material differs", "PLANKS");
    }
    if (const material* lid = gen_material("LID"))
        check(lid->roughness == 64, "mesh material differs", "LID");
    if (const material* windows = gen_material("WINDOWS"))
        check(windows->alpha == 80 && windows->ior == 150 && (windows->flags & MAT_TWOSIDED) &&
                  windows->color_key == -1 && windows->albedo_r == 0,
              "mesh material differs", "WINDOWS");
    const sound_sample* step = snd_cache_get("STEP");
    check(step && step->length == 1100, "sound not cached", "STEP");
}

int main(int argc, char** argv)
{
    gen_root = argc > 1 ? argv[1] : "samples";
    if (gen_root.empty() || !dos_mkdir(gen_root.c_str())) {
        fprintf(stderr, "assetgen: cannot make the folder %s\n", gen_root.c_str());
        return 1;
    }
    gen_root += "\\";
    fx_init_trig_tables();

    gen_make_textures();
    for (const gen_texture& t : gen_textures)
        gen_write("ASSTS\\TEXTR\\" + t.path, gen_texture_bytes(t));
    gen_make_materials();
    gen_make_box();
    gen_make_crate();
    gen_make_tree();
    gen_make_car();
    gen_make_walker();
    gen_make_foliage();
    for (const gen_mesh_file& f : gen_meshes) {
        gen_write(f.path, fmt_zms_bytes(f.mesh));
        std::string folder = f.path.substr(0, f.path.rfind('\\') + 1);
        for (const auto& a : f.anims)
            gen_write(folder + a.first, fmt_zan_bytes(a.second));
    }
    if (gen_errors)
        return 1;

    // Read everything back from inside the sample folder, as the engine would from a game folder.
    if (!dos_chdir(gen_root.c_str())) {
        fprintf(stderr, "assetgen: cannot enter %s\n", gen_root.c_str());
        return 1;
    }
    tex_manager_init();
    mat_manager_init();
    gen_check_textures();
    gen_check_materials();
    gen_check_meshes();
    mesh_cache_free();
    snd_cache_free();
    mat_free_names();
    tex_manager_free();
    if (gen_errors) {
        fprintf(stderr, "assetgen: %d difference(s)\n", gen_errors);
        return 1;
    }
    printf("assetgen: %zu textures, 9 material files, %zu meshes, 2 animations and 1 sound written and read back\n",
           gen_textures.size(), gen_meshes.size());
    return 0;
}
