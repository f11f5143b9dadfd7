// Team pickers on a small world made here: confederation wrap, nation and league steps with
// empty children, club stepping modulo the list, membership by identifier, the unsigned club
// number, the boot step of twelve, the career club rule, and worlds with nothing in them.
#include <gtest/gtest.h>

#include <cstring>

#include "game/shell/pickers.h"
#include "game/world/world.h"

namespace {

struct Pickers : ::testing::Test {
    zv_world w{};
    void SetUp() override
    {
        ASSERT_TRUE(zv_world_alloc(&w));
        zv_pickers_bind(&w);
    }
    void TearDown() override
    {
        zv_pickers_bind(nullptr);
        zv_world_free(&w);
    }
    // Identifiers are index + 100 so that a picker mixing the two would be caught.
    int confed(const char* name)
    {
        int i = w.n_confeds++;
        w.confeds[i].id = i + 100;
        strcpy(w.confeds[i].name, name);
        return i;
    }
    int nation(int c)
    {
        int i = w.n_nations++;
        w.nations[i].id = i + 100;
        w.nations[i].confed = w.confeds[c].id;
        return i;
    }
    int league(int n, int tier = 1)
    {
        int i = w.n_leagues++;
        w.leagues[i].id = i + 100;
        w.leagues[i].nation = w.nations[n].id;
        w.leagues[i].tier = tier;
        return i;
    }
    int club(int l, int formation, int rating = 60)
    {
        int i = w.n_clubs++;
        w.clubs[i].id = i + 100;
        w.clubs[i].league = w.leagues[l].id;
        w.clubs[i].home_league = w.leagues[l].id;
        w.clubs[i].formation = (uint8_t)formation;
        w.clubs[i].rating = (uint8_t)rating;
        return i;
    }
};

TEST_F(Pickers, LeftFromTheFirstConfederationWrapsAndResetsTheChain)
{
    int c0 = confed("A"), c1 = confed("B");
    int n0 = nation(c0), n1 = nation(c1);
    int l0 = league(n0), l1 = league(n1);
    club(l0, 1);
    int k1 = club(l1, 3);
    zv_team_picker p{};
    zv_picker_edit(&p, ZV_PICK_CONFED, -1);
    EXPECT_EQ(p.confed, c1);
    EXPECT_EQ(p.nation, n1);
    EXPECT_EQ(p.league, l1);
    EXPECT_EQ(p.club, k1);
    EXPECT_EQ(p.formation, 3);
    zv_picker_edit(&p, ZV_PICK_CONFED, -5);   // -5 from 1 on two: 0
    EXPECT_EQ(p.confed, c0);
}

TEST_F(Pickers, SteppingOntoANationWithoutLeaguesKeepsTheRest)
{
    int c = confed("A");
    int n0 = nation(c);
    int n1 = nation(c);   // no leagues
    int l0 = league(n0);
    int k = club(l0, 2);
    zv_team_picker p{};
    zv_picker_normalize(&p);
    zv_picker_cycle(&p, ZV_PICK_NATION, 1);
    EXPECT_EQ(p.nation, n1);
    EXPECT_EQ(p.league, l0);
    EXPECT_EQ(p.club, k);
    EXPECT_EQ(p.formation, 2);
    // And an empty league keeps the club.
    int l1 = league(n1);
    zv_picker_cycle(&p, ZV_PICK_LEAGUE, 1);
    EXPECT_EQ(p.league, l1);
    EXPECT_EQ(p.club, k);
}

TEST_F(Pickers, ControllerAndFormationWrap)
{
    struct { int field, start, delta, want; } cases[] = {
        {ZV_PICK_CONTROLLER, 0, -1, 2}, {ZV_PICK_CONTROLLER, 2, 1, 0},
        {ZV_PICK_CONTROLLER, 1, -10, 0}, {ZV_PICK_FORMATION, 4, 1, 0},
        {ZV_PICK_FORMATION, 0, -1, 4},   {ZV_PICK_FORMATION, 2, 10, 2},
    };
    for (auto& c : cases) {
        zv_team_picker p{};
        (c.field == ZV_PICK_CONTROLLER ? p.controller : p.formation) = c.start;
        zv_picker_edit(&p, c.field, c.delta);
        EXPECT_EQ(c.field == ZV_PICK_CONTROLLER ? p.controller : p.formation, c.want);
    }
}

TEST_F(Pickers, ClubsStepModuloTheirListAndAStrayClubCountsAsTheFirst)
{
    int c = confed("A");
    int n = nation(c);
    int l0 = league(n), l1 = league(n);
    int other = club(l1, 0);
    int k[7];
    for (int i = 0; i < 7; i++)
        k[i] = club(l0, i % 5);
    zv_team_picker p{};
    zv_picker_normalize(&p);
    EXPECT_EQ(p.club, k[0]);
    zv_picker_edit(&p, ZV_PICK_CLUB, 10);   // Page Down on seven clubs: three on
    EXPECT_EQ(p.club, k[3]);
    EXPECT_EQ(p.formation, 3);
    zv_picker_edit(&p, ZV_PICK_CLUB, -10);
    EXPECT_EQ(p.club, k[0]);
    zv_picker_edit(&p, ZV_PICK_CLUB, -1);
    EXPECT_EQ(p.club, k[6]);
    p.club = other;   // not in league l0's list: position 0
    zv_picker_edit(&p, ZV_PICK_CLUB, 1);
    EXPECT_EQ(p.club, k[1]);
}

TEST_F(Pickers, SetClubTakesTheNumberUnsignedAndFollowsIdentifiers)
{
    int c0 = confed("A"), c1 = confed("B");
    nation(c0);
    int n1 = nation(c1);
    int l = league(n1);
    for (int i = 0; i < 3; i++)
        club(l, i);
    zv_team_picker p{};
    p.controller = 1;
    zv_picker_set_club(&p, -1);   // 0xFFFFFFFF mod 3 = 0
    EXPECT_EQ(p.club, 0);
    EXPECT_EQ(p.league, l);
    EXPECT_EQ(p.nation, n1);
    EXPECT_EQ(p.confed, c1);
    EXPECT_EQ(p.controller, 1);
    zv_picker_set_club(&p, 5);
    EXPECT_EQ(p.club, 2);
    EXPECT_EQ(p.formation, 2);
    // An identifier that matches nothing leaves the fields as they were.
    w.clubs[1].league = 999;
    p = zv_team_picker{};
    p.league = l;
    p.nation = n1;
    p.confed = 0;
    zv_picker_set_club(&p, 1);
    EXPECT_EQ(p.league, l);
    EXPECT_EQ(p.nation, n1);
    EXPECT_EQ(p.confed, c1);
}

TEST_F(Pickers, BootSetsAwayTwelveClubsOnAndTheCareerOnAModestClub)
{
    int c = confed("A");
    int n = nation(c);
    int top = league(n, 1);
    int k[15];
    for (int i = 0; i < 15; i++)
        k[i] = club(top, i % 5, 80 - i);   // every club above 72 except the last ones
    zv_pickers_boot();
    EXPECT_EQ(zv_picker_home()->club, k[0]);
    EXPECT_EQ(zv_picker_home()->controller, 0);
    EXPECT_EQ(zv_picker_away()->club, k[12]);
    EXPECT_EQ(zv_picker_away()->controller, 2);
    EXPECT_EQ(zv_picker_away()->formation, 2);
    // A top-flight club rated 80 is not for a new manager: the weakest of its league is.
    EXPECT_EQ(zv_picker_career()->club, k[14]);
    EXPECT_EQ(zv_picker_career()->formation, 4);
}

TEST_F(Pickers, BootStepsTheAwayPickerTwelveClubsWithinItsLeagueEvenOntoTheHomeClub)
{
    // League size and the list position the away picker starts on: 12 mod size, so a league
    // of twelve clubs or of a divisor of twelve starts both pickers on the same club.
    struct { int size, position; } cases[] = {{1, 0}, {2, 0}, {3, 0}, {5, 2}, {6, 0}, {12, 0},
                                              {13, 12}};
    for (const auto& c : cases) {
        w.n_confeds = w.n_nations = w.n_leagues = w.n_clubs = 0;
        int l = league(nation(confed("A")), 1);
        int k[13];
        for (int i = 0; i < c.size; i++)
            k[i] = club(l, 4 - i % 5);
        zv_pickers_boot();
        EXPECT_EQ(zv_picker_home()->club, k[0]) << c.size;
        EXPECT_EQ(zv_picker_away()->club, k[c.position]) << c.size;
        EXPECT_EQ(zv_picker_away()->formation, 4 - c.position % 5) << c.size;
    }
}

TEST_F(Pickers, CareerPickerOnALeagueWithoutClubsKeepsItsClub)
{
    int c = confed("A");
    int n = nation(c);
    int top = league(n, 1);
    int empty = league(n, 1);
    club(top, 0, 90);
    int strong = club(top, 1, 91);
    zv_team_picker* p = zv_picker_career();
    p->league = empty;
    p->club = strong;
    zv_career_picker_fix();
    EXPECT_EQ(p->club, strong);
    EXPECT_EQ(p->league, empty);
}

TEST_F(Pickers, WorldsWithoutLeaguesOrConfederationsChangeNothing)
{
    zv_team_picker p{3, 4, 5, 6, 1, 2};
    const zv_team_picker before = p;
    for (int field = 1; field <= 3; field++) {
        zv_picker_edit(&p, field, 1);
        zv_picker_edit(&p, field, -10);
    }
    zv_picker_set_club(&p, 7);
    EXPECT_EQ(memcmp(&p, &before, sizeof p), 0);
    zv_pickers_boot();
    // A confederation with nations but no leagues anywhere.
    int c = confed("A");
    nation(c);
    p = zv_team_picker{};
    zv_picker_normalize(&p);
    zv_picker_cycle(&p, ZV_PICK_LEAGUE, 1);
    zv_picker_cycle(&p, ZV_PICK_CLUB, 1);
    zv_career_picker_fix();
    EXPECT_EQ(p.league, 0);
    EXPECT_EQ(p.club, 0);
}

} // namespace
