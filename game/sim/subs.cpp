// subs.cpp -- substitutions: checking, queueing and making them, the announcements that follow,
// and the choice of the best substitute for a role.
#include "game/sim/subs.h"

#include <cstdio>
#include <cstring>

#include "game/audio/sfx.h"
#include "game/sim/cards.h"
#include "game/sim/match.h"
#include "game/sim/motion.h"
#include "game/sim/team_setup.h"

// Bounded copy that always leaves the last byte of dst NUL.
static void subs_copy(char* dst, size_t size, const char* src)
{
    // strnlen reads at most size-1 bytes, so a longer src is cut to size-1 characters. memmove
    // allows dst and src to overlap.
    size_t n = strnlen(src, size - 1);
    memmove(dst, src, n);
    dst[n] = 0;
}

static int subs_valid(const zv_match* m, int side, int slot)
{
    return m && side >= 0 && side <= 1 && slot >= 0 && slot < ZV_TEAM_PLAYERS;
}

// Allowed only when all of these hold: a valid slot; a bench index below both bench_count and
// ZV_BENCH_SIZE; that bench entry unused with status 0; the side below ZV_MAX_SUBS; and a player
// not sent off who is either on the pitch or off with injured of 2 or more.
static int subs_allowed(const zv_match* m, int side, int slot, int bench)
{
    if (!subs_valid(m, side, slot))
        return 0;
    const zv_team* t = &m->teams[side];
    if (bench < 0 || bench >= t->bench_count || bench >= ZV_BENCH_SIZE)
        return 0;
    if (t->subs_used >= ZV_MAX_SUBS || t->bench_used[bench] || t->bench_status[bench] != 0)
        return 0;
    const zv_match_player* p = &t->players[slot];
    if (p->red_kind)
        return 0;   // a player sent off cannot be replaced
    return !p->off_pitch || p->injured >= 2;
}

// Matches an entry with the same slot or the same bench index, so neither is queued twice. The
// count is clamped to the queue's capacity.
static int subs_in_queue(const zv_team* t, int slot, int bench)
{
    int n = t->sub_queue_count < ZV_MAX_SUBS ? t->sub_queue_count : ZV_MAX_SUBS;
    for (int i = 0; i < n; i++)
        if (t->sub_queue[i][0] == slot || t->sub_queue[i][1] == bench)
            return 1;
    return 0;
}

// Appends the announcement of (side, slot, bench); 1 when it was recorded.
static int subs_add_notice(zv_match* m, int side, int slot, int bench)
{
    // A full list or a negative count records nothing. Callers use the return value to take the
    // notice back if the substitution then fails.
    if (m->sub_notice_count < 0 || m->sub_notice_count >= ZV_MAX_SUB_NOTICES)
        return 0;
    const zv_team* t = &m->teams[side];
    zv_sub_notice* n = &m->sub_notices[m->sub_notice_count++];
    memset(n, 0, sizeof *n);
    n->team = side;
    n->club = t->club;
    n->shirt_on = t->bench[bench].shirt;
    n->shirt_off = t->players[slot].shirt;
    memcpy(n->kit, t->kit, sizeof n->kit);
    subs_copy(n->code, sizeof n->code, t->code);
    subs_copy(n->name_on, sizeof n->name_on, t->bench[bench].name);
    subs_copy(n->name_off, sizeof n->name_off, t->players[slot].name);
    return 1;
}

// Swaps the player in place. The slot keeps its position, role and anchor but takes the bench
// player's identity, skills and a fresh state. The outgoing player's data goes into the
// bench_off_* arrays at the same bench index.
int zv_sim_substitute(zv_match* m, int side, int slot, int bench)
{
    if (!subs_allowed(m, side, slot, bench))
        return 0;
    zv_team* t = &m->teams[side];
    zv_match_player* p = &t->players[slot];
    const zv_player* b = &t->bench[bench];

    subs_copy(m->subst_banner_off, sizeof m->subst_banner_off, p->name);
    m->subst_banner_shirt_off = p->shirt;
    subs_copy(m->subst_banner_on, sizeof m->subst_banner_on, b->name);
    m->subst_banner_shirt_on = b->shirt;
    subs_copy(m->subst_banner_code, sizeof m->subst_banner_code, t->code);
    m->substitution_banner_timer = 3.5f;
    char text[40];
    // %.10s caps each name at 10 characters, so the text fits in 40 bytes.
    snprintf(text, sizeof text, "SUB %.10s>%.10s", b->name, p->name);
    zv_sim_log_event(m, side, 3, text);

    // What the career needs to know about the player who went off.
    float fit = p->condition * 100.0f;
    t->bench_off_club_slot[bench] = p->squad_slot;
    // Condition 0..1 becomes a 0..100 percentage byte. The clamp keeps the cast in range.
    t->bench_off_fitness[bench] = (uint8_t)(fit < 0.0f ? 0.0f : (fit > 100.0f ? 100.0f : fit));
    t->bench_off_yellows[bench] = p->yellow_cards;
    t->bench_off_red[bench] = p->red_kind;
    t->bench_off_injury_weeks[bench] = p->injury_weeks;

    p->shirt = b->shirt;
    p->skin_tone = b->skin_tone;
    p->hair_colour = b->hair_colour;
    p->squad_slot = t->bench_club_slot[bench];
    subs_copy(p->name, sizeof p->name, b->name);
    memcpy(p->skills, b->skills, sizeof p->skills);
    // A temperament outside 1..7 becomes 4.
    p->temperament = (b->temperament >= 1 && b->temperament <= 7) ? b->temperament : 4;
    // With carry_condition, fitness becomes condition, floored at 0.55 and capped at 1.0. Example:
    // fitness 70 gives 0.7, fitness 40 gives 0.55.
    if (m->carry_condition)
        p->condition = b->fitness > 55 ? (b->fitness >= 100 ? 1.0f : (float)b->fitness / 100.0f)
                                       : 0.55f;
    else
        p->condition = 1.0f;
    p->yellow_cards = p->red_kind = p->off_pitch = p->injured = p->injury_weeks = 0;
    p->goals_scored = p->assists = p->saves = p->tackles_won = 0;
    p->lunge_timer = p->knocked_timer = p->dive_timer = p->touch_cooldown = p->fall_timer = 0.0f;
    zv_sim_player_build(p);
    zv_player_settle(p);
    if (p->stride_factor < 0.5f)
        zv_sim_player_build(p);
    // run_type comes from a decision draw seeded by bench and slot, scaled down and truncated to a
    // byte.
    p->run_type = (uint8_t)((float)zv_sim_draw_decision((uint32_t)(31 * bench + 17 * slot)) *
                            0.01953125f);
    p->run_timer = 1.4f;
    p->space_timer = 0.0f;
    p->dribble_x = 0.0f;
    p->dribble_y = (float)t->direction;

    // A mismatched position changes the role only between 1 and 3, moving anchor_y to 0.72 or
    // 0.24. Other mismatches keep the slot's role, and slot 0 never changes.
    if (slot > 0 && b->position != 0 && b->position != p->role) {
        if (p->role == 1 && b->position == 3) {
            p->role = 3;
            p->anchor_y = 0.72f;
        } else if (p->role == 3 && b->position == 1) {
            p->role = 1;
            p->anchor_y = 0.24f;
        }
    }

    // A player whose x is outside the pitch is placed at his anchor spot. Here anchor_y is scaled
    // by 637, not 705.6 as in the stoppage walk.
    if (p->x < ZV_PITCH_LEFT || p->x > ZV_PITCH_RIGHT) {
        if (t->direction < 0) {
            p->x = 84.0f + 620.0f * p->anchor_x;
            p->y = 1072.0f - 637.0f * p->anchor_y;
        } else {
            p->x = 704.0f - 620.0f * p->anchor_x;
            p->y = 92.0f + 637.0f * p->anchor_y;
        }
    }
    // If this slot was the taker of the pending restart, the new player is put on the restart
    // spot.
    int at_restart = (m->state >= ZV_STATE_THROW_IN && m->state <= ZV_STATE_FREE_KICK) ||
                     m->state == ZV_STATE_OFFSIDE_FK;
    if (at_restart && m->restart_team == side && m->restart_taker == slot) {
        p->x = m->restart_x;
        p->y = m->restart_y;
    }

    t->bench_used[bench] = 1;
    t->subs_used++;
    // Any substitution for the side clears a forced-sub flag set for that side.
    if (m->forced_sub_team == side)
        m->forced_sub_team = -1;
    zv_sfx_play(4, 0.35f);
    return 1;
}

// Adds only a bench >= 0 check; zv_sim_substitute makes every other check itself.
int zv_sim_substitute_direct(zv_match* m, int side, int slot, int bench)
{
    if (!subs_valid(m, side, slot) || bench < 0)
        return 0;
    return zv_sim_substitute(m, side, slot, bench);
}

// In ZV_STATE_PLAY, an on-pitch player with injured below 2 is only queued for
// zv_sim_run_sub_plan. In any other state the substitution is made now and announced, and the
// match may pause in ZV_STATE_SUB_PAUSE.
int zv_sim_request_sub(zv_match* m, int side, int slot, int bench)
{
    if (!subs_valid(m, side, slot))
        return 0;
    zv_team* t = &m->teams[side];
    if (bench < 0 || bench >= t->bench_count || bench > 4)
        return 0;
    // Queued entries count against the limit, so made plus queued substitutions never exceed
    // ZV_MAX_SUBS.
    if (t->subs_used + t->sub_queue_count >= ZV_MAX_SUBS)
        return 0;
    if (t->bench_used[bench] || t->bench_status[bench] != 0 || subs_in_queue(t, slot, bench))
        return 0;
    const zv_match_player* p = &t->players[slot];
    if ((p->off_pitch && p->injured < 2) || p->red_kind)
        return 0;
    if (m->state == ZV_STATE_PLAY && !p->off_pitch && p->injured < 2) {
        // sub_queue_count is below ZV_MAX_SUBS here because of the check above, so this write
        // stays inside the queue.
        t->sub_queue[t->sub_queue_count][0] = (uint8_t)slot;
        t->sub_queue[t->sub_queue_count][1] = (uint8_t)bench;
        t->sub_queue_count++;
        return 2;
    }

    // If already paused, the notice is appended to the current list and the stored return state is
    // kept. Otherwise the list starts empty. On failure the notice is taken back and, outside a
    // pause, the old count and shown index are restored.
    int old_count = m->sub_notice_count, old_shown = m->sub_notice_shown;
    int ret = m->state;
    if (m->state == ZV_STATE_SUB_PAUSE) {
        ret = m->sub_return_state;
    } else {
        m->sub_notice_shown = 0;
        m->sub_notice_count = 0;
    }
    int noted = subs_add_notice(m, side, slot, bench);
    if (!zv_sim_substitute(m, side, slot, bench)) {
        if (noted)
            m->sub_notice_count--;
        if (m->state != ZV_STATE_SUB_PAUSE) {
            m->sub_notice_count = old_count;
            m->sub_notice_shown = old_shown;
        }
        return 0;
    }
    // No pause is entered when the return state is ZV_STATE_OVER or lies within
    // ZV_STATE_WHISTLE..ZV_STATE_CELEBRATION; the substitution stands regardless. Inside a pause,
    // ret is the stored state, so it is written back unchanged.
    if (ret != ZV_STATE_OVER && !(ret >= ZV_STATE_WHISTLE && ret <= ZV_STATE_CELEBRATION)) {
        m->sub_return_state = ret;
        m->state = ZV_STATE_SUB_PAUSE;
        m->sub_notice_timer = 2.4f;
    }
    return 1;
}

// Works through both queues in order and rechecks each entry, because earlier entries may have
// used the bench entry or the limit. Every queue is emptied whether or not its entries succeeded.
// The pause, returning to return_state, starts only if at least one substitution was made.
int zv_sim_run_sub_plan(zv_match* m, int return_state)
{
    if (!m)
        return 0;
    m->sub_notice_count = 0;
    m->sub_notice_shown = 0;
    int made = 0;
    for (int side = 0; side < 2; side++) {
        zv_team* t = &m->teams[side];
        int n = t->sub_queue_count < ZV_MAX_SUBS ? t->sub_queue_count : ZV_MAX_SUBS;
        for (int i = 0; i < n; i++) {
            int slot = t->sub_queue[i][0], bench = t->sub_queue[i][1];
            if (!subs_allowed(m, side, slot, bench))
                continue;
            int noted = subs_add_notice(m, side, slot, bench);
            if (zv_sim_substitute(m, side, slot, bench))
                made++;
            else if (noted)
                m->sub_notice_count--;
        }
        t->sub_queue_count = 0;
    }
    if (made > 0) {
        m->sub_return_state = return_state;
        m->state = ZV_STATE_SUB_PAUSE;
        m->sub_notice_shown = 0;
        m->sub_notice_timer = 2.4f;
        if (!m->referee_mode)
            zv_sfx_play(0, 0.45f);
        zv_sfx_play(4, 0.55f);
    }
    return made;
}

// Score = position fit + 2 x (sum of the first seven skills) + fitness / 2, with ties kept by the
// earlier index. For wanted_role 0, position 0 fits 80 and anything else -100. For other roles,
// position 0 fits -120, the same role 80 and any other 35. Example: same role, skills summing 350,
// fitness 90 give 80 + 700 + 45 = 825.
int zv_sim_pick_bench_sub(const zv_team* team, int wanted_role)
{
    if (!team)
        return -1;
    int best = -1, best_score = -999;
    int n = team->bench_count < ZV_BENCH_SIZE ? team->bench_count : ZV_BENCH_SIZE;
    for (int i = 0; i < n; i++) {
        if (team->bench_used[i] || team->bench_status[i] != 0)
            continue;
        int queued = 0;
        int q = team->sub_queue_count < ZV_MAX_SUBS ? team->sub_queue_count : ZV_MAX_SUBS;
        for (int k = 0; k < q; k++)
            if (team->sub_queue[k][1] == i)
                queued = 1;
        if (queued)
            continue;
        const zv_player* b = &team->bench[i];
        int fit;
        if (wanted_role == 0)
            fit = b->position == 0 ? 80 : -100;
        else
            fit = b->position == 0 ? -120 : (b->position == wanted_role ? 80 : 35);
        int sum = 0;
        for (int s = 0; s < 7; s++)
            sum += b->skills[s];
        int score = fit + 2 * sum + b->fitness / 2;
        if (score > best_score) {
            best_score = score;
            best = i;
        }
    }
    return best;
}

// Restores the state saved when the pause began and clears the notice list.
void zv_sim_end_sub_pause(zv_match* m)
{
    if (!m || m->state != ZV_STATE_SUB_PAUSE)
        return;
    m->state = m->sub_return_state;
    m->sub_notice_count = 0;
    m->sub_notice_shown = 0;
    m->sub_notice_timer = 0.0f;
}

// Drops only the queue. Substitutions already made and subs_used are kept.
void zv_sim_cancel_queued_subs(zv_match* m, int side)
{
    if (!m || side < 0 || side > 1)
        return;
    m->teams[side].sub_queue_count = 0;
}
