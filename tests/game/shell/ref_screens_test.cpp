// The referee career's screens driven by scripted keys: the referee menu, creation with its
// name row typing the letters other rows use as keys, the hub and its leave dialog, the
// assignment board (empty and wrapping), the assessor report's scroll and exits, and the slot
// screen's save and load.
#include "tests/game/shell/shell_fixture.h"

#include <cstring>

#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/shell/career_screens.h"
#include "game/shell/ref_screens.h"
#include "game/sim/match.h"
#include "game/world/world.h"

namespace {

// Set-1 keyboard make codes. The fixture sends each key's release as the same code with bit 7 set,
// on the frame after the press.
enum : uint8_t {
    K_ESC = 0x01, K_BKSP = 0x0E, K_W = 0x11, K_ENTER = 0x1C, K_A = 0x1E, K_S = 0x1F,
    K_D = 0x20, K_H = 0x23, K_L = 0x26, K_F5 = 0x3F, K_UP = 0x48, K_LEFT = 0x4B,
    K_RIGHT = 0x4D, K_DOWN = 0x50
};

// Adds accessors for the shell, the referee UI state and the referee career. It also adds two
// navigation helpers that assert each screen they reach, so a broken path stops the test at the
// first wrong screen.
struct RefScreens : ShellTree {
    zv_shell* sh() { return zv_shell_get(); }
    zv_ref_ui* ui() { return zv_ref_ui_get(); }
    zv_ref_career* career() { return zv_shell_referee(); }

    // On the main menu, the third item (two presses of Down from the top) opens the referee menu.
    void to_referee_menu()
    {
        to_menu();
        press(K_DOWN);
        press(K_DOWN);
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_REF_MENU);
    }
    // The referee menu's second entry opens career creation. Enter on its default rows starts a
    // career and lands on the hub.
    void to_hub()
    {
        to_referee_menu();
        press(K_DOWN);
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_REF_NEW);
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    }
};

TEST_F(RefScreens, MenuCursorWrapsEachEntryLeadsToItsScreenAndTheMainMenuResetsIt)
{
    to_referee_menu();
    EXPECT_EQ(ui()->menu_cursor, 0);
    // Up from the top wraps to the last of the four entries, index 3.
    press(K_UP);
    EXPECT_EQ(ui()->menu_cursor, 3);
    press(K_DOWN);
    EXPECT_EQ(ui()->menu_cursor, 0);
    // Entry 0 opens the setup screen. ESC comes back with the cursor still at 0, so two presses of
    // Down then reach entry 2.
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_SETUP);
    press(K_ESC);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_MENU);
    press(K_DOWN);
    press(K_DOWN);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_SLOTS);
    // Opened from the menu, the slot screen is in load mode, with the cursor on the first slot. It
    // remembers the referee menu as the screen to return to.
    EXPECT_EQ(sh()->slot_save_mode, 0);
    EXPECT_EQ(sh()->slot_cursor, 0);
    EXPECT_EQ(sh()->slot_return, ZV_SCR_REF_MENU);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_MENU);
    press(K_DOWN);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
    // The screens the menu opens come back to its cursor; REFEREE MODE starts at the top.
    ASSERT_EQ(ui()->menu_cursor, 3);
    // Coming back from the main menu resets the referee menu's cursor to 0, though it was left at
    // 3.
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_MENU);
    EXPECT_EQ(ui()->menu_cursor, 0);
}

TEST_F(RefScreens, CreationNameRowTypesTheLettersOtherRowsUseAsKeys)
{
    to_referee_menu();
    press(K_DOWN);
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_NEW);
    EXPECT_EQ(ui()->create_row, 0);
    // Left on the name row does not change the seven-letter default, so seven backspaces clear it.
    press(K_LEFT);
    EXPECT_STREQ(ui()->name, "REF PRO");
    for (int i = 0; i < 7; i++)
        press(K_BKSP);
    EXPECT_STREQ(ui()->name, "");
    // While the name row is active, these letters are typed into the name. They are not taken as
    // row moves, confederation steps or the load key.
    for (uint8_t k : {K_W, K_A, K_S, K_D, K_L})
        press(k);
    EXPECT_STREQ(ui()->name, "WASDL");
    EXPECT_EQ(ui()->create_row, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_NEW);
    // Row 1: D steps the confederation, S moves down, D steps the minutes, W moves back up.
    press(K_DOWN);
    ASSERT_EQ(ui()->create_row, 1);
    // D steps the confederation from 0 to 1. Two presses of A then go 1→0→5, so stepping below 0
    // wraps to 5.
    press(K_D);
    EXPECT_EQ(ui()->create_confed, 1);
    press(K_A);
    press(K_A);
    EXPECT_EQ(ui()->create_confed, 5);
    press(K_S);
    EXPECT_EQ(ui()->create_row, 2);
    // The minutes row edits the shell's own setup_minutes, so only a change is checked, not a
    // value.
    int minutes = sh()->setup_minutes;
    press(K_D);
    EXPECT_NE(sh()->setup_minutes, minutes);
    press(K_W);
    EXPECT_EQ(ui()->create_row, 1);
    EXPECT_STREQ(ui()->name, "WASDL");
    // L opens the slots in load-only mode; ESC comes back here.
    press(K_L);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_SLOTS);
    EXPECT_EQ(sh()->slot_return, ZV_SCR_REF_NEW);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_NEW);
    // Enter from row 1 still starts the career, taking the chosen confederation and the typed
    // name.
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    EXPECT_EQ(career()->active, 1);
    EXPECT_EQ(career()->home_confed, 5);
    EXPECT_STREQ(career()->name, "WASDL");
}

TEST_F(RefScreens, EmptyNameStartsAsReferee)
{
    to_referee_menu();
    press(K_DOWN);
    press(K_ENTER);
    // There are more backspaces than the default has letters. The career still starts, and the
    // empty name is replaced by REFEREE.
    for (int i = 0; i < 9; i++)
        press(K_BKSP);
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    EXPECT_STREQ(career()->name, "REFEREE");
}

TEST_F(RefScreens, HubDialogExitEndsTheCareerAndF5OpensTheSaveSlots)
{
    to_hub();
    // From the hub, F5 opens the slots in save mode, with the cursor on the second slot, not the
    // first.
    press(K_F5);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_SLOTS);
    EXPECT_EQ(sh()->slot_save_mode, 1);
    EXPECT_EQ(sh()->slot_cursor, 1);
    press(K_ESC);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    // The hub's third entry opens the standings, and Enter there returns to the hub.
    press(K_DOWN);
    press(K_DOWN);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_STANDINGS);
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    // ESC opens the leave dialog, and a second ESC closes it without leaving the hub.
    press(K_ESC);
    ASSERT_EQ(sh()->leave_open, 1);
    press(K_ESC);
    EXPECT_EQ(sh()->leave_open, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    // This reopens the dialog; its second option ends the career, clears active and goes to the
    // main menu.
    press(K_ESC);
    press(K_DOWN);
    press(K_ENTER);
    EXPECT_EQ(sh()->leave_open, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
    EXPECT_EQ(career()->active, 0);
}

TEST_F(RefScreens, FinishedCareerFirstEntryOpensTheRecords)
{
    to_hub();
    // With the career marked finished, the hub's first entry opens the records instead of the
    // board. Eleven history rows start the records scrolled to 3.
    career()->finished = 1;
    career()->history_count = 11;
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_RECORDS);
    EXPECT_EQ(zv_career_ui_get()->records_return, ZV_SCR_REF_HUB);
    EXPECT_EQ(zv_career_ui_get()->records_scroll, 3);
}

TEST_F(RefScreens, BoardWrapsAndConfirmStartsTheCareerMatch)
{
    to_hub();
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_ASSIGN);
    int count = career()->board_count;
    // At least two offers are needed so that the wrap is distinguishable from staying put.
    ASSERT_GT(count, 1);
    press(K_UP);
    EXPECT_EQ(ui()->assign_cursor, count - 1);
    press(K_DOWN);
    EXPECT_EQ(ui()->assign_cursor, 0);
    // Confirming starts the match in referee mode and marks it as a referee career match, not a
    // manager one.
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_MATCH);
    EXPECT_EQ(sh()->referee_match, 1);
    EXPECT_EQ(sh()->manager_match, 0);
    EXPECT_EQ(zv_shell_match()->referee_mode, 1);
}

TEST_F(RefScreens, EmptyBoardOnlyLetsEscOut)
{
    to_hub();
    press(K_ENTER);
    // The board is emptied after it opened. Up, Down and Enter then change nothing, and only ESC
    // leaves.
    career()->board_count = 0;
    for (uint8_t k : {K_UP, K_DOWN, K_ENTER})
        press(k);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_ASSIGN);
    EXPECT_EQ(sh()->referee_match, 0);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_HUB);
}

TEST_F(RefScreens, AssessorScrollIsBoundedByTheLogAndQuickExitsGoToTheMenu)
{
    to_referee_menu();
    zv_match* m = zv_shell_match();
    // Six presses of Down reach the scroll's upper bound. The cases fit a bound of logged minus 8,
    // floored at 0: 11 gives 3, while 8 and 0 give 0.
    struct { int logged, last; } cases[] = {{11, 3}, {8, 0}, {0, 0}};
    for (const auto& c : cases) {
        m->decision_count = c.logged;
        // referee_match 0 marks a quick match, so H opens no records. ESC returns to the referee
        // menu the fixture left.
        sh()->referee_match = 0;
        sh()->screen = ZV_SCR_ASSESSOR;
        // Each case reuses the UI state, so the scroll is reset before its presses are counted.
        zv_assessor_scroll_reset();
        for (int i = 0; i < 6; i++)
            press(K_DOWN);
        EXPECT_EQ(ui()->assessor_scroll, c.last) << c.logged;
        for (int i = 0; i < 6; i++)
            press(K_UP);
        EXPECT_EQ(ui()->assessor_scroll, 0) << c.logged;
        press(K_H);   // quick match: no records
        EXPECT_EQ(sh()->screen, ZV_SCR_ASSESSOR);
        press(K_ESC);
        EXPECT_EQ(sh()->screen, ZV_SCR_REF_MENU);
    }
}

TEST_F(RefScreens, LeavingACareerReportWithoutBriefingGoesToTheHub)
{
    to_hub();
    zv_match* m = zv_shell_match();
    std::memset(m->decisions, 0, sizeof m->decisions);
    m->decision_count = 0;
    // referee_match set while referee_mode is clear means a career report with nothing officiated.
    // Enter clears the flag and goes straight to the hub.
    m->referee_mode = 0;   // nothing officiated: no briefing is held
    sh()->referee_match = 1;
    sh()->screen = ZV_SCR_ASSESSOR;
    press(K_ENTER);
    EXPECT_EQ(sh()->referee_match, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_HUB);
}

TEST_F(RefScreens, SlotScreenSavesReportsAndLoads)
{
    to_hub();
    press(K_F5);
    ASSERT_EQ(sh()->screen, ZV_SCR_REF_SLOTS);
    // The cursor starts on index 1; Up moves to index 0. The status text numbers slots from 1
    // while the file name uses 0.
    press(K_UP);
    ASSERT_EQ(sh()->slot_cursor, 0);
    press(K_ENTER);
    EXPECT_STREQ(sh()->slot_status, "REF CAREER SAVED TO SLOT 1 (REF_0.SAV)!");
    EXPECT_EQ(sh()->referee_slots[0].valid, 1);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_SLOTS);
    // Index 2 holds no save, so L reports slot 3 as empty and stays on the screen.
    press(K_DOWN);
    press(K_DOWN);
    press(K_L);
    EXPECT_STREQ(sh()->slot_status, "SLOT 3 IS EMPTY OR INVALID!");
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_SLOTS);
    // A fresh career, then slot 1 brings the saved one back.
    career()->matches = 77;
    press(K_UP);
    press(K_UP);
    press(K_L);
    EXPECT_EQ(sh()->screen, ZV_SCR_REF_HUB);
    EXPECT_EQ(career()->matches, 0);
    EXPECT_EQ(ui()->hub_cursor, 0);
}

} // namespace
