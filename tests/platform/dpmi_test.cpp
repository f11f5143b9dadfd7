// DPMI services and the INT 33h mouse driver.
#include "platform/dos/dpmi.h"
#include "platform/dos/mousedrv.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>

TEST(PcDpmi, DosBlocksDoNotOverlapAndFreeingMakesRoom)
{
    pc_reset();
    int sel_a = 0, sel_b = 0, sel_c = 0;
    int a = dpmi_dos_alloc(0x2000, &sel_a);
    int b = dpmi_dos_alloc(0x1000, &sel_b);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    // The ranges [a, a+0x2000) and [b, b+0x1000) must be disjoint, whichever block was placed
    // lower.
    EXPECT_TRUE(b >= a + 0x2000 || a >= b + 0x1000);
    EXPECT_EQ(dpmi_dos_blocks_in_use(), 2);
    // The free area ends below the VGA window at 0xA000.
    EXPECT_EQ(dpmi_dos_alloc(0x9000, &sel_c), -1);
    // A zero-sized request fails just as an oversized one does.
    EXPECT_EQ(dpmi_dos_alloc(0, &sel_c), -1);
    EXPECT_TRUE(dpmi_dos_free(sel_a));
    // A selector that was already freed is refused on the second free.
    EXPECT_FALSE(dpmi_dos_free(sel_a));
    // The freed range is handed out again, so the same size lands back at segment a.
    EXPECT_EQ(dpmi_dos_alloc(0x2000, &sel_c), a);
    EXPECT_NE(dpmi_linear((uint32_t)a * 16), nullptr);
    // Addresses from DPMI_CONVENTIONAL_SIZE upward are outside conventional memory and map to
    // null.
    EXPECT_EQ(dpmi_linear(DPMI_CONVENTIONAL_SIZE), nullptr);
}

TEST(PcDpmi, NearPointerCanBeMadeToFail)
{
    pc_reset();
    dpmi_set_nearptr_fails(1);
    EXPECT_FALSE(dpmi_nearptr_enable());
    EXPECT_FALSE(dpmi_nearptr_enabled());
    dpmi_set_nearptr_fails(0);
    EXPECT_TRUE(dpmi_nearptr_enable());
    dpmi_free_info info;
    // A largest_free_block of -1 passes through unchanged to the caller's info.
    dpmi_set_free_memory(-1, 1000);
    ASSERT_TRUE(dpmi_free_memory(&info));
    EXPECT_EQ(info.largest_free_block, -1);
    EXPECT_EQ(info.total_free_pages, 1000);
}

// Loads AX, CX and DX, leaves every other register zero, issues INT 33h and returns the registers
// as the driver left them.
static dpmi_regs mouse(uint16_t ax, uint16_t cx = 0, uint16_t dx = 0)
{
    dpmi_regs r = {};
    r.ax = ax;
    r.cx = cx;
    r.dx = dx;
    dpmi_int(0x33, &r);
    return r;
}

TEST(PcMouse, AbsentDriverAnswersZero)
{
    pc_reset();
    mousedrv_set_present(0);
    EXPECT_EQ(mouse(0).ax, 0);
}

TEST(PcMouse, PositionStaysInsideTheRangesTheProgramSets)
{
    pc_reset();
    mousedrv_set_present(1);
    dpmi_regs r = mouse(0);
    // Reset (function 0) reports an installed driver with AX 0xFFFF and two buttons in BX.
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(r.bx, 2);
    // Functions 7 and 8 set the horizontal range 0..311 and the vertical range 0..231 from CX..DX;
    // function 2 then hides the cursor and function 4 places it at 156,116.
    mouse(7, 0, 311);
    mouse(8, 0, 231);
    mouse(2);
    mouse(4, 156, 116);
    // The host moves far past the right and top edges, so function 3 reports x clamped to 311 and
    // y to 0, with button bit 0 set.
    mousedrv_host_motion(1000, -1000);
    mousedrv_host_buttons(1);
    r = mouse(3);
    EXPECT_EQ(r.cx, 311);
    EXPECT_EQ(r.dx, 0);
    EXPECT_EQ(r.bx, 1);
    mouse(8, 100, 50);                      // reversed pair is taken as 50..100
    r = mouse(3);
    EXPECT_EQ(r.dx, 50);
    mousedrv_set_present(0);
}
