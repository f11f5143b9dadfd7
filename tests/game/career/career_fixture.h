// career_fixture.h -- small worlds made in the test: confederations, nations, leagues of given
// tiers and clubs with given ratings and wealth, each with a generated squad of twenty.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "game/career/career.h"
#include "game/world/world.h"

// Each test gets a freshly allocated world with seven confederations, ids 0 to 6. The helpers
// append a nation, league or club at the next free index and return that index, so an id always
// equals its array index.
struct CareerWorld : ::testing::Test {
    zv_world w{};
    void SetUp() override
    {
        ASSERT_TRUE(zv_world_alloc(&w));
        for (int i = 0; i < 7; i++) {
            w.confeds[i].id = i;
            snprintf(w.confeds[i].name, sizeof w.confeds[i].name, "CONFED %d", i);
        }
        w.n_confeds = 7;
    }
    void TearDown() override { zv_world_free(&w); }

    int nation(int confed)
    {
        int i = w.n_nations++;
        // Value-initialising the slot leaves every field the helper does not set at zero.
        w.nations[i] = zv_nation{};
        w.nations[i].id = i;
        w.nations[i].confed = confed;
        snprintf(w.nations[i].name, sizeof w.nations[i].name, "NATION %d", i);
        return i;
    }
    int league(int nat, int tier)
    {
        int i = w.n_leagues++;
        w.leagues[i] = zv_league{};
        w.leagues[i].id = i;
        w.leagues[i].nation = nat;
        w.leagues[i].tier = tier;
        snprintf(w.leagues[i].name, sizeof w.leagues[i].name, "LEAGUE %d", i);
        return i;
    }
    int club(int lg, int rating = 60, int wealth = 20000)
    {
        int i = w.n_clubs++;
        zv_club* c = &w.clubs[i];
        memset(c, 0, sizeof *c);
        c->id = i;
        c->league = lg;
        // league and home_league start equal; a test may move league alone, as the modest-club
        // test does.
        c->home_league = lg;
        // The index is taken mod 100 so the code stays two digits: club 123 gets C23.
        snprintf(c->abbr, sizeof c->abbr, "C%02u", (unsigned)i % 100u);
        snprintf(c->name, sizeof c->name, "CLUB %d", i);
        c->rating = (uint8_t)rating;
        c->wealth = wealth;
        c->player_count = SQUAD_SIZE;
        for (int s = 0; s < SQUAD_SIZE; s++) {
            // With the two overrides below, slots 0 and 11 are goalkeepers, 1 to 4 defenders, 5 to
            // 8 midfielders, and 9, 10 and 12 to 19 forwards.
            int pos = s < 5 ? POS_DEFENDER : (s < 9 ? POS_MIDFIELDER : POS_FORWARD);
            if (s == 0)
                pos = POS_GOALKEEPER;
            if (s == 11)
                pos = POS_GOALKEEPER;
            // The seed 1000 × club + slot, e.g. 2007 for club 2 slot 7, gives every player in the
            // small worlds a distinct, repeatable seed.
            zv_player_generate(&w, i, pos, 1000u * (uint32_t)i + (uint32_t)s, 4, s + 1,
                               &c->players[s]);
            // Overwriting the generated age puts every player at 27, below both veteran limits
            // checked in the matchday tests.
            c->players[s].age = 27;
        }
        return i;
    }
    // A league of n clubs of one rating; the first club's index.
    int clubs(int lg, int n, int rating = 60)
    {
        // Clubs are appended back to back, so this index and the next n - 1 are the new clubs.
        int first = w.n_clubs;
        for (int i = 0; i < n; i++)
            club(lg, rating);
        return first;
    }
};
