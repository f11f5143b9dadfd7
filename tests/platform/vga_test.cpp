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

// The host's 32-bit decode gives the colours of the byte-wise decode in every layout: both
// modes, a page that wraps the 64 KB plane, a masked DAC, any channel order, padded rows.
TEST(PcVga, DecodeToTexturePixelsMatchesTheRgbDecode)
{
    struct Case {
        int unchained;
        uint16_t start;
        uint8_t pel_mask;
        int r_shift, g_shift, b_shift;
        uint32_t fill;
    } cases[] = {{1, 0x4B00, 0xFF, 16, 8, 0, 0xFF000000u},
                 {1, 0xF000, 0x7F, 0, 8, 16, 0},
                 {0, 0, 0xFF, 24, 16, 8, 0xFFu}};
    for (const Case& c : cases) {
        pc_reset();
        if (c.unchained)
            unchain();
        else
            set_mode13();
        uint32_t x = 12345;
        for (int plane = 0; plane < 4; plane++) {
            outpw(0x3C4, (uint16_t)(((1 << plane) << 8) | 0x02));
            for (uint32_t a = 0; a < 0x10000 && c.unchained; a++) {
                x = x * 1664525u + 1013904223u;
                pcvga_write8(a, (uint8_t)(x >> 24));
            }
        }
        for (uint32_t a = 0; a < 64000 && !c.unchained; a++) {
            x = x * 1664525u + 1013904223u;
            pcvga_write8(a, (uint8_t)(x >> 24));
        }
        outp(0x3C8, 0);
        for (int i = 0; i < 768; i++) {
            x = x * 1664525u + 1013904223u;
            outp(0x3C9, (uint8_t)(x >> 26));
        }
        outp(0x3C6, c.pel_mask);
        if (c.unchained)
            set_start(c.start);
        static uint8_t rgb[320 * 240 * 3];
        int w = 0, h = 0;
        ASSERT_TRUE(pcvga_decode_rgb(rgb, &w, &h));
        const int pitch = 1300;   // bytes: rows padded past their 1280
        static uint32_t pixels[pitch / 4 * 240 + 1];
        memset(pixels, 0xAB, sizeof pixels);
        int w2 = 0, h2 = 0;
        ASSERT_TRUE(pcvga_decode_xrgb(pixels, pitch, c.r_shift, c.g_shift, c.b_shift, c.fill, &w2, &h2));
        EXPECT_EQ(w2, w);
        EXPECT_EQ(h2, h);
        int wrong = 0;
        for (int y = 0; y < h; y++) {
            const uint32_t* row = (const uint32_t*)((const uint8_t*)pixels + y * pitch);
            for (int px = 0; px < w; px++) {
                const uint8_t* e = &rgb[(y * w + px) * 3];
                uint32_t want = ((uint32_t)e[0] << c.r_shift) | ((uint32_t)e[1] << c.g_shift) |
                                ((uint32_t)e[2] << c.b_shift) | c.fill;
                wrong += row[px] != want;
            }
            // The padding between rows is left alone.
            for (int px = w; px < pitch / 4; px++)
                wrong += row[px] != 0xABABABABu;
        }
        EXPECT_EQ(wrong, 0) << "case start " << c.start << " mask " << (int)c.pel_mask;
    }
}

// A host redraws only a changed picture: the same bytes shown from the other page are the
// same picture; a pixel, a DAC entry or the pixel mask makes a new one.
TEST(PcVga, PictureChangesAreNoticedWhereverThePageStarts)
{
    pc_reset();
    unchain();
    for (int plane = 0; plane < 4; plane++) {
        outpw(0x3C4, (uint16_t)(((1 << plane) << 8) | 0x02));
        pcvga_fill(0, (uint8_t)(10 + plane), 19200);
        pcvga_fill(0x4B00, (uint8_t)(10 + plane), 19200);
    }
    EXPECT_EQ(pcvga_picture_changed(), 1) << "the first look is always new";
    EXPECT_EQ(pcvga_picture_changed(), 0);
    set_start(0x4B00);
    EXPECT_EQ(pcvga_picture_changed(), 0) << "the same picture on the other page";
    outpw(0x3C4, 0x0802);
    pcvga_write8(0x4B00 + 239 * 80 + 79, 77);   // the last pixel of the shown page
    EXPECT_EQ(pcvga_picture_changed(), 1);
    EXPECT_EQ(pcvga_picture_changed(), 0);
    pcvga_write8(0x4B00 - 1, 77);               // just before the page: not shown
    EXPECT_EQ(pcvga_picture_changed(), 0);
    outp(0x3C8, 200);
    outp(0x3C9, 1);
    outp(0x3C9, 2);
    outp(0x3C9, 3);
    EXPECT_EQ(pcvga_picture_changed(), 1);
    outp(0x3C6, 0x0F);
    EXPECT_EQ(pcvga_picture_changed(), 1);
    EXPECT_EQ(pcvga_picture_changed(), 0);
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
