// UI images: loading from the game folder's assets or the ones above, short and long files, the
// shipped images at their sizes, clipped opaque and transparent blits, the player figure's
// kit remap and the turf tile's anchoring.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game/present/ui_images.h"
#include "platform/dos/dosfile.h"
#include "tests/support/shell_step.h"

namespace {

struct UiImages : ::testing::Test {
    std::string root;
    void SetUp() override
    {
        ASSERT_TRUE(test_make_scratch("zvui", &root));
        ASSERT_TRUE(test_shell("mkdir -p " + root + "/ASSTS/ZVDB " + root + "/game/ASSTS/ZVDB"));
        ASSERT_EQ(chdir((root + "/game").c_str()), 0);
        ASSERT_TRUE(dos_set_tree(root.c_str()));
    }
    void TearDown() override
    {
        zv_sprites_free_all();
        test_leave_scratch(root);
    }
    void write(const std::string& path, size_t size, uint8_t value)
    {
        std::vector<uint8_t> b(size, value);
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(b.data(), 1, size, f);
        fclose(f);
    }
};

// The game folder's ASSTS first; the one above only when the first cannot be opened (missing,
// or a named pipe, refused without waiting), not when it is there and too short. Only the
// first 96 x 42 bytes are read, whatever the file's length.
TEST_F(UiImages, FilesAreFoundInEitherAssetFolderAndMustBeLongEnough)
{
    const std::string here = "/game/ASSTS/ZVDB/ZV_LOGO.RAW", above = "/ASSTS/ZVDB/ZV_LOGO.RAW";
    const size_t logo = 96 * 42;
    // size 0: no file; said: standard error, where the eleven missing images add nothing.
    struct {
        const char* what;
        size_t here_size, above_size;
        int here_pipe;
        int pixel;   // the first pixel loaded, -1 for none
        const char* said;
    } cases[] = {
        {"game folder", logo, 0, 0, 1, ""},
        {"only one folder up", 0, logo, 0, 2, ""},
        {"both: the game folder's", logo, logo, 0, 1, ""},
        {"neither", 0, 0, 0, -1, ""},
        {"one byte short", logo - 1, 0, 0, -1,
         "ASSTS\\ZVDB\\ZV_LOGO.RAW: not used, too short for a 96 x 42 image\n"},
        {"short here, whole above: the short one counts", logo - 1, logo, 0, -1,
         "ASSTS\\ZVDB\\ZV_LOGO.RAW: not used, too short for a 96 x 42 image\n"},
        {"only one folder up and short", 0, logo - 1, 0, -1,
         "..\\ASSTS\\ZVDB\\ZV_LOGO.RAW: not used, too short for a 96 x 42 image\n"},
        {"50 bytes longer", logo + 50, 0, 0, 1, ""},
        {"twice as long and one byte", 2 * logo + 1, 0, 0, 1, ""},
        {"a hundred times as long", 100 * logo, 0, 0, 1, ""},
        {"a named pipe here, the file above", 0, logo, 1, 2,
         "ASSTS\\ZVDB\\ZV_LOGO.RAW: not used, it is a named pipe, not a file\n"},
    };
    for (auto& c : cases) {
        remove((root + here).c_str());
        remove((root + above).c_str());
        if (c.here_size)
            write(root + here, c.here_size, 1);
        if (c.above_size)
            write(root + above, c.above_size, 2);
        if (c.here_pipe) {
            ASSERT_EQ(mkfifo((root + here).c_str(), 0644), 0);
        }
        testing::internal::CaptureStderr();
        zv_sprites_load_all();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.what;
        const zv_sprite* s = zv_sprite_get(ZV_SPR_LOGO);
        ASSERT_EQ(s->pixels != nullptr, c.pixel >= 0) << c.what;
        if (s->pixels) {
            EXPECT_EQ(s->pixels[0], c.pixel) << c.what;
            EXPECT_EQ(s->pixels[logo - 1], c.pixel) << c.what;
        }
        EXPECT_EQ(s->width, c.pixel >= 0 ? 96 : 0) << c.what;
        EXPECT_EQ(s->height, c.pixel >= 0 ? 42 : 0) << c.what;
        EXPECT_EQ(zv_sprite_get(ZV_SPR_TITLE)->pixels, nullptr);
    }
    // A longer file gives its first bytes, not any later ones.
    std::vector<uint8_t> bytes(3 * logo);
    for (size_t i = 0; i < bytes.size(); i++)
        bytes[i] = (uint8_t)(i * 7 / 5);
    remove((root + here).c_str());
    FILE* f = fopen((root + here).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    zv_sprites_load_all();
    const zv_sprite* s = zv_sprite_get(ZV_SPR_LOGO);
    ASSERT_NE(s->pixels, nullptr);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + (long)logo, s->pixels));
    zv_sprite none;
    EXPECT_EQ(zv_sprite_load_raw(&none, std::string(130, 'A').c_str(), 8, 8), 0);
}

TEST_F(UiImages, TheShippedImagesAllLoadAtTheirSizes)
{
    ASSERT_EQ(chdir(ZV_SOURCE_DIR), 0) << ZV_SOURCE_DIR;
    ASSERT_TRUE(dos_set_tree(ZV_SOURCE_DIR "/.."));
    zv_sprites_load_all();
    for (int i = 0; i < ZV_SPRITE_COUNT; i++) {
        const zv_sprite* s = zv_sprite_get(i);
        EXPECT_NE(s->pixels, nullptr) << zv_sprite_files[i].file;
        EXPECT_EQ(s->width, zv_sprite_files[i].width);
        EXPECT_EQ(s->height, zv_sprite_files[i].height);
    }
    EXPECT_EQ(zv_sprite_get(12), nullptr);
}

TEST_F(UiImages, BlitsAreClippedAndTransparentPixelsKeepTheFrame)
{
    std::vector<uint8_t> logo(96 * 42);
    for (int y = 0; y < 42; y++)
        for (int x = 0; x < 96; x++)
            logo[y * 96 + x] = (uint8_t)((x + y) % 3 == 0 ? 0 : 1 + (x % 200));
    zv_sprite s = {logo.data(), 96, 42};
    std::vector<uint8_t> px(320 * 240, 250);
    zv_sprite_blit(px.data(), 300, -10, &s, 0);
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++) {
            int inside = x >= 300 && y < 32;
            int want = inside ? logo[(y + 10) * 96 + x - 300] : 250;
            ASSERT_EQ(px[y * 320 + x], want) << x << "," << y;
        }
    std::fill(px.begin(), px.end(), 250);
    zv_sprite_blit(px.data(), 10, 20, &s, 1);
    for (int y = 0; y < 42; y++)
        for (int x = 0; x < 96; x++) {
            uint8_t v = logo[y * 96 + x];
            ASSERT_EQ(px[(20 + y) * 320 + 10 + x], v ? v : 250);
        }
    zv_sprite_blit(px.data(), -96, 0, &s, 0);
    zv_sprite_blit(px.data(), 0, 240, &s, 0);
    zv_sprite empty = {};
    zv_sprite_blit(px.data(), 0, 0, &empty, 0);
}

TEST_F(UiImages, PlayerFigureRemapsKitShadesAroundTheKitColour)
{
    std::vector<uint8_t> sheet(168 * 20, 0);
    for (int c = 0; c < 7; c++) {
        sheet[5 * 168 + c * 24 + 2] = 143;   // the kit colour itself
        sheet[5 * 168 + c * 24 + 3] = 133;   // ten shades darker
        sheet[5 * 168 + c * 24 + 4] = 200;   // not a kit shade
    }
    FILE* f = fopen((root + "/game/ASSTS/ZVDB/ZV_PLYR.RAW").c_str(), "wb");
    fwrite(sheet.data(), 1, sheet.size(), f);
    fclose(f);
    zv_sprites_load_all();
    struct { int kit; int at143, at133; } cases[] = {
        {70, 70, 67},     // blues: the kit colour, then three above the ramp's floor
        {40, 40, 32 + 3}, // greens: darker shades stop at entry 3 of the ramp
        {230, 225 + 7, 225 + 2},
        {250, 251, 241},
    };
    for (auto& c : cases) {
        std::vector<uint8_t> px(320 * 240, 0);
        zv_sprite_draw_player(px.data(), 100, 100, 9, 0, c.kit);   // frame above 6 draws cell 6
        EXPECT_EQ(px[87 * 320 + 90], c.at143) << c.kit;
        EXPECT_EQ(px[87 * 320 + 91], c.at133) << c.kit;
        EXPECT_EQ(px[87 * 320 + 92], 200);
        std::fill(px.begin(), px.end(), 0);
        zv_sprite_draw_player(px.data(), 100, 100, 0, 1, c.kit);   // mirrored: read right to left
        EXPECT_EQ(px[87 * 320 + 88 + 21], c.at143);
    }
}

TEST_F(UiImages, TurfTileIsAnchoredAtThePitchCorner)
{
    std::vector<uint8_t> tile(64 * 68);
    for (int i = 0; i < 64 * 68; i++)
        tile[i] = (uint8_t)(i % 251);
    FILE* f = fopen((root + "/game/ASSTS/ZVDB/ZV_TURF.RAW").c_str(), "wb");
    fwrite(tile.data(), 1, tile.size(), f);
    fclose(f);
    zv_sprites_load_all();
    std::vector<uint8_t> px(320 * 240, 0);
    zv_sprite_fill_turf(px.data(), -10, -10, 400, 400, 0, 0);
    EXPECT_EQ(px[92 * 320 + 84], tile[0]);
    EXPECT_EQ(px[0], tile[((0 - 92) % 68 + 68) % 68 * 64 + ((0 - 84) % 64 + 64) % 64]);
    std::fill(px.begin(), px.end(), 0);
    zv_sprite_fill_turf(px.data(), 0, 0, 319, 239, 100, -30);
    EXPECT_EQ(px[122 * 320 + 0], tile[16]);   // x + 100 - 84 = 16, y - 30 - 92 = 0
}

} // namespace
