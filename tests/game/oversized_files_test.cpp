// Every loader that reads a whole file compares its size with the largest valid file of its
// kind before it reads or allocates: a 4 GB file (sparse, so it costs no disk) is refused at the
// open, unread. The loaders that read a file's first bytes only take such a file. (The octree
// cache is streamed and read only as far as its own counts reach: see the world load tests.)
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "engine/assets/zml.h"
#include "engine/render3d/world/worldfile.h"
#include "engine/sound/wav.h"
#include "engine/video/palette.h"
#include "engine/video/raster.h"
#include "game/present/ui_images.h"
#include "game/shell/options.h"
#include "game/world/world.h"
#include "tests/support/asset_tree.h"

namespace {

class OversizedFiles : public AssetTree {
protected:
    // A file of 4 GB whose first bytes are head.
    void put_huge(const char* rel, const std::string& head)
    {
        put_text(rel, head.c_str());
        ASSERT_EQ(truncate((root + "/" + rel).c_str(), 4LL << 30), 0) << rel;
    }
};

static std::string wav_head()
{
    uint8_t h[WAV_HEADER_SIZE] = {};
    memcpy(h, "RIFF", 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    h[20] = 1;
    h[22] = 1;
    h[34] = 8;
    memcpy(h + 36, "data", 4);
    h[40] = h[41] = h[42] = 0xFF;   // claims nearly 4 GB of samples, as the file holds
    h[43] = 0xFF;
    return std::string((const char*)h, sizeof h);
}

TEST_F(OversizedFiles, EachLoaderRefusesAFourGigabyteFileUnread)
{
    static zv_world world;
    ASSERT_TRUE(zv_world_alloc(&world));
    static uint8_t pixels[64 * 64];
    struct loader_case {
        const char* name;
        const char* file;
        std::string head;
        int (*load)(const char* path);
    };
    const loader_case cases[] = {
        {"palette", "PAL/BIG.PAL", "255 0 0\n",
         [](const char* p) { uint8_t pal[PAL_COLOURS * 3]; return pal_parse_file(p, pal); }},
        {"raw image", "TEXTR/BIG.RAW", "",
         [](const char* p) { return img_read_file(p, pixels, 64, 64); }},
        {"sound", "SOUND/BIG.WAV", wav_head(),
         [](const char* p) {
             sound_sample s = {};
             int ok = wav_load(p, &s);
             wav_free(&s);
             return ok;
         }},
        {"world database", "ZVDB/WORLD.VDB", "T|1|1|AAA|Alpha|1|2|3|4|5|0|50|100|60\n",
         [](const char* p) { return zv_world_load(&world, p); }},
        {"rosters", "ZVDB/PLAYERS.VDB", "VPL1",
         [](const char* p) {
             zv_world_load_fallback(&world);
             return zv_players_vdb_load(&world, p);
         }},
        {"material text", "MATL/BIG.ZML", "[STONE]\n", [](const char* p) { return zml_parse_file(p, 0); }},
        {"3-D world", "WORLDS/BIG.ZWR", "", [](const char* p) { return world_load(p); }},
    };
    for (const loader_case& c : cases) {
        put_huge(c.file, c.head);
        std::string dos = c.file;
        for (char& ch : dos)
            ch = ch == '/' ? '\\' : ch;
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.load(dos.c_str()), 0) << c.name;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(dos + ": not used, it is 4294967296 bytes"), std::string::npos)
            << c.name << ": " << said;
        unlink((root + "/" + c.file).c_str());
    }
    zv_world_free(&world);
}

// The options file and the UI images are read only in part: a 4 GB one is used from its first
// 44 or width x height bytes, and the rest is never read.
TEST_F(OversizedFiles, TheOptionsFileAndUiImagesUseTheFirstBytesOfAFourGigabyteFile)
{
    dir("ASSTS/ZVDB");
    zv_options_defaults();
    zv_options_get()->match_minutes = 7;
    ASSERT_TRUE(zv_options_save());
    ASSERT_EQ(truncate((root + "/ASSTS/ZVDB/ZV_OPTS.CFG").c_str(), 4LL << 30), 0);
    put_raw("ASSTS/ZVDB/ZV_TITLE.RAW", 320 * 240, 9);
    ASSERT_EQ(truncate((root + "/ASSTS/ZVDB/ZV_TITLE.RAW").c_str(), 4LL << 30), 0);
    zv_options_defaults();
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_options_load(), 1);
    zv_sprite s;
    EXPECT_EQ(zv_sprite_load_raw(&s, "ZV_TITLE.RAW", 320, 240), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zv_options_get()->match_minutes, 7);
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_EQ(s.pixels[0], 9);
    EXPECT_EQ(s.pixels[320 * 240 - 1], (uint8_t)((9 + 320 * 240 - 1) % 251));
    free(s.pixels);
}

} // namespace
