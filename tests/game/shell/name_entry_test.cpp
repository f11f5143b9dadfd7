// Typing a name: one change a frame from the allowed keys, in the table's order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/input/kbd.h"
#include "game/shell/name_entry.h"
#include "platform/pc/kbc.h"
#include "platform/pc/pc.h"

namespace {

// One frame with the given keys gone down, typed into a copy of the name.
TEST(NameTyping, OneChangeAFrameFromTheAllowedKeys)
{
    const char full[20] = "ABCDEFGHIJKLMNOPQRS";
    struct {
        const char* what;
        const char* name;
        std::vector<uint8_t> keys;
        const char* want;
        int changed;
    } cases[] = {
        {"a digit", "AB", {0x08}, "AB7", 1},
        {"a dash", "AB", {0x0C}, "AB-", 1},
        {"a space inside", "AB", {0x39}, "AB ", 1},
        {"a leading space never, the next key typed instead", "", {0x39, 0x0C}, "-", 1},
        {"the first key in A-Z, 0-9 order wins", "", {0x02, 0x2C, 0x1E}, "A", 1},
        {"punctuation, function keys and Enter type nothing", "AB",
         {0x34, 0x33, 0x28, 0x3B, 0x1C, 0x01}, "AB", 0},
        {"backspace beats a letter in the same frame", "AB", {0x2E, 0x0E}, "A", 1},
        {"backspace on nothing", "", {0x0E}, "", 0},
        {"nineteen is full", full, {0x10}, full, 0},
        {"backspace still works when full", full, {0x0E}, "ABCDEFGHIJKLMNOPQR", 1},
    };
    for (const auto& c : cases) {
        pc_reset();
        kbd_install();
        for (uint8_t k : c.keys)
            kbc_feed(k);
        pc_service_interrupts();
        kbd_update();
        char name[20] = {};
        memcpy(name, c.name, strlen(c.name));
        EXPECT_EQ(zv_name_entry(name), c.changed) << c.what;
        EXPECT_STREQ(name, c.want) << c.what;
        kbd_remove();
    }
}

} // namespace
