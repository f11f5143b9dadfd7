// kbd_test.cpp -- key latches and per-frame states, driven through the virtual keyboard
// controller and the installed interrupt 9 handler.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input/kbd.h"
#include "platform/dos/dpmi.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pc.h"

namespace {

// One frame of a scenario holds the scancode bytes delivered before that frame's kbd_update, plus
// the held, pressed and released flags expected for the scenario's code afterwards.
struct Frame {
    std::vector<uint8_t> bytes; // fed before this frame's update
    int held, pressed, released;
};

struct Scenario {
    const char* name;
    int code;
    std::vector<Frame> frames;
};

// The order matters. The bytes are queued in the controller, then pending interrupts run the
// installed handler, which consumes them, and only then does kbd_update latch the frame. Updating
// before servicing would leave the bytes unread for that frame.
void run_frame(const std::vector<uint8_t>& bytes)
{
    for (uint8_t b : bytes)
        kbc_feed(b);
    pc_service_interrupts();
    kbd_update();
}

TEST(Keyboard, LatchScenarios)
{
    // Make codes are below 0x80 and a break code is the make code with bit 7 set (0x9E releases
    // 0x1E). Pressed and released are edges collected over a frame, so a make and break inside one
    // frame report all three flags.
    const Scenario scenarios[] = {
        {"held over frames", 0x1E,
         {{{0x1E}, 1, 1, 0}, {{}, 1, 0, 0}, {{}, 1, 0, 0}, {{0x9E}, 0, 0, 1}, {{}, 0, 0, 0}}},
        {"typematic repeats press once", 0x1E,
         {{{0x1E}, 1, 1, 0}, {{0x1E, 0x1E}, 1, 0, 0}, {{0x1E}, 1, 0, 0}, {{0x9E}, 0, 0, 1}}},
        {"a tap within one frame is held, pressed and released", 0x39,
         {{{0x39, 0xB9}, 1, 1, 1}, {{}, 0, 0, 0}}},
        {"release and press again in one frame", 0x1C,
         {{{0x1C}, 1, 1, 0}, {{0x9C, 0x1C}, 1, 1, 1}, {{}, 1, 0, 0}}},
        {"a grey arrow acts as the keypad arrow", 0x48,
         {{{0xE0, 0x48}, 1, 1, 0}, {{0xE0, 0xC8}, 0, 0, 1}}},
        {"the E0 prefix reads as a break of 0x60", 0x60,
         {{{0xE0, 0x48}, 0, 0, 1}, {{}, 0, 0, 0}}},
    };
    for (const Scenario& s : scenarios) {
        // Each scenario runs on a reset machine with a fresh install and ends with removal, so no
        // latch carries into the next scenario.
        pc_reset();
        kbd_install();
        for (size_t f = 0; f < s.frames.size(); f++) {
            const Frame& fr = s.frames[f];
            run_frame(fr.bytes);
            EXPECT_EQ(kbd_key_held(s.code), fr.held) << s.name << " frame " << f;
            EXPECT_EQ(kbd_key_pressed(s.code), fr.pressed) << s.name << " frame " << f;
            EXPECT_EQ(kbd_key_released(s.code), fr.released) << s.name << " frame " << f;
        }
        kbd_remove();
    }
}

// Codes 128 to 255 answer 0 for every query, while larger codes are cut to their low eight bits
// and alias lower keys.
TEST(Keyboard, CodesAbove127AnswerZero)
{
    pc_reset();
    kbd_install();
    run_frame({0x1E});
    for (int code : {0x1E + 128, 200, 255})
        EXPECT_EQ(kbd_key_held(code) + kbd_key_pressed(code) + kbd_key_released(code), 0);
    // Only the low eight bits count: 256 + 0x1E is 0x1E.
    EXPECT_EQ(kbd_key_held(256 + 0x1E), 1);
    kbd_remove();
}

TEST(Keyboard, HandlerEndsEachInterruptAndRemovalRestoresTheVector)
{
    pc_reset();
    // The vector is saved before installing, so the test can check that removal puts it back.
    dpmi_handler before = dpmi_get_pm_vector(9);
    kbd_install();
    kbd_install(); // a second install changes nothing
    EXPECT_EQ(dpmi_get_pm_vector(9), &kbd_isr);
    pc_trace_enable(1);
    pc_trace_clear();
    run_frame({0x10, 0x90});
    // Writing 0x20 to port 0x20 is the interrupt controller's end-of-interrupt command. The two
    // fed bytes raise two interrupts, so two such writes are expected, with the controller queue
    // drained.
    int eoi = 0;
    for (int i = 0; i < pc_trace_count(); i++) {
        pc_port_event e = pc_trace_get(i);
        if (e.is_write && e.port == 0x20 && e.value == 0x20)
            eoi++;
    }
    pc_trace_enable(0);
    EXPECT_EQ(eoi, 2);
    EXPECT_EQ(kbc_queued(), 0);
    kbd_remove();
    EXPECT_EQ(dpmi_get_pm_vector(9), before);
    EXPECT_EQ(kbd_installed(), 0);
}

} // namespace
