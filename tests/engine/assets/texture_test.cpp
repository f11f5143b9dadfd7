// Texture pools: sizes from file lengths, folder scans, terrain maps, particle textures,
// look-ups and compaction.
#include "engine/assets/texture.h"

#include <sys/stat.h>
#include <unistd.h>

#include "engine/assets/assetio.h"
#include "engine/assets/material.h"
#include "engine/assets/mesh.h"
#include "engine/assets/mesh_mat.h"
#include "engine/assets/zan.h"
#include "engine/assets/zml.h"
#include "game/shell/entry.h"
#include "tests/support/as_nobody.h"
#include "tests/support/asset_tree.h"
#include "tests/support/bytes_read.h"
#include "tests/support/failing_opendir.h"

class Textures : public AssetTree {
protected:
    void SetUp() override
    {
        AssetTree::SetUp();
        tex_manager_free();
    }
    void TearDown() override
    {
        tex_manager_free();
        mat_free_names();
        AssetTree::TearDown();
    }
    static int loaded(int kind)
    {
        int n = 0;
        for (int i = 0; i < TEX_POOL_SLOTS; i++)
            n += tex_pool(kind)[i].pixels != nullptr;
        return n;
    }

    enum { ALBEDO, TERRAIN, PARTICLES, SKY };
    static void run_scan(int scan)
    {
        if (scan == ALBEDO)
            tex_load_dir("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", tex_pool(TEX_ALBEDO));
        else if (scan == SKY)
            tex_load_dir("assts\\textr\\sky\\*.raw", "ASSTS\\TEXTR\\SKY\\", tex_pool(TEX_SKY));
        else if (scan == TERRAIN)
            tex_load_terrain();
        else
            mat_load_particle_textures();
    }
};

TEST_F(Textures, SideTablesPerLoader)
{
    struct {
        long length;
        int albedo, particle, terrain;
    } cases[] = {
        {256, 16, 16, 16},        {512, 64, 16, 16},        {1024, 32, 32, 32},
        {2048, 64, 32, 32},       {4096, 64, 64, 64},       {8192, 64, 64, 64},
        {16384, 128, 128, 128},   {32768, 128, 128, 128},   {65536, 256, 256, 256},
        {131072, 256, 256, 256},  {262144, 512, 512, 512},  {524288, 512, 512, 512},
        {1048576, 64, 16, 1024},  {2097152, 64, 16, 1024},  {1000, 64, 16, 0},
        {-1, 64, 16, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tex_side_albedo(c.length), c.albedo) << c.length;
        EXPECT_EQ(tex_side_particle(c.length), c.particle) << c.length;
        EXPECT_EQ(tex_side_terrain(c.length), c.terrain) << c.length;
    }
}

TEST_F(Textures, AlbedoRefuses512And2048ByteFilesWhileParticlesTakeThem)
{
    put_raw("ASSTS/TEXTR/ALBDO/A512.RAW", 512);
    put_raw("ASSTS/TEXTR/ALBDO/A2048.RAW", 2048);
    put_raw("ASSTS/TEXTR/ALBDO/OK.RAW", 1024, 7);
    put_raw("ASSTS/TEXTR/PRTCL/P512.RAW", 512, 3);
    put_raw("ASSTS/TEXTR/PRTCL/P2048.RAW", 2048, 5);
    tex_manager_init();
    const tex_slot* albedo = tex_pool(TEX_ALBEDO);
    EXPECT_EQ(loaded(TEX_ALBEDO), 1);
    EXPECT_STREQ(albedo[0].name, "OK.RAW");
    EXPECT_EQ(albedo[0].width, 32);
    EXPECT_STREQ(albedo[0].folder, "ALBDO");
    // Failed loads leave their slots free with no name behind.
    EXPECT_EQ(albedo[1].pixels, nullptr);
    EXPECT_EQ(albedo[1].name, nullptr);

    mat_load_particle_textures();
    EXPECT_EQ(loaded(TEX_ALBEDO), 3);
    int p2048 = tex_pool_find(albedo, TEX_POOL_SLOTS, "p2048.raw");
    int p512 = tex_pool_find(albedo, TEX_POOL_SLOTS, "P512.RAW");
    ASSERT_GE(p2048, 0);
    ASSERT_GE(p512, 0);
    EXPECT_EQ(albedo[p512].width, 16);
    EXPECT_EQ(albedo[p512].height, 16);
    EXPECT_EQ(albedo[p2048].width, 32);
    EXPECT_STREQ(albedo[p512].folder, "PRTCL");
    // Twice the bytes: every second byte, starting with the first.
    EXPECT_EQ(albedo[p512].pixels[1], (uint8_t)(3 + 2));
    EXPECT_EQ(albedo[p2048].pixels[10], (uint8_t)(5 + 20));
    EXPECT_TRUE(logged("MAT: loaded 2 particle textures"));
}

TEST_F(Textures, SubfoldersLoadWithTheirNameAndDotFoldersAreSkipped)
{
    put_raw("ASSTS/TEXTR/ALBDO/TOP.RAW", 256);
    put_raw("ASSTS/TEXTR/ALBDO/ROCKS/GRANITE.RAW", 1024);
    put_raw("ASSTS/TEXTR/ALBDO/.HIDDEN/SECRET.RAW", 256);
    put_raw("ASSTS/TEXTR/SKY/CLOUDS.RAW", 16384);
    put_raw("ASSTS/TEXTR/SKY/NIGHT/STARS.RAW", 256);
    tex_manager_init();
    EXPECT_EQ(loaded(TEX_ALBEDO), 2);
    int g = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "granite.raw");
    ASSERT_GE(g, 0);
    EXPECT_STREQ(tex_pool(TEX_ALBEDO)[g].folder, "ROCKS");
    EXPECT_EQ(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "SECRET.RAW"), -1);
    EXPECT_EQ(loaded(TEX_SKY), 2);
    int s = tex_pool_find(tex_pool(TEX_SKY), TEX_POOL_SLOTS, "STARS.RAW");
    ASSERT_GE(s, 0);
    EXPECT_STREQ(tex_pool(TEX_SKY)[s].folder, "NIGHT");
}

// Every texture scan takes a link for what it leads to: a linked file loads under the link's
// name, a linked folder is walked under the link's name, a folder leading back up the walk is
// not walked again, and a dangling link or one that leads round to itself is passed over.
TEST_F(Textures, ScansTakeALinkForWhatItLeadsTo)
{
    struct {
        const char* what;
        int scan;
        const char* link;     // both below the root
        const char* target;
        int pool;
        int count;            // slots of the pool loaded afterwards
        const char* name;     // a slot looked for, with its folder and width
        const char* folder;
        int width;
    } cases[] = {
        {"linked file", ALBEDO, "ASSTS/TEXTR/ALBDO/LINKED.RAW", "STORE/REAL.RAW", TEX_ALBEDO, 2, "LINKED.RAW", "ALBDO", 32},
        {"linked folder", ALBEDO, "ASSTS/TEXTR/ALBDO/FAR", "STORE/DEEP", TEX_ALBEDO, 2, "INNER.RAW", "FAR", 16},
        {"folder leading up", ALBEDO, "ASSTS/TEXTR/ALBDO/UP", "ASSTS/TEXTR/ALBDO", TEX_ALBEDO, 1, "TOP.RAW", "ALBDO",
         16},
        {"file leading to itself", ALBEDO, "ASSTS/TEXTR/ALBDO/SELF.RAW", "ASSTS/TEXTR/ALBDO/SELF.RAW", TEX_ALBEDO, 1,
         nullptr, nullptr, 0},
        {"dangling file", ALBEDO, "ASSTS/TEXTR/ALBDO/GONE.RAW", "STORE/NONE.RAW", TEX_ALBEDO, 1, nullptr, nullptr, 0},
        {"dangling folder", ALBEDO, "ASSTS/TEXTR/ALBDO/GONE", "STORE/NONE", TEX_ALBEDO, 1, nullptr, nullptr, 0},
        {"linked terrain map", TERRAIN, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", "STORE/MAP.RAW", TEX_TERRAIN_HEIGHT, 1,
         "HEIGHT.RAW", "FIELD", 128},
        {"linked terrain folder", TERRAIN, "ASSTS/TEXTR/TERRN/HILL", "STORE/TERRAIN", TEX_TERRAIN_HEIGHT, 1,
         "HEIGHT.RAW", "HILL", 128},
        {"terrain folder leading up", TERRAIN, "ASSTS/TEXTR/TERRN/UP", "ASSTS/TEXTR/TERRN", TEX_TERRAIN_HEIGHT, 0,
         nullptr, nullptr, 0},
        {"dangling terrain map", TERRAIN, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", "STORE/NONE.RAW", TEX_TERRAIN_HEIGHT,
         0, nullptr, nullptr, 0},
        {"linked particle", PARTICLES, "ASSTS/TEXTR/PRTCL/SPARK.RAW", "STORE/REAL.RAW", TEX_ALBEDO, 1, "SPARK.RAW",
         "PRTCL", 32},
        {"particle leading to itself", PARTICLES, "ASSTS/TEXTR/PRTCL/SELF.RAW", "ASSTS/TEXTR/PRTCL/SELF.RAW", TEX_ALBEDO,
         0, nullptr, nullptr, 0},
        {"dangling particle", PARTICLES, "ASSTS/TEXTR/PRTCL/GONE.RAW", "STORE/NONE.RAW", TEX_ALBEDO, 0, nullptr,
         nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        put_raw("STORE/REAL.RAW", 1024);
        put_raw("STORE/DEEP/INNER.RAW", 256);
        put_raw("STORE/MAP.RAW", 16384);
        put_raw("STORE/TERRAIN/HEIGHT.RAW", 16384);
        put_raw("ASSTS/TEXTR/ALBDO/TOP.RAW", 256);
        dir("ASSTS/TEXTR/TERRN/FIELD");
        dir("ASSTS/TEXTR/PRTCL");
        put_link(c.link, c.target);
        run_scan(c.scan);
        EXPECT_EQ(loaded(c.pool), c.count);
        if (!c.name)
            continue;
        int i = tex_pool_find(tex_pool(c.pool), TEX_POOL_SLOTS, c.name);
        ASSERT_GE(i, 0);
        EXPECT_STREQ(tex_pool(c.pool)[i].folder, c.folder);
        EXPECT_EQ(tex_pool(c.pool)[i].width, c.width);
    }
}

// Within one scan each real folder is walked once, whatever names lead to it, so links round
// to the scan's own folders cost nothing; a file is loaded under each name it has in the
// folders walked, and the terrain and particle scans, which go no deeper than their folders,
// load every name they list. A walk that reaches more folders than any texture tree holds
// stops there with one line.
TEST_F(Textures, EachRealFolderIsWalkedOncePerScan)
{
    struct {
        const char* what;
        int scan;
        int self_links;        // links in the albedo folder to the albedo folder itself
        const char* links[2][2];
        int real_folders;      // empty folders made in the albedo folder
        int pool;
        int count;
        int bare;              // the albedo folder holds nothing but the links
        const char* name;      // a slot looked for, with its folder, or null
        const char* folder;
        const char* absent;    // a name no slot has
        int stops;             // 1 when the walk stops at D<ASSET_WALK_FOLDERS - 1>
    } cases[] = {
        {"three links to itself", ALBEDO, 3, {}, 0, TEX_ALBEDO, 2, 0, "GRANITE.RAW", "ROCKS", nullptr, 0},
        {"ten links to itself", ALBEDO, 10, {}, 0, TEX_ALBEDO, 2, 0, "GRANITE.RAW", "ROCKS", nullptr, 0},
        {"ten links to itself and nothing else", ALBEDO, 10, {}, 0, TEX_ALBEDO, 0, 1, nullptr, nullptr, nullptr, 0},
        {"a link to an ancestor", ALBEDO, 0, {{"ASSTS/TEXTR/ALBDO/ROCKS/BACK", "ASSTS/TEXTR/ALBDO"}}, 0, TEX_ALBEDO,
         2, 0, "TOP.RAW", "ALBDO", nullptr, 0},
        {"two links to one folder", ALBEDO, 0,
         {{"ASSTS/TEXTR/ALBDO/FAR1", "STORE/DEEP"}, {"ASSTS/TEXTR/ALBDO/FAR2", "STORE/DEEP"}}, 0, TEX_ALBEDO, 3, 0,
         "INNER.RAW", "FAR1", nullptr, 0},
        {"a link to a folder walked later", ALBEDO, 0, {{"ASSTS/TEXTR/ALBDO/AROCKS", "ASSTS/TEXTR/ALBDO/ROCKS"}}, 0,
         TEX_ALBEDO, 2, 0, "GRANITE.RAW", "AROCKS", nullptr, 0},
        {"a second name of a file", ALBEDO, 0, {{"ASSTS/TEXTR/ALBDO/ZCOPY.RAW", "ASSTS/TEXTR/ALBDO/TOP.RAW"}},
         0, TEX_ALBEDO, 3, 0, "ZCOPY.RAW", "ALBDO", nullptr, 0},
        {"two names of one terrain folder", TERRAIN, 0,
         {{"ASSTS/TEXTR/TERRN/A", "STORE/TERRAIN"}, {"ASSTS/TEXTR/TERRN/B", "STORE/TERRAIN"}}, 0,
         TEX_TERRAIN_HEIGHT, 2, 0, "HEIGHT.RAW", "A", nullptr, 0},
        {"two names of one particle", PARTICLES, 0, {{"ASSTS/TEXTR/PRTCL/B.RAW", "ASSTS/TEXTR/PRTCL/A.RAW"}}, 0,
         TEX_ALBEDO, 2, 0, "B.RAW", "PRTCL", nullptr, 0},
        // The albedo folder and D0000 on fill the walk's folders: it stops at the last D, before ROCKS.
        {"more folders than the walk enters", ALBEDO, 0, {}, ASSET_WALK_FOLDERS + 4, TEX_ALBEDO, 1, 0, "TOP.RAW",
         "ALBDO", "GRANITE.RAW", 1},
    };
    // The depth limit this replaced let ten links to itself run for hours.
    alarm(60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        console_reset("test");
        dir("ASSTS/TEXTR/ALBDO");
        if (!c.bare) {
            put_raw("ASSTS/TEXTR/ALBDO/TOP.RAW", 256);
            put_raw("ASSTS/TEXTR/ALBDO/ROCKS/GRANITE.RAW", 1024, 1);
        }
        put_raw("STORE/DEEP/INNER.RAW", 256, 2);
        put_raw("STORE/TERRAIN/HEIGHT.RAW", 16384);
        put_raw("ASSTS/TEXTR/PRTCL/A.RAW", 1024);
        dir("ASSTS/TEXTR/TERRN");
        for (int i = 0; i < c.self_links; i++)
            put_link("ASSTS/TEXTR/ALBDO/SELF" + std::to_string(i), "ASSTS/TEXTR/ALBDO");
        for (const auto& l : c.links)
            if (l[0])
                put_link(l[0], l[1]);
        for (int i = 0; i < c.real_folders; i++) {
            char name[32];
            snprintf(name, sizeof name, "ASSTS/TEXTR/ALBDO/D%04d", i);
            dir(name);
        }
        double took = seconds([&] {
            run_scan(c.scan);
        });
        EXPECT_LT(took, 2.0);
        EXPECT_EQ(loaded(c.pool), c.count);
        if (c.name) {
            int i = tex_pool_find(tex_pool(c.pool), TEX_POOL_SLOTS, c.name);
            ASSERT_GE(i, 0);
            EXPECT_STREQ(tex_pool(c.pool)[i].folder, c.folder);
        }
        if (c.absent) {
            EXPECT_EQ(tex_pool_find(tex_pool(c.pool), TEX_POOL_SLOTS, c.absent), -1);
        }
        const console_ring* ring = console_get();
        int stops = 0;
        for (int k = 0; k < ring->line_count; k++)
            stops += strncmp(ring->lines[k], "Too many ", 9) == 0;
        EXPECT_EQ(stops, c.stops);
        char said[64];
        snprintf(said, sizeof said, "Too many folders, scan stops at assts\\textr\\albdo\\D%04d",
                 ASSET_WALK_FOLDERS - 1);
        EXPECT_EQ(logged(said), c.stops);
    }
    alarm(0);
}

// Without links nothing bounds the walk but the names' length: a deep real tree loads whole.
TEST_F(Textures, DeepRealTreesLoadEveryLevel)
{
    std::string path = "ASSTS/TEXTR/ALBDO";
    for (int level = 0; level < 12; level++) {
        put_raw(path + "/L" + std::to_string(level) + ".RAW", 256, level);
        path += "/D";
    }
    tex_manager_init();
    EXPECT_EQ(loaded(TEX_ALBEDO), 12);
    int deepest = tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "L11.RAW");
    ASSERT_GE(deepest, 0);
    EXPECT_STREQ(tex_pool(TEX_ALBEDO)[deepest].folder, "D");
}

TEST_F(Textures, TerrainMapsBySuffixOrSquareTable)
{
    put_raw("ASSTS/TEXTR/TERRN/dune/HEIGHT.RAW", 65536);
    put_raw("ASSTS/TEXTR/TERRN/FIELD/height_300x200.raw", 60000, 1);
    put_raw("ASSTS/TEXTR/TERRN/FIELD/BLEND_300x200.RAW", 120000, 2);
    put_raw("ASSTS/TEXTR/TERRN/MARSH/HEIGHT_300x200.RAW", 50000);
    put_raw("ASSTS/TEXTR/TERRN/ZERO/HEIGHT_0x0.RAW", 1024);
    put_raw("ASSTS/TEXTR/TERRN/HUGE/HEIGHT_99999999999x99999999999.RAW", 256);
    tex_load_terrain();
    const tex_slot* h = tex_pool(TEX_TERRAIN_HEIGHT);
    const tex_slot* b = tex_pool(TEX_TERRAIN_BLEND);
    // Folders come in byte order (FIELD, HUGE, MARSH, ZERO, dune); the tag is upper case.
    EXPECT_STREQ(h[0].folder, "FIELD_300x200");
    EXPECT_STREQ(h[0].name, "HEIGHT.RAW");
    EXPECT_EQ(h[0].width, 300);
    EXPECT_EQ(h[0].height, 200);
    EXPECT_STREQ(b[0].folder, "FIELD_300x200");
    EXPECT_STREQ(b[0].name, "BLEND.RAW");
    EXPECT_EQ(b[0].width, 300);
    EXPECT_EQ(b[0].pixels[1], (uint8_t)(2 + 2));
    // Sides that overflow or are zero fall back to the square table (256 -> 16, 1024 -> 32).
    EXPECT_STREQ(h[1].folder, "HUGE_99999999999x99999999999");
    EXPECT_EQ(h[1].width, 16);
    // 50,000 bytes is neither 300x200 nor in the square table: MARSH is skipped.
    EXPECT_STREQ(h[2].folder, "ZERO_0x0");
    EXPECT_EQ(h[2].width, 32);
    EXPECT_STREQ(h[3].folder, "DUNE");
    EXPECT_EQ(h[3].width, 256);
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 4);
    EXPECT_EQ(loaded(TEX_TERRAIN_BLEND), 1);
}

TEST_F(Textures, TerrainSizeFromTag)
{
    int32_t w, h;
    EXPECT_TRUE(tex_terrain_size("HILLS_512x256", 131072, &w, &h));
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 256);
    EXPECT_TRUE(tex_terrain_size("HILLS_512X256", 262144, &w, &h));
    EXPECT_EQ(h, 256);
    // The first "_WxH" decides; when it does not fit the length the square table applies.
    EXPECT_TRUE(tex_terrain_size("A_4x4_512x256", 65536, &w, &h));
    EXPECT_EQ(w, 256);
    EXPECT_TRUE(tex_terrain_size("A_B_8x2", 16, &w, &h));
    EXPECT_EQ(w, 8);
    EXPECT_FALSE(tex_terrain_size("X_4294967296x1", 1000, &w, &h));
}

// A tag's size raises the read cap only as far as a map the terrain builder can use: each side
// at most TEX_TERRAIN_SIDE_MAX, at most TEX_TERRAIN_TEXELS_MAX texels. Beyond that the tag
// names no size at all (the square table's cap, and its sizes, apply).
TEST_F(Textures, TerrainTagRaisesTheReadCapOnlyToWhatTheBuilderCanUse)
{
    struct {
        const char* tag;
        long long file_max;
    } cases[] = {
        {"DUNE", TEX_TERRAIN_FILE_MAX},
        {"HILLS_512x256", TEX_TERRAIN_FILE_MAX},              // in range, below the square table's cap
        {"WIDE_2048x1024", 2LL * 2048 * 1024},                // in range, above it
        {"AT_4096x4096", 2 * TEX_TERRAIN_TEXELS_MAX},         // at the cap
        {"LONG_262143x64", 2LL * 262143 * 64},                // the longest side, within the texels
        {"PAST_4097x4096", TEX_TERRAIN_FILE_MAX},             // more texels than the cap
        {"SIDE_262144x2", TEX_TERRAIN_FILE_MAX},              // a side the builder cannot place
        {"SQUARE_46340x46340", TEX_TERRAIN_FILE_MAX},
        {"OVER_4294967296x1", TEX_TERRAIN_FILE_MAX},          // overflowing 32 bits
        {"OVER_99999999999999999999x2", TEX_TERRAIN_FILE_MAX},
        {"ZERO_0x4096", TEX_TERRAIN_FILE_MAX},
        {"A_8x8_4096x4096", TEX_TERRAIN_FILE_MAX},            // the first "_WxH" decides
    };
    for (const auto& c : cases)
        EXPECT_EQ(tex_terrain_file_max(c.tag), c.file_max) << c.tag;
    // A tag past the cap gives no size: a file of its length falls to the square table.
    int32_t w, h;
    EXPECT_FALSE(tex_terrain_size("SIDE_262144x3", 262144 * 3, &w, &h));
    EXPECT_TRUE(tex_terrain_size("PAST_4097x4096", 65536, &w, &h));
    EXPECT_EQ(w, 256);
    EXPECT_TRUE(tex_terrain_size("LONG_262143x64", 262143 * 64, &w, &h));
    EXPECT_EQ(w, 262143);
    EXPECT_EQ(h, 64);
}

// A height map whose tag asks for 2^31 texels, linked to the kernel's page map (a file that
// says it is empty and never ends), is refused after the square table's 2 MB, at once and in
// little memory.
TEST_F(Textures, AnEndlessTerrainMapWithAHugeTagIsRefusedAtOnce)
{
    put_link("ASSTS/TEXTR/TERRN/FIELD/HEIGHT_46340x46340.RAW", "/proc/self/pagemap");
    testing::internal::CaptureStderr();
    alarm(10);
    double took = seconds([] {
        tex_load_terrain();
    });
    alarm(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\TEXTR\\TERRN\\FIELD\\HEIGHT_46340x46340.RAW: not used, it is a system file that "
              "refuses plain reads, not a plain file\n");
    EXPECT_LT(took, 2.0);
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 0);
}

// A terrain folder holding a height map and no blend map gives the height map and says nothing
// about the blend map.
TEST_F(Textures, ATerrainWithoutBlendMapLoadsQuietly)
{
    put_raw("ASSTS/TEXTR/TERRN/DUNE/HEIGHT.RAW", 65536, 4);
    testing::internal::CaptureStderr();
    tex_load_terrain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const tex_slot* h = tex_pool(TEX_TERRAIN_HEIGHT);
    ASSERT_NE(h[0].pixels, nullptr);
    EXPECT_STREQ(h[0].name, "HEIGHT.RAW");
    EXPECT_STREQ(h[0].folder, "DUNE");
    EXPECT_EQ(h[0].width, 256);
    EXPECT_EQ(h[0].height, 256);
    EXPECT_EQ(loaded(TEX_TERRAIN_BLEND), 0);
    EXPECT_EQ(log_position("BLEND"), -1);
    EXPECT_GE(log_position("Loaded Image file: ASSTS\\TEXTR\\TERRN\\DUNE\\HEIGHT.RAW"), 0);
}

// A texture of a folder that does not open (a named pipe, or a folder whose name matches the
// scan) is tried as a file of no length, as any other: the log names it, asks for 64 x 64 and
// then says it is not found. Its slot stays free.
TEST_F(Textures, ATextureThatDoesNotOpenLogsItsLoadThenNotFound)
{
    struct {
        const char* what;
        const char* made;   // below the albedo folder
        int pipe;
    } cases[] = {
        {"named pipe", "PIPE.RAW", 1},
        {"folder", "PIPE.RAW/INSIDE", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        console_reset("test");
        if (c.pipe) {
            dir("ASSTS/TEXTR/ALBDO");
            ASSERT_EQ(mkfifo((root + "/ASSTS/TEXTR/ALBDO/" + c.made).c_str(), 0644), 0);
        } else {
            dir(std::string("ASSTS/TEXTR/ALBDO/") + c.made);
        }
        testing::internal::CaptureStderr();
        tex_load_dir("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", tex_pool(TEX_ALBEDO));
        testing::internal::GetCapturedStderr();
        int named = log_position("Loading texture:ASSTS\\TEXTR\\ALBDO\\PIPE.RAW");
        int asked = log_position("Loading RAW:ASSTS\\TEXTR\\ALBDO\\PIPE.RAW | w:64 h:64");
        int missing = log_position("Image file: ASSTS\\TEXTR\\ALBDO\\PIPE.RAW not found...\n");
        EXPECT_GE(named, 0);
        EXPECT_EQ(asked, named + 1);
        EXPECT_EQ(missing, asked + 1);
        EXPECT_EQ(loaded(TEX_ALBEDO), 0);
        EXPECT_EQ(tex_pool(TEX_ALBEDO)[0].name, nullptr);
    }
}

TEST_F(Textures, FullAlbedoPoolRefusesParticlesWithAMessage)
{
    for (int i = 0; i < TEX_POOL_SLOTS; i++) {
        tex_slot* s = &tex_pool(TEX_ALBEDO)[i];
        s->pixels = (uint8_t*)malloc(1);
        s->width = s->height = 1;
    }
    put_raw("ASSTS/TEXTR/PRTCL/SPARK.RAW", 256);
    mat_load_particle_textures();
    EXPECT_TRUE(logged("MAT: texture slots full, can't load SPARK.RAW"));
}

TEST_F(Textures, FindByNameIgnoresAsciiCaseOnly)
{
    tex_slot* pool = tex_pool(TEX_ALBEDO);
    pool[3].pixels = (uint8_t*)malloc(1);
    pool[3].name = strdup("Stone.RAW");
    pool[4].pixels = (uint8_t*)malloc(1);
    pool[4].name = strdup("");
    EXPECT_EQ(tex_pool_find(pool, TEX_POOL_SLOTS, "STONE.raw"), 3);
    EXPECT_EQ(tex_pool_find(pool, TEX_POOL_SLOTS, "STONE"), -1);
    EXPECT_EQ(tex_pool_find(pool, TEX_POOL_SLOTS, ""), -1);
    EXPECT_EQ(tex_pool_find(pool, TEX_POOL_SLOTS, nullptr), -1);
    EXPECT_EQ(tex_pool_find(pool, 3, "stone.raw"), -1);
    EXPECT_EQ(tex_pool_find(pool, 0, "stone.raw"), -1);
}

TEST_F(Textures, CompactionKeepsOrderAndCountsMoves)
{
    tex_slot* pool = tex_pool(TEX_ALBEDO);
    for (int i : {1, 4, 5}) {
        pool[i].pixels = (uint8_t*)malloc(1);
        char name[16];
        snprintf(name, sizeof name, "T%d", i);
        pool[i].name = strdup(name);
    }
    EXPECT_EQ(tex_compact_albedo(), 3);
    EXPECT_STREQ(pool[0].name, "T1");
    EXPECT_STREQ(pool[1].name, "T4");
    EXPECT_STREQ(pool[2].name, "T5");
    EXPECT_EQ(pool[3].pixels, nullptr);
    EXPECT_EQ(pool[5].name, nullptr);
    EXPECT_EQ(tex_compact_albedo(), 0);
}

// A file that says it is empty and never ends (the kernel's page map, linked in) is read no
// further than the largest valid file of its kind, a size its tag gives included, then refused
// at once and named on standard error; nothing is loaded.
TEST_F(Textures, AnEndlessFileThatSaysItIsEmptyIsRefusedAtOnce)
{
    struct {
        const char* what;
        int scan;
        const char* link;
        const char* said;
        int pool;
    } cases[] = {
        {"albedo", ALBEDO, "ASSTS/TEXTR/ALBDO/ENDLESS.RAW",
         "ASSTS\\TEXTR\\ALBDO\\ENDLESS.RAW: not used, it is a system file that "
         "refuses plain reads, not a plain file\n",
         TEX_ALBEDO},
        {"terrain", TERRAIN, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW",
         "ASSTS\\TEXTR\\TERRN\\FIELD\\HEIGHT.RAW: not used, it is a system file that "
         "refuses plain reads, not a plain file\n",
         TEX_TERRAIN_HEIGHT},
        {"terrain sized by its tag", TERRAIN, "ASSTS/TEXTR/TERRN/WIDE/HEIGHT_2048x1024.RAW",
         "ASSTS\\TEXTR\\TERRN\\WIDE\\HEIGHT_2048x1024.RAW: not used, it is a system file that "
         "refuses plain reads, not a plain file\n",
         TEX_TERRAIN_HEIGHT},
        {"particle", PARTICLES, "ASSTS/TEXTR/PRTCL/ENDLESS.RAW",
         "ASSTS\\TEXTR\\PRTCL\\ENDLESS.RAW: not used, it is a system file that "
         "refuses plain reads, not a plain file\n",
         TEX_ALBEDO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        put_link(c.link, "/proc/self/pagemap");
        testing::internal::CaptureStderr();
        double took = seconds([&] {
            run_scan(c.scan);
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        EXPECT_LT(took, 1.0);
        EXPECT_EQ(loaded(c.pool), 0);
    }
}

// A texture, terrain map or folder of a scan that is there but cannot be used is named on
// standard error with its true reason: one without read permission or whose reads fail (a link
// to /proc/self/mem, where every read fails with EIO), a terrain map whose length gives no
// size, a folder that cannot be listed, or that can be listed but not entered (its entries
// cannot be looked at, so it is no empty folder). The log keeps its "not found" for a texture that does
// not open, and says nothing of a terrain map or folder. Cases that need an ordinary user run
// in a child as one (/proc/self/mem is no longer the child's own file once it is nobody).
TEST_F(Textures, WhatIsThereButCannotBeReadIsNamedWithItsReason)
{
    enum { LOCKED, MEM, SIZE, SHUT, UNENTERED };
    struct {
        int scan;
        int make;           // what stands at rel
        const char* rel;    // below the root; SHUT and UNENTERED make the folder, with a texture
                            // inside
        const char* shown;  // the name standard error gives it
        const char* why;    // what standard error says of it
        int not_found;      // 1 when the log says the file is not found
        int loads;          // slots of the scan's pool loaded all the same
    } cases[] = {
        {ALBEDO, LOCKED, "ASSTS/TEXTR/ALBDO/ROCK.RAW", "ASSTS\\TEXTR\\ALBDO\\ROCK.RAW",
         "not loaded, unreadable, no read permission", 1, 1},
        {SKY, LOCKED, "ASSTS/TEXTR/SKY/CLOUDS.RAW", "ASSTS\\TEXTR\\SKY\\CLOUDS.RAW",
         "not loaded, unreadable, no read permission", 1, 1},
        {TERRAIN, LOCKED, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", "ASSTS\\TEXTR\\TERRN\\FIELD\\HEIGHT.RAW",
         "not loaded, unreadable, no read permission", 0, 1},
        {TERRAIN, LOCKED, "ASSTS/TEXTR/TERRN/DUNE/BLEND_10x10.RAW", "ASSTS\\TEXTR\\TERRN\\DUNE\\BLEND_10x10.RAW",
         "not loaded, unreadable, no read permission", 0, 1},
        {PARTICLES, LOCKED, "ASSTS/TEXTR/PRTCL/SPARK.RAW", "ASSTS\\TEXTR\\PRTCL\\SPARK.RAW",
         "not loaded, unreadable, no read permission", 1, 1},
        {ALBEDO, MEM, "ASSTS/TEXTR/ALBDO/ROCK.RAW", "ASSTS\\TEXTR\\ALBDO\\ROCK.RAW", "not read, Input/output error",
         0, 1},
        {SKY, MEM, "ASSTS/TEXTR/SKY/CLOUDS.RAW", "ASSTS\\TEXTR\\SKY\\CLOUDS.RAW", "not read, Input/output error", 0,
         1},
        {TERRAIN, MEM, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", "ASSTS\\TEXTR\\TERRN\\FIELD\\HEIGHT.RAW",
         "not read, Input/output error", 0, 1},
        {TERRAIN, MEM, "ASSTS/TEXTR/TERRN/DUNE/BLEND_10x10.RAW", "ASSTS\\TEXTR\\TERRN\\DUNE\\BLEND_10x10.RAW",
         "not read, Input/output error", 0, 1},
        {PARTICLES, MEM, "ASSTS/TEXTR/PRTCL/SPARK.RAW", "ASSTS\\TEXTR\\PRTCL\\SPARK.RAW",
         "not read, Input/output error", 0, 1},
        {TERRAIN, SIZE, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", "ASSTS\\TEXTR\\TERRN\\FIELD\\HEIGHT.RAW",
         "not used, it is 1000 bytes, the length of no terrain map", 0, 1},
        {TERRAIN, SIZE, "ASSTS/TEXTR/TERRN/DUNE/BLEND_10x10.RAW", "ASSTS\\TEXTR\\TERRN\\DUNE\\BLEND_10x10.RAW",
         "not used, it is 1000 bytes, the length of no terrain map", 0, 1},
        {ALBEDO, SHUT, "ASSTS/TEXTR/ALBDO/STONES", "ASSTS\\TEXTR\\ALBDO\\STONES", "not listed, no read permission", 0,
         1},
        {TERRAIN, SHUT, "ASSTS/TEXTR/TERRN/FIELD", "ASSTS\\TEXTR\\TERRN\\FIELD", "not listed, no read permission", 0,
         1},
        {TERRAIN, SHUT, "ASSTS/TEXTR/TERRN", "ASSTS\\TEXTR\\TERRN", "not listed, no read permission", 0, 0},
        {PARTICLES, SHUT, "ASSTS/TEXTR/PRTCL", "ASSTS\\TEXTR\\PRTCL", "not listed, no read permission", 0, 0},
        {ALBEDO, UNENTERED, "ASSTS/TEXTR/ALBDO/STONES", "ASSTS\\TEXTR\\ALBDO\\STONES",
         "not listed, its entries cannot be looked at, no permission to enter it", 0, 1},
        {SKY, UNENTERED, "ASSTS/TEXTR/SKY", "ASSTS\\TEXTR\\SKY",
         "not listed, its entries cannot be looked at, no permission to enter it", 0, 0},
        {TERRAIN, UNENTERED, "ASSTS/TEXTR/TERRN/FIELD", "ASSTS\\TEXTR\\TERRN\\FIELD",
         "not listed, its entries cannot be looked at, no permission to enter it", 0, 1},
        {TERRAIN, UNENTERED, "ASSTS/TEXTR/TERRN", "ASSTS\\TEXTR\\TERRN",
         "not listed, its entries cannot be looked at, no permission to enter it", 0, 0},
        {PARTICLES, UNENTERED, "ASSTS/TEXTR/PRTCL", "ASSTS\\TEXTR\\PRTCL",
         "not listed, its entries cannot be looked at, no permission to enter it", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.rel) + " " + c.why);
        tex_manager_free();
        clear();
        console_reset("test");
        // Beside each: a texture that loads and a terrain whose height map loads, so each case
        // shows the one it names refused and the rest of its scan going on.
        put_raw("ASSTS/TEXTR/ALBDO/A.RAW", 256);
        put_raw("ASSTS/TEXTR/SKY/A.RAW", 256);
        put_raw("ASSTS/TEXTR/PRTCL/A.RAW", 256);
        put_raw("ASSTS/TEXTR/TERRN/DUNE/HEIGHT_10x10.RAW", 100);
        dir("ASSTS/TEXTR/TERRN/FIELD");
        if (c.make == LOCKED || c.make == SIZE) {
            put_raw(c.rel, c.make == SIZE ? 1000 : 256);
            ASSERT_EQ(chmod((root + "/" + c.rel).c_str(), c.make == SIZE ? 0644 : 0), 0);
        } else if (c.make == MEM) {
            put_link(c.rel, "/proc/self/mem");
        } else {
            put_raw(std::string(c.rel) + "/INSIDE/HEIGHT.RAW", 256);
            ASSERT_EQ(chmod((root + "/" + c.rel).c_str(), c.make == SHUT ? 0311 : 0744), 0);
        }
        int pool = c.scan == ALBEDO || c.scan == PARTICLES ? TEX_ALBEDO
                 : c.scan == SKY                           ? TEX_SKY
                                                           : TEX_TERRAIN_HEIGHT;
        // The checks of the log and the pool, as bits of the result.
        auto scan = [&c, pool] {
            run_scan(c.scan);
            std::string not_found = std::string("Image file: ") + c.shown + " not found...\n";
            int bits = logged(not_found.c_str()) != c.not_found;
            bits |= (c.scan == TERRAIN && log_position(c.shown) >= 0) << 1;
            bits |= (loaded(pool) != c.loads) << 2;
            return bits;
        };
        std::string said;
        int code;
        if (c.make == MEM) {
            testing::internal::CaptureStderr();
            code = scan();
            said = testing::internal::GetCapturedStderr();
        } else {
            ASSERT_EQ(chmod(root.c_str(), 0755), 0);
            code = test_as_nobody_said(root, &said, scan);
        }
        if (c.make == SHUT || c.make == UNENTERED) {
            ASSERT_EQ(chmod((root + "/" + c.rel).c_str(), 0755), 0);
        }
        EXPECT_EQ(said, std::string(c.shown) + ": " + c.why + "\n");
        EXPECT_EQ(code, 0) << "1: not-found line, 2: log names the terrain map, 4: slots loaded, 3: no ordinary "
                              "user, -1: no exit";
    }
}

// A terrain folder costs its size: its blend partners are found in the one listing the scan
// has of it, where a look-up by name for each missing partner listed the whole folder again
// (20,000 maps took 90 s; bench_terrain times that folder).
TEST_F(Textures, ALargeTerrainFolderCostsItsSize)
{
    // Folder listings opened by a start-up with a folder of n empty height maps and no blend
    // map: each map's partner is looked for and missed, and no miss may list the folder again.
    auto listings = [this](int maps) {
        clear();
        dir("ASSTS/TEXTR/TERRN/FIELD");
        for (int i = 0; i < maps; i++) {
            char name[64];
            snprintf(name, sizeof name, "ASSTS/TEXTR/TERRN/FIELD/HEIGHT%05d.RAW", i);
            put(name, {});
        }
        tex_manager_free();
        testing::internal::CaptureStderr();
        long before = failing_opendir_calls;
        tex_manager_init();
        long opened = failing_opendir_calls - before;
        std::string said = testing::internal::GetCapturedStderr();
        size_t lines = 0;
        for (size_t at = said.find("bytes, the length of no terrain map\n"); at != std::string::npos;
             at = said.find("bytes, the length of no terrain map\n", at + 1))
            lines++;
        EXPECT_EQ(lines, (size_t)maps);
        EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 0);
        EXPECT_EQ(loaded(TEX_TERRAIN_BLEND), 0);
        return opened;
    };
    long few = listings(4);
    long many = listings(400);
    EXPECT_EQ(many, few) << "listings opened for 400 maps against 4";
}

// A terrain map whose listed length gives no size is refused before a byte of it is read,
// named as one refused after the read was: a folder of 2,000 names of one 2,097,151-byte file
// read each whole and took 30 s and more to start (bench_terrain times that folder). Height
// maps and blend partners alike; the maps beside them still load.
TEST_F(Textures, ATerrainMapOfALengthNoMapHasIsRefusedUnread)
{
    const int maps = 20;
    const long length = 2097151;
    put_raw("ASSTS/TEXTR/TERRN/DUNE/HEIGHT.RAW", 65536);
    put_raw("ASSTS/TEXTR/TERRN/FIELD/HEIGHT00.RAW", (size_t)length);
    std::string expected;
    for (int i = 0; i < maps; i++) {
        char name[64];
        snprintf(name, sizeof name, "HEIGHT%02d.RAW", i);
        if (i > 0) {
            ASSERT_EQ(link((root + "/ASSTS/TEXTR/TERRN/FIELD/HEIGHT00.RAW").c_str(),
                           (root + "/ASSTS/TEXTR/TERRN/FIELD/" + name).c_str()),
                      0);
        }
        expected += std::string("ASSTS\\TEXTR\\TERRN\\FIELD\\") + name + ": not used, it is 2097151 bytes, the length "
                    "of no terrain map\n";
        if (i == 0) {
            ASSERT_EQ(link((root + "/ASSTS/TEXTR/TERRN/FIELD/HEIGHT00.RAW").c_str(),
                           (root + "/ASSTS/TEXTR/TERRN/FIELD/BLEND00.RAW").c_str()),
                      0);
            expected += "ASSTS\\TEXTR\\TERRN\\FIELD\\BLEND00.RAW: not used, it is 2097151 bytes, the length of "
                        "no terrain map\n";
        }
    }
    testing::internal::CaptureStderr();
    long long before = test_bytes_read();
    tex_manager_init();
    long long after = test_bytes_read();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    ASSERT_GE(before, 0) << "no count of the bytes read";
    EXPECT_LT(after - before, length) << "bytes read by a start-up, against one refused map's length";
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 1);
    EXPECT_STREQ(tex_pool(TEX_TERRAIN_HEIGHT)[0].folder, "DUNE");
    EXPECT_EQ(loaded(TEX_TERRAIN_BLEND), 0);
}

// A file may hold other than the length it listed: a map is sized again by the bytes read. A
// system file lists 4096 bytes, the length of a 64 x 64 map, and holds a few; where it lists
// another length, or is not there, the case cannot be made and the test skips.
TEST_F(Textures, ATerrainMapIsSizedByTheBytesReadNotTheLengthListed)
{
    const char* system_file = "/sys/devices/system/cpu/online";
    struct stat st;
    if (stat(system_file, &st) != 0)
        GTEST_SKIP() << system_file << " cannot be looked at (" << strerror(errno) << "): no file that lists "
                     << "4096 bytes and holds a few";
    if (st.st_size != 4096)
        GTEST_SKIP() << system_file << " lists " << st.st_size << " bytes here, not the 4096 of a 64 x 64 map";
    FILE* f = fopen(system_file, "rb");
    ASSERT_NE(f, nullptr);
    char held[4096];
    size_t n = fread(held, 1, sizeof held, f);
    ASSERT_EQ(fclose(f), 0);
    ASSERT_LT(n, sizeof held);
    put_link("ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", system_file);
    testing::internal::CaptureStderr();
    tex_load_terrain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ASSTS\\TEXTR\\TERRN\\FIELD\\HEIGHT.RAW: not used, it is " +
                                                          std::to_string(n) + " bytes, the length of no terrain map\n");
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 0);
}

// A terrain folder's name and the tag made of it hold 63 characters. A folder whose name is
// longer is named on standard error and not used, never taken for the folder named by its
// first 63 characters (whose maps then loaded twice) nor passed over in silence.
TEST_F(Textures, ATerrainFolderWhoseNameIsTooLongIsNamedNotCut)
{
    const std::string fits(63, 'T');
    const std::string cut_to_it = fits + "X";
    const std::string alone(64, 'L');
    put_raw("ASSTS/TEXTR/TERRN/" + fits + "/HEIGHT.RAW", 1024);
    put_raw("ASSTS/TEXTR/TERRN/" + cut_to_it + "/HEIGHT.RAW", 256);
    put_raw("ASSTS/TEXTR/TERRN/" + alone + "/HEIGHT.RAW", 256);
    testing::internal::CaptureStderr();
    tex_load_terrain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\TEXTR\\TERRN\\" + alone + ": not used, its name is longer than 63 characters\n" +
                  "ASSTS\\TEXTR\\TERRN\\" + cut_to_it + ": not used, its name is longer than 63 characters\n");
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 1);
    EXPECT_STREQ(tex_pool(TEX_TERRAIN_HEIGHT)[0].folder, fits.c_str());
    EXPECT_EQ(tex_pool(TEX_TERRAIN_HEIGHT)[0].width, 32);
}

// The blend partner found in the folder's listing is the file a look-up by name finds: the
// exact spelling first, else the first in byte order of those equal but for case; a folder of
// that name is refused as one.
TEST_F(Textures, TheBlendPartnerIsTheFileALookUpByNameFinds)
{
    struct {
        const char* what;
        const char* names[2];   // blend files made beside HEIGHT_4x4.RAW
        int seed;               // the seed of the file that loads (its index + 1), 0 for none
    } cases[] = {
        {"exact spelling", {"BLEND_4x4.RAW", nullptr}, 1},
        {"exact spelling beside another", {"blend_4x4.raw", "BLEND_4x4.RAW"}, 2},
        {"another case only", {"Blend_4X4.raw", nullptr}, 1},
        {"first in byte order", {"bLEND_4x4.RAW", "Blend_4x4.RAW"}, 2},
        {"another name only", {"BLEND_4x5.RAW", nullptr}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        put_raw("ASSTS/TEXTR/TERRN/FIELD/HEIGHT_4x4.RAW", 16);
        for (int i = 0; i < 2; i++)
            if (c.names[i])
                put_raw(std::string("ASSTS/TEXTR/TERRN/FIELD/") + c.names[i], 16, 100 * (i + 1));
        testing::internal::CaptureStderr();
        tex_load_terrain();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const tex_slot* blend = tex_pool_slot(TEX_TERRAIN_BLEND, 0);
        ASSERT_EQ(blend != nullptr, c.seed != 0);
        if (blend) {
            EXPECT_EQ(blend->pixels[0], 100 * c.seed);
            EXPECT_STREQ(blend->folder, "FIELD_4x4");
        }
        long size = -1;
        FILE* f = dos_fopen_start("ASSTS\\TEXTR\\TERRN\\FIELD\\BLEND_4x4.RAW", 1, &size);
        ASSERT_EQ(f != nullptr, c.seed != 0);
        if (f) {
            EXPECT_EQ(fgetc(f), 100 * c.seed) << "the look-up by name finds the same file";
            EXPECT_EQ(fclose(f), 0);
        }
    }
    tex_manager_free();
    clear();
    put_raw("ASSTS/TEXTR/TERRN/FIELD/HEIGHT.RAW", 256);
    dir("ASSTS/TEXTR/TERRN/FIELD/blend.raw");
    testing::internal::CaptureStderr();
    tex_load_terrain();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\TEXTR\\TERRN\\FIELD\\blend.raw: not used, it is a folder, not a file\n");
    EXPECT_EQ(loaded(TEX_TERRAIN_HEIGHT), 1);
    EXPECT_EQ(loaded(TEX_TERRAIN_BLEND), 0);
}

// The walk counts each entry it looks at once: a folder's textures are listed by its file
// pass and again by its folder pass, and more than half the budget of them leaves the walk
// room for the subfolder behind them.
TEST_F(Textures, TheWalkCountsEachEntryOnce)
{
    const int files = ASSET_WALK_ENTRIES / 2 + 100;
    for (int i = 0; i < files; i++) {
        char name[64];
        snprintf(name, sizeof name, "ASSTS/TEXTR/ALBDO/F%05d.RAW", i);
        put(name, {});
    }
    put_raw("ASSTS/TEXTR/ALBDO/ROCKS/GRANITE.RAW", 1024);
    testing::internal::CaptureStderr();
    run_scan(ALBEDO);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(log_position("Too many entries"), -1);
    EXPECT_GE(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "GRANITE.RAW"), 0);
}

// Each scan of an asset folder, and the start-up's read of the palette, as a new user meets
// them with folder modes an ordinary user may find. A folder on a scan's way that cannot be
// entered, or listed to look for the next one in another spelling (the scans ask for
// "assts\textr\albdo", the folders are ASSTS and TEXTR), a disk error there or a loop of links
// is named once, with the folder scanned and where its way stops. A link to a path too long to
// follow is passed over as one that leads nowhere. A name longer than a scan's record holds is
// named and passed over, and the scan goes on. A palette that cannot be read is named with
// why. Each case runs in a child as the ordinary user nobody.
TEST_F(Textures, EveryScanNamesWhatStopsItsWayAndWhatItPassesOver)
{
    enum { MATERIALS = SKY + 1, ANIMS, MESH_TEXTURES, START_UP };
    struct Row {
        const char* what;
        int scan;
        std::vector<std::string> lay;   // files laid beside the common tree, 256 bytes each
        std::string link, to;           // a link laid in place of what stands there, and its target
        std::string shut;               // a folder given the mode below
        int mode;                       // for START_UP, the palette's mode
        int listings_fail;              // the errno every listing fails with, 0 for none
        std::string game;               // for START_UP, the game folder below the root
        std::string said;               // standard error: {root}, {game} and {up} stand for those
        int result;                     // slots, materials, textures or animations loaded, or
                                        // the start-up's exit code
    };
    // A game folder whose path is 4080 characters long: it can be entered, but its palette's
    // path is longer than the system takes.
    std::string deep = "GAME";
    for (;;) {
        size_t room = 4080 - (root.size() + 1 + deep.size());
        deep += '/';
        if (room <= 250) {
            deep.append(room - 1, 'G');
            break;
        }
        deep.append(200, 'D');
    }
    ASSERT_EQ(root.size() + 1 + deep.size(), 4080u);
    // Built by appending: gcc 12 at -O3 takes a literal joined to a string at the front for an
    // overlapping copy.
    const std::string too_long = std::string("/").append(300, 'x');
    const std::string long_file = std::string(106, 'L') + ".RAW";
    const std::string long_folder(110, 'S');
    const std::string long_map = std::string("HEIGHT").append(32, 'X') + ".RAW";
    const std::string long_pair = std::string("_4x4").append(23, 'P');
    const std::string long_zml = std::string(113, 'M') + ".ZML";
    const std::string long_texture = std::string(124, 'T') + ".RAW";
    const char* shut_textr = "ASSTS\\TEXTR\\ALBDO: not listed, {root}/ASSTS/TEXTR cannot be entered or read\n";
    const std::vector<Row> rows = {
        {"albedo, TEXTR listed but not entered", ALBEDO, {}, "", "", "ASSTS/TEXTR", 0644, 0, "", shut_textr, 0},
        {"sky, TEXTR listed but not entered", SKY, {}, "", "", "ASSTS/TEXTR", 0644, 0, "",
         "ASSTS\\TEXTR\\SKY: not listed, {root}/ASSTS/TEXTR cannot be entered or read\n", 0},
        {"albedo, ASSTS entered but not listed", ALBEDO, {}, "", "", "ASSTS", 0311, 0, "",
         "ASSTS\\TEXTR\\ALBDO: not listed, {root}/ASSTS cannot be entered or read\n", 0},
        {"sky, ASSTS entered but not listed", SKY, {}, "", "", "ASSTS", 0311, 0, "",
         "ASSTS\\TEXTR\\SKY: not listed, {root}/ASSTS cannot be entered or read\n", 0},
        {"terrain, ASSTS entered but not listed", TERRAIN, {}, "", "", "ASSTS", 0311, 0, "",
         "ASSTS\\TEXTR\\TERRN: not listed, {root}/ASSTS cannot be entered or read\n", 0},
        {"particles, ASSTS entered but not listed", PARTICLES, {}, "", "", "ASSTS", 0311, 0, "",
         "ASSTS\\TEXTR\\PRTCL: not listed, {root}/ASSTS cannot be entered or read\n", 0},
        {"materials, ASSTS entered but not listed", MATERIALS, {}, "", "", "ASSTS", 0311, 0, "",
         "ASSTS\\MATL: not listed, {root}/ASSTS cannot be entered or read\n", 0},
        {"albedo, TEXTR entered but not listed", ALBEDO, {}, "", "", "ASSTS/TEXTR", 0311, 0, "", shut_textr, 0},
        {"sky, TEXTR entered but not listed", SKY, {}, "", "", "ASSTS/TEXTR", 0311, 0, "",
         "ASSTS\\TEXTR\\SKY: not listed, {root}/ASSTS/TEXTR cannot be entered or read\n", 0},
        {"terrain, TEXTR entered but not listed", TERRAIN, {}, "", "", "ASSTS/TEXTR", 0311, 0, "",
         "ASSTS\\TEXTR\\TERRN: not listed, {root}/ASSTS/TEXTR cannot be entered or read\n", 0},
        {"particles, TEXTR entered but not listed", PARTICLES, {}, "", "", "ASSTS/TEXTR", 0311, 0, "",
         "ASSTS\\TEXTR\\PRTCL: not listed, {root}/ASSTS/TEXTR cannot be entered or read\n", 0},
        {"mesh textures, the mesh folder entered but not listed", MESH_TEXTURES, {}, "", "", "ASSTS/MESH/BOX", 0311,
         0, "", "ASSTS\\MESH\\BOX\\TEXTURES: not listed, {root}/ASSTS/MESH/BOX cannot be entered or read\n", 0},
        {"animations, the mesh folder entered but not listed", ANIMS, {}, "", "", "ASSTS/MESH/BOX", 0311, 0, "",
         "ASSTS\\MESH\\BOX\\ANIMS: not listed, {root}/ASSTS/MESH/BOX cannot be entered or read\n", 0},
        {"albedo, a disk error on the way", ALBEDO, {}, "", "", "", 0, EIO, "",
         "ASSTS\\TEXTR\\ALBDO: not listed, {root} cannot be read (Input/output error)\n", 0},
        {"sky, a disk error on the way", SKY, {}, "", "", "", 0, EIO, "",
         "ASSTS\\TEXTR\\SKY: not listed, {root} cannot be read (Input/output error)\n", 0},
        {"albedo, TEXTR a loop of links", ALBEDO, {}, "ASSTS/TEXTR", "ASSTS/TEXTR", "", 0, 0, "",
         "ASSTS\\TEXTR\\ALBDO: not listed, {root}/ASSTS/TEXTR is a loop of links or a longer chain than the system "
         "follows\n",
         0},
        {"sky, TEXTR a loop of links", SKY, {}, "ASSTS/TEXTR", "ASSTS/TEXTR", "", 0, 0, "",
         "ASSTS\\TEXTR\\SKY: not listed, {root}/ASSTS/TEXTR is a loop of links or a longer chain than the system "
         "follows\n",
         0},
        {"terrain, a link beside the map to a path too long to follow", TERRAIN, {},
         "ASSTS/TEXTR/TERRN/DUNE/HEIGHT_2.RAW", too_long, "", 0, 0, "", "", 1},
        {"albedo, a link beside the texture to a path too long to follow", ALBEDO, {}, "ASSTS/TEXTR/ALBDO/B.RAW",
         too_long, "", 0, 0, "", "", 1},
        {"albedo, a file whose name is too long", ALBEDO, {"ASSTS/TEXTR/ALBDO/" + long_file}, "", "", "", 0, 0, "",
         "ASSTS\\TEXTR\\ALBDO\\" + long_file + ": not used, its name is longer than 109 characters\n", 1},
        {"albedo, a subfolder whose name is too long", ALBEDO, {"ASSTS/TEXTR/ALBDO/" + long_folder + "/B.RAW"}, "",
         "", "", 0, 0, "", "ASSTS\\TEXTR\\ALBDO\\" + long_folder + ": not used, its name is longer than 107 characters\n",
         1},
        {"particles, a file whose name is too long", PARTICLES, {"ASSTS/TEXTR/PRTCL/" + long_file}, "", "", "", 0, 0,
         "", "ASSTS\\TEXTR\\PRTCL\\" + long_file + ": not used, its name is longer than 109 characters\n", 1},
        {"terrain, a map whose suffix is too long", TERRAIN, {"ASSTS/TEXTR/TERRN/FIELD/" + long_map}, "", "", "", 0,
         0, "", "ASSTS\\TEXTR\\TERRN\\FIELD\\" + long_map + ": not used, its name is longer than 41 characters\n", 1},
        {"terrain, a blend partner whose name is too long",
         TERRAIN,
         {"ASSTS/TEXTR/TERRN/FIELD/HEIGHT" + long_pair + ".RAW", "ASSTS/TEXTR/TERRN/FIELD/BLEND" + long_pair + ".RAW"},
         "", "", "", 0, 0, "",
         "ASSTS\\TEXTR\\TERRN\\FIELD\\BLEND" + long_pair + ".RAW: not used, its name is longer than 31 characters\n",
         2},
        {"materials, a file whose name is too long", MATERIALS, {"ASSTS/MATL/" + long_zml}, "", "", "", 0, 0, "",
         "ASSTS\\MATL\\" + long_zml + ": not used, its name is longer than 116 characters\n", 1},
        {"mesh textures, a file whose name is too long", MESH_TEXTURES, {"ASSTS/MESH/BOX/Textures/" + long_texture},
         "", "", "", 0, 0, "",
         "ASSTS\\MESH\\BOX\\TEXTURES\\" + long_texture + ": not used, its name is longer than 127 characters\n", 1},
        {"start-up, a palette without read permission", START_UP, {}, "", "", "", 0, 0, "GAME",
         "zarnvello: cannot read ASSTS\\PAL\\DERIDO.PAL: unreadable, no read permission (looked in {game} and {up})\n",
         1},
        {"start-up, a game folder whose path is too long for its palette's", START_UP, {}, "", "", "", 0644, 0, deep,
         "zarnvello: cannot read ASSTS\\PAL\\DERIDO.PAL: its path is longer than the system takes (looked in {game} "
         "and {up})\n",
         1},
    };
    for (const Row& c : rows) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        put_raw("ASSTS/TEXTR/ALBDO/A.RAW", 256);
        put_raw("ASSTS/TEXTR/SKY/A.RAW", 256);
        put_raw("ASSTS/TEXTR/PRTCL/A.RAW", 256);
        put_raw("ASSTS/TEXTR/TERRN/DUNE/HEIGHT.RAW", 256);
        put_text("ASSTS/MATL/ROCK.ZML", "roughness = 9\n");
        put_raw("ASSTS/MESH/BOX/Textures/A.RAW", 4096);
        dir("ASSTS/MESH/BOX/Anims");
        for (const std::string& rel : c.lay)
            put_raw(rel, 256);
        if (!c.link.empty()) {
            ASSERT_TRUE(test_remove_tree(root + "/" + c.link));
            put_link(c.link, c.to);
        }
        const std::string game = root + "/" + c.game;
        const std::string up = game.substr(0, game.rfind('/'));
        if (c.scan == START_UP) {
            // Laid from inside the game folder: a full path to the palette is too long to name.
            ASSERT_NO_FATAL_FAILURE(dir(c.game));
            ASSERT_EQ(chdir(game.c_str()), 0);
            ASSERT_EQ(mkdir("ASSTS", 0755), 0);
            ASSERT_EQ(mkdir("ASSTS/PAL", 0755), 0);
            FILE* f = fopen("ASSTS/PAL/DERIDO.PAL", "w");
            ASSERT_NE(f, nullptr);
            ASSERT_GE(fputs("0 0 0\n", f), 0);
            ASSERT_EQ(fclose(f), 0);
            ASSERT_EQ(chmod("ASSTS/PAL/DERIDO.PAL", (mode_t)c.mode), 0);
            ASSERT_EQ(chdir(root.c_str()), 0);
        }
        if (!c.shut.empty()) {
            ASSERT_EQ(chmod((root + "/" + c.shut).c_str(), (mode_t)c.mode), 0);
        }
        ASSERT_EQ(chmod(root.c_str(), 0755), 0);
        std::string said;
        int code = test_as_nobody_said(root, &said, [&] {
            failing_opendir_errno = c.listings_fail;
            int got = 0;
            zms_mesh mesh{};
            if (c.scan == MATERIALS) {
                mat_load_zml_dir();
                for (int i = 0; i < MAX_MATERIALS; i++)
                    got += (mat_get(i)->flags & MAT_FROM_FILE) != 0;
            } else if (c.scan == ANIMS) {
                zms_load_anims("ASSTS\\MESH\\BOX\\BOX.ZMS", &mesh);
                got = mesh.zan_count;
            } else if (c.scan == MESH_TEXTURES) {
                zms_load_textures("ASSTS\\MESH\\BOX\\BOX.ZMS", &mesh);
                got = mesh.tex_count;
            } else if (c.scan == START_UP) {
                const char* argv[] = {"zarnvello"};
                if (chdir(game.c_str()) != 0 || !freopen("/dev/null", "w", stdout))
                    return 100;
                got = zv_main(1, argv);
            } else {
                run_scan(c.scan);
                got = c.scan == SKY       ? loaded(TEX_SKY)
                      : c.scan == TERRAIN ? loaded(TEX_TERRAIN_HEIGHT) + loaded(TEX_TERRAIN_BLEND)
                                          : loaded(TEX_ALBEDO);
            }
            failing_opendir_errno = 0;
            return got == c.result ? 0 : 10 + got;
        });
        if (!c.shut.empty()) {
            ASSERT_EQ(chmod((root + "/" + c.shut).c_str(), 0755), 0);
        }
        if (c.scan == START_UP) {
            ASSERT_EQ(chdir(game.c_str()), 0);
            ASSERT_EQ(unlink("ASSTS/PAL/DERIDO.PAL"), 0);
            ASSERT_EQ(rmdir("ASSTS/PAL"), 0);
            ASSERT_EQ(rmdir("ASSTS"), 0);
            ASSERT_EQ(chdir(root.c_str()), 0);
        }
        std::string want = c.said;
        for (const auto& [mark, text] : {std::pair<std::string, std::string>{"{root}", root}, {"{game}", game},
                                         {"{up}", up}})
            for (size_t at = want.find(mark); at != std::string::npos; at = want.find(mark, at + text.size()))
                want.replace(at, mark.size(), text);
        EXPECT_EQ(said, want);
        EXPECT_EQ(code, 0) << "3: no ordinary user, 100: not in the game folder, 10 + n: n loaded (or the "
                              "start-up's exit code), -1: no exit";
    }
}

// A subfolder is entered only while a file name still fits in the paths of its files, 127
// characters; else the subfolder itself is named once, with the room its name had, and
// nothing below it is looked at; a subfolder whose path leaves no room for any name is named
// so. A file whose name does not fit is named with the room it really had; one that fits is
// loaded.
TEST_F(Textures, ASubfolderIsEnteredOnlyWhileAFileNameStillFitsInIt)
{
    struct Row {
        std::string what;
        std::string lay;     // one 256-byte texture, below ASSTS/TEXTR/ALBDO
        std::string named;   // what standard error names, below ASSTS\TEXTR\ALBDO; "" for nothing
        std::string why;     // why it is not used
        int loaded;
    };
    // Built by appending: gcc 12 at -O3 takes a literal joined to a string at the front for an
    // overlapping copy.
    const std::string eight_three(96, 'M');
    const std::string first(60, 'F');
    // Below first, its pattern fills the 127 characters a folder's part of the pattern holds.
    const std::string filling(48, 'R');
    const std::string fills_alone(109, 'P');
    auto longer = [](int room) {
        return std::string("its name is longer than ").append(std::to_string(room)).append(" characters");
    };
    std::vector<Row> rows = {
        {"an 8.3 name filling the path", eight_three + "/ABCDEFGH.RAW", "", "", 1},
        {"a name one character over", eight_three + "/ABCDEFGHI.RAW", eight_three + "\\ABCDEFGHI.RAW", longer(12), 0},
        {"a short name below a subfolder of 97", std::string(97, 'S') + "/G.RAW", "", "", 1},
        {"a subfolder below one that fits, filling its pattern's record", first + "/" + filling + "/G.RAW",
         first + "\\" + filling, longer(46), 0},
        {"a subfolder filling its pattern's record, with a subfolder of its own", fills_alone + "/SUB/G.RAW",
         fills_alone, longer(107), 0},
        {"107 characters", std::string(107, 'S') + "/G.RAW", std::string(107, 'S') + "\\G.RAW", longer(1), 0},
        {"a subfolder of a subfolder of 107", std::string(107, 'S') + "/SUB/G.RAW", std::string(107, 'S') + "\\SUB",
         "its path leaves no room for a name inside it", 0},
    };
    for (size_t n = 108; n <= 111; n++)
        rows.push_back({std::to_string(n) + " characters", std::string(n, 'S') + "/G.RAW", std::string(n, 'S'), longer(107), 0});
    for (const Row& c : rows) {
        SCOPED_TRACE(c.what);
        tex_manager_free();
        clear();
        put_raw(std::string("ASSTS/TEXTR/ALBDO/").append(c.lay), 256);
        testing::internal::CaptureStderr();
        run_scan(ALBEDO);
        std::string said = testing::internal::GetCapturedStderr();
        std::string want;
        if (!c.named.empty())
            want.append("ASSTS\\TEXTR\\ALBDO\\")
                .append(c.named)
                .append(": not used, ")
                .append(c.why)
                .append("\n");
        EXPECT_EQ(said, want);
        EXPECT_EQ(loaded(TEX_ALBEDO), c.loaded);
    }
}
