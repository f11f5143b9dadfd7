// process_test.cpp -- the game as a child process: SIGINT and SIGTERM on a headless run end
// in the normal shutdown with every console line kept, and a folder without the game's data
// says on standard error which file was missing and where it was looked for.
#include <gtest/gtest.h>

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

namespace {

// A file's whole text.
std::string read_all(const std::string& path)
{
    std::vector<uint8_t> bytes = test_file_bytes(path.c_str());
    return std::string(bytes.begin(), bytes.end());
}

// Starts the game headless in dir with stdout and stderr sent to files.
pid_t spawn_game(const std::string& dir, const std::string& out, const std::string& err)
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
        execl(game.c_str(), game.c_str(), (char*)nullptr);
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
    pid_t pid = spawn_game(ZV_SOURCE_DIR, out, err);
    ASSERT_GT(pid, 0);
    // The game runs its frames once the boot lines are out; give it a moment on the menus.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    kill(pid, GetParam());
    int status = wait_for(pid, 20);
    std::string text = read_all(out);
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
    char dir[] = "/tmp/zv_nodataXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string sub = std::string(dir) + "/GAME";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    std::string out = std::string(dir) + "/out.txt", err = std::string(dir) + "/err.txt";
    pid_t pid = spawn_game(sub, out, err);
    ASSERT_GT(pid, 0);
    int status = wait_for(pid, 20);
    std::string said = read_all(out), complaint = read_all(err);
    unlink(out.c_str());
    unlink(err.c_str());
    rmdir(sub.c_str());
    rmdir(dir);
    ASSERT_TRUE(status != -1 && WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(said.find("[BOOT] ERROR: Tessaron engine_init() failed!"), std::string::npos) << said;
    std::string want = "cannot read ASSTS\\PAL\\DERIDO.PAL (looked in " + sub + " and " + dir + ")";
    EXPECT_NE(complaint.find(want), std::string::npos) << complaint;
}

} // namespace
