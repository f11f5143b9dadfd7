// coach.cpp -- computer coach: reviews the score, the clock and the run of play and
// changes mentality and, at most twice a match, the formation.
#include "game/sim/coach.h"

#include <cstdio>
#include <cstring>

#include "game/sim/match.h"
#include "game/sim/team_setup.h"
#include "game/world/world.h"

// Used when the score is level from 70 minutes. Tactic 0 with no extra man sent off becomes 4 if
// the rating edge is above 2 or in extra time, and otherwise 2. Tactic 2 becomes 3 in extra time
// with an edge above 1. Any other case keeps the current tactic.
static int coach_late_level(int cur, int r, int s, int extra_time)
{
    if (cur == 0 && s >= 0) {
        if (r > 2)
            return 4;
        return extra_time ? 4 : 2;
    }
    if (extra_time && r > 1 && cur == 2)
        return 3;
    return cur;
}

// Momentum below -0.32 switches to 1, or to 3 when rated more than 3 above the opponent. Momentum
// above 0.35 lifts tactic 2 to 4 when not rated lower.
static int coach_pressure(int cur, int r, float mom)
{
    if (mom < -0.32f && cur != 1)
        return r > 3 ? 3 : 1;
    if (mom > 0.35f && r >= 0 && cur == 2)
        return 4;
    return cur;
}

void zv_ai_coach_update(zv_match* m, int team, float dt)
{
    if (!m || team < 0 || team > 1)
        return;
    zv_team* t = &m->teams[team];
    const zv_team* o = &m->teams[team ^ 1];
    // Only sides with control 2 get a coach, except in referee mode, where both do.
    if (t->control != 2 && !m->referee_mode)
        return;
    t->coach_timer -= dt;
    if (t->coach_timer > 0.0f)
        return;

    // d is the goal lead, r the rating edge, and s is negative when this side has more players
    // sent off.
    int d = t->goals - o->goals;
    int r = (int)t->rating - (int)o->rating;
    int s = o->sent_off_count - t->sent_off_count;
    float mom = team == 0 ? m->momentum : -m->momentum;
    // The clock feeds an integer seed: keep it in a range the conversion can hold.
    float c = m->clock > 0.0f ? (m->clock < 100000.0f ? m->clock : 100000.0f) : 0.0f;

    // The seed mixes side, clock and club, so the review interval varies. A draw of 128 puts the
    // next review 11 + 128*5/256 = 13.5 s away.
    uint32_t seed = 131u * (uint32_t)team + (uint32_t)(int)(7.0f * c) + 17u * (uint32_t)t->club;
    t->coach_timer = 11.0f + (float)zv_sim_draw_decision(seed) * 5.0f / 256.0f;

    int cur = t->tactic;
    int nt = cur;
    // The first matching branch wins. At 1-0 up at minute 74 with r = 1, the 72-minute branch
    // gives tactic 0.
    if (s < 0 && d >= 0 && c >= 48.0f)
        nt = d == 0 ? 1 : 0;
    else if (c >= 72.0f && d == 1)
        nt = r > 2 ? 1 : 0;
    else if (c >= 66.0f && d >= 2)
        nt = 1;
    else if (c >= 58.0f && d == -1 && c < 75.0f)
        nt = 4;
    else if (c >= 58.0f && d < 0)
        nt = 3;
    else if (d == 0 && c >= 76.0f && r < -4)
        nt = 0;
    else if (d == 0 && c >= 70.0f)
        nt = coach_late_level(cur, r, s, m->period > 2);
    else if (d == 0 && c >= 32.0f)
        nt = coach_pressure(cur, r, mom);

    int f = t->formation;
    int nf = f;
    // formation_changes of 0 or 1 still allow a change, so at most two happen. The chance comes
    // from a second draw on seed + 41.
    if (t->formation_changes <= 1 && c >= 52.0f) {
        int rr = zv_sim_draw_decision(seed + 41u);
        if ((c >= 72.0f && d >= 1) || (s < 0 && d >= 0)) {
            if (f != 3 && rr <= 107)
                nf = 3;
        } else if (d < 0 && c >= 66.0f) {
            if (f != 4 && f != 1 && rr <= 112)
                nf = (d == -1 && c < 76.0f) ? 1 : 4;
        } else if (c >= 58.0f && c <= 78.0f && d == 0 && mom < -0.36f && f != 2 && rr <= 61) {
            nf = 2;
        }
    }

    // A formation change also applies the chosen tactic and rewrites the anchor and role of slots
    // 0..10. It gets a longer banner and a match event, while a tactic-only change gets neither
    // event nor formation update.
    if (nf != f) {
        t->formation = nf;
        for (int i = 0; i < 11; i++) {
            zv_match_player* p = &t->players[i];
            zv_formation_slot_pos((unsigned)nf, (unsigned)i, &p->anchor_x, &p->anchor_y);
            p->role = (uint8_t)zv_formation_slot_role((unsigned)nf, (unsigned)i);
        }
        t->tactic = nt;
        t->formation_changes++;
        t->coach_changes++;
        std::snprintf(m->coach_banner, sizeof m->coach_banner, "COACH %.3s: %s / %s", t->code,
                      zv_formation_name((unsigned)nf), zv_tactic_name(nt));
        m->coach_banner_timer = 3.2f;
        if (m->event_count >= 0 && m->event_count < ZV_MAX_EVENTS) {
            zv_event* e = &m->events[m->event_count++];
            std::memset(e, 0, sizeof *e);
            e->team = team;
            // The event minute is the clamped clock plus one, so 52.4 is logged as 53.
            e->minute = (int)c + 1;
            e->kind = 3;
            char text[64];
            std::snprintf(text, sizeof text, "TAC %s %s", zv_formation_name((unsigned)nf),
                          zv_tactic_code(nt));
            // The event line keeps at most 27 characters.
            size_t n = std::strlen(text);
            if (n > 27)
                n = 27;
            std::memcpy(e->text, text, n);
            e->text[n] = 0;
        }
    } else if (nt != cur) {
        t->tactic = nt;
        t->coach_changes++;
        std::snprintf(m->coach_banner, sizeof m->coach_banner, "COACH %.3s: %s", t->code,
                      zv_tactic_name(nt));
        m->coach_banner_timer = 2.6f;
    }
}
