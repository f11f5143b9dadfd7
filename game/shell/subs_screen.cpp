// subs_screen.cpp -- the substitutions screen: the two-column pick, the quota and sent-off
// refusals, immediate or queued substitutions through the simulation, and its drawing.
#include "game/shell/subs_screen.h"

#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/present/toolkit.h"
#include "game/shell/gamepad.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "game/sim/subs.h"
#include "game/sim/team_setup.h"
#include "game/world/world.h"

// The one screen state, handed out by zv_subs_get. It lasts between openings, and
// zv_open_subs_screen rewrites it.
static zv_subs_state subs_state;

static const int SCAN_TAB = 0x0F, SCAN_C = 0x2E;

zv_subs_state* zv_subs_get() { return &subs_state; }

static void set_status(const char* text)
{
    // A null text clears the status, so the draw shows the step's instruction instead; snprintf
    // cuts anything past the 55 characters the buffer holds.
    snprintf(subs_state.status, sizeof subs_state.status, "%s", text ? text : "");
}

void zv_open_subs_screen(int side, int player, const char* message)
{
    zv_shell* s = zv_shell_get();
    // Both flags are set, so the match stays paused under the screen until a confirmed
    // substitution, or the match screen's own keys, clear them.
    s->sub_open = 1;
    s->paused = 1;
    subs_state.side = side == 1 ? 1 : 0;
    // Any side but 1 is taken as home. A negative player opens the pitch step with the cursor on
    // 1. Any other player opens the bench step, with the cursor on him for 0..10 and on 1
    // otherwise.
    subs_state.pitch_cursor = player >= 0 && player <= 10 ? player : 1;
    subs_state.bench_cursor = 0;
    subs_state.step = player >= 0 ? 1 : 0;
    set_status(message);
    zv_sfx_tick();
}

void zv_subs_screen_input()
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    zv_subs_state* st = &subs_state;
    zv_team* team = &m->teams[st->side];
    // C works in either step and drops every pair queued for this side.
    if (kbd_key_pressed(SCAN_C)) {
        zv_sim_cancel_queued_subs(m, st->side);
        set_status("ALL QUEUED SUBSTITUTIONS CANCELLED!");
        zv_sfx_tick();
    }
    // TAB changes column without the quota and red-card checks that the pitch confirm makes;
    // zv_sim_request_sub still decides what happens.
    if (kbd_key_pressed(SCAN_TAB)) {
        st->step = 1 - st->step;
        set_status("");
        zv_sfx_tick();
    }
    if (st->step == 1) {
        // With a bench count of zero or less, the cursor still ranges over five rows.
        int n = team->bench_count > 0 ? team->bench_count : 5;
        if (zv_input_rows(&st->bench_cursor, n))
            set_status("");
        if (zv_input_confirm()) {
            // The result picks the branch: 1 means substituted now, 2 means queued for the next
            // out-of-play, and any other value is a refusal.
            int r = zv_sim_request_sub(m, st->side, st->pitch_cursor, st->bench_cursor);
            if (r == 1) {
                st->step = 0;
                snprintf(st->status, sizeof st->status, "SUBSTITUTION CONFIRMED! (%d/%d)",
                         team->subs_used, ZV_MAX_SUBS);
                // The screen closes and play resumes only when no forced substitution is pending
                // (forced_sub_team < 0). Otherwise it stays open on the pitch step and shows the
                // confirmation.
                if (m->forced_sub_team < 0) {
                    s->sub_open = 0;
                    s->paused = 0;
                }
            } else if (r == 2) {
                st->step = 0;
                set_status("QUEUED FOR NEXT OUT-OF-PLAY! (ESC:PLAY)");
                zv_sfx_tick();
            } else {
                set_status("SUB UNAVAILABLE (USED/QUEUED/INJ/BAN)!");
            }
        }
        // While the bench step is active, the pitch column's keys are not read this frame.
        return;
    }
    if (zv_input_rows(&st->pitch_cursor, 11))
        set_status("");
    if (zv_input_confirm()) {
        // A cursor outside 0..10 is read as slot 1, the same fallback the open uses.
        int cursor = st->pitch_cursor >= 0 && st->pitch_cursor <= 10 ? st->pitch_cursor : 1;
        const zv_match_player* p = &team->players[cursor];
        // Used plus queued above 4 refuses a new pick. For example, 3 used and 2 queued make 5, so
        // no pair can be started.
        if (team->subs_used + team->sub_queue_count > 4) {
            snprintf(st->status, sizeof st->status, "ALL %d SUBSTITUTIONS USED/QUEUED!",
                     ZV_MAX_SUBS);
        } else if (p->off_pitch && p->injured <= 1) {
            set_status("FIFA LAW: CANNOT SUB OFF A RED-CARDED PLAYER!");
        } else {
            st->step = 1;
            set_status("");
            zv_sfx_tick();
        }
    }
}

// Queue entries are pairs: [0] is the pitch slot going off and [1] is the bench index coming on.
// The scan stops at the lower of the count and ZV_MAX_SUBS.
static int queued_off(const zv_team* t, int slot)
{
    for (int q = 0; q < t->sub_queue_count && q < ZV_MAX_SUBS; q++)
        if (t->sub_queue[q][0] == slot)
            return 1;
    return 0;
}

static int queued_on(const zv_team* t, int bench)
{
    for (int q = 0; q < t->sub_queue_count && q < ZV_MAX_SUBS; q++)
        if (t->sub_queue[q][1] == bench)
            return 1;
    return 0;
}

void zv_ui_draw_subs(uint8_t* buffer, const zv_match* m, int side, int step, int pitch_cursor,
                     int bench_cursor, const char* status)
{
    if (!buffer || !m || side < 0 || side > 1)
        return;
    const zv_team* t = &m->teams[side];
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    // With pairs queued, the header shows used plus queued, such as "(2+1Q/…)". It also trims the
    // name to 8 characters and drops the tactic name.
    if (t->sub_queue_count > 0)
        snprintf(text, sizeof text, "SUBS %.8s (%d+%dQ/%d) %s", t->name, t->subs_used,
                 t->sub_queue_count, ZV_MAX_SUBS, zv_formation_name((unsigned)t->formation));
    else
        snprintf(text, sizeof text, "SUBS %.9s (%d/%d) %s %s", t->name, t->subs_used,
                 ZV_MAX_SUBS, zv_formation_name((unsigned)t->formation),
                 zv_tactic_name(t->tactic));
    gfx_text5(buffer, 6, 6, text, 121);

    zv_ui_panel(buffer, 4, 22, 174, 190, step == 0 ? 121 : 88, 71);
    gfx_text5(buffer, 8, 26, "ON PITCH XI      STAM ST", 88);
    for (int i = 0; i < ZV_TEAM_PLAYERS; i++) {
        const zv_match_player* p = &t->players[i];
        int y = 37 + 13 * i;
        int under = i == pitch_cursor;
        if (under)
            gfx_fill_rect(buffer, 6, y - 1, 172, y + 9, step == 0 ? 81 : 134);
        snprintf(text, sizeof text, "%2d %s %-8.8s", p->shirt, zv_position_code(p->role), p->name);
        // Colour precedence: the cursor row first, then any off-pitch player, then an injured one
        // still on the pitch, else the plain colour.
        int colour = under ? 121 : p->off_pitch ? 143 : p->injured ? 148 : 255;
        gfx_text5(buffer, 8, y, text, colour);
        gfx_fill_rect(buffer, 114, y + 1, 142, y + 6, 0);
        if (!p->off_pitch) {
            // Condition is scaled to a 28-pixel bar and clamped there. A condition of 0.5 gives 14
            // pixels in the middle band, since only values above 0.55 take the top band and only
            // values above 0.28 escape the lowest.
            int len = (int)(p->condition * 28.0f);
            if (len > 28)
                len = 28;
            if (len > 0)
                gfx_fill_rect(buffer, 114, y + 1, 114 + len, y + 6,
                              p->condition > 0.55f ? 50 : p->condition > 0.28f ? 121 : 143);
        }
        // A queued-off tag outranks every card or injury tag.
        if (queued_off(t, i))
            gfx_text5(buffer, 146, y, "QUE", 88);
        else if (p->off_pitch && p->injured < 2)
            gfx_text5(buffer, 146, y, "RED", 143);
        else if (p->off_pitch)
            gfx_text5(buffer, 146, y, "INJ", 148);
        else if (p->injured)
            gfx_text5(buffer, 146, y, "KNK", 148);
        else if (p->yellow_cards)
            gfx_text5(buffer, 146, y, "Y", 121);
    }

    zv_ui_panel(buffer, 178, 22, 316, 190, step == 1 ? 121 : 50, 71);
    gfx_text5(buffer, 182, 26, "MATCH BENCH (5 SUBS)", 50);
    // Rows are capped at ZV_BENCH_SIZE whatever bench_count holds. Each row takes 24 pixels: the
    // name line sits 10 above y and the figures line sits at y.
    int bench = t->bench_count < ZV_BENCH_SIZE ? t->bench_count : ZV_BENCH_SIZE;
    for (int j = 0; j < bench; j++) {
        const zv_player* b = &t->bench[j];
        int y = 49 + 24 * j;
        int under = j == bench_cursor;
        int queued = queued_on(t, j);
        int used = t->bench_used[j];
        int status_byte = t->bench_status[j];
        if (under)
            gfx_fill_rect(buffer, 180, y - 12, 314, y + 9, step == 1 ? 81 : 71);
        snprintf(text, sizeof text, "%2d %s %-9.9s", b->shirt, zv_position_code(b->position),
                 b->name);
        gfx_text5(buffer, 182, y - 10, text,
                  under ? 121 : (used || queued || status_byte) ? 240 : 255);
        // A status byte of 2 reads as a ban and any other non-zero value as an injury; queued and
        // used come before both.
        const char* marker = queued ? "QUE" : used ? "USED" : status_byte == 2 ? "BAN!"
                             : status_byte ? "INJ!" : "FIT";
        snprintf(text, sizeof text, "F:%2d%% SP:%d SH:%d %s", b->fitness, b->skills[5],
                 b->skills[1], marker);
        gfx_text5(buffer, 182, y, text,
                  queued ? 88 : status_byte ? 143 : used ? 240 : 125);
    }
    // The detail box is drawn only while the cursor is on a listed bench row.
    if (bench_cursor >= 0 && bench_cursor < bench) {
        const zv_player* b = &t->bench[bench_cursor];
        gfx_fill_rect(buffer, 180, 163, 314, 188, 0);
        snprintf(text, sizeof text, "%.12s (%dYO)", b->name, b->age);
        gfx_text5(buffer, 183, 167, text, 121);
        snprintf(text, sizeof text, "PA%d SH%d TK%d SP%d FI%d", b->skills[0], b->skills[1],
                 b->skills[3], b->skills[5], b->skills[6]);
        gfx_text5(buffer, 183, 178, text, 125);
    }

    zv_ui_panel_dark(buffer, 4, 193, 316, 214, 117, 233);
    if (status && status[0])
        gfx_text5(buffer, 10, 200, status, 148);
    else if (step == 1)
        gfx_text5(buffer, 10, 200, "STEP 2: PICK BENCH SUB TO BRING ON!", 50);
    else
        gfx_text5(buffer, 10, 200, "STEP 1: PICK ON-PITCH PLAYER (QUEUES FOR OUT)", 125);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "UP/DN:SELECT  FIRE:QUEUE SUB  C:CLEAR Q", 247);
    gfx_text5(buffer, 6, 231, "TAB:COL  F1:TAC  F4:MENT  ESC:RESUME PLAY", 121);
}
