// Transfer list, job offers, scouting, signings, sales and academy promotions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/career/market.h"
#include "tests/game/career/career_fixture.h"

namespace {

// Ten clubs rated 60 in a tier-2 league, with the career at the first of them. zv_career_new has
// already filled the transfer list, the job offers and the prospects the tests read.
struct Market : CareerWorld {
    zv_career c{};
    int first = 0;
    void SetUp() override
    {
        CareerWorld::SetUp();
        int l = league(nation(0), 2);
        first = clubs(l, 10);
        zv_career_new(&c, &w, first, 0, 5, "X");
    }
};

TEST_F(Market, ListedPlayersCostTheirValueAndAtLeast500)
{
    ASSERT_GT(c.market_count, 0);
    for (int i = 0; i < c.market_count; i++) {
        const zv_transfer_entry& e = c.market[i];
        EXPECT_NE(e.club, c.club);
        EXPECT_GE(e.slot, 0);
        EXPECT_LT(e.slot, 20);
        // The price is the player's value with a floor of 500. The entry holds a byte copy of the
        // player still standing in that club's slot.
        EXPECT_EQ(e.price, e.player.value < 500 ? 500 : e.player.value);
        EXPECT_EQ(memcmp(&e.player, &w.clubs[e.club].players[e.slot], sizeof e.player), 0);
        for (int j = 0; j < i; j++)
            EXPECT_FALSE(c.market[j].club == e.club && c.market[j].slot == e.slot);
    }
    // With the count at 24, generation draws no random numbers, so the career's rng is left as it
    // was.
    c.market_count = 24;
    uint32_t rng = c.rng;
    zv_market_generate(&c, &w);
    EXPECT_EQ(c.rng, rng);
}

TEST_F(Market, JobOffersAreCappedByReputation)
{
    // Pairs of reputation and highest rating offered: 35 gives 69, 60 gives 78, 99 gives 93, and
    // 25 gives the same 69 as 35.
    const int cases[][2] = {{35, 69}, {60, 78}, {99, 93}, {25, 69}};
    for (const auto& k : cases) {
        // Every other club rated at the cap or one above: only the cap may be offered.
        for (int i = 0; i < w.n_clubs; i++)
            w.clubs[i].rating = (uint8_t)(k[1] + (i & 1));
        c.reputation = k[0];
        c.offer_count = 0;
        zv_job_offers_generate(&c, &w);
        // At least one offer must appear. Each must carry the world's wealth for its club, and
        // none may be the career's own club.
        EXPECT_GT(c.offer_count, 0) << k[0];
        for (int i = 0; i < c.offer_count; i++) {
            EXPECT_EQ(c.offers[i].rating, k[1]) << k[0];
            EXPECT_NE(c.offers[i].club, c.club);
            EXPECT_EQ(c.offers[i].wealth, w.clubs[c.offers[i].club].wealth);
        }
    }
}

TEST_F(Market, SalePricesAndFans)
{
    zv_club* mine = &w.clubs[first];
    const struct {
        int value, slot, price, fans_change;
    } cases[] = {{300, 5, 250, 0}, {2000, 5, 1600, 0}, {3000, 5, 2400, -4}, {3000, 15, 2400, 0}};
    for (const auto& k : cases) {
        mine->players[k.slot].value = (uint16_t)k.value;
        c.budget = 1000;
        c.fans = 50;
        ASSERT_EQ(zv_market_sell(&c, &w, k.slot), 1);
        EXPECT_EQ(c.budget, 1000 + k.price) << k.value;
        EXPECT_EQ(c.fans, 50 + k.fans_change) << k.value << " " << k.slot;
        // The sold slot is refilled at once by a youth of at most 18, wearing that slot's shirt.
        EXPECT_EQ(mine->players[k.slot].shirt, k.slot + 1);
        EXPECT_LE(mine->players[k.slot].age, 18);
        EXPECT_EQ(c.news[c.news_count - 1].kind, 3);
    }
    // Every sale refilled its slot from the academy, so the four sales count four youth.
    EXPECT_EQ(c.total_youth, 4);
    // Slots -1 and 20 lie outside the squad and are refused.
    EXPECT_EQ(zv_market_sell(&c, &w, -1), 0);
    EXPECT_EQ(zv_market_sell(&c, &w, 20), 0);
}

TEST_F(Market, SigningBonusesSlotsAndRefusals)
{
    zv_club* mine = &w.clubs[first];
    // Pairs of price and fan gain: 3000 gives +5, 2999 gives +3, 1199 gives +1. Each signing is
    // paid from a budget of 5000.
    const int cases[][2] = {{3000, 5}, {2999, 3}, {1199, 1}};
    for (const auto& k : cases) {
        zv_transfer_entry& e = c.market[0];
        e.sold = 0;
        e.price = k[0];
        e.player.position = POS_FORWARD;
        c.budget = 5000;
        c.fans = 50;
        // Target slot 25 lies past the squad, and the signing lands in slot 19 with shirt 20.
        ASSERT_EQ(zv_market_sign(&c, &w, 0, 25), 1);
        EXPECT_EQ(c.fans, 50 + k[1]);
        EXPECT_EQ(c.budget, 5000 - k[0]);
        EXPECT_EQ(mine->players[19].shirt, 20);
        EXPECT_EQ(std::string(mine->players[19].name), std::string(e.player.name));
    }
    // Sold already, too dear, a negative slot, an outfield player in goal: refused.
    static zv_club before;
    before = *mine;
    // The loop's last signing left entry 0 marked sold, so this first call is refused.
    EXPECT_EQ(zv_market_sign(&c, &w, 0, 3), 0);
    c.market[0].sold = 0;
    // The last loop price was 1199, so the budget is 1198, one short.
    c.budget = c.market[0].price - 1;
    EXPECT_EQ(zv_market_sign(&c, &w, 0, 3), 0);
    c.budget = 100000;
    EXPECT_EQ(zv_market_sign(&c, &w, 0, -1), 0);
    // Slot 0 takes only a goalkeeper, and the loop made this entry a forward.
    EXPECT_EQ(zv_market_sign(&c, &w, 0, 0), 0);
    EXPECT_STREQ(c.status_line, "CANNOT PUT OUTFIELD PLAYER IN #1 GK!");
    EXPECT_EQ(zv_market_sign(&c, &w, -1, 3), 0);
    EXPECT_EQ(zv_market_sign(&c, &w, c.market_count, 3), 0);
    // None of the refused signings touched the squad.
    EXPECT_EQ(memcmp(&before, mine, sizeof before), 0);
}

TEST_F(Market, ScoutingTripsAndProspectLevels)
{
    EXPECT_EQ(c.prospect_count, 6);
    EXPECT_EQ(c.scout_trips, 2);
    // The six prospects come in a fixed position order, with shirts 21 to 26.
    const int positions[6] = {0, 1, 1, 2, 2, 3};
    for (int i = 0; i < 6; i++) {
        EXPECT_EQ(c.prospects[i].player.position, positions[i]);
        EXPECT_EQ(c.prospects[i].player.shirt, 21 + i);
        int level = c.prospects[i].level;
        EXPECT_GE(level, 3);
        EXPECT_LE(level, 5);
        // The bonus follows the level: 350 at level 5, 150 at level 4, none at level 3.
        EXPECT_EQ(c.prospects[i].bonus, level == 5 ? 350 : (level == 4 ? 150 : 0));
    }
    EXPECT_EQ(zv_youth_scout(&c, &w, 1), 1);
    EXPECT_STREQ(c.status_line, "YOUTH SCOUTS FOUND 6 NEW PROSPECTS!");
    EXPECT_STREQ(c.status_line2, "SCOUT TRIPS REMAINING: 1");
    // A new career starts with two scout trips, so the third call is refused. That call leaves the
    // prospects and the random state exactly as they were.
    EXPECT_EQ(zv_youth_scout(&c, &w, 1), 1);
    static zv_career before;
    before = c;
    EXPECT_EQ(zv_youth_scout(&c, &w, 1), 0);
    EXPECT_STREQ(c.status_line, "NO YOUTH SCOUT TRIPS LEFT THIS SEASON!");
    EXPECT_STREQ(c.status_line2, "SCOUTS REFRESH NEXT SUMMER");
    EXPECT_EQ(memcmp(c.prospects, before.prospects, sizeof c.prospects), 0);
    EXPECT_EQ(c.rng, before.rng);
}

TEST_F(Market, LevelFiveProspectsAreLikelierAtClubsRated78)
{
    int fives[2] = {0, 0};
    for (int k = 0; k < 2; k++) {
        w.clubs[first].rating = (uint8_t)(k ? 78 : 77);
        for (int trip = 0; trip < 500; trip++) {
            // With the last argument 0, these 1,000 trips never meet the two-trip limit.
            zv_youth_scout(&c, &w, 0);
            for (int i = 0; i < 6; i++)
                fives[k] += c.prospects[i].level == 5;
        }
    }
    // 3,000 prospects each: 16 % against 22 %.
    EXPECT_NEAR(fives[0] / 3000.0, 0.16, 0.03);
    // The 0.03 tolerance is about four standard errors of a 3,000-prospect sample at these rates.
    EXPECT_NEAR(fives[1] / 3000.0, 0.22, 0.03);
}

TEST_F(Market, AcademyPromotion)
{
    zv_club* mine = &w.clubs[first];
    zv_prospect& p = c.prospects[3];
    p.bonus = 150;
    c.budget = 149;
    // One short of the 150 bonus: refused, naming the bonus and the prospect.
    EXPECT_EQ(zv_academy_promote(&c, &w, 3, 5), 0);
    EXPECT_EQ(std::string(c.status_line),
              "NEED $150K SIGNING BONUS FOR " + std::string(p.player.name) + "!");
    c.budget = 1000;
    // Prospect 3 is not a goalkeeper, so slot 0 is refused; slot -2 and prospect index 6 are
    // refused as out of range.
    EXPECT_EQ(zv_academy_promote(&c, &w, 3, 0), 0);
    EXPECT_STREQ(c.status_line, "SLOT #1 IS RESERVED FOR GOALKEEPERS!");
    EXPECT_EQ(zv_academy_promote(&c, &w, 3, -2), 0);
    EXPECT_EQ(zv_academy_promote(&c, &w, 6, 5), 0);
    c.fans = 99;
    // Slot 99 lands in slot 19, as with signings. The budget pays the 150 bonus, and fans rise but
    // stop at 100.
    ASSERT_EQ(zv_academy_promote(&c, &w, 3, 99), 1);
    EXPECT_EQ(c.budget, 850);
    EXPECT_EQ(c.fans, 100);
    EXPECT_EQ(mine->players[19].shirt, 20);
    EXPECT_EQ(std::string(mine->players[19].name), std::string(p.player.name));
    EXPECT_EQ(p.promoted, 1);
    // The promoted flag blocks a second promotion of the same prospect.
    EXPECT_EQ(zv_academy_promote(&c, &w, 3, 7), 0);
    EXPECT_STREQ(c.status_line, "PROSPECT ALREADY PROMOTED TO SQUAD!");
}

} // namespace
