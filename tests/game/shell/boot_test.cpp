// The boot matrix: no palette anywhere (the error line, exit code 1, nothing more), the
// palette only one folder up (the program changes to it and writes its files there), the
// banner and boot lines in order, and the switches that reach the engine.
#include "tests/game/shell/shell_fixture.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <vector>

#include "game/audio/bank.h"
#include "game/audio/sfx.h"
#include "game/present/hgl_file.h"
#include "game/present/highlight.h"
#include "game/present/ui_images.h"
#include "game/shell/cmdline.h"
#include "game/shell/options.h"
#include "game/shell/pickers.h"
#include "game/sim/replay.h"
#include "game/world/world.h"
#include "platform/dos/dosfile.h"
#include "tests/engine/sound/wav_files.h"

namespace {

struct Boot : ShellTree {};

// A folder of data for a game folder elsewhere, removed with the fixture's tree unless it
// is made outside it.
struct DataFolder {
    std::string path;
    ~DataFolder()
    {
        if (!path.empty()) {
            EXPECT_TRUE(test_remove_tree(path));
        }
    }
};

// A data folder outside the tree: a disk of its own, or one copy that several game folders
// share.
void make_data_elsewhere(DataFolder* data)
{
    ASSERT_TRUE(test_make_scratch("zvdata", &data->path));
}

TEST_F(Boot, WithoutAPaletteTheEngineFailsAndTheProgramExitsWithOne)
{
    ASSERT_TRUE(make_dirs(game + "/ASSTS/ZVDB"));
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
    ASSERT_TRUE(add_palette(game));
    ASSERT_TRUE(make_dirs(game + "/bin"));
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
    ASSERT_TRUE(add_palette(game));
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
    ASSERT_TRUE(add_palette(game));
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
    ASSERT_TRUE(add_palette(game));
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
    ASSERT_TRUE(add_palette(game));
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
    ASSERT_TRUE(add_palette(game));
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

// A report name that must not be written (above the folder over the game folder, in ASSTS or
// ..\ASSTS, a folder, a missing folder, a wildcard, a name too long to keep whole, a link
// wherever it leads or if nowhere) leaves the standard output copy only: the run goes on, says
// which -out it did not write and why, ends with 0, and no file changes.
TEST_F(Boot, ReportNameThatMustNotBeWrittenLeavesTheStandardOutputCopyOnly)
{
    ASSERT_TRUE(add_palette(game));
    ASSERT_TRUE(make_dirs(root + "/ASSTS/ZVDB"));
    std::string too_long(64, 'R');
    // Beside the tree, where "..\..\" from the game folder leads.
    const std::string beside = root.substr(root.rfind('/') + 1) + ".victim";
    const std::string out_of_tree = "..\\..\\" + beside;
    const std::string abs_name = root + "/ABS.LOG";
    // Judged by where the folders really lead: a link to the data folder is the data folder,
    // and so is a folder inside it linked to one elsewhere.
    DataFolder elsewhere;
    ASSERT_NO_FATAL_FAILURE(make_data_elsewhere(&elsewhere));
    ASSERT_EQ(symlink((game + "/ASSTS").c_str(), (game + "/DATA").c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.path.c_str(), (game + "/ASSTS/LINKED").c_str()), 0);
    ASSERT_EQ(symlink((root + "/ASSTS").c_str(), (root + "/UPDATA").c_str()), 0);
    // A link at the report's name is refused by the save like every link at a save's name,
    // leading nowhere (in the game folder, or out of the tree from the folder above) or to a file.
    ASSERT_EQ(symlink("NOWHERE.LOG", (game + "/DANGLE.LOG").c_str()), 0);
    const std::string nowhere_beside = root.substr(0, root.rfind('/')) + "/" + beside + ".nowhere";
    ASSERT_EQ(symlink(nowhere_beside.c_str(), (root + "/UPLINK.LOG").c_str()), 0);
    FILE* target = fopen((game + "/TARGET.LOG").c_str(), "wb");
    ASSERT_NE(target, nullptr);
    fputs("target", target);
    ASSERT_EQ(fclose(target), 0);
    ASSERT_EQ(symlink("TARGET.LOG", (game + "/LINKED.LOG").c_str()), 0);
    const struct {
        const char* name;
        const char* why;
        std::string watched;   // a file that must stay as it was, or not come to be
        int by_save = 0;       // refused by the save itself, not by the name's check
    } cases[] = {
        {out_of_tree.c_str(), "leads out of the game folder and the folder above it",
         root.substr(0, root.rfind('/')) + "/" + beside},
        {abs_name.c_str(), "leads out of the game folder and the folder above it", abs_name},
        {"..\\assts\\zvdb\\world.vdb", "data folder ..\\ASSTS", root + "/ASSTS/ZVDB/WORLD.VDB"},
        {"..\\ASSTS\\NEW.LOG", "data folder ..\\ASSTS", root + "/ASSTS/NEW.LOG"},
        {"NOFOLDER\\RUN.LOG", "folder that does not exist", game + "/NOFOLDER/RUN.LOG"},
        {"ASSTS\\PAL\\DERIDO.PAL", "data folder ASSTS", game + "/ASSTS/PAL/DERIDO.PAL"},
        {"assts/new.log", "data folder ASSTS", game + "/ASSTS/new.log"},
        {"DATA\\NEW.LOG", "data folder ASSTS", game + "/ASSTS/NEW.LOG"},
        {"ASSTS\\LINKED\\NEW.LOG", "data folder ASSTS", elsewhere.path + "/NEW.LOG"},
        {"..\\UPDATA\\NEW.LOG", "data folder ..\\ASSTS", root + "/ASSTS/NEW.LOG"},
        {"ASSTS", "it is a folder", game + "/ZV_BENCH.LOG"},
        {"..", "it is a folder", root + "/ZV_BENCH.LOG"},
        {"RUN*.LOG", "it holds a wildcard (* or ?)", game + "/RUN*.LOG"},
        {"..\\RUN?.LOG", "it holds a wildcard (* or ?)", root + "/RUN?.LOG"},
        {too_long.c_str(), "longer than 63 characters", game + "/" + too_long.substr(0, 63)},
        {"DANGLE.LOG", "(BAD FILE NAME)", game + "/NOWHERE.LOG", 1},
        {"..\\UPLINK.LOG", "(BAD FILE NAME)", nowhere_beside, 1},
        {"LINKED.LOG", "(BAD FILE NAME)", game + "/TARGET.LOG", 1},
    };
    for (const auto& c : cases) {
        FILE* f = fopen((root + "/ASSTS/ZVDB/WORLD.VDB").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("data one folder up", f);
        fclose(f);
        f = fopen(cases[0].watched.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fputs("victim", f);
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
        std::string said = std::string(c.by_save ? "could not write" : "did not write") +
                           " the benchmark report file " + std::string(c.name).substr(0, 63);
        EXPECT_NE(err.find(said), std::string::npos) << c.name << ": " << err;
        EXPECT_NE(err.find(c.why), std::string::npos) << c.name << ": " << err;
        if (!c.by_save) {
            EXPECT_NE(err.find(ZV_CMDLINE_OUT_HELP), std::string::npos) << c.name;
        }
        EXPECT_EQ(file_text(c.watched), before) << c.name;
    }
    for (const std::string& link : {game + "/DANGLE.LOG", root + "/UPLINK.LOG", game + "/LINKED.LOG"}) {
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0) << link;
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    unlink(cases[0].watched.c_str());
}

// The report goes wherever its name leads inside the tree, the folder above the game folder
// included, through the one save path.
TEST_F(Boot, ReportNameInTheFolderAboveIsWritten)
{
    ASSERT_TRUE(add_palette(game));
    ASSERT_TRUE(make_dirs(root + "/LOGS"));
    FILE* f = fopen((root + "/OLD.LOG").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("old report", f);
    fclose(f);
    // A folder the player linked to one elsewhere takes the report too.
    DataFolder elsewhere;
    ASSERT_NO_FATAL_FAILURE(make_data_elsewhere(&elsewhere));
    ASSERT_EQ(symlink(elsewhere.path.c_str(), (game + "/LINKED").c_str()), 0);
    for (const char* name : {"..\\NEW.LOG", "..\\old.log", "..\\LOGS\\BENCH.TXT", "linked\\RUN.LOG"}) {
        pc_reset();
        dpmi_reset();
        clock_reset();
        clock_set_stepped(1, 1193);
        enter(game);
        const char* argv[] = {"zarnvello", "-bench", "30", "-out", name};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = zv_shell_boot(5, argv, &camera);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 0) << name;
        EXPECT_EQ(err.find("benchmark report"), std::string::npos) << name << ": " << err;
    }
    for (const std::string& file : {root + "/NEW.LOG", root + "/OLD.LOG", root + "/LOGS/BENCH.TXT",
                                    elsewhere.path + "/RUN.LOG"})
        EXPECT_EQ(count_of(file_text(file), "\r\n"), 31) << file;
    EXPECT_EQ(file_text(game + "/ZV_BENCH.LOG"), "<none>");
}

void put_bytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// The folder above the game folder holds the world and its rosters, a UI image, an effect, a
// chant and a music track in its ASSTS (a folder, or a link the player laid to a data folder
// elsewhere), the game folder only its palette: each of them loads from ..\ASSTS.
void expect_data_one_folder_up_loads(Boot* t, const std::string& assts)
{
    ASSERT_TRUE(Boot::make_dirs(assts + "/ZVDB"));
    ASSERT_TRUE(Boot::make_dirs(assts + "/SOUND"));
    std::string cmd = "cp " ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB " ZV_SOURCE_DIR "/ASSTS/ZVDB/PLAYERS.VDB " +
                      assts + "/ZVDB/";
    ASSERT_EQ(system(cmd.c_str()), 0);
    put_bytes(assts + "/ZVDB/ZV_LOGO.RAW", std::vector<uint8_t>(96 * 42, 5));
    put_bytes(assts + "/SOUND/ZV_KICK.WAV", wav_bytes(std::vector<uint8_t>(300, 77)));
    put_bytes(assts + "/SOUND/ZV_CH3.WAV", wav_bytes(std::vector<uint8_t>(200, 66)));
    put_bytes(assts + "/SOUND/ZV_BGM0.WAV", wav_bytes(std::vector<uint8_t>(400, 55)));
    testing::internal::CaptureStderr();
    t->to_menu();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const zv_world* w = zv_shell_world();
    EXPECT_EQ(w->n_clubs, 5357);
    // The first player of the first club as the roster file stores him, name at byte 12 of
    // the 32-byte record after the 16-byte header: read, not generated.
    std::string roster = file_text(assts + "/ZVDB/PLAYERS.VDB");
    ASSERT_GT(roster.size(), 48u);
    EXPECT_STREQ(w->clubs[0].players[0].name, roster.c_str() + 28);
    const zv_sprite* logo = zv_sprite_get(ZV_SPR_LOGO);
    ASSERT_NE(logo->pixels, nullptr);
    EXPECT_EQ(logo->pixels[0], 5);
    const zv_sound_bank* bank = zv_audio_bank();
    ASSERT_EQ(bank->sfx[ZV_SFX_KICK].length, 300u);
    EXPECT_EQ(bank->sfx[ZV_SFX_KICK].data[0], 77);
    EXPECT_EQ(bank->sfx[ZV_SFX_POST].length, 7938u);   // not there either: synthesised
    ASSERT_EQ(bank->chants[3].length, 200u);
    EXPECT_EQ(bank->chants[3].data[0], 66);
    ASSERT_EQ(bank->music_track, 0);   // the main menu's first track
    ASSERT_EQ(bank->music[bank->music_buf].length, 400u);
    EXPECT_EQ(bank->music[bank->music_buf].data[0], 55);
}

TEST_F(Boot, DataOnlyOneFolderUpIsLoadedFromThere)
{
    ASSERT_NO_FATAL_FAILURE(expect_data_one_folder_up_loads(this, root + "/ASSTS"));
}

TEST_F(Boot, DataOneFolderUpIsLoadedThroughALinkToAFolderElsewhere)
{
    DataFolder data;
    ASSERT_NO_FATAL_FAILURE(make_data_elsewhere(&data));
    ASSERT_EQ(symlink(data.path.c_str(), (root + "/ASSTS").c_str()), 0);
    ASSERT_NO_FATAL_FAILURE(expect_data_one_folder_up_loads(this, data.path));
}

// A game folder whose ASSTS is a link to a data folder outside the folder above it: the game
// starts on the palette and the world found through it, and what it saves lands in that
// folder, where the highlight reels are listed from too; the link stays a link.
TEST_F(Boot, AnAsstsLinkedToADataFolderElsewhereIsReadAndSavedThrough)
{
    DataFolder data;
    ASSERT_NO_FATAL_FAILURE(make_data_elsewhere(&data));
    ASSERT_EQ(symlink(data.path.c_str(), (game + "/ASSTS").c_str()), 0);
    std::string cmd = "cp " ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB " ZV_SOURCE_DIR "/ASSTS/ZVDB/PLAYERS.VDB " +
                      data.path + "/ZVDB/";
    ASSERT_TRUE(make_dirs(data.path + "/ZVDB"));
    ASSERT_EQ(system(cmd.c_str()), 0);
    testing::internal::CaptureStderr();
    to_menu();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(zv_shell_world()->n_clubs, 5357);

    press(0x43);   // F9: menu music off, saved with the options
    std::string options = file_text(data.path + "/ZVDB/ZV_OPTS.CFG");
    ASSERT_EQ(options.size(), 44u);
    EXPECT_EQ(options[12], 0);

    static zv_match m;
    memset(&m, 0, sizeof m);
    for (int k = 0; k < 40; k++)
        zv_replay_capture_frame(&m);
    zv_hgl_clear();
    ASSERT_EQ(zv_hgl_capture_clip(&m, ZV_HGL_GOAL, 20, -1, 0, 0, 0, 0, "GOAL!", ""), 1);
    ASSERT_EQ(zv_hgl_save(&m), 0);
    zv_hgl_clear();
    // The reel is listed from whichever slot of the data folder holds it.
    ASSERT_EQ(rename((data.path + "/ZVDB/HGL_0.SAV").c_str(), (data.path + "/ZVDB/HGL_5.SAV").c_str()), 0);
    zv_hgl_listing list[8];
    ASSERT_EQ(zv_hgl_list_files(list, 8), 1);
    EXPECT_EQ(list[0].slot, 5);
    EXPECT_EQ(list[0].clip_count, 1);

    struct stat st;
    ASSERT_EQ(lstat((game + "/ASSTS").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The game folder's world comes first; one there that is refused is named with the reason and
// the one above stands in; with neither usable the built-in world does, and each refusal is
// named.
TEST_F(Boot, TheGameFoldersWorldComesFirstAndARefusedOneIsNamed)
{
    const std::string shipped = ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB";
    const std::string three_clubs = "C|0|Europe|EUR\nN|0|0|Arvland|ARV|1\nL|0|0|1|Top\n"
                                  "T|0|0|AAA|Alpha|1|2|3|4|5|0|50|100|60\n"
                                  "T|1|0|BBB|Beta|1|2|3|4|5|0|50|100|60\n"
                                  "T|2|0|CCC|Gamma|1|2|3|4|5|0|50|100|60\n";
    const std::string one_club = "T|0|0|AAA|Alpha|1|2|3|4|5|0|50|100|60\n";
    const struct {
        const char* what;
        std::string here, above;   // "" no file, "shipped" the shipped world
        int clubs;
        const char* said;          // standard error holds this; "" nothing at all
    } cases[] = {
        {"both: the game folder's", three_clubs, "shipped", 3, ""},
        {"only above", "", "shipped", 5357, ""},
        {"refused here, above stands in", one_club, "shipped", 5357,
         "zarnvello: ASSTS\\ZVDB\\WORLD.VDB not used (it holds no clubs): the world of "
         "..\\ASSTS\\ZVDB\\WORLD.VDB is used instead\n"},
        {"refused in both", one_club, one_club, 2,
         "zarnvello: ASSTS\\ZVDB\\WORLD.VDB not used (it holds no clubs)\n"
         "zarnvello: ..\\ASSTS\\ZVDB\\WORLD.VDB not used (it holds no clubs): the built-in world"},
        {"refused only above", "", one_club, 2,
         "zarnvello: ..\\ASSTS\\ZVDB\\WORLD.VDB not used (it holds no clubs): the built-in world"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(test_remove_tree(root + "/ASSTS")) << c.what;
        ASSERT_TRUE(test_remove_tree(game + "/ASSTS")) << c.what;
        ASSERT_TRUE(add_palette(game));
        ASSERT_TRUE(make_dirs(root + "/ASSTS/ZVDB"));
        for (int up = 0; up < 2; up++) {
            const std::string& text = up ? c.above : c.here;
            std::string to = (up ? root : game) + "/ASSTS/ZVDB/WORLD.VDB";
            if (text == "shipped")
                ASSERT_EQ(system(("cp " + shipped + " " + to).c_str()), 0);
            else if (!text.empty())
                put_bytes(to, std::vector<uint8_t>(text.begin(), text.end()));
        }
        if (booted)
            zv_shell_shutdown();
        booted = 0;
        pc_reset();
        dpmi_reset();
        clock_reset();
        clock_set_stepped(1, 1193);
        enter(game);
        const char* argv[] = {"zarnvello"};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = zv_shell_boot(1, argv, &camera);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, -1) << c.what;
        booted = 1;
        EXPECT_EQ(zv_shell_world()->n_clubs, c.clubs) << c.what;
        if (*c.said)
            EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
        else
            EXPECT_EQ(err, "") << c.what;
    }
}

} // namespace
