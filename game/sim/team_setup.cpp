// team_setup.cpp -- building one side of a match from a club of the world.
#include "game/sim/team_setup.h"

#include <cstring>

#include "engine/math/flt.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/world/world.h"

static const char* const tactic_names[5] = {"PARK THE BUS", "COUNTER ATK", "BALANCED", "PRESSURE",
                                            "CREATIVE"};
static const char* const tactic_codes[5] = {"BUS", "CTR", "BAL", "PRS", "CRT"};

// Goalkeeper shirt candidates; the home side tries them from the first, the away side from
// the third.
static const uint8_t keeper_candidates[4] = {50, 121, 177, 148};

// Out-of-range tactics read as "BALANCED", the name at index 2, which is also the tactic every
// side starts on in zv_team_setup; zv_tactic_code falls back the same way.
const char* zv_tactic_name(int tactic)
{
    if (tactic < 0 || tactic > 4)
        return "BALANCED";
    return tactic_names[tactic];
}

const char* zv_tactic_code(int tactic)
{
    if (tactic < 0 || tactic > 4)
        return "BAL";
    return tactic_codes[tactic];
}

// Scans at most size-1 characters, so src need not be terminated within size bytes; e.g. size 8
// and "ABCDEFGHIJ" copies "ABCDEFG" and puts the terminator at dst[7].
void zv_sim_copy_text(char* dst, int size, const char* src)
{
    int n = 0;
    while (n < size - 1 && src[n])
        n++;
    memcpy(dst, src, (size_t)n);
    dst[n] = 0;
}

void zv_team_clear_marking(zv_team* team)
{
    // -1 stands for no player in each slot field, in the passer and in every mark_target entry.
    team->chaser_slot = -1;
    team->cover_slot = -1;
    team->last_passer = -1;
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++)
        team->mark_target[i] = -1;
    team->last_passer_timer = 0.0f;
}

void zv_sim_player_build(zv_match_player* p)
{
    if (!p)
        return;
    // Hashes up to 20 name bytes with a multiply-xor loop and mixes in the shirt number, so the
    // same name and shirt always give the same build; a and b are two separate bytes of that hash
    // scaled to 0..1.
    uint32_t h = 2166136261u;
    for (int i = 0; i < 20 && p->name[i]; i++) {
        h ^= (uint8_t)p->name[i];
        h *= 16777619u;
    }
    h ^= (uint32_t)p->shirt * 2654435761u;
    float a = (float)(h & 255u) / 255.0f;
    float b = (float)((h >> 8) & 255u) / 255.0f;
    float s3 = p->skills[2], s4 = p->skills[3], s6 = p->skills[5];
    float stride, mass;
    // Each role has its own base and spread, and roles 1 and above 2 also lean on skills 3, 4 and
    // 6; e.g. role 0 with a = 0.5 gives stride 1.04 + 0.03 = 1.07.
    switch (p->role) {
    case 0:
        stride = 1.04f + 0.06f * a;
        mass = 1.02f + 0.12f * b;
        break;
    case 1:
        stride = 0.98f + 0.08f * a + 0.004f * s3;
        mass = 1.0f + 0.12f * b + 0.008f * s4;
        break;
    case 2:
        stride = 0.93f + 0.09f * a;
        mass = 0.9f + 0.14f * b;
        break;
    default:
        stride = 0.92f + 0.1f * a + 0.006f * s3 - 0.004f * s6;
        mass = 0.88f + 0.14f * b + 0.01f * s3 - 0.005f * s6;
        break;
    }
    // Whatever the role and skills, the clamps keep stride within 0.9..1.1 and mass within
    // 0.84..1.18, so large skill values can't push either factor further.
    p->stride_factor = flt_clamp(stride, 0.9f, 1.1f);
    p->mass_factor = flt_clamp(mass, 0.84f, 1.18f);
}

static int available(const zv_player* p)
{
    return p->injury == 0 && p->suspension == 0;
}

static int colour_far(int a, int b)
{
    int d = a - b;
    return d > 10 || d < -10;
}

// Swaps injured and suspended starters and substitutes for available reserves.
static void order_squad(const zv_club* club, int order[SQUAD_SIZE])
{
    // Order entries below FORMATION_SLOTS are starters, the next ZV_BENCH_SIZE the bench and the
    // rest reserves; an unavailable starter swaps with the best available bench or reserve player,
    // so he may land on the bench, where the second loop can then replace him.
    for (int i = 0; i < FORMATION_SLOTS; i++) {
        const zv_player* out = &club->players[order[i]];
        if (available(out))
            continue;
        int best = -1, best_score = 0;
        for (int k = FORMATION_SLOTS; k < SQUAD_SIZE; k++) {
            const zv_player* c = &club->players[order[k]];
            if (!available(c))
                continue;
            // Score is fitness plus a position bonus: for slot 0 a goalkeeper gains 100 if the
            // starter was a goalkeeper (40 if not) and an outfielder loses 50; elsewhere
            // goalkeepers lose 60 and outfielders gain 100 for the same position, 40 otherwise. A
            // keeper of fitness 70 scores 170 against 45 for an outfielder of fitness 95.
            int score = c->fitness;
            if (i == 0) {
                if (c->position == POS_GOALKEEPER)
                    score += out->position == POS_GOALKEEPER ? 100 : 40;
                else
                    score -= 50;
            } else if (c->position == POS_GOALKEEPER) {
                score -= 60;
            } else {
                score += c->position == out->position ? 100 : 40;
            }
            // Strict > keeps the earliest candidate on a tie; with no available candidate best
            // stays -1 and the unavailable player keeps his place.
            if (best < 0 || score > best_score) {
                best = k;
                best_score = score;
            }
        }
        if (best >= 0) {
            int t = order[i];
            order[i] = order[best];
            order[best] = t;
        }
    }
    // Bench places draw only from reserves beyond the bench, so a bench swap never pulls back a
    // starter; same position adds 80, otherwise 30.
    for (int i = FORMATION_SLOTS; i < FORMATION_SLOTS + ZV_BENCH_SIZE; i++) {
        const zv_player* out = &club->players[order[i]];
        if (available(out))
            continue;
        int best = -1, best_score = 0;
        for (int k = FORMATION_SLOTS + ZV_BENCH_SIZE; k < SQUAD_SIZE; k++) {
            const zv_player* c = &club->players[order[k]];
            if (!available(c))
                continue;
            int score = c->fitness + (c->position == out->position ? 80 : 30);
            if (best < 0 || score > best_score) {
                best = k;
                best_score = score;
            }
        }
        if (best >= 0) {
            int t = order[i];
            order[i] = order[best];
            order[best] = t;
        }
    }
}

// The formation slot sets both the anchor and the role, overwriting the role copied from the club
// player.
static void set_anchors(zv_team* team)
{
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        zv_match_player* p = &team->players[i];
        zv_formation_slot_pos((unsigned)team->formation, (unsigned)i, &p->anchor_x, &p->anchor_y);
        p->role = (uint8_t)zv_formation_slot_role((unsigned)team->formation, (unsigned)i);
    }
}

void zv_team_setup(zv_team* team, const zv_club* club, int club_index, int formation, int control,
                   int direction, int kit_clash, int avoid_colour, int team_index,
                   int carry_condition)
{
    if (!team || !club)
        return;
    team->sub_queue_count = 0;
    // Everything not set below starts at zero.
    memset(team, 0, sizeof(*team));
    team->club = club_index;
    team->rating = club->rating;
    // Negative leagues map to 0; others wrap into 0..5.
    team->confed = (uint8_t)(club->league < 0 ? 0 : club->league % 6);
    zv_sim_copy_text(team->name, sizeof(team->name), club->name);
    zv_sim_copy_text(team->code, sizeof(team->code), club->abbr);

    // Under a kit clash the away colours are used, the third entry taken from the away kit's
    // second colour.
    if (kit_clash) {
        team->kit[0] = club->away_kit[0];
        team->kit[1] = club->away_kit[1];
        team->kit[2] = club->away_kit[1];
    } else {
        team->kit[0] = club->home_kit[0];
        team->kit[1] = club->home_kit[1];
        team->kit[2] = club->home_kit[2];
    }

    // Home tries candidates 0,1,2,3 and away 2,3,0,1; the first more than 10 from both the shirt
    // colour and avoid_colour wins, and if none is, the side keeps its first candidate.
    int first = team_index == 1 ? 2 : 0;
    team->keeper_kit = keeper_candidates[first];
    for (int k = 0; k < 4; k++) {
        int c = keeper_candidates[(first + k) & 3];
        if (colour_far(c, team->kit[0]) && colour_far(c, avoid_colour)) {
            team->keeper_kit = (uint8_t)c;
            break;
        }
    }

    // A formation outside the table would index past it; the world's own rule reads it as 0.
    team->formation = formation < 0 || formation >= FORMATION_COUNT ? 0 : formation;
    team->control = control;
    team->direction = direction;
    team->tactic = 2;
    team->active_slot = 9;
    team->subs_used = 0;
    team->auto_sub_timer = 5.0f;
    zv_team_clear_marking(team);
    // Sides with direction -1 start their line at 872, the others at 292.
    team->line_y = direction == -1 ? 872.0f : 292.0f;

    int order[SQUAD_SIZE];
    for (int i = 0; i < SQUAD_SIZE; i++)
        order[i] = i;
    // Without carry_condition the squad is taken in club order, so the first FORMATION_SLOTS
    // players start whatever their injuries.
    if (carry_condition)
        order_squad(club, order);

    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        const zv_player* src = &club->players[order[i]];
        zv_match_player* p = &team->players[i];
        p->shirt = src->shirt;
        p->role = src->position;
        p->skin_tone = src->skin_tone;
        p->hair_colour = src->hair_colour;
        memcpy(p->skills, src->skills, sizeof(p->skills));
        zv_sim_copy_text(p->name, sizeof(p->name), src->name);
        p->squad_slot = (uint8_t)order[i];
        // Temperament outside 1..7 becomes 4.
        p->temperament = src->temperament >= 1 && src->temperament <= 7 ? src->temperament : 4;
        // Club fitness reads as a percentage: 80 gives 0.8, 30 is raised to the 0.45 floor, and 0
        // counts as unknown and gives full condition.
        if (carry_condition && src->fitness != 0)
            p->condition = flt_clamp((float)src->fitness * 0.01f, 0.45f, 1.0f);
        else
            p->condition = 1.0f;

        // Each salt mixes in the slot index, and the first two also the side (the first the club
        // as well), so players of one side get differing run habits.
        uint32_t salt_a = (uint32_t)(37 * club_index + 7 * team_index + 19 * i);
        uint32_t salt_b = (uint32_t)(13 * team_index + 23 * i);
        uint32_t salt_c = (uint32_t)(41 * i + 3);
        uint32_t salt_e = (uint32_t)(59 * i + 11);
        int draw_a = zv_sim_draw_decision(salt_a);
        int draw_b = zv_sim_draw_decision(salt_b);
        int draw_c = zv_sim_draw_decision(salt_c);
        int draw_e = zv_sim_draw_decision(salt_e);
        // With draws of 128: run_type (int)2.5 % 5 = 2, run_timer 0.8 + 1.2 = 2.0, both offsets 0;
        // a draw of 192 gives an offset of 0.5 × 0.045 = 0.0225.
        p->run_type = (uint8_t)((int)((float)draw_a * 0.01953125f) % 5);
        p->run_timer = (float)draw_b * 0.00625f + 1.2f;
        p->lateral_offset = ((float)draw_c / 128.0f - 1.0f) * 0.045f;
        p->depth_offset = ((float)draw_e / 128.0f - 1.0f) * 0.045f;

        // The build runs before zv_player_settle; if stride then reads below 0.5 it is built
        // again.
        zv_sim_player_build(p);
        zv_player_settle(p);
        if (p->stride_factor < 0.5f)
            zv_sim_player_build(p);
    }

    // The bench is the ZV_BENCH_SIZE entries right after the starters in the final order, each
    // copied whole from the club with fitness 0 read as 100.
    team->bench_count = ZV_BENCH_SIZE;
    for (int k = 0; k < ZV_BENCH_SIZE; k++) {
        int slot = order[FORMATION_SLOTS + k];
        const zv_player* src = &club->players[slot];
        team->bench[k] = *src;
        if (team->bench[k].fitness == 0)
            team->bench[k].fitness = 100;
        team->bench_club_slot[k] = (uint8_t)slot;
        team->bench_used[k] = 0;
        uint8_t status = 0;
        // Status 1 marks an injured and 2 a suspended bench player, recorded only when condition
        // carries over.
        if (carry_condition) {
            if (src->injury)
                status = 1;
            else if (src->suspension)
                status = 2;
        }
        team->bench_status[k] = status;
    }

    // Anchors come last because they depend on the formation stored above.
    set_anchors(team);
}

void zv_sim_set_formation(zv_match* m, int team_index, int formation)
{
    // Formations outside 0..4 and sides other than 0 and 1 are ignored, not clamped; resetting
    // anchors also resets each player's role for the new shape.
    if (!m || team_index < 0 || team_index > 1 || formation < 0 || formation > 4)
        return;
    zv_team* team = &m->teams[team_index];
    team->formation = formation;
    set_anchors(team);
}

void zv_sim_set_tactic(zv_match* m, int team_index, int tactic)
{
    if (!m || team_index < 0 || team_index > 1)
        return;
    // Unlike the formation, the tactic is clamped: -3 becomes 0 and 9 becomes 4.
    m->teams[team_index].tactic = tactic < 0 ? 0 : (tactic > 4 ? 4 : tactic);
}
