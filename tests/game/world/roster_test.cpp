// Tests of the roster file loader.
#include <cstring>
#include <string>

#include "game/world/roster.h"
#include "tests/game/world/world_fixture.h"

// Builds on the scratch DOS tree and the progress log of WorldFiles.
class Roster : public WorldFiles {
protected:
    // Club ids are made equal to their indices, and n_clubs is what the header's club count is
    // compared against.
    void make_clubs(int n)
    {
        world.n_clubs = n;
        for (int i = 0; i < n; i++)
            world.clubs[i].id = i;
    }

    // Header fields as given, then `clubs` blocks of players made by `fill`.
    static std::string file(const char* magic, uint32_t version, uint32_t clubs, uint32_t per_club,
                            int blocks, const uint8_t rec[ROSTER_RECORD_BYTES])
    {
        // A 16-byte header: the four magic bytes, then version, club count and players per club as
        // little-endian 32-bit values, then blocks * SQUAD_SIZE copies of rec. A null rec only
        // works with zero blocks.
        std::string s(magic, 4);
        for (uint32_t v : {version, clubs, per_club})
            for (int b = 0; b < 4; b++)
                s += static_cast<char>((v >> (8 * b)) & 0xFF);
        for (int i = 0; i < blocks * SQUAD_SIZE; i++)
            s.append(reinterpret_cast<const char*>(rec), ROSTER_RECORD_BYTES);
        return s;
    }

    // Byte layout as the tests use it: position at 1, age at 2, skin tone at 3, hair colour at 4,
    // seven skills from 5, and a name of up to 20 bytes from 12, unterminated when it is 20 long.
    static void record(uint8_t out[ROSTER_RECORD_BYTES], uint8_t skill, const char* name)
    {
        memset(out, 0, ROSTER_RECORD_BYTES);
        out[0] = 9;
        out[1] = POS_DEFENDER;
        out[2] = 28;
        memset(out + 5, skill, 7);
        memcpy(out + 12, name, strnlen(name, 20));
    }
};

TEST_F(Roster, HeaderAndRecordLayoutIsLittleEndian)
{
    uint8_t h[ROSTER_HEADER_BYTES];
    zv_roster_put_header(h, 0x01020304u);
    // Version 1, then the club count with its bytes in reverse order, then 20 players per club.
    const uint8_t expect[ROSTER_HEADER_BYTES] = {'V', 'P', 'L', '1', 1, 0, 0, 0, 4, 3, 2, 1, 20, 0, 0, 0};
    EXPECT_EQ(0, memcmp(h, expect, sizeof(h)));
}

// A file that is there but refused is named with the reason, since the world then generates
// its squads; a missing file is silent.
TEST_F(Roster, ABadHeaderIsRejectedWithoutReadingASquad)
{
    // The world has three clubs; the size cases expect a 16-byte header followed by 640 bytes per
    // club.
    make_clubs(3);
    uint8_t rec[ROSTER_RECORD_BYTES];
    record(rec, 4, "R.Roster");
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"magic", file("VPL2", 1, 3, 20, 3, rec), "not a roster file"},
        {"version", file("VPL1", 2, 3, 20, 3, rec), "another version of the roster file"},
        {"one club short", file("VPL1", 1, 2, 20, 3, rec), "made for a world with another number of clubs"},
        {"players per club", file("VPL1", 1, 3, 19, 3, rec), "another version of the roster file"},
        {"short header", std::string("VPL1\1\0\0", 7), "too short for its header"},
        {"body one byte short", file("VPL1", 1, 3, 20, 3, rec).substr(0, 16 + 3 * 640 - 1),
         "too short for every club's squad"},
        {"half the body", file("VPL1", 1, 3, 20, 3, rec).substr(0, 16 + 3 * 640 / 2),
         "too short for every club's squad"},
    };
    // Each bad file must return 0, print exactly one line naming the file and its reason, and
    // leave every squad empty.
    for (const auto& k : cases) {
        write_file("PLAYERS.VDB", k.bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(zv_world_load_players(&world, "PLAYERS.VDB"), 0) << k.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("PLAYERS.VDB: not used, ") + k.why + "\n")
            << k.what;
        // A failed file changes no squad, not even those it had room for.
        for (int c = 0; c < 3; c++) {
            EXPECT_EQ(world.clubs[c].player_count, 0) << k.what;
            EXPECT_EQ(world.clubs[c].players[0].name[0], 0) << k.what;
        }
    }
    testing::internal::CaptureStderr();
    // A missing file returns 0 and prints nothing.
    EXPECT_EQ(zv_world_load_players(&world, "MISSING.VDB"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Roster, ArgumentsAreChecked)
{
    EXPECT_EQ(zv_world_load_players(nullptr, "PLAYERS.VDB"), 0);
    EXPECT_EQ(zv_world_load_players(&world, nullptr), 0);
    uint8_t rec[ROSTER_RECORD_BYTES];
    record(rec, 4, "R.Roster");
    // The header and the world both count zero clubs, yet the load still reports 0.
    write_file("PLAYERS.VDB", file("VPL1", 1, 0, 20, 0, rec));
    EXPECT_EQ(zv_world_load_players(&world, "PLAYERS.VDB"), 0); // a world of no clubs
}

TEST_F(Roster, RecordsAreClampedAndConditionDerived)
{
    // Slot 0 carries out-of-range values: position 9 becomes a midfielder, ages 60 and 15 become
    // 24, skin tone 3 and hair colour 5 become 0, skill 0 becomes 1 and 200 becomes 7. The 20-byte
    // name is cut to 19 characters.
    make_clubs(1);
    world.clubs[0].id = 7;
    std::string s = file("VPL1", 1, 1, 20, 0, nullptr);
    for (int j = 0; j < SQUAD_SIZE; j++) {
        uint8_t rec[ROSTER_RECORD_BYTES];
        record(rec, j == 1 ? 1 : 7, "ABCDEFGHIJKLMNOPQRST");
        if (j == 0) {
            rec[1] = 9;  // position
            rec[2] = 60; // age
            rec[3] = 3;  // skin tone
            rec[4] = 5;  // hair colour
            rec[5] = 0;
            rec[6] = 200;
        }
        if (j == 2)
            rec[2] = 15;
        s.append(reinterpret_cast<const char*>(rec), sizeof(rec));
    }
    write_file("PLAYERS.VDB", s);
    ASSERT_EQ(zv_world_load_players(&world, "PLAYERS.VDB"), 1);
    const zv_club& c = world.clubs[0];
    EXPECT_EQ(c.player_count, SQUAD_SIZE);

    const zv_player& odd = c.players[0];
    EXPECT_EQ(odd.position, POS_MIDFIELDER);
    EXPECT_EQ(odd.age, 24);
    EXPECT_EQ(odd.skin_tone, 0);
    EXPECT_EQ(odd.hair_colour, 0);
    EXPECT_EQ(odd.skills[0], 1);
    EXPECT_EQ(odd.skills[1], 7);
    EXPECT_STREQ(odd.name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(c.players[2].age, 24);

    // Club 7, slot 0, midfielder: h = lowbias32(7*131 + 0 + 2*19) = lowbias32(955).
    // Slot 1, defender: h = lowbias32(917 + 53 + 19) = lowbias32(989).
    const struct {
        int slot;
        uint32_t h;
        int base, value, wage;
    } derived[] = {
        {0, lowbias32(955), 3, 18 * 43 * 43, 91},
        {1, lowbias32(989), 4, 882, 19},
        {3, lowbias32(917 + 159 + 19), 4, 43218, 103},
    };
    for (const auto& d : derived) {
        const zv_player& p = c.players[d.slot];
        // Form lies in 72..91, and temperament lies from one below base to two above it.
        EXPECT_EQ(p.form, 72 + (d.h >> 5) % 20) << d.slot;
        EXPECT_EQ(p.temperament, d.base + static_cast<int>(d.h % 4) - 1) << d.slot;
        EXPECT_EQ(p.value, d.value) << d.slot;
        EXPECT_EQ(p.wage, d.wage) << d.slot;
        EXPECT_EQ(p.fitness, 100);
        EXPECT_EQ(p.injury | p.yellows | p.suspension, 0);
    }
}

TEST_F(Roster, ProgressAfterEvery1024ClubsAndTheLast)
{
    uint8_t rec[ROSTER_RECORD_BYTES];
    record(rec, 4, "R.Roster");
    const struct {
        int clubs;
        std::vector<int> percents;
    } cases[] = {{3, {66}}, {2048, {56, 66}}, {1025, {65, 66}}};
    for (const auto& k : cases) {
        make_clubs(k.clubs);
        write_file("PLAYERS.VDB", file("VPL1", 1, static_cast<uint32_t>(k.clubs), 20, k.clubs, rec));
        world_progress_log().clear();
        ASSERT_EQ(zv_world_load_players(&world, "PLAYERS.VDB"), 1);
        const auto& log = world_progress_log();
        ASSERT_EQ(log.size(), k.percents.size()) << k.clubs;
        for (size_t i = 0; i < log.size(); i++) {
            EXPECT_EQ(log[i].percent, k.percents[i]) << k.clubs;
            EXPECT_EQ(log[i].label, "Loading Player Rosters");
        }
        EXPECT_EQ(log.back().detail,
                  "PLAYERS.VDB (" + std::to_string(k.clubs) + " / " + std::to_string(k.clubs) + " Squads)");
    }
}
