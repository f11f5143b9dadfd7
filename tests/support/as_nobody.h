// as_nobody.h -- part of a test run in a child process as the ordinary user nobody, for what
// the superuser would do anyway (read or write any file).
#pragma once
#include <cstdio>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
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

// test_as_nobody with what the child wrote to standard error handed back in *said: it goes to
// a file the parent makes, open to all, in folder (one the child can reach) and then removes.
// -1 as well when that file cannot be made or read; 100 or 101 when the child could not write
// it.
inline int test_as_nobody_said(const std::string& folder, std::string* said, const std::function<int()>& body)
{
    const std::string path = folder + "/said_by_nobody.txt";
    said->clear();
    FILE* make = fopen(path.c_str(), "w");
    if (!make || fclose(make) != 0 || chmod(path.c_str(), 0666) != 0)
        return -1;
    int code = test_as_nobody([&] {
        if (!freopen(path.c_str(), "w", stderr))
            return 100;
        int result = body();
        return fflush(stderr) == 0 ? result : 101;
    });
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    *said = text.str();
    if (!in || remove(path.c_str()) != 0)
        return -1;
    return code;
}
