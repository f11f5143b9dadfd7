// Texture pools: sizes from file lengths, folder scans, terrain maps, particle textures,
// look-ups and compaction.
#include "engine/assets/texture.h"

#include "engine/assets/material.h"
#include "tests/support/asset_tree.h"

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

    enum { ALBEDO, TERRAIN, PARTICLES };
    static void run_scan(int scan)
    {
        if (scan == ALBEDO)
            tex_load_dir("assts\\textr\\albdo\\*.raw", "ASSTS\\TEXTR\\ALBDO\\", tex_pool(TEX_ALBEDO));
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
// walked until the depth limit, and a dangling link or one that leads round to itself is
// passed over.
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
        {"folder leading up", ALBEDO, "ASSTS/TEXTR/ALBDO/UP", "ASSTS/TEXTR/ALBDO", TEX_ALBEDO,
         TEX_SCAN_DEPTH + 1, "TOP.RAW", "ALBDO", 16},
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

TEST_F(Textures, ScanDepthIsLimited)
{
    std::string path = "ASSTS/TEXTR/ALBDO";
    for (int level = 0; level <= TEX_SCAN_DEPTH + 1; level++) {
        put_raw(path + "/L" + std::to_string(level) + ".RAW", 256, level);
        path += "/D";
    }
    tex_manager_init();
    EXPECT_EQ(loaded(TEX_ALBEDO), TEX_SCAN_DEPTH + 1);
    EXPECT_GE(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "L8.RAW"), 0);
    EXPECT_EQ(tex_pool_find(tex_pool(TEX_ALBEDO), TEX_POOL_SLOTS, "L9.RAW"), -1);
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
