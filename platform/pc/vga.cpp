// vga.cpp -- the virtual VGA: sequencer, CRTC, graphics and attribute registers, the DAC,
// 256 KB of video memory in four planes, and the decoder of the displayed picture.
//
// Only what a 256-colour program touches is modelled: write mode 0 with the map mask, the
// read map select, chain-4; latches, bit mask and set/reset are not.
#include "platform/pc/vga.h"

#include <cstring>

static const int PCVGA_PLANE_SIZE = 0x10000;
static const uint32_t PCVGA_WINDOW_SIZE = 0x10000;
static const int PCVGA_CRTC_COUNT = 0x19;

// Register sets the BIOS loads: text mode 3 and Mode 13h.
static const uint8_t pcvga_seq_mode3[5] = {0x03, 0x00, 0x03, 0x00, 0x02};
static const uint8_t pcvga_seq_mode13[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
static const uint8_t pcvga_crtc_mode3[PCVGA_CRTC_COUNT] = {
    0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};
static const uint8_t pcvga_crtc_mode13[PCVGA_CRTC_COUNT] = {
    0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
// The sixteen text colours the BIOS puts in DAC entries 0-15 (6-bit components).
static const uint8_t pcvga_bios_colours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

static uint8_t pcvga_planes[4][PCVGA_PLANE_SIZE];
static uint8_t pcvga_dac_table[768];
static uint8_t pcvga_seq_regs[5];
static uint8_t pcvga_seq_index;
static uint8_t pcvga_crtc_regs[PCVGA_CRTC_COUNT];
static uint8_t pcvga_crtc_index;
static uint8_t pcvga_gc_regs[9];
static uint8_t pcvga_gc_index;
static uint8_t pcvga_attr_regs[0x15];
static uint8_t pcvga_attr_index;
static int pcvga_attr_flipflop;     // 0: next write to 0x3C0 is an index
static uint8_t pcvga_misc_reg;
static uint8_t pcvga_pel_mask;
// What the last pcvga_picture_changed call saw.
static uint8_t pcvga_seen_planes[4][80 * 240];
static uint8_t pcvga_seen_dac[768];
static uint32_t pcvga_seen_key = 0xFFFFFFFFu;   // mask, mode and layout; never a real key
static int pcvga_dac_write_pos;     // entry * 3 + component
static int pcvga_dac_read_pos;
static int pcvga_dac_reading;       // last index written was the read index
static uint8_t pcvga_status_phase;  // toggles on every read of 0x3DA
static int pcvga_mode;
static uint32_t pcvga_flips;

// Loads the sequencer, CRTC and graphics registers the BIOS sets for a mode. Any mode other than
// 0x13 gets the text mode 3 set. Graphics register 4 (read map select) is zeroed, so unchained
// reads start on plane 0. The attribute registers, the DAC and video memory are left alone.
static void pcvga_load_registers(int mode)
{
    const uint8_t* seq = mode == 0x13 ? pcvga_seq_mode13 : pcvga_seq_mode3;
    const uint8_t* crtc = mode == 0x13 ? pcvga_crtc_mode13 : pcvga_crtc_mode3;
    memcpy(pcvga_seq_regs, seq, sizeof pcvga_seq_regs);
    memcpy(pcvga_crtc_regs, crtc, sizeof pcvga_crtc_regs);
    memset(pcvga_gc_regs, 0, sizeof pcvga_gc_regs);
    pcvga_gc_regs[5] = mode == 0x13 ? 0x40 : 0x10;
    pcvga_gc_regs[6] = mode == 0x13 ? 0x05 : 0x0E;
    pcvga_gc_regs[8] = 0xFF;
    pcvga_misc_reg = mode == 0x13 ? 0x63 : 0x67;
    pcvga_mode = mode;
}

// Entries 16-255 come out black; only the first sixteen get the BIOS text colours.
static void pcvga_load_bios_palette()
{
    memset(pcvga_dac_table, 0, sizeof pcvga_dac_table);
    memcpy(pcvga_dac_table, pcvga_bios_colours, sizeof pcvga_bios_colours);
}

// Clearing the seen key makes the next pcvga_picture_changed report a change whatever the stale
// snapshot holds. The flip count restarts at 0, and pc_reset reads it back right after this call.
void pcvga_reset()
{
    memset(pcvga_planes, 0, sizeof pcvga_planes);
    memset(pcvga_attr_regs, 0, sizeof pcvga_attr_regs);
    pcvga_load_registers(0x03);
    pcvga_load_bios_palette();
    pcvga_seq_index = 0;
    pcvga_crtc_index = 0;
    pcvga_gc_index = 0;
    pcvga_attr_index = 0;
    pcvga_attr_flipflop = 0;
    pcvga_pel_mask = 0xFF;
    pcvga_seen_key = 0xFFFFFFFFu;
    pcvga_dac_write_pos = 0;
    pcvga_dac_read_pos = 0;
    pcvga_dac_reading = 0;
    pcvga_status_phase = 0;
    pcvga_flips = 0;
}

// Modes other than 0x13 and 0x03 are ignored. As with a CRTC write, the flip counter moves only
// when the new register set gives a different start address from the old one. The DAC indices and
// the attribute flip-flop keep their positions.
void pcvga_set_bios_mode(int mode)
{
    if (mode != 0x13 && mode != 0x03)
        return;
    uint32_t start = pcvga_start_address();
    pcvga_load_registers(mode);
    pcvga_load_bios_palette();
    memset(pcvga_planes, 0, sizeof pcvga_planes);
    if (pcvga_start_address() != start)
        pcvga_flips++;
}

// Indices past 0x18 are dropped. When bit 7 of CRTC register 0x11 is set, writes to indices 0-7
// are ignored except bit 4 of index 7.
static void pcvga_crtc_write(uint8_t value)
{
    int index = pcvga_crtc_index;
    if (index >= PCVGA_CRTC_COUNT)
        return;
    if ((pcvga_crtc_regs[0x11] & 0x80) && index <= 7) {
        // Write-protected timing registers; the line-compare bit of the overflow stays open.
        if (index == 7)
            pcvga_crtc_regs[7] = (uint8_t)((pcvga_crtc_regs[7] & ~0x10) | (value & 0x10));
        return;
    }
    // A flip is any write that changes the start address. For example, writing 0x40 to index 0x0C
    // while it holds 0x00 moves the start from 0x0000 to 0x4000 and counts one flip. Rewriting the
    // same value counts none, and changing both 0x0C and 0x0D counts two.
    uint32_t start = pcvga_start_address();
    pcvga_crtc_regs[index] = value;
    if (pcvga_start_address() != start)
        pcvga_flips++;
}

void pcvga_port_write(uint16_t port, uint8_t value)
{
    switch (port) {
    // The attribute port alternates index and data on successive writes. The index keeps five
    // bits, so indices 0x15-0x1F are accepted but their data writes are dropped. The flip-flop
    // toggles on every write either way.
    case 0x3C0:
        if (!pcvga_attr_flipflop)
            pcvga_attr_index = value & 0x1F;
        else if (pcvga_attr_index < sizeof pcvga_attr_regs)
            pcvga_attr_regs[pcvga_attr_index] = value;
        pcvga_attr_flipflop ^= 1;
        break;
    case 0x3C2:
        pcvga_misc_reg = value;
        break;
    case 0x3C4:
        pcvga_seq_index = value;
        break;
    case 0x3C5:
        if (pcvga_seq_index < 5)
            pcvga_seq_regs[pcvga_seq_index] = value;
        break;
    case 0x3C6:
        pcvga_pel_mask = value;
        break;
    // The read and write positions count components, so entry n starts at n * 3, and each 0x3C9
    // access steps one component.
    case 0x3C7:
        pcvga_dac_read_pos = value * 3;
        pcvga_dac_reading = 1;
        break;
    case 0x3C8:
        pcvga_dac_write_pos = value * 3;
        pcvga_dac_reading = 0;
        break;
    case 0x3C9:
        // Components keep six bits. The position wraps at 768, so writing past entry 255 continues
        // at entry 0.
        pcvga_dac_table[pcvga_dac_write_pos] = value & 0x3F;
        pcvga_dac_write_pos = (pcvga_dac_write_pos + 1) % 768;
        break;
    case 0x3CE:
        pcvga_gc_index = value;
        break;
    case 0x3CF:
        if (pcvga_gc_index < sizeof pcvga_gc_regs)
            pcvga_gc_regs[pcvga_gc_index] = value;
        break;
    case 0x3D4:
        pcvga_crtc_index = value;
        break;
    case 0x3D5:
        pcvga_crtc_write(value);
        break;
    default:
        break;
    }
}

uint8_t pcvga_port_read(uint16_t port)
{
    switch (port) {
    case 0x3C0:
        return pcvga_attr_index;
    case 0x3C1:
        return pcvga_attr_index < sizeof pcvga_attr_regs ? pcvga_attr_regs[pcvga_attr_index] : 0;
    case 0x3C4:
        return pcvga_seq_index;
    case 0x3C5:
        return pcvga_seq_index < 5 ? pcvga_seq_regs[pcvga_seq_index] : 0;
    case 0x3C6:
        return pcvga_pel_mask;
    case 0x3C7:
        // Returns 3 after the read index was set last and 0 after the write index.
        return pcvga_dac_reading ? 0x03 : 0x00;
    case 0x3C8:
        // Gives the entry the write position is in, rounded down when it stops mid-entry.
        return (uint8_t)(pcvga_dac_write_pos / 3);
    case 0x3C9: {
        uint8_t value = pcvga_dac_table[pcvga_dac_read_pos];
        pcvga_dac_read_pos = (pcvga_dac_read_pos + 1) % 768;
        return value;
    }
    case 0x3CC:
        return pcvga_misc_reg;
    case 0x3CE:
        return pcvga_gc_index;
    case 0x3CF:
        return pcvga_gc_index < sizeof pcvga_gc_regs ? pcvga_gc_regs[pcvga_gc_index] : 0;
    case 0x3D4:
        return pcvga_crtc_index;
    case 0x3D5:
        return pcvga_crtc_index < PCVGA_CRTC_COUNT ? pcvga_crtc_regs[pcvga_crtc_index] : 0;
    // Also returns the attribute port to expecting an index. The phase alternates 0x09 and 0x00,
    // starting with 0x09 after a reset, so bits 0 and 3 change on each read.
    case 0x3DA:
        // Retrace and display-enable flip on every read, so any wait for either edge ends.
        pcvga_attr_flipflop = 0;
        pcvga_status_phase ^= 0x09;
        return pcvga_status_phase;
    default:
        return 0xFF;
    }
}

int pcvga_is_chain4()
{
    return (pcvga_seq_regs[4] & 0x08) != 0;
}

// In chain-4, CPU offset o lands in plane o & 3 at byte o >> 2, and only if the map mask enables
// that plane. For example, offset 0x1235 goes to plane 1, byte 0x48D. Unchained, the same byte
// goes to the same offset in every enabled plane.
static void pcvga_store(uint32_t offset, uint8_t value)
{
    uint8_t mask = pcvga_seq_regs[2];
    if (pcvga_is_chain4()) {
        int plane = (int)(offset & 3);
        if (mask & (1u << plane))
            pcvga_planes[plane][offset >> 2] = value;
        return;
    }
    for (int plane = 0; plane < 4; plane++)
        if (mask & (1u << plane))
            pcvga_planes[plane][offset] = value;
}

// Offsets at or past the 64 KB window are dropped.
void pcvga_write8(uint32_t offset, uint8_t value)
{
    if (offset < PCVGA_WINDOW_SIZE)
        pcvga_store(offset, value);
}

// Clips a run to the 64 KB window; returns the count that fits.
static uint32_t pcvga_clip(uint32_t offset, uint32_t count)
{
    // For example, offset 0xFFF0 with count 0x40 keeps 0x10 bytes; an offset past the window keeps
    // none.
    if (offset >= PCVGA_WINDOW_SIZE)
        return 0;
    if (count > PCVGA_WINDOW_SIZE - offset)
        count = PCVGA_WINDOW_SIZE - offset;
    return count;
}

void pcvga_write(uint32_t offset, const uint8_t* src, uint32_t count)
{
    if (!src)
        return;
    count = pcvga_clip(offset, count);
    // Chain-4 spreads consecutive bytes over the planes, so each byte goes through pcvga_store.
    // Unchained writes copy the whole run into each enabled plane.
    if (pcvga_is_chain4()) {
        for (uint32_t i = 0; i < count; i++)
            pcvga_store(offset + i, src[i]);
        return;
    }
    uint8_t mask = pcvga_seq_regs[2];
    for (int plane = 0; plane < 4; plane++)
        if (mask & (1u << plane))
            memcpy(&pcvga_planes[plane][offset], src, count);
}

void pcvga_fill(uint32_t offset, uint8_t value, uint32_t count)
{
    count = pcvga_clip(offset, count);
    if (pcvga_is_chain4()) {
        for (uint32_t i = 0; i < count; i++)
            pcvga_store(offset + i, value);
        return;
    }
    uint8_t mask = pcvga_seq_regs[2];
    for (int plane = 0; plane < 4; plane++)
        if (mask & (1u << plane))
            memset(&pcvga_planes[plane][offset], value, count);
}

// Reads past the window return 0xFF. Chain-4 uses the same plane and byte mapping as pcvga_store.
// Unchained reads take the plane named by the low two bits of graphics register 4 and ignore the
// map mask.
uint8_t pcvga_read8(uint32_t offset)
{
    if (offset >= PCVGA_WINDOW_SIZE)
        return 0xFF;
    if (pcvga_is_chain4())
        return pcvga_planes[offset & 3][offset >> 2];
    return pcvga_planes[pcvga_gc_regs[4] & 3][offset];
}

int pcvga_bios_mode() { return pcvga_mode; }
uint8_t pcvga_crtc(int index) { return index >= 0 && index < PCVGA_CRTC_COUNT ? pcvga_crtc_regs[index] : 0; }
uint8_t pcvga_seq(int index) { return index >= 0 && index < 5 ? pcvga_seq_regs[index] : 0; }
uint8_t pcvga_misc() { return pcvga_misc_reg; }
const uint8_t* pcvga_dac() { return pcvga_dac_table; }
uint32_t pcvga_flip_count() { return pcvga_flips; }

uint32_t pcvga_start_address()
{
    // CRTC 0x0C is the high byte and 0x0D the low byte; the value is a byte offset within each
    // plane.
    return ((uint32_t)pcvga_crtc_regs[0x0C] << 8) | pcvga_crtc_regs[0x0D];
}

const uint8_t* pcvga_plane(int plane)
{
    return plane >= 0 && plane < 4 ? pcvga_planes[plane] : nullptr;
}

// Only mode 0x13 decodes. indices must hold 320 * height bytes: 64000 in chain-4 (200 rows) and
// 76800 unchained (240 rows). Plane addresses wrap at 64 KB, so a page starting near the top of a
// plane continues from byte 0.
int pcvga_decode(uint8_t* indices, int* width, int* height)
{
    if (pcvga_mode != 0x13 || !indices)
        return 0;
    uint32_t start = pcvga_start_address();
    int w = 320;
    int h = pcvga_is_chain4() ? 200 : 240;
    // Both layouts keep pixel x of a row in plane x mod 4, 80 plane bytes a row; they
    // differ in the number of rows shown.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint32_t address = (start + (uint32_t)y * 80 + (uint32_t)(x >> 2)) & 0xFFFF;
            indices[y * w + x] = pcvga_planes[x & 3][address];
        }
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return 1;
}

int pcvga_decode_rgb(uint8_t* rgb, int* width, int* height)
{
    // A static scratch buffer sized for the taller layout, shared by every call.
    static uint8_t indices[320 * 240];
    int w = 0, h = 0;
    if (!rgb || !pcvga_decode(indices, &w, &h))
        return 0;
    for (int i = 0; i < w * h; i++) {
        // The pel mask is applied to the index before the lookup. Components scale as 21 to 85, 42
        // to 170 and 63 to 255.
        const uint8_t* entry = &pcvga_dac_table[(indices[i] & pcvga_pel_mask) * 3];
        for (int c = 0; c < 3; c++)
            rgb[i * 3 + c] = (uint8_t)(entry[c] * 255 / 63);
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return 1;
}

int pcvga_decode_xrgb(uint32_t* pixels, int pitch, int r_shift, int g_shift, int b_shift,
                      uint32_t fill, int* width, int* height)
{
    // pitch is in bytes and must fit 320 pixels of four bytes. fill is ORed into every pixel, for
    // bits the shifts leave empty.
    if (pcvga_mode != 0x13 || !pixels || pitch < 320 * 4)
        return 0;
    // One entry per index, so each pixel costs a single lookup instead of a mask and three
    // scalings.
    uint32_t table[256];
    for (int i = 0; i < 256; i++) {
        const uint8_t* entry = &pcvga_dac_table[(i & pcvga_pel_mask) * 3];
        // Six-bit DAC components to eight bits, as v * 255 / 63 rounds down.
        uint32_t r = entry[0] * 255u / 63u, g = entry[1] * 255u / 63u, b = entry[2] * 255u / 63u;
        table[i] = (r << r_shift) | (g << g_shift) | (b << b_shift) | fill;
    }
    uint32_t start = pcvga_start_address();
    int h = pcvga_is_chain4() ? 200 : 240;
    const uint8_t* p0 = pcvga_planes[0];
    const uint8_t* p1 = pcvga_planes[1];
    const uint8_t* p2 = pcvga_planes[2];
    const uint8_t* p3 = pcvga_planes[3];
    for (int y = 0; y < h; y++) {
        uint32_t* row = (uint32_t*)((uint8_t*)pixels + (size_t)y * (size_t)pitch);
        uint32_t address = (start + (uint32_t)y * 80) & 0xFFFF;
        // A row whose 80 bytes fit below 64 KB is read straight. For example, a row at 0xFFE0 has
        // only 32 bytes before the wrap and takes the slower path below.
        if (address + 80 <= 0x10000) {
            // The usual row: 80 bytes in a run on each plane.
            const uint8_t *a0 = p0 + address, *a1 = p1 + address, *a2 = p2 + address, *a3 = p3 + address;
            for (int x = 0; x < 80; x++) {
                row[0] = table[a0[x]];
                row[1] = table[a1[x]];
                row[2] = table[a2[x]];
                row[3] = table[a3[x]];
                row += 4;
            }
            continue;
        }
        for (int x = 0; x < 80; x++) {
            uint32_t a = (address + (uint32_t)x) & 0xFFFF;   // the row wraps the plane
            row[4 * x + 0] = table[p0[a]];
            row[4 * x + 1] = table[p1[a]];
            row[4 * x + 2] = table[p2[a]];
            row[4 * x + 3] = table[p3[a]];
        }
    }
    if (width)
        *width = 320;
    if (height)
        *height = h;
    return 1;
}

// Reports whether the displayed picture differs from the last call's, and refreshes the snapshot.
// The key covers the pel mask, whether the mode is 0x13 and the row count, but not the start
// address. A flip to a page with identical bytes therefore reports no change.
int pcvga_picture_changed()
{
    uint32_t start = pcvga_start_address();
    int rows = pcvga_is_chain4() ? 200 : 240;
    // Double buffering shows each picture from the other page: the bytes are compared, not
    // where they lie.
    uint32_t key = (uint32_t)pcvga_pel_mask | (uint32_t)(pcvga_mode == 0x13) << 8 | (uint32_t)(rows == 200) << 9;
    int changed = key != pcvga_seen_key || memcmp(pcvga_seen_dac, pcvga_dac_table, sizeof pcvga_seen_dac) != 0;
    pcvga_seen_key = key;
    memcpy(pcvga_seen_dac, pcvga_dac_table, sizeof pcvga_seen_dac);
    size_t bytes = (size_t)rows * 80;
    // Bytes of the page that lie before the plane's end. For example, start 0xF000 with 240 rows
    // (19200 bytes) gives 4096 here and 15104 taken from byte 0.
    size_t first = 0x10000 - (start & 0xFFFF);
    if (first > bytes)
        first = bytes;
    for (int p = 0; p < 4; p++) {
        const uint8_t* plane = pcvga_planes[p];
        uint8_t* seen = pcvga_seen_planes[p];
        // The shown page may wrap past the end of the plane.
        if (!changed && (memcmp(seen, plane + (start & 0xFFFF), first) != 0 ||
                         memcmp(seen + first, plane, bytes - first) != 0))
            changed = 1;
        // Once anything differs, this plane and every later one is copied without comparing.
        // Earlier planes already matched, so the snapshot ends identical to the shown page.
        if (changed) {
            memcpy(seen, plane + (start & 0xFFFF), first);
            memcpy(seen + first, plane, bytes - first);
        }
    }
    return changed;
}
