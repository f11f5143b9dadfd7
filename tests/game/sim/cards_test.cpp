// Bookings and injuries: yellow, second yellow and red, refused bookings, injury severity and
// what a serious injury forces.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/cards.h"
#include "game/sim/match.h"
#include "tests/game/sim/laws_fixture.h"

// Exercises bookings and injuries through zv_sim_book_player and zv_sim_injure_player on one
// shared static match, which each test or loop pass resets with laws_fixture_init first. Booking
// checks read the return value (1 for a yellow, 2 for a sending off, 0 when refused), the message
// text, the event log, the banner and which team-mate becomes active. Injury checks cover who may
// be injured at all, the weeks each severity gives and what a serious injury leads to under each
// kind of team control.
static zv_match g_match;

TEST(Cards, SecondYellowSendsOffWithOneRedAndOnlyOneYellowCounted)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    char text[48];
    // A first yellow returns 1 and logs no event line, while the team's active slot is then 9.
    EXPECT_EQ(zv_sim_book_player(m, 1, 5, 1, 300.0f, 400.0f, text), 1);
    EXPECT_STREQ(text, "YELLOW CARD: A.PLAYER5");
    EXPECT_EQ(m->event_count, 0);
    EXPECT_EQ(m->card_banner_kind, 1);
    EXPECT_EQ(m->teams[1].active_slot, 9);
    // Making the booked player active and placing slot 4 at the offence spot lets the test show a
    // sent-off active player is replaced by the nearest team-mate.
    m->teams[1].active_slot = 5;
    m->teams[1].players[4].x = 300.0f;
    m->teams[1].players[4].y = 400.0f;
    // A second yellow to the same player returns 2, turns into one red and leaves the team's
    // yellow count at 1.
    EXPECT_EQ(zv_sim_book_player(m, 1, 5, 1, 300.0f, 400.0f, text), 2);
    const zv_match_player* p = &m->teams[1].players[5];
    EXPECT_EQ(p->red_kind, 1);
    EXPECT_EQ(p->off_pitch, 1);
    EXPECT_EQ(m->teams[1].yellows, 1);
    EXPECT_EQ(m->teams[1].sent_off_count, 1);
    EXPECT_EQ(m->ref_card, 2);
    EXPECT_EQ(m->card_banner_kind, 2);
    ASSERT_EQ(m->event_count, 1);
    EXPECT_EQ(m->events[0].kind, 1);
    EXPECT_STREQ(m->events[0].text, "RED A.PLAYER5");
    EXPECT_STREQ(text, "RED CARD! A.PLAYER5 SENT OFF");
    EXPECT_EQ(m->teams[1].active_slot, 4);   // nearest to the offence
}

TEST(Cards, BookingWithoutAValidCardOrAPlayerOnThePitchChangesNothing)
{
    // A full copy of the match, so memcmp can show a refused booking wrote nothing at all.
    static zv_match before;
    struct Case {
        int side, slot, card;
        bool off_pitch;
    } cases[] = {{0, 3, 0, false}, {0, 3, 3, false}, {0, 3, -1, false}, {0, 3, 2, true},
                 {0, 3, 1, true}, {2, 3, 1, false}, {0, 11, 2, false}, {-1, 3, 1, false}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        laws_fixture_init(m);
        m->teams[0].players[3].off_pitch = c.off_pitch;
        std::memcpy(&before, m, sizeof before);
        char text[48];
        EXPECT_EQ(zv_sim_book_player(m, c.side, c.slot, c.card, 0.0f, 0.0f, text), 0);
        EXPECT_EQ(std::memcmp(&before, m, sizeof before), 0)
            << c.side << " " << c.slot << " card " << c.card;
    }
    char text[48];
    zv_sim_book_player(&g_match, 0, 3, 0, 0.0f, 0.0f, text);
    EXPECT_STREQ(text, "FOUL BY H.PLAYER3");
    EXPECT_EQ(zv_sim_book_player(&g_match, 0, 3, 1, 0.0f, 0.0f, nullptr), 1);
}

TEST(Cards, GoalkeepersAndPlayersOffThePitchAreNeverInjured)
{
    zv_match* m = &g_match;
    laws_fixture_init(m);
    m->teams[0].players[4].off_pitch = 1;
    // Slot 0 is the keeper and slot 4 is off the pitch; sides 2 and -1 and a null match are also
    // ignored.
    zv_sim_injure_player(m, 0, 0, 1);
    zv_sim_injure_player(m, 0, 4, 1);
    zv_sim_injure_player(m, 2, 4, 1);
    zv_sim_injure_player(m, -1, 4, 1);
    zv_sim_injure_player(nullptr, 0, 4, 1);
    EXPECT_EQ(m->teams[0].players[0].injured, 0);
    EXPECT_EQ(m->teams[0].players[4].injured, 0);
    EXPECT_EQ(m->event_count, 0);
}

TEST(Cards, InjuryWeeksFollowTheSeverity)
{
    zv_match* m = &g_match;
    int minor = 0, serious = 0;
    for (int i = 0; i < 200; i++) {
        laws_fixture_init(m);
        m->clock = (float)(i % 90);
        // Varying clock, side, slot and third argument over 200 runs must produce both severities.
        zv_sim_injure_player(m, i & 1, 1 + i % 10, i & 2);
        const zv_match_player* p = &m->teams[i & 1].players[1 + i % 10];
        // A team that already used a substitution had the injured player replaced at once, so his
        // slot no longer holds the injury to check.
        if (m->teams[i & 1].subs_used > 0)
            p = nullptr;   // replaced at once
        ASSERT_GE(m->event_count, 1);   // a substitution made at once logs its own line
        EXPECT_EQ(m->events[0].kind, 2);
        EXPECT_FLOAT_EQ(m->injury_banner_timer, 3.6f);
        if (m->injury_banner_serious) {
            serious++;
            if (p) {
                EXPECT_EQ(p->injured, 2);
                EXPECT_GE(p->injury_weeks, 3);
                EXPECT_LE(p->injury_weeks, 6);
            }
        } else {
            minor++;
            // A minor injury never leads to an immediate replacement.
            ASSERT_TRUE(p);
            EXPECT_EQ(p->injured, 1);
            EXPECT_GE(p->injury_weeks, 1);
            EXPECT_LE(p->injury_weeks, 2);
        }
    }
    EXPECT_GT(minor, 0);
    EXPECT_GT(serious, 0);
}

TEST(Cards, SeriousInjuryForcesASubstitutionOrSendsThePlayerOff)
{
    struct Case {
        int control;
        int subs_used;
        const char* what;
    } cases[] = {{0, 0, "person coaches: owes a substitution"},
                 {2, 0, "computer: replaced at once"},
                 {0, 5, "no substitutions left: walks off"}};
    for (const Case& c : cases) {
        zv_match* m = &g_match;
        bool serious = false;
        // Retries up to 500 times with a new clock until an injury comes out serious.
        for (int i = 0; i < 500 && !serious; i++) {
            laws_fixture_init(m);
            m->clock = (float)i;
            m->teams[0].control = c.control;
            m->teams[0].subs_used = c.subs_used;
            zv_sim_injure_player(m, 0, 7, 1);
            serious = m->injury_banner_serious != 0;
        }
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(serious);
        const zv_match_player* p = &m->teams[0].players[7];
        // With five substitutions used the player walks off to the same spot each time.
        if (c.subs_used >= 5) {
            EXPECT_EQ(p->off_pitch, 1);
            EXPECT_EQ(p->x, 44.0f);
            EXPECT_EQ(p->y, 582.0f);
        } else if (c.control == 0) {
            EXPECT_EQ(m->forced_sub_team, 0);
            EXPECT_FLOAT_EQ(p->knocked_timer, 1.2f);
            EXPECT_EQ(p->injured, 2);
        } else {
            EXPECT_EQ(m->teams[0].subs_used, 1);
            EXPECT_EQ(m->state, ZV_STATE_SUB_PAUSE);
            EXPECT_EQ(p->injured, 0);
        }
    }
}
