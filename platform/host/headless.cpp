// headless.cpp -- the host without a window: scripted keys and sticks by frame number,
// audio drained from the FIFO and optionally kept for a WAV file, and the displayed picture
// written as PNG or PPM on request.
#include "platform/host/host.h"
#include "platform/pc/gameport.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pc.h"
#include "platform/pc/vga.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Enough for ten minutes of 22050 Hz stereo; a longer capture keeps its first part.
static const uint32_t HEADLESS_AUDIO_MAX = 22050u * 2u * 600u;

// One scripted input, fed once, at the first poll whose frame number has reached frame. kind picks
// between scan_byte and stick_index with stick.
struct headless_event {
    uint32_t frame;
    int kind;                       // 0 key byte, 1 stick state
    uint8_t scan_byte;
    int stick_index;
    gameport_stick stick;
    // Set on delivery so that later polls skip the event.
    int delivered;
};

static headless_event headless_script[HEADLESS_SCRIPT_MAX];
static int headless_script_used;
static int headless_capture_on;
// Capture buffer of HEADLESS_AUDIO_MAX bytes, allocated by headless_capture_audio(1) and freed by
// headless_capture_audio(0). headless_audio_used counts the bytes kept in it.
static uint8_t* headless_audio;
static uint32_t headless_audio_used;
// Sample format from the last audio open, used only for the WAV header; 8-bit mono until a device
// is opened.
static int headless_audio_bits = 8;
static int headless_audio_channels = 1;

// The next free script entry, cleared and stamped; null once the script is full.
static headless_event* headless_script_add(uint32_t frame, int kind)
{
    // Once the script is full, further key and stick calls are dropped without notice.
    if (headless_script_used >= HEADLESS_SCRIPT_MAX)
        return nullptr;
    headless_event* e = &headless_script[headless_script_used++];
    // headless_script_clear only resets the count, so the entry is zeroed here. This clears
    // delivered and any fields left from an earlier script.
    memset(e, 0, sizeof *e);
    e->frame = frame;
    e->kind = kind;
    return e;
}

void headless_script_key(uint32_t frame, uint8_t scan_byte)
{
    headless_event* e = headless_script_add(frame, 0);
    if (e)
        e->scan_byte = scan_byte;
}

void headless_script_stick(uint32_t frame, int index, const gameport_stick* stick)
{
    // Only sticks 0 and 1 are scripted. A null stick leaves the zeroed state from
    // headless_script_add.
    if (index < 0 || index > 1)
        return;
    headless_event* e = headless_script_add(frame, 1);
    if (!e)
        return;
    e->stick_index = index;
    if (stick)
        e->stick = *stick;
}

void headless_script_clear()
{
    // The old entries stay in place and are overwritten as new ones are added.
    headless_script_used = 0;
}

// Feeds every undelivered event whose frame is now or earlier, in the order added. A poll that
// runs late delivers several at once, and an event added for a past frame goes out at the next
// poll.
static void headless_poll()
{
    uint32_t now = pc_frame_number();
    for (int i = 0; i < headless_script_used; i++) {
        headless_event* e = &headless_script[i];
        if (e->delivered || e->frame > now)
            continue;
        e->delivered = 1;
        if (e->kind == 0)
            kbc_feed(e->scan_byte);
        else
            gameport_set_stick(e->stick_index, &e->stick);
    }
    // Nothing plays the stream here: drain it, keeping it when asked.
    uint8_t chunk[4096];
    // Pops until the FIFO is empty so the pushing side always finds room. Bytes popped while
    // capture is off are thrown away.
    for (;;) {
        uint32_t n = host_audio_pop(chunk, sizeof chunk);
        if (n == 0)
            break;
        if (!headless_capture_on || !headless_audio)
            continue;
        // Once the buffer is full, room is 0 and the rest is dropped, so the first ten minutes are
        // kept.
        uint32_t room = HEADLESS_AUDIO_MAX - headless_audio_used;
        if (n > room)
            n = room;
        memcpy(headless_audio + headless_audio_used, chunk, n);
        headless_audio_used += n;
    }
}

static void headless_present() {}

// The rate is not kept; the WAV rate comes from headless_write_audio_wav's argument. Any bits
// other than 16 count as 8, and any channels other than 2 as 1.
static int headless_audio_open(int rate, int bits, int channels)
{
    (void)rate;
    headless_audio_bits = bits == 16 ? 16 : 8;
    headless_audio_channels = channels == 2 ? 2 : 1;
    return 1;
}

static void headless_audio_close() {}
static void headless_shutdown() {}

extern const host_ops headless_host_ops;
const host_ops headless_host_ops = {
    "headless", headless_poll, headless_present, headless_audio_open, headless_audio_close,
    headless_shutdown,
};

// Every call empties what was captured. Turning capture on reuses an existing buffer; if malloc
// fails, capture stays off.
void headless_capture_audio(int on)
{
    headless_audio_used = 0;
    headless_capture_on = 0;
    if (!on) {
        free(headless_audio);
        headless_audio = nullptr;
        return;
    }
    if (!headless_audio)
        headless_audio = (uint8_t*)malloc(HEADLESS_AUDIO_MAX);
    headless_capture_on = headless_audio != nullptr;
}

uint32_t headless_captured_audio_bytes()
{
    return headless_audio_used;
}

static void headless_put16(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

static void headless_put32le(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p[2] = (uint8_t)(v >> 16);
    p[3] = (uint8_t)(v >> 24);
}

static void headless_put32be(uint8_t* p, uint32_t v)
{
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// Writes all bytes and closes; 1 only when every write and the close succeeded.
static int headless_write_all(FILE* f, const uint8_t* parts[], const uint32_t sizes[], int count)
{
    int ok = 1;
    for (int i = 0; i < count && ok; i++)
        if (sizes[i] && fwrite(parts[i], 1, sizes[i], f) != sizes[i])
            ok = 0;
    if (fflush(f) != 0)
        ok = 0;
    if (fclose(f) != 0)
        ok = 0;
    return ok;
}

int headless_write_audio_wav(const char* host_path, int rate)
{
    if (!host_path || rate <= 0)
        return 0;
    // block is the bytes per sample frame, 4 for 16-bit stereo. A trailing partial frame is
    // dropped: 10003 bytes become 10000.
    uint32_t block = (uint32_t)(headless_audio_bits / 8 * headless_audio_channels);
    uint32_t data_size = headless_audio_used - headless_audio_used % block;
    uint8_t header[44];
    memcpy(header, "RIFF", 4);
    // The RIFF size counts everything after its first 8 bytes: the remaining 36 header bytes plus
    // the data.
    headless_put32le(header + 4, 36 + data_size);
    memcpy(header + 8, "WAVEfmt ", 8);
    headless_put32le(header + 16, 16);
    // A 16-byte fmt chunk with format 1, plain PCM.
    headless_put16(header + 20, 1);
    headless_put16(header + 22, (uint32_t)headless_audio_channels);
    headless_put32le(header + 24, (uint32_t)rate);
    // Byte rate is rate times block; for example, 22050 * 4 is 88200.
    headless_put32le(header + 28, (uint32_t)rate * block);
    headless_put16(header + 32, block);
    headless_put16(header + 34, (uint32_t)headless_audio_bits);
    memcpy(header + 36, "data", 4);
    headless_put32le(header + 40, data_size);
    FILE* f = fopen(host_path, "wb");
    if (!f)
        return 0;
    const uint8_t* parts[2] = {header, headless_audio};
    // Without a buffer headless_audio_used stays 0, so the file is only a header with an empty
    // data chunk.
    uint32_t sizes[2] = {sizeof header, headless_audio ? data_size : 0};
    return headless_write_all(f, parts, sizes, 2);
}

static uint32_t headless_crc_table[256];

// The CRC-32 PNG uses (reflected polynomial 0xEDB88320), with the value inverted before and after.
// The table is built on first use; entry 1 is nonzero once it has been built.
static uint32_t headless_crc32(uint32_t crc, const uint8_t* p, size_t n)
{
    if (headless_crc_table[1] == 0) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            headless_crc_table[i] = c;
        }
    }
    crc = ~crc;
    for (size_t i = 0; i < n; i++)
        crc = headless_crc_table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Appends one chunk (length, type, data, CRC over type and data) at out; returns its size.
static size_t headless_png_chunk(uint8_t* out, const char* type, const uint8_t* data, uint32_t n)
{
    headless_put32be(out, n);
    memcpy(out + 4, type, 4);
    if (n)
        memcpy(out + 8, data, n);
    // The CRC covers the type and data, not the length.
    headless_put32be(out + 8 + n, headless_crc32(0, out + 4, n + 4));
    return 12 + (size_t)n;
}

// A PNG of 8-bit RGB rows, compressed with zlib stored blocks: no library needed, and the
// picture is small enough that the size does not matter.
static int headless_write_png(const char* host_path, const uint8_t* rgb, int w, int h)
{
    // Each row is one filter byte plus 3 bytes per pixel: 320x200 gives 200 * 961 = 192200.
    uint32_t raw_size = (uint32_t)(h * (1 + w * 3));
    // A stored block holds at most 65535 bytes, so this rounds up. For 192200 bytes, (192200 +
    // 65534) / 65535 is 3.
    uint32_t blocks = (raw_size + 65534) / 65535;
    // zlib stream size: a 2-byte header, 5 bytes per block (final flag, LEN, NLEN), and a 4-byte
    // Adler-32. The example gives 2 + 192200 + 15 + 4 = 192221.
    uint32_t zlib_size = 2 + raw_size + blocks * 5 + 4;
    // File size: the 8-byte signature, then IHDR, IDAT and IEND chunks, each with 12 bytes of
    // length, type and CRC.
    size_t total = 8 + (12 + 13) + (12 + zlib_size) + 12;
    uint8_t* raw = (uint8_t*)malloc(raw_size);
    uint8_t* zdata = (uint8_t*)malloc(zlib_size);
    uint8_t* file = (uint8_t*)malloc(total);
    int ok = 0;
    if (raw && zdata && file) {
        for (int y = 0; y < h; y++) {
            raw[y * (1 + w * 3)] = 0;   // filter type none
            memcpy(raw + y * (1 + w * 3) + 1, rgb + y * w * 3, (size_t)w * 3);
        }
        uint8_t* z = zdata;
        *z++ = 0x78;
        *z++ = 0x01;
        // Adler-32 over the uncompressed rows: a is the byte sum plus one, b the sum of the a
        // values, both mod 65521.
        uint32_t a = 1, b = 0;
        for (uint32_t i = 0; i < raw_size; i++) {
            a = (a + raw[i]) % 65521;
            b = (b + a) % 65521;
        }
        for (uint32_t off = 0; off < raw_size; off += 65535) {
            uint32_t len = raw_size - off < 65535 ? raw_size - off : 65535;
            *z++ = off + len == raw_size ? 1 : 0;
            headless_put16(z, len);
            // NLEN is the one's complement of LEN.
            headless_put16(z + 2, ~len & 0xFFFF);
            z += 4;
            memcpy(z, raw + off, len);
            z += len;
        }
        // The checksum is written big-endian, b in the high half.
        headless_put32be(z, (b << 16) | a);
        uint8_t ihdr[13];
        headless_put32be(ihdr, (uint32_t)w);
        headless_put32be(ihdr + 4, (uint32_t)h);
        ihdr[8] = 8;    // bits per component
        ihdr[9] = 2;    // RGB
        // Compression, filter and interlace methods are all 0.
        ihdr[10] = 0;
        ihdr[11] = 0;
        ihdr[12] = 0;
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        size_t n = 0;
        memcpy(file, signature, 8);
        n += 8;
        n += headless_png_chunk(file + n, "IHDR", ihdr, 13);
        n += headless_png_chunk(file + n, "IDAT", zdata, zlib_size);
        n += headless_png_chunk(file + n, "IEND", nullptr, 0);
        FILE* f = fopen(host_path, "wb");
        if (f) {
            const uint8_t* parts[1] = {file};
            uint32_t sizes[1] = {(uint32_t)n};
            ok = headless_write_all(f, parts, sizes, 1);
        }
    }
    free(raw);
    free(zdata);
    free(file);
    return ok;
}

static int headless_write_ppm(const char* host_path, const uint8_t* rgb, int w, int h)
{
    char header[32];
    // Binary PPM header with maxval 255, followed directly by the RGB bytes.
    int n = snprintf(header, sizeof header, "P6\n%d %d\n255\n", w, h);
    FILE* f = fopen(host_path, "wb");
    if (!f)
        return 0;
    const uint8_t* parts[2] = {(const uint8_t*)header, rgb};
    uint32_t sizes[2] = {(uint32_t)n, (uint32_t)(w * h * 3)};
    return headless_write_all(f, parts, sizes, 2);
}

static int headless_ends_with_png(const char* path)
{
    size_t n = strlen(path);
    if (n < 4)
        return 0;
    const char* ext = path + n - 4;
    // Compares only the last four characters, without regard to case: ".PNG" and ".png" both
    // match. A path shorter than four gives 0.
    return ext[0] == '.' && (ext[1] | 0x20) == 'p' && (ext[2] | 0x20) == 'n' &&
           (ext[3] | 0x20) == 'g';
}

// The frame is decoded into a static buffer of 320x240 RGB. Returns 0 for a null path or when no
// picture could be decoded; otherwise it writes PNG for a .png name and PPM for anything else.
int headless_write_frame(const char* host_path)
{
    static uint8_t rgb[320 * 240 * 3];
    int w = 0, h = 0;
    if (!host_path || !pcvga_decode_rgb(rgb, &w, &h))
        return 0;
    if (headless_ends_with_png(host_path))
        return headless_write_png(host_path, rgb, w, h);
    return headless_write_ppm(host_path, rgb, w, h);
}
