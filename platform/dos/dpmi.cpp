// dpmi.cpp -- the DPMI host's services: one megabyte of conventional memory, near-pointer
// access, protected-mode vectors, DOS memory blocks, the free-memory query and the real-mode
// software interrupts the engine issues (video mode, time-slice yield, mouse).
#include "platform/dos/dpmi.h"
#include "platform/dos/mousedrv.h"
#include "platform/pc/clock.h"
#include "platform/pc/vga.h"

#include <cstring>

// DOS, drivers and the program's own image sit below 64 KB here; the rest of the 640 KB is
// the free area DOS memory blocks come from.
static const int DPMI_FREE_FIRST_SEGMENT = 0x1000;
// Exclusive end of the free area in paragraphs: 0xA000 * 16 is 640 KB. A request can therefore be
// at most 0x9000 paragraphs.
static const int DPMI_FREE_END_SEGMENT = 0xA000;
// At most 32 blocks live at once. A block's slot index also fixes its selector.
static const int DPMI_MAX_BLOCKS = 32;
// A block's selector is this base plus its slot times 8. For example, slot 2 gets 0x110.
static const int DPMI_SELECTOR_BASE = 0x100;
static const int DPMI_VECTOR_COUNT = 256;
// Answers of the free-memory query until dpmi_set_free_memory replaces them: a 64 MB largest block
// and 16384 pages of 4 KB, also 64 MB.
static const int32_t DPMI_DEFAULT_LARGEST_FREE = 64 * 1024 * 1024;
static const int32_t DPMI_DEFAULT_FREE_PAGES = 16384;

// One DOS memory block; while in_use it covers the paragraphs [segment, segment + paragraphs).
struct dpmi_block {
    int in_use;
    int segment;
    int paragraphs;
};

static uint8_t dpmi_memory[DPMI_CONVENTIONAL_SIZE];
static int dpmi_nearptr_on;
// When set, dpmi_nearptr_enable returns 0 and leaves dpmi_nearptr_on as it was.
static int dpmi_nearptr_refuse;
static dpmi_handler dpmi_vectors[DPMI_VECTOR_COUNT];
static dpmi_block dpmi_blocks[DPMI_MAX_BLOCKS];
static int32_t dpmi_largest_free = DPMI_DEFAULT_LARGEST_FREE;
static int32_t dpmi_free_pages = DPMI_DEFAULT_FREE_PAGES;

// Back to the start state: memory zeroed, every vector null, no blocks, near pointers off and not
// refused, and the default free-memory answers.
void dpmi_reset()
{
    memset(dpmi_memory, 0, sizeof dpmi_memory);
    memset(dpmi_vectors, 0, sizeof dpmi_vectors);
    memset(dpmi_blocks, 0, sizeof dpmi_blocks);
    dpmi_nearptr_on = 0;
    dpmi_nearptr_refuse = 0;
    dpmi_largest_free = DPMI_DEFAULT_LARGEST_FREE;
    dpmi_free_pages = DPMI_DEFAULT_FREE_PAGES;
}

int dpmi_nearptr_enable()
{
    if (dpmi_nearptr_refuse)
        return 0;
    dpmi_nearptr_on = 1;
    return 1;
}

void dpmi_nearptr_disable() { dpmi_nearptr_on = 0; }
int dpmi_nearptr_enabled() { return dpmi_nearptr_on; }
void dpmi_set_nearptr_fails(int fails) { dpmi_nearptr_refuse = fails ? 1 : 0; }

// An index into the one-megabyte array; any address at or past 1 MB gives null instead of a
// pointer.
uint8_t* dpmi_linear(uint32_t linear)
{
    if (linear >= DPMI_CONVENTIONAL_SIZE)
        return nullptr;
    return &dpmi_memory[linear];
}

dpmi_handler dpmi_get_pm_vector(int vector)
{
    if (vector < 0 || vector >= DPMI_VECTOR_COUNT)
        return nullptr;
    return dpmi_vectors[vector];
}

// An out-of-range vector returns 0 and changes nothing. A null handler clears the vector.
int dpmi_set_pm_vector(int vector, dpmi_handler handler)
{
    if (vector < 0 || vector >= DPMI_VECTOR_COUNT)
        return 0;
    dpmi_vectors[vector] = handler;
    return 1;
}

// First fit in segment order over the free area.
int dpmi_dos_alloc(int paragraphs, int* selector)
{
    // A request for zero or fewer paragraphs, or for more than the whole free area, can never be
    // met.
    if (paragraphs <= 0 || paragraphs > DPMI_FREE_END_SEGMENT - DPMI_FREE_FIRST_SEGMENT)
        return -1;
    // The block takes the first unused slot; when all 32 are taken the call fails before
    // searching.
    int slot = -1;
    for (int i = 0; i < DPMI_MAX_BLOCKS; i++)
        if (!dpmi_blocks[i].in_use) {
            slot = i;
            break;
        }
    if (slot < 0)
        return -1;
    int segment = DPMI_FREE_FIRST_SEGMENT;
    // Each candidate segment that overlaps a live block jumps to that block's end and is tried
    // again. With blocks at 0x1000 (0x100 paragraphs) and 0x1100 (0x80), a request for 0x40 tries
    // 0x1000, then 0x1100, and settles at 0x1180. The candidate only grows, so the loop ends once
    // end passes 0xA000.
    for (;;) {
        int end = segment + paragraphs;
        if (end > DPMI_FREE_END_SEGMENT)
            return -1;
        int clash = -1;
        for (int i = 0; i < DPMI_MAX_BLOCKS; i++) {
            const dpmi_block* b = &dpmi_blocks[i];
            // Half-open ranges overlap when each starts before the other ends.
            if (b->in_use && b->segment < end && segment < b->segment + b->paragraphs) {
                clash = b->segment + b->paragraphs;
                break;
            }
        }
        if (clash < 0)
            break;
        segment = clash;
    }
    dpmi_blocks[slot].in_use = 1;
    dpmi_blocks[slot].segment = segment;
    dpmi_blocks[slot].paragraphs = paragraphs;
    if (selector)
        *selector = DPMI_SELECTOR_BASE + slot * 8;
    return segment;
}

int dpmi_dos_free(int selector)
{
    int offset = selector - DPMI_SELECTOR_BASE;
    // The selector must be the base plus a multiple of 8 naming one of the 32 slots. Freeing a
    // block a second time returns 0.
    if (offset < 0 || offset % 8 != 0 || offset / 8 >= DPMI_MAX_BLOCKS)
        return 0;
    dpmi_block* b = &dpmi_blocks[offset / 8];
    if (!b->in_use)
        return 0;
    b->in_use = 0;
    return 1;
}

int dpmi_dos_blocks_in_use()
{
    int n = 0;
    for (int i = 0; i < DPMI_MAX_BLOCKS; i++)
        n += dpmi_blocks[i].in_use;
    return n;
}

int dpmi_free_memory(dpmi_free_info* info)
{
    if (!info)
        return 0;
    info->largest_free_block = dpmi_largest_free;
    info->total_free_pages = dpmi_free_pages;
    return 1;
}

void dpmi_set_free_memory(int32_t largest_free_block, int32_t total_free_pages)
{
    dpmi_largest_free = largest_free_block;
    dpmi_free_pages = total_free_pages;
}

void dpmi_int(int number, dpmi_regs* regs)
{
    if (!regs)
        return;
    switch (number) {
    case 0x10:
        // INT 10h AH = 0 sets the video mode. Bit 7 of AL, the BIOS's "don't clear the screen"
        // flag, is masked off before the mode reaches the VGA.
        if ((regs->ax >> 8) == 0x00)
            pcvga_set_bios_mode(regs->ax & 0x7F);
        break;
    case 0x2F:
        // INT 2Fh AX = 1680h releases the time slice; any other 2Fh function returns its registers
        // unchanged.
        if (regs->ax == 0x1680) {
            clock_yield();
            regs->ax = 0x1600;   // AL = 0: the slice was given up
        }
        break;
    case 0x33:
        // The mouse driver itself leaves the registers untouched when no mouse is present.
        mousedrv_int33(regs);
        break;
    default:
        break;
    }
}
