// folder_files.h -- the names in a host folder, and every file there made older, for tests of
// what a save keeps beside its file and what it sweeps away as stale.
#pragma once
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// The names in folder ("." and ".." left out), sorted; a listing that fails fails the test.
inline std::vector<std::string> test_folder_names(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* d = opendir(folder.c_str());
    EXPECT_NE(d, nullptr) << folder << ": " << strerror(errno);
    if (!d)
        return names;
    errno = 0;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0)
            names.push_back(e->d_name);
        errno = 0;
    }
    EXPECT_EQ(errno, 0) << folder << ": " << strerror(errno);
    EXPECT_EQ(closedir(d), 0) << folder;
    std::sort(names.begin(), names.end());
    return names;
}

// The names in folder that begin with prefix.
inline std::vector<std::string> test_names_from(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& name : test_folder_names(folder))
        if (name.compare(0, prefix.size(), prefix) == 0)
            found.push_back(name);
    return found;
}

// Gives every entry of folder (not followed through links) times `seconds` in the past.
inline void test_age_folder(const std::string& folder, int seconds)
{
    struct timespec then[2];
    ASSERT_EQ(clock_gettime(CLOCK_REALTIME, &then[0]), 0);
    then[0].tv_sec -= seconds;
    then[1] = then[0];
    for (const std::string& name : test_folder_names(folder))
        ASSERT_EQ(utimensat(AT_FDCWD, (folder + "/" + name).c_str(), then, AT_SYMLINK_NOFOLLOW), 0)
            << name << ": " << strerror(errno);
}
