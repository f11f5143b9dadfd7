// cards.cpp -- bookings and injuries: the player's record, the side's totals, the referee's card,
// the card and injury banners, the event log and the substitution a serious injury forces.
#include "game/sim/cards.h"

#include <cstdio>
#include <cstring>

#include "game/audio/sfx.h"
#include "game/sim/match.h"
#include "game/sim/subs.h"

// The event is written in place into the next slot of m->events; a count already at ZV_MAX_EVENTS,
// or negative, drops it without a word. The minute is the clock cut to a whole number plus one, so
// a clock of 12.4 is logged as minute 13.
void zv_sim_log_event(zv_match* m, int side, int kind, const char* text)
{
    if (m->event_count < 0 || m->event_count >= ZV_MAX_EVENTS)
        return;
    zv_event* e = &m->events[m->event_count++];
    // Zeroing the whole record first means any field not set below reads as zero rather than as
    // what an earlier event left there.
    memset(e, 0, sizeof *e);
    e->team = side;
    e->minute = (int)m->clock + 1;
    e->kind = (uint8_t)kind;
    snprintf(e->text, 28, "%.27s", text);
}

// The side's outfield player on the pitch nearest (x, y); slot 1 when none.
static int cards_nearest_outfield(const zv_team* t, float x, float y)
{
    // Slot 0 is never a candidate, because the loop starts at 1. Distances are compared squared,
    // and the strict < keeps the lower slot on a tie. The fallback slot 1 is returned even when
    // that player is off the pitch.
    int best = -1;
    float best_d = 0.0f;
    for (int i = 1; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        if (p->off_pitch)
            continue;
        float dx = p->x - x, dy = p->y - y;
        float d = dx * dx + dy * dy;
        if (best < 0 || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best >= 0 ? best : 1;
}

// A yellow (kind 1) stays up for 3.4 s and any other kind for 3.6 s. snprintf cuts the name and
// the code to the size of their banner fields.
static void cards_banner(zv_match* m, const zv_team* t, const zv_match_player* p, int kind)
{
    m->card_banner_kind = kind;
    m->card_banner_timer = kind == 1 ? 3.4f : 3.6f;
    m->card_banner_shirt = p->shirt;
    snprintf(m->card_banner_name, sizeof m->card_banner_name, "%s", p->name);
    snprintf(m->card_banner_code, sizeof m->card_banner_code, "%s", t->code);
}

// On bad arguments text is emptied and 0 is returned. A card outside 1..2, or a player already
// off, only fills text with a "FOUL BY" line and returns 0. A first yellow books the player and
// returns 1. A second yellow and a straight red both reach the sending-off code below and return
// 2.
int zv_sim_book_player(zv_match* m, int side, int slot, int card, float x, float y, char* text)
{
    char line[48];
    line[0] = 0;
    if (!m || side < 0 || side > 1 || slot < 0 || slot >= ZV_TEAM_PLAYERS) {
        if (text)
            text[0] = 0;
        return 0;
    }
    zv_team* t = &m->teams[side];
    zv_match_player* p = &t->players[slot];
    // Only a player still on the pitch can be shown a card, and only a real card.
    if (card < 1 || card > 2 || p->off_pitch) {
        snprintf(line, sizeof line, "FOUL BY %s", p->name);
        if (text)
            memcpy(text, line, sizeof line);
        return 0;
    }
    int red_kind = 2;
    // The count stops at 255, so repeated bookings can never wrap it.
    if (card == 1) {
        if (p->yellow_cards < 255)
            p->yellow_cards++;
        // Only the first yellow adds to the side's t->yellows and raises the yellow banner. A
        // second one falls through as a red, with red_kind 1 marking two yellows, while a straight
        // red keeps red_kind 2.
        if (p->yellow_cards == 1) {
            t->yellows++;
            m->ref_card = 1;
            m->ref_card_timer = 3.0f;
            cards_banner(m, t, p, 1);
            snprintf(line, sizeof line, "YELLOW CARD: %s", p->name);
            if (text)
                memcpy(text, line, sizeof line);
            return 1;
        }
        red_kind = 1;
    }
    // A dismissal takes the player off, adds to the side's count, holds the referee's red up for
    // 3.2 s and logs a kind-1 event with the name cut to 16 characters.
    p->off_pitch = 1;
    p->red_kind = (uint8_t)red_kind;
    t->sent_off_count++;
    m->ref_card = 2;
    m->ref_card_timer = 3.2f;
    cards_banner(m, t, p, 2);
    char ev[40];
    snprintf(ev, sizeof ev, "RED %.16s", p->name);
    zv_sim_log_event(m, side, 1, ev);
    // If the dismissed man was the side's active player, control passes to the outfield player
    // nearest the spot (x, y) of the offence.
    if (t->active_slot == slot)
        t->active_slot = cards_nearest_outfield(t, x, y);
    snprintf(line, sizeof line, "RED CARD! %s SENT OFF", p->name);
    if (text)
        memcpy(text, line, sizeof line);
    return 2;
}

void zv_sim_injure_player(zv_match* m, int side, int slot, int heavy)
{
    // The goalkeeper (slot 0) is never injured here, and a player already off the pitch or already
    // seriously injured (2) is left alone.
    if (!m || side < 0 || side > 1 || slot < 1 || slot >= ZV_TEAM_PLAYERS)
        return;
    zv_team* t = &m->teams[side];
    zv_match_player* p = &t->players[slot];
    if (p->off_pitch || p->injured >= 2)
        return;

    int minute = m->clock > 0.0f ? (int)m->clock : 0;
    // The seed mixes side, slot and whole minute, so the same player hurt twice in one minute gets
    // the same draw.
    int r = zv_sim_draw_decision((uint32_t)(67 * side + 29 * slot + 11 * minute));
    int serious;
    // A heavy challenge is serious when r <= 107. Otherwise a player already carrying a knock
    // (injured 1) is serious when r <= 140, and a fit one only when r <= 61. So r = 100 is serious
    // for a heavy hit, or for a player with a knock, but not for a fit player in a light one.
    if (heavy && r <= 107)
        serious = 1;
    else if (p->injured == 1)
        serious = r <= 140;
    else
        serious = r <= 61;
    if (serious) {
        p->injured = 2;
        // The week counts are drawn from the slot alone. For a draw byte of 0..255, a serious
        // injury gives 3 + (draw >> 6) = 3..6 weeks and a minor one gives 1 + (draw >> 7) = 1..2.
        p->injury_weeks = (uint8_t)(3 + (zv_sim_draw_decision((uint32_t)(43 * slot + 7)) >> 6));
    } else {
        p->injured = 1;
        p->injury_weeks = (uint8_t)(1 + (zv_sim_draw_decision((uint32_t)(19 * slot + 3)) >> 7));
    }

    snprintf(m->injury_banner_name, sizeof m->injury_banner_name, "%s", p->name);
    snprintf(m->injury_banner_code, sizeof m->injury_banner_code, "%s", t->code);
    m->injury_banner_shirt = p->shirt;
    m->injury_banner_serious = serious;
    m->injury_banner_timer = 3.6f;
    char ev[40];
    snprintf(ev, sizeof ev, "INJ %.12s (%dW)", p->name, (int)p->injury_weeks);
    zv_sim_log_event(m, side, 2, ev);
    zv_sfx_play(5, 0.72f);
    if (!serious)
        return;

    // A replacement is only sought while the side has substitutions left, and it must suit the
    // injured player's role.
    int bench = t->subs_used < ZV_MAX_SUBS ? zv_sim_pick_bench_sub(t, p->role) : -1;
    if (bench >= 0) {
        // Outside referee mode, a side whose control is 0 or 1 is flagged through forced_sub_team
        // and makes the change itself. For any other side the change is requested at once, and the
        // function stops here only if that request succeeds.
        if (!m->referee_mode && (t->control == 0 || t->control == 1)) {
            m->forced_sub_team = side;
            p->knocked_timer = 1.2f;   // he stays down while the coach picks his replacement
            return;
        }
        if (zv_sim_request_sub(m, side, slot, bench))
            return;
    }
    // No replacement could be made: he walks off and the side plays a man short.
    p->off_pitch = 1;
    // He is parked at x 44 on the halfway line. If he was the active player, control passes to the
    // outfield player nearest the ball.
    p->x = 44.0f;
    p->y = ZV_HALFWAY_Y;
    if (t->active_slot == slot)
        t->active_slot = cards_nearest_outfield(t, m->ball_x, m->ball_y);
}
