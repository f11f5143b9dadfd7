// failing_opendir.h -- makes every folder listing fail for one scope, as on a folder that
// cannot be read or a disk error while reading it, while files inside still open by name.
// The program's own opendir stands in front of the C library's, so include this in one test
// file of a program only.
#pragma once
#include <cerrno>
#include <dirent.h>
#include <dlfcn.h>

inline int failing_opendir_active;

extern "C" DIR* opendir(const char* name)
{
    using opendir_fn = DIR* (*)(const char*);
    static opendir_fn real = (opendir_fn)dlsym(RTLD_NEXT, "opendir");
    if (failing_opendir_active || !real) {
        errno = EIO;
        return nullptr;
    }
    return real(name);
}

struct failing_opendir {
    failing_opendir() { failing_opendir_active = 1; }
    ~failing_opendir() { failing_opendir_active = 0; }
};
