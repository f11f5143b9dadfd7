// The frame loop and the front-end screens driven by scripted keys through the headless
// host: splash timeout and skip, main-menu wrap and keys, credits pages and return screens,
// options edits and their file, global keys, the capped interface clock.
#include "tests/game/shell/shell_fixture.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "engine/core/console.h"
#include "engine/video/vga.h"
#include "game/audio/music.h"
#include "game/career/savefile.h"
#include "game/present/toolkit.h"
#include "game/shell/options.h"
#include "game/sim/match.h"

namespace {

enum : uint8_t {
    K_ESC = 0x01, K_1 = 0x02, K_2 = 0x03, K_TAB = 0x0F, K_W = 0x11, K_ENTER = 0x1C, K_S = 0x1F,
    K_CONSOLE = 0x29, K_C = 0x2E, K_F9 = 0x43, K_UP = 0x48, K_LEFT = 0x4B, K_RIGHT = 0x4D,
    K_DOWN = 0x50
};

struct Screens : ShellTree {
    int screen() { return zv_shell_get()->screen; }
    int32_t saved_word(int offset)
    {
        FILE* f = fopen((game + "/ASSTS/ZVDB/ZV_OPTS.CFG").c_str(), "rb");
        if (!f)
            return -999;
        uint8_t b[44] = {};
        size_t n = fread(b, 1, 44, f);
        fclose(f);
        if (n != 44)
            return -998;
        return (int32_t)(b[offset] | b[offset + 1] << 8 | b[offset + 2] << 16 | (uint32_t)b[offset + 3] << 24);
    }
};

TEST_F(Screens, SplashLastsUntilTheTimerReachesItsEndAndTheMenuShowsInThatFrame)
{
    boot();
    int frames = 0;
    float before = 0;
    while (screen() == ZV_SCR_SPLASH && frames < 1000) {
        before = zv_shell_get()->splash_timer;
        run(1);
        frames++;
    }
    EXPECT_EQ(screen(), ZV_SCR_MAIN_MENU);
    EXPECT_LT(before, 2.8f);
    EXPECT_GE(zv_shell_get()->splash_timer, 2.8f);
    // The menu box of the main menu is in the frame that left the splash.
    EXPECT_EQ(vga_back_buffer()[102 * 320 + 52], 88);
}

TEST_F(Screens, SplashIsSkippedByConfirmOrEsc)
{
    boot();
    tap(3, K_ESC);
    run(3);
    EXPECT_EQ(screen(), ZV_SCR_SPLASH);
    run(1);
    EXPECT_EQ(screen(), ZV_SCR_MAIN_MENU);
    EXPECT_FALSE(zv_shell_get()->quit);
}

TEST_F(Screens, MainMenuCursorWrapsAndWOpensTheAtlasInsteadOfMovingUp)
{
    to_menu();
    struct { uint8_t key; int cursor; int screen; } steps[] = {
        {K_UP, 5, ZV_SCR_MAIN_MENU},   // up from FRIENDLY MATCH wraps to QUIT TO DOS
        {K_DOWN, 0, ZV_SCR_MAIN_MENU}, // and down comes back
        {K_S, 1, ZV_SCR_MAIN_MENU},
        {K_W, 1, ZV_SCR_ATLAS},
    };
    int f = 4;
    for (auto& s : steps) {
        tap(f, s.key);
        run_to(f);
        EXPECT_EQ(zv_shell_get()->menu_cursor, s.cursor) << "key " << (int)s.key;
        EXPECT_EQ(screen(), s.screen) << "key " << (int)s.key;
        f += 3;
    }
    // A screen not in this build goes back to the menu on ESC.
    tap(f, K_ESC);
    run_to(f);
    EXPECT_EQ(screen(), ZV_SCR_MAIN_MENU);
}

TEST_F(Screens, MenuItemsOpenTheirScreensAndEscQuitsAfterTheFrameIsShown)
{
    struct { int cursor; int screen; int quit; } cases[] = {
        {0, ZV_SCR_FRIENDLY_SETUP, 0}, {1, ZV_SCR_CAREER_NEW, 0}, {2, ZV_SCR_REF_MENU, 0},
        {3, ZV_SCR_HIGHLIGHTS, 0},     {4, ZV_SCR_OPTIONS, 0},    {5, ZV_SCR_MAIN_MENU, 1},
    };
    to_menu();
    int f = 4;
    for (auto& c : cases) {
        zv_shell_get()->menu_cursor = c.cursor;
        tap(f, K_ENTER);
        run_to(f);
        EXPECT_EQ(screen(), c.screen) << "item " << c.cursor;
        EXPECT_EQ(zv_shell_get()->quit, c.quit) << "item " << c.cursor;
        zv_shell_get()->screen = ZV_SCR_MAIN_MENU;
        zv_shell_get()->quit = 0;
        f += 3;
    }
    tap(f, K_ESC);
    run_to(f);
    EXPECT_EQ(zv_shell_get()->quit, 1);
}

TEST_F(Screens, CareerMenuItemsLookForSavedCareers)
{
    to_menu();
    // Only the magic and the version make a slot count as holding a save.
    auto write = [&](const char* name, const uint8_t* start) {
        FILE* f = fopen((game + "/ASSTS/ZVDB/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        uint8_t bytes[128] = {};
        memcpy(bytes, start, 8);
        fwrite(bytes, 1, sizeof bytes, f);
        fclose(f);
    };
    const uint8_t car[8] = {'9', 'C', 'V', 'Z', 9, 0, 0, 0};
    const uint8_t ref[8] = {'7', 'R', 'V', 'Z', 7, 0, 0, 0};
    int f = 4;
    for (int round = 0; round < 2; round++) {
        for (int item = 1; item <= 2; item++) {
            zv_shell_get()->screen = ZV_SCR_MAIN_MENU;
            zv_shell_get()->menu_cursor = item;
            tap(f, K_ENTER);
            run_to(f);
            f += 3;
        }
        EXPECT_EQ(zv_shell_get()->manager_saves_found, round);
        EXPECT_EQ(zv_shell_get()->referee_saves_found, round);
        write("CAR_2.SAV", car);
        write("REF_3.SAV", ref);
    }
    // The slot lists check the whole file: a bare header is listed as damaged, not as a save
    // and not as a free slot.
    zv_scan_manager_slots();
    zv_scan_referee_slots();
    EXPECT_EQ(zv_shell_get()->manager_slots[2].valid, ZV_SLOT_DAMAGED);
    EXPECT_EQ(zv_shell_get()->manager_slots[0].valid, ZV_SLOT_EMPTY);
    EXPECT_EQ(zv_shell_get()->referee_slots[3].valid, ZV_SLOT_DAMAGED);
}

TEST_F(Screens, CreditsTurnPagesAndReturnToTheirOpener)
{
    to_menu();
    tap(4, K_C);
    run_to(4);
    ASSERT_EQ(screen(), ZV_SCR_CREDITS);
    struct { uint8_t key; int page; } pages[] = {
        {K_RIGHT, 1}, {K_LEFT, 0}, {K_TAB, 1}, {K_1, 0}, {K_2, 1}, {K_2, 1}};
    int f = 7;
    for (auto& p : pages) {
        tap(f, p.key);
        run_to(f);
        EXPECT_EQ(zv_shell_get()->credits_page, p.page) << "key " << (int)p.key;
        f += 3;
    }
    tap(f, K_ESC);
    run_to(f);
    EXPECT_EQ(screen(), ZV_SCR_MAIN_MENU);

    // From the options screen the credits open on page 0 and go back to the options.
    zv_options_open(ZV_SCR_MAIN_MENU);
    f += 3;
    tap(f, K_C);
    run_to(f);
    EXPECT_EQ(screen(), ZV_SCR_CREDITS);
    EXPECT_EQ(zv_shell_get()->credits_page, 0);
    f += 3;
    tap(f, K_ENTER);
    run_to(f);
    EXPECT_EQ(screen(), ZV_SCR_OPTIONS);
}

TEST_F(Screens, OptionsEditsAreAppliedAndSavedAtOnce)
{
    to_menu();
    zv_shell_get()->menu_cursor = 4;
    tap(4, K_ENTER);
    run_to(4);
    ASSERT_EQ(screen(), ZV_SCR_OPTIONS);
    // The options screen is drawn in the frame that opened it.
    EXPECT_EQ(vga_back_buffer()[100 * 320 + 2], 71);
    struct { uint8_t key; int cursor; int offset; int32_t saved; } steps[] = {
        {K_UP, 9, -1, 0},
        {K_UP, 8, -1, 0},
        {K_DOWN, 9, -1, 0},
        {K_DOWN, 0, -1, 0},
        {K_ENTER, 0, 12, 0},    // music off
        {K_DOWN, 1, -1, 0},
        {K_LEFT, 1, 16, 40},    // music volume 50 - 10
        {K_DOWN, 2, -1, 0},
        {K_RIGHT, 2, 20, 100},  // effects volume stays at 100, saved again
        {K_DOWN, 3, -1, 0},
        {K_RIGHT, 3, 24, 7},
        {K_RIGHT, 3, 24, 10},
        {K_RIGHT, 3, 24, 3},    // wraps
        {K_LEFT, 3, 24, 10},    // and back
        {K_DOWN, 4, -1, 0},
        {K_LEFT, 4, 28, 0},     // either direction toggles
    };
    int f = 7;
    for (auto& s : steps) {
        tap(f, s.key);
        run_to(f);
        EXPECT_EQ(zv_shell_get()->options_cursor, s.cursor) << "step at frame " << f;
        if (s.offset >= 0) {
            EXPECT_EQ(saved_word(s.offset), s.saved) << "step at frame " << f;
        }
        f += 3;
    }
    EXPECT_EQ(zv_shell_match()->length_minutes, 10);
    EXPECT_EQ(zv_shell_get()->setup_extra_time, 0);

    // Reset to defaults: the status text stays until the cursor moves, ESC saves and leaves.
    zv_shell_get()->options_cursor = 9;
    tap(f, K_ENTER);
    run_to(f);
    EXPECT_STREQ(zv_shell_get()->options_status, "ALL OPTIONS RESET TO DEFAULTS!");
    EXPECT_EQ(saved_word(24), 5);
    f += 3;
    tap(f, K_ESC);
    run_to(f);
    EXPECT_EQ(screen(), ZV_SCR_MAIN_MENU);
    EXPECT_STREQ(zv_shell_get()->options_status, "ALL OPTIONS RESET TO DEFAULTS!");
    EXPECT_EQ(saved_word(12), 1);
}

// A save that fails says so on the options screen, with its reason, until one works again.
// ESC whose own save fails stays to show it; the next ESC leaves.
struct FullDisk {
    rlimit saved;
    void (*old_handler)(int);
    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        old_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 10;   // the 44-byte file cannot be written
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, old_handler);
    }
};

TEST_F(Screens, FailedOptionsSaveIsShownWithItsReason)
{
    to_menu();
    zv_options_open(ZV_SCR_MAIN_MENU);
    zv_shell_get()->options_cursor = 1;
    std::string reason;
    {
        FullDisk full;
        tap(4, K_RIGHT);
        run_to(4);
        reason = zv_options_save_failure();
    }
    EXPECT_EQ(reason, "DISK FULL");
    EXPECT_EQ(saved_word(16), -999);
    // With room again the next change saves and the screen says AUTO-SAVED again.
    tap(7, K_LEFT);
    run_to(7);
    EXPECT_STREQ(zv_options_save_failure(), "");
    EXPECT_EQ(saved_word(16), 50);
    int first = 0, second = 0;
    {
        FullDisk full;
        tap(10, K_ESC);
        run_to(10);
        first = screen();
        reason = zv_options_save_failure();
        tap(13, K_ESC);
        run_to(13);
        second = screen();
    }
    EXPECT_EQ(first, ZV_SCR_OPTIONS) << "the ESC whose save failed stays to show it";
    EXPECT_EQ(reason, "DISK FULL");
    EXPECT_EQ(second, ZV_SCR_MAIN_MENU);
    EXPECT_EQ(saved_word(16), 50) << "the old file survives";
}

TEST_F(Screens, GamepadRowWithoutAStickReportsThePortEmpty)
{
    to_menu();
    zv_options_open(ZV_SCR_MAIN_MENU);
    zv_shell_get()->options_cursor = 8;
    tap(4, K_ENTER);
    run_to(4);
    EXPECT_STREQ(zv_shell_get()->options_status, "NO DOS GAMEPAD ON PORT 0x201");
    tap(7, K_UP);
    run_to(7);
    EXPECT_EQ(zv_shell_get()->options_status[0], 0);
}

TEST_F(Screens, F9TogglesMenuMusicAndSavesItExceptOnTheSplash)
{
    boot();
    tap(1, K_F9);
    run_to(1);
    EXPECT_EQ(saved_word(12), -999);   // nothing written on the splash
    tap(3, K_ENTER);
    run_to(3);
    ASSERT_EQ(screen(), ZV_SCR_MAIN_MENU);
    tap(5, K_F9);
    run_to(5);
    EXPECT_EQ(saved_word(12), 0);
    EXPECT_EQ(zv_options_get()->menu_music, 0);
    tap(8, K_F9);
    run_to(8);
    EXPECT_EQ(saved_word(12), 1);
}

// Pixels of a colour in the options screen's top-right corner, where AUTO-SAVED (colour 50) or
// NOT SAVED (the warning red 143) stands.
int corner_pixels(int colour)
{
    const uint8_t* b = vga_back_buffer();
    int n = 0;
    for (int y = 8; y < 13; y++)
        for (int x = 232; x < 320; x++)
            n += b[y * 320 + x] == colour;
    return n;
}

// The main menu's bottom rows (224..239) hold only the key line with the now-playing text,
// whatever the last options save did.
void expect_key_line_only()
{
    static uint8_t want[320 * 240];
    memset(want, 0, sizeof want);
    char line[80];
    snprintf(line, sizeof line, "BGM: %.15s  |  F9:MUTE  F10:NEXT", zv_music_now_playing());
    gfx_text5(want, 10, 229, line, 240);
    const uint8_t* got = vga_back_buffer();
    int differ = 0;
    for (int i = 224 * 320; i < 240 * 320; i++)
        differ += got[i] != want[i];
    EXPECT_EQ(differ, 0) << "the key line reads \"" << line << "\" in colour 240";
}

// An F9 whose save failed on the main menu leaves the menu's key line as it is and is
// remembered: the options screen opened later shows NOT SAVED with the reason in its first
// frame, until a save works again.
TEST_F(Screens, AFailedF9SaveIsShownWhenTheOptionsScreenOpens)
{
    to_menu();
    {
        FullDisk full;
        press(K_F9);
    }
    EXPECT_EQ(saved_word(12), -999);
    EXPECT_STREQ(zv_options_save_failure(), "DISK FULL");
    expect_key_line_only();
    zv_shell_get()->menu_cursor = 4;
    press(K_ENTER);
    ASSERT_EQ(screen(), ZV_SCR_OPTIONS);
    EXPECT_STREQ(zv_options_save_failure(), "DISK FULL");
    EXPECT_GT(corner_pixels(143), 0) << "NOT SAVED in the frame that opened the screen";
    EXPECT_EQ(corner_pixels(50), 0) << "no AUTO-SAVED";
    press(K_ESC);
    ASSERT_EQ(screen(), ZV_SCR_MAIN_MENU);
    EXPECT_EQ(saved_word(12), 0) << "leaving the screen saved with room again";
    EXPECT_STREQ(zv_options_save_failure(), "");
    expect_key_line_only();
    zv_shell_get()->menu_cursor = 4;
    press(K_ENTER);
    EXPECT_EQ(corner_pixels(143), 0);
    EXPECT_GT(corner_pixels(50), 0);
}

TEST_F(Screens, ConsoleKeyTogglesTheOverlayOnAnyScreen)
{
    boot();
    console_hide();
    tap(1, K_CONSOLE);
    run_to(1);
    EXPECT_TRUE(console_is_visible());
    zv_shell_get()->screen = ZV_SCR_MATCH;
    tap(4, K_CONSOLE);
    run_to(4);
    EXPECT_FALSE(console_is_visible());
}

TEST_F(Screens, ASlowFrameAdvancesTheInterfaceClockByAtMostFiftyMilliseconds)
{
    boot();
    run(2);
    float before = zv_shell_get()->ui_time;
    clock_advance(CLOCK_HZ / 5);
    run(1);
    EXPECT_FLOAT_EQ(zv_shell_get()->ui_time - before, 0.05f);
}

TEST_F(Screens, AnIdOutsideTheTableRunsAndDrawsNothingButTheLoopGoesOn)
{
    boot();
    zv_shell_get()->screen = 40;
    memset(vga_back_buffer(), 9, 320 * 240);
    run(2);
    EXPECT_EQ(screen(), 40);
    EXPECT_EQ(vga_back_buffer()[120 * 320 + 160], 9);
}

} // namespace
