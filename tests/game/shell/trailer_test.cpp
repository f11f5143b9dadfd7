// Trailer mode played headless on the shipped world: each short runs through every step of its
// timeline in a bounded number of frames and ends on its end card with its last cue; F12 hands
// control to the player and back; nothing in the save folder changes during a trailer run,
// whatever the player does in manual control.
#include "tests/game/shell/shell_fixture.h"

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "engine/video/font.h"
#include "game/career/ref_save.h"
#include "game/career/referee.h"
#include "game/shell/ref_screens.h"
#include "game/shell/trailer.h"
#include "game/sim/match.h"
#include "game/world/world.h"

namespace {

enum : uint8_t { K_ENTER = 0x1C, K_F5 = 0x3F, K_F6 = 0x40, K_F12 = 0x58 };

// 60 frames a second on the stepped clock (the PIT's 1,193,182 Hz).
constexpr int64_t FRAME_TICKS = 19886;

struct Trailer : ShellTree {
    zv_trailer* tr() { return zv_shell_trailer(); }

    void boot_trailer(std::vector<const char*> words)
    {
        add_palette(game);
        std::string cmd = "cp " ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB " ZV_SOURCE_DIR
                          "/ASSTS/ZVDB/PLAYERS.VDB " + game + "/ASSTS/ZVDB/";
        ASSERT_EQ(system(cmd.c_str()), 0);
        // A save of each kind that must come through untouched.
        write_file(game + "/ASSTS/ZVDB/REF_0.SAV", "old referee save");
        write_file(game + "/ASSTS/ZVDB/CAR_1.SAV", "old manager save");
        before = snapshot();
        enter(game);
        clock_set_stepped(1, FRAME_TICKS);
        words.insert(words.begin(), "zarnvello");
        testing::internal::CaptureStdout();
        int code = zv_shell_boot((int)words.size(), words.data(), &camera);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(code, -1);
        booted = 1;
        base = pc_frame_number();
    }

    static void write_file(const std::string& path, const char* text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    // Every file of the save folder with its bytes.
    std::map<std::string, std::string> snapshot()
    {
        std::map<std::string, std::string> files;
        std::string dir = game + "/ASSTS/ZVDB";
        DIR* d = opendir(dir.c_str());
        if (!d)
            return files;
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            std::ifstream in(dir + "/" + e->d_name, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            files[e->d_name] = bytes.str();
        }
        closedir(d);
        return files;
    }
    std::map<std::string, std::string> before;

    // Runs until the short sits on its end card (its last step) or the bound is reached;
    // returns the frames run.
    int run_to_end_card(int last_step, int bound)
    {
        int n = 0;
        while (n < bound && tr()->step < last_step) {
            run(1);
            n++;
        }
        return n;
    }
};

struct ShortCase {
    const char* word;
    int last_step;
    const char* last_cue;
    int menu_cursor;
};

TEST_F(Trailer, EachShortRunsThroughAllItsStepsToItsEndCard)
{
    const ShortCase cases[] = {
        {"1", 11, "S1 0:16 END CARD (F8:RESTART)", 2},
        {"2", 10, "S2 0:14 END CARD (F8:RESTART)", 1},
        {"3", 7, "S3 0:17 END CARD (F8:RESTART)", 0},
    };
    for (const ShortCase& c : cases) {
        SCOPED_TRACE(c.word);
        boot_trailer({"-trailer", c.word, "-cue"});
        ASSERT_EQ(tr()->on, 1);
        // Every step is passed through once, in order, within 30 seconds of frames.
        int seen = 0;
        int frames = 0;
        while (frames < 1800 && tr()->step < c.last_step) {
            int step = tr()->step;
            run(1);
            frames++;
            ASSERT_GE(tr()->step, step);
            ASSERT_LE(tr()->step, step + 1);
            if (tr()->step != step)
                seen++;
        }
        EXPECT_EQ(seen, c.last_step);
        EXPECT_EQ(tr()->step, c.last_step);
        EXPECT_STREQ(tr()->cue, c.last_cue);
        EXPECT_EQ(zv_shell_get()->screen, ZV_SCR_MAIN_MENU);
        EXPECT_EQ(zv_shell_get()->menu_cursor, c.menu_cursor);
        // Without full reel or loop the end card holds.
        run(300);
        EXPECT_EQ(tr()->step, c.last_step);
        EXPECT_EQ(zv_shell_get()->screen, ZV_SCR_MAIN_MENU);
        EXPECT_EQ(snapshot(), before);
        zv_shell_shutdown();
        booted = 0;
        TearDown();
        SetUp();
    }
}

TEST_F(Trailer, ShortOneEndsOnTheCallItsTruthAsks)
{
    struct { const char* truth; const char* decided; int correct_call; } cases[] = {
        {"-penalty", "S1 0:11 PENALTY AWARDED!", 2},
        {"-dive", "S1 0:11 DIVER BOOKED!", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.truth);
        boot_trailer({"-trailer", "1", c.truth});
        run_to_end_card(7, 1800);
        ASSERT_EQ(tr()->step, 7);
        EXPECT_STREQ(tr()->cue, "S1 0:10 CARD: YELLOW");
        run_to_end_card(8, 600);
        EXPECT_STREQ(tr()->cue, c.decided);
        EXPECT_EQ(tr()->triggered, 1);
        EXPECT_GE(zv_shell_match()->decision_count, 1);
        zv_shell_shutdown();
        booted = 0;
        TearDown();
        SetUp();
    }
}

// Short 2 reviews the staged tackle from live play, opens the card menu and hands out a
// straight red: the judgement has to land on the foul, not on a goal check.
TEST_F(Trailer, ShortTwoEndsOnAStraightRedCard)
{
    boot_trailer({"-trailer", "2"});
    run_to_end_card(9, 1800);
    ASSERT_EQ(tr()->step, 9);
    EXPECT_STREQ(tr()->cue, "S2 0:12 STRAIGHT RED CARD!");
    const zv_match* m = zv_shell_match();
    ASSERT_GE(m->decision_count, 1);
    EXPECT_NE(m->decisions[m->decision_count - 1].kind, ZV_INC_GOAL);
    EXPECT_EQ(m->card_banner_kind, 2);
}

// The cue line carries the whole cue, the end card's restart key included.
TEST(TrailerCue, LineShowsTheWholeCue)
{
    for (const char* cue : {"S1 0:16 END CARD (F8:RESTART)",
                            "S3 0:03 TESSARON: PLAIN C++, OWN 2.5D ENGINE"}) {
        zv_trailer t;
        memset(&t, 0, sizeof t);
        t.on = 1;
        t.cue_line = 1;
        t.total_time = 15.4f;
        zv_trailer_set_cue(&t, cue);
        std::vector<uint8_t> frame(320 * 240, 7), want(320 * 240, 7);
        zv_trailer_draw_cue(frame.data(), &t);
        memset(want.data(), 0, 320 * 12);
        memset(want.data() + 320 * 12, 121, 320);
        char line[80];
        snprintf(line, sizeof line, "T15.4S AUT | %s | F8 F12", cue);
        text_draw(want.data(), 320, 240, 4, 3, 319, line, 1, 121, -1);
        EXPECT_TRUE(frame == want) << cue;
    }
}

TEST_F(Trailer, FullReelGoesOnToTheNextShort)
{
    boot_trailer({"-trailer", "all"});
    run_to_end_card(11, 1800);
    ASSERT_EQ(tr()->step, 11);
    run(200);
    EXPECT_EQ(tr()->short_id, 2);
    EXPECT_STREQ(tr()->cue, "S2 0:00 211 FIFA NATIONS");
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Trailer, ManualControlCannotWriteASave)
{
    boot_trailer({"-trailer", "2"});
    // The showcase referee career is in memory; the player takes over and tries to save it.
    ASSERT_EQ(zv_shell_referee()->history_count, 50);
    f = 2;
    run_to(1);
    press(K_F12);
    ASSERT_EQ(tr()->manual, 1);
    EXPECT_STREQ(tr()->cue, "MANUAL CONTROL ACTIVE (F12:AUTO)");
    zv_shell_get()->screen = ZV_SCR_REF_HUB;
    press(K_F5);
    ASSERT_EQ(zv_shell_get()->screen, ZV_SCR_REF_SLOTS);
    zv_shell_get()->slot_cursor = 0;
    press(K_ENTER);
    EXPECT_STREQ(zv_shell_get()->slot_status, "ERROR: COULD NOT WRITE SLOT 1!");
    EXPECT_EQ(zv_ref_save(2, zv_shell_referee(), zv_shell_world()), 0);
    press(K_F12);
    EXPECT_EQ(tr()->manual, 0);
    EXPECT_STREQ(tr()->cue, "AUTO PLAYBACK RESUMED");
    press(K_F6);
    EXPECT_STREQ(tr()->cue, "S3 0:00 TESSARON BOOT");
    run(600);
    EXPECT_EQ(tr()->short_id, 3);
    EXPECT_EQ(snapshot(), before);
}

} // namespace
