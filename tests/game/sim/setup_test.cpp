// Match set-up: defaults, clamps, kit clashes, carried condition, competition texts,
// referee-mode set-up and the match conditions.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"
#include "tests/game/sim/world_fixture.h"

namespace {

// A fresh copy of the built-in world's two clubs to edit per test.
struct small_world {
    // The world's pointers aim at this object's own members, so each test builds one in place and
    // edits its copies without touching the built-in world.
    zv_world w;
    zv_confed confed;
    zv_nation nations[2];
    zv_league league;
    zv_club clubs[2];

    small_world()
    {
        const zv_world* b = builtin_world();
        confed = b->confeds[0];
        nations[0] = b->nations[0];
        // Both nation slots start as nation 0, but n_nations is 1, so the second slot only matters
        // when a test raises the count.
        nations[1] = b->nations[0];
        league = b->leagues[0];
        clubs[0] = b->clubs[0];
        clubs[1] = b->clubs[1];
        w.confeds = &confed;
        w.nations = nations;
        w.leagues = &league;
        w.clubs = clubs;
        w.n_confeds = 1;
        w.n_nations = 1;
        w.n_leagues = 1;
        w.n_clubs = 2;
    }
};

zv_match* fresh_match()
{
    // Filled with a non-zero byte pattern so that any field the set-up leaves unwritten stays
    // visibly non-zero. Being static, every call returns the same record.
    static zv_match m;
    memset(&m, 0xA5, sizeof(m));
    return &m;
}

// Returns 1 when every byte of the n bytes equals v, and also when n is 0.
int all_bytes(const void* p, size_t n, uint8_t v)
{
    const uint8_t* b = (const uint8_t*)p;
    for (size_t i = 0; i < n; i++)
        if (b[i] != v)
            return 0;
    return 1;
}

} // namespace

TEST(SimInit, LengthDecidesAddedMinutes)
{
    struct row {
        int given, length, added;
    } rows[] = {{0, 5, 1}, {-4, 5, 1}, {1, 1, 0}, {3, 3, 0}, {4, 4, 1}, {10, 10, 1}};
    for (const row& r : rows) {
        zv_match* m = fresh_match();
        zv_sim_init(m, builtin_world(), 0, 1, 0, 1, 0, 2, r.given, 1);
        EXPECT_EQ(m->length_minutes, r.length) << r.given;
        EXPECT_EQ(m->added_minutes, r.added) << r.given;
        EXPECT_EQ(m->cup_tie, 1);
    }
}

TEST(SimInit, OpensTheWalkOutWithDefaultsAndClearsEverythingElse)
{
    zv_match* m = fresh_match();
    zv_sim_init(m, builtin_world(), 0, 1, 0, 1, 0, 2, 5, 0);
    EXPECT_EQ(m->state, ZV_STATE_WALKOUT);
    EXPECT_FLOAT_EQ(m->walkout_timer, 8.5f);
    EXPECT_FLOAT_EQ(m->walkout_length, 8.5f);
    EXPECT_EQ(m->period, 1);
    EXPECT_EQ(m->clock, 0.0f);
    EXPECT_EQ(m->opt_replays, 1);
    EXPECT_EQ(m->opt_radar, 1);
    EXPECT_EQ(m->opt_momentum, 1);
    EXPECT_EQ(m->forced_sub_team, -1);
    EXPECT_EQ(m->restart_receiver, -1);
    EXPECT_EQ(m->celebration_team, -1);
    EXPECT_EQ(m->call_off_team, -1);
    EXPECT_EQ(m->call_other_player, -1);
    EXPECT_FLOAT_EQ(m->replay_speed, 0.55f);
    EXPECT_EQ(m->attendance_pct, 80);
    EXPECT_EQ(m->home_support, 68);
    EXPECT_EQ(m->weather, 0);
    EXPECT_EQ(m->kickoff_hour, 15);
    EXPECT_EQ(m->kickoff_minute, 0);
    EXPECT_STREQ(m->tv_channel_text, "VELLO TV");
    EXPECT_EQ(m->carry_condition, 0);

    // Ball, referee, assistants and camera get fixed starting spots; the home team's active slot
    // is also the last to touch.
    EXPECT_FLOAT_EQ(m->ball_x, 394.0f);
    EXPECT_FLOAT_EQ(m->ball_y, 582.0f);
    EXPECT_FLOAT_EQ(m->ball_z, 5.0f);
    EXPECT_EQ(m->holder_team, -1);
    EXPECT_EQ(m->kick_team, -1);
    EXPECT_EQ(m->chain_team, -1);
    EXPECT_EQ(m->assist_player, -1);
    EXPECT_EQ(m->last_touch_team, 0);
    EXPECT_EQ(m->last_touch_player, m->teams[0].active_slot);

    EXPECT_FLOAT_EQ(m->ref_x, 66.0f);
    EXPECT_FLOAT_EQ(m->ref_y, 582.0f);
    EXPECT_FLOAT_EQ(m->ar_x[1], 62.0f);
    EXPECT_FLOAT_EQ(m->ar_y[1], 590.0f);
    EXPECT_FLOAT_EQ(m->ref_stamina, 1.0f);
    EXPECT_FLOAT_EQ(m->heat, 15.0f);
    EXPECT_FLOAT_EQ(m->ref_factor, 0.85f);
    EXPECT_FLOAT_EQ(m->camera_x, 34.0f);
    EXPECT_FLOAT_EQ(m->camera_y, 448.0f);
    EXPECT_FLOAT_EQ(m->teams[0].coach_timer, 14.0f);
    EXPECT_FLOAT_EQ(m->teams[1].coach_timer, 16.0f);

    // In the tunnel, three abreast.
    EXPECT_FLOAT_EQ(m->teams[0].players[4].x, 51.0f);
    // Players line up in the tunnel near x 48..51 and y 575..589 until the walk-out ends.
    EXPECT_FLOAT_EQ(m->teams[0].players[4].y, 575.0f);
    EXPECT_FLOAT_EQ(m->teams[1].players[8].x, 48.0f);
    EXPECT_FLOAT_EQ(m->teams[1].players[8].y, 589.0f);

    // The record started as garbage: what the set-up does not write is zero.
    EXPECT_TRUE(all_bytes(m->events, sizeof(m->events), 0));
    // Besides the events array, the event count itself must be zero, not left as the fill pattern.
    EXPECT_EQ(m->event_count, 0);
    EXPECT_TRUE(all_bytes(m->goals, sizeof(m->goals), 0));
    EXPECT_EQ(m->goal_count, 0);
    EXPECT_TRUE(all_bytes(&m->incident, sizeof(m->incident), 0));
    EXPECT_TRUE(all_bytes(m->decisions, sizeof(m->decisions), 0));
    EXPECT_TRUE(all_bytes(m->sub_notices, sizeof(m->sub_notices), 0));
    EXPECT_TRUE(all_bytes(m->offside_x, sizeof(m->offside_x), 0));
    EXPECT_TRUE(all_bytes(m->trail_x, sizeof(m->trail_x), 0));
    EXPECT_EQ(m->replay_head, 0);
    EXPECT_EQ(m->replay_count, 0);
    EXPECT_EQ(m->replay_frames_total, 0);
    EXPECT_EQ(m->referee_mode, 0);
    EXPECT_EQ(m->momentum, 0.0f);
    EXPECT_EQ(m->teams[0].goals, 0);
    EXPECT_EQ(m->teams[1].sub_queue_count, 0);
}

TEST(SimInit, RefusesBadArgumentsWithoutTouchingTheRecord)
{
    zv_match* m = fresh_match();
    static uint8_t before[sizeof(zv_match)];
    // A copy of the whole record taken before the calls. Refusing a null world or a one-club
    // world, through either set-up, must leave every byte the same.
    memcpy(before, m, sizeof(zv_match));
    zv_sim_init(m, nullptr, 0, 1, 0, 0, 0, 0, 5, 0);
    EXPECT_EQ(memcmp(before, m, sizeof(zv_match)), 0);
    small_world one;
    one.w.n_clubs = 1;
    zv_sim_init(m, &one.w, 0, 1, 0, 0, 0, 0, 5, 0);
    zv_sim_init_referee(m, &one.w, 0, 1, 0, 1, 0.8f, 5);
    EXPECT_EQ(memcmp(before, m, sizeof(zv_match)), 0);
    // Null match records must be ignored without a crash.
    zv_sim_init(nullptr, builtin_world(), 0, 1, 0, 0, 0, 0, 5, 0);
    zv_sim_set_conditions(nullptr, 1, 15, 0);
}

TEST(SimInit, OutOfRangeClubsFallBackToTheFirstTwo)
{
    zv_match* m = fresh_match();
    // Club indices 7 and -3 are expected to fall back to clubs 0 and 1 rather than fail.
    zv_sim_init(m, builtin_world(), 7, -3, 0, 1, 2, 2, 5, 0);
    EXPECT_EQ(m->teams[0].club, 0);
    EXPECT_EQ(m->teams[1].club, 1);
    EXPECT_STREQ(m->teams[0].code, "ZNU");
    EXPECT_STREQ(m->teams[1].name, "Vello Athletic");
}

TEST(SimInit, AwaySideChangesKitWhenShirtsAreWithinEight)
{
    // Away changes kit when shirt colours differ by 8 or less, in either order, 100 v 100
    // included; a gap of 9 keeps the home kit. The changed kit uses away_kit[1] for both the
    // second and third entries, so 31 appears twice. The home kit is never changed.
    struct row {
        int home_shirt, away_shirt, clash;
    } rows[] = {{100, 108, 1}, {108, 100, 1}, {100, 109, 0}, {109, 100, 0}, {100, 100, 1}};
    for (const row& r : rows) {
        small_world sw;
        sw.clubs[0].home_kit[0] = (uint8_t)r.home_shirt;
        sw.clubs[1].home_kit[0] = (uint8_t)r.away_shirt;
        sw.clubs[1].home_kit[1] = 11;
        sw.clubs[1].home_kit[2] = 12;
        sw.clubs[1].away_kit[0] = 30;
        sw.clubs[1].away_kit[1] = 31;
        zv_match* m = fresh_match();
        zv_sim_init(m, &sw.w, 0, 1, 0, 0, 0, 0, 5, 0);
        const uint8_t* kit = m->teams[1].kit;
        if (r.clash) {
            EXPECT_EQ(kit[0], 30) << r.home_shirt << " v " << r.away_shirt;
            EXPECT_EQ(kit[1], 31);
            EXPECT_EQ(kit[2], 31);
        } else {
            EXPECT_EQ(kit[0], r.away_shirt);
            EXPECT_EQ(kit[1], 11);
            EXPECT_EQ(kit[2], 12);
        }
        EXPECT_EQ(m->teams[0].kit[0], r.home_shirt);
    }
}

TEST(SimInit, SameClubTwiceClashesAndBuildsMatchingSides)
{
    zv_match* m = fresh_match();
    // The same club on both sides has zero shirt difference and so always clashes. Both squads
    // still build identically, player by player.
    zv_sim_init(m, builtin_world(), 1, 1, 1, 1, 2, 2, 5, 0);
    const zv_club* c = &builtin_world()->clubs[1];
    EXPECT_EQ(m->teams[0].kit[0], c->home_kit[0]);
    EXPECT_EQ(m->teams[1].kit[0], c->away_kit[0]);
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        EXPECT_STREQ(m->teams[0].players[i].name, m->teams[1].players[i].name);
        EXPECT_EQ(m->teams[0].players[i].stride_factor, m->teams[1].players[i].stride_factor);
    }
}

TEST(SimInit, CarriedConditionFromAnyUnfitPlayer)
{
    struct row {
        int club, slot, fitness, injury, suspension, carry;
    } rows[] = {
        {0, 3, 100, 0, 0, 0}, {1, 19, 99, 0, 0, 1}, {0, 0, 1, 0, 0, 1},  {1, 5, 0, 0, 0, 0},
        {0, 12, 100, 2, 0, 1}, {1, 2, 100, 0, 1, 1}, {0, 7, 200, 0, 0, 0},
    };
    for (const row& r : rows) {
        small_world sw;
        for (int c = 0; c < 2; c++)
            for (int i = 0; i < SQUAD_SIZE; i++) {
                sw.clubs[c].players[i].fitness = 100;
                sw.clubs[c].players[i].injury = 0;
                sw.clubs[c].players[i].suspension = 0;
            }
        zv_player* p = &sw.clubs[r.club].players[r.slot];
        p->fitness = (uint8_t)r.fitness;
        p->injury = (uint8_t)r.injury;
        p->suspension = (uint8_t)r.suspension;
        zv_match* m = fresh_match();
        zv_sim_init(m, &sw.w, 0, 1, 0, 0, 0, 0, 5, 0);
        EXPECT_EQ(m->carry_condition, r.carry) << "club " << r.club << " slot " << r.slot;
    }
}

TEST(SimInit, CompetitionTextsComeFromTheHomeLeague)
{
    zv_match* m = fresh_match();
    zv_sim_init(m, builtin_world(), 0, 1, 0, 1, 0, 0, 5, 0);
    EXPECT_STREQ(m->league_name, "Zarn Vello League");
    EXPECT_EQ(m->league_tier, 1);
    EXPECT_STREQ(m->comp_code, "INT");
    EXPECT_STREQ(m->comp_name, "International");
    EXPECT_EQ(m->teams[0].confed, 0);

    small_world bad;
    bad.clubs[0].league = 9;
    bad.clubs[1].league = 0;
    // A home club pointing at league 9, past the one league present, leaves the league and
    // competition texts empty and confed 0.
    zv_sim_init(m, &bad.w, 0, 1, 0, 1, 0, 0, 5, 0);
    EXPECT_STREQ(m->league_name, "");
    EXPECT_STREQ(m->comp_code, "");
    EXPECT_STREQ(m->comp_name, "");
    EXPECT_EQ(m->teams[0].confed, 0);
}

TEST(SimInit, WorldLevelCompetitionTakesTheNationOfTheHomeSide)
{
    small_world sw;
    // nations[0] gets code WLD and confed 6, and nations[1] the home club's code ZNU. With the
    // count raised to 2, the competition takes ZNU's code and name, while the home confed comes
    // out as 6.
    memcpy(sw.nations[0].code, "WLD", 4);
    sw.nations[0].confed = 6;
    memcpy(sw.nations[1].code, "ZNU", 4);
    strcpy(sw.nations[1].name, "Zarnland");
    sw.w.n_nations = 2;
    zv_match* m = fresh_match();
    zv_sim_init(m, &sw.w, 0, 1, 0, 1, 0, 0, 5, 0);
    EXPECT_STREQ(m->comp_code, "ZNU");
    EXPECT_STREQ(m->comp_name, "Zarnland");
    EXPECT_EQ(m->teams[0].confed, 6);

    // No nation carries the club's code: the name stays the world-level one.
    memcpy(sw.nations[1].code, "XXX", 4);
    // With no nation carrying ZNU, only the code follows the club, and the name stays
    // International.
    zv_sim_init(m, &sw.w, 0, 1, 0, 1, 0, 0, 5, 0);
    EXPECT_STREQ(m->comp_code, "ZNU");
    EXPECT_STREQ(m->comp_name, "International");
}

TEST(SimInit, KickOffTakerIsTheForwardNearestTheCentre)
{
    zv_match* m = fresh_match();
    zv_sim_init(m, builtin_world(), 0, 1, 0, 1, 0, 0, 5, 0);
    for (int t = 0; t < 2; t++) {
        int slot = m->teams[t].active_slot;
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, 10);
        // Each side's kick-off slot is an outfielder (1..10) with role 3.
        EXPECT_EQ(m->teams[t].players[slot].role, 3) << "team " << t;
    }
    // 4-3-3: the centre forward.
    EXPECT_EQ(m->teams[1].active_slot, 9);
}

TEST(SimInitReferee, ClampsFactorAndLevelAndPostsTheBanner)
{
    struct row {
        float factor;
        int level;
        float want_factor;
        int want_level;
    } rows[] = {{0.5f, 0, 0.72f, 1}, {1.2f, 5, 0.96f, 1}, {0.8f, 3, 0.8f, 3}, {0.72f, 4, 0.72f, 4}};
    for (const row& r : rows) {
        zv_match* m = fresh_match();
        zv_sim_init_referee(m, builtin_world(), 0, 1, 2, r.level, r.factor, 5);
        EXPECT_FLOAT_EQ(m->ref_factor, r.want_factor);
        EXPECT_EQ(m->ref_level, r.want_level);
        EXPECT_EQ(m->referee_mode, 1);
        EXPECT_EQ(m->ref_confed, 2);
        EXPECT_EQ(m->teams[0].control, 2);
        EXPECT_EQ(m->teams[1].control, 2);
        EXPECT_EQ(m->teams[1].formation, 1);
        EXPECT_EQ(m->cup_tie, 0);
        EXPECT_FLOAT_EQ(m->heat, 18.0f);
        EXPECT_FLOAT_EQ(m->last_playon_age, 99.0f);
        EXPECT_STREQ(m->tv_channel_text, "REF CAM");
        EXPECT_STREQ(m->banner, "YOU ARE REFEREE!");
        EXPECT_STREQ(m->hint, "FIRE:WHISTLE  V:VAR  P:PLAY ON");
        EXPECT_FLOAT_EQ(m->banner_timer, 2.1f);
        EXPECT_EQ(m->state, ZV_STATE_WALKOUT);
    }
}

TEST(SetConditions, ClampsWeatherHourAndMinute)
{
    struct row {
        int weather, hour, minute;
        int want_weather, want_hour, want_minute;
    } rows[] = {
        {4, 9, 14, 0, 12, 0},  {3, 23, 15, 3, 22, 30}, {1, 15, 44, 1, 15, 30},
        {-1, 12, 45, 0, 12, 0}, {2, 22, 0, 2, 22, 0},
    };
    // Weather 4 or -1 becomes 0 and hours are kept within 12..22. Minutes 15..44 become 30 and any
    // other minute becomes 0.
    for (const row& r : rows) {
        zv_match* m = fresh_match();
        zv_sim_init(m, builtin_world(), 0, 1, 0, 1, 0, 0, 5, 0);
        zv_sim_set_conditions(m, r.weather, r.hour, r.minute);
        EXPECT_EQ(m->weather, r.want_weather);
        EXPECT_EQ(m->kickoff_hour, r.want_hour);
        EXPECT_EQ(m->kickoff_minute, r.want_minute);
    }
}

TEST(RollConditions, SeedDecidesTimeAndSeasonDecidesWeather)
{
    // Seeds chosen for their two draws: d1 = (x >> 8) % 100, d2 = (x >> 16) % 100 after one
    // step of the generator.
    struct row {
        int confed, month, big, level;
        uint32_t seed;
        int weather, hour, minute;
    } rows[] = {
        {0, 4, 0, 1, 613u, 3, 15, 0},  // d1 20 d2 40
        {0, 4, 0, 1, 50u, 0, 17, 30},  // d1 65 d2 40
        {0, 3, 0, 1, 113u, 2, 20, 0},  // d1 95 d2 40
        {0, 11, 0, 1, 74u, 2, 13, 0},  // d1 15 d2 50
        {0, 1, 0, 1, 93u, 2, 15, 0},  // d1 54 d2 33
        {0, 1, 0, 1, 59u, 1, 20, 0},  // d1 84 d2 69
        {0, 12, 1, 0, 500u, 0, 18, 30},  // d1 88 d2 70
        {3, 7, 0, 0, 165u, 3, 13, 0},  // d1 1 d2 61
        {3, 7, 0, 0, 606u, 1, 13, 0},  // d1 6 d2 62
        {1, 1, 0, 0, 109u, 1, 20, 0},  // d1 86 d2 39
        {0, 6, 0, 3, 69u, 3, 20, 0},  // d1 4 d2 23
        {4, 10, 0, 2, 416u, 3, 13, 0},  // d1 16 d2 36
        {0, 5, 1, 0, 50u, 0, 21, 0},  // d1 65 d2 40
    };
    // Seed 50 appears twice with different month, big and level inputs and gives 17:30 once and
    // 21:00 once, so the time depends on more than the seed.
    for (const row& r : rows) {
        int w = -1, h = -1, mi = -1;
        zv_sim_roll_conditions(r.confed, r.month, r.big, r.level, r.seed, &w, &h, &mi);
        EXPECT_EQ(w, r.weather) << "seed " << r.seed << " month " << r.month;
        EXPECT_EQ(h, r.hour) << "seed " << r.seed;
        EXPECT_EQ(mi, r.minute) << "seed " << r.seed;
        int w2 = -1;
        // Null hour and minute outputs are allowed, and the weather must come out the same as with
        // all three given.
        zv_sim_roll_conditions(r.confed, r.month, r.big, r.level, r.seed, &w2, nullptr, nullptr);
        EXPECT_EQ(w2, w);
    }
}

TEST(WeatherNames, KnownCodesAndFallback)
{
    EXPECT_STREQ(zv_weather_name(1), "RAINY");
    EXPECT_STREQ(zv_weather_code(2), "SNW");
    EXPECT_STREQ(zv_weather_name(3), "HOT");
    // Unknown codes such as 7 and -1 fall back to the clear-weather name and code.
    EXPECT_STREQ(zv_weather_name(7), "CLEAR");
    EXPECT_STREQ(zv_weather_code(-1), "CLR");
}
