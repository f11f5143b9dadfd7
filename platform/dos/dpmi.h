// dpmi.h -- what the DOS extender's DPMI host gives: conventional memory with a near-pointer
// base, protected-mode interrupt vectors, DOS memory blocks, the free-memory query and
// real-mode software interrupts (INT 10h, 2Fh, 33h).
#pragma once
#include <cstdint>

constexpr uint32_t DPMI_CONVENTIONAL_SIZE = 0x100000; // one megabyte

void dpmi_reset();

// Flat access to conventional memory. enable returns 1, or 0 when the host refuses (tests
// can make it refuse with dpmi_set_nearptr_fails).
int dpmi_nearptr_enable();
void dpmi_nearptr_disable();
int dpmi_nearptr_enabled();
void dpmi_set_nearptr_fails(int fails);
// Host address of conventional memory byte `linear` (below 1 MB); the VGA window is not
// plain memory and must go through the pcvga_ access functions.
uint8_t* dpmi_linear(uint32_t linear);

// Protected-mode interrupt vectors; a handler runs on the game thread when delivered.
typedef void (*dpmi_handler)();
dpmi_handler dpmi_get_pm_vector(int vector);
int dpmi_set_pm_vector(int vector, dpmi_handler handler);

// DOS memory blocks in paragraphs (16 bytes). Returns the real-mode segment and sets the
// selector, or -1 when there is no room.
int dpmi_dos_alloc(int paragraphs, int* selector);
int dpmi_dos_free(int selector);
int dpmi_dos_blocks_in_use();

// DPMI 0x0500: free-memory information. Fields as the host reports them; -1 when unknown.
struct dpmi_free_info {
    int32_t largest_free_block;  // bytes
    int32_t total_free_pages;    // 4 KB pages
};
int dpmi_free_memory(dpmi_free_info* info);
void dpmi_set_free_memory(int32_t largest_free_block, int32_t total_free_pages);

// A real-mode software interrupt with the general registers.
struct dpmi_regs {
    uint16_t ax, bx, cx, dx, si, di, es, flags;
};
void dpmi_int(int number, dpmi_regs* regs);
