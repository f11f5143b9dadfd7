// The headless host's files: the frame as PNG and PPM, the captured audio as WAV.
#include "platform/dos/dpmi.h"
#include "platform/host/host.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Reads a big-endian 32-bit value, the byte order of PNG lengths, dimensions and CRCs.
static uint32_t be32(const uint8_t* p)
{
    return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3];
}

// Bitwise CRC-32 with the reflected polynomial 0xEDB88320, starting from all ones and inverted at
// the end, as PNG uses. 0u - (crc & 1) is all ones when the low bit is set and zero otherwise.
static uint32_t crc32_of(const uint8_t* p, size_t n)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; i++) {
        crc ^= p[i];
        for (int k = 0; k < 8; k++)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

static void draw_test_picture()
{
    // Sets mode 13h through INT 10h, programs DAC entry 1 as the 6-bit RGB 63,0,21, and paints the
    // first and last pixels of the 320x200 screen with colour 1.
    pc_reset();
    dpmi_regs r = {};
    r.ax = 0x0013;
    dpmi_int(0x10, &r);
    outp(0x3C8, 1);
    outp(0x3C9, 63);
    outp(0x3C9, 0);
    outp(0x3C9, 21);
    pcvga_write8(0, 1);
    pcvga_write8(199 * 320 + 319, 1);
}

// Draws the test picture, writes it under name in the temporary folder and reads it back.
static void write_test_frame(const char* name, std::vector<uint8_t>* out)
{
    draw_test_picture();
    std::string path = testing::TempDir() + name;
    ASSERT_TRUE(headless_write_frame(path.c_str()));
    *out = test_file_bytes(path.c_str());
    remove(path.c_str());
}

TEST(Headless, PngHoldsTheDecodedPictureWithValidChunks)
{
    std::vector<uint8_t> png;
    ASSERT_NO_FATAL_FAILURE(write_test_frame("zv_frame.png", &png));
    ASSERT_GT(png.size(), 8u);
    const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_EQ(memcmp(png.data(), signature, 8), 0);

    // Walk the chunks, checking every CRC and gathering the image data.
    std::vector<uint8_t> zdata;
    uint32_t width = 0, height = 0;
    size_t at = 8;
    std::string order;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC; the CRC covers the
    // type and the data.
    while (at + 12 <= png.size()) {
        uint32_t len = be32(&png[at]);
        ASSERT_LE(at + 12 + len, png.size());
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        EXPECT_EQ(be32(&png[at + 8 + len]), crc32_of(&png[at + 4], len + 4)) << type;
        if (type == "IHDR") {
            // Width and height are the first two fields of the IHDR data.
            width = be32(&png[at + 8]);
            height = be32(&png[at + 12]);
            EXPECT_EQ(png[at + 16], 8);     // bit depth
            EXPECT_EQ(png[at + 17], 2);     // RGB
        } else if (type == "IDAT") {
            zdata.insert(zdata.end(), png.begin() + at + 8, png.begin() + at + 8 + len);
        }
        order += type + " ";
        at += 12 + len;
    }
    EXPECT_EQ(order, "IHDR IDAT IEND ");
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 200u);

    // Inflate the stored blocks and compare with the decoder's picture.
    ASSERT_GE(zdata.size(), 6u);
    // A zlib header is valid only when CMF*256 + FLG is a multiple of 31.
    EXPECT_EQ((zdata[0] * 256 + zdata[1]) % 31, 0);
    std::vector<uint8_t> raw;
    size_t z = 2;
    for (;;) {
        ASSERT_LE(z + 5, zdata.size());
        // Each stored block is read as one header byte (bit 0 final, bits 1-2 type), then LEN and
        // its complement NLEN, both little-endian.
        int final_block = zdata[z] & 1;
        EXPECT_EQ(zdata[z] & 6, 0);          // stored
        uint16_t len = (uint16_t)(zdata[z + 1] | (zdata[z + 2] << 8));
        uint16_t nlen = (uint16_t)(zdata[z + 3] | (zdata[z + 4] << 8));
        ASSERT_EQ((uint16_t)~len, nlen);
        ASSERT_LE(z + 5 + len, zdata.size());
        raw.insert(raw.end(), zdata.begin() + z + 5, zdata.begin() + z + 5 + len);
        z += 5 + len;
        if (final_block)
            break;
    }
    // Adler-32 of the inflated bytes, stored big-endian as the last 4 bytes of the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    ASSERT_EQ(z + 4, zdata.size());
    EXPECT_EQ(be32(&zdata[z]), (b << 16) | a);
    // Each row is one filter byte plus 320*3 RGB bytes, 961 in all.
    ASSERT_EQ(raw.size(), 200u * (1 + 320 * 3));
    // The buffer holds up to 240 rows; only the first 200 are compared, at 960 bytes a row.
    static uint8_t rgb[320 * 240 * 3];
    ASSERT_TRUE(pcvga_decode_rgb(rgb, nullptr, nullptr));
    for (int y = 0; y < 200; y++) {
        // Filter type 0 (none), so the row bytes are the pixels unchanged.
        EXPECT_EQ(raw[y * 961], 0);
        ASSERT_EQ(memcmp(&raw[y * 961 + 1], &rgb[y * 960], 960), 0) << y;
    }
    // The 6-bit DAC values are scaled to 8 bits: 63 gives 255 and 21 gives 85.
    EXPECT_EQ(raw[1], 255);
    EXPECT_EQ(raw[3], 85);
}

TEST(Headless, OtherNamesGetAPpm)
{
    std::vector<uint8_t> ppm;
    ASSERT_NO_FATAL_FAILURE(write_test_frame("zv_frame.ppm", &ppm));
    const char header[] = "P6\n320 200\n255\n";
    ASSERT_EQ(ppm.size(), strlen(header) + 320u * 200 * 3);
    EXPECT_EQ(memcmp(ppm.data(), header, strlen(header)), 0);
    // The first byte after the header is pixel 0's red, 63 scaled to 255.
    EXPECT_EQ(ppm[strlen(header)], 255);
}

TEST(Headless, NoFrameInTextMode)
{
    pc_reset();
    std::string path = testing::TempDir() + "zv_text.png";
    EXPECT_FALSE(headless_write_frame(path.c_str()));
}

TEST(Headless, CapturedAudioBecomesAWav)
{
    pc_reset();
    host_set(nullptr);
    ASSERT_TRUE(host_get()->audio_open(22050, 8, 2));
    headless_capture_audio(1);
    uint8_t block[1001];
    for (int i = 0; i < 1001; i++)
        block[i] = (uint8_t)i;
    ASSERT_EQ(host_audio_push(block, sizeof block), sizeof block);
    // The poll moves the queued audio into the capture, emptying the host FIFO.
    pc_input_poll();
    EXPECT_EQ(host_audio_queued(), 0u);
    EXPECT_EQ(headless_captured_audio_bytes(), 1001u);
    std::string path = testing::TempDir() + "zv_audio.wav";
    ASSERT_TRUE(headless_write_audio_wav(path.c_str(), 22050));
    headless_capture_audio(0);
    std::vector<uint8_t> wav = test_file_bytes(path.c_str());
    remove(path.c_str());
    // At 8-bit stereo a frame is 2 bytes, so 1001 bytes make 500 frames (1000 bytes) and the odd
    // byte is dropped, behind a 44-byte header.
    ASSERT_EQ(wav.size(), 44u + 1000);      // whole stereo frames only
    EXPECT_EQ(memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    // Standard WAV header offsets: 22 channels, 24 sample rate, 34 bits per sample, 40 data
    // length.
    EXPECT_EQ(wav[22], 2);                  // channels
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
    EXPECT_EQ(wav[34], 8);                  // bits
    EXPECT_EQ(memcmp(wav.data() + 36, "data", 4), 0);
    EXPECT_EQ(wav[40] | (wav[41] << 8), 1000);
    EXPECT_EQ(wav[44 + 999], block[999]);
}

TEST(Headless, AudioFifoWrapsAndRefusesOverflow)
{
    // After pushing 1000 bytes and popping 600, 400 stay queued.
    host_audio_reset();
    static uint8_t in[HOST_AUDIO_FIFO_SIZE + 1000];
    static uint8_t out[HOST_AUDIO_FIFO_SIZE];
    for (size_t i = 0; i < sizeof in; i++)
        in[i] = (uint8_t)(i * 7);
    ASSERT_EQ(host_audio_push(in, 1000), 1000u);
    ASSERT_EQ(host_audio_pop(out, 600), 600u);
    // Only the free room is taken, across the wrap.
    EXPECT_EQ(host_audio_push(in + 1000, HOST_AUDIO_FIFO_SIZE), HOST_AUDIO_FIFO_SIZE - 400);
    EXPECT_EQ(host_audio_queued(), HOST_AUDIO_FIFO_SIZE);
    ASSERT_EQ(host_audio_pop(out, HOST_AUDIO_FIFO_SIZE), HOST_AUDIO_FIFO_SIZE);
    // The accepted bytes continue straight on from the first push, so the whole FIFO equals in
    // starting at index 600.
    EXPECT_EQ(memcmp(out, in + 600, HOST_AUDIO_FIFO_SIZE), 0);
    EXPECT_EQ(host_audio_pop(out, 10), 0u);
}
