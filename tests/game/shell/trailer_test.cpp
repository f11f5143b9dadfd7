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
#include "game/shell/career_screens.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/shell/ref_screens.h"
#include "game/shell/trailer.h"
#include "game/sim/match.h"
#include "game/world/world.h"

namespace {

enum : uint8_t {
    K_ESC = 0x01, K_ENTER = 0x1C, K_F5 = 0x3F, K_F6 = 0x40, K_F8 = 0x42, K_F12 = 0x58,
    K_DOWN = 0x50
};

// 60 frames a second on the stepped clock (the PIT's 1,193,182 Hz).
constexpr int64_t FRAME_TICKS = 19886;

struct Trailer : ShellTree {
    zv_trailer* tr() { return zv_shell_trailer(); }

    void boot_trailer(std::vector<const char*> words)
    {
        ASSERT_TRUE(add_palette(game));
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

// What one frame of a short shows: the screen and the values the shown screen draws.
struct Shown {
    int step, screen;
    std::string cue;
    int atlas_category, atlas_cursor, atlas_scroll, atlas_league, atlas_sheet;
    int squad_cursor, swap_source;
    int slot_cursor, slot_save_mode, slot_return;
    std::string slot_message;
    int options_cursor, records_scroll, home_club;
};

// What a step does to the screen it shows: the value it steps (each beat adds the stride,
// modulo the count) and how many beats the step's length holds at least.
enum Watch { W_NONE, W_RANKINGS, W_SWEEP, W_LEAGUES, W_PICKERS, W_RECORDS, W_OPTIONS, W_SQUAD,
             W_SLOTS };

struct StepShows {
    int step;
    int screen;
    Watch watch;
    int stride;     // the rankings cursor's (W_RANKINGS, W_SWEEP) or the watched value's
    int hop;        // the leagues' stride after a sweep's rankings
    int min_beats;  // of the watched value (the rankings in a sweep)
};

struct ShortPlay {
    const char* word;
    std::vector<const char*> cues;  // every cue, in order
    std::vector<StepShows> steps;
};

// The values a run of frames steps through, repeats collapsed.
template <typename F> std::vector<int> stepped(const std::vector<Shown>& frames, F value)
{
    std::vector<int> out;
    for (const Shown& s : frames)
        if (out.empty() || out.back() != value(s))
            out.push_back(value(s));
    return out;
}

// Each value is the one before plus the stride, modulo the count (0: no modulo).
static void expect_strides(const std::vector<int>& seen, int first, int stride, int count,
                           size_t min_beats)
{
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0], first);
    EXPECT_GE(seen.size(), min_beats + 1);
    for (size_t i = 1; i < seen.size(); i++) {
        int want = seen[i - 1] + stride;
        EXPECT_EQ(seen[i], count ? want % count : want) << "beat " << i;
    }
}

struct TrailerSteps : Trailer {
    std::vector<Shown> play(int last_step)
    {
        const zv_career_ui* u = zv_career_ui_get();
        std::vector<Shown> frames;
        for (int n = 0; n < 3600 && tr()->step < last_step; n++) {
            run(1);
            frames.push_back({tr()->step, zv_shell_get()->screen, tr()->cue, u->atlas_category,
                              u->atlas_cursor, u->atlas_scroll, u->atlas_league, u->atlas_sheet,
                              u->squad_cursor, u->swap_source, u->slot_cursor,
                              u->slot_save_mode, u->slot_return, u->slot_message,
                              zv_shell_get()->options_cursor, u->records_scroll,
                              zv_picker_home()->club});
        }
        return frames;
    }

    // A rankings list stepping by the stride, scrolled to keep the cursor in its twelve rows.
    static void expect_rankings(const std::vector<Shown>& frames, int stride, int min_beats)
    {
        for (const Shown& s : frames) {
            EXPECT_EQ(s.atlas_category, 2);
            EXPECT_EQ(s.atlas_scroll, s.atlas_cursor > 11 ? s.atlas_cursor - 11 : 0);
            EXPECT_EQ(s.atlas_sheet, -1);
        }
        expect_strides(stepped(frames, [](const Shown& s) { return s.atlas_cursor; }), 0,
                       stride, 0, (size_t)min_beats);
    }

    void expect_leagues(const std::vector<Shown>& frames, int hop)
    {
        for (const Shown& s : frames) {
            EXPECT_EQ(s.atlas_category, 0);
            EXPECT_EQ(s.atlas_cursor, 0);
            EXPECT_EQ(s.atlas_scroll, 0);
        }
        expect_strides(stepped(frames, [](const Shown& s) { return s.atlas_league; }), 0, hop,
                       zv_shell_world()->n_leagues, 2);
    }

    void expect_step(const StepShows& row, const std::vector<Shown>& frames)
    {
        SCOPED_TRACE("step " + std::to_string(row.step));
        ASSERT_FALSE(frames.empty());
        for (const Shown& s : frames)
            EXPECT_EQ(s.screen, row.screen);
        switch (row.watch) {
        case W_RANKINGS: expect_rankings(frames, row.stride, row.min_beats); break;
        case W_SWEEP: {
            // The rankings first, then the leagues from the first one on.
            size_t split = 0;
            while (split < frames.size() && frames[split].atlas_category == 2)
                split++;
            ASSERT_LT(split, frames.size());
            expect_rankings({frames.begin(), frames.begin() + (long)split}, row.stride,
                            row.min_beats);
            expect_leagues({frames.begin() + (long)split, frames.end()}, row.hop);
            break;
        }
        case W_LEAGUES: expect_leagues(frames, row.stride); break;
        case W_PICKERS:
            expect_strides(stepped(frames, [](const Shown& s) { return s.home_club; }),
                           tr()->home_club, row.stride, zv_shell_world()->n_clubs,
                           (size_t)row.min_beats);
            break;
        case W_RECORDS:
            expect_strides(stepped(frames, [](const Shown& s) { return s.records_scroll; }), 0,
                           row.stride, 0, (size_t)row.min_beats);
            break;
        case W_OPTIONS: {
            std::vector<int> want = {1, 2, 8};
            EXPECT_EQ(stepped(frames, [](const Shown& s) { return s.options_cursor; }), want);
            break;
        }
        case W_SQUAD:
            for (const Shown& s : frames)
                EXPECT_EQ(s.swap_source, -1);
            expect_strides(stepped(frames, [](const Shown& s) { return s.squad_cursor; }), 0,
                           row.stride, 20, (size_t)row.min_beats);
            break;
        case W_SLOTS:
            for (const Shown& s : frames) {
                EXPECT_EQ(s.slot_save_mode, 1);
                EXPECT_EQ(s.slot_return, ZV_SCR_MAIN_MENU);
                EXPECT_EQ(s.slot_message, "CHECKSUMMED LOCAL SAVES (CAR_0..3.SAV)");
            }
            expect_strides(stepped(frames, [](const Shown& s) { return s.slot_cursor; }), 0,
                           row.stride, 3, (size_t)row.min_beats);
            break;
        default: break;
        }
    }

    void expect_short(const ShortPlay& c)
    {
        SCOPED_TRACE(c.word);
        boot_trailer({"-trailer", c.word});
        std::string first = tr()->cue;
        std::vector<Shown> frames = play(c.steps.back().step);
        ASSERT_EQ(tr()->step, c.steps.back().step);
        run(30);
        std::vector<std::string> cues = {first};
        for (const Shown& s : frames)
            if (cues.back() != s.cue)
                cues.push_back(s.cue);
        EXPECT_EQ(cues, std::vector<std::string>(c.cues.begin(), c.cues.end()));
        for (const StepShows& row : c.steps) {
            std::vector<Shown> in_step;
            for (const Shown& s : frames)
                if (s.step == row.step)
                    in_step.push_back(s);
            expect_step(row, in_step);
        }
    }
};

// Each step of each short shows its screen, steps what that screen draws (the atlas's
// rankings and leagues, the pickers, the records, the options, the squad and the manager's
// save slots in save mode with their message) and gives every cue in order.
TEST_F(TrailerSteps, EveryStepShowsWhatItsScreenDraws)
{
    const ShortPlay shorts[] = {
        {"1",
         {"S1 0:00 REF BUILDUP (DIVE)", "S1 0:05 STRIKER DOWN!", "S1 0:06 VAR MONITOR [V]",
          "S1 0:07 SCRUB VAR <<", "S1 0:08 SCRUB TO IMPACT >>", "S1 0:08 [FREEZE] DIVE OR PEN?",
          "S1 0:10 DECIDE: DIVE!", "S1 0:10 CARD: YELLOW", "S1 0:11 DIVER BOOKED!",
          "S1 0:12 211 FIFA NATIONS", "S1 0:13 440 LEAGUES / 5,357 TEAMS",
          "S1 0:14 50-YEAR CAREERS", "S1 0:16 END CARD (F8:RESTART)"},
         {{0, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {1, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {2, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {3, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {4, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {5, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {6, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {7, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {8, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {9, ZV_SCR_ATLAS, W_SWEEP, 1, 19, 7},
          {10, ZV_SCR_MGR_RECORDS, W_RECORDS, 2, 0, 14},
          {11, ZV_SCR_MAIN_MENU, W_NONE, 0, 0, 0}}},
        {"2",
         {"S2 0:00 211 FIFA NATIONS", "S2 0:02 440 LEAGUES", "S2 0:03 5,357 TEAMS + WHISTLE",
          "S2 0:05 50-YEAR CLUB CAREER", "S2 0:07 STEP ON PITCH AS REF",
          "S2 0:08 LIVE MODE X -> FOUL!", "S2 0:09 RECKLESS TACKLE!",
          "S2 0:10 CHECK VAR -> FREEZE", "S2 0:11 HAND OUT RED CARD!",
          "S2 0:12 STRAIGHT RED CARD!", "S2 0:14 END CARD (F8:RESTART)"},
         {{0, ZV_SCR_ATLAS, W_RANKINGS, 2, 0, 11},
          {1, ZV_SCR_ATLAS, W_LEAGUES, 29, 0, 0},
          {2, ZV_SCR_FRIENDLY_SETUP, W_PICKERS, 173, 0, 5},
          {3, ZV_SCR_MGR_RECORDS, W_RECORDS, 2, 0, 17},
          {4, ZV_SCR_REF_HUB, W_NONE, 0, 0, 0},
          {5, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {6, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {7, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {8, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {9, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {10, ZV_SCR_MAIN_MENU, W_NONE, 0, 0, 0}}},
        {"3",
         {"S3 0:00 TESSARON BOOT", "S3 0:03 TESSARON: PLAIN C++, OWN 2.5D ENGINE",
          "S3 0:05 MODE X 320x240 + SB16", "S3 0:09 SB16 AUDIO & DOS PAD",
          "S3 0:10 107,140 PLAYERS DB", "S3 0:12 LOCAL SAVES", "S3 0:14 211 NATIONS / 440 LEAGUES",
          "S3 0:17 END CARD (F8:RESTART)"},
         {{0, ZV_SCR_SPLASH, W_NONE, 0, 0, 0},
          {1, ZV_SCR_MAIN_MENU, W_NONE, 0, 0, 0},
          {2, ZV_SCR_MATCH, W_NONE, 0, 0, 0},
          {3, ZV_SCR_OPTIONS, W_OPTIONS, 0, 0, 0},
          {4, ZV_SCR_SQUAD, W_SQUAD, 1, 0, 10},
          {5, ZV_SCR_CAREER_SLOTS, W_SLOTS, 1, 0, 3},
          {6, ZV_SCR_ATLAS, W_SWEEP, 2, 23, 6},
          {7, ZV_SCR_MAIN_MENU, W_NONE, 0, 0, 0}}},
    };
    for (const ShortPlay& c : shorts) {
        expect_short(c);
        zv_shell_shutdown();
        booted = 0;
        TearDown();
        SetUp();
    }
}

// The cue line: time in a four-character field, the mode, and the cue's first 26 characters.
TEST(TrailerCue, LineShowsTimeModeAndTheCuesFirst26Characters)
{
    struct Case {
        int manual;
        float time;
        const char* cue;
        const char* line;
    } cases[] = {
        {0, 15.4f, "S1 0:16 END CARD (F8:RESTART)",
         "T15.4S AUT | S1 0:16 END CARD (F8:RESTA | F8 F12"},
        {0, 5.3f, "S3 0:03 TESSARON: PLAIN C++, OWN 2.5D ENGINE",
         "T05.3S AUT | S3 0:03 TESSARON: PLAIN C+ | F8 F12"},
        {1, 0.0f, "AUTO PLAYBACK RESUMED", "T00.0S MAN | AUTO PLAYBACK RESUMED | F8 F12"},
    };
    for (const Case& c : cases) {
        zv_trailer t;
        memset(&t, 0, sizeof t);
        t.on = 1;
        t.cue_line = 1;
        t.manual = c.manual;
        t.total_time = c.time;
        zv_trailer_set_cue(&t, c.cue);
        std::vector<uint8_t> frame(320 * 240, 7), want(320 * 240, 7);
        zv_trailer_draw_cue(frame.data(), &t);
        memset(want.data(), 0, 320 * 12);
        memset(want.data() + 320 * 12, 121, 320);
        text_draw(want.data(), 320, 240, 4, 3, 319, c.line, 1, 121, -1);
        EXPECT_TRUE(frame == want) << c.cue;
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

// Restaging closes the leave dialog of either hub: back on a hub after F8, Down moves the
// hub's own cursor.
TEST_F(Trailer, RestagingClosesEitherHubsLeaveDialog)
{
    const struct { int hub; int32_t* cursor; } hubs[] = {
        {ZV_SCR_CAREER_HUB, &zv_career_ui_get()->hub_cursor},
        {ZV_SCR_REF_HUB, &zv_ref_ui_get()->hub_cursor},
    };
    boot_trailer({"-trailer", "2", "-manual"});
    f = 2;
    run_to(1);
    for (const auto& h : hubs) {
        SCOPED_TRACE(h.hub);
        zv_shell_get()->screen = h.hub;
        *h.cursor = 0;
        press(K_ESC);
        ASSERT_EQ(zv_shell_get()->screen, h.hub);
        press(K_F8);
        ASSERT_NE(zv_shell_get()->screen, h.hub);
        zv_shell_get()->screen = h.hub;
        press(K_DOWN);
        EXPECT_EQ(*h.cursor, 1);
        EXPECT_EQ(zv_shell_get()->screen, h.hub);
    }
    EXPECT_EQ(snapshot(), before);
}

} // namespace
