// The referee career: a new career, the assignment board and its fixture draw, the match
// set-up from an assignment, grading from the decision log, and what a graded career match
// does to points, trust, the badge and the season.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/career/calendar.h"
#include "game/career/referee.h"
#include "game/career/results.h"
#include "game/sim/fulltime.h"
#include "game/sim/incident_replay.h"
#include "game/sim/match.h"
#include "game/sim/refmode.h"
#include "game/sim/subs.h"
#include "game/sim/update.h"
#include "game/sim/walkout.h"
#include "tests/game/career/ref_world.h"

namespace {

// Each test gets both worlds rebuilt, plus a value-initialised career and match on the heap, so a
// test may change clubs, players or leagues without affecting the next one.
struct RefWorlds : ::testing::Test {
    zv_world two{};
    zv_world seven{};
    std::unique_ptr<zv_ref_career> career = std::make_unique<zv_ref_career>();
    std::unique_ptr<zv_match> match = std::make_unique<zv_match>();
    // SetUp builds the worlds before each test and TearDown frees them afterwards, so every world
    // a test touches is fresh.
    void SetUp() override
    {
        ref_test_world_builtin(&two);
        ref_test_world_seven(&seven);
    }
    void TearDown() override
    {
        zv_world_free(&two);
        zv_world_free(&seven);
    }
    // A finished referee-mode match from the career's first assignment, with nothing logged.
    zv_match* quiet_match(zv_world* w)
    {
        // Uses board slot 0 and then clears the view samples and the decision count, so grading
        // sees an empty log and gives the 7.52 that several tests expect. Stamina 0.9 feeds the
        // fitness arithmetic checked in the quiet-match test.
        zv_ref_setup_match(career.get(), w, 0, match.get());
        match->view_samples = 0;
        match->decision_count = 0;
        match->ref_stamina = 0.9f;
        return match.get();
    }
};

TEST_F(RefWorlds, NewCareerStartsAtHomeWithTheSeededGenerator)
{
    // The arguments are home confederation 2, a match length of 7 and the name. In the
    // seven-confederation world confederation 2 is NAM. It starts on 100 points and every other
    // confederation on 50, and 100 falls in the 80..179 REGIONAL REF band.
    zv_ref_career_new(career.get(), &seven, 2, 7, "ORVIK DELLANE");
    EXPECT_EQ(career->magic, ZV_REF_MAGIC);
    EXPECT_EQ(career->active, 1);
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(career->confed_points[i], i == 2 ? 100 : 50) << i;
    EXPECT_STREQ(zv_ref_rank_title(career->confed_points[2]), "REGIONAL REF");
    EXPECT_EQ(career->fitness, 100);
    EXPECT_EQ(career->trust, 65);
    EXPECT_EQ(career->season, 1);
    EXPECT_EQ(career->season_year, 2026);
    EXPECT_EQ(career->week, 1);
    EXPECT_EQ(career->match_length, 7);
    EXPECT_EQ(career->peak_points, 100);
    // The date is packed as year, month and day into one number, so 20260815 is 15 August 2026.
    EXPECT_EQ(career->date_year * 10000 + career->date_month * 100 + career->date_day, 20260815);
    // All six slots are filled because every confederation of this world has clubs.
    EXPECT_EQ(career->board_count, 6);
    EXPECT_STREQ(career->status_line, "ORVIK DELLANE LICENSED IN NAM (100 PTS)!");
    EXPECT_STREQ(career->status_line2, "EARN POINTS WORLDWIDE TO UNLOCK FIFA BADGE");
    ASSERT_EQ(career->news_count, 1);
    EXPECT_EQ(career->news[0].kind, 0);
    EXPECT_STREQ(career->news[0].text, "ORVIK DELLANE LICENSED IN NAM (100 PTS)!");
}

// With only one club in the world no fixture can be drawn, so the board stays empty and the
// generator is left at its seed. The seed is the confederation number passed, cast to uint32_t,
// multiplied by one constant and xor'd with another. Even 9 and -2, which fall back to home
// confederation 0, seed from their own value. A length of 0 becomes 5 and a null name becomes
// REFEREE.
TEST_F(RefWorlds, WithoutABoardTheGeneratorHoldsTheSeedOfTheNumberPassed)
{
    two.n_clubs = 1;
    const int confeds[] = {0, 3, 5, 9, -2};
    for (int confed : confeds) {
        zv_ref_career_new(career.get(), &two, confed, 0, nullptr);
        EXPECT_EQ(career->rng, (uint32_t)confed * 0x9E3779B1u ^ 0x517CC1B7u) << confed;
        EXPECT_EQ(career->board_count, 0);
        EXPECT_EQ(career->home_confed, confed >= 0 && confed <= 5 ? confed : 0);
        EXPECT_EQ(career->match_length, 5);
        EXPECT_STREQ(career->name, "REFEREE");
    }
}

TEST_F(RefWorlds, NamesAreCutAndAMissingConfederationReadsHome)
{
    // The 26-letter name is cut to its first 19 characters. The built-in world has no
    // confederation 4, so the status line names it HOME.
    zv_ref_career_new(career.get(), &two, 4, 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_STREQ(career->name, "ABCDEFGHIJKLMNOPQRS");
    EXPECT_STREQ(career->status_line, "ABCDEFGHIJKLMNOPQRS LICENSED IN HOME (100 PTS)!");
}

// Starting a career clears injuries and suspensions and sets every player's fitness back to 100.
TEST_F(RefWorlds, NewCareerRestoresEveryPlayer)
{
    seven.clubs[5].players[3].injury = 4;
    seven.clubs[5].players[3].fitness = 40;
    seven.clubs[9].players[0].suspension = 2;
    zv_ref_career_new(career.get(), &seven, 0, 5, "A");
    EXPECT_EQ(seven.clubs[5].players[3].injury, 0);
    EXPECT_EQ(seven.clubs[5].players[3].fitness, 100);
    EXPECT_EQ(seven.clubs[9].players[0].suspension, 0);
}

// Each band is checked at both of its edges. Rank titles change at 80, 180, 280 and 400, and the
// licence tier is 1 below 180, then 2, 3 and 4. Trust words change at 82, 66, 48 and 32, so 31 and
// below reads UNDER FIRE. Kinds 4, 5 and 6 all read FIFA INTL.
TEST(RefWords, Tables)
{
    struct { int points; const char* title; int tier; } ranks[] = {
        {0, "PROBATION", 1},       {79, "PROBATION", 1},     {80, "REGIONAL REF", 1},
        {179, "REGIONAL REF", 1},  {180, "NATIONAL REF", 2}, {279, "NATIONAL REF", 2},
        {280, "CONTINENTAL", 3},   {399, "CONTINENTAL", 3},  {400, "ELITE REF", 4},
        {999, "ELITE REF", 4}};
    for (auto& r : ranks) {
        EXPECT_STREQ(zv_ref_rank_title(r.points), r.title) << r.points;
        EXPECT_EQ(zv_ref_licence_tier(r.points), r.tier) << r.points;
    }
    struct { int trust; const char* word; } trusts[] = {
        {82, "ICONIC"}, {81, "TRUSTED"}, {66, "TRUSTED"}, {65, "RESPECTED"}, {48, "RESPECTED"},
        {47, "DOUBTED"}, {32, "DOUBTED"}, {31, "UNDER FIRE"}, {10, "UNDER FIRE"}};
    for (auto& t : trusts)
        EXPECT_STREQ(zv_ref_trust_word(t.trust), t.word) << t.trust;
    const char* kinds[] = {"REGIONAL", "REGIONAL", "DOMESTIC", "CONT. CUP", "FIFA INTL",
                           "FIFA INTL", "FIFA INTL"};
    for (int k = 0; k < 7; k++)
        EXPECT_STREQ(zv_ref_kind_name(k), kinds[k]) << k;
}

// The home confederation fills slots 0 and 1. Each later slot walks the confederations in order
// modulo 6. Slot 2 is one or two past home, and slot 3 is one or two past slot 2. Slot 4 is the
// next one after slot 3 but never home, and slot 5 is three past home: for h = 4 that is
// confederation 1.
TEST_F(RefWorlds, BoardSlotsFollowTheHomeConfederation)
{
    for (int h = 0; h < 6; h++) {
        zv_ref_career_new(career.get(), &seven, h, 5, "R");
        const zv_ref_assignment* b = career->board;
        EXPECT_EQ(b[0].confed, h);
        EXPECT_EQ(b[1].confed, h);
        EXPECT_TRUE(b[2].confed == (h + 1) % 6 || b[2].confed == (h + 2) % 6);
        EXPECT_TRUE(b[3].confed == (b[2].confed + 1) % 6 || b[3].confed == (b[2].confed + 2) % 6);
        int c5 = (b[3].confed + 1) % 6;
        // For example, with home 0 and slot 3 on confederation 5, c5 wraps to 0, which is home, so
        // slot 4 goes to confederation 1.
        EXPECT_EQ(b[4].confed, c5 == h ? (h + 1) % 6 : c5);
        // Without the badge the last slot is never the international level.
        EXPECT_EQ(b[5].confed, (h + 3) % 6);
        // Kind 4 is skipped. Slots 4 and 5 carry kinds 5 and 6.
        const int kinds[6] = {0, 1, 2, 3, 5, 6};
        for (int i = 0; i < 6; i++) {
            EXPECT_EQ(b[i].kind, kinds[i]);
            EXPECT_NE(b[i].home, b[i].away);
            // Home holds 100 points and the other confederations 50, all under 180, so every slot
            // is class 1 with factor 0.78.
            EXPECT_EQ(b[i].klass, 1); // 100 and 50 points
            EXPECT_FLOAT_EQ(b[i].factor, 0.78f);
        }
    }
}

TEST_F(RefWorlds, TheSameStateAndWorldGiveTheSameBoard)
{
    zv_ref_career_new(career.get(), &seven, 1, 5, "R");
    // A byte copy of the career, so both drafts start from the same generator state and world.
    zv_ref_career other = *career;
    zv_ref_generate_assignments(career.get(), &seven);
    zv_ref_generate_assignments(&other, &seven);
    // Equal boards and equal generator states show that drafting depends only on the career and
    // the world.
    EXPECT_EQ(memcmp(career->board, other.board, sizeof career->board), 0);
    EXPECT_EQ(career->rng, other.rng);
}

// The class follows the points the career holds in the assignment's confederation. 179 gives class
// 1 with 0.78, 180 and 279 give class 2 with 0.85, and 280 gives class 3 with 0.90. Twenty draws
// per row check that the random pick never changes this.
TEST_F(RefWorlds, ClassFollowsThePointsOfTheConfederation)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    zv_ref_assignment a;
    struct { int points; int klass; float factor; } rows[] = {
        {179, 1, 0.78f}, {180, 2, 0.85f}, {279, 2, 0.85f}, {280, 3, 0.90f}};
    for (auto& r : rows) {
        career->confed_points[0] = r.points;
        for (int draw = 0; draw < 20; draw++) {
            zv_ref_make_assignment(career.get(), &seven, &a, 0, 0);
            EXPECT_EQ(a.klass, r.klass);
            EXPECT_FLOAT_EQ(a.factor, r.factor);
            EXPECT_NE(a.home, a.away);
            // In this world confederations 0 to 5 own leagues 2c and 2c+1, so league / 2 gives the
            // club's confederation.
            EXPECT_EQ(seven.clubs[a.home].league / 2, 0) << "a club of confederation 0";
            EXPECT_GE(a.hour, 12);
        }
    }
    // Class 3 draws top-tier clubs under the continental cup's name.
    career->confed_points[0] = 280;
    // With 280 points and kind 3 both clubs come from a top tier, and the competition takes the
    // continental cup name of confederation 0.
    zv_ref_make_assignment(career.get(), &seven, &a, 0, 3);
    EXPECT_EQ(seven.leagues[seven.clubs[a.home].league].tier, 1);
    EXPECT_EQ(seven.leagues[seven.clubs[a.away].league].tier, 1);
    EXPECT_STREQ(a.competition, zv_cont_cup_name(0));
    // On confederation 6 the assignment is class 4 with factor 0.93 under FIFA WORLD SERIES, and
    // its clubs belong to that confederation.
    zv_ref_make_assignment(career.get(), &seven, &a, 6, 6);
    EXPECT_EQ(a.klass, 4);
    EXPECT_FLOAT_EQ(a.factor, 0.93f);
    EXPECT_STREQ(a.competition, "FIFA WORLD SERIES");
    EXPECT_EQ(seven.nations[seven.leagues[seven.clubs[a.home].league].nation].confed, 6);
}

TEST_F(RefWorlds, ALeagueWithOneClubUnderTheCapStillPairsTwoOfItsClubs)
{
    // Only the top league of confederation 0 remains, with one club rated 74 or below.
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    // Moving league 1 to nation 6 leaves confederation 0 with league 0 alone. Its clubs are rated
    // 70, 78, 86 and 92, so only one is at or below the cap of 74.
    seven.leagues[1].nation = 6;
    int32_t home, away;
    char name[32];
    for (int i = 0; i < 10; i++) {
        // Repeated ten times across the generator. The call still returns 1 with two different
        // clubs of league 0 and that league's name.
        ASSERT_EQ(zv_ref_pick_fixture(career.get(), &seven, 0, 74, &home, &away, name), 1);
        EXPECT_EQ(seven.clubs[home].league, 0);
        EXPECT_EQ(seven.clubs[away].league, 0);
        EXPECT_NE(home, away);
        EXPECT_STREQ(name, "League 0-1");
    }
}

TEST_F(RefWorlds, AConfederationWithoutClubsGivesTheExhibition)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    // Setting league to -1 on every club of leagues 6 and 7 leaves confederation 3 with no clubs
    // at all.
    for (int i = 0; i < seven.n_clubs; i++)
        if (seven.clubs[i].league / 2 == 3)
            seven.clubs[i].league = -1;
    int32_t home, away;
    char name[32];
    // A return of 0 means no fixture was found. The pick then falls back to clubs 0 and 1 under
    // the name EXHIBITION.
    EXPECT_EQ(zv_ref_pick_fixture(career.get(), &seven, 3, 74, &home, &away, name), 0);
    EXPECT_EQ(home, 0);
    EXPECT_EQ(away, 1);
    EXPECT_STREQ(name, "EXHIBITION");
}

TEST_F(RefWorlds, SetUpCopiesTheAssignmentIntoTheMatch)
{
    zv_ref_career_new(career.get(), &seven, 0, 3, "R");
    career->trust = 20;
    career->fitness = 80;
    // Slot 2's weather, hour and class are overwritten before set-up, so the expected match values
    // come from these numbers rather than from the draft.
    zv_ref_assignment* a = &career->board[2];
    a->weather = 2;
    a->hour = 20;
    a->minute = 0;
    a->klass = 3;
    zv_ref_setup_match(career.get(), &seven, 2, match.get());
    EXPECT_EQ(career->chosen, 2);
    EXPECT_EQ(match->referee_mode, 1);
    EXPECT_EQ(match->teams[0].club, a->home);
    EXPECT_EQ(match->teams[1].club, a->away);
    EXPECT_EQ(match->ref_level, 3);
    EXPECT_EQ(match->ref_confed, a->confed);
    EXPECT_EQ(match->carry_condition, 1);
    EXPECT_EQ(match->competition_level, 2);
    // With class 3 the expected attendance is written as 7 * 3 + 77 - 5 = 93. The class-4 set-up
    // below expects 100.
    EXPECT_EQ(match->attendance_pct, 7 * 3 + 77 - 5);
    EXPECT_EQ(match->home_support, 68);
    // (50 - 20) * 0.28 + 28 + 4 = 40.4
    EXPECT_NEAR(match->heat, 40.4f, 1e-4f);
    // Stamina follows career fitness: 80 gives 0.8, and 55 below gives 0.6 rather than 0.55.
    EXPECT_FLOAT_EQ(match->ref_stamina, 0.8f);

    career->trust = 100;
    career->fitness = 55;
    a->hour = 15;
    a->weather = 0;
    a->klass = 4;
    zv_ref_setup_match(career.get(), &seven, 2, match.get());
    // Class 4 maps to competition level 3, while class 3 gave level 2.
    EXPECT_EQ(match->competition_level, 3);
    EXPECT_EQ(match->attendance_pct, 100);
    EXPECT_FLOAT_EQ(match->heat, 14.0f);
    EXPECT_FLOAT_EQ(match->ref_stamina, 0.6f);
    career->trust = 10;
    a->hour = 21;
    // Only trust and the hour change here: trust 10 at 21:00 gives heat 42, against 14 at trust
    // 100 and 15:00.
    zv_ref_setup_match(career.get(), &seven, 2, match.get());
    EXPECT_FLOAT_EQ(match->heat, 42.0f);
}

TEST_F(RefWorlds, SetUpRefusesAnIndexOffTheBoard)
{
    zv_ref_career_new(career.get(), &seven, 0, 3, "R");
    // State 77 is a marker: if any rejected set-up had touched the match, it would be overwritten.
    match->state = 77;
    zv_ref_setup_match(career.get(), &seven, 6, match.get());
    zv_ref_setup_match(career.get(), &seven, -1, match.get());
    // Index 2 is inside the array but past a board_count of 2, so it must be refused as well.
    career->board_count = 2;
    zv_ref_setup_match(career.get(), &seven, 2, match.get());
    EXPECT_EQ(match->state, 77);
    // chosen keeps the value the new career gave it, showing that no rejected call recorded a
    // choice.
    EXPECT_EQ(career->chosen, 0);
}

// Grading, as a table of logged decisions, samples, pressure and level.
struct grade_case {
    // Each row gives the match level, the decision points to split over two logged decisions, the
    // wrong and missed counts, the view counts, the heat, and the expected grade and points
    // change.
    const char* what;
    int level;
    int points_sum;
    int wrong;
    int missed;
    int samples, good, side_on, far;
    float heat;
    float grade;
    int change;
};

TEST_F(RefWorlds, GradesFromTheDecisionLog)
{
    // Decision points weigh 0.065 each, so -9 costs 0.585 and -5 costs 0.325. At heat 30 an empty
    // log grades 7.52, worth +8 at level 1 and +10 at levels 3 and 4, while heat 80 drops it to
    // 7.12. A full side-on view adds 1.4 (8.6, +11), a view blocked all match takes 2.4 (4.8,
    // -10), and the worst row is held at grade 1.0 and -40.
    const grade_case cases[] = {
        {"empty match", 1, 0, 0, 0, 0, 0, 0, 0, 30.0f, 7.52f, 8},
        {"empty match at level 3", 3, 0, 0, 0, 0, 0, 0, 0, 30.0f, 7.52f, 10},
        {"empty match at level 4", 4, 0, 0, 0, 0, 0, 0, 0, 30.0f, 7.52f, 10},
        {"-7 at level 3 truncates toward zero", 3, -9, 1, 0, 0, 0, 0, 0, 30.0f,
         7.2f - 0.585f + 0.32f, -8},
        {"too far most of the time", 1, 40, 0, 0, 100, 40, 10, 60, 30.0f, 6.8f, 35},
        {"too far a third", 1, 40, 0, 0, 100, 60, 0, 40, 30.0f, 8.2f, 35},
        {"hot crowd", 1, 0, 0, 0, 0, 0, 0, 0, 80.0f, 7.12f, 8},
        {"side-on view", 1, 0, 0, 0, 10, 10, 10, 0, 30.0f, 7.2f + 1.4f, 11},
        {"blocked all match", 1, 0, 0, 0, 10, 0, 0, 0, 30.0f, 7.2f - 2.4f, -10},
        {"poor view, missed call", 1, -5, 0, 1, 10, 4, 0, 0, 30.0f,
         7.2f - 0.325f + 3.8f * (0.4f - 0.65f), -10},
        {"disaster floors at 1 and -40", 4, -120, 6, 2, 10, 0, 0, 10, 90.0f, 1.0f, -40},
    };
    for (const grade_case& g : cases) {
        // Wiping the whole match for each row keeps fields from the previous row out of the grade.
        memset(match.get(), 0, sizeof(zv_match));
        match->referee_mode = 1;
        match->ref_level = g.level;
        match->decision_count = 2;
        // Splitting the sum into two halves keeps odd sums exact. For -9, the division truncates
        // to -4, so the second decision gets -5.
        match->decisions[0].points = g.points_sum / 2;
        match->decisions[1].points = g.points_sum - g.points_sum / 2;
        match->decisions_wrong = g.wrong;
        match->decisions_missed = g.missed;
        match->view_samples = g.samples;
        match->view_good = g.good;
        match->view_side_on = g.side_on;
        match->view_far = g.far;
        match->heat = g.heat;
        zv_ref_grade_match(match.get());
        EXPECT_NEAR(match->ref_grade, g.grade, 1e-4f) << g.what;
        EXPECT_EQ(match->ref_points_change, g.change) << g.what;
        EXPECT_EQ(match->ref_graded, 1) << g.what;
    }
}

// Grading does nothing without referee mode. Once ref_graded is set, the stored grade is kept, and
// a null match returns without effect.
TEST_F(RefWorlds, AMatchIsGradedOnceAndOnlyInRefereeMode)
{
    memset(match.get(), 0, sizeof(zv_match));
    zv_ref_grade_match(match.get());
    EXPECT_EQ(match->ref_graded, 0);
    match->referee_mode = 1;
    match->ref_graded = 1;
    match->ref_grade = 3.0f;
    zv_ref_grade_match(match.get());
    EXPECT_FLOAT_EQ(match->ref_grade, 3.0f);
    zv_ref_grade_match(nullptr);
}

// A quiet class-1 match grades 7.52, worth +8, so home goes from 100 to 108. Two yellows and one
// red make most_cards 3, and the best grade is kept as 75. With nothing wrong or missed the match
// counts as clean. Trust goes from 65 to 69. The week advances to 2, the date moves from 15 August
// to 5 September, and a new six-slot board is drawn.
TEST_F(RefWorlds, AfterAQuietMatchPointsTrustAndCountersMove)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    zv_match* m = quiet_match(&seven);
    m->teams[0].yellows = 2;
    m->teams[1].sent_off_count = 1;
    int confed = m->ref_confed;
    zv_ref_after_match(career.get(), &seven, m);
    EXPECT_NEAR(m->ref_grade, 7.52f, 1e-4f);
    EXPECT_EQ(m->ref_points_before, 100);
    EXPECT_EQ(m->ref_points_after, 108);
    EXPECT_EQ(career->confed_points[confed], 108);
    EXPECT_EQ(career->confed_matches[confed], 1);
    EXPECT_EQ(career->matches, 1);
    EXPECT_EQ(career->yellows, 2);
    EXPECT_EQ(career->reds, 1);
    EXPECT_EQ(career->most_cards, 3);
    EXPECT_EQ(career->best_match_grade, 75);
    EXPECT_EQ(career->clean_matches, 1);
    EXPECT_EQ(career->trust, 69);
    // trunc(100 * 0.9) - 3 + 18 = 105, limited to 100.
    EXPECT_EQ(career->fitness, 100);
    EXPECT_EQ(career->week, 2);
    EXPECT_EQ(career->date_month, 9);
    EXPECT_EQ(career->date_day, 5);
    EXPECT_STREQ(career->status_line, "EUR GRADE 7.5/10 (+8 PTS -> 108)");
    EXPECT_STREQ(career->status_line2, "SOLID PERFORMANCE UNDER PRESSURE");
    ASSERT_EQ(career->news_count, 2);
    EXPECT_EQ(career->news[1].kind, 1);
    // The news item is stamped with day 15 from before the date moved.
    EXPECT_EQ(career->news[1].day, 15);
    EXPECT_EQ(career->board_count, 6);
}

TEST_F(RefWorlds, TrustFollowsTheTable)
{
    // Each row starts from the trust before and expects the trust after. A clean match with no
    // review gains 4, or 6 with a review. One wrong at grade 5.4 loses 6, trust 12 falls only to
    // 10, and 98 is capped at 100.
    struct { int wrong, missed, reviews; float grade; int before, after; } rows[] = {
        {0, 0, 0, 5.0f, 50, 54}, {0, 0, 1, 5.0f, 50, 56},  {1, 0, 1, 8.2f, 50, 54},
        {1, 0, 0, 6.8f, 50, 51}, {2, 1, 1, 5.5f, 50, 48},  {1, 0, 0, 5.4f, 50, 44},
        {0, 1, 1, 8.3f, 50, 56}, {0, 1, 0, 7.0f, 50, 51},  {0, 1, 1, 7.0f, 50, 53},
        {0, 2, 1, 6.0f, 50, 50}, {0, 2, 0, 6.0f, 50, 48},  {0, 1, 1, 3.0f, 50, 46},
        {0, 1, 0, 3.0f, 50, 44}, {1, 0, 0, 3.0f, 12, 10},  {0, 0, 1, 9.0f, 98, 100}};
    for (auto& r : rows) {
        zv_ref_career_new(career.get(), &seven, 0, 5, "R");
        career->trust = r.before;
        zv_match* m = quiet_match(&seven);
        m->decisions_wrong = r.wrong;
        m->decisions_missed = r.missed;
        m->review_count = r.reviews;
        // Marking the match graded with a set grade makes after_match use that grade instead of
        // grading the empty log.
        m->ref_graded = 1;
        m->ref_grade = r.grade;
        zv_ref_after_match(career.get(), &seven, m);
        EXPECT_EQ(career->trust, r.after) << r.wrong << r.missed << r.reviews << " " << r.grade;
        // The clean count rises only when the match had neither a wrong nor a missed decision.
        EXPECT_EQ(career->clean_matches, r.wrong == 0 && r.missed == 0);
    }
}

TEST_F(RefWorlds, PointsStayInRangeAndTheBadgeComesAndGoes)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    zv_match* m = quiet_match(&seven);
    int confed = m->ref_confed;
    int other = (confed + 1) % 6;
    // Each play re-marks the match as graded with grade 7.0 and a chosen change, so only
    // after_match's bookkeeping runs. confed is captured by reference, so reassigning it below
    // redirects later plays.
    auto play = [&](int change) {
        m->referee_mode = 1;
        m->ref_graded = 1;
        m->ref_grade = 7.0f;
        m->ref_points_change = change;
        m->ref_confed = confed;
        zv_ref_after_match(career.get(), &seven, m);
    };
    career->confed_points[confed] = 990;
    // 990 + 35 is capped at 999, and below 5 - 40 is floored at 0.
    play(35);
    EXPECT_EQ(career->confed_points[confed], 999);
    career->confed_points[confed] = 5;
    play(-40);
    EXPECT_EQ(career->confed_points[confed], 0);

    // 320 here and 120 elsewhere: 440 across the best two earns the badge.
    career->confed_points[other] = 120;
    career->confed_points[confed] = 300;
    // 320 plus 120 reaches 440 across the two best confederations and grants the badge, which sets
    // the international points to 100. peak_points still holds the 999 reached earlier.
    play(20);
    EXPECT_EQ(career->badge, 1);
    EXPECT_EQ(career->intl_points, 100);
    EXPECT_EQ(career->peak_points, 999);
    EXPECT_EQ(career->peak_intl_points, 100);
    // 240..319 keeps it.
    play(-40);
    // 300 + 20 - 40 = 280, and the badge is kept.
    EXPECT_EQ(career->confed_points[confed], 280);
    EXPECT_EQ(career->badge, 1);
    career->confed_points[other] = 50;
    career->confed_points[confed] = 259;
    // 259 - 20 = 239 falls under 240 and the badge is lost even though a second confederation
    // holds 50.
    play(-20);
    EXPECT_EQ(career->confed_points[confed], 239);
    EXPECT_EQ(career->badge, 0);
    // Just short of 440 together: no badge.
    career->confed_points[other] = 118;
    career->confed_points[confed] = 321;
    // 321 + 118 = 439, one short of 440, so no badge.
    play(0);
    EXPECT_EQ(career->badge, 0);

    // An international assignment moves the international points.
    career->badge = 1;
    career->intl_points = 100;
    // On confederation 6 the change goes to the international points, not to a confederation's
    // points, and the status line uses its INT abbreviation.
    confed = 6;
    play(12);
    EXPECT_EQ(career->intl_points, 112);
    EXPECT_EQ(career->intl_matches, 1);
    EXPECT_EQ(m->ref_points_before, 100);
    EXPECT_EQ(m->ref_points_after, 112);
    EXPECT_STREQ(career->status_line, "INT GRADE 7.0/10 (+12 PTS -> 112)");
    EXPECT_STREQ(career->status_line2, "ASSESSOR PRAISE: COMMANDING DISPLAY!");
}

// Week 12 with eleven matches already graded at 8.0 each, so the twelfth match at 8.0 closes a
// season averaging 80 in tenths.
TEST_F(RefWorlds, TheTwelfthMatchEndsTheSeason)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    career->week = 12;
    career->season_matches = 11;
    career->season_grade_sum = 11 * 8.0f;
    career->season_correct = 30;
    // A club of another confederation, so it is not in the match.
    zv_player* p = &seven.clubs[20].players[2];
    p->injury = 6;
    p->yellows = 3;
    p->fitness = 50;
    zv_match* m = quiet_match(&seven);
    m->ref_graded = 1;
    m->ref_grade = 8.0f;
    m->ref_points_change = 0;
    zv_ref_after_match(career.get(), &seven, m);
    ASSERT_EQ(career->history_count, 1);
    const zv_ref_season_record* r = &career->history[0];
    EXPECT_EQ(r->year, 2026);
    EXPECT_EQ(r->season, 1);
    EXPECT_EQ(r->matches, 12);
    EXPECT_EQ(r->grade_x10, 80);
    EXPECT_EQ(r->home_points, 100);
    EXPECT_STREQ(r->top_confed, "EUR");
    EXPECT_EQ(career->best_season_avg, 80);
    EXPECT_EQ(career->best_season_year, 2026);
    EXPECT_EQ(career->season, 2);
    EXPECT_EQ(career->season_year, 2027);
    EXPECT_EQ(career->week, 1);
    EXPECT_EQ(career->season_matches, 0);
    // The new season restarts on 15 August of the next year.
    EXPECT_EQ(career->date_year * 10000 + career->date_month * 100 + career->date_day, 20270815);
    EXPECT_EQ(career->fitness, 100);
    // A match of rest, then the new season: injury 6 - 1 - 4.
    EXPECT_EQ(p->injury, 1);
    EXPECT_EQ(p->yellows, 0);
    EXPECT_EQ(p->fitness, 100);
}

TEST_F(RefWorlds, TheLastMatchOfSeasonFiftyFinishesTheCareer)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    // Season 50 at week 12 with 49 seasons recorded: the next match records the fiftieth season
    // and finishes the career.
    career->season = 50;
    career->season_year = 2075;
    career->week = 12;
    career->history_count = 49;
    career->date_year = 2076;
    career->date_month = 4;
    career->date_day = 20;
    zv_ref_after_match(career.get(), &seven, quiet_match(&seven));
    EXPECT_EQ(career->finished, 1);
    // A finished career does not roll over: the week and the season stay where they were.
    EXPECT_EQ(career->week, 12);
    EXPECT_EQ(career->season, 50);
    EXPECT_EQ(career->history_count, 50);
    EXPECT_EQ(career->history[49].grade_x10, 75);
    // The date still moves three weeks, from 20 April to 11 May.
    EXPECT_EQ(career->date_year * 10000 + career->date_month * 100 + career->date_day, 20760511);
    // With fifty seasons recorded nothing more is added.
    career->week = 12;
    // With fifty seasons recorded a further season end adds nothing.
    zv_ref_after_match(career.get(), &seven, quiet_match(&seven));
    EXPECT_EQ(career->history_count, 50);
}

TEST_F(RefWorlds, OtherClubsRestAMatch)
{
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    zv_match* m = quiet_match(&seven);
    int rest = 0;
    // Takes the lowest club index that is not one of the two teams in the match.
    while (rest == m->teams[0].club || rest == m->teams[1].club)
        rest++;
    zv_player* p = &seven.clubs[rest].players[4];
    p->injury = 2;
    p->suspension = 1;
    p->fitness = 60;
    zv_player* q = &seven.clubs[rest].players[5];
    q->fitness = 85;
    zv_ref_after_match(career.get(), &seven, m);
    // A resting club's player loses one match of injury and of suspension and gains 22 fitness, so
    // 60 becomes 82 and 85 is capped at 100.
    EXPECT_EQ(p->injury, 1);
    EXPECT_EQ(p->suspension, 0);
    EXPECT_EQ(p->fitness, 82);
    EXPECT_EQ(q->fitness, 100);
}

TEST_F(RefWorlds, AnOfficiatedMatchIsGradedFromItsDecisionLog)
{
    zv_ref_career_new(career.get(), &seven, 0, 3, "R");
    zv_ref_setup_match(career.get(), &seven, 0, match.get());
    zv_match* m = match.get();
    int confed = m->ref_confed;
    int before = career->confed_points[confed];
    // The referee whistles every restart, every dead ball and the end of each half; open
    // play is called alternately as the first foul and as play on.
    int whistles = 0;
    // The step cap of 40000 at 0.05 s per step stops a match that never ends from hanging the
    // test.
    for (int step = 0; step < 40000 && m->state != ZV_STATE_OVER; step++) {
        // A pad with fire pressed and held, used in states that wait for the player to act.
        zv_pad_input fire{};
        fire.fire_pressed = fire.fire_held = 1;
        switch (m->state) {
        case ZV_STATE_WALKOUT: zv_sim_kickoff(m); break;
        case ZV_STATE_WHISTLE:
            // At the end of a half the test judges with code 4. A pending review is judged with
            // code 0, and other stoppages alternate between play on and code 1, so both kinds of
            // open-play call are logged.
            if (m->time_up >= 2)
                zv_ref_judge_decision(m, 4, 0);
            else if (m->review_kind != 0)
                zv_ref_judge_decision(m, 0, 0);
            else if (whistles++ % 2)
                zv_ref_play_on(m);
            else
                zv_ref_judge_decision(m, 1, 0);
            break;
        case ZV_STATE_VAR: zv_ref_close_review(m); break;
        case ZV_STATE_REPLAY: zv_sim_replay_finished(m); break;
        case ZV_STATE_STOPPAGE: zv_sim_incident_replay(m); break;
        case ZV_STATE_SUB_PAUSE: zv_sim_end_sub_pause(m); break;
        case ZV_STATE_CELEBRATION: zv_sim_skip_celebration(m); break;
        case ZV_STATE_KICKOFF:
        case ZV_STATE_FREE_KICK:
        case ZV_STATE_PENALTY:
        case ZV_STATE_SHOOTOUT: zv_sim_update(m, &fire, nullptr, 0.05f); break;
        default: {
            // The referee's own pad: still, whistling only when something waits for it.
            zv_pad_input pad{};
            pad.fire_pressed = pad.fire_held =
                m->state == ZV_STATE_PLAY && (m->incident.active || m->time_up >= 2);
            zv_sim_update(m, &pad, nullptr, 0.05f);
            break;
        }
        }
    }
    // Failing here means the match did not finish within the step cap.
    ASSERT_EQ(m->state, ZV_STATE_OVER);
    EXPECT_GT(m->view_samples, 0);
    EXPECT_GT(m->decision_count, 0);
    zv_ref_after_match(career.get(), &seven, m);
    EXPECT_EQ(m->ref_graded, 1);
    EXPECT_GE(m->ref_grade, 1.0f);
    EXPECT_LE(m->ref_grade, 10.0f);
    int sum = 0;
    for (int i = 0; i < m->decision_count && i < ZV_MAX_DECISIONS; i++)
        sum += m->decisions[i].points;
    // A lower bound built from the grading weights: 2.4 is the blocked-view loss and 0.065 the
    // weight of each decision point. The 0.01 allows for float rounding.
    EXPECT_GE(m->ref_grade, 6.8f - 2.4f + 0.065f * (float)sum - 0.4f - 0.01f);
    EXPECT_EQ(m->ref_points_before, before);
    int after = before + m->ref_points_change;
    // The expected points are clamped to the same 0..999 range as in the points test.
    EXPECT_EQ(m->ref_points_after, after < 0 ? 0 : after > 999 ? 999 : after);
    EXPECT_EQ(career->confed_points[confed], m->ref_points_after);
    EXPECT_EQ(career->matches, 1);
    EXPECT_EQ(career->correct, m->decisions_right);
    EXPECT_EQ(career->wrong, m->decisions_wrong);
    EXPECT_EQ(career->missed, m->decisions_missed);
    // After one match the running grade sum equals this match's grade.
    EXPECT_NEAR(career->grade_sum, m->ref_grade, 1e-6f);
    EXPECT_GE(career->fitness, 65);
    EXPECT_LE(career->fitness, 100);
    // Grading again changes nothing; the career counts the match once.
    float grade = m->ref_grade;
    // ref_graded is already set, so a second grading keeps the stored grade.
    zv_ref_grade_match(m);
    EXPECT_EQ(m->ref_grade, grade);
}

TEST_F(RefWorlds, CalendarSeesTheBoard)
{
    zv_calendar_ref_view v;
    // A value-initialised career has not been started, so the view returns 0.
    EXPECT_EQ(zv_ref_calendar_view(career.get(), &v), 0);
    zv_ref_career_new(career.get(), &seven, 0, 5, "R");
    ASSERT_EQ(zv_ref_calendar_view(career.get(), &v), 1);
    EXPECT_EQ(v.board_count, 6);
    // Slot 4 is offered five days ahead of the career's date, and the view reports the current
    // day, 15.
    EXPECT_EQ(v.board[4].day_offset, 5);
    EXPECT_EQ(v.board[2].home, career->board[2].home);
    EXPECT_EQ(v.news_count, 1);
    EXPECT_EQ(v.day, 15);
}

} // namespace
