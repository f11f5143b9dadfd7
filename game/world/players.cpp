// players.cpp -- generated footballers, player value and wage, club rating and squad completion.
// Nothing here keeps random state: every draw is lowbias32 of fixed inputs.
#include "game/world/world.h"

#include <cstdio>
#include <cstring>

#include "game/world/surnames.h"

// Defenders start highest and goalkeepers lowest; midfielders and forwards share 3.
static int temperament_base(int position)
{
    switch (position) {
    case POS_GOALKEEPER: return 2;
    case POS_DEFENDER: return 4;
    default: return 3;
    }
}

static int clamp_int(int v, int lo, int hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

static void player_name(char out[20], unsigned initial, int region, unsigned entry)
{
    // The initial is 'A' plus initial mod 20, so A to T. The result is cut to 19 characters plus
    // the terminator.
    snprintf(out, 20, "%c.%s", static_cast<char>('A' + initial % 20u), zv_surname(region, entry));
}

int zv_player_skill_sum(const zv_player* p)
{
    int s = 0;
    for (uint8_t k : p->skills)
        s += k;
    return s;
}

const char* zv_position_code(int position)
{
    switch (position) {
    case POS_GOALKEEPER: return "GK";
    case POS_DEFENDER: return "DF";
    case POS_MIDFIELDER: return "MD";
    default: return "FW";
    }
}

// Skills are clamped to 1..7 first, so the sum is at most 49 and value stays below 65536. For
// example, a sum of 28 at age 25 gives 784 * 1800 / 100 = 14112.
void zv_player_recalc_value(zv_player* p)
{
    if (!p)
        return;
    for (uint8_t& k : p->skills)
        k = static_cast<uint8_t>(clamp_int(k, 1, 7));
    uint32_t s = static_cast<uint32_t>(zv_player_skill_sum(p));
    uint32_t f = 1800;
    if (p->age < 22)
        f = 2250;
    else if (p->age >= 35)
        f = 810;
    else if (p->age >= 32)
        f = 1260;
    p->value = static_cast<uint16_t>(s * s * f / 100u);
    p->wage = static_cast<uint16_t>(2u * s + 5u);
}

// Only the first eleven count. All skills at 4 gives t = 308, a = 40, e = 48 and a rating of 58,
// clamped to 22..94.
void zv_club_recalc_rating(zv_club* club)
{
    if (!club)
        return;
    int t = 0;
    for (int i = 0; i < FORMATION_SLOTS; i++)
        t += zv_player_skill_sum(&club->players[i]);
    int a = 10 * t / 77;
    int e = 42 * a / 35;
    club->rating = static_cast<uint8_t>(clamp_int(e + 10, 22, 94));
}

// Skill adjustments of a young player by position (rows) and skill (columns).
static const int generate_adjust[4][SKILL_COUNT] = {
    {0, 0, 1, 0, 1, 1, -2},
    {0, 0, 1, 1, 0, 1, -1},
    {1, 0, 0, 0, 1, 1, 0},
    {0, 1, 0, -1, 0, 2, 1},
};

static int name_taken(const zv_club* club, const char* name)
{
    if (!club)
        return 0;
    for (const zv_player& p : club->players)
        if (strncmp(p.name, name, sizeof(p.name)) == 0)
            return 1;
    return 0;
}

void zv_player_generate(const zv_world* w, int club_index, int position, uint32_t seed,
                        int quality, int shirt, zv_player* out)
{
    if (!out)
        return;
    memset(out, 0, sizeof(*out));

    const zv_club* club = zv_world_club(w, club_index);
    int cls = 3;
    int region = 0;
    if (club) {
        // Without a club the class is 3. A rating of 82 gives (82 - 26) / 14 + 1 = 5.
        cls = (club->rating - 26) / 14 + 1;
        region = zv_club_region(w, club);
    }
    // Negative positions are as unknown as those above 3.
    if (position < 0 || position > 3)
        position = POS_MIDFIELDER;
    quality = clamp_int(quality, 3, 5);
    if (shirt < 1 || shirt > 99)
        shirt = 20 + static_cast<int>(seed % 30u);

    out->shirt = static_cast<uint8_t>(shirt);
    out->position = static_cast<uint8_t>(position);
    out->age = static_cast<uint8_t>(16 + seed % 3u);
    if (region == CONFED_AFRICA) {
        out->skin_tone = static_cast<uint8_t>(1 + (seed >> 2) % 2u);
        out->hair_colour = 0;
    } else if (region == CONFED_ASIA) {
        out->skin_tone = static_cast<uint8_t>((seed >> 2) % 2u);
        out->hair_colour = 0;
    } else {
        out->skin_tone = static_cast<uint8_t>((seed >> 2) % 3u);
        out->hair_colour = static_cast<uint8_t>((seed >> 5) % 3u);
    }
    out->form = static_cast<uint8_t>(72 + (seed >> 7) % 18u);
    out->fitness = 100;
    out->temperament = static_cast<uint8_t>(temperament_base(position) - 1 + static_cast<int>((seed >> 11) % 3u));

    // Quality 5 at class 5 gives level 5, clamped to 1..5. Each skill is level - 1 plus a draw of
    // 0..2 plus the table entry for the position, clamped to 1..7.
    int level = clamp_int(quality - 3 + cls, 1, 5);
    for (int k = 0; k < SKILL_COUNT; k++) {
        // Each skill mixes its own index into the seed, so the draws differ per skill from one
        // seed.
        uint32_t r = lowbias32(seed ^ (19u + 97u * static_cast<uint32_t>(k))) % 3u;
        int v = level - 1 + static_cast<int>(r) + generate_adjust[position][k];
        out->skills[k] = static_cast<uint8_t>(clamp_int(v, 1, 7));
    }

    int named = 0;
    // Up to 24 stepped seeds are tried for a name no one at the club already has. After 24
    // clashes, the seed's own name is used unchecked.
    for (uint32_t t = 0; t < 24 && !named; t++) {
        uint32_t h = lowbias32(seed + t * 0x9E3779B1u);
        char candidate[20] = {}; // zero tail: names are compared and saved whole
        player_name(candidate, h % 20u, region, h >> 5);
        if (!name_taken(club, candidate)) {
            memcpy(out->name, candidate, sizeof(out->name));
            named = 1;
        }
    }
    if (!named)
        player_name(out->name, seed % 20u, region, seed >> 4);

    zv_player_recalc_value(out);
}

// Fallback order for a player with no free slot of his role: the attack end first, then the bench.
static const int fallback_slots[SQUAD_SIZE - 1] = {
    10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 11, 12, 13, 14, 15, 16, 17, 18, 19,
};

// Existing players fill slots 0..9 whose formation role matches theirs. Anyone left over goes to
// the first free slot in fallback order. Every empty slot then gets a generated player.
void zv_squad_complete(const zv_world* w, zv_club* club)
{
    if (!club)
        return;
    int region = zv_club_region(w, club);
    int formation = zv_club_formation(club);
    zv_player squad[SQUAD_SIZE];
    int filled[SQUAD_SIZE];
    memset(squad, 0, sizeof(squad));
    memset(filled, 0, sizeof(filled));

    int count = club->player_count < SQUAD_SIZE ? club->player_count : SQUAD_SIZE;
    for (int p = 0; p < count; p++) {
        const zv_player* pl = &club->players[p];
        int slot = -1;
        for (int s = 0; s < 10 && slot < 0; s++)
            if (!filled[s] && zv_formation_slot_role(formation, s) == pl->position)
                slot = s;
        for (int i = 0; i < SQUAD_SIZE - 1 && slot < 0; i++)
            if (!filled[fallback_slots[i]])
                slot = fallback_slots[i];
        // Twenty players without a goalkeeper leave the last one without a slot: he is dropped.
        if (slot < 0)
            continue;
        squad[slot] = *pl;
        filled[slot] = 1;
    }

    // A rating of 82 gives level 5; the result is clamped to 1..6.
    int level = clamp_int((club->rating - 24) / 12 + 1, 1, 6);
    uint32_t id = static_cast<uint32_t>(club->id);
    for (int i = 0; i < SQUAD_SIZE; i++) {
        if (filled[i])
            continue;
        zv_player* g = &squad[i];
        // Fillers depend only on the club id and slot, so the same club always gets the same
        // fillers.
        uint32_t h = lowbias32(id * 97u + static_cast<uint32_t>(i) * 31u + 17u);
        int position = i < FORMATION_SLOTS ? zv_formation_slot_role(formation, i)
                                           : zv_bench_roles[i - FORMATION_SLOTS];
        g->position = static_cast<uint8_t>(position);
        g->shirt = static_cast<uint8_t>(i + 1);
        g->age = static_cast<uint8_t>(19 + h % 15u);
        g->skin_tone = static_cast<uint8_t>(region == CONFED_AFRICA ? 1 + h % 2u : h % 3u);
        g->hair_colour = static_cast<uint8_t>((h >> 3) % 3u);
        g->form = static_cast<uint8_t>(65 + (h >> 5) % 25u);
        for (int k = 0; k < SKILL_COUNT; k++) {
            int r = static_cast<int>(lowbias32(h + 13u * static_cast<uint32_t>(k)) % 3u);
            // Key skills for each role start one higher than the rest.
            int key = (position == POS_DEFENDER && (k == 2 || k == 3)) ||
                      (position == POS_MIDFIELDER && (k == 0 || k == 4)) ||
                      (position == POS_FORWARD && (k == 1 || k == 5 || k == 6));
            int v = key ? level + r : level - 1 + r;
            g->skills[k] = static_cast<uint8_t>(clamp_int(v, 1, 7));
        }
        player_name(g->name, h % 20u, region, h >> 4);
    }

    for (int i = 0; i < SQUAD_SIZE; i++) {
        zv_player* p = &squad[i];
        uint32_t s = static_cast<uint32_t>(zv_player_skill_sum(p));
        // Every slot, kept or generated, gets its value and wage recomputed and fitness, injury,
        // cards and suspension cleared. Temperament is drawn again from club, slot and position.
        p->value = static_cast<uint16_t>(18u * s * s);
        p->wage = static_cast<uint16_t>(2u * s + 5u);
        p->fitness = 100;
        p->injury = 0;
        p->yellows = 0;
        p->suspension = 0;
        uint32_t t = lowbias32(id * 131u + static_cast<uint32_t>(i) * 53u + p->position * 19u);
        p->temperament = static_cast<uint8_t>(temperament_base(p->position) + static_cast<int>(t % 4u) - 1);
    }

    // The whole squad array replaces the club's players, and the count becomes SQUAD_SIZE.
    memcpy(club->players, squad, sizeof(squad));
    club->player_count = SQUAD_SIZE;
}
