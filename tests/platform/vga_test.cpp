// Virtual VGA: plane writes, chain-4, CRTC protection, DAC ports, input status, decoding.
#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

#include <gtest/gtest.h>
#include <cstring>

static void set_mode13()
{
    dpmi_regs r = {};
    r.ax = 0x0013;
    dpmi_int(0x10, &r);
}

// The unchained set-up the engine performs after BIOS mode 0x13.
static void unchain()
{
    set_mode13();
    outpw(0x3C4, 0x0100);
    outpw(0x3C4, 0x0604);
    outpw(0x3C4, 0x0300);
    outp(0x3D4, 0x11);
    outp(0x3D5, inp(0x3D5) & 0x7F);
    outpw(0x3D4, 0x2813);
}

static void set_start(uint16_t address)
{
    outp(0x3D4, 0x0C);
    outp(0x3D5, (uint8_t)(address >> 8));
    outp(0x3D4, 0x0D);
    outp(0x3D5, (uint8_t)address);
}

TEST(PcVga, ModeXPlaneWritesFollowMapMaskAndDecodeAtEitherPage)
{
    pc_reset();
    unchain();
    ASSERT_FALSE(pcvga_is_chain4());
    // Page 0 gets colour 10 + plane, page 1 colour 20 + plane, one plane at a time.
    for (int plane = 0; plane < 4; plane++) {
        outpw(0x3C4, (uint16_t)(((1 << plane) << 8) | 0x02));
        pcvga_fill(0, (uint8_t)(10 + plane), 19200);
        pcvga_fill(0x4B00, (uint8_t)(20 + plane), 19200);
    }
    // One pixel apart: x = 5 is plane 1 at byte 1 of row 2 on page 1.
    outpw(0x3C4, 0x0202);
    pcvga_write8(0x4B00 + 2 * 80 + 1, 99);
    EXPECT_EQ(pcvga_plane(1)[0x4B00 + 161], 99);
    EXPECT_EQ(pcvga_plane(0)[0x4B00 + 161], 20);

    static uint8_t pic[320 * 240];
    int w = 0, h = 0;
    ASSERT_TRUE(pcvga_decode(pic, &w, &h));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    for (int x = 0; x < 8; x++)
        EXPECT_EQ(pic[239 * 320 + x], 10 + x % 4) << x;

    uint32_t flips = pcvga_flip_count();
    set_start(0x4B00);
    EXPECT_EQ(pcvga_start_address(), 0x4B00u);
    EXPECT_EQ(pcvga_flip_count(), flips + 1);
    ASSERT_TRUE(pcvga_decode(pic, &w, &h));
    EXPECT_EQ(pic[0], 20);
    EXPECT_EQ(pic[2 * 320 + 5], 99);
    EXPECT_EQ(pic[2 * 320 + 6], 22);
    EXPECT_EQ(pic[239 * 320 + 319], 23);
}

TEST(PcVga, AllPlanesMaskWritesEveryPlane)
{
    pc_reset();
    unchain();
    outpw(0x3C4, 0x0F02);
    const uint8_t row[3] = {7, 8, 9};
    pcvga_write(100, row, 3);
    for (int plane = 0; plane < 4; plane++)
        EXPECT_EQ(pcvga_plane(plane)[101], 8);
    outpw(0x3C4, 0x0002);
    pcvga_write8(100, 1);
    EXPECT_EQ(pcvga_plane(0)[100], 7);
}

TEST(PcVga, Mode13hIsChainedAndLinear)
{
    pc_reset();
    set_mode13();
    ASSERT_TRUE(pcvga_is_chain4());
    static uint8_t line[320];
    for (int x = 0; x < 320; x++)
        line[x] = (uint8_t)x;
    pcvga_write(199 * 320, line, 320);
    pcvga_write8(7, 200);
    // Chain-4: offset o lands in plane o & 3 at o / 4.
    EXPECT_EQ(pcvga_plane(3)[1], 200);
    EXPECT_EQ(pcvga_read8(7), 200);
    static uint8_t pic[320 * 240];
    int w = 0, h = 0;
    ASSERT_TRUE(pcvga_decode(pic, &w, &h));
    EXPECT_EQ(h, 200);
    EXPECT_EQ(pic[7], 200);
    EXPECT_EQ(memcmp(&pic[199 * 320], line, 320), 0);
}

TEST(PcVga, TextModeHasNoPicture)
{
    pc_reset();
    uint8_t pic[320 * 240];
    int w = 0, h = 0;
    EXPECT_FALSE(pcvga_decode(pic, &w, &h));
    set_mode13();
    dpmi_regs r = {};
    r.ax = 0x0003;
    dpmi_int(0x10, &r);
    EXPECT_EQ(pcvga_bios_mode(), 3);
    EXPECT_FALSE(pcvga_decode(pic, &w, &h));
}

TEST(PcVga, CrtcProtectBitGuardsTimingRegisters)
{
    pc_reset();
    set_mode13();
    ASSERT_TRUE(pcvga_crtc(0x11) & 0x80);
    uint8_t before = pcvga_crtc(0x06);
    outpw(0x3D4, 0x0D06);
    EXPECT_EQ(pcvga_crtc(0x06), before);
    outpw(0x3D4, 0xEA10);                   // above 7: never protected
    EXPECT_EQ(pcvga_crtc(0x10), 0xEA);
    outp(0x3D4, 0x11);
    outp(0x3D5, inp(0x3D5) & 0x7F);
    outpw(0x3D4, 0x0D06);
    EXPECT_EQ(pcvga_crtc(0x06), 0x0D);
    outpw(0x3D4, 0xAC11);                   // the engine's value sets protection again
    outpw(0x3D4, 0x3E07);
    EXPECT_NE(pcvga_crtc(0x07), 0x3E);
}

TEST(PcVga, DacIndexAdvancesEveryThirdByte)
{
    pc_reset();
    outp(0x3C8, 254);
    const uint8_t data[9] = {1, 2, 3, 4, 5, 6, 0x7F, 8, 9};
    for (uint8_t v : data)
        outp(0x3C9, v);
    const uint8_t* dac = pcvga_dac();
    EXPECT_EQ(dac[254 * 3 + 2], 3);
    EXPECT_EQ(dac[255 * 3 + 0], 4);
    EXPECT_EQ(dac[0], 0x3F);                // wrapped to entry 0, six bits kept
    EXPECT_EQ(dac[2], 9);
    outp(0x3C7, 255);
    EXPECT_EQ(inp(0x3C9), 4);
    EXPECT_EQ(inp(0x3C9), 5);
    EXPECT_EQ(inp(0x3C9), 6);
    EXPECT_EQ(inp(0x3C9), 0x3F);
}

TEST(PcVga, DecodedColoursScaleSixBitsToEight)
{
    pc_reset();
    set_mode13();
    outp(0x3C8, 5);
    outp(0x3C9, 63);
    outp(0x3C9, 32);
    outp(0x3C9, 0);
    pcvga_write8(0, 5);
    static uint8_t rgb[320 * 240 * 3];
    ASSERT_TRUE(pcvga_decode_rgb(rgb, nullptr, nullptr));
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], 32 * 255 / 63);
    EXPECT_EQ(rgb[2], 0);
}

TEST(PcVga, InputStatusRetraceBitToggles)
{
    pc_reset();
    // The engine's wait: while bit 3 is set keep reading, then read until it is set.
    int reads = 0;
    while ((inp(0x3DA) & 8) && reads < 10)
        reads++;
    while (!(inp(0x3DA) & 8) && reads < 10)
        reads++;
    EXPECT_LT(reads, 10);
    uint8_t a = inp(0x3DA), b = inp(0x3DA);
    EXPECT_NE(a & 8, b & 8);
}

TEST(PcVga, WindowAccessOutsideSixtyFourKilobytesIsIgnored)
{
    pc_reset();
    unchain();
    outpw(0x3C4, 0x0F02);
    pcvga_fill(0xFFFE, 3, 100);
    EXPECT_EQ(pcvga_plane(0)[0xFFFF], 3);
    EXPECT_EQ(pcvga_plane(0)[0], 0);
    pcvga_write8(0x10000, 4);
    EXPECT_EQ(pcvga_read8(0x10000), 0xFF);
}
