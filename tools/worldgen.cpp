// worldgen.cpp -- writes the shipped football world, ASSTS\ZVDB\WORLD.VDB and PLAYERS.VDB:
// 211 nations in their confederations, the international level with every national team,
// league pyramids of one to four tiers and full squads. Every draw is lowbias32 of fixed
// inputs, so the same program always writes the same bytes. Club, town and player names are
// invented. The files are read back as the game reads them and must match what was built.
//
// Usage: worldgen [output folder]   (default ASSTS\ZVDB, relative to the current folder)
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/world/roster.h"
#include "game/world/surnames.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "tools/worlddata/names.h"
#include "tools/worlddata/nations.h"

constexpr int WG_NATIONS = 211;
constexpr int WG_LEAGUES = 440;
constexpr int WG_CLUBS = 5357;
constexpr int WG_DOMESTIC_CLUBS = WG_CLUBS - WG_NATIONS;
constexpr int WG_INTERNATIONAL = WG_NATIONS; // index of the nation record of the international level
constexpr int WG_MAX_TIERS = 4;

static_assert(sizeof(wg_nations) / sizeof(wg_nations[0]) == WG_NATIONS);

// Pyramid shape by strength rank: the 24 strongest nations run four tiers, the next 40 three,
// the next 64 two and the rest one; these league sizes are then nudged to the club total.
struct wg_band {
    int nations;
    int tiers;
    int sizes[WG_MAX_TIERS];
};
static const wg_band wg_bands[] = {
    {24, 4, {20, 20, 16, 16}},
    {40, 3, {14, 12, 12, 0}},
    {64, 2, {10, 8, 0, 0}},
    {83, 1, {8, 0, 0, 0}},
};

// National-team groups of the international level, per confederation.
static const int wg_intl_groups[6] = {3, 1, 2, 3, 3, 1};

static const char* const wg_confed_names[7][2] = {
    {"Europe", "EUR"},        {"South America", "SAM"}, {"North & Central America", "NCA"},
    {"Africa", "AFR"},        {"Asia", "ASI"},          {"Oceania", "OCE"},
    {"International", "INT"},
};

static const char* const wg_tier_names[WG_MAX_TIERS] = {
    "Top Division", "Division Two", "Division Three", "Division Four",
};

// Kit colours, palette indices near the middle of their 32-colour ramps so the figure shading
// has room both ways: red, mid blue, green, yellow, purple, orange, navy, dark red, charcoal
// and white. The skin ramp is left out.
constexpr int WG_KIT_COLOURS = 10;
static const uint8_t wg_kit_colours[WG_KIT_COLOURS] = {143, 81, 47, 121, 175, 148, 71, 134, 227, 255};

// Skill leanings of a position in tenths, skills 1..7 (the same profile young players get).
static const int wg_profile[4][SKILL_COUNT] = {
    {0, 0, 7, 0, 7, 7, -14},
    {0, 0, 7, 7, 0, 7, -7},
    {7, 0, 0, 0, 7, 7, 0},
    {0, 7, 0, -7, 0, 14, 7},
};

static zv_world wg_world;
static int wg_tiers[WG_NATIONS];
static int wg_sizes[WG_NATIONS][WG_MAX_TIERS];
static int wg_club_nation[MAX_CLUBS]; // the nation a club comes from (its own for national teams)
static int wg_club_target[MAX_CLUBS]; // rating the squad is generated for

static char wg_text[2 * 1024 * 1024];
static size_t wg_text_len;
static uint8_t wg_roster[ROSTER_HEADER_BYTES + MAX_CLUBS * ROSTER_CLUB_BYTES];

static uint32_t wg_hash(uint32_t a, uint32_t b, uint32_t c)
{
    return lowbias32(a * 0x9E3779B1u ^ lowbias32(b * 0x85EBCA6Bu ^ lowbias32(c + 0x27D4EB2Fu)));
}

static int wg_clamp(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

static void wg_fail(const char* what)
{
    fprintf(stderr, "worldgen: %s\n", what);
    exit(1);
}

static void wg_copy(char* dst, size_t width, const char* src)
{
    if (strlen(src) >= width)
        wg_fail("a name does not fit its field");
    strcpy(dst, src);
}

// Strength rank decides the number of tiers; equal strengths keep list order.
// Orders nation indices strongest first; equals keep their order (an insertion sort).
static void wg_sort_by_strength(int* order, int count)
{
    for (int i = 1; i < count; i++) {
        int v = order[i];
        int j = i;
        while (j > 0 && wg_nations[order[j - 1]].strength < wg_nations[v].strength) {
            order[j] = order[j - 1];
            j--;
        }
        order[j] = v;
    }
}

static void wg_plan_pyramids()
{
    int order[WG_NATIONS];
    for (int i = 0; i < WG_NATIONS; i++)
        order[i] = i;
    wg_sort_by_strength(order, WG_NATIONS);
    int rank = 0;
    int total = 0;
    for (const wg_band& band : wg_bands) {
        for (int k = 0; k < band.nations; k++, rank++) {
            int n = order[rank];
            wg_tiers[n] = band.tiers;
            for (int t = 0; t < band.tiers; t++) {
                wg_sizes[n][t] = band.sizes[t];
                total += band.sizes[t];
            }
        }
    }
    if (rank != WG_NATIONS)
        wg_fail("pyramid bands do not cover every nation");
    // Grow the top flights of the two-tier nations, strongest first, until the count is met.
    int grown[WG_NATIONS] = {};
    for (int r = 64; r < WG_NATIONS && total < WG_DOMESTIC_CLUBS; r++) {
        wg_sizes[order[r]][0] += 2;
        grown[order[r]] = 1;
        total += 2;
    }
    if (total != WG_DOMESTIC_CLUBS)
        wg_fail("league sizes do not reach the club total");
    // A fresh friendly starts both sides in the world's first league, the away side twelve
    // clubs on from the home side: in a league whose size divides twelve that is the home
    // club again, so the first nation's top flight takes the two clubs grown in the next
    // nation's that was grown.
    if (12 % wg_sizes[0][0] == 0) {
        int n = 1;
        while (n < WG_NATIONS && !grown[n])
            n++;
        if (n == WG_NATIONS)
            wg_fail("no grown top flight to give the first league two clubs");
        wg_sizes[0][0] += 2;
        wg_sizes[n][0] -= 2;
    }
}

static int wg_add_league(int nation, int tier, const char* name)
{
    zv_world* w = &wg_world;
    if (w->n_leagues >= MAX_LEAGUES)
        wg_fail("too many leagues");
    zv_league* l = &w->leagues[w->n_leagues];
    l->id = w->n_leagues;
    l->nation = nation;
    l->tier = tier;
    wg_copy(l->name, sizeof(l->name), name);
    return w->n_leagues++;
}

static int wg_club_name_taken(const char* name, int upto)
{
    for (int i = 0; i < upto; i++)
        if (strcmp(wg_world.clubs[i].name, name) == 0)
            return 1;
    return 0;
}

static int wg_abbr_taken(const char* abbr, int from, int upto)
{
    for (int i = from; i < upto; i++)
        if (strcmp(wg_world.clubs[i].abbr, abbr) == 0)
            return 1;
    return 0;
}

static char wg_upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Three letters from the town, unique among the nation's clubs so far.
static void wg_make_abbr(const char* town, int nation_first, int club, char out[4])
{
    int len = static_cast<int>(strlen(town));
    for (int a = 1; a < len; a++) {
        for (int b = a + 1; b < len; b++) {
            char cand[4] = {wg_upper(town[0]), wg_upper(town[a]), wg_upper(town[b]), 0};
            if (!wg_abbr_taken(cand, nation_first, club)) {
                memcpy(out, cand, 4);
                return;
            }
        }
    }
    for (char c = 'A'; c <= 'Z'; c++) {
        char cand[4] = {wg_upper(town[0]), wg_upper(town[1]), c, 0};
        if (!wg_abbr_taken(cand, nation_first, club)) {
            memcpy(out, cand, 4);
            return;
        }
    }
    wg_fail("no free club abbreviation");
}

static void wg_kits(zv_club* c, uint32_t h)
{
    int p = static_cast<int>(h % WG_KIT_COLOURS);
    int s = (p + 1 + static_cast<int>((h >> 4) % (WG_KIT_COLOURS - 1))) % WG_KIT_COLOURS;
    int shorts = static_cast<int>((h >> 8) % 3u);
    c->home_kit[0] = wg_kit_colours[p];
    c->home_kit[1] = wg_kit_colours[s];
    c->home_kit[2] = shorts == 0 ? wg_kit_colours[p] : (shorts == 1 ? wg_kit_colours[s] : 255);
    // The away shirt differs from both home colours, so the two kits never read alike.
    int a = (p + 1 + static_cast<int>((h >> 12) % (WG_KIT_COLOURS - 1))) % WG_KIT_COLOURS;
    while (a == p || a == s)
        a = (a + 1) % WG_KIT_COLOURS;
    int b = (a + 1 + static_cast<int>((h >> 16) % (WG_KIT_COLOURS - 1))) % WG_KIT_COLOURS;
    c->away_kit[0] = wg_kit_colours[a];
    c->away_kit[1] = wg_kit_colours[b];
}

static int wg_formation(uint32_t h)
{
    int r = static_cast<int>(h % 20u);
    if (r < 7)
        return 0;
    if (r < 12)
        return 1;
    if (r < 15)
        return 2;
    if (r < 17)
        return 3;
    return 4;
}

// Fills the club fields every club shares; the caller has set id, league, name and abbr.
static void wg_club_common(zv_club* c, int target)
{
    uint32_t kit = wg_hash(static_cast<uint32_t>(c->id), 1, 0);
    uint32_t shape = wg_hash(static_cast<uint32_t>(c->id), 2, 0);
    uint32_t rep = wg_hash(static_cast<uint32_t>(c->id), 3, 0);
    uint32_t money = wg_hash(static_cast<uint32_t>(c->id), 4, 0);
    wg_kits(c, kit);
    c->formation = static_cast<uint8_t>(wg_formation(shape));
    c->reputation = static_cast<uint8_t>(wg_clamp(target + static_cast<int>(rep % 13u) - 6, 1, 99));
    int wealth = (target - 20) * (target - 20) * 11 + 900 + static_cast<int>(money % 500u);
    c->wealth = wg_clamp(wealth, 900, 160000);
    wg_club_target[c->id] = target;
}

static void wg_add_club(int league, int nation, int nation_first, int tier, int pos)
{
    zv_world* w = &wg_world;
    int id = w->n_clubs;
    if (id >= MAX_CLUBS)
        wg_fail("too many clubs");
    zv_club* c = &w->clubs[id];
    c->id = id;
    c->league = c->home_league = league;
    wg_club_nation[id] = nation;

    const wg_name_pool* pool = &wg_name_pools[wg_nations[nation].confed];
    char town[32];
    char name[64];
    for (uint32_t attempt = 0;; attempt++) {
        if (attempt > 1000)
            wg_fail("no free club name");
        uint32_t h = wg_hash(static_cast<uint32_t>(id), 5, attempt);
        snprintf(town, sizeof(town), "%s%s", pool->onsets[h % static_cast<uint32_t>(pool->n_onsets)],
                 pool->endings[(h >> 8) % static_cast<uint32_t>(pool->n_endings)]);
        snprintf(name, sizeof(name), pool->formats[(h >> 16) % static_cast<uint32_t>(pool->n_formats)], town);
        if (strlen(name) < sizeof(c->name) && !wg_club_name_taken(name, id))
            break;
    }
    strcpy(c->name, name);
    wg_make_abbr(town, nation_first, id, c->abbr);

    // Top flights sit between 42 and 82 by national strength, each tier below 7 lower, and a
    // club lies within 6 of its tier's mean, so a top-flight club outranks the fourth tier.
    int mean = 42 + wg_nations[nation].strength * 44 / 100 - 7 * (tier - 1);
    int spread = static_cast<int>(wg_hash(static_cast<uint32_t>(id), 6, static_cast<uint32_t>(pos)) % 13u) - 6;
    wg_club_common(c, wg_clamp(mean + spread, 24, 92));
    w->n_clubs++;
}

static void wg_add_national_team(int league, int nation)
{
    zv_world* w = &wg_world;
    int id = w->n_clubs;
    zv_club* c = &w->clubs[id];
    c->id = id;
    c->league = c->home_league = league;
    wg_club_nation[id] = nation;
    wg_copy(c->name, sizeof(c->name), wg_nations[nation].name);
    wg_copy(c->abbr, sizeof(c->abbr), wg_nations[nation].code);
    wg_club_common(c, wg_clamp(40 + wg_nations[nation].strength * 55 / 100, 24, 92));
    w->n_clubs++;
}

static void wg_build_records()
{
    zv_world* w = &wg_world;
    for (int i = 0; i < 7; i++) {
        zv_confed* c = &w->confeds[i];
        c->id = i;
        wg_copy(c->name, sizeof(c->name), wg_confed_names[i][0]);
        wg_copy(c->abbr, sizeof(c->abbr), wg_confed_names[i][1]);
    }
    w->n_confeds = 7;
    for (int i = 0; i < WG_NATIONS; i++) {
        zv_nation* n = &w->nations[i];
        n->id = i;
        n->confed = wg_nations[i].confed;
        wg_copy(n->name, sizeof(n->name), wg_nations[i].name);
        wg_copy(n->code, sizeof(n->code), wg_nations[i].code);
        n->spare = 1;
    }
    zv_nation* intl = &w->nations[WG_INTERNATIONAL];
    intl->id = WG_INTERNATIONAL;
    intl->confed = CONFED_INTERNATIONAL;
    wg_copy(intl->name, sizeof(intl->name), "International");
    wg_copy(intl->code, sizeof(intl->code), "INT");
    intl->spare = 1;
    w->n_nations = WG_NATIONS + 1;

    // Leagues and their clubs nation by nation, tier by tier.
    for (int n = 0; n < WG_NATIONS; n++) {
        int nation_first = w->n_clubs;
        for (int t = 0; t < wg_tiers[n]; t++) {
            char name[64];
            snprintf(name, sizeof(name), "%s %s", wg_nations[n].name, wg_tier_names[t]);
            if (strlen(name) > 31)
                snprintf(name, sizeof(name), "%s %s", wg_nations[n].code, wg_tier_names[t]);
            int league = wg_add_league(n, t + 1, name);
            for (int k = 0; k < wg_sizes[n][t]; k++)
                wg_add_club(league, n, nation_first, t + 1, k);
        }
    }

    // The international level: each confederation's national teams, strongest first, in groups.
    for (int cf = 0; cf < 6; cf++) {
        int members[64];
        int count = 0;
        for (int n = 0; n < WG_NATIONS; n++)
            if (wg_nations[n].confed == cf)
                members[count++] = n;
        wg_sort_by_strength(members, count);
        int groups = wg_intl_groups[cf];
        int next = 0;
        for (int g = 0; g < groups; g++) {
            char name[64];
            if (groups > 1)
                snprintf(name, sizeof(name), "Nations Series %s %c", wg_confed_names[cf][0], 'A' + g);
            else
                snprintf(name, sizeof(name), "Nations Series %s", wg_confed_names[cf][0]);
            if (strlen(name) > 31)
                snprintf(name, sizeof(name), "Nations Series %s %c", wg_confed_names[cf][1], 'A' + g);
            int league = wg_add_league(WG_INTERNATIONAL, 1, name);
            int size = count / groups + (g < count % groups ? 1 : 0);
            for (int k = 0; k < size; k++)
                wg_add_national_team(league, members[next++]);
        }
    }
    if (w->n_leagues != WG_LEAGUES || w->n_clubs != WG_CLUBS)
        wg_fail("the world does not come out at 440 leagues and 5,357 clubs");
}

static int wg_name_in_squad(const zv_club* c, int upto, const char* name)
{
    for (int i = 0; i < upto; i++)
        if (strcmp(c->players[i].name, name) == 0)
            return 1;
    return 0;
}

// Twenty players in the roles of the club's formation and bench, skills around the club's
// target; the stored rating is then worked out from the eleven as the careers do.
static void wg_build_squad(zv_club* c)
{
    int region = wg_nations[wg_club_nation[c->id]].confed;
    int formation = zv_club_formation(c);
    int t10 = (wg_club_target[c->id] - 10) * 10 / 12;
    uint32_t id = static_cast<uint32_t>(c->id);
    for (int i = 0; i < SQUAD_SIZE; i++) {
        zv_player* p = &c->players[i];
        memset(p, 0, sizeof(*p));
        int role = i < FORMATION_SLOTS ? zv_formation_slot_role(formation, i) : zv_bench_roles[i - FORMATION_SLOTS];
        uint32_t quality = wg_hash(id, 10, static_cast<uint32_t>(i));
        uint32_t years = wg_hash(id, 11, static_cast<uint32_t>(i));
        uint32_t looks = wg_hash(id, 12, static_cast<uint32_t>(i));
        p->shirt = static_cast<uint8_t>(i + 1);
        p->position = static_cast<uint8_t>(role);
        int age = (i < FORMATION_SLOTS ? 20 + static_cast<int>(years % 13u) : 18 + static_cast<int>(years % 16u));
        p->age = static_cast<uint8_t>(age + (role == POS_GOALKEEPER ? 2 : 0));
        if (region == CONFED_AFRICA) {
            p->skin_tone = static_cast<uint8_t>(1 + looks % 2u);
            p->hair_colour = 0;
        } else if (region == CONFED_ASIA) {
            p->skin_tone = static_cast<uint8_t>(looks % 2u);
            p->hair_colour = 0;
        } else {
            p->skin_tone = static_cast<uint8_t>(looks % 3u);
            p->hair_colour = static_cast<uint8_t>((looks >> 3) % 3u);
        }
        int offset = static_cast<int>(quality % 9u) - 4 - (i < FORMATION_SLOTS ? 0 : 6);
        for (int k = 0; k < SKILL_COUNT; k++) {
            int noise = static_cast<int>(wg_hash(id, 13 + static_cast<uint32_t>(k), static_cast<uint32_t>(i)) % 11u) - 5;
            int v10 = t10 + offset + wg_profile[role][k] + noise;
            p->skills[k] = static_cast<uint8_t>(wg_clamp((v10 + 5) / 10, 1, 7));
        }
        for (uint32_t attempt = 0;; attempt++) {
            if (attempt > 200)
                wg_fail("no free player name");
            uint32_t h = wg_hash(id, 20 + attempt, static_cast<uint32_t>(i));
            char name[32];
            snprintf(name, sizeof(name), "%c.%s", 'A' + static_cast<int>(h % 20u),
                     zv_surname(region, h >> 5));
            if (strlen(name) < sizeof(p->name) && !wg_name_in_squad(c, i, name)) {
                strcpy(p->name, name);
                break;
            }
        }
    }
    c->player_count = SQUAD_SIZE;
    zv_club_recalc_rating(c);
}

// The promise the careers rely on: within every nation each tier is weaker on average than the
// one above it, and no fourth-tier club rates as high as any top-flight club.
static void wg_check_pyramids()
{
    const zv_world* w = &wg_world;
    for (int n = 0; n < WG_NATIONS; n++) {
        int sum[WG_MAX_TIERS] = {};
        int count[WG_MAX_TIERS] = {};
        int top_min = 255;
        int fourth_max = 0;
        for (int i = 0; i < w->n_clubs; i++) {
            const zv_league* l = zv_club_league(w, &w->clubs[i]);
            if (!l || l->nation != n)
                continue;
            int t = l->tier - 1;
            int r = w->clubs[i].rating;
            sum[t] += r;
            count[t]++;
            if (t == 0 && r < top_min)
                top_min = r;
            if (t == 3 && r > fourth_max)
                fourth_max = r;
        }
        for (int t = 1; t < wg_tiers[n]; t++)
            if (sum[t] * count[t - 1] >= sum[t - 1] * count[t])
                wg_fail("a tier rates as high as the tier above it");
        if (wg_tiers[n] == 4 && fourth_max >= top_min)
            wg_fail("a fourth-tier club rates as high as a top-flight club");
    }
}

static void wg_printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

static void wg_printf(const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(wg_text + wg_text_len, sizeof(wg_text) - wg_text_len, fmt, ap);
    va_end(ap);
    if (n < 0 || static_cast<size_t>(n) >= sizeof(wg_text) - wg_text_len)
        wg_fail("world text buffer full");
    wg_text_len += static_cast<size_t>(n);
}

static void wg_write_world_text()
{
    const zv_world* w = &wg_world;
    wg_printf("# ZARN VELLO world database, written by tools/worldgen. Every club and player is invented.\n");
    wg_printf("# C|id|name|abbr  N|id|confed|name|code|spare  L|id|nation|tier|name\n");
    wg_printf("# T|id|league|abbr|name|home1|home2|home3|away1|away2|formation|reputation|wealth|rating\n");
    for (int i = 0; i < w->n_confeds; i++)
        wg_printf("C|%d|%s|%s\n", w->confeds[i].id, w->confeds[i].name, w->confeds[i].abbr);
    for (int i = 0; i < w->n_nations; i++) {
        const zv_nation* n = &w->nations[i];
        wg_printf("N|%d|%d|%s|%s|%d\n", n->id, n->confed, n->name, n->code, n->spare);
    }
    for (int i = 0; i < w->n_leagues; i++) {
        const zv_league* l = &w->leagues[i];
        wg_printf("L|%d|%d|%d|%s\n", l->id, l->nation, l->tier, l->name);
    }
    for (int i = 0; i < w->n_clubs; i++) {
        const zv_club* c = &w->clubs[i];
        wg_printf("T|%d|%d|%s|%s|%d|%d|%d|%d|%d|%d|%d|%d|%d\n", c->id, c->league, c->abbr, c->name,
                  c->home_kit[0], c->home_kit[1], c->home_kit[2], c->away_kit[0], c->away_kit[1],
                  c->formation, c->reputation, c->wealth, c->rating);
    }
}

static size_t wg_write_roster()
{
    const zv_world* w = &wg_world;
    zv_roster_put_header(wg_roster, static_cast<uint32_t>(w->n_clubs));
    size_t at = ROSTER_HEADER_BYTES;
    for (int i = 0; i < w->n_clubs; i++)
        for (int j = 0; j < SQUAD_SIZE; j++, at += ROSTER_RECORD_BYTES)
            zv_roster_put_record(wg_roster + at, &w->clubs[i].players[j]);
    return at;
}

// Reads the written files back as the game does and fails unless every record and every
// player comes out as generated.
static void wg_verify(const char* world_path)
{
    zv_world back{};
    if (!zv_world_alloc(&back) || zv_world_load(&back, world_path) != 1)
        wg_fail("the written world does not load");
    const zv_world* w = &wg_world;
    if (back.n_confeds != w->n_confeds || back.n_nations != w->n_nations ||
        back.n_leagues != w->n_leagues || back.n_clubs != w->n_clubs)
        wg_fail("the written world loads with other counts");
    if (memcmp(back.confeds, w->confeds, sizeof(zv_confed) * w->n_confeds) != 0 ||
        memcmp(back.nations, w->nations, sizeof(zv_nation) * w->n_nations) != 0 ||
        memcmp(back.leagues, w->leagues, sizeof(zv_league) * w->n_leagues) != 0)
        wg_fail("a confederation, nation or league reads back differently");
    for (int i = 0; i < w->n_clubs; i++) {
        const zv_club* a = &w->clubs[i];
        const zv_club* b = &back.clubs[i];
        if (memcmp(a, b, offsetof(zv_club, players)) != 0)
            wg_fail("a club reads back differently");
        for (int j = 0; j < SQUAD_SIZE; j++) {
            const zv_player* p = &a->players[j];
            const zv_player* q = &b->players[j];
            if (p->shirt != q->shirt || p->position != q->position || p->age != q->age ||
                p->skin_tone != q->skin_tone || p->hair_colour != q->hair_colour ||
                memcmp(p->skills, q->skills, SKILL_COUNT) != 0 || strcmp(p->name, q->name) != 0)
                wg_fail("a player reads back differently");
        }
    }
    zv_world_free(&back);
}

int main(int argc, char** argv)
{
    const char* folder = argc > 1 ? argv[1] : "ASSTS\\ZVDB";
    if (strlen(folder) > 200)
        wg_fail("output folder name too long");
    if (!zv_world_alloc(&wg_world))
        wg_fail("out of memory");
    wg_plan_pyramids();
    wg_build_records();
    for (int i = 0; i < wg_world.n_clubs; i++)
        wg_build_squad(&wg_world.clubs[i]);
    wg_check_pyramids();
    wg_write_world_text();
    size_t roster_bytes = wg_write_roster();

    char path[256];
    snprintf(path, sizeof(path), "%s\\WORLD.VDB", folder);
    if (!dos_save_file(path, wg_text, wg_text_len))
        wg_fail("cannot write WORLD.VDB");
    snprintf(path, sizeof(path), "%s\\PLAYERS.VDB", folder);
    if (!dos_save_file(path, wg_roster, roster_bytes))
        wg_fail("cannot write PLAYERS.VDB");
    snprintf(path, sizeof(path), "%s\\WORLD.VDB", folder);
    wg_verify(path);
    printf("worldgen: %d confederations, %d nations, %d leagues, %d clubs, %d players\n",
           wg_world.n_confeds, wg_world.n_nations, wg_world.n_leagues, wg_world.n_clubs,
           wg_world.n_clubs * SQUAD_SIZE);
    zv_world_free(&wg_world);
    return 0;
}
