// Manager career save slots: the file's bytes, byte-for-byte round trips, a table of refused
// files that leave the career and the world untouched, league entries of other worlds, slot
// clamping, the slot summaries, and a save killed before its rename.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/career/car_save.h"
#include "game/career/ref_save.h"
#include "game/career/career.h"
#include "game/career/results.h"
#include "game/career/rollover.h"
#include "game/career/savefile.h"
#include "engine/core/console.h"
#include "tests/game/career/ref_world.h"
#include "tests/support/as_nobody.h"
#include "tests/support/failing_opendir.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/save_slots.h"

namespace {

// A career in its second season at `club`, with a table, a cup, news, a market and history.
void car_fill(zv_career* c, const zv_world* w, int club, int other)
{
    memset(c, 0, sizeof *c);
    c->magic = ZV_CAREER_MAGIC;
    c->active = 1;
    snprintf(c->manager_name, sizeof c->manager_name, "ANSEL MORREN");
    c->season = 2;
    c->year = 2027;
    c->club = club;
    c->league = w->clubs[club].league;
    c->mode = 1;
    c->formation = 2;
    c->match_minutes = 7;
    c->budget = 12345;
    c->reputation = 47;
    c->board = 61;
    c->fans = 72;
    c->league_titles = 1;
    c->cup_titles = 2;
    c->table_size = 2;
    c->rounds_total = 2;
    c->rounds_played = 1;
    c->table[0] = {other, 1, 1, 0, 0, 2, 0, 3};
    c->table[1] = {club, 1, 0, 0, 1, 0, 2, 0};
    c->fixture_order[0] = club;
    c->fixture_order[1] = other;
    for (int i = 0; i < ZV_CUP_CLUBS; i++)
        c->cup_bracket[i] = i % 2 ? other : club;
    c->next_opponent = other;
    c->date_year = 2027;
    c->date_month = 9;
    c->date_day = 12;
    c->next_hour = 20;
    c->news_count = 2;
    snprintf(c->news[1].text, sizeof c->news[1].text, "SIGNED A STRIKER");
    c->market_count = 1;
    c->market[0].club = other;
    c->market[0].slot = 9;
    c->market[0].price = 800;
    c->market[0].player = w->clubs[other].players[9];
    c->offer_count = 1;
    c->offers[0].club = other;
    c->prospect_count = 1;
    c->prospects[0].player = w->clubs[club].players[19];
    c->prospects[0].level = 4;
    c->prospects[0].bonus = 55;
    snprintf(c->status_line, sizeof c->status_line, "WELCOME BACK");
    snprintf(c->biggest_win_text, sizeof c->biggest_win_text, "3-0 vs SOMEONE (2026)");
    c->best_position = 2;
    c->history_count = 1;
    c->history[0].year = 2026;
    c->history[0].promotion = -1;
    snprintf(c->history[0].club_name, sizeof c->history[0].club_name, "Zarn United");
    c->rng = 0xDEADBEEFu;
}

struct CarSave : ::testing::Test {
    save_tree tree;
    zv_world world{};
    std::unique_ptr<zv_career> career = std::make_unique<zv_career>();
    std::unique_ptr<zv_career> loaded = std::make_unique<zv_career>();

    void SetUp() override
    {
        save_tree_open(&tree, "carsave");
        ASSERT_FALSE(HasFatalFailure());
        ref_test_world_builtin(&world);
        car_fill(career.get(), &world, 0, 1);
        world.clubs[0].players[4].injury = 2;
        world.clubs[0].players[6].fitness = 64;
    }
    void TearDown() override
    {
        zv_world_free(&world);
        save_tree_close(&tree);
    }
    std::vector<uint8_t> slot_bytes(int slot) { return save_slot_bytes("CAR_", slot); }
    void write_slot(int slot, const std::vector<uint8_t>& bytes) { save_slot_write("CAR_", slot, bytes); }
    std::vector<uint8_t> clubs() const
    {
        const uint8_t* p = (const uint8_t*)world.clubs;
        return std::vector<uint8_t>(p, p + sizeof(zv_club) * world.n_clubs);
    }
};

const size_t REC = 128;   // the record's offset in the file
const size_t SQUAD = 8412;
const size_t LEAGUES = 9252;

void reseal(std::vector<uint8_t>& b)
{
    uint32_t h = zv_save_fnv1a(&b[REC], 8284) ^ zv_save_fnv1a(&b[SQUAD], 840) ^
                 zv_save_fnv1a(&b[LEAGUES], b.size() - LEAGUES);
    test_put32(b, 8, h);
}

TEST_F(CarSave, TheFileOfATwoClubWorld)
{
    ASSERT_EQ(zv_career_save(3, career.get(), &world), 1);
    std::vector<uint8_t> b = slot_bytes(3);
    ASSERT_EQ(b.size(), 9252u + 2u * 2u);
    const uint8_t start[8] = {0x39, 0x43, 0x56, 0x5A, 0x09, 0x00, 0x00, 0x00};
    EXPECT_EQ(memcmp(b.data(), start, 8), 0);
    EXPECT_EQ(test_get32(b, 0x0C), 1u);      // valid
    EXPECT_EQ(test_get32(b, 0x10), 2u);      // clubs
    EXPECT_EQ(test_get32(b, 0x14), 2u);      // season
    EXPECT_EQ(test_get32(b, 0x18), 2027u);
    EXPECT_EQ(test_get32(b, 0x1C), 2u);      // second in the table
    EXPECT_EQ(test_get32(b, 0x20), 12345u);
    EXPECT_EQ(test_get32(b, 0x24), 47u);
    EXPECT_EQ(test_get32(b, 0x28), 1u);
    EXPECT_EQ(test_get32(b, 0x2C), 3u);      // trophies
    EXPECT_STREQ((const char*)&b[0x30], "ANSEL MORREN");
    EXPECT_STREQ((const char*)&b[0x44], "Zarn United");
    EXPECT_STREQ((const char*)&b[0x60], "Zarn Vello League");
    for (size_t i = 0x80 - 4; i < 0x80; i++)
        EXPECT_EQ(b[i], 0) << i;
    // The record, the squad and the league block in their places.
    EXPECT_EQ(memcmp(&b[REC], start, 4), 0);
    EXPECT_EQ(test_get32(b, REC + 0x3C), 12345u);
    EXPECT_EQ(test_get32(b, REC + 0x2058), 0xDEADBEEFu);
    EXPECT_EQ(b[SQUAD + 4 * 42 + 13], 2);  // player 4's injury
    EXPECT_STREQ((const char*)&b[SQUAD + 22], world.clubs[0].players[0].name);
    EXPECT_EQ(b[LEAGUES], 0);
    EXPECT_EQ(b[LEAGUES + 3], 0);
    uint32_t sum = zv_save_fnv1a(&b[REC], 8284) ^ zv_save_fnv1a(&b[SQUAD], 840) ^
                   zv_save_fnv1a(&b[LEAGUES], 4);
    EXPECT_EQ(test_get32(b, 8), sum);
}

TEST_F(CarSave, RoundTripIsByteForByte)
{
    ASSERT_EQ(zv_career_save(1, career.get(), &world), 1);
    std::vector<uint8_t> first = slot_bytes(1);
    std::vector<uint8_t> before = clubs();
    for (zv_player& p : world.clubs[0].players)
        p.fitness = 1, p.injury = 9;
    world.clubs[0].players[3].name[0] = 'Q';
    ASSERT_EQ(zv_career_load(1, loaded.get(), &world), 1);
    EXPECT_EQ(memcmp(loaded.get(), career.get(), sizeof(zv_career)), 0);
    EXPECT_EQ(clubs(), before);
    ASSERT_EQ(zv_career_save(2, loaded.get(), &world), 1);
    EXPECT_EQ(slot_bytes(2), first);
}

TEST_F(CarSave, LeaguesComeBackAndEntriesOfOtherWorldsAreIgnored)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    std::vector<uint8_t> b = slot_bytes(0);
    // Club 1 stored in league 5, which this one-league world does not have.
    b[LEAGUES + 2] = 5;
    reseal(b);
    write_slot(0, b);
    world.clubs[0].league = 7;
    world.clubs[1].league = 3;
    ASSERT_EQ(zv_career_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(world.clubs[0].league, 0);
    EXPECT_EQ(world.clubs[1].league, 3);
}

TEST_F(CarSave, RefusedFilesChangeNothing)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    const std::vector<uint8_t> good = slot_bytes(0);
    struct refusal {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
        // The reason standard error gives after the file's name.
        const char* why = "a field is out of range";
    };
    auto field = [](size_t at, uint32_t v) {
        return [at, v](std::vector<uint8_t>& b) {
            test_put32(b, REC + at, v);
            reseal(b);
        };
    };
    const refusal cases[] = {
        {"bad magic", [](auto& b) { b[3] = 'Y'; }, "not a career save"},
        {"version 8", [](auto& b) { test_put32(b, 4, 8); }, "saved by another version"},
        {"club count 3", [](auto& b) { test_put32(b, 0x10, 3); }, "saved with another world"},
        {"squad byte changed", [](auto& b) { b[SQUAD + 100] ^= 1; }, "checksum does not match"},
        {"record byte changed", [](auto& b) { b[REC + 0x3C] ^= 1; }, "checksum does not match"},
        {"league byte changed", [](auto& b) { b[LEAGUES + 1] ^= 1; }, "checksum does not match"},
        {"checksum changed", [](auto& b) { b[10] ^= 0x80; }, "checksum does not match"},
        {"truncated", [](auto& b) { b.erase(b.end() - 2, b.end()); }, "too short for this world"},
        {"header only", [](auto& b) { b.resize(128); }, "too short for this world"},
        {"a byte too many", [](auto& b) { b.push_back(0); }, "too long for this world"},
        {"club 2", field(0x24, 2)},
        {"club -1", field(0x24, 0xFFFFFFFF)},
        {"season 0", field(0x1C, 0)},
        {"season 51", field(0x1C, 51)},
        {"league 1", field(0x28, 1)},
        {"confederation 1", field(0x2C, 1)},
        {"table size 33", field(0x74, 33)},
        {"table size -2", field(0x74, 0xFFFFFFFE)},
        {"rounds played past the total", field(0x78, 3)},
        {"table club 2", field(0x80 + 32, 2)},
        {"fixture order club 9", field(0x480 + 4, 9)},
        {"cup round 5", field(0x500, 5)},
        {"cup club 2", field(0x508 + 8, 2)},
        {"next opponent 2", field(0x55C, 2)},
        {"news count 25", field(0xAE4, 25)},
        {"market count 25", field(0x1028, 25)},
        {"market club 2", field(0xAE8, 2)},
        {"market slot 20", field(0xAE8 + 4, 20)},
        {"offer count 9", field(0x10CC, 9)},
        {"offer club -1", field(0x102C, 0xFFFFFFFF)},
        {"prospect count 7", field(0x11F0, 7)},
        {"history count 51", field(0x2054, 51)},
        {"manager name unterminated",
         [](auto& b) { memset(&b[REC + 8], 'M', 20); reseal(b); }},
        {"status line unterminated",
         [](auto& b) { memset(&b[REC + 0x11F8], 'S', 64); reseal(b); }},
        {"news text unterminated",
         [](auto& b) { memset(&b[REC + 0x574 + 58 * 5 + 5], 'N', 53); reseal(b); }},
        {"history club name unterminated",
         [](auto& b) { memset(&b[REC + 0x13D4 + 64 * 3 + 23], 'H', 20); reseal(b); }},
        {"squad name unterminated",
         [](auto& b) { memset(&b[SQUAD + 42 * 5 + 22], 'P', 20); reseal(b); }},
        {"market player name unterminated",
         [](auto& b) { memset(&b[REC + 0xAE8 + 12 + 22], 'P', 20); reseal(b); }},
    };
    for (const refusal& r : cases) {
        std::vector<uint8_t> b = good;
        r.spoil(b);
        write_slot(0, b);
        memset(loaded.get(), 0x5C, sizeof(zv_career));
        // Squads and leagues that differ from the file's, so a partial load would show.
        world.clubs[0].players[4].injury = 0;
        world.clubs[1].league = 9;
        std::vector<uint8_t> before = clubs();
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_career_load(0, loaded.get(), &world), 0) << r.what;
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said, std::string("ASSTS\\ZVDB\\CAR_0.SAV: not loaded, ") + r.why + "\n") << r.what;
        const uint8_t* raw = (const uint8_t*)loaded.get();
        bool untouched = true;
        for (size_t i = 0; i < sizeof(zv_career); i++)
            untouched = untouched && raw[i] == 0x5C;
        EXPECT_TRUE(untouched) << r.what;
        EXPECT_EQ(clubs(), before) << r.what;
    }
    write_slot(0, good);
    EXPECT_EQ(zv_career_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(world.clubs[0].players[4].injury, 2);
    EXPECT_EQ(world.clubs[1].league, 0);
}

// A load that cannot allocate its working copy is refused with that reason, not with the
// reason an earlier refusal left, and changes nothing.
TEST_F(CarSave, ALoadWithoutMemoryForItsWorkingCopySaysSo)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    std::vector<uint8_t> damaged = slot_bytes(0);
    damaged[3] = 'Y';
    write_slot(1, damaged);
    testing::internal::CaptureStderr();
    EXPECT_EQ(zv_career_load(1, loaded.get(), &world), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "ASSTS\\ZVDB\\CAR_1.SAV: not loaded, not a career save\n");
    memset(loaded.get(), 0x5C, sizeof(zv_career));
    world.clubs[0].players[4].injury = 0;
    std::vector<uint8_t> before = clubs();
    zv_career_set_alloc_fault(1);
    testing::internal::CaptureStderr();
    int ok = zv_career_load(0, loaded.get(), &world);
    std::string said = testing::internal::GetCapturedStderr();
    zv_career_set_alloc_fault(0);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(said, "ASSTS\\ZVDB\\CAR_0.SAV: not loaded, out of memory\n");
    const uint8_t* raw = (const uint8_t*)loaded.get();
    bool untouched = true;
    for (size_t i = 0; i < sizeof(zv_career); i++)
        untouched = untouched && raw[i] == 0x5C;
    EXPECT_TRUE(untouched);
    EXPECT_EQ(clubs(), before);
    EXPECT_EQ(zv_career_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(world.clubs[0].players[4].injury, 2);
}

TEST_F(CarSave, APlayedCareerInTheBigWorldRoundTripsAndIsRefusedByTheBuiltInWorld)
{
    zv_world big{};
    ASSERT_EQ(save_load_big_world(&big, &tree), 1);
    ASSERT_EQ(big.n_clubs, 5357);
    // A season and a half of quick results, so table, cup, market, news and history are full.
    auto played = std::make_unique<zv_career>();
    zv_career_new(played.get(), &big, 1234, 3, 5, "VARNA OSK");
    for (int n = 0; played->next_opponent >= 0 && n < 200; n++)
        zv_career_quick_sim_quiet(played.get(), &big);
    zv_career_season_rollover(played.get(), &big);
    for (int n = 0; n < 10 && played->next_opponent >= 0; n++)
        zv_career_quick_sim_quiet(played.get(), &big);
    ASSERT_EQ(played->history_count, 1);
    ASSERT_EQ(zv_career_save(2, played.get(), &big), 1);
    std::vector<uint8_t> first = slot_bytes(2);
    EXPECT_EQ(first.size(), 9252u + 2u * 5357u);

    memset(loaded.get(), 0, sizeof(zv_career));
    std::vector<uint8_t> before = clubs();
    EXPECT_EQ(zv_career_load(2, loaded.get(), &world), 0);
    EXPECT_EQ(loaded->magic, 0u);
    EXPECT_EQ(clubs(), before);
    // The slot list says the same: of no use to this world, yet not a free slot.
    zv_career_save_header h;
    EXPECT_EQ(zv_career_list_slot(2, &world, &h), ZV_SLOT_DAMAGED);
    EXPECT_EQ(h.valid, ZV_SLOT_DAMAGED);
    EXPECT_EQ(h.season, 0);
    ASSERT_EQ(zv_career_list_slot(2, &big, &h), ZV_SLOT_SAVED);
    EXPECT_STREQ(h.manager_name, "VARNA OSK");

    // Back in its own world after every club went home to its first league.
    std::vector<zv_club> kept(big.clubs, big.clubs + big.n_clubs);
    zv_world_reset_leagues(&big);
    ASSERT_EQ(zv_career_load(2, loaded.get(), &big), 1);
    EXPECT_EQ(memcmp(loaded.get(), played.get(), sizeof(zv_career)), 0);
    EXPECT_EQ(memcmp(kept.data(), big.clubs, kept.size() * sizeof(zv_club)), 0);
    ASSERT_EQ(zv_career_save(3, loaded.get(), &big), 1);
    EXPECT_EQ(slot_bytes(3), first);
    zv_world_free(&big);
}

TEST_F(CarSave, SlotsOutsideTheRangeAreSlotZero)
{
    char path[32];
    EXPECT_EQ(zv_career_save_path(7, path, sizeof path), 20);
    EXPECT_STREQ(path, "ASSTS\\ZVDB\\CAR_0.SAV");
    zv_career_save_path(2, path, sizeof path);
    EXPECT_STREQ(path, "ASSTS\\ZVDB\\CAR_2.SAV");
    ASSERT_EQ(zv_career_save(7, career.get(), &world), 1);
    EXPECT_EQ(slot_bytes(0).size(), 9256u);
    EXPECT_EQ(zv_career_load(9, loaded.get(), &world), 1);
    EXPECT_EQ(zv_career_load(-3, loaded.get(), &world), 1);
    // The slot list reads slots 0..3 only.
    zv_career_save_header h;
    EXPECT_EQ(zv_career_read_header(0, &h), 1);
    EXPECT_EQ(zv_career_read_header(4, &h), 0);
    EXPECT_EQ(zv_career_read_header(-1, &h), 0);
}

TEST_F(CarSave, HeadersListTheSlotsAndFollowTheLatestSave)
{
    zv_career_save_header h;
    EXPECT_EQ(zv_career_any_save(), 0);
    EXPECT_EQ(zv_career_read_header(1, nullptr), 0);
    ASSERT_EQ(zv_career_save(1, career.get(), &world), 1);
    EXPECT_EQ(zv_career_any_save(), 1);
    ASSERT_EQ(zv_career_read_header(1, &h), 1);
    EXPECT_EQ(h.season, 2);
    EXPECT_EQ(h.trophies, 3);
    career->season = 3;
    career->budget = 99;
    career->cup_titles = 4;
    ASSERT_EQ(zv_career_save(1, career.get(), &world), 1);
    ASSERT_EQ(zv_career_read_header(1, &h), 1);
    EXPECT_EQ(h.season, 3);
    EXPECT_EQ(h.budget, 99);
    EXPECT_EQ(h.trophies, 5);
    EXPECT_EQ(h.valid, 1);
    // A version 8 file with the right magic is neither listed nor loaded.
    std::vector<uint8_t> b = slot_bytes(1);
    test_put32(b, 4, 8);
    write_slot(1, b);
    memset(&h, 0x44, sizeof h);
    EXPECT_EQ(zv_career_read_header(1, &h), 0);
    EXPECT_EQ(h.season, 0);
    EXPECT_EQ(zv_career_any_save(), 0);
    EXPECT_EQ(zv_career_load(1, loaded.get(), &world), 0);
    // Summaries come back terminated whatever the file holds.
    ASSERT_EQ(zv_career_save(2, career.get(), &world), 1);
    b = slot_bytes(2);
    memset(&b[0x30], 'T', 80);
    write_slot(2, b);
    ASSERT_EQ(zv_career_read_header(2, &h), 1);
    EXPECT_EQ(strlen(h.manager_name), 19u);
    EXPECT_EQ(strlen(h.club_name), 27u);
    EXPECT_EQ(strlen(h.league_name), 31u);
}

TEST_F(CarSave, SavesThatCannotBeMadeReportFailure)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    std::vector<uint8_t> old = slot_bytes(0);
    career->budget = 1;
    {
        // Writes stop after 1,000 bytes, as on a full disk.
        file_size_limit full(1000);
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_career_save(0, career.get(), &world), 0);
    }
    const char* said = "ASSTS\\ZVDB\\CAR_0.SAV: not saved, DISK FULL";
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(said) + " (File too large)\n");
    const console_ring* log = console_get();
    EXPECT_STREQ(log->lines[(log->write_index + CONSOLE_LINES - 1) % CONSOLE_LINES], said);
    EXPECT_EQ(slot_bytes(0), old);
    career->club = 2;
    EXPECT_EQ(zv_career_save(1, career.get(), &world), 0);
    EXPECT_EQ(zv_career_save(1, nullptr, &world), 0);
    EXPECT_EQ(zv_career_save(1, career.get(), nullptr), 0);
    EXPECT_TRUE(slot_bytes(1).empty());
}

// A folder whose listing fails still opens its files by name: a save there lists as saved, not
// as a free slot that a new career would overwrite. A folder that can be entered but not read
// holds no file it was not found by as written, so a missing slot is empty; after a disk error
// a missing slot may stand there in another spelling: it lists as damaged, named with the
// reason, and a save there is refused.
TEST_F(CarSave, ASaveInAFolderThatCannotBeListedStillLists)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    std::vector<uint8_t> damaged = slot_bytes(0);
    damaged[10] ^= 1;
    write_slot(2, damaged);
    for (int err : {EACCES, EIO}) {
        SCOPED_TRACE(err == EIO ? "a disk error" : "no read permission");
        failing_opendir broken(err);
        zv_career_save_header h;
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_career_list_slot(0, &world, &h), ZV_SLOT_SAVED);
        EXPECT_EQ(h.season, 2);
        EXPECT_EQ(zv_career_list_slot(1, &world, &h), err == EIO ? ZV_SLOT_DAMAGED : ZV_SLOT_EMPTY);
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(zv_career_list_slot(2, &world, &h), ZV_SLOT_DAMAGED);
        EXPECT_EQ(zv_career_load(0, loaded.get(), &world), 1);
        if (err == EACCES) {
            EXPECT_EQ(said, "");
            continue;
        }
        EXPECT_EQ(said, "ASSTS\\ZVDB\\CAR_1.SAV: cannot tell what it holds, FOLDER UNREADABLE (" +
                            std::filesystem::canonical(tree.root).string() +
                            "/ASSTS/ZVDB cannot be read (Input/output error))\n");
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_career_save(1, career.get(), &world), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(dos_save_error(), "FOLDER UNREADABLE");
        EXPECT_TRUE(slot_bytes(1).empty());
    }
}

// As an ordinary user whose save folder he may list but not enter (his own, mode 600): a saved
// career, and a referee career beside it, list as damaged, each named with the reason, never as
// empty slots; a save there says the folder cannot be entered or read.
TEST_F(CarSave, SavesInAFolderThatCannotBeEnteredAreNeverListedEmpty)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    save_slot_write("REF_", 0, std::vector<uint8_t>(100, 1));
    const std::string zvdb = std::filesystem::canonical(tree.root).string() + "/ASSTS/ZVDB";
    ASSERT_EQ(chmod(tree.root.c_str(), 0755), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(zvdb.c_str(), TEST_NOBODY, TEST_NOBODY), 0);
    }
    ASSERT_EQ(chmod(zvdb.c_str(), 0600), 0);
    int code = test_as_nobody([&] {
        zv_career_save_header h;
        zv_ref_save_header r;
        testing::internal::CaptureStderr();
        int car_state = zv_career_list_slot(0, &world, &h);
        int ref_state = zv_ref_list_slot(0, &world, &r);
        std::string said = testing::internal::GetCapturedStderr();
        if (car_state != ZV_SLOT_DAMAGED || ref_state != ZV_SLOT_DAMAGED)
            return 1;
        const std::string why = ": cannot tell what it holds, FOLDER UNREADABLE (" + zvdb +
                                " cannot be entered or read)\n";
        if (said != "ASSTS\\ZVDB\\CAR_0.SAV" + why + "ASSTS\\ZVDB\\REF_0.SAV" + why)
            return 2;
        testing::internal::CaptureStderr();
        int saved = zv_career_save(0, career.get(), &world);
        testing::internal::GetCapturedStderr();
        return saved ? 4 : strcmp(dos_save_error(), "FOLDER UNREADABLE") == 0 ? 0 : 5;
    });
    ASSERT_EQ(chmod(zvdb.c_str(), 0755), 0);
    EXPECT_EQ(code, 0) << "1: listed empty, 2: not named, 3: no ordinary user, 4: saved, "
                          "5: another reason, -1: no exit";
    zv_career_save_header h;
    EXPECT_EQ(zv_career_list_slot(0, &world, &h), ZV_SLOT_SAVED);
}

// A slot whose name is a link that leads nowhere or round in a loop is no free slot: it lists
// as one that cannot be read, a save there is refused, and the link stays as it was.
TEST_F(CarSave, ASlotWhoseNameIsALinkLeadingNowhereIsNotEmpty)
{
    static const char* const targets[] = {"/nonexistent/zv/CAR_1.SAV", "CAR_1.SAV"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        const std::string slot1 = save_slot_path("CAR_", 1);
        ASSERT_EQ(symlink(target, slot1.c_str()), 0);
        zv_career_save_header h;
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_career_list_slot(1, &world, &h), ZV_SLOT_DAMAGED);
        EXPECT_EQ(zv_career_save(1, career.get(), &world), 0);
        testing::internal::GetCapturedStderr();
        char back[256];
        ssize_t n = readlink(slot1.c_str(), back, sizeof back - 1);
        ASSERT_GT(n, 0);
        back[n] = 0;
        EXPECT_STREQ(back, target);
        EXPECT_EQ(unlink(slot1.c_str()), 0);
    }
}

// A career or referee slot listed as damaged because it cannot be read is named on standard
// error and in the console with the reason each time the slots are listed: the player's own
// file at mode 200 or 000, another user's at mode 600, a link that leads nowhere; a file on a
// failing disk and a folder in a slot's place are named on standard error by the file layer. An empty slot, and a file that was read
// and refused, list as they are without a word. As the ordinary user nobody.
TEST_F(CarSave, ASlotThatCannotBeReadIsNamedWithItsReasonEachListing)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "another user's files are laid out by the superuser";
    enum { CAREER, DANGLING, FOLDER, JUNK, NOTHING };
    static const struct {
        const char* prefix;
        int slot;
        int make;
        int mode;
        int nobodys;       // 1: the file is nobody's, else the superuser's
        int fault;         // every read of it fails with this error
        int state;         // how it lists
        const char* said;  // what each listing says of it, "" for nothing
    } cases[] = {
        {"CAR_", 0, CAREER, 0200, 1, 0, ZV_SLOT_DAMAGED, "listed as damaged, unreadable, no read permission"},
        {"CAR_", 1, CAREER, 0000, 1, 0, ZV_SLOT_DAMAGED, "listed as damaged, unreadable, no read permission"},
        {"CAR_", 2, DANGLING, 0, 0, 0, ZV_SLOT_DAMAGED, "listed as damaged, a link that leads nowhere"},
        {"CAR_", 3, CAREER, 0644, 0, EIO, ZV_SLOT_DAMAGED, "not read, Input/output error"},
        {"REF_", 0, FOLDER, 0755, 0, 0, ZV_SLOT_DAMAGED, "not used, it is a folder, not a file"},
        {"REF_", 1, NOTHING, 0, 0, 0, ZV_SLOT_EMPTY, ""},
        {"REF_", 2, JUNK, 0644, 0, 0, ZV_SLOT_DAMAGED, ""},
        {"REF_", 3, JUNK, 0600, 0, 0, ZV_SLOT_DAMAGED, "listed as damaged, unreadable, no read permission"},
    };
    std::string each;
    for (const auto& c : cases) {
        const std::string rel = save_slot_path(c.prefix, c.slot);
        if (c.make == CAREER) {
            ASSERT_EQ(zv_career_save(c.slot, career.get(), &world), 1);
        } else if (c.make == JUNK) {
            save_slot_write(c.prefix, c.slot, std::vector<uint8_t>(100, 1));
        } else if (c.make == FOLDER) {
            ASSERT_EQ(mkdir(rel.c_str(), 0755), 0);
        } else if (c.make == DANGLING) {
            ASSERT_EQ(symlink("GONE.SAV", rel.c_str()), 0);
        }
        if (c.make != DANGLING && c.make != NOTHING) {
            ASSERT_EQ(chown(rel.c_str(), c.nobodys ? TEST_NOBODY : 0, c.nobodys ? TEST_NOBODY : 0), 0);
            ASSERT_EQ(chmod(rel.c_str(), (mode_t)c.mode), 0);
        }
        if (*c.said)
            each += "ASSTS\\ZVDB\\" + std::string(c.prefix) + std::to_string(c.slot) + ".SAV: " + c.said + "\n";
    }
    ASSERT_EQ(chmod(tree.root.c_str(), 0755), 0);
    std::string said;
    int code = test_as_nobody_said(tree.root, &said, [this] {
        // The file layer says nothing of a refused file it has just named: a refusal of
        // another name first, so that nothing named before keeps the first listing quiet.
        dos_can_open("ASSTS");
        int wrong = 0;
        for (int listing = 0; listing < 2; listing++) {
            for (const auto& c : cases) {
                std::string name = std::string("ASSTS\\ZVDB\\") + c.prefix + std::to_string(c.slot) + ".SAV";
                dos_set_read_fault(c.fault ? name.c_str() : nullptr, c.fault);
                zv_career_save_header h;
                zv_ref_save_header r;
                const console_ring* log = console_get();
                int lines = log->line_count, at = log->write_index;
                int state = strcmp(c.prefix, "CAR_") == 0 ? zv_career_list_slot(c.slot, &world, &h)
                                               : zv_ref_list_slot(c.slot, &world, &r);
                dos_set_read_fault(nullptr, 0);
                wrong |= state != c.state;
                // The console names the same slots, each once per listing.
                int told = log->write_index != at || log->line_count != lines;
                int told_once = told && (log->write_index - at + CONSOLE_LINES) % CONSOLE_LINES == 1 &&
                                strncmp(log->lines[at], (name + ": listed as damaged, ").c_str(),
                                        name.size() + 21) == 0;
                wrong |= (*c.said ? !told_once : told) << 1;
            }
        }
        return wrong << 4;
    });
    EXPECT_EQ(code, 0) << "16: a slot listed otherwise, 32: not told in the console once, 3: no "
                          "ordinary user, -1: no exit";
    EXPECT_EQ(said, "ASSTS: not used, it is a folder, not a file\n" + each + each);
}

TEST_F(CarSave, ASaveKilledBeforeItsRenameLeavesThePreviousFileLoadable)
{
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    std::vector<uint8_t> old = slot_bytes(0);
    career->budget = 777;
    // The file size limit ends the save in the middle of writing the temporary file.
    ASSERT_EQ(save_killed_by_size_limit(4096, [&] { zv_career_save(0, career.get(), &world); }), 1);
    EXPECT_EQ(slot_bytes(0), old);
    ASSERT_EQ(zv_career_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(loaded->budget, 12345);
    ASSERT_EQ(zv_career_save(0, career.get(), &world), 1);
    ASSERT_EQ(zv_career_load(0, loaded.get(), &world), 1);
    EXPECT_EQ(loaded->budget, 777);
}

} // namespace
