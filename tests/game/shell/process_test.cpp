// process_test.cpp -- the game as a child process: SIGINT and SIGTERM on a headless run end
// in the normal shutdown with every console line kept, a folder without the game's data says
// on standard error which file was missing and where it was looked for, missing data files are
// silent, and damaged files, pipes in files' places and unusable report names are named with
// what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/fresh_process.h"
#include "tests/support/shell_step.h"

namespace {

// A file's whole text.
std::string read_all(const std::string& path)
{
    std::vector<uint8_t> bytes = test_file_bytes(path.c_str());
    return std::string(bytes.begin(), bytes.end());
}

// Starts the game headless in dir with stdout and stderr sent to files, with up to four
// words on its command line.
pid_t spawn_game(const std::string& dir, const std::string& out, const std::string& err,
                 const char* a = nullptr, const char* b = nullptr, const char* c = nullptr,
                 const char* d = nullptr)
{
    std::string game = fresh_process_beside("zarnvello");
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(o, 1);
        dup2(e, 2);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execl(game.c_str(), game.c_str(), a, b, c, d, (char*)nullptr);
        _exit(127);
    }
    return pid;
}

// Waits for the child; its wait status, or -1 after the timeout (the child is then killed).
int wait_for(pid_t pid, int seconds)
{
    int status = 0;
    for (int i = 0; i < seconds * 100; i++) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

class GameProcess : public testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (access(fresh_process_beside("zarnvello").c_str(), X_OK) != 0)
            GTEST_SKIP() << "the game is not built next to the tests";
    }
};

TEST_P(GameProcess, StopSignalEndsInTheNormalShutdown)
{
    char out[] = "/tmp/zv_proc_outXXXXXX";
    char err[] = "/tmp/zv_proc_errXXXXXX";
    close(mkstemp(out));
    close(mkstemp(err));
    // The game must be on its menus when the signal comes: one that arrives while it is still
    // starting ends it at once, by the signal. On a loaded machine (sanitizers, parallel tests)
    // start-up may outlast a short wait, so such a run is tried again with a longer one.
    int status = -1;
    std::string text;
    for (int wait_ms : {1500, 5000, 15000}) {
        pid_t pid = spawn_game(ZV_SOURCE_DIR, out, err);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(wait_ms));
        kill(pid, GetParam());
        status = wait_for(pid, 20);
        text = read_all(out);
        if (status == -1 || !WIFSIGNALED(status) || WTERMSIG(status) != GetParam())
            break;
    }
    unlink(out);
    unlink(err);
    ASSERT_NE(status, -1) << "the game did not stop";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(text.find("[BOOT] 1/3"), std::string::npos) << text;
    EXPECT_NE(text.find("Thank you for using TESSARON"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Signals, GameProcess, testing::Values(SIGTERM, SIGINT));

TEST(GameWithoutData, NamesTheMissingFileAndWhereItLooked)
{
    if (access(fresh_process_beside("zarnvello").c_str(), X_OK) != 0)
        GTEST_SKIP() << "the game is not built next to the tests";
    std::string dir;
    ASSERT_TRUE(test_make_scratch("zv_nodata", &dir));
    std::string sub = dir + "/GAME";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string out = dir + "/out.txt", err = dir + "/err.txt";
    pid_t pid = spawn_game(sub, out, err);
    ASSERT_GT(pid, 0);
    int status = wait_for(pid, 20);
    std::string said = read_all(out), complaint = read_all(err);
    EXPECT_TRUE(test_remove_tree(dir));
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(said.find("[BOOT] ERROR: Tessaron engine_init() failed!"), std::string::npos) << said;
    std::string want = "cannot read ASSTS\\PAL\\DERIDO.PAL: not found (looked in " + sub + " and " + dir + ")";
    EXPECT_NE(complaint.find(want), std::string::npos) << complaint;
}

} // namespace

namespace {

// A scratch game folder: ASSTS/PAL and ASSTS/ZVDB, removed with everything in it.
class GameFolder : public testing::Test {
protected:
    std::string dir, out, err;

    void SetUp() override
    {
        if (access(fresh_process_beside("zarnvello").c_str(), X_OK) != 0)
            GTEST_SKIP() << "the game is not built next to the tests";
        std::string made;
        ASSERT_TRUE(test_make_scratch("zv_folder", &made));
        dir = made + "/GAME";
        out = made + "/out.txt";
        err = made + "/err.txt";
        ASSERT_EQ(system(("mkdir -p '" + dir + "/ASSTS/PAL' '" + dir + "/ASSTS/ZVDB'").c_str()), 0);
    }
    void TearDown() override
    {
        if (!dir.empty()) {
            EXPECT_TRUE(test_remove_tree(dir.substr(0, dir.rfind('/'))));
        }
    }
    void copy_palette()
    {
        ASSERT_EQ(system(("cp '" ZV_SOURCE_DIR "/ASSTS/PAL/DERIDO.PAL' '" + dir + "/ASSTS/PAL/'").c_str()), 0);
    }
    void put(const std::string& rel, const std::string& bytes)
    {
        FILE* f = fopen((dir + "/" + rel).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // Runs the game to its end (at most 20 s); its exit code, or -1 when it hung or was killed.
    int run(const char* a = nullptr, const char* b = nullptr, const char* c = nullptr,
            const char* d = nullptr)
    {
        pid_t pid = spawn_game(dir, out, err, a, b, c, d);
        int status = wait_for(pid, 20);
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

// A named pipe in the palette's place once held the game in its open for ever.
TEST_F(GameFolder, PipeInThePalettesPlaceIsNamedAndTheGameEnds)
{
    ASSERT_EQ(mkfifo((dir + "/ASSTS/PAL/DERIDO.PAL").c_str(), 0644), 0);
    EXPECT_EQ(run(), 1);
    std::string complaint = read_all(err);
    EXPECT_NE(complaint.find("ASSTS\\PAL\\DERIDO.PAL: not used, it is a named pipe"), std::string::npos)
        << complaint;
    EXPECT_NE(read_all(out).find("[BOOT] ERROR: Tessaron engine_init() failed!"), std::string::npos);
}

TEST_F(GameFolder, PaletteWithoutColoursIsNamedWithWhatIsWrong)
{
    static const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"zeroed", std::string(4096, '\0')},
        {"no colour line", "palette:\n\n-1 2 3\n#12\n"},
    };
    for (const auto& c : cases) {
        put("ASSTS/PAL/DERIDO.PAL", c.bytes);
        EXPECT_EQ(run(), 1) << c.name;
        std::string complaint = read_all(err);
        EXPECT_NE(complaint.find("ASSTS\\PAL\\DERIDO.PAL holds no colour"), std::string::npos)
            << c.name << ": " << complaint;
        EXPECT_NE(read_all(out).find("[BOOT] ERROR: Tessaron engine_init() failed!"), std::string::npos)
            << c.name;
    }
}

// A palette far larger than any is refused unread, named with its size, and never called empty.
TEST_F(GameFolder, OversizedPaletteIsRefusedUnread)
{
    put("ASSTS/PAL/DERIDO.PAL", "0 0 0\n");
    ASSERT_EQ(truncate((dir + "/ASSTS/PAL/DERIDO.PAL").c_str(), 4LL << 30), 0);
    EXPECT_EQ(run(), 1);
    std::string complaint = read_all(err);
    EXPECT_NE(complaint.find("ASSTS\\PAL\\DERIDO.PAL: not used, it is 4294967296 bytes"), std::string::npos)
        << complaint;
    EXPECT_EQ(complaint.find("holds no colour"), std::string::npos) << complaint;
}

// The built-in world stands in for a damaged database, and says so: careers saved with the
// file's world are refused with the built-in one.
TEST_F(GameFolder, DamagedWorldDatabaseIsNamedWhenTheBuiltInWorldStandsIn)
{
    copy_palette();
    put("ASSTS/ZVDB/WORLD.VDB", "T|garbage\nnot a world\n");
    EXPECT_EQ(run("-bench", "30"), 0);
    std::string complaint = read_all(err);
    EXPECT_NE(complaint.find("ASSTS\\ZVDB\\WORLD.VDB not used (it holds no clubs): the built-in world"),
              std::string::npos)
        << complaint;
    EXPECT_NE(read_all(out).find("WORLD.VDB refused: built-in world used"), std::string::npos);
}

// A folder without the world database, the rosters, the options, the sounds or the UI images
// starts on what the game has built in without a word about any of them.
TEST_F(GameFolder, MissingDataFilesAreSilent)
{
    copy_palette();
    EXPECT_EQ(run("-bench", "30"), 0);
    std::string complaint = read_all(err), said = read_all(out);
    for (const char* word : {"WORLD.VDB", "PLAYERS.VDB", "not used", "not found", "refused"}) {
        EXPECT_EQ(complaint.find(word), std::string::npos) << word << ": " << complaint;
        EXPECT_EQ(said.find(word), std::string::npos) << word;
    }
}

// The benchmark report goes through the one save path, never above the folder over the game
// folder (nor to an absolute name), never into ASSTS or ..\ASSTS and never to a name it
// cannot use; such a name leaves the standard output copy only, and the run still ends with 0.
// Inside the tree it goes where its name leads, the folder above included.
TEST_F(GameFolder, BenchmarkReportNameThatMustNotBeWrittenLeavesTheStandardOutputCopy)
{
    copy_palette();
    put("ASSTS/ZVDB/WORLD.VDB", "precious");
    std::string above = dir.substr(0, dir.rfind('/'));
    ASSERT_EQ(system(("mkdir -p '" + above + "/ASSTS/ZVDB' '" + dir + "/LOGS'").c_str()), 0);
    put("../ASSTS/ZVDB/WORLD.VDB", "one folder up");
    put("../OUTSIDE.TXT", "outside");
    const std::string beside = above.substr(above.rfind('/') + 1) + ".out";
    const std::string out_of_tree = "..\\..\\" + beside;
    unlink("/tmp/zv_report.log");
    static const std::string why_out = "leads out of the game folder and the folder above it";
    const struct {
        const char* name;
        const char* why;
    } refused[] = {
        {out_of_tree.c_str(), why_out.c_str()},
        {"/tmp/zv_report.log", why_out.c_str()},
        {"ASSTS\\ZVDB\\WORLD.VDB", "data folder ASSTS"},
        {"assts/zvdb/world.vdb", "data folder ASSTS"},
        {"ASSTS\\NEW.LOG", "data folder ASSTS"},
        {"..\\ASSTS\\ZVDB\\WORLD.VDB", "data folder ..\\ASSTS"},
        {"../assts/NEW.LOG", "data folder ..\\ASSTS"},
        {"Assts", "folder"},
        {"LOGS", "folder"},
        {"MISSING\\R.LOG", "does not exist"},
        {"R*.LOG", "wildcard"},
    };
    for (const auto& c : refused) {
        EXPECT_EQ(run("-bench", "30", "-out", c.name), 0) << c.name;
        std::string complaint = read_all(err);
        EXPECT_NE(complaint.find(std::string("did not write the benchmark report file ") + c.name),
                  std::string::npos)
            << c.name << ": " << complaint;
        EXPECT_NE(complaint.find(c.why), std::string::npos) << c.name << ": " << complaint;
        EXPECT_NE(complaint.find("-out takes a file name"), std::string::npos) << complaint;
        EXPECT_NE(read_all(out).find("TOTAL FRAME TIME:"), std::string::npos) << c.name << ": no report";
    }
    EXPECT_EQ(read_all(dir + "/ASSTS/ZVDB/WORLD.VDB"), "precious");
    EXPECT_EQ(read_all(above + "/ASSTS/ZVDB/WORLD.VDB"), "one folder up");
    EXPECT_EQ(read_all(above + "/OUTSIDE.TXT"), "outside");
    EXPECT_NE(access((above.substr(0, above.rfind('/')) + "/" + beside).c_str(), F_OK), 0);
    EXPECT_NE(access("/tmp/zv_report.log", F_OK), 0);
    EXPECT_NE(access((dir + "/ZV_BENCH.LOG").c_str(), F_OK), 0);
    EXPECT_EQ(run("-bench", "30", "-out", "LOGS\\BENCH.TXT"), 0);
    EXPECT_NE(read_all(dir + "/LOGS/BENCH.TXT").find("RENDERER BENCHMARK"), std::string::npos);
    EXPECT_EQ(run("-bench", "30", "-out", "..\\OUTSIDE.TXT"), 0);
    EXPECT_NE(read_all(above + "/OUTSIDE.TXT").find("RENDERER BENCHMARK"), std::string::npos);
    EXPECT_EQ(run("-bench", "30", "-out", "../NEW.LOG"), 0);
    EXPECT_NE(read_all(above + "/NEW.LOG").find("RENDERER BENCHMARK"), std::string::npos);
    EXPECT_EQ(run("-bench", "30", "-out"), 0);   // a missing name keeps the default
    EXPECT_NE(read_all(dir + "/ZV_BENCH.LOG").find("RENDERER BENCHMARK"), std::string::npos);
}

// Standard output that takes nothing (a full device): the report name still gets its file, and
// a name that must not be written leaves no copy anywhere, which standard error says instead of
// claiming the standard output copy; the run still ends with 0 either way.
TEST_F(GameFolder, BenchmarkReportOnAFullStandardOutputSaysWhereItWent)
{
    copy_palette();
    const struct {
        const char* name;
        const char* said;   // on standard error besides the failed standard output
        int written;        // the file at the name holds the report
    } cases[] = {
        {"R*.LOG", "did not write the benchmark report file R*.LOG: it holds a wildcard (* or ?); "
                   "the report could not be written at all.", 0},
        {"RUN.LOG", "", 1},
    };
    out = "/dev/full";
    for (const auto& c : cases) {
        EXPECT_EQ(run("-bench", "30", "-out", c.name), 0) << c.name;
        std::string complaint = read_all(err);
        EXPECT_NE(complaint.find("could not write the benchmark report to standard output"),
                  std::string::npos)
            << c.name << ": " << complaint;
        EXPECT_NE(complaint.find(c.said), std::string::npos) << c.name << ": " << complaint;
        EXPECT_EQ(complaint.find("standard output only"), std::string::npos) << c.name << ": " << complaint;
        std::string file = read_all(dir + "/" + c.name);
        EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), c.written ? 31 : 0) << c.name;
        EXPECT_EQ(file.find("TOTAL FRAME TIME:") != std::string::npos, c.written == 1) << c.name;
    }
}

// A game folder whose ASSTS is a link to the data kept elsewhere (another disk, one copy that
// several game folders share) starts on the palette and the world found through it; once it
// ended with exit code 1, the palette unread.
TEST_F(GameFolder, StartsWhenItsAsstsLinksToADataFolderElsewhere)
{
    copy_palette();
    ASSERT_EQ(system(("cp '" ZV_SOURCE_DIR "/ASSTS/ZVDB/WORLD.VDB' '" ZV_SOURCE_DIR "/ASSTS/ZVDB/PLAYERS.VDB' '" +
                      dir + "/ASSTS/ZVDB/'").c_str()), 0);
    std::string made;
    ASSERT_TRUE(test_make_scratch("zv_data", &made));
    const std::string data = made + "/DATA";
    ASSERT_EQ(rename((dir + "/ASSTS").c_str(), data.c_str()), 0);
    ASSERT_EQ(symlink(data.c_str(), (dir + "/ASSTS").c_str()), 0);
    int code = run("-bench", "30");
    std::string complaint = read_all(err), said = read_all(out);
    EXPECT_TRUE(test_remove_tree(made));
    EXPECT_EQ(code, 0) << complaint;
    for (const char* word : {"DERIDO.PAL", "not used", "WORLD.VDB"})
        EXPECT_EQ(complaint.find(word), std::string::npos) << word << ": " << complaint;
    EXPECT_NE(said.find("Fixture:          Dynamo Holmeholm (60) vs Sporting Velgoby (62)"),
              std::string::npos) << said;
}

// Started from a folder whose ASSTS is a link to the ASSTS of the folder above: the palette is
// found through the link, the game settles there, and everything after it reads through the
// link as well (once the start ended with exit code 1 on the palette the probe had just read).
TEST_F(GameFolder, StartsFromAChildWhoseAsstsLinksToTheFolderAbove)
{
    copy_palette();
    ASSERT_EQ(mkdir((dir + "/work").c_str(), 0755), 0);
    ASSERT_EQ(symlink("../ASSTS", (dir + "/work/ASSTS").c_str()), 0);
    pid_t pid = spawn_game(dir + "/work", out, err, "-bench", "30");
    int status = wait_for(pid, 20);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << read_all(err);
    for (const char* word : {"DERIDO.PAL", "not used", "leads out"})
        EXPECT_EQ(read_all(err).find(word), std::string::npos) << word << ": " << read_all(err);
    EXPECT_NE(read_all(out).find("TOTAL FRAME TIME:"), std::string::npos);
    EXPECT_NE(read_all(dir + "/work/ZV_BENCH.LOG").find("RENDERER BENCHMARK"), std::string::npos);
}

} // namespace
