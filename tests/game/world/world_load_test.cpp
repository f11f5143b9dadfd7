// Tests of the world file loader on small fixture files.
#include <climits>
#include <cstring>

#include "game/world/roster.h"
#include "tests/game/world/world_fixture.h"

using WorldLoad = WorldFiles;

static const zv_player* find_player(const zv_club& c, const char* name)
{
    for (const zv_player& p : c.players)
        if (strcmp(p.name, name) == 0)
            return &p;
    return nullptr;
}

// The fixture exercises every record kind. A, C and N line is tag|id|name|code. An L line is
// tag|id|nation|tier|name. A T line is tag|id|league|abbr|name|three home kit bytes|two away kit
// bytes|formation|reputation|wealth|rating. A P line is
// tag|shirt|position|name|age|skin|hair|seven skills.
TEST_F(WorldLoad, EveryRecordKindIsStored)
{
    // The comment line, the blank line, the CRLF ending and the fifth field on the C line must all
    // be tolerated without losing any record.
    write_file("WORLD.VDB",
               "# a comment\n"
               "\n"
               "C|0|Europe|EUR|ignored\r\n"
               "N|0|0|Arvland|ARV|1\n"
               "L|0|0|1|Arvland Top Division\n"
               "L|1|0|2|Arvland Division Two\n"
               "T|0|1|ABC|Alpha Rovers|143|255|254|81|71|7|50|-1200|61\n"
               "P|1|0|A.Keeper|27|2|1|3|4|5|6|7|1|2\n"
               "P|14|9|X.Odd|60|3|7|0|9|-3|4|4|4|4\n"
               "T|1|0|DEF|Delta City|1|2|3|4|5|-1|300|45000|82\n");
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    EXPECT_EQ(world.n_confeds, 1);
    EXPECT_EQ(world.n_nations, 1);
    EXPECT_EQ(world.n_leagues, 2);
    EXPECT_EQ(world.n_clubs, 2);
    EXPECT_STREQ(world.confeds[0].abbr, "EUR");
    EXPECT_STREQ(world.nations[0].code, "ARV");
    EXPECT_EQ(world.leagues[1].tier, 2);

    const zv_club& a = world.clubs[0];
    // The league field of a T line fills both league and home_league.
    EXPECT_EQ(a.league, 1);
    EXPECT_EQ(a.home_league, 1);
    EXPECT_STREQ(a.name, "Alpha Rovers");
    EXPECT_EQ(a.home_kit[2], 254);
    EXPECT_EQ(a.away_kit[1], 71);
    // Formation is stored as the field taken mod 5, so 7 becomes 2.
    EXPECT_EQ(a.formation, 2); // 7 mod 5
    // Wealth keeps its sign: -1200 stays -1200.
    EXPECT_EQ(a.wealth, -1200);
    EXPECT_EQ(a.rating, 61);
    // The file gives this club only two players, yet the count reaches SQUAD_SIZE because loading
    // completes every squad.
    EXPECT_EQ(a.player_count, SQUAD_SIZE);

    const zv_club& b = world.clubs[1];
    // C's % keeps the sign: -1 % 5 is -1, which stored in a byte is 255. zv_club_formation then
    // reads any value above 4 as 0.
    EXPECT_EQ(b.formation, 255); // -1 keeps its sign; read as formation 0
    EXPECT_EQ(zv_club_formation(&b), 0);
    // Reputation keeps only the low byte: 300 & 0xFF is 44.
    EXPECT_EQ(b.reputation, 300 & 0xFF);

    // The keeper keeps his file fields in slot 0 after squad completion.
    const zv_player& k = a.players[0];
    EXPECT_STREQ(k.name, "A.Keeper");
    EXPECT_EQ(k.shirt, 1);
    EXPECT_EQ(k.age, 27);
    EXPECT_EQ(k.skin_tone, 2);
    EXPECT_EQ(k.hair_colour, 1);
    const uint8_t skills[7] = {3, 4, 5, 6, 7, 1, 2};
    EXPECT_EQ(0, memcmp(k.skills, skills, 7));
    // Form is not a field of the P line; 80 is the value loading gives the player.
    EXPECT_EQ(k.form, 80);

    // Out-of-range player bytes are clamped as the roster file clamps them.
    const zv_player* odd = find_player(a, "X.Odd");
    ASSERT_NE(odd, nullptr);
    // The file has position 9, age 60, skin 3, hair 7 and skills 0, 9 and -3. They load as
    // midfielder, 24, 0, 0, 1, 7 and 1.
    EXPECT_EQ(odd->position, POS_MIDFIELDER);
    EXPECT_EQ(odd->age, 24);
    EXPECT_EQ(odd->skin_tone, 0);
    EXPECT_EQ(odd->hair_colour, 0);
    EXPECT_EQ(odd->skills[0], 1);
    EXPECT_EQ(odd->skills[1], 7);
    EXPECT_EQ(odd->skills[2], 1);
}

// Each line is added once to a two-club world that has one confederation. The case passes when the
// count is 2 (accepted) or 1 (skipped). The tag must be exactly an upper-case "C" in the first
// field. The id and abbreviation must be non-empty. Fields past the fourth are ignored.
TEST_F(WorldLoad, MalformedAndForeignLinesAreSkipped)
{
    const struct {
        const char* line;
        int confeds;
    } cases[] = {
        {"C|1|Asia|ASI", 2},
        {"C|1|Asia", 1},
        {"C|1|Asia|", 1},
        {"C||Asia|ASI", 1},
        {"CC|1|Asia|ASI", 1},
        {"c|1|Asia|ASI", 1},
        {"X|1|Asia|ASI", 1},
        {"#C|1|Asia|ASI", 1},
        {"|C|1|Asia|ASI", 1},
        {"C|1|Asia|ASI|more|fields", 2},
    };
    for (const auto& k : cases) {
        write_file("WORLD.VDB", world_text_with_clubs(2) + k.line + "\n");
        // Every load starts from an empty world, so counts never carry over from one case to the
        // next.
        ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1) << k.line;
        EXPECT_EQ(world.n_confeds, k.confeds) << k.line;
        EXPECT_EQ(world.n_clubs, 2) << k.line;
    }
    // The last case was accepted, and it sits in slot 1 after the fixture's own confederation.
    EXPECT_STREQ(world.confeds[1].abbr, "ASI");
}

// Numeric fields saturate at the int32 limits instead of wrapping. Text fields are cut to fit
// their buffers.
TEST_F(WorldLoad, NumbersSaturateAndTextsAreCut)
{
    write_file("WORLD.VDB",
               world_text_with_clubs(2) +
                   "T|2|0|ABCDEF|A club name of thirty letters|1|2|3|4|5|0|1|99999999999999999999|70\n"
                   "T|3|0|X|Y| 12xyz|+7|-1|4|5|-7|abc|-99999999999|70\n");
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    const zv_club& big = world.clubs[2];
    // "ABCDEF" keeps three characters, and the thirty-letter name keeps 27.
    EXPECT_STREQ(big.abbr, "ABC");
    EXPECT_STREQ(big.name, "A club name of thirty lette");
    EXPECT_EQ(big.wealth, INT32_MAX);
    const zv_club& odd = world.clubs[3];
    // " 12xyz" reads as 12, so leading blanks and trailing junk are skipped. "+7" reads as 7.
    EXPECT_EQ(odd.home_kit[0], 12);
    EXPECT_EQ(odd.home_kit[1], 7);
    // -1 as a byte is 255.
    EXPECT_EQ(odd.home_kit[2], 255);
    // -7 % 5 is -2, which stored in a byte is 254.
    EXPECT_EQ(odd.formation, 254); // -7 mod 5 = -2
    // "abc" has no digits and reads as 0.
    EXPECT_EQ(odd.reputation, 0);
    EXPECT_EQ(odd.wealth, INT32_MIN);
}

// A P line joins the club of the last accepted T line. With no club yet, as for O.Orphan, the line
// is dropped.
TEST_F(WorldLoad, PlayerLinesNeedAClubWithRoom)
{
    std::string text = "P|9|1|O.Orphan|25|0|0|4|4|4|4|4|4|4\n" + world_text_with_clubs(2);
    // These lines follow the fixture's last club, clubs[1]. The first has position 0 and the rest
    // have position 1.
    for (int i = 0; i < 21; i++)
        text += "P|" + std::to_string(i + 1) + (i == 0 ? "|0|P." : "|1|P.") + std::to_string(i) +
                "|25|0|0|4|4|4|4|4|4|4\n";
    // A skipped club line does not become the current club: its players join club 1.
    text += "T|2|0|BAD|Broken||2|3|4|5|0|1|1|60\n";
    text += "P|5|1|J.Joiner|25|0|0|4|4|4|4|4|4|4\n";
    write_file("WORLD.VDB", text);
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    ASSERT_EQ(world.n_clubs, 2);
    const zv_club& c = world.clubs[1];
    EXPECT_NE(find_player(c, "P.19"), nullptr);
    // P.19 is kept and P.20 is refused, so this club fills after P.19.
    EXPECT_EQ(find_player(c, "P.20"), nullptr);
    EXPECT_EQ(find_player(c, "J.Joiner"), nullptr); // the club was already full
    EXPECT_EQ(find_player(world.clubs[0], "O.Orphan"), nullptr);

    // Without the extra players, clubs[1] has room, so J.Joiner, after the rejected club line,
    // lands there.
    write_file("WORLD.VDB", world_text_with_clubs(2) + "T|2|0|BAD|Broken||2|3|4|5|0|1|1|60\n" +
                                "P|5|1|J.Joiner|25|0|0|4|4|4|4|4|4|4\n");
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    EXPECT_NE(find_player(world.clubs[1], "J.Joiner"), nullptr);
}

// Confederation lines past capacity are dropped, including the fixture's own that follows. They
// never overwrite a stored record.
TEST_F(WorldLoad, CapacitiesAreNeverExceeded)
{
    std::string text;
    for (int i = 0; i < MAX_CONFEDS + 3; i++)
        text += "C|" + std::to_string(i) + "|Conf|C" + std::to_string(i) + "\n";
    write_file("WORLD.VDB", text + world_text_with_clubs(2));
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    EXPECT_EQ(world.n_confeds, MAX_CONFEDS);
    // Slot MAX_CONFEDS - 1 holds "C7", so entries are stored in file order starting from i = 0.
    EXPECT_STREQ(world.confeds[MAX_CONFEDS - 1].abbr, "C7");
}

TEST_F(WorldLoad, TheRestOfALongLineIsDiscarded)
{
    // "#" plus 254 x's is 255 characters, a full line, so the C record after it on the same line
    // is cut off and discarded.
    std::string padding = "#";
    padding.append(254, 'x');
    write_file("WORLD.VDB", world_text_with_clubs(2) + padding + "C|5|Tail|TLX\n" + "C|6|Next|NXT\n");
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    EXPECT_EQ(world.n_confeds, 2);
    EXPECT_STREQ(world.confeds[1].abbr, "NXT");

    // A line of exactly 255 characters is whole.
    std::string name(255 - std::string("C|5||TLX").size(), 'n');
    write_file("WORLD.VDB", world_text_with_clubs(2) + "C|5|" + name + "|TLX\nC|6|Next|NXT\n");
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    EXPECT_EQ(world.n_confeds, 3);
    EXPECT_STREQ(world.confeds[1].abbr, "TLX");

    // A stray NUL byte ends the text of its line but never swallows the next line.
    write_file("WORLD.VDB", world_text_with_clubs(2) + std::string("C|5|Nu\0l|NLX\n", 13) + "C|6|Next|NXT\n");
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    EXPECT_EQ(world.n_confeds, 2);
    EXPECT_STREQ(world.confeds[1].abbr, "NXT");
}

TEST_F(WorldLoad, OneClubOrNoneInstallsTheBuiltinWorld)
{
    // Zero or one club counts as a failed load. The call returns 0 and installs the two-club
    // built-in world.
    for (int clubs = 0; clubs <= 1; clubs++) {
        write_file("WORLD.VDB", world_text_with_clubs(clubs));
        EXPECT_EQ(zv_world_load(&world, "WORLD.VDB"), 0) << clubs;
        EXPECT_EQ(world.n_clubs, 2);
        EXPECT_STREQ(world.clubs[0].name, "Zarn United");
        EXPECT_STREQ(world.leagues[0].name, "Zarn Vello League");
    }
}

// A missing file or a null argument returns 0 before anything is reset. Unlike the one-club case,
// no built-in world is installed and no progress is reported.
TEST_F(WorldLoad, MissingFileLeavesTheWorldUntouched)
{
    world.n_clubs = 5;
    world.n_leagues = 3;
    EXPECT_EQ(zv_world_load(&world, "NOWHERE.VDB"), 0);
    EXPECT_EQ(zv_world_load(&world, nullptr), 0);
    EXPECT_EQ(zv_world_load(nullptr, "WORLD.VDB"), 0);
    EXPECT_EQ(world.n_clubs, 5);
    EXPECT_EQ(world.n_leagues, 3);
    EXPECT_TRUE(world_progress_log().empty());
}

// A roster file for n clubs whose players all have the given name.
static std::string roster_bytes(int clubs, const char* name)
{
    // The header carries the club count, followed by clubs * SQUAD_SIZE copies of one record.
    std::string s(ROSTER_HEADER_BYTES, '\0');
    zv_roster_put_header(reinterpret_cast<uint8_t*>(s.data()), static_cast<uint32_t>(clubs));
    zv_player p{};
    p.shirt = 3;
    p.position = POS_DEFENDER;
    p.age = 30;
    memset(p.skills, 4, 7);
    strcpy(p.name, name);
    uint8_t rec[ROSTER_RECORD_BYTES];
    zv_roster_put_record(rec, &p);
    for (int i = 0; i < clubs * SQUAD_SIZE; i++)
        s.append(reinterpret_cast<const char*>(rec), sizeof(rec));
    return s;
}

// The roster is looked for as PLAYERS.VDB in the folder of the world path. Either separator ends
// the folder part.
TEST_F(WorldLoad, RosterIsReadFromTheWorldFilesFolder)
{
    const struct {
        const char* world_path;
        const char* roster_path;
    } cases[] = {
        {"WORLD.VDB", "PLAYERS.VDB"},
        {"SUB\\WORLD.VDB", "SUB/PLAYERS.VDB"},
        {"SUB\\DEEP/WORLD.VDB", "SUB/DEEP/PLAYERS.VDB"},
        {"SUB/DEEP\\WORLD.VDB", "SUB/DEEP/PLAYERS.VDB"},
    };
    for (const auto& k : cases) {
        std::string host_world = k.world_path;
        // The host file system takes '/', so the fixture writes the world file under a host
        // spelling of the same path.
        for (char& ch : host_world)
            ch = ch == '\\' ? '/' : ch;
        write_file(host_world, world_text_with_clubs(3));
        write_file(k.roster_path, roster_bytes(3, "R.Roster"));
        ASSERT_EQ(zv_world_load(&world, k.world_path), 1) << k.world_path;
        EXPECT_STREQ(world.clubs[2].players[19].name, "R.Roster") << k.world_path;
        EXPECT_EQ(world.clubs[2].players[19].value, 18 * 28 * 28);
        std::filesystem::remove(dir / k.roster_path);
    }
}

TEST_F(WorldLoad, FailedRosterFallsBackToSquadCompletionForEveryClub)
{
    write_file("WORLD.VDB", world_text_with_clubs(3));
    // A roster for two clubs doesn't match a world of three. It is rejected as a whole and no club
    // takes any of its records.
    write_file("PLAYERS.VDB", roster_bytes(2, "R.Roster")); // wrong club count
    ASSERT_EQ(zv_world_load(&world, "WORLD.VDB"), 1);
    for (int c = 0; c < 3; c++) {
        EXPECT_EQ(world.clubs[c].player_count, SQUAD_SIZE);
        EXPECT_EQ(find_player(world.clubs[c], "R.Roster"), nullptr);
        EXPECT_EQ(world.clubs[c].players[0].position, POS_GOALKEEPER);
    }
}

TEST_F(WorldLoad, AFolderLongerThan243CharactersSkipsTheRoster)
{
    std::string folder;
    // 122 "./" pairs give a 244-character folder. It names the same directory, yet its length
    // alone stops the roster from being read.
    while (folder.size() < 244)
        folder += "./";
    write_file("WORLD.VDB", world_text_with_clubs(3));
    write_file("PLAYERS.VDB", roster_bytes(3, "R.Roster"));
    ASSERT_EQ(zv_world_load(&world, (folder + "WORLD.VDB").c_str()), 1);
    EXPECT_EQ(find_player(world.clubs[0], "R.Roster"), nullptr);
    EXPECT_EQ(world.clubs[0].player_count, SQUAD_SIZE);
}

TEST_F(WorldLoad, ProgressIsReportedOnOpeningAndEvery1024Clubs)
{
    write_file("ZVDB/WORLD.VDB", world_text_with_clubs(2048));
    // The progress detail of the first report puts "ASSTS\\" before the path as given. The
    // per-1024-clubs reports name only the file part.
    ASSERT_EQ(zv_world_load(&world, "ZVDB\\WORLD.VDB"), 1);
    const auto& log = world_progress_log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].percent, 22);
    EXPECT_EQ(log[0].label, "Loading World Database");
    EXPECT_EQ(log[0].detail, "ASSTS\\ZVDB\\WORLD.VDB");
    EXPECT_EQ(log[1].percent, 27);
    EXPECT_EQ(log[1].detail, "WORLD.VDB (1024 Clubs Parsed)");
    EXPECT_EQ(log[2].percent, 30);
    EXPECT_EQ(log[2].detail, "WORLD.VDB (2048 Clubs Parsed)");
}
