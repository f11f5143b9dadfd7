// Referee career save slots: the file's bytes, byte-for-byte round trips, a table of refused
// files that leave the career and the world untouched, slot clamping, the slot summaries, and
// a save killed before its rename leaving the previous file loadable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/career/savefile.h"
#include "game/sim/match.h"
#include "tests/game/career/ref_world.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/save_slots.h"

namespace {

// Each test saves into its own tree opened as "refsave", with a built-in world and a fresh referee
// career named ORVIK DELLANE.
struct RefSave : ::testing::Test {
    save_tree tree;
    zv_world world{};
    std::unique_ptr<zv_ref_career> career = std::make_unique<zv_ref_career>();
    std::unique_ptr<zv_ref_career> loaded = std::make_unique<zv_ref_career>();

    void SetUp() override
    {
        save_tree_open(&tree, "refsave");
        // Stops SetUp here if opening the save tree failed fatally.
        ASSERT_FALSE(HasFatalFailure());
        ref_test_world_builtin(&world);
        zv_ref_career_new(career.get(), &world, 0, 5, "ORVIK DELLANE");
        // Some history and some wear, so the file is not mostly zeros.
        career->confed_points[3] = 211;
        career->history_count = 2;
        career->history[1].year = 2027;
        memcpy(career->history[1].top_confed, "WLD", 4);
        // Club 1's player 7 with injury 3 is checked in the file's condition bytes and after a
        // reload.
        world.clubs[1].players[7].injury = 3;
        world.clubs[0].players[2].suspension = 1;
        world.clubs[0].players[9].fitness = 71;
        world.clubs[1].players[0].yellows = 2;
    }
    void TearDown() override
    {
        zv_world_free(&world);
        save_tree_close(&tree);
    }
    std::vector<uint8_t> slot_bytes(int slot) { return save_slot_bytes("REF_", slot); }
    void write_slot(int slot, const std::vector<uint8_t>& bytes) { save_slot_write("REF_", slot, bytes); }
    // The file in slot 3 is refused with the career and every squad as they were.
    // why: the reason standard error gives after the file's name.
    void expect_refused(const std::vector<uint8_t>& b, const char* what,
                        const char* why = "a field is out of range")
    {
        write_slot(3, b);
        // Filling the career with 0x5C makes any byte the refused load writes show up.
        memset(loaded.get(), 0x5C, sizeof(zv_ref_career));
        // Conditions that differ from the file's, so a partial load would show.
        world.clubs[1].players[7].injury = 0;
        // The snapshot is taken after the injury change, so restoring the file's value 3 would
        // break the equality.
        std::vector<uint8_t> before = squads();
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_ref_load(3, loaded.get(), &world), 0) << what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("ASSTS\\ZVDB\\REF_3.SAV: not loaded, ") + why + "\n")
            << what;
        const uint8_t* raw = (const uint8_t*)loaded.get();
        bool untouched = true;
        for (size_t i = 0; i < sizeof(zv_ref_career); i++)
            untouched = untouched && raw[i] == 0x5C;
        EXPECT_TRUE(untouched) << what;
        EXPECT_EQ(squads(), before) << what;
    }
    // Concatenates every club's raw player array, so one vector comparison covers all squads.
    std::vector<uint8_t> squads() const
    {
        std::vector<uint8_t> b;
        for (int i = 0; i < world.n_clubs; i++) {
            const uint8_t* p = (const uint8_t*)world.clubs[i].players;
            b.insert(b.end(), p, p + sizeof world.clubs[i].players);
        }
        return b;
    }
};

// Stamps the checksum the file's record and condition block now carry.
void reseal(std::vector<uint8_t>& b)
{
    // The checksum at offset 8 is the FNV-1a of the 3200-byte record at 96 XOR that of the
    // condition block from 3296 to the end. Range cases reseal after editing, so the load reaches
    // the field checks instead of failing on the checksum.
    uint32_t h = zv_save_fnv1a(b.data() + 96, 3200) ^ zv_save_fnv1a(b.data() + 3296, b.size() - 3296);
    test_put32(b, 8, h);
}

TEST_F(RefSave, TheFileOfATwoClubWorld)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    std::vector<uint8_t> b = slot_bytes(0);
    // 3456 = 96 header bytes + 3200 record bytes + 80 condition bytes for each of two clubs.
    ASSERT_EQ(b.size(), 3456u);
    // Four magic bytes followed by the 32-bit little-endian version 7.
    const uint8_t start[8] = {'7', 'R', 'V', 'Z', 7, 0, 0, 0};
    EXPECT_EQ(memcmp(b.data(), start, 8), 0);
    EXPECT_EQ(test_get32(b, 0x0C), 1u);               // valid
    EXPECT_EQ(test_get32(b, 0x20), 100u);             // home points
    EXPECT_EQ(test_get32(b, 0x2C), 75u);              // no match yet
    EXPECT_STREQ((const char*)&b[0x30], "ORVIK DELLANE");
    EXPECT_STREQ((const char*)&b[0x44], "WLD");
    EXPECT_STREQ((const char*)&b[0x4C], "REGIONAL REF");
    // The record follows the header byte for byte: magic, name, points of confederation 3.
    EXPECT_EQ(memcmp(&b[96], start, 4), 0);
    EXPECT_STREQ((const char*)&b[96 + 0x08], "ORVIK DELLANE");
    // The points are 32-bit values from record offset 0x030, so confederation 3 sits at +12.
    EXPECT_EQ(test_get32(b, 96 + 0x030 + 12), 211u);
    // Conditions: club 1, player 7: fitness, injury, yellows, suspension.
    size_t at = 3296 + 80 + 7 * 4;
    EXPECT_EQ(b[at + 1], 3);
    // Byte 0 of club 0's player 9 is fitness 71.
    EXPECT_EQ(b[3296 + 9 * 4], 71);
    EXPECT_EQ(test_get32(b, 8), zv_save_fnv1a(&b[96], 3200) ^ zv_save_fnv1a(&b[3296], 160));
}

TEST_F(RefSave, RoundTripIsByteForByte)
{
    // A played match fills grades, points, news and the history.
    auto m = std::make_unique<zv_match>();
    // Thirteen matches with i % 6 as the third argument fill grades, points, news and history
    // before saving.
    for (int i = 0; i < 13; i++) {
        zv_ref_setup_match(career.get(), &world, i % 6, m.get());
        m->view_samples = 20;
        m->view_good = 15;
        m->view_side_on = 4;
        m->ref_stamina = 0.8f;
        zv_ref_after_match(career.get(), &world, m.get());
    }
    ASSERT_EQ(zv_ref_save(1, career.get(), &world), 1);
    std::vector<uint8_t> first = slot_bytes(1);
    std::vector<uint8_t> before = squads();
    // Conditions are reset so the load must restore them from the file for the squads to match.
    zv_world_reset_condition(&world);
    ASSERT_EQ(zv_ref_load(1, loaded.get(), &world), 1);
    EXPECT_EQ(memcmp(loaded.get(), career.get(), sizeof(zv_ref_career)), 0);
    EXPECT_EQ(squads(), before);
    // Saving the loaded career must reproduce the first file exactly, so nothing is lost or
    // reordered in the round trip.
    ASSERT_EQ(zv_ref_save(2, loaded.get(), &world), 1);
    EXPECT_EQ(slot_bytes(2), first);
}

TEST_F(RefSave, RefusedFilesChangeNothing)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    const std::vector<uint8_t> good = slot_bytes(0);
    struct refusal {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        const char* why = "a field is out of range";
    };
    const refusal cases[] = {
        {"bad magic", [](auto& b) { b[0] = '8'; }, "not a referee career save"},
        {"version 6", [](auto& b) { test_put32(b, 4, 6); }, "saved by another version"},
        {"record byte changed", [](auto& b) { b[96 + 0x70] ^= 1; }, "checksum does not match"},
        {"condition byte changed", [](auto& b) { b[3296 + 17] ^= 0x40; }, "checksum does not match"},
        {"checksum changed", [](auto& b) { b[8] ^= 1; }, "checksum does not match"},
        {"truncated", [](auto& b) { b.resize(b.size() - 1); }, "too short for this world"},
        {"header only", [](auto& b) { b.resize(96); }, "too short for this world"},
        {"empty", [](auto& b) { b.clear(); }, "too short for this world"},
        {"a byte too many", [](auto& b) { b.push_back(0); }, "too long for this world"},
        {"board club out of range", [](auto& b) { test_put32(b, 96 + 0x098 + 4, 2); reseal(b); }},
        {"board club negative", [](auto& b) { test_put32(b, 96 + 0x098 + 56, 0xFFFFFFFF); reseal(b); }},
        {"board confederation 7", [](auto& b) { test_put32(b, 96 + 0x098 + 8, 7); reseal(b); }},
        {"board class 5", [](auto& b) { test_put32(b, 96 + 0x098 + 12, 5); reseal(b); }},
        {"board count 7", [](auto& b) { test_put32(b, 96 + 0x1E8, 7); reseal(b); }},
        {"chosen 6", [](auto& b) { test_put32(b, 96 + 0x1EC, 6); reseal(b); }},
        {"news count 25", [](auto& b) { test_put32(b, 96 + 0x76C, 25); reseal(b); }},
        {"history count 51", [](auto& b) { test_put32(b, 96 + 0xC78, 51); reseal(b); }},
        {"home confederation 6", [](auto& b) { test_put32(b, 96 + 0x1C, 6); reseal(b); }},
        {"week 13", [](auto& b) { test_put32(b, 96 + 0x28, 13); reseal(b); }},
        {"trust 9", [](auto& b) { test_put32(b, 96 + 0x90, 9); reseal(b); }},
        {"trust most negative", [](auto& b) { test_put32(b, 96 + 0x90, 0x80000000u); reseal(b); }},
        {"fitness 101", [](auto& b) { test_put32(b, 96 + 0x8C, 101); reseal(b); }},
        {"fitness 64", [](auto& b) { test_put32(b, 96 + 0x8C, 64); reseal(b); }},
        {"points 1000", [](auto& b) { test_put32(b, 96 + 0x030 + 8, 1000); reseal(b); }},
        {"points most positive", [](auto& b) { test_put32(b, 96 + 0x030, 0x7FFFFFFFu); reseal(b); }},
        {"international points -1", [](auto& b) { test_put32(b, 96 + 0x60, 0xFFFFFFFFu); reseal(b); }},
        {"season 0", [](auto& b) { test_put32(b, 96 + 0x20, 0); reseal(b); }},
        {"name unterminated", [](auto& b) { memset(&b[96 + 8], 'A', 20); reseal(b); }},
        {"status line unterminated", [](auto& b) { memset(&b[96 + 0x770], 'B', 64); reseal(b); }},
        {"competition unterminated",
         [](auto& b) { memset(&b[96 + 0x098 + 56 * 3 + 0x18], 'C', 32); reseal(b); }},
        {"news text unterminated", [](auto& b) { memset(&b[96 + 0x1FC + 5], 'D', 53); reseal(b); }},
        {"history abbreviation unterminated",
         [](auto& b) { memset(&b[96 + 0x82C + 22 * 7 + 0x10], 'E', 5); reseal(b); }},
    };
    for (const refusal& r : cases) {
        // Each case spoils a fresh copy of the good file, so each refusal comes from one change.
        std::vector<uint8_t> b = good;
        r.spoil(b);
        expect_refused(b, r.what, r.why);
    }
    // The unchanged file still loads, so every refusal above came from its one change.
    write_slot(3, good);
    EXPECT_EQ(zv_ref_load(3, loaded.get(), &world), 1);
    EXPECT_EQ(world.clubs[1].players[7].injury, 3);
}

// Floats the game can never write (grades run 1..10, at most 12 matches a season for 50
// seasons; a fixture's difficulty is one of four values, 0 where none was drawn) refuse the
// whole file; the values it does write load.
TEST_F(RefSave, FloatsOutsideWhatTheGameWritesRefuseTheFile)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    const std::vector<uint8_t> good = slot_bytes(0);
    // Offsets of the career's grade sum, the season's grade sum and the difficulty float of board
    // entry 3.
    const size_t grade_sum = 96 + 0x094, season_sum = 96 + 0x808;
    const size_t factor3 = 96 + 0x098 + 56 * 3 + 0x10;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        size_t at;
        float value;
        int loads;
    };
    const Case cases[] = {
        {"grade sum 1.7e27", grade_sum, 1.7e27f, 0},
        {"grade sum NaN", grade_sum, nan, 0},
        {"grade sum +inf", grade_sum, inf, 0},
        {"grade sum -inf", grade_sum, -inf, 0},
        {"grade sum -1", grade_sum, -1.0f, 0},
        {"grade sum past 600 matches of 10", grade_sum, 6010.0f, 0},
        {"grade sum 0", grade_sum, 0.0f, 1},
        {"grade sum 600 matches of 10", grade_sum, 6000.0f, 1},
        {"season sum 1e30", season_sum, 1e30f, 0},
        {"season sum NaN", season_sum, nan, 0},
        {"season sum -inf", season_sum, -inf, 0},
        {"season sum -0.5", season_sum, -0.5f, 0},
        {"season sum past 12 matches of 10", season_sum, 125.0f, 0},
        {"season sum 12 matches of 10", season_sum, 120.0f, 1},
        {"difficulty NaN", factor3, nan, 0},
        {"difficulty +inf", factor3, inf, 0},
        {"difficulty 3e38", factor3, 3e38f, 0},
        {"difficulty 0.5", factor3, 0.5f, 0},
        {"difficulty 1", factor3, 1.0f, 0},
        {"difficulty -0.85", factor3, -0.85f, 0},
        {"difficulty 0.78", factor3, 0.78f, 1},
        {"difficulty 0.93", factor3, 0.93f, 1},
        {"no fixture drawn", factor3, 0.0f, 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = good;
        uint32_t bits;
        // The float's bit pattern is copied out whole, so NaN and infinity reach the file
        // unchanged.
        memcpy(&bits, &c.value, 4);
        test_put32(b, c.at, bits);
        reseal(b);
        if (c.loads) {
            write_slot(3, b);
            EXPECT_EQ(zv_ref_load(3, loaded.get(), &world), 1) << c.what;
        } else {
            expect_refused(b, c.what);
        }
        zv_ref_save_header h;
        // The slot list must agree with the load: a refused file is DAMAGED, a loadable one SAVED.
        EXPECT_EQ(zv_ref_list_slot(3, &world, &h), c.loads ? ZV_SLOT_SAVED : ZV_SLOT_DAMAGED)
            << c.what;
    }
}

// The average grade x 10 of a sum and a count, as the summary, the records and the season
// history show it; a sum the game never holds still converts without overflow.
TEST(RefGrade, AverageTimesTenConvertsSafely)
{
    struct Case {
        float sum;
        int matches, none, want;
    };
    // The result is sum / matches x 10, rounded and clamped to 0..100, or the none value when
    // matches is 0 or below. Example: 106.82 / 14 = 7.63, which gives 76; 7.25 gives 72.5, which
    // rounds to 73; NaN gives 0 and infinity 100.
    const Case cases[] = {
        {0.0f, 0, 75, 75},       {106.82f, 14, 75, 76},  {15.26f, 2, 75, 76},
        {6000.0f, 600, 0, 100},  {7.25f, 1, 0, 73},      {1.7e27f, 1, 75, 100},
        {-1.7e27f, 3, 75, 0},    {5.0f, -2, 75, 75},
        {std::numeric_limits<float>::quiet_NaN(), 4, 75, 0},
        {std::numeric_limits<float>::infinity(), 4, 75, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zv_ref_grade_x10(c.sum, c.matches, c.none), c.want)
            << c.sum << " over " << c.matches;
}

TEST_F(RefSave, ASummaryByteIsNotChecked)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    std::vector<uint8_t> b = slot_bytes(0);
    // The name byte and the season at 0x14 lie in the header, outside both checksummed ranges, so
    // the file still loads and the header reports the edits.
    b[0x30] = 'X';
    test_put32(b, 0x14, 9);
    write_slot(0, b);
    EXPECT_EQ(zv_ref_load(0, loaded.get(), &world), 1);
    zv_ref_save_header h;
    ASSERT_EQ(zv_ref_read_header(0, &h), 1);
    EXPECT_EQ(h.name[0], 'X');
    EXPECT_EQ(h.season, 9);
}

TEST_F(RefSave, ASaveOfTheBigWorldIsRefusedByTheBuiltInWorld)
{
    zv_world big{};
    ASSERT_EQ(save_load_big_world(&big, &tree), 1);
    ASSERT_EQ(big.n_clubs, 5357);
    auto big_career = std::make_unique<zv_ref_career>();
    zv_ref_career_new(big_career.get(), &big, 0, 5, "VARNA OSK");
    ASSERT_EQ(zv_ref_save(2, big_career.get(), &big), 1);
    // With 5357 clubs the condition block grows to 80 x 5357 bytes, a length the two-club world
    // refuses.
    EXPECT_EQ(slot_bytes(2).size(), 96u + 3200u + 80u * 5357u);
    // Zeroing the career first shows the refused load left magic untouched.
    memset(loaded.get(), 0, sizeof(zv_ref_career));
    EXPECT_EQ(zv_ref_load(2, loaded.get(), &world), 0);
    EXPECT_EQ(loaded->magic, 0u);
    // The slot list says the same: of no use to this world, yet not a free slot.
    zv_ref_save_header h;
    EXPECT_EQ(zv_ref_list_slot(2, &world, &h), ZV_SLOT_DAMAGED);
    EXPECT_EQ(h.valid, ZV_SLOT_DAMAGED);
    ASSERT_EQ(zv_ref_list_slot(2, &big, &h), ZV_SLOT_SAVED);
    EXPECT_STREQ(h.name, "VARNA OSK");
    // And the big world loads its own save back.
    EXPECT_EQ(zv_ref_load(2, loaded.get(), &big), 1);
    EXPECT_STREQ(loaded->name, "VARNA OSK");
    zv_world_free(&big);
}

TEST_F(RefSave, SlotsOutsideTheRangeAreSlotZero)
{
    char path[32];
    // Slot 9 maps to slot 0. The return value 20 is the full path length, even when the buffer is
    // smaller and the copy is cut to 7 characters plus the terminator.
    EXPECT_EQ(zv_ref_save_path(9, path, sizeof path), 20);
    EXPECT_STREQ(path, "ASSTS\\ZVDB\\REF_0.SAV");
    zv_ref_save_path(3, path, sizeof path);
    EXPECT_STREQ(path, "ASSTS\\ZVDB\\REF_3.SAV");
    char small[8];
    EXPECT_EQ(zv_ref_save_path(2, small, sizeof small), 20);
    EXPECT_STREQ(small, "ASSTS\\Z");
    // Slot 3 keeps its number, while 7, 9 and -1 all go to slot 0.
    ASSERT_EQ(zv_ref_save(7, career.get(), &world), 1);
    EXPECT_EQ(slot_bytes(0).size(), 3456u);
    EXPECT_EQ(zv_ref_load(9, loaded.get(), &world), 1);
    EXPECT_EQ(zv_ref_load(-1, loaded.get(), &world), 1);
}

TEST_F(RefSave, HeadersListTheSlots)
{
    zv_ref_save_header h;
    // An empty tree has no save, and a missing slot or a null header both read as 0.
    EXPECT_EQ(zv_ref_any_save(), 0);
    EXPECT_EQ(zv_ref_read_header(2, &h), 0);
    EXPECT_EQ(zv_ref_read_header(2, nullptr), 0);
    ASSERT_EQ(zv_ref_save(2, career.get(), &world), 1);
    EXPECT_EQ(zv_ref_any_save(), 1);
    ASSERT_EQ(zv_ref_read_header(2, &h), 1);
    EXPECT_EQ(h.valid, 1);
    EXPECT_EQ(h.season, 1);
    EXPECT_EQ(h.points, 100);
    EXPECT_STREQ(h.rank, "REGIONAL REF");
    // Version 6 is not listed.
    std::vector<uint8_t> b = slot_bytes(2);
    test_put32(b, 4, 6);
    write_slot(2, b);
    // Filling the header with 0x33 shows that a refused read clears it, leaving magic 0.
    memset(&h, 0x33, sizeof h);
    EXPECT_EQ(zv_ref_read_header(2, &h), 0);
    EXPECT_EQ(h.magic, 0u);
    EXPECT_EQ(zv_ref_any_save(), 0);
    // A summary whose texts run to the end of their fields comes back terminated.
    ASSERT_EQ(zv_ref_save(1, career.get(), &world), 1);
    b = slot_bytes(1);
    // The name, confederation and rank fields (20, 8 and 20 bytes from 0x30) are filled with no
    // terminator, and the reader cuts them to 19, 7 and 19 characters.
    memset(&b[0x30], 'N', 20 + 8 + 20);
    write_slot(1, b);
    ASSERT_EQ(zv_ref_read_header(1, &h), 1);
    EXPECT_EQ(strlen(h.name), 19u);
    EXPECT_EQ(strlen(h.confed), 7u);
    EXPECT_EQ(strlen(h.rank), 19u);
}

TEST_F(RefSave, ASaveThatCannotBeWrittenReportsFailureAndKeepsTheOldFile)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    std::vector<uint8_t> old = slot_bytes(0);
    career->confed_points[0] = 300;
    {
        // Writes stop after 1,000 bytes, as on a full disk.
        file_size_limit full(1000);
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_ref_save(0, career.get(), &world), 0);
    }
    // The message adds the system's error text after DISK FULL, and the earlier file stays byte
    // for byte.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\ZVDB\\REF_0.SAV: not saved, DISK FULL (File too large)\n");
    EXPECT_EQ(slot_bytes(0), old);
    // A folder at the save's name.
    std::filesystem::create_directory("ASSTS/ZVDB/REF_1.SAV");
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_ref_save(1, career.get(), &world), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ASSTS\\ZVDB\\REF_1.SAV: not saved, NAME IS TAKEN\n");
    EXPECT_EQ(zv_ref_save(0, nullptr, &world), 0);
    EXPECT_EQ(zv_ref_save(0, career.get(), nullptr), 0);
}

TEST_F(RefSave, ASaveKilledBeforeItsRenameLeavesThePreviousFileLoadable)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    std::vector<uint8_t> old = slot_bytes(0);
    career->confed_points[0] = 333;
    // The file size limit ends the save in the middle of writing the temporary file.
    ASSERT_EQ(save_killed_by_size_limit(1000, [&] { zv_ref_save(0, career.get(), &world); }), 1);
    EXPECT_EQ(slot_bytes(0), old);
    ASSERT_EQ(zv_ref_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(loaded->confed_points[0], 100);
    // The next save goes through over the leftover temporary file.
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    ASSERT_EQ(zv_ref_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(loaded->confed_points[0], 333);
}

} // namespace
