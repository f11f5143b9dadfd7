// failing_opendir.h -- makes every folder listing fail for one scope with the error given: EACCES
// as on a folder that can be entered but not read, EIO as on a disk error while reading it;
// files inside still open by name. It also counts the listings opened, so a test can tell
// what a scan costs without a clock. The program's own opendir stands in front of the C
// library's, so include this in one test file of a program only.
#pragma once
#include <gtest/gtest.h>
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>
#include <functional>
#include <string>

inline int failing_opendir_errno;
inline long failing_opendir_calls;

extern "C" DIR* opendir(const char* name)
{
    using opendir_fn = DIR* (*)(const char*);
    static opendir_fn real = (opendir_fn)dlsym(RTLD_NEXT, "opendir");
    failing_opendir_calls++;
    if (failing_opendir_errno || !real) {
        errno = failing_opendir_errno ? failing_opendir_errno : EIO;
        return nullptr;
    }
    return real(name);
}

struct failing_opendir {
    explicit failing_opendir(int err) { failing_opendir_errno = err; }
    ~failing_opendir() { failing_opendir_errno = 0; }
};

// What body wrote to standard error while every listing failed with err.
inline std::string failing_opendir_said(int err, const std::function<void()>& body)
{
    testing::internal::CaptureStderr();
    {
        failing_opendir broken(err);
        body();
    }
    return testing::internal::GetCapturedStderr();
}
