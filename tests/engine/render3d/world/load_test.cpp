// load_test.cpp -- the sample town loaded through the engine: meshes, sounds, clock, compile,
// then the octree cache written beside it and used by the next load; bad files change nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/assets.h"
#include "engine/assets/blend.h"
#include "engine/assets/entity/ent.h"
#include "engine/core/console.h"
#include "engine/core/engine.h"
#include "engine/math/fixed.h"
#include "engine/render3d/foliage/foliage.h"
#include "engine/render3d/world/build.h"
#include "engine/render3d/world/cache.h"
#include "engine/render3d/world/compiled.h"
#include "engine/render3d/world/scene.h"
#include "engine/render3d/world/spawn.h"
#include "engine/render3d/world/worldfile.h"
#include "engine/video/fog.h"
#include "platform/dos/dosfile.h"

namespace {

class TownLoad : public ::testing::Test {
  protected:
    char saved_cwd[PATH_MAX];
    void SetUp() override
    {
        ASSERT_NE(getcwd(saved_cwd, sizeof saved_cwd), nullptr);
        ASSERT_TRUE(dos_set_tree(ZV_SOURCE_DIR));
        ASSERT_EQ(chdir(ZV_SOURCE_DIR "/samples"), 0);
        fx_init_trig_tables();
        console_reset("test");
        tex_manager_init();
        mat_manager_init();
        foliage_init();
    }
    void TearDown() override
    {
        world_free_entities();
        world_unload();
        dos_remove("WORLDS\\TOWN.ZOC");
        dos_remove("WORLDS\\CUT.ZOC");
        dos_remove("WORLDS\\ENDLESS.ZOC");
        dos_remove("WORLDS\\LONG.ZOC");
        dos_remove("WORLDS\\HEAD.ZOC");
        mesh_cache_free();
        mat_free_names();
        tex_manager_free();
        ASSERT_EQ(chdir(saved_cwd), 0);
    }
};

TEST_F(TownLoad, LoadsCompilesCachesAndSpawns)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    std::string log = testing::internal::GetCapturedStdout();
    scene_block* s = scene_get();
    EXPECT_EQ(s->mesh_count, 3);
    EXPECT_EQ(s->meshes[0].loaded, 1);
    EXPECT_EQ(s->sounds[0].loaded, 1);
    EXPECT_NE(s->entities[0].body_mesh, nullptr);
    EXPECT_NE(log.find("Sparse Octree baked"), std::string::npos);
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(w->ready, 1);
    uint32_t tris = w->triangle_count;
    int trees = 0;
    foliage_counts(&trees, nullptr, nullptr);
    EXPECT_EQ(trees, 3);
    EXPECT_EQ(world_spawn_entities(), 0);
    // Every template whose mesh the load found is bound, also the walker found under
    // ASSTS\CHAR rather than ASSTS\MESH.
    int walkers = 0;
    for (int i = 0; i < s->entity_count; i++) {
        const scene_entity* e = &s->entities[i];
        if (!(e->flags & ENT_MESH) || !e->body_mesh)
            continue;
        ASSERT_NE(ent_get(i), nullptr) << i;
        EXPECT_EQ(ent_get(i)->mesh, e->body_mesh) << e->mesh_name;
        walkers += strncmp(e->mesh_name, "WALKER", 6) == 0;
    }
    EXPECT_EQ(walkers, 1);
    world_free_entities();

    // The cache written now is fresh for the next load, which then compiles nothing.
    ASSERT_EQ(zoca_save(w, "WORLDS\\TOWN.ZWR"), 1);
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Sparse Octree baked"), std::string::npos);
    EXPECT_EQ(world_compiled_get()->ready, 1);
    EXPECT_EQ(world_compiled_get()->triangle_count, tris);
}

TEST_F(TownLoad, TerrainTrianglesNameTheirRegisteredBlend)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    testing::internal::GetCapturedStdout();
    const world_compiled* w = world_compiled_get();
    int blended = 0;
    for (uint32_t t = 0; t < w->triangle_count; t++) {
        int id = w->triangle_materials[t];
        if (id < TERRAIN_BLEND_BASE)
            continue;
        blended++;
        ASSERT_NE(terrain_blend_get(id - TERRAIN_BLEND_BASE), nullptr) << id;
    }
    EXPECT_GT(blended, 0);   // the two height-mapped tiles have a blend map
}

TEST_F(TownLoad, RefusedFilesChangeNothing)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    testing::internal::GetCapturedStdout();
    uint32_t tris = world_compiled_get()->triangle_count;
    // A cut copy of the town and a file of unknown magic.
    long size = -1;
    FILE* f = dos_fopen_limited("WORLDS\\TOWN.ZWR", 512 << 20, &size);
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes((size_t)size);
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    ASSERT_EQ(dos_save_file("WORLDS\\CUT.ZWR", bytes.data(), 200), 1);
    bytes[3] = 'Q';
    ASSERT_EQ(dos_save_file("WORLDS\\ODD.ZWR", bytes.data(), bytes.size()), 1);
    EXPECT_EQ(world_load("WORLDS\\CUT.ZWR"), 0);
    EXPECT_EQ(world_load("WORLDS\\ODD.ZWR"), 0);
    EXPECT_EQ(world_load("WORLDS\\NONE.ZWR"), 0);
    dos_remove("WORLDS\\CUT.ZWR");
    dos_remove("WORLDS\\ODD.ZWR");
    EXPECT_EQ(scene_get()->mesh_count, 3);
    EXPECT_EQ(scene_get()->meshes[0].loaded, 1);
    EXPECT_EQ(world_compiled_get()->triangle_count, tris);
}

// Three lights and a CONE chunk with records for the first two only: a spot cone, then a
// record without a cone. The loaded lights derive direction and cosines from their records;
// the third keeps them zero.
TEST_F(TownLoad, OnlyLightsWithAConeRecordDeriveTheirCone)
{
    static scene_block s;
    memset(&s, 0, sizeof s);
    s.light_count = 3;
    for (int i = 0; i < 3; i++) {
        s.lights[i].position = vec4{i * FX_ONE, 2 * FX_ONE, 0, FX_ONE};
        s.lights[i].radius = 10;
    }
    s.lights[0].cone_inner = 20;
    s.lights[0].cone_outer = 30;
    s.lights[0].spot_pitch = -45;
    s.lights[0].spot_yaw = 90;
    s.lights[2].cone_outer = 40;   // its record is cut off below
    uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(world_serialise(&s, &data, &size), 1);
    std::vector<uint8_t> bytes(data, data + size);
    free(data);
    size_t at = 0;
    while (at + 12 <= bytes.size() && memcmp(&bytes[at], "CONE", 4) != 0)
        at++;
    ASSERT_LE(at + 12 + 30, bytes.size());
    const uint8_t two[8] = {4 + 2 * 10, 0, 0, 0, 2, 0, 0, 0};   // size, count
    memcpy(&bytes[at + 4], two, sizeof two);
    bytes.erase(bytes.begin() + (long)(at + 12 + 20), bytes.begin() + (long)(at + 12 + 30));
    ASSERT_EQ(dos_save_file("WORLDS\\CONES.ZWR", bytes.data(), bytes.size()), 1);
    testing::internal::CaptureStdout();
    int loaded = world_load("WORLDS\\CONES.ZWR");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(dos_remove("WORLDS\\CONES.ZWR"), 1);
    ASSERT_EQ(loaded, 1);

    scene_light spot = s.lights[0], plain = s.lights[1];
    spot_update(&spot);
    spot_update(&plain);
    const scene_light* l = scene_get()->lights;
    ASSERT_EQ(scene_get()->light_count, 3);
    ASSERT_NE(spot.spot_dir.z, 0);
    EXPECT_EQ(memcmp(&l[0].spot_dir, &spot.spot_dir, sizeof spot.spot_dir), 0);
    EXPECT_EQ(l[0].cos_inner, spot.cos_inner);
    EXPECT_EQ(l[0].cos_outer, spot.cos_outer);
    EXPECT_EQ(l[1].spot_dir.y, -FX_ONE);   // no cone: straight down, every angle lit
    EXPECT_EQ(l[1].cos_inner, FX_ONE);
    EXPECT_EQ(l[1].cos_outer, -FX_ONE);
    EXPECT_EQ(l[2].cone_outer, 0);
    EXPECT_EQ(l[2].spot_dir.x | l[2].spot_dir.y | l[2].spot_dir.z, 0);
    EXPECT_EQ(l[2].cos_inner, 0);
    EXPECT_EQ(l[2].cos_outer, 0);
}

// Boxes enough for a cache file many times larger than one read of the loader.
TEST_F(TownLoad, CacheFileGivesBackTheCompiledWorld)
{
    static scene_block s;
    memset(&s, 0, sizeof s);
    s.brush_count = 200;
    for (int i = 0; i < s.brush_count; i++) {
        world_brush* b = &s.brushes[i];
        b->type = i % 7 == 3 ? BRUSH_CYLINDER : BRUSH_BOX;
        b->w = FX_ONE;
        b->centre[0] = (i % 20) * 12 * FX_ONE;
        b->centre[2] = (i / 20) * 12 * FX_ONE;
        b->rotation[1] = i * 1000;
        b->half[0] = b->half[1] = b->half[2] = 5 * FX_ONE;
        b->sides = 6;
        b->materials[0] = (int16_t)(i % 5);
        b->terrain = -1;
    }
    static world_compiled c;
    world_release(&c);
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_compile(&s, &c), 1);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(zoca_write(&c, "WORLDS\\BOXES.ZOC"), 1);
    struct stat st;
    ASSERT_EQ(stat("WORLDS/BOXES.ZOC", &st), 0);
    ASSERT_GT(st.st_size, 4 << 20);
    world_compiled* w = world_compiled_get();
    ASSERT_EQ(zoca_read(w, "WORLDS\\BOXES.ZOC"), 1);
    uint32_t V = c.vertex_count, T = c.triangle_count, B = c.brush_count;
    ASSERT_EQ(w->vertex_count, V);
    ASSERT_EQ(w->triangle_count, T);
    ASSERT_EQ(w->node_count, c.node_count);
    ASSERT_EQ(w->brush_ref_count, c.brush_ref_count);
    ASSERT_EQ(w->brush_count, B);
    ASSERT_EQ(w->chunk_count, c.chunk_count);
    ASSERT_EQ(w->dtc_size, c.dtc_size);
    EXPECT_EQ(memcmp(w->positions, c.positions, V * sizeof(vec4)), 0);
    for (int k = 0; k < WORLD_UV_SETS; k++)
        EXPECT_EQ(memcmp(w->uv[k], c.uv[k], V * sizeof(vec2)), 0) << "uv set " << k;
    EXPECT_EQ(memcmp(w->triangles, c.triangles, T * sizeof(world_triangle)), 0);
    EXPECT_EQ(memcmp(w->triangle_materials, c.triangle_materials, T * 2), 0);
    EXPECT_EQ(memcmp(w->vertex_normals, c.vertex_normals, V * sizeof(vec3)), 0);
    EXPECT_EQ(memcmp(w->triangle_normals, c.triangle_normals, T * sizeof(vec3)), 0);
    EXPECT_EQ(memcmp(w->nodes, c.nodes, c.node_count * sizeof(octree_node)), 0);
    EXPECT_EQ(memcmp(w->brush_refs, c.brush_refs, c.brush_ref_count * 2), 0);
    EXPECT_EQ(memcmp(w->brushes, c.brushes, B * sizeof(world_brush)), 0);
    EXPECT_EQ(memcmp(w->lod_first, c.lod_first, B * sizeof c.lod_first[0]), 0);
    EXPECT_EQ(memcmp(w->lod_count, c.lod_count, B * sizeof c.lod_count[0]), 0);
    EXPECT_EQ(memcmp(w->brush_min, c.brush_min, B * sizeof c.brush_min[0]), 0);
    EXPECT_EQ(memcmp(w->brush_max, c.brush_max, B * sizeof c.brush_max[0]), 0);
    EXPECT_EQ(memcmp(w->chunks, c.chunks, c.chunk_count * sizeof(brush_chunk)), 0);
    EXPECT_EQ(memcmp(w->lod_chunk_first, c.lod_chunk_first, B * sizeof c.lod_chunk_first[0]), 0);
    EXPECT_EQ(memcmp(w->dtc_code, c.dtc_code, c.dtc_size), 0);
    // The draw keeps its caches in its own table, which starts with none filled; the world's
    // own per-vertex caches are not kept beside it.
    ASSERT_NE(w->draw_vertices, nullptr);
    EXPECT_EQ(w->vertex_cache, nullptr);
    for (uint32_t j = 0; j < w->draw_vertex_count; j++)
        ASSERT_EQ(w->draw_vertices[j].cache.light_stamp & w->draw_vertices[j].cache.transform_stamp, -1)
            << "draw vertex " << j;

    // The same file cut short in its last section is refused and the loaded world stays.
    long size = -1;
    FILE* f = dos_fopen_limited("WORLDS\\BOXES.ZOC", 512 << 20, &size);
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes((size_t)size);
    ASSERT_EQ(fread(bytes.data(), 1, bytes.size(), f), bytes.size());
    fclose(f);
    size_t ranges_end = 36 + 88 * (size_t)V + 14 * (size_t)T + 72 * (size_t)c.node_count +
                        2 * (size_t)c.brush_ref_count + 4 * (size_t)c.node_tri_count + 132 * (size_t)B;
    ASSERT_EQ(dos_save_file("WORLDS\\BOXES.ZOC", bytes.data(), ranges_end - 1), 1);
    EXPECT_EQ(zoca_read(w, "WORLDS\\BOXES.ZOC"), 0);
    EXPECT_EQ(w->ready, 1);
    EXPECT_EQ(w->triangle_count, T);
    EXPECT_EQ(memcmp(w->triangles, c.triangles, T * sizeof(world_triangle)), 0);
    dos_remove("WORLDS\\BOXES.ZOC");
    world_release(&c);
}

// The loaded world's cache as written, and where each part starts: the sections in file
// order, then the blend count, the blends, the FOLG tag, its payload and the end of the file.
struct cache_layout {
    std::vector<uint8_t> bytes;
    std::vector<size_t> starts;
    size_t ranges_end, blends_end;
};

cache_layout cache_of(const world_compiled* w)
{
    cache_layout c;
    uint8_t* data = nullptr;
    size_t size = 0;
    EXPECT_EQ(zoca_serialise(w, &data, &size), 1);
    c.bytes.assign(data, data + size);
    free(data);
    size_t V = w->vertex_count, T = w->triangle_count, B = w->brush_count;
    size_t at = 36;
    for (size_t part : {16 * V, 72 * V, 12 * T, 2 * T, 72 * (size_t)w->node_count, 2 * (size_t)w->brush_ref_count,
                        4 * (size_t)w->node_tri_count, 100 * B, 32 * B}) {
        c.starts.push_back(at);
        at += part;
    }
    c.ranges_end = at;
    c.blends_end = at + 4 + 18 * (size_t)terrain_blend_count();
    c.starts.insert(c.starts.end(), {c.ranges_end, c.ranges_end + 4, c.blends_end, c.blends_end + 8, size});
    return c;
}

// A cache cut short anywhere is refused, from memory and from a file alike, and the world,
// its terrain blends and its foliage stay as they were; so is one whose foliage block claims
// more than a foliage block holds. It may end where its blends or its foliage would begin:
// then those are left as they are.
TEST_F(TownLoad, CacheCutShortAnywhereIsRefusedAndChangesNothing)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    testing::internal::GetCapturedStdout();
    world_compiled* w = world_compiled_get();
    cache_layout c = cache_of(w);
    ASSERT_LT(c.blends_end + 8, c.bytes.size());
    ASSERT_EQ(memcmp(&c.bytes[c.blends_end], "FOLG", 4), 0);
    uint32_t T = w->triangle_count;
    int blends = terrain_blend_count(), trees = 0;
    foliage_counts(&trees, nullptr, nullptr);
    ASSERT_GT(blends, 0);
    ASSERT_GT(trees, 0);

    std::vector<std::pair<std::string, std::vector<uint8_t>>> cases;
    for (size_t b : c.starts)
        for (size_t cut : {b - 1, b})
            if (cut != c.ranges_end && cut != c.blends_end && cut != c.bytes.size())
                cases.push_back({"cut at " + std::to_string(cut) + " of " + std::to_string(c.bytes.size()),
                                 std::vector<uint8_t>(c.bytes.begin(), c.bytes.begin() + (long)cut)});
    std::vector<uint8_t> claims = c.bytes;
    uint32_t more = (uint32_t)FOLIAGE_PAYLOAD_MAX + 1;
    for (int i = 0; i < 4; i++)
        claims[c.blends_end + 4 + i] = (uint8_t)(more >> (8 * i));
    cases.push_back({"foliage block larger than any", claims});
    for (const auto& [what, bytes] : cases) {
        ASSERT_EQ(dos_save_file("WORLDS\\CUT.ZOC", bytes.data(), bytes.size()), 1);
        for (const char* from : {"memory", "file"}) {
            SCOPED_TRACE(what + " from " + from);
            // Judged on its own, whatever a case before it did.
            const world_triangle* tris = w->triangles;
            int got = from[0] == 'm' ? zoca_parse(w, bytes.data(), bytes.size())
                                     : zoca_read(w, "WORLDS\\CUT.ZOC");
            EXPECT_EQ(got, 0);
            EXPECT_EQ(w->ready, 1);
            EXPECT_EQ(w->triangles, tris);
            EXPECT_EQ(w->triangle_count, T);
            EXPECT_EQ(terrain_blend_count(), blends);
            int now = 0;
            foliage_counts(&now, nullptr, nullptr);
            EXPECT_EQ(now, trees);
        }
    }

    // Without blends and foliage the registry and the foliage are not touched; without
    // foliage only the foliage is not.
    terrain_blend_reset();
    ASSERT_EQ(dos_save_file("WORLDS\\CUT.ZOC", c.bytes.data(), c.ranges_end), 1);
    EXPECT_EQ(zoca_read(w, "WORLDS\\CUT.ZOC"), 1);
    EXPECT_EQ(terrain_blend_count(), 0);
    int now = 0;
    foliage_counts(&now, nullptr, nullptr);
    EXPECT_EQ(now, trees);
    foliage_clear();
    ASSERT_EQ(dos_save_file("WORLDS\\CUT.ZOC", c.bytes.data(), c.blends_end), 1);
    EXPECT_EQ(zoca_read(w, "WORLDS\\CUT.ZOC"), 1);
    EXPECT_EQ(terrain_blend_count(), blends);
    foliage_counts(&now, nullptr, nullptr);
    EXPECT_EQ(now, 0);
    EXPECT_EQ(w->triangle_count, T);
}

// The cache is read only as far as its counts reach, piece by piece: an endless file at its
// name (a link to the kernel's page map, which says it is empty) is refused at once without
// taking memory, and a cache followed by 4 GB it never reads loads.
TEST_F(TownLoad, CacheIsReadNoFurtherThanItsCountsReach)
{
    testing::internal::CaptureStdout();
    ASSERT_EQ(world_load("WORLDS\\TOWN.ZWR"), 1);
    testing::internal::GetCapturedStdout();
    world_compiled* w = world_compiled_get();
    const world_triangle* tris = w->triangles;
    uint32_t T = w->triangle_count;

    ASSERT_EQ(symlink("/proc/self/pagemap", "WORLDS/ENDLESS.ZOC"), 0);
    rusage before, after;
    ASSERT_EQ(getrusage(RUSAGE_SELF, &before), 0);
    auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    int got = zoca_read(w, "WORLDS\\ENDLESS.ZOC");
    testing::internal::GetCapturedStderr();
    double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_EQ(getrusage(RUSAGE_SELF, &after), 0);
    EXPECT_EQ(got, 0);
    EXPECT_LT(took, 1.0);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "kilobytes more at the peak";
    EXPECT_EQ(w->ready, 1);
    EXPECT_EQ(w->triangles, tris);

    cache_layout c = cache_of(w);
    ASSERT_EQ(dos_save_file("WORLDS\\LONG.ZOC", c.bytes.data(), c.bytes.size()), 1);
    ASSERT_EQ(truncate("WORLDS/LONG.ZOC", 4LL << 30), 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zoca_read(w, "WORLDS\\LONG.ZOC"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(w->triangle_count, T);
    EXPECT_NE(w->triangles, tris);
}

// The address space this process has reserved at its peak, in kilobytes; -1 when unknown.
long long peak_kilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmPeak:", 0) == 0)
            return atoll(line.c_str() + 7);
    return -1;
}

// A cache file is read no further than its own length: a header whose counts claim more than
// the file holds is refused before anything is reserved for them, the vertex, triangle and
// node-triangle counts too, which have no cap of their own (a 36-byte file claiming 512 MB
// reserved over a gigabyte before its first short read). Each is read in a child, whose peak
// starts at what it holds.
TEST_F(TownLoad, CacheCountsAreCheckedAgainstTheFilesLengthBeforeAnything)
{
    struct {
        const char* what;
        int at;           // offset of the count in the header
        uint32_t count;   // as many as 512 MB holds
    } cases[] = {
        {"vertices", 12, (512u << 20) / 88 - 1},
        {"triangles", 16, (512u << 20) / 14 - 1},
        {"node triangles", 28, (512u << 20) / 4 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t head[ZOCA_HEADER_SIZE] = {'Z', 'O', 'C', 'A', (uint8_t)ZOCA_VERSION};
        for (int i = 0; i < 4; i++)
            head[c.at + i] = (uint8_t)(c.count >> (8 * i));
        ASSERT_EQ(dos_save_file("WORLDS\\HEAD.ZOC", head, sizeof head), 1);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            long long before = peak_kilobytes();
            int got = zoca_read(world_compiled_get(), "WORLDS\\HEAD.ZOC");
            long long after = peak_kilobytes();
            _exit(before < 0 || after < 0 ? 3 : got ? 1 : after - before > 64 * 1024 ? 2 : 0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: loaded, 2: reserved more than 64 MB, 3: no peak to read";
    }
}

} // namespace
