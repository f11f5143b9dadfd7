// Locale-free number parsing: integers saturate, lists stop like scanf, reals read decimal.
#include "engine/math/numtext.h"

#include <gtest/gtest.h>
#include <clocale>

TEST(NumText, IntegersSaturateAndStopAtTheFirstOtherCharacter)
{
    struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"42", 42},          {"  -17x", -17},       {"+5", 5},          {"", 0},
        {"abc", 0},          {"- 3", 0},            {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},                  {"-2147483648", INT32_MIN},
        {"-99999999999999999999", INT32_MIN},       {"1.9", 1},
    };
    // Leading spaces are skipped, but the sign must touch the digits, so "- 3" reads 0. Values
    // past the int32 range saturate, and reading stops at the first non-digit, so "1.9" reads 1.
    // Empty or non-numeric text reads 0.
    for (const auto& c : cases)
        EXPECT_EQ(num_read_int(c.text), c.value) << c.text;
}

TEST(NumText, ListsReadLikeScanf)
{
    int32_t n[4];
    EXPECT_EQ(num_scan_ints("1,2,3", ',', n, 4), 3);
    EXPECT_EQ(n[2], 3);
    // As with scanf, whitespace before a number is skipped, but the separator must come right
    // after the number. The space before the second comma stops the scan after two values.
    EXPECT_EQ(num_scan_ints("1, 2 ,3", ',', n, 4), 2);
    EXPECT_EQ(num_scan_ints("1 2 3 4 5", ' ', n, 4), 4);
    EXPECT_EQ(n[3], 4);
    // A space separator matches zero or more spaces, so "-20" follows directly after 10. In "1,2"
    // the comma cannot start a number, so the scan stops after one value.
    EXPECT_EQ(num_scan_ints("10-20", ' ', n, 3), 2);
    EXPECT_EQ(n[1], -20);
    EXPECT_EQ(num_scan_ints("1,2", ' ', n, 3), 1);
    EXPECT_EQ(num_scan_ints("x", ',', n, 3), 0);
}

TEST(NumText, RealsIgnoreTheLocale)
{
    // A comma-decimal locale must not change how "1.33" reads.
    setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(num_read_real("1.33"), 1.33);
    setlocale(LC_NUMERIC, "C");
    EXPECT_DOUBLE_EQ(num_read_real("-0.5"), -0.5);
    EXPECT_DOUBLE_EQ(num_read_real("2e1"), 20.0);
    EXPECT_DOUBLE_EQ(num_read_real(" .25"), 0.25);
    EXPECT_DOUBLE_EQ(num_read_real("7."), 7.0);
    // An "e" with no digits after it is left unread. inf, nan and hex forms read 0, underflow
    // reads 0, overflow reads above 1e308, and long digit strings round to the nearest double.
    EXPECT_DOUBLE_EQ(num_read_real("1e"), 1.0);
    EXPECT_DOUBLE_EQ(num_read_real("inf"), 0.0);
    EXPECT_DOUBLE_EQ(num_read_real("nan"), 0.0);
    EXPECT_DOUBLE_EQ(num_read_real("0x10"), 0.0);
    EXPECT_DOUBLE_EQ(num_read_real("1e-400"), 0.0);
    EXPECT_GT(num_read_real("1e400"), 1e308);
    EXPECT_DOUBLE_EQ(num_read_real("123456789012345678901234"), 1.2345678901234568e23);
    // The conversion saturates at the int32 limits and truncates toward zero, so -2.9 becomes -2.
    EXPECT_EQ(num_double_to_int(1e300), INT32_MAX);
    EXPECT_EQ(num_double_to_int(-1e300), INT32_MIN);
    EXPECT_EQ(num_double_to_int(-2.9), -2);
}
