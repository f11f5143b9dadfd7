// Tests of generated players, value and wage, club rating and squad completion. The expected
// players were worked out by hand from the generation rules, apart from this code.
#include <gtest/gtest.h>

#include <cstring>

#include "game/world/world.h"

// Fixed pairs pin the hash, so every generated value derived from it stays reproducible; an input
// of zero maps to zero.
TEST(Lowbias32, KnownValues)
{
    EXPECT_EQ(lowbias32(0), 0u);
    EXPECT_EQ(lowbias32(1), 1753845952u);
    EXPECT_EQ(lowbias32(17), 1285909221u);
    EXPECT_EQ(lowbias32(0xDEADBEEFu), 3861431939u);
}

// A world of six confederations, one nation and one league in each.
class Squads : public ::testing::Test {
protected:
    // A fresh allocated world per test. Nation i belongs to confederation i and league i to nation
    // i, so a club's league number also selects its confederation.
    zv_world w{};
    void SetUp() override
    {
        ASSERT_EQ(zv_world_alloc(&w), 1);
        for (int i = 0; i < 6; i++) {
            w.confeds[i].id = i;
            w.nations[i] = zv_nation{i, i, "", "", 1};
            w.leagues[i] = zv_league{i, i, 1, ""};
        }
        w.n_confeds = w.n_nations = w.n_leagues = 6;
    }
    void TearDown() override { zv_world_free(&w); }

    // The club starts with an empty squad and its league equal to its home league; formation and
    // rating are narrowed to uint8_t.
    zv_club club(int id, int league, int formation, int rating)
    {
        zv_club c{};
        c.id = id;
        c.league = c.home_league = league;
        c.formation = static_cast<uint8_t>(formation);
        c.rating = static_cast<uint8_t>(rating);
        return c;
    }
};

// What generation must give one player, checked alike for squad slots and young players.
struct generated_player {
    int position, age, skin, hair, form, temperament;
    uint8_t skills[7];
    const char* name;
    int value, wage;
};

// Every generated attribute is compared, and fitness must start at 100 whatever the seed.
static void expect_generated(const zv_player& p, const generated_player& e)
{
    EXPECT_EQ(p.position, e.position);
    EXPECT_EQ(p.age, e.age);
    EXPECT_EQ(p.skin_tone, e.skin);
    EXPECT_EQ(p.hair_colour, e.hair);
    EXPECT_EQ(p.form, e.form);
    EXPECT_EQ(p.temperament, e.temperament);
    EXPECT_EQ(0, memcmp(p.skills, e.skills, 7));
    EXPECT_STREQ(p.name, e.name);
    EXPECT_EQ(p.value, e.value);
    EXPECT_EQ(p.wage, e.wage);
    EXPECT_EQ(p.fitness, 100);
}

struct expected_player {
    int club_id, league, formation, rating, slot;
    generated_player out;
};

TEST_F(Squads, GeneratedSlotsFollowTheHashRules)
{
    // Ratings 82, 22 and 94 cover the middle, bottom and top skill bands, and club 37 in league 3
    // draws from confederation 3.
    const expected_player cases[] = {
        {0, 0, 0, 82, 0, {0, 25, 0, 2, 78, 1, {5, 6, 4, 4, 4, 5, 5}, "B.Lorvesen", 19602, 71}},
        {0, 0, 0, 82, 9, {3, 26, 1, 0, 70, 5, {5, 5, 6, 6, 4, 5, 7}, "M.Lorvesen", 25992, 81}},
        {1, 0, 1, 82, 15, {3, 28, 0, 1, 66, 2, {4, 5, 4, 6, 6, 6, 6}, "E.Tebbrick", 24642, 79}},
        {37, 3, 2, 22, 4, {2, 19, 1, 2, 76, 2, {1, 2, 1, 1, 1, 1, 1}, "K.Boatemi", 1152, 21}},
        {4100, 0, 4, 94, 19, {3, 21, 2, 2, 83, 2, {5, 7, 6, 5, 6, 6, 6}, "H.Sarvello", 30258, 87}},
    };
    for (const expected_player& e : cases) {
        zv_club c = club(e.club_id, e.league, e.formation, e.rating);
        zv_squad_complete(&w, &c);
        const zv_player& p = c.players[e.slot];
        SCOPED_TRACE(::testing::Message() << "club " << e.club_id << " slot " << e.slot);
        EXPECT_EQ(c.player_count, SQUAD_SIZE);
        // Shirt numbers follow slots, 1 to 20.
        EXPECT_EQ(p.shirt, e.slot + 1);
        expect_generated(p, e.out);
        EXPECT_EQ(c.rating, e.rating); // completion never rerates the club
    }
}

TEST_F(Squads, EmptyClubGetsTheFormationRolesThenTheBenchRoles)
{
    // Formation 3 is the 5-3-2; with no kept players, every slot gets its formation or bench role.
    zv_club c = club(5, 0, 3, 60);
    zv_squad_complete(&w, &c);
    for (int i = 0; i < SQUAD_SIZE; i++) {
        int role = i < FORMATION_SLOTS ? zv_formation_slot_role(3, i) : zv_bench_roles[i - FORMATION_SLOTS];
        EXPECT_EQ(c.players[i].position, role) << i;
        EXPECT_EQ(c.players[i].shirt, i + 1) << i;
    }
}

TEST_F(Squads, PlayersArePlacedByRoleThenByTheFallbackOrder)
{
    // Two goalkeepers and ten defenders in a 4-4-2.
    zv_club c = club(2, 0, 0, 60);
    for (int i = 0; i < 12; i++) {
        zv_player& p = c.players[i];
        p.position = i < 2 ? POS_GOALKEEPER : POS_DEFENDER;
        p.shirt = static_cast<uint8_t>(50 + i);
        memset(p.skills, 3, 7);
    }
    c.player_count = 12;
    zv_squad_complete(&w, &c);
    // From this table, the role pass puts the first goalkeeper in slot 0, four defenders in slots
    // 1..4 and the twelfth player in slot 11. The players left over, the second goalkeeper and
    // five defenders, then fill slots 10, 9, 8, 7, 6 and 5 in that order.
    const int expected_slot[12] = {0, 10, 1, 2, 3, 4, 9, 8, 7, 6, 5, 11};
    for (int i = 0; i < 12; i++)
        EXPECT_EQ(c.players[expected_slot[i]].shirt, 50 + i) << "player " << i;
    const int bench_roles[8] = {POS_DEFENDER, POS_MIDFIELDER, POS_MIDFIELDER, POS_FORWARD,
                                POS_DEFENDER, POS_DEFENDER, POS_MIDFIELDER, POS_FORWARD};
    for (int s = 12; s < 20; s++)
        EXPECT_EQ(c.players[s].position, bench_roles[s - 12]) << s;
    // Kept players are priced and given condition like generated ones.
    EXPECT_EQ(c.players[0].value, 18 * 21 * 21);
    EXPECT_EQ(c.players[0].fitness, 100);
}

TEST_F(Squads, FormationAbove4PlacesAndGeneratesAsFormation0)
{
    // Formation 9 is out of range, so both placing the kept midfielder (slot 5, the first 4-4-2
    // midfield slot) and generating the rest must match formation 0 exactly.
    zv_club odd = club(8, 0, 9, 60);
    zv_club zero = club(8, 0, 0, 60);
    odd.players[0].position = POS_MIDFIELDER;
    odd.player_count = 1;
    zero.players[0] = odd.players[0];
    zero.player_count = 1;
    zv_squad_complete(&w, &odd);
    zv_squad_complete(&w, &zero);
    EXPECT_EQ(0, memcmp(odd.players, zero.players, sizeof(odd.players)));
    EXPECT_EQ(odd.players[5].position, POS_MIDFIELDER);
}

// Even a full squad ends with a generated goalkeeper in slot 0 wearing shirt 1. Only kept players
// remain in the other 19 slots, so one of the twenty kept midfielders is dropped.
TEST_F(Squads, TwentyOutfieldPlayersLeaveSlot0ToAGeneratedGoalkeeper)
{
    zv_club c = club(9, 0, 0, 60);
    for (int i = 0; i < SQUAD_SIZE; i++) {
        c.players[i].position = POS_MIDFIELDER;
        c.players[i].shirt = static_cast<uint8_t>(60 + i);
    }
    c.player_count = SQUAD_SIZE;
    zv_squad_complete(&w, &c);
    EXPECT_EQ(c.players[0].position, POS_GOALKEEPER);
    EXPECT_EQ(c.players[0].shirt, 1);
    for (int s = 1; s < SQUAD_SIZE; s++)
        EXPECT_GE(c.players[s].shirt, 60) << s;
}

TEST_F(Squads, RatingSetsTheSkillLevelOfGeneratedPlayers)
{
    const struct {
        int rating;
        int ordinary_lo, ordinary_hi, key_lo, key_hi;
    } cases[] = {{94, 5, 7, 6, 7}, {22, 1, 2, 1, 3}, {82, 4, 6, 5, 7}};
    // Forty clubs across all five formations must reach each band's exact ends. The key skills
    // follow the role: defenders have skills 2 and 3, midfielders 0 and 4, forwards 1, 5 and 6,
    // and goalkeepers none.
    for (const auto& k : cases) {
        int seen_lo = 9, seen_hi = 0, key_seen_lo = 9, key_seen_hi = 0;
        for (int id = 0; id < 40; id++) {
            zv_club c = club(id, 0, id % 5, k.rating);
            zv_squad_complete(&w, &c);
            for (const zv_player& p : c.players) {
                for (int s = 0; s < 7; s++) {
                    int key = (p.position == POS_DEFENDER && (s == 2 || s == 3)) ||
                              (p.position == POS_MIDFIELDER && (s == 0 || s == 4)) ||
                              (p.position == POS_FORWARD && (s == 1 || s == 5 || s == 6));
                    int& lo = key ? key_seen_lo : seen_lo;
                    int& hi = key ? key_seen_hi : seen_hi;
                    lo = p.skills[s] < lo ? p.skills[s] : lo;
                    hi = p.skills[s] > hi ? p.skills[s] : hi;
                }
            }
        }
        EXPECT_EQ(seen_lo, k.ordinary_lo) << k.rating;
        EXPECT_EQ(seen_hi, k.ordinary_hi) << k.rating;
        EXPECT_EQ(key_seen_lo, k.key_lo) << k.rating;
        EXPECT_EQ(key_seen_hi, k.key_hi) << k.rating;
    }
}

TEST_F(Squads, AfricanRegionGivesSkinTones1And2AndAnOrphanClubTakesRegion0)
{
    // League 3 leads to confederation 3, the region whose players the test limits to skin tones 1
    // and 2.
    zv_club african = club(11, 3, 0, 60);
    zv_squad_complete(&w, &african);
    for (const zv_player& p : african.players)
        EXPECT_TRUE(p.skin_tone == 1 || p.skin_tone == 2);

    // League 99 does not exist, so the club falls back to region 0, the same as league 0; with the
    // same id and rating both squads must be identical.
    zv_club orphan = club(11, 99, 0, 60);
    zv_club european = club(11, 0, 0, 60);
    zv_squad_complete(&w, &orphan);
    zv_squad_complete(&w, &european);
    EXPECT_EQ(0, memcmp(orphan.players, european.players, sizeof(orphan.players)));
}

struct expected_young {
    // out_shirt is the shirt that must come out; it differs from the shirt passed in for some
    // inputs.
    int rating; // -1: no world
    int league, position;
    uint32_t seed;
    int quality, shirt;
    int out_shirt;
    generated_player out;
};

TEST_F(Squads, GeneratedYoungPlayersFollowTheSeedRules)
{
    // Position 7 comes out as 2; shirts 0 and 100 are replaced by 42 and 25, while 7 and 99 are
    // kept. Quality and seed vary age and skills within each rating's band.
    const expected_young cases[] = {
        {-1, 0, 1, 123456789u, 4, 7, 7, {1, 16, 2, 0, 84, 5, {4, 4, 4, 6, 5, 5, 3}, "E.Mirosk", 21622, 67}},
        {82, 0, 3, 0xCAFEBABEu, 9, 0, 42, {3, 17, 2, 2, 85, 4, {5, 6, 5, 3, 6, 7, 5}, "F.Velmont", 30802, 79}},
        {22, 3, 0, 2024u, 3, 99, 99, {0, 18, 1, 0, 87, 1, {1, 2, 2, 2, 1, 2, 1}, "D.Benhalla", 2722, 27}},
        {-1, 0, 7, 5u, 5, 100, 25, {2, 18, 1, 0, 72, 2, {5, 4, 5, 4, 7, 5, 6}, "G.Skelmar", 29160, 77}},
    };
    for (const expected_young& e : cases) {
        SCOPED_TRACE(::testing::Message() << "seed " << e.seed);
        int index = -1;
        if (e.rating >= 0) {
            w.clubs[0] = club(0, e.league, 0, e.rating);
            w.n_clubs = 1;
            index = 0;
        }
        zv_player p;
        // Filling the buffer with 0xEE shows that every checked field is written by the generator
        // rather than left over.
        memset(&p, 0xEE, sizeof(p));
        zv_player_generate(e.rating >= 0 ? &w : nullptr, index, e.position, e.seed, e.quality, e.shirt, &p);
        EXPECT_EQ(p.shirt, e.out_shirt);
        expect_generated(p, e.out);
        EXPECT_EQ(p.injury | p.yellows | p.suspension, 0);
        // Clearing the club count keeps the next no-world case from seeing this club.
        w.n_clubs = 0;
    }
    // A null output player must be ignored.
    zv_player_generate(&w, 0, 0, 1, 3, 1, nullptr);
}

TEST_F(Squads, GeneratedNameAvoidsTheNamesOfTheClub)
{
    w.clubs[0] = club(0, 0, 0, 60);
    w.n_clubs = 1;
    zv_player first;
    zv_player_generate(&w, 0, 2, 777u, 4, 30, &first);
    // With that name taken by an empty slot, the same seed must pick another name.
    strcpy(w.clubs[0].players[19].name, first.name);
    zv_player second;
    zv_player_generate(&w, 0, 2, 777u, 4, 30, &second);
    EXPECT_STRNE(first.name, second.name);
    // The skills match, so choosing another name must not shift the rest of the draw.
    EXPECT_EQ(0, memcmp(first.skills, second.skills, 7));
}

TEST_F(Squads, ForwardSixthSkillAtTopLevelIsLimitedTo7)
{
    w.clubs[0] = club(0, 0, 0, 94);
    w.n_clubs = 1;
    // At rating 94 a forward's skill 5 is a key skill in the 6..7 band, and no seed among 200 may
    // go past 7.
    for (uint32_t seed = 0; seed < 200; seed++) {
        zv_player p;
        zv_player_generate(&w, 0, POS_FORWARD, seed, 5, 9, &p);
        EXPECT_TRUE(p.skills[5] == 6 || p.skills[5] == 7) << seed;
    }
}

TEST(PlayerValue, ValueByAgeAndClampedSkills)
{
    const struct {
        int age;
        uint8_t skill;
        int value, wage;
    } cases[] = {
        {21, 7, 54022, 103}, {22, 7, 43218, 103}, {31, 7, 43218, 103}, {32, 7, 30252, 103},
        {34, 7, 30252, 103}, {35, 7, 19448, 103}, {25, 1, 882, 19}, {25, 0, 882, 19}, {25, 200, 43218, 103},
    };
    for (const auto& k : cases) {
        zv_player p{};
        p.age = static_cast<uint8_t>(k.age);
        memset(p.skills, k.skill, 7);
        zv_player_recalc_value(&p);
        EXPECT_EQ(p.value, k.value) << k.age << "/" << int(k.skill);
        EXPECT_EQ(p.wage, k.wage) << k.age << "/" << int(k.skill);
        EXPECT_GE(p.skills[0], 1);
        EXPECT_LE(p.skills[0], 7);
    }
    zv_player_recalc_value(nullptr);
}

TEST(ClubRating, RatingFromTheStartingElevenOnly)
{
    const struct {
        uint8_t skill;
        int rating;
    } cases[] = {{1, 22}, {7, 94}, {4, 58}, {0, 22}, {9, 94}};
    // The bench gets 7 - skill % 7 so that any bench influence would show. Skills 0 and 9 clamp to
    // 1 and 7. In between, the rating rises by 12 per level from 22, so 4 gives 58.
    for (const auto& k : cases) {
        zv_club c{};
        for (int i = 0; i < FORMATION_SLOTS; i++)
            memset(c.players[i].skills, k.skill, 7);
        for (int i = FORMATION_SLOTS; i < SQUAD_SIZE; i++)
            memset(c.players[i].skills, 7 - (k.skill % 7), 7);
        zv_club_recalc_rating(&c);
        EXPECT_EQ(c.rating, k.rating) << int(k.skill);
    }
    // One skill point short of all-5: T = 384, a = 49, e = 58.
    zv_club c{};
    for (int i = 0; i < FORMATION_SLOTS; i++)
        memset(c.players[i].skills, 5, 7);
    c.players[3].skills[2] = 4;
    zv_club_recalc_rating(&c);
    EXPECT_EQ(c.rating, 68);
    // A null club must be ignored.
    zv_club_recalc_rating(nullptr);
}
