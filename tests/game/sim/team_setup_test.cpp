// Team set-up: build factors, goalkeeper kit, squad order around unavailable players, bench,
// and the in-match formation and tactic changes.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/sim/team_setup.h"
#include "game/world/world.h"

namespace {

// A club whose eleven follows 4-4-2 and whose bench and reserves are easy to tell apart.
void make_club(zv_club* c)
{
    memset(c, 0, sizeof(*c));
    strcpy(c->name, "Test Rovers");
    memcpy(c->abbr, "TRV", 4);
    c->home_kit[0] = 52;
    c->home_kit[1] = 1;
    c->home_kit[2] = 2;
    c->away_kit[0] = 175;
    c->away_kit[1] = 3;
    c->league = 13;
    c->rating = 60;
    c->player_count = 20;
    static const uint8_t pos[SQUAD_SIZE] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3,
                                            0, 1, 2, 3, 1, 0, 1, 2, 3};
    for (int i = 0; i < SQUAD_SIZE; i++) {
        zv_player* p = &c->players[i];
        p->shirt = (uint8_t)(i + 1);
        p->position = pos[i];
        for (int s = 0; s < 7; s++)
            p->skills[s] = 4;
        p->fitness = 90;
        p->temperament = 3;
        snprintf(p->name, sizeof(p->name), "PLAYER %02d", i);
    }
}

zv_team* team_block()
{
    static zv_team t;
    memset(&t, 0x77, sizeof(t));
    return &t;
}

} // namespace

TEST(PlayerBuild, FactorsDependOnlyOnNameShirtRoleAndSkills)
{
    zv_match_player a;
    memset(&a, 0, sizeof(a));
    strcpy(a.name, "K. ORVANE");
    a.shirt = 1;
    for (int s = 0; s < 7; s++)
        a.skills[s] = 5;
    for (int role = 0; role < 4; role++) {
        a.role = (uint8_t)role;
        zv_match_player b = a;
        b.x = 123.0f;
        b.condition = 0.3f;
        zv_sim_player_build(&a);
        zv_sim_player_build(&b);
        EXPECT_EQ(a.stride_factor, b.stride_factor);
        EXPECT_EQ(a.mass_factor, b.mass_factor);
        EXPECT_GE(a.stride_factor, role == 0 ? 1.04f : 0.9f);
        EXPECT_LE(a.stride_factor, 1.1f);
        EXPECT_GE(a.mass_factor, 0.84f);
        EXPECT_LE(a.mass_factor, 1.18f);
    }
    // Bytes after the name's terminator do not count; the shirt does.
    zv_match_player c = a;
    c.name[15] = 'Z';
    zv_sim_player_build(&c);
    EXPECT_EQ(c.stride_factor, a.stride_factor);
    c.shirt = 2;
    zv_sim_player_build(&c);
    EXPECT_TRUE(c.stride_factor != a.stride_factor || c.mass_factor != a.mass_factor);
}

TEST(PlayerBuild, KnownHashGivesKnownFactors)
{
    // Name "A", shirt 0: FNV-1a of one byte 0x41 is 0xC40BF6CC, so a = 0xCC / 255 = 0.8 and
    // b = 0xF6 / 255.
    zv_match_player p;
    memset(&p, 0, sizeof(p));
    p.name[0] = 'A';
    p.role = 2;
    zv_sim_player_build(&p);
    EXPECT_NEAR(p.stride_factor, 0.93f + 0.09f * 0.8f, 1e-6f);
    EXPECT_NEAR(p.mass_factor, 0.9f + 0.14f * (246.0f / 255.0f), 1e-6f);
    // A forward's factors grow with heading (skill 3) and shrink with pace (skill 6).
    p.role = 3;
    p.skills[2] = 7;
    p.skills[5] = 1;
    zv_sim_player_build(&p);
    EXPECT_NEAR(p.stride_factor, 0.92f + 0.08f + 0.042f - 0.004f, 1e-6f);
    EXPECT_NEAR(p.mass_factor, 0.88f + 0.14f * (246.0f / 255.0f) + 0.07f - 0.005f, 1e-6f);
    // An empty name leaves the hash at the FNV offset basis.
    p.skills[2] = 1;
    p.skills[5] = 7;
    p.name[0] = 0;      // empty name: h = 2166136261 = 0x811C9DC5, a = 0xC5 / 255
    zv_sim_player_build(&p);
    EXPECT_NEAR(p.stride_factor, 0.92f + 0.1f * (197.0f / 255.0f) + 0.006f - 0.028f, 1e-6f);
    p.skills[5] = 7;
    p.role = 1;
    p.skills[2] = 1;
    p.skills[3] = 1;
    p.shirt = 0;
    zv_sim_player_build(&p);
    EXPECT_NEAR(p.mass_factor, 1.0f + 0.12f * (157.0f / 255.0f) + 0.008f, 1e-6f);
}

TEST(TeamSetup, GoalkeeperShirtAvoidsBothColours)
{
    struct row {
        int shirt, avoid, team_index, want;
    } rows[] = {
        {52, 118, 0, 177}, {52, 118, 1, 177}, {175, 150, 0, 50}, {175, 150, 1, 50},
        {55, 170, 0, 121}, {50, 177, 0, 121}, {121, 148, 0, 50}, {121, 148, 1, 177},
        {170, 55, 1, 148},
    };
    zv_club c;
    make_club(&c);
    for (const row& r : rows) {
        zv_team* t = team_block();
        c.home_kit[0] = (uint8_t)r.shirt;
        zv_team_setup(t, &c, 3, 0, 0, -1, 0, r.avoid, r.team_index, 0);
        EXPECT_EQ(t->keeper_kit, r.want) << r.shirt << " / " << r.avoid << " side " << r.team_index;
    }
}

TEST(TeamSetup, FillsTheBlockFromTheClub)
{
    zv_club c;
    make_club(&c);
    c.players[4].temperament = 0;
    c.players[5].temperament = 9;
    c.players[12].fitness = 0;
    zv_team* t = team_block();
    zv_team_setup(t, &c, 40, 7, 1, 1, 1, 0, 1, 0);
    EXPECT_EQ(t->club, 40);
    EXPECT_STREQ(t->name, "Test Rovers");
    EXPECT_STREQ(t->code, "TRV");
    EXPECT_EQ(t->confed, 13 % 6);
    EXPECT_EQ(t->rating, 60);
    // Away colours: first away colour on the shirt, the second on trim and shorts.
    EXPECT_EQ(t->kit[0], 175);
    EXPECT_EQ(t->kit[1], 3);
    EXPECT_EQ(t->kit[2], 3);
    EXPECT_EQ(t->formation, 0);     // 7 is not a formation
    EXPECT_EQ(t->tactic, 2);
    EXPECT_EQ(t->control, 1);
    EXPECT_EQ(t->direction, 1);
    EXPECT_EQ(t->active_slot, 9);
    EXPECT_FLOAT_EQ(t->auto_sub_timer, 5.0f);
    EXPECT_FLOAT_EQ(t->line_y, 292.0f);
    EXPECT_EQ(t->chaser_slot, -1);
    EXPECT_EQ(t->mark_target[10], -1);
    EXPECT_EQ(t->goals, 0);
    EXPECT_EQ(t->sub_queue_count, 0);
    EXPECT_EQ(t->players[4].temperament, 4);
    EXPECT_EQ(t->players[5].temperament, 4);
    EXPECT_EQ(t->players[6].temperament, 3);
    EXPECT_EQ(t->bench_count, 5);
    EXPECT_EQ(t->bench[1].fitness, 100);
    EXPECT_EQ(t->bench_club_slot[1], 12);
    EXPECT_EQ(t->bench[4].shirt, 16);
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        EXPECT_EQ(p->squad_slot, i);
        EXPECT_EQ(p->condition, 1.0f);
        EXPECT_LT(p->run_type, 5);
        EXPECT_GE(p->run_timer, 1.2f);
        EXPECT_LT(p->run_timer, 2.8f);
        EXPECT_GE(p->lateral_offset, -0.045f);
        EXPECT_LT(p->lateral_offset, 0.045f);
        EXPECT_FLOAT_EQ(p->balance, 1.0f);
        EXPECT_FLOAT_EQ(p->down_total, 0.42f);
        EXPECT_GE(p->stride_factor, 0.9f);
    }
    // Roles and anchors follow the formation table, not the club's positions.
    float ax, ay;
    zv_formation_slot_pos(0, 10, &ax, &ay);
    EXPECT_EQ(t->players[10].anchor_x, ax);
    EXPECT_EQ(t->players[10].anchor_y, ay);
    EXPECT_EQ(t->players[10].role, 3);
}

TEST(TeamSetup, WithoutCarriedConditionUnavailablePlayersStartFresh)
{
    zv_club c;
    make_club(&c);
    c.players[0].injury = 3;
    c.players[7].suspension = 1;
    c.players[3].fitness = 50;
    c.players[11].injury = 1;
    zv_team* t = team_block();
    zv_team_setup(t, &c, 0, 0, 0, -1, 0, 0, 0, 0);
    EXPECT_EQ(t->players[0].squad_slot, 0);
    EXPECT_EQ(t->players[7].squad_slot, 7);
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
        EXPECT_EQ(t->players[i].condition, 1.0f);
    EXPECT_EQ(t->bench_status[0], 0);
}

TEST(TeamSetup, CarriedConditionReplacesUnavailablePlayers)
{
    zv_club c;
    make_club(&c);
    // Injured goalkeeper: the reserve keeper (slot 16) beats much fitter outfield players.
    c.players[0].injury = 2;
    c.players[11].injury = 1;          // the bench keeper is out too
    for (int i = 12; i < SQUAD_SIZE; i++)
        c.players[i].fitness = 100;
    c.players[16].fitness = 10;
    c.players[12].fitness = 80;
    // Suspended defender: the fittest available defender among 11..19 comes in.
    c.players[2].suspension = 1;
    c.players[15].fitness = 95;        // defender on the bench
    c.players[17].fitness = 99;        // defender in reserve
    c.players[3].fitness = 70;         // low fitness carries into condition
    c.players[5].fitness = 30;         // clamped up to 0.45
    zv_team* t = team_block();
    zv_team_setup(t, &c, 0, 0, 0, -1, 0, 0, 0, 1);
    EXPECT_EQ(t->players[0].squad_slot, 16);
    EXPECT_EQ(t->players[2].squad_slot, 17);
    EXPECT_FLOAT_EQ(t->players[3].condition, 0.7f);
    EXPECT_FLOAT_EQ(t->players[5].condition, 0.45f);
    EXPECT_FLOAT_EQ(t->players[4].condition, 0.9f);
    // The injured bench keeper gives way to the first of the best available reserves.
    EXPECT_EQ(t->bench_club_slot[0], 18);
    int injured_on_bench = 0;
    for (int k = 0; k < ZV_BENCH_SIZE; k++) {
        int slot = t->bench_club_slot[k];
        if (c.players[slot].injury || c.players[slot].suspension) {
            injured_on_bench++;
            EXPECT_EQ(t->bench_status[k], c.players[slot].injury ? 1 : 2);
        }
    }
    EXPECT_EQ(injured_on_bench, 0);
}

TEST(TeamSetup, StarterWithoutAvailableReserveKeepsHisPlace)
{
    zv_club c;
    make_club(&c);
    for (int i = 0; i < SQUAD_SIZE; i++)
        c.players[i].injury = 1;
    zv_team* t = team_block();
    zv_team_setup(t, &c, 0, 0, 0, -1, 0, 0, 0, 1);
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
        EXPECT_EQ(t->players[i].squad_slot, i);
    EXPECT_EQ(t->bench_status[2], 1);
}

TEST(TeamChanges, FormationAndTacticChangesAreChecked)
{
    static zv_world w;
    static zv_match m;
    ASSERT_TRUE(zv_world_alloc(&w));
    zv_world_load_fallback(&w);
    zv_sim_init(&m, &w, 0, 1, 0, 1, 0, 0, 5, 0);
    float x = m.teams[0].players[6].x;

    zv_sim_set_formation(&m, 0, 2);     // 3-5-2: slot 4 becomes a midfielder
    EXPECT_EQ(m.teams[0].formation, 2);
    EXPECT_EQ(m.teams[0].players[4].role, 2);
    EXPECT_EQ(m.teams[0].players[6].x, x);
    zv_sim_set_formation(&m, 0, 5);
    zv_sim_set_formation(&m, 2, 1);
    zv_sim_set_formation(&m, 0, -1);
    EXPECT_EQ(m.teams[0].formation, 2);

    struct row {
        int given, want;
    } rows[] = {{7, 4}, {-3, 0}, {3, 3}};
    for (const row& r : rows) {
        zv_sim_set_tactic(&m, 1, r.given);
        EXPECT_EQ(m.teams[1].tactic, r.want);
    }
    zv_sim_set_tactic(&m, 2, 0);
    zv_sim_set_tactic(nullptr, 0, 0);
    zv_sim_set_formation(nullptr, 0, 0);
    EXPECT_STREQ(zv_tactic_name(0), "PARK THE BUS");
    EXPECT_STREQ(zv_tactic_code(4), "CRT");
    EXPECT_STREQ(zv_tactic_name(9), "BALANCED");
    EXPECT_STREQ(zv_tactic_code(-1), "BAL");
    zv_world_free(&w);
}
