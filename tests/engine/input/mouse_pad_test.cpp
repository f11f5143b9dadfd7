// mouse_pad_test.cpp -- the INT 33h mouse poll (absent and present) and the empty pad driver.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/mouse.h"
#include "engine/input/pad.h"
#include "platform/dos/dpmi.h"
#include "platform/dos/mousedrv.h"
#include "platform/pc/pc.h"

namespace {

// INT 33h function 4 sets the driver's cursor position from CX (x) and DX (y).
void driver_move_to(int x, int y)
{
    dpmi_regs r;
    memset(&r, 0, sizeof r);
    r.ax = 4;
    r.cx = (uint16_t)x;
    r.dx = (uint16_t)y;
    dpmi_int(0x33, &r);
}

TEST(Mouse, WithoutADriverInitFailsAndNothingIsPolled)
{
    pc_reset();
    // With no driver, init fails with -1, and later updates leave nothing to report.
    mousedrv_set_present(0);
    EXPECT_EQ(mouse_init(312, 232, 0), -1);
    mouse_update();
    mouse_state s;
    EXPECT_EQ(mouse_get_state(&s), 0);
    EXPECT_EQ(mouse_any_button(), 0);
}

// The driver's y is stretched by 240/200 and rounded up. 240/200 in 16.16 is 78643, a hair
// under 1.2, so a y of 100 comes out as 120 (not 121).
TEST(Mouse, AbsoluteModeScalesYAndClampsToTheRange)
{
    pc_reset();
    mousedrv_set_present(1);
    ASSERT_EQ(mouse_init(312, 232, 0), 0);
    const struct {
        int x, y, want_x, want_y;
    } cases[] = {{50, 100, 50, 120}, {0, 1, 0, 2}, {10, 0, 10, 0}, {311, 199, 311, 231}};
    mouse_state s;
    for (const auto& c : cases) {
        driver_move_to(c.x, c.y);
        mouse_update();
        ASSERT_EQ(mouse_get_state(&s), 1);
        EXPECT_EQ(s.x, c.want_x) << c.y;
        EXPECT_EQ(s.y, c.want_y) << c.y;
    }
    driver_move_to(100, 100);
    mouse_update();
    // 105 × 78643 / 65536 = 125.998, which rounds up to 126. So dy is 126 minus the previous 120,
    // and dx is 103 - 100.
    driver_move_to(103, 105);
    mouse_update();
    mouse_get_state(&s);
    EXPECT_EQ(s.dx, 3);
    EXPECT_EQ(s.dy, 126 - 120);

    // A button mask of 2 is the right button alone.
    mousedrv_host_buttons(2);
    mouse_update();
    mouse_get_state(&s);
    EXPECT_EQ(s.right, 1);
    EXPECT_EQ(s.left, 0);
    EXPECT_EQ(s.buttons, 2);
    EXPECT_EQ(mouse_any_button(), 1);
    mousedrv_set_present(0);
}

TEST(Mouse, RelativeModeReportsMovementFromTheCentreAndRecentres)
{
    pc_reset();
    mousedrv_set_present(1);
    ASSERT_EQ(mouse_init(312, 232, 1), 0);
    // In relative mode the motion comes back as dx and dy, while the position stays at the centre
    // of the 312 by 232 range (156, 116). A second update with no motion gives zero deltas.
    mouse_set_mode(1);
    mousedrv_host_motion(7, -4);
    mouse_update();
    mouse_state s;
    mouse_get_state(&s);
    EXPECT_EQ(s.dx, 7);
    EXPECT_EQ(s.dy, -4);
    EXPECT_EQ(s.x, 156);
    EXPECT_EQ(s.y, 116);
    mouse_update();
    mouse_get_state(&s);
    EXPECT_EQ(s.dx, 0);
    EXPECT_EQ(s.dy, 0);
    mousedrv_set_present(0);
}

TEST(Pad, EveryQueryAnswersNothing)
{
    pad_init();
    pad_update();
    EXPECT_EQ(pad_available(), 0);
    EXPECT_EQ(pad_count(), 0);
    EXPECT_STREQ(pad_name(3), "");
    for (int pad : {-1, 0, 1, 7})
        for (int button : {0, 1, 11, 14, 99}) {
            EXPECT_EQ(pad_button(pad, button), 0);
            EXPECT_EQ(pad_button_pressed(pad, button), 0);
            EXPECT_EQ(pad_button_released(pad, button), 0);
            EXPECT_EQ(pad_axis(pad, button), 0);
        }
    pad_state s;
    // Filling with 0x5A shows that get_state really overwrites every checked field, rather than
    // leaving them alone.
    memset(&s, 0x5A, sizeof s);
    EXPECT_EQ(pad_get_state(0, &s), 0);
    EXPECT_EQ(s.id, -1);
    EXPECT_EQ(s.connected + s.buttons + s.axis_x + s.axis_y, 0);
    EXPECT_EQ(pad_clear_state(nullptr), 0);

    int32_t a = 0, b = 0;
    // Two defaults are checked first, and a null out-pointer is accepted. The thresholds are
    // restored at the end because they persist across tests.
    pad_get_thresholds(&a, &b);
    EXPECT_EQ(a, 9830);
    EXPECT_EQ(b, 3276);
    pad_set_thresholds(1, 2);
    pad_get_thresholds(&a, nullptr);
    EXPECT_EQ(a, 1);
    pad_set_thresholds(9830, 3276);
}

} // namespace
