// market_screens.cpp -- the transfer market (the career's transfer list filtered by role, a
// player bought into a chosen squad slot with a skill comparison) and the job offers of other
// clubs.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/career.h"
#include "game/career/matchday.h"
#include "game/career/market.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

// Keys read through kbd_key_pressed, numbered as PC set-1 scan codes.
enum { MKT_ESC = 0x01, MKT_TAB = 0x0F, MKT_F = 0x21 };

// Filter f above 0 keeps players whose position is f - 1, so "DEF" (2) keeps position 1.
static const char* const market_filters[5] = {"ALL", "GK", "DEF", "MID", "FWD"};

// Writes the indices of matching market entries into out and returns how many were written.
// market_count is clamped to 0..24 first, so out never takes more than 24 indices. With an empty
// market or no match, it returns 0 and out is left untouched.
int zv_market_filtered(const zv_career* career, int filter, int32_t out[24])
{
    int count = career->market_count < 0 ? 0 : career->market_count > 24 ? 24
                                                                          : career->market_count;
    int n = 0;
    for (int j = 0; j < count; j++)
        if (filter == 0 || career->market[j].player.position == filter - 1)
            out[n++] = j;
    return n;
}

void zv_market_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_career* c = zv_shell_career();
    int32_t list[24];
    int n = zv_market_filtered(c, u->role_filter, list);
    // The cursor is pulled back into the list, since the list can shrink; with an empty list it
    // stays at 0.
    if (n > 0 && u->market_cursor >= n)
        u->market_cursor = n - 1;
    if (u->market_cursor < 0)
        u->market_cursor = 0;
    if (kbd_key_pressed(MKT_F) || kbd_key_pressed(MKT_TAB)) {
        u->role_filter = (u->role_filter + 1) % 5;
        u->market_cursor = 0;
        zv_sfx_tick();
    }
    if (n > 0)
        zv_input_rows_one(&u->market_cursor, n);
    // The target slot cycles over the 20 squad slots 0..19.
    zv_input_columns_one(&u->market_slot, 20);
    if (n > 0 && zv_input_confirm()) {
        // Indices into the filtered list are mapped through list[] to the real market entry; the
        // sound plays only when zv_market_sign reports a signing.
        int pos = u->market_cursor < n ? u->market_cursor : n - 1;
        if (zv_market_sign(c, zv_shell_world(), list[pos], u->market_slot))
            zv_sfx_play(ZV_SFX_CHEER, 0.45f);
    }
    if (kbd_key_pressed(MKT_ESC))
        zv_shell_get()->screen = ZV_SCR_CAREER_HUB;
}

void zv_job_offers_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_shell* s = zv_shell_get();
    zv_career* c = zv_shell_career();
    // Offers are clamped to the 8 that the screen lists.
    int count = c->offer_count < 0 ? 0 : c->offer_count > 8 ? 8 : c->offer_count;
    if (count > 0) {
        if (zv_input_up()) {
            // Wraps around the list; the extra "+ count) % count" keeps the result non-negative.
            // For example, with 3 offers, up from 0 gives (0 + 2) % 3 = 2.
            u->job_cursor = ((u->job_cursor + count - 1) % count + count) % count;
            zv_sfx_tick();
        } else if (zv_input_down()) {
            u->job_cursor = ((u->job_cursor + 1) % count + count) % count;
            zv_sfx_tick();
        }
        // A successful acceptance resets every career screen's cursors, because they pointed into
        // the old club, and returns at once so that ESC is not read in the same frame.
        if (zv_input_confirm() && zv_career_accept_job(c, zv_shell_world(), u->job_cursor)) {
            zv_career_screens_reset();
            zv_sfx_play(ZV_SFX_WHISTLE, 0.65f);
            s->screen = ZV_SCR_CAREER_HUB;
            return;
        }
    }
    if (kbd_key_pressed(MKT_ESC))
        s->screen = ZV_SCR_CAREER_HUB;
}

void zv_ui_draw_market(uint8_t* buffer, const zv_world* world, const zv_career* career,
                       int cursor, int slot, int filter)
{
    if (!buffer || !career)
        return;
    const zv_career* c = career;
    char text[96];
    int32_t list[24];
    // The filter and cursor are clamped here as well as in input, so the screen can be drawn with
    // any values passed in.
    if (filter < 0 || filter > 4)
        filter = 0;
    int n = zv_market_filtered(c, filter, list);
    if (n > 0 && cursor >= n)
        cursor = n - 1;
    if (cursor < 0)
        cursor = 0;
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    snprintf(text, sizeof text, "MARKET [F:%s] (%d)  $%dK", market_filters[filter], n, c->budget);
    gfx_text5(buffer, 8, 6, text, 121);
    gfx_panel(buffer, 4, 22, 316, 174, 227, 50, 71);
    gfx_text5(buffer, 8, 28, "RL NAME         CLB AG PA SH SP FI   FEE", 88);
    if (n == 0)
        gfx_text5(buffer, 56, 94, "NO PLAYERS MATCH ROLE FILTER (PRESS F)", 247);
    // A window of 11 rows scrolls so that, past row 8, the cursor stays on the ninth visible row;
    // for example, cursor 12 shows entries 4..14, with the cursor at k = 8.
    int first = cursor < 8 ? 0 : cursor - 8;
    for (int k = 0; k < 11 && first + k < n; k++) {
        const zv_transfer_entry* e = &c->market[list[first + k]];
        const zv_player* p = &e->player;
        int y = 39 + 12 * k;
        int on_cursor = first + k == cursor;
        if (on_cursor)
            gfx_fill_rect(buffer, 8, y - 2, 312, y + 8, 81);
        // The colour is chosen by priority: sold first, then more than the budget, then the cursor
        // row.
        int colour = e->sold ? 240 : e->price > c->budget ? 143 : on_cursor ? 121 : 255;
        const zv_club* seller = zv_world_club(world, e->club);
        snprintf(text, sizeof text, "%s %-12.12s %3s %2d %d  %d  %d  %d",
                 zv_position_code(p->position), p->name, seller ? seller->abbr : "---", p->age,
                 p->skills[0], p->skills[1], p->skills[5], p->skills[6]);
        gfx_text5(buffer, 8, y, text, colour);
        if (e->sold) {
            gfx_text5(buffer, 256, y, "SOLD", 240);
        } else {
            snprintf(text, sizeof text, "$%dK", e->price);
            gfx_text5(buffer, 254, y, text, colour);
        }
    }
    gfx_panel(buffer, 4, 178, 316, 214, 0, 117, 233);
    const zv_club* own = zv_world_club(world, c->club);
    // Squad slot 0..10 is the eleven, 11..15 the bench and 16..19 the reserves; the replaced
    // player's skill sum is shown next to the target's.
    if (own && slot >= 0 && slot <= 19) {
        const zv_player* r = &own->players[slot];
        int replaced = zv_player_skill_sum(r);
        snprintf(text, sizeof text, "REPLACE(L/R): #%d %s %.10s (%s SK:%d)", slot + 1,
                 zv_position_code(r->position), r->name,
                 slot <= 10 ? "XI" : slot <= 15 ? "BN" : "RES", replaced);
        gfx_text5(buffer, 10, 184, text, 125);
        if (n > 0) {
            const zv_player* p = &c->market[list[cursor]].player;
            int sk = zv_player_skill_sum(p);
            // The difference is green when the target is stronger, a warning colour when weaker,
            // and neutral when equal.
            int diff = sk - replaced;
            const char* age = p->age <= 21 ? "YOUNG" : zv_player_is_veteran(p) ? "VET" : "PRIME";
            snprintf(text, sizeof text, "TARGET SK:%d (%+d) | HD%d TK%d CT%d | %s", sk, diff,
                     p->skills[2], p->skills[3], p->skills[4], age);
            gfx_text5(buffer, 10, 197, text, diff > 0 ? 50 : diff < 0 ? 148 : 121);
        }
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "UP/DN:PLAYER  L/R:SLOT(1-20)  F/TAB:ROLE", 247);
    gfx_text5(buffer, 6, 231, "FIRE/ENTER:SIGN PLAYER     ESC:CAREER HUB", 121);
}

void zv_ui_draw_job_offers(uint8_t* buffer, const zv_world* world, const zv_career* career,
                           int cursor)
{
    if (!buffer || !career)
        return;
    const zv_career* c = career;
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    snprintf(text, sizeof text, "JOB OFFERS (%s REP:%d)", zv_career_manager_title(c->reputation),
             c->reputation);
    gfx_text5(buffer, 8, 6, text, 121);
    gfx_panel(buffer, 6, 24, 314, 212, 227, 117, 88);
    gfx_text5(buffer, 10, 31, "REG CLUB            LEAGUE       OVR BUDGET", 88);
    int count = c->offer_count < 0 ? 0 : c->offer_count > 8 ? 8 : c->offer_count;
    // Row i sits at y 46 + 19*i; its highlight bar is drawn first, behind the text.
    for (int i = 0; i < count; i++) {
        const zv_job_offer* o = &c->offers[i];
        const zv_club* club = zv_world_club(world, o->club);
        const zv_league* league = zv_world_league(world, o->league);
        const zv_confed* confed = zv_world_confed(world, o->confed);
        int colour = 255;
        if (i == cursor) {
            gfx_fill_rect(buffer, 10, 43 + 19 * i, 310, 57 + 19 * i, 81);
            colour = 121;
        }
        snprintf(text, sizeof text, "%-3.3s %-15.15s %-11.11s %2d $%dK",
                 confed ? confed->abbr : "---", club ? club->name : "---",
                 league ? league->name : "---", o->rating, o->wealth);
        gfx_text5(buffer, 10, 46 + 19 * i, text, colour);
    }
    if (count == 0)
        gfx_text5(buffer, 46, 106, "PROVE YOURSELF - WIN TO EARN OFFERS!", 247);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 226, "UP/DN:SELECT  FIRE:ACCEPT JOB  ESC:BACK", 121);
}
