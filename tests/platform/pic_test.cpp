// The interrupt controller and the bus's delivery: masks, priority, EOI, no nesting.
#include "platform/dos/dpmi.h"
#include "platform/pc/pc.h"
#include "platform/pc/pic.h"

#include <gtest/gtest.h>

static int order[16];
static int order_used;
static int send_eoi;

static void note(int irq)
{
    if (order_used < 16)
        order[order_used++] = irq;
    if (send_eoi)
        outp(0x20, 0x20);
}
static void on_irq3() { note(3); }
static void on_irq5() { note(5); }
// A handler that raises another line and touches a port: the new request must wait.
static void on_irq4()
{
    note(4);
    pic_raise(3);
    inp(0x21);
    if (order_used < 16)
        order[order_used++] = -1;
}

static void fresh(int eoi)
{
    pc_reset();
    order_used = 0;
    send_eoi = eoi;
    dpmi_set_pm_vector(PIC_VECTOR_BASE + 3, on_irq3);
    dpmi_set_pm_vector(PIC_VECTOR_BASE + 4, on_irq4);
    dpmi_set_pm_vector(PIC_VECTOR_BASE + 5, on_irq5);
}

TEST(PcPic, MaskedLineWaitsUntilUnmasked)
{
    fresh(1);
    EXPECT_TRUE(pic_mask() & 0x20);         // the sound line starts masked
    pic_raise(5);
    pc_service_interrupts();
    EXPECT_EQ(order_used, 0);
    EXPECT_EQ(pic_pending(), 0x20);
    outp(0x21, pic_mask() & ~0x20);         // unmasking is itself a delivery point
    ASSERT_EQ(order_used, 1);
    EXPECT_EQ(order[0], 5);
    EXPECT_EQ(pic_pending(), 0);
    EXPECT_EQ(pic_eoi_count(), 1);
}

TEST(PcPic, LowerLineIsDeliveredFirst)
{
    fresh(1);
    outp(0x21, 0x00);
    pic_raise(5);
    pic_raise(3);
    pc_service_interrupts();
    ASSERT_EQ(order_used, 2);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(order[1], 5);
}

TEST(PcPic, HandlerWithoutEoiBlocksItsLineAndLowerPriorities)
{
    fresh(0);
    outp(0x21, 0x00);
    pic_raise(3);
    pc_service_interrupts();
    pic_raise(3);
    pic_raise(5);
    pc_service_interrupts();
    EXPECT_EQ(order_used, 1);
    EXPECT_EQ(pic_in_service(), 0x08);
    send_eoi = 1;
    outp(0x20, 0x20);
    EXPECT_EQ(order_used, 3);
    EXPECT_EQ(pic_in_service(), 0);
}

TEST(PcPic, HandlersAreNeverNested)
{
    fresh(1);
    outp(0x21, 0x00);
    pic_raise(4);
    pc_service_interrupts();
    // IRQ 3 raised inside IRQ 4's handler runs after that handler returned.
    ASSERT_EQ(order_used, 3);
    EXPECT_EQ(order[0], 4);
    EXPECT_EQ(order[1], -1);
    EXPECT_EQ(order[2], 3);
}

TEST(PcPic, LineWithoutHandlerIsAcknowledged)
{
    fresh(1);
    outp(0x21, 0x00);
    pic_raise(6);
    pc_service_interrupts();
    EXPECT_EQ(pic_pending(), 0);
    EXPECT_EQ(pic_in_service(), 0);
}
