// atlas.cpp -- the world competitions atlas: any league's table, each confederation's
// continental cup draw and the national teams' ranking, with any listed club's squad sheet.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/career.h"
#include "game/career/results.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/front.h"
#include "game/shell/gamepad.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

// Runs a three-tab screen over the world data: one league's table, one of six continental cups'
// current ties, and the international sides ranked by rating. zv_open_atlas stores the starting
// state in the shared career UI record and switches the shell screen. Each frame zv_atlas_input
// updates that record's tab, league, confederation, cursor, scroll and sheet fields, and
// zv_ui_draw_atlas is handed the same values to paint the tabs, the chosen list and, when the
// sheet names a club the world resolves, a squad sheet on top. Input and drawing each rebuild
// their list from the world on every call.
enum {
    AT_ESC = 0x01, AT_1 = 0x02, AT_2 = 0x03, AT_3 = 0x04, AT_TAB = 0x0F, AT_Q = 0x10,
    AT_E = 0x12, AT_I = 0x17, AT_C = 0x2E, AT_PGUP = 0x49, AT_PGDN = 0x51
};

// The manager career when one is running, else none.
static const zv_career* at_career()
{
    // Only the active flag decides; the table and cup builders below then receive nullptr whenever
    // no career is running.
    const zv_career* c = zv_shell_career();
    return c->active ? c : nullptr;
}

// A confederation outside 0 to 5, or a league index the world does not resolve, falls back to 0,
// so confed 7 opens the first cup. The tab, cursor and scroll always restart.
void zv_open_atlas(int return_screen, int confed, int league)
{
    zv_career_ui* u = zv_career_ui_get();
    u->atlas_return = return_screen;
    u->atlas_category = 0;
    u->atlas_cup_confed = confed >= 0 && confed <= 5 ? confed : 0;
    u->atlas_league = zv_world_league(zv_shell_world(), league) ? league : 0;
    u->atlas_cursor = 0;
    u->atlas_scroll = 0;
    // -1 means no squad sheet is open; input and drawing both test for that.
    u->atlas_sheet = -1;
    zv_shell_get()->screen = ZV_SCR_ATLAS;
    zv_sfx_tick();
}

// Collects the indices of clubs whose nation is in CONFED_INTERNATIONAL, at most 256, and sorts
// them by rating; returns the count. Input and drawing both call this each frame, so they index
// the same order while ratings stay unchanged.
int zv_atlas_rankings(const zv_world* world, int32_t out[256])
{
    int n = 0;
    for (int i = 0; i < world->n_clubs && n < 256; i++) {
        const zv_nation* nation = zv_club_nation(world, &world->clubs[i]);
        if (nation && nation->confed == CONFED_INTERNATIONAL)
            out[n++] = i;
    }
    // Insertion sort, highest rating first; equal ratings keep club order.
    for (int i = 1; i < n; i++) {
        int32_t club = out[i];
        int j = i;
        // The strict > keeps ties stable: ratings A80, B85, C80 become B, A, C, with A still ahead
        // of C.
        while (j > 0 && world->clubs[club].rating > world->clubs[out[j - 1]].rating) {
            out[j] = out[j - 1];
            j--;
        }
        out[j] = club;
    }
    return n;
}

// Keeps the cursor inside a 12-row window.
static void at_window(zv_career_ui* u)
{
    // Rows scroll to scroll+11 are visible. Cursor 15 with scroll 0 moves scroll to 4; cursor 2
    // with scroll 4 moves scroll to 2.
    if (u->atlas_cursor < u->atlas_scroll)
        u->atlas_scroll = u->atlas_cursor;
    if (u->atlas_cursor > u->atlas_scroll + 11)
        u->atlas_scroll = u->atlas_cursor - 11;
}

// Plain % keeps the sign of a negative value, so the extra +n brings it into 0..n-1: -1 with n 6
// gives ((-1 % 6) + 6) % 6 = 5. An empty list (n <= 0) yields 0 and never divides by zero.
static int at_wrap(int value, int n) { return n > 0 ? ((value % n) + n) % n : 0; }

// Cursor and scroll restart so a position from one list is not carried into another.
static void at_set_category(zv_career_ui* u, int category)
{
    u->atlas_category = category;
    u->atlas_cursor = 0;
    u->atlas_scroll = 0;
    zv_sfx_tick();
}

// Up and down move one row and, with page set, PgUp/Q and PgDn/E move twelve, a full window. Only
// the first of these found applies. The cursor wraps, so cursor 10 in a 15-row list plus 12 gives
// 22 % 15 = 7.
static void at_move_list(zv_career_ui* u, int n, int page)
{
    int step = 0;
    if (zv_input_up())
        step = -1;
    else if (zv_input_down())
        step = 1;
    else if (page && (kbd_key_pressed(AT_PGUP) || kbd_key_pressed(AT_Q)))
        step = -12;
    else if (page && (kbd_key_pressed(AT_PGDN) || kbd_key_pressed(AT_E)))
        step = 12;
    // An empty list leaves cursor and scroll untouched.
    if (step && n > 0) {
        u->atlas_cursor = at_wrap(u->atlas_cursor + step, n);
        at_window(u);
        zv_sfx_tick();
    }
}

void zv_atlas_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_shell* s = zv_shell_get();
    const zv_world* w = zv_shell_world();
    if (u->atlas_sheet >= 0) {
        if (zv_input_confirm() || kbd_key_pressed(AT_ESC) || kbd_key_pressed(AT_I)) {
            u->atlas_sheet = -1;
            zv_sfx_tick();
        }
        return;
    }
    // Tab cycles 0, 1, 2, 0; keys 1 to 3 pick a tab directly. When several are pressed in one
    // frame the later test wins.
    if (kbd_key_pressed(AT_TAB))
        at_set_category(u, (u->atlas_category + 1) % 3);
    if (kbd_key_pressed(AT_1))
        at_set_category(u, 0);
    if (kbd_key_pressed(AT_2))
        at_set_category(u, 1);
    if (kbd_key_pressed(AT_3))
        at_set_category(u, 2);
    if (u->atlas_category == 2) {
        // Static keeps the 256-entry buffer off the stack; it is refilled on every call.
        static int32_t list[256];
        int n = zv_atlas_rankings(w, list);
        at_move_list(u, n, 1);
        if (n > 0 && zv_input_confirm()) {
            // The cursor is wrapped again against the current count before it indexes the list.
            u->atlas_sheet = list[at_wrap(u->atlas_cursor, n)];
            zv_sfx_tick();
        }
    } else if (u->atlas_category == 0) {
        // Here left/right step one league and the page keys step ten, wrapping over all leagues:
        // -10 from league 0 among 25 gives 15. Paging therefore changes the league, so the row
        // list below is moved with page off.
        int step = 0;
        if (zv_input_left())
            step = -1;
        else if (zv_input_right())
            step = 1;
        else if (kbd_key_pressed(AT_PGUP) || kbd_key_pressed(AT_Q))
            step = -10;
        else if (kbd_key_pressed(AT_PGDN) || kbd_key_pressed(AT_E))
            step = 10;
        if (step && w->n_leagues > 0) {
            u->atlas_league = at_wrap(u->atlas_league + step, w->n_leagues);
            u->atlas_cursor = 0;
            u->atlas_scroll = 0;
            zv_sfx_tick();
        }
        zv_league_row rows[32];
        // The table is rebuilt after any league change in this same call, so the cursor is checked
        // against the new table of at most 32 rows.
        int n = zv_league_table_build(at_career(), w, u->atlas_league, rows, 32);
        at_move_list(u, n, 0);
        if (n > 0 && zv_input_confirm()) {
            u->atlas_sheet = rows[at_wrap(u->atlas_cursor, n)].club;
            zv_sfx_tick();
        }
    } else {
        // Left and right step through the six cups; only the cursor resets, because the cup view
        // draws without scroll.
        if (zv_input_left() || zv_input_right()) {
            u->atlas_cup_confed = at_wrap(u->atlas_cup_confed + (zv_input_left() ? -1 : 1), 6);
            u->atlas_cursor = 0;
            zv_sfx_tick();
        }
        int32_t clubs[16];
        int32_t round = 0;
        // Clubs come in pairs: entries 2k and 2k+1 form tie k, so n clubs give n/2 ties and an odd
        // last club has no tie. Below two clubs nothing is selectable.
        int n = zv_cont_cup_field(at_career(), w, u->atlas_cup_confed, clubs, &round, 16);
        if (n > 1) {
            int ties = n / 2;
            at_move_list(u, ties, 0);
            if (zv_input_confirm()) {
                // Confirm opens the first club of the chosen tie: cursor 2 opens clubs[4].
                u->atlas_sheet = clubs[2 * at_wrap(u->atlas_cursor, ties)];
                zv_sfx_tick();
            }
        }
    }
    // The credits are opened with the atlas as their return screen.
    if (kbd_key_pressed(AT_C)) {
        zv_credits_open(ZV_SCR_ATLAS);
        zv_sfx_tick();
    }
    // ESC leaves only while the screen is still the atlas, so a screen change made by an earlier
    // key this frame is not overridden.
    if (s->screen == ZV_SCR_ATLAS && kbd_key_pressed(AT_ESC)) {
        s->screen = u->atlas_return;
        zv_sfx_tick();
    }
}

// An up arrow at top when rows are hidden above, a down arrow at the foot when rows remain beyond
// the twelve shown.
static void at_list_arrows(uint8_t* buffer, int scroll, int n, int top)
{
    if (scroll > 0)
        gfx_text5(buffer, 302, top, "^", 121);
    if (scroll + 12 < n)
        gfx_text5(buffer, 302, 198, "v", 121);
}

// The header shows tier, name, nation and the league's position among all leagues, e.g. "[3/40]".
// Before any round is played, or outside a career, the columns switch from results to rating,
// reputation and wealth.
static void at_leagues(uint8_t* buffer, const zv_world* w, const zv_career* c, int league,
                       int cursor, int scroll)
{
    char text[96];
    zv_ui_panel(buffer, 6, 39, 314, 214, 88, 71);
    const zv_league* l = zv_world_league(w, league);
    const zv_nation* nation = l ? zv_league_nation(w, l) : nullptr;
    snprintf(text, sizeof text, "< T%d %.16s (%.8s) > [%d/%d]", l ? l->tier : 1,
             l ? l->name : "---", nation ? nation->name : "---", league + 1, w->n_leagues);
    gfx_text5(buffer, 12, 44, text, 121);
    int live = c && c->rounds_played > 0;
    gfx_text5(buffer, 12, 54, live ? "#  CLUB              P  W  D  L  GD PTS"
                                   : "#  CLUB              OVR REP  BUDGET", 88);
    gfx_line(buffer, 10, 62, 310, 62, 240);
    zv_league_row rows[32];
    // A league that does not resolve draws an empty table.
    int n = l ? zv_league_table_build(c, w, league, rows, 32) : 0;
    for (int k = 0; k < 12 && scroll + k < n; k++) {
        int i = scroll + k;
        const zv_league_row* r = &rows[i];
        const zv_club* club = zv_world_club(w, r->club);
        int y = 66 + 12 * k;
        int colour = 255;
        // The cursor row takes precedence; the managed club gets its own colour only when the
        // cursor is elsewhere.
        if (i == cursor) {
            gfx_fill_rect(buffer, 10, y - 2, 310, y + 8, 81);
            colour = 121;
        } else if (c && r->club == c->club) {
            colour = 50;
        }
        if (live)
            snprintf(text, sizeof text, "%2d %-16.16s %2d %2d %2d %2d %+3d %3d", i + 1,
                     club ? club->name : "---", r->played, r->won, r->drawn, r->lost,
                     r->goals_for - r->goals_against, r->points);
        else
            snprintf(text, sizeof text, "%2d %-16.16s %3d %3d  $%uK", i + 1,
                     club ? club->name : "---", club ? club->rating : 0,
                     club ? club->reputation : 0, club ? (unsigned)club->wealth : 0u);
        gfx_text5(buffer, 12, y, text, colour);
    }
    at_list_arrows(buffer, scroll, n, 66);
}

// No scrolling: at most eight ties, 18 pixels apart, with the home crest at the left and the away
// crest at the right.
static void at_cups(uint8_t* buffer, const zv_world* w, const zv_career* c, int confed,
                    int cursor)
{
    char text[96];
    zv_ui_panel(buffer, 6, 39, 314, 214, 117, 71);
    int32_t clubs[16];
    int32_t round = 0;
    int n = zv_cont_cup_field(c, w, confed, clubs, &round, 16);
    snprintf(text, sizeof text, "< %s >  (%s)", zv_cont_cup_name(confed),
             zv_cont_cup_round_name(round));
    gfx_text5(buffer, 12, 45, text, 121);
    gfx_line(buffer, 10, 55, 310, 55, 240);
    if (n <= 1)
        return;
    // The 2k+1 < n test draws only complete ties: n 5 draws ties 0 and 1.
    for (int k = 0; k < 8 && 2 * k + 1 < n; k++) {
        const zv_club* a = zv_world_club(w, clubs[2 * k]);
        const zv_club* b = zv_world_club(w, clubs[2 * k + 1]);
        // A tie with an unresolved club is skipped but keeps its row position, leaving a gap.
        if (!a || !b)
            continue;
        int y = 60 + 18 * k;
        if (k == cursor)
            gfx_fill_rect(buffer, 10, y - 2, 310, y + 13, 81);
        zv_ui_draw_crest(buffer, 13, y, clubs[2 * k], a->home_kit[0], a->home_kit[1],
                         a->home_kit[2]);
        zv_ui_draw_crest(buffer, 294, y, clubs[2 * k + 1], b->home_kit[0], b->home_kit[1],
                         b->home_kit[2]);
        snprintf(text, sizeof text, "%.12s(%d) vs %.12s(%d)", a->name, a->rating, b->name,
                 b->rating);
        gfx_text5(buffer, 30, y + 3, text, k == cursor ? 121 : 255);
    }
}

// The list holds indices straight into world->clubs, so entries are read without a lookup.
static void at_rankings(uint8_t* buffer, const zv_world* w, int cursor, int scroll)
{
    static int32_t list[256];
    char text[96];
    zv_ui_panel(buffer, 6, 39, 314, 214, 50, 71);
    int n = zv_atlas_rankings(w, list);
    snprintf(text, sizeof text, "FIFA WORLD INTERNATIONAL RANKINGS (%d)", n);
    gfx_text5(buffer, 12, 45, text, 121);
    gfx_text5(buffer, 12, 55, " RK NATION           OVR REP  STAR PLAYER", 88);
    gfx_line(buffer, 10, 63, 310, 63, 240);
    for (int k = 0; k < 12 && scroll + k < n; k++) {
        int i = scroll + k;
        const zv_club* club = &w->clubs[list[i]];
        int y = 67 + 12 * k;
        int colour = 255;
        if (i == cursor) {
            gfx_fill_rect(buffer, 10, y - 2, 310, y + 8, 81);
            colour = 121;
        }
        // The star player column shows the name stored at squad index 9.
        snprintf(text, sizeof text, "%3d %-15.15s %3d %3d  %.11s", i + 1, club->name, club->rating,
                 club->reputation, club->players[9].name);
        gfx_text5(buffer, 12, y, text, colour);
    }
    at_list_arrows(buffer, scroll, n, 67);
}

// Paints background, title bar and three tabs 103 pixels apart, then the chosen body; any category
// other than 0 or 1 shows the rankings. The squad sheet is drawn last so it covers everything, and
// only when sheet_club resolves, so -1 draws none.
void zv_ui_draw_atlas(uint8_t* buffer, const zv_world* world, const zv_career* career,
                      int category, int cup_confed, int league, int cursor, int scroll,
                      int sheet_club)
{
    // A null buffer or world draws nothing.
    if (!buffer || !world)
        return;
    static const char* const tabs[3] = {"1:LEAGUES", "2:CONT.CUPS", "3:FIFA INTL"};
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    gfx_text8(buffer, 10, 6, "WORLD COMPETITIONS ATLAS", 121);
    for (int i = 0; i < 3; i++) {
        int x0 = 6 + 103 * i;
        int x1 = x0 + 99;
        int shown = i == category;
        gfx_fill_rect(buffer, x0, 22, x1, 36, shown ? 81 : 227);
        gfx_draw_frame(buffer, x0, 22, x1, 36, shown ? 121 : 240);
        gfx_draw_frame(buffer, x0 + 1, 23, x0 + 98, 35, 71);
        gfx_text5(buffer, x0 + 10, 27, tabs[i], shown ? 121 : 247);
    }
    if (category == 0)
        at_leagues(buffer, world, career, league, cursor, scroll);
    else if (category == 1)
        at_cups(buffer, world, career, cup_confed, cursor);
    else
        at_rankings(buffer, world, cursor, scroll);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "TAB/1-3:CATEGORY  L/R:COMPETITION  UP/DN:TEAM", 247);
    gfx_text5(buffer, 6, 231, "FIRE:INSPECT SQUAD   C:DB LEGAL   ESC:BACK", 121);
    if (zv_world_club(world, sheet_club))
        zv_ui_squad_sheet(buffer, world, sheet_club);
}

