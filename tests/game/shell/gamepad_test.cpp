// Game-port joysticks through the virtual port: absent sticks, detection of the centre, the
// dead zone and its scaling, counts that mark an axis absent, fire and direction edges, the
// menu keys that merge joystick 1 with the keyboard, and the wrapping row cursors they move.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/kbd.h"
#include "game/shell/gamepad.h"
#include "platform/pc/gameport.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pc.h"

namespace {

struct Gamepad : ::testing::Test {
    void SetUp() override
    {
        gameport_set_stick(0, nullptr);
        gameport_set_stick(1, nullptr);
        pc_reset();
    }
    void TearDown() override
    {
        gameport_set_stick(0, nullptr);
        gameport_set_stick(1, nullptr);
    }
    static void stick(int index, int x, int y, int buttons = 0)
    {
        gameport_stick s = {1, x, y, buttons};
        gameport_set_stick(index, &s);
    }
};

TEST_F(Gamepad, WithNoStickBothRecordsStayZeroAndTheMenuKeysAreQuiet)
{
    zv_gamepad_detect();
    zv_gamepad_poll();
    static const zv_gamepad zero{};
    for (int i = 0; i < 2; i++)
        EXPECT_EQ(memcmp(zv_gamepad_get(i), &zero, sizeof zero), 0);
    EXPECT_FALSE(zv_gamepad_any_present());
    EXPECT_EQ(zv_gamepad_get(2), nullptr);
    EXPECT_FALSE(zv_input_up() || zv_input_down() || zv_input_left() || zv_input_right() ||
                 zv_input_confirm());
}

TEST_F(Gamepad, DetectionMeasuresEachStickOnItsOwnBits)
{
    stick(1, 90, 110);
    zv_gamepad_detect();
    EXPECT_FALSE(zv_gamepad_get(0)->present);
    ASSERT_TRUE(zv_gamepad_get(1)->present);
    EXPECT_EQ(zv_gamepad_get(1)->centre_x, 90);
    EXPECT_EQ(zv_gamepad_get(1)->centre_y, 110);
}

TEST_F(Gamepad, AxesHaveADeadZoneScaledByTheCentreCount)
{
    struct { int centre, count; float axis; int dir; } cases[] = {
        {100, 100, 0.0f, 0},
        {100, 128, 0.0f, 0},      // exactly 0.28 stays in the dead zone
        {100, 129, 0.29f, 1},
        {100, 60, -0.4f, -1},
        {100, 4, -0.96f, -1},
        {100, 300, 1.0f, 1},      // not rescaled, only limited
        {5, 7, 0.0f, 0},          // a centre of 5 is scaled by 8
        {5, 18, 1.0f, 1},         // 13 counts from the centre reach 1
        {5, 8, 0.375f, 1},
    };
    for (auto& c : cases) {
        stick(0, c.centre, 100);
        zv_gamepad_detect();
        stick(0, c.count, 100);
        zv_gamepad_poll();
        const zv_gamepad* g = zv_gamepad_get(0);
        EXPECT_NEAR(g->axis_x, c.axis, 1e-6) << c.centre << " " << c.count;
        EXPECT_EQ(g->dir_x, c.dir) << c.centre << " " << c.count;
        EXPECT_EQ(g->axis_y, 0.0f);
    }
}

TEST_F(Gamepad, ACountOutsideTheConnectedRangeZeroesBothAxesForThatFrame)
{
    for (int bad : {1, 1023}) {
        stick(0, 100, 100);
        zv_gamepad_detect();
        stick(0, 10, bad);
        zv_gamepad_poll();
        const zv_gamepad* g = zv_gamepad_get(0);
        EXPECT_TRUE(g->present);
        EXPECT_EQ(g->axis_x, 0.0f) << bad;
        EXPECT_EQ(g->dir_x, 0) << bad;
        EXPECT_EQ(g->dir_y, 0) << bad;
    }
    // Detection refuses a stick whose rest count is out of range.
    stick(0, 1, 100);
    zv_gamepad_detect();
    EXPECT_FALSE(zv_gamepad_get(0)->present);
}

TEST_F(Gamepad, HoldingLeftGivesOneLeftUntilReleased)
{
    stick(0, 100, 100);
    zv_gamepad_detect();
    int lefts[6];
    const int xs[6] = {20, 20, 20, 100, 20, 180};
    for (int f = 0; f < 6; f++) {
        stick(0, xs[f], 100);
        zv_gamepad_poll();
        lefts[f] = zv_input_left();
    }
    EXPECT_EQ(lefts[0], 1);
    EXPECT_EQ(lefts[1], 0);
    EXPECT_EQ(lefts[2], 0);
    EXPECT_EQ(lefts[3], 0);
    EXPECT_EQ(lefts[4], 1);
    EXPECT_EQ(lefts[5], 0);
    EXPECT_EQ(zv_input_right(), 1);
}

TEST_F(Gamepad, ButtonsGiveOneFireHeldWithEdges)
{
    stick(0, 100, 100);
    stick(1, 100, 100);
    zv_gamepad_detect();
    struct { int buttons; int held, pressed, released; } frames[] = {
        {0, 0, 0, 0}, {3, 1, 1, 0}, {1, 1, 0, 0}, {2, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}};
    for (auto& f : frames) {
        stick(0, 100, 100, f.buttons);
        zv_gamepad_poll();
        const zv_gamepad* g = zv_gamepad_get(0);
        EXPECT_EQ(g->fire_held, f.held);
        EXPECT_EQ(g->fire_pressed, f.pressed);
        EXPECT_EQ(g->fire_released, f.released);
        EXPECT_EQ(zv_input_confirm(), f.pressed);
        EXPECT_EQ(zv_gamepad_get(1)->fire_held, 0);   // the second stick's bits are its own
    }
}

TEST_F(Gamepad, JoystickTwoNeverDrivesTheMenus)
{
    stick(1, 100, 100);
    zv_gamepad_detect();
    stick(1, 10, 10, 1);
    zv_gamepad_poll();
    EXPECT_EQ(zv_gamepad_get(1)->dir_x, -1);
    EXPECT_EQ(zv_gamepad_get(1)->fire_pressed, 1);
    EXPECT_FALSE(zv_input_up() || zv_input_left() || zv_input_confirm());
}

// A frame with no joystick in which the given keys went down; kbd_remove ends it.
void keys_down_without_sticks(const std::vector<uint8_t>& keys)
{
    gameport_set_stick(0, nullptr);
    gameport_set_stick(1, nullptr);
    pc_reset();
    zv_gamepad_detect();
    kbd_install();
    for (uint8_t k : keys)
        kbc_feed(k);
    pc_service_interrupts();
    kbd_update();
}

// One frame with the given keys gone down, a cursor over five rows moved both ways.
TEST(MenuRows, WrapAndWhichKeyActsWhenUpAndDownGoDownTogether)
{
    struct {
        const char* what;
        int32_t start;
        std::vector<uint8_t> keys;
        int32_t both, both_moved, one, one_moved;
    } cases[] = {
        {"up from the first row wraps to the last", 0, {0x48}, 4, 1, 4, 1},
        {"down from the last row wraps to the first", 4, {0x50}, 0, 1, 0, 1},
        {"W and S step like the arrows", 2, {0x11}, 1, 1, 1, 1},
        {"up and down together: both act, or up alone", 2, {0x48, 0x50}, 2, 1, 1, 1},
        {"no key", 3, {}, 3, 0, 3, 0},
    };
    for (const auto& c : cases) {
        for (int one = 0; one < 2; one++) {
            keys_down_without_sticks(c.keys);
            int32_t cursor = c.start;
            int moved = one ? zv_input_rows_one(&cursor, 5) : zv_input_rows(&cursor, 5);
            EXPECT_EQ(cursor, one ? c.one : c.both) << c.what << (one ? " (one)" : "");
            EXPECT_EQ(moved, one ? c.one_moved : c.both_moved) << c.what;
            kbd_remove();
        }
    }
    // Left and right: left first, or both acting, wrapping over the twenty squad slots.
    const struct {
        int32_t start;
        std::vector<uint8_t> keys;
        int32_t want, both;
    } columns[] = {{0, {0x4B}, 19, 19}, {19, {0x4D}, 0, 0}, {5, {0x4D, 0x4B}, 4, 5}, {5, {}, 5, 5}};
    for (const auto& c : columns) {
        keys_down_without_sticks(c.keys);
        int32_t cursor = c.start;
        EXPECT_EQ(zv_input_columns_one(&cursor, 20), c.want != c.start);
        EXPECT_EQ(cursor, c.want) << c.start;
        cursor = c.start;
        EXPECT_EQ(zv_input_columns(&cursor, 20), c.keys.empty() ? 0 : 1);
        EXPECT_EQ(cursor, c.both) << c.start << " (both)";
        kbd_remove();
    }
}

} // namespace
