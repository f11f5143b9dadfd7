// market.cpp -- the managed squad's three doors (the transfer list, the academy and sales) and
// the job offers that let the manager move on.
#include "game/career/market.h"

#include <cstdio>
#include <cstring>

#include "game/career/career.h"
#include "game/career/matchday.h"
#include "game/world/world.h"

// Whether the club plays in a league of the international level.
static int international(const zv_world* w, int club)
{
    // The index is taken as valid; a club whose league or nation cannot be found counts as not
    // international.
    const zv_league* l = zv_world_league(w, w->clubs[club].league);
    const zv_nation* n = l ? zv_world_nation(w, l->nation) : nullptr;
    return n && n->confed == CONFED_INTERNATIONAL;
}

void zv_market_generate(zv_career* c, const zv_world* w)
{
    if (!c || !w || !w->clubs)
        return;
    // Entries are appended to the list as it stands; a negative count restarts it at 0.
    if (c->market_count < 0)
        c->market_count = 0;
    uint32_t n = (uint32_t)zv_world_club_count(w);
    if (n == 0)
        return;
    // Each of the 256 attempts draws twice even when rejected, so the list can finish with fewer
    // than 24 entries.
    for (int attempt = 0; attempt < 256 && c->market_count < ZV_CAREER_MARKET; attempt++) {
        int club = (int)(zv_career_rand(c) % n);
        int slot = (int)(zv_career_rand(c) % 20u);
        if (club == c->club || international(w, club))
            continue;
        int listed = 0;
        // The same club and squad slot is listed once; entries already sold still block a repeat.
        for (int i = 0; i < c->market_count; i++)
            if (c->market[i].club == club && c->market[i].slot == slot)
                listed = 1;
        if (listed)
            continue;
        zv_transfer_entry* e = &c->market[c->market_count++];
        memset(e, 0, sizeof *e);
        e->club = club;
        e->slot = slot;
        // The player is copied now, so later changes to that club's squad do not reach the entry.
        // The price is the value with a floor of 500: 320 gives 500, 900 gives 900.
        e->player = w->clubs[club].players[slot];
        e->price = e->player.value < 500 ? 500 : e->player.value;
    }
}

void zv_job_offers_generate(zv_career* c, const zv_world* w)
{
    if (!c || !w || !w->clubs)
        return;
    // Reputation 35 gives 68, raised to the floor of 69; 60 gives 68 + 50/5 = 78; 99 gives 68 +
    // 128/5 = 93.
    int cap = 68 + 2 * (c->reputation - 35) / 5;
    cap = cap < 69 ? 69 : (cap > 99 ? 99 : cap);
    if (c->offer_count < 0)
        c->offer_count = 0;
    uint32_t n = (uint32_t)zv_world_club_count(w);
    if (n == 0)
        return;
    // One draw per attempt, up to 600, appending to the offers already held.
    for (int attempt = 0; attempt < 600 && c->offer_count < ZV_CAREER_OFFERS; attempt++) {
        int club = (int)(zv_career_rand(c) % n);
        if (club == c->club)
            continue;
        const zv_club* cl = &w->clubs[club];
        const zv_league* l = zv_world_league(w, cl->league);
        const zv_nation* nat = l ? zv_world_nation(w, l->nation) : nullptr;
        // Clubs whose nation cannot be found, international-level clubs and clubs rated above the
        // cap are skipped.
        if (!nat || nat->confed == CONFED_INTERNATIONAL || cl->rating > cap)
            continue;
        int offered = 0;
        for (int i = 0; i < c->offer_count; i++)
            if (c->offers[i].club == club)
                offered = 1;
        if (offered)
            continue;
        zv_job_offer* o = &c->offers[c->offer_count++];
        o->club = club;
        o->league = cl->league;
        o->confed = nat->confed;
        o->wealth = cl->wealth;
        o->rating = cl->rating;
    }
}

// With use_trip 0 the list is rebuilt without spending a trip or writing the status lines.
int zv_youth_scout(zv_career* c, const zv_world* w, int use_trip)
{
    if (!c || !w)
        return 0;
    const zv_club* club = zv_world_club(w, c->club);
    if (!club)
        return 0;
    if (use_trip) {
        if (c->scout_trips <= 0) {
            snprintf(c->status_line, sizeof c->status_line,
                     "NO YOUTH SCOUT TRIPS LEFT THIS SEASON!");
            snprintf(c->status_line2, sizeof c->status_line2, "SCOUTS REFRESH NEXT SUMMER");
            return 0;
        }
        c->scout_trips--;
    }
    static const int positions[ZV_CAREER_PROSPECTS] = {POS_GOALKEEPER, POS_DEFENDER,
                                                       POS_DEFENDER,   POS_MIDFIELDER,
                                                       POS_MIDFIELDER, POS_FORWARD};
    // The whole list is replaced, so earlier prospects, promoted or not, are overwritten.
    c->prospect_count = ZV_CAREER_PROSPECTS;
    // A draw below t gives level 5, up to 51 level 4, otherwise level 3: a club rated below 78
    // gets 16%, 36% and 48%, one rated 78 or more gets 22%, 30% and 48%.
    uint32_t t = club->rating < 78 ? 16u : 22u;
    for (int i = 0; i < ZV_CAREER_PROSPECTS; i++) {
        uint32_t r = zv_career_rand(c) % 100u;
        int level = r < t ? 5 : (r <= 51 ? 4 : 3);
        int bonus = level == 5 ? 350 : (level == 4 ? 150 : 0);
        zv_prospect* p = &c->prospects[i];
        memset(p, 0, sizeof *p);
        // Each prospect takes two draws in this order, one for the level and one for the player's
        // seed.
        uint32_t seed = zv_career_rand(c);
        zv_player_generate(w, c->club, positions[i], seed, level, 21 + i, &p->player);
        p->level = (uint8_t)level;
        p->promoted = 0;
        p->bonus = bonus;
    }
    if (use_trip) {
        snprintf(c->status_line, sizeof c->status_line, "YOUTH SCOUTS FOUND %d NEW PROSPECTS!",
                 ZV_CAREER_PROSPECTS);
        snprintf(c->status_line2, sizeof c->status_line2, "SCOUT TRIPS REMAINING: %d",
                 c->scout_trips);
    }
    return 1;
}

int zv_market_sign(zv_career* c, zv_world* w, int entry, int slot)
{
    if (!c || !w || entry < 0 || entry >= c->market_count || entry >= ZV_CAREER_MARKET)
        return 0;
    zv_club* club = zv_world_club(w, c->club);
    if (!club || slot < 0)
        return 0;
    // Slots above 19 clamp to the last squad slot.
    if (slot > 19)
        slot = 19;
    zv_transfer_entry* e = &c->market[entry];
    // A sold or unaffordable entry fails without a status message.
    if (e->sold || c->budget < e->price)
        return 0;
    if (slot == 0 && e->player.position != POS_GOALKEEPER) {
        snprintf(c->status_line, sizeof c->status_line, "CANNOT PUT OUTFIELD PLAYER IN #1 GK!");
        snprintf(c->status_line2, sizeof c->status_line2, "USE L/R TO PICK SQUAD SLOT #2-#20");
        return 0;
    }
    c->budget -= e->price;
    // The listed copy overwrites whoever held the slot.
    club->players[slot] = e->player;
    club->players[slot].shirt = (uint8_t)(slot + 1);
    e->sold = 1;
    // Price 3000 or more adds 5 fans, 1200 to 2999 adds 3, anything less adds 1, with fans capped
    // at 100.
    int bonus = e->price >= 3000 ? 5 : (e->price >= 1200 ? 3 : 1);
    c->fans += bonus;
    if (c->fans > 100)
        c->fans = 100;
    zv_career_calc_attendance(c);
    snprintf(c->status_line, sizeof c->status_line, "SIGNED %.19s ($%dK) | FANS +%d!",
             e->player.name, e->price, bonus);
    snprintf(c->status_line2, sizeof c->status_line2, "REPLACED SQUAD SLOT #%d (ATT:%d%%)",
             slot + 1, c->attendance);
    zv_career_news(c, ZV_NEWS_SQUAD, c->status_line);
    return 1;
}

int zv_market_sell(zv_career* c, zv_world* w, int slot)
{
    if (!c || !w || slot < 0 || slot >= SQUAD_SIZE)
        return 0;
    zv_club* club = zv_world_club(w, c->club);
    if (!club)
        return 0;
    zv_player sold = club->players[slot];
    // Eight times the value: up to 2499 (value up to 312) the club gets 250, otherwise a tenth,
    // e.g. value 1000 gives 800.
    int v8 = 8 * (int)sold.value;
    int price = v8 <= 2499 ? 250 : v8 / 10;
    c->budget += price;
    // Slot 0 is always refilled with a goalkeeper; other slots keep the sold player's position.
    int position = slot == 0 ? POS_GOALKEEPER : sold.position;
    uint32_t seed = zv_career_rand(c);
    // The youth is generated straight into the slot; the copy in sold keeps the old player's name
    // for the messages.
    zv_player_generate(w, c->club, position, seed, 3, slot + 1, &club->players[slot]);
    zv_club_recalc_rating(club);
    c->total_youth++;
    const zv_player* youth = &club->players[slot];
    // Selling a player valued at 2750 or more from slots 0..10 costs 4 fans, floored so the result
    // is at least 5: fans 7 gives 5, fans 64 gives 60.
    if (v8 > 21999 && slot <= 10) {
        c->fans = (c->fans > 9 ? c->fans : 9) - 4;
        zv_career_calc_attendance(c);
        snprintf(c->status_line, sizeof c->status_line, "SOLD %.19s ($%dK) | FANS -4", sold.name,
                 price);
        snprintf(c->status_line2, sizeof c->status_line2, "YOUTH UP: %.19s (%dYO)", youth->name,
                 youth->age);
    } else {
        snprintf(c->status_line, sizeof c->status_line, "SOLD %.19s FOR $%dK", sold.name, price);
        snprintf(c->status_line2, sizeof c->status_line2, "YOUTH PROMOTED: %.19s (%dYO)",
                 youth->name, youth->age);
    }
    zv_career_news(c, ZV_NEWS_SQUAD, c->status_line);
    return 1;
}

int zv_academy_promote(zv_career* c, zv_world* w, int prospect, int slot)
{
    if (!c || !w || prospect < 0 || prospect >= c->prospect_count ||
        prospect >= ZV_CAREER_PROSPECTS)
        return 0;
    zv_club* club = zv_world_club(w, c->club);
    if (!club || slot < 0)
        return 0;
    if (slot > 19)
        slot = 19;
    zv_prospect* p = &c->prospects[prospect];
    // A prospect can join the squad only once.
    if (p->promoted) {
        snprintf(c->status_line, sizeof c->status_line, "PROSPECT ALREADY PROMOTED TO SQUAD!");
        return 0;
    }
    if (c->budget < p->bonus) {
        snprintf(c->status_line, sizeof c->status_line, "NEED $%dK SIGNING BONUS FOR %.19s!",
                 p->bonus, p->player.name);
        return 0;
    }
    if (slot == 0 && p->player.position != POS_GOALKEEPER) {
        snprintf(c->status_line, sizeof c->status_line, "SLOT #1 IS RESERVED FOR GOALKEEPERS!");
        snprintf(c->status_line2, sizeof c->status_line2, "USE L/R TO PICK SQUAD SLOT #2-#20");
        return 0;
    }
    char replaced[20];
    // The replaced name is copied before the slot is overwritten, and the terminator is forced in
    // case the stored name fills all 20 bytes.
    memcpy(replaced, club->players[slot].name, sizeof replaced);
    replaced[19] = 0;
    c->budget -= p->bonus;
    club->players[slot] = p->player;
    club->players[slot].shirt = (uint8_t)(slot + 1);
    p->promoted = 1;
    c->total_youth++;
    zv_club_recalc_rating(club);
    // Fans rise by 2 but not past 100: 99 becomes 100.
    c->fans = (c->fans < 98 ? c->fans : 98) + 2;
    zv_career_calc_attendance(c);
    snprintf(c->status_line, sizeof c->status_line, "ACADEMY GRAD: %.19s (%dYO) PROMOTED!",
             p->player.name, p->player.age);
    snprintf(c->status_line2, sizeof c->status_line2, "REPLACED #%d %.12s | FANS +2", slot + 1,
             replaced);
    zv_career_news(c, ZV_NEWS_SQUAD, c->status_line);
    return 1;
}
