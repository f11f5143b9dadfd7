// Around a career match: attendance bands, the away crowd, the fixture's level and caption,
// the squads' fallout from a finished match, the other squads' matchday and the squad tools.
#include <gtest/gtest.h>

#include <cstring>

#include "game/career/matchday.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "tests/game/career/career_fixture.h"

namespace {

// Ten clubs rated 60 in a tier-1 league, with the career at the first. The fresh table puts the
// career's club in the first row.
struct Matchday : CareerWorld {
    zv_career c{};
    int first = 0;
    void SetUp() override
    {
        CareerWorld::SetUp();
        int l = league(nation(0), 1);
        first = clubs(l, 10);
        zv_career_new(&c, &w, first, 0, 5, "X");
    }
};

TEST_F(Matchday, AttendanceIsClampedTo35To100)
{
    // Fan support 100, four straight wins, first place, a cup tie at 20:00 in rain: 113.
    c.fans = 100;
    c.win_streak = 4;
    c.next_is_cup = 1;
    c.next_hour = 20;
    c.next_weather = ZV_WEATHER_RAIN;
    zv_career_calc_attendance(&c);
    EXPECT_EQ(c.attendance, 100);
    // Fan support 5, no streak, tenth place, a league match at 13:00 in snow: 28.
    c.fans = 5;
    c.win_streak = 0;
    c.next_is_cup = 0;
    c.next_hour = 13;
    c.next_weather = ZV_WEATHER_SNOW;
    // The table has ten rows, so swapping rows 0 and 9 moves the career's club to tenth. It stays
    // there for the cases below.
    std::swap(c.table[0], c.table[9]);
    zv_career_calc_attendance(&c);
    EXPECT_EQ(c.attendance, 35);
    // Fan support 50 (28), streak 2 (+39), tenth place: 67 before the hour and weather.
    const struct {
        int hour, weather, want;
    } cases[] = {{15, ZV_WEATHER_HOT, 64}, {18, ZV_WEATHER_HOT, 72}, {17, ZV_WEATHER_HOT, 67},
                 {0, ZV_WEATHER_CLEAR, 67}, {13, ZV_WEATHER_CLEAR, 63}, {14, ZV_WEATHER_CLEAR, 67}};
    c.fans = 50;
    c.win_streak = 2;
    for (const auto& k : cases) {
        c.next_hour = (uint8_t)k.hour;
        c.next_weather = (uint8_t)k.weather;
        zv_career_calc_attendance(&c);
        EXPECT_EQ(c.attendance, k.want) << k.hour << " " << k.weather;
    }
}

TEST_F(Matchday, SetUpFixtureFillsTheCrowdLevelAndCaption)
{
    static zv_match m;
    c.next_at_home = 0;
    // Away at a club rated 94: the home crowd fills 98 % with support 68. Teams[0] is the home
    // side, so the career's club is teams[1].
    c.next_opponent = first + 3;
    w.clubs[first + 3].rating = 94;
    zv_career_setup_fixture(&c, &w, &m);
    EXPECT_EQ(m.attendance_pct, 98);
    EXPECT_EQ(m.home_support, 68);
    EXPECT_EQ(m.teams[1].club, first);
    EXPECT_EQ(m.teams[0].club, first + 3);
    EXPECT_EQ(m.teams[1].control, 0);
    EXPECT_EQ(m.teams[0].control, 2);
    EXPECT_EQ(m.carry_condition, 1);
    EXPECT_STREQ(m.tv_channel_text, "LEAGUE TV");
    w.clubs[first + 3].rating = 22;
    zv_career_setup_fixture(&c, &w, &m);
    // An opponent rated 22 draws only 58 %.
    EXPECT_EQ(m.attendance_pct, 58);
    // At home: the career's own attendance and fans; a cup final of a top tier is level 3.
    c.next_at_home = 1;
    c.next_is_cup = 1;
    c.cup_round = 3;
    c.mode = 1;
    zv_career_setup_fixture(&c, &w, &m);
    EXPECT_EQ(m.attendance_pct, c.attendance);
    EXPECT_EQ(m.home_support, c.fans);
    EXPECT_EQ(m.competition_level, 3);
    EXPECT_STREQ(m.tv_channel_text, "CUP FINAL");
    // At home the career's club becomes teams[0], and the home side's control value is 1 rather
    // than the 0 it had away.
    EXPECT_EQ(m.teams[0].control, 1);
    EXPECT_EQ(m.cup_tie, 1);
    c.cup_round = 1;
    zv_career_setup_fixture(&c, &w, &m);
    // An earlier round of the same cup is level 1, captioned as a live cup tie.
    EXPECT_EQ(m.competition_level, 1);
    EXPECT_STREQ(m.tv_channel_text, "CUP LIVE");
    // No fixture: the match record is left alone.
    m.attendance_pct = 12345;
    c.next_opponent = -1;
    zv_career_setup_fixture(&c, &w, &m);
    EXPECT_EQ(m.attendance_pct, 12345);
}

TEST_F(Matchday, FallbackWritesFitnessInjuriesAndCardsBack)
{
    static zv_match m;
    c.next_at_home = 1;
    c.next_opponent = first + 1;
    zv_career_setup_fixture(&c, &w, &m);
    zv_team* t = &m.teams[0];
    zv_club* club = &w.clubs[first];
    int s1 = t->players[1].squad_slot, s2 = t->players[2].squad_slot;
    int s3 = t->players[3].squad_slot;
    t->players[1].condition = 0.05f;
    t->players[2].yellow_cards = 1;
    // Four earlier yellows plus this card reach five, which wipes the count and gives a one-match
    // ban.
    club->players[s2].yellows = 4;
    t->players[3].red_kind = 2;
    // A red of kind 2 on top of a one-match ban leaves a ban of 3.
    club->players[s3].suspension = 1;
    t->players[4].injury_weeks = 12;
    int injuries = -1, bans = -1;
    zv_match_apply_fallout(&w, &m, &injuries, &bans);
    EXPECT_EQ(club->players[s1].fitness, 37); // 15, then + 22
    EXPECT_EQ(club->players[s2].yellows, 0);
    EXPECT_EQ(club->players[s2].suspension, 1);
    EXPECT_EQ(club->players[s3].suspension, 3);
    // 12 injury weeks in the match become 8 on the squad record.
    EXPECT_EQ(club->players[t->players[4].squad_slot].injury, 8);
    EXPECT_EQ(injuries, 1);
    // One injury and two bans, the fifth-yellow ban and the red, are reported.
    EXPECT_EQ(bans, 2);
    // Null counters are accepted, and the fallout is applied a second time.
    zv_match_apply_fallout(&w, &m, nullptr, nullptr);
}

TEST_F(Matchday, OtherSquadsRecoverAndWearButTheExcludedDoNot)
{
    zv_club* other = &w.clubs[first + 2];
    other->players[3].injury = 2;
    other->players[3].fitness = 50;
    other->players[15].fitness = 60;
    static zv_club mine;
    mine = w.clubs[first];
    uint32_t rng = c.rng;
    // The club passed as the third argument is excluded and stays byte-identical.
    zv_league_squads_matchday(&c, &w, first, -1);
    EXPECT_EQ(memcmp(&mine, &w.clubs[first], sizeof mine), 0);
    // Another club's injured player mends by a week, and his fitness goes from 50 to 76.
    EXPECT_EQ(other->players[3].injury, 1);
    EXPECT_EQ(other->players[3].fitness, 76);
    // A bench player recovers from 60 to 88. The starters in slots 0 to 10 may wear down but end
    // at 40 or above.
    EXPECT_EQ(other->players[15].fitness, 88);
    for (int s = 0; s < 11; s++)
        EXPECT_GE(other->players[s].fitness, 40);
    // The other squads' matchday draws on the career's random state.
    EXPECT_NE(c.rng, rng);
}

TEST_F(Matchday, SwapKeepsSlotOneForGoalkeepers)
{
    zv_club* club = &w.clubs[first];
    zv_player keeper = club->players[0];
    zv_player back = club->players[2];
    zv_squad_swap_slots(&c, &w, 0, 2);
    // Slot 0 may hold only a goalkeeper. Slot 2 holds a defender, so the swap is refused with both
    // lines set and the keeper left in place.
    EXPECT_STREQ(c.status_line, "SLOT #1 IS RESERVED FOR GOALKEEPERS!");
    EXPECT_STREQ(c.status_line2, "SIGN OR SWAP A GK INTO SLOT #1");
    EXPECT_EQ(memcmp(&club->players[0], &keeper, sizeof keeper), 0);
    // Two goalkeepers may swap; each takes his new slot's shirt.
    zv_squad_swap_slots(&c, &w, 11, 0);
    EXPECT_EQ(club->players[11].position, POS_GOALKEEPER);
    EXPECT_STREQ(club->players[11].name, keeper.name);
    EXPECT_EQ(club->players[11].shirt, 12);
    EXPECT_EQ(club->players[0].shirt, 1);
    // Slots outside 0..19 are refused.
    zv_squad_swap_slots(&c, &w, -1, 2);
    zv_squad_swap_slots(&c, &w, 2, 20);
    EXPECT_EQ(memcmp(&club->players[2], &back, sizeof back), 0);
}

TEST_F(Matchday, AutoRotationBringsInTheFreshestFitCandidate)
{
    zv_club* club = &w.clubs[first];
    zv_squad_auto_rotate(&c, &w);
    EXPECT_STREQ(c.status_line, "STARTING XI ALREADY AT OPTIMAL FITNESS!");
    // A tired defender in slot 2: a fit defender on the bench beats a fitter forward.
    club->players[2].fitness = 60;
    // Slots 12 to 14 are turned into a fit defender, a fitter forward and an injured player.
    club->players[12].position = POS_DEFENDER;
    club->players[12].fitness = 90;
    club->players[13].position = POS_FORWARD;
    club->players[13].fitness = 100;
    club->players[14].injury = 1;
    zv_player tired = club->players[2];
    zv_player fresh = club->players[12];
    zv_squad_auto_rotate(&c, &w);
    // The rotation prefers the bench player of the tired starter's position over a fitter forward.
    // The two trade slots, so the tired defender sits on the bench at 12.
    EXPECT_STREQ(club->players[2].name, fresh.name);
    EXPECT_STREQ(club->players[12].name, tired.name);
    EXPECT_STREQ(c.status_line, "AUTO-ROTATED 1 TIRED/OUT STARTER!");
    EXPECT_STREQ(c.status_line2, "FRESHEST FIT STARTING XI SELECTED");
}

TEST(Veteran, OutfieldAfter33GoalkeeperAfter35)
{
    zv_player p{};
    p.position = POS_DEFENDER;
    p.age = 33;
    // An outfield player becomes a veteran at 34.
    EXPECT_EQ(zv_player_is_veteran(&p), 0);
    p.age = 34;
    EXPECT_EQ(zv_player_is_veteran(&p), 1);
    p.position = POS_GOALKEEPER;
    // A goalkeeper becomes a veteran only at 36; a null player is never one.
    EXPECT_EQ(zv_player_is_veteran(&p), 0);
    p.age = 36;
    EXPECT_EQ(zv_player_is_veteran(&p), 1);
    EXPECT_EQ(zv_player_is_veteran(nullptr), 0);
}

} // namespace
