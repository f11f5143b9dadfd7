// front.cpp -- the splash (timed, skippable), the main menu (six items, wrapping cursor,
// atlas and credits keys) and the credits with their database and engine pages.
#include "game/shell/front.h"

#include <cstdio>

#include "engine/input/kbd.h"
#include "game/audio/music.h"
#include "game/audio/sfx.h"
#include "game/career/car_save.h"
#include "game/career/ref_save.h"
#include "game/present/toolkit.h"
#include "game/present/ui_images.h"
#include "game/shell/career_screens.h"
#include "game/shell/gamepad.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/shell/ref_screens.h"
#include "game/shell/setup.h"
#include "game/shell/shell.h"
#include "game/world/world.h"

// The same scan code skips the splash, quits from the main menu and leaves the credits.
static const int FRONT_SCAN_ESC = 0x01;
// The splash gives way to the main menu once splash_timer reaches 2.8 seconds of summed frame
// time, or earlier on confirm or ESC.
static const float FRONT_SPLASH_SECONDS = 2.8f;

// The order must match the cases in zv_main_menu_input and the order of zv_menu_hints: the cursor
// index picks the label, the hint and the action.
const char* const zv_menu_items[6] = {"FRIENDLY MATCH", "MANAGER CAREER", "REFEREE MODE",
                                      "HIGHLIGHTS",     "OPTIONS",        "QUIT TO DOS"};
const char* const zv_menu_hints[6] = {
    "EXHIBITION 1P VS CPU OR 2P LOCAL",     "HUMBLE TRAINER WORLDWIDE CAREER",
    "OFFICIATE LIVE & BUILD CONTINENT PTS", "WATCH SAVED MATCH HIGHLIGHTS REELS",
    "AUDIO, MATCH RULES, REPLAYS & GAMEPAD", "EXIT ZARN VELLO TO MS-DOS"};

// The timer is only added to here. The draw routine takes a timer of its own, so only the shell
// state decides when the splash ends.
void zv_splash_input(float dt)
{
    zv_shell* s = zv_shell_get();
    s->splash_timer += dt;
    if (s->splash_timer >= FRONT_SPLASH_SECONDS || zv_input_confirm() ||
        kbd_key_pressed(FRONT_SCAN_ESC))
        s->screen = ZV_SCR_MAIN_MENU;
}

// The caller's screen is kept so that zv_credits_input can go back to it. The page is reset so
// that every visit starts on the database page.
void zv_credits_open(int return_screen)
{
    zv_shell* s = zv_shell_get();
    s->credits_return = return_screen;
    s->credits_page = 0;
    s->screen = ZV_SCR_CREDITS;
}

// The atlas, credits and cursor moves are an else-if chain, so only one of them acts each frame.
// Confirm is tested afterwards on its own, so it acts on the cursor as this frame left it.
void zv_main_menu_input()
{
    zv_shell* s = zv_shell_get();
    // W is the atlas key here, so only S and the arrows move the cursor.
    if (kbd_key_pressed(0x11)) {
        zv_open_atlas(ZV_SCR_MAIN_MENU, 0, 0);
    } else if (kbd_key_pressed(0x2E)) {
        zv_credits_open(ZV_SCR_MAIN_MENU);
        zv_sfx_tick();
    } else if (zv_input_up()) {
        // Adding 5 modulo 6 steps back one without a negative remainder: cursor 0 becomes 5 and
        // cursor 3 becomes 2.
        s->menu_cursor = (s->menu_cursor + 5) % 6;
        zv_sfx_tick();
    } else if (zv_input_down()) {
        s->menu_cursor = (s->menu_cursor + 1) % 6;
        zv_sfx_tick();
    }
    if (zv_input_confirm()) {
        switch (s->menu_cursor) {
        case 0:
            zv_setup_open_friendly();
            break;
        case 1: {
            // The number of career saves is stored on the shell and also handed to the creation
            // screen, which is entered with it.
            int saves = zv_career_any_save();
            s->manager_saves_found = saves;
            zv_career_picker_fix();
            zv_career_creation_enter(saves);
            zv_sfx_play(ZV_SFX_WHISTLE, 0.45f);
            break;
        }
        case 2:
            // The referee save count is kept on the shell before the referee menu opens with it.
            s->referee_saves_found = zv_ref_any_save();
            zv_ref_menu_enter(s->referee_saves_found);
            zv_sfx_play(ZV_SFX_WHISTLE, 0.55f);
            break;
        case 3:
            // A slot of -1 opens the archive on its list, with no reel chosen.
            zv_open_highlights(ZV_SCR_MAIN_MENU, -1);
            break;
        case 4:
            zv_options_open(ZV_SCR_MAIN_MENU);
            zv_sfx_tick();
            break;
        case 5:
            // Quitting only raises the shell's flag; nothing here leaves the loop.
            s->quit = 1;
            break;
        }
    }
    // ESC is tested after confirm, so it also sets the quit flag on a frame where confirm opened
    // another screen.
    if (kbd_key_pressed(FRONT_SCAN_ESC))
        s->quit = 1;
}

// Page switching comes first in the chain, then the jumps on the 1 and 2 keys named in the footer,
// then the return. At most one of these acts each frame.
void zv_credits_input()
{
    zv_shell* s = zv_shell_get();
    if (zv_input_left() || zv_input_right() || kbd_key_pressed(0x0F)) {
        // A logical not flips page 0 and page 1, and turns any other non-zero page into 0.
        s->credits_page = !s->credits_page;
        zv_sfx_tick();
    } else if (kbd_key_pressed(0x02)) {
        s->credits_page = 0;
        zv_sfx_tick();
    } else if (kbd_key_pressed(0x03)) {
        s->credits_page = 1;
        zv_sfx_tick();
    } else if (zv_input_confirm() || kbd_key_pressed(FRONT_SCAN_ESC) || kbd_key_pressed(0x2E)) {
        // Goes back to the screen given to zv_credits_open; the page is kept until the next open
        // resets it.
        s->screen = s->credits_return;
        zv_sfx_tick();
    }
}

// With the splash image loaded, a two-row bar sweeps down during the first second, at timer*240:
// timer 0.5 puts it at row 120. After that the image stands alone.
void zv_ui_draw_splash(uint8_t* buffer, float timer)
{
    if (!buffer)
        return;
    const zv_sprite* image = zv_sprite_get(ZV_SPR_SPLASH);
    if (image->pixels) {
        zv_sprite_blit(buffer, 0, 0, image, 0);
        if (timer < 1.0f) {
            int y = (int)(timer * 240.0f);
            gfx_fill_rect(buffer, 0, y, 319, y + 1, 93);
        }
        return;
    }
    // Used only when the splash sprite has no pixels: a panel of text drawn with primitives.
    gfx_fill_rect(buffer, 0, 0, 319, 239, 0);
    gfx_panel(buffer, 24, 48, 296, 178, 71, 88, 81);
    gfx_text8(buffer, 96, 84, "T E S S A R O N", 121);
    gfx_text5(buffer, 72, 110, "ENGINE v1.8 - ARDEN VALE", 255);
    gfx_text5(buffer, 84, 134, "32-BIT DPMI  MODE X  SB16", 88);
    gfx_text5(buffer, 94, 198, "PRESS FIRE TO CONTINUE", 247);
}

void zv_ui_draw_main_menu(uint8_t* buffer, const zv_world* world, int cursor, float ui_time)
{
    (void)world;
    if (!buffer)
        return;
    // The integer part of ui_time*3 alternates parity every third of a second: ui_time 0.4 gives 1
    // (blink on), and 0.7 gives 2 (blink off).
    int blink = (int)(ui_time * 3.0f) % 2;
    const zv_sprite* image = zv_sprite_get(ZV_SPR_TITLE);
    if (image->pixels) {
        zv_sprite_blit(buffer, 0, 0, image, 0);
    } else {
        // This fallback is used only without the title image. Colour comes from bit 4 of y, so the
        // 16-row bands alternate: y 0 gets 36 and y 16 gets 34.
        for (int y = 0; y < 240; y += 16)
            gfx_fill_rect(buffer, 0, y, 319, y + 15, (y & 16) ? 34 : 36);
        gfx_panel(buffer, 26, 16, 294, 78, 71, 247, 88);
        gfx_text8(buffer, 108, 28, "ZARN VELLO", 255);
        gfx_text8(buffer, 56, 46, "WORLD FOOTBALL SIMULATION", 93);
    }
    gfx_fill_rect(buffer, 54, 104, 270, 211, 0);
    zv_ui_panel_dark(buffer, 52, 102, 268, 209, 240, 71);
    // Each single-pixel rect repaints one corner of the menu panel.
    gfx_fill_rect(buffer, 52, 102, 52, 102, 88);
    gfx_fill_rect(buffer, 268, 102, 268, 102, 88);
    gfx_fill_rect(buffer, 52, 209, 52, 209, 88);
    gfx_fill_rect(buffer, 268, 209, 268, 209, 88);
    gfx_fill_rect(buffer, 54, 104, 266, 113, 71);
    gfx_line(buffer, 54, 114, 266, 114, 233);
    gfx_text5(buffer, 58, 106, "MAIN MENU", 247);
    gfx_text5(buffer, 144, 106, "C:CREDITS", 117);
    gfx_text5(buffer, 218, 106, "W:ATLAS", 88);
    for (int i = 0; i < 6; i++) {
        // Rows sit 15 pixels apart from 117, so item 5 starts at 192 and its box ends at 204,
        // inside the panel's bottom at 209.
        int y = 117 + 15 * i;
        if (i == cursor) {
            gfx_fill_rect(buffer, 58, y, 262, y + 12, 71);
            gfx_draw_frame(buffer, 58, y, 262, y + 12, blink ? 93 : 88);
            gfx_fill_rect(buffer, 59, y + 1, 62, y + 11, 88);
            gfx_text5(buffer, 68, y + 3, ">", 93);
            gfx_text8(buffer, 84, y + 2, zv_menu_items[i], 255);
        } else {
            gfx_fill_rect(buffer, 58, y, 262, y + 12, 227);
            gfx_draw_frame(buffer, 58, y, 262, y + 12, 233);
            gfx_text8(buffer, 84, y + 2, zv_menu_items[i], 247);
        }
    }
    gfx_fill_rect(buffer, 0, 214, 319, 239, 0);
    gfx_line(buffer, 0, 214, 319, 214, 240);
    // The index is clamped, so a cursor outside 0..5 shows the first hint instead of reading past
    // the array.
    gfx_text5(buffer, 10, 218, zv_menu_hints[cursor >= 0 && cursor < 6 ? cursor : 0], 93);
    char line[80];
    // The track name is cut to 15 characters so the whole line fits both the 80-byte buffer and
    // the footer.
    snprintf(line, sizeof line, "BGM: %.15s  |  F9:MUTE  F10:NEXT", zv_music_now_playing());
    gfx_text5(buffer, 10, 229, line, 240);
}

// One row of a credits page, drawn at x 12 with its own row and colour.
struct front_line {
    int y;
    int colour;
    const char* text;   // null for the counts line
};

// The single null entry is the counts line, which front_draw_lines builds at draw time.
static const front_line front_page_database[] = {
    {42, 121, "WORLD.VDB & PLAYERS.VDB (VPL1 BINARY)"},
    {51, 125, nullptr},
    {63, 88, "1. WORLD DATABASE"},
    {72, 255, "NATIONS, LEAGUES AND CLUBS COMPILED BY THE"},
    {80, 247, "ZARN VELLO DATA DESK FOR THIS GAME ONLY."},
    {88, 125, "EVERY PLAYER NAME IS GENERATED FROM SEEDS;"},
    {96, 247, "ANY LIKENESS TO REAL PEOPLE IS COINCIDENCE."},
    {107, 88, "2. PLAYER ROSTERS"},
    {116, 255, "TWENTY-MAN SQUADS, SEVEN SKILLS, FORM, AGE"},
    {124, 255, "AND LOOKS DRAWN BY THE WORLD GENERATOR."},
    {132, 247, "PLAYERS.VDB IS REBUILT WITH EVERY RELEASE."},
    {143, 88, "3. CLUBS, LEAGUES & 136 ORIGINAL TV NETWORKS"},
    {152, 255, "ALL 136 IN-GAME TV NETWORKS, LOGOS & COLORS"},
    {160, 255, "ARE ORIGINAL FICTIONAL REGIONAL BRANDS."},
    {168, 247, "NOT AFFILIATED WITH ANY LEAGUE, CLUB OR NETWORK."},
    {176, 125, "ALL TRADEMARKS BELONG TO THEIR OWNERS."},
    {187, 88, "4. DATA DESK"},
    {196, 255, "WORLD EDITORS: MIRA OSTANE & TEODOR VASK"},
    {204, 50, "THANK YOU FOR PLAYING ZARN VELLO!"},
};

static const front_line front_page_engine[] = {
    {43, 121, "TESSARON ENGINE 1.8.0"},
    {53, 255, "MODE X 320X240, 16.16 FIXED POINT, 8-BIT COLOR"},
    {62, 125, "DERIDO.PAL COLOR, LIGHT & BLEND TABLES"},
    {71, 247, "ENGINE PROGRAMMING: ARDEN VALE"},
    {85, 88, "SOUND & EFFECTS"},
    {95, 255, "SOUND BLASTER 8-BIT DMA, EIGHT-VOICE MIXER"},
    {104, 255, "WHISTLES, KICKS & CROWD SYNTHESISED IF MISSING"},
    {113, 255, "STADIUM CHANTS AND NINE MENU JAZZ TRACKS"},
    {122, 247, "AUDIO DIRECTION: HALVARD RENN"},
    {131, 255, "TWO GAME PORT JOYSTICKS ON PORT 0x201"},
    {140, 255, "TWO PLAYERS ON ONE KEYBOARD"},
    {154, 88, "RUN TIME"},
    {164, 255, "32-BIT PROTECTED MODE UNDER A DPMI HOST"},
    {173, 255, "MS-DOS 5.0 OR LATER, 486 OR PENTIUM, 4 MB RAM"},
    {182, 255, "SOUND BLASTER 16 OR COMPATIBLE RECOMMENDED"},
    {195, 50, "BUILT WITH FREE & OPEN SOURCE TOOLS"},
    {204, 117, "ZARN VELLO (C) ARDEN VALE"},
};

// Fixed rows are drawn as they are. A row with null text gets the counts line instead, where only
// the team and player totals vary; the nation and league figures are fixed in the format.
static void front_draw_lines(uint8_t* buffer, const front_line* lines, int count, int teams,
                             int players)
{
    for (int i = 0; i < count; i++) {
        if (lines[i].text) {
            gfx_text5(buffer, 12, lines[i].y, lines[i].text, lines[i].colour);
            continue;
        }
        char text[96];
        snprintf(text, sizeof text, "211 NATIONS | 440 LEAGUES | %d TEAMS | %d PL", teams, players);
        gfx_text5(buffer, 12, lines[i].y, text, lines[i].colour);
    }
}

void zv_ui_draw_credits(uint8_t* buffer, const zv_world* world, int page)
{
    if (!buffer)
        return;
    // These defaults apply with no world or a world with no clubs. Players are always 20 per club:
    // 5357 clubs give 107140, and 100 clubs give 2000.
    int teams = 5357, players = 107140;
    if (world && world->n_clubs > 0) {
        teams = world->n_clubs;
        players = 20 * world->n_clubs;
    }
    char text[96];
    gfx_fill_rect(buffer, 0, 0, 319, 239, 71);
    gfx_fill_rect(buffer, 0, 0, 319, 20, 0);
    gfx_text5(buffer, 8, 7, "ZARN VELLO - CREDITS", 121);
    // Any non-zero page counts as page 2 here and in the tabs, matching how zv_credits_input
    // treats it.
    snprintf(text, sizeof text, "PAGE %d/2", page ? 2 : 1);
    gfx_text5(buffer, 260, 7, text, 88);
    // For each tab: left edge, right edge, then the x of its label.
    static const int tab_x[2][3] = {{6, 158, 14}, {162, 314, 174}};
    static const char* const tab_label[2] = {"1:DATABASE & NOTICES", "2:ENGINE, SFX & OSS"};
    for (int t = 0; t < 2; t++) {
        // The page is reduced to 0 or 1 before it is compared with the tab index, so exactly one
        // tab is highlighted.
        int shown = (page ? 1 : 0) == t;
        gfx_fill_rect(buffer, tab_x[t][0], 23, tab_x[t][1], 34, shown ? 81 : 227);
        gfx_draw_frame(buffer, tab_x[t][0], 23, tab_x[t][1], 34, shown ? 117 : 240);
        gfx_text5(buffer, tab_x[t][2], 26, tab_label[t], shown ? 121 : 247);
    }
    zv_ui_panel(buffer, 6, 37, 314, 215, 117, 88);
    if (!page) {
        front_draw_lines(buffer, front_page_database,
                         (int)(sizeof front_page_database / sizeof front_page_database[0]), teams,
                         players);
        // This rule sits between the counts line at 51 and the first heading at 63.
        gfx_line(buffer, 10, 59, 310, 59, 233);
    } else {
        front_draw_lines(buffer, front_page_engine,
                         (int)(sizeof front_page_engine / sizeof front_page_engine[0]), teams,
                         players);
        // The two rules close the engine and sound sections, falling between the rows at 71 and 85
        // and at 140 and 154.
        gfx_line(buffer, 10, 80, 310, 80, 233);
        gfx_line(buffer, 10, 149, 310, 149, 233);
    }
    gfx_fill_rect(buffer, 0, 218, 319, 239, 0);
    gfx_text5(buffer, 8, 222, "L/R OR TAB OR 1/2:SWITCH PAGE", 247);
    gfx_text5(buffer, 8, 231, "FIRE / C / ESC:RETURN", 121);
}
