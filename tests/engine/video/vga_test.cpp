// The video layer on the virtual VGA: mode registers, page flips, Mode 13h, buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/video/raster.h"
#include "engine/video/vga.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

namespace {

// Runs first in its program: nothing has set a mode yet.
TEST(VgaBeforeAnyMode, HasNoBackBufferAndTheModeXHeight)
{
    // Before any mode is set there is no back buffer, and the height reports the mode X 240 rows.
    EXPECT_EQ(vga_back_buffer(), nullptr);
    EXPECT_EQ(vga_height(), 240);
    EXPECT_EQ(vga_width(), 320);
    EXPECT_EQ(vga_is_mode13h(), 0);
    // With no back buffer, clear and flip must be no-ops rather than faults.
    vga_clear(7, 10);                 // no buffer: nothing happens
    vga_flip(nullptr);
    // The raster tables are built only by a mode set, as ModeXProgramsTheUnchainedTimings shows.
    EXPECT_EQ(raster_tables_built(), 0);
}

// The virtual PC and DPMI are reset before each test and video is shut down after it, so buffers
// and mode never carry over between tests.
struct Vga : ::testing::Test {
    void SetUp() override
    {
        pc_reset();
        dpmi_reset();
    }
    void TearDown() override { vga_shutdown(); }

    // This decodes what the virtual VGA is displaying into a 320×240 frame. On failure it returns
    // an empty vector, so every comparison against it fails.
    static std::vector<uint8_t> shown(int* w, int* h)
    {
        std::vector<uint8_t> pic(320 * 240);
        if (!pcvga_decode(pic.data(), w, h))
            pic.clear();
        return pic;
    }
};

TEST_F(Vga, ModeXProgramsTheUnchainedTimings)
{
    vga_init_modex();
    struct {
        int index, value;
    } crtc[] = {{0x06, 0x0D}, {0x07, 0x3E}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x14, 0x00},
                {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}, {0x13, 0x28}, {0x0C, 0x00}, {0x0D, 0x00}};
    for (auto& c : crtc)
        EXPECT_EQ(pcvga_crtc(c.index), c.value) << "CRTC " << std::hex << c.index;
    EXPECT_EQ(pcvga_seq(4), 0x06);
    EXPECT_EQ(pcvga_seq(2), 0x0F);
    EXPECT_EQ(pcvga_misc(), 0xE3);
    // Chain-4 is off, so each of the four planes is addressed separately (unchained).
    EXPECT_EQ(pcvga_is_chain4(), 0);
    EXPECT_EQ(vga_height(), 240);
    ASSERT_NE(vga_back_buffer(), nullptr);
    EXPECT_EQ(raster_tables_built(), 1);
    // The reciprocal table holds 2^27 / n: 134217728 / 2048 = 65536.
    EXPECT_EQ(raster_recip_table()[2048], 65536u);
}

TEST_F(Vga, TwoModeXFlipsShowPageOneThenPageZero)
{
    vga_init_modex();
    uint8_t* bb = vga_back_buffer();
    for (int i = 0; i < VGA_BUFFER_SIZE; i++)
        bb[i] = (uint8_t)(i * 7 + i / 320);
    std::vector<uint8_t> first(bb, bb + VGA_BUFFER_SIZE);
    vga_flip(bb);
    // A page is 320 × 240 / 4 = 19200 = 0x4B00 bytes per plane. The first flip therefore writes
    // page 1 and shows it.
    EXPECT_EQ(pcvga_start_address(), 0x4B00u);
    int w = 0, h = 0;
    std::vector<uint8_t> pic = shown(&w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);
    EXPECT_EQ(pic, first);
    // Page 1 of each plane holds every fourth pixel of the buffer.
    for (int p = 0; p < 4; p++)
        EXPECT_EQ(pcvga_plane(p)[VGA_PAGE_SIZE + 5], first[4 * 5 + p]) << "plane " << p;

    for (int i = 0; i < VGA_BUFFER_SIZE; i++)
        bb[i] = (uint8_t)(255 - i % 251);
    vga_flip(bb);
    // The second flip alternates back to page 0.
    EXPECT_EQ(pcvga_start_address(), 0u);
    pic = shown(&w, &h);
    EXPECT_EQ(pic, std::vector<uint8_t>(bb, bb + VGA_BUFFER_SIZE));
    // The page shown before is left as it was.
    EXPECT_EQ(pcvga_plane(2)[VGA_PAGE_SIZE + 5], first[22]);
}

TEST_F(Vga, Mode13hShowsOnlyTheFirstTwoHundredRows)
{
    vga_init_mode13h();
    EXPECT_EQ(vga_is_mode13h(), 1);
    EXPECT_EQ(vga_height(), 200);
    EXPECT_EQ(pcvga_bios_mode(), 0x13);
    uint8_t* bb = vga_back_buffer();
    for (int i = 0; i < VGA_BUFFER_SIZE; i++)
        bb[i] = (uint8_t)(i / 320);
    vga_flip(bb);
    int w = 0, h = 0;
    std::vector<uint8_t> pic = shown(&w, &h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 200);
    // The decoded frame lives in a 320×240 vector; only the 64000 bytes shown are compared,
    // because rows 200–239 of the back buffer are never displayed.
    pic.resize(320 * 200);
    EXPECT_EQ(pic, std::vector<uint8_t>(bb, bb + 320 * 200));
}

TEST_F(Vga, SecondModeSetReusesAndClearsTheBuffers)
{
    vga_init_modex();
    uint8_t* bb = vga_back_buffer();
    memset(bb, 9, VGA_BUFFER_SIZE);
    vga_depth_buffer()[100] = 77;
    vga_init_mode13h();
    // The second mode set keeps the same allocation but zeroes both the back buffer and the depth
    // buffer.
    EXPECT_EQ(vga_back_buffer(), bb);
    EXPECT_EQ(bb[VGA_BUFFER_SIZE - 1], 0);
    EXPECT_EQ(vga_depth_buffer()[100], 0);
}

TEST_F(Vga, ClearStaysInsideTheBackBuffer)
{
    vga_init_modex();
    uint8_t* bb = vga_back_buffer();
    // Clear fills the first count bytes: 3 bytes here, so bb[3] stays 0.
    vga_clear(5, 3);
    EXPECT_EQ(bb[2], 5);
    EXPECT_EQ(bb[3], 0);
    // An oversized count is clamped to the buffer size, and a negative count writes nothing.
    vga_clear(6, 1 << 30);
    EXPECT_EQ(bb[VGA_BUFFER_SIZE - 1], 6);
    vga_clear(7, -4);
    EXPECT_EQ(bb[0], 6);
}

TEST_F(Vga, ShutdownReturnsToTextModeAndIsHarmlessTwice)
{
    vga_init_modex();
    vga_shutdown();
    EXPECT_EQ(vga_back_buffer(), nullptr);
    EXPECT_EQ(vga_depth_buffer(), nullptr);
    EXPECT_EQ(pcvga_bios_mode(), 0x03);
    // Shutdown also turns near pointers off again.
    EXPECT_EQ(dpmi_nearptr_enabled(), 0);
    vga_shutdown();
    EXPECT_EQ(vga_back_buffer(), nullptr);
    vga_clear(1, 10);
    vga_flip(nullptr);
}

TEST_F(Vga, PlanarPixelsLandInTheirPlaneOnly)
{
    vga_init_modex();
    // x 6 falls in plane 6 % 4 = 2, at byte y × 80 + x / 4 = 161. Coordinates outside 320×240 are
    // dropped.
    vga_put_pixel_x(0, 6, 2, 200);        // plane 2, byte 2 x 80 + 1
    vga_put_pixel_x(0, 320, 0, 99);       // off screen: ignored
    vga_put_pixel_x(0, -1, 0, 99);
    vga_put_pixel_x(0, 0, 240, 99);
    EXPECT_EQ(pcvga_plane(2)[161], 200);
    for (int p : {0, 1, 3})
        EXPECT_EQ(pcvga_plane(p)[161], 0) << p;
    int nonzero = 0;
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < 65536; i++)
            nonzero += pcvga_plane(p)[i] != 0;
    // Exactly one byte across all four planes has changed.
    EXPECT_EQ(nonzero, 1);
    vga_select_plane(1);
    // This writes 50 down four rows of byte column 3 in the selected plane, at a stride of 80, and
    // leaves the fifth row alone.
    vga_fill_column_x(3, 4, 50);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(pcvga_plane(1)[3 + 80 * k], 50);
    EXPECT_EQ(pcvga_plane(1)[3 + 80 * 4], 0);
}

} // namespace
