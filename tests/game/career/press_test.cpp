// Press conferences: when the manager's conference and the referee's briefing are held, which
// questions they ask with which contexts, and what the answers do to the careers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "game/career/career.h"
#include "game/career/press.h"
#include "game/career/referee.h"
#include "game/sim/match.h"
#include "game/world/world.h"
#include "tests/game/career/ref_world.h"

namespace {

// Each test builds a fresh world, manager career, referee career, match and presser. The career,
// referee and match live behind unique_ptr and are zeroed field by field in SetUp, so no test sees
// another's state.
struct Press : ::testing::Test {
    zv_world world{};
    std::unique_ptr<zv_career> career = std::make_unique<zv_career>();
    std::unique_ptr<zv_ref_career> referee = std::make_unique<zv_ref_career>();
    std::unique_ptr<zv_match> match = std::make_unique<zv_match>();
    zv_presser press{};

    void SetUp() override
    {
        ref_test_world_builtin(&world);
        zv_career* c = career.get();
        // Zeroing first leaves every field not set below at 0. news_count therefore starts at 0,
        // which is why the answer test can expect exactly one news item after one answer.
        memset(c, 0, sizeof *c);
        c->magic = ZV_CAREER_MAGIC;
        c->active = 1;
        // The manager's name is copied into the headlines, as in "ANSEL MORREN VOWS DYNASTY AT
        // Zarn United!".
        snprintf(c->manager_name, sizeof c->manager_name, "ANSEL MORREN");
        c->club = 0;
        // Fans at 60 give no third question: the quiet-win test expects two questions. Both 85 and
        // above and 30 do add one.
        c->fans = 60;
        c->board = 50;
        c->reputation = 40;
        c->best_reputation = 40;
        // Attendance 70 shows up in the fan question's context as "ATT:70%".
        c->attendance = 70;
        c->date_year = 2026;
        c->date_month = 10;
        // date_day 3 is the day stamped on the press news item.
        c->date_day = 3;
        // matches = 5 is the first input of draw() in the quiet-win test.
        c->matches = 5;
        // A manager's match: the career club at home against club 1, equal ratings.
        zv_match* m = match.get();
        memset(m, 0, sizeof *m);
        m->teams[0].club = 0;
        m->teams[1].club = 1;
        snprintf(m->teams[0].name, sizeof m->teams[0].name, "Zarn United");
        // The press contexts show only "Vello Athletic" from this longer name, so the tests expect
        // the shortened form.
        snprintf(m->teams[1].name, sizeof m->teams[1].name, "Vello Athletic FC Reserves");
        // Four bytes copy the three letters and the terminator. The user's code appears in the
        // presser title.
        memcpy(m->teams[0].code, "ZNU", 4);
        memcpy(m->teams[1].code, "VLA", 4);
        // Equal ratings leave no rating gap to make the match news. By the away-side test, a win
        // over a side rated more than four higher is always held.
        m->teams[0].rating = m->teams[1].rating = 70;
        // Formation 1 with tactic 3 is expected to read "4-3-3 (PRESSURE)" in the tactics
        // question's context.
        m->teams[0].formation = 1;
        m->teams[0].tactic = 3;
        // -1 means no man of the match, so the second question falls back to the tactics one.
        m->motm_team = -1;
    }
    // The world owns allocations that zv_world_free releases. Each test's SetUp builds a new one.
    void TearDown() override { zv_world_free(&world); }

    // Sets the home goals and then the away goals in one statement, using the comma operator.
    void score(int g, int o) { match->teams[0].goals = g, match->teams[1].goals = o; }
    // Recomputes the percentage draw the post-match presser is expected to use. Example: matches
    // 5, score 1-0, rng 0 gives (13272178805 mod 2^32 = 387276917) + 97 = 387277014, so the draw
    // is 14, and the press is held because 14 <= 41.
    static uint32_t draw(uint32_t matches, int g, int o, uint32_t rng)
    {
        // All terms are uint32_t, so the products wrap modulo 2^32 instead of overflowing.
        return ((matches * 0x9E3779B1u + (uint32_t)g * 97u + (uint32_t)o * 31u) ^ rng) % 100u;
    }
    // Copies the question text into a std::string so EXPECT_EQ compares contents rather than
    // pointers.
    std::string question(int i) const { return press.questions[i].question; }
};

TEST_F(Press, AQuietHomeWinIsHeldOnlyOnALowDraw)
{
    score(1, 0);
    int held = 0, quiet = 0;
    for (uint32_t rng = 0; rng < 300; rng++) {
        // Multiplying by 2654435761 spreads the 300 small seeds over the whole 32-bit range, with
        // wrap-around.
        career->rng = rng * 2654435761u;
        // The threshold is inclusive: a draw of exactly 41 still holds the conference. The referee
        // draw uses < 40 instead.
        int expect = draw(5, 1, 0, career->rng) <= 41;
        // The return value and press.active must agree with the predicted draw. Streaming rng
        // names the failing seed.
        EXPECT_EQ(zv_press_postmatch(&press, career.get(), &world, match.get(), 0), expect) << rng;
        EXPECT_EQ(press.active, expect);
        if (expect) {
            held++;
            EXPECT_EQ(press.question_count, 2);
            EXPECT_EQ(question(0), "HOW PLEASED ARE YOU WITH THE DISPLAY?");
            EXPECT_STREQ(press.questions[0].context, "IMPORTANT 1-0 WIN AGAINST Vello Athletic.");
            EXPECT_EQ(question(1), "WILL YOU ADAPT TACTICS FOR NEXT MATCH?");
            EXPECT_STREQ(press.questions[1].context, "YOU USED 4-3-3 (PRESSURE) TODAY.");
        } else {
            quiet++;
            EXPECT_EQ(press.question_count, 0);
        }
    }
    // Both outcomes must occur among the 300 seeds, so a presser that always or never held would
    // fail.
    EXPECT_GT(held, 0);
    EXPECT_GT(quiet, 0);
    // The draw only reads the career's generator.
    uint32_t rng = career->rng;
    zv_press_postmatch(&press, career.get(), &world, match.get(), 0);
    EXPECT_EQ(career->rng, rng);
    // Forced, it is always held.
    for (uint32_t r = 0; r < 50; r++) {
        career->rng = r * 2654435761u;
        // The final argument 1 forces the conference. zv_press_build_postmatch takes no world,
        // unlike zv_press_postmatch.
        EXPECT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 1), 1);
    }
}

TEST_F(Press, AdoringFansAlwaysMakeItNewsWithAThirdQuestion)
{
    score(1, 0);
    // The rows straddle the boundary: 85 is still ECSTATIC and 84 is PASSIONATE.
    const struct { int fans; const char* word; } rows[] = {{90, "ECSTATIC"}, {85, "ECSTATIC"},
                                                           {84, "PASSIONATE"}};
    for (auto& r : rows) {
        career->fans = r.fans;
        for (uint32_t rng = 0; rng < 40; rng++) {
            career->rng = rng * 2654435761u;
            // The call is unforced, yet it must hold for every seed once fans reach 84 or more.
            ASSERT_EQ(zv_press_postmatch(&press, career.get(), &world, match.get(), 0), 1);
            ASSERT_EQ(press.question_count, 3);
            EXPECT_EQ(question(2), "MESSAGE FOR THE FAITHFUL BEFORE NEXT GAME?");
            // For fans 90 this builds "SUPPORTERS ARE ECSTATIC (90%, ATT:70%)!", with attendance
            // taken from SetUp.
            std::string expect = std::string("SUPPORTERS ARE ") + r.word + " (" +
                                 std::to_string(r.fans) + "%, ATT:70%)!";
            EXPECT_EQ(std::string(press.questions[2].context), expect);
        }
    }
}

TEST_F(Press, TheFirstQuestionFollowsTheResult)
{
    const struct {
        int g, o, home_pens, away_pens, level;
        const char* question;
        const char* context;
    } rows[] = {
        {4, 1, 0, 0, 2, "WHAT DOES THIS TROPHY MEAN TO THE FANS?",
         "HISTORY MADE vs Vello Athletic (4-1)!"},
        {4, 1, 0, 0, 1, "IS THIS THE BEST FOOTBALL OF YOUR REIGN?",
         "CLINICAL 4-1 ROUT OVER Vello Athletic!"},
        {2, 2, 5, 3, 0, "HOW PLEASED ARE YOU WITH THE DISPLAY?",
         "IMPORTANT 2-2 WIN AGAINST Vello Athletic."},
        {1, 1, 0, 0, 0, "ARE YOU SATISFIED OR FRUSTRATED TODAY?",
         "POINTS SHARED (1-1) vs Vello Athletic."},
        {2, 2, 3, 4, 1, "WHAT WENT WRONG OUT ON THE PITCH?",
         "FRUSTRATING 2-2 LOSS TO Vello Athletic."},
        {0, 3, 0, 0, 0, "FANS ARE FURIOUS - DO YOU TAKE THE BLAME?",
         "HEAVY 0-3 DEFEAT TO Vello Athletic!"},
        {1, 2, 0, 0, 3, "WHAT WENT WRONG OUT ON THE PITCH?",
         "FRUSTRATING 1-2 LOSS TO Vello Athletic."},
    };
    for (auto& r : rows) {
        score(r.g, r.o);
        match->teams[0].shootout_goals = r.home_pens;
        match->teams[1].shootout_goals = r.away_pens;
        match->competition_level = r.level;
        // Forcing holds every row, so only the question choice is under test.
        ASSERT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 1), 1);
        EXPECT_EQ(question(0), r.question) << r.g << "-" << r.o;
        EXPECT_STREQ(press.questions[0].context, r.context);
    }
    // The title carries the code of the user's side, ZNU here. The away test expects VLA.
    EXPECT_STREQ(press.title, "VELLO TV POST-MATCH PRESSER (ZNU)");
}

TEST_F(Press, TheUserMayBeTheAwaySide)
{
    // Only the club ids swap, so the user's side is teams[1] while it keeps the name and code VLA.
    // The opponent is then "Zarn United".
    match->teams[0].club = 1;
    match->teams[1].club = 0;
    score(0, 2);
    // The user's side is rated 60 against 75, a gap of 15, beyond the four that makes a win always
    // held.
    match->teams[1].rating = 60;
    match->teams[0].rating = 75;
    // A win against a side rated more than four higher is always held.
    for (uint32_t rng = 0; rng < 30; rng++) {
        career->rng = rng * 2654435761u;
        // The final argument 0 leaves the draw to decide, yet every seed holds the conference.
        ASSERT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 0), 1);
    }
    EXPECT_STREQ(press.title, "VELLO TV POST-MATCH PRESSER (VLA)");
    EXPECT_STREQ(press.questions[0].context, "IMPORTANT 2-0 WIN AGAINST Zarn United.");
}

TEST_F(Press, RedCardsAndTheManOfTheMatchPickTheSecondQuestion)
{
    score(1, 0);
    match->motm_team = 0;
    // Stored times ten, so 87 is printed as 8.7.
    match->motm_rating_x10 = 87;
    // The name comes back cut to different lengths: "KESTO BRANNIGE" in the context, "KESTO BRAN"
    // and "KESTO BRANNI" in the headlines.
    snprintf(match->motm_name, sizeof match->motm_name, "KESTO BRANNIGER");
    // The opponent's red card adds 2 to the interest: always held, and not the red-card question.
    match->teams[1].sent_off_count = 1;
    for (uint32_t rng = 0; rng < 30; rng++) {
        career->rng = rng * 2654435761u;
        ASSERT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 0), 1);
        EXPECT_EQ(question(1), "HOW VITAL IS THIS STAR TO YOUR PLANS?");
        EXPECT_EQ(press.question_count, 2);
    }
    EXPECT_STREQ(press.questions[1].context, "KESTO BRANNIGE WON MAN OF THE MATCH (8.7)!");
    EXPECT_STREQ(press.questions[1].headlines[0], "ANSEL MORREN HAILS COLLECTIVE EFFORT & KESTO BRAN");
    EXPECT_STREQ(press.questions[1].headlines[1], "ANSEL MORREN: KESTO BRANNI IS WORLD CLASS!");
    // Two red cards of the user's side outrank the user's man of the match for the second
    // question.
    match->teams[0].sent_off_count = 2;
    ASSERT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 1), 1);
    EXPECT_EQ(question(1), "IS DISCIPLINE BECOMING A PROBLEM HERE?");
    EXPECT_STREQ(press.questions[1].context, "YOUR TEAM RECEIVED 2 RED CARD(S) TODAY.");
    // Someone of the other side as man of the match: the tactics question.
    match->teams[0].sent_off_count = 0;
    // With a man of the match from the other side, the tactics question returns.
    match->motm_team = 1;
    ASSERT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 1), 1);
    EXPECT_EQ(question(1), "WILL YOU ADAPT TACTICS FOR NEXT MATCH?");
}

TEST_F(Press, AnswersMoveTheCareerAndLeaveAHeadline)
{
    score(3, 0);
    // Level 2 with a 3-0 win gives the trophy question, and fans at 30 add the hostile-fans third
    // question.
    match->competition_level = 2;
    career->fans = 30;
    ASSERT_EQ(zv_press_build_postmatch(&press, career.get(), match.get(), 1), 1);
    ASSERT_EQ(press.question_count, 3);
    const zv_press_question* q = &press.questions[0];
    EXPECT_STREQ(q->outlet, "VELLO TV SPORTS");
    EXPECT_STREQ(q->tones[0], "HUMBLE");
    EXPECT_STREQ(q->tones[1], "BOLD");
    EXPECT_STREQ(q->tones[2], "FIERY");
    EXPECT_STREQ(q->headlines[1], "ANSEL MORREN VOWS DYNASTY AT Zarn United!");
    EXPECT_STREQ(press.questions[2].context, "FAN APPROVAL IS DOWN TO 30% (HOSTILE)!");

    // The career moves by the chosen answer's effects: fans 30 to 35, board 50 to 54, reputation
    // 40 to 42. best_reputation follows because 42 passes the old best of 40.
    zv_press_answer(&press, career.get(), 1); // BOLD: +5 fans, +4 board, +2 reputation
    EXPECT_EQ(career->fans, 35);
    EXPECT_EQ(career->board, 54);
    EXPECT_EQ(career->reputation, 42);
    EXPECT_EQ(career->best_reputation, 42);
    EXPECT_EQ(press.answered, 1);
    EXPECT_EQ(press.chosen, 1);
    EXPECT_STREQ(press.result, "ANSEL MORREN VOWS DYNASTY AT Zarn United!");
    EXPECT_STREQ(career->status_line, "PRESS: ANSEL MORREN VOWS DYNASTY AT Zarn United!");
    // The word for 35% fans is RESTLESS. Attendance is read back from the career because this
    // answer does not set it.
    EXPECT_EQ(std::string(career->status_line2),
              "FANS:35% (RESTLESS)  CONF:54%  ATT:" + std::to_string(career->attendance) + "%");
    // The headline becomes a kind-2 news item stamped with the career's date_day.
    ASSERT_EQ(career->news_count, 1);
    EXPECT_EQ(career->news[0].kind, 2);
    EXPECT_EQ(career->news[0].day, 3);
    EXPECT_STREQ(career->news[0].text, "PRESS: ANSEL MORREN VOWS DYNASTY AT Zarn United!");

    // The fan-approval question's fiery answer at fan support 10 stops at 5; an answer index
    // above 2 counts as the first.
    career->fans = 10;
    career->board = 12;
    press.current = 2;
    // The fiery answer's -8 fans would take 10 to 2 but stops at 5, and its -4 board stops at 10.
    // The totals still add the full effects: total_a is 5 - 8 = -3, not the 5 - 5 the clamped fans
    // actually moved.
    zv_press_answer(&press, career.get(), 2);
    EXPECT_EQ(career->fans, 5);
    EXPECT_EQ(career->board, 10);
    EXPECT_EQ(career->reputation, 41);
    EXPECT_EQ(press.total_a, 5 - 8);
    EXPECT_EQ(press.total_b, 4 - 4);
    EXPECT_EQ(press.total_c, 2 - 1);
    press.current = 1;
    // An answer index of 9 is treated as answer 0.
    zv_press_answer(&press, career.get(), 9);
    EXPECT_EQ(press.chosen, 0);

    // Out of range or inactive: nothing happens.
    zv_career before = *career;
    press.current = 3;
    zv_press_answer(&press, career.get(), 0);
    press.current = -1;
    zv_press_answer(&press, career.get(), 0);
    press.current = 0;
    press.active = 0;
    zv_press_answer(&press, career.get(), 0);
    zv_press_answer(nullptr, career.get(), 0);
    EXPECT_EQ(memcmp(&before, career.get(), sizeof before), 0);
}

struct RefPress : Press {
    void SetUp() override
    {
        // Base SetUp runs first so the world exists before zv_ref_career_new reads it.
        Press::SetUp();
        reset();
    }
    // A quiet level-1 match graded 7.0 with one wrong decision, and a fresh career.
    void reset()
    {
        zv_ref_career_new(referee.get(), &world, 0, 5, "LIRA VOSSEN");
        // matches = 3 is one input of ref_draw().
        referee->matches = 3;
        zv_match* m = match.get();
        // The match is zeroed again, so the manager's teams, names and ratings from Press::SetUp
        // do not carry over.
        memset(m, 0, sizeof *m);
        m->referee_mode = 1;
        m->ref_level = 1;
        // Grade 7.0 with 6 right decisions is expected as "STRONG DISPLAY (GRADE 7.0/10, 6 OK)!".
        m->ref_grade = 7.0f;
        m->ref_graded = 1;
        m->decisions_wrong = 1;
        m->decisions_right = 6;
        m->decision_count = 7;
        m->heat = 40.0f;
    }
    uint32_t ref_draw() const
    {
        // Recomputes the briefing draw, which holds the briefing when below 40. Example: matches
        // 3, rng 0 gives 3668339987 + 259 = 3668340246, so the draw is 46 and the match stays
        // quiet.
        return (((uint32_t)referee->matches * 0x9E3779B1u + 7u * 37u) ^ referee->rng) % 100u;
    }
};

TEST_F(RefPress, AQuietMatchIsHeldOnlyOnALowDraw)
{
    // 53 is still quiet enough to depend on the draw, yet at or above the 52 checked below it
    // swaps the second question to the crowd one. 55 in the next test always holds the briefing.
    const float heats[] = {40.0f, 53.0f};
    for (float heat : heats) {
        match->heat = heat;
        int held = 0, quiet = 0;
        for (uint32_t rng = 0; rng < 200; rng++) {
            referee->rng = rng * 2654435761u;
            int expect = ref_draw() < 40;
            ASSERT_EQ(zv_press_build_referee(&press, referee.get(), &world, match.get(), 0), expect);
            if (!expect) {
                quiet++;
                continue;
            }
            held++;
            EXPECT_EQ(press.referee, 1);
            EXPECT_EQ(press.question_count, 2);
            EXPECT_EQ(question(0), "WHAT KEPT YOU SO SHARP IN THE MIDDLE?");
            EXPECT_STREQ(press.questions[0].context, "STRONG DISPLAY (GRADE 7.0/10, 6 OK)!");
            if (heat >= 52.0f) {
                EXPECT_EQ(question(1), "DID THE BOILING CROWD AFFECT YOUR WHISTLE?");
                EXPECT_STREQ(press.questions[1].context, "STADIUM HEAT HIT 53% WITH 0 RED CARD(S).");
            } else {
                EXPECT_EQ(question(1), "WHAT IS YOUR NEXT GOAL THIS SEASON?");
                // A fresh referee's trust is 65, which reads as RESPECTED.
                EXPECT_STREQ(press.questions[1].context, "PUBLIC TRUST STANDS AT 65% (RESPECTED).");
            }
        }
        EXPECT_GT(held, 0);
        EXPECT_GT(quiet, 0);
    }
}

TEST_F(RefPress, NewsworthyMatchesAreAlwaysHeld)
{
    // Each maker applies one change to the quiet match, and each change alone must make the
    // briefing certain.
    const std::function<void(zv_match*)> makers[] = {
        [](zv_match* m) { m->heat = 55.0f; },
        [](zv_match* m) { m->teams[1].sent_off_count = 1; },
        [](zv_match* m) { m->ref_level = 3; },
        [](zv_match* m) { m->ref_level = 4; },
        [](zv_match* m) { m->review_count = 2; },
        [](zv_match* m) { m->decisions_missed = 1; },
        [](zv_match* m) { m->ref_grade = 8.6f; },
        [](zv_match* m) { m->ref_grade = 5.5f; },
    };
    for (size_t k = 0; k < sizeof makers / sizeof makers[0]; k++) {
        for (uint32_t rng = 0; rng < 40; rng++) {
            // reset() runs before every maker, so only one change is ever applied at a time.
            reset();
            makers[k](match.get());
            referee->rng = rng * 2654435761u;
            EXPECT_EQ(zv_press_build_referee(&press, referee.get(), &world, match.get(), 0), 1) << k;
        }
    }
    reset();
    match->review_count = 2;
    match->decisions_missed = 1;
    zv_press_build_referee(&press, referee.get(), &world, match.get(), 0);
    // VAR reviews take the first question ahead of a missed decision.
    EXPECT_STREQ(press.questions[0].context, "YOU USED PITCHSIDE VAR 2 TIME(S) TODAY.");
    EXPECT_STREQ(press.title, "VELLO TV REFEREE BRIEFING (LIRA VOSSEN)");
    match->review_count = 0;
    zv_press_build_referee(&press, referee.get(), &world, match.get(), 0);
    // Without reviews, the missed decision plus the one wrong call from reset() make "2 KEY
    // CALLS".
    EXPECT_STREQ(press.questions[0].context, "PUNDITS CRITICIZE 2 KEY CALLS (7.0/10).");
    EXPECT_STREQ(press.questions[0].tones[2], "FIERY");
    // Not in referee mode: no briefing.
    match->referee_mode = 0;
    // Even when forced, a match not in referee mode yields no briefing.
    EXPECT_EQ(zv_press_build_referee(&press, referee.get(), &world, match.get(), 1), 0);
}

TEST_F(RefPress, AnswersMoveTrustAndHomePoints)
{
    match->decisions_missed = 1;
    match->heat = 60.0f;
    ASSERT_EQ(zv_press_build_referee(&press, referee.get(), &world, match.get(), 0), 1);
    EXPECT_EQ(question(1), "DID THE BOILING CROWD AFFECT YOUR WHISTLE?");
    // Trust goes from 65 to 58 and home confederation points from 100 to 98. Referee answers carry
    // no second effect, so total_b stays 0.
    zv_ref_press_answer(&press, referee.get(), 2); // FIERY: -7 trust, -2 points
    EXPECT_EQ(referee->trust, 58);
    EXPECT_EQ(referee->confed_points[0], 98);
    EXPECT_EQ(press.total_b, 0);
    EXPECT_STREQ(referee->status_line, "PRESS: REF LIRA VOSSEN DISMISSES MEDIA CRITICISM!");
    EXPECT_STREQ(referee->status_line2, "PUBLIC TRUST:58% (RESPECTED)  PTS:98");
    // The press item is the second news entry, after the one the fresh career already holds.
    ASSERT_EQ(referee->news_count, 2);
    EXPECT_EQ(referee->news[1].kind, 2);
    press.current = 1;
    referee->trust = 12;
    // The second question's fiery answer costs 6 trust, from 12 it stops at 10, and points fall
    // from 98 to 96.
    zv_ref_press_answer(&press, referee.get(), 2); // -6 trust stops at 10
    EXPECT_EQ(referee->trust, 10);
    EXPECT_EQ(referee->confed_points[0], 96);
    EXPECT_STREQ(zv_ref_trust_word(referee->trust), "UNDER FIRE");
}

// Over-long texts are cut to their fields: 23 characters for the outlet, 47 for the context and
// the question, 43 for answers and 55 for headlines. A null answer becomes an empty string.
TEST(PressFill, TextsAreCutToTheirFields)
{
    zv_press_question q;
    std::string longer(80, 'Q');
    const char* answers[3] = {longer.c_str(), "B", nullptr};
    const char* heads[3] = {longer.c_str(), "H2", "H3"};
    const int8_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    zv_press_question_fill(&q, longer.c_str(), longer.c_str(), longer.c_str(), answers, "CALM",
                           heads, a, b, c);
    EXPECT_EQ(strlen(q.outlet), 23u);
    EXPECT_EQ(strlen(q.context), 47u);
    EXPECT_EQ(strlen(q.question), 47u);
    EXPECT_EQ(strlen(q.answers[0]), 43u);
    EXPECT_STREQ(q.answers[2], "");
    EXPECT_EQ(strlen(q.headlines[0]), 55u);
    // The fill sets the tone words itself: the second tone is BOLD whatever is passed.
    EXPECT_STREQ(q.tones[1], "BOLD");
    EXPECT_EQ(q.effect_b[2], 6);
    const char* tones[3] = {"CALM", "TEAM", "BOLD"};
    // The referee variant takes its tone words from the array, copies the first and third effect
    // arrays, and zeroes the second.
    zv_ref_press_question(&q, "O", "C", "Q", answers, tones, heads, a, c);
    EXPECT_STREQ(q.tones[1], "TEAM");
    EXPECT_EQ(q.effect_b[0], 0);
    EXPECT_EQ(q.effect_c[1], 8);
}

} // namespace
