// shell_fixture.h -- a throw-away game folder (palette copied in, optional child folder) that
// the shell boots in, with the stepped clock and scripted keys pressed frame by frame;
// restores the working directory afterwards.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/video/camera.h"
#include "game/shell/entry.h"
#include "game/sim/match.h"
#include "game/shell/shell.h"
#include "platform/dos/dosfile.h"
#include "platform/dos/dpmi.h"
#include "platform/host/host.h"
#include "platform/pc/clock.h"
#include "platform/pc/pc.h"
#include "tests/support/shell_step.h"

struct ShellTree : ::testing::Test {
    std::string root;      // the tree the program may reach
    std::string game;      // the game folder inside it
    engine_camera camera;
    uint32_t base = 0;     // pc_frame_number after the boot

    void SetUp() override
    {
        ASSERT_TRUE(test_make_scratch("zvshell", &root));
        game = root + "/game";
        ASSERT_EQ(mkdir(game.c_str(), 0755), 0) << game;
        pc_reset();
        dpmi_reset();
        clock_reset();
        clock_set_stepped(1, 1193);
        headless_script_clear();
    }

    void TearDown() override
    {
        if (booted)
            zv_shell_shutdown();
        headless_script_clear();
        clock_set_stepped(0, 0);
        test_leave_scratch(root);
    }

    // The folder's ASSTS/PAL with the palette in it, and ASSTS/ZVDB.
    static testing::AssertionResult add_palette(const std::string& folder)
    {
        return test_shell("mkdir -p '" + folder + "/ASSTS/PAL' '" + folder + "/ASSTS/ZVDB' && cp '"
                          ZV_SOURCE_DIR "/ASSTS/PAL/DERIDO.PAL' '" + folder + "/ASSTS/PAL/'");
    }

    static testing::AssertionResult make_dirs(const std::string& path)
    {
        return test_shell("mkdir -p '" + path + "'");
    }

    // Enters a folder of the tree and makes the tree the reachable root.
    void enter(const std::string& folder)
    {
        ASSERT_EQ(chdir(folder.c_str()), 0);
        ASSERT_TRUE(dos_set_tree(root.c_str()));
    }

    // A game folder with the palette, entered and booted to the splash screen.
    void boot()
    {
        ASSERT_TRUE(add_palette(game));
        ASSERT_NO_FATAL_FAILURE(enter(game));
        const char* argv[] = {"zarnvello"};
        testing::internal::CaptureStdout();
        int code = zv_shell_boot(1, argv, &camera);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, -1);
        booted = 1;
        base = pc_frame_number();
    }

    // A key tapped during the given frame after the boot (0 the first frame): make, then
    // break on the next frame.
    void tap(uint32_t frame, uint8_t scan)
    {
        headless_script_key(base + frame, scan);
        headless_script_key(base + frame + 1, (uint8_t)(scan | 0x80));
    }

    int frames_run = 0;
    void run(int n)
    {
        for (int i = 0; i < n; i++) {
            zv_shell_frame(&camera);
            frames_run++;
        }
    }
    // Runs frames until the given frame index (0-based) has run.
    void run_to(int frame) { run(frame + 1 - frames_run); }

    int f = 0;   // the next free frame after the boot, for keys and press

    // Boots and leaves the splash with Enter: the main menu, with frame 2 the next free one.
    void to_menu()
    {
        ASSERT_NO_FATAL_FAILURE(boot());
        tap(0, 0x1C);
        run(2);
        f = 2;
        ASSERT_EQ(zv_shell_get()->screen, ZV_SCR_MAIN_MENU);
    }
    // Keys down together in the next free frame, released in the one after, both run.
    void keys(std::initializer_list<uint8_t> list)
    {
        for (uint8_t k : list)
            headless_script_key(base + (uint32_t)f, k);
        for (uint8_t k : list)
            headless_script_key(base + (uint32_t)f + 1, (uint8_t)(k | 0x80));
        run_to(f + 1);
        f += 2;
    }
    void press(uint8_t key) { keys({key}); }
    // Confirm on the end celebration of m, which ends the match on its report.
    void skip_celebration(zv_match* m)
    {
        m->state = ZV_STATE_CELEBRATION;
        m->celebration_timer = 5.0f;
        press(0x1C);
    }

    int booted = 0;
};
