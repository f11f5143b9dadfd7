// as_nobody.h -- part of a test run in a child process as the ordinary user nobody, for what
// the superuser would do anyway (read or write any file).
#pragma once
#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

constexpr int TEST_NOBODY = 65534;   // uid and gid of nobody
constexpr int TEST_NO_ORDINARY_USER = 3;

// Runs body in a child, which when run by the superuser first becomes nobody (no other
// groups); an ordinary user's child stays that user. The child's exit code is body's result,
// TEST_NO_ORDINARY_USER when it could not become nobody; -1 when it did not exit.
inline int test_as_nobody(const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(TEST_NOBODY) != 0 || setuid(TEST_NOBODY) != 0))
            _exit(TEST_NO_ORDINARY_USER);
        _exit(body());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
