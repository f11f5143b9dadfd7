// table_squad.cpp -- the league table with its promotion and relegation zones, and the squad
// office: slots swapped, the eleven refitted, formation changed, players sold; its second pane
// is the youth academy, where prospects are scouted and promoted.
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

// Scan codes for the keys these screens read directly; arrows and confirm go through the gamepad
// helpers.
enum { TS_ESC = 0x01, TS_TAB = 0x0F, TS_Y = 0x15, TS_W = 0x11, TS_A = 0x1E, TS_S = 0x1F,
       TS_F = 0x21, TS_H = 0x23, TS_X = 0x2D };

void zv_league_table_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_shell* s = zv_shell_get();
    const zv_career* c = zv_shell_career();
    // The table shows 14 rows at a time, and rows is held at 14 or more. A 20-club table allows
    // scroll 0..6, while 14 clubs or fewer leave no room to scroll.
    int rows = c->table_size > 14 ? c->table_size : 14;
    // W opens the atlas on the career's confederation and league, with this screen as the way
    // back, and skips the frame's other keys.
    if (kbd_key_pressed(TS_W)) {
        zv_open_atlas(ZV_SCR_LEAGUE_TABLE, c->confed, c->league);
        return;
    }
    if (zv_input_up() && u->table_scroll > 0) {
        u->table_scroll--;
        zv_sfx_tick();
    } else if (zv_input_down() && u->table_scroll < rows - 14) {
        u->table_scroll++;
        zv_sfx_tick();
    }
    // H is checked after scrolling, so a scroll and the move to the records can both happen in one
    // frame.
    if (kbd_key_pressed(TS_H)) {
        zv_open_records(ZV_SCR_MGR_RECORDS, ZV_SCR_LEAGUE_TABLE);
        return;
    }
    if (kbd_key_pressed(TS_ESC) || zv_input_confirm())
        s->screen = ZV_SCR_CAREER_HUB;
}

static void squad_pane_input(zv_career_ui* u, zv_career* c, zv_world* w)
{
    zv_shell* s = zv_shell_get();
    if (zv_input_rows_one(&u->squad_cursor, 20))
        u->sell_armed = 0;
    if (zv_input_right()) {
        // Right jumps to the first slot of the next group and wraps: XI to 11, bench to 16,
        // reserves to 0. Left goes the other way: XI to 16, bench to 0, reserves to 11.
        u->squad_cursor = u->squad_cursor < 11 ? 11 : u->squad_cursor < 16 ? 16 : 0;
        u->sell_armed = 0;
        zv_sfx_tick();
    } else if (zv_input_left()) {
        u->squad_cursor = u->squad_cursor < 11 ? 16 : u->squad_cursor < 16 ? 0 : 11;
        u->sell_armed = 0;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(TS_F)) {
        // The formation cycles through five values and wraps from 4 to 0.
        c->formation = (c->formation + 1) % 5;
        u->sell_armed = 0;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(TS_A)) {
        // The refit may move players between slots, so any pending swap source is dropped.
        zv_squad_auto_rotate(c, w);
        u->swap_source = -1;
        u->sell_armed = 0;
        zv_sfx_tick();
    }
    // Selling takes two presses of X: the first arms and shows the fee prompt, the second sells
    // the cursor's slot. A cursor move, group jump, formation change, refit or confirm in between
    // disarms it.
    if (kbd_key_pressed(TS_X)) {
        if (!u->sell_armed) {
            u->sell_armed = 1;
            u->swap_source = -1;
            zv_sfx_tick();
        } else {
            zv_market_sell(c, w, u->squad_cursor);
            u->sell_armed = 0;
            u->swap_source = -1;
            zv_sfx_play(ZV_SFX_KICK, 0.45f);
        }
    }
    // Confirm works in two presses: the first marks the source slot and the second swaps it with
    // the cursor's slot. Picking the same slot twice passes equal slots to the swap.
    if (zv_input_confirm()) {
        u->sell_armed = 0;
        if (u->swap_source < 0) {
            u->swap_source = u->squad_cursor;
        } else {
            zv_squad_swap_slots(c, w, u->swap_source, u->squad_cursor);
            u->swap_source = -1;
        }
        zv_sfx_tick();
    }
    // ESC backs out one level per press: first an armed sale, then a pending swap, and it leaves
    // for the hub only when neither is set.
    if (kbd_key_pressed(TS_ESC)) {
        if (u->sell_armed) {
            u->sell_armed = 0;
            zv_sfx_tick();
        } else if (u->swap_source >= 0) {
            u->swap_source = -1;
            zv_sfx_tick();
        } else {
            s->screen = ZV_SCR_CAREER_HUB;
        }
    }
}

static void academy_pane_input(zv_career_ui* u, zv_career* c, zv_world* w)
{
    // With no prospects, the cursor still has a range of one row.
    int n = c->prospect_count > 0 ? c->prospect_count : 1;
    zv_input_rows_one(&u->prospect_cursor, n);
    // Left and right choose which of the 20 squad slots the promoted prospect replaces.
    zv_input_columns_one(&u->academy_slot, 20);
    if (kbd_key_pressed(TS_S)) {
        // A successful scout puts the cursor back on the first prospect.
        if (zv_youth_scout(c, w, 1)) {
            u->prospect_cursor = 0;
            zv_sfx_play(ZV_SFX_WHISTLE, 0.45f);
        } else {
            zv_sfx_tick();
        }
    }
    if (zv_input_confirm()) {
        // The prospect under the cursor goes into the chosen slot; the call's result only picks
        // the sound.
        if (zv_academy_promote(c, w, u->prospect_cursor, u->academy_slot))
            zv_sfx_play(ZV_SFX_CHEER, 0.45f);
        else
            zv_sfx_tick();
    }
    if (kbd_key_pressed(TS_ESC))
        zv_shell_get()->screen = ZV_SCR_CAREER_HUB;
}

void zv_squad_input()
{
    zv_career_ui* u = zv_career_ui_get();
    // TAB or Y switches pane and clears the swap and sale states so neither carries over. The
    // frame's other keys are skipped.
    if (kbd_key_pressed(TS_TAB) || kbd_key_pressed(TS_Y)) {
        u->academy_pane = !u->academy_pane;
        u->swap_source = -1;
        u->sell_armed = 0;
        zv_sfx_tick();
        return;
    }
    if (u->academy_pane)
        academy_pane_input(u, zv_shell_career(), zv_shell_world());
    else
        squad_pane_input(u, zv_shell_career(), zv_shell_world());
}

void zv_ui_draw_league_table(uint8_t* buffer, const zv_world* world, const zv_career* career,
                             int scroll)
{
    if (!buffer || !career)
        return;
    const zv_career* c = career;
    char text[96];
    const zv_league* league = zv_world_league(world, c->league);
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    snprintf(text, sizeof text, "T%d %.16s RD %d/%d", league ? league->tier : 1,
             league ? league->name : "---", c->rounds_played, c->rounds_total);
    gfx_text8(buffer, 8, 6, text, 121);
    gfx_panel(buffer, 6, 24, 314, 214, 227, 88, 71);
    gfx_text5(buffer, 12, 30, "#  CLUB              P  W  D  L  GD PTS", 88);
    gfx_line(buffer, 10, 38, 310, 38, 240);
    // The row count is clamped to 0..32, so a bad table_size draws nothing or at most 32 rows.
    int size = c->table_size < 0 ? 0 : c->table_size > 32 ? 32 : c->table_size;
    // These are the numbers of promotion and relegation places for this league; a count of zero or
    // less draws no zone.
    int up = zv_league_exchange_places(world, c->league, 1);
    int down = zv_league_exchange_places(world, c->league, 0);
    for (int k = 0; k < 14; k++) {
        int i = scroll + k;
        if (i < 0 || i >= size)
            break;
        const zv_league_row* r = &c->table[i];
        const zv_club* club = zv_world_club(world, r->club);
        int y = 43 + 12 * k;
        int pos = i + 1;
        int colour = 255;
        // Colour precedence: the own club, then first place, then the promotion zone, then the
        // relegation zone. With 18 clubs, up 3 and down 3, places 2..3 take the promotion colour
        // and places 16..18 the relegation colour.
        if (r->club == c->club) {
            gfx_fill_rect(buffer, 10, y - 2, 310, y + 8, 81);
            colour = 121;
        } else if (pos == 1) {
            colour = 121;
        } else if (up > 0 && pos <= up) {
            colour = 50;
        } else if (down > 0 && pos > size - down) {
            colour = 148;
        }
        snprintf(text, sizeof text, "%2d %-16.16s %2d %2d %2d %2d %+3d %3d", pos,
                 club ? club->name : "---", r->played, r->won, r->drawn, r->lost,
                 r->goals_for - r->goals_against, r->points);
        gfx_text5(buffer, 12, y, text, colour);
    }
    // Arrows appear when rows lie above or below the 14-row window.
    if (scroll > 0)
        gfx_text5(buffer, 302, 43, "^", 121);
    if (scroll + 14 < size)
        gfx_text5(buffer, 302, 200, "v", 121);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "GRN:PROMO ZONE  ORG:RELEG ZONE  H:RECORDS", 247);
    gfx_text5(buffer, 6, 231, "UP/DN:SCROLL  W:WORLD ATLAS  ESC:HUB", 121);
}

static void squad_tab(uint8_t* buffer, int x0, int x1, const char* text, int active, int accent,
                      int tx)
{
    gfx_fill_rect(buffer, x0, 3, x1, 18, active ? 81 : 227);
    gfx_draw_frame(buffer, x0, 3, x1, 18, active ? accent : 240);
    gfx_text5(buffer, tx, 8, text, active ? accent : 247);
}

static void squad_status(uint8_t* buffer, int y, int slot, const zv_player* p)
{
    char text[16];
    // Slots 16 and up are reserves; the veteran and youth tags have a reserve form there.
    int reserve = slot >= 16;
    // Only the first matching state is shown: injury weeks, ban matches, veteran, age 19 or under,
    // yellows (four or more in the warning colour), then the slot's group.
    if (p->injury) {
        snprintf(text, sizeof text, "INJ%dW", p->injury);
        gfx_text5(buffer, 256, y, text, 143);
    } else if (p->suspension) {
        snprintf(text, sizeof text, "BAN%dM", p->suspension);
        gfx_text5(buffer, 256, y, text, 148);
    } else if (zv_player_is_veteran(p)) {
        gfx_text5(buffer, 256, y, reserve ? "RES*" : "RET?", 148);
    } else if (p->age <= 19) {
        gfx_text5(buffer, 256, y, reserve ? "RES+" : "YTH", 50);
    } else if (p->yellows) {
        snprintf(text, sizeof text, "%dY", p->yellows);
        gfx_text5(buffer, 256, y, text, p->yellows < 4 ? 121 : 148);
    } else if (slot <= 10) {
        gfx_text5(buffer, 256, y, "XI", 88);
    } else if (slot <= 15) {
        gfx_text5(buffer, 256, y, "BN", 247);
    } else {
        gfx_text5(buffer, 256, y, "RES", 240);
    }
}

static const char* ts_group(int slot, int words)
{
    if (slot <= 10)
        return words ? "STARTER" : "XI";
    if (slot <= 15)
        return words ? "BENCH" : "BN";
    return words ? "RESERVE" : "RES";
}

static void squad_pane(uint8_t* buffer, const zv_club* club, int cursor, int swap_source,
                       int sell_armed)
{
    char text[96];
    zv_ui_panel(buffer, 4, 23, 316, 174, 117, 71);
    gfx_text5(buffer, 8, 28, "# RL NAME        AG  FITNESS   OVR  STS", 88);
    gfx_line(buffer, 8, 36, 312, 36, 240);
    // The 11-row window keeps the cursor sixth where it can: first is cursor-5 clamped to 0..9.
    // Cursor 3 shows slots 0..10 and cursor 17 shows slots 9..19.
    int first = cursor - 5 < 0 ? 0 : cursor - 5 > 9 ? 9 : cursor - 5;
    for (int s = first; s < first + 11 && s < 20; s++) {
        const zv_player* p = &club->players[s];
        int y = 39 + 12 * (s - first);
        // Slot 0 has its own colour and is always labelled GK, whatever the player's position.
        int colour = s == 0 ? 117 : s <= 10 ? 255 : s <= 15 ? 247 : 88;
        if (s == 11)
            gfx_line(buffer, 8, y - 1, 312, y - 1, 117);
        if (s == 16)
            gfx_line(buffer, 8, y - 1, 312, y - 1, 88);
        // The swap source keeps its own highlight while the cursor moves elsewhere.
        if (s == swap_source || s == cursor) {
            gfx_fill_rect(buffer, 8, y, 312, y + 9, s == swap_source ? 134 : 81);
            colour = 121;
        }
        snprintf(text, sizeof text, "%2d %s %-11.11s %2d", s + 1,
                 s == 0 ? "GK" : zv_position_code(p->position), p->name, p->age);
        gfx_text5(buffer, 8, y + 1, text, colour);
        // Fitness 0 shows as 100%. The bar is fit*28/100 pixels, so fitness 50 gives 14.
        int fit = p->fitness == 0 ? 100 : p->fitness;
        int bar = fit * 28 / 100 > 28 ? 28 : fit * 28 / 100;
        int bar_colour = fit > 77 ? 50 : fit > 57 ? 121 : 143;
        gfx_fill_rect(buffer, 146, y + 2, 174, y + 7, 0);
        if (bar > 0)
            gfx_fill_rect(buffer, 146, y + 2, 146 + bar - 1, y + 7, bar_colour);
        snprintf(text, sizeof text, "%3d%%  %2d", fit, zv_player_skill_sum(p));
        gfx_text5(buffer, 178, y + 1, text, colour);
        squad_status(buffer, y + 1, s, p);
    }
    if (first > 0)
        gfx_text5(buffer, 304, 39, "^", 121);
    if (first < 9)
        gfx_text5(buffer, 304, 160, "v", 121);
    // The action box's frame shows the state: sale armed, swap pending, or neither.
    int outer = sell_armed ? 143 : swap_source >= 0 ? 148 : 88;
    zv_ui_panel_dark(buffer, 4, 178, 316, 214, outer, 233);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "FIRE:SWAP  A:FIT XI  F:TAC  X:SELL  Y:ACAD", 247);
    gfx_text5(buffer, 6, 231, "1-11:XI  12-16:BN  17-20:RESERVE  ESC:HUB", 121);
    if (cursor < 0 || cursor > 19)
        return;
    const zv_player* p = &club->players[cursor];
    if (sell_armed) {
        // The shown fee is 80% of value with a floor of 250: value 1000 shows 800, and value 200
        // gives 160, which is raised to 250. The sale itself is done by zv_market_sell.
        int fee = p->value * 8 / 10;
        if (fee < 250)
            fee = 250;
        snprintf(text, sizeof text, "SELL %.14s FOR $%dK? PRESS X AGAIN!", p->name, fee);
        gfx_text5(buffer, 10, 184, text, 143);
        gfx_text5(buffer, 10, 197, "YOUTH PROSPECT WILL FILL SLOT | ANY OTHER:CANCEL", 121);
    } else if (swap_source >= 0 && swap_source <= 19) {
        snprintf(text, sizeof text, "SWAPPING #%d %.12s -> PICK TARGET", swap_source + 1,
                 club->players[swap_source].name);
        gfx_text5(buffer, 10, 184, text, 121);
        snprintf(text, sizeof text, "TARGET:#%d %.11s (%s) FIRE:OK", cursor + 1, p->name,
                 cursor <= 10 ? "XI" : cursor <= 15 ? "BENCH" : "RESERVE");
        gfx_text5(buffer, 10, 197, text, 125);
    } else {
        const char* tag = zv_player_is_veteran(p) ? " (RET?)" : p->age <= 19 ? " (YTH)" : "";
        snprintf(text, sizeof text, "#%d %.11s | $%uK | %s%s", cursor + 1, p->name,
                 (unsigned)p->value, ts_group(cursor, 1), tag);
        gfx_text5(buffer, 10, 184, text, 121);
        snprintf(text, sizeof text, "PA%d SH%d HD%d TK%d CT%d SP%d FI%d  Y:%d", p->skills[0],
                 p->skills[1], p->skills[2], p->skills[3], p->skills[4], p->skills[5],
                 p->skills[6], p->yellows);
        gfx_text5(buffer, 10, 197, text, 125);
    }
}

static void academy_pane(uint8_t* buffer, const zv_club* club, const zv_career* c,
                         int prospect_cursor, int academy_slot)
{
    char text[96];
    zv_ui_panel(buffer, 4, 23, 316, 174, 50, 71);
    snprintf(text, sizeof text, "ACADEMY CLASS (SCOUTS LEFT: %d)  PRO:%d", c->scout_trips,
             c->total_youth);
    gfx_text5(buffer, 10, 28, text, 50);
    gfx_text5(buffer, 10, 39, "RL NAME         AG POT   PA SH SP FI  FEE", 88);
    gfx_line(buffer, 8, 47, 312, 47, 240);
    // At most six prospects are listed, 19 pixels apart.
    int count = c->prospect_count < 0 ? 0 : c->prospect_count > 6 ? 6 : c->prospect_count;
    for (int i = 0; i < count; i++) {
        const zv_prospect* pr = &c->prospects[i];
        const zv_player* p = &pr->player;
        int y = 51 + 19 * i;
        // Levels 5 and up draw five stars and level 4 four; every lower level draws three.
        const char* stars = pr->level >= 5 ? "*****" : pr->level == 4 ? "**** " : "***  ";
        int tone = pr->level >= 5 ? 117 : pr->level == 4 ? 88 : 125;
        if (i == prospect_cursor)
            gfx_fill_rect(buffer, 8, y - 2, 312, y + 13, 81);
        int colour = pr->promoted ? 240 : i == prospect_cursor ? 121 : 255;
        snprintf(text, sizeof text, "%s %-12.12s %2d %s  %d  %d  %d  %d",
                 zv_position_code(p->position), p->name, p->age, stars, p->skills[0],
                 p->skills[1], p->skills[5], p->skills[6]);
        gfx_text5(buffer, 10, y, text, colour);
        if (pr->promoted) {
            gfx_text5(buffer, 260, y, "SIGNED", 50);
        } else if (pr->bonus > 0) {
            snprintf(text, sizeof text, "$%dK", pr->bonus);
            // A signing bonus above the budget is drawn in the warning colour.
            gfx_text5(buffer, 262, y, text, pr->bonus > c->budget ? 143 : tone);
        } else {
            gfx_text5(buffer, 266, y, "FREE", 50);
        }
        snprintf(text, sizeof text, "%s | HD:%d TK:%d CT:%d",
                 pr->level > 4 ? "WONDERKID" : pr->level == 4 ? "TOP TALENT" : "PROSPECT",
                 p->skills[2], p->skills[3], p->skills[4]);
        gfx_text5(buffer, 28, y + 8, text, pr->promoted ? 233 : tone);
    }
    zv_ui_panel_dark(buffer, 4, 178, 316, 214, 117, 233);
    // The replace line and the career's status line show only while academy_slot is a valid slot
    // 0..19.
    if (academy_slot >= 0 && academy_slot <= 19) {
        const zv_player* p = &club->players[academy_slot];
        snprintf(text, sizeof text, "REPLACE(L/R): #%d %s %.11s (%dYO %s)", academy_slot + 1,
                 zv_position_code(p->position), p->name, p->age, ts_group(academy_slot, 0));
        gfx_text5(buffer, 10, 185, text, 125);
        if (c->status_line[0])
            gfx_text5(buffer, 10, 198, c->status_line, 121);
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "UP/DN:YOUTH  L/R:SLOT  FIRE:PROMOTE  S:SCOUT", 247);
    gfx_text5(buffer, 6, 231, "TAB/Y:BACK TO 20-MAN SQUAD   ESC:CAREER HUB", 121);
}

void zv_ui_draw_squad(uint8_t* buffer, const zv_world* world, const zv_career* career,
                      int cursor, int swap_source, int academy_pane_on, int prospect_cursor,
                      int academy_slot, int sell_armed)
{
    // Nothing is drawn when the buffer or career is null or the career's club is not found in the
    // world.
    if (!buffer || !career)
        return;
    const zv_club* club = zv_world_club(world, career->club);
    if (!club)
        return;
    char text[64];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 21, 0);
    snprintf(text, sizeof text, "SQUAD 20 (%s)", zv_formation_name((unsigned)career->formation));
    squad_tab(buffer, 6, 124, text, !academy_pane_on, 121, 10);
    snprintf(text, sizeof text, "ACADEMY (%d)", career->prospect_count);
    squad_tab(buffer, 128, 240, text, academy_pane_on, 50, 134);
    snprintf(text, sizeof text, "$%dK", career->budget);
    gfx_text5(buffer, 248, 8, text, 117);
    if (academy_pane_on)
        academy_pane(buffer, club, career, prospect_cursor, academy_slot);
    else
        squad_pane(buffer, club, cursor, swap_source, sell_armed);
}
