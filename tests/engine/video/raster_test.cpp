// Raster tables and the headerless RAW image loader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/assets/assets.h"
#include "engine/core/console.h"
#include "engine/video/raster.h"
#include "palette_scratch.h"

namespace {

TEST(Raster, DitherTablesRepeatTheBayerMatrixAcrossTheRow)
{
    raster_tables_init();
    EXPECT_EQ(raster_tables_built(), 1);
    const uint8_t D[4][4] = {{0, 32, 8, 40}, {48, 16, 56, 24}, {12, 44, 4, 36}, {60, 28, 52, 20}};
    for (int r = 0; r < 4; r++)
        for (int c : {0, 1, 2, 3, 4, 1001, 2047}) {
            EXPECT_EQ(raster_dither_bytes()[r][c], D[r][c % 4]);
            EXPECT_EQ(raster_dither_offsets()[r][c], (63 - D[r][c % 4]) * 1024);
        }
    EXPECT_EQ(raster_dither_offsets()[0][0], 0xFC00);
    EXPECT_EQ(raster_recip_table()[0], 0x7FFFFFFFu);
    EXPECT_EQ(raster_recip_table()[1], 134217728u);
    EXPECT_EQ(raster_recip_table()[3], 44739242u);
}

// A 64x64 request against files of several sizes.
TEST(RawImage, FileSizeDecidesHowTheImageIsRead)
{
    palette_scratch scratch;
    std::string exact(4096, 0), wide(8192, 0);
    for (int i = 0; i < 4096; i++)
        exact[i] = (char)(i * 3);
    for (int i = 0; i < 8192; i++)
        wide[i] = (char)(i & 1 ? 0xEE : i / 2);
    scratch.put("EXACT.RAW", exact);
    scratch.put("WIDE.RAW", wide);
    scratch.put("ODD.RAW", std::string(4097, 'x'));
    scratch.put("EMPTY.RAW", "");

    uint8_t img[4096];
    ASSERT_EQ(img_read_file("EXACT.RAW", img, 64, 64), 1);
    EXPECT_EQ(memcmp(img, exact.data(), 4096), 0);
    ASSERT_EQ(img_read_file("WIDE.RAW", img, 64, 64), 1);
    for (int i = 0; i < 4096; i++)
        ASSERT_EQ(img[i], (uint8_t)(i & 0xFF)) << i;   // the first byte of each pair
    memset(img, 0x55, sizeof img);
    EXPECT_EQ(img_read_file("ODD.RAW", img, 64, 64), 0);
    EXPECT_EQ(img_read_file("EMPTY.RAW", img, 64, 64), 0);
    EXPECT_EQ(img_read_file("EXACT.RAW", img, 0, 64), 0);
    EXPECT_EQ(img_read_file("EXACT.RAW", img, -64, -64), 0);   // the product matches, the sizes do not
    EXPECT_EQ(img_read_file("EXACT.RAW", img, 65536, 65536 + 1), 0);
    EXPECT_EQ(img[0], 0x55);                                  // untouched by every failure
    EXPECT_EQ(img_read_file("MISSING.RAW", img, 64, 64), 0);
    EXPECT_EQ(strcmp(console_get()->lines[(console_get()->write_index + 23) % 24],
                     "Image file: MISSING.RAW not found...\n"),
              0);
}

// Only a file that cannot be opened is logged as not found; one of any other size, however
// large, fails without a log line and is named on standard error instead, and so does one
// whose reads fail (/proc/self/mem fails every read with EIO): no image of no length.
TEST(RawImage, OnlyAFileThatCannotBeOpenedIsLoggedAsNotFound)
{
    palette_scratch scratch;
    scratch.put("ODD.RAW", std::string(4097, 'x'));
    scratch.put("BIG.RAW", std::string(8193, 'x'));
    std::filesystem::create_directory(scratch.dir + "/DIR.RAW");
    std::filesystem::create_symlink("/proc/self/mem", scratch.dir + "/MEM.RAW");
    struct Case {
        const char* file;
        const char* logged;   // the log line, or null for none
        const char* said;     // what standard error holds
    };
    const Case cases[] = {
        {"MISSING.RAW", "Image file: MISSING.RAW not found...\n", ""},
        {"DIR.RAW", "Image file: DIR.RAW not found...\n", "DIR.RAW: not used, it is a folder, not a file\n"},
        {"ODD.RAW", nullptr, "ODD.RAW: not used, it is 4097 bytes, not 64 x 64 or twice that\n"},
        {"BIG.RAW", nullptr,
         "BIG.RAW: not used, it is 8193 bytes, larger than any valid file of its kind (8192)\n"},
        {"MEM.RAW", nullptr, "MEM.RAW: not read, Input/output error\n"},
    };
    uint8_t img[4096];
    for (const Case& c : cases) {
        console_reset("test");
        testing::internal::CaptureStderr();
        EXPECT_EQ(img_read_file(c.file, img, 64, 64), 0) << c.file;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.file;
        const console_ring* log = console_get();
        if (c.logged) {
            ASSERT_EQ(log->line_count, 2) << c.file;
            EXPECT_STREQ(log->lines[1], c.logged) << c.file;
        } else {
            EXPECT_EQ(log->line_count, 1) << c.file << ": " << log->lines[1];
        }
    }
}

TEST(RawImage, LoadFillsTheTextureOrLeavesItWithoutPixels)
{
    palette_scratch scratch;
    scratch.put("T.RAW", std::string(32 * 16, 'a'));
    tex_slot t{};
    ASSERT_EQ(raw_image_load(&t, "T.RAW", 32, 16), 1);
    EXPECT_EQ(t.width, 32);
    EXPECT_EQ(t.height, 16);
    EXPECT_STREQ(t.name, "sprtest");
    ASSERT_NE(t.pixels, nullptr);
    EXPECT_EQ(t.pixels[511], 'a');
    free(t.pixels);

    tex_slot u{};
    EXPECT_EQ(raw_image_load(&u, "NONE.RAW", 32, 16), 0);
    EXPECT_EQ(u.pixels, nullptr);
    EXPECT_EQ(raw_image_load(&u, "T.RAW", 20, 20), 0);   // size matches neither 400 nor 800
    EXPECT_EQ(u.pixels, nullptr);
    EXPECT_EQ(raw_image_load(nullptr, "T.RAW", 32, 16), 0);
}

// Memory that cannot be had is never silent: the log says so where the file's bytes are
// read, and standard error names the file, for those bytes and for a texture's pixels alike.
// In a child whose address space leaves room for the 24 MB file once, not twice.
TEST(RawImage, MemoryThatCannotBeHadIsNamedWithTheFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer stops the program on memory it cannot have";
#endif
    palette_scratch scratch;
    scratch.put("BIG.RAW", std::string(24 << 20, 'x'));
    const std::string said_path = scratch.dir + "/said.txt";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        long long kilobytes = -1;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                kilobytes = atoll(line.c_str() + 7);
        struct rlimit room = {(rlim_t)(kilobytes + 40 * 1024) * 1024, (rlim_t)(kilobytes + 40 * 1024) * 1024};
        if (kilobytes < 0 || !freopen(said_path.c_str(), "w", stderr) || setrlimit(RLIMIT_AS, &room) != 0)
            _exit(10);
        console_reset("test");
        long size = 0;
        uint8_t* bytes = img_read_bytes("BIG.RAW", 24 << 20, &size);
        if (bytes || size != -1)
            _exit(1);
        const console_ring* log = console_get();
        if (log->line_count != 2 || strcmp(log->lines[1], "Image memory couldn't be allocated...") != 0)
            _exit(2);
        tex_slot t{};
        if (raw_image_load(&t, "BIG.RAW", 16384, 16384) || t.pixels)
            _exit(3);
        _exit(fflush(stderr) == 0 ? 0 : 11);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: read, 2: not logged, 3: pixels had, 10 and 11: no set-up";
    std::ifstream in(said_path);
    std::stringstream said;
    said << in.rdbuf();
    EXPECT_EQ(said.str(), "BIG.RAW: not read, out of memory\n"
                          "BIG.RAW: not read, out of memory for 16384 x 16384 pixels\n");
}

} // namespace
