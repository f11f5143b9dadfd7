// The boot matrix: no palette anywhere (the error line, exit code 1, nothing more), the
// palette only one folder up (the program changes to it and writes its files there), the
// banner and boot lines in order, and the switches that reach the engine.
#include "tests/game/shell/shell_fixture.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>

#include "game/shell/cmdline.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"

namespace {

struct Boot : ShellTree {};

TEST_F(Boot, WithoutAPaletteTheEngineFailsAndTheProgramExitsWithOne)
{
    make_dirs(game + "/ASSTS/ZVDB");
    enter(game);
    const char* argv[] = {"zarnvello"};
    testing::internal::CaptureStdout();
    int code = zv_main(1, argv);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("[BOOT] ERROR: Tessaron engine_init() failed!"), std::string::npos);
    size_t banner = out.find("  ZARN VELLO - Tessaron 2.5D Football Simulation");
    size_t step1 = out.find("[BOOT] 1/3 Checking working directory & runtime assets...");
    size_t step2 = out.find("[BOOT] 2/3 Initializing Tessaron Engine (Mode X 320x240, SB16, IO)...");
    size_t step3 = out.find("[BOOT] 3/3 Building DERIDO.PAL color, light & blend tables...");
    ASSERT_NE(banner, std::string::npos);
    EXPECT_EQ(out.find(std::string(60, '=') + "\n"), 0u);
    EXPECT_LT(banner, step1);
    EXPECT_LT(step1, step2);
    EXPECT_LT(step2, step3);
    EXPECT_EQ(out.find("Failed to allocate"), std::string::npos);
    // Nothing was written after the failure.
    EXPECT_FALSE(dos_exists("ASSTS\\ZVDB\\ZV_OPTS.CFG"));
}

TEST_F(Boot, StartedFromAChildFolderTheGameMovesUpAndSavesThere)
{
    add_palette(game);
    make_dirs(game + "/bin");
    enter(game + "/bin");
    // Skip the splash, mute the music with F9 (which saves the options), quit with ESC.
    tap(1, 0x1C);
    tap(4, 0x43);
    tap(7, 0x01);
    const char* argv[] = {"zarnvello"};
    testing::internal::CaptureStdout();
    int code = zv_main(1, argv);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    char real[4096];
    ASSERT_NE(realpath(game.c_str(), real), nullptr);
    EXPECT_STREQ(cwd, real);
    FILE* f = fopen((game + "/ASSTS/ZVDB/ZV_OPTS.CFG").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t b[44];
    EXPECT_EQ(fread(b, 1, 44, f), 44u);
    fclose(f);
    EXPECT_EQ(b[12], 0);   // menu music off
    FILE* child = fopen((game + "/bin/ASSTS/ZVDB/ZV_OPTS.CFG").c_str(), "rb");
    EXPECT_EQ(child, nullptr);
    if (child)
        fclose(child);
}

TEST_F(Boot, AValidOptionsFileIsReadAndAppliedAtBoot)
{
    add_palette(game);
    enter(game);
    zv_options_defaults();
    zv_options_get()->match_minutes = 10;
    zv_options_get()->extra_time = 0;
    ASSERT_TRUE(zv_options_save());
    boot();
    EXPECT_EQ(zv_options_get()->match_minutes, 10);
    EXPECT_EQ(zv_shell_get()->setup_minutes, 10);
    EXPECT_EQ(zv_shell_get()->setup_extra_time, 0);
    EXPECT_EQ(zv_shell_get()->screen, ZV_SCR_SPLASH);
}

TEST_F(Boot, WithoutAWorldFileTheBuiltInWorldIsLoadedAndPickersAreSet)
{
    boot();
    const zv_world* w = zv_shell_world();
    ASSERT_EQ(w->n_clubs, 2);
    // Twelve steps on within a league of two clubs land on the home club again.
    EXPECT_EQ(zv_picker_home()->club, 0);
    EXPECT_EQ(zv_picker_away()->club, 0);
    EXPECT_EQ(zv_picker_home()->controller, 0);
    EXPECT_EQ(zv_picker_away()->controller, 2);
}

TEST_F(Boot, NoJitReachesTheEngine)
{
    add_palette(game);
    enter(game);
    const char* argv[] = {"zarnvello", "-nojit"};
    testing::internal::CaptureStdout();
    int code = zv_shell_boot(2, argv, &camera);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, -1);
    booted = 1;
    EXPECT_TRUE(engine_nojit());
}

TEST_F(Boot, BenchmarkModeEndsTheBootWithExitCodeZero)
{
    add_palette(game);
    enter(game);
    const char* argv[] = {"zarnvello", "-nojit", "-bench", "40"};
    testing::internal::CaptureStdout();
    int code = zv_shell_boot(4, argv, &camera);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);   // the benchmark ran and shut the engine down itself
}

// A whole file as text, "<none>" when it cannot be opened.
std::string file_text(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "<none>";
    std::string text;
    char chunk[512];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        text.append(chunk, n);
    fclose(f);
    return text;
}

// The report's 31 lines as printed, from the first rule on.
std::string bench_report(const std::string& out, const std::string& eol)
{
    std::string rule(70, '=');
    size_t at = out.find(rule + eol);
    if (at == std::string::npos)
        return "";
    size_t end = out.find(rule + eol, out.find(rule + eol, at + 1) + 1);
    if (end == std::string::npos)
        return "";
    return out.substr(at, end + rule.size() + eol.size() - at);
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST_F(Boot, BenchmarkPrintsItsReportAndWritesTheSameLinesWithCrLf)
{
    add_palette(game);
    enter(game);
    // Hour 30 is played at 22:00: the report names the hour of the match, not the word given.
    const char* argv[] = {"zarnvello", "-bench", "30", "-weather", "rain", "-hour", "30"};
    testing::internal::CaptureStdout();
    int code = zv_shell_boot(7, argv, &camera);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    std::string report = bench_report(out, "\n");
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(count_of(report, "\n"), 31);
    EXPECT_NE(report.find("Environment:      RAINY | 22:00 | Attendance: 95%\n"), std::string::npos);
    EXPECT_NE(report.find("Benchmark Frames: 30 frames (warmup: 10)\n"), std::string::npos);
    // Every measured frame draws at least the ball.
    size_t act = report.find("Avg Visible Act:  ");
    ASSERT_NE(act, std::string::npos);
    EXPECT_GE(atof(report.c_str() + act + 18), 1.0);
    std::string file = file_text(game + "/ZV_BENCH.LOG");
    ASSERT_NE(file, "<none>");
    EXPECT_EQ(count_of(file, "\r\n"), 31);
    std::string unix_form = file;
    for (size_t at = unix_form.find("\r\n"); at != std::string::npos; at = unix_form.find("\r\n", at))
        unix_form.erase(at, 1);
    EXPECT_EQ(unix_form, report);
}

// A named pipe at the report's name once held the run at its end for ever; now the save
// refuses it, the pipe stays, and the standard output copy is whole.
TEST_F(Boot, BenchmarkReportThatCannotBeSavedKeepsTheStandardOutputCopy)
{
    add_palette(game);
    enter(game);
    ASSERT_EQ(mkfifo((game + "/RUN.LOG").c_str(), 0644), 0);
    const char* argv[] = {"zarnvello", "-bench", "30", "-out", "RUN.LOG"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = zv_shell_boot(5, argv, &camera);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count_of(bench_report(out, "\n"), "\n"), 31);
    EXPECT_NE(err.find("could not write the benchmark report file RUN.LOG (NAME IS TAKEN)"), std::string::npos)
        << err;
    struct stat st;
    ASSERT_EQ(lstat((game + "/RUN.LOG").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A report name that must not be written (outside the game folder, above it into another
// copy of the game, in ASSTS, a folder, a missing folder, a name too long to keep whole)
// leaves the standard output copy only: the run goes on, says which -out it did not write
// and why, ends with 0, and no file changes.
TEST_F(Boot, ReportNameThatMustNotBeWrittenLeavesTheStandardOutputCopyOnly)
{
    add_palette(game);
    make_dirs(root + "/game2/ASSTS/ZVDB");
    std::string too_long(64, 'R');
    const struct {
        const char* name;
        const char* why;
        std::string watched;   // a file that must stay as it was, or not come to be
    } cases[] = {
        {"..\\VICTIM.TXT", "leads out of the game folder", root + "/VICTIM.TXT"},
        {"..\\game2\\ASSTS\\ZVDB\\WORLD.VDB", "leads out of the game folder",
         root + "/game2/ASSTS/ZVDB/WORLD.VDB"},
        {"..\\NEW.LOG", "leads out of the game folder", root + "/NEW.LOG"},
        {"NOFOLDER\\RUN.LOG", "folder that does not exist", game + "/NOFOLDER/RUN.LOG"},
        {"ASSTS\\PAL\\DERIDO.PAL", "data folder ASSTS", game + "/ASSTS/PAL/DERIDO.PAL"},
        {"assts/new.log", "data folder ASSTS", game + "/ASSTS/new.log"},
        {"ASSTS", "it is a folder", game + "/ZV_BENCH.LOG"},
        {too_long.c_str(), "longer than 63 characters", game + "/" + too_long.substr(0, 63)},
    };
    for (const auto& c : cases) {
        FILE* f = fopen((root + "/VICTIM.TXT").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("victim", f);
        fclose(f);
        f = fopen((root + "/game2/ASSTS/ZVDB/WORLD.VDB").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("other copy", f);
        fclose(f);
        std::string before = file_text(c.watched);
        pc_reset();
        dpmi_reset();
        clock_reset();
        clock_set_stepped(1, 1193);
        enter(game);
        const char* argv[] = {"zarnvello", "-bench", "30", "-out", c.name};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = zv_shell_boot(5, argv, &camera);
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << c.name;
        EXPECT_EQ(count_of(bench_report(out, "\n"), "\n"), 31) << c.name;
        std::string said = std::string("did not write the benchmark report file ") +
                           std::string(c.name).substr(0, 63);
        EXPECT_NE(err.find(said), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(ZV_CMDLINE_OUT_HELP), std::string::npos) << c.name;
        EXPECT_EQ(file_text(c.watched), before) << c.name;
    }
}

// The world is read from the game folder only: one in the folder above is another game's.
TEST_F(Boot, AWorldOneFolderAboveTheGameFolderIsNotRead)
{
    add_palette(game);
    make_dirs(root + "/ASSTS/ZVDB");
    std::string cmd = "cp " ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB " + root + "/ASSTS/ZVDB/";
    ASSERT_EQ(system(cmd.c_str()), 0);
    enter(game);
    const char* argv[] = {"zarnvello"};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int code = zv_shell_boot(1, argv, &camera);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, -1);
    booted = 1;
    EXPECT_EQ(zv_shell_world()->n_clubs, 2);   // the built-in world
    EXPECT_EQ(err.find("WORLD.VDB"), std::string::npos) << err;   // none in the game folder: silent
}

} // namespace
