// Referee career save slots: the file's bytes, byte-for-byte round trips, a table of refused
// files that leave the career and the world untouched, slot clamping, the slot summaries, and
// a save killed before its rename leaving the previous file loadable.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/career/savefile.h"
#include "game/sim/match.h"
#include "tests/game/career/ref_world.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/save_slots.h"

namespace {

struct RefSave : ::testing::Test {
    save_tree tree;
    zv_world world{};
    std::unique_ptr<zv_ref_career> career = std::make_unique<zv_ref_career>();
    std::unique_ptr<zv_ref_career> loaded = std::make_unique<zv_ref_career>();

    void SetUp() override
    {
        save_tree_open(&tree, "refsave");
        ASSERT_FALSE(HasFatalFailure());
        ref_test_world_builtin(&world);
        zv_ref_career_new(career.get(), &world, 0, 5, "ORVIK DELLANE");
        // Some history and some wear, so the file is not mostly zeros.
        career->confed_points[3] = 211;
        career->history_count = 2;
        career->history[1].year = 2027;
        memcpy(career->history[1].top_confed, "WLD", 4);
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
    uint32_t h = zv_save_fnv1a(b.data() + 96, 3200) ^ zv_save_fnv1a(b.data() + 3296, b.size() - 3296);
    test_put32(b, 8, h);
}

TEST_F(RefSave, TheFileOfATwoClubWorld)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    std::vector<uint8_t> b = slot_bytes(0);
    ASSERT_EQ(b.size(), 3456u);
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
    EXPECT_EQ(test_get32(b, 96 + 0x030 + 12), 211u);
    // Conditions: club 1, player 7: fitness, injury, yellows, suspension.
    size_t at = 3296 + 80 + 7 * 4;
    EXPECT_EQ(b[at + 1], 3);
    EXPECT_EQ(b[3296 + 9 * 4], 71);
    EXPECT_EQ(test_get32(b, 8), zv_save_fnv1a(&b[96], 3200) ^ zv_save_fnv1a(&b[3296], 160));
}

TEST_F(RefSave, RoundTripIsByteForByte)
{
    // A played match fills grades, points, news and the history.
    auto m = std::make_unique<zv_match>();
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
    zv_world_reset_condition(&world);
    ASSERT_EQ(zv_ref_load(1, loaded.get(), &world), 1);
    EXPECT_EQ(memcmp(loaded.get(), career.get(), sizeof(zv_ref_career)), 0);
    EXPECT_EQ(squads(), before);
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
    };
    const refusal cases[] = {
        {"bad magic", [](auto& b) { b[0] = '8'; }},
        {"version 6", [](auto& b) { test_put32(b, 4, 6); }},
        {"record byte changed", [](auto& b) { b[96 + 0x70] ^= 1; }},
        {"condition byte changed", [](auto& b) { b[3296 + 17] ^= 0x40; }},
        {"checksum changed", [](auto& b) { b[8] ^= 1; }},
        {"truncated", [](auto& b) { b.resize(b.size() - 1); }},
        {"header only", [](auto& b) { b.resize(96); }},
        {"empty", [](auto& b) { b.clear(); }},
        {"a byte too many", [](auto& b) { b.push_back(0); }},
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
        std::vector<uint8_t> b = good;
        r.spoil(b);
        write_slot(3, b);
        memset(loaded.get(), 0x5C, sizeof(zv_ref_career));
        // Conditions that differ from the file's, so a partial load would show.
        world.clubs[1].players[7].injury = 0;
        std::vector<uint8_t> before = squads();
        EXPECT_EQ(zv_ref_load(3, loaded.get(), &world), 0) << r.what;
        const uint8_t* raw = (const uint8_t*)loaded.get();
        bool untouched = true;
        for (size_t i = 0; i < sizeof(zv_ref_career); i++)
            untouched = untouched && raw[i] == 0x5C;
        EXPECT_TRUE(untouched) << r.what;
        EXPECT_EQ(squads(), before) << r.what;
    }
    // The unchanged file still loads, so every refusal above came from its one change.
    write_slot(3, good);
    EXPECT_EQ(zv_ref_load(3, loaded.get(), &world), 1);
    EXPECT_EQ(world.clubs[1].players[7].injury, 3);
}

TEST_F(RefSave, ASummaryByteIsNotChecked)
{
    ASSERT_EQ(zv_ref_save(0, career.get(), &world), 1);
    std::vector<uint8_t> b = slot_bytes(0);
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
    EXPECT_EQ(slot_bytes(2).size(), 96u + 3200u + 80u * 5357u);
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
    EXPECT_EQ(zv_ref_save_path(9, path, sizeof path), 20);
    EXPECT_STREQ(path, "ASSTS\\ZVDB\\REF_0.SAV");
    zv_ref_save_path(3, path, sizeof path);
    EXPECT_STREQ(path, "ASSTS\\ZVDB\\REF_3.SAV");
    char small[8];
    EXPECT_EQ(zv_ref_save_path(2, small, sizeof small), 20);
    EXPECT_STREQ(small, "ASSTS\\Z");
    ASSERT_EQ(zv_ref_save(7, career.get(), &world), 1);
    EXPECT_EQ(slot_bytes(0).size(), 3456u);
    EXPECT_EQ(zv_ref_load(9, loaded.get(), &world), 1);
    EXPECT_EQ(zv_ref_load(-1, loaded.get(), &world), 1);
}

TEST_F(RefSave, HeadersListTheSlots)
{
    zv_ref_save_header h;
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
    memset(&h, 0x33, sizeof h);
    EXPECT_EQ(zv_ref_read_header(2, &h), 0);
    EXPECT_EQ(h.magic, 0u);
    EXPECT_EQ(zv_ref_any_save(), 0);
    // A summary whose texts run to the end of their fields comes back terminated.
    ASSERT_EQ(zv_ref_save(1, career.get(), &world), 1);
    b = slot_bytes(1);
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
        EXPECT_EQ(zv_ref_save(0, career.get(), &world), 0);
    }
    EXPECT_EQ(slot_bytes(0), old);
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
