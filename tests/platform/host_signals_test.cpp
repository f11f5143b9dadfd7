// The stop signals: during start-up SIGINT and SIGTERM end the process at once, whatever it is
// busy with; once the frame loop runs they only ask it to end, so the normal shutdown runs.
#include "platform/host/host.h"
#include "platform/pc/pc.h"

#include <gtest/gtest.h>
#include <csignal>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

class StopSignals : public testing::TestWithParam<int> {
protected:
    // Starts a child that catches the stop signals (and, when frames is set, enters its frame
    // loop), then busies itself for up to five seconds without looking at the quit flag, and
    // exits 0 when the flag was raised, 1 when not. The parent signals it once it is ready.
    int run_child(int frames)
    {
        int ready[2];
        if (pipe(ready) != 0)
            return -1;
        pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            host_catch_stop_signals();
            if (frames)
                host_frame_loop_begins();
            if (write(ready[1], "r", 1) != 1)
                _exit(3);
            time_t until = time(nullptr) + 5;
            while (time(nullptr) < until && !pc_quit_requested()) {
            }
            _exit(pc_quit_requested() ? 0 : 1);
        }
        close(ready[1]);
        char c;
        int ok = read(ready[0], &c, 1) == 1;
        close(ready[0]);
        if (ok)
            kill(pid, GetParam());
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }
};

TEST_P(StopSignals, EndTheProcessAtOnceDuringStartUp)
{
    int status = run_child(0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child went on after the signal";
    EXPECT_EQ(WTERMSIG(status), GetParam());
}

TEST_P(StopSignals, AskTheFrameLoopToEndOnceItRuns)
{
    int status = run_child(1);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the quit flag was not raised";
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignals, testing::Values(SIGTERM, SIGINT));
