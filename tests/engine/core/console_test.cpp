// console_test.cpp -- the log ring, its 63-character cut, the status line and the overlay box.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/console.h"

// Reads the ring through console_get on every call, so each check sees the state after the latest
// print.
static const console_ring* ring()
{
    return console_get();
}

// Ring line i counted from the oldest, as the overlay draws them.
static std::string oldest_line(int i)
{
    const console_ring* r = ring();
    // Until the ring is full, the oldest line sits in slot 0. Once line_count reaches
    // CONSOLE_LINES, the oldest is the slot at write_index, which is the next one to be
    // overwritten.
    int oldest = r->line_count < CONSOLE_LINES ? 0 : r->write_index;
    return r->lines[(oldest + i) % CONSOLE_LINES];
}

TEST(Console, TwentyFifthMessageOverwritesTheOldestLine)
{
    // The reset title takes slot 0, so messages 1..23 fill slots 1..23 and message 24 wraps into
    // slot 0, leaving write_index at 1. line_count stops at 24.
    console_reset("%s", "title");
    for (int i = 1; i <= 24; i++)
        console_print("message %d", i);
    const console_ring* r = ring();
    EXPECT_EQ(r->line_count, 24);
    EXPECT_EQ(r->write_index, 1);
    EXPECT_STREQ(r->lines[0], "message 24");
    EXPECT_EQ(oldest_line(0), "message 1");
    EXPECT_EQ(oldest_line(23), "message 24");
}

TEST(Console, LongMessagesAreStoredAndEchoedAsTheirFirst63Characters)
{
    console_reset("t");
    std::string hundred(100, 'x');
    // Marking index 62 shows that the 63rd character is kept, not only the first 62.
    hundred[62] = 'y';
    testing::internal::CaptureStdout();
    int n = console_print("%s", hundred.c_str());
    std::string echo = testing::internal::GetCapturedStdout();
    std::string cut = hundred.substr(0, 63);
    EXPECT_EQ(std::string(ring()->lines[1]), cut);
    EXPECT_EQ(echo, "[CONSOLE] " + cut + "\n");
    // The return value counts every echoed byte: 10 for the prefix, 63 for the text and 1 for the
    // newline, 74 in all.
    EXPECT_EQ(n, (int)echo.size());
}

TEST(Console, ALineFeedIsKeptInTheLineAndTheEcho)
{
    console_reset("t");
    testing::internal::CaptureStdout();
    console_print("Texture manager initialized.\n");
    // The echo always adds its own newline, so a message that ends in a line feed prints two,
    // while the stored line keeps just the one.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[CONSOLE] Texture manager initialized.\n\n");
    EXPECT_STREQ(ring()->lines[1], "Texture manager initialized.\n");
}

TEST(Console, ResetKeepsTheWholeTitleInTheStatusLineAndCutsLineZero)
{
    // This line is left over from earlier, which shows that reset empties the whole ring and not
    // only the slots it writes.
    console_print("left over");
    std::string title(70, 'T');
    console_reset("%s", title.c_str());
    const console_ring* r = ring();
    EXPECT_EQ(std::string(r->status_line), title);
    EXPECT_EQ(std::string(r->lines[0]), title.substr(0, 63));
    EXPECT_EQ(r->line_count, 1);
    EXPECT_EQ(r->write_index, 1);
    EXPECT_EQ(r->lines[1][0], 0);
}

TEST(Console, StatusLineAppendsUntilFullAndClears)
{
    console_reset("ab");
    // Appends go after the text reset put there, and each call returns the number of characters it
    // added.
    EXPECT_EQ(status_printf("%d", 12), 2);
    EXPECT_EQ(status_printf("cd"), 2);
    EXPECT_STREQ(ring()->status_line, "ab12cd");
    status_clear();
    EXPECT_STREQ(ring()->status_line, "");

    std::string long_text(300, 'z');
    status_printf("%s", long_text.c_str());
    // Of the 300 characters, the line keeps only the first 255.
    EXPECT_EQ(strlen(ring()->status_line), 255u);
    // A final byte is still the terminator, so one more append writes nothing new.
    EXPECT_EQ(status_printf("q"), 1);
    EXPECT_EQ(strlen(ring()->status_line), 255u);
    status_clear();
}

TEST(ConsoleOverlay, HiddenDrawsNothingAndAFullRingGivesABoxDownToRow152)
{
    console_reset("t");
    // Thirty prints overflow the 24-line ring, so the overlay has a full ring to draw.
    for (int i = 0; i < 30; i++)
        console_print("line %d", i);
    // Filling with 7 makes every pixel the overlay touches show up.
    std::vector<uint8_t> buffer(320 * 240, 7);
    console_hide();
    console_draw(buffer.data());
    for (uint8_t b : buffer)
        ASSERT_EQ(b, 7);

    console_show();
    EXPECT_EQ(console_is_visible(), 1);
    console_draw(buffer.data());
    console_hide();
    auto at = [&](int x, int y) { return buffer[y * 320 + x]; };
    // Colour 8 fills the box from its top-left area across to column 319 and down to row 152. Row
    // 153 and column 1 keep the 7.
    EXPECT_EQ(at(2, 2), 8);
    EXPECT_EQ(at(319, 152), 8);
    EXPECT_EQ(at(160, 152), 8);
    EXPECT_EQ(at(160, 153), 7);
    EXPECT_EQ(at(1, 100), 7);
    // Text sits inside the box in colour 255, from y = 5 to the line drawn at y = 143.
    int text_pixels = 0, below_143_plus_5 = 0;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 320; x++)
            if (at(x, y) == 255) {
                text_pixels++;
                // A colour-255 pixel at row 148 or lower would be text below the last line, so
                // that count must stay zero while some text exists.
                if (y >= 148)
                    below_143_plus_5++;
            }
    EXPECT_GT(text_pixels, 0);
    EXPECT_EQ(below_143_plus_5, 0);
}
