// The command line: the program's options as a table of argument lists and the settings they
// give, the overflow-safe number reader, and the trailer words read before them.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "game/shell/cmdline.h"
#include "game/shell/trailer.h"

namespace {

// Puts a program name in front of the case's words, so they sit where they would after argv[0] in
// a real command line.
zv_cmdline parse(std::vector<const char*> words)
{
    words.insert(words.begin(), "zarnvello");
    // The record is not cleared here, so every expectation, including the defaults of 300 frames
    // and hour 15 for an empty list, holds only if zv_cmdline_parse sets each field itself.
    zv_cmdline c;
    zv_cmdline_parse((int)words.size(), words.data(), &c);
    return c;
}

// The words of a case as one line, to name it in a failure.
std::string spelled(const std::vector<const char*>& words)
{
    std::string what;
    for (const char* w : words)
        what += std::string(w) + " ";
    return what;
}

// One argument list and every setting expected from it, in the order of the table's columns. Home
// and away read -1 when they are not given.
struct Case {
    std::vector<const char*> words;
    int bench, frames, weather, hour, home, away;
    const char* out;
    int no_light, no_jit, low_ram;
};

TEST(Cmdline, ArgumentListsGiveTheirSettings)
{
    // The cases trace these rules. A number after -bench is clamped to 30..2048, so 5 gives 30 and
    // 4096 gives 2048. Weather takes rain or rainy as 1, snow or snowy as 2 and hot as 3, and an
    // unknown word such as foggy resets it to 0. A later option overrides an earlier one. A
    // missing value leaves the default. Upper-case spellings such as -NOJIT are ignored. Trailer
    // words leave every setting at its default.
    const Case cases[] = {
        {{}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-bench"}, 1, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"--bench", "120"}, 1, 120, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-bench", "5"}, 1, 30, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-bench", "4096"}, 1, 2048, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-bench", "99999999999999999999"}, 1, 2048, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        // A word that does not begin with a digit is examined as an option of its own.
        {{"-bench", "-nojit"}, 1, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 1, 0},
        {{"-bench", "fast"}, 1, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "rainy"}, 0, 300, 1, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "rain"}, 0, 300, 1, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "snowy"}, 0, 300, 2, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "snow"}, 0, 300, 2, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "snow", "-weather", "hot"}, 0, 300, 3, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "snow", "-weather", "foggy"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        // The value word is consumed even when it looks like an option.
        {{"-weather", "-nojit"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-weather", "hot", "-weather"}, 0, 300, 3, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-hour", "21", "-home", "3", "-away", "4"}, 0, 300, 0, 21, 3, 4, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-hour", "99999999999"}, 0, 300, 0, INT_MAX, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-home", "-99999999999"}, 0, 300, 0, 15, INT_MIN, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-away", "late"}, 0, 300, 0, 15, -1, 0, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-hour"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-out", "RUN1.TXT"}, 0, 300, 0, 15, -1, -1, "RUN1.TXT", 0, 0, 0},
        {{"--out", "RUN1.TXT", "-OUT", "X"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-out"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
        {{"-nolight", "--nojit", "-lowram"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 1, 1, 1},
        {{"--nolight", "-NOJIT", "--lowram"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 1, 0, 1},
        {{"-trailer", "3", "-cue"}, 0, 300, 0, 15, -1, -1, "ZV_BENCH.LOG", 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The words are spelled out once per case, so that each failed expectation names its
        // argument list.
        std::string what = spelled(c.words);
        zv_cmdline r = parse(c.words);
        EXPECT_EQ(r.bench, c.bench) << what;
        EXPECT_EQ(r.bench_frames, c.frames) << what;
        EXPECT_EQ(r.bench_weather, c.weather) << what;
        EXPECT_EQ(r.bench_hour, c.hour) << what;
        EXPECT_EQ(r.bench_home, c.home) << what;
        EXPECT_EQ(r.bench_away, c.away) << what;
        EXPECT_STREQ(r.bench_out, c.out) << what;
        // Every report name in the table fits its field, so the too-long flag must stay 0 in every
        // case.
        EXPECT_EQ(r.bench_out_too_long, 0) << what;
        EXPECT_EQ(r.no_light, c.no_light) << what;
        EXPECT_EQ(r.no_jit, c.no_jit) << what;
        EXPECT_EQ(r.low_ram, c.low_ram) << what;
    }
}

// A report name longer than its field keeps its first 63 characters to be named by, and is
// refused whole: the cut name is a different file, never written.
TEST(Cmdline, ReportNameTooLongForItsFieldIsRefusedNotCut)
{
    // Sixty-three characters is the longest name accepted, and 64 is one past it.
    std::string fits(63, 'x'), too_long(64, 'x');
    zv_cmdline r = parse({"-bench", "-out", fits.c_str()});
    EXPECT_STREQ(r.bench_out, fits.c_str());
    EXPECT_EQ(r.bench_out_too_long, 0);
    r = parse({"-bench", "-out", too_long.c_str()});
    EXPECT_EQ(r.bench_out_too_long, 1);
    // Even when the name is refused, the field keeps its first 63 characters, so a message can
    // still name the file.
    EXPECT_STREQ(r.bench_out, fits.c_str());
    // The flag alone is not enough: zv_cmdline_out_problem must also report a non-null problem for
    // the refused name.
    EXPECT_NE(zv_cmdline_out_problem(&r), nullptr);
}

TEST(Cmdline, NumbersAreReadLikeTheLibraryButSaturateInsteadOfOverflowing)
{
    // These cases cover the reading rules. Leading spaces and a plus sign are accepted. Reading
    // stops at the first non-digit, so "12abc" gives 12. Text with no digits gives 0. Values past
    // the int32 range stop at its limits instead of wrapping. Leading zeros never count towards
    // overflow, so the long "-0…09" gives -9.
    struct { const char* text; int32_t value; } cases[] = {
        {"42", 42},           {"  +7", 7},          {"-12", -12},
        {"12abc", 12},        {"", 0},              {"abc", 0},
        {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN}, {"-2147483649", INT32_MIN},
        {"123456789012345678901234567890", INT32_MAX}, {"-000000000000000000009", -9},
    };
    for (auto& c : cases)
        EXPECT_EQ(zv_parse_int(c.text), c.value) << c.text;
    // A null pointer reads as 0 rather than being dereferenced.
    EXPECT_EQ(zv_parse_int(nullptr), 0);
}

struct TrailerCase {
    std::vector<const char*> words;
    // "on" is the value zv_trailer_parse_args returns. The other fields are the parts of the
    // trailer record that the test checks.
    int on, short_id, full_reel, loop, manual, penalty, cue;
};

TEST(Cmdline, TrailerWordsAreReadFirstWithPrefixAndCaseFolded)
{
    // Trailer mode comes on only for a trailer word such as t, trailer, -trailer, /TRAILER or
    // -short. A lone "-", a lone "/" and "--trailer" do not count. The word after a trailer word
    // picks short_id: 3 or tech gives 3, Scale gives 2, and var gives 1, which is also the
    // default. "all" also sets full_reel and loop. The flag words are still read when mode stays
    // off.
    const TrailerCase cases[] = {
        {{}, 0, 0, 0, 0, 0, 0, 0},
        {{"-cue", "-loop", "-manual"}, 0, 0, 0, 1, 1, 0, 1},   // no trailer word: mode stays off
        {{"-trailer", "all"}, 1, 1, 1, 1, 0, 0, 0},
        {{"t", "3", "-cue"}, 1, 3, 0, 0, 0, 0, 1},
        {{"trailer", "-manual"}, 1, 1, 0, 0, 1, 0, 0},
        {{"/TRAILER", "Scale"}, 1, 2, 0, 0, 0, 0, 0},
        {{"-short", "tech", "/hud", "-interactive"}, 1, 3, 0, 0, 1, 0, 1},
        {{"-t", "var", "-pen"}, 1, 1, 0, 0, 0, 1, 0},
        {{"-t", "-penalty", "-dive"}, 1, 1, 0, 0, 0, 0, 0},
        {{"-", "/", "--trailer"}, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const TrailerCase& c : cases) {
        std::vector<const char*> words = c.words;
        words.insert(words.begin(), "zarnvello");
        zv_trailer t;
        // Filling the record with 0x55 makes any field the parser leaves unwritten fail the test,
        // since every expected value is 0, 1, 2 or 3.
        memset(&t, 0x55, sizeof t);
        std::string what = spelled(c.words);
        EXPECT_EQ(zv_trailer_parse_args(&t, (int)words.size(), words.data()), c.on) << what;
        EXPECT_EQ(t.short_id, c.short_id) << what;
        EXPECT_EQ(t.full_reel, c.full_reel) << what;
        EXPECT_EQ(t.loop, c.loop) << what;
        EXPECT_EQ(t.manual, c.manual) << what;
        EXPECT_EQ(t.penalty_truth, c.penalty) << what;
        EXPECT_EQ(t.cue_line, c.cue) << what;
    }
}

TEST(Cmdline, TrailerComparisonFoldsOnlyLettersAndOrdersShorterFirst)
{
    EXPECT_EQ(zv_trailer_strcasecmp("TRAILER", "trailer"), 0);
    EXPECT_LT(zv_trailer_strcasecmp("tra", "trailer"), 0);
    EXPECT_GT(zv_trailer_strcasecmp("trailer", "tra"), 0);
    // '[' and '{' differ by the same bit as upper- and lower-case letters, so they would compare
    // equal if non-letters were folded too.
    EXPECT_NE(zv_trailer_strcasecmp("[", "{"), 0);
}

} // namespace
