// Full time: winner, celebration level and texts, staging, and the man of the match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/sim/fulltime.h"
#include "game/sim/match.h"

namespace {

// Builds a zeroed static match with the given score, shoot-out goals, ratings and competition
// level. It then sets a ball holder, ball and player velocities, lunge timers and an away
// substitution queue, so tests can see which of them full time clears. Each call overwrites the
// same match.
zv_match* match_with(int home_goals, int away_goals, int home_pens, int away_pens,
                     int home_rating, int away_rating, int level)
{
    static zv_match m;
    memset(&m, 0, sizeof(m));
    m.state = ZV_STATE_PLAY;
    m.teams[0].goals = home_goals;
    m.teams[1].goals = away_goals;
    m.teams[0].shootout_goals = home_pens;
    m.teams[1].shootout_goals = away_pens;
    m.teams[0].rating = (uint8_t)home_rating;
    m.teams[1].rating = (uint8_t)away_rating;
    // The home name is longer than 16 characters; captions use only its first 16, "Zarn United
    // Foot".
    strcpy(m.teams[0].name, "Zarn United Football Club");
    strcpy(m.teams[1].name, "Vello Athletic");
    m.competition_level = level;
    m.holder_team = 1;
    m.holder_player = 4;
    m.ball_vx = 30.0f;
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
            zv_match_player* p = &m.teams[t].players[i];
            // Shirts run slot + 1, so slot 7 wears 8 and slot 0 wears 1.
            p->shirt = (uint8_t)(i + 1);
            p->vx = 50.0f;
            p->x = 100.0f;
            p->y = 100.0f;
            p->lunge_timer = 0.2f;
            snprintf(p->name, sizeof(p->name), "P%d-%d", t, i);
        }
    m.teams[1].sub_queue_count = 2;
    return &m;
}

} // namespace

TEST(FullTime, CelebrationLevelAndTextsByResult)
{
    // A home 1-0 at level 0 gives celebration 1 for 3.2 s, and a shoot-out win or a four-goal
    // margin gives level 2 for 4.2 s. A winner rated 6 below the loser is a giant killing (60
    // against 66), but 5 below is not (61 against 66). Competition levels 1, 2 and 3 lift any win
    // to levels 2, 3 and 4, and a draw gives team -1, level 0 and 2.4 s.
    struct row {
        int hg, ag, hp, ap, hr, ar, level;
        int team, celebration;
        float timer;
        const char* title;
        const char* caption;
    } rows[] = {
        {1, 0, 0, 0, 80, 80, 0, 0, 1, 3.2f, "FULL TIME", "Zarn United Foot SALUTE THE STANDS"},
        {2, 2, 4, 3, 80, 80, 0, 0, 2, 4.2f, "SHOOTOUT HEROES!", "Zarn United Foot CELEBRATE WITH FANS!"},
        {4, 0, 0, 0, 80, 80, 0, 0, 2, 4.2f, "EMPHATIC WIN!", "Zarn United Foot CELEBRATE WITH FANS!"},
        {0, 4, 0, 0, 80, 86, 0, 1, 2, 4.2f, "EMPHATIC WIN!", "Vello Athletic CELEBRATE WITH FANS!"},
        {0, 4, 0, 0, 80, 74, 0, 1, 2, 4.2f, "GIANT KILLING!", "Vello Athletic CELEBRATE WITH FANS!"},
        {2, 1, 0, 0, 60, 66, 0, 0, 2, 4.2f, "GIANT KILLING!", "Zarn United Foot CELEBRATE WITH FANS!"},
        {2, 1, 0, 0, 61, 66, 0, 0, 1, 3.2f, "FULL TIME", "Zarn United Foot SALUTE THE STANDS"},
        {1, 0, 0, 0, 80, 80, 1, 0, 2, 4.2f, "EMPHATIC WIN!", "Zarn United Foot CELEBRATE WITH FANS!"},
        {1, 1, 5, 6, 80, 80, 1, 1, 2, 4.2f, "SHOOTOUT HEROES!", "Vello Athletic CELEBRATE WITH FANS!"},
        {1, 0, 0, 0, 80, 80, 2, 0, 3, 5.6f, "CHAMPIONS!", "Zarn United Foot HOIST THE TROPHY!"},
        {0, 1, 0, 0, 80, 80, 3, 1, 4, 6.8f, "GRAND CHAMPIONS!", "Vello Athletic LIFT THE GRAND CUP!"},
        {1, 1, 0, 0, 80, 80, 3, -1, 0, 2.4f, "FULL TIME", "PLAYERS APPLAUD THE SUPPORTERS"},
    };
    for (const row& r : rows) {
        zv_match* m = match_with(r.hg, r.ag, r.hp, r.ap, r.hr, r.ar, r.level);
        // The title passed in shows only in the plain win and draw rows; every other row replaces
        // it.
        zv_sim_full_time(m, "FULL TIME");
        SCOPED_TRACE(testing::Message() << r.hg << "-" << r.ag << " pens " << r.hp << "-" << r.ap
                                        << " level " << r.level);
        EXPECT_EQ(m->state, ZV_STATE_CELEBRATION);
        EXPECT_EQ(m->celebration_team, r.team);
        EXPECT_EQ(m->celebration_level, r.celebration);
        EXPECT_FLOAT_EQ(m->celebration_timer, r.timer);
        EXPECT_STREQ(m->celebration_title, r.title);
        EXPECT_STREQ(m->celebration_caption, r.caption);
        // Every row also checks that the ball holder, the ball's velocity and the away
        // substitution queue are cleared.
        EXPECT_EQ(m->holder_team, -1);
        EXPECT_EQ(m->holder_player, -1);
        EXPECT_EQ(m->ball_vx, 0.0f);
        EXPECT_EQ(m->teams[1].sub_queue_count, 0);
    }
}

TEST(FullTime, StagesWinnersOnAnEllipseAndLosersInABlock)
{
    // Winners stand on an ellipse around (394, 596) with radii 38 and 17.1, slot k at angle k ×
    // 0.2855991 rad, so slot 0 is at (432, 596). Losers stand in a block; here away slot 6 is at
    // (547, 580), facing +x.
    zv_match* m = match_with(3, 1, 0, 0, 80, 80, 0);
    m->teams[1].players[5].off_pitch = 1;
    zv_sim_full_time(m, "FULL TIME");
    const zv_team* w = &m->teams[0];
    EXPECT_FLOAT_EQ(w->players[0].x, 394.0f + 38.0f);
    EXPECT_FLOAT_EQ(w->players[0].y, 596.0f);
    EXPECT_NEAR(w->players[3].x, 394.0f + 38.0f * cosf(3 * 0.2855991f), 1e-3f);
    EXPECT_NEAR(w->players[3].y, 596.0f + 17.1f * sinf(3 * 0.2855991f), 1e-3f);
    // Staged players face +y and lose their velocity and lunge timer.
    EXPECT_EQ(w->players[3].face_y, 1.0f);
    EXPECT_EQ(w->players[3].vx, 0.0f);
    EXPECT_EQ(w->players[3].lunge_timer, 0.0f);
    const zv_team* l = &m->teams[1];
    EXPECT_FLOAT_EQ(l->players[6].x, 519.0f + 28.0f);
    EXPECT_FLOAT_EQ(l->players[6].y, 562.0f + 18.0f);
    EXPECT_EQ(l->players[6].face_x, 1.0f);
    // A player sent off stays where he is.
    EXPECT_EQ(l->players[5].x, 100.0f);
    EXPECT_EQ(l->players[5].vx, 50.0f);

    // At competition level 3 the winners' slot 0 stands at (394, 574) and the ellipse's x radius
    // is 48. Home loser slot 2 stands at x 297, facing -x.
    m = match_with(0, 1, 0, 0, 80, 80, 3);
    zv_sim_full_time(m, "FULL TIME");
    EXPECT_FLOAT_EQ(m->teams[1].players[0].x, 394.0f);
    EXPECT_FLOAT_EQ(m->teams[1].players[0].y, 574.0f);
    EXPECT_FLOAT_EQ(m->teams[1].players[1].x, 394.0f + 48.0f * cosf(0.2855991f));
    EXPECT_FLOAT_EQ(m->teams[0].players[2].x, 269.0f + 28.0f);
    EXPECT_EQ(m->teams[0].players[2].face_x, -1.0f);

    // A draw moves nobody, only stops them.
    m = match_with(2, 2, 0, 0, 80, 80, 0);
    zv_sim_full_time(m, "FULL TIME");
    EXPECT_EQ(m->teams[0].players[4].x, 100.0f);
    EXPECT_EQ(m->teams[0].players[4].vx, 0.0f);
}

TEST(FullTime, RefereeModeGoesStraightToMatchOver)
{
    // Referee mode skips the celebration. The match is over at once, the given text becomes the
    // banner for 3 s, the ball holder is kept, and a man of the match is still named.
    zv_match* m = match_with(1, 0, 0, 0, 80, 80, 2);
    m->referee_mode = 1;
    zv_sim_full_time(m, "FULL TIME (AET)");
    EXPECT_EQ(m->state, ZV_STATE_OVER);
    EXPECT_STREQ(m->banner, "FULL TIME (AET)");
    EXPECT_STREQ(m->hint, "");
    EXPECT_FLOAT_EQ(m->banner_timer, 3.0f);
    EXPECT_EQ(m->celebration_level, 0);
    EXPECT_EQ(m->holder_team, 1);
    EXPECT_NE(m->motm_name[0], 0);
}

TEST(ManOfTheMatch, RatingsCapAndTieToTheFirstPlayer)
{
    // Four goals put both players at the 99 cap. The home side is scanned first and the tie does
    // not replace it, so slot 7 (shirt 8) wins.
    zv_match* m = match_with(5, 0, 0, 0, 80, 80, 0);
    // Both reach the 9.9 cap; the home player comes first.
    m->teams[0].players[7].goals_scored = 4;
    m->teams[1].players[2].goals_scored = 4;
    m->teams[1].players[2].saves = 9;
    zv_sim_man_of_match(m);
    EXPECT_EQ(m->motm_team, 0);
    EXPECT_EQ(m->motm_shirt, 8);
    EXPECT_EQ(m->motm_rating_x10, 99);
    EXPECT_STREQ(m->motm_name, "P0-7");
}

TEST(ManOfTheMatch, RatingTermsAndFloor)
{
    zv_match* m = match_with(0, 1, 0, 0, 80, 80, 0);
    for (int t = 0; t < 2; t++)
        for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
            m->teams[t].players[i].yellow_cards = 8;     // everybody floored at 5.0
    zv_match_player* keeper = &m->teams[1].players[0];
    keeper->yellow_cards = 0;
    keeper->saves = 2;
    keeper->skills[4] = 5;
    keeper->skills[6] = 3;
    // 6.2 + 0.64 + 0.45 (won) + 0.55 (clean sheet, keeper) + 0.24
    zv_sim_man_of_match(m);
    EXPECT_EQ(m->motm_team, 1);
    EXPECT_EQ(m->motm_shirt, 1);
    // The terms sum to 8.08, reported as 81, so the tenths are rounded rather than cut.
    EXPECT_EQ(m->motm_rating_x10, 81);

    // Sent off after a red card the keeper starts from 4.4 (6.28 in all), below a defender of
    // the side that kept a clean sheet (6.2 + 0.45 + 0.55).
    keeper->off_pitch = 1;
    keeper->red_kind = 1;
    zv_match_player* def = &m->teams[1].players[3];
    def->yellow_cards = 0;
    def->role = 1;
    zv_sim_man_of_match(m);
    EXPECT_EQ(m->motm_team, 1);
    EXPECT_EQ(m->motm_shirt, 4);
    EXPECT_EQ(m->motm_rating_x10, 72);
    // Off the pitch without a red card, the keeper leads again; only the red card drops him.
    keeper->red_kind = 0;
    zv_sim_man_of_match(m);
    EXPECT_EQ(m->motm_shirt, 1);
    // A null match must be handled without a crash.
    zv_sim_compute_motm(nullptr);
}

TEST(SkipCelebration, OnlyInTheCelebration)
{
    // Outside the celebration, the skip changes neither the state nor the banner timer. Inside it,
    // the state goes to over and both timers are zeroed. A null match is accepted.
    zv_match* m = match_with(1, 0, 0, 0, 80, 80, 0);
    m->banner_timer = 2.0f;
    zv_sim_skip_celebration(m);
    EXPECT_EQ(m->state, ZV_STATE_PLAY);
    EXPECT_EQ(m->banner_timer, 2.0f);
    zv_sim_full_time(m, "FULL TIME");
    m->banner_timer = 2.0f;
    zv_sim_skip_celebration(m);
    EXPECT_EQ(m->state, ZV_STATE_OVER);
    EXPECT_EQ(m->celebration_timer, 0.0f);
    EXPECT_EQ(m->banner_timer, 0.0f);
    zv_sim_skip_celebration(nullptr);
}
