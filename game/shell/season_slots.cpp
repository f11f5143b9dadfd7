// season_slots.cpp -- the season-complete screen (the season's summary, then the roll-over or,
// after the fiftieth season, the career's end) and the four manager save slots.
#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/sfx.h"
#include "game/career/car_save.h"
#include "game/career/career.h"
#include "game/career/results.h"
#include "game/career/rollover.h"
#include "game/career/savefile.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/shell.h"
#include "game/shell/slot_screen.h"
#include "game/world/world.h"

// Scan codes for kbd_key_pressed, named by their keys; H and L are extra shortcuts on the screens
// below.
enum { SS_ESC = 0x01, SS_H = 0x23, SS_L = 0x26 };

void zv_season_complete_input()
{
    zv_shell* s = zv_shell_get();
    zv_career* c = zv_shell_career();
    zv_world* w = zv_shell_world();
    // H leaves for the manager records before any advance is checked, and passes this screen as
    // the one the records return to.
    if (kbd_key_pressed(SS_H)) {
        zv_open_records(ZV_SCR_MGR_RECORDS, ZV_SCR_SEASON_END);
        return;
    }
    // Either confirm or ESC advances the season; with neither pressed the frame does nothing more.
    if (!zv_input_confirm() && !kbd_key_pressed(SS_ESC))
        return;
    // season above 49 means the fiftieth season has just ended: the career is switched off and the
    // world's leagues and condition are reset before the main menu, with no roll-over.
    if (c->season > 49) {
        c->active = 0;
        zv_world_reset_leagues(w);
        zv_world_reset_condition(w);
        s->screen = ZV_SCR_MAIN_MENU;
        return;
    }
    // Otherwise the roll-over moves career and world into the next season first; the career
    // screens are reset and the old slot message is cleared, so the hub opens clean.
    zv_career_season_rollover(c, w);
    zv_career_ui* u = zv_career_ui_get();
    zv_career_screens_reset();
    u->slot_message[0] = 0;
    s->screen = ZV_SCR_CAREER_HUB;
    zv_sfx_play(ZV_SFX_WHISTLE, 0.6f);
}

// The four slot headers are rescanned before the screen opens, so the first frame shows the files
// as they are now; save_mode picks saving over loading, and return_screen is where ESC goes.
void zv_open_mgr_slots(int save_mode, int return_screen)
{
    zv_career_ui* u = zv_career_ui_get();
    zv_scan_manager_slots();
    u->slot_save_mode = save_mode;
    u->slot_return = return_screen;
    u->slot_message[0] = 0;
    zv_shell_get()->screen = ZV_SCR_CAREER_SLOTS;
}

// Loads the slot under the cursor into the shell's career and world. On success the career screens
// restart at the hub. On failure the screen stays and shows a 1-based slot number, so cursor 0
// reads SLOT 1.
static void slots_load(zv_career_ui* u)
{
    zv_shell* s = zv_shell_get();
    if (zv_career_load(u->slot_cursor, zv_shell_career(), zv_shell_world())) {
        zv_career_screens_reset();
        s->screen = ZV_SCR_CAREER_HUB;
        zv_sfx_play(ZV_SFX_WHISTLE, 0.55f);
    } else {
        snprintf(u->slot_message, sizeof u->slot_message, "SLOT %d IS EMPTY OR INVALID!",
                 u->slot_cursor + 1);
    }
}

void zv_mgr_slots_input()
{
    zv_career_ui* u = zv_career_ui_get();
    zv_shell* s = zv_shell_get();
    // Up and down wrap round the four slots: adding 3 mod 4 steps back one, so cursor 0 goes up to
    // 3, and 3 goes down to 0.
    if (zv_input_up()) {
        u->slot_cursor = (u->slot_cursor + 3) % 4;
        zv_sfx_tick();
    } else if (zv_input_down()) {
        u->slot_cursor = (u->slot_cursor + 1) % 4;
        zv_sfx_tick();
    }
    // A cursor left out of range elsewhere is pulled back to the first slot before it is used as a
    // slot index.
    if (u->slot_cursor < 0 || u->slot_cursor > 3)
        u->slot_cursor = 0;
    if (zv_input_confirm()) {
        // In load mode confirm loads and returns at once, so ESC in the same frame is not read.
        if (!u->slot_save_mode) {
            slots_load(u);
            return;
        }
        // After a good save the headers are rescanned so the list shows it; the message gives the
        // 1-based slot and the 0-based file number, so cursor 2 reads SLOT 3 (CAR_2.SAV).
        if (zv_career_save(u->slot_cursor, zv_shell_career(), zv_shell_world())) {
            zv_scan_manager_slots();
            snprintf(u->slot_message, sizeof u->slot_message,
                     "CAREER SAVED TO SLOT %d (CAR_%d.SAV)!", u->slot_cursor + 1, u->slot_cursor);
            zv_sfx_play(ZV_SFX_CHEER, 0.45f);
        } else {
            snprintf(u->slot_message, sizeof u->slot_message, "ERROR: COULD NOT WRITE SLOT %d!",
                     u->slot_cursor + 1);
        }
    }
    // L loads the selected slot in either mode, as a shortcut beside confirm.
    if (kbd_key_pressed(SS_L)) {
        slots_load(u);
        return;
    }
    // ESC refreshes the any-save flag, since a save made here may be the first one, then goes back
    // to the screen given at opening.
    if (kbd_key_pressed(SS_ESC)) {
        s->manager_saves_found = zv_career_any_save();
        s->screen = u->slot_return;
    }
}

void zv_ui_draw_season_complete(uint8_t* buffer, const zv_world* world, const zv_career* career)
{
    if (!buffer || !career)
        return;
    const zv_career* c = career;
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 16, 44, 304, 224, 227);
    gfx_draw_frame(buffer, 16, 44, 304, 224, 117);
    gfx_draw_frame(buffer, 17, 45, 303, 223, 88);
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    if (logo && logo->pixels)
        zv_sprite_blit(buffer, 112, 1, logo, 1);
    // The label pairs the year with the next year's last two digits; a year ending in 99 shows /00
    // through the mod 100 and the %02d.
    snprintf(text, sizeof text, "SEASON %d/%02d COMPLETE!", c->year, (c->year + 1) % 100);
    gfx_text8(buffer, 58, 52, text, 121);
    const zv_club* club = zv_world_club(world, c->club);
    snprintf(text, sizeof text, "CLUB: %s", club ? club->name : "---");
    gfx_text5(buffer, 34, 74, text, 255);
    snprintf(text, sizeof text, "FINAL LEAGUE POSITION: #%d / %d", c->final_position,
             c->table_size);
    // The position line takes the champions' colour only when the title was won, and the banner
    // below is drawn only then.
    gfx_text5(buffer, 34, 88, text, c->champion ? 121 : 125);
    if (c->champion)
        gfx_text8(buffer, 34, 102, "*** LEAGUE CHAMPIONS! ***", 121);
    // The sign of promotion picks the line: above zero promoted, below zero relegated, zero draws
    // nothing; the league name is cut to 20 characters.
    if (c->promotion > 0) {
        snprintf(text, sizeof text, "*** PROMOTED TO %.20s! ***", c->next_league_name);
        gfx_text5(buffer, 26, 115, text, 50);
    } else if (c->promotion < 0) {
        snprintf(text, sizeof text, "*** RELEGATED TO %.20s ***", c->next_league_name);
        gfx_text5(buffer, 26, 115, text, 148);
    }
    if (c->cup_won) {
        snprintf(text, sizeof text, "*** %s WINNERS! ***", zv_cont_cup_name(c->confed));
        gfx_text5(buffer, 34, 126, text, 88);
    }
    snprintf(text, sizeof text, "SEASON PRIZE MONEY: +$%dK", c->season_prize);
    gfx_text5(buffer, 34, 141, text, 50);
    snprintf(text, sizeof text, "BUDGET:$%dK  REP:%d", c->budget, c->reputation);
    gfx_text5(buffer, 34, 154, text, 255);
    snprintf(text, sizeof text, "TITLES:%d LG/%d CUP  PROMO:%d RELEG:%d", c->league_titles,
             c->cup_titles, c->promotions, c->relegations);
    gfx_text5(buffer, 34, 165, text, 88);
    // When anyone retired or graduated the counts are shown; otherwise a fixed line says what the
    // roll-over does.
    if (c->retired_count > 0 || c->youth_count > 0) {
        snprintf(text, sizeof text, "LAST SUMMER: %d RET  %d YOUTH GRAD", c->retired_count,
                 c->youth_count);
        gfx_text5(buffer, 34, 178, text, 50);
    } else {
        gfx_text5(buffer, 34, 178, "ADVANCING AGES PLAYERS, RETIRES VETS & GENS YOUTH!", 125);
    }
    // Same season > 49 test as the input, so the prompt says FIRE exits on exactly the screen
    // where confirm ends the career.
    if (c->season > 49)
        gfx_text5(buffer, 24, 198, "50-YEAR HALL OF FAME! H:RECORDS FIRE:EXIT", 121);
    else
        gfx_text5(buffer, 32, 198, "FIRE:NEXT SEASON   H:50-YR RECORDS", 121);
}

// Texts for the shared slot screen; the CAR_ prefix matches the file name the save message
// reports.
static const zv_slot_screen mgr_slot_screen = {
    "MANAGER SAVE / LOAD SLOTS", "LOAD MANAGER CAREER", "CAR_", "[ EMPTY CAREER SLOT ]",
    "SELECT A SAVED SLOT AND PRESS ENTER"};

void zv_ui_draw_mgr_slots(uint8_t* buffer, const zv_career_save_header* headers, int cursor,
                          int save_mode, const char* message)
{
    if (!buffer || !headers)
        return;
    // Only rows whose header is saved get text; the others carry just their state, and their lines
    // are left unwritten.
    zv_slot_row rows[4];
    for (int i = 0; i < 4; i++) {
        const zv_career_save_header* h = &headers[i];
        zv_slot_row* r = &rows[i];
        r->state = h->valid;
        if (r->state != ZV_SLOT_SAVED)
            continue;
        // An empty manager name shows as BOSS; the precisions cap the manager, club and league
        // names.
        snprintf(r->lines[0], sizeof r->lines[0], "SLOT %d: %.12s - %.14s", i + 1,
                 h->manager_name[0] ? h->manager_name : "BOSS", h->club_name);
        // Second line: season number, the season label as on the season screen, league position,
        // budget in thousands, reputation and trophies.
        snprintf(r->lines[1], sizeof r->lines[1], "S%d %d/%02d #%d $%dK REP:%d TRP:%d",
                 h->season, h->year, (h->year + 1) % 100, h->position, h->budget,
                 h->reputation, h->trophies);
        snprintf(r->lines[2], sizeof r->lines[2], "%.24s [OK]", h->league_name);
    }
    zv_ui_draw_slot_screen(buffer, &mgr_slot_screen, rows, cursor, save_mode, message);
}
