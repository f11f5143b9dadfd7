// The manager career's screens driven by scripted keys through the headless host on the
// shipped world: creation (name entry, presets, style and length steps), the hub's menu, leave
// dialog, quick simulation and match start (without the earlier match's reel), the squad's
// group jumps, sale and swap, the academy, the market filter, job offers, the slots' messages,
// the press room's last answer, the calendar's month steps and the records' scrolling; and the
// draw routines' texts and the squad's fitness bars from fixed career records.
#include "tests/game/shell/shell_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/video/vga.h"
#include "game/career/calendar.h"
#include "game/career/career.h"
#include "game/career/press.h"
#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/career/savefile.h"
#include "game/present/highlight.h"
#include "game/present/toolkit.h"
#include "game/shell/career_screens.h"
#include "game/shell/hgl_archive.h"
#include "game/shell/pickers.h"
#include "game/shell/ref_screens.h"
#include "game/sim/match.h"
#include "game/sim/replay.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "tests/support/file_bytes.h"

namespace {

// PC keyboard scan codes as the shell reads them. Only the keys these tests press are named, so a
// new key must be added here with its scan code before a test can press it.
enum : uint8_t {
    K_ESC = 0x01, K_1 = 0x02, K_2 = 0x03, K_3 = 0x04, K_BKSP = 0x0E, K_TAB = 0x0F, K_Q = 0x10,
    K_W = 0x11, K_E = 0x12, K_T = 0x14, K_Y = 0x15, K_ENTER = 0x1C, K_A = 0x1E, K_S = 0x1F,
    K_D = 0x20, K_F = 0x21, K_H = 0x23, K_L = 0x26, K_X = 0x2D, K_B = 0x30, K_M = 0x32,
    K_SPACE = 0x39, K_F5 = 0x3F, K_UP = 0x48, K_PGUP = 0x49, K_LEFT = 0x4B, K_RIGHT = 0x4D,
    K_DOWN = 0x50, K_PGDN = 0x51
};

// The rows y..y+4 from x on hold the text's ink in `colour`, and no ink of that colour
// elsewhere in the text's box.
void expect_text(const uint8_t* frame, int x, int y, const char* text, int colour)
{
    // Draws the text in ink 1 on a blank canvas of the screen's size to learn which pixels the
    // font sets, then checks the real frame pixel by pixel against that mask.
    std::vector<uint8_t> want(320 * 240, 0);
    gfx_text5(want.data(), x, y, text, 1);
    // Each character takes 6 columns. For example, "$18112K" from x=240 covers columns 240..281,
    // and the check stops at column 319 for text that runs off the right edge.
    int x1 = x + 6 * (int)strlen(text);
    int ink = 0;
    for (int r = y; r < y + 5; r++)
        for (int c = x; c < x1 && c < 320; c++) {
            int on = want[r * 320 + c] == 1;
            ink += on;
            // An ASSERT here returns only from this helper, so the first wrong pixel ends the
            // check but not the calling test.
            if (on)
                ASSERT_EQ(frame[r * 320 + c], colour) << "\"" << text << "\" column " << c;
            else
                ASSERT_NE(frame[r * 320 + c], colour) << "\"" << text << "\" column " << c;
        }
    // Text placed wholly off screen would pass the loop with nothing compared; requiring some ink
    // makes that case fail.
    EXPECT_GT(ink, 0);
}

// The accessors return the shell's global records, so each call after a press reads the live state
// that the key changed.
struct Career : ShellTree {
    zv_shell* sh() { return zv_shell_get(); }
    zv_career_ui* ui() { return zv_career_ui_get(); }
    zv_career* car() { return zv_shell_career(); }
    zv_world* w() { return zv_shell_world(); }

    // The main menu with the shipped world in the game folder.
    void to_menu()
    {
        // The shipped world and players databases are copied into the game folder before the base
        // fixture opens the menu, so every career here runs on real data. A failing copy stops the
        // test at once.
        ASSERT_TRUE(add_palette(game));
        std::string cmd = "cp " ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB " ZV_SOURCE_DIR
                          "/ASSTS/ZVDB/PLAYERS.VDB " + game + "/ASSTS/ZVDB/";
        ASSERT_EQ(system(cmd.c_str()), 0);
        ShellTree::to_menu();
    }
    void to_creation()
    {
        to_menu();
        // The second entry of the main menu leads to career creation.
        press(K_DOWN);
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_NEW);
    }
    void to_hub()
    {
        to_creation();
        // Enter on the creation screen's default row starts a career with the preset name and
        // picked club. The flag `active` confirms the career record was filled.
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
        ASSERT_EQ(car()->active, 1);
    }
    // The back buffer holds what the last frame's draw routines wrote, which is what expect_text
    // compares against.
    const uint8_t* frame() { return vga_back_buffer(); }
};

TEST_F(Career, NameEntryTypesOneKeyPerFrameSkipsALeadingSpaceAndStopsAtNineteen)
{
    // Creation opens on preset 0, whose name is BOSS. Four backspaces empty it, and the fifth has
    // nothing to remove.
    to_creation();
    EXPECT_STREQ(ui()->manager_name, "BOSS");
    for (int i = 0; i < 4; i++)
        press(K_BKSP);
    EXPECT_STREQ(ui()->manager_name, "");
    press(K_BKSP);   // nothing left to remove
    EXPECT_STREQ(ui()->manager_name, "");
    // A space typed into an empty name is dropped, so a name never begins with a space.
    press(K_SPACE);
    EXPECT_STREQ(ui()->manager_name, "");
    keys({K_B, K_A});   // A is earlier in the key table
    EXPECT_STREQ(ui()->manager_name, "A");
    // W, S, D, L and R are typed on the name row, not acted on.
    for (uint8_t k : {K_W, K_S, K_D, K_L})
        press(k);
    EXPECT_STREQ(ui()->manager_name, "AWSDL");
    EXPECT_EQ(ui()->create_row, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_NEW);
    // Twenty presses on a five-letter name would reach 25 letters; entry stops at 19.
    for (int i = 0; i < 20; i++)
        press(K_X);
    EXPECT_EQ(strlen(ui()->manager_name), 19u);
    // Empty name starts as BOSS.
    for (int i = 0; i < 19; i++)
        press(K_BKSP);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    EXPECT_STREQ(car()->manager_name, "BOSS");
}

TEST_F(Career, PresetsWrapStyleStepsOnePlaceAndLengthStepsByTwo)
{
    to_creation();
    // The presets wrap both ways: Left from preset 0 gives 7, Right from 7 gives 0, and the name
    // field is rewritten with the preset's name each time.
    press(K_LEFT);
    EXPECT_EQ(ui()->manager_preset, 7);
    EXPECT_STREQ(ui()->manager_name, zv_manager_presets[7]);
    press(K_RIGHT);
    EXPECT_EQ(ui()->manager_preset, 0);
    EXPECT_STREQ(ui()->manager_name, "BOSS");
    // Up from row 0 wraps to the last row, 6, which holds the match length.
    press(K_UP);
    EXPECT_EQ(ui()->create_row, 6);
    // PgDn moves the length two steps: 3 becomes 7. A value of 10, set past the top, wraps round
    // to 5.
    sh()->setup_minutes = 3;
    press(K_PGDN);
    EXPECT_EQ(sh()->setup_minutes, 7);
    sh()->setup_minutes = 10;
    press(K_PGDN);
    EXPECT_EQ(sh()->setup_minutes, 5);
    press(K_UP);   // style
    // On the style row, PgDn takes the controller from 0 to 1, D from 1 to 3, and A from 3 back to
    // 1.
    zv_picker_career()->controller = 0;
    press(K_PGDN);
    EXPECT_EQ(zv_picker_career()->controller, 1);
    press(K_D);
    EXPECT_EQ(zv_picker_career()->controller, 3);
    press(K_A);
    EXPECT_EQ(zv_picker_career()->controller, 1);
    // Region stepping never reaches the seventh confederation; the club is one a new manager
    // may take, or the league's weakest where none is.
    press(K_UP);
    press(K_UP);
    press(K_UP);
    press(K_UP);
    EXPECT_EQ(ui()->create_row, 1);
    // Each of eight region steps is checked, so a wrap at either end of the confederation list is
    // also covered.
    for (int i = 0; i < 8; i++) {
        press(K_D);
        EXPECT_GE(zv_picker_career()->confed, 0);
        EXPECT_LE(zv_picker_career()->confed, 5);
        const zv_team_picker* p = zv_picker_career();
        EXPECT_TRUE(zv_club_is_modest(w(), p->club) ||
                    p->club == zv_league_weakest_club(w(), p->league));
    }
    // Esc on creation abandons it for the main menu.
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
}

TEST_F(Career, HubMenuWrapsOpensItsScreensAndTheLeaveDialogEndsTheCareer)
{
    to_hub();
    // The hub menu has eight items: Up from 0 wraps to 7 and Down from 7 back to 0.
    press(K_UP);
    EXPECT_EQ(ui()->hub_cursor, 7);
    press(K_DOWN);
    EXPECT_EQ(ui()->hub_cursor, 0);
    press(K_W);   // the atlas, not a cursor move
    EXPECT_EQ(ui()->hub_cursor, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_ATLAS);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    // M steps the career mode, wrapping 3 to 0 and taking 1 to 3. The saved mode is put back
    // afterwards so the later presses see the career as it was created.
    int mode = car()->mode;
    car()->mode = 3;
    press(K_M);
    EXPECT_EQ(car()->mode, 0);
    car()->mode = 1;
    press(K_M);
    EXPECT_EQ(car()->mode, 3);
    car()->mode = mode;
    // Each listed hub item opens its screen with Enter and returns to the hub with Esc. Items 0
    // and 3 are left out of this table.
    struct { int item; int screen; } items[] = {
        {1, ZV_SCR_CALENDAR}, {2, ZV_SCR_LEAGUE_TABLE}, {4, ZV_SCR_SQUAD},
        {5, ZV_SCR_TRANSFERS}, {6, ZV_SCR_JOB_OFFERS}, {7, ZV_SCR_CAREER_SLOTS}};
    for (auto& it : items) {
        ui()->hub_cursor = it.item;
        press(K_ENTER);
        EXPECT_EQ(sh()->screen, it.screen) << it.item;
        press(K_ESC);
        EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB) << it.item;
    }
    // H toggles between the hub and the manager records.
    press(K_H);
    EXPECT_EQ(sh()->screen, ZV_SCR_MGR_RECORDS);
    press(K_H);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    // Esc on the hub opens the leave dialog rather than leaving, and a second Esc only closes it.
    press(K_ESC);
    EXPECT_EQ(sh()->leave_open, 1);
    press(K_ESC);
    EXPECT_EQ(sh()->leave_open, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    // With the dialog open again, one Up gives cursor 2, and one more Up then Enter ends the
    // career and clears the flag `active`.
    press(K_ESC);
    press(K_UP);
    EXPECT_EQ(sh()->leave_cursor, 2);
    press(K_UP);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
    EXPECT_EQ(car()->active, 0);
}

TEST_F(Career, QuickSimulationPlaysTheSeasonAndEndsOnTheSeasonScreenThenRollsOver)
{
    to_hub();
    // Each Q from the hub simulates play. A press conference that interrupts is answered with 1
    // and left with Enter.
    int total = car()->rounds_total;
    ASSERT_GT(total, 0);
    // The guard of 200 stops a run that never reaches the season screen, rather than looping
    // forever.
    for (int guard = 0; guard < 200 && sh()->screen != ZV_SCR_SEASON_END; guard++) {
        if (sh()->screen == ZV_SCR_PRESS) {
            press(K_1);
            press(K_ENTER);
            continue;
        }
        ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
        press(K_Q);
    }
    ASSERT_EQ(sh()->screen, ZV_SCR_SEASON_END);
    EXPECT_EQ(car()->rounds_played, total);
    EXPECT_TRUE(zv_career_season_over(car()));
    // Q on a finished season goes straight back to the season screen.
    sh()->screen = ZV_SCR_CAREER_HUB;
    press(K_Q);
    EXPECT_EQ(sh()->screen, ZV_SCR_SEASON_END);
    int season = car()->season;
    // The cursors are set away from their defaults so the rollover's reset is visible: the squad
    // cursor returns to 0 and the academy slot to 19.
    ui()->squad_cursor = 7;
    ui()->academy_slot = 3;
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    EXPECT_EQ(car()->season, season + 1);
    EXPECT_EQ(ui()->squad_cursor, 0);
    EXPECT_EQ(ui()->academy_slot, 19);
    // One entry in history records the season just finished.
    EXPECT_EQ(car()->history_count, 1);
}

TEST_F(Career, AMatchFromTheHubDoesNotOfferTheEarlierMatchsReel)
{
    to_hub();
    ASSERT_NE(car()->mode, 3);
    // A match from the hub that captures one clip and ends with its celebration skipped.
    auto play_to_report = [&]() {
        ui()->hub_cursor = 0;
        press(K_ENTER);
        ASSERT_EQ(sh()->screen, ZV_SCR_MATCH);
        ASSERT_EQ(sh()->manager_match, 1);
        EXPECT_EQ(sh()->last_hgl_slot, -1);
        zv_match* m = zv_shell_match();
        m->state = ZV_STATE_PLAY;
        for (int k = 0; k < 30; k++)
            zv_replay_capture_frame(m);
        // Capture returns 1 when the clip was stored in the match's highlight list.
        ASSERT_EQ(zv_hgl_capture_clip(m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
        run_to(f);
        f++;
        skip_celebration(m);
        ASSERT_EQ(sh()->screen, ZV_SCR_FULL_TIME);
    };
    play_to_report();
    // The first match's reel was saved to archive slot 0.
    ASSERT_EQ(sh()->last_hgl_slot, 0);
    sh()->screen = ZV_SCR_CAREER_HUB;
    // Every save of the next match fails: H lists the reels instead of opening the first
    // match's.
    dos_set_saves_locked(1);
    play_to_report();
    EXPECT_EQ(sh()->last_hgl_slot, -1);
    // H from this report falls back to the reel list, on pane 0, instead of opening a reel.
    press(K_H);
    dos_set_saves_locked(0);
    ASSERT_EQ(sh()->screen, ZV_SCR_HIGHLIGHTS);
    EXPECT_EQ(zv_archive_get()->pane, 0);
}

TEST_F(Career, SquadGroupJumpsSaleNeedsTwoPressesAndSwapCanBeCancelled)
{
    to_hub();
    ui()->hub_cursor = 4;
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_SQUAD);
    // The squad's groups begin at 0, 11 and 16. Right jumps to the next group's start and wraps
    // from the last group to 0, while Left jumps to the previous group's start and wraps from the
    // first group to 16. Up and Down wrap between 0 and 19.
    struct { int from; uint8_t key; int to; } jumps[] = {
        {3, K_RIGHT, 11}, {13, K_RIGHT, 16}, {18, K_RIGHT, 0}, {3, K_LEFT, 16},
        {13, K_LEFT, 0}, {18, K_LEFT, 11}, {0, K_UP, 19}, {19, K_DOWN, 0}};
    for (auto& j : jumps) {
        ui()->squad_cursor = j.from;
        press(j.key);
        EXPECT_EQ(ui()->squad_cursor, j.to) << j.from;
    }
    // The first Enter marks player 4 as the swap source, and Esc clears the mark without leaving
    // the squad.
    ui()->squad_cursor = 4;
    press(K_ENTER);
    EXPECT_EQ(ui()->swap_source, 4);
    press(K_ESC);
    EXPECT_EQ(ui()->swap_source, -1);
    EXPECT_EQ(sh()->screen, ZV_SCR_SQUAD);
    // The names are copied first because the swap rewrites the club's player records in place.
    zv_club* club = zv_world_club(w(), car()->club);
    char four[20], twelve[20];
    memcpy(four, club->players[4].name, 20);
    memcpy(twelve, club->players[12].name, 20);
    // Enter marks 4 again, and Enter on 12 then exchanges the two players.
    press(K_ENTER);
    ui()->squad_cursor = 12;
    press(K_ENTER);
    EXPECT_STREQ(club->players[4].name, twelve);
    EXPECT_STREQ(club->players[12].name, four);
    // X, then a cancelling key, sells nothing; X twice sells.
    ui()->squad_cursor = 17;
    int budget = car()->budget;
    press(K_X);
    EXPECT_EQ(ui()->sell_armed, 1);
    press(K_DOWN);
    EXPECT_EQ(ui()->sell_armed, 0);
    EXPECT_EQ(car()->budget, budget);
    ui()->squad_cursor = 17;
    // The second X sells: the flag is cleared and the fee is added to the budget.
    press(K_X);
    press(K_X);
    EXPECT_EQ(ui()->sell_armed, 0);
    EXPECT_GT(car()->budget, budget);
    // The academy: scouting fills the class, promotion brings a prospect into the slot.
    press(K_Y);
    EXPECT_EQ(ui()->academy_pane, 1);
    car()->scout_trips = 2;
    car()->budget = 100000;
    press(K_S);
    ASSERT_GT(car()->prospect_count, 0);
    ui()->academy_slot = 19;
    char prospect[20];
    // The first prospect's name is copied before promotion, because promotion places that prospect
    // in squad slot 19.
    memcpy(prospect, car()->prospects[0].player.name, 20);
    press(K_ENTER);
    EXPECT_STREQ(club->players[19].name, prospect);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
}

// A humble start on the shipped world: the creation card shows the club's wealth, the career
// gets a quarter of it to spend, and the market asks each listed player's value (18 x the
// square of his skill sum), which for every one of them is more than that budget.
TEST_F(Career, HumbleStartShowsTheWealthAndSpendsAQuarterOfItOnTheMarket)
{
    to_creation();
    const zv_club* club = zv_world_club(w(), zv_picker_career()->club);
    ASSERT_NE(club, nullptr);
    // A quarter of 18112 gives the starting budget of 4528 that is checked after creation.
    EXPECT_EQ(club->wealth, 18112);
    expect_text(frame(), 240, 108, "$18112K", 50);
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    EXPECT_EQ(car()->budget, 4528);
    ui()->hub_cursor = 5;
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_TRANSFERS);
    // The market header shows the filter, the count of listed players and the budget in thousands.
    expect_text(frame(), 8, 6, "MARKET [F:ALL] (24)  $4528K", 121);
    ASSERT_EQ(car()->market_count, 24);
    int cheapest = 1 << 30;
    for (int i = 0; i < car()->market_count; i++) {
        const zv_transfer_entry& e = car()->market[i];
        int sum = 0;
        for (uint8_t k : e.player.skills)
            sum += k;
        EXPECT_EQ(e.price, 18 * sum * sum) << i;
        cheapest = e.price < cheapest ? e.price : cheapest;
    }
    // Every price is at least 18 x 16 x 16 = 4608 against a budget of 4528, so every skill sum
    // here is 16 or more; a sum of 15 would cost 4050 and be affordable.
    EXPECT_GT(cheapest, car()->budget);
    // Out of reach: the cursor's row is drawn in the too-dear colour and signing is refused.
    char fee[16];
    // Row y=39 is the list's first row, where the cursor starts; colour 143 marks a price above
    // the budget.
    snprintf(fee, sizeof fee, "$%dK", car()->market[0].price);
    expect_text(frame(), 254, 39, fee, 143);
    // The refused signing leaves the entry unsold and the budget at 4528.
    press(K_ENTER);
    EXPECT_FALSE(car()->market[0].sold);
    EXPECT_EQ(car()->budget, 4528);
}

TEST_F(Career, MarketFilterAndSigningAndJobOfferAcceptance)
{
    to_hub();
    ui()->hub_cursor = 5;
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_TRANSFERS);
    ASSERT_GT(car()->market_count, 0);
    int32_t list[24];
    // F steps the role filter from 1 to 4, each showing only position filter-1, and a fifth F
    // wraps it to 0, all roles. zv_market_filtered fills the list with indices into the market.
    for (int filter = 1; filter <= 4; filter++) {
        press(K_F);
        EXPECT_EQ(ui()->role_filter, filter);
        int n = zv_market_filtered(car(), filter, list);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(car()->market[list[i]].player.position, filter - 1);
    }
    press(K_F);
    EXPECT_EQ(ui()->role_filter, 0);
    // Left moves the market slot to 18, and two Rights carry it up and round to 0.
    press(K_LEFT);
    EXPECT_EQ(ui()->market_slot, 18);
    press(K_RIGHT);
    press(K_RIGHT);
    EXPECT_EQ(ui()->market_slot, 0);
    // Up from the first row wraps to the last entry of the unfiltered list.
    press(K_UP);
    int n = zv_market_filtered(car(), 0, list);
    EXPECT_EQ(ui()->market_cursor, n - 1);
    car()->budget = 100000;
    // The cursor indexes the filtered list, so it is mapped to a market index before signing. The
    // raised budget makes the signing affordable.
    int entry = list[ui()->market_cursor];
    press(K_ENTER);
    EXPECT_TRUE(car()->market[entry].sold);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    // A job offer taken moves the manager and resets the screens' cursors.
    if (car()->offer_count == 0) {
        car()->offer_count = 1;
        car()->offers[0] = zv_job_offer{};
        int other = car()->club == 0 ? 1 : 0;
        car()->offers[0].club = other;
        car()->offers[0].league = zv_world_club(w(), other)->league;
    }
    int target = car()->offers[0].club;
    ui()->hub_cursor = 6;
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_JOB_OFFERS);
    // market_slot is set to 4 so the reset to 19 on a taken job is visible. The offer may still be
    // refused, and in that case the offers screen stays open.
    ui()->market_slot = 4;
    press(K_ENTER);
    if (car()->club == target) {
        EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
        EXPECT_EQ(ui()->market_slot, 19);
    } else {
        EXPECT_EQ(sh()->screen, ZV_SCR_JOB_OFFERS);
    }
}

TEST_F(Career, SlotsReportSaveAndLoadMessagesAndEscReturnsToTheOpener)
{
    to_creation();
    // From row 1 of creation, L opens the slot list in load mode. Enter on empty slot 0 reports it
    // by its 1-based number.
    press(K_DOWN);
    press(K_L);
    ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_SLOTS);
    EXPECT_EQ(ui()->slot_save_mode, 0);
    press(K_ENTER);   // empty slot 0
    EXPECT_STREQ(ui()->slot_message, "SLOT 1 IS EMPTY OR INVALID!");
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_SLOTS);
    // Esc returns to whichever screen opened the list, here creation.
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_NEW);
    press(K_UP);
    press(K_ENTER);
    ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    press(K_F5);
    ASSERT_EQ(sh()->screen, ZV_SCR_CAREER_SLOTS);
    // There are four slots: Up from 0 wraps to 3, and a second Up reaches 2. The message shows
    // slot 3 and file CAR_2.SAV: slots are shown 1-based but files are numbered from 0.
    press(K_UP);
    EXPECT_EQ(ui()->slot_cursor, 3);
    press(K_UP);
    press(K_ENTER);
    EXPECT_STREQ(ui()->slot_message, "CAREER SAVED TO SLOT 3 (CAR_2.SAV)!");
    EXPECT_EQ(sh()->manager_slots[2].valid, 1);
    expect_text(frame(), 16, 197, "CAREER SAVED TO SLOT 3 (CAR_2.SAV)!", 50);
    int budget = car()->budget;
    // The budget is changed after saving so the load can be seen to restore the saved 4528-style
    // figure; L loads the highlighted slot and returns to the hub.
    car()->budget = budget + 5000;
    press(K_L);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
    EXPECT_EQ(car()->budget, budget);
    press(K_F5);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
}

// Both careers' slot lists check each file whole, as the load does: a file that would not load
// is listed as damaged, never with its summary and never as a free slot; only a missing file is
// an empty slot.
TEST_F(Career, SlotListsShowFilesThatWouldNotLoadAsDamaged)
{
    to_hub();
    // A referee career is started too, so slot 0 of both lists holds a valid save whose bytes
    // serve as the good copies below.
    zv_ref_career_new(zv_shell_referee(), w(), 2, 5, "ORVIK DELLANE");
    ASSERT_EQ(zv_career_save(0, car(), w()), 1);
    ASSERT_EQ(zv_ref_save(0, zv_shell_referee(), w()), 1);
    struct Career_files {
        const char* name;   // the slot file's name without its number
        size_t header;
        std::vector<uint8_t> good;
    };
    // The header sizes are 128 for a career file and 96 for a referee file, and they place the
    // "header only" cut and the flipped body byte.
    Career_files careers[2] = {{"CAR_", 128, test_file_bytes("ASSTS/ZVDB/CAR_0.SAV")},
                               {"REF_", 96, test_file_bytes("ASSTS/ZVDB/REF_0.SAV")}};
    std::vector<uint8_t> noise(3000);
    // A fixed-seed linear congruential generator gives the same noise bytes on every run. Each
    // byte is the top byte of the 32-bit state.
    uint32_t x = 12345;
    for (uint8_t& b : noise)
        b = (uint8_t)((x = x * 1664525u + 1013904223u) >> 24);
    struct Damage {
        const char* what;
        int state;
        std::function<void(std::vector<uint8_t>&, size_t)> spoil;
    };
    // Each entry spoils a fresh copy of the good file. Only the untouched copy may list as saved;
    // truncation cuts 100 bytes, or the whole file if it is shorter.
    const Damage damages[] = {
        {"as saved", ZV_SLOT_SAVED, [](auto&, size_t) {}},
        {"truncated", ZV_SLOT_DAMAGED,
         [](auto& b, size_t) { b.resize(b.size() - std::min<size_t>(b.size(), 100)); }},
        {"header only", ZV_SLOT_DAMAGED, [](auto& b, size_t header) { b.resize(header); }},
        {"random bytes", ZV_SLOT_DAMAGED, [&](auto& b, size_t) { b = noise; }},
        {"empty file", ZV_SLOT_DAMAGED, [](auto& b, size_t) { b.clear(); }},
        {"body byte flipped", ZV_SLOT_DAMAGED, [](auto& b, size_t header) { b[header + 60] ^= 4; }},
        {"checksum changed", ZV_SLOT_DAMAGED, [](auto& b, size_t) { b[9] ^= 1; }},
    };
    std::vector<uint8_t> frame(320 * 240);
    // Each spoiled copy is written as slot 2 and both lists are rescanned, so a career file under
    // slot 2 must not disturb the referee list or the reverse.
    for (const Career_files& c : careers) {
        std::string path = std::string("ASSTS/ZVDB/") + c.name + "2.SAV";
        for (const Damage& d : damages) {
            std::vector<uint8_t> b = c.good;
            d.spoil(b, c.header);
            FILE* f = fopen(path.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fwrite(b.data(), 1, b.size(), f);
            fclose(f);
            zv_scan_manager_slots();
            zv_scan_referee_slots();
            int is_car = c.name[0] == 'C';
            int state = is_car ? sh()->manager_slots[2].valid : sh()->referee_slots[2].valid;
            EXPECT_EQ(state, d.state) << c.name << ": " << d.what;
            if (is_car)
                zv_ui_draw_mgr_slots(frame.data(), sh()->manager_slots, 0, 1, "");
            else
                zv_ui_draw_ref_slots(frame.data(), sh()->referee_slots, 0, 1, "");
            // Slot rows are 39 pixels apart from y=28, so the third slot's notice sits at 28 + 78
            // + 19 = 125.
            if (d.state == ZV_SLOT_DAMAGED)
                expect_text(frame.data(), 16, 28 + 39 * 2 + 19, "[ DAMAGED FILE - CANNOT BE LOADED ]", 143);
        }
        // Once the file is removed, slot 2 reads as empty in both lists, while slot 0 stays saved
        // in both.
        remove(path.c_str());
        zv_scan_manager_slots();
        zv_scan_referee_slots();
        EXPECT_EQ(sh()->manager_slots[2].valid, ZV_SLOT_EMPTY) << c.name << ": missing";
        EXPECT_EQ(sh()->referee_slots[2].valid, ZV_SLOT_EMPTY) << c.name << ": missing";
        EXPECT_EQ(sh()->manager_slots[0].valid, ZV_SLOT_SAVED);
        EXPECT_EQ(sh()->referee_slots[0].valid, ZV_SLOT_SAVED);
    }
    // The damaged listing of one file does not stop the load refusing it, as before.
    EXPECT_EQ(zv_career_load(2, car(), w()), 0);
}

// A conference of one question: the last answer always leads out of the room.
TEST_F(Career, PressRoomLastAnswerLeadsOutAndFirstKeyWins)
{
    to_hub();
    zv_presser* p = zv_shell_press();
    *p = zv_presser{};
    p->active = 1;
    p->question_count = 1;
    snprintf(p->title, sizeof p->title, "POST-MATCH");
    snprintf(p->questions[0].answers[0], 44, "CALM");
    zv_open_press_room(ZV_SCR_SEASON_END);
    run_to(f);
    f++;
    // Before an answer, Esc does nothing. Down still moves the highlight to 1.
    press(K_ESC);   // nothing before an answer
    EXPECT_EQ(p->answered, 0);
    press(K_DOWN);
    EXPECT_EQ(p->highlighted, 1);
    // The three number keys arrive together; only the first is taken, giving answer 0.
    keys({K_1, K_2, K_3});
    EXPECT_EQ(p->answered, 1);
    EXPECT_EQ(p->chosen, 0);
    // After the last question is answered, Esc clears the flag `active` and returns to the opener.
    press(K_ESC);
    EXPECT_EQ(p->active, 0);
    EXPECT_EQ(sh()->screen, ZV_SCR_SEASON_END);
    // A record whose count is already behind its current question still lets the player out.
    *p = zv_presser{};
    p->active = 1;
    p->question_count = 1;
    p->current = 1;
    zv_open_press_room(ZV_SCR_CAREER_HUB);
    press(K_ENTER);
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
}

TEST_F(Career, CalendarStepsDaysAndMonthsAcrossYearEnds)
{
    to_hub();
    zv_open_calendar(0, ZV_SCR_CAREER_HUB);
    run_to(f);
    f++;
    // Q steps back a month: January 2027 becomes December 2026, keeping day 31.
    ui()->cal_year = 2027;
    ui()->cal_month = 1;
    ui()->cal_day = 31;
    press(K_Q);
    EXPECT_EQ(ui()->cal_year, 2026);
    EXPECT_EQ(ui()->cal_month, 12);
    EXPECT_EQ(ui()->cal_day, 31);
    // Down steps a week: 28 December plus 7 gives 4 January 2027.
    ui()->cal_day = 28;
    press(K_DOWN);
    EXPECT_EQ(ui()->cal_year, 2027);
    EXPECT_EQ(ui()->cal_month, 1);
    EXPECT_EQ(ui()->cal_day, 4);
    // E steps forward a month and clamps the day: 31 January becomes 28 February, since 2027 is
    // not a leap year.
    ui()->cal_day = 31;
    press(K_E);
    EXPECT_EQ(ui()->cal_month, 2);
    EXPECT_EQ(ui()->cal_day, 28);
    // T returns the calendar to the career's current date.
    press(K_T);
    EXPECT_EQ(ui()->cal_month, car()->date_month);
    EXPECT_EQ(ui()->cal_day, car()->date_day);
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_CAREER_HUB);
}

TEST_F(Career, RecordsOpenOnTheLastEightSeasonsAndPageWithinBounds)
{
    to_hub();
    // Twenty seasons of history are set so that paging has room. The records are reached from the
    // league table (hub item 2) with H.
    car()->history_count = 20;
    for (int i = 0; i < 20; i++)
        car()->history[i].year = (uint16_t)(2026 + i);
    ui()->hub_cursor = 2;
    press(K_ENTER);
    press(K_H);
    ASSERT_EQ(sh()->screen, ZV_SCR_MGR_RECORDS);
    // Opening shows the last eight seasons, scroll 20 - 8 = 12. Down at that maximum stays at 12.
    EXPECT_EQ(ui()->records_scroll, 12);
    press(K_DOWN);
    EXPECT_EQ(ui()->records_scroll, 12);
    // Left pages back 5, from 12 to 7, and from 3 clamps at 0. Right from 10 would reach 15 and is
    // clamped to 12.
    press(K_LEFT);
    EXPECT_EQ(ui()->records_scroll, 7);
    ui()->records_scroll = 3;
    press(K_LEFT);
    EXPECT_EQ(ui()->records_scroll, 0);
    ui()->records_scroll = 10;
    press(K_RIGHT);
    EXPECT_EQ(ui()->records_scroll, 12);
    // Enter leaves the records for the league table they were opened from.
    press(K_ENTER);
    EXPECT_EQ(sh()->screen, ZV_SCR_LEAGUE_TABLE);
}

TEST_F(Career, AtlasCategoriesAndListsStayInsideTheirCounts)
{
    to_menu();
    // The atlas is reached from the main menu with W, without a career.
    press(K_W);
    ASSERT_EQ(sh()->screen, ZV_SCR_ATLAS);
    press(K_UP);
    EXPECT_GE(ui()->atlas_cursor, 0);
    // Left from league 0 wraps to the last league. In category 1, Left wraps the cup confederation
    // to 5.
    press(K_LEFT);
    EXPECT_EQ(ui()->atlas_league, w()->n_leagues - 1);
    press(K_2);
    EXPECT_EQ(ui()->atlas_category, 1);
    press(K_LEFT);
    EXPECT_EQ(ui()->atlas_cup_confed, 5);
    press(K_3);
    int32_t list[256];
    // Category 3 lists clubs by rating, highest first.
    int n = zv_atlas_rankings(w(), list);
    for (int i = 1; i < n; i++)
        EXPECT_GE(w()->clubs[list[i - 1]].rating, w()->clubs[list[i]].rating);
    if (n > 0) {
        // PgDn moves the cursor 12 rows, wrapped by the list's length. Enter opens that club's
        // sheet, and Esc closes the sheet before a second Esc leaves the atlas.
        press(K_PGDN);
        EXPECT_EQ(ui()->atlas_cursor, 12 % n);
        press(K_ENTER);
        EXPECT_EQ(ui()->atlas_sheet, list[12 % n]);
        press(K_ESC);
        EXPECT_EQ(ui()->atlas_sheet, -1);
    }
    press(K_ESC);
    EXPECT_EQ(sh()->screen, ZV_SCR_MAIN_MENU);
}

// Draw routines on a fixed career record.
struct Draw : ::testing::Test {
    // The fixture builds a world of one confederation, one nation, two leagues of tiers 1 and 2,
    // and four clubs, all in league index 1, rated 60 to 63, each with twenty 25-year-olds valued
    // 300.
    zv_world world{};
    zv_club clubs[4]{};
    zv_league leagues[2]{};
    zv_nation nation{};
    zv_confed confed{};
    zv_career career{};
    std::vector<uint8_t> px = std::vector<uint8_t>(320 * 240, 0);
    void SetUp() override
    {
        snprintf(confed.name, sizeof confed.name, "EUROPE");
        snprintf(nation.name, sizeof nation.name, "VELMARK");
        for (int i = 0; i < 2; i++) {
            leagues[i].id = i;
            leagues[i].tier = i + 1;
            snprintf(leagues[i].name, sizeof leagues[i].name, i ? "SECOND LIGA" : "FIRST LIGA");
        }
        static const char* const names[4] = {"ARDEN ROVERS", "BRISK TOWN", "COLDWATER",
                                             "DUNMERE"};
        for (int i = 0; i < 4; i++) {
            clubs[i].id = i;
            clubs[i].league = 1;
            clubs[i].home_league = 1;
            clubs[i].rating = (uint8_t)(60 + i);
            snprintf(clubs[i].name, sizeof clubs[i].name, "%s", names[i]);
            snprintf(clubs[i].abbr, sizeof clubs[i].abbr, "C%d", i);
            for (int s = 0; s < 20; s++) {
                snprintf(clubs[i].players[s].name, 20, "PLAYER%d", s);
                clubs[i].players[s].age = 25;
                clubs[i].players[s].value = 300;
            }
        }
        world.confeds = &confed;
        world.nations = &nation;
        world.leagues = leagues;
        world.clubs = clubs;
        world.n_confeds = 1;
        world.n_nations = 1;
        world.n_leagues = 2;
        world.n_clubs = 4;
        // The career manages club 2, COLDWATER, with 5 of 6 rounds played. The table lists the
        // clubs in order with points 12, 9, 6, 3 and goal differences +6, +4, +2, +0.
        career.active = 1;
        career.club = 2;
        career.league = 1;
        career.season = 3;
        career.year = 2028;
        career.budget = 1234;
        career.table_size = 4;
        career.rounds_played = 5;
        career.rounds_total = 6;
        for (int i = 0; i < 4; i++) {
            career.table[i].club = i;
            career.table[i].played = 5;
            career.table[i].won = 4 - i;
            career.table[i].points = 12 - 3 * i;
            career.table[i].goals_for = 10 - i;
            career.table[i].goals_against = 4 + i;
        }
    }
};

TEST_F(Draw, LeagueTableRowsAndZones)
{
    // Rows are 12 pixels apart from y=43. The second row's colour depends on how many places the
    // second tier exchanges with the first.
    zv_ui_draw_league_table(px.data(), &world, &career, 0);
    // The second tier exchanges places with the first: the zone colours follow.
    int up = zv_league_exchange_places(&world, 1, 1);
    expect_text(px.data(), 12, 43, " 1 ARDEN ROVERS      5  4  0  0  +6  12", 121);
    expect_text(px.data(), 12, 55, " 2 BRISK TOWN        5  3  0  0  +4   9", up >= 2 ? 50 : 255);
    // The managed club's row is highlighted whatever its zone.
    expect_text(px.data(), 12, 67, " 3 COLDWATER         5  2  0  0  +2   6", 121);
    // This pixel, just up and left of the managed club's row text, is in highlight colour 81.
    EXPECT_EQ(px[65 * 320 + 11], 81);
    // Four rows never scroll: no arrow below.
    EXPECT_NE(px[200 * 320 + 302], 121);
}

TEST_F(Draw, SquadSaleFeeHasAFloorAndSeasonScreenShowsMoney)
{
    // At value 300 the fee shown is the floor of $250K; after the value is raised to 1000, the fee
    // is $800K.
    zv_ui_draw_squad(px.data(), &world, &career, 3, -1, 0, 0, 19, 1);
    expect_text(px.data(), 10, 184, "SELL PLAYER3 FOR $250K? PRESS X AGAIN!", 143);
    clubs[2].players[3].value = 1000;
    zv_ui_draw_squad(px.data(), &world, &career, 3, -1, 0, 0, 19, 1);
    expect_text(px.data(), 10, 184, "SELL PLAYER3 FOR $800K? PRESS X AGAIN!", 143);
    career.final_position = 2;
    career.season_prize = 450;
    career.promotion = 1;
    snprintf(career.next_league_name, sizeof career.next_league_name, "FIRST LIGA");
    // The season screen shows the position out of the table's size, the promotion line with the
    // next league's name, the prize, and the budget with reputation.
    zv_ui_draw_season_complete(px.data(), &world, &career);
    expect_text(px.data(), 34, 88, "FINAL LEAGUE POSITION: #2 / 4", 125);
    expect_text(px.data(), 26, 115, "*** PROMOTED TO FIRST LIGA! ***", 50);
    expect_text(px.data(), 34, 141, "SEASON PRIZE MONEY: +$450K", 50);
    expect_text(px.data(), 34, 154, "BUDGET:$1234K  REP:0", 255);
}

TEST_F(Draw, SquadFitnessBarsAreFitnessTimes28Over100PixelsFromX146)
{
    // Fitness byte, bar width and colour (a byte of 0 counts as fit).
    struct { int fitness, width, colour; } rows[] = {
        {0, 28, 50},  {100, 28, 50}, {78, 21, 50}, {77, 21, 121}, {58, 16, 121},
        {57, 15, 143}, {4, 1, 143},  {3, 0, 143},  {255, 28, 50},
    };
    const int n = (int)(sizeof rows / sizeof rows[0]);
    for (int s = 0; s < n; s++)
        clubs[2].players[s].fitness = (uint8_t)rows[s].fitness;
    zv_ui_draw_squad(px.data(), &world, &career, 0, -1, 0, 0, 19, 0);
    for (int s = 0; s < n; s++) {
        // Rows are 12 pixels apart from y=39, and the bar fills rows y+2 to y+7. Column 174 is
        // checked too, so even a full bar must leave it blank.
        int y = 39 + 12 * s;
        for (int r = y + 2; r <= y + 7; r++)
            for (int x = 146; x <= 174; x++)
                ASSERT_EQ(px[r * 320 + x], x < 146 + rows[s].width ? rows[s].colour : 0)
                    << "fitness " << rows[s].fitness << " at " << x << "," << r;
    }
}

TEST_F(Draw, HubHeaderAndFixtureDates)
{
    career.next_opponent = 1;
    career.next_at_home = 1;
    career.date_month = 9;
    career.date_day = 6;
    career.next_hour = 19;
    career.next_minute = 45;
    career.match_minutes = 5;
    career.formation = 0;
    snprintf(career.manager_name, sizeof career.manager_name, "ORVEN");
    zv_ui_draw_career_hub(px.data(), &world, &career, 0, 0, 0);
    // The header shows the managed club with its rating and the manager's name.
    expect_text(px.data(), 24, 4, "COLDWATER (62) | ORVEN", 121);
    char want[96];
    // The round shown is rounds_played + 1 of the total, with the short month name and a two-digit
    // day.
    snprintf(want, sizeof want, "RD 6/6 (HOME)  %.3s 06", zv_month_name(9));
    expect_text(px.data(), 160, 38, want, 88);
    // The home side is named first, with each club's abbreviation and rating.
    expect_text(px.data(), 178, 51, "C2(62) v C1(61)", 255);
    // An eleven with fitness byte 0 counts as fit.
    expect_text(px.data(), 162, 102, "XI READY! AVG FIT:100%", 50);
    // Players 4 and 5 are in the first eleven. An injury puts one out and fitness 60 makes one
    // tired, switching the line to the warning colour 143.
    clubs[2].players[4].injury = 2;
    clubs[2].players[5].fitness = 60;
    zv_ui_draw_career_hub(px.data(), &world, &career, 0, 0, 0);
    expect_text(px.data(), 162, 102, "XI:1 OUT 1 TIRED (A:FIX)", 143);
}

TEST_F(Draw, RecordsRowsAndEmptyMarketAndWorldWithoutNationalTeams)
{
    career.history_count = 1;
    zv_season_record* r = &career.history[0];
    r->year = 2026;
    r->tier = 0;
    r->position = 1;
    r->champion = 1;
    r->promotion = 1;
    r->won = 20;
    r->drawn = 3;
    r->lost = 1;
    r->goals_for = 50;
    r->goals_against = 20;
    r->points = 63;
    snprintf(r->club_name, sizeof r->club_name, "COLDWATER");
    zv_ui_draw_mgr_records(px.data(), &career, 0);
    // The row is the year, the tier shown as tier + 1, position, won-drawn-lost, goal difference,
    // points, and C and P for champion and promotion.
    expect_text(px.data(), 10, 124, "20261 COLDWATER  # 1 20- 3- 1+30  63 C+P", 50);
    // The summary line counts matches from career totals left at zero, so it reads zero despite
    // the season row.
    expect_text(px.data(), 12, 40, "MATCHES:0  W:0 D:0 L:0 (0%)", 255);
    career.market_count = 0;
    zv_ui_draw_market(px.data(), &world, &career, 5, 19, 1);
    expect_text(px.data(), 56, 94, "NO PLAYERS MATCH ROLE FILTER (PRESS F)", 247);
    int32_t list[256];
    // The fixture's world has no national teams, so the rankings list is empty and the atlas
    // header still shows the count (0), here with no career given.
    EXPECT_EQ(zv_atlas_rankings(&world, list), 0);
    zv_ui_draw_atlas(px.data(), &world, nullptr, 2, 0, 0, 0, 0, -1);
    expect_text(px.data(), 12, 45, "FIFA WORLD INTERNATIONAL RANKINGS (0)", 121);
}

}  // namespace
