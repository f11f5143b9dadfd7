// hub.cpp -- the career hub: the manager's office with the next fixture, the eleven's fitness,
// board and fans, the menu of sub-screens, quick simulation and the leave dialog; also the
// cursors every career screen keeps and their resets.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/aftermatch.h"
#include "game/career/career.h"
#include "game/career/matchday.h"
#include "game/career/results.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/options.h"
#include "game/shell/shell.h"
#include "game/sim/match.h"
#include "game/sim/setup.h"
#include "game/world/world.h"

// Keys the hub reads through kbd_key_pressed, numbered as PC set-1 keyboard scan codes (ESC 0x01,
// Q 0x10, F5 0x3F).
enum {
    HUB_ESC = 0x01, HUB_Q = 0x10, HUB_W = 0x11, HUB_T = 0x14, HUB_A = 0x1E, HUB_H = 0x23,
    HUB_C = 0x2E, HUB_M = 0x32, HUB_F5 = 0x3F
};

// The one copy of the career screens' cursors and return screens; other screens reach it through
// zv_career_ui_get, and only the two reset functions below rewrite it wholesale.
static zv_career_ui career_ui;

// Row k of this menu is handled by case k of the confirm switch in zv_career_hub_input; row 7
// falls to its default (the save slots), and row 4 gets the fitness warning mark when drawn.
static const char* const hub_items[8] = {
    "NEXT MATCH",      "CALENDAR & NEWS", "LEAGUE TABLE",     "WORLD COMPETITIONS",
    "SQUAD & ACADEMY", "TRANSFER MARKET", "WORLD JOB OFFERS", "SAVE / LOAD SLOTS"};

// Row 0 opens the save slots and row 1 leaves for the title; row 2 has no branch of its own and
// only closes the dialog.
static const char* const hub_leave_lines[3] = {
    "SAVE SLOTS BEFORE EXIT", "EXIT TO TITLE NOW", "CANCEL (STAY IN HUB)"};

zv_career_ui* zv_career_ui_get() { return &career_ui; }

// Zeroes every field, then sets the fields whose start value is not zero. Slot 19 is the last of
// the 20 squad slots that the market's left/right cycles through, and -1 marks swap_source and
// atlas_sheet as unset, since 0 would be a real entry.
void zv_career_ui_reset()
{
    career_ui = zv_career_ui{};
    snprintf(career_ui.manager_name, sizeof career_ui.manager_name, "%s", "BOSS");
    career_ui.swap_source = -1;
    career_ui.academy_slot = 19;
    career_ui.market_slot = 19;
    career_ui.slot_return = ZV_SCR_CAREER_NEW;
    career_ui.press_return = ZV_SCR_CAREER_HUB;
    career_ui.cal_year = 2026;
    career_ui.cal_month = 8;
    career_ui.cal_day = 15;
    career_ui.cal_return = ZV_SCR_CAREER_HUB;
    career_ui.records_return = ZV_SCR_CAREER_HUB;
    career_ui.atlas_sheet = -1;
}

// Unlike zv_career_ui_reset, this keeps the manager name, calendar date and return screens and
// resets only list cursors and selections, closing the leave dialog too; accepting a job calls it
// so that no cursor points into the old club's lists.
void zv_career_screens_reset()
{
    zv_career_ui* u = &career_ui;
    u->hub_cursor = 0;
    u->table_scroll = 0;
    u->squad_cursor = 0;
    u->swap_source = -1;
    u->academy_pane = 0;
    u->prospect_cursor = 0;
    u->academy_slot = 19;
    u->sell_armed = 0;
    u->market_cursor = 0;
    u->market_slot = 19;
    u->role_filter = 0;
    u->job_cursor = 0;
    zv_shell_get()->leave_open = 0;
    zv_shell_get()->leave_cursor = 0;
}

// A null career counts as a home side.
int zv_career_user_at_home(const zv_career* career)
{
    return !career || career->next_at_home != 0;
}

// Over only once every league round is played and no cup tie is pending; for example 38 of 38
// rounds with next_is_cup set is still not over. A null career is never over.
int zv_career_season_over(const zv_career* career)
{
    return career && career->rounds_played >= career->rounds_total && !career->next_is_cup;
}

// Resolves the next fixture at once; the press room or the season end may follow.
static void hub_quick_sim(int effect, float gain)
{
    zv_shell* s = zv_shell_get();
    zv_career* c = zv_shell_career();
    // With the season already over there is nothing to simulate, so it goes straight to the season
    // end with no sound.
    if (zv_career_season_over(c)) {
        s->screen = ZV_SCR_SEASON_END;
        return;
    }
    // The result is used as "a press conference follows this fixture".
    int press = zv_career_quick_sim(c, zv_shell_world(), zv_shell_press());
    zv_sfx_play(effect, gain);
    // Checked again because this simulation may have played the last round; the press room is then
    // told to return to the season end instead of the hub.
    if (zv_career_season_over(c)) {
        if (press)
            zv_open_press_room(ZV_SCR_SEASON_END);
        else
            s->screen = ZV_SCR_SEASON_END;
    } else if (press) {
        zv_open_press_room(ZV_SCR_CAREER_HUB);
    }
}

// Sets up a played match of the next fixture, with the manager flag on and the referee flag off.
static void hub_start_match()
{
    zv_shell* s = zv_shell_get();
    zv_match* m = zv_shell_match();
    s->manager_match = 1;
    s->referee_match = 0;
    zv_career_setup_fixture(zv_shell_career(), zv_shell_world(), m);
    const zv_options* o = zv_options_get();
    // The display options are copied into the match as 0/1 flags when the match starts.
    m->opt_replays = o->goal_replays != 0;
    m->opt_radar = o->radar != 0;
    m->opt_momentum = o->momentum_bar != 0;
    s->paused = 0;
    // The match has saved no reel yet; the previous match's must not stand for it.
    s->last_hgl_slot = -1;
    s->screen = ZV_SCR_MATCH;
}

static void hub_leave_input()
{
    zv_shell* s = zv_shell_get();
    // The cursor moves over the three dialog rows. ESC closes the dialog, but a confirm in the
    // same frame is still acted on.
    zv_input_rows_one(&s->leave_cursor, 3);
    if (kbd_key_pressed(HUB_ESC))
        s->leave_open = 0;
    if (!zv_input_confirm())
        return;
    // The dialog is closed before branching, which is why the cancel row needs no case.
    s->leave_open = 0;
    if (s->leave_cursor == 0) {
        zv_open_mgr_slots(1, ZV_SCR_CAREER_HUB);
    } else if (s->leave_cursor == 1) {
        // Before returning to the menu, the career is marked inactive and the world's leagues and
        // condition are reset, so the next game starts from a fresh world.
        zv_shell_career()->active = 0;
        zv_world_reset_leagues(zv_shell_world());
        zv_world_reset_condition(zv_shell_world());
        s->screen = ZV_SCR_MAIN_MENU;
    }
}

// Reads the hub's keys one after another, so several can act in the same frame. While the leave
// dialog is open, it takes all input.
void zv_career_hub_input()
{
    zv_career_ui* u = &career_ui;
    zv_shell* s = zv_shell_get();
    zv_career* c = zv_shell_career();
    zv_world* w = zv_shell_world();
    if (s->leave_open) {
        hub_leave_input();
        return;
    }
    // W opens the atlas in place of moving the menu cursor for that frame.
    if (kbd_key_pressed(HUB_W))
        zv_open_atlas(ZV_SCR_CAREER_HUB, c->confed, c->league);
    else
        zv_input_rows_one(&u->hub_cursor, 8);
    if (kbd_key_pressed(HUB_C))
        zv_open_calendar(0, ZV_SCR_CAREER_HUB);
    if (kbd_key_pressed(HUB_H)) {
        zv_open_records(ZV_SCR_MGR_RECORDS, ZV_SCR_CAREER_HUB);
    }
    if (kbd_key_pressed(HUB_A)) {
        zv_squad_auto_rotate(c, w);
        zv_sfx_tick();
    }
    if (kbd_key_pressed(HUB_T)) {
        // The formation cycles through 0..4.
        c->formation = (c->formation + 1) % 5;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(HUB_M)) {
        // The mode cycles 0, 1, 3, then back to 0; mode 2 is never chosen here, and any value
        // other than 0 or 1 becomes 0.
        c->mode = c->mode == 0 ? 1 : c->mode == 1 ? 3 : 0;
        zv_sfx_tick();
    }
    if (kbd_key_pressed(HUB_Q))
        hub_quick_sim(ZV_SFX_KICK, 0.45f);
    if (kbd_key_pressed(HUB_F5))
        zv_open_mgr_slots(1, ZV_SCR_CAREER_HUB);
    if (zv_input_confirm()) {
        switch (u->hub_cursor) {
        case 0:
            // When the season is over, the next-match row leads to the season end; in mode 3 it
            // simulates instantly, and in any other mode the match is played.
            if (zv_career_season_over(c))
                s->screen = ZV_SCR_SEASON_END;
            else if (c->mode == 3)
                hub_quick_sim(ZV_SFX_WHISTLE, 0.55f);
            else
                hub_start_match();
            break;
        case 1: zv_open_calendar(0, ZV_SCR_CAREER_HUB); break;
        case 2:
            // Each sub-screen opens with its own cursors reset, so it never shows a position left
            // over from an earlier visit.
            u->table_scroll = 0;
            s->screen = ZV_SCR_LEAGUE_TABLE;
            break;
        case 3: zv_open_atlas(ZV_SCR_CAREER_HUB, c->confed, c->league); break;
        case 4:
            u->squad_cursor = 0;
            u->swap_source = -1;
            u->academy_pane = 0;
            u->sell_armed = 0;
            s->screen = ZV_SCR_SQUAD;
            break;
        case 5:
            u->market_cursor = 0;
            u->role_filter = 0;
            s->screen = ZV_SCR_TRANSFERS;
            break;
        case 6:
            u->job_cursor = 0;
            s->screen = ZV_SCR_JOB_OFFERS;
            break;
        default: zv_open_mgr_slots(1, ZV_SCR_CAREER_HUB); break;
        }
    }
    // ESC opens the dialog only if no earlier key in this frame has already left the hub; the
    // dialog then starts on the save row.
    if (s->screen == ZV_SCR_CAREER_HUB && kbd_key_pressed(HUB_ESC)) {
        s->leave_open = 1;
        s->leave_cursor = 0;
        zv_sfx_tick();
    }
}

// The eleven are the first 11 squad slots. A fitness of 0 counts as 100 in the average and never
// as tired, and absent players still count in the average. For example, ten players at 100 and one
// at 67 give sum 1067, average 97 (integer division) and one tired. A missing club leaves all
// three at 0.
void zv_career_eleven_fitness(const zv_world* world, const zv_career* career, int* absent,
                              int* tired, int* average)
{
    *absent = 0;
    *tired = 0;
    *average = 0;
    const zv_club* club = zv_world_club(world, career->club);
    if (!club)
        return;
    int sum = 0;
    for (int i = 0; i < 11; i++) {
        const zv_player* p = &club->players[i];
        int fit = p->fitness == 0 ? 100 : p->fitness;
        sum += fit;
        // Injury or suspension puts a player in absent before tiredness is checked, so no player
        // is counted twice.
        if (p->injury || p->suspension)
            (*absent)++;
        else if (p->fitness != 0 && p->fitness <= 71)
            (*tired)++;
    }
    *average = sum / 11;
}

void zv_ui_leave_career_dialog(uint8_t* buffer, int cursor)
{
    gfx_panel(buffer, 46, 68, 274, 166, 0, 121, 143);
    gfx_text8(buffer, 76, 78, "LEAVE CAREER OFFICE?", 121);
    gfx_text5(buffer, 64, 92, "UNSAVED PROGRESS MAY BE LOST!", 148);
    for (int i = 0; i < 3; i++) {
        int colour = 255;
        if (i == cursor) {
            // Row i sits at y 106 + 17*i, and the highlight bar spans that row's text.
            gfx_fill_rect(buffer, 56, 106 + 17 * i, 264, 118 + 17 * i, 81);
            colour = 121;
        }
        gfx_text5(buffer, 66, 108 + 17 * i, hub_leave_lines[i], colour);
    }
}

// Draws the label, then a 72-pixel track starting at x 186, filled by value*72/100 pixels, then
// the value as text. The fill is skipped when it would be narrower than one pixel: value 1 gives
// 72/100 = 0, while value 2 gives 1 pixel.
static void hub_bar(uint8_t* buffer, int y, const char* label, int value, int colour,
                    const char* format, int text_colour)
{
    char text[16];
    gfx_text5(buffer, 160, y, label, 247);
    gfx_fill_rect(buffer, 186, y + 1, 258, y + 5, 227);
    if (value * 72 > 99)
        gfx_fill_rect(buffer, 186, y + 1, 186 + value * 72 / 100, y + 5, colour);
    snprintf(text, sizeof text, format, value);
    gfx_text5(buffer, 264, y, text, text_colour);
}

static void hub_fixture(uint8_t* buffer, const zv_world* world, const zv_career* c)
{
    char text[96];
    zv_ui_panel(buffer, 154, 33, 314, 117, 88, 71);
    // A cup tie is headed by cup name and round; a league fixture by round number (rounds_played +
    // 1), venue and date.
    if (c->next_is_cup) {
        snprintf(text, sizeof text, "%.18s (%s)", zv_cont_cup_name(c->confed),
                 zv_cont_cup_round_name(c->cup_round));
        gfx_text5(buffer, 160, 38, text, 121);
    } else {
        snprintf(text, sizeof text, "RD %d/%d (%s)  %.3s %02d", c->rounds_played + 1,
                 c->rounds_total, c->next_at_home ? "HOME" : "AWAY", zv_month_name(c->date_month),
                 c->date_day);
        gfx_text5(buffer, 160, 38, text, 88);
    }
    const zv_club* own = zv_world_club(world, c->club);
    const zv_club* opp = zv_world_club(world, c->next_opponent);
    // Without either club there is no fixture to show, so the panel says the season is complete.
    if (!opp || !own) {
        gfx_text5(buffer, 160, 54, "SEASON COMPLETE", 121);
    } else {
        // The user's club goes left when at home and right when away, and the crest and index for
        // each side follow the same choice.
        const zv_club* home = c->next_at_home ? own : opp;
        const zv_club* away = c->next_at_home ? opp : own;
        int home_index = c->next_at_home ? c->club : c->next_opponent;
        int away_index = c->next_at_home ? c->next_opponent : c->club;
        zv_ui_draw_crest(buffer, 160, 49, home_index, home->home_kit[0], home->home_kit[1],
                         home->home_kit[2]);
        zv_ui_draw_crest(buffer, 295, 49, away_index, away->home_kit[0], away->home_kit[1],
                         away->home_kit[2]);
        snprintf(text, sizeof text, "%s(%d) v %s(%d)", home->abbr, home->rating, away->abbr,
                 away->rating);
        gfx_text5(buffer, 178, 51, text, 255);
        int weather = c->next_weather;
        int colour = weather == 1 ? 88 : weather == 2 ? 93 : weather == 3 ? 148 : 50;
        snprintf(text, sizeof text, "%02d:%02d %s | %dM", c->next_hour, c->next_minute,
                 zv_weather_name(weather), c->match_minutes);
        gfx_text5(buffer, 178, 61, text, colour);
    }
    const char* mode = c->mode == 1 ? "COACH ONLY (WATCH)"
                       : c->mode == 3 ? "FULL SIM (INSTANT)" : "PLAY + COACH";
    snprintf(text, sizeof text, "MODE(M):%.13s", mode);
    gfx_text5(buffer, 160, 74, text, 121);
    snprintf(text, sizeof text, "TAC(T):%s  TITLES:%dL/%dC", zv_formation_name((unsigned)c->formation),
             c->league_titles, c->cup_titles);
    gfx_text5(buffer, 160, 85, text, 125);
    int absent, tired, average;
    zv_career_eleven_fitness(world, c, &absent, &tired, &average);
    // The strip is cleared before the fitness line is written, so a shorter line leaves no old
    // text behind.
    gfx_fill_rect(buffer, 158, 97, 310, 113, 0);
    if (absent || tired) {
        snprintf(text, sizeof text, "XI:%d OUT %d TIRED (A:FIX)", absent, tired);
        // Any absentee takes the warning colour ahead of tiredness.
        gfx_text5(buffer, 162, 102, text, absent ? 143 : 148);
    } else {
        snprintf(text, sizeof text, "XI READY! AVG FIT:%d%%", average);
        gfx_text5(buffer, 162, 102, text, 50);
    }
}

void zv_ui_draw_career_hub(uint8_t* buffer, const zv_world* world, const zv_career* career,
                           int cursor, int leave_open, int leave_cursor)
{
    if (!buffer || !career)
        return;
    const zv_career* c = career;
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 28, 0);
    gfx_line(buffer, 0, 29, 319, 29, 117);
    const zv_club* club = zv_world_club(world, c->club);
    const zv_league* league = zv_world_league(world, c->league);
    const char* name = c->manager_name[0] ? c->manager_name : "BOSS";
    if (club) {
        zv_ui_draw_crest(buffer, 6, 7, c->club, club->home_kit[0], club->home_kit[1],
                         club->home_kit[2]);
        snprintf(text, sizeof text, "%.14s (%d) | %.10s", club->name, club->rating, name);
        gfx_text5(buffer, 24, 4, text, 121);
    }
    // The season spans two years, shown as the start year and the next year's last two digits; for
    // example, 2026 gives 2026/27. A missing league shows tier 1.
    snprintf(text, sizeof text, "S%d %d/%02d | T%d #%d | $%dK | %s", c->season, c->year,
             (c->year + 1) % 100, league ? league->tier : 1, zv_career_league_position(c),
             c->budget, zv_formation_name((unsigned)c->formation));
    gfx_text5(buffer, 24, 15, text, 125);
    zv_ui_panel(buffer, 6, 33, 148, 170, 117, 81);
    int absent, tired, average;
    zv_career_eleven_fitness(world, c, &absent, &tired, &average);
    for (int i = 0; i < 8; i++) {
        int y = 38 + 16 * i;
        if (i == cursor) {
            gfx_fill_rect(buffer, 10, y - 2, 144, y + 9, 81);
            gfx_fill_rect(buffer, 10, y - 2, 12, y + 9, 121);
            snprintf(text, sizeof text, ">%s", hub_items[i]);
            gfx_text5(buffer, 14, y, text, 121);
        } else {
            snprintf(text, sizeof text, " %s", hub_items[i]);
            gfx_text5(buffer, 14, y, text, 255);
        }
        // The squad row carries the same warning as the fitness line, with absentees winning the
        // colour.
        if (i == 4 && (absent || tired))
            gfx_text5(buffer, 134, y, "!", absent ? 143 : 148);
    }
    hub_fixture(buffer, world, c);
    zv_ui_panel_dark(buffer, 154, 121, 314, 170, 240, 71);
    snprintf(text, sizeof text, "%s (P:%d W:%d)", zv_career_manager_title(c->reputation),
             c->matches, c->wins);
    gfx_text5(buffer, 160, 125, text, 121);
    hub_bar(buffer, 136, "REP", c->reputation, 117, "%2d", 121);
    // Board and fan values pick a colour from thresholds: board above 64 or below 35, fans above
    // 69 or below 38, with a middle colour in between.
    int board = c->board > 64 ? 88 : c->board < 35 ? 143 : 148;
    hub_bar(buffer, 147, "BRD", c->board, board, "%2d%%", board);
    int fans = c->fans > 69 ? 50 : c->fans < 38 ? 143 : 121;
    hub_bar(buffer, 158, "FAN", c->fans, fans, "%2d%%", fans);
    zv_ui_panel_dark(buffer, 6, 175, 314, 212, 117, 233);
    if (c->status_line[0])
        gfx_text5(buffer, 12, 182, c->status_line, 121);
    if (c->status_line2[0])
        gfx_text5(buffer, 12, 195, c->status_line2, 255);
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 6, 222, "ENTER:OPEN  A:FIT XI  T:TAC  M:MODE  Q:SIM", 247);
    gfx_text5(buffer, 6, 231, "C:CAL  W:ATLAS  H:REC  F5:SLOTS  ESC:EXIT", 121);
    if (leave_open)
        zv_ui_leave_career_dialog(buffer, leave_cursor);
}
